/*
 * Tests a scope channel that reacts to control messages. The fixture builds a processor, a scroll
 * pad and a channel bound to the processor's `bandLfos[1]`, then paints the channel once. Each
 * test sends named messages straight into the channel's listener callback. It then checks the
 * oscillator's fields, the preview table, the outline path, the bypass and focus flags, and the
 * zoom and beat grid. A marker written into the preview table shows whether a message rebuilt it.
 * Painting recomputes the grid and the outline, so tests that change zoom or offset repaint before
 * reading them.
 */
#include "ScopeTestSupport.h"

#include "editor/ControlMessage.h"
#include "editor/displays/ScopeChannel.h"
#include "editor/lookandfeel/BandColours.h"
#include "tests/support/Rendering.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

using namespace scope_testing;

namespace
{
constexpr float tableMarker = 42.0f; // a value no shape produces: gone once the preview is rebuilt

struct ScopeChannelTest : public ::testing::Test
{
    ScopeChannelTest()
    {
        // Gives the pad the same 366-pixel width the channel is painted at.
        pad.setBounds (0, 0, 366, 25);
        // Named MID so that messages built for "MID" reach it, and so that FOCUS MID marks it
        // focused while HIGH or NONE clear that.
        channel.setName ("MID");
        // The first paint gives the outline and the beat grid their starting values; the grid test
        // reads 366 pixels per beat without painting again.
        paint (366, 179);
    }

    void send (const juce::String& name, const juce::String& value)
    {
        // Calls the callback directly, with no broadcaster or message loop, so each message has
        // taken effect by the time `send` returns.
        channel.actionListenerCallback (ControlMessage::build ("MID", name, value));
    }

    void paint (int width, int height) { testing_support::renderComponent (channel, width, height); }

    /** The outline's y at each whole x. */
    std::map<int, float> outlinePoints() const
    {
        std::map<int, float> points;

        // Keying by the rounded x means a later path element at the same whole x overwrites an
        // earlier one; callers use `at()`, which throws for an x with no point.
        for (juce::Path::Iterator it (channel.outlinePath); it.next();)
            points[juce::roundToInt (it.x1)] = it.y1;

        return points;
    }

    audio_plugin::AudioPluginAudioProcessor processor;
    ScrollPad pad { processor };
    // Members initialise in declaration order, so the processor exists before the pad and the
    // channel take references into it.
    ScopeChannel channel { processor.valueTreeState, &processor.bandLfos[1], &pad };
};
} // namespace

TEST_F (ScopeChannelTest, OscillatorMessagesSetTheOscillatorAndRebuildItsPreview)
{
    struct Case
    {
        const char* name;
        const char* value;
        std::function<bool (const WavetableLfo&)> applied;
    };

    // Some expected values differ from the sent ones. PHASE 90 is checked as phaseOffset 36000 and
    // RHYTHM 5 as multiplier 4, so these rows also pin the conversion the channel applies.
    const Case cases[] = {
        { "WAVESHAPE", "3", [] (const WavetableLfo& lfo) { return lfo.waveshape == 3; } },
        { "DEPTH", "50", [] (const WavetableLfo& lfo) { return lfo.depth == 50.0f; } },
        { "SKEW", "25", [] (const WavetableLfo& lfo) { return lfo.skew == 25.0f; } },
        { "PHASE", "90", [] (const WavetableLfo& lfo) { return lfo.phaseOffset == 36000.0f; } },
        { "SYNC", "1", [] (const WavetableLfo& lfo) { return lfo.sync; } },
        { "RATE", "3", [] (const WavetableLfo& lfo) { return lfo.rateHz == 3.0f; } },
        { "RHYTHM", "5", [] (const WavetableLfo& lfo) { return lfo.multiplier == 4.0f; } },
        { "INVERT", "0", [] (const WavetableLfo& lfo) { return lfo.invert == 0; } },
    };

    for (const auto& c : cases)
    {
        // The marker is written again before every case, so each message must rebuild the preview
        // by itself rather than pass on an earlier rebuild.
        channel.lfo.displayTable.set (0, tableMarker);
        send (c.name, c.value);
        EXPECT_TRUE (c.applied (channel.lfo)) << c.name;
        EXPECT_NE (channel.lfo.displayTable[0], tableMarker) << c.name << " did not rebuild the preview";
    }
}

