#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

namespace testing_support
{
/** The pointer of the X display over a window, moved as a hand moves it: the X
    server reports each move to JUCE as it reports a real one, and JUCE asks the
    server where the pointer is as it does in use. X cannot press a button for a
    test, so presses and releases go in through the window's peer, with JUCE's
    record of the held buttons kept as its own button handler keeps it, which
    makes the moves in between drags. */
class XPointer : private juce::MouseListener
{
public:
    explicit XPointer (juce::Component& window);
    ~XPointer() override;

    /** Moves the pointer to a point in the window's coordinates; returns once
        the window has taken the move in, false if it never did. */
    bool moveTo (juce::Point<int> position);

    void press();
    void release();

private:
    void setButtons (juce::ModifierKeys buttons);
    void wakeEventLoop();
    void seen (const juce::MouseEvent&);

    void mouseMove (const juce::MouseEvent& e) override { seen (e); }
    void mouseDrag (const juce::MouseEvent& e) override { seen (e); }
    void mouseEnter (const juce::MouseEvent& e) override { seen (e); }
    void mouseExit (const juce::MouseEvent& e) override { seen (e); }

    juce::Component& window;
    juce::Point<int> position;
    std::optional<juce::Point<int>> lastSeen;
};
} // namespace testing_support
