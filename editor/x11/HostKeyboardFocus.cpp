// The X11 declarations JUCE's own modules use.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include "editor/x11/HostKeyboardFocus.h"

namespace
{
// A server time in the first millisecond, before any focus change that counts:
// the server ignores a request for the focus made with an earlier time than the
// last change, or with a later time than its own.
constexpr long firstMillisecond = 1;
} // namespace

HostKeyboardFocus::HostKeyboardFocus (juce::Component& editorInHost) : editor (editorInHost)
{
    editor.addComponentListener (this);
    listenToLabelsWithin (editor);
}

HostKeyboardFocus::~HostKeyboardFocus()
{
    for (auto& label : labels)
        if (label != nullptr)
            label->removeListener (this);

    editor.removeComponentListener (this);
}

void HostKeyboardFocus::listenToLabelsWithin (juce::Component& component)
{
    for (auto* child : component.getChildren())
    {
        if (auto* label = dynamic_cast<juce::Label*> (child))
        {
            label->addListener (this);
            labels.add (label);
        }

        listenToLabelsWithin (*child);
    }
}

void HostKeyboardFocus::editorShown (juce::Label* label, juce::TextEditor&)
{
    loan.emplace (*label);
}

void HostKeyboardFocus::editorHidden (juce::Label*, juce::TextEditor&)
{
    loan.reset();
}

void HostKeyboardFocus::componentParentHierarchyChanged (juce::Component&)
{
    auto* peer = editor.getPeer();
    auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();

    if (peer == nullptr || windowSystem == nullptr || windowSystem->getDisplay() == nullptr)
        return;

    juce::XWindowSystemUtilities::ScopedXLock xLock;
    juce::X11Symbols::getInstance()->xChangeProperty (windowSystem->getDisplay(), (::Window) peer->getNativeHandle(),
                                                      windowSystem->getAtoms().userTime, XA_CARDINAL, 32, PropModeReplace,
                                                      reinterpret_cast<const unsigned char*> (&firstMillisecond), 1);
}
