#include "editor/PluginEditor.h"
#include "tests/support/JuceXConnection.h"
#include "tests/support/PaintedWindow.h"
#include "tests/support/XTestClient.h"

#include <gtest/gtest.h>

namespace
{
using audio_plugin::AudioPluginAudioProcessor;
using audio_plugin::AudioPluginAudioProcessorEditor;

// Low on the right of the screen, apart from the other tests' windows, which
// come up in the top left corner when the tests run side by side.
const juce::Point<int> editorOrigin { 520, 500 };
// A dialog's area over the middle of the editor, in the editor's coordinates.
const juce::Rectangle<int> dialogArea { 200, 150, 350, 250 };
} // namespace

// A dialog closes over the editor, its own program's or a host's, and nothing
// else happens on the display: the pointer stays still, no window manager
// changes the focus. The area it uncovered is drawn again all the same.
TEST (UncoveredArea, IsDrawnAgainAtOnceAfterADialogOverTheEditorCloses)
{
    testing_support::XTestClient otherProgram;

    if (! otherProgram.isAvailable())
        GTEST_SKIP() << "needs an X display with XTEST (run under xvfb-run)";

    for (const auto insideHost : { false, true })
    {
        SCOPED_TRACE (insideHost ? "the editor inside a host's window" : "the editor in a window of its own");

        AudioPluginAudioProcessor processor;
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
        ASSERT_NE (dynamic_cast<AudioPluginAudioProcessorEditor*> (editor.get()), nullptr);

        const auto editorArea = editor->getBounds().withPosition (editorOrigin);
        const auto host = insideHost ? otherProgram.createWindow (editorArea, false) : 0;

        {
            testing_support::PaintedWindow window (*editor, true, insideHost ? (void*) host : nullptr);

            if (! insideHost)
                window.setTopLeftPosition (editorOrigin);

            window.waitUntilStill();

            const auto dialog = otherProgram.createWindow (dialogArea + editorOrigin, false);
            otherProgram.destroyWindow (dialog);
            testing_support::askTheServerOnJucesConnection();

            window.paintedUntil ([&] { return window.hasPaintedAll (dialogArea); }, 3000);
            EXPECT_TRUE (window.hasPaintedAll (dialogArea));
        }

        processor.editorBeingDeleted (editor.get());
        editor.reset();

        if (insideHost)
            otherProgram.destroyWindow (host);
    }
}
