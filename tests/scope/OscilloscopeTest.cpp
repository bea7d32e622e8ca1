/*
 * Checks the oscilloscope inside its 366 by 206 frame: fixed geometry, the bounds each band's
 * channel gets for every mix of shown bands stacked or overlaid, that an option changed on another
 * thread reaches the layout only once the message loop runs, that a frame destroyed with such a
 * change pending leaves nothing behind, and that each band draws in its own colour and place with
 * a bypassed band in grey. The fixture sizes the frame in its constructor, so layout has run
 * before each test body.
 */
#include "ScopeTestSupport.h"

#include "editor/ControlMessage.h"
#include "editor/displays/WindowWrapperOscilloscope.h"
#include "editor/lookandfeel/BandColours.h"
#include "tests/support/Rendering.h"

#include <gtest/gtest.h>

#include <thread>

using namespace scope_testing;

namespace
{
using Rect = juce::Rectangle<int>;

struct OscilloscopeTest : public ::testing::Test
{
    OscilloscopeTest() { frame.setBounds (0, 0, 366, 206); }

    // Sets the three show flags and the stack flag as parameters, each 1 or 0.
    void showBands (bool low, bool mid, bool high, bool stack)
    {
        setParameter (processor, ParamKey::showLowBandInScope, low ? 1.0f : 0.0f);
        setParameter (processor, ParamKey::showMidBandInScope, mid ? 1.0f : 0.0f);
        setParameter (processor, ParamKey::showHighBandInScope, high ? 1.0f : 0.0f);
        setParameter (processor, ParamKey::stackAllBands, stack ? 1.0f : 0.0f);
    }

    void send (ScopeChannel& channel, const juce::String& name, const juce::String& value)
    {
        channel.actionListenerCallback (ControlMessage::build (channel.getName(), name, value));
    }

    audio_plugin::AudioPluginAudioProcessor processor;
    WindowWrapperOscilloscope frame { processor };
    Oscilloscope& scope = frame.oscilloscope;
};
} // namespace

TEST_F (OscilloscopeTest, FrameGeometry)
{
    // The pad takes the bottom 25 rows, 181 + 25 = 206, and the channel area starts 6 pixels down.
    EXPECT_EQ (scope.getBounds(), Rect (0, 0, 366, 206));
    EXPECT_EQ (frame.optionsMenu.getPosition(), juce::Point<int> (4, 4));
    EXPECT_EQ (scope.scrollPad.getBounds(), Rect (0, 181, 366, 25));
    EXPECT_EQ (scope.channelArea, Rect (0, 6, 366, 179));
    EXPECT_EQ (scope.lowChannel.getName(), "LOW");
    EXPECT_EQ (scope.midChannel.getName(), "MID");
    EXPECT_EQ (scope.highChannel.getName(), "HIGH");
}

TEST_F (OscilloscopeTest, StackedAndOverlaidLayouts)
{
    const Rect hidden;
    const Rect overlaid (0, 6, 366, 179);

    struct Case
    {
        bool low, mid, high, stack;
        Rect lowBounds, midBounds, highBounds;
    };

    // Stacked rows share the area's 179 rows with 5-row gaps: 56 + 5 + 56 + 5 + 57 for three bands
    // and 87 + 5 + 87 for two, while a single band gets 174; overlaid, each shown band takes the
    // whole area.
    const Case cases[] = {
        { true, true, true, true, { 0, 6, 366, 56 }, { 0, 67, 366, 56 }, { 0, 128, 366, 57 } },
        { false, true, true, true, hidden, { 0, 6, 366, 87 }, { 0, 98, 366, 87 } },
        { true, false, false, true, { 0, 6, 366, 174 }, hidden, hidden },
        { false, false, false, true, hidden, hidden, hidden },
        { true, true, true, false, overlaid, overlaid, overlaid },
        { true, false, true, false, overlaid, hidden, overlaid },
        { false, false, false, false, hidden, hidden, hidden },
    };

    for (const auto& c : cases)
    {
        showBands (c.low, c.mid, c.high, c.stack);
        const auto label = juce::String (c.low ? "L" : "-") + (c.mid ? "M" : "-") + (c.high ? "H" : "-")
                         + (c.stack ? " stacked" : " overlaid");

        const std::pair<ScopeChannel*, Rect> expected[] = {
            { &scope.lowChannel, c.lowBounds },
            { &scope.midChannel, c.midBounds },
            { &scope.highChannel, c.highBounds }
        };

        for (const auto& [channel, bounds] : expected)
        {
            // A hidden channel only has to be empty, whatever its position.
            if (bounds.isEmpty())
                EXPECT_TRUE (channel->getBounds().isEmpty()) << label << " " << channel->getName();
            else
                EXPECT_EQ (channel->getBounds(), bounds) << label << " " << channel->getName();

            // Every channel, shown or not, draws its own background only when stacked.
            EXPECT_EQ (channel->drawBackground, c.stack) << label;
        }
    }
}

