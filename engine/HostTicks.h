#pragma once

#include <array>

namespace audio_plugin
{
/** How finely a host counts its musical positions: the coarsest of the
    grids hosts round to (1/96, 1/480 or 1/960 of a beat) that its latest
    positions all fall on. Until a host's positions have shown one, and for
    a host whose positions fall on none, a tick is the finest a host rounds
    to, 1/1920 of a beat. */
class HostTicks
{
public:
    /** Takes a position the host reported; one that repeats the last says
        nothing of its grid. */
    void add (double ppq) noexcept;

    /** The host's ticks to a beat. */
    double perBeat() const noexcept;

    static constexpr double finestPerBeat = 1920.0;

private:
    static constexpr std::array<double, 3> coarsePerBeat { 96.0, 480.0, 960.0 };

    // So many positions in a row on a grid show it: an exact position falls
    // on one only now and then.
    static constexpr int positionsShowingAGrid = 16;

    // How many positions in a row fell on each of the coarse grids.
    std::array<int, coarsePerBeat.size()> onGrid {};
    double last = 0.0;
};
} // namespace audio_plugin
