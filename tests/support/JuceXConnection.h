#pragma once

namespace testing_support
{
/** Asks the X server something on JUCE's own connection and waits for the
    answer, as JUCE does itself, for one when it destroys a window of its own:
    the events that came before the answer are left in the X library's queue,
    off the socket that JUCE's event loop waits on. */
void askTheServerOnJucesConnection();
} // namespace testing_support
