/*
 * Tests the plug-in editor: its layout and stacking, the About window toggled from the banner, how
 * parameter values reach the displays, that opening and closing leaves the processor alone, and
 * what renders show. EditorWindow owns a processor and opens and closes the editor through
 * createEditorIfNeeded and editorBeingDeleted, as a host does. setParameter takes plain values.
 * runAudio calls processBlock directly. MouseOnWindow feeds clicks into the window's peer with its
 * own advancing timestamps, so double-click timing does not depend on the real clock.
 */
#include "editor/PluginEditor.h"
#include "editor/lookandfeel/BandColours.h"
#include "engine/Parameters.h"
#include "tests/support/IgnoredXErrors.h"
#include "tests/support/Rendering.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace
{
using audio_plugin::AudioPluginAudioProcessor;
using audio_plugin::AudioPluginAudioProcessorEditor;

constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

class EditorWindow : public ::testing::Test
{
protected:
    // Closes any editor a test left open, through editorBeingDeleted, even after a failed
    // assertion.
    void TearDown() override { closeEditor(); }

    /** Opens the editor the way a host does, through the processor. */
    AudioPluginAudioProcessorEditor& openEditor()
    {
        editor.reset (dynamic_cast<AudioPluginAudioProcessorEditor*> (processor.createEditorIfNeeded()));
        EXPECT_NE (editor, nullptr);
        return *editor;
    }

    void closeEditor()
    {
        // With no editor open, as after an earlier call, this does nothing.
        if (editor == nullptr)
            return;

        processor.editorBeingDeleted (editor.get());
        editor.reset();
    }

    void setParameter (int key, float value)
    {
        // paramNames().at throws for a key it does not map.
        auto* parameter = processor.valueTreeState.getParameter (paramNames().at (key));
        // The plain value is mapped into the 0..1 range that setValueNotifyingHost takes.
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }

    /** Plays a few blocks of a loud two-tone signal, so meters and spectrum have something to show. */
    void runAudio (int numBlocks = 40)
    {
        // Prepared on every call, so the first run finds the processor ready.
        processor.setPlayConfigDetails (2, 2, sampleRate, blockSize);
        processor.prepareToPlay (sampleRate, blockSize);

        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;

        for (int block = 0; block < numBlocks; ++block)
        {
            for (int channel = 0; channel < 2; ++channel)
                for (int i = 0; i < blockSize; ++i)
                {
                    // Time comes from the absolute sample index, so the sines run on across blocks
                    // without a jump. Block 1, sample 0 gives t = 512 / 48000.
                    const auto t = static_cast<double> (block * blockSize + i) / sampleRate;
                    // clang-format off
                    buffer.setSample (channel, i, static_cast<float> (0.4 * std::sin (juce::MathConstants<double>::twoPi * 220.0 * t)
                                                                      + 0.2 * std::sin (juce::MathConstants<double>::twoPi * 3500.0 * t)));
                    // clang-format on
                }

            processor.processBlock (buffer, midi);
        }
    }

    juce::MemoryBlock savedState()
    {
        juce::MemoryBlock state;
        processor.getStateInformation (state);
        return state;
    }

    AudioPluginAudioProcessor processor;
    std::unique_ptr<AudioPluginAudioProcessorEditor> editor;
};

/** The mean brightness of the image's pixels in the area. */
float meanBrightness (const juce::Image& image, juce::Rectangle<int> area)
{
    auto sum = 0.0f;

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            sum += image.getPixelAt (x, y).getBrightness();

    // An empty area sums nothing, so 0 is returned rather than dividing by zero.
    return area.isEmpty() ? 0.0f : sum / (float) (area.getWidth() * area.getHeight());
}

/** Whether the frequency display paints the high band's region grey, as it does for a bypassed band. */
bool showsHighBandGreyed (FrequencyResponse& display)
{
    // Snapshot at scale 1 of the display alone. The sampled point lies at 5 kHz, three quarters of
    // the way down the plot.
    const auto image = display.createComponentSnapshot (display.getLocalBounds(), true, 1.0f);
    const auto plot = FrequencyResponse::plotAreaWithin (display.getLocalBounds().toFloat());
    const auto x = plot.getX() + FrequencyResponse::frequencyToProportion (5000.0f) * plot.getWidth();
    const auto y = plot.getY() + 0.75f * plot.getHeight();
    const auto colour = image.getPixelAt (juce::roundToInt (x), juce::roundToInt (y));

    // Saturation under 0.1 counts as grey.
    return colour.getSaturation() < 0.1f;
}

/** Counts every parameter write and gesture that reaches the host. */
struct ParameterWriteCounter : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override { ++writes; }
    // A gesture counts even if it changes no value.
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int) override { ++writes; }
    // Changes other than to parameters are not counted.
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    int writes = 0;
};

