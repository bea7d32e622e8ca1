/*
 * Builds the band gradients and the stepped outlines the editor paints with. Each gradient takes
 * its base colour from BandColours by name and first widens the area to at least one pixel each
 * way. Each outline helper steps one pixel inward per ring through insetRing.
 */
#include "DrawingHelpers.h"

#include "BandColours.h"

namespace
{
const juce::Colour shadowRingColour { juce::Colours::darkgrey };

/** The renderer divides by the distance between a gradient's end points, so an
    area gets at least one pixel of extent in each direction. */
juce::Rectangle<float> withMinimumGradientExtent (juce::Rectangle<float> area)
{
    // Keeps the top-left corner: a 0-by-30 area becomes 1-by-30.
    return area.withSize (juce::jmax (1.0f, area.getWidth()), juce::jmax (1.0f, area.getHeight()));
}

/** area moved in by inset on every side, never narrower or lower than nothing. */
juce::Rectangle<float> insetRing (juce::Rectangle<float> area, float inset)
{
    // Sizes clamp at zero, so deep rings on a small area collapse instead of inverting: an inset
    // of 3 on a 4-wide area gives width 0, not -2.
    return { area.getX() + inset,
             area.getY() + inset,
             juce::jmax (0.0f, area.getWidth() - 2.0f * inset),
             juce::jmax (0.0f, area.getHeight() - 2.0f * inset) };
}
} // namespace

juce::ColourGradient makeBandGradient (juce::Rectangle<float> area, const juce::String& bandName, bool greyed)
{
    const auto base = greyed ? BandColours::grey : BandColours::fromName (bandName);
    const auto r = withMinimumGradientExtent (area);

    // The radial gradient is centred on the bottom-left corner, with the top-right corner on its
    // rim. The stops run from full brightness there, to half at a quarter of the way, three
    // quarters at halfway, and 30 % at the rim.
    juce::ColourGradient gradient (base, r.getBottomLeft(),
                                   base.withMultipliedBrightness (0.3f), r.getTopRight(),
                                   true);
    gradient.addColour (0.25, base.withMultipliedBrightness (0.5f));
    gradient.addColour (0.5, base.withMultipliedBrightness (0.75f));
    return gradient;
}

juce::ColourGradient makeStandardFillGradient (juce::Rectangle<float> area, const juce::String& bandName)
{
    const auto base = BandColours::fromName (bandName);
    const auto r = withMinimumGradientExtent (area);

    juce::ColourGradient gradient (base.withMultipliedBrightness (0.5f), r.getBottomLeft(),
                                   base.withMultipliedBrightness (0.8f), r.getTopRight(),
                                   false);
    // withBrightness sets an absolute brightness, unlike the scaled end points, so these two stops
    // are the same whatever the base's own brightness.
    gradient.addColour (0.3f, base.withBrightness (0.6f));
    gradient.addColour (0.7f, base.withBrightness (0.7f));
    return gradient;
}

juce::ColourGradient makeCentreFillGradient (juce::Rectangle<float> area, const juce::String& bandName)
{
    const auto base = BandColours::fromName (bandName);
    const auto r = withMinimumGradientExtent (area);

    juce::ColourGradient gradient (base.withMultipliedBrightness (0.9f), r.getTopLeft(),
                                   base.withMultipliedBrightness (0.9f), r.getBottomRight(),
                                   false);
    // The ends are 90 % of the base. Absolute brightness is 0.75 at 0.3 and 0.8, and drops to 0.35
    // at the middle.
    gradient.addColour (0.3f, base.withBrightness (0.75f));
    gradient.addColour (0.5, base.withBrightness (0.35f));
    gradient.addColour (0.8f, base.withBrightness (0.75f));
    return gradient;
}

void drawShadowRings (juce::Graphics& g, juce::Rectangle<float> outer, int ringCount)
{
    for (int i = 0; i < ringCount; ++i)
    {
        // This is the same falloff as the slider's centre mark: ring 0 is opaque, ring 1 about 57
        // % and ring 2 about 21 %.
        const auto fade = 1.0f / ((float) (i * i) + 0.75f);
        g.setColour (shadowRingColour.withMultipliedAlpha (fade));
        g.drawRect (insetRing (outer, (float) i), 1.0f);
    }
}

void drawPanelBorder (juce::Graphics& g, juce::Colour colour, juce::Rectangle<float> area)
{
    struct Ring
    {
        float cornerSize, brightness;
    };
    // Ring 0 uses colour as given with a 1-pixel corner. The others are two-pixel strokes one
    // pixel apart, so neighbouring rings overlap by a pixel.
    static constexpr Ring rings[] { { 1.0f, 1.0f }, { 2.0f, 0.8f }, { 2.0f, 0.6f }, { 2.0f, 0.3f } };

    for (size_t i = 0; i < std::size (rings); ++i)
    {
        g.setColour (i == 0 ? colour : colour.withMultipliedBrightness (rings[i].brightness));
        g.drawRoundedRectangle (insetRing (area, (float) i), rings[i].cornerSize, 2.0f);
    }
}
