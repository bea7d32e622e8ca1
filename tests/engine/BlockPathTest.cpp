/*
 * Exercises the processor's per-block path through the fixture's helpers, which prepare it, set
 * parameters, feed generated samples and collect the output. Each test checks either the output
 * itself or internal state the block leaves behind: each band oscillator's phase, increment and
 * table, the spectrum buffer and its ready flag, and the meters. Most tests call settle or
 * runSilence before measuring, so gain fades from silence do not colour the result. markTables and
 * wasRebuilt share a sentinel value, which tells a rebuilt table apart from one that was only
 * retimed.
 */
#include "tests/engine/ProcessorFixture.h"

#include <complex>
#include <functional>

namespace
{
constexpr double twoPi = juce::MathConstants<double>::twoPi;

/** Magnitude of the signal's component at one frequency, as a fraction of a
    unit sine (a single-bin DFT). */
float amplitudeAt (const std::vector<float>& signal, double frequency, double rate)
{
    // Correlates the signal with a complex exponential at the given frequency. A unit sine over N
    // samples gives |sum| of about N/2, so 2|sum|/N reads about 1.0. For example, 48000 samples of
    // a unit 1 kHz sine give |sum| near 24000 and a result near 1.0.
    std::complex<double> sum;
    for (size_t n = 0; n < signal.size(); ++n)
        sum += (double) signal[n] * std::polar (1.0, -twoPi * frequency * (double) n / rate);
    return (float) (2.0 * std::abs (sum) / (double) signal.size());
}

// Returns a generator of a unit-amplitude sine, indexed by sample number, for use with run.
auto sineAt (double frequency, double rate = ProcessorFixture::sampleRate)
{
    return [frequency, rate] (int n) { return (float) std::sin (twoPi * frequency * n / rate); };
}

struct BlockPath : ProcessorFixture
{
    // Each test starts from a processor prepared with the fixture's default channels and rate.
    void SetUp() override { prepare(); }

    /** Lets the gain stages finish their fade-in from silence. */
    void settle() { runSilence (8 * blockSize); }

    /** Plants a value in each band's table that only a rebuild removes. */
    void markTables()
    {
        // The value 42 goes into entry 0 only; wasRebuilt reads that same entry back.
        for (auto& lfo : processor.bandLfos)
            lfo.table.set (0, 42.0f);
    }

    // A rebuild is detected only when the rebuilt table's first entry differs from 42.
    bool wasRebuilt (int band) const { return processor.bandLfos[(size_t) band].table[0] != 42.0f; }
};
} // namespace

// With depth at zero, the bands should recombine flat, so an impulse should come out with unit
// magnitude at every frequency.
TEST_F (BlockPath, WithoutModulationTheSplitSumsToTheInputMagnitude)
{
    setAllBands (BandLayout::depth, 0.0f);
    settle();

    constexpr int length = 1 << 15;
    // The impulse falls at index samplesRun, captured before this run starts.
    auto response = run (length, [start = samplesRun] (int n) { return n == start ? 1.0f : 0.0f; });

    for (double frequency = 20.0; frequency <= 20000.0; frequency *= 1.25)
    {
        // A unit impulse has unit DFT magnitude in every bin, and amplitudeAt scales that by 2/N,
        // so multiplying by N/2 recovers |H(f)|. A perfect split gives 2·1/32768·16384 = 1, which
        // is 0 dB. The frequencies tested are 20·1.25^k Hz, up to the last one below 20 kHz.
        const auto decibels = juce::Decibels::gainToDecibels (amplitudeAt (response, frequency, sampleRate) * length / 2.0f);
        EXPECT_NEAR (decibels, 0.0f, 0.1f) << frequency << " Hz";
    }
}