/** Mouse clicks delivered through the editor's own window, as the platform would. */
class MouseOnWindow
{
public:
    explicit MouseOnWindow (juce::Component& windowToUse) : window (windowToUse) {}

    void doubleClick (juce::Point<int> position)
    {
        // Far enough from the last click that this one does not continue a series.
        time += 2 * juce::MouseEvent::getDoubleClickTimeout();
        // Each click sends three events 20 ms apart, so the second click's press comes 60 ms after
        // the first's.
        click (position);
        click (position);
    }

    // One move with no button, then a press and a release, all at the same point.
    void click (juce::Point<int> position)
    {
        auto* peer = window.getPeer();
        ASSERT_NE (peer, nullptr);

        // Hover tests ask the platform where the pointer is, so it is moved there too.
        juce::Desktop::setMousePosition (window.localPointToGlobal (position));
        const auto where = position.toFloat();
        send (*peer, where, {});
        send (*peer, where, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier));
        send (*peer, where, {});
    }

private:
    void send (juce::ComponentPeer& peer, juce::Point<float> where, juce::ModifierKeys buttons)
    {
        // Every event is 20 ms after the one before, so timestamps only grow.
        time += 20;
        peer.handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, where, buttons,
                               juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, time);
    }

    juce::Component& window;
    juce::int64 time = juce::Time::currentTimeMillis();
};
} // namespace

TEST_F (EditorWindow, LaysOutItsChildrenAtTheFixedSize)
{
    auto& window = openEditor();

    // 750 x 515, the fixed size.
    EXPECT_EQ (window.getBounds(), juce::Rectangle<int> (0, 0, 750, 515));
    EXPECT_FALSE (window.isResizable());

    const struct
    {
        const juce::Component& child;
        juce::Rectangle<int> bounds;
    } expected[] = {
        { window.topBanner, { 5, 0, 740, 51 } },
        { window.oscilloscopeWindow, { 5, 51, 366, 206 } },
        { window.frequencyWindow, { 378, 51, 367, 206 } },
        { window.globalControls, { 5, 257, 740, 258 } },
        { window.aboutWindow, { 175, 32, 400, 450 } },
    };

    for (const auto& child : expected)
        EXPECT_EQ (child.child.getBounds(), child.bounds) << child.child.getName();

    // Index 0 is the backmost child. The About window comes last, so it lies over everything else.
    const juce::Component* backToFront[] = { &window.topBanner, &window.globalControls, &window.oscilloscopeWindow,
                                             &window.frequencyWindow, &window.aboutWindow };
    ASSERT_EQ (window.getNumChildComponents(), 5);

    for (int index = 0; index < 5; ++index)
        EXPECT_EQ (window.getChildComponent (index), backToFront[index]) << index;

    EXPECT_FALSE (window.aboutWindow.isVisible());
}

