#include "editor/InputOutputGain.h"
#include "tests/support/PaintedWindow.h"
#include "tests/support/Rendering.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
/** An input meter on its own, fed by the engine with a constant signal. */
struct InputMeter
{
    InputMeter()
    {
        meter.setSource ("INPUT");
        meter.setSize (23, 250);
    }

    /** Runs blocks of a constant signal (its RMS level is its value) and reads the meter. */
    void feed (float left, float right)
    {
        play (left, right);
        meter.updateLevels();
    }

    /** Runs blocks of a constant signal, leaving the meter to read it on its own tick. */
    void play (float left, float right)
    {
        // A lower level only falls in slowly, so every reading starts afresh; the
        // blocks outlast the input gain's ramp from silence.
        processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
        processor.prepareToPlay (sampleRate, blockSize);
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;

        for (int block = 0; block < 40; ++block)
        {
            juce::FloatVectorOperations::fill (buffer.getWritePointer (0), left, blockSize);
            juce::FloatVectorOperations::fill (buffer.getWritePointer (1), right, blockSize);
            processor.processBlock (buffer, midi);
        }
    }

    static constexpr double sampleRate = 48000.0;
    static constexpr int blockSize = 480;
    audio_plugin::AudioPluginAudioProcessor processor;
    InputOutputGain meter { processor };
};
} // namespace

TEST (InputOutputGain, MinusSixtyDecibelsLightsNothingAndZeroLightsTheWholeMeter)
{
    InputMeter input;
    const auto fullHeight = input.meter.meterArea.getHeight();
    ASSERT_EQ (fullHeight, 235.0f);

    input.feed (0.001f, 1.0f);
    EXPECT_NEAR (input.meter.levelLeft, -60.0f, 1.0e-3f);
    EXPECT_NEAR (input.meter.levelRight, 0.0f, 1.0e-3f);
    EXPECT_EQ (input.meter.barHeightLeft, 0.0f);
    EXPECT_FLOAT_EQ (input.meter.barHeightRight, fullHeight);
    EXPECT_EQ (input.meter.barRight.getY(), 0.0f);
    EXPECT_EQ (input.meter.barRight.getX(), input.meter.meterArea.getCentreX());

    // Silence reads -100 dB: nothing lit, never a bar below the meter.
    input.feed (0.0f, 0.0f);
    EXPECT_LE (input.meter.barHeightLeft, 0.0f);
    EXPECT_TRUE (input.meter.barLeft.isEmpty());
}

TEST (InputOutputGain, LitHeightsSnapDownToSegmentEdges)
{
    InputMeter input;
    const auto& edges = input.meter.segmentPositions;
    ASSERT_GT (edges.size(), 10u);
    EXPECT_TRUE (std::is_sorted (edges.begin(), edges.end()));
    EXPECT_EQ (std::adjacent_find (edges.begin(), edges.end()), edges.end()) << "a repeated edge";
    EXPECT_EQ (edges[21] - edges[20], 3.0f) << "the segment pitch";

    // The mask spans the whole 250 pixels and is drawn into the 235 of the meter.
    const auto toMeter = input.meter.meterArea.getHeight() / (float) input.meter.getHeight();
    const auto lower = edges[20] * toMeter;
    const auto upper = edges[21] * toMeter;
    const auto snap = [&] (float height) { return input.meter.snapToSegmentEdge (height); };

    EXPECT_FLOAT_EQ (snap ((lower + upper) * 0.5f), lower);
    EXPECT_FLOAT_EQ (snap (upper - 0.01f), lower);
    EXPECT_FLOAT_EQ (snap (lower), lower);
    EXPECT_EQ (snap (edges.front() * toMeter * 0.5f), 0.0f);
    EXPECT_EQ (snap (0.0f), 0.0f);
    EXPECT_EQ (snap (-12.0f), -12.0f);
    EXPECT_EQ (snap (input.meter.meterArea.getHeight()), input.meter.meterArea.getHeight());
}

TEST (InputOutputGain, FaderText)
{
    EXPECT_EQ (InputOutputGain::gainText (0.0f), "0 dB");
    EXPECT_EQ (InputOutputGain::gainText (3.5f), "+3.5");
    EXPECT_EQ (InputOutputGain::gainText (-6.0f), "-6");
}

TEST (InputOutputGain, TinyAreasGiveNoImageAndNoNaN)
{
    audio_plugin::AudioPluginAudioProcessor processor;
    InputOutputGain meter (processor);
    meter.setSource ("OUTPUT");

    for (const auto size : { juce::Point<int> (0, 0), { 0, 250 }, { 23, 0 }, { 1, 10 }, { 23, 14 }, { 23, 24 }, { 23, 60 } })
    {
        SCOPED_TRACE (size.toString());
        meter.setSize (size.x, size.y);
        meter.updateLevels();

        EXPECT_GE (meter.meterArea.getHeight(), 0.0f);
        EXPECT_EQ (meter.meterArea.getHeight() + meter.gainTextArea.getHeight(), (float) size.y);
        EXPECT_EQ (meter.meterImage.isValid(), size.x > 0 && size.y > 0);
        for (const auto value : { meter.barLeft.getY(), meter.barLeft.getHeight(), meter.barRight.getBottom() })
            EXPECT_TRUE (std::isfinite (value));

        // Painting the fader as well exercises the knob's travel on a fader with (almost) none.
        juce::Image image (juce::Image::ARGB, juce::jmax (1, size.x), juce::jmax (1, size.y), true);
        juce::Graphics g (image);
        meter.paintEntireComponent (g, false);
    }
}

TEST (InputOutputGain, RedrawsOnlyWhenItsLitPartMoves)
{
    if (! testing_support::PaintedWindow::canOpen())
        GTEST_SKIP() << "needs an X display (run under xvfb-run)";

    InputMeter input;
    input.play (0.0f, 0.0f);
    testing_support::PaintedWindow window (input.meter);
    window.waitUntilStill();

    struct Step
    {
        const char* what;
        float left, right;
        bool redraws;
    };

    for (const auto& s : { Step { "silence stays dark", 0.0f, 0.0f, false },
                           Step { "a signal lights it", 0.5f, 0.25f, true },
                           Step { "the same level again", 0.5f, 0.25f, false },
                           Step { "one channel moves", 0.5f, 0.05f, true },
                           Step { "a change within a segment", 0.5f, 0.0501f, false } })
    {
        window.waitUntilStill(); // the previous step's redraw is over, however late it came
        input.play (s.left, s.right);
        const auto painted = s.redraws ? window.paintedWithin() : window.paintedWhile (200);
        EXPECT_EQ (! painted.isEmpty(), s.redraws) << s.what;

        for (const auto& area : painted)
            EXPECT_TRUE (input.meter.meterArea.toNearestInt().contains (area)) << s.what << ": " << area.toString();
    }
}
