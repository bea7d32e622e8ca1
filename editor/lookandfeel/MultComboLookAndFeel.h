#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Gives the note-value menu a band-coloured box over the left 23/30 of its width.
    JUCE's own text label stays hidden: the box paints the selected item's text itself. */
struct MultComboLookAndFeel : public juce::LookAndFeel_V4
{
    /** Picks the band colour (0 low, 1 mid, 2 high); takes effect at the next repaint. */
    void setBand (int newBandIndex);

    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown,
                       int buttonX, int buttonY, int buttonW, int buttonH, juce::ComboBox&) override;

    void positionComboBoxText (juce::ComboBox&, juce::Label&) override;

    int bandIndex = 0;
};
