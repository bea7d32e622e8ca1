/*
 * Tests how the frequency frame takes spectrum blocks from the processor and turns them into
 * display values and pixels. `handOver` writes a block into `fftData` and raises `fftBlockReady`.
 * A `WindowWrapperFrequency` built on that processor is then given message-loop time until it
 * clears the flag, which shows it took the block. After that, the tests read `fftDisplayData`,
 * where every value lies in 0 to 1, or render the frame to an image. Other cases check the
 * sample-rate mapping, the hidden-spectrum and NaN cases, how the pick-off point reaches the
 * processor, and that a redraw happens only when the display changes.
 */
#include "editor/ControlMessage.h"
#include "editor/displays/WindowWrapperFrequency.h"
#include "tests/engine/ProcessorFixture.h"
#include "tests/support/PaintedWindow.h"
#include "tests/support/Rendering.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
constexpr int frameWidth = 420;
constexpr int frameHeight = 240;
constexpr int fftSize = audio_plugin::AudioPluginAudioProcessor::fftSize;
constexpr int numDisplayValues = audio_plugin::AudioPluginAudioProcessor::numDisplayBins;

void handOver (audio_plugin::AudioPluginAudioProcessor& processor, const std::function<float (int)>& signal)
{
    // Zeroes the whole buffer first, so no sample past the first `fftSize` is left over from an
    // earlier block.
    std::fill (processor.fftData.begin(), processor.fftData.end(), 0.0f);

    for (int n = 0; n < fftSize; ++n)
        processor.fftData[(size_t) n] = signal (n);

    // The flag is raised only after every sample is written. Release ordering makes those samples
    // visible to a thread that reads the flag with acquire ordering.
    processor.fftBlockReady.store (true, std::memory_order_release);
}

std::function<float (int)> sine (double hz, double sampleRate, float amplitude = 0.5f)
{
    // The phase is worked out in double precision from the absolute sample index. Only the final
    // value is narrowed to float.
    return [=] (int n) { return amplitude * (float) std::sin (juce::MathConstants<double>::twoPi * hz * n / sampleRate); };
}

int displayIndexOf (double hz)
{
    // Maps a frequency to the display value it should peak on. The response's 0..1 proportion is
    // scaled by the number of display values and rounded.
    return juce::roundToInt (numDisplayValues * FrequencyResponse::frequencyToProportion ((float) hz));
}

struct SpectrumFrameTest : public ProcessorFixture
{
    // A 1 kHz tone of amplitude 0.5 at the fixture's sample rate.
    static float sineAt (int n) { return 0.5f * (float) std::sin (juce::MathConstants<double>::twoPi * 1000.0 * n / sampleRate); }

    /** The loudest sample of a freshly handed-over block: the input's 0.5 before
        processing, far less after the -24 dB output gain. */
    float handedOverPeak()
    {
        captureSpectrumBlock (sineAt);
        // The peak is taken over the first `fftSize` samples only, which is the part a block
        // fills.
        return juce::FloatVectorOperations::findMaximum (processor.fftData.data(), fftSize);
    }
};
} // namespace

