#include "tests/engine/ProcessorFixture.h"
#include "tests/support/HostClock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <random>
#include <tuple>
#include <utility>

namespace
{
using testing_support::HostClock;

/** A host's transport of the test's own: a tempo, a playing state and a
    musical position that the test moves as a host would. Like some hosts,
    it may round the position it reports, report it off by a little, or
    report no tempo or one that is no use. */
class Transport : public juce::AudioPlayHead
{
public:
    juce::Optional<PositionInfo> getPosition() const override
    {
        if (! reportsPosition)
            return {};

        PositionInfo info;
        info.setIsPlaying (playing);
        info.setTimeSignature (TimeSignature { 4, 4 });

        if (reportsTempo)
            info.setBpm (wrongBpm.value_or (bpm));

        if (reportsPpq)
        {
            const auto reported = ppq + offBeats;
            info.setPpqPosition (ticksPerBeat > 0.0 ? std::floor (reported * ticksPerBeat) / ticksPerBeat : reported);
        }

        return info;
    }

    /** Where the transport stands after numSamples more at the present tempo. */
    double ppqAfter (int numSamples, double sampleRate) const { return ppq + numSamples / sampleRate * bpm / 60.0; }

    double bpm = 120.0;
    double ppq = 0.0;
    bool playing = true;
    bool reportsPosition = true;
    bool reportsPpq = true;

    // How the report strays from ppq and bpm: rounded down to ticks (none
    // when 0), moved by offBeats, a tempo other than the one played at.
    double ticksPerBeat = 0.0;
    double offBeats = 0.0;
    bool reportsTempo = true;
    std::optional<double> wrongBpm;
};

/** How far a is ahead of b, in cycles, the shorter way round. */
double cycleDifference (double a, double b)
{
    const auto difference = a - b;
    return difference - std::round (difference);
}

/** The processor as a host drives it through a song: mono, silent audio,
    every band synced, with the relative phases of the table below. */
struct HostSync : testing::Test
{
    static constexpr float relativePhases[] = { 0.0f, 90.0f, -45.0f };

    void prepare (double rate, int newBlockSize, int multiplierIndex)
    {
        sampleRate = rate;
        blockSize = newBlockSize;

        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (juce::AudioChannelSet::mono());
        layout.outputBuses.add (juce::AudioChannelSet::mono());
        ASSERT_TRUE (processor.setBusesLayout (layout));

        for (int band = 0; band < BandLayout::numBands; ++band)
        {
            setParameter (processor, BandLayout::oscillatorKey (band, BandLayout::syncToHost), 1.0f);
            setParameter (processor, BandLayout::oscillatorKey (band, BandLayout::multiplier), (float) multiplierIndex);
            setParameter (processor, BandLayout::oscillatorKey (band, BandLayout::relativePhase), relativePhases[band]);
        }

        processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
        processor.setPlayHead (&transport);
        processor.prepareToPlay (sampleRate, blockSize);
        buffer.setSize (1, blockSize);
        buffer.clear();
    }

    /** Processes one block at the transport's position, in pieces of so many
        samples that the play head gives that position each, then moves the
        transport on by it when it plays. */
    void processBlock (int pieceSamples = std::numeric_limits<int>::max())
    {
        for (int start = 0; start < blockSize; start += pieceSamples)
        {
            juce::AudioBuffer<float> piece (buffer.getArrayOfWritePointers(), 1, start, juce::jmin (pieceSamples, blockSize - start));
            processor.processBlock (piece, midi);
        }

        if (transport.playing)
            transport.ppq = transport.ppqAfter (blockSize, sampleRate);
    }

    /** Where band's oscillator reads its cycle, relative phase included, as a
        fraction of a cycle. */
    double cyclePosition (int band) const
    {
        const auto& lfo = processor.bandLfos[(size_t) band];
        const auto length = (double) lfo.table.size();
        return (lfo.phase + lfo.phaseOffset / WavetableLfo::tableDivisor) / length;
    }

    /** Where the host's position puts band's oscillator, as a fraction of a cycle. */
    double cycleAt (int band, double ppq) const
    {
        return ppq * processor.bandLfos[(size_t) band].multiplier - relativePhases[band] / 360.0;
    }

