#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "tests/support/IgnoredXErrors.h"

namespace
{
XErrorHandler previousHandler = nullptr;

int ignoreError (::Display*, XErrorEvent*)
{
    return 0;
}
} // namespace

IgnoredXErrors::IgnoredXErrors()
{
    // Opening the display loads the X library's functions; until then they are stubs.
    juce::XWindowSystem::getInstance();
    previousHandler = juce::X11Symbols::getInstance()->xSetErrorHandler (ignoreError);
}

IgnoredXErrors::~IgnoredXErrors()
{
    juce::X11Symbols::getInstance()->xSetErrorHandler (previousHandler);
}
