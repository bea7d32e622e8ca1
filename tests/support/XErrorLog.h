#pragma once

#include <juce_core/juce_core.h>

struct _XDisplay; // Xlib's Display

namespace testing_support
{
/** Stands for a host's X error handler, such as GTK's, which ends the host at
    any X error that it did not expect: while a log lives, every X error of the
    process is written down, except those of one connection that it leaves
    alone. Its handler goes in once, at the first log, and stays, as a host's
    does; in between logs it drops every error. */
class XErrorLog
{
public:
    /** Leaves alone the errors of the connection given, such as a test
        host's own one on a server without a window manager. */
    explicit XErrorLog (_XDisplay* connectionLeftAlone = nullptr);
    ~XErrorLog();

    /** Sets the log's handler again, in front of whatever handler is in
        place, as a host's toolkit may do at any time. */
    static void setHandlerAgain();

    /** Sets a second handler in front, which writes each error down with the
        words "second handler: " and then hands it on to the handler that was
        in place before it, as the usual idiom does; or takes it out again. */
    static void chainSecondHandler();
    static void removeSecondHandler();

    /** The connection of this program's own copy of JUCE, which it opens if
        need be. */
    static _XDisplay* getJuceConnection();

    /** Each error written down since the last call, as its code, its
        request's code and the resource it named. */
    juce::StringArray takeErrors();

private:
    JUCE_DECLARE_NON_COPYABLE (XErrorLog)
};
} // namespace testing_support