TEST_F (ScopeChannelTest, DisplayMessagesKeepThePreview)
{
    // BYPASS, FOCUS and SCROLLBAR change only how the channel draws, so the marker must survive
    // all of them.
    channel.lfo.displayTable.set (0, tableMarker);

    send ("BYPASS", "1");
    EXPECT_TRUE (channel.bypassed);
    EXPECT_EQ (channel.fillGradient.getColour (0), BandColours::grey);

    send ("BYPASS", "0");
    EXPECT_FALSE (channel.bypassed);
    EXPECT_EQ (channel.fillGradient.getColour (0), BandColours::mid);

    send ("FOCUS", "MID");
    EXPECT_TRUE (channel.focused);
    send ("FOCUS", "HIGH");
    EXPECT_FALSE (channel.focused);
    send ("FOCUS", "MID");
    send ("FOCUS", "NONE");
    EXPECT_FALSE (channel.focused);

    // The value is empty: the channel takes zoom and offset from the pad, not from the message.
    send ("SCROLLBAR", {});
    EXPECT_FLOAT_EQ (channel.zoom, pad.getZoom());
    EXPECT_FLOAT_EQ (channel.scrollOffset, pad.getScrollOffset());

    EXPECT_EQ (channel.lfo.displayTable[0], tableMarker);
}

TEST_F (ScopeChannelTest, UnknownNamesChangeNothing)
{
    // The DEPTH message comes before the marker is written, so the saved outline is a drawn curve
    // and any rebuild would show.
    send ("DEPTH", "80");
    channel.lfo.displayTable.set (0, tableMarker);
    const auto outline = channel.outlinePath;

    // The lowercase "depth" shows that names are matched case-sensitively.
    for (const auto* name : { "GAIN", "SOLO", "MUTE", "LOWFREQ", "depth", "NOSUCH" })
    {
        send (name, "1");
        EXPECT_EQ (channel.lfo.displayTable[0], tableMarker) << name;
        EXPECT_TRUE (channel.outlinePath == outline) << name;
        EXPECT_FALSE (channel.bypassed || channel.focused) << name;
        // No SCROLLBAR message has arrived, so zoom must still be at its starting value of 1.
        EXPECT_FLOAT_EQ (channel.zoom, 1.0f) << name;
    }

    // A string that was not built as a control message is ignored as well.
    channel.actionListenerCallback ("not a message");
    EXPECT_EQ (channel.lfo.displayTable[0], tableMarker);
}

TEST_F (ScopeChannelTest, BeatGridFollowsWidthZoomAndOffset)
{
    // Before the first window: one width per beat, origin at one and a half widths.
    EXPECT_FLOAT_EQ (channel.pixelsPerBeat, 366.0f);
    // 1464 is four widths of 366.
    EXPECT_FLOAT_EQ (channel.gridSpan, 1464.0f);

    channel.zoom = 4.0f;
    channel.scrollOffset = 0.0f;
    paint (366, 179);
    // 366 pixels divided by zoom 4 gives 91.5 per beat, and 1098 is 12 × 91.5.
    EXPECT_FLOAT_EQ (channel.pixelsPerBeat, 91.5f);
    EXPECT_FLOAT_EQ (channel.gridSpan, 1098.0f); // six pairs
}

TEST_F (ScopeChannelTest, DepthAndInvertShapeTheCurve)
{
    send ("WAVESHAPE", "4");
    send ("SKEW", "50");
    send ("INVERT", "0");
    send ("DEPTH", "100");

    auto bounds = channel.outlinePath.getBounds();
    // At full depth the curve spans 3 to 176 of the 179-pixel height.
    EXPECT_NEAR (bounds.getY(), 3.0f, 0.5f);
    EXPECT_NEAR (bounds.getBottom(), 176.0f, 0.5f);

    const auto upright = channel.displayValues;
    send ("INVERT", "1");

    ASSERT_EQ (channel.displayValues.size(), upright.size());
    for (int i = 0; i < upright.size(); ++i)
        ASSERT_NEAR (channel.displayValues[i], -upright[i], 1.0e-5f) << i;

    send ("DEPTH", "0");
    bounds = channel.outlinePath.getBounds();
    // At zero depth the outline lies flat at half the height, 179 / 2.
    EXPECT_FLOAT_EQ (bounds.getY(), 89.5f);
    EXPECT_FLOAT_EQ (bounds.getHeight(), 0.0f);
}

