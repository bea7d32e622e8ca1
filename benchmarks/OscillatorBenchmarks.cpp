#include "editor/ControlMessage.h"
#include "editor/displays/ScopeChannel.h"
#include "engine/PluginProcessor.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

namespace
{
using audio_plugin::AudioPluginAudioProcessor;

constexpr int numChannels = 2;

/** CPU time of the calling thread: a block's cost without the time the
    machine gave to other work while it ran. */
double threadSeconds()
{
    timespec now {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &now);
    return (double) now.tv_sec + 1.0e-9 * (double) now.tv_nsec;
}

/** The least time between two readings of threadSeconds, which every timed
    block includes. */
double clockReading()
{
    auto least = std::numeric_limits<double>::max();

    for (int i = 0; i < 1000; ++i)
    {
        const auto start = threadSeconds();
        least = juce::jmin (least, threadSeconds() - start);
    }

    return least;
}

enum Automation
{
    still,
    depth,
    invert,
    skew,
    waveshape
};

const char* const automationNames[] = { "still", "Depth", "Invert", "Skew", "Waveshape" };

/** The normalised value an automation lane gives a band's setting in block k. */
float automatedValue (Automation automation, int band, int k)
{
    const auto sweep = [k, band] (float from, float to) {
        const auto position = (k + 37 * band) % 200;
        const auto fraction = (float) (position < 100 ? position : 200 - position) / 100.0f;
        return from + (to - from) * fraction;
    };

    switch (automation)
    {
        case depth: return sweep (0.2f, 1.0f);
        case invert: return (float) ((k + band) % 2);
        case skew: return sweep (0.0f, 1.0f);
        case waveshape: return (float) ((k + 2 * band) % 7) / 6.0f;
        case still:
        default: return 0.0f;
    }
}

BandLayout::OscillatorSetting automatedSetting (Automation automation)
{
    switch (automation)
    {
        case depth: return BandLayout::depth;
        case invert: return BandLayout::invert;
        case skew: return BandLayout::skew;
        case waveshape:
        case still:
        default: return BandLayout::waveshape;
    }
}

/** A host transport that plays on at 120 BPM. */
class PlayingTransport : public juce::AudioPlayHead
{
public:
    explicit PlayingTransport (double rate) : sampleRate (rate) {}

    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo position;
        position.setBpm (bpm);
        position.setIsPlaying (true);
        position.setTimeInSamples (samples);
        position.setPpqPosition ((double) samples / sampleRate * bpm / 60.0);
        return position;
    }

    void advance (int numSamples) { samples += numSamples; }

    double getSampleRate() const { return sampleRate; }

private:
    static constexpr double bpm = 120.0;
    double sampleRate;
    juce::int64 samples = 0;
};

/** Normalised values by parameter key. */
using Settings = std::vector<std::pair<int, float>>;

/** Every band modulating: "Square", "Sine" and "Ramp Up". */
const Settings modulatingBands { { ParamKey::waveshapeLowBand, 2 / 6.0f },
                                 { ParamKey::waveshapeMidBand, 4 / 6.0f },
                                 { ParamKey::waveshapeHighBand, 1 / 6.0f },
                                 { ParamKey::depthMidBand, 1.0f } };

/** A processor given these settings and then prepared, as a host activates
    it; with hostPlays, the host's transport plays meanwhile. */
struct PreparedProcessor
{
    PreparedProcessor (double sampleRate, int blockSize, const Settings& settings, bool hostPlays = false)
        : input (numChannels, blockSize), buffer (numChannels, blockSize), transport (sampleRate)
    {
        for (const auto& [key, value] : settings)
            set (key, value);

        if (hostPlays)
            processor.setPlayHead (&transport);

        juce::Random random (42);

        for (int channel = 0; channel < numChannels; ++channel)
            for (int i = 0; i < blockSize; ++i)
                input.setSample (channel, i, 0.5f * (random.nextFloat() - 0.5f));

        prepare();
    }

    /** Prepares the processor as a host activates it, at the block's rate and size. */
    void prepare()
    {
        const auto sampleRate = transport.getSampleRate();
        processor.releaseResources();
        processor.setRateAndBufferSizeDetails (sampleRate, input.getNumSamples());
        processor.prepareToPlay (sampleRate, input.getNumSamples());
    }

