// The X11 declarations JUCE's own modules use.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include "editor/x11/KeyboardLoan.h"

#include <algorithm>

namespace
{
/** Whether a top-level window lists a window manager's protocol, such as
    WM_TAKE_FOCUS: a GTK or Qt program's does, as it places the input focus
    inside its window itself when the window manager gives it the focus. */
bool listsProtocol (::Display* display, ::Window window, Atom protocols, Atom protocol)
{
    if (window == None || window == PointerRoot || protocols == None || protocol == None)
        return false;

    const juce::XWindowSystemUtilities::GetXProperty listed (display, window, protocols, 0, 64, false, XA_ATOM);

    if (! listed.success || listed.actualFormat != 32)
        return false;

    const auto* atoms = reinterpret_cast<const Atom*> (listed.data);
    return std::find (atoms, atoms + listed.numItems, protocol) != atoms + listed.numItems;
}

/** Sends a top-level window a window manager's protocol message, as the window
    manager does. */
void sendProtocolMessage (::Display* display, ::Window window, Atom protocols, Atom protocol)
{
    XEvent message {};
    message.xclient.type = ClientMessage;
    message.xclient.window = window;
    message.xclient.message_type = protocols;
    message.xclient.format = 32;
    message.xclient.data.l[0] = (long) protocol;
    message.xclient.data.l[1] = CurrentTime;
    auto* x = juce::X11Symbols::getInstance();
    x->xSendEvent (display, window, False, NoEventMask, &message);
    x->xFlush (display);
}
} // namespace

KeyboardLoan::KeyboardLoan (juce::Component& borrower)
{
    auto* peer = borrower.getPeer();
    auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();

    if (peer == nullptr || windowSystem == nullptr || windowSystem->getDisplay() == nullptr)
        return;

    auto* display = windowSystem->getDisplay();
    const auto window = (::Window) peer->getNativeHandle();
    juce::XWindowSystemUtilities::ScopedXLock xLock;
    auto* x = juce::X11Symbols::getInstance();
    XWindowAttributes attributes {};

    // The server refuses the focus to a window that is not shown.
    if (windowSystem->isFocused (window)
        || ! x->xGetWindowAttributes (display, window, &attributes)
        || attributes.map_state != IsViewable)
        return;

    ::Window focused = None;
    int revertTo = RevertToNone;
    x->xGetInputFocus (display, &focused, &revertTo);
    x->xSetInputFocus (display, window, RevertToParent, CurrentTime);
    x->xFlush (display);

    borrowerWindow = window;
    lenderWindow = focused;
}

KeyboardLoan::~KeyboardLoan()
{
    auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();

    if (borrowerWindow == 0 || windowSystem == nullptr)
        return;

    auto* display = windowSystem->getDisplay();
    juce::XWindowSystemUtilities::ScopedXLock xLock;

    if (! windowSystem->isFocused (borrowerWindow))
        return;

    auto* x = juce::X11Symbols::getInstance();
    x->xSetInputFocus (display, lenderWindow, RevertToParent, CurrentTime);
    x->xFlush (display);

    // The window manager may have only just given such a program the focus when
    // the loan took it, before the program could place it: it is asked again.
    using Atoms = juce::XWindowSystemUtilities::Atoms;
    const auto protocols = Atoms::getIfExists (display, "WM_PROTOCOLS");
    const auto takeFocus = Atoms::getIfExists (display, "WM_TAKE_FOCUS");

    if (listsProtocol (display, lenderWindow, protocols, takeFocus))
        sendProtocolMessage (display, lenderWindow, protocols, takeFocus);
}