TEST_F (SpectrumFrameTest, ToneShowsAtItsFrequencyWhateverTheSampleRate)
{
    struct Case
    {
        double engineRate;
        double hz;
    };

    // An engine rate of 0 has not been prepared yet: the frame assumes 48 kHz.
    for (const auto& c : { Case { 0.0, 1000.0 }, Case { 48000.0, 1000.0 }, Case { 44100.0, 1000.0 },
                           Case { 96000.0, 1000.0 }, Case { 48000.0, 4804.6875 },
                           Case { 44100.0, 15000.0 } })
    {
        audio_plugin::AudioPluginAudioProcessor fresh;
        // The tone is generated at the rate the frame is expected to assume, so the peak should
        // fall on the same display value in every case.
        const auto signalRate = c.engineRate > 0.0 ? c.engineRate : 48000.0;

        // Only a real rate prepares the engine. The 0 case leaves the processor unprepared on
        // purpose.
        if (c.engineRate > 0.0)
        {
            fresh.setRateAndBufferSizeDetails (c.engineRate, 512);
            fresh.prepareToPlay (c.engineRate, 512);
        }

        handOver (fresh, sine (c.hz, signalRate));
        WindowWrapperFrequency frame (fresh, fresh.valueTreeState);
        frame.setSize (frameWidth, frameHeight);
        // The frame clearing `fftBlockReady` is the sign that it consumed the block.
        EXPECT_TRUE (testing_support::pumpMessagesUntil ([&fresh] { return ! fresh.fftBlockReady.load(); }))
            << c.engineRate << " Hz, tone " << c.hz << ": the block was never taken";

        const auto& display = fresh.fftDisplayData;
        // `max_element` returns the first of equal maxima, so a flat display reports index 0.
        const auto peak = (int) std::distance (display.begin(), std::max_element (display.begin(), display.end()));
        // A tolerance of one display value absorbs rounding between the FFT bin and the display
        // grid.
        EXPECT_NEAR (peak, displayIndexOf (c.hz), 1) << c.engineRate << " Hz, tone " << c.hz;
        EXPECT_GT (display[(size_t) peak], 0.75f) << c.engineRate << " Hz, tone " << c.hz; // -12 dB: 0.8
        // Every display value must stay within the 0..1 range the frame draws.
        EXPECT_TRUE (std::all_of (display.begin(), display.end(), [] (float v) { return v >= 0.0f && v <= 1.0f; }));
    }
}

TEST_F (SpectrumFrameTest, HiddenSpectrumLeavesTheBlockPendingAndTheDisplayAlone)
{
    // With the spectrum hidden, the frame is expected to leave a handed-over block untouched.
    setParameter (ParamKey::showFft, 0.0f);
    handOver (processor, sine (1000.0, 48000.0));

    WindowWrapperFrequency frame (processor, processor.valueTreeState);
    frame.setSize (frameWidth, frameHeight);
    // 150 pumps give the frame's timer many chances to take the block, so a block still pending
    // afterwards means the frame skipped it.
    testing_support::pumpMessages (150);

    EXPECT_TRUE (processor.fftBlockReady.load());
    EXPECT_TRUE (std::all_of (processor.fftDisplayData.begin(), processor.fftDisplayData.end(), [] (float v) { return v == 0.0f; }));

    setParameter (ParamKey::showFft, 1.0f);
    // Showing the spectrum again is enough for the same pending block to be taken, with no new
    // hand-over.
    EXPECT_TRUE (testing_support::pumpMessagesUntil ([this] { return ! processor.fftBlockReady.load(); }));
    EXPECT_GT (*std::max_element (processor.fftDisplayData.begin(), processor.fftDisplayData.end()), 0.75f);
}

TEST_F (SpectrumFrameTest, NonFiniteSamplesShowAsTheFloor)
{
    // A single NaN at sample 100 spreads through the transform into every bin. So every display
    // value must fall back to 0, the floor, instead of carrying NaN.
    handOver (processor, [] (int n) { return n == 100 ? std::numeric_limits<float>::quiet_NaN() : 0.0f; });

    WindowWrapperFrequency frame (processor, processor.valueTreeState);
    frame.setSize (frameWidth, frameHeight);
    EXPECT_TRUE (testing_support::pumpMessagesUntil ([this] { return ! processor.fftBlockReady.load(); }));
    EXPECT_TRUE (std::all_of (processor.fftDisplayData.begin(), processor.fftDisplayData.end(), [] (float v) { return v == 0.0f; }));
    testing_support::renderComponent (frame, frameWidth, frameHeight); // draws without NaN geometry
}

