#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace testing_support
{
/** Sizes the component and paints it, children included, into a new ARGB image. */
juce::Image renderComponent (juce::Component& component, int width, int height);

/** Writes the image as NAME.png into the folder named by DRAVELIN_SNAPSHOT_DIR,
    when that variable is set, so a person can look at what a test drew. */
void saveSnapshot (const juce::Image& image, const juce::String& name);

/** Runs the message loop for the given time, delivering queued messages and timers. */
void pumpMessages (int milliseconds = 50);

/** Runs the message loop until the condition holds, for at most the given time,
    so a busy machine whose timers come late still passes; true if it came to hold. */
bool pumpMessagesUntil (const std::function<bool()>& condition, int timeoutMilliseconds = 5000);
} // namespace testing_support
