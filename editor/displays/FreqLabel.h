#pragma once

#include "editor/displays/HoverFade.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

/** The box that shows a crossover frequency over the frequency display and takes
    a typed one. It is invisible at rest, fades in while the mouse is over it or
    over its crossover cursor, and sends a typed frequency under its own component
    name ("LOWFREQ" or "HIGHFREQ"). */
struct FreqLabel : public juce::Component,
                   private juce::Label::Listener,
                   public juce::ActionBroadcaster,
                   public juce::ActionListener,
                   private juce::Timer
{
    static constexpr int width = 65;
    static constexpr int height = 25;

    FreqLabel();

    /** Shows a frequency as "500 Hz" or "1.23 kHz". */
    void setFrequency (float hz);

    /** The text that setFrequency shows for a frequency. */
    static juce::String formatFrequency (float hz);

    /** The frequency in Hz that a typed text asks for: "2k", "2 kHz", "2000hz" and
        "2000" all give 2000; a plain number with a fraction is rounded (halves to
        even), one with a 'k' is taken in kHz. A text without any digit asks for
        nothing. Too large a number is kept finite, for the range to clamp. */
    static std::optional<double> parseFrequency (const juce::String& typed);

    void sendMessage (const juce::String& name, const juce::String& value);

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;
    void visibilityChanged() override;
    void actionListenerCallback (const juce::String& message) override;

private:
    void labelTextChanged (juce::Label*) override;
    void timerCallback() override;

    juce::Label label;
    HoverFade fade { 0.0f, 1.0f };
    float fadeAlpha = 1.0f; // opaque until the first tick has run
    float shownFrequency = 0.0f;
    bool hovered = false;
    bool focusedByCursor = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FreqLabel)
};
