/*
 * Wraps an inner toggle that fills the component and is painted by the owned look-and-feel.
 */
#include "editor/lookandfeel/CustomToggle.h"

CustomToggle::CustomToggle()
{
    button.setLookAndFeel (&toggleLookAndFeel);
    addAndMakeVisible (button);
}

CustomToggle::~CustomToggle()
{
    // The look-and-feel member is destroyed before button, so it is detached here first.
    button.setLookAndFeel (nullptr);
}

void CustomToggle::setBandAndText (int bandIndex, const juce::String& caption)
{
    toggleLookAndFeel.setBandAndText (bandIndex, caption);
}

void CustomToggle::resized()
{
    button.setBounds (getLocalBounds());
}
