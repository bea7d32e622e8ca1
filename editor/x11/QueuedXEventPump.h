#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Hands JUCE the X events that already wait in the X library's own queue.

    JUCE's Linux message loop reads its X connection only when poll() reports new
    data on the socket. A round trip to the server made elsewhere on the message
    thread reads every event that arrived before the reply into the library's
    queue, where poll() no longer sees it: when a dialog or menu closes, JUCE
    destroys its window and waits for the server, which in that time sends the
    Expose events for the area the window uncovers. Those events then wait until
    something else arrives on the connection, such as a pointer motion, and
    meanwhile the closed window's picture stays on the screen.

    At each frame of the component's window this hands any such events to JUCE's
    handler for the connection, before the window paints what they ask for. */
class QueuedXEventPump
{
public:
    explicit QueuedXEventPump (juce::Component& component);

private:
    static void dispatchQueuedEvents();

    juce::VBlankAttachment frames;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QueuedXEventPump)
};
