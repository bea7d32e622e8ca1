/*
 * Runs the processor and ReferenceBlockPath side by side on identical noise through a scripted run
 * of parameter changes, for every mix of sample rate, channel count and block size. After each
 * block it compares output samples, four RMS meters and any spectrum block handed over, and keeps
 * the worst difference of each kind together with where it happened. Each step applies its
 * settings, gives every band a new shape and flips FFT pre-processing on both sides before its
 * blocks run. A second fixture checks that the filters' tails after loud input fall to exact zeros
 * with no denormals on the way.
 */
#include "tests/engine/ProcessorFixture.h"
#include "tests/support/ReferenceBlockPath.h"

#include <cfloat>

namespace
{
constexpr int preparedBlockSize = 512;
// Tolerances for the output and spectrum entries, and for the meters in decibels, applied to the
// worst difference over the whole run.
constexpr float sampleTolerance = 1.0e-6f;
constexpr float meterToleranceDb = 1.0e-3f;
constexpr int numShapes = 7;

struct Setting
{
    int key;
    float value;
};

/** One stretch of the run: the settings that change at its start. Every
    stretch also gives each band another shape, so that over the run every
    band plays all seven. */
struct Step
{
    const char* what;
    std::vector<Setting> settings;
};

// The table is laid out by hand, one step to a row.
// clang-format off
const Step steps[] = {
    { "synced bands, gains ramping",
      { { ParamKey::inputGain, -6.0f }, { ParamKey::outputGain, 3.0f }, { ParamKey::lowOutputGain, 6.0f }, { ParamKey::midOutputGain, -12.0f } } },
    { "low band free with a phase offset, mid band bypassed",
      { { ParamKey::syncToHostLowBand, 0.0f }, { ParamKey::rateLowBand, 7.0f }, { ParamKey::relativePhaseLowBand, 90.0f },
        { ParamKey::bypassedMidBand, 1.0f }, { ParamKey::inputGain, 4.0f } } },
    { "high band muted, skewed and inverted mid band",
      { { ParamKey::muteHighBand, 1.0f }, { ParamKey::skewMidBand, 30.0f }, { ParamKey::invertMidBand, 1.0f }, { ParamKey::depthHighBand, 100.0f },
        { ParamKey::lowOutputGain, -3.0f } } },
    { "mid band soloed, high band free at its fastest",
      { { ParamKey::soloMidBand, 1.0f }, { ParamKey::midOutputGain, 12.0f }, { ParamKey::syncToHostHighBand, 0.0f }, { ParamKey::rateHighBand, 12.5f } } },
    { "low and high bands soloed over a mute",
      { { ParamKey::soloMidBand, 0.0f }, { ParamKey::soloLowBand, 1.0f }, { ParamKey::soloHighBand, 1.0f }, { ParamKey::muteLowBand, 1.0f },
        { ParamKey::bypassedMidBand, 0.0f }, { ParamKey::lowMidCrossoverFreq, 150.0f }, { ParamKey::midHighCrossoverFreq, 6000.0f } } },
    { "every band muted",
      { { ParamKey::soloLowBand, 0.0f }, { ParamKey::soloHighBand, 0.0f }, { ParamKey::muteMidBand, 1.0f }, { ParamKey::muteHighBand, 1.0f },
        { ParamKey::outputGain, -24.0f } } },
    { "crossovers crossed, low band bypassed",
      { { ParamKey::muteLowBand, 0.0f }, { ParamKey::muteMidBand, 0.0f }, { ParamKey::muteHighBand, 0.0f }, { ParamKey::outputGain, 0.0f },
        { ParamKey::lowMidCrossoverFreq, 8000.0f }, { ParamKey::midHighCrossoverFreq, 300.0f }, { ParamKey::relativePhaseHighBand, -135.0f },
        { ParamKey::bypassedLowBand, 1.0f }, { ParamKey::depthLowBand, 40.0f } } },
};
// clang-format on

struct Config
{
    double sampleRate;
    int numChannels;
    int blockSize;
};

// googletest uses this to print a Config in test names' parameters and in failure messages.
void PrintTo (const Config& config, std::ostream* stream)
{
    *stream << config.sampleRate << " Hz, " << config.numChannels << " channels, blocks of " << config.blockSize;
}

/** The largest difference seen so far, and where; a NaN counts as the largest. */
struct Worst
{
    // The place is described through a callback only when a new worst turns up, so the per-sample
    // loop builds no strings for ordinary samples. Once a NaN is stored it stays, because no
    // comparison against a NaN is true.
    template <typename DescribePlace>
    void see (float difference, DescribePlace&& describePlace)
    {
        if (difference > value || (std::isnan (difference) && ! std::isnan (value)))
        {
            value = difference;
            place = describePlace();
        }
    }

