#include "tests/engine/ProcessorFixture.h"
#include "tests/support/HeapBytes.h"

#include <climits>
#include <cmath>
#include <limits>

namespace
{
using Processor = audio_plugin::AudioPluginAudioProcessor;

constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
constexpr int numChannels = 2;

/** Prepares as a host does, telling the processor the rate and block size first. */
void hostPrepare (Processor& processor, double rate, int maxBlock)
{
    processor.setRateAndBufferSizeDetails (rate, maxBlock);
    processor.prepareToPlay (rate, maxBlock);
}

/** Every band modulating with its own shape, the low band free at 7 Hz. */
void setModulatingBands (Processor& processor)
{
    setParameter (processor, ParamKey::waveshapeLowBand, 2.0f);
    setParameter (processor, ParamKey::waveshapeMidBand, 6.0f);
    setParameter (processor, ParamKey::waveshapeHighBand, 1.0f);
    setParameter (processor, ParamKey::syncToHostLowBand, 0.0f);
    setParameter (processor, ParamKey::rateLowBand, 7.0f);
    setParameter (processor, ParamKey::depthMidBand, 100.0f);
}

void fillWithNoise (juce::AudioBuffer<float>& buffer, juce::Random& random)
{
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample (channel, i, random.nextFloat() - 0.5f);
}

/** The largest magnitude of a few blocks of noise through the processor, or
    NaN when any sample came out not finite. */
float loudestOfBlocks (Processor& processor, int numBlocks)
{
    juce::AudioBuffer<float> buffer (numChannels, blockSize);
    juce::MidiBuffer midi;
    juce::Random random (3);
    auto loudest = 0.0f;

    for (int block = 0; block < numBlocks; ++block)
    {
        fillWithNoise (buffer, random);
        processor.processBlock (buffer, midi);

        for (int channel = 0; channel < numChannels; ++channel)
        {
            const auto magnitude = buffer.getMagnitude (channel, 0, blockSize);

            if (! std::isfinite (magnitude))
                return std::numeric_limits<float>::quiet_NaN();

            loudest = juce::jmax (loudest, magnitude);
        }
    }

    return loudest;
}

/** A processor with a play head of its own. */
struct HostedProcessor
{
    HostedProcessor()
    {
        setModulatingBands (processor);
        processor.setPlayHead (&playHead);
    }

    void process (juce::AudioBuffer<float>& buffer) { processor.processBlock (buffer, midi); }

    Processor processor;
    TestPlayHead playHead;
    juce::MidiBuffer midi;
};

testing::AssertionResult sameAudio (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    for (int channel = 0; channel < a.getNumChannels(); ++channel)
        for (int i = 0; i < a.getNumSamples(); ++i)
            if (a.getSample (channel, i) != b.getSample (channel, i))
                return testing::AssertionFailure() << "channel " << channel << ", sample " << i << ": "
                                                   << a.getSample (channel, i) << " against " << b.getSample (channel, i);

    return testing::AssertionSuccess();
}

/** Whether two processors show the same to a host and the window: meters,
    spectrum hand-over, oscillator phases and tables. A spectrum block handed
    over is taken, as the window takes it. */
testing::AssertionResult sameState (Processor& a, Processor& b)
{
    for (int meter = 0; meter < 4; ++meter)
        if (a.getRmsLevel (meter / 2, meter % 2) != b.getRmsLevel (meter / 2, meter % 2))
            return testing::AssertionFailure() << "meter " << meter;

    if (a.fftBlockReady.load() != b.fftBlockReady.load() || a.fftData != b.fftData)
        return testing::AssertionFailure() << "spectrum";

    a.fftBlockReady = false;
    b.fftBlockReady = false;

    for (size_t band = 0; band < a.bandLfos.size(); ++band)
        if (a.bandLfos[band].phase != b.bandLfos[band].phase || a.bandLfos[band].table != b.bandLfos[band].table)
            return testing::AssertionFailure() << "oscillator of band " << band;

    return testing::AssertionSuccess();
}

/** The heap a prepare keeps, on a fresh processor. */
std::ptrdiff_t heapKeptByPrepare (Processor& processor, double rate, int maxBlock)
{
    const auto before = testing_support::heapBytesInUse();
    hostPrepare (processor, rate, maxBlock);
    return (std::ptrdiff_t) testing_support::heapBytesInUse() - (std::ptrdiff_t) before;
}
} // namespace

