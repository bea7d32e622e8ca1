#pragma once

#include "editor/displays/HoverFade.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** A white line over the frequency display that marks a crossover (vertical) or
    a band gain (horizontal). It brightens while the display finds the mouse over
    it, or while its partner label reports the mouse, and dims again afterwards.
    The display does the dragging; the cursor only shows where to grab. */
struct Cursor : public juce::Component,
                public juce::ActionBroadcaster,
                public juce::ActionListener,
                private juce::Timer
{
    /** The message by which a crossover cursor and its label tell each other
        that the mouse is over them ("TRUE") or has left ("FALSE"). */
    static inline const juce::String focusMessageName { "cFOCUS" };
    static juce::String focusValue (bool isFocused) { return isFocused ? "TRUE" : "FALSE"; }

    Cursor();

    /** Called by the display for every mouse event it evaluates; tells the
        partner label each time, whether or not the state changed. */
    void setHovered (bool isHovered);
    bool isHovered() const noexcept { return hovered; }

    /** Makes this a band-gain cursor; called before the first layout. */
    void setHorizontal();

    void sendMessage (const juce::String& name, const juce::String& value);

    void paint (juce::Graphics&) override;
    void resized() override;
    void actionListenerCallback (const juce::String& message) override;

private:
    void timerCallback() override;

    static constexpr float restingThickness = 3.0f;
    static constexpr float hoveredThickness = 4.0f;

    juce::Line<float> line;
    bool vertical = true;
    bool hovered = false;
    bool focusedByLabel = false;
    HoverFade fade { 0.25f, 1.0f };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Cursor)
};
