#include "engine/Transition.h"
#include "tests/engine/ProcessorFixture.h"
#include "tests/support/HighFrequencyPeak.h"

#include <functional>
#include <tuple>

namespace
{
constexpr double twoPi = juce::MathConstants<double>::twoPi;
constexpr double sampleRate = 48000.0;

enum class HostBypass
{
    off,
    on
};

/** How the host runs the processor: playing live, or rendering offline as
    for an export or a bounce. */
enum class Render
{
    live,
    offline
};

const char* nameOf (Render render) { return render == Render::live ? "Live" : "Offline"; }

void PrintTo (Render render, std::ostream* stream) { *stream << nameOf (render); }

/** A host playing at 120 BPM from the start, its position moving on with every block. */
struct PlayingHost : juce::AudioPlayHead
{
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo position;
        position.setBpm (120.0);
        position.setIsPlaying (true);
        position.setPpqPosition ((double) samplesPlayed / sampleRate * 2.0);
        return position;
    }

    size_t samplesPlayed = 0;
};

/** A 220 Hz sine at -12 dBFS through the low band, which plays a full-depth
    Sine synced to quarter notes at 120 BPM (half a second a cycle) while
    the host plays; the other bands stand still. */
struct ToneRun
{
    static constexpr double toneHz = 220.0;
    static constexpr float toneAmplitude = 0.25f;

    ToneRun (int blockSizeToUse, Render render) : blockSize (blockSizeToUse)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (juce::AudioChannelSet::stereo());
        layout.outputBuses.add (juce::AudioChannelSet::stereo());
        processor.setBusesLayout (layout);
        processor.setPlayHead (&host);
        // A host renders offline from the prepare on.
        processor.setNonRealtime (render == Render::offline);
        processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
        processor.prepareToPlay (sampleRate, blockSize);

        set (ParamKey::lowMidCrossoverFreq, 1000.0f);

        for (int band = 0; band < BandLayout::numBands; ++band)
            set (BandLayout::oscillatorKey (band, BandLayout::depth), 0.0f);

        set (ParamKey::waveshapeLowBand, 4.0f);
        set (ParamKey::depthLowBand, 100.0f);
        set (ParamKey::syncToHostLowBand, 1.0f);
        set (ParamKey::multiplierLowBand, 1.0f);
    }

    void set (int key, float value) { setParameter (processor, key, value); }

    /** numSamples more of the tone, in blocks of the prepared size; before
        each block, atBlock is told where the block starts. */
    void play (int numSamples, const std::function<void (int)>& atBlock = {})
    {
        for (int done = 0; done < numSamples; done += blockSize)
        {
            if (atBlock)
                atBlock (done);

            const auto length = juce::jmin (blockSize, numSamples - done);
            juce::AudioBuffer<float> buffer (2, length);

            for (int i = 0; i < length; ++i)
            {
                const auto n = (double) (output.size() + (size_t) i);
                for (int channel = 0; channel < 2; ++channel)
                    buffer.setSample (channel, i, toneAmplitude * (float) std::sin (twoPi * toneHz * n / sampleRate));
            }

            if (hostBypass == HostBypass::on)
                processor.processBlockBypassed (buffer, midi);
            else
                processor.processBlock (buffer, midi);

            output.insert (output.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + length);
            host.samplesPlayed = output.size();
        }
    }

    double highFrequencyPeakFrom (size_t first) const
    {
        return testing_support::highFrequencyPeakDb (output, sampleRate, first, output.size());
    }

    PlayingHost host;
    audio_plugin::AudioPluginAudioProcessor processor;
    juce::MidiBuffer midi;
    int blockSize;
    HostBypass hostBypass = HostBypass::off;
    std::vector<float> output;
};

using Setting = std::function<void (ToneRun&)>;

auto set (int key, float value)
{
    return [key, value] (ToneRun& run) { run.set (key, value); };
}

auto both (Setting first, Setting second)
{
    return [first, second] (ToneRun& run) {
        first (run);
        second (run);
    };
}

auto hostBypass (HostBypass state)
{
    return [state] (ToneRun& run) { run.hostBypass = state; };
}

const Setting asItIs = [] (ToneRun&) {};

/** Blocks of 512 and of 64 samples, each played live and rendered offline. */
struct ChangeWithoutClick : testing::TestWithParam<std::tuple<int, Render>>
{
    // A click on a low tone is heard from about here.
    static constexpr double clickDb = -60.0;
    static constexpr int settleSamples = 14400;
    static constexpr int cycleSamples = 24000;
    static constexpr int windowSamples = 2880; // 60 ms

    /** The peak above 5 kHz in the 60 ms after a change made at a point of
        the band's cycle (the first block boundary from there on). */
    double peakAfter (const Setting& before, const Setting& change, int point) const
    {
        auto run = startRun();
        before (run);
        const auto changeAt = (settleSamples + point + blockSize() - 1) / blockSize() * blockSize();
        run.play (changeAt);
        change (run);
        run.play (windowSamples);
        return run.highFrequencyPeakFrom ((size_t) changeAt);
    }

    static int blockSize() { return std::get<0> (GetParam()); }
    ToneRun startRun() const { return ToneRun (blockSize(), std::get<1> (GetParam())); }
};

