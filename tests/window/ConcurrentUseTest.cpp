#include "editor/PluginEditor.h"
#include "engine/Parameters.h"
#include "tests/support/Rendering.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <iterator>
#include <thread>
#include <vector>

namespace
{
using audio_plugin::AudioPluginAudioProcessor;
using audio_plugin::AudioPluginAudioProcessorEditor;
using Clock = std::chrono::steady_clock;

constexpr int blockSize = 256;
constexpr int numChannels = 2;
constexpr double sampleRates[] = { 48000.0, 44100.0, 96000.0 };
constexpr int blocksBetweenPrepares = 50;
constexpr int parametersChangedPerBlock = 3;
constexpr auto runTime = std::chrono::seconds (3);
// A slow build (under ThreadSanitizer a round takes seconds) still does each of
// the message thread's steps at least twice.
constexpr int minimumRounds = 4;

/** A host's audio thread: it plays blocks of a two-tone signal at the pace of a
    sound card, holding the processor's callback lock around each, and between
    blocks automates parameters, any of them, as a host does from that thread.
    Now and then it stops for a moment and prepares the processor again at
    another sample rate. */
class HostAudioThread
{
public:
    explicit HostAudioThread (AudioPluginAudioProcessor& processorToPlay)
        : processor (processorToPlay),
          thread ([this] { run(); })
    {
    }

    ~HostAudioThread() { stop(); }

    /** Ends the thread; its last act is to set the display options to the
        given values, from the audio thread, the way host automation would. */
    void stop (std::initializer_list<std::pair<int, float>> finalValues = {})
    {
        if (! thread.joinable())
            return;

        lastValues.assign (finalValues.begin(), finalValues.end());
        keepRunning.store (false);
        thread.join();
    }

    std::atomic<int> blocksPlayed { 0 };
    std::atomic<bool> outputStayedFinite { true };

private:
    void prepare (double sampleRate)
    {
        const juce::ScopedLock lock (processor.getCallbackLock());
        processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
        processor.prepareToPlay (sampleRate, blockSize);
    }

    void run()
    {
        juce::AudioBuffer<float> buffer (numChannels, blockSize);
        juce::MidiBuffer midi;
        juce::Random random (20261214);
        const auto& parameters = processor.getParameters();
        auto nextBlockDue = Clock::now();
        auto sampleRate = processor.getSampleRate();
        juce::int64 samplesPlayed = 0;

        for (int block = 0; keepRunning.load(); ++block)
        {
            for (int i = 0; i < parametersChangedPerBlock; ++i)
                parameters[random.nextInt (parameters.size())]->setValueNotifyingHost (random.nextFloat());

            for (int i = 0; i < blockSize; ++i)
            {
                const auto t = (double) (samplesPlayed + i) / sampleRate;
                const auto sample = (float) (0.4 * std::sin (juce::MathConstants<double>::twoPi * 220.0 * t)
                                             + 0.2 * std::sin (juce::MathConstants<double>::twoPi * 3500.0 * t));
                for (int channel = 0; channel < numChannels; ++channel)
                    buffer.setSample (channel, i, sample);
            }

            {
                const juce::ScopedLock lock (processor.getCallbackLock());
                processor.processBlock (buffer, midi);
            }

            for (int channel = 0; channel < numChannels; ++channel)
                if (! std::isfinite (buffer.getMagnitude (channel, 0, blockSize)))
                    outputStayedFinite.store (false);

            samplesPlayed += blockSize;
            blocksPlayed.fetch_add (1);

            if (block % blocksBetweenPrepares == 0)
            {
                sampleRate = sampleRates[(size_t) (block / blocksBetweenPrepares + 1) % std::size (sampleRates)];
                prepare (sampleRate);
            }

            // A late block is followed at once, as a sound card would ask for it.
            nextBlockDue += std::chrono::microseconds ((juce::int64) (1.0e6 * blockSize / sampleRate));
            std::this_thread::sleep_until (nextBlockDue);
        }

        for (const auto& [key, value] : lastValues)
            processor.valueTreeState.getParameter (paramNames().at (key))->setValueNotifyingHost (value);
    }

    AudioPluginAudioProcessor& processor;
    std::atomic<bool> keepRunning { true };
    std::vector<std::pair<int, float>> lastValues;
    std::thread thread;
};

TEST (ConcurrentUse, WindowAndAudioThreadRunTogether)
{
    AudioPluginAudioProcessor processor;
    processor.setRateAndBufferSizeDetails (sampleRates[0], blockSize);
    processor.prepareToPlay (sampleRates[0], blockSize);

    // Opened and closed the way a host does it, through the processor.
    auto openEditor = [&processor] {
        std::unique_ptr<AudioPluginAudioProcessorEditor> editor (
            dynamic_cast<AudioPluginAudioProcessorEditor*> (processor.createEditorIfNeeded()));
        EXPECT_NE (editor, nullptr);
        return editor;
    };

    auto closeEditor = [&processor] (std::unique_ptr<AudioPluginAudioProcessorEditor>& editor) {
        processor.editorBeingDeleted (editor.get());
        editor.reset();
    };

    auto editor = openEditor();
    ASSERT_NE (editor, nullptr);
    testing_support::renderComponent (*editor, AudioPluginAudioProcessorEditor::editorWidth,
                                      AudioPluginAudioProcessorEditor::editorHeight);

    HostAudioThread audio (processor);

    // The message thread does what a user and a host do meanwhile: it runs its
    // loop (timers, attachments, the spectrum), paints, saves and restores the
    // state, and closes and reopens the window.
    const auto end = Clock::now() + runTime;

    for (int round = 0; round < minimumRounds || Clock::now() < end; ++round)
    {
        testing_support::pumpMessages (40);
        testing_support::renderComponent (*editor, AudioPluginAudioProcessorEditor::editorWidth,
                                          AudioPluginAudioProcessorEditor::editorHeight);

        juce::MemoryBlock state;
        processor.getStateInformation (state);
        processor.setStateInformation (state.getData(), (int) state.getSize());

        if (round % 2 == 1)
        {
            closeEditor (editor);
            testing_support::pumpMessages (5);
            editor = openEditor();
            ASSERT_NE (editor, nullptr);
        }
    }

    // clang-format off
    audio.stop ({ { ParamKey::showLowBandInScope, 0.0f }, { ParamKey::showMidBandInScope, 1.0f },
                  { ParamKey::showHighBandInScope, 1.0f }, { ParamKey::stackAllBands, 1.0f } });
    // clang-format on

    EXPECT_GT (audio.blocksPlayed.load(), 0);
    EXPECT_TRUE (audio.outputStayedFinite.load());

    // What the audio thread set last reaches the open window on the message thread.
    const auto& scope = editor->oscilloscopeWindow.oscilloscope;
    EXPECT_TRUE (testing_support::pumpMessagesUntil (
        [&scope] { return ! scope.showLow && scope.showMid && scope.showHigh && scope.stacked; }));
    EXPECT_TRUE (scope.lowChannel.getBounds().isEmpty());
    EXPECT_FALSE (scope.midChannel.getBounds().isEmpty());

    for (auto* parameter : processor.getParameters())
        EXPECT_TRUE (std::isfinite (parameter->getValue())) << parameter->getName (100);

    closeEditor (editor);
}
} // namespace
