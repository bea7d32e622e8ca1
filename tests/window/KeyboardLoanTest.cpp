#include "editor/x11/KeyboardLoan.h"
#include "tests/support/IgnoredXErrors.h"
#include "tests/support/XTestClient.h"

#include <gtest/gtest.h>

namespace
{
const juce::Rectangle<int> hostArea { 40, 40, 300, 200 };

/** A component shown inside a window of another program's, as a plug-in's
    editor is shown inside a host's window, which has the keyboard. */
class EmbeddedWindow : public ::testing::Test
{
protected:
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
    IgnoredXErrors ignoredXErrors;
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
} // namespace