TEST (PreparesOutOfProtocol, KeepTheOutputFiniteAndTheHeapBoundedAndAProperPrepareThenPlays)
{
    // Blocks of noise for a tenth of a second: past the gains' fade-in.
    constexpr int numBlocks = (int) (0.1 * sampleRate) / blockSize;
    constexpr std::ptrdiff_t heapAllowance = 1 << 20;
    constexpr auto nan = std::numeric_limits<double>::quiet_NaN();
    constexpr auto infinity = std::numeric_limits<double>::infinity();

    const struct
    {
        const char* what;
        double rate;
        int maxBlock;
        bool plays;
    } cases[] = {
        { "0 Hz", 0.0, blockSize, false },
        { "NaN", nan, blockSize, false },
        { "a negative rate", -sampleRate, blockSize, false },
        { "1 Hz", 1.0, blockSize, false },
        { "1 GHz", 1.0e9, blockSize, false },
        { "an infinite rate", infinity, blockSize, false },
        { "no block size", sampleRate, 0, true },
        { "a negative block size", sampleRate, -blockSize, true },
        { "the largest block size", sampleRate, INT_MAX, true },
    };

    Processor reference;
    const auto heapOfAProperPrepare = heapKeptByPrepare (reference, sampleRate, blockSize);

    for (const auto& c : cases)
    {
        Processor processor;
        setModulatingBands (processor);

        EXPECT_LE (heapKeptByPrepare (processor, c.rate, c.maxBlock), heapOfAProperPrepare + heapAllowance) << c.what;

        const auto loudest = loudestOfBlocks (processor, numBlocks);

        if (c.plays)
            EXPECT_GT (loudest, 0.1f) << c.what;
        else
            EXPECT_EQ (loudest, 0.0f) << c.what << ": not silent";

        EXPECT_EQ (processor.getPreparedSampleRate(), c.plays ? c.rate : 0.0) << c.what;

        hostPrepare (processor, sampleRate, blockSize);
        EXPECT_GT (loudestOfBlocks (processor, numBlocks), 0.1f) << c.what << ", then a proper prepare";
    }
}

TEST (LongBlocks, AreProcessedAsTheSameAudioInBlocksOfThePreparedLength)
{
    // Several prepared lengths and a remainder; the spectrum hands over twice.
    constexpr int hostBlockSize = 5 * blockSize + 123;
    constexpr int numHostBlocks = 4;
    constexpr double bpm = 120.0;

    HostedProcessor whole, inBlocks;

    for (auto* side : { &whole, &inBlocks })
    {
        hostPrepare (side->processor, sampleRate, blockSize);
        side->processor.setFftPreProcessing (1);

        // A change whose build ends within the first host block.
        for (int band = 0; band < BandLayout::numBands; ++band)
            setParameter (side->processor, BandLayout::oscillatorKey (band, BandLayout::waveshape), 4.0f);
    }

    juce::Random random (11);
    juce::AudioBuffer<float> hostBlock (numChannels, hostBlockSize), expected;

    for (int k = 0; k < numHostBlocks; ++k)
    {
        fillWithNoise (hostBlock, random);
        expected.makeCopyOf (hostBlock);
        const auto ppq = k * hostBlockSize / sampleRate * bpm / 60.0;

        whole.playHead.set (bpm, ppq, true);
        whole.process (hostBlock);

        // The play head speaks for the whole host block: the blocks after
        // the first bring no position of their own.
        for (int start = 0; start < hostBlockSize; start += blockSize)
        {
            if (start == 0)
                inBlocks.playHead.set (bpm, ppq, true);
            else
                inBlocks.playHead.position.reset();

            juce::AudioBuffer<float> part (expected.getArrayOfWritePointers(), numChannels, start,
                                           juce::jmin (blockSize, hostBlockSize - start));
            inBlocks.process (part);
        }

        ASSERT_TRUE (sameAudio (hostBlock, expected)) << "host block " << k;
        ASSERT_TRUE (sameState (whole.processor, inBlocks.processor)) << "host block " << k;
    }
}

TEST (WarmPrepare, LeavesNothingAHostOrTheWindowCouldNotice)
{
    // An offline prepare does without the warm-up pass, so its twin shows
    // what the same prepare leaves without one.
    HostedProcessor live, offline;
    juce::AudioBuffer<float> liveBlock (numChannels, blockSize), offlineBlock;
    juce::Random random (23);
    auto ppq = 0.37;

    auto prepareBoth = [&] {
        hostPrepare (live.processor, sampleRate, blockSize);
        offline.processor.setNonRealtime (true);
        hostPrepare (offline.processor, sampleRate, blockSize);
        offline.processor.setNonRealtime (false);
    };

    auto setBoth = [&] (int key, float plainValue) {
        setParameter (live.processor, key, plainValue);
        setParameter (offline.processor, key, plainValue);
    };

    auto runBoth = [&] (int numBlocks, bool playing, const char* when) {
        for (int block = 0; block < numBlocks; ++block)
        {
            live.playHead.set (120.0, ppq, playing);
            offline.playHead.set (120.0, ppq, playing);
            fillWithNoise (liveBlock, random);
            offlineBlock.makeCopyOf (liveBlock);
            live.process (liveBlock);
            offline.process (offlineBlock);

            ASSERT_TRUE (sameAudio (liveBlock, offlineBlock)) << when << ", block " << block;
            ASSERT_TRUE (sameState (live.processor, offline.processor)) << when << ", block " << block;

            if (playing)
                ppq += blockSize / sampleRate * 2.0;
        }
    };

    // The first prepare: the gains fade in, and a stopped host's position
    // places the synced bands in the first block only.
    prepareBoth();
    ASSERT_TRUE (sameState (live.processor, offline.processor)) << "after the first prepare";
    runBoth (4, false, "stopped after the first prepare");
    runBoth (20, true, "playing");

    // A later prepare amid a gain ramp, a spectrum block half gathered and
    // falling meters, followed by a change built over the blocks after it.
    setBoth (ParamKey::inputGain, -12.0f);
    runBoth (2, true, "ramping");
    prepareBoth();
    ASSERT_TRUE (sameState (live.processor, offline.processor)) << "after a later prepare";

    setBoth (ParamKey::waveshapeMidBand, 2.0f);
    setBoth (ParamKey::skewMidBand, 30.0f);
    runBoth (20, true, "after a later prepare");
}
