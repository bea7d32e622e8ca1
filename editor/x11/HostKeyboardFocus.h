#pragma once

#include "editor/x11/KeyboardLoan.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

/** Leaves the keyboard with a host that shows the editor inside a window of its
    own, except while one of the editor's labels is being typed into.

    On X11, JUCE brings a window to the front as the active one at every mouse
    press in it, asking the server for the input focus. Inside a host that
    window is only part of the host's window, so after one click the host's
    shortcuts stop working and the keys reach nothing: the editor uses none of
    them unless a text is being typed. JUCE asks with the time stored in the
    window's _NET_WM_USER_TIME; each time the editor is given a window, this
    dates that time before any focus change the server has made, and the server
    ignores a request made with such a time. While a label's text editor is
    open, a KeyboardLoan gives the window the focus. */
class HostKeyboardFocus : private juce::ComponentListener,
                          private juce::Label::Listener
{
public:
    /** Takes in the labels that the editor holds by now. */
    explicit HostKeyboardFocus (juce::Component& editorInHost);
    ~HostKeyboardFocus() override;

private:
    void componentParentHierarchyChanged (juce::Component&) override;
    void labelTextChanged (juce::Label*) override {}
    void editorShown (juce::Label*, juce::TextEditor&) override;
    void editorHidden (juce::Label*, juce::TextEditor&) override;

    void listenToLabelsWithin (juce::Component& component);

    juce::Component& editor;
    juce::Array<juce::Component::SafePointer<juce::Label>> labels;
    std::optional<KeyboardLoan> loan;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HostKeyboardFocus)
};