    void set (int key, float normalisedValue)
    {
        processor.valueTreeState.getParameter (paramNames().at (key))->setValueNotifyingHost (normalisedValue);
    }

    /** Processes one block, as a host buffer would bring it, and returns its cost. */
    double timedBlock()
    {
        buffer.makeCopyOf (input, true);
        const auto start = threadSeconds();
        processor.processBlock (buffer, midi);
        const auto seconds = threadSeconds() - start;
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
        transport.advance (buffer.getNumSamples());
        return seconds;
    }

    bool isBuilding() const
    {
        return std::any_of (processor.bandLfos.begin(), processor.bandLfos.end(),
                            [] (const WavetableLfo& lfo) { return lfo.isBuilding(); });
    }

    AudioPluginAudioProcessor processor;
    juce::AudioBuffer<float> input, buffer;
    juce::MidiBuffer midi;
    PlayingTransport transport;
};

using Takes = std::vector<std::unique_ptr<PreparedProcessor>>;

/** The block run in every take; its cost is the least of theirs, and total
    gathers them all. */
double leastOfTakes (Takes& processors, double& total)
{
    auto least = std::numeric_limits<double>::max();

    for (auto& processor : processors)
    {
        const auto seconds = processor->timedBlock();
        total += seconds;
        least = juce::jmin (least, seconds);
    }

    return least;
}

/** Blocks whose oscillator settings an automation lane changes before every
    block, one setting on all three bands; timed against processors left
    still, whose blocks run interleaved with them in the same loop.

    Every block runs in several processors automated alike, and its cost is
    the least of these takes: what else the machine does (other processes,
    interrupts, a preemption) seldom hits the same block in every take, so the
    worst of these costs is the costliest block's own.

    "vs_still" is the mean block against the still block's mean,
    "worst_of_budget" the costliest block against the block's real-time
    length, and "still_worst_of_budget" the still blocks' in the same way. */
void automatedBlocks (benchmark::State& state)
{
    constexpr int takes = 3;
    const auto automation = (Automation) state.range (0);
    const auto sampleRate = (double) state.range (1);
    const auto blockSize = (int) state.range (2);

    Takes automated, reference;

    for (int take = 0; take < takes; ++take)
    {
        automated.push_back (std::make_unique<PreparedProcessor> (sampleRate, blockSize, modulatingBands));
        reference.push_back (std::make_unique<PreparedProcessor> (sampleRate, blockSize, modulatingBands));
    }

    // Block k's settings, the same for every take.
    const auto automate = [&] (int k) {
        if (automation != still)
            for (auto& processor : automated)
                for (int band = 0; band < AudioPluginAudioProcessor::numBands; ++band)
                    processor->set (BandLayout::oscillatorKey (band, automatedSetting (automation)),
                                    automatedValue (automation, band, k));
    };

    // Past the fade-in and the first oscillator builds.
    constexpr int warmUpBlocks = 200;
    double total = 0.0, referenceTotal = 0.0, worst = 0.0, referenceWorst = 0.0;
    int k = 0;

    for (; k < warmUpBlocks; ++k)
    {
        automate (k);
        leastOfTakes (automated, total);
        leastOfTakes (reference, referenceTotal);
    }

    total = referenceTotal = 0.0;

    for (auto _ : state)
    {
        automate (k);
        const auto seconds = leastOfTakes (automated, total);
        worst = juce::jmax (worst, seconds);
        referenceWorst = juce::jmax (referenceWorst, leastOfTakes (reference, referenceTotal));
        state.SetIterationTime (seconds);
        ++k;
    }

    const auto budget = blockSize / sampleRate;
    const auto meanBlock = total / ((k - warmUpBlocks) * takes);
    state.counters["vs_still"] = total / referenceTotal;
    state.counters["mean_of_budget"] = meanBlock / budget;
    state.counters["worst_us"] = 1.0e6 * worst;
    state.counters["worst_of_budget"] = worst / budget;
    state.counters["still_worst_of_budget"] = referenceWorst / budget;
    state.SetLabel (std::string (automationNames[automation]) + ", " + std::to_string ((int) sampleRate) + " Hz, "
                    + std::to_string (blockSize) + " samples");
}

