#pragma once

#include "engine/Parameters.h"
#include "engine/WavetableLfo.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>

namespace audio_plugin
{
/** The host's musical time as the block path follows it: what the play head
    says of each block, and how the synced oscillators keep to the beat.

    While the host plays and reports a musical position, every synced band
    starts each block at the phase that the block's position gives, worked
    out afresh in double precision. Nothing then adds up over a long song, and
    loops, locates and tempo changes are followed from the next block; within
    a block the phase steps on at the tempo. While the transport is stopped,
    or the host reports no position (the standalone program), synced bands
    run on at the tempo, and are placed on the position only at a transport
    start or when a note value changes. Bands that run free are left alone. */
class HostTime
{
public:
    using Oscillators = std::array<WavetableLfo, BandLayout::numBands>;

    /** Takes what the play head says of the block about to be processed.
        Without a play head, or when it says nothing, the last tempo,
        position and transport state stay. */
    void read (juce::AudioPlayHead* playHead);

    /** The tempo in beats per minute, 120 until a host says otherwise. */
    double getBpm() const noexcept { return bpm; }

    /** Re-times the synced oscillators for the host's tempo and places them
        on its position where the rule above asks. Called once per block,
        after the oscillators have taken their settings. */
    void keepOnBeat (Oscillators& oscillators, double sampleRate);

    /** Places a synced oscillator at the fraction of its cycle that the
        musical position (in quarter notes) gives. */
    static void syncPhaseToHost (WavetableLfo& oscillator, double ppqPosition);

private:
    bool takeNoteValueChanges (const Oscillators& oscillators);

    static constexpr double defaultBpm = 120.0;

    double bpm = defaultBpm;
    double ppqPosition = 0.0;
    bool isPlaying = false;
    // Whether this block's position came from the host, not from an earlier block.
    bool hasMusicalPosition = false;
    std::array<float, BandLayout::numBands> previousMultipliers {};
    bool multipliersChanged = true;
    bool wasStopped = true;
};
} // namespace audio_plugin
