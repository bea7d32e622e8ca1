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

// How much a host's step may differ from the pace of the step before,
// beyond rounding, as a share of it, and still be the same clock moving on.
constexpr double steadyStepShare = 1.0 / 8.0;
} // namespace

void HostTime::read (juce::AudioPlayHead* playHead)
{
    hasMusicalPosition = false;
    hasTempo = false;
    tempoChanged = false;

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

    // A host's position that is not a usable number must not reach the
    // oscillators' timing.
    if (! std::isfinite (ppqPosition))
    {
        ppqPosition = 0.0;
        hasMusicalPosition = false;
    }

    if (const auto hostBpm = position->getBpm(); hostBpm.hasValue() && isUsableTempo (*hostBpm))
    {
        hasTempo = true;
        tempoChanged = *hostBpm != reportedBpm;
        reportedBpm = *hostBpm;

        // While the host plays, the pace of its positions may overrule a
        // tempo it keeps reporting; a new one is taken at once.
        if (tempoChanged || ! (isPlaying && hasMusicalPosition))
            bpm = reportedBpm;
    }
}

void HostTime::keepOnBeat (Oscillators& oscillators, double sampleRate, int numSamples)
{
    // How far the host's position is from the one the bands follow, and
    // how much of that its rounding explains.
    const auto following = isPlaying && hasMusicalPosition;
    const auto difference = ppqPosition - bandPpq;

    if (following)
        ticks.add (ppqPosition);

    // A host's coarser tick widens both by what it adds to the finest.
    const auto ticksPerBeat = ticks.perBeat();
    const auto coarserBy = 1.0 / ticksPerBeat - 1.0 / HostTicks::finestPerBeat;
    const auto jitter = beatsOf (jitterSamples, sampleRate);
    const auto rounding = 1.0 / ticksPerBeat + jitter;
    const auto tolerance = toleratedTicks / HostTicks::finestPerBeat + coarserBy + jitter;

    if (tempoChanged || ! isPlaying)
        pace.restart();

    // A position from before the transport stopped says nothing of the pace.
    if (! isPlaying)
        hasMoved = false;

    const auto movement = following ? followPace (sampleRate, rounding, tolerance) : Movement::follows;
    const auto standing = movement == Movement::standsStill;
    const auto jumped = following && movement == Movement::follows && ! (std::abs (difference) <= tolerance + leeway);
    standingBlocks = standing ? standingBlocks + 1 : 0;
    samplesSinceMoved += numSamples;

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

    // A block that repeats the position before is most likely a slip of the
    // host's, and the bands run on through it; one that stands still longer
    // is the host's clock standing, and the bands stand with it.
    const auto stands = standingBlocks > 1;

    if (noteValueChanged || transportStarted || jumped)
    {
        bandPpq = ppqPosition;
        leeway = 0.0;

        for (auto& oscillator : oscillators)
            syncPhaseToHost (oscillator, bandPpq);
    }
    else if (stands)
    {
        for (auto& oscillator : oscillators)
            steer (oscillator, 0.0, tolerance, numSamples);
    }
    else if (following && movement == Movement::follows)
    {
        const auto blockBeats = beatsOf (numSamples, sampleRate);
        const auto mostSteering = steeringLimit * blockBeats;

        // The bands take their share of a difference beyond the host's
        // rounding in this block; their pace changes by the difference over
        // steeringBeats at most, and by no more than steeringLimit of it.
        // What they ran on past a position that stood still, where the host
        // then went on from that position (it lost a block), they take back
        // at once by holding still, which makes no edge steeper.
        // A host that counts in coarser ticks than the finest rounds its
        // positions down to them: one ahead of the bands by more than half
        // a tick shows them behind the host's clock, by that much at least.
        const auto roundsDown = coarserBy > 0.0 && difference > 0.5 / ticksPerBeat;
        const auto holdsBack = difference < -rounding && -difference <= leeway;
        const auto share = std::abs (difference) <= rounding && ! roundsDown ? 0.0
                         : holdsBack                                         ? difference
                                                                             : juce::jmin (1.0, blockBeats / steeringBeats) * difference;
        const auto steering = juce::jlimit (holdsBack ? -blockBeats : -mostSteering, mostSteering, share);
        bandPpq += steering;
        leeway = juce::jmin (leeway, std::abs (difference));

        for (auto& oscillator : oscillators)
            steer (oscillator, blockBeats, tolerance + std::abs (steering), numSamples);
    }

    if (isPlaying && ! stands)
        bandPpq += beatsOf (numSamples, sampleRate);

    if (standing)
        leeway = std::abs (bandPpq - ppqPosition);
}

double HostTime::beatsOf (double numSamples, double sampleRate) const
{
    return numSamples * bpm / (60.0 * sampleRate);
}

HostTime::Movement HostTime::followPace (double sampleRate, double rounding, double tolerance)
{
    const auto step = ppqPosition - movedPpq;

    // A position that has not moved since it last did stands still once the
    // samples since would have moved it beyond the tolerance; on a coarse
    // grid a tick is a move. The very same position given again before the
    // samples its last step took have passed is a host's block split into
    // pieces, every piece given the block's position: it is stale, and says
    // nothing of the host's clock.
    const auto coarse = ticks.perBeat() < HostTicks::finestPerBeat;

    if (hasMoved && std::abs (step) <= (coarse ? 0.5 / ticks.perBeat() : rounding))
    {
        if (step == 0.0 && samplesSinceMoved < lastStepSamples)
            return Movement::stale;

        return beatsOf (samplesSinceMoved, sampleRate) > tolerance ? Movement::standsStill : Movement::follows;
    }

    // A step at another pace than the one before, beyond what rounding
    // explains, is a loop, a locate or the end of a stand: the positions
    // before it say nothing of the pace after it. A tempo ramp changes the
    // pace from one step to the next by far less.
    const auto steady = hasMoved && hasStep && samplesSinceMoved > 0.0
                     && std::abs (step - movedPerSample * samplesSinceMoved) <= tolerance + steadyStepShare * std::abs (step);

    if (! steady)
        pace.restart();

    pace.add (ppqPosition, samplesSinceMoved / (60.0 * sampleRate));

    // The pace measured is taken where it differs from the host's tempo, or
    // without one from the last tempo known; until then, after a loop or a
    // locate, the bands keep the pace they had.
    if (pace.measures())
    {
        const auto reference = hasTempo ? reportedBpm : bpm;

        if (const auto measured = pace.keeps (reference, rounding) ? reference : pace.latestPace (rounding); isUsableTempo (measured))
            bpm = measured;
    }

    // The samples a step took are a host's block, unless the step ended a
    // stand and moved on by less than they would have at the bands' pace.
    const auto atPace = std::abs (step - beatsOf (samplesSinceMoved, sampleRate)) <= tolerance + steadyStepShare * std::abs (step);
    lastStepSamples = hasMoved && (standingBlocks == 0 || atPace) ? samplesSinceMoved : 0.0;
    hasStep = hasMoved && samplesSinceMoved > 0.0;
    movedPerSample = hasStep ? step / samplesSinceMoved : 0.0;
    movedPpq = ppqPosition;
    samplesSinceMoved = 0.0;
    hasMoved = true;
    return Movement::follows;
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
