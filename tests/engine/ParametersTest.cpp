/*
 * Pins down the plugin's parameter contract in three parts: the key-to-id map from paramNames, the
 * BandLayout arithmetic that turns a band and a setting into a key, and the exact list, order,
 * ranges and defaults the host sees from a fresh processor. The single hostOrder table drives both
 * the key checks and the layout checks, so each row describes one parameter from its key to its
 * default. The last test sets values through the normalised 0..1 path a host uses, then reads back
 * the raw value to show that each value lands on its interval.
 */
#include "engine/PluginProcessor.h"

#include <gtest/gtest.h>

namespace
{
// Which JUCE parameter class a row expects; the layout test downcasts to that class and checks
// only the fields that class has.
enum class Kind
{
    floating,
    boolean,
    choice
};

// One row per parameter: key is its ParamKey number, and id is both its parameter ID and its
// display name. start, end, interval and skew are checked only for floating rows and are left at
// zero otherwise.
struct ExpectedParameter
{
    int key;
    const char* id;
    Kind kind;
    float start, end, interval, skew, defaultValue;
};

// These lists are compared whole, so their order fixes what each index means; the hostOrder
// defaults of 4 and 1 pick Sine and 1/4 Note.
const juce::StringArray waveshapes { "Ramp Down", "Ramp Up", "Square", "Triangle", "Sine", "Hills", "Valleys" };
const juce::StringArray noteValues { "1/2 Note", "1/4 Note", "1/4 Note Triplet", "1/8 Note", "1/8 Note Triplet", "1/16 Note" };

// In the order the host lists them. Booleans and choices give their default
// as 0/1 or as the item index.
const ExpectedParameter hostOrder[] = {
    { 0, "Input Gain", Kind::floating, -24, 24, 0.5f, 1, 0 },
    { 2, "Low-Mid Crossover Freq", Kind::floating, 20, 20000, 1, 0.3f, 500 },
    { 3, "Mid-High Crossover Freq", Kind::floating, 20, 20000, 1, 0.5f, 1000 },
    { 16, "Waveshape Low Band", Kind::choice, 0, 0, 0, 0, 4 },
    { 24, "Waveshape Mid Band", Kind::choice, 0, 0, 0, 0, 4 },
    { 32, "Waveshape High Band", Kind::choice, 0, 0, 0, 0, 4 },
    { 17, "Depth Low Band", Kind::floating, 0, 100, 0.5f, 1, 75 },
    { 25, "Depth Mid Band", Kind::floating, 0, 100, 0.5f, 1, 75 },
    { 33, "Depth High Band", Kind::floating, 0, 100, 0.5f, 1, 75 },
    { 18, "Skew Low Band", Kind::floating, 12.5f, 87.5f, 0.5f, 1, 50 },
    { 26, "Skew Mid Band", Kind::floating, 12.5f, 87.5f, 0.5f, 1, 50 },
    { 34, "Skew High Band", Kind::floating, 12.5f, 87.5f, 0.5f, 1, 50 },
    { 19, "Invert Low Band", Kind::boolean, 0, 0, 0, 0, 0 },
    { 27, "Invert Mid Band", Kind::boolean, 0, 0, 0, 0, 0 },
    { 35, "Invert High Band", Kind::boolean, 0, 0, 0, 0, 0 },
    { 20, "Sync to Host Low Band", Kind::boolean, 0, 0, 0, 0, 1 },
    { 28, "Sync to Host Mid Band", Kind::boolean, 0, 0, 0, 0, 1 },
    { 36, "Sync to Host High Band", Kind::boolean, 0, 0, 0, 0, 1 },
    { 21, "Rate Low Band", Kind::floating, 0.5f, 12.5f, 0.1f, 1, 3 },
    { 29, "Rate Mid Band", Kind::floating, 0.5f, 12.5f, 0.1f, 1, 3 },
    { 37, "Rate High Band", Kind::floating, 0.5f, 12.5f, 0.1f, 1, 3 },
    { 22, "Multiplier Low Band", Kind::choice, 0, 0, 0, 0, 1 },
    { 30, "Multiplier Mid Band", Kind::choice, 0, 0, 0, 0, 1 },
    { 38, "Multiplier High Band", Kind::choice, 0, 0, 0, 0, 1 },
    { 23, "Relative Phase Low Band", Kind::floating, -180, 180, 1, 1, 0 },
    { 31, "Relative Phase Mid Band", Kind::floating, -180, 180, 1, 1, 0 },
    { 39, "Relative Phase High Band", Kind::floating, -180, 180, 1, 1, 0 },
    { 4, "Bypassed Low Band", Kind::boolean, 0, 0, 0, 0, 0 },
    { 5, "Bypassed Mid Band", Kind::boolean, 0, 0, 0, 0, 0 },
    { 6, "Bypassed High Band", Kind::boolean, 0, 0, 0, 0, 0 },
    { 7, "Mute Low Band", Kind::boolean, 0, 0, 0, 0, 0 },
    { 8, "Mute Mid Band", Kind::boolean, 0, 0, 0, 0, 0 },
    { 9, "Mute High Band", Kind::boolean, 0, 0, 0, 0, 0 },
    { 10, "Solo Low Band", Kind::boolean, 0, 0, 0, 0, 0 },
    { 11, "Solo Mid Band", Kind::boolean, 0, 0, 0, 0, 0 },
    { 12, "Solo High Band", Kind::boolean, 0, 0, 0, 0, 0 },
    { 13, "Low Output Gain", Kind::floating, -24, 24, 0.5f, 1, 0 },
    { 14, "Mid Output Gain", Kind::floating, -24, 24, 0.5f, 1, 0 },
    { 15, "High Output Gain", Kind::floating, -24, 24, 0.5f, 1, 0 },
    { 1, "Output Gain", Kind::floating, -24, 24, 0.5f, 1, 0 },
    { 40, "Show Low Band In Scope", Kind::boolean, 0, 0, 0, 0, 1 },
    { 41, "Show Mid Band In Scope", Kind::boolean, 0, 0, 0, 0, 1 },
    { 42, "Show High Band In Scope", Kind::boolean, 0, 0, 0, 0, 1 },
    { 43, "Stack All Bands", Kind::boolean, 0, 0, 0, 0, 1 },
    { 47, "Scope Point 1", Kind::floating, 0, 100, 1, 1, 25 },
    { 48, "Scope Point 2", Kind::floating, 0, 100, 1, 1, 75 },
    { 49, "Show FFT", Kind::boolean, 0, 0, 0, 0, 1 },
    { 50, "FFT Pickoff Point", Kind::choice, 0, 0, 0, 0, 0 },
};

// Picks the expected list by id prefix; every other choice row, which in hostOrder is only FFT
// Pickoff Point, gets the two-item list.
juce::StringArray choicesFor (const juce::String& id)
{
    if (id.startsWith ("Waveshape")) return waveshapes;
    if (id.startsWith ("Multiplier")) return noteValues;
    return { "Input", "Output" };
}
} // namespace

