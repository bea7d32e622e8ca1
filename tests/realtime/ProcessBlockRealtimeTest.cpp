/*
 * Checks that the processor's audio callback makes no heap calls and takes no locks. A first test
 * proves that RealtimeWatch sees each kind of call; after that, faultOfBlock runs one processBlock
 * or processBlockBypassed under a watch and turns its counts into a message. Four suites drive the
 * processor as hosts do: every block length up to the prepared size with changes in between,
 * automation on every band at several rates, prepares in and out of protocol with blocks past the
 * maximum, and the first change after a prepare or a state restore. Faults from all blocks are
 * gathered and reported once at each test's end.
 */
#include "engine/PluginProcessor.h"
#include "tests/realtime/RealtimeWatch.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <mutex>

namespace
{
using audio_plugin::AudioPluginAudioProcessor;

// The first suite's rate and block size; Transport also converts samples to seconds and beats at
// this rate, whatever rate the processor was prepared at.
constexpr double sampleRate = 48000.0;
constexpr int preparedBlockSize = 512;

// Goes through the parameter's own setValueNotifyingHost, so the value is normalised to 0..1 and
// listeners hear it just as they hear host automation.
void setNormalised (AudioPluginAudioProcessor& processor, int key, float normalisedValue)
{
    processor.valueTreeState.getParameter (paramNames().at (key))->setValueNotifyingHost (normalisedValue);
}

//==============================================================================
// Written through volatile pointers so the compiler cannot drop the heap
// calls that the watch must see.
int* volatile intSink = nullptr;
float* volatile floatSink = nullptr;

struct WatchCase
{
    const char* what;
    std::function<void()> action;
    bool allocates;
    bool locks;
};

// Each case runs under a fresh watch, whose constructor zeros the counts, so one row's calls
// cannot show up in the next; the arithmetic row checks that a plain store reads zero on both
// counters.
TEST (RealtimeWatch, SeesEveryKindOfHeapCallAndLock)
{
    juce::CriticalSection criticalSection;
    std::mutex mutex;

    const WatchCase cases[] = {
        { "operator new and delete", [] { intSink = new int (1); delete intSink; }, true, false },
        { "juce::HeapBlock", [] { juce::HeapBlock<float> block (64); floatSink = block.get(); }, true, false },
        { "juce::CriticalSection", [&] { const juce::ScopedLock lock (criticalSection); }, false, true },
        { "std::mutex", [&] { const std::lock_guard<std::mutex> lock (mutex); }, false, true },
        { "arithmetic", [] { floatSink = nullptr; }, false, false },
    };

    for (const auto& watchCase : cases)
    {
        RealtimeWatch watch;
        watchCase.action();
        EXPECT_EQ (watch.heapCalls() > 0, watchCase.allocates) << watchCase.what;
        EXPECT_EQ (watch.locks() > 0, watchCase.locks) << watchCase.what;
    }
}

//==============================================================================
/** Processes the block under the watch and tells what it did that an audio
    thread must not, if anything. */
juce::String faultOfBlock (AudioPluginAudioProcessor& processor, juce::AudioBuffer<float>& block, juce::MidiBuffer& midi,
                           bool hostBypassed = false)
{
    // The counts are copied out inside the inner scope so that the watch is gone before the
    // message is built: building a juce::String allocates, and those calls must not be counted
    // against the block.
    int heapCalls = 0, locks = 0;
    {
        RealtimeWatch watch;

        if (hostBypassed)
            processor.processBlockBypassed (block, midi);
        else
            processor.processBlock (block, midi);

        heapCalls = watch.heapCalls();
        locks = watch.locks();
    }

    // An empty string means a clean block, and every caller tests isNotEmpty; otherwise three
    // allocations and one lock read "3 heap calls, 1 locks".
    if (heapCalls == 0 && locks == 0)
        return {};

    return juce::String (heapCalls) + " heap calls, " + juce::String (locks) + " locks";
}

//==============================================================================
/** A host transport of the test's own: playing, with a tempo, and a musical
    position that moves on with every block. */
class Transport : public juce::AudioPlayHead
{
public:
    Transport()
    {
        position.setBpm (bpm);
        position.setIsPlaying (true);
        moveTo (0);
    }

    juce::Optional<PositionInfo> getPosition() const override { return position; }