TEST_F (EditorWindow, KeepsTheAboutWindowCentredAndInFrontAfterEveryResize)
{
    auto& window = openEditor();

    // 300 x 200 is smaller than the About window, which then sits at (-50, -125). The last size is
    // the usual one: 750 / 2 - 200 = 175 and 515 / 2 - 225 = 32.
    const juce::Rectangle<int> sizes[] = { { 800, 600 }, { 401, 451 }, { 300, 200 }, { 750, 515 } };

    for (const auto& size : sizes)
    {
        // With another child brought to the front first, the check shows that the resize itself
        // puts the About window back on top.
        window.globalControls.toFront (false);
        window.setSize (size.getWidth(), size.getHeight());

        EXPECT_EQ (window.aboutWindow.getBounds(),
                   juce::Rectangle<int> (size.getWidth() / 2 - 200, size.getHeight() / 2 - 225, 400, 450));
        EXPECT_EQ (window.getChildComponent (window.getNumChildComponents() - 1), &window.aboutWindow);
    }
}

TEST_F (EditorWindow, DoubleClickOnTheBannerTogglesTheAboutWindow)
{
    if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
        GTEST_SKIP() << "needs an X display (run under xvfb-run)";

    const IgnoredXErrors serverWithoutWindowManager;
    auto& window = openEditor();
    // A window on the desktop gives the editor the peer that MouseOnWindow sends through.
    window.addToDesktop (juce::ComponentPeer::windowHasTitleBar);
    window.setVisible (true);
    MouseOnWindow mouse (window);

    const auto toggles = [&] (juce::Point<int> position) {
        const auto wasVisible = window.aboutWindow.isVisible();
        mouse.doubleClick (position);
        return window.aboutWindow.isVisible() != wasVisible;
    };

    const juce::Point<int> onBanner { 100, 25 };
    // x = 2 lies left of the 5-pixel margin, and x = 747 right of 745.
    const juce::Point<int> leftStrip { 2, 300 };
    const juce::Point<int> rightStrip { 747, 100 };
    // x = 374 lies between the oscilloscope, which ends at 371, and the frequency window, which
    // starts at 378. y = 400 lies inside the lower panel, which runs from 257 to 515.
    const juce::Point<int> gapBetweenDisplays { 374, 150 };
    const juce::Point<int> onLowerPanel { 375, 400 };

    EXPECT_TRUE (toggles (onBanner));
    EXPECT_TRUE (window.aboutWindow.isVisible());
    EXPECT_TRUE (toggles (onBanner));
    EXPECT_FALSE (window.aboutWindow.isVisible());

    for (const auto position : { leftStrip, rightStrip, gapBetweenDisplays, onLowerPanel })
        EXPECT_FALSE (toggles (position)) << position.toString();

    EXPECT_TRUE (toggles (onBanner));
    // The close button in editor coordinates is (545, 37, 25, 25), centred at (557, 49).
    const auto closeButton = window.getLocalArea (&window.aboutWindow, window.aboutWindow.closeButton.getBounds());
    mouse.click (closeButton.getCentre());
    EXPECT_FALSE (window.aboutWindow.isVisible());

    EXPECT_TRUE (toggles (onBanner));
    EXPECT_TRUE (window.aboutWindow.isVisible());
    // Closes while the About window is showing.
    closeEditor();
}

