#include "engine/HostTicks.h"

#include <algorithm>
#include <cmath>

namespace audio_plugin
{
void HostTicks::add (double ppq) noexcept
{
    if (ppq == last)
        return;

    last = ppq;

    for (size_t grid = 0; grid < coarsePerBeat.size(); ++grid)
    {
        // A host's position is a whole number of its ticks divided by the
        // ticks to a beat, as exact as a double gives it back.
        const auto ticks = ppq * coarsePerBeat[grid];
        const auto onTick = std::abs (ticks - std::round (ticks)) <= 1.0e-6;
        onGrid[grid] = onTick ? std::min (onGrid[grid] + 1, positionsShowingAGrid) : 0;
    }
}

double HostTicks::perBeat() const noexcept
{
    for (size_t grid = 0; grid < coarsePerBeat.size(); ++grid)
        if (onGrid[grid] >= positionsShowingAGrid)
            return coarsePerBeat[grid];

    return finestPerBeat;
}
} // namespace audio_plugin
