#include "benchmarks/BenchmarkSignals.h"
#include "engine/PluginProcessor.h"
#include "tests/support/ReferenceBlockPath.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace
{
using audio_plugin::AudioPluginAudioProcessor;
using Clock = std::chrono::steady_clock;

// Each timed stretch covers this many samples, so that reading the clock
// costs next to nothing against the blocks it measures.
constexpr int samplesPerStretch = 8192;

void set (AudioPluginAudioProcessor& processor, int key, float plainValue)
{
    auto* parameter = processor.valueTreeState.getParameter (paramNames().at (key));
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
}

/** A host that plays at a steady tempo, its position moving on with every block. */
class PlayingHost : public juce::AudioPlayHead
{
public:
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo position;
        position.setBpm (bpm);
        position.setIsPlaying (true);
        position.setPpqPosition (ppq);
        return position;
    }

    void advance (int numSamples, double sampleRate) { ppq += numSamples / sampleRate * bpm / 60.0; }

private:
    double bpm = 128.0;
    double ppq = 0.0;
};

/** Every band modulating with its own shape ("Ramp Up", "Square" and
    "Valleys"), the low band free at 7 Hz, the others synced. */
void prepareModulating (AudioPluginAudioProcessor& processor, int numChannels, double sampleRate, int blockSize)
{
    const auto channels = numChannels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (channels);
    layout.outputBuses.add (channels);
    processor.setBusesLayout (layout);

    set (processor, ParamKey::waveshapeLowBand, 1.0f);
    set (processor, ParamKey::waveshapeMidBand, 2.0f);
    set (processor, ParamKey::waveshapeHighBand, 6.0f);
    set (processor, ParamKey::syncToHostLowBand, 0.0f);
    set (processor, ParamKey::rateLowBand, 7.0f);
    set (processor, ParamKey::depthMidBand, 100.0f);

    processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);
}

/** processBlock against the reference block path, in the same run: each
    iteration times a stretch of blocks through the processor, then the same
    stretch through the reference, so that both meet the same machine. The
    reported time is the processor's; the counters give both in nanoseconds
    per sample frame, and their ratio. Each block first takes a fresh copy of
    the input, as a host buffer would bring it; the copy is not timed. With
    a playing host, the processor also reads its position every block and
    keeps its synced bands on the beat, which the reference does not. */
void BlockPathAgainstReference (benchmark::State& state)
{
    const auto numChannels = (int) state.range (0);
    const auto sampleRate = (double) state.range (1);
    const auto blockSize = (int) state.range (2);
    const auto hostPlays = state.range (3) != 0;
    const auto blocksPerStretch = juce::jmax (1, samplesPerStretch / blockSize);

    AudioPluginAudioProcessor processor;
    PlayingHost host;

    if (hostPlays)
        processor.setPlayHead (&host);

    prepareModulating (processor, numChannels, sampleRate, blockSize);
    ReferenceBlockPath reference (processor);
    reference.prepare (sampleRate, blockSize, numChannels);

    const auto input = benchmark_signals::makeNoise (numChannels, blockSize);
    juce::AudioBuffer<float> buffer (numChannels, blockSize);
    juce::MidiBuffer midi;

    auto runStretch = [&] (auto&& processOneBlock) {
        Clock::duration elapsed {};

        for (int i = 0; i < blocksPerStretch; ++i)
        {
            buffer.makeCopyOf (input, true);
            const auto start = Clock::now();
            processOneBlock();
            elapsed += Clock::now() - start;
            benchmark::DoNotOptimize (buffer.getReadPointer (0));
            benchmark::ClobberMemory();
        }

        return std::chrono::duration<double> (elapsed).count();
    };

    auto processorBlock = [&] {
        processor.processBlock (buffer, midi);
        host.advance (blockSize, sampleRate);
    };
    auto referenceBlock = [&] { reference.process (buffer); };

    // Past the fade-in and the first oscillator builds.
    for (int i = 0; i < 4; ++i)
    {
        runStretch (processorBlock);
        runStretch (referenceBlock);
    }

    double processorSeconds = 0.0, referenceSeconds = 0.0;

    for (auto _ : state)
    {
        const auto seconds = runStretch (processorBlock);
        referenceSeconds += runStretch (referenceBlock);
        processorSeconds += seconds;
        state.SetIterationTime (seconds);
    }

    const auto frames = (double) state.iterations() * blocksPerStretch * blockSize;
    state.counters["ns_per_frame"] = processorSeconds * 1.0e9 / frames;
    state.counters["reference_ns_per_frame"] = referenceSeconds * 1.0e9 / frames;
    state.counters["ratio_to_reference"] = processorSeconds / referenceSeconds;
    state.SetItemsProcessed ((int64_t) frames);
}

BENCHMARK (BlockPathAgainstReference)
    ->ArgNames ({ "channels", "rate", "block", "playing" })
    ->Args ({ 2, 48000, 512, 0 })
    ->Args ({ 1, 48000, 512, 0 })
    ->Args ({ 2, 96000, 64, 0 })
    ->Args ({ 1, 96000, 64, 0 })
    ->Args ({ 2, 48000, 512, 1 })
    ->Args ({ 2, 96000, 64, 1 })
    ->UseManualTime()
    ->Unit (benchmark::kMicrosecond);
} // namespace