    // Adds the block's length in beats before moveTo copies ppq into the position: at 128 bpm and
    // 48000 Hz a 512-sample block adds 512 / 48000 * 128 / 60, about 0.0228 beats.
    void advance (int numSamples)
    {
        ppq += numSamples / sampleRate * bpm / 60.0;
        moveTo (samples + numSamples);
    }

    // Only later advances use the new tempo; the beats counted so far stay, so the position does
    // not jump.
    void setBpm (double newBpm)
    {
        bpm = newBpm;
        position.setBpm (bpm);
    }

    void setPlaying (bool shouldPlay) { position.setIsPlaying (shouldPlay); }

private:
    void moveTo (juce::int64 newSamples)
    {
        samples = newSamples;
        position.setTimeInSamples (samples);
        position.setTimeInSeconds ((double) samples / sampleRate);
        position.setPpqPosition (ppq);
    }

    PositionInfo position;
    double bpm = 128.0;
    double ppq = 0.0;
    juce::int64 samples = 0;
};

struct Layout
{
    const char* name;
    juce::AudioChannelSet channels;
};

void PrintTo (const Layout& layout, std::ostream* stream) { *stream << layout.name; }

class ProcessBlockRealtime : public testing::TestWithParam<Layout>
{
protected:
    // The layout is set first, then the parameters, then the prepare; ASSERT_TRUE ends the test
    // here if the processor refuses the layout.
    void SetUp() override
    {
        const auto channels = GetParam().channels;
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (channels);
        layout.outputBuses.add (channels);
        ASSERT_TRUE (processor.setBusesLayout (layout));

        // Three different shapes, none bypassed; the low band runs free.
        set (ParamKey::waveshapeLowBand, 3 / 6.0f);  // "Triangle"
        set (ParamKey::waveshapeMidBand, 2 / 6.0f);  // "Square"
        set (ParamKey::waveshapeHighBand, 5 / 6.0f); // "Hills"
        set (ParamKey::syncToHostLowBand, 0.0f);
        set (ParamKey::depthLowBand, 1.0f);

        processor.setPlayHead (&transport);
        // The base class is given rate and block size before prepareToPlay, as a host does, so the
        // processor's getters agree with the prepare.
        processor.setRateAndBufferSizeDetails (sampleRate, preparedBlockSize);
        processor.prepareToPlay (sampleRate, preparedBlockSize);
    }

    void set (int key, float normalisedValue) { setNormalised (processor, key, normalisedValue); }

    /** What a host and an open editor do between two blocks: one oscillator
        setting changes (so that band rebuilds in the next block), now and
        then a band's switch flips, the host's bypass comes or goes, the
        transport stops and restarts or the tempo moves, and the spectrum
        takes its block and switches pick-off point. */
    void changeBeforeBlock (int blockIndex)
    {
        // Block b changes band b % numBands, and the setting moves on once every numBands blocks,
        // so within numBands * numOscillatorSettings blocks each band gets each setting; the new
        // value lies in 0.2 to 1.0.
        const auto band = blockIndex % BandLayout::numBands;
        const auto setting = (blockIndex / BandLayout::numBands) % BandLayout::numOscillatorSettings;
        set (BandLayout::oscillatorKey (band, (BandLayout::OscillatorSetting) setting), 0.2f + 0.8f * random.nextFloat());

        // Every seventh block picks bypass, mute or solo in turn and sets it to 0 or 1, the value
        // switching every 21 blocks: block 28 gives (28 / 7) % 3 = 1, the mute, and (28 / 21) % 2
        // = 1, on.
        if (blockIndex % 7 == 0)
        {
            const int switches[] = { BandLayout::bypassedKey (band), BandLayout::muteKey (band), BandLayout::soloKey (band) };
            set (switches[(blockIndex / 7) % 3], (float) ((blockIndex / 21) % 2));
        }

        // Blocks 30 to 39 of every 40 run through processBlockBypassed.
        hostBypassed = blockIndex % 40 >= 30;

        transport.setPlaying (blockIndex % 16 != 0);

        // nextInt (90) gives 0 to 89, so the tempo lands between 90 and 179 bpm.
        if (blockIndex % 50 == 0)
            transport.setBpm (90.0 + random.nextInt (90));

        // Every eighth block clears fftBlockReady with release ordering, the editor's side of
        // taking the spectrum block.
        if (blockIndex % 8 == 0)
            processor.fftBlockReady.store (false, std::memory_order_release);

        // The pick-off point alternates with every block, from blockIndex % 2.
        processor.setFftPreProcessing (blockIndex % 2);
    }

