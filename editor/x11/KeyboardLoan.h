#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Lends the window of a component the X input focus for as long as the loan
    lives, so that typed keys reach it also where the window is embedded in a
    host's window that keeps the focus (see HostKeyboardFocus). At the end the
    focus goes back to the window that had it, unless it has meanwhile moved
    elsewhere, as a click in another window moves it. A window that already has
    the focus borrows nothing. */
class KeyboardLoan
{
public:
    explicit KeyboardLoan (juce::Component& borrower);
    ~KeyboardLoan();

private:
    // X window ids; no borrower when nothing was lent.
    unsigned long borrowerWindow = 0;
    unsigned long lenderWindow = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KeyboardLoan)
};
