#include "engine/HostTime.h"

#include <cmath>
#include <limits>
#include <utility>

namespace audio_plugin
{
namespace
{
bool isUsableTempo (double beatsPerMinute)
{
    return beatsPerMinute > 0.0 && beatsPerMinute <= HostTime::maxBpm;
}
} // namespace

void HostTime::read (juce::AudioPlayHead* playHead)
{
    hasMusicalPosition = false;
    hasTempo = false;

    if (playHead == nullptr)
        return;

    const auto position = playHead->getPosition();

    if (! position.hasValue())
        return;

    // A position the host leaves out is 0, never one an earlier block left.
    const auto ppq = position->getPpqPosition();
    ppqPosition = ppq.orFallback (0.0);
    hasMusicalPosition = ppq.hasValue();
    isPlaying = position->getIsPlaying();

    if (const auto hostBpm = position->getBpm(); hostBpm.hasValue() && isUsableTempo (*hostBpm))
    {
        bpm = *hostBpm;
        hasTempo = true;
    }

    // A host's position that is not a usable number must not reach the
    // oscillators' timing.
    if (! std::isfinite (ppqPosition))
    {
        ppqPosition = 0.0;
        hasMusicalPosition = false;
    }
}

void HostTime::keepOnBeat (Oscillators& oscillators, double sampleRate, int numSamples)
{
    // How far the host's position is from the one the bands follow, and
    // how much of that its rounding explains.
    const auto following = isPlaying && hasMusicalPosition;
    const auto difference = ppqPosition - bandPpq;
    const auto jitter = beatsOf (jitterSamples, sampleRate);
    const auto rounding = 1.0 / ticksPerBeat + jitter;
    const auto tolerance = toleratedTicks / ticksPerBeat + jitter;
    const auto jumped = following && ! (std::abs (difference) <= tolerance);

    // A position from before the transport stopped says nothing of the pace.
    if (! isPlaying)
        hasEarlierPpq = false;
    else if (hasMusicalPosition)
        followPace (sampleRate, tolerance);

    samplesSinceEarlierPpq += numSamples;

    // A synced band follows the host's tempo as it changes, not only when
    // one of its settings does.
    for (auto& oscillator : oscillators)
        if (oscillator.sync && oscillator.bpm.load (std::memory_order_relaxed) != (float) bpm)
            oscillator.updateTiming ((float) bpm, sampleRate);

    const auto noteValueChanged = takeNoteValueChanges (oscillators);
    const auto transportStarted = isPlaying && wasStopped;
    wasStopped = ! isPlaying;

    // Only a band steered in this block runs off its own pace.
    for (auto& oscillator : oscillators)
        oscillator.steering = 0.0f;

    if (noteValueChanged || transportStarted || jumped)
    {
        bandPpq = ppqPosition;

        for (auto& oscillator : oscillators)
            syncPhaseToHost (oscillator, bandPpq);
    }
    else if (following)
    {
        const auto blockBeats = beatsOf (numSamples, sampleRate);

        // The bands take their share of a difference beyond the host's
        // rounding in this block; their pace changes by the difference over
        // steeringBeats at most.
        if (! (std::abs (difference) <= rounding))
            bandPpq += juce::jmin (1.0, blockBeats / steeringBeats) * difference;

        for (auto& oscillator : oscillators)
            steer (oscillator, blockBeats, tolerance, numSamples);
    }

    if (isPlaying)
        bandPpq += beatsOf (numSamples, sampleRate);
}

double HostTime::beatsOf (double numSamples, double sampleRate) const
{
    return numSamples * bpm / (60.0 * sampleRate);
}

void HostTime::followPace (double sampleRate, double tolerance)
{
    if (hasEarlierPpq && samplesSinceEarlierPpq > 0.0)
    {
        const auto minutes = samplesSinceEarlierPpq / (60.0 * sampleRate);
        const auto pace = (ppqPosition - earlierPpq) / minutes;

        // Without a tempo of the host's own, synced bands go at the pace of
        // its positions, once two steps from one to the next agree on it:
        // the pace across a loop or a locate is not taken.
        if (! hasTempo && isUsableTempo (pace) && hasEarlierPace && std::abs (pace - earlierPace) * minutes <= tolerance)
            bpm = pace;

        earlierPace = pace;
        hasEarlierPace = true;
    }
    else
    {
        hasEarlierPace = false;
    }

    earlierPpq = ppqPosition;
    samplesSinceEarlierPpq = 0.0;
    hasEarlierPpq = true;
}

bool HostTime::takeNoteValueChanges (const Oscillators& oscillators)
{
    auto changed = std::exchange (multipliersChanged, false);

    for (size_t band = 0; band < oscillators.size(); ++band)
    {
        const auto m = oscillators[band].multiplier;

        if (m != previousMultipliers[band] || std::isnan (m) || std::isnan (previousMultipliers[band]))
        {
            previousMultipliers[band] = m;
            changed = true;
        }
    }

    return changed;
}

void HostTime::steer (WavetableLfo& oscillator, double blockBeats, double tolerance, int numSamples) const
{
    if (! oscillator.sync || oscillator.table.isEmpty() || ! (oscillator.multiplier > 0.0f) || numSamples <= 0)
        return;

    const auto length = (double) oscillator.table.size();
    const auto entriesPerBeat = (double) oscillator.multiplier * length;

    // How far the band is behind where bandPpq puts it, in table entries,
    // the shorter way round its cycle: no more than the rounding of a float
    // phase, unless the band has been elsewhere (its sync just turned on).
    const auto cycles = bandPpq * (double) oscillator.multiplier;
    auto behind = (cycles - std::floor (cycles)) * length - (double) oscillator.phase;
    behind -= length * std::round (behind / length);

    if (! (std::abs (behind) <= tolerance * entriesPerBeat))
    {
        syncPhaseToHost (oscillator, bandPpq);
        behind = 0.0;
    }

    // Over the block the band moves on as far as bandPpq does and makes up
    // what it is behind, evenly over the samples, so that it lands on the
    // block's end. Within a float phase's resolution it is there already:
    // a band whose increment is a whole number of entries then keeps it,
    // and never skips an entry.
    const auto landing = behind + blockBeats * entriesPerBeat - numSamples * (double) oscillator.increment;
    const auto steering = (float) (landing / numSamples);

    if (std::abs (landing) > length * std::numeric_limits<float>::epsilon() && std::isfinite (steering))
        oscillator.steering = steering;
}

void HostTime::syncPhaseToHost (WavetableLfo& oscillator, double ppqPosition)
{
    if (! oscillator.sync || oscillator.table.isEmpty() || ! (oscillator.multiplier > 0.0f))
        return;

    // The fraction of a cycle is taken in double precision, where a position
    // hours into a song still resolves to far less than a table entry.
    const auto cycles = ppqPosition * (double) oscillator.multiplier;
    const auto length = oscillator.table.size();
    const auto phase = (float) ((cycles - std::floor (cycles)) * length);

    // A fraction just below a whole cycle may round up to the cycle's end.
    oscillator.phase = phase < (float) length ? phase : 0.0f;
}
} // namespace audio_plugin