TEST (ParameterKeys, MapHoldsFortyEightIdsAndRefusesUnusedKeys)
{
    // paramNames must hand back one shared map, hence the address comparison across two calls.
    const auto& names = paramNames();
    EXPECT_EQ (names.size(), 48u);
    EXPECT_EQ (&names, &paramNames());

    // Rows are in host order, not key order, so this checks each key apart from the layout test.
    for (const auto& expected : hostOrder)
        EXPECT_EQ (names.at (expected.key), expected.id) << expected.key;

    // With 48 entries and the 48 distinct keys above, the map holds exactly 0 to 50 minus the gap
    // 44 to 46; keys in the gap, below it or past the end must throw from at rather than give an
    // empty id.
    for (const int unused : { -1, 44, 45, 46, 51 })
        EXPECT_THROW (names.at (unused), std::out_of_range) << unused;
}

TEST (ParameterKeys, BandLayoutFollowsTheKeyPattern)
{
    // Band-wide keys come in runs of three, one per band, while each band owns a block of eight
    // oscillator keys starting at 16.
    for (int band = 0; band < BandLayout::numBands; ++band)
    {
        EXPECT_EQ (BandLayout::bypassedKey (band), 4 + band);
        EXPECT_EQ (BandLayout::muteKey (band), 7 + band);
        EXPECT_EQ (BandLayout::soloKey (band), 10 + band);
        EXPECT_EQ (BandLayout::outputGainKey (band), 13 + band);

        for (int setting = 0; setting < BandLayout::numOscillatorSettings; ++setting)
        {
            const auto key = BandLayout::oscillatorKey (band, (BandLayout::OscillatorSetting) setting);
            // For example, the mid band (1) with setting 2 gives 16 + 8 + 2 = 26, which is Skew
            // Mid Band in hostOrder; the inverse must map 26 back to band 1.
            EXPECT_EQ (key, 16 + 8 * band + setting);
            EXPECT_EQ (BandLayout::bandOfOscillatorKey (key), band) << key;
        }

        EXPECT_EQ (BandLayout::bandIndexOf (BandLayout::bandNames[(size_t) band]), band);
    }

    // Keys just outside the oscillator blocks (15 below, 40 above), a far key and -1 must not be
    // taken for any band.
    for (const int other : { (int) ParamKey::highOutputGain, (int) ParamKey::showLowBandInScope, (int) ParamKey::fftPickoffPoint, -1 })
        EXPECT_EQ (BandLayout::bandOfOscillatorKey (other), -1) << other;

    // Only the exact bandNames strings resolve; these near misses all give -1.
    for (const auto* other : { "", "low", "NONE", "LOWx" })
        EXPECT_EQ (BandLayout::bandIndexOf (other), -1) << other;

    // Fixed numbers at the ends of the groups, so inserting a key elsewhere shows up here.
    EXPECT_EQ ((int) ParamKey::relativePhaseHighBand, 39);
    EXPECT_EQ ((int) ParamKey::scopePoint1, 47);
    EXPECT_EQ ((int) ParamKey::fftPickoffPoint, 50);
}

