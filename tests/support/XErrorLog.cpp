// The X11 declarations JUCE's own modules use.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "tests/support/XErrorLog.h"

#include <utility>

namespace testing_support
{
namespace
{
// State shared by every log: each new log replaces the connection it leaves alone and clears the
// errors already written down.
bool recording = false;
_XDisplay* leftAlone = nullptr;
juce::StringArray errors;
XErrorHandler beforeSecondHandler = nullptr;

void writeDown (const juce::String& handler, ::Display* display, const XErrorEvent& error)
{
    // Errors that come between logs, or on the connection left alone, are dropped.
    if (recording && display != leftAlone)
        errors.add (handler + "error " + juce::String (error.error_code) + " on request " + juce::String (error.request_code)
                    + " about 0x" + juce::String::toHexString ((juce::int64) error.resourceid));
}

int firstHandler (::Display* display, XErrorEvent* error)
{
    writeDown ({}, display, *error);
    // Returning lets Xlib carry on instead of ending the process.
    return 0;
}

int secondHandler (::Display* display, XErrorEvent* error)
{
    writeDown ("second handler: ", display, *error);
    // When the handler before it is firstHandler, the same error is written down twice, once with
    // each prefix.
    return beforeSecondHandler (display, error);
}
} // namespace

XErrorLog::XErrorLog (_XDisplay* connectionLeftAlone)
{
    // The function-local static installs the handler only the first time a log is built; later
    // logs keep whatever handler is in place then.
    static const auto installedOnce = XSetErrorHandler (firstHandler);
    juce::ignoreUnused (installedOnce);

    leftAlone = connectionLeftAlone;
    errors.clear();
    recording = true;
}

XErrorLog::~XErrorLog()
{
    recording = false;
}

void XErrorLog::setHandlerAgain()
{
    XSetErrorHandler (firstHandler);
}

void XErrorLog::chainSecondHandler()
{
    beforeSecondHandler = XSetErrorHandler (secondHandler);
}

void XErrorLog::removeSecondHandler()
{
    // Restores the handler that chainSecondHandler saved, so the two calls must come in pairs, in
    // that order.
    XSetErrorHandler (beforeSecondHandler);
}

_XDisplay* XErrorLog::getJuceConnection()
{
    return juce::XWindowSystem::getInstance()->getDisplay();
}

juce::StringArray XErrorLog::takeErrors()
{
    // Hands back the list and leaves it empty, in one step.
    return std::exchange (errors, {});
}
} // namespace testing_support