    /** How far band is ahead of where the transport puts it, in cycles. */
    double aheadOfBeat (int band) const { return cycleDifference (cyclePosition (band), cycleAt (band, transport.ppq)); }

    /** The largest distance of any band from where the transport puts it. */
    double offBeat() const
    {
        auto worst = 0.0;
        for (int band = 0; band < BandLayout::numBands; ++band)
            worst = juce::jmax (worst, std::abs (aheadOfBeat (band)));
        return worst;
    }

    std::array<float, BandLayout::numBands> phases() const
    {
        return { processor.bandLfos[0].phase, processor.bandLfos[1].phase, processor.bandLfos[2].phase };
    }

    audio_plugin::AudioPluginAudioProcessor processor;
    Transport transport;
    juce::AudioBuffer<float> buffer;
    juce::MidiBuffer midi;
    double sampleRate = 48000.0;
    int blockSize = 512;
};

constexpr double onBeat = 1.0e-4;

struct Song
{
    double bpm, sampleRate;
    int blockSize, multiplierIndex;
    const char* noteValue;
};

void PrintTo (const Song& song, std::ostream* stream)
{
    *stream << song.bpm << " BPM, " << song.sampleRate << " Hz / " << song.blockSize << ", " << song.noteValue;
}

struct HostSyncThroughASong : HostSync, testing::WithParamInterface<Song>
{
};

struct Host
{
    const char* what;
    bool playing, reportsPosition, reportsPpq;
};

void PrintTo (const Host& host, std::ostream* stream) { *stream << host.what; }

struct HostSyncWithoutAPlayingPosition : HostSync, testing::WithParamInterface<Host>
{
};

/** A host that plays at a tempo, or a clock of its own, but reports it as
    some hosts do: wrongBpm is the tempo it reports instead of the one played. */
struct StrayingHost
{
    const char* what;
    double bpm;
    int blockSize;
    double ticksPerBeat;
    int samplesOff; // each block's position this many samples early or late, at random
    bool reportsTempo;
    std::optional<double> wrongBpm;
    HostClock clock = HostClock::steady;

    /** The fastest tempo the host plays at. */
    double fastestBpm() const { return ramps() ? testing_support::fastestRampedBpm : bpm; }

    bool ramps() const { return clock == HostClock::ramps || clock == HostClock::turns; }

    /** The host's tick in beats, 0 where it reports exact positions. */
    double tick() const { return ticksPerBeat > 0.0 ? 1.0 / ticksPerBeat : 0.0; }
};

void PrintTo (const StrayingHost& host, std::ostream* stream)
{
    *stream << host.what << ", " << host.bpm << " BPM, blocks of " << host.blockSize;
}

/** The low band a full-depth Square, the output its gain curve: a steady
    level passes the low band only. */
struct HostSyncWithAStrayingHost : HostSync, testing::WithParamInterface<StrayingHost>
{
    static constexpr float level = 0.5f;

    /** Prepares the band, and lets the transport report as the host does. */
    void prepareSquare()
    {
        const auto host = GetParam();
        prepare (48000.0, host.blockSize, 1); // "1/4 Note"
        setParameter (processor, ParamKey::waveshapeLowBand, (float) LfoShape::square);
        setParameter (processor, ParamKey::depthLowBand, 100.0f);

        transport.bpm = host.bpm;
        transport.ticksPerBeat = host.ticksPerBeat;
        transport.reportsTempo = host.reportsTempo;
        transport.wrongBpm = host.wrongBpm;
    }