TEST_F (BlockPath, SoloedBandsOrElseUnmutedBandsAreHeard)
{
    setAllBands (BandLayout::depth, 0.0f);
    setParameter (ParamKey::lowMidCrossoverFreq, 200.0f);
    setParameter (ParamKey::midHighCrossoverFreq, 5000.0f);
    // With crossovers at 200 Hz and 5 kHz, each tone lies inside exactly one band, in band order.
    const double tones[] = { 50.0, 1000.0, 16000.0 };

    struct Case
    {
        bool solo[3];
        bool mute[3];
        bool heard[3];
    };
    // Any solo hears only the soloed bands, and their mute is then ignored (see the fifth case).
    // With no solo, every unmuted band is heard.
    const Case cases[] = {
        { { 0, 0, 0 }, { 0, 0, 0 }, { 1, 1, 1 } },
        { { 0, 0, 0 }, { 0, 1, 0 }, { 1, 0, 1 } },
        { { 0, 0, 0 }, { 1, 1, 1 }, { 0, 0, 0 } },
        { { 0, 1, 0 }, { 0, 0, 0 }, { 0, 1, 0 } },
        { { 0, 1, 0 }, { 0, 1, 0 }, { 0, 1, 0 } },
        { { 1, 0, 1 }, { 1, 0, 0 }, { 1, 0, 1 } },
        { { 1, 1, 1 }, { 0, 0, 0 }, { 1, 1, 1 } },
    };

    for (const auto& c : cases)
    {
        for (int band = 0; band < BandLayout::numBands; ++band)
        {
            setParameter (BandLayout::soloKey (band), c.solo[band]);
            setParameter (BandLayout::muteKey (band), c.mute[band]);
        }

        // Lets the solo and mute gain changes finish before measuring.
        runSilence (8 * blockSize);
        const auto output = run (48000, [] (int n) {
            const auto t = (double) n / sampleRate;
            // Each tone enters at a third of full scale, which is why level multiplies by 3 to
            // compare against 1.0.
            return (float) ((std::sin (twoPi * 50.0 * t) + std::sin (twoPi * 1000.0 * t) + std::sin (twoPi * 16000.0 * t)) / 3.0);
        });

        for (int band = 0; band < BandLayout::numBands; ++band)
        {
            const auto level = amplitudeAt (output, tones[band], sampleRate) * 3.0f;

            if (c.heard[band])
                EXPECT_NEAR (level, 1.0f, 0.05f) << "band " << band;
            else
                EXPECT_LT (level, 0.05f) << "band " << band;
        }
    }
}

TEST_F (BlockPath, BypassedBandIsGainedButNotModulatedWhileItsPhaseRuns)
{
    setParameter (ParamKey::syncToHostLowBand, 0.0f);
    // Sync is off, so a 2 Hz rate at 48 kHz is a 24000-sample cycle.
    setParameter (ParamKey::rateLowBand, 2.0f);
    setParameter (ParamKey::depthLowBand, 100.0f);
    setParameter (ParamKey::bypassedLowBand, 1.0f);
    setParameter (ParamKey::lowOutputGain, 6.0f);
    setParameter (ParamKey::lowMidCrossoverFreq, 1000.0f);
    setParameter (ParamKey::midHighCrossoverFreq, 2000.0f);
    settle();

    const auto phaseBefore = processor.bandLfos[0].phase;
    const auto output = run (24000, [] (int) { return 0.25f; });

    // DC passes the low band only; +6 dB and no tremolo.
    for (size_t i = 12000; i < output.size(); i += 1000)
        EXPECT_NEAR (output[i], 0.25f * juce::Decibels::decibelsToGain (6.0f), 0.01f) << i;

    const auto& lfo = processor.bandLfos[0];
    // An increment of 1 means one table entry per sample, i.e. a 24000-entry table for this cycle.
    EXPECT_FLOAT_EQ (lfo.increment, 1.0f);
    // 24000 samples is exactly one cycle, so the phase should be back where it started. This shows
    // the phase kept advancing while the band was bypassed.
    EXPECT_NEAR (lfo.phase, std::fmod (phaseBefore + 24000.0f, 24000.0f), 1.0e-2f);

    setParameter (ParamKey::bypassedLowBand, 0.0f);
    const auto modulated = run (24000, [] (int) { return 0.25f; });
    // The first 2000 samples are skipped so the bypass release has settled. At full depth, the +6
    // dB DC of about 0.5 should swing from near zero to near full.
    const auto [lowest, highest] = std::minmax_element (modulated.begin() + 2000, modulated.end());
    EXPECT_LT (*lowest, 0.05f);
    EXPECT_GT (*highest, 0.45f);
}

