#include "engine/LfoShape.h"

#include <array>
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

constexpr int arctangentSteps = 16;

const auto arctangentsOfSteps = [] {
    std::array<double, arctangentSteps + 1> angles {};

    for (size_t j = 0; j < angles.size(); ++j)
        angles[j] = std::atan ((double) j / arctangentSteps);

    return angles;
}();

/** The arctangent's Taylor series, whose first omitted term is below 3e-18
    for |u| <= 1/32; summed in two halves, which shortens its chain of
    dependent operations. */
double arctangentSeries (double u)
{
    constexpr double third = 1.0 / 3.0, fifth = 1.0 / 5.0, seventh = 1.0 / 7.0, ninth = 1.0 / 9.0;
    const auto u2 = u * u;
    const auto u4 = u2 * u2;
    return u * ((1.0 - third * u2) + u4 * (fifth - seventh * u2 + ninth * u4));
}

/** std::atan (n / d) for 0 <= n <= d, within a few ulps, for one division:
    atan (t) = atan (step) + atan ((t - step) / (1 + t * step)), with step the
    sixteenth nearest t, which a float division finds closely enough. */
double arctangentOfRatio (double n, double d)
{
    const auto j = (int) ((float) n / (float) d * (float) arctangentSteps + 0.5f);
    const auto step = (double) j / arctangentSteps;
    return arctangentsOfSteps[(size_t) j] + arctangentSeries ((n - step * d) / (d + step * n));
}

/** softStep of the angle whose sine is given, within a few double ulps. */
double softStepOfSine (double sine)
{
    const auto y = std::abs (sine);
    const auto angle = y > steepness ? pi / 2.0 - arctangentOfRatio (steepness, y) : arctangentOfRatio (y, steepness);
    return std::copysign (angle, sine) / softStepScale;
}

/** A run's value may differ from getEntry's by a few double ulps of one.
    Below this, a float ulp of the value is less than 64 of those, too few to
    be sure that both round to floats at most one ulp apart. */
constexpr double smallestRunValue = 1.0 / (1 << 24);

/** The values a run works out at once, on the stack. */
constexpr int runChunk = 256;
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

bool LfoShape::isBuiltFromSines() const noexcept
{
    return waveshape == square || waveshape == sine || isQuarterWave();
}

bool LfoShape::isQuarterWave() const noexcept
{
    return waveshape == hills || waveshape == valleys;
}

void LfoShape::prepareRuns()
{
    if (! isBuiltFromSines())
        return;

    const auto angleScale = isQuarterWave() ? pi / 2.0 : pi;
    firstPartSteps.setAngles (angleScale, aD);
    secondPartSteps.setAngles (angleScale, bD);
}

void LfoShape::fillEntries (int begin, int end, float* destination, int& work) const
{
    if (isBuiltFromSines())
    {
        work += (end - begin) * getEntryCost();
        fillPart (begin, juce::jmin (end, a), false, destination);
        fillPart (juce::jmax (begin, a), end, true, destination);
        return;
    }

    for (auto i = begin; i < end; ++i)
        destination[i] = getEntry (i, work);
}

void LfoShape::fillPart (int begin, int end, bool secondPart, float* destination) const
{
    const auto& steps = secondPart ? secondPartSteps : firstPartSteps;
    const auto firstOfPart = secondPart ? a : 0;
    const auto fromCosines = secondPart && isQuarterWave();

    // The second part of Square and Sine falls from the middle where the first rises.
    const auto halfSwing = secondPart ? -0.5 : 0.5;

    std::array<double, runChunk> values;

    for (auto i = begin; i < end; i += runChunk)
    {
        const auto count = juce::jmin (runChunk, end - i);
        const auto k = i - firstOfPart;

        if (fromCosines)
            steps.cosines (k, k + count, values.data());
        else
            steps.sines (k, k + count, values.data());

        for (int m = 0; m < count; ++m)
        {
            const auto wave = values[(size_t) m];
            const auto value = (waveshape == square  ? 0.5 + halfSwing * softStepOfSine (wave)
                                : waveshape == sine  ? 0.5 + halfSwing * wave
                                : waveshape == hills ? wave
                                                     : 1.0 - wave)
                             * amplitude;
            auto unused = 0;
            destination[i + m] = std::abs (value) < smallestRunValue ? getEntry (i + m, unused) : (float) value;
        }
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
