// The X11 declarations JUCE's own modules use.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include "editor/x11/OwnXErrorFilter.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <X11/Xproto.h>
#include <dlfcn.h>

namespace
{
// Every error code the server may send; Xlib keeps one conversion per code.
constexpr int firstErrorCode = 1;
constexpr int lastErrorCode = 255;

using ErrorConversion = Bool (*) (::Display*, XErrorEvent*, xError*);
using SetErrorConversion = ErrorConversion (*) (::Display*, int, ErrorConversion);

/** Answers the X library that the error is to be dropped. */
Bool dropError (::Display*, XErrorEvent*, xError*)
{
    return False;
}

/** Opens the plug-in's own code once more, never to be unloaded: a host that
    unloads the plug-in may keep using the X library, and the connection, if
    JUCE has not closed it, keeps pointing at dropError. */
void keepCodeLoaded()
{
    static const auto kept = [] {
        Dl_info info {};

        if (dladdr (reinterpret_cast<void*> (&dropError), &info) == 0 || info.dli_fname == nullptr)
            return false;

        return dlopen (info.dli_fname, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE) != nullptr;
    }();

    juce::ignoreUnused (kept);
}

/** The X library's function for a connection's error conversions, which JUCE's
    X11Symbols leaves out. JUCE has the library loaded by now. */
SetErrorConversion findSetErrorConversion()
{
    auto* library = dlopen ("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);

    if (library == nullptr)
        return nullptr;

    auto* function = reinterpret_cast<SetErrorConversion> (dlsym (library, "XESetWireToError"));
    dlclose (library);
    return function;
}
} // namespace

void OwnXErrorFilter::install()
{
    auto* display = juce::XWindowSystem::getInstance()->getDisplay();

    if (display == nullptr)
        return;

    auto* setErrorConversion = findSetErrorConversion();

    if (setErrorConversion == nullptr)
        return;

    keepCodeLoaded();

    juce::XWindowSystemUtilities::ScopedXLock xLock;

    for (auto code = firstErrorCode; code <= lastErrorCode; ++code)
        setErrorConversion (display, code, dropError);
}
