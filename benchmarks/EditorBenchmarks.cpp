#include "editor/PluginEditor.h"
#include "tests/window/IgnoredXErrors.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <ctime>
#include <optional>
#include <thread>

namespace juce
{
// JUCE's own wait for the next message on the system queue; declared by its
// message manager but not in a public header.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace
{
using audio_plugin::AudioPluginAudioProcessor;
using audio_plugin::AudioPluginAudioProcessorEditor;

constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
constexpr int numChannels = 2;
constexpr std::chrono::milliseconds settleTime { 3000 };
constexpr std::chrono::milliseconds measuredTime { 10000 };
constexpr int tickMilliseconds = 33;

/** Runs the message loop as an application does, waiting on the system queue
    between messages; runDispatchLoopUntil wakes every millisecond instead, which
    costs more than an idle editor does. */
void runMessageLoopFor (std::chrono::milliseconds duration)
{
    const auto end = std::chrono::steady_clock::now() + duration;

    while (std::chrono::steady_clock::now() < end)
        juce::dispatchNextMessageOnSystemQueue (false);
}

double threadCpuSeconds()
{
    timespec now {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &now);
    return (double) now.tv_sec + (double) now.tv_nsec * 1.0e-9;
}

/** Plays two tones in stereo through the processor in real time on a thread of
    its own, as an audio device would, so the meters and the spectrum are live. */
class AudioFeed
{
public:
    explicit AudioFeed (AudioPluginAudioProcessor& processorToFeed)
        : processor (processorToFeed), thread ([this] { run(); })
    {
    }

    ~AudioFeed()
    {
        running = false;
        thread.join();
    }

private:
    void run()
    {
        juce::AudioBuffer<float> buffer (numChannels, blockSize);
        juce::MidiBuffer midi;
        const auto blockDuration = std::chrono::duration<double> (blockSize / sampleRate);
        auto due = std::chrono::steady_clock::now();

        for (juce::int64 sample = 0; running; sample += blockSize)
        {
            for (int channel = 0; channel < numChannels; ++channel)
                for (int i = 0; i < blockSize; ++i)
                {
                    const auto t = (double) (sample + i) / sampleRate;
                    // clang-format off
                    buffer.setSample (channel, i, (float) (0.3 * std::sin (juce::MathConstants<double>::twoPi * 220.0 * t)
                                                           + 0.1 * std::sin (juce::MathConstants<double>::twoPi * 3500.0 * t * (1 + channel))));
                    // clang-format on
                }

            processor.processBlock (buffer, midi);
            due += std::chrono::duration_cast<std::chrono::steady_clock::duration> (blockDuration);
            std::this_thread::sleep_until (due);
        }
    }

    AudioPluginAudioProcessor& processor;
    std::atomic<bool> running { true };
    std::thread thread;
};

/** The reference: the live parts of the window redrawn on every tick whether or
    not they changed, both meters and the whole spectrum frame. */
class RepaintEveryTick : private juce::Timer
{
public:
    explicit RepaintEveryTick (AudioPluginAudioProcessorEditor& editorToRepaint) : editor (editorToRepaint)
    {
        startTimer (tickMilliseconds);
    }

private:
    void timerCallback() override
    {
        for (auto* fader : { &editor.globalControls.inputFader, &editor.globalControls.outputFader })
            fader->repaint (fader->meterArea.toNearestInt());

        editor.frequencyWindow.repaint (editor.frequencyWindow.getLocalBounds().reduced (1));
    }

    AudioPluginAudioProcessorEditor& editor;
};

/** The message thread's share of a core while the editor is shown in a window
    on the X display, over a few seconds, with or without audio flowing. */
void editorWindow (benchmark::State& state, bool withAudio, bool repaintEveryTick)
{
    if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
    {
        state.SkipWithError ("needs an X display (run under xvfb-run)");
        return;
    }

    const IgnoredXErrors serverWithoutWindowManager;
    AudioPluginAudioProcessor processor;
    processor.setPlayConfigDetails (numChannels, numChannels, sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);

    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
    editor->addToDesktop (0);
    editor->setVisible (true);

    std::optional<AudioFeed> feed;
    if (withAudio)
        feed.emplace (processor);

    std::optional<RepaintEveryTick> reference;
    if (repaintEveryTick)
        reference.emplace (dynamic_cast<AudioPluginAudioProcessorEditor&> (*editor));

    runMessageLoopFor (settleTime);

    auto cpuSeconds = 0.0, wallSeconds = 0.0;

    for (auto _ : state)
    {
        const auto wallStart = std::chrono::steady_clock::now();
        const auto cpuStart = threadCpuSeconds();
        runMessageLoopFor (measuredTime);
        cpuSeconds += threadCpuSeconds() - cpuStart;
        wallSeconds += std::chrono::duration<double> (std::chrono::steady_clock::now() - wallStart).count();
    }

    state.counters["core_percent"] = 100.0 * cpuSeconds / wallSeconds;

    reference.reset();
    feed.reset();
    processor.editorBeingDeleted (editor.get());
    editor.reset();
}

BENCHMARK_CAPTURE (editorWindow, Idle, false, false)->Iterations (1)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (editorWindow, IdleRepaintingEveryTick, false, true)->Iterations (1)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (editorWindow, Audio, true, false)->Iterations (1)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (editorWindow, AudioRepaintingEveryTick, true, true)->Iterations (1)->Unit (benchmark::kMillisecond);
} // namespace
