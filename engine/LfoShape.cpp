#include "engine/LfoShape.h"

#include <cmath>

namespace
{
constexpr double pi = juce::MathConstants<double>::pi;

// The soft step behind Square and the ramps' edge fade: 0 where sin (theta) is 0,
// close to 1 elsewhere. The constants are single precision on purpose, so that
// the curve is the same wherever it is built.
const double steepness = (double) 0.01f;
const double softStepScale = (double) std::atan (100.0f);

double softStep (double theta)
{
    return std::atan (std::sin (theta) / steepness) / softStepScale;
}
} // namespace

LfoShape::LfoShape (int waveshapeIndex, float skewPercent, bool inverted, double entriesPerCycle,
                    const juce::Array<float>* edgeFades)
    : waveshape (waveshapeIndex),
      amplitude (inverted ? -1.0f : 1.0f),
      c (lengthOf (entriesPerCycle))
{
    if (edgeFades != nullptr && edgeFades->size() == c)
        fades = edgeFades->begin();

    a = c > 0 ? (int) (skewPercent * entriesPerCycle / 100.0) : 0;
    b = c > 0 ? (int) ((1.0f - skewPercent / 100.0f) * entriesPerCycle) : 0;

    // Divisors of at least one entry: a cycle of one or two entries has parts
    // of no length, and their formulas must not divide by zero.
    aF = (float) juce::jmax (a, 1);
    bF = (float) juce::jmax (b, 1);
    aD = (double) aF;
    bD = (double) bF;
}

int LfoShape::lengthOf (double entriesPerCycle) noexcept
{
    return entriesPerCycle >= 1.0 && entriesPerCycle < (double) std::numeric_limits<int>::max() ? (int) entriesPerCycle : 0;
}

float LfoShape::edgeFade (int index, int length)
{
    return (float) softStep (pi * (float) index / (double) juce::jmax (length, 1));
}

int LfoShape::getEntryCost() const noexcept
{
    switch (waveshape)
    {
        case rampDown:
        case rampUp: return fades != nullptr ? costOfCheapEntry : costOfSoftStepEntry;
        case square: return costOfSoftStepEntry;
        case sine:
        case hills:
        case valleys: return costOfSineEntry;
        default: return costOfCheapEntry;
    }
}

float LfoShape::getEntry (int index, int& work) const
{
    work += getEntryCost();

    switch (waveshape)
    {
        case rampDown:
        case rampUp: return rampEntry (index);
        case square: return squareEntry (index);
        case triangle: return triangleEntry (index);
        case sine: return sineEntry (index);
        case hills: return (float) (hillsEntry (index) * amplitude);
        case valleys: return (float) ((1.0 - hillsEntry (index)) * amplitude);
        default: return 0.0f;
    }
}

float LfoShape::rampEntry (int index) const
{
    // The ramps count in single precision and fade in and out over the whole cycle.
    const auto i = (float) index;
    const auto fade = fades != nullptr ? fades[index] : edgeFade (index, c);
    const auto value = waveshape == rampDown
                         ? (i < (float) a ? (1.0f - (i / aF) * 0.5f) * fade : (0.5f - ((i - (float) a) / bF) * 0.5f) * fade)
                         : (i < (float) a ? (i / aF) * 0.5f * fade : ((i - (float) a) * 0.5f / bF + 0.5f) * fade);
    return value * amplitude;
}

float LfoShape::squareEntry (int index) const
{
    const auto i = (float) index;
    return (float) ((i < (float) a ? 0.5 + 0.5 * softStep (pi * i / aD)
                                   : 0.5 - 0.5 * softStep (pi * (i - (float) a) / bD))
                    * amplitude);
}

float LfoShape::triangleEntry (int i) const
{
    return (i < a ? (float) i / aF : 1.0f - (float) (i - a) / bF) * amplitude;
}

float LfoShape::sineEntry (int i) const
{
    return (float) ((i < a ? 0.5 + 0.5 * std::sin (pi * i / aD) : 0.5 - 0.5 * std::sin (pi * (i - a) / bD)) * amplitude);
}

double LfoShape::hillsEntry (int i) const
{
    // A quarter sine up, a quarter cosine down.
    return i < a ? std::sin ((pi / 2.0) * i / aD) : std::cos ((pi / 2.0) * (i - a) / bD);
}
