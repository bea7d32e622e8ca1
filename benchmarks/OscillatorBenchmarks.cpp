#include "editor/ControlMessage.h"
#include "editor/displays/ScopeChannel.h"
#include "engine/PluginProcessor.h"

#include <benchmark/benchmark.h>

#include <ctime>
#include <limits>
#include <memory>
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

/** A processor with every band modulating: "Square", "Sine" and "Ramp Up". */
struct PreparedProcessor
{
    PreparedProcessor (double sampleRate, int blockSize) : input (numChannels, blockSize), buffer (numChannels, blockSize)
    {
        set (ParamKey::waveshapeLowBand, 2 / 6.0f);
        set (ParamKey::waveshapeMidBand, 4 / 6.0f);
        set (ParamKey::waveshapeHighBand, 1 / 6.0f);
        set (ParamKey::depthMidBand, 1.0f);

        processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
        processor.prepareToPlay (sampleRate, blockSize);

        juce::Random random (42);

        for (int channel = 0; channel < numChannels; ++channel)
            for (int i = 0; i < blockSize; ++i)
                input.setSample (channel, i, 0.5f * (random.nextFloat() - 0.5f));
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
        return seconds;
    }

    AudioPluginAudioProcessor processor;
    juce::AudioBuffer<float> input, buffer;
    juce::MidiBuffer midi;
};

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

    using Takes = std::vector<std::unique_ptr<PreparedProcessor>>;
    Takes automated, reference;

    for (int take = 0; take < takes; ++take)
    {
        automated.push_back (std::make_unique<PreparedProcessor> (sampleRate, blockSize));
        reference.push_back (std::make_unique<PreparedProcessor> (sampleRate, blockSize));
    }

    // Block k's settings, the same for every take.
    const auto automate = [&] (int k) {
        if (automation != still)
            for (auto& processor : automated)
                for (int band = 0; band < AudioPluginAudioProcessor::numBands; ++band)
                    processor->set (BandLayout::oscillatorKey (band, automatedSetting (automation)),
                                    automatedValue (automation, band, k));
    };

    const auto leastOfTakes = [] (Takes& processors, double& total) {
        auto least = std::numeric_limits<double>::max();

        for (auto& processor : processors)
        {
            const auto seconds = processor->timedBlock();
            total += seconds;
            least = juce::jmin (least, seconds);
        }

        return least;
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
