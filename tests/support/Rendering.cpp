/*
 * Renders a component into an image and can write it out as a PNG. It finds the bounding box of
 * the pixels that a predicate or a hue match accepts, and runs the JUCE message loop for a set
 * time or until a condition holds, for tests of painting and timing.
 */
#include "tests/support/Rendering.h"

namespace testing_support
{
juce::Image renderComponent (juce::Component& component, int width, int height)
{
    // The bounds sit at the origin, so the local bounds are exactly width by height, and scale 1
    // gives one image pixel per logical pixel.
    component.setBounds (0, 0, width, height);
    return component.createComponentSnapshot (component.getLocalBounds(), true, 1.0f);
}

void saveSnapshot (const juce::Image& image, const juce::String& name)
{
    const auto folder = juce::SystemStats::getEnvironmentVariable ("DRAVELIN_SNAPSHOT_DIR", {});

    // Nothing happens when the variable is unset or the image is invalid, so tests can call this
    // at any time.
    if (folder.isEmpty() || ! image.isValid())
        return;

    const juce::File directory (folder);
    directory.createDirectory();
    const auto file = directory.getChildFile (name + ".png");
    // An existing file is deleted first, since JUCE's FileOutputStream appends to a file that
    // already exists.
    file.deleteFile();

    juce::FileOutputStream stream (file);
    juce::PNGImageFormat png;
    png.writeImageToStream (image, stream);
}

juce::Rectangle<int> inkBounds (const juce::Image& image, juce::Rectangle<int> area,
                                const std::function<bool (juce::Colour)>& isInk)
{
    juce::Rectangle<int> bounds;

    // Every pixel of the area is tested; the first match starts the bounds and each later match
    // extends them.
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (isInk (image.getPixelAt (x, y)))
                bounds = bounds.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1)
                                          : bounds.getUnion ({ x, y, 1, 1 });

    return bounds;
}

bool hasHueOf (juce::Colour pixel, juce::Colour colour)
{
    constexpr float minSaturation = 0.25f, minBrightness = 0.2f, hueTolerance = 0.02f;
    // Hue distance wraps around the colour wheel: hues 0.995 and 0.005 are 0.99 apart directly but
    // 0.01 apart around the wheel, which passes the 0.02 tolerance.
    const auto hueDistance = std::abs (pixel.getHue() - colour.getHue());
    const auto isClearShade = pixel.getAlpha() > 0 && pixel.getSaturation() > minSaturation && pixel.getBrightness() > minBrightness;

    return isClearShade && juce::jmin (hueDistance, 1.0f - hueDistance) < hueTolerance;
}

juce::Rectangle<int> hueBounds (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour)
{
    return inkBounds (image, area, [colour] (juce::Colour pixel) { return hasHueOf (pixel, colour); });
}

void pumpMessages (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

bool pumpMessagesUntil (const std::function<bool()>& condition, int timeoutMilliseconds)
{
    constexpr int step = 10;
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMilliseconds;

    // The condition is checked before each 10 ms pump, so if it already holds this returns at once
    // without running the loop; the deadline is only checked between pumps.
    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() >= end)
            return false;

        pumpMessages (step);
    }

    return true;
}
} // namespace testing_support
