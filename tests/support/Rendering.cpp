#include "tests/support/Rendering.h"

namespace testing_support
{
juce::Image renderComponent (juce::Component& component, int width, int height)
{
    component.setBounds (0, 0, width, height);
    return component.createComponentSnapshot (component.getLocalBounds(), true, 1.0f);
}

void saveSnapshot (const juce::Image& image, const juce::String& name)
{
    const auto folder = juce::SystemStats::getEnvironmentVariable ("DRAVELIN_SNAPSHOT_DIR", {});

    if (folder.isEmpty() || ! image.isValid())
        return;

    const juce::File directory (folder);
    directory.createDirectory();
    const auto file = directory.getChildFile (name + ".png");
    file.deleteFile();

    juce::FileOutputStream stream (file);
    juce::PNGImageFormat png;
    png.writeImageToStream (image, stream);
}

void pumpMessages (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

bool pumpMessagesUntil (const std::function<bool()>& condition, int timeoutMilliseconds)
{
    constexpr int step = 10;
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMilliseconds;

    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() >= end)
            return false;

        pumpMessages (step);
    }

    return true;
}
} // namespace testing_support
