// Syncs with the X server on JUCE's display while holding JUCE's X lock, so events queued before
// the reply move into Xlib's queue.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "tests/support/JuceXConnection.h"

namespace testing_support
{
void askTheServerOnJucesConnection()
{
    juce::XWindowSystemUtilities::ScopedXLock xLock;
    juce::X11Symbols::getInstance()->xSync (juce::XWindowSystem::getInstance()->getDisplay(), False);
}
} // namespace testing_support