void automationCases (benchmark::internal::Benchmark* benchmark)
{
    const struct
    {
        int rate, block;
    } settings[] = { { 48000, 512 }, { 96000, 64 }, { 192000, 32 } };

    for (const auto& setting : settings)
        for (int automation = still; automation <= waveshape; ++automation)
            benchmark->Args ({ automation, setting.rate, setting.block })
                ->Iterations (juce::jmax (100, setting.rate / setting.block / 4));
}

BENCHMARK (automatedBlocks)->Apply (automationCases)->UseManualTime()->Unit (benchmark::kMicrosecond);

//==============================================================================
enum Corner
{
    firstChangeAfterPrepare,
    laterChange,
    restoreWhilePlaying
};

const char* const cornerNames[] = { "first change after a prepare", "the same change made later",
                                    "state restored while playing" };

void setEveryWaveshape (PreparedProcessor& take, int waveshape)
{
    for (int band = 0; band < AudioPluginAudioProcessor::numBands; ++band)
        take.set (BandLayout::oscillatorKey (band, BandLayout::waveshape), (float) waveshape / 6.0f);
}

/** A saved state whose bands all differ from the defaults in waveshape and
    skew, and in depth and invert as well, so that restoring it rebuilds
    every table from its raw cycle on. */
juce::MemoryBlock stateWithNewShapes()
{
    PreparedProcessor source (48000.0, 64,
                              { { ParamKey::waveshapeLowBand, 2 / 6.0f },
                                { ParamKey::waveshapeMidBand, 5 / 6.0f },
                                { ParamKey::waveshapeHighBand, 0.0f },
                                { ParamKey::skewLowBand, 0.2f },
                                { ParamKey::skewMidBand, 0.7f },
                                { ParamKey::skewHighBand, 0.9f },
                                { ParamKey::depthLowBand, 0.4f },
                                { ParamKey::invertMidBand, 1.0f } });

    juce::MemoryBlock state;
    source.processor.getStateInformation (state);
    return state;
}

/** The blocks after an oscillator change that meets the engine in one of its
    corners, with the host playing: the first change after prepareToPlay (500
    still blocks, then every band from "Sine" to "Square"), and a state
    restored while blocks run (500 still blocks, then a state with a new
    shape and skew on every band). Their reference is the same change as the
    first, made once the tables have been rebuilt twice since the prepare.

    The sequence runs in five fresh processors side by side, each block's
    cost the least of their takes, so that the worst block is the block's
    own cost. "worst_of_budget" is the costliest block from the change on
    against the block's real-time length, "still_worst_of_budget" the
    costliest of the still blocks before it, "whole_ms" how long after the
    change every band plays its new table, and "clock_of_budget" what reading
    the clock around a block adds to every figure. */
void cornerBlocks (benchmark::State& state)
{
    constexpr int takes = 5;
    constexpr int stillBlocks = 500;
    constexpr double secondsAfterChange = 0.1;
    const auto corner = (Corner) state.range (0);
    const auto sampleRate = (double) state.range (1);
    const auto blockSize = (int) state.range (2);
    const auto restoredState = stateWithNewShapes();

    for (auto _ : state)
    {
        Takes processors;

        for (int take = 0; take < takes; ++take)
            processors.push_back (std::make_unique<PreparedProcessor> (sampleRate, blockSize, Settings {}, true));

        double total = 0.0, stillWorst = 0.0, worst = 0.0;
        const auto blocksAfterChange = (int) std::ceil (secondsAfterChange * sampleRate / blockSize);

        if (corner == laterChange)
        {
            for (const auto waveshape : { LfoShape::square, LfoShape::sine })
            {
                for (auto& take : processors)
                    setEveryWaveshape (*take, waveshape);

                for (int block = 0; block < blocksAfterChange; ++block)
                    leastOfTakes (processors, total);
            }
        }

        for (int block = 0; block < stillBlocks; ++block)
            stillWorst = juce::jmax (stillWorst, leastOfTakes (processors, total));

        for (auto& take : processors)
        {
            if (corner == restoreWhilePlaying)
                take->processor.setStateInformation (restoredState.getData(), (int) restoredState.getSize());
            else
                setEveryWaveshape (*take, LfoShape::square);
        }

        auto wholeAfterBlocks = -1;

        for (int block = 0; block < blocksAfterChange; ++block)
        {
            worst = juce::jmax (worst, leastOfTakes (processors, total));

            if (wholeAfterBlocks < 0 && ! processors.front()->isBuilding())
                wholeAfterBlocks = block + 1;
        }

        const auto budget = blockSize / sampleRate;
        state.SetIterationTime (worst);
        state.counters["worst_us"] = 1.0e6 * worst;
        state.counters["worst_of_budget"] = worst / budget;
        state.counters["still_worst_of_budget"] = stillWorst / budget;
        state.counters["whole_ms"] = wholeAfterBlocks < 0 ? -1.0 : 1000.0 * wholeAfterBlocks * blockSize / sampleRate;
        state.counters["clock_of_budget"] = clockReading() / budget;
    }

    state.SetLabel (std::string (cornerNames[corner]) + ", " + std::to_string ((int) sampleRate) + " Hz, "
                    + std::to_string (blockSize) + " samples");
}