TEST_F (OscilloscopeTest, OptionChangedOffTheMessageThreadRelaysOutOnIt)
{
    const auto midBounds = scope.midChannel.getBounds();

    // The thread is joined before the check, so unchanged bounds show the layout did not run on
    // it.
    std::thread automation ([this] { setParameter (processor, ParamKey::showMidBandInScope, 0.0f); });
    automation.join();
    EXPECT_EQ (scope.midChannel.getBounds(), midBounds);

    // The layout changes only once queued messages are pumped on this thread.
    EXPECT_TRUE (testing_support::pumpMessagesUntil ([this] { return scope.midChannel.getBounds().isEmpty(); }));
}

TEST (OscilloscopeFrame, DestroyedWithARefreshPendingIsSafe)
{
    audio_plugin::AudioPluginAudioProcessor processor;
    auto frame = std::make_unique<WindowWrapperOscilloscope> (processor);

    // The change queues a refresh, and the frame is destroyed before it runs; pumping afterwards
    // must not reach the frame.
    std::thread automation ([&] { setParameter (processor, ParamKey::stackAllBands, 0.0f); });
    automation.join();
    frame.reset();
    testing_support::pumpMessages();

    // Its listeners went with it.
    std::thread later ([&] { setParameter (processor, ParamKey::stackAllBands, 1.0f); });
    later.join();
    // The test has no check of its own: it passes if neither pump nor the later change touches the
    // destroyed frame.
    testing_support::pumpMessages();
}

TEST_F (OscilloscopeTest, EachBandDrawsInItsColourInItsPlaceAndABypassedOneInGrey)
{
    const struct
    {
        const char* band;
        const char* shape;
        const char* depth;
        const char* skew;
        const char* sync;
    } bands[] = {
        { "LOW", "4", "80", "50", "1" },
        { "MID", "3", "60", "30", "1" },
        { "HIGH", "2", "100", "50", "0" },
    };

    for (auto* channel : { &scope.lowChannel, &scope.midChannel, &scope.highChannel })
    {
        // Index 0, 1 or 2 picks the channel's row in bands.
        const auto index = channel == &scope.lowChannel ? 0 : channel == &scope.midChannel ? 1
                                                                                           : 2;
        send (*channel, "WAVESHAPE", bands[index].shape);
        send (*channel, "DEPTH", bands[index].depth);
        send (*channel, "SKEW", bands[index].skew);
        send (*channel, "SYNC", bands[index].sync);
        send (*channel, "RHYTHM", "3");
        send (*channel, "RATE", "3");
        send (*channel, "INVERT", "0");
    }

    // Mid gets focus and the high band is bypassed; messages are pumped before any rendering.
    send (scope.midChannel, "FOCUS", "MID");
    send (scope.highChannel, "BYPASS", "1");
    testing_support::pumpMessages();

    // Bounds, within the channel area, of the pixels that share the colour's hue.
    const auto inkOf = [this] (const juce::Image& image, juce::Colour colour) { return testing_support::hueBounds (image, scope.channelArea, colour); };
    // Light grey: brighter than half and with under a tenth of saturation.
    const auto isLightGrey = [] (juce::Colour pixel) { return pixel.getBrightness() > 0.5f && pixel.getSaturation() < 0.1f; };

    // Stacked, each band's colour keeps to its own row; the bypassed high band
    // still draws its curve, in grey.
    showBands (true, true, true, true);
    const auto stacked = testing_support::renderComponent (frame, 366, 206);
    // The checks below read the rendered image, not the saved snapshot.
    testing_support::saveSnapshot (stacked, "scope-stacked");

    const auto lowRow = scope.lowChannel.getBounds();
    const auto highRow = scope.highChannel.getBounds();
    const auto lowInk = inkOf (stacked, BandColours::low);
    const auto midInk = inkOf (stacked, BandColours::mid);
    ASSERT_FALSE (lowInk.isEmpty());
    ASSERT_FALSE (midInk.isEmpty());
    EXPECT_TRUE (lowRow.contains (lowInk)) << lowInk.toString();
    EXPECT_TRUE (scope.midChannel.getBounds().contains (midInk)) << midInk.toString();
    // The bypassed band draws no pixel of its own colour.
    EXPECT_TRUE (inkOf (stacked, BandColours::high).isEmpty());
    EXPECT_FALSE (testing_support::inkBounds (stacked, highRow, isLightGrey).isEmpty());

    // Overlaid, every curve spans the whole channel area, taller than a row.
    showBands (true, true, true, false);
    const auto overlaid = testing_support::renderComponent (frame, 366, 206);
    testing_support::saveSnapshot (overlaid, "scope-overlaid");

    // Overlaid curves are taller than a stacked row, which is 56 rows for the low band.
    EXPECT_GT (inkOf (overlaid, BandColours::low).getHeight(), lowRow.getHeight());
    EXPECT_GT (inkOf (overlaid, BandColours::mid).getHeight(), lowRow.getHeight());
    EXPECT_TRUE (inkOf (overlaid, BandColours::high).isEmpty());
}
