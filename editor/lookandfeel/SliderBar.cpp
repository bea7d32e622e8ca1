/*
 * Holds the drawing shared by the bar sliders: one step that fills the track and finds the value
 * edge, and a lookup of the band name for the band's gradient.
 */
#include "editor/lookandfeel/SliderBar.h"

#include "engine/Parameters.h"

namespace SliderBar
{
namespace
{
const juce::Colour trackColour = juce::Colour (0xFF555555).withMultipliedBrightness (0.4f);
}

std::optional<float> drawTrack (juce::Graphics& g, juce::Slider& slider, juce::Rectangle<int> track, float sliderPos)
{
    // Both calls change nothing once the slider has been painted once.
    slider.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    slider.setColour (juce::Slider::textBoxOutlineColourId, juce::Colours::transparentBlack);

    g.setColour (trackColour);
    g.fillRect (track);

    // The track is filled before this check, so an empty track still clears its area.
    if (track.isEmpty())
        return std::nullopt;

    const auto width = (float) track.getWidth();
    // The width minus one maps a full value onto the last column. For x 0, width 100 and sliderPos
    // 100, the edge is 0 + 99 × 1 = 99.
    return (float) track.getX() + (width - 1.0f) * (sliderPos / width);
}

juce::String bandName (int bandIndex)
{
    return juce::isPositiveAndBelow (bandIndex, BandLayout::numBands) ? BandLayout::bandNames[(size_t) bandIndex] : "";
}
} // namespace SliderBar
