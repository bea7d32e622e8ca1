#pragma once

#include "engine/LfoReader.h"
#include "engine/Transition.h"

#include <optional>

namespace audio_plugin
{
/** Takes a band from its old gain curve to a new one without a step: when
    the oscillator's table is swapped, its phase offset changes or new
    settings place its phase anew (sync turned on, a note-value change), the
    old curve plays on from where it was and hands over to the new one over a
    Transition. A placement at the host's own jump (a locate, a loop, a
    transport start) is taken at once, as the host's time itself jumps.

    The old curve may read the table the oscillator swapped out last, so
    while a crossfade runs (isMoving) the oscillator must swap in no other. */
class LfoCrossfade
{
public:
    /** The length of a crossfade, in seconds. */
    static constexpr double seconds = 0.02;

    void prepare (double sampleRate) { transition.prepare (sampleRate, seconds); }

    /** Forgets the curve that played, so that the next block starts no
        crossfade, and ends one under way. */
    void reset() noexcept;

    /** Starts a crossfade if the oscillator, as the block about to be
        processed reads it, does not go on from the curve the last block
        played; retimed tells that it took new settings for this block. Call
        it once per block, after the oscillator has its settings. */
    void follow (const WavetableLfo& oscillator, bool retimed);

    /** Keeps what the block played, for follow to compare the next block with. */
    void played (const LfoReader& reader) noexcept { last = reader; }

    bool isMoving() const noexcept { return transition.isMoving(); }

    /** The gain of the current sample, blended from the old curve to the
        one the reader gives; both move one sample on. */
    float next (LfoReader& reader) noexcept
    {
        const auto old = from->next();
        const auto now = reader.next();
        return old + transition.next() * (now - old);
    }

private:
    Transition transition;
    std::optional<LfoReader> last, from;
};
} // namespace audio_plugin