TEST_F (BlockPath, SyncedBandsTakeTheBlocksOwnPosition)
{
    // 120 BPM, quarter notes, 48 kHz: one table entry per sample, 24,000 per beat.
    playHead.set (120.0, 0.3, false);
    runSilence (blockSize);
    // The phase is counted in table entries: 0.3 beats is 7200 entries, plus one block of advance.
    EXPECT_NEAR (processor.bandLfos[0].phase, 0.3f * 24000.0f + blockSize, 0.05f) << "the first block aligns";

    playHead.set (120.0, 0.7, false);
    runSilence (blockSize);
    // While stopped, the new position is ignored and the phase just runs on by a second block.
    EXPECT_NEAR (processor.bandLfos[0].phase, 0.3f * 24000.0f + 2 * blockSize, 0.05f)
        << "a stopped transport's position does not realign";

    // A parameter change makes every synced band realign to the host's current position.
    setParameter (ParamKey::multiplierMidBand, 3.0f); // "1/8 Note"
    runSilence (blockSize);
    EXPECT_FLOAT_EQ (processor.bandLfos[1].multiplier, 2.0f);
    EXPECT_NEAR (processor.bandLfos[0].phase, 0.7f * 24000.0f + blockSize, 0.05f) << "every synced band realigns";
    // At multiplier 2, 0.7 beats is 1.4 cycles: 33600 entries, which wraps to 9600.
    EXPECT_NEAR (processor.bandLfos[1].phase, std::fmod (0.7f * 2.0f * 24000.0f, 24000.0f) + 2 * blockSize, 0.05f);

    playHead.set (120.0, 0.35, true);
    runSilence (blockSize);
    EXPECT_NEAR (processor.bandLfos[0].phase, 0.35f * 24000.0f + blockSize, 0.05f) << "transport start aligns";

    playHead.set (120.0, 0.45, true);
    runSilence (blockSize);
    EXPECT_NEAR (processor.bandLfos[0].phase, 0.45f * 24000.0f + blockSize, 0.05f) << "a jump while playing is followed at once";
}

TEST_F (BlockPath, ATempoChangeRetimesSyncedBandsWithoutRebuildingThem)
{
    // The mid band is made free-running so it can show that tempo does not reach it.
    setParameter (ParamKey::syncToHostMidBand, 0.0f);
    playHead.set (120.0, 0.0, false);
    runSilence (blockSize);
    EXPECT_FLOAT_EQ (processor.bandLfos[0].increment, 1.0f);

    markTables();
    const auto phase = processor.bandLfos[0].phase;
    const auto freeIncrement = processor.bandLfos[1].increment;

    playHead.set (140.0, 0.0, false);
    runSilence (blockSize);

    // Instead of rebuilding the table, the tempo change scales the increment: 140/120 ≈ 1.1667
    // entries per sample.
    EXPECT_FLOAT_EQ (processor.bandLfos[0].increment, 140.0f / 120.0f);
    EXPECT_FLOAT_EQ (processor.bandLfos[0].bpm.load(), 140.0f);
    EXPECT_NEAR (processor.bandLfos[0].phase, phase + blockSize * 140.0f / 120.0f, 0.05f);
    EXPECT_FALSE (wasRebuilt (0));
    EXPECT_FLOAT_EQ (processor.bandLfos[1].increment, freeIncrement) << "a free band ignores the tempo";
}

