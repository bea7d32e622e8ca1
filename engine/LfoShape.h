#pragma once

#include "engine/SineSteps.h"

#include <juce_core/juce_core.h>

/** One cycle of one of the oscillator's seven raw shapes, entry by entry. Each
    entry depends only on its own index and the shape's settings, so a cycle
    can be built in parts, or only the entries a preview shows. */
class LfoShape
{
public:
    enum Waveshape
    {
        rampDown,
        rampUp,
        square,
        triangle,
        sine,
        hills,
        valleys,
        numWaveshapes
    };

    /** The relative work of an entry, in units of a normalised entry's, as
        a typical machine measures them. A run takes most sines from
        SineSteps and a Square's soft step from a short series; getEntry takes
        every sine, cosine and arctangent from the standard library. */
    static constexpr int costOfCheapEntry = 1;
    static constexpr int costOfSineEntry = 6;
    static constexpr int costOfLineEntry = 10;
    static constexpr int costOfSoftStepEntry = 14;
    static constexpr int costOfRampEntry = 16;
    static constexpr int costOfLibraryCall = 40;

    /** The work of prepareRuns for a shape built from sines. */
    static constexpr int costOfPreparingRuns = 2 * SineSteps::seedInterval * costOfLibraryCall;

    LfoShape() = default;

    /** A cycle of entriesPerCycle entries (truncated) whose first part ends at
        skewPercent of it; an inverted shape is negated. The ramps read their
        edge fade from edgeFades when it holds a whole cycle's (see edgeFade). */
    LfoShape (int waveshape, float skewPercent, bool inverted, double entriesPerCycle,
              const juce::Array<float>* edgeFades = nullptr);

    /** The ramps' fade at entry index of a cycle of length entries, which
        depends on nothing else, so an oscillator can keep it. */
    static float edgeFade (int index, int length);

    /** The whole entries in a cycle of this many; 0 for none or too many. */
    static int lengthOf (double entriesPerCycle) noexcept;

    /** False for a waveshape outside the seven, which has no entries. */
    bool isValid() const noexcept { return juce::isPositiveAndBelow (waveshape, (int) numWaveshapes); }

    int getLength() const noexcept { return c; }

    /** The work of one entry that getEntry works out. */
    int getEntryCost() const noexcept;

    /** The usual work of one entry of a run (see fillEntries). */
    int getRunEntryCost() const noexcept;

    /** The work of prepareRuns. */
    int getPreparationCost() const noexcept;

    /** Entry index (0 <= index < getLength()). Adds the entry's relative work to work. */
    float getEntry (int index, int& work) const;

    /** Readies fillEntries for this shape: about a hundred sines and cosines. */
    void prepareRuns();

    /** Entries from begin on into destination[begin] on, each what getEntry
        gives or within one float ulp of it, for a fraction of the work: the
        sines come from SineSteps and the soft step's arctangent from a short
        series. An entry so close to zero that the two could differ by more is
        worked out as getEntry does, at its cost.

        Fills up to end, or until work, to which each entry adds its relative
        work, reaches budget; returns the index after the last entry filled.
        Needs prepareRuns first. */
    int fillEntries (int begin, int end, float* destination, int& work, int budget) const;

private:
    float rampEntry (int index) const;
    float squareEntry (int index) const;
    float triangleEntry (int index) const;
    float sineEntry (int index) const;
    double hillsEntry (int index) const;
    int fillPart (int begin, int end, bool secondPart, float* destination, int& work, int budget) const;

    /** Square, Sine, Hills and Valleys: the shapes that runs take from SineSteps. */
    bool isBuiltFromSines() const noexcept;

    /** Hills and Valleys, whose parts are quarter waves of a sine and a cosine. */
    bool isQuarterWave() const noexcept;

    int waveshape = numWaveshapes;
    float amplitude = 1.0f;
    int a = 0, b = 0, c = 0;
    float aF = 1.0f, bF = 1.0f;
    double aD = 1.0, bD = 1.0;
    const float* fades = nullptr;
    SineSteps firstPartSteps, secondPartSteps;
};
