#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "tests/support/Rendering.h"
#include "tests/support/XPointer.h"

namespace testing_support
{
XPointer::XPointer (juce::Component& windowToUse) : window (windowToUse)
{
    window.addMouseListener (this, true);
}

XPointer::~XPointer()
{
    window.removeMouseListener (this);
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys::currentModifiers.withoutMouseButtons();
}

bool XPointer::moveTo (juce::Point<int> newPosition)
{
    const auto target = window.localPointToGlobal (newPosition);
    position = newPosition;
    juce::Desktop::setMousePosition (target);

    // Inside, the move reaches what is under the pointer; outside, the window
    // only learns that the pointer has left, wherever it went.
    const auto inside = window.getScreenBounds().contains (target);

    return pumpMessagesUntil ([&] {
        wakeEventLoop();

        if (inside)
            return lastSeen == target;

        auto* under = juce::Desktop::getInstance().getMainMouseSource().getComponentUnderMouse();
        return under != &window && ! window.isParentOf (under);
    });
}

void XPointer::wakeEventLoop()
{
    // Whoever asks the server something, such as where the pointer is, takes the
    // events that came before the answer off the connection, where JUCE's event
    // loop waits for them. An event of our own on the connection wakes it, and it
    // then handles every event queued.
    auto* display = juce::XWindowSystem::getInstance()->getDisplay();
    auto* x = juce::X11Symbols::getInstance();
    const auto handle = (::Window) window.getPeer()->getNativeHandle();

    XEvent wake {};
    wake.xclient.type = ClientMessage;
    wake.xclient.window = handle;
    wake.xclient.message_type = x->xInternAtom (display, "DRAVELIN_TEST_WAKE", False);
    wake.xclient.format = 32;
    x->xSendEvent (display, handle, False, NoEventMask, &wake);
    x->xFlush (display);
}

void XPointer::press()
{
    setButtons (juce::ModifierKeys::leftButtonModifier);
}

void XPointer::release()
{
    setButtons ({});
}

void XPointer::setButtons (juce::ModifierKeys buttons)
{
    auto* peer = window.getPeer();
    jassert (peer != nullptr);

    juce::ModifierKeys::currentModifiers = juce::ModifierKeys::currentModifiers.withoutMouseButtons().withFlags (buttons.getRawFlags());
    peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, position.toFloat(), juce::ModifierKeys::currentModifiers,
                            juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                            juce::Time::currentTimeMillis());
}

void XPointer::seen (const juce::MouseEvent& e)
{
    lastSeen = e.getScreenPosition();
}
} // namespace testing_support
