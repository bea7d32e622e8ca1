#pragma once

/** Keeps the X errors of the plug-in's own connection to the X server away from
    the host, whatever X error handler the host has in place or sets later.

    An X error handler is one for the whole process, and a host's toolkit, such
    as GTK, ends the host at an error that it did not expect. JUCE's X code
    inside the plug-in asks the server about windows that another program may
    destroy at any moment: at a focus change it walks up from the window with
    the input focus, which the host may be destroying as it closes the editor,
    and it destroys its own window, which is gone already when the host
    destroyed the window holding it. Such an error means only that the window is
    gone, and the plug-in has nothing more to do with it.

    The filter does not compete with the host for the process's handler, which
    the host may set, replace or chain at any time. It goes into the plug-in's
    connection itself, as the step in which the X library converts an error
    from the server's form: there it drops the error before any handler is
    called. It lasts as long as the connection, up to and including the errors
    read while JUCE closes it, and leaves every other connection's errors to the
    host's handlers. The plug-in's code stays loaded for the life of the
    process, since the connection holds a pointer into it. */
class OwnXErrorFilter
{
public:
    /** Puts the filter into the plug-in's connection, unless it is there
        already, opening the connection if need be. Does nothing where there is
        no X display. Call it on the message thread. */
    static void install();

    OwnXErrorFilter() = delete;
};
