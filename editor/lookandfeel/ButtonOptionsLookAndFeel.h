#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Draws the "Options" button of an option menu: a white face that turns light grey
    while pressed, the word "Options" and a ring of shadow. */
struct ButtonOptionsLookAndFeel : public juce::LookAndFeel_V4
{
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    void drawButtonText (juce::Graphics&, juce::TextButton&,
                         bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
};
