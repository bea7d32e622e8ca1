#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Draws a toggle button as a box with a short caption: the band colour with black text
    when on, black with light grey text when off, inside a grey outline and shadow rings. */
struct ToggleLookAndFeel : public juce::LookAndFeel_V4
{
    /** Sets the band (0 low, 1 mid, 2 high) and the caption; takes effect at the next repaint. */
    void setBandAndText (int newBandIndex, const juce::String& newText);

    void drawToggleButton (juce::Graphics&, juce::ToggleButton&,
                           bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    void drawTickBox (juce::Graphics&, juce::Component&, float x, float y, float w, float h,
                      bool ticked, bool isEnabled,
                      bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    int bandIndex = 0;
    juce::String text { "NA" };
};
