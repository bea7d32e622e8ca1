#pragma once

#include <array>

namespace audio_plugin
{
/** The pace of a host's positions, in beats per minute: how fast its clock
    really moves, whatever tempo it reports. It is measured over the last
    beats the positions moved, so that positions rounded to a host's ticks or
    a few samples off move it by no more than that rounding over the span.
    Where the pace itself changes (a tempo ramp), the pace of the span's
    later half and how it differs from the earlier half's carry it on to the
    latest position. */
class HostPace
{
public:
    /** Forgets the positions taken: those before a loop, a locate, a stop or
        a tempo change say nothing of the pace after it. */
    void restart() noexcept { numAnchors = 0; }

    /** Takes the host's position, so many minutes after the one taken before. */
    void add (double ppq, double minutes) noexcept;

    /** Whether the positions taken span a time to give a pace over. */
    bool measures() const noexcept;

    /** Whether the positions moved over the span at the pace of bpm, as far
        as rounding at either end of it explains. */
    bool keeps (double bpm, double rounding) const noexcept;

    /** The pace at the latest position, with positions rounded by as much as rounding. */
    double latestPace (double rounding) const noexcept;

    /** The span the pace is measured over, in beats. */
    static constexpr double spanBeats = 2.0;

private:
    struct Position
    {
        double ppq = 0.0, minutes = 0.0;
    };

    static constexpr int numSteps = 8;

    // Positions a step of the span apart, oldest first, and the latest one.
    std::array<Position, numSteps + 1> anchors {};
    int numAnchors = 0;
    Position latest;
};
} // namespace audio_plugin