TEST (ParameterLayout, HostSeesEveryParameterInCreationOrderWithItsRangeAndDefault)
{
    // A default-constructed processor that was never prepared already exposes the full list.
    audio_plugin::AudioPluginAudioProcessor processor;
    const auto& parameters = processor.getParameters();
    // ASSERT stops the test on a count mismatch, because indexing hostOrder by host index would
    // otherwise run past its end.
    ASSERT_EQ (parameters.size(), (int) std::size (hostOrder));

    for (int index = 0; index < parameters.size(); ++index)
    {
        const auto& expected = hostOrder[index];
        auto* parameter = parameters[index];
        SCOPED_TRACE (expected.id);

        auto* withId = dynamic_cast<juce::RangedAudioParameter*> (parameter);
        ASSERT_NE (withId, nullptr);
        EXPECT_EQ (withId->getParameterID(), expected.id);
        // A 100-character limit must still give the whole id, so display names equal IDs.
        EXPECT_EQ (withId->getName (100), expected.id);
        EXPECT_EQ (withId->getVersionHint(), 1);
        EXPECT_TRUE (withId->isAutomatable());
        EXPECT_TRUE (withId->getLabel().isEmpty());

        switch (expected.kind)
        {
            case Kind::floating:
            {
                auto* p = dynamic_cast<juce::AudioParameterFloat*> (parameter);
                ASSERT_NE (p, nullptr);
                // Range fields must match the row within float tolerance, and symmetricSkew must
                // be off so that the skew bends one way across the whole range.
                EXPECT_FLOAT_EQ (p->range.start, expected.start);
                EXPECT_FLOAT_EQ (p->range.end, expected.end);
                EXPECT_FLOAT_EQ (p->range.interval, expected.interval);
                EXPECT_FLOAT_EQ (p->range.skew, expected.skew);
                EXPECT_FALSE (p->range.symmetricSkew);
                // On a fresh processor the current value is the default.
                EXPECT_FLOAT_EQ (p->get(), expected.defaultValue);
                break;
            }
            case Kind::boolean:
            {
                auto* p = dynamic_cast<juce::AudioParameterBool*> (parameter);
                ASSERT_NE (p, nullptr);
                // Row defaults of 0 or 1 stand for false or true.
                EXPECT_EQ (p->get(), expected.defaultValue != 0.0f);
                break;
            }
            case Kind::choice:
            {
                auto* p = dynamic_cast<juce::AudioParameterChoice*> (parameter);
                ASSERT_NE (p, nullptr);
                EXPECT_EQ (p->choices, choicesFor (expected.id));
                // The row default is an item index, for example 4 for Sine in waveshapes.
                EXPECT_EQ (p->getIndex(), (int) expected.defaultValue);
                break;
            }
        }
    }
}

TEST (ParameterLayout, ValuesSnapToTheirInterval)
{
    audio_plugin::AudioPluginAudioProcessor processor;
    auto& state = processor.valueTreeState;

    // Each case requests a value between steps and expects the nearest multiple of the interval,
    // counted from the range start.
    const struct
    {
        int key;
        float requested;
        float snapped;
    } cases[] = {
        { ParamKey::inputGain, 3.3f, 3.5f },
        { ParamKey::lowMidCrossoverFreq, 1000.4f, 1000.0f },
        { ParamKey::depthLowBand, 42.2f, 42.0f },
        { ParamKey::rateMidBand, 3.04f, 3.0f },
        { ParamKey::relativePhaseHighBand, 44.6f, 45.0f },
        { ParamKey::scopePoint2, 60.7f, 61.0f },
    };

    for (const auto& c : cases)
    {
        auto* parameter = state.getParameter (paramNames().at (c.key));
        // The plain value goes out as a normalised 0..1 value and is snapped to a legal value when
        // converted back, so inputGain's 0.5 steps turn 3.3 into 3.5 and rateMidBand's 0.1 steps
        // turn 3.04 into 3.0; the tolerance covers float error in the round trip.
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (c.requested));
        // Reads the raw plain value the audio side sees, not the normalised one.
        EXPECT_NEAR (state.getRawParameterValue (paramNames().at (c.key))->load(), c.snapped, 1.0e-3f) << c.key;
    }
}
