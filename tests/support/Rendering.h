#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace testing_support
{
/** Sizes the component and paints it, children included, into a new ARGB image. */
juce::Image renderComponent (juce::Component& component, int width, int height);

/** Writes the image as NAME.png into the folder named by DRAVELIN_SNAPSHOT_DIR,
    when that variable is set, so a person can look at what a test drew. */
void saveSnapshot (const juce::Image& image, const juce::String& name);

/** The smallest rectangle around every pixel of the area that isInk accepts;
    empty when it accepts none. */
juce::Rectangle<int> inkBounds (const juce::Image& image, juce::Rectangle<int> area,
                                const std::function<bool (juce::Colour)>& isInk);

/** Whether the pixel is a clear shade of the colour's hue, darker or lighter, so
    one band's colour is told from another's, from grey and from a tinted black. */
bool hasHueOf (juce::Colour pixel, juce::Colour colour);

/** The smallest rectangle around every pixel of the area that has the colour's hue. */
juce::Rectangle<int> hueBounds (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour);

/** Runs the message loop for the given time, delivering queued messages and timers. */
void pumpMessages (int milliseconds = 50);

/** Runs the message loop until the condition holds, for at most the given time,
    so a busy machine whose timers come late still passes; true if it came to hold. */
bool pumpMessagesUntil (const std::function<bool()>& condition, int timeoutMilliseconds = 5000);
} // namespace testing_support
