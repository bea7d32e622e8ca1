#pragma once

#include "engine/PluginProcessor.h"

#include <gtest/gtest.h>

/** A play head whose position the test sets; empty gives no position at all. */
struct TestPlayHead : juce::AudioPlayHead
{
    juce::Optional<PositionInfo> getPosition() const override { return position; }

    void set (double bpm, double ppq, bool playing)
    {
        PositionInfo info;
        info.setBpm (bpm);
        info.setPpqPosition (ppq);
        info.setIsPlaying (playing);
        position = info;
    }

    juce::Optional<PositionInfo> position;
};

/** Sets a parameter by key to a value in its own units, as a host would. */
inline void setParameter (audio_plugin::AudioPluginAudioProcessor& processor, int key, float plainValue)
{
    auto* parameter = processor.valueTreeState.getParameter (paramNames().at (key));
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
}

/** A processor prepared like a host prepares it, with helpers to set
    parameters by key and to run blocks of a given signal. */
struct ProcessorFixture : testing::Test
{
    static constexpr double sampleRate = 48000.0;
    static constexpr int blockSize = 512;

    audio_plugin::AudioPluginAudioProcessor processor;
    TestPlayHead playHead;
    juce::MidiBuffer midi;

    void prepare (int numChannels = 2, double rate = sampleRate, int maxBlock = blockSize)
    {
        const auto set = numChannels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (set);
        layout.outputBuses.add (set);
        ASSERT_TRUE (processor.setBusesLayout (layout));
        processor.setRateAndBufferSizeDetails (rate, maxBlock);
        processor.setPlayHead (&playHead);
        processor.prepareToPlay (rate, maxBlock);
    }

    void setParameter (int key, float plainValue) { ::setParameter (processor, key, plainValue); }

    float parameterValue (int key) const
    {
        return processor.valueTreeState.getRawParameterValue (paramNames().at (key))->load();
    }

    void setAllBands (BandLayout::OscillatorSetting setting, float plainValue)
    {
        for (int band = 0; band < BandLayout::numBands; ++band)
            setParameter (BandLayout::oscillatorKey (band, setting), plainValue);
    }

    /** Runs one block; the generator gives sample n (counted over the whole run). */
    template <typename Generator>
    juce::AudioBuffer<float> runBlock (int numSamples, Generator&& generator)
    {
        const auto numChannels = processor.getTotalNumInputChannels();
        juce::AudioBuffer<float> buffer (numChannels, numSamples);

        for (int i = 0; i < numSamples; ++i)
        {
            const auto value = generator (samplesRun + i);
            for (int channel = 0; channel < numChannels; ++channel)
                buffer.setSample (channel, i, value);
        }

        processor.processBlock (buffer, midi);
        samplesRun += numSamples;
        return buffer;
    }

    /** Runs whole blocks of the signal and returns channel 0 of the output. */
    template <typename Generator>
    std::vector<float> run (int numSamples, Generator&& generator)
    {
        std::vector<float> output;
        output.reserve ((size_t) numSamples);

        while ((int) output.size() < numSamples)
        {
            const auto block = runBlock (juce::jmin (blockSize, numSamples - (int) output.size()), generator);
            output.insert (output.end(), block.getReadPointer (0), block.getReadPointer (0) + block.getNumSamples());
        }

        return output;
    }

    /** Hands the spectrum a block made only of this signal: fills the FIFO
        with it while a pending block holds the flag, then lets it through. */
    template <typename Generator>
    void captureSpectrumBlock (Generator&& generator)
    {
        constexpr int fifoSize = audio_plugin::AudioPluginAudioProcessor::fftSize;
        run ((fifoSize - samplesRun % fifoSize) % fifoSize, generator);
        processor.fftBlockReady = true;
        run (fifoSize, generator);
        processor.fftBlockReady = false;
        run (1, generator);
    }

    std::vector<float> runSilence (int numSamples)
    {
        return run (numSamples, [] (int) { return 0.0f; });
    }

    int samplesRun = 0;
};