    /** Processes a block of the level and returns the largest step between
        two samples of the output, from the last block's last sample on.
        While stalls is set, a clock that stands still or repeats a position
        does so. */
    float processLevel()
    {
        const auto host = GetParam();

        if (host.samplesOff != 0)
            transport.offBeats = (random() % 2 == 0 ? host.samplesOff : -host.samplesOff) / sampleRate * transport.bpm / 60.0;

        if (host.clock == HostClock::ramps && transport.playing)
            std::tie (transport.bpm, transport.wrongBpm) = testing_support::rampedTempo (transport.ppq);

        if (host.clock == HostClock::turns && transport.playing)
            transport.bpm = testing_support::turningTempo (transport.ppq);

        const auto standsStill = stalls && host.clock == HostClock::standsStill && blocksPlayed % blocksOf (10.0) >= blocksOf (9.0);
        const auto repeatsEvery50 = host.clock == HostClock::repeatsAPosition || host.clock == HostClock::losesABlock;
        const auto repeats = stalls && repeatsEvery50 && blocksPlayed % 50 == 49;
        const auto losesABlock = repeats && host.clock == HostClock::losesABlock;

        // A host that loses a block goes on from the position it repeats.
        if (losesABlock)
            transport.ppq = lastPpq;

        transport.offBeats = repeats ? lastPpq - transport.ppq : transport.offBeats;
        lastPpq = transport.ppq;
        blocksSinceStill = standsStill || losesABlock ? 0 : blocksSinceStill + 1;
        ++blocksPlayed;

        juce::FloatVectorOperations::fill (buffer.getWritePointer (0), level, blockSize);
        processBlock (host.clock == HostClock::splitsBlocks ? testing_support::splitPieceSamples : blockSize);

        if (standsStill)
            transport.ppq = lastPpq;

        if (repeats)
            transport.offBeats = 0.0;

        auto largest = 0.0f;

        for (int i = 0; i < blockSize; ++i)
        {
            const auto sample = buffer.getSample (0, i);
            largest = juce::jmax (largest, std::abs (sample - lastSample));
            lastSample = sample;
        }

        return largest;
    }

    int blocksOf (double seconds) const { return (int) (seconds * sampleRate) / blockSize; }

    /** Whether the bands had time to rejoin the beat since the host's
        position last stood still; a lost block is known from the block
        after it, and taken up within it. */
    bool rejoined() const { return blocksSinceStill > (GetParam().clock == HostClock::losesABlock ? 0 : blocksOf (0.25)); }

    bool stalls = false;
    int blocksPlayed = 0, blocksSinceStill = 0;
    double lastPpq = 0.0;
    float lastSample = 0.0f;
    std::minstd_rand random;
};
} // namespace

TEST_P (HostSyncThroughASong, StaysOnTheBeatForTenMinutes)
{
    const auto song = GetParam();
    prepare (song.sampleRate, song.blockSize, song.multiplierIndex);
    transport.bpm = song.bpm;

    const auto numBlocks = (juce::int64) (600.0 * sampleRate) / blockSize;
    auto largestCorrection = 0.0;

    for (juce::int64 block = 0; block < numBlocks; ++block)
    {
        // A host's position comes from its sample count, exact at every block.
        transport.ppq = (double) (block * blockSize) / sampleRate * song.bpm / 60.0;

        // How far this block's position moves each band from where the last
        // block left it: what a listener could hear as a jump.
        if (block > 0)
            largestCorrection = juce::jmax (largestCorrection, offBeat());

        processor.processBlock (buffer, midi);
    }

    transport.ppq = (double) (numBlocks * blockSize) / sampleRate * song.bpm / 60.0;
    EXPECT_LT (offBeat(), onBeat);
    EXPECT_LT (largestCorrection, 1.0e-3);
    RecordProperty ("largestCorrectionInCycles", juce::String (largestCorrection, 9).toStdString());
}

INSTANTIATE_TEST_SUITE_P (Songs,
                          HostSyncThroughASong,
                          testing::Values (Song { 97.0, 48000.0, 480, 1, "1/4 Note" },
                                           Song { 140.0, 96000.0, 64, 1, "1/4 Note" },
                                           Song { 133.0, 192000.0, 32, 1, "1/4 Note" },
                                           Song { 120.0, 48000.0, 512, 1, "1/4 Note" },
                                           Song { 103.0, 44100.0, 441, 2, "1/4 Note Triplet" },
                                           Song { 128.0, 88200.0, 128, 5, "1/16 Note" }));

