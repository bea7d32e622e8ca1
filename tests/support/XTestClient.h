#pragma once

#include <juce_graphics/juce_graphics.h>

struct _XDisplay; // Xlib's Display

namespace testing_support
{
/** A connection of the test's own to the X server, which acts as the user and
    as another program on the same display would. The pointer, its button and
    the keys go in through the server's XTEST extension, as a hand works them:
    the server sends pointer events to whichever window lies under the pointer,
    such as a plug-in's own window inside a host's, and keys to the window with
    the input focus, with no help from the toolkit that drew them. Its own
    windows stand for another program's, such as a host's. X window ids are
    passed as plain numbers. Each request takes effect on the server before the
    call returns. */
class XTestClient
{
public:
    XTestClient();
    ~XTestClient();

    /** False when there is no X display, or its server has no XTEST. */
    bool isAvailable() const noexcept { return display != nullptr; }

    /** Moves the pointer, presses and releases its left button. */
    void moveTo (juce::Point<int> screenPosition);
    void press();
    void release();

    /** Clicks the left button at a point of the screen, once or more in a row. */
    void click (juce::Point<int> screenPosition, int numClicks = 1);

    /** Presses and releases each key in turn, named as X names its key symbols:
        "2", "k", "Return", "space". */
    void pressKeys (const juce::StringArray& keySymbolNames);

    /** Sends the program that owns a window an event that means nothing. The
        program's X library may already have read the events of a click or a
        key off the connection while asking the server something else, and its
        event loop, which waits for the connection to become readable, would
        leave them there until some other event came. */
    void wake (unsigned long window);

    /** The window that has the input focus, or None or PointerRoot. */
    unsigned long getFocus() const;
    void setFocus (unsigned long window);

    /** How many levels down inside the other window the window lies: 0 for the
        window itself, -1 for one outside it. */
    int depthWithin (unsigned long window, unsigned long ancestor) const;

    /** The innermost window under a point of the screen. */
    unsigned long windowAt (juce::Point<int> screenPosition) const;

    /** A new top-level window of this connection's, shown over the area of the
        screen. One that places its own focus lists WM_TAKE_FOCUS among its
        protocols, as a GTK or Qt program's window does. */
    unsigned long createWindow (juce::Rectangle<int> screenArea, bool placesItsOwnFocus);

    void destroyWindow (unsigned long window);

    /** Asks the server about a window that never existed, as a program asks
        about a window that has gone: the server answers with an error on this
        connection. Returns the window id asked about. */
    unsigned long askAboutMissingWindow();

    /** Whether one of this connection's windows has been sent WM_TAKE_FOCUS
        since the last call. */
    bool wasAskedToTakeFocus (unsigned long window);

    /** Makes the atoms that a window manager makes, such as WM_PROTOCOLS and
        _NET_WM_STATE, which a toolkit names in requests about its own windows.
        On a server without a window manager those requests fail, as they
        never do on a desktop. */
    void createWindowManagerAtoms();

private:
    void setButton (bool isDown);

    _XDisplay* display = nullptr;

    JUCE_DECLARE_NON_COPYABLE (XTestClient)
};
} // namespace testing_support
