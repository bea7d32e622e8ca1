#include "engine/Parameters.h"

namespace
{
constexpr int parameterVersionHint = 1;
constexpr int numBands = 3;

const char* const bandWords[numBands] = { "Low", "Mid", "High" };

juce::ParameterID makeId (int key)
{
    return { paramNames().at (key), parameterVersionHint };
}

void addFloat (juce::AudioProcessorValueTreeState::ParameterLayout& layout, int key,
               float start, float end, float interval, float skew, float defaultValue)
{
    layout.add (std::make_unique<juce::AudioParameterFloat> (makeId (key), paramNames().at (key),
                                                             juce::NormalisableRange<float> (start, end, interval, skew),
                                                             defaultValue));
}

void addBool (juce::AudioProcessorValueTreeState::ParameterLayout& layout, int key, bool defaultValue)
{
    layout.add (std::make_unique<juce::AudioParameterBool> (makeId (key), paramNames().at (key), defaultValue));
}

void addChoice (juce::AudioProcessorValueTreeState::ParameterLayout& layout, int key,
                const juce::StringArray& choices, int defaultIndex)
{
    layout.add (std::make_unique<juce::AudioParameterChoice> (makeId (key), paramNames().at (key), choices, defaultIndex));
}

int oscillatorKey (int band, int setting)
{
    return waveshapeLowBand + 8 * band + setting;
}
} // namespace

const std::map<int, juce::String>& paramNames()
{
    static const std::map<int, juce::String> names = []
    {
        std::map<int, juce::String> m;
        m[inputGain] = "Input Gain";
        m[outputGain] = "Output Gain";
        m[lowMidCrossoverFreq] = "Low-Mid Crossover Freq";
        m[midHighCrossoverFreq] = "Mid-High Crossover Freq";

        for (int band = 0; band < numBands; ++band)
        {
            const juce::String word (bandWords[band]);
            const auto suffix = " " + word + " Band";

            m[bypassedLowBand + band] = "Bypassed" + suffix;
            m[muteLowBand + band] = "Mute" + suffix;
            m[soloLowBand + band] = "Solo" + suffix;
            m[lowOutputGain + band] = word + " Output Gain";

            const char* const settings[] = { "Waveshape", "Depth", "Skew", "Invert",
                                             "Sync to Host", "Rate", "Multiplier", "Relative Phase" };

            for (int setting = 0; setting < 8; ++setting)
                m[oscillatorKey (band, setting)] = settings[setting] + suffix;
        }

        m[showLowBandInScope] = "Show Low Band In Scope";
        m[showMidBandInScope] = "Show Mid Band In Scope";
        m[showHighBandInScope] = "Show High Band In Scope";
        m[stackAllBands] = "Stack All Bands";
        m[scopePoint1] = "Scope Point 1";
        m[scopePoint2] = "Scope Point 2";
        m[showFft] = "Show FFT";
        m[fftPickoffPoint] = "FFT Pickoff Point";
        return m;
    }();

    return names;
}

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
{
    const juce::StringArray waveshapes { "Ramp Down", "Ramp Up", "Square", "Triangle", "Sine", "Hills", "Valleys" };
    const juce::StringArray noteValues { "1/2 Note", "1/4 Note", "1/4 Note Triplet",
                                         "1/8 Note", "1/8 Note Triplet", "1/16 Note" };
    const juce::StringArray pickoffPoints { "Input", "Output" };

    juce::AudioProcessorValueTreeState::ParameterLayout layout;

    addFloat (layout, inputGain, -24.0f, 24.0f, 0.5f, 1.0f, 0.0f);
    addFloat (layout, lowMidCrossoverFreq, 20.0f, 20000.0f, 1.0f, 0.3f, 500.0f);
    addFloat (layout, midHighCrossoverFreq, 20.0f, 20000.0f, 1.0f, 0.5f, 1000.0f);

    // The oscillator settings go setting by setting, each for the three bands.
    for (int band = 0; band < numBands; ++band)
        addChoice (layout, waveshapeLowBand + 8 * band, waveshapes, 4);
    for (int band = 0; band < numBands; ++band)
        addFloat (layout, depthLowBand + 8 * band, 0.0f, 100.0f, 0.5f, 1.0f, 75.0f);
    for (int band = 0; band < numBands; ++band)
        addFloat (layout, skewLowBand + 8 * band, 12.5f, 87.5f, 0.5f, 1.0f, 50.0f);
    for (int band = 0; band < numBands; ++band)
        addBool (layout, invertLowBand + 8 * band, false);
    for (int band = 0; band < numBands; ++band)
        addBool (layout, syncToHostLowBand + 8 * band, true);
    for (int band = 0; band < numBands; ++band)
        addFloat (layout, rateLowBand + 8 * band, 0.5f, 12.5f, 0.1f, 1.0f, 3.0f);
    for (int band = 0; band < numBands; ++band)
        addChoice (layout, multiplierLowBand + 8 * band, noteValues, 1);
    for (int band = 0; band < numBands; ++band)
        addFloat (layout, relativePhaseLowBand + 8 * band, -180.0f, 180.0f, 1.0f, 1.0f, 0.0f);

    for (int band = 0; band < numBands; ++band)
        addBool (layout, bypassedLowBand + band, false);
    for (int band = 0; band < numBands; ++band)
        addBool (layout, muteLowBand + band, false);
    for (int band = 0; band < numBands; ++band)
        addBool (layout, soloLowBand + band, false);
    for (int band = 0; band < numBands; ++band)
        addFloat (layout, lowOutputGain + band, -24.0f, 24.0f, 0.5f, 1.0f, 0.0f);

    addFloat (layout, outputGain, -24.0f, 24.0f, 0.5f, 1.0f, 0.0f);

    addBool (layout, showLowBandInScope, true);
    addBool (layout, showMidBandInScope, true);
    addBool (layout, showHighBandInScope, true);
    addBool (layout, stackAllBands, true);
    addFloat (layout, scopePoint1, 0.0f, 100.0f, 1.0f, 1.0f, 25.0f);
    addFloat (layout, scopePoint2, 0.0f, 100.0f, 1.0f, 1.0f, 75.0f);
    addBool (layout, showFft, true);
    addChoice (layout, fftPickoffPoint, pickoffPoints, 0);

    return layout;
}
