// GoogleTest comes before the X11 declarations, whose macros, such as None,
// would clash with its own names.
#include <gtest/gtest.h>

// The X11 declarations JUCE's own modules use.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "editor/x11/OwnXErrorFilter.h"
#include "tests/support/XTestClient.h"

namespace
{
// What the host's handlers saw, in the order they saw it.
juce::StringArray seen;
::Display* pluginConnection = nullptr;
XErrorHandler beforeSecond = nullptr;

void writeDown (const char* handler, ::Display* display)
{
    seen.add (juce::String (handler) + (display == pluginConnection ? " saw the plug-in's error" : " saw the host's error"));
}

/** A host's first handler, which ends the chain as a toolkit's does. */
int firstHandler (::Display* display, XErrorEvent*)
{
    writeDown ("first", display);
    return 0;
}

/** A handler set later, which hands every error on to the one in place
    before it, as the usual idiom does. */
int secondHandler (::Display* display, XErrorEvent* error)
{
    writeDown ("second", display);
    return beforeSecond (display, error);
}

/** The plug-in's connection, which is this program's own copy of JUCE's, and
    a host that sets, replaces and chains its X error handlers around it. */
class OwnXErrorFilterTest : public testing::Test
{
protected:
    void SetUp() override
    {
        if (! x.isAvailable())
            GTEST_SKIP() << "needs an X display (run under xvfb-run)";

        pluginConnection = juce::XWindowSystem::getInstance()->getDisplay();
        seen.clear();
        handlerBefore = XSetErrorHandler (firstHandler);
    }

    void TearDown() override
    {
        if (x.isAvailable())
            XSetErrorHandler (handlerBefore);
    }

    /** Makes the plug-in's connection ask about windows that do not exist, in
        a request with a reply and in one without, which the server answers
        later. Returns once both errors have been read. */
    static void raisePluginErrors()
    {
        XWindowAttributes attributes {};
        XGetWindowAttributes (pluginConnection, XAllocID (pluginConnection), &attributes);
        XDestroyWindow (pluginConnection, XAllocID (pluginConnection));
        XSync (pluginConnection, False);
    }

    testing_support::XTestClient x;
    XErrorHandler handlerBefore = nullptr;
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
        juce::StringArray expected;
    };

    const juce::StringArray firstOnly { "first saw the host's error" };
    const juce::StringArray both { "second saw the host's error", "first saw the host's error" };

    const HostBehaviour behaviours[] {
        { "the host sets its handler before the editor opens", { Step::setFirst, Step::openEditor }, firstOnly },
        { "the host sets its handler after the editor opened", { Step::openEditor, Step::setFirst }, firstOnly },
        { "the host sets its handler again while the editor is open",
          { Step::setFirst, Step::openEditor, Step::setFirst },
          firstOnly },
        { "the host chains a second handler between two editors",
          { Step::setFirst, Step::openEditor, Step::chainSecond, Step::openEditor },
          both },
        { "the host chains a second handler while the editor is open",
          { Step::openEditor, Step::setFirst, Step::chainSecond },
          both },
    };

    for (const auto& behaviour : behaviours)
    {
        SCOPED_TRACE (behaviour.name);

        for (const auto step : behaviour.steps)
        {
            if (step == Step::setFirst)
                XSetErrorHandler (firstHandler);
            else if (step == Step::chainSecond)
                beforeSecond = XSetErrorHandler (secondHandler);
            else
                OwnXErrorFilter::install();
        }

        raisePluginErrors();
        x.askAboutMissingWindow();
        EXPECT_EQ (std::exchange (seen, {}).joinIntoString ("\n"), behaviour.expected.joinIntoString ("\n"));
    }
}

TEST_F (OwnXErrorFilterTest, AnErrorReadAsJuceClosesItsConnectionReachesNoHandler)
{
    OwnXErrorFilter::install();

    // A request without a reply, whose error the server sends after it: JUCE
    // reads it as it closes the connection, when it has already let go of it.
    XDestroyWindow (pluginConnection, XAllocID (pluginConnection));
    juce::XWindowSystem::deleteInstance();
    juce::XWindowSystem::getInstance();

    x.askAboutMissingWindow();
    EXPECT_EQ (seen.joinIntoString ("\n"), "first saw the host's error");
}
} // namespace
