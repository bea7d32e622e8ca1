#pragma once

#include "tests/support/Rendering.h"
#include "tests/window/IgnoredXErrors.h"

#include <juce_gui_basics/juce_gui_basics.h>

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
    IgnoredXErrors serverWithoutWindowManager;
    juce::Array<juce::Rectangle<int>> painted;
};
} // namespace testing_support
