#include "benchmarks/BenchmarkSignals.h"
#include "engine/PluginProcessor.h"
#include "tests/support/HeapBytes.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <iterator>
#include <limits>
#include <string>

namespace
{
using audio_plugin::AudioPluginAudioProcessor;

constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
constexpr int numChannels = 2;

void set (AudioPluginAudioProcessor& processor, int key, float normalisedValue)
{
    processor.valueTreeState.getParameter (paramNames().at (key))->setValueNotifyingHost (normalisedValue);
}

/** Stereo at 48 kHz in 512-sample blocks, every band modulating with its own
    shape: "Ramp Up", "Square" and "Valleys"; the low band runs free at 7 Hz. */
void prepareModulatingProcessor (AudioPluginAudioProcessor& processor)
{
    set (processor, ParamKey::waveshapeLowBand, 1 / 6.0f);
    set (processor, ParamKey::waveshapeMidBand, 2 / 6.0f);
    set (processor, ParamKey::waveshapeHighBand, 6 / 6.0f);
    set (processor, ParamKey::syncToHostLowBand, 0.0f);
    set (processor, ParamKey::rateLowBand, (7.0f - 0.5f) / 12.0f);
    set (processor, ParamKey::depthMidBand, 1.0f);

    processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);
}

/** The cost of one 512-sample stereo block, and of one second of audio
    ("per_audio_second": processing time per second of audio). Each block
    first takes a fresh copy of the input, as a host buffer would bring it. */
void processBlockStereo48k (benchmark::State& state)
{
    AudioPluginAudioProcessor processor;
    prepareModulatingProcessor (processor);

    const auto input = benchmark_signals::makeNoise (numChannels, blockSize);
    juce::AudioBuffer<float> buffer (numChannels, blockSize);
    juce::MidiBuffer midi;

    // Past the fade-in and the first oscillator builds.
    for (int i = 0; i < 100; ++i)
    {
        buffer.makeCopyOf (input, true);
        processor.processBlock (buffer, midi);
    }

    for (auto _ : state)
    {
        buffer.makeCopyOf (input, true);
        processor.processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
        benchmark::ClobberMemory();
    }

    const auto audioSeconds = (double) state.iterations() * blockSize / sampleRate;
    state.counters["per_audio_second"] = benchmark::Counter (audioSeconds, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.SetItemsProcessed (state.iterations() * blockSize);
}

BENCHMARK (processBlockStereo48k)->Unit (benchmark::kMicrosecond);

//==============================================================================
juce::MemoryBlock savedState()
{
    AudioPluginAudioProcessor processor;
    prepareModulatingProcessor (processor);

    juce::MemoryBlock state;
    processor.getStateInformation (state);
    return state;
}

/** Random bytes over the block from the given offset on. */
juce::MemoryBlock scrambled (juce::MemoryBlock block, size_t from)
{
    juce::Random random (7);

    for (auto i = from; i < block.getSize(); ++i)
        block[i] = (char) random.nextInt (256);

    return block;
}

/** A root that holds as many distinct, empty properties as fit in four
    kilobytes: the reader looks each new name up among those before it. */
juce::MemoryBlock manyProperties()
{
    juce::MemoryBlock block;
    juce::MemoryOutputStream stream (block, false);
    constexpr int count = 680;
    stream.writeString ("Parameters");
    stream.writeCompressedInt (count);

    for (int i = 0; i < count; ++i)
    {
        stream.writeString ("p" + juce::String (i));
        stream.writeCompressedInt (0);
    }

    stream.writeCompressedInt (0);
    return block;
}

enum StateKind
{
    validState,
    randomBytes,
    damagedState,
    propertyHeavyState
};

juce::MemoryBlock stateBlock (StateKind kind)
{
    switch (kind)
    {
        case randomBytes: return scrambled (juce::MemoryBlock (4096), 0);
        case damagedState: return scrambled (savedState(), 64);
        case propertyHeavyState: return manyProperties();
        case validState:
        default: return savedState();
    }
}

/** Restoring a state block: one that the processor saved, four kilobytes of
    random bytes, and a saved state whose bytes after the first 64 are random
    (a readable start in front of garbage, which the reader may still take
    for a tree). */
void setStateInformation (benchmark::State& state)
{
    const auto kind = (StateKind) state.range (0);
    const auto block = stateBlock (kind);
    AudioPluginAudioProcessor processor;

    for (auto _ : state)
        processor.setStateInformation (block.getData(), (int) block.getSize());

    static const char* const labels[] = { "valid state", "4 KiB of random bytes", "damaged state", "many properties" };
    state.SetLabel (std::string (labels[kind]) + ", " + std::to_string (block.getSize()) + " bytes");
    state.SetBytesProcessed (state.iterations() * (int64_t) block.getSize());
}

BENCHMARK (setStateInformation)->DenseRange (validState, propertyHeavyState)->Unit (benchmark::kMicrosecond);

//==============================================================================
struct PrepareCall
{
    const char* what;
    double rate;
    int blockSize;
};

const PrepareCall prepareCalls[] = {
    { "768 kHz, 512", 768000.0, 512 },
    { "0 Hz", 0.0, blockSize },
    { "NaN", std::numeric_limits<double>::quiet_NaN(), blockSize },
    { "-48 kHz", -sampleRate, blockSize },
    { "1 Hz", 1.0, blockSize },
    { "1 GHz", 1.0e9, blockSize },
    { "block size 0", sampleRate, 0 },
    { "block size -512", sampleRate, -blockSize },
    { "block size INT_MAX", sampleRate, std::numeric_limits<int>::max() },
};

/** What a prepare costs and keeps on the heap, each on a fresh processor,
    against a proper prepare (48 kHz, 512) in the same iteration: a rate the
    engine plays or does not, or a block size out of protocol. */
void prepares (benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    const auto& call = prepareCalls[state.range (0)];
    double seconds = 0.0, properSeconds = 0.0, heap = 0.0, properHeap = 0.0;

    auto timedPrepare = [] (double rate, int maxBlock, double& totalSeconds, double& totalHeap) {
        AudioPluginAudioProcessor processor;
        const auto heapBefore = (double) testing_support::heapBytesInUse();
        const auto start = Clock::now();
        processor.setRateAndBufferSizeDetails (rate, maxBlock);
        processor.prepareToPlay (rate, maxBlock);
        const auto elapsed = std::chrono::duration<double> (Clock::now() - start).count();
        totalSeconds += elapsed;
        totalHeap += (double) testing_support::heapBytesInUse() - heapBefore;
        return elapsed;
    };

    for (auto _ : state)
    {
        timedPrepare (sampleRate, blockSize, properSeconds, properHeap);
        state.SetIterationTime (timedPrepare (call.rate, call.blockSize, seconds, heap));
    }

    const auto iterations = (double) state.iterations();
    state.counters["ms"] = 1.0e3 * seconds / iterations;
    state.counters["proper_ms"] = 1.0e3 * properSeconds / iterations;
    state.counters["heap_MB"] = heap / iterations / (1 << 20);
    state.counters["proper_heap_MB"] = properHeap / iterations / (1 << 20);
    state.SetLabel (call.what);
}

BENCHMARK (prepares)
    ->DenseRange (0, (int) std::size (prepareCalls) - 1)
    ->Iterations (3)
    ->UseManualTime()
    ->Unit (benchmark::kMillisecond);
} // namespace