void cornerCases (benchmark::internal::Benchmark* benchmark)
{
    const struct
    {
        int rate, block;
    } settings[] = { { 48000, 64 }, { 96000, 64 }, { 192000, 32 }, { 384000, 32 } };

    for (int corner = firstChangeAfterPrepare; corner <= restoreWhilePlaying; ++corner)
        for (const auto& setting : settings)
            benchmark->Args ({ corner, setting.rate, setting.block })->Iterations (1);
}

BENCHMARK (cornerBlocks)->Apply (cornerCases)->UseManualTime()->Unit (benchmark::kMicrosecond);

//==============================================================================
enum PrepareKind
{
    firstPrepare,
    laterPrepare
};

/** The blocks right after a prepare, with the host playing: the first prepare
    of a fresh processor, or a later one, once the processor has played and
    built a change; with or without an oscillator change (a new waveshape and
    skew on every band) before the first block.

    Each take is a fresh processor whose blocks are timed right after its own
    prepare, the takes one after another, and each block's cost is the least
    of the takes'. "first_of_budget" is the first block against the block's
    real-time length, "later_worst_of_budget" the costliest of the blocks in
    the 20 ms after it. */
void firstBlocksAfterPrepare (benchmark::State& state)
{
    constexpr int takes = 5;
    const auto prepareKind = (PrepareKind) state.range (0);
    const auto withChange = state.range (1) != 0;
    const auto sampleRate = (double) state.range (2);
    const auto blockSize = (int) state.range (3);
    const auto numBlocks = 1 + (int) std::ceil (WavetableLfo::buildSeconds * sampleRate / blockSize);

    for (auto _ : state)
    {
        std::vector<double> least ((size_t) numBlocks, std::numeric_limits<double>::max());

        for (int take = 0; take < takes; ++take)
        {
            PreparedProcessor processor (sampleRate, blockSize, modulatingBands, true);

            if (prepareKind == laterPrepare)
            {
                // The processor plays, builds a change whole and plays on.
                setEveryWaveshape (processor, LfoShape::sine);

                for (int block = 0; block < 2 * numBlocks || processor.isBuilding(); ++block)
                    processor.timedBlock();

                processor.prepare();
            }

            if (withChange)
            {
                for (int band = 0; band < AudioPluginAudioProcessor::numBands; ++band)
                {
                    processor.set (BandLayout::oscillatorKey (band, BandLayout::waveshape), (float) LfoShape::square / 6.0f);
                    processor.set (BandLayout::oscillatorKey (band, BandLayout::skew), 0.3f);
                }
            }

            for (auto& seconds : least)
                seconds = juce::jmin (seconds, processor.timedBlock());
        }

        const auto budget = blockSize / sampleRate;
        state.SetIterationTime (least.front());
        state.counters["first_us"] = 1.0e6 * least.front();
        state.counters["first_of_budget"] = least.front() / budget;
        state.counters["later_worst_of_budget"] = *std::max_element (least.begin() + 1, least.end()) / budget;
    }

    state.SetLabel (std::string (prepareKind == firstPrepare ? "first prepare" : "later prepare")
                    + (withChange ? ", oscillator change, " : ", no change, ") + std::to_string ((int) sampleRate)
                    + " Hz, " + std::to_string (blockSize) + " samples");
}

