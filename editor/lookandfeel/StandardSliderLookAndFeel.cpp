/*
 * Draws a bar slider as the shared dark track plus a band gradient that runs from the track's left
 * edge to the value edge. The gradient is read from bandIndex at each paint.
 */
#include "editor/lookandfeel/StandardSliderLookAndFeel.h"

#include "editor/lookandfeel/DrawingHelpers.h"
#include "editor/lookandfeel/SliderBar.h"

void StandardSliderLookAndFeel::setBand (int newBandIndex)
{
    bandIndex = newBandIndex;
}

void StandardSliderLookAndFeel::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height,
                                                  float sliderPos, float, float,
                                                  juce::Slider::SliderStyle, juce::Slider& slider)
{
    const juce::Rectangle<int> track (x, y, width, height);
    const auto valueEdge = SliderBar::drawTrack (g, slider, track, sliderPos);

    if (! valueEdge.has_value())
        return;

    const auto area = track.toFloat();
    g.setGradientFill (makeStandardFillGradient (area, SliderBar::bandName (bandIndex)));
    // The jmax keeps the width at zero when the value edge falls left of the track's start.
    // Without it the rectangle would have a negative width.
    g.fillRect (area.withWidth (juce::jmax (0.0f, *valueEdge - area.getX())));
}
