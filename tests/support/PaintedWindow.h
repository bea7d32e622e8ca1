#pragma once

#include "tests/support/IgnoredXErrors.h"
#include "tests/support/Rendering.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <functional>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace testing_support
{
/** A window on the X display around one component, which notes the area of
    every paint pass, so a test sees what the component has redrawn on screen. */
class PaintedWindow : public juce::Component
{
public:
    static bool canOpen()
    {
        return juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isNotEmpty();
    }

    /** A top-level window, or one inside another program's window, as a host shows
        a plug-in's editor. An opaque window has the X server's own depth, as a
        program's main window has; the server keeps the covered contents of a window
        with an alpha channel itself and never asks it to draw them again. */
    explicit PaintedWindow (juce::Component& content, bool opaque = false, void* nativeParent = nullptr)
    {
        setOpaque (opaque);
        setSize (content.getWidth(), content.getHeight());
        addAndMakeVisible (content);
        addToDesktop (0, nativeParent);
        setVisible (true);
    }

    ~PaintedWindow() override
    {
        removeFromDesktop();
        removeAllChildren();
    }

    /** Runs the message loop for the given time and returns the areas painted meanwhile. */
    juce::Array<juce::Rectangle<int>> paintedWhile (int milliseconds)
    {
        painted.clear();
        pumpMessages (milliseconds);
        return painted;
    }

    /** Runs the message loop until the condition holds (for at most the given
        time), then a little longer to take in the rest of a paint pass, and
        returns the areas painted meanwhile. */
    juce::Array<juce::Rectangle<int>> paintedUntil (const std::function<bool()>& condition, int timeoutMilliseconds = 5000)
    {
        painted.clear();
        pumpMessagesUntil (condition, timeoutMilliseconds);
        pumpMessages (stillMilliseconds / 2);
        return painted;
    }

    /** The areas painted by the time a paint comes, or within the time given. */
    juce::Array<juce::Rectangle<int>> paintedWithin (int timeoutMilliseconds = 5000)
    {
        return paintedUntil ([this] { return hasPainted(); }, timeoutMilliseconds);
    }

    bool hasPainted() const { return ! painted.isEmpty(); }

    /** Whether a single paint pass has covered the whole area. */
    bool hasPaintedAll (juce::Rectangle<int> area) const
    {
        return std::any_of (painted.begin(), painted.end(), [area] (auto pass) { return pass.contains (area); });
    }

    /** Runs the message loop until nothing has been painted for a while (fades
        and first paints over), however late a busy machine runs the timers. */
    void waitUntilStill (int timeoutMilliseconds = 10000)
    {
        for (int waited = 0; waited < timeoutMilliseconds && ! paintedWhile (stillMilliseconds).isEmpty();)
            waited += stillMilliseconds;
    }

    void paintOverChildren (juce::Graphics& g) override
    {
        painted.add (g.getClipBounds());
    }

private:
    static constexpr int stillMilliseconds = 300;

#if defined(__SANITIZE_ADDRESS__)
    // The X libraries, which JUCE loads at run time and unloads at exit, keep
    // some of what a painted window allocates until then; the leak check would
    // take that for a leak of ours once they are gone.
    __lsan::ScopedDisabler allocationsKeptByX;
#endif
    IgnoredXErrors serverWithoutWindowManager;
    juce::Array<juce::Rectangle<int>> painted;
};
} // namespace testing_support