TEST_F (EditorWindow, DisplaysTakeTheStripsValuesOnTheFirstPassOfTheMessageLoop)
{
    // Set before the editor exists, so it gets them only as its starting values.
    setParameter (ParamKey::depthLowBand, 33.5f);
    setParameter (ParamKey::skewLowBand, 70.0f);
    setParameter (ParamKey::waveshapeLowBand, 2.0f);
    setParameter (ParamKey::syncToHostLowBand, 0.0f);
    setParameter (ParamKey::rateLowBand, 5.5f);
    setParameter (ParamKey::relativePhaseLowBand, -90.0f);
    setParameter (ParamKey::invertLowBand, 1.0f);
    setParameter (ParamKey::depthMidBand, 12.0f);
    setParameter (ParamKey::multiplierMidBand, 3.0f);
    setParameter (ParamKey::waveshapeMidBand, 5.0f);
    setParameter (ParamKey::depthHighBand, 0.0f);
    setParameter (ParamKey::bypassedHighBand, 1.0f);

    auto& window = openEditor();
    auto& scope = window.oscilloscopeWindow.oscilloscope;

    const struct
    {
        const char* what;
        std::function<float()> read;
        float expected;
    } cases[] = {
        { "low depth", [&] { return scope.lowChannel.lfo.depth; }, 33.5f },
        { "low skew", [&] { return scope.lowChannel.lfo.skew; }, 70.0f },
        { "low waveshape", [&] { return (float) scope.lowChannel.lfo.waveshape; }, 2.0f },
        { "low sync", [&] { return scope.lowChannel.lfo.sync ? 1.0f : 0.0f; }, 0.0f },
        { "low rate", [&] { return scope.lowChannel.lfo.rateHz; }, 5.5f },
        { "low phase", [&] { return scope.lowChannel.lfo.phaseDegrees; }, -90.0f },
        { "low invert", [&] { return (float) scope.lowChannel.lfo.invert; }, 1.0f },
        { "mid depth", [&] { return scope.midChannel.lfo.depth; }, 12.0f },
        { "mid note value", [&] { return (float) scope.midChannel.lfo.multiplierIndex; }, 3.0f },
        { "mid waveshape", [&] { return (float) scope.midChannel.lfo.waveshape; }, 5.0f },
        { "mid sync", [&] { return scope.midChannel.lfo.sync ? 1.0f : 0.0f; }, 1.0f },
        { "high depth", [&] { return scope.highChannel.lfo.depth; }, 0.0f },
        { "high invert", [&] { return (float) scope.highChannel.lfo.invert; }, 0.0f },
        { "high bypassed", [&] { return scope.highChannel.bypassed ? 1.0f : 0.0f; }, 1.0f },
    };

    EXPECT_NE (scope.lowChannel.lfo.depth, 33.5f) << "the starting values arrive only through the message loop";

    testing_support::pumpMessages();

    for (const auto& testCase : cases)
        EXPECT_FLOAT_EQ (testCase.read(), testCase.expected) << testCase.what;

    // From then on the frequency display follows the strips: a change from the host
    // reaches it through the high strip's message on the next pass.
    auto& frequencyDisplay = window.frequencyWindow.frequencyResponse;
    // The display keeps the old bypass state until the next pass of the message loop.
    setParameter (ParamKey::bypassedHighBand, 0.0f);
    EXPECT_TRUE (showsHighBandGreyed (frequencyDisplay));
    testing_support::pumpMessages();
    EXPECT_FALSE (showsHighBandGreyed (frequencyDisplay));
}

TEST_F (EditorWindow, OpeningAndClosingWritesNoParameterAndKeepsTheState)
{
    setParameter (ParamKey::depthMidBand, 40.0f);
    setParameter (ParamKey::lowMidCrossoverFreq, 250.0f);
    setParameter (ParamKey::soloHighBand, 1.0f);
    setParameter (ParamKey::stackAllBands, 0.0f);

    // The counter is added after the setup writes, so only writes made while opening, closing and
    // playing are counted.
    ParameterWriteCounter counter;
    processor.addListener (&counter);
    const auto stateBefore = savedState();

    const auto openAndClose = [this] (int times) {
        for (int i = 0; i < times; ++i)
        {
            auto& window = openEditor();
            testing_support::renderComponent (window, 750, 515);
            testing_support::pumpMessages (120);
            closeEditor();
            testing_support::pumpMessages (20);
        }
    };

    openAndClose (3);
    // Audio between the rounds, so later editors open on a processor that has played.
    runAudio();
    openAndClose (3);
    processor.removeListener (&counter);

    EXPECT_EQ (counter.writes, 0);
    // MemoryBlock equality compares the bytes, so any change to the saved state fails the check.
    EXPECT_EQ (savedState(), stateBefore);
}