void prepareCases (benchmark::internal::Benchmark* benchmark)
{
    const struct
    {
        int rate, block;
    } settings[] = { { 48000, 512 }, { 192000, 32 }, { 384000, 32 } };

    for (int kind = firstPrepare; kind <= laterPrepare; ++kind)
        for (int change = 0; change <= 1; ++change)
            for (const auto& setting : settings)
                benchmark->Args ({ kind, change, setting.rate, setting.block })->Iterations (1);
}

BENCHMARK (firstBlocksAfterPrepare)->Apply (prepareCases)->UseManualTime()->Unit (benchmark::kMicrosecond);

//==============================================================================
/** A raw cycle of 192,000 entries (384 kHz) built as a spread build builds it,
    in runs of a 32-sample block's share, against the same cycle built entry
    by entry as a build at once does, in the same loop. "vs_entry_by_entry" is
    the runs' time over the entries'. */
void shapeRuns (benchmark::State& state)
{
    constexpr double entriesPerCycle = 192000.0;
    constexpr int share = 900;
    LfoShape shape ((int) state.range (0), 50.0f, false, entriesPerCycle);
    std::vector<float> inRuns ((size_t) shape.getLength()), entryByEntry (inRuns.size());
    double total = 0.0, referenceTotal = 0.0;

    for (auto _ : state)
    {
        auto work = 0;
        auto start = threadSeconds();
        shape.prepareRuns();

        for (int i = 0; i < shape.getLength();)
            i = shape.fillEntries (i, juce::jmin (shape.getLength(), i + share), inRuns.data(), work,
                                   std::numeric_limits<int>::max());

        const auto seconds = threadSeconds() - start;
        benchmark::DoNotOptimize (inRuns.data());

        start = threadSeconds();

        for (int i = 0; i < shape.getLength(); ++i)
            entryByEntry[(size_t) i] = shape.getEntry (i, work);

        referenceTotal += threadSeconds() - start;
        benchmark::DoNotOptimize (entryByEntry.data());

        total += seconds;
        state.SetIterationTime (seconds);
    }

    state.counters["vs_entry_by_entry"] = total / referenceTotal;
    state.SetLabel (std::string ("shape ") + std::to_string (state.range (0)));
}

BENCHMARK (shapeRuns)
    ->Arg (LfoShape::square)
    ->Arg (LfoShape::sine)
    ->Arg (LfoShape::hills)
    ->Arg (LfoShape::valleys)
    ->UseManualTime()
    ->Unit (benchmark::kMicrosecond);

//==============================================================================
/** What one oscillator message costs the scope: the band's preview rebuilt
    for a new skew, against a whole table built for the same settings in the
    same loop ("vs_full_table"). */
void scopePreviewRebuild (benchmark::State& state)
{
    AudioPluginAudioProcessor processor;
    ScrollPad pad (processor);
    ScopeChannel channel (processor.valueTreeState, &processor.bandLfos[0], &pad);
    channel.setBounds (0, 0, 366, 179);
    channel.setName ("LOW");
    channel.actionListenerCallback (ControlMessage::build ("LOW", "WAVESHAPE", "2"));

    WavetableLfo reference;
    reference.readParametersOnRegenerate = false;
    reference.setWaveshape (2);
    reference.prepare (ScopeChannel::fallbackSampleRate);

    double total = 0.0, referenceTotal = 0.0;
    int k = 0;

    for (auto _ : state)
    {
        const auto skew = 12.5f + (float) (k++ % 75);
        auto start = threadSeconds();
        channel.actionListenerCallback (ControlMessage::build ("LOW", "SKEW", juce::String (skew)));
        const auto seconds = threadSeconds() - start;

        reference.setSkew (skew);
        start = threadSeconds();
        reference.regenerate (ScopeChannel::fallbackSampleRate, ScopeChannel::fallbackBpm);
        referenceTotal += threadSeconds() - start;

        total += seconds;
        state.SetIterationTime (seconds);
    }

    state.counters["vs_full_table"] = total / referenceTotal;
}

BENCHMARK (scopePreviewRebuild)->UseManualTime()->Unit (benchmark::kMicrosecond);
} // namespace