TEST_F (BlockPath, OnlyOscillatorParametersReachTheirOwnBand)
{
    runSilence (blockSize);

    // Timing settings re-time their band without touching its table.
    const struct
    {
        // key is the parameter to flip.
        int key;
        // rebuilt lists which bands' tables must be rebuilt.
        bool rebuilt[3];
        // retimed is the one band whose increment or phase offset must change, or -1 for none.
        int retimed;
    } cases[] = {
        { ParamKey::inputGain, { 0, 0, 0 }, -1 },
        { ParamKey::soloMidBand, { 0, 0, 0 }, -1 },
        { ParamKey::showFft, { 0, 0, 0 }, -1 },
        { ParamKey::syncToHostLowBand, { 0, 0, 0 }, 0 },
        { ParamKey::depthMidBand, { 0, 1, 0 }, -1 },
        { ParamKey::skewLowBand, { 1, 0, 0 }, -1 },
        { ParamKey::relativePhaseHighBand, { 0, 0, 0 }, 2 },
    };

    auto timingOf = [this] (int band) {
        const auto& lfo = processor.bandLfos[(size_t) band];
        return std::pair { lfo.increment, lfo.phaseOffset };
    };

    for (const auto& c : cases)
    {
        markTables();
        const std::pair<float, float> timing[] = { timingOf (0), timingOf (1), timingOf (2) };
        const auto current = parameterValue (c.key);
        auto* parameter = processor.valueTreeState.getParameter (paramNames().at (c.key));
        // Flipping the normalised value to the opposite end guarantees a change for boolean and
        // continuous parameters alike.
        parameter->setValueNotifyingHost (parameter->getValue() > 0.5f ? 0.0f : 1.0f);
        // Gives the change several blocks to reach the bands before checking them.
        runSilence (4 * blockSize);

        for (int band = 0; band < BandLayout::numBands; ++band)
        {
            EXPECT_EQ (wasRebuilt (band), c.rebuilt[band]) << paramNames().at (c.key) << " band " << band;
            // Timing counts as changed if either the increment or the phase offset differs from
            // before the flip.
            EXPECT_EQ (timingOf (band) != timing[band], band == c.retimed) << paramNames().at (c.key) << " band " << band;
        }

        // Restores the value so the next case starts from the same state.
        setParameter (c.key, current);
        runSilence (4 * blockSize);
    }
}

TEST_F (BlockPath, MetersRiseAtOnceAndFallOverHalfASecond)
{
    audio_plugin::AudioPluginAudioProcessor unprepared;
    for (int meter = 0; meter < 4; ++meter)
        EXPECT_FLOAT_EQ (unprepared.getRmsLevel (meter / 2, meter % 2), -100.0f) << "no audio yet reads as silence";

    EXPECT_FLOAT_EQ (processor.getRmsLevel (0, 0), -100.0f);
    settle();

    run (blockSize, [] (int) { return 1.0f; });
    // A full-scale DC block reads 0 dB on both channels.
    EXPECT_NEAR (processor.getRmsLevel (0, 0), 0.0f, 1.0e-3f);
    EXPECT_NEAR (processor.getRmsLevel (0, 1), 0.0f, 1.0e-3f);

    // The fall starts with the first quiet block and takes 24,000 samples to -100 dB.
    runSilence (12000);
    // The fall is linear in dB, 100 dB over 24000 samples. One block's worth less than 12000
    // samples has counted, so the level is just above -50 dB.
    EXPECT_NEAR (processor.getRmsLevel (0, 0), -100.0f * (12000 - blockSize) / 24000.0f, 0.5f);

    runSilence (13000);
    // 25000 silent samples in total exceed the 24000-sample fall, so the meter sits at the floor.
    EXPECT_FLOAT_EQ (processor.getRmsLevel (0, 0), -100.0f);

    for (const auto& pair : { std::pair { 2, 0 }, { 0, 2 }, { -1, 1 } })
        EXPECT_EQ (processor.getRmsLevel (pair.first, pair.second), 0.0f);
}