TEST_F (EditorWindow, ClosingWithMessagesQueuedDeliversNoneOfThem)
{
    auto& window = openEditor();
    testing_support::pumpMessages();

    // Every parameter changes while the editor is open, so each strip, display and
    // option menu has notifications in flight when it closes.
    for (const auto& [key, name] : paramNames())
    {
        auto* parameter = processor.valueTreeState.getParameter (name);
        // Flips each normalised value. A value of exactly 0.5 stays as it was.
        parameter->setValueNotifyingHost (1.0f - parameter->getValue());
    }

    // A focus message and a close click add work to the queue just before the editor goes.
    window.globalControls.sendFocusMessage();
    window.aboutWindow.closeButton.triggerClick();
    closeEditor();
    testing_support::pumpMessages (120);

    // A fresh editor starts from the changed values and still works.
    openEditor();
    // The second editor has to come up and run on the changed values.
    testing_support::pumpMessages (120);
    closeEditor();
}

TEST_F (EditorWindow, StripsShowTheirBandsTheAboutWindowCoversItsAreaAndAudioLightsTheMeters)
{
    auto& window = openEditor();
    auto& panel = window.globalControls;
    // Maps a child's own bounds into editor coordinates.
    const auto areaOf = [&window] (juce::Component& child) { return window.getLocalArea (&child, child.getLocalBounds()); };

    testing_support::pumpMessages (100);
    const auto atRest = testing_support::renderComponent (window, 750, 515);
    testing_support::saveSnapshot (atRest, "editor-default");

    // Each strip shows its own band's colour and no other band's.
    const std::pair<BandControl*, juce::Colour> strips[] = {
        { &panel.lowBand, BandColours::low },
        { &panel.midBand, BandColours::mid },
        { &panel.highBand, BandColours::high },
    };

    // A hue's bounds are empty exactly when the colour is another band's.
    for (const auto& [strip, stripColour] : strips)
        for (const auto& colour : { BandColours::low, BandColours::mid, BandColours::high })
            EXPECT_EQ (testing_support::hueBounds (atRest, areaOf (*strip), colour).isEmpty(), colour != stripColour)
                << strip->getName() << " " << colour.toDisplayString (false);

    // The About window darkens what it covers and leaves the rest of the window as it was.
    window.aboutWindow.setVisible (true);
    const auto withAbout = testing_support::renderComponent (window, 750, 515);
    testing_support::saveSnapshot (withAbout, "editor-about");
    window.aboutWindow.setVisible (false);

    const auto about = window.aboutWindow.getBounds();
    // Inside the About area, mean brightness has to drop by more than 0.05.
    EXPECT_LT (meanBrightness (withAbout, about), meanBrightness (atRest, about) - 0.05f);

    // The full-height strips left and right of the About window, 0..175 and 575..750 at the usual
    // size, stay within 0.005.
    for (const auto& beside : { atRest.getBounds().withRight (about.getX()), atRest.getBounds().withLeft (about.getRight()) })
        EXPECT_NEAR (meanBrightness (withAbout, beside), meanBrightness (atRest, beside), 0.005f) << beside.toString();

    // Audio lights both meters' columns.
    runAudio();
    testing_support::pumpMessages (200);
    const auto withSignal = testing_support::renderComponent (window, 750, 515);
    testing_support::saveSnapshot (withSignal, "editor-signal");

    // Each meter's area has to brighten by more than 0.03 once audio has played.
    for (auto* meter : { &panel.inputFader, &panel.outputFader })
        EXPECT_GT (meanBrightness (withSignal, areaOf (*meter)), meanBrightness (atRest, areaOf (*meter)) + 0.03f) << meter->getName();
}
