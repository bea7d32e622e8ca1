#pragma once

#include "editor/lookandfeel/ToggleLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** A switch drawn as a band-coloured box with a short caption ("SYNC", "INV", ...).
    The owner binds `button`, which covers the whole component, to its parameter. */
struct CustomToggle : public juce::ToggleButton
{
    CustomToggle();
    ~CustomToggle() override;

    /** Sets the band colour (0 low, 1 mid, 2 high) and the caption; does not repaint. */
    void setBandAndText (int bandIndex, const juce::String& caption);

    void resized() override;

    juce::ToggleButton button;
    ToggleLookAndFeel toggleLookAndFeel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CustomToggle)
};