    AudioPluginAudioProcessor processor;
    Transport transport;
    juce::Random random { 1234 };
    bool hostBypassed = false;
};

TEST_P (ProcessBlockRealtime, NoBlockUpToThePreparedLengthAllocatesOrLocks)
{
    const auto numChannels = GetParam().channels.size();
    // One buffer of the full prepared size; each block looks at its start and is made before
    // faultOfBlock, so its own construction is not counted.
    juce::AudioBuffer<float> hostBuffer (numChannels, preparedBlockSize);
    juce::MidiBuffer midi;
    juce::StringArray faults;

    // numSamples is also the block index, so lengths run from 1 to the prepared 512 and each
    // length gets its own round of changes.
    for (int numSamples = 1; numSamples <= preparedBlockSize; ++numSamples)
    {
        changeBeforeBlock (numSamples);

        for (int channel = 0; channel < numChannels; ++channel)
            for (int i = 0; i < numSamples; ++i)
                hostBuffer.setSample (channel, i, random.nextFloat() - 0.5f);

        // The host hands over the first numSamples of its own buffer.
        juce::AudioBuffer<float> block (hostBuffer.getArrayOfWritePointers(), numChannels, numSamples);

        if (const auto fault = faultOfBlock (processor, block, midi, hostBypassed); fault.isNotEmpty())
            faults.add ("block of " + juce::String (numSamples) + ": " + fault);

        // ASSERT_TRUE stops the test at the first length whose peak on a channel is not finite.
        for (int channel = 0; channel < numChannels; ++channel)
            ASSERT_TRUE (std::isfinite (block.getMagnitude (channel, 0, numSamples))) << "block of " << numSamples;

        transport.advance (numSamples);
    }

    // Faults from every length are listed together, one per line, so a single run shows all the
    // lengths that allocated or locked.
    EXPECT_TRUE (faults.isEmpty()) << faults.joinIntoString ("\n");

    // The blocks really modulated: every band was rebuilt at the prepared rate.
    for (const auto& lfo : processor.bandLfos)
        EXPECT_EQ (lfo.table.size(), (int) sampleRate / WavetableLfo::tableDivisor) << "band " << lfo.bandIndex;
}

INSTANTIATE_TEST_SUITE_P (Layouts, ProcessBlockRealtime,
                          testing::Values (Layout { "Stereo", juce::AudioChannelSet::stereo() },
                                           Layout { "Mono", juce::AudioChannelSet::mono() }),
                          [] (const testing::TestParamInfo<Layout>& layout) { return std::string (layout.param.name); });
//==============================================================================
struct BlockSetting
{
    double rate;
    int blockSize;
};

// Prints an instance as, for example, "96000 Hz, 64".
void PrintTo (const BlockSetting& setting, std::ostream* stream) { *stream << setting.rate << " Hz, " << setting.blockSize; }

class AutomatedBlocksRealtime : public testing::TestWithParam<BlockSetting>
{
protected:
    // Keeps the processor's own bus layout and prepares at this instance's rate and block size;
    // the test feeds two channels.
    void SetUp() override
    {
        processor.setPlayHead (&transport);
        processor.setRateAndBufferSizeDetails (GetParam().rate, GetParam().blockSize);
        processor.prepareToPlay (GetParam().rate, GetParam().blockSize);
    }

    /** An automation lane on depth, skew, waveshape and invert of every band. */
    void automate (int block)
    {
        // Each band runs 11 blocks ahead of the one before, so bands change out of step: block 3
        // on band 1 gives k = 14, so depth 0.14, skew 14 / 36, waveshape (14 / 5) % 7 / 6 = 2 / 6
        // and invert (14 / 9) % 2 = 1.
        for (int band = 0; band < BandLayout::numBands; ++band)
        {
            auto key = [band] (BandLayout::OscillatorSetting setting) { return BandLayout::oscillatorKey (band, setting); };
            const auto k = block + 11 * band;
            set (key (BandLayout::depth), (float) (k % 100) / 100.0f);
            set (key (BandLayout::skew), (float) (k % 37) / 36.0f);
            set (key (BandLayout::waveshape), (float) ((k / 5) % 7) / 6.0f);
            set (key (BandLayout::invert), (float) ((k / 9) % 2));
        }
    }

    void set (int key, float normalisedValue) { setNormalised (processor, key, normalisedValue); }