    float value = 0.0f;
    juce::String place;
};

struct BlockPathEquivalence : ProcessorFixture, testing::WithParamInterface<Config>
{
    void fillWithNoise (juce::AudioBuffer<float>& buffer)
    {
        // Samples lie in [−0.9, 0.9). The fixed seed of 99 gives the same noise on every run.
        for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                buffer.setSample (channel, i, 1.8f * (random.nextFloat() - 0.5f));
    }

    juce::Random random { 99 };
};
} // namespace

TEST_P (BlockPathEquivalence, GivesTheReferenceOutputMetersAndSpectrum)
{
    const auto config = GetParam();

    // Synced bands at three different note values; changing one later would
    // re-align the phases to the host, which the reference does not follow.
    setParameter (ParamKey::multiplierMidBand, 4.0f);
    setParameter (ParamKey::multiplierHighBand, 5.0f);
    // The reference takes each block whole, as the processor does every block
    // up to the length the host announced.
    const auto announcedBlockSize = juce::jmax (preparedBlockSize, config.blockSize);
    // Blocks of 1, 17 and 512 are announced as 512, and blocks of 4096 are announced as 4096, so
    // each block fits within the announced length.
    prepare (config.numChannels, config.sampleRate, announcedBlockSize);

    ReferenceBlockPath reference (processor);
    reference.prepare (config.sampleRate, announcedBlockSize, config.numChannels);

    // Each step lasts about 60 ms. At 48000 Hz with blocks of 512 that is ceil (2880 / 512) = 6
    // blocks, and with blocks of 1 at 44100 Hz it is 2646.
    const auto blocksPerStep = (int) std::ceil (0.06 * config.sampleRate / config.blockSize);
    juce::AudioBuffer<float> buffer (config.numChannels, config.blockSize);
    juce::AudioBuffer<float> expected (config.numChannels, config.blockSize);
    Worst output, meters, spectrum;
    int spectrumBlocks = 0;

    for (size_t s = 0; s < std::size (steps); ++s)
    {
        const auto& step = steps[s];

        for (const auto& setting : step.settings)
            setParameter (setting.key, setting.value);

        for (int band = 0; band < BandLayout::numBands; ++band)
            setParameter (BandLayout::oscillatorKey (band, BandLayout::waveshape), (float) ((3 * (int) s + band) % numShapes));

        // Both sides switch together: off on even steps and on on odd ones.
        processor.setFftPreProcessing ((int) s % 2);
        reference.fftPreProcessing = s % 2 == 1;

        for (int blockIndex = 0; blockIndex < blocksPerStep; ++blockIndex)
        {
            auto where = [&] { return juce::String (step.what) + ", block " + juce::String (blockIndex); };
            fillWithNoise (buffer);
            // The reference gets a copy of the same noise, because processBlock overwrites the
            // buffer in place.
            expected.makeCopyOf (buffer);

            processor.processBlock (buffer, midi);
            reference.process (expected);

            for (int channel = 0; channel < config.numChannels; ++channel)
                for (int i = 0; i < config.blockSize; ++i)
                    output.see (std::abs (buffer.getSample (channel, i) - expected.getSample (channel, i)),
                                [&] { return where() + ", channel " + juce::String (channel) + ", sample " + juce::String (i); });

            // Indices 0 to 3 map to the argument pairs (0,0), (0,1), (1,0) and (1,1).
            for (int meter = 0; meter < 4; ++meter)
                meters.see (std::abs (processor.getRmsLevel (meter / 2, meter % 2) - reference.getRmsLevel (meter / 2, meter % 2)),
                            [&] { return where() + ", meter " + juce::String (meter); });

            // A block ready on one side only counts as a difference of 1, which exceeds the
            // tolerance.
            if (processor.fftBlockReady.load() != reference.fftBlockReady)
                spectrum.see (1.0f, [&] { return where() + ": only one side handed a spectrum block over"; });

            if (processor.fftBlockReady.load() && reference.fftBlockReady)
            {
                for (size_t i = 0; i < reference.fftData.size(); ++i)
                    spectrum.see (std::abs (processor.fftData[i] - reference.fftData[i]),
                                  [&] { return where() + ", spectrum entry " + juce::String ((int) i); });
                ++spectrumBlocks;
            }

            // Both flags are cleared after every block, so each block's readiness is judged
            // afresh.
            processor.fftBlockReady = false;
            reference.fftBlockReady = false;
        }
    }

    EXPECT_LE (output.value, sampleTolerance) << output.place;
    EXPECT_LE (meters.value, meterToleranceDb) << meters.place;
    EXPECT_LE (spectrum.value, sampleTolerance) << spectrum.place;
    // At least one spectrum block must have been compared, or the spectrum check would pass while
    // comparing nothing.
    EXPECT_GT (spectrumBlocks, 0);
}

