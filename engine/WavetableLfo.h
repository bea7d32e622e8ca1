#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

/** One band's low-frequency oscillator. Each settings change builds one whole
    cycle of the band's gain curve into a table, which the audio path then reads
    once per sample through a running phase, so no trigonometry runs per sample.

    The engine's oscillators read their band's parameters on every rebuild; a
    scope preview's oscillator is bound to none and is set through the setters. */
class WavetableLfo
{
public:
    WavetableLfo() = default;

    /** Reserves a whole table for this sample rate and empties all tables, so
        that the next build on the audio thread does not allocate. */
    void prepare (double sampleRate);

    /** Rebuilds the tables and the timing for this sample rate and host tempo.
        Never moves the phase. */
    void regenerate (double sampleRate, double hostBpm);

    /** Re-times the oscillator for a new tempo or setting without touching its
        tables or its phase. */
    void updateTiming (float hostBpm, double sampleRate);

    /** Every step-th raw value, starting with the first and ending with the last. */
    const juce::Array<float>& getDisplayTable (int step);

    void setWaveshape (int newWaveshape)          { waveshape = newWaveshape; }
    void setInvert (bool shouldInvert)            { invert = shouldInvert ? 1 : 0; }
    void setDepth (float newDepth)                { depth = newDepth; }
    void setSkew (float newSkew)                  { skew = newSkew; }
    void setSync (bool shouldSync)                { sync = shouldSync; }
    void setMultiplierIndex (int newIndex)        { multiplierIndex = newIndex; }
    void setPhaseDegrees (float newPhaseDegrees)  { phaseDegrees = newPhaseDegrees; }
    void setRate (float newRateHz)                { rateHz = newRateHz; }

    juce::AudioParameterFloat* skewParam = nullptr;
    juce::AudioParameterFloat* depthParam = nullptr;
    juce::AudioParameterFloat* relativePhaseParam = nullptr;
    juce::AudioParameterFloat* rateParam = nullptr;
    juce::AudioParameterChoice* waveshapeParam = nullptr;
    juce::AudioParameterChoice* multiplierParam = nullptr;
    juce::AudioParameterBool* invertParam = nullptr;
    juce::AudioParameterBool* syncParam = nullptr;

    int bandIndex = 0;
    bool readParametersOnRegenerate = true;

    juce::Array<float> rawTable;
    juce::Array<float> table;
    juce::Array<float> displayTable;

    static constexpr int tableDivisor = 2;

    /** The tempo of the last timing; 1.0 marks an oscillator never built. */
    std::atomic<float> bpm { 1.0f };

    float depth = 1.0f;
    float skew = 0.5f;
    float phaseDegrees = 0.0f;
    float phaseOffset = 0.0f;
    int invert = 1;
    float amplitude = 1.0f;
    int waveshape = 0;
    int multiplierIndex = 1;
    bool sync = false;
    float rateHz = 1.0f;
    float tableMin = 2.0f;
    float tableMax = -1.0f;
    float increment = 1.0f;
    float phase = 0.0f;
    float multiplier = 1.0f;

    static constexpr float minSkew = 12.5f;
    static constexpr float maxSkew = 87.5f;

private:
    void readParameters();
    void buildTable (double sampleRate);
    void normaliseTable();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WavetableLfo)
};
