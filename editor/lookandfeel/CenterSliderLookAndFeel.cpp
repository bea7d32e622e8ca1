/*
 * Draws a centre-anchored bar slider. SliderBar::drawTrack paints the track and returns the x of
 * the value edge. The span between the track's centre and that edge is then filled with the band's
 * centre gradient, and a shaded mark is drawn over the centre.
 */
#include "editor/lookandfeel/CenterSliderLookAndFeel.h"

#include "editor/lookandfeel/DrawingHelpers.h"
#include "editor/lookandfeel/SliderBar.h"

namespace
{
const juce::Colour centreMarkColour { 0xFF555555 };
constexpr int centreMarkSpread = 4;
} // namespace

void CenterSliderLookAndFeel::setBand (int newBandIndex)
{
    bandIndex = newBandIndex;
}

void CenterSliderLookAndFeel::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height,
                                                float sliderPos, float, float,
                                                juce::Slider::SliderStyle, juce::Slider& slider)
{
    const juce::Rectangle<int> track (x, y, width, height);
    const auto valueEdge = SliderBar::drawTrack (g, slider, track, sliderPos);

    // Without a value edge there is nothing to fill, and the centre mark is skipped as well.
    if (! valueEdge.has_value())
        return;

    const auto top = (float) y;
    const auto bottom = (float) (y + height);
    const auto centreX = (float) (x + width / 2);

    // The quad runs from the centre to the value edge, so the same path works whether the value
    // lies left or right of centre.
    juce::Path fill;
    fill.startNewSubPath (centreX, top);
    fill.lineTo (centreX, bottom);
    fill.lineTo (*valueEdge, bottom);
    fill.lineTo (*valueEdge, top);
    fill.closeSubPath();

    g.setGradientFill (makeCentreFillGradient (track.toFloat(), SliderBar::bandName (bandIndex)));
    g.fillPath (fill);

    // An opaque 1-pixel line with a shadow fading out over three pixels to each side.
    const auto centre = (float) width * 0.5f + (float) x;

    for (int i = 0; i < centreMarkSpread; ++i)
    {
        // The alpha multiplier is 1/(i²+0.75): i = 0 gives 1.33, clamped to opaque, then 0.57,
        // 0.21 and 0.08. At i = 0 the same line is drawn twice.
        g.setColour (centreMarkColour.withMultipliedAlpha (1.0f / ((float) (i * i) + 0.75f)));
        g.drawVerticalLine ((int) (centre + (float) i), top, bottom);
        g.drawVerticalLine ((int) (centre - (float) i), top, bottom);
    }
}