TEST_F (SpectrumFrameTest, FramePassesThePickOffPointAtBuildAndOnEveryChange)
{
    prepare();
    // At -24 dB the 0.5 input leaves the output at about 0.5 × 0.063 ≈ 0.032. That is why 0.1
    // separates a post-gain pick-off from a pre-gain one, which reads near 0.5.
    setParameter (ParamKey::outputGain, -24.0f);
    setParameter (ParamKey::fftPickoffPoint, 1.0f);
    run (2 * fftSize, sineAt); // let the gains settle

    WindowWrapperFrequency frame (processor, processor.valueTreeState);
    // The frame was built while the pick-off parameter was 1. A peak near the input's 0.5 shows
    // the frame passed that setting on at construction.
    EXPECT_GT (handedOverPeak(), 0.45f);

    // Changed on the message thread: passed on at once.
    setParameter (ParamKey::fftPickoffPoint, 0.0f);
    EXPECT_LT (handedOverPeak(), 0.1f);

    // Changed on another thread: passed on by the message thread only.
    std::thread automation ([this] { setParameter (ParamKey::fftPickoffPoint, 1.0f); });
    automation.join();
    // Right after the change on another thread, the processor still delivers post-gain blocks.
    EXPECT_LT (handedOverPeak(), 0.1f);

    // Pumping lets the message thread forward the new pick-off point, after which blocks come
    // before the output gain again.
    EXPECT_TRUE (testing_support::pumpMessagesUntil ([this] { return handedOverPeak() > 0.45f; }));

    // Switching the spectrum on or off passes the pick-off point too.
    processor.setFftPreProcessing (0);
    setParameter (ParamKey::showFft, 0.0f);
    EXPECT_GT (handedOverPeak(), 0.45f);
}

TEST_F (SpectrumFrameTest, DrawsTheLiveSpectrumBehindTheBands)
{
    // A fixed seed keeps the noise, and so the saved snapshot, the same on every run.
    juce::Random random (42);
    float noise = 0.0f;

    handOver (processor, [&] (int n) {
        // A one-pole low-pass with a 0.97 coefficient smooths white noise, so its energy falls
        // with frequency.
        noise = 0.97f * noise + 0.03f * (random.nextFloat() * 2.0f - 1.0f); // a falling noise floor
        return noise + sine (110.0, 48000.0, 0.3f) (n) + sine (2000.0, 48000.0, 0.2f) (n) + sine (7000.0, 48000.0, 0.1f) (n);
    });

    WindowWrapperFrequency frame (processor, processor.valueTreeState);
    frame.setSize (frameWidth, frameHeight);
    EXPECT_TRUE (testing_support::pumpMessagesUntil ([this] { return ! processor.fftBlockReady.load(); }));
    // Focuses the MID band, so the band layout is drawn as it is when a band is focused.
    frame.frequencyResponse.actionListenerCallback (ControlMessage::build ({}, "FOCUS", "MID"));

    const auto image = testing_support::renderComponent (frame, frameWidth, frameHeight);
    testing_support::saveSnapshot (image, "frequency-frame");

    // The spectrum shows through the partly transparent band layout: at the
    // 110 Hz peak the plot is much brighter than where the spectrum is empty.
    const auto plot = FrequencyResponse::plotAreaWithin (frame.getLocalBounds().toFloat());
    auto brightnessAt = [&] (double hz) {
        // Pixel column of a frequency inside the plot, from the response's 0..1 frequency
        // proportion.
        const auto x = (int) (plot.getX() + plot.getWidth() * FrequencyResponse::frequencyToProportion ((float) hz));
        // Sampled 40% of the way down the plot, where a strong peak is drawn but an empty spectrum
        // is not.
        return image.getPixelAt (x, (int) (plot.getY() + 0.4f * plot.getHeight())).getBrightness();
    };

    // 15 kHz lies well above the test's highest tone at 7 kHz and in the quiet end of the falling
    // noise, so it gives the empty-spectrum baseline.
    EXPECT_GT (brightnessAt (110.0) - brightnessAt (15000.0), 0.1f);
}

