#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// What a host that loads the plug-in's VST3 has around it: a message loop,
// which also runs the hosted editor's, and a window to show the editor in.
namespace testing_support
{
/** Runs the host's message loop, which also runs the hosted editor's. */
inline void pump (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

/** Pumps until the condition holds or the time is up; returns whether it held. */
inline bool pumpUntil (const std::function<bool()>& condition, int timeoutMilliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMilliseconds;

    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() > end)
            return false;

        pump (10);
    }

    return true;
}

/** A host's window as a DAW makes one: it holds the plug-in's editor and keeps
    the keyboard for its own shortcuts, recording every key that reaches it. */
class HostWindow : public juce::Component
{
public:
    explicit HostWindow (juce::Component& editor)
    {
        setWantsKeyboardFocus (true);
        addAndMakeVisible (editor);
        setSize (editor.getWidth(), editor.getHeight());
    }

    bool keyPressed (const juce::KeyPress& key) override
    {
        keysReceived.add (key);
        return true;
    }

    juce::Array<juce::KeyPress> keysReceived;
};
} // namespace testing_support
