#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Draws a bar slider filled in its band's colour between the centre and the value,
    with a soft vertical mark at the centre. */
struct CenterSliderLookAndFeel : public juce::LookAndFeel_V4
{
    /** Picks the band colour (0 low, 1 mid, 2 high); takes effect at the next repaint. */
    void setBand (int newBandIndex);

    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height,
                           float sliderPos, float minSliderPos, float maxSliderPos,
                           juce::Slider::SliderStyle, juce::Slider&) override;

    int bandIndex = 0;
};
