#pragma once

#include "engine/LfoShape.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

/** One band's low-frequency oscillator. Each settings change builds one whole
    cycle of the band's gain curve into a table, which the audio path then reads
    once per sample through a running phase, so no trigonometry runs per sample.

    A change (takeSettings) is built into spare tables that replace the playing
    ones only when whole: in shares over the blocks that follow it
    (continueBuild every block), or at once (finishBuild), as for an offline
    render. Only what a change touches is built: timing settings need no
    table work, depth and invert only a pass over the raw cycle, waveshape
    and skew a new raw cycle. regenerate instead rewrites the playing tables
    in place, for a start with nothing playing before it. A raw cycle built
    in shares takes LfoShape's runs, so its entries may lie one float ulp from
    those of a build at once, which is exact, so that a render does not
    depend on how its blocks fell.

    The engine's oscillators read their band's parameters on every rebuild; a
    scope preview's oscillator is bound to none and is set through the setters. */
class WavetableLfo
{
public:
    WavetableLfo() = default;

    /** Reserves and writes whole tables for this sample rate; empties the
        playing tables and leaves the spares a whole cycle long, so that no
        build on the audio thread allocates, sizes or pre-writes a table. */
    void prepare (double sampleRate);

    /** Rebuilds the tables and the timing for this sample rate and host tempo
        at once, in place of any build under way. Never moves the phase. */
    void regenerate (double sampleRate, double hostBpm);

    /** Reads the settings as regenerate does and re-times the oscillator at
        once. The table work the change needs starts now, or, while a build is
        under way, once that build is whole, from the newest settings then. */
    void takeSettings (double sampleRate, double hostBpm);

    /** Takes only the settings of the table (waveshape, depth, skew and
        invert) as takeSettings does, and leaves the timing as it is. */
    void takeTableSettings (double sampleRate);

    /** Does the share of the table work that falls to a block of numSamples
        samples: a build of any kind is whole within buildSeconds of audio,
        or a few blocks later where its raw cycle has entries so close to zero
        that they are worked out at their full cost (see LfoShape::fillEntries).
        Without maySwap a whole table waits to be swapped in, so that the one
        swapped out last stays as it was; a call swaps in one table at most,
        for the same reason. */
    void continueBuild (int numSamples, bool maySwap = true);

    /** Does all the table work under way at once, its raw cycle's entries
        exactly as regenerate works them out; swaps as continueBuild does. */
    void finishBuild (bool maySwap = true);

    bool isBuilding() const noexcept { return stage != Stage::idle; }

    /** Whether these entries are still one of this oscillator's tables: the
        playing one, or the one a spread build swapped out last. */
    bool keepsTable (const float* entries) const noexcept
    {
        return entries == table.begin() || entries == retiredTable.begin();
    }

    /** Runs a first share of a spread build of a Square into the spare tables
        and drops it, so that the first change after a prepare finds the
        build's code and storage in the processor's caches. What plays, and
        any build to come, are left as they were; an oscillator with a build
        under way is left alone. Call it after prepare, at the same sample rate. */
    void rehearseBuild (double sampleRate);

    /** Fills displayTable with what getDisplayTable (step) gives after a
        regenerate, computing only the entries it shows, and re-times the
        oscillator; the tables themselves are left as they are. */
    const juce::Array<float>& regenerateDisplayTable (double sampleRate, double hostBpm, int step);

    /** Re-times the oscillator for a new tempo or setting without touching its
        tables or its phase. */
    void updateTiming (float hostBpm, double sampleRate);

    /** Every step-th raw value, starting with the first and ending with the last. */
    const juce::Array<float>& getDisplayTable (int step);

    void setWaveshape (int newWaveshape) { waveshape = newWaveshape; }
    void setInvert (bool shouldInvert) { invert = shouldInvert ? 1 : 0; }
    void setDepth (float newDepth) { depth = newDepth; }
    void setSkew (float newSkew) { skew = newSkew; }
    void setSync (bool shouldSync) { sync = shouldSync; }
    void setMultiplierIndex (int newIndex) { multiplierIndex = newIndex; }
    void setPhaseDegrees (float newPhaseDegrees) { phaseDegrees = newPhaseDegrees; }
    void setRate (float newRateHz) { rateHz = newRateHz; }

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

    /** How long a build spread over blocks takes, in seconds of audio. */
    static constexpr double buildSeconds = 0.02;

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
    // What the block under way adds to the increment of a synced band, so
    // that it ends the block where the host's beat puts it; 0 otherwise.
    float steering = 0.0f;
    float phase = 0.0f;
    float multiplier = 1.0f;

    static constexpr float minSkew = 12.5f;
    static constexpr float maxSkew = 87.5f;

private:
    enum class Stage
    {
        idle,
        preparation,
        shape,
        inversion,
        normalisation,
        whole
    };

    void readParameters();
    void readTableParameters();
    void queueBuild (double sampleRate);
    LfoShape currentShape (double sampleRate) const;
    float currentOneMinusDepth() const;
    void buildTable (double sampleRate);
    void normaliseTable();
    void startBuild();
    void advanceBuild (int budget, bool maySwap, bool atOnce);
    void prepareShape (int& work);
    void buildShape (int& work, int budget);
    void buildWholeShape (int& work);
    void invertShape (int& work, int budget);
    void normaliseShape (int& work, int budget);
    void completeBuild();
    static float* spareEntries (juce::Array<float>& spare, int length);

    juce::Array<float> spareRawTable, spareTable, retiredTable, edgeFades;

    // What the raw table was built from, so that a change of another setting
    // reuses it.
    int rawWaveshape = -1;
    float rawSkew = 0.0f;
    float rawAmplitude = 0.0f;
    float tableOneMinusDepth = -1.0f;

    Stage stage = Stage::idle;
    bool settingsWaiting = false;
    double buildSampleRate = 0.0;
    LfoShape shapeUnderConstruction;
    int nextEntry = 0;
    double buildWork = 0.0;
    bool buildsRawTable = false;
    int buildWaveshape = 0;
    float buildSkew = 0.0f;
    float buildAmplitude = 1.0f;
    float buildOneMinusDepth = 0.0f;
    float buildMin = 2.0f;
    float buildMax = -1.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WavetableLfo)
};