    AudioPluginAudioProcessor processor;
    Transport transport;
};

TEST_P (AutomatedBlocksRealtime, BlocksWhoseSettingsChangeEveryBlockNeitherAllocateNorLock)
{
    const auto blockSize = GetParam().blockSize;
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    juce::Random random (99);
    juce::StringArray faults;

    // Long enough for many builds to start, be overtaken by newer settings and end.
    const auto numBlocks = (int) (0.2 * GetParam().rate) / blockSize;

    for (int block = 0; block < numBlocks; ++block)
    {
        automate (block);

        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < blockSize; ++i)
                buffer.setSample (channel, i, random.nextFloat() - 0.5f);

        if (const auto fault = faultOfBlock (processor, buffer, midi); fault.isNotEmpty())
            faults.add ("block " + juce::String (block) + ": " + fault);

        ASSERT_TRUE (std::isfinite (buffer.getMagnitude (0, blockSize))) << "block " << block;
        transport.advance (blockSize);
    }

    EXPECT_TRUE (faults.isEmpty()) << faults.joinIntoString ("\n");

    // Each band's table holds (int) rate / tableDivisor entries, the size for this instance's
    // rate.
    for (const auto& lfo : processor.bandLfos)
        EXPECT_EQ (lfo.table.size(), (int) GetParam().rate / WavetableLfo::tableDivisor) << "band " << lfo.bandIndex;
}

INSTANTIATE_TEST_SUITE_P (Settings, AutomatedBlocksRealtime,
                          testing::Values (BlockSetting { 48000.0, 512 }, BlockSetting { 96000.0, 64 },
                                           BlockSetting { 192000.0, 32 }, BlockSetting { 44100.0, 1 }));

//==============================================================================
TEST (PreparesRealtime, NoBlockOfAnyLengthAllocatesOrLocksAfterAnyPrepare)
{
    constexpr auto maxBlock = AudioPluginAudioProcessor::maxBlockSize;

    // One after another, as a host prepares again: proper, out of protocol,
    // and some that leave the processor unprepared.
    const struct
    {
        double rate;
        int blockSize;
    } prepares[] = { { sampleRate, preparedBlockSize },
                     { sampleRate, 0 },
                     { 96000.0, 64 },
                     { sampleRate, -preparedBlockSize },
                     { std::nan (""), preparedBlockSize },
                     { sampleRate, INT_MAX },
                     { 1.0e9, preparedBlockSize },
                     { 44100.0, 1 } };

    // Lengths sit on either side of 64, 512 and maxBlockSize and go past the maximum up to three
    // times it plus five, so every prepare meets blocks both shorter and longer than it announced.
    const int lengths[] = { 1, 63, 64, 65, 512, 513, 4 * 512 + 7, maxBlock, maxBlock + 1, 3 * maxBlock + 5 };

    AudioPluginAudioProcessor processor;
    Transport transport;
    processor.setPlayHead (&transport);
    // The buffer is resized outside faultOfBlock, so setSize's allocation is not counted.
    juce::AudioBuffer<float> buffer;
    juce::MidiBuffer midi;
    juce::Random random (77);
    juce::StringArray faults;
    // Every other block comes with the host's bypass on.
    auto hostBypassed = false;

    for (const auto& prepare : prepares)
    {
        processor.setRateAndBufferSizeDetails (prepare.rate, prepare.blockSize);
        processor.prepareToPlay (prepare.rate, prepare.blockSize);

        for (const auto length : lengths)
        {
            // Every block also brings a new shape to every band, to be built over the blocks to come.
            for (int band = 0; band < BandLayout::numBands; ++band)
                setNormalised (processor, BandLayout::oscillatorKey (band, BandLayout::waveshape), random.nextFloat());

            buffer.setSize (2, length);

            for (int channel = 0; channel < 2; ++channel)
                for (int i = 0; i < length; ++i)
                    buffer.setSample (channel, i, random.nextFloat() - 0.5f);

            // Toggled before each block, so the first block is bypassed; with ten lengths per
            // prepare, each prepare also begins with a bypassed block.
            hostBypassed = ! hostBypassed;

            if (const auto fault = faultOfBlock (processor, buffer, midi, hostBypassed); fault.isNotEmpty())
                faults.add (juce::String (prepare.rate) + " Hz, " + juce::String (prepare.blockSize) + ", block of "
                            + juce::String (length) + ": " + fault);

            ASSERT_TRUE (std::isfinite (buffer.getMagnitude (0, length))) << prepare.rate << " Hz, block of " << length;
            transport.advance (length);
        }
    }

    EXPECT_TRUE (faults.isEmpty()) << faults.joinIntoString ("\n");
}

