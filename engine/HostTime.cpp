#include "engine/HostTime.h"

#include <cmath>
#include <utility>

namespace audio_plugin
{
void HostTime::read (juce::AudioPlayHead* playHead)
{
    hasMusicalPosition = false;

    if (playHead == nullptr)
        return;

    const auto position = playHead->getPosition();

    if (! position.hasValue())
        return;

    // What the host leaves out takes the defaults, never a value an earlier block left.
    const auto ppq = position->getPpqPosition();
    bpm = position->getBpm().orFallback (defaultBpm);
    ppqPosition = ppq.orFallback (0.0);
    hasMusicalPosition = ppq.hasValue();
    isPlaying = position->getIsPlaying();

    // A host's tempo or position that is not a usable number must not reach
    // the oscillators' timing.
    if (! std::isfinite (bpm) || bpm <= 0.0)
        bpm = defaultBpm;
    if (! std::isfinite (ppqPosition))
    {
        ppqPosition = 0.0;
        hasMusicalPosition = false;
    }
}

void HostTime::keepOnBeat (Oscillators& oscillators, double sampleRate)
{
    // A synced band follows the host's tempo as it changes, not only when
    // one of its settings does.
    for (auto& oscillator : oscillators)
        if (oscillator.sync && oscillator.bpm.load (std::memory_order_relaxed) != (float) bpm)
            oscillator.updateTiming ((float) bpm, sampleRate);

    const auto noteValueChanged = takeNoteValueChanges (oscillators);
    const auto transportStarted = isPlaying && wasStopped;
    wasStopped = ! isPlaying;

    if (noteValueChanged || transportStarted || (isPlaying && hasMusicalPosition))
        for (auto& oscillator : oscillators)
            syncPhaseToHost (oscillator, ppqPosition);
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
