#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

/** The parts that the standard and the centre bar-slider look-and-feels share. */
namespace SliderBar
{
/** Hides the slider's own text box (the value label beside it replaces it), fills the
    track and returns the x position of the value edge, placed so that the full value
    reaches the last pixel column. Returns nothing for an empty track, which then has
    no value edge to draw. */
std::optional<float> drawTrack (juce::Graphics&, juce::Slider&, juce::Rectangle<int> track, float sliderPos);

/** "LOW", "MID" or "HIGH" for band 0, 1 or 2; empty for any other index, which the
    gradient builders turn into a fill that paints nothing. */
juce::String bandName (int bandIndex);
} // namespace SliderBar
