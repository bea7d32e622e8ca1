/*
 * Drives the X server through a connection of its own, as a user and as another program on the
 * display would. The constructor keeps the display only when its server offers XTEST. The pointer,
 * left button and keys are faked through that extension, and windows are made, queried and
 * destroyed with plain Xlib requests. Most calls end with XSync, which waits until the server has
 * handled every request sent so far. wake only flushes its request. Apart from the constructor and
 * destructor, the methods use the display without checking it, so callers check isAvailable first.
 */
#include "tests/support/XTestClient.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace testing_support
{
// A null name makes XOpenDisplay use the DISPLAY environment variable.
XTestClient::XTestClient() : display (XOpenDisplay (nullptr))
{
    // Only XTestQueryExtension fills these, and their values are not used.
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;

    // A server without XTEST is dropped at once, so isAvailable is false both with no display and
    // with no extension.
    if (display != nullptr && ! XTestQueryExtension (display, &eventBase, &errorBase, &major, &minor))
    {
        XCloseDisplay (display);
        display = nullptr;
    }
}

XTestClient::~XTestClient()
{
    if (display != nullptr)
        XCloseDisplay (display);
}

void XTestClient::moveTo (juce::Point<int> screenPosition)
{
    // Screen -1 means the screen the pointer is on, and CurrentTime means no delay. XSync returns
    // only after the server has moved the pointer and sent the resulting events.
    XTestFakeMotionEvent (display, -1, screenPosition.x, screenPosition.y, CurrentTime);
    XSync (display, False);
}

void XTestClient::press()
{
    setButton (true);
}

void XTestClient::release()
{
    setButton (false);
}

// Shared by press and release. Button1 is the left button.
void XTestClient::setButton (bool isDown)
{
    XTestFakeButtonEvent (display, Button1, isDown ? True : False, CurrentTime);
    XSync (display, False);
}

// Moves once, then presses and releases in a row with no pause. A numClicks of zero or less only
// moves the pointer.
void XTestClient::click (juce::Point<int> screenPosition, int numClicks)
{
    moveTo (screenPosition);

    for (int i = 0; i < numClicks; ++i)
    {
        press();
        release();
    }
}

void XTestClient::pressKeys (const juce::StringArray& keySymbolNames)
{
    for (const auto& name : keySymbolNames)
    {
        // An unknown name gives NoSymbol, which has no keycode, so the assertion catches it in
        // debug builds.
        const auto keyCode = XKeysymToKeycode (display, XStringToKeysym (name.toRawUTF8()));
        jassert (keyCode != 0);
        // Each key goes down and up before the next, so no two keys are ever held together.
        XTestFakeKeyEvent (display, keyCode, True, CurrentTime);
        XTestFakeKeyEvent (display, keyCode, False, CurrentTime);
    }

    XSync (display, False);
}

void XTestClient::wake (unsigned long window)
{
    // Zero-initialised so the unused data fields are zero. The atom is created if the server has
    // none by that name.
    XEvent wake {};
    wake.xclient.type = ClientMessage;
    wake.xclient.window = window;
    wake.xclient.message_type = XInternAtom (display, "DRAVELIN_TEST_WAKE", False);
    wake.xclient.format = 32;
    // An empty event mask makes the server deliver the event to the client that created the
    // window. XFlush sends it without waiting for the server.
    XSendEvent (display, window, False, NoEventMask, &wake);
    XFlush (display);
}

unsigned long XTestClient::getFocus() const
{
    Window focus = None;
    int revertTo = RevertToNone;
    XGetInputFocus (display, &focus, &revertTo);
    return focus;
}

void XTestClient::setFocus (unsigned long window)
{
    // RevertToParent passes the focus to the window's parent if the window stops being viewable.
    XSetInputFocus (display, window, RevertToParent, CurrentTime);
    XSync (display, False);
}

// Walks up parent links, counting steps until it meets the ancestor. A grandchild gives 2. Passing
// None or PointerRoot, climbing past the root, or a failed query gives -1.
int XTestClient::depthWithin (unsigned long window, unsigned long ancestor) const
{
    for (int depth = 0; window != None && window != PointerRoot; ++depth)
    {
        if (window == ancestor)
            return depth;

        Window root = None, parent = None;
        Window* children = nullptr;
        unsigned int numChildren = 0;

        if (! XQueryTree (display, window, &root, &parent, &children, &numChildren))
            return -1;

        // XQueryTree allocates the child list, and only the parent is needed.
        if (children != nullptr)
            XFree (children);

        window = parent;
    }

    return -1;
}

unsigned long XTestClient::windowAt (juce::Point<int> screenPosition) const
{
    // Descends from the root. At each level XTranslateCoordinates names the mapped child
    // containing the point, until there is none. The point stays in root coordinates throughout.
    const auto root = DefaultRootWindow (display);
    auto window = root;

    for (;;)
    {
        Window child = None;
        int x = 0, y = 0;

        if (! XTranslateCoordinates (display, root, window, screenPosition.x, screenPosition.y, &x, &y, &child)
            || child == None)
            return window;

        window = child;
    }
}

unsigned long XTestClient::createWindow (juce::Rectangle<int> screenArea, bool placesItsOwnFocus)
{
    // No border, and pixel 0 for border and background. The parent is the root, so the window is
    // top-level.
    const auto window = XCreateSimpleWindow (display, DefaultRootWindow (display), screenArea.getX(), screenArea.getY(),
                                             (unsigned int) screenArea.getWidth(), (unsigned int) screenArea.getHeight(),
                                             0, 0, 0);

    if (placesItsOwnFocus)
    {
        auto takeFocus = XInternAtom (display, "WM_TAKE_FOCUS", False);
        XSetWMProtocols (display, window, &takeFocus, 1);
    }

    // With the window mapped and synced, it exists and is shown on the server when its id is
    // returned.
    XMapWindow (display, window);
    XSync (display, False);
    return window;
}

void XTestClient::destroyWindow (unsigned long window)
{
    XDestroyWindow (display, window);
    XSync (display, False);
}

unsigned long XTestClient::askAboutMissingWindow()
{
    // An id of this connection's that no request has used yet.
    const auto missing = XAllocID (display);
    XWindowAttributes attributes {};
    // The server answers with BadWindow. The call's result is not used.
    XGetWindowAttributes (display, missing, &attributes);
    return missing;
}

bool XTestClient::wasAskedToTakeFocus (unsigned long window)
{
    // The sync makes sure every ClientMessage the server has already sent is in this connection's
    // queue before it is read.
    XSync (display, False);

    const auto protocols = XInternAtom (display, "WM_PROTOCOLS", False);
    const auto takeFocus = (long) XInternAtom (display, "WM_TAKE_FOCUS", False);
    auto asked = false;
    XEvent event;

    // Removes every ClientMessage queued for the window without blocking, other protocols
    // included. A later call therefore sees only newer ones. data.l[0] holds the protocol atom.
    while (XCheckTypedWindowEvent (display, window, ClientMessage, &event))
        asked = asked || (event.xclient.message_type == protocols && event.xclient.data.l[0] == takeFocus);

    return asked;
}

void XTestClient::createWindowManagerAtoms()
{
    // With only_if_exists False, each name is created if missing.
    for (const auto* name : { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "WM_CHANGE_STATE", "WM_STATE",
                              "_NET_WM_PING", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN", "_NET_WM_STATE_FULLSCREEN",
                              "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_NORMAL", "_NET_WM_WINDOW_TYPE_COMBO",
                              "_NET_WM_ALLOWED_ACTIONS", "_NET_FRAME_EXTENTS", "_NET_WORKAREA", "_MOTIF_WM_HINTS" })
        XInternAtom (display, name, False);

    XSync (display, False);
}
} // namespace testing_support
