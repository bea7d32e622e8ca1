#pragma once

#include "engine/WavetableLfo.h"

#include <cmath>

namespace audio_plugin
{
/** A band's oscillator as the block path reads it, with its phase held
    locally for the length of a block. A reader copied at the end of a block
    goes on as the oscillator would have gone on unchanged, for as long as
    the table it reads is kept. */
class LfoReader
{
public:
    explicit LfoReader (const WavetableLfo& lfo)
        : table (lfo.table.begin()),
          size (lfo.table.size()),
          length ((float) size),
          offset (lfo.phaseOffset / (float) WavetableLfo::tableDivisor),
          increment (lfo.increment + lfo.steering),
          phase (lfo.phase)
    {
    }

    /** The gain at the current phase; then moves the phase on by one sample. */
    float next()
    {
        // An empty table has no cycle to advance through.
        if (size == 0)
            return 0.0f;

        const auto index = (int) wrap (phase + offset, length);
        phase = wrap (phase + increment, length);
        return juce::isPositiveAndBelow (index, size) ? table[index] : 0.0f;
    }

    float getPhase() const { return phase; }

    /** Whether this reader reads the other's table at its phase offset. */
    bool readsSameCurve (const LfoReader& other) const
    {
        return table == other.table && size == other.size && offset == other.offset;
    }

    const float* getTable() const { return table; }

private:
    /** std::fmod (x, length) for a positive length, without the library call
        in the cases a running phase meets: x within one length of zero, where
        fmod leaves it as it is, and x from one up to two lengths, where
        x - length is exact. */
    static float wrap (float x, float length)
    {
        if (x < length && x > -length)
            return x;

        if (x >= length && x < 2.0f * length)
            return x - length;

        return std::fmod (x, length);
    }

    const float* table;
    int size;
    float length, offset, increment, phase;
};
} // namespace audio_plugin
