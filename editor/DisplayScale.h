#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** How many physical pixels of the display that shows a component make one of its
    logical pixels, so pictures can be pre-scaled to the display's own resolution. */
struct DisplayScale
{
    /** The platform scale of the window that holds the component (its own when it is
        on the desktop, otherwise its nearest ancestor's); 1.0 when it is in no window
        or the platform reports no usable scale. Message thread only. */
    static float of (const juce::Component& component);

    /** Stands in for the platform's answer while it lives, for every component, so a
        test can place the editor on a display of any scale. Message thread only. */
    struct ScopedOverride
    {
        explicit ScopedOverride (double scaleToReport);
        ~ScopedOverride();

        JUCE_DECLARE_NON_COPYABLE (ScopedOverride)
    };
};
