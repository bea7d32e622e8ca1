#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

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

/** The one place where a key becomes a parameter ID (which is also the name
    the host shows). Built on first use, never changed; at() throws for a key
    that has no parameter. */
const std::map<int, juce::String>& paramNames();

/** The 48 parameters in the order the host lists them. */
juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();
