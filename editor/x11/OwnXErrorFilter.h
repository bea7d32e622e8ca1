#pragma once

/** Keeps the X errors of the plug-in's own connection to the X server away from
    the host, and passes every other connection's on to the handler that was
    there before.

    An X error handler is one for the whole process, and a host's toolkit, such
    as GTK, ends the host at an error that it did not expect. JUCE's X code
    inside the plug-in asks the server about windows that another program may
    destroy at any moment: at a focus change it walks up from the window with
    the input focus, which the host may be destroying as it closes the editor,
    and it destroys its own window, which is gone already when the host
    destroyed the window holding it. Such an error means only that the window is
    gone, and the plug-in has nothing more to do with it.

    The filter stays in place until the plug-in's code is unloaded, since an
    error reaches the handler when the connection is next read, which may be
    after the editor has gone. */
class OwnXErrorFilter
{
public:
    /** Puts the filter in front of the process's X error handler, unless it is
        there already, opening the plug-in's connection if need be. Does nothing
        where there is no X display. Call it on the message thread. */
    static void install();

    OwnXErrorFilter() = delete;
};
