#pragma once

#include "engine/BandOutput.h"
#include "engine/HostTime.h"
#include "engine/LfoCrossfade.h"
#include "engine/Parameters.h"
#include "engine/WavetableLfo.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_dsp/juce_dsp.h>

#include <array>
#include <atomic>

namespace audio_plugin
{
/** The three-band tremolo: splits the signal at two crossovers, multiplies each
    band by its own oscillator's gain curve and sums the bands back. */
class AudioPluginAudioProcessor : public juce::AudioProcessor,
                                  public juce::AudioProcessorValueTreeState::Listener
{
public:
    static constexpr int numBands = BandLayout::numBands;
    static constexpr int fftSize = 4096;
    static constexpr int numDisplayBins = 512;

    static constexpr double gainRampSeconds = 0.05;
    // How long a switch (a band's bypass, mute or solo, the host's bypass)
    // takes to cross over: long enough to add nothing audible above the
    // signal, short enough to be heard as at once.
    static constexpr double switchSeconds = 0.01;
    static constexpr double meterFallSeconds = 0.5;
    static constexpr float meterFloorDb = -100.0f;
    static constexpr float minCrossoverHz = 20.0f;
    // Crossovers stay just below half the sample rate, where the filters are stable.
    static constexpr double maxCrossoverFraction = 0.49;

    // The sample rates the engine plays at. A prepare at any other rate, or at
    // no rate at all, leaves the processor unprepared.
    static constexpr double minSampleRate = 8000.0;
    static constexpr double maxSampleRate = 768000.0;

    // The longest block a prepare sizes the engine for, and the length it takes
    // when a host announces none. A longer block is processed in pieces of
    // the prepared length.
    static constexpr int maxBlockSize = 16384;
    static constexpr int defaultBlockSize = 512;

    AudioPluginAudioProcessor();
    ~AudioPluginAudioProcessor() override;

    const juce::String getName() const override;

    void prepareToPlay (double sampleRate, int samplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using AudioProcessor::processBlock;

    /** The host's bypass: the output crossfades to the dry input while the
        bands play on, so that leaving it is as seamless as entering it. */
    void processBlockBypassed (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using AudioProcessor::processBlockBypassed;

    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool isMidiEffect() const override;

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;

    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    void parameterChanged (const juce::String& parameterID, float newValue) override;

    /** A meter's level in dB: inOrOut 0 input, 1 output; channel 0 left, 1 right. */
    float getRmsLevel (int inOrOut, int channel) const;

    /** 1 feeds the spectrum right after the input gain, 0 after the output gain. */
    void setFftPreProcessing (int pickoffIndex);

    /** The sample rate the processor was last prepared at, 0 before the first
        prepare and after one at a rate it does not play. The window reads it
        on the message thread while a host may prepare again. */
    double getPreparedSampleRate() const noexcept;

    juce::AudioProcessorValueTreeState valueTreeState;
    std::array<WavetableLfo, numBands> bandLfos;

private:
    std::array<float, fftSize> fftFifo {};

public:
    /** The spectrum hand-over: filled by the audio thread while fftBlockReady is
        clear, transformed in place by the editor while it is set. */
    std::array<float, 2 * fftSize> fftData {};
    std::array<float, numDisplayBins> fftDisplayData {};
    std::atomic<bool> fftBlockReady { false };

private:
    int fftFifoIndex = 0;
    std::array<std::atomic<bool>, numBands> lfoDirty { { { true }, { true }, { true } } };
    // The band of each oscillator setting's ID, built once, so the listener
    // finds it on the host's thread with one hash and no search.
    juce::HashMap<juce::String, int> oscillatorBands;
    std::atomic<bool> rebuildAtOnce { false };
    // Blocks have run since the last prepareToPlay: the host plays, and a
    // state restored now is built like any live change.
    std::atomic<bool> blocksRunning { false };
    // The channels a block may bring: those prepareToPlay readied the filters
    // and band buffers for; none before it and after releaseResources.
    int preparedChannels = 0;
    // The longest piece of a block processed at once: what the band buffers hold.
    int preparedBlockSize = 0;
    std::atomic<bool> fftPreProcessing { false };
    std::atomic<double> preparedSampleRate { 0.0 };
    HostTime hostTime;

    juce::dsp::LinkwitzRileyFilter<float> LP1, AP2, HP1, LP2, HP2;
    juce::AudioParameterFloat* lowMidCrossoverParam = nullptr;
    juce::AudioParameterFloat* midHighCrossoverParam = nullptr;

    juce::dsp::Gain<float> inputGainStage, outputGainStage;
    juce::AudioParameterFloat* inputGainParam = nullptr;
    juce::AudioParameterFloat* outputGainParam = nullptr;

public:
    juce::AudioParameterBool* showLowBandInScopeParam = nullptr;
    juce::AudioParameterBool* showMidBandInScopeParam = nullptr;
    juce::AudioParameterBool* showHighBandInScopeParam = nullptr;
    juce::AudioParameterBool* stackAllBandsParam = nullptr;
    juce::AudioParameterFloat* scopePoint1Param = nullptr;
    juce::AudioParameterFloat* scopePoint2Param = nullptr;
    juce::AudioParameterBool* showFftParam = nullptr;
    juce::AudioParameterChoice* fftPickoffPointParam = nullptr;

private:
    enum Meter
    {
        inputLeft,
        inputRight,
        outputLeft,
        outputRight,
        numMeters
    };

    std::array<juce::LinearSmoothedValue<float>, numMeters> rmsLevels;
    std::array<std::atomic<float>, numMeters> meterReadouts {};
    std::array<BandOutput, numBands> bandOutputs;
    std::array<juce::AudioBuffer<float>, numBands> bandBuffers;
    std::array<LfoCrossfade, numBands> lfoCrossfades;
    // Towards the dry input: the host's bypass. dryBuffer keeps a block's
    // input while the bypass is on or moving.
    Transition hostBypass;
    juce::AudioBuffer<float> dryBuffer;

    void bindParameters();
    void addParameterListeners();

    void warmUp();
    void processInPieces (juce::AudioBuffer<float>& buffer, bool hostBypassed);
    void processPiece (juce::AudioBuffer<float>& buffer, bool feedsSpectrum);
    void updateParametersForBlock (int numSamples);
    void setSwitchTargets();
    void splitBands (const juce::AudioBuffer<float>& buffer);
    void applyLfos();
    void sumBands (juce::AudioBuffer<float>& buffer);
    void updateMeters (int leftMeter, int rightMeter, const juce::AudioBuffer<float>& buffer);
    void pushIntoFftFifo (const juce::AudioBuffer<float>& buffer);
    void handOverFftBlock();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AudioPluginAudioProcessor)
};
} // namespace audio_plugin
