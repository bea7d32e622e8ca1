#pragma once

#include <juce_graphics/juce_graphics.h>

/** The X display's pointer, moved and pressed through the server's XTEST
    extension as a hand moves and presses it: the server sends the events to
    whichever window lies under it, such as a plug-in's own window inside a
    host's, with no help from the toolkit that drew it. */
class XTestPointer
{
public:
    XTestPointer();
    ~XTestPointer();

    /** False when there is no X display, or its server has no XTEST. */
    bool isAvailable() const noexcept { return display != nullptr; }

    /** Each takes effect on the server before it returns. */
    void moveTo (juce::Point<int> screenPosition);
    void press();
    void release();

private:
    void setButton (bool isDown);

    struct _XDisplay* display = nullptr;

    JUCE_DECLARE_NON_COPYABLE (XTestPointer)
};
