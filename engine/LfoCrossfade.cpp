/*
 * Starts a crossfade from the curve the last block played when the oscillator no longer goes on
 * from it, and forgets that curve on reset.
 */
#include "engine/LfoCrossfade.h"

namespace audio_plugin
{
void LfoCrossfade::reset() noexcept
{
    last.reset();
    from.reset();
    transition.jumpTo (true);
}

void LfoCrossfade::follow (const WavetableLfo& oscillator, bool retimed)
{
    // A crossfade under way keeps its old curve, and before any block has played there is none to
    // fade from.
    if (isMoving() || ! last.has_value())
        return;

    const LfoReader now (oscillator);
    // Only retiming that moved the phase counts as a new placement.
    const auto placed = retimed && now.getPhase() != last->getPhase();

    // A table that has gone cannot be played on.
    if ((last->readsSameCurve (now) && ! placed) || ! oscillator.keepsTable (last->getTable()))
        return;

    from = last;
    transition.restart();
}
} // namespace audio_plugin
