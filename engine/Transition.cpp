/*
 * Counts a position from 0 to length samples towards the target and turns it into a per-sample
 * quintic smoothstep weight; mix applies those weights to buffers. prepare sets length and step
 * and must run before any move, next yields one weight and advances, and mix picks the rest path
 * or works chunk by chunk.
 */
#include "engine/Transition.h"

#include <array>

namespace audio_plugin
{
namespace
{
// The weights are worked out this many samples at a time, into an array
// small enough for the stack.
constexpr int stretch = 64;
} // namespace

void Transition::prepare (double sampleRate, double seconds)
{
    // At least one sample, so step never divides by zero: 48000 Hz for 0.005 s gives 240 samples
    // and a step of 1/240.
    length = juce::jmax (1, juce::roundToInt (sampleRate * seconds));
    step = 1.0f / (float) length;
    jumpTo (target);
}

void Transition::jumpTo (bool on) noexcept
{
    target = on;
    position = on ? length : 0;
}

void Transition::restart() noexcept
{
    target = true;
    position = 0;
}

float Transition::next() noexcept
{
    // The quintic smoothstep: 0 and 1 at the ends, with no slope or bend there.
    const auto x = (float) position * step;
    // At the far end the weight is forced to exactly 1, since position * step may round short of 1
    // in float; at position 0 it is exactly 0.
    const auto weight = position >= length ? 1.0f : x * x * x * (x * (x * 6.0f - 15.0f) + 10.0f);

    // Position stays within 0 to length; a target flipped mid-move steps back from where it
    // stands.
    if (target)
        position = juce::jmin (position + 1, length);
    else
        position = juce::jmax (position - 1, 0);

    return weight;
}

template <typename AtRest, typename Mix>
void Transition::mix (juce::AudioBuffer<float>& destination, const juce::AudioBuffer<float>& source,
                      int numChannels, int numSamples, AtRest&& atRest, Mix&& mixSample) noexcept
{
    // At rest off nothing is written: addScaled adds nothing and crossfade leaves destination.
    if (! isMoving())
    {
        if (target)
            for (int channel = 0; channel < numChannels; ++channel)
                atRest (channel);

        return;
    }

    std::array<float, stretch> weights;

    // Each chunk's weights are computed once and shared by every channel, so position advances
    // once per sample: 100 samples make chunks of 64 and 36.
    for (int start = 0; start < numSamples; start += stretch)
    {
        const auto count = juce::jmin (stretch, numSamples - start);

        for (int i = 0; i < count; ++i)
            weights[(size_t) i] = next();

        for (int channel = 0; channel < numChannels; ++channel)
        {
            const auto* from = source.getReadPointer (channel, start);
            auto* to = destination.getWritePointer (channel, start);

            for (int i = 0; i < count; ++i)
                to[i] = mixSample (to[i], from[i], weights[(size_t) i]);
        }
    }
}

void Transition::addScaled (juce::AudioBuffer<float>& destination, const juce::AudioBuffer<float>& source,
                            int numChannels, int numSamples) noexcept
{
    mix (
        destination, source, numChannels, numSamples,
        [&] (int channel) { destination.addFrom (channel, 0, source, channel, 0, numSamples); },
        [] (float sample, float added, float weight) { return sample + weight * added; });
}

void Transition::crossfade (juce::AudioBuffer<float>& destination, const juce::AudioBuffer<float>& source) noexcept
{
    const auto numSamples = destination.getNumSamples();

    mix (
        destination, source, destination.getNumChannels(), numSamples,
        [&] (int channel) { destination.copyFrom (channel, 0, source, channel, 0, numSamples); },
        [] (float sample, float other, float weight) { return sample + weight * (other - sample); });
}
} // namespace audio_plugin
