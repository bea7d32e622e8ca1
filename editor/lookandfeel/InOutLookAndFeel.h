#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Draws a gain fader: a black track line and the knob image riding on it.
    Every fader owns one; the decoded knob image is shared through JUCE's image cache. */
struct InOutLookAndFeel : public juce::LookAndFeel_V4
{
    InOutLookAndFeel();

    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height,
                           float sliderPos, float minSliderPos, float maxSliderPos,
                           juce::Slider::SliderStyle, juce::Slider&) override;

    juce::Image knobImage;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InOutLookAndFeel)
};