TEST_F (SpectrumFrameTest, ANarrowPeakShowsWhicheverDisplayValueItFallsOn)
{
    WindowWrapperFrequency frame (processor, processor.valueTreeState);
    frame.setSize (frameWidth, frameHeight);
    // Lets the frame settle, including any pending block or fade, before the images are compared.
    testing_support::pumpMessages (100);

    const auto plot = FrequencyResponse::plotAreaWithin (frame.getLocalBounds().toFloat());
    auto brightestNear = [&] (const juce::Image& image, int index) {
        // Display values are spread evenly, so index i sits at i / (numDisplayValues - 1) of the
        // plot width.
        const auto x = (int) (plot.getX() + plot.getWidth() * (float) index / (float) (numDisplayValues - 1));
        const auto y = (int) (plot.getY() + 0.4f * plot.getHeight());
        auto brightest = 0.0f;
        // Searches 4 pixels either side, so a peak drawn slightly off the computed column still
        // counts.
        for (int dx = -4; dx <= 4; ++dx)
            brightest = juce::jmax (brightest, image.getPixelAt (x + dx, y).getBrightness());
        return brightest;
    };

    // A render with every display value at 0 is the baseline each single-value peak is compared
    // against.
    std::fill (processor.fftDisplayData.begin(), processor.fftDisplayData.end(), 0.0f);
    const auto empty = testing_support::renderComponent (frame, frameWidth, frameHeight);

    // Three neighbouring indices check that no single display value is skipped, whichever one a
    // narrow peak lands on.
    for (const int index : { 300, 301, 302 })
    {
        std::fill (processor.fftDisplayData.begin(), processor.fftDisplayData.end(), 0.0f);
        processor.fftDisplayData[(size_t) index] = 1.0f;
        const auto image = testing_support::renderComponent (frame, frameWidth, frameHeight);
        EXPECT_GT (brightestNear (image, index) - brightestNear (empty, index), 0.03f) << index;
    }
}

TEST_F (SpectrumFrameTest, RedrawsOnlyWhenABlockShowsSomethingNew)
{
    if (! testing_support::PaintedWindow::canOpen())
        GTEST_SKIP() << "needs an X display (run under xvfb-run)";

    WindowWrapperFrequency frame (processor, processor.valueTreeState);
    frame.setSize (frameWidth, frameHeight);
    testing_support::PaintedWindow window (frame);
    // Waits until nothing is painting, so later paints can be blamed on the block handed over in
    // each step.
    window.waitUntilStill(); // the first paint; the option menu and the labels fade out

    const auto silence = [] (int) { return 0.0f; };
    struct Step
    {
        const char* what;
        std::function<float (int)> block;
        bool redraws;
    };

    // Each step says whether its block changes what is shown. A repeated tone or a repeated
    // silence is expected to cause no redraw.
    for (const auto& s : { Step { "nothing handed over", {}, false },
                           Step { "a tone", sine (1000.0, 48000.0), true },
                           Step { "the same tone again", sine (1000.0, 48000.0), false },
                           Step { "silence", silence, true },
                           Step { "silence again", silence, false } })
    {
        window.waitUntilStill(); // the previous step's redraw is over, however late it came

        if (s.block)
            handOver (processor, s.block);

        // The frame must take every block; one that changes what is shown is redrawn.
        const auto painted = window.paintedUntil ([&] {
            // When no redraw is expected, the wait ends as soon as the block is taken. When one is
            // expected, it also waits for a paint.
            return ! processor.fftBlockReady.load() && (window.hasPainted() || ! s.redraws);
        });
        // A non-empty painted region counts as a redraw.
        EXPECT_EQ (! painted.isEmpty(), s.redraws) << s.what;
        // The block must be taken even when it changes nothing on screen, so the producer is never
        // left waiting.
        EXPECT_FALSE (processor.fftBlockReady.load()) << s.what;
    }
}
