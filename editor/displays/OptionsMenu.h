#pragma once

#include "editor/displays/HoverFade.h"
#include "editor/displays/OptionRow.h"
#include "editor/lookandfeel/ButtonOptionsLookAndFeel.h"

#include <juce_audio_processors/juce_audio_processors.h>

/** The small drop-down in a display frame's corner: an "Options" button that
    opens a list of toggle rows, each bound to a parameter. The whole menu stays
    transparent until the mouse is over it, fades in while hovered and fades out
    (closing the list) once the mouse has left it. */
struct OptionsMenu : public juce::Component,
                     private juce::Timer,
                     private juce::Button::Listener
{
    static constexpr int buttonWidth = 100;
    static constexpr int buttonHeight = 25;
    static constexpr int rowHeight = 25;

    OptionsMenu();
    ~OptionsMenu() override;

    /** Appends a row that shows and sets the parameter with the given ID. */
    void addOption (const juce::String& text,
                    const juce::String& tooltip,
                    juce::AudioProcessorValueTreeState& state,
                    const juce::String& parameterID);

    bool isMenuOpen() const noexcept { return isOpen; }

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

private:
    void timerCallback() override;
    void buttonClicked (juce::Button*) override;

    void layoutRows();
    void openMenu();
    void closeMenu();

    juce::TextButton optionsButton; // shows "Options" through its look-and-feel
    ButtonOptionsLookAndFeel optionsLookAndFeel;
    juce::OwnedArray<OptionRow> rows;

    HoverFade fade { 0.0f, 1.0f };
    float fadeAlpha = 1.0f; // opaque until the first tick has run
    bool hovering = false;
    bool isOpen = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OptionsMenu)
};
