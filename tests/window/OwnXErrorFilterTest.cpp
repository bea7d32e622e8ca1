// GoogleTest comes before the X11 declarations, whose macros, such as None,
// would clash with its own names.
#include <gtest/gtest.h>

// The X11 declarations JUCE's own modules use.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "editor/x11/OwnXErrorFilter.h"
#include "tests/support/XErrorLog.h"
#include "tests/support/XTestClient.h"

namespace
{
using testing_support::XErrorLog;

/** The plug-in's connection, which is this program's own copy of JUCE's, and
    a host that sets, replaces and chains its X error handlers around it, each
    of which writes down every error it sees. */
class OwnXErrorFilterTest : public testing::Test
{
protected:
    void SetUp() override
    {
        if (! x.isAvailable())
            GTEST_SKIP() << "needs an X display (run under xvfb-run)";
    }

    /** Makes the plug-in's connection ask about windows that do not exist, in
        a request with a reply and in one without, which the server answers
        later. Returns once both errors have been read. */
    static void raisePluginErrors()
    {
        auto* display = XErrorLog::getJuceConnection();
        XWindowAttributes attributes {};
        XGetWindowAttributes (display, XAllocID (display), &attributes);
        XDestroyWindow (display, XAllocID (display));
        XSync (display, False);
    }

    /** Makes an error on the host's own connection; returns what a handler of
        the host's writes down for it. */
    juce::String raiseHostError()
    {
        return "error 3 on request 3 about 0x" + juce::String::toHexString ((juce::int64) x.askAboutMissingWindow());
    }

    testing_support::XTestClient x;
    XErrorLog hostsErrors;
};

TEST_F (OwnXErrorFilterTest, ThePluginsErrorsReachNoHandlerAndTheHostsReachEachOfItsOnce)
{
    enum class Step
    {
        setFirst,
        chainSecond,
        openEditor
    };

    struct HostBehaviour
    {
        const char* name;
        std::vector<Step> steps;
        bool secondHandlerInFront;
    };

    const HostBehaviour behaviours[] {
        { "the host sets its handler before the editor opens", { Step::setFirst, Step::openEditor }, false },
        { "the host sets its handler after the editor opened", { Step::openEditor, Step::setFirst }, false },
        { "the host sets its handler again while the editor is open",
          { Step::setFirst, Step::openEditor, Step::setFirst },
          false },
        { "the host chains a second handler between two editors",
          { Step::setFirst, Step::openEditor, Step::chainSecond, Step::openEditor },
          true },
        { "the host chains a second handler while the editor is open",
          { Step::openEditor, Step::setFirst, Step::chainSecond },
          true },
    };

    for (const auto& behaviour : behaviours)
    {
        SCOPED_TRACE (behaviour.name);

        for (const auto step : behaviour.steps)
        {
            if (step == Step::setFirst)
                XErrorLog::setHandlerAgain();
            else if (step == Step::chainSecond)
                XErrorLog::chainSecondHandler();
            else
                OwnXErrorFilter::install();
        }

        raisePluginErrors();
        const auto hostError = raiseHostError();
        const auto expected = behaviour.secondHandlerInFront ? "second handler: " + hostError + "\n" + hostError : hostError;
        EXPECT_EQ (hostsErrors.takeErrors().joinIntoString ("\n"), expected);
    }
}

TEST_F (OwnXErrorFilterTest, AnErrorReadAsJuceClosesItsConnectionReachesNoHandler)
{
    OwnXErrorFilter::install();

    // A request without a reply, whose error the server sends after it: JUCE
    // reads it as it closes the connection, when it has already let go of it.
    auto* display = XErrorLog::getJuceConnection();
    XDestroyWindow (display, XAllocID (display));
    juce::XWindowSystem::deleteInstance();
    XErrorLog::getJuceConnection();

    const auto hostError = raiseHostError();
    EXPECT_EQ (hostsErrors.takeErrors().joinIntoString ("\n"), hostError);
}
} // namespace