namespace
{
// Three rates, two channel counts and four block sizes give 24 configurations.
std::vector<Config> everyConfig()
{
    std::vector<Config> configs;

    for (const auto rate : { 44100.0, 48000.0, 96000.0 })
        for (const auto numChannels : { 1, 2 })
            for (const auto blockSize : { 1, 17, preparedBlockSize, 4096 })
                configs.push_back ({ rate, numChannels, blockSize });

    return configs;
}
} // namespace

INSTANTIATE_TEST_SUITE_P (RatesLayoutsAndBlockSizes, BlockPathEquivalence, testing::ValuesIn (everyConfig()),
                          [] (const testing::TestParamInfo<Config>& config) {
    // Builds names such as "48000HzStereoBlocks512", which googletest accepts because they contain
    // only letters and digits.
    return std::to_string ((int) config.param.sampleRate) + "Hz"
         + (config.param.numChannels == 1 ? "Mono" : "Stereo") + "Blocks"
         + std::to_string (config.param.blockSize);
});

//==============================================================================
struct BlockPathSilence : ProcessorFixture
{
    void SetUp() override { prepare(); }
};

TEST_F (BlockPathSilence, SilenceAfterLoudInputSettlesToExactZerosWithoutDenormals)
{
    // The lowest crossovers ring longest; the loudest gains fill the filters most.
    setParameter (ParamKey::lowMidCrossoverFreq, 20.0f);
    setParameter (ParamKey::midHighCrossoverFreq, 20.0f);
    setParameter (ParamKey::inputGain, 24.0f);
    setParameter (ParamKey::outputGain, 24.0f);
    // One second of the repeating pattern 1, −0.5, −0.5 at the loudest gains and lowest
    // crossovers.
    run ((int) sampleRate, [] (int n) { return n % 3 == 0 ? 1.0f : -0.5f; });

    const auto silence = runSilence (2 * (int) sampleRate);

    // A sample that is not exactly zero must be at least FLT_MIN in size, so no subnormal value
    // ever leaves the processor.
    for (size_t i = 0; i < silence.size(); ++i)
        ASSERT_TRUE (silence[i] == 0.0f || std::abs (silence[i]) >= FLT_MIN) << "denormal at " << i;

    // By the second of the two silent seconds, every sample must already be exactly zero.
    for (auto i = silence.size() / 2; i < silence.size(); ++i)
        ASSERT_EQ (silence[i], 0.0f) << "still ringing at " << i;
}
