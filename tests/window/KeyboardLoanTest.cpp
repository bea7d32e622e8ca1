#include "editor/x11/KeyboardLoan.h"
#include "editor/x11/OwnXErrorFilter.h"
#include "tests/support/XErrorLog.h"
#include "tests/support/XTestClient.h"

#include <gtest/gtest.h>

namespace
{
const juce::Rectangle<int> hostArea { 40, 40, 300, 200 };

/** A component shown inside a window of another program's, as a plug-in's
    editor is shown inside a host's window, which has the keyboard. The host's
    X error handler ends it at any error, and every error is written down. */
class EmbeddedWindow : public ::testing::Test
{
protected:
    EmbeddedWindow()
    {
        if (x.isAvailable())
            x.createWindowManagerAtoms();
    }

    ~EmbeddedWindow() override
    {
        EXPECT_EQ (hostsErrors.takeErrors().joinIntoString ("\n"), "");
    }

    void embedIn (unsigned long window)
    {
        host = window;
        embedded.setSize (hostArea.getWidth(), hostArea.getHeight());
        embedded.addToDesktop (0, (void*) host);
        embedded.setVisible (true);
        x.setFocus (host);
    }

    unsigned long embeddedWindow() const { return (unsigned long) embedded.getPeer()->getNativeHandle(); }

    testing_support::XTestClient x;
    testing_support::XErrorLog hostsErrors;
    juce::Component embedded;
    unsigned long host = 0;
};

TEST_F (EmbeddedWindow, ALoanGivesTheKeyboardBackToTheHostThatHadIt)
{
    if (! x.isAvailable())
        GTEST_SKIP() << "needs an X display (run under xvfb-run)";

    for (const auto placesItsOwnFocus : { false, true })
    {
        SCOPED_TRACE (placesItsOwnFocus ? "a host that places its own focus" : "a plain host window");
        embedIn (x.createWindow (hostArea, placesItsOwnFocus));

        {
            const KeyboardLoan loan (embedded);
            EXPECT_EQ (x.getFocus(), embeddedWindow());
        }

        EXPECT_EQ (x.getFocus(), host);
        // A GTK host that the window manager had only just given the focus when
        // the loan took it places the focus again where it keeps it.
        EXPECT_EQ (x.wasAskedToTakeFocus (host), placesItsOwnFocus);

        embedded.removeFromDesktop();
    }
}

TEST_F (EmbeddedWindow, ALoanLeavesTheKeyboardWhereTheUserMovedIt)
{
    if (! x.isAvailable())
        GTEST_SKIP() << "needs an X display (run under xvfb-run)";

    embedIn (x.createWindow (hostArea, true));
    const auto elsewhere = x.createWindow (hostArea.translated (hostArea.getWidth() + 20, 0), true);

    {
        const KeyboardLoan loan (embedded);
        x.setFocus (elsewhere); // a click in another window
    }

    EXPECT_EQ (x.getFocus(), elsewhere);
    EXPECT_FALSE (x.wasAskedToTakeFocus (host));
}

TEST_F (EmbeddedWindow, ALoanWhoseLenderHasGoneKeepsTheErrorsFromTheHost)
{
    if (! x.isAvailable())
        GTEST_SKIP() << "needs an X display (run under xvfb-run)";

    // As the editor does inside a host, where the loan lives.
    OwnXErrorFilter::install();
    embedIn (x.createWindow (hostArea, true));
    const auto lender = x.createWindow (hostArea.translated (hostArea.getWidth() + 20, 0), true);
    x.setFocus (lender);

    {
        const KeyboardLoan loan (embedded);
        // The host closes the window that had the keyboard.
        x.destroyWindow (lender);
    }

    embedded.removeFromDesktop();
    EXPECT_EQ (hostsErrors.takeErrors().joinIntoString ("\n"), "") << "the hand-back's requests about the lender";

    // The host's own errors still reach its handler.
    EXPECT_EQ (x.depthWithin (lender, host), -1);
    EXPECT_EQ (hostsErrors.takeErrors().size(), 1);
}
} // namespace
