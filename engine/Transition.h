#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace audio_plugin
{
/** A short move of the signal path from one state to another: a switch (a
    band's bypass, mute or solo, the host's bypass) or the swap of a band's
    gain curve for a new one. Its weight, the share of the new state, runs
    from 0 to 1 along a curve whose slope and bend are 0 at both ends, so the
    gain never jumps or kinks and the move adds nothing above the frequencies
    of the signal it carries. A switch turned back while moving turns round
    where it is. At rest the weight is exactly 0 or 1, so that a caller can
    take its plain path then. */
class Transition
{
public:
    /** Sets the length of a whole move; a move under way is finished. */
    void prepare (double sampleRate, double seconds);

    /** Moves towards the new state (weight 1) or back to the old one (0). */
    void setTarget (bool on) noexcept { target = on; }

    /** Stands at once at the new state or the old one. */
    void jumpTo (bool on) noexcept;

    /** Starts a whole move from the old state to the new one. */
    void restart() noexcept;

    bool isOn() const noexcept { return target; }
    bool isMoving() const noexcept { return position != (target ? length : 0); }

    /** The weight of the current sample; then moves one sample on. */
    float next() noexcept;

    /** Adds the first numChannels and numSamples of source onto destination,
        each sample scaled by its weight: at rest a plain add, or nothing. */
    void addScaled (juce::AudioBuffer<float>& destination, const juce::AudioBuffer<float>& source,
                    int numChannels, int numSamples) noexcept;

    /** Moves each sample of destination towards source by its weight: at
        rest on, destination becomes a copy of source; at rest off, it stays. */
    void crossfade (juce::AudioBuffer<float>& destination, const juce::AudioBuffer<float>& source) noexcept;

private:
    template <typename AtRest, typename Mix>
    void mix (juce::AudioBuffer<float>& destination, const juce::AudioBuffer<float>& source,
              int numChannels, int numSamples, AtRest&& atRest, Mix&& mixSample) noexcept;

    int length = 1;
    int position = 0;
    float step = 1.0f;
    bool target = false;
};
} // namespace audio_plugin