TEST_F (BlockPath, SampleRateChangeRebuildsEveryTable)
{
    // The high band runs free, so its increment depends on the sample rate.
    setParameter (ParamKey::syncToHostHighBand, 0.0f);
    prepare (2, 96000.0);
    runSilence (blockSize);
    // The table length is half a second of samples at the prepared rate: 48000 at 96 kHz.
    for (const auto& lfo : processor.bandLfos)
        EXPECT_EQ (lfo.table.size(), 48000);

    // Preparing again at a new rate must rebuild every table, not just those whose settings
    // changed.
    prepare (2, 48000.0);
    runSilence (blockSize);
    for (const auto& lfo : processor.bandLfos)
        EXPECT_EQ (lfo.table.size(), 24000);

    // Three cycles a second at the new rate.
    EXPECT_FLOAT_EQ (processor.bandLfos[2].increment * 48000.0f / 24000.0f, 3.0f);
}

TEST_F (BlockPath, ExtremeSettingsKeepTheOutputFinite)
{
    for (const auto rate : { 22050.0, 192000.0 })
    {
        prepare (2, rate);
        // The crossovers are crossed, the gains maxed, and the tempo and song position absurd, all
        // at the lowest and highest rates.
        setParameter (ParamKey::lowMidCrossoverFreq, 20000.0f);
        setParameter (ParamKey::midHighCrossoverFreq, 20.0f);
        setParameter (ParamKey::inputGain, 24.0f);
        setParameter (ParamKey::outputGain, 24.0f);
        playHead.set (1.0e9, -3.5, true);

        const auto output = run (8 * blockSize, sineAt (1000.0, rate));
        for (const auto sample : output)
            ASSERT_TRUE (std::isfinite (sample)) << rate;
    }
}

struct MonoBlockPath : ProcessorFixture
{
    // Prepared with a single channel.
    void SetUp() override { prepare (1); }
};

TEST_F (MonoBlockPath, OnlyChannelZeroIsProcessedAndRightMetersFollowTheLeft)
{
    runSilence (4 * blockSize);
    const auto output = run (24000, sineAt (1000.0));

    float peak = 0.0f;
    for (const auto sample : output)
        peak = juce::jmax (peak, std::abs (sample));
    EXPECT_GT (peak, 0.5f);

    // With one channel, each right-hand meter mirrors the left-hand one.
    EXPECT_FLOAT_EQ (processor.getRmsLevel (0, 1), processor.getRmsLevel (0, 0));
    EXPECT_FLOAT_EQ (processor.getRmsLevel (1, 1), processor.getRmsLevel (1, 0));
    EXPECT_GT (processor.getRmsLevel (1, 0), -20.0f);
}

TEST_F (MonoBlockPath, MonoFeedsHalfTheSampleIntoTheSpectrum)
{
    processor.setFftPreProcessing (1);
    runSilence (8 * blockSize);
    captureSpectrumBlock ([] (int) { return 1.0f; });

    ASSERT_TRUE (processor.fftBlockReady.load());
    // Mono DC at 1.0 arrives in the spectrum buffer as 0.5.
    EXPECT_FLOAT_EQ (processor.fftData[100], 0.5f);
}

TEST_F (BlockPath, FullSpectrumBlocksWaitForTheEditorOrAreDiscarded)
{
    EXPECT_FALSE (processor.fftBlockReady.load());
    processor.setFftPreProcessing (1);
    settle();

    // Fill the FIFO exactly: a full block waits for the sample after it.
    run (2 * 4096 - samplesRun % 4096, [] (int) { return 0.0f; });
    // Clears any handover made while settling, so the next block finds the flag down.
    processor.fftBlockReady = false;

    run (4096, [] (int) { return 1.0f; }); // hands over the silent block, then fills with ones
    ASSERT_TRUE (processor.fftBlockReady.load());
    EXPECT_EQ (processor.fftData[0], 0.0f);

    run (4096, [] (int) { return 2.0f; }); // the block of ones finds the flag set: discarded
    EXPECT_EQ (processor.fftData[0], 0.0f);

    processor.fftBlockReady = false;    // the editor takes the pending block
    run (1, [] (int) { return 0.0f; }); // the block of twos is handed over
    ASSERT_TRUE (processor.fftBlockReady.load());
    EXPECT_FLOAT_EQ (processor.fftData[0], 2.0f);
    EXPECT_FLOAT_EQ (processor.fftData[4095], 2.0f);
    // Only the first 4096 entries are written; entries 4096 to 8191 stay zero.
    EXPECT_EQ (processor.fftData[4096], 0.0f);
    EXPECT_EQ (processor.fftData[8191], 0.0f);
}

