#pragma once

#include "engine/PluginProcessor.h"

#include <array>
#include <vector>

/** The effect's block path written the plain way, one pass over the whole
    block per stage: the input gain, the spectrum feed and the meters, the five
    crossover filters through process contexts, each band's read index and
    phase wrapped with fmodf, the band gains, the sum and the output gain.

    It keeps filters, gain stages, oscillator phases, meters and a spectrum
    feed of its own and reads only the processor's parameters and oscillator
    tables, so it can run beside a processor: the tests take its output as the
    one the processor must give, and the benchmarks measure the processor
    against it. Run each block after the processor's own, which rebuilds the
    tables that both then read. The play head is not followed: phases start
    at the start of the cycle, as the processor's do without a play head.

    Its switches move over the processor's Transition, and a band whose table
    or phase offset changes crossfades from a copy of the table it played. */
class ReferenceBlockPath
{
public:
    explicit ReferenceBlockPath (const audio_plugin::AudioPluginAudioProcessor& processor);

    void prepare (double sampleRate, int samplesPerBlock, int numChannels);
    void process (juce::AudioBuffer<float>& buffer);

    /** A meter's level in dB: inOrOut 0 input, 1 output; channel 0 left, 1 right. */
    float getRmsLevel (int inOrOut, int channel) const;

    /** True feeds the spectrum right after the input gain, false after the output gain. */
    bool fftPreProcessing = false;

    std::array<float, 2 * audio_plugin::AudioPluginAudioProcessor::fftSize> fftData {};
    bool fftBlockReady = false;

private:
    static constexpr int numBands = audio_plugin::AudioPluginAudioProcessor::numBands;

    struct Band
    {
        std::atomic<float>* bypassed = nullptr;
        std::atomic<float>* mute = nullptr;
        std::atomic<float>* solo = nullptr;
        std::atomic<float>* gainDecibels = nullptr;
        juce::dsp::Gain<float> gain;
        juce::AudioBuffer<float> buffer;
        float phase = 0.0f;
        audio_plugin::Transition modulation, hearing, crossfade;

        // What the band played in the last block, and where a crossfade from it is.
        std::vector<float> playedTable;
        const float* playedEntries = nullptr;
        float playedOffset = 0.0f, playedIncrement = 0.0f, fadePhase = 0.0f;
    };

    void setSwitchTargets();

    void updateParameters();
    void splitBands (const juce::AudioBuffer<float>& buffer);
    void applyLfos();
    void sumBands (juce::AudioBuffer<float>& buffer);
    void updateMeters (int leftMeter, const juce::AudioBuffer<float>& buffer);
    void pushIntoFftFifo (const juce::AudioBuffer<float>& buffer);

    const audio_plugin::AudioPluginAudioProcessor& processor;
    std::atomic<float>* inputGainDecibels = nullptr;
    std::atomic<float>* outputGainDecibels = nullptr;
    std::atomic<float>* lowMidCrossover = nullptr;
    std::atomic<float>* midHighCrossover = nullptr;

    double sampleRate = 0.0;
    int numChannels = 0;
    juce::dsp::Gain<float> inputGainStage, outputGainStage;
    juce::dsp::LinkwitzRileyFilter<float> LP1, AP2, HP1, LP2, HP2;
    std::array<Band, numBands> bands;
    std::array<juce::LinearSmoothedValue<float>, 4> meters;
    std::array<float, audio_plugin::AudioPluginAudioProcessor::fftSize> fftFifo {};
    int fftFifoIndex = 0;
};
