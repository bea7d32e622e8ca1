#pragma once

#include "engine/Transition.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_dsp/juce_dsp.h>

/** One band's output controls: its switches, the moves they make, and its
    gain stage. */
struct BandOutput
{
    juce::AudioParameterBool* bypassedParam = nullptr;
    juce::AudioParameterBool* muteParam = nullptr;
    juce::AudioParameterBool* soloParam = nullptr;
    juce::AudioParameterFloat* gainParam = nullptr;
    juce::dsp::Gain<float> gain;
    // Towards the band modulated (not bypassed), and towards it heard in the sum.
    audio_plugin::Transition modulation, hearing;
};
