/*
 * Opens the default X display and keeps it only if its server answers the XTEST query; each
 * pointer call then sends one fake motion or left-button event and waits in XSync until the server
 * has handled it.
 */
#include "XTestPointer.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

XTestPointer::XTestPointer() : display (XOpenDisplay (nullptr))
{
    int event = 0, error = 0, major = 0, minor = 0;

    if (display != nullptr && ! XTestQueryExtension (display, &event, &error, &major, &minor))
    {
        XCloseDisplay (display);
        display = nullptr;
    }
}

XTestPointer::~XTestPointer()
{
    if (display != nullptr)
        XCloseDisplay (display);
}

void XTestPointer::moveTo (juce::Point<int> screenPosition)
{
    // A screen of -1 moves the pointer on its current screen.
    XTestFakeMotionEvent (display, -1, screenPosition.x, screenPosition.y, CurrentTime);
    XSync (display, False);
}

void XTestPointer::press()
{
    setButton (true);
}

void XTestPointer::release()
{
    setButton (false);
}

void XTestPointer::setButton (bool isDown)
{
    constexpr unsigned int leftButton = 1;
    XTestFakeButtonEvent (display, leftButton, isDown ? True : False, CurrentTime);
    XSync (display, False);
}