TEST_F (ScopeChannelTest, CyclesPerBeatFollowSyncRhythmAndRate)
{
    struct Case
    {
        const char* sync;
        const char* rhythm;
        const char* rate;
        float cyclesPerBeat;
    };

    // Synced, RHYTHM 5 gives 4 cycles per beat. Free-running, 3 Hz at 120 BPM (two beats a second)
    // gives 1.5.
    for (const auto& c : { Case { "1", "1", "1", 1.0f }, Case { "1", "5", "1", 4.0f }, Case { "0", "1", "3", 1.5f } })
    {
        send ("WAVESHAPE", "4");
        send ("DEPTH", "100");
        send ("SYNC", c.sync);
        send ("RHYTHM", c.rhythm);
        send ("RATE", c.rate);
        channel.zoom = 4.0f;
        channel.scrollOffset = 0.0f;
        // 360 pixels at zoom 4 give 90 pixels per beat.
        paint (360, 179); // 90 pixels per beat

        const auto points = outlinePoints();
        // For example, 4 cycles per beat gives 2 × 90 / 4 = 45 pixels, and 1.5 gives 120.
        const auto twoCycles = juce::roundToInt (2.0f * 90.0f / c.cyclesPerBeat);
        auto largestHalfCycleChange = 0.0f;

        for (int x = 0; x + twoCycles <= 360; ++x)
        {
            EXPECT_NEAR (points.at (x), points.at (x + twoCycles), 0.6f) << "x " << x << ", " << c.cyclesPerBeat;
            // A quarter of two cycles is half a cycle. Requiring a swing over 100 pixels somewhere
            // rules out a flat line, which would pass the periodicity check trivially.
            largestHalfCycleChange = juce::jmax (largestHalfCycleChange,
                                                 std::abs (points.at (x) - points.at (x + twoCycles / 4)));
        }

        EXPECT_GT (largestHalfCycleChange, 100.0f) << c.cyclesPerBeat;
    }
}

TEST_F (ScopeChannelTest, StartsFromTheEngineTempoAndSampleRateOrTheirStandIns)
{
    struct Case
    {
        float engineBpm;
        double sampleRate;
        double expectedBpm;
        double expectedRate;
    };

    for (const auto& c : { Case { 1.0f, 0.0, 120.0, 48000.0 },
                           Case { 0.0f, -1.0, 120.0, 48000.0 },
                           Case { -90.0f, std::numeric_limits<double>::quiet_NaN(), 120.0, 48000.0 },
                           Case { std::numeric_limits<float>::infinity(), 44100.0, 120.0, 44100.0 },
                           Case { 90.0f, 96000.0, 90.0, 96000.0 } })
    {
        // The unusable rates come first and stand for a processor that no host has prepared.
        if (c.sampleRate > 0.0)
        {
            // Only positive rates prepare the processor; the others leave it as no host has
            // touched it.
            processor.setRateAndBufferSizeDetails (c.sampleRate, 512);
            processor.prepareToPlay (c.sampleRate, 512);
        }

        // After preparing, which times the oscillator with the tempo it knows.
        processor.bandLfos[2].bpm.store (c.engineBpm);

        ScopeChannel fresh (processor.valueTreeState, &processor.bandLfos[2], &pad);
        EXPECT_EQ (fresh.bpm, c.expectedBpm) << c.engineBpm;
        EXPECT_EQ (fresh.sampleRate, c.expectedRate) << c.sampleRate;
        // The preview holds half a second of samples, divided by the decimation; at 48000 that is
        // 24000 / decimation.
        EXPECT_EQ (fresh.lfo.displayTable.size(), (int) (c.expectedRate / 2.0) / fresh.decimation);
    }
}
