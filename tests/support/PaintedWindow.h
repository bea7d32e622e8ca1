#pragma once

#include "tests/support/Rendering.h"
#include "tests/window/IgnoredXErrors.h"

#include <juce_gui_basics/juce_gui_basics.h>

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

    explicit PaintedWindow (juce::Component& content)
    {
        setSize (content.getWidth(), content.getHeight());
        addAndMakeVisible (content);
        addToDesktop (0);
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

    void paintOverChildren (juce::Graphics& g) override
    {
        painted.add (g.getClipBounds());
    }

private:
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