TEST_F (HostSync, FollowsLoopsAndLocatesFromTheNextBlock)
{
    prepare (48000.0, 512, 2); // "1/4 Note Triplet": a 3.5-beat loop is 5.25 cycles
    constexpr double loopStart = 8.0, loopLength = 3.5;
    transport.ppq = loopStart;
    int jumps = 0;

    for (int block = 0; block < 2000; ++block)
    {
        if (transport.ppq >= loopStart + loopLength)
        {
            transport.ppq -= loopLength;
            ++jumps;
        }

        processBlock();
        ASSERT_LT (offBeat(), onBeat) << "block " << block << ", after " << jumps << " loop jumps";
    }

    ASSERT_GT (jumps, 10);

    for (const auto locate : { 17.3, 2.0, 1000.125, 0.0 })
    {
        transport.ppq = locate;
        processBlock();
        EXPECT_LT (offBeat(), onBeat) << "located to " << locate;
    }
}

TEST_F (HostSync, FollowsTempoChangesWhilePlaying)
{
    prepare (96000.0, 256, 3); // "1/8 Note"

    for (int block = 0; block < 6000; ++block)
    {
        // A tempo that jumps, then glides, as the host integrates the position.
        transport.bpm = block < 1000 ? 97.0 : block < 2000 ? 174.0
                                                           : 90.0 + 40.0 * std::sin (block * 0.003);
        processBlock();
        ASSERT_LT (offBeat(), onBeat) << "block " << block << " at " << transport.bpm << " BPM";
    }
}

TEST_F (HostSync, TakesADifferenceAtOnceOnlyWhereRoundingCannotExplainIt)
{
    prepare (48000.0, 512, 1); // "1/4 Note": a tick is 1/1920 cycle
    // A host's tick, and what its rounding and a few samples of jitter leave.
    constexpr double tick = 1.0 / 1920.0;
    const auto rounding = tick + 3.0 / sampleRate * transport.bpm / 60.0;

    const struct
    {
        const char* what;
        double ticks;
        bool leftAlone, atOnce;
    } cases[] = {
        { "half a tick, a host's rounding, is left alone", 0.5, true, false },
        { "two ticks are taken up gradually", 2.0, false, false },
        { "four ticks are taken at once", 4.0, false, true },
    };

    for (const auto& c : cases)
    {
        // A locate puts the bands on the beat first.
        transport.ppq += 0.25;
        processBlock();
        ASSERT_LT (offBeat(), onBeat) << c.what;

        transport.ppq += c.ticks * tick;
        processBlock();
        const auto afterABlock = aheadOfBeat (0);

        for (int block = 0; block < 94; ++block) // two beats
            processBlock();

        const auto afterTwoBeats = aheadOfBeat (0);

        if (c.leftAlone)
        {
            EXPECT_NEAR (afterABlock, -c.ticks * tick, 1.0e-6) << c.what;
            EXPECT_NEAR (afterTwoBeats, -c.ticks * tick, 1.0e-6) << c.what;
        }
        else if (c.atOnce)
        {
            EXPECT_NEAR (afterABlock, 0.0, 1.0e-6) << c.what;
        }
        else
        {
            EXPECT_GT (afterABlock, -c.ticks * tick) << c.what << ": some in the first block";
            EXPECT_LT (afterABlock, -0.5 * c.ticks * tick) << c.what << ": not the most of it";
            EXPECT_LE (std::abs (afterTwoBeats), rounding) << c.what << ": all but rounding within two beats";
        }
    }
}

TEST_F (HostSync, PlacesABandOnTheBeatOnceItsSyncTurnsOn)
{
    prepare (48000.0, 512, 1);
    setParameter (processor, ParamKey::syncToHostLowBand, 0.0f);

    for (int block = 0; block < 100; ++block)
        processBlock();

    ASSERT_GT (offBeat(), 0.01) << "the free band has left the beat";

    setParameter (processor, ParamKey::syncToHostLowBand, 1.0f);
    processBlock();
    EXPECT_LT (offBeat(), onBeat);
}