//==============================================================================
/** A state whose every band has a new waveshape, skew, depth and invert. */
juce::MemoryBlock stateWithNewShapes()
{
    // A separate processor, never prepared, whose state is built before any watch exists: band b
    // gets waveshape (2 + b) / 6, skew 0.2 + 0.3 b (0.2, 0.5, 0.8 for the first three), depth 0.4
    // and invert on.
    AudioPluginAudioProcessor source;

    for (int band = 0; band < BandLayout::numBands; ++band)
    {
        auto key = [band] (BandLayout::OscillatorSetting setting) { return BandLayout::oscillatorKey (band, setting); };
        setNormalised (source, key (BandLayout::waveshape), (float) (2 + band) / 6.0f);
        setNormalised (source, key (BandLayout::skew), 0.2f + 0.3f * (float) band);
        setNormalised (source, key (BandLayout::depth), 0.4f);
        setNormalised (source, key (BandLayout::invert), 1.0f);
    }

    juce::MemoryBlock state;
    source.getStateInformation (state);
    return state;
}

class CornerBlocksRealtime : public testing::TestWithParam<BlockSetting>
{
};

TEST_P (CornerBlocksRealtime, TheFirstChangeAfterAPrepareAndARestoreWhilePlayingNeitherAllocateNorLock)
{
    const auto rate = GetParam().rate;
    const auto blockSize = GetParam().blockSize;
    const auto restoredState = stateWithNewShapes();

    const struct
    {
        const char* what;
        std::function<void (AudioPluginAudioProcessor&)> change;
    } corners[] = {
        { "the first change after a prepare", [] (AudioPluginAudioProcessor& processor) {
             for (int band = 0; band < BandLayout::numBands; ++band)
                 setNormalised (processor, BandLayout::oscillatorKey (band, BandLayout::waveshape), 2 / 6.0f);
         } },
        { "a state restored while playing", [&restoredState] (AudioPluginAudioProcessor& processor) {
             processor.setStateInformation (restoredState.getData(), (int) restoredState.getSize());
         } },
    };

    // Each corner gets its own processor and transport, so the first corner's change and builds
    // cannot carry into the second.
    for (const auto& corner : corners)
    {
        AudioPluginAudioProcessor processor;
        Transport transport;
        processor.setPlayHead (&transport);
        processor.setRateAndBufferSizeDetails (rate, blockSize);
        processor.prepareToPlay (rate, blockSize);

        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        juce::Random random (5);
        juce::StringArray faults;

        // Fills fresh input, checks the block and advances the transport; it changes no parameter,
        // so after the first 50 blocks only the corner's change can start a build.
        auto runBlocks = [&] (int count, const char* when) {
            for (int block = 0; block < count; ++block)
            {
                for (int channel = 0; channel < 2; ++channel)
                    for (int i = 0; i < blockSize; ++i)
                        buffer.setSample (channel, i, random.nextFloat() - 0.5f);

                if (const auto fault = faultOfBlock (processor, buffer, midi); fault.isNotEmpty())
                    faults.add (juce::String (when) + " block " + juce::String (block) + ": " + fault);

                transport.advance (blockSize);
            }
        };

        runBlocks (50, "before the change,");
        corner.change (processor);
        // A tenth of a second of blocks after the change: 4800 / 64 = 75 at 48000 Hz, 19200 / 32 =
        // 600 at 192000 Hz and 38400 / 32 = 1200 at 384000 Hz.
        runBlocks ((int) (0.1 * rate) / blockSize, "after the change,");

        EXPECT_TRUE (faults.isEmpty()) << corner.what << "\n"
                                       << faults.joinIntoString ("\n");

        // By then no band may still be building, so each build the change started ended within
        // that tenth of a second.
        for (const auto& lfo : processor.bandLfos)
            EXPECT_FALSE (lfo.isBuilding()) << corner.what << ", band " << lfo.bandIndex;
    }
}

INSTANTIATE_TEST_SUITE_P (Settings, CornerBlocksRealtime,
                          testing::Values (BlockSetting { 48000.0, 64 }, BlockSetting { 192000.0, 32 },
                                           BlockSetting { 384000.0, 32 }));
} // namespace
