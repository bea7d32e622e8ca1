#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <map>

/** The fixed key of every parameter. Per band b (0 low, 1 mid, 2 high):
    bypassed 4 + b, mute 7 + b, solo 10 + b, band output gain 13 + b and the
    oscillator settings 16 + 8b + k (k: waveshape, depth, skew, invert, sync to
    host, rate, multiplier, relative phase). 44 to 46 belong to no parameter. */
enum ParamKey : int
{
    inputGain = 0,
    outputGain = 1,
    lowMidCrossoverFreq = 2,
    midHighCrossoverFreq = 3,

    bypassedLowBand = 4,
    bypassedMidBand = 5,
    bypassedHighBand = 6,
    muteLowBand = 7,
    muteMidBand = 8,
    muteHighBand = 9,
    soloLowBand = 10,
    soloMidBand = 11,
    soloHighBand = 12,
    lowOutputGain = 13,
    midOutputGain = 14,
    highOutputGain = 15,

    waveshapeLowBand = 16,
    depthLowBand = 17,
    skewLowBand = 18,
    invertLowBand = 19,
    syncToHostLowBand = 20,
    rateLowBand = 21,
    multiplierLowBand = 22,
    relativePhaseLowBand = 23,

    waveshapeMidBand = 24,
    depthMidBand = 25,
    skewMidBand = 26,
    invertMidBand = 27,
    syncToHostMidBand = 28,
    rateMidBand = 29,
    multiplierMidBand = 30,
    relativePhaseMidBand = 31,

    waveshapeHighBand = 32,
    depthHighBand = 33,
    skewHighBand = 34,
    invertHighBand = 35,
    syncToHostHighBand = 36,
    rateHighBand = 37,
    multiplierHighBand = 38,
    relativePhaseHighBand = 39,

    showLowBandInScope = 40,
    showMidBandInScope = 41,
    showHighBandInScope = 42,
    stackAllBands = 43,

    scopePoint1 = 47,
    scopePoint2 = 48,
    showFft = 49,
    fftPickoffPoint = 50
};

/** The shape of the key table: three bands, each with its switches, its output
    gain and a row of eight oscillator settings. Every loop over bands or band
    settings, in the engine, the editor and the tests, is derived from here. */
namespace BandLayout
{
/** Bands in index order: 0 low, 1 mid, 2 high. */
constexpr int numBands = 3;

/** A band's oscillator settings, in the order of their keys. */
enum OscillatorSetting : int
{
    waveshape,
    depth,
    skew,
    invert,
    syncToHost,
    rate,
    multiplier,
    relativePhase,
    numOscillatorSettings
};

/** The names by which the editor's components and messages know the bands. */
constexpr std::array<const char*, numBands> bandNames { "LOW", "MID", "HIGH" };

constexpr int bypassedKey (int band) noexcept { return ParamKey::bypassedLowBand + band; }
constexpr int muteKey (int band) noexcept { return ParamKey::muteLowBand + band; }
constexpr int soloKey (int band) noexcept { return ParamKey::soloLowBand + band; }
constexpr int outputGainKey (int band) noexcept { return ParamKey::lowOutputGain + band; }

constexpr int oscillatorKey (int band, OscillatorSetting setting) noexcept
{
    return ParamKey::waveshapeLowBand + numOscillatorSettings * band + setting;
}

/** The band whose oscillator setting the key is, or -1 for any other key. */
constexpr int bandOfOscillatorKey (int key) noexcept
{
    return key >= oscillatorKey (0, waveshape) && key < oscillatorKey (numBands, waveshape)
             ? (key - ParamKey::waveshapeLowBand) / numOscillatorSettings
             : -1;
}

/** The index of a band name, or -1 for any other text. */
int bandIndexOf (const juce::String& name);

static_assert (bypassedKey (numBands - 1) == ParamKey::bypassedHighBand);
static_assert (muteKey (numBands - 1) == ParamKey::muteHighBand);
static_assert (soloKey (numBands - 1) == ParamKey::soloHighBand);
static_assert (outputGainKey (numBands - 1) == ParamKey::highOutputGain);
static_assert (oscillatorKey (numBands - 1, relativePhase) == ParamKey::relativePhaseHighBand);
static_assert (bandOfOscillatorKey (ParamKey::depthMidBand) == 1 && bandOfOscillatorKey (ParamKey::showLowBandInScope) == -1);
} // namespace BandLayout

/** The one place where a key becomes a parameter ID (which is also the name
    the host shows). Built on first use, never changed; at() throws for a key
    that has no parameter. */
const std::map<int, juce::String>& paramNames();

/** The 48 parameters in the order the host lists them. */
juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();