TEST_P (HostSyncWithoutAPlayingPosition, RunsFreeAtTheTempo)
{
    const auto host = GetParam();

    // 120 BPM in quarter notes steps exactly one table entry a sample.
    prepare (48000.0, 480, 1);
    transport.ppq = 5.3;
    processBlock(); // the transport starts: the bands take the position

    transport.playing = host.playing;
    transport.reportsPosition = host.reportsPosition;
    transport.reportsPpq = host.reportsPpq;
    const auto before = phases();
    constexpr int numBlocks = 77;

    for (int block = 0; block < numBlocks; ++block)
        processBlock();

    for (size_t band = 0; band < before.size(); ++band)
    {
        const auto& lfo = processor.bandLfos[band];
        ASSERT_FLOAT_EQ (lfo.increment, 1.0f);
        EXPECT_NEAR (lfo.phase, std::fmod (before[band] + numBlocks * 480.0f, (float) lfo.table.size()), 0.05f)
            << "band " << band;
    }
}

INSTANTIATE_TEST_SUITE_P (Hosts,
                          HostSyncWithoutAPlayingPosition,
                          testing::Values (Host { "stopped at a position", false, true, true },
                                           Host { "no position at all after playing", true, false, false },
                                           Host { "playing with a tempo but no musical position", true, true, false }));

TEST_P (HostSyncWithAStrayingHost, KeepsTheBeatWithoutSteps)
{
    prepareSquare();

    // A second in which the gains settle and the bands find the tempo: 120
    // BPM until a host without one has moved on a few blocks.
    for (int block = 0; block < blocksOf (1.0); ++block)
        processLevel();

    auto syncedStep = 0.0f;
    auto worstOffBeat = 0.0, paceOff = 0.0;
    stalls = true;

    for (int block = 0; block < blocksOf (600.0); ++block)
    {
        const auto playedBpm = transport.bpm;
        syncedStep = juce::jmax (syncedStep, processLevel());
        paceOff += std::abs (processor.bandLfos[0].bpm.load() / playedBpm - 1.0);

        if (rejoined())
            worstOffBeat = juce::jmax (worstOffBeat, offBeat());
    }

    stalls = false;
    EXPECT_LT (worstOffBeat, 0.01) << "over 10 minutes";
    RecordProperty ("worstOffBeatInCycles", juce::String (worstOffBeat, 6).toStdString());

    // Through a ramp the bands go at the pace the host's positions keep
    // where they are, not where they were a beat before.
    paceOff /= blocksOf (600.0);
    EXPECT_LT (paceOff, 1.0e-3) << "the bands' pace against the host's, on average";
    RecordProperty ("meanPaceOff", juce::String (paceOff, 6).toStdString());

    // Every pass of a loop finds each band where the first pass found it:
    // how far ahead of the beat they are spreads over no more than that.
    // A loop over a ramp changes the pace at every pass, which the bands
    // cannot know before the positions show it: that loop is played where the
    // tempo holds, from the end of a ramp on.
    constexpr double loopLength = 3.5;
    const auto ramps = GetParam().ramps();
    const auto loopStart = ramps ? 96.0 * std::ceil (transport.ppq / 96.0) + testing_support::tempoHoldsFrom (GetParam().clock) : std::ceil (transport.ppq);
    transport.ppq = ramps ? loopStart - 1.0 : loopStart;

    while (transport.ppq < loopStart)
        processLevel();

    std::array<double, BandLayout::numBands> lowest, highest;
    lowest.fill (1.0);
    highest.fill (-1.0);

    for (int passes = 0; passes < 8;)
    {
        if (transport.ppq >= loopStart + loopLength)
        {
            transport.ppq -= loopLength;
            ++passes;
        }

        processLevel();

        for (size_t band = 0; band < lowest.size(); ++band)
        {
            lowest[band] = juce::jmin (lowest[band], aheadOfBeat ((int) band));
            highest[band] = juce::jmax (highest[band], aheadOfBeat ((int) band));
        }
    }

    // A host that counts in ticks coarser than that jumps to a position
    // known to a tick.
    for (size_t band = 0; band < lowest.size(); ++band)
        EXPECT_LT (highest[band] - lowest[band], juce::jmax (1.0e-3, GetParam().tick())) << "band " << band << " over the loop's passes";

    // A locate is followed from the block after it, and steadily afterwards,
    // whether a host's position moves far or hardly at all.
    for (const auto locate : { 0.05, 0.3, -100.7, 1000.125 })
    {
        transport.ppq += locate;

        for (int block = 0; block < 20; ++block)
        {
            processLevel();
            ASSERT_LT (offBeat(), juce::jmax (0.01, GetParam().tick())) << "block " << block << " after a locate by " << locate;
        }
    }

    // The same band running on at the fastest tempo the host played while
    // the transport is stopped, as a free band runs.
    transport.playing = false;
    transport.reportsTempo = true;
    transport.wrongBpm.reset();
    transport.bpm = GetParam().fastestBpm();
    auto freeStep = 0.0f;

    for (int block = 0; block < blocksOf (60.0); ++block)
        freeStep = juce::jmax (freeStep, processLevel());

    EXPECT_LE (syncedStep, 1.5f * freeStep);
    RecordProperty ("stepAgainstFree", juce::String (syncedStep / freeStep, 3).toStdString());
}

