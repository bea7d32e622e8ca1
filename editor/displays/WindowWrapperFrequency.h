#pragma once

#include "editor/displays/FrequencyResponse.h"
#include "editor/displays/OptionsMenu.h"
#include "engine/PluginProcessor.h"

#include <juce_dsp/juce_dsp.h>

#include <atomic>

/** The frame of the frequency display: the band layout in front, the live
    spectrum of the signal behind it, and a "FREQ OPTIONS" menu with "Show FFT"
    and "FFT Pre" in the corner.

    It is the message-thread side of the engine's spectrum hand-over: every 33 ms
    it takes a block that the audio thread has handed over, windows and
    transforms it in place and maps it onto 512 display values. */
struct WindowWrapperFrequency : public juce::Component,
                                private juce::Timer,
                                private juce::AudioProcessorValueTreeState::Listener
{
    WindowWrapperFrequency (audio_plugin::AudioPluginAudioProcessor&, juce::AudioProcessorValueTreeState&);
    ~WindowWrapperFrequency() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    /** The band layout; the editor registers it with the band strips and the
        global controls for their control messages. */
    FrequencyResponse frequencyResponse;

private:
    static constexpr int fftOrder = 12;
    static constexpr int fftSize = 1 << fftOrder;
    static constexpr int numDisplayValues = audio_plugin::AudioPluginAudioProcessor::numDisplayBins;

    void timerCallback() override;
    void parameterChanged (const juce::String& parameterID, float newValue) override;

    void buildOptionsMenu();
    void refreshFromParameters();
    /** Transforms the handed-over block; returns whether any display value changed. */
    bool computeSpectrum();
    void drawSpectrum (juce::Graphics&, juce::Rectangle<float> area);

    audio_plugin::AudioPluginAudioProcessor& pluginProcessor;
    juce::AudioProcessorValueTreeState& valueTreeState;
    OptionsMenu optionsMenu;
    bool showSpectrum = false;
    std::atomic<bool> refreshPending { false };
    juce::Array<float> spectrumPoints;
    juce::dsp::FFT fft { fftOrder };
    juce::dsp::WindowingFunction<float> window { (size_t) fftSize, juce::dsp::WindowingFunction<float>::blackmanHarris, true };
    juce::Rectangle<float> spectrumArea;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WindowWrapperFrequency)
};
