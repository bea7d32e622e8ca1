#pragma once

#include "engine/HostPace.h"
#include "engine/HostTicks.h"
#include "engine/Parameters.h"
#include "engine/WavetableLfo.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>

namespace audio_plugin
{
/** The host's musical time as the block path follows it: what the play head
    says of each block, and how the synced oscillators keep to the beat.

    While the host plays, the synced bands follow a musical position of their
    own that runs on at the tempo from block to block, in double precision,
    and every block lands each band where that position puts it, so that
    nothing adds up over a long song. Each block that brings a position from
    the host compares the two. A difference that a host's rounding or jitter
    explains is left alone, so that it never steps the bands' curves; a
    somewhat larger one (a slow drift of the host's clock) is taken up
    gradually, a share each block; a larger one still (a loop, a locate, a
    tempo change within a block) is taken at once, as are a transport start
    and a note value change. While the transport is stopped, or the host
    reports no position (the standalone program), synced bands run on at the
    tempo. Bands that run free are left alone.

    Some hosts' positions keep another pace than the tempo they report (a
    tempo ramp, of which a host reports the nominal tempo; a clock that runs
    fast or slow): where the pace of the positions differs from the tempo by
    more than rounding explains, synced bands go at that pace. A tempo the
    host leaves out, or one no host means (not a positive number, or above
    maxBpm), counts as missing: synced bands then go at the pace of the
    host's positions, or at the last tempo known.

    A host that plays while its position stands still is followed: the bands
    run on through a block that repeats the position before, and stand while
    it stays; once it moves again they take up what they ran on, by holding
    still where the host went on from where it stood (it lost a block). A
    position given again to the later pieces of a block that the host splits
    is stale, and the bands run on through those pieces. Where a host counts
    its positions in coarser ticks than most (see HostTicks), a difference
    within its tick is its rounding. */
class HostTime
{
public:
    using Oscillators = std::array<WavetableLfo, BandLayout::numBands>;

    /** Takes what the play head says of the block about to be processed.
        Without a play head, or when it says nothing, the last tempo and
        transport state stay, and the block brings no position of its own:
        synced bands run on. */
    void read (juce::AudioPlayHead* playHead);

    /** The tempo the synced bands go at in beats per minute: the host's, or
        the pace of its positions where they keep another; 120 until a host
        says otherwise. */
    double getBpm() const noexcept { return bpm; }

    /** Re-times the synced oscillators for the host's tempo and keeps them on
        its position where the rule above asks, for a block of numSamples.
        Called once per block, after the oscillators have taken their
        settings. */
    void keepOnBeat (Oscillators& oscillators, double sampleRate, int numSamples);

    /** Places a synced oscillator at the fraction of its cycle that the
        musical position (in quarter notes) gives. */
    static void syncPhaseToHost (WavetableLfo& oscillator, double ppqPosition);

    /** The fastest tempo a host offers; a faster one is no tempo at all. */
    static constexpr double maxBpm = 1000.0;

    /** Hosts round their positions to ticks of their own (see HostTicks),
        and may report them a sample or two early or late, as may be the
        position the bands were last placed at. A difference within the
        host's tick and jitterSamples is such rounding and is left alone; one
        within toleratedTicks of the finest tick, what the host's coarser
        tick adds, and jitterSamples is taken up gradually; a larger one is
        a jump. */
    static constexpr double jitterSamples = 2.5;
    static constexpr double toleratedTicks = 3.0;

    /** How soon the bands take up a difference beyond rounding, in beats:
        each block takes the share of it that its length is of this, but
        changes the bands' pace by no more than steeringLimit of it. */
    static constexpr double steeringBeats = 1.0 / 8.0;
    static constexpr double steeringLimit = 0.25;

private:
    bool takeNoteValueChanges (const Oscillators& oscillators);
    double beatsOf (double numSamples, double sampleRate) const;
    /** How the host's position moves in this block: on (or not yet long
        enough still to tell), stale, or standing still. */
    enum class Movement
    {
        follows,
        stale,
        standsStill
    };

    Movement followPace (double sampleRate, double rounding, double tolerance);
    void steer (WavetableLfo& oscillator, double blockBeats, double tolerance, int numSamples) const;

    static constexpr double defaultBpm = 120.0;

    // The tempo the synced bands go at, and the last one the host reported.
    double bpm = defaultBpm;
    double reportedBpm = 0.0;
    double ppqPosition = 0.0;
    bool isPlaying = false;
    // Whether this block's position came from the host, not from an earlier block.
    bool hasMusicalPosition = false;
    // Whether this block's play head gave a usable tempo of its own, and another than the last.
    bool hasTempo = false;
    bool tempoChanged = false;
    std::array<float, BandLayout::numBands> previousMultipliers {};
    bool multipliersChanged = true;
    bool wasStopped = true;

    // The position the synced bands follow, as of the block about to be processed.
    double bandPpq = 0.0;

    // Where the host's position last moved while playing, the samples
    // processed since, how far it moved a sample in the step there, and the
    // samples that step took, unless it ended a stand.
    double movedPpq = 0.0;
    double samplesSinceMoved = 0.0;
    bool hasMoved = false;
    double movedPerSample = 0.0;
    double lastStepSamples = 0.0;
    bool hasStep = false;
    HostPace pace;
    HostTicks ticks;

    // For how many blocks the host's position has stood still, and how far
    // the bands ran on past it, which they may take up gradually.
    int standingBlocks = 0;
    double leeway = 0.0;
};
} // namespace audio_plugin
