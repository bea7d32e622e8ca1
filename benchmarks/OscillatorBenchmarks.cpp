#include "editor/ControlMessage.h"
#include "editor/displays/ScopeChannel.h"
#include "engine/PluginProcessor.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <ctime>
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

/** How often the calling thread has been made to give up its processor. */
long preemptions()
{
    rusage usage {};
    getrusage (RUSAGE_THREAD, &usage);
    return usage.ru_nivcsw;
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

    /** Processes one block, as a host buffer would bring it, and returns its
        cost; preempted tells whether the machine took the processor away
        meanwhile, which costs the thread time of its own. */
    double timedBlock (bool& preempted)
    {
        buffer.makeCopyOf (input, true);
        const auto before = preemptions();
        const auto start = threadSeconds();
        processor.processBlock (buffer, midi);
        const auto seconds = threadSeconds() - start;
        preempted = preemptions() != before;
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
        return seconds;
    }

    AudioPluginAudioProcessor processor;
    juce::AudioBuffer<float> input, buffer;
    juce::MidiBuffer midi;
};

/** Blocks whose oscillator settings an automation lane changes before every
    block, one setting on all three bands; timed against a processor left
    still, whose blocks run interleaved with them in the same loop.

    "vs_still" is the mean block against the still block's mean,
    "worst_of_budget" the costliest block that ran without being preempted
    against the block's real-time length, and "p999_of_budget" the block that
    only one in a thousand exceeds. On a shared machine the worst block is
    mostly what the machine did meanwhile: "still_worst_of_budget", the still
    processor's own worst in the same loop, shows how much. */
void automatedBlocks (benchmark::State& state)
{
    const auto automation = (Automation) state.range (0);
    const auto sampleRate = (double) state.range (1);
    const auto blockSize = (int) state.range (2);

    PreparedProcessor automated (sampleRate, blockSize), reference (sampleRate, blockSize);

    bool preempted = false;

    // Past the fade-in and the first oscillator builds.
    for (int k = 0; k < 200; ++k)
    {
        automated.timedBlock (preempted);
        reference.timedBlock (preempted);
    }

    double total = 0.0, referenceTotal = 0.0, worst = 0.0, referenceWorst = 0.0;
    std::vector<double> blockSeconds;
    blockSeconds.reserve ((size_t) state.max_iterations);
    int k = 0, preemptedBlocks = 0;

    for (auto _ : state)
    {
        if (automation != still)
            for (int band = 0; band < AudioPluginAudioProcessor::numBands; ++band)
                automated.set (BandLayout::oscillatorKey (band, automatedSetting (automation)), automatedValue (automation, band, k));

        const auto seconds = automated.timedBlock (preempted);
        bool referencePreempted = false;
        const auto referenceSeconds = reference.timedBlock (referencePreempted);
        referenceTotal += referenceSeconds;
        total += seconds;

        if (! referencePreempted)
            referenceWorst = juce::jmax (referenceWorst, referenceSeconds);

        if (preempted)
        {
            ++preemptedBlocks;
        }
        else
        {
            worst = juce::jmax (worst, seconds);
            blockSeconds.push_back (seconds);
        }

        state.SetIterationTime (seconds);
        ++k;
    }

    const auto budget = blockSize / sampleRate;
    state.counters["vs_still"] = total / referenceTotal;
    state.counters["worst_us"] = 1.0e6 * worst;
    state.counters["worst_vs_still"] = worst / (referenceTotal / k);
    state.counters["mean_of_budget"] = total / k / budget;
    state.counters["worst_of_budget"] = worst / budget;
    state.counters["still_worst_of_budget"] = referenceWorst / budget;

    if (! blockSeconds.empty())
    {
        const auto rank = blockSeconds.begin() + (std::ptrdiff_t) ((double) (blockSeconds.size() - 1) * 0.999);
        std::nth_element (blockSeconds.begin(), rank, blockSeconds.end());
        state.counters["p999_of_budget"] = *rank / budget;
    }

    state.counters["preempted"] = preemptedBlocks;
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