struct Change
{
    const char* name;
    Setting before, change;
    // The new setting has edges of its own, which may be as loud as a
    // click: it is held to the same window of a run set that way throughout.
    bool makesHighFrequencies = false;
};

const Change changes[] = {
    { "host's bypass on", asItIs, hostBypass (HostBypass::on) },
    { "host's bypass off", hostBypass (HostBypass::on), hostBypass (HostBypass::off) },
    { "invert", asItIs, set (ParamKey::invertLowBand, 1.0f) },
    { "relative phase 0 to 180", asItIs, set (ParamKey::relativePhaseLowBand, 180.0f) },
    { "depth 0 to 100", set (ParamKey::depthLowBand, 0.0f), set (ParamKey::depthLowBand, 100.0f) },
    { "depth 100 to 0", asItIs, set (ParamKey::depthLowBand, 0.0f) },
    { "square to ramp up", set (ParamKey::waveshapeLowBand, 2.0f), set (ParamKey::waveshapeLowBand, 1.0f), true },
    { "sine to square", asItIs, set (ParamKey::waveshapeLowBand, 2.0f), true },
    { "skew 12.5 to 87.5", set (ParamKey::skewLowBand, 12.5f), set (ParamKey::skewLowBand, 87.5f) },
    { "note value 1/4 to 1/8", asItIs, set (ParamKey::multiplierLowBand, 3.0f) },
    { "sync turned on", set (ParamKey::syncToHostLowBand, 0.0f), set (ParamKey::syncToHostLowBand, 1.0f) },
    { "band bypass on", asItIs, set (ParamKey::bypassedLowBand, 1.0f) },
    { "band bypass off", set (ParamKey::bypassedLowBand, 1.0f), set (ParamKey::bypassedLowBand, 0.0f) },
    { "mute on", asItIs, set (ParamKey::muteLowBand, 1.0f) },
    { "mute off", set (ParamKey::muteLowBand, 1.0f), set (ParamKey::muteLowBand, 0.0f) },
    { "another band soloed", asItIs, set (ParamKey::soloMidBand, 1.0f) },
    { "two changes at once", asItIs, both (set (ParamKey::invertLowBand, 1.0f), set (ParamKey::muteLowBand, 1.0f)) },
};
} // namespace

TEST_P (ChangeWithoutClick, EveryChangeMovesTheGainWithoutAClick)
{
    constexpr int numPoints = 8;

    for (const auto& c : changes)
    {
        for (int point = 0; point < numPoints; ++point)
        {
            const auto offset = point * cycleSamples / numPoints;
            auto limit = clickDb;

            if (c.makesHighFrequencies)
                limit = std::max (limit, peakAfter (both (c.before, c.change), asItIs, offset) + 3.0);

            EXPECT_LE (peakAfter (c.before, c.change, offset), limit) << c.name << " at " << point << "/" << numPoints << " of the cycle";
        }
    }
}

TEST_P (ChangeWithoutClick, AutomationMovedEveryBlockDoesNotZipper)
{
    struct Ramp
    {
        const char* name;
        int key;
        float from, to;
    };
    const Ramp ramps[] = {
        { "depth", ParamKey::depthLowBand, 0.0f, 100.0f },
        { "relative phase", ParamKey::relativePhaseLowBand, 0.0f, 180.0f },
    };

    for (const auto& ramp : ramps)
    {
        auto run = startRun();
        run.set (ramp.key, ramp.from);
        run.play (settleSamples);

        const auto rampSamples = (int) sampleRate;
        run.play (rampSamples, [&] (int done) {
            run.set (ramp.key, ramp.from + (ramp.to - ramp.from) * (float) done / (float) rampSamples);
        });
        run.set (ramp.key, ramp.to);
        run.play (windowSamples);

        EXPECT_LE (run.highFrequencyPeakFrom (settleSamples), -70.0) << ramp.name;
    }
}

INSTANTIATE_TEST_SUITE_P (BlocksAndRenders, ChangeWithoutClick,
                          testing::Combine (testing::Values (512, 64), testing::Values (Render::live, Render::offline)),
                          [] (const testing::TestParamInfo<std::tuple<int, Render>>& param) {
    return "Blocks" + std::to_string (std::get<0> (param.param)) + nameOf (std::get<1> (param.param));
});

TEST (Transition, MovesWithoutAStepEndsExactlyAndTurnsRoundWhereItIs)
{
    constexpr int length = 480;
    audio_plugin::Transition transition;
    transition.prepare (sampleRate, length / sampleRate);

    // The steepest step of the curve, over a whole move.
    constexpr float steepest = 1.875f / (float) length + 1.0e-6f;
    auto previous = 0.0f;

    auto expectSmoothMove = [&] (int numSamples) {
        for (int i = 0; i < numSamples; ++i)
        {
            const auto weight = transition.next();
            ASSERT_LE (std::abs (weight - previous), steepest) << "sample " << i;
            previous = weight;
        }
    };

    transition.setTarget (true);
    expectSmoothMove (length);
    EXPECT_FALSE (transition.isMoving());
    EXPECT_EQ (transition.next(), 1.0f);

    transition.setTarget (false);
    expectSmoothMove (length / 3);
    transition.setTarget (true);
    expectSmoothMove (length / 4);
    transition.setTarget (false);
    expectSmoothMove (length);
    EXPECT_FALSE (transition.isMoving());
    EXPECT_EQ (transition.next(), 0.0f);
}
