#include "editor/PluginEditor.h"
#include "tests/support/IgnoredXErrors.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <ctime>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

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
// Not a multiple of the window's tick, so editors opened one after another run
// their timers out of step, as they do when opened by hand.
constexpr std::chrono::milliseconds openingInterval { 47 };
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

double cpuSeconds (clockid_t clock)
{
    timespec now {};
    clock_gettime (clock, &now);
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

    /** The CPU time the feeding thread has used so far. */
    double getCpuSeconds() const noexcept { return threadCpuSeconds.load(); }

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
            threadCpuSeconds = cpuSeconds (CLOCK_THREAD_CPUTIME_ID);
            due += std::chrono::duration_cast<std::chrono::steady_clock::duration> (blockDuration);
            std::this_thread::sleep_until (due);
        }
    }

    AudioPluginAudioProcessor& processor;
    std::atomic<bool> running { true };
    std::atomic<double> threadCpuSeconds { 0.0 };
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

/** A processor prepared for stereo with its editor shown in a window of its own
    on the X display, as a host shows an open plug-in. */
class ShownEditor
{
public:
    ShownEditor()
    {
        processor.setPlayConfigDetails (numChannels, numChannels, sampleRate, blockSize);
        processor.prepareToPlay (sampleRate, blockSize);
        editor.reset (processor.createEditorIfNeeded());
        editor->addToDesktop (0);
        editor->setVisible (true);
    }

    ~ShownEditor()
    {
        processor.editorBeingDeleted (editor.get());
    }

    AudioPluginAudioProcessorEditor& getEditor() { return dynamic_cast<AudioPluginAudioProcessorEditor&> (*editor); }

    AudioPluginAudioProcessor processor;

private:
    std::unique_ptr<juce::AudioProcessorEditor> editor;
};

/** The share of a core that shown editors cost, over a few seconds, with or
    without audio flowing through the first: the message thread's own
    (core_percent) and the whole process's, JUCE's timer thread included but not
    the thread that feeds the audio (process_core_percent). Several editors are
    opened a little apart, as a user opens them one after another in a host. */
void editorWindows (benchmark::State& state, int numEditors, bool withAudio, bool repaintEveryTick)
{
    if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
    {
        state.SkipWithError ("needs an X display (run under xvfb-run)");
        return;
    }

    const IgnoredXErrors serverWithoutWindowManager;
    std::vector<std::unique_ptr<ShownEditor>> editors;

    for (int i = 0; i < numEditors; ++i)
    {
        editors.push_back (std::make_unique<ShownEditor>());
        runMessageLoopFor (openingInterval);
    }

    std::optional<AudioFeed> feed;
    if (withAudio)
        feed.emplace (editors.front()->processor);

    std::optional<RepaintEveryTick> reference;
    if (repaintEveryTick)
        reference.emplace (editors.front()->getEditor());

    runMessageLoopFor (settleTime);

    auto messageThreadSeconds = 0.0, processSeconds = 0.0, wallSeconds = 0.0;
    const auto feedSeconds = [&feed] { return feed.has_value() ? feed->getCpuSeconds() : 0.0; };

    for (auto _ : state)
    {
        const auto wallStart = std::chrono::steady_clock::now();
        const auto threadStart = cpuSeconds (CLOCK_THREAD_CPUTIME_ID);
        const auto processStart = cpuSeconds (CLOCK_PROCESS_CPUTIME_ID) - feedSeconds();
        runMessageLoopFor (measuredTime);
        messageThreadSeconds += cpuSeconds (CLOCK_THREAD_CPUTIME_ID) - threadStart;
        processSeconds += cpuSeconds (CLOCK_PROCESS_CPUTIME_ID) - feedSeconds() - processStart;
        wallSeconds += std::chrono::duration<double> (std::chrono::steady_clock::now() - wallStart).count();
    }

    state.counters["core_percent"] = 100.0 * messageThreadSeconds / wallSeconds;
    state.counters["process_core_percent"] = 100.0 * processSeconds / wallSeconds;

    reference.reset();
    feed.reset();
}

BENCHMARK_CAPTURE (editorWindows, Idle, 1, false, false)->Iterations (1)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (editorWindows, IdleRepaintingEveryTick, 1, false, true)->Iterations (1)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (editorWindows, Audio, 1, true, false)->Iterations (1)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (editorWindows, AudioRepaintingEveryTick, 1, true, true)->Iterations (1)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (editorWindows, TwelveIdle, 12, false, false)->Iterations (1)->Unit (benchmark::kMillisecond);
} // namespace
