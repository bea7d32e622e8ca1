#pragma once

#include <juce_core/juce_core.h>

/** One cycle of one of the oscillator's seven raw shapes, entry by entry. Each
    entry depends only on its own index and the shape's settings, so a cycle
    can be built in parts, or only the entries a preview shows.

    The shapes are defined through the standard library's sin, cos and atan in
    double precision, rounded to float. Entries are first computed through
    cheaper approximations whose error is bounded; only where that bound leaves
    the rounded float in doubt is the entry computed again through the standard
    library, so every entry equals its definition exactly. */
class LfoShape
{
public:
    enum Waveshape { rampDown, rampUp, square, triangle, sine, hills, valleys, numWaveshapes };

    /** The relative work of an entry (see getEntry); a cycle's normalisation
        costs one unit per entry. */
    static constexpr int costOfCheapEntry = 1;
    static constexpr int costOfSineEntry = 4;
    static constexpr int costOfSoftStepEntry = 8;
    static constexpr int costOfExactEntry = 64;

    LfoShape() = default;

    /** A cycle of entriesPerCycle entries (truncated) whose first part ends at
        skewPercent of it; an inverted shape is negated. */
    LfoShape (int waveshape, float skewPercent, bool inverted, double entriesPerCycle);

    /** The whole entries in a cycle of this many; 0 for none or too many. */
    static int lengthOf (double entriesPerCycle) noexcept;

    /** False for a waveshape outside the seven, which has no entries. */
    bool isValid() const noexcept { return juce::isPositiveAndBelow (waveshape, (int) numWaveshapes); }

    int getLength() const noexcept { return c; }

    /** Entry index (0 <= index < getLength()). Adds the entry's relative work to work. */
    float getEntry (int index, int& work) const;

private:
    float rampEntry (int index, int& work) const;
    float squareEntry (int index, int& work) const;
    float triangleEntry (int index) const;
    float sineEntry (int index, int& work) const;
    float quarterEntry (int index, int& work) const;

    int waveshape = numWaveshapes;
    float amplitude = 1.0f;
    int a = 0, b = 0, c = 0;
    float aF = 1.0f, bF = 1.0f;
    double aD = 1.0, bD = 1.0, cD = 1.0;
};
