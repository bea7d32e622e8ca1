#include "tests/plugin/HostSide.h"
#include "tests/support/XErrorLog.h"
#include "tests/support/XTestClient.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <iostream>
#include <random>

namespace
{
using testing_support::HostWindow;
using testing_support::pump;
using testing_support::pumpUntil;

// The low band's depth label, in a fresh editor's own coordinates.
constexpr juce::Point<int> lowDepthLabel { 283, 333 };

/** The plug-in's editor in a host's window of its own, which has the keyboard.
    Whenever it ends, also after a failed step, the editor goes first, then the
    host's window and the plug-in, as a host closes them. */
struct OpenEditor
{
    ~OpenEditor() { close(); }

    void close()
    {
        editor.reset();
        host.reset();
        plugin.reset();
    }

    std::unique_ptr<juce::AudioPluginInstance> plugin;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    std::unique_ptr<HostWindow> host;
    unsigned long pluginWindow = 0;
};

/** A host that opens the plug-in's editor, types into it and closes it in the
    ways hosts do, over and over with varied timing, while an X error handler
    such as a GTK host's stands by: an X error that reaches it would end such a
    host. */
class HostedEditorClosing : public testing::Test
{
protected:
    void SetUp() override
    {
        if (! x.isAvailable())
            GTEST_SKIP() << "needs an X display with the XTEST extension (run under xvfb-run)";

        x.createWindowManagerAtoms();
        // The test host's own errors are its own business.
        errors.emplace (testing_support::XErrorLog::getJuceConnection());
    }

    void open (OpenEditor& open, juce::Point<int> where)
    {
        juce::OwnedArray<juce::PluginDescription> found;
        juce::VST3PluginFormat format;
        format.findAllTypesForFile (found, DRAVELIN_VST3_BUNDLE);
        ASSERT_EQ (found.size(), 1) << DRAVELIN_VST3_BUNDLE;

        juce::String error;
        open.plugin = format.createInstanceFromDescription (*found.getFirst(), 48000.0, 512, error);
        ASSERT_NE (open.plugin, nullptr) << error;

        auto* editor = open.plugin->createEditorIfNeeded();
        ASSERT_NE (editor, nullptr);

        open.host = std::make_unique<HostWindow> (*editor);
        open.host->setTopLeftPosition (where);
        open.host->addToDesktop (0);
        open.host->setVisible (true);
        open.host->grabKeyboardFocus();
        showEditor (open);
    }

    /** Takes the editor that the host's window holds by now and waits for its
        window to come up inside the host's. */
    void showEditor (OpenEditor& open)
    {
        open.editor.reset (dynamic_cast<juce::AudioProcessorEditor*> (open.host->getChildComponent (0)));
        ASSERT_NE (open.editor, nullptr);
        ASSERT_NE (open.host->getPeer(), nullptr);

        const auto hostWindow = (unsigned long) open.host->getPeer()->getNativeHandle();
        const auto centre = open.editor->localPointToGlobal (open.editor->getLocalBounds().getCentre());
        const auto pluginWindowIsUp = [&] {
            open.pluginWindow = x.windowAt (centre);
            return x.depthWithin (open.pluginWindow, hostWindow) == 2;
        };
        ASSERT_TRUE (pumpUntil (pluginWindowIsUp, 10000)) << "the editor's window never appeared";
    }

    /** Opens the low band's depth label for typing and types the keys. */
    void typeInto (const OpenEditor& open, const juce::StringArray& keys)
    {
        // The plug-in counts clicks at the same place in its windows as one
        // series; these start a new one, as a hand's would.
        pump (juce::MouseEvent::getDoubleClickTimeout());
        x.click (open.editor->localPointToGlobal (lowDepthLabel), 2);

        const auto labelHasTheKeyboard = [&] {
            x.wake (open.pluginWindow);
            return x.depthWithin (x.getFocus(), open.pluginWindow) >= 0;
        };
        ASSERT_TRUE (pumpUntil (labelHasTheKeyboard, 5000)) << "the label took no keyboard";

        x.pressKeys (keys);
    }

    /** Closes the editor's window as a host does: the editor goes, then the
        host's window and the plug-in. */
    void close (OpenEditor& open)
    {
        open.editor.reset();
        pumpAWhile();
        open.close();
    }

