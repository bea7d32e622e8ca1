/*
 * Builds the plugin's parameter set from the key table. paramNames maps each key to one string,
 * which serves as both the parameter ID and the name the host shows. makeId and the three add
 * helpers turn a key plus range or choices into a JUCE parameter, and every one of them looks the
 * name up in that map. createParameterLayout adds the parameters in a fixed order, which is the
 * order the host lists them in. bandIndexOf turns an editor band name back into its index.
 */
#include "engine/Parameters.h"

using namespace BandLayout;

namespace
{
// Every parameter ID carries this same version hint.
constexpr int parameterVersionHint = 1;

// The bands as their parameter IDs name them.
const char* const bandWords[numBands] = { "Low", "Mid", "High" };

// at() throws std::out_of_range for a key the map lacks, such as 44 to 46, so only keys named in
// paramNames may reach this or the add helpers.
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
} // namespace

// The comparison is against bandNames ("LOW", "MID", "HIGH"), not bandWords, so "MID" gives 1
// while "Mid" gives -1.
int BandLayout::bandIndexOf (const juce::String& name)
{
    for (int band = 0; band < numBands; ++band)
        if (name == bandNames[(size_t) band])
            return band;

    return -1;
}

const std::map<int, juce::String>& paramNames()
{
    // A function-local static is initialised once, thread-safely under C++ rules, and every later
    // call returns that same map.
    static const std::map<int, juce::String> names = [] {
        std::map<int, juce::String> m;
        m[ParamKey::inputGain] = "Input Gain";
        m[ParamKey::outputGain] = "Output Gain";
        m[ParamKey::lowMidCrossoverFreq] = "Low-Mid Crossover Freq";
        m[ParamKey::midHighCrossoverFreq] = "Mid-High Crossover Freq";

        for (int band = 0; band < numBands; ++band)
        {
            const juce::String word (bandWords[band]);
            // For band 1 the suffix is " Mid Band", so the depth setting is named "Depth Mid Band"
            // under key oscillatorKey (1, depth) = 16 + 8 + 1 = 25.
            const auto suffix = " " + word + " Band";

            m[bypassedKey (band)] = "Bypassed" + suffix;
            m[muteKey (band)] = "Mute" + suffix;
            m[soloKey (band)] = "Solo" + suffix;
            m[outputGainKey (band)] = word + " Output Gain";

            // These names follow the order of OscillatorSetting, so settings[setting] names the
            // key that oscillatorKey gives for that setting.
            const char* const settings[numOscillatorSettings] = { "Waveshape", "Depth", "Skew", "Invert",
                                                                  "Sync to Host", "Rate", "Multiplier", "Relative Phase" };

            for (int setting = 0; setting < numOscillatorSettings; ++setting)
                m[oscillatorKey (band, (OscillatorSetting) setting)] = settings[setting] + suffix;
        }

        // Keys 44 to 46 are skipped here, so they get no name and no parameter.
        m[ParamKey::showLowBandInScope] = "Show Low Band In Scope";
        m[ParamKey::showMidBandInScope] = "Show Mid Band In Scope";
        m[ParamKey::showHighBandInScope] = "Show High Band In Scope";
        m[ParamKey::stackAllBands] = "Stack All Bands";
        m[ParamKey::scopePoint1] = "Scope Point 1";
        m[ParamKey::scopePoint2] = "Scope Point 2";
        m[ParamKey::showFft] = "Show FFT";
        m[ParamKey::fftPickoffPoint] = "FFT Pickoff Point";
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

    // The order of the add calls below is the host's listing order; moving a call reorders the
    // list without changing any ID.
    juce::AudioProcessorValueTreeState::ParameterLayout layout;

    // The arguments after the key are start, end, interval, skew and default; a skew below 1, such
    // as the crossovers' 0.3 and 0.5, gives more of the control's travel to the low end of the
    // range.
    addFloat (layout, ParamKey::inputGain, -24.0f, 24.0f, 0.5f, 1.0f, 0.0f);
    addFloat (layout, ParamKey::lowMidCrossoverFreq, 20.0f, 20000.0f, 1.0f, 0.3f, 500.0f);
    addFloat (layout, ParamKey::midHighCrossoverFreq, 20.0f, 20000.0f, 1.0f, 0.5f, 1000.0f);

    // The oscillator settings go setting by setting, each for the three bands.
    for (int band = 0; band < numBands; ++band)
        addChoice (layout, oscillatorKey (band, waveshape), waveshapes, 4);
    for (int band = 0; band < numBands; ++band)
        addFloat (layout, oscillatorKey (band, depth), 0.0f, 100.0f, 0.5f, 1.0f, 75.0f);
    for (int band = 0; band < numBands; ++band)
        addFloat (layout, oscillatorKey (band, skew), 12.5f, 87.5f, 0.5f, 1.0f, 50.0f);
    for (int band = 0; band < numBands; ++band)
        addBool (layout, oscillatorKey (band, invert), false);
    for (int band = 0; band < numBands; ++band)
        addBool (layout, oscillatorKey (band, syncToHost), true);
    for (int band = 0; band < numBands; ++band)
        addFloat (layout, oscillatorKey (band, rate), 0.5f, 12.5f, 0.1f, 1.0f, 3.0f);
    // Index 1 of noteValues makes "1/4 Note" the default.
    for (int band = 0; band < numBands; ++band)
        addChoice (layout, oscillatorKey (band, multiplier), noteValues, 1);
    for (int band = 0; band < numBands; ++band)
        addFloat (layout, oscillatorKey (band, relativePhase), -180.0f, 180.0f, 1.0f, 1.0f, 0.0f);

    for (int band = 0; band < numBands; ++band)
        addBool (layout, bypassedKey (band), false);
    for (int band = 0; band < numBands; ++band)
        addBool (layout, muteKey (band), false);
    for (int band = 0; band < numBands; ++band)
        addBool (layout, soloKey (band), false);
    for (int band = 0; band < numBands; ++band)
        addFloat (layout, outputGainKey (band), -24.0f, 24.0f, 0.5f, 1.0f, 0.0f);

    // The main output gain comes after all the band parameters, even though its key is 1, so the
    // host's order does not follow key order.
    addFloat (layout, ParamKey::outputGain, -24.0f, 24.0f, 0.5f, 1.0f, 0.0f);

    addBool (layout, ParamKey::showLowBandInScope, true);
    addBool (layout, ParamKey::showMidBandInScope, true);
    addBool (layout, ParamKey::showHighBandInScope, true);
    addBool (layout, ParamKey::stackAllBands, true);
    addFloat (layout, ParamKey::scopePoint1, 0.0f, 100.0f, 1.0f, 1.0f, 25.0f);
    addFloat (layout, ParamKey::scopePoint2, 0.0f, 100.0f, 1.0f, 1.0f, 75.0f);
    addBool (layout, ParamKey::showFft, true);
    // Index 0 makes "Input" the default pickoff point.
    addChoice (layout, ParamKey::fftPickoffPoint, pickoffPoints, 0);

    return layout;
}
