#include "engine/PluginProcessor.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
/** A host's transport of the test's own: a tempo, a playing state and a
    musical position that the test moves as a host would. */
class Transport : public juce::AudioPlayHead
{
public:
    juce::Optional<PositionInfo> getPosition() const override
    {
        if (! reportsPosition)
            return {};

        PositionInfo info;
        info.setBpm (bpm);
        info.setIsPlaying (playing);
        info.setTimeSignature (TimeSignature { 4, 4 });

        if (reportsPpq)
            info.setPpqPosition (ppq);

        return info;
    }

    /** Where the transport stands after numSamples more at the present tempo. */
    double ppqAfter (int numSamples, double sampleRate) const { return ppq + numSamples / sampleRate * bpm / 60.0; }

    double bpm = 120.0;
    double ppq = 0.0;
    bool playing = true;
    bool reportsPosition = true;
    bool reportsPpq = true;
};

/** How far a is from b, in cycles, the shorter way round. */
double cycleDistance (double a, double b)
{
    const auto difference = std::abs (a - b);
    const auto wrapped = difference - std::floor (difference);
    return juce::jmin (wrapped, 1.0 - wrapped);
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
            set (BandLayout::oscillatorKey (band, BandLayout::syncToHost), 1.0f);
            set (BandLayout::oscillatorKey (band, BandLayout::multiplier), (float) multiplierIndex);
            set (BandLayout::oscillatorKey (band, BandLayout::relativePhase), relativePhases[band]);
        }

        processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
        processor.setPlayHead (&transport);
        processor.prepareToPlay (sampleRate, blockSize);
        buffer.setSize (1, blockSize);
        buffer.clear();
    }

    void set (int key, float plainValue)
    {
        auto* parameter = processor.valueTreeState.getParameter (paramNames().at (key));
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
    }

    /** Processes one block at the transport's position, then moves the
        transport on by it when it plays. */
    void processBlock()
    {
        processor.processBlock (buffer, midi);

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

    /** The largest distance of any band from where the transport puts it. */
    double offBeat() const
    {
        auto worst = 0.0;
        for (int band = 0; band < BandLayout::numBands; ++band)
            worst = juce::jmax (worst, cycleDistance (cyclePosition (band), cycleAt (band, transport.ppq)));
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
