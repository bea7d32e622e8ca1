#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace benchmark_signals
{
/** The same quiet white noise on every run, as a host buffer would bring it. */
inline juce::AudioBuffer<float> makeNoise (int numChannels, int numSamples)
{
    juce::Random random (42);
    juce::AudioBuffer<float> noise (numChannels, numSamples);

    for (int channel = 0; channel < numChannels; ++channel)
        for (int i = 0; i < numSamples; ++i)
            noise.setSample (channel, i, 0.5f * (random.nextFloat() - 0.5f));

    return noise;
}
} // namespace benchmark_signals