TEST_F (BlockPath, PickoffChoosesInputOrOutputGain)
{
    // DC passes the split unchanged; the output gain then takes 24 dB off.
    setAllBands (BandLayout::depth, 0.0f);
    setParameter (ParamKey::outputGain, -24.0f);
    settle();

    // The output gain of -24 dB gives 0.5·0.0631 ≈ 0.0315.
    const auto afterOutputGain = 0.5f * juce::Decibels::decibelsToGain (-24.0f);
    const struct
    {
        int index;
        float expected;
    } cases[] = { { 1, 0.5f }, { 0, afterOutputGain }, { 2, afterOutputGain } };

    for (const auto& c : cases)
    {
        processor.setFftPreProcessing (c.index);
        captureSpectrumBlock ([] (int) { return 0.5f; });
        ASSERT_TRUE (processor.fftBlockReady.load());
        EXPECT_NEAR (processor.fftData[4000], c.expected, 1.0e-3f) << c.index;
    }
}

TEST (UnpreparedBlocks, ComeOutSilentOrWithTheHostsBypassAsTheyCame)
{
    using Processor = audio_plugin::AudioPluginAudioProcessor;
    constexpr int numSamples = 512;

    const struct
    {
        const char* what;
        std::function<void (Processor&)> setUp;
        int numChannels;
    } cases[] = {
        { "before any prepare", [] (Processor&) {}, 2 },
        { "with no channels before any prepare", [] (Processor&) {}, 0 },
        { "after releaseResources", [] (Processor& processor) {
             processor.prepareToPlay (ProcessorFixture::sampleRate, numSamples);
             processor.releaseResources();
         },
          2 },
        { "after a prepare at a rate it refuses", [] (Processor& processor) {
             // A sample rate of 1 Hz is not accepted, so the processor stays unprepared.
             processor.prepareToPlay (1.0, numSamples);
         },
          2 },
        { "with more channels than prepared", [] (Processor& processor) {
             const auto mono = juce::AudioChannelSet::mono();
             juce::AudioProcessor::BusesLayout layout;
             layout.inputBuses.add (mono);
             layout.outputBuses.add (mono);
             ASSERT_TRUE (processor.setBusesLayout (layout));
             processor.prepareToPlay (ProcessorFixture::sampleRate, numSamples);
         },
          2 },
    };

    for (const auto& c : cases)
    {
        for (const auto hostBypassed : { false, true })
        {
            Processor processor;
            c.setUp (processor);
            juce::AudioBuffer<float> buffer (c.numChannels, numSamples);
            juce::MidiBuffer midi;

            for (int block = 0; block < 4; ++block)
            {
                for (int channel = 0; channel < c.numChannels; ++channel)
                    for (int i = 0; i < numSamples; ++i)
                        buffer.setSample (channel, i, sineAt (440.0) (i));

                if (hostBypassed)
                    processor.processBlockBypassed (buffer, midi);
                else
                    processor.processBlock (buffer, midi);

                for (int channel = 0; channel < c.numChannels; ++channel)
                    for (int i = 0; i < numSamples; ++i)
                        ASSERT_EQ (buffer.getSample (channel, i), hostBypassed ? sineAt (440.0) (i) : 0.0f)
                            << c.what << (hostBypassed ? ", bypassed" : "") << ", block " << block << ", channel "
                            << channel << ", sample " << i;
            }
        }
    }
}