    /** Runs the message loop for none, a little or some time, at random, so
        that the host's next step meets the editor's X events at varied stages. */
    void pumpAWhile()
    {
        static constexpr int choices[] { 0, 1, 5, 20, 60 };
        const auto milliseconds = choices[random() % std::size (choices)];

        if (milliseconds > 0)
            pump (milliseconds);
    }

    testing_support::XTestClient x;
    std::optional<testing_support::XErrorLog> errors;
    std::minstd_rand random;
    OpenEditor first, second;
};

TEST_F (HostedEditorClosing, NoXErrorReachesTheHost)
{
    using Step = std::function<void()>;

    struct Path
    {
        const char* name;
        std::vector<Step> steps;
    };

    // Below the top left corner, where the other tests' windows come up.
    const juce::Point<int> firstPlace { 520, 500 }, secondPlace { 0, 500 };
    const juce::StringArray typedValue { "4", "0", "Return" };

    const auto openFirst = [&] { open (first, firstPlace); };
    const auto openSecond = [&] { open (second, secondPlace); };
    const auto typeIntoFirst = [&] { typeInto (first, typedValue); };
    const auto typeIntoSecond = [&] { typeInto (second, typedValue); };
    const auto closeFirst = [&] { close (first); };
    const auto closeSecond = [&] { close (second); };

    // A toolkit may set its X error handler at any time, such as when it opens
    // a window or traps errors, and a host may chain a second one to the first.
    const auto hostSetsItsHandler = [] { testing_support::XErrorLog::setHandlerAgain(); };
    const auto hostChainsASecondHandler = [] { testing_support::XErrorLog::chainSecondHandler(); };
    const auto hostRemovesTheSecondHandler = [] { testing_support::XErrorLog::removeSecondHandler(); };
    const auto hostsOwnErrorReachesBothHandlers = [&] {
        const auto missing = "error 3 on request 3 about 0x" + juce::String::toHexString ((juce::int64) x.askAboutMissingWindow());
        EXPECT_EQ (errors->takeErrors().joinIntoString ("\n"), "second handler: " + missing + "\n" + missing);
    };

    const Path paths[] {
        { "the host closes the window", { openFirst, typeIntoFirst, closeFirst } },
        { "the host hides the window, then closes it",
          { openFirst, typeIntoFirst, [&] { first.host->setVisible (false); }, closeFirst } },
        { "the host's window goes before the editor",
          { openFirst, typeIntoFirst, [&] { first.host->removeFromDesktop(); }, closeFirst } },
        { "a label is still being typed into", { openFirst, [&] { typeInto (first, { "4" }); }, closeFirst } },
        { "the view is destroyed and created again",
          { openFirst, [&] { typeInto (first, { "4", "Escape" }); }, [&] { first.editor.reset(); },
            [&] {
        first.host->addAndMakeVisible (first.plugin->createEditorIfNeeded());
        showEditor (first);
           },
            typeIntoFirst, closeFirst } },
        { "two instances, the first closed first",
          { openFirst, typeIntoFirst, openSecond, typeIntoSecond, closeFirst, closeSecond } },
        { "two instances, the second closed first",
          { openFirst, typeIntoFirst, openSecond, typeIntoSecond, closeSecond, closeFirst } },
        { "the host sets its handler after the editor opened, and again before its window goes",
          { openFirst, hostSetsItsHandler, typeIntoFirst, hostSetsItsHandler, [&] { first.host->removeFromDesktop(); },
            closeFirst } },
        { "the host chains a second handler to its first, and opens another editor",
          { openFirst, typeIntoFirst, hostChainsASecondHandler, openSecond, typeIntoSecond,
            hostsOwnErrorReachesBothHandlers, closeFirst, closeSecond, hostsOwnErrorReachesBothHandlers,
            hostRemovesTheSecondHandler } },
        };

    constexpr int timesEach = 10;

    for (const auto& path : paths)
    {
        SCOPED_TRACE (path.name);

        for (int time = 0; time < timesEach; ++time)
        {
            // Straight to the log, so that a run that dies names its last cycle.
            std::cerr << "closing cycle " << time + 1 << " of " << timesEach << ": " << path.name << std::endl;

            for (const auto& step : path.steps)
            {
                step();
                ASSERT_FALSE (HasFatalFailure());
                pumpAWhile();
            }
        }

        // An error reaches the handler once the editor's connection is next read.
        pump (200);
        EXPECT_EQ (errors->takeErrors().joinIntoString ("\n"), "");
    }
}
} // namespace
