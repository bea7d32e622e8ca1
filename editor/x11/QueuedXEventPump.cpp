// The X11 declarations JUCE's own modules use.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include "editor/x11/QueuedXEventPump.h"

// How the VST3 wrapper hands a host's run loop the message loop's callbacks.
#include <juce_events/native/juce_linux_EventLoopInternal.h>

QueuedXEventPump::QueuedXEventPump (juce::Component& component) : frames (&component, dispatchQueuedEvents)
{
}

void QueuedXEventPump::dispatchQueuedEvents()
{
    auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();

    if (windowSystem == nullptr || windowSystem->getDisplay() == nullptr)
        return;

    auto* display = windowSystem->getDisplay();
    auto* x = juce::X11Symbols::getInstance();
    int connection = -1;

    {
        // Looks into the queue only: reading the socket here would leave new
        // events behind in the same way.
        juce::XWindowSystemUtilities::ScopedXLock xLock;

        if (x->xEventsQueued (display, QueuedAlready) == 0)
            return;

        connection = x->xConnectionNumber (display);
    }

    juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd (connection);
}
