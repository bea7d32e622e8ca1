#include "engine/HostTime.h"

#include <cmath>
#include <utility>

namespace audio_plugin
{
namespace
{
constexpr double defaultBpm = 120.0;
}

void HostTime::read (juce::AudioPlayHead* playHead)
{
    hasMusicalPosition = false;

    if (playHead == nullptr)
        return;

    const auto position = playHead->getPosition();

    if (! position.hasValue())
        return;

    // Fields the host does not supply take the defaults, never a value an earlier block left.
    positionInfo.resetToDefault();

    if (const auto hostBpm = position->getBpm())
        positionInfo.bpm = *hostBpm;
    if (const auto ppq = position->getPpqPosition())
    {
        positionInfo.ppqPosition = *ppq;
        hasMusicalPosition = true;
    }
    if (const auto barStart = position->getPpqPositionOfLastBarStart())
        positionInfo.ppqPositionOfLastBarStart = *barStart;
    if (const auto samples = position->getTimeInSamples())
        positionInfo.timeInSamples = *samples;
    if (const auto seconds = position->getTimeInSeconds())
        positionInfo.timeInSeconds = *seconds;
    if (const auto signature = position->getTimeSignature())
    {
        positionInfo.timeSigNumerator = signature->numerator;
        positionInfo.timeSigDenominator = signature->denominator;
    }

    positionInfo.isPlaying = position->getIsPlaying();
    positionInfo.isRecording = position->getIsRecording();
    positionInfo.isLooping = position->getIsLooping();

    // A host's tempo or position that is not a usable number must not reach
    // the oscillators' timing.
    if (! std::isfinite (positionInfo.bpm) || positionInfo.bpm <= 0.0)
        positionInfo.bpm = defaultBpm;
    if (! std::isfinite (positionInfo.ppqPosition))
    {
        positionInfo.ppqPosition = 0.0;
        hasMusicalPosition = false;
    }
}

void HostTime::keepOnBeat (Oscillators& oscillators, double sampleRate)
{
    // A synced band follows the host's tempo as it changes, not only when
    // one of its settings does.
    for (auto& oscillator : oscillators)
        if (oscillator.sync && oscillator.bpm.load (std::memory_order_relaxed) != (float) positionInfo.bpm)
            oscillator.updateTiming ((float) positionInfo.bpm, sampleRate);

    const auto noteValueChanged = takeNoteValueChanges (oscillators);
    const auto transportStarted = positionInfo.isPlaying && wasStopped;
    wasStopped = ! positionInfo.isPlaying;

    if (noteValueChanged || transportStarted || (positionInfo.isPlaying && hasMusicalPosition))
        for (auto& oscillator : oscillators)
            syncPhaseToHost (oscillator, positionInfo.ppqPosition);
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
