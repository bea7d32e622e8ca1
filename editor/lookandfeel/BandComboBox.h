#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Draws a combo box as a box in the band's colour over its left `fillWidth` pixels,
    ringed by `ringCount` shadow rings, with the selected item's text in black.
    The waveshape and note-value look-and-feels differ only in these values. */
void drawBandComboBox (juce::Graphics&, const juce::ComboBox&, int bandIndex,
                       int fillWidth, int ringCount, float fontHeight);
