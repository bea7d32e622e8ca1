#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

struct _XDisplay; // Xlib's Display

/** Tells the window manager that the window holding a component has one size,
    its present one, as both its smallest and largest, so that no drag or
    program shrinks or stretches it. For a program's own window only, never for
    a host's.

    JUCE writes the window's WM_NORMAL_HINTS afresh each time it places the
    window, with its position and size but no limits, and it places the window
    again after every pause in painting. So this watches the property on a
    connection of its own to the X server, and puts the limits back, at the
    window's size of the moment, each time JUCE has written it. */
class FixedSizeHints : private juce::ComponentListener
{
public:
    explicit FixedSizeHints (juce::Component& content);
    ~FixedSizeHints() override;

private:
    void componentParentHierarchyChanged (juce::Component&) override;
    void handleEvents();
    void limitToPresentSize();

    juce::Component& content;
    _XDisplay* connection = nullptr;
    // The X window id of the window watched; none before the component has one.
    unsigned long window = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FixedSizeHints)
};
