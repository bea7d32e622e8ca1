// The X11 declarations JUCE's own modules use.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include "editor/x11/OwnXErrorFilter.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <dlfcn.h>

namespace
{
/** The handler that was in place when the filter went in front of it. */
XErrorHandler previousHandler = nullptr;

/** Set while an error is passed on: a handler that itself passes errors on to
    the filter, having been put in front of it, ends the chain here. */
thread_local bool passingOn = false;

bool isOwnConnection (::Display* display)
{
    auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
    return windowSystem != nullptr && display == windowSystem->getDisplay();
}

int filter (::Display* display, XErrorEvent* error)
{
    if (isOwnConnection (display) || passingOn)
        return 0;

    passingOn = true;
    const auto result = previousHandler (display, error);
    passingOn = false;
    return result;
}

/** Takes the filter out again when the plug-in's code is unloaded, unless
    another handler has gone in front of it meanwhile. JUCE may have let go of
    the X library by then, so the library is asked for its function afresh,
    and only if the process still has it loaded. */
struct RemovalAtUnload
{
    ~RemovalAtUnload()
    {
        if (previousHandler == nullptr)
            return;

        auto* library = dlopen ("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);

        if (library == nullptr)
            return;

        if (auto* setErrorHandler = reinterpret_cast<XErrorHandler (*) (XErrorHandler)> (dlsym (library, "XSetErrorHandler")))
        {
            const auto current = setErrorHandler (previousHandler);

            if (current != filter)
                setErrorHandler (current);
        }

        dlclose (library);
    }
} removalAtUnload;
} // namespace

void OwnXErrorFilter::install()
{
    if (juce::XWindowSystem::getInstance()->getDisplay() == nullptr)
        return;

    auto* x = juce::X11Symbols::getInstance();
    const auto current = x->xSetErrorHandler (filter);

    if (current != filter)
        previousHandler = current;
}