INSTANTIATE_TEST_SUITE_P (Hosts,
                          HostSyncWithAStrayingHost,
                          testing::Values (StrayingHost { "rounds down to 1/1920 beat", 96.0, 16, 1920.0, 0, true, {} },
                                           StrayingHost { "rounds down to 1/1920 beat", 96.0, 512, 1920.0, 0, true, {} },
                                           StrayingHost { "rounds down to 1/1920 beat", 133.0, 16, 1920.0, 0, true, {} },
                                           StrayingHost { "rounds down to 1/1920 beat", 133.0, 512, 1920.0, 0, true, {} },
                                           StrayingHost { "a sample off either way", 120.0, 64, 0.0, 1, true, {} },
                                           StrayingHost { "no tempo", 90.0, 512, 0.0, 0, false, {} },
                                           StrayingHost { "tempo 0", 90.0, 512, 0.0, 0, true, 0.0 },
                                           StrayingHost { "tempo NaN", 90.0, 512, 0.0, 0, true, std::numeric_limits<double>::quiet_NaN() },
                                           StrayingHost { "tempo 1e9", 90.0, 512, 0.0, 0, true, 1.0e9 },
                                           StrayingHost { "no tempo, rounds down to 1/1920 beat", 90.0, 16, 1920.0, 0, false, {} },
                                           StrayingHost { "no tempo, rounds down to 1/1920 beat", 90.0, 512, 1920.0, 0, false, {} },
                                           StrayingHost { "ramps, reporting the nominal tempo", 97.0, 16, 0.0, 0, true, {}, HostClock::ramps },
                                           StrayingHost { "ramps, reporting the nominal tempo", 97.0, 512, 0.0, 0, true, {}, HostClock::ramps },
                                           StrayingHost { "a clock 1.5 % fast", 121.8, 512, 0.0, 0, true, 120.0 },
                                           StrayingHost { "a clock 1 % slow", 118.8, 4096, 0.0, 0, true, 120.0 },
                                           StrayingHost { "stands still for a second", 120.0, 512, 0.0, 0, true, {}, HostClock::standsStill },
                                           StrayingHost { "repeats a position", 120.0, 512, 0.0, 0, true, {}, HostClock::repeatsAPosition },
                                           StrayingHost { "rounds down to 1/960 beat", 120.0, 64, 960.0, 0, true, {} },
                                           StrayingHost { "rounds down to 1/480 beat", 120.0, 512, 480.0, 0, true, {} },
                                           StrayingHost { "rounds down to 1/480 beat", 120.0, 32, 480.0, 0, true, {} },
                                           StrayingHost { "rounds down to 1/96 beat", 120.0, 512, 96.0, 0, true, {} },
                                           StrayingHost { "rounds down to 1/96 beat", 120.0, 64, 96.0, 0, true, {} },
                                           StrayingHost { "splits each block 200/200/112", 120.0, 512, 0.0, 0, true, {}, HostClock::splitsBlocks },
                                           StrayingHost { "loses a block", 120.0, 512, 0.0, 0, true, {}, HostClock::losesABlock },
                                           StrayingHost { "no tempo, a ramp that turns", 97.0, 512, 0.0, 0, false, {}, HostClock::turns },
                                           StrayingHost { "no tempo, a ramp that turns", 97.0, 16, 0.0, 0, false, {}, HostClock::turns }));
