#pragma once

#include <juce_core/juce_core.h>

#include <cmath>
#include <utility>

namespace testing_support
{
/** How a test host's clock moves while it plays. */
enum class HostClock
{
    steady,
    ramps,            // Ardour's ramps, reporting each ramp's nominal tempo: see rampedTempo
    standsStill,      // the position stands still for the last second of every ten
    repeatsAPosition, // every 50th block reports the position of the block before
    losesABlock,      // every 50th block reports the position of the block before, and the host goes on from it
    splitsBlocks,     // each block is processed in pieces of 200, 200 and the rest, all given the block's position
    turns             // a ramp that turns from rising to falling: see turningTempo
};

/** The samples of the pieces a host that splits blocks processes a block in. */
constexpr int splitPieceSamples = 200;

/** The fastest tempo of the ramps. */
constexpr double fastestRampedBpm = 133.0;

/** The tempo played at and the one reported at a position of a map that
    repeats every 96 beats: 97 BPM, a ramp to 133 over beats 8 to 40, 133, a
    ramp back to 97 over beats 56 to 88. Like Ardour, the host reports a
    ramp's nominal tempo, the one it starts from, all through the ramp. */
inline std::pair<double, double> rampedTempo (double ppq)
{
    constexpr double slowest = 97.0, rise = fastestRampedBpm - slowest;
    const auto beat = ppq - 96.0 * std::floor (ppq / 96.0);
    const auto along = [beat] (double start) { return juce::jlimit (0.0, 1.0, (beat - start) / 32.0); };

    if (beat < 48.0)
        return { slowest + rise * along (8.0), beat < 40.0 ? slowest : fastestRampedBpm };

    return { fastestRampedBpm - rise * along (56.0), beat < 88.0 ? fastestRampedBpm : slowest };
}

/** The tempo played at a position of a map that repeats every 96 beats: 97
    BPM, a ramp to 133 over beats 8 to 40 that turns there into a ramp back
    to 97 over beats 40 to 72, then 97. */
inline double turningTempo (double ppq)
{
    constexpr double slowest = 97.0, rise = fastestRampedBpm - slowest;
    const auto beat = ppq - 96.0 * std::floor (ppq / 96.0);
    return slowest + rise * juce::jlimit (0.0, 1.0, 1.0 - std::abs (beat - 40.0) / 32.0);
}

/** The first beat of every 96 from which the tempo of a clock's map holds
    for some beats, as far as a host's positions show: after the ramp for
    ramps, whose host reports the new tempo there; for turns, whose host
    reports none, once the positions of the last two beats all keep it. */
inline double tempoHoldsFrom (HostClock clock) { return clock == HostClock::turns ? 76.0 : 40.0; }
} // namespace testing_support
