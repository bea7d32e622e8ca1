#include "engine/LfoShape.h"

#include <array>
#include <cmath>
#include <cstdint>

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

/** The values a run works out at once, on the stack. */
constexpr int runChunk = 256;

// Where the system chooses among a function's builds when the program loads,
// a run's passes are also built for AVX2, which works on twice as many values
// at once. AVX2 brings no fused multiply-add, so both builds do the same
// arithmetic and every machine builds the same cycle. ThreadSanitizer would
// watch the choosing code, which runs before it has started, so a build for
// it keeps the one build only.
#if defined(__SANITIZE_THREAD__)
#define DRAVELIN_THREAD_SANITIZER 1
#elif defined(__has_feature)
#define DRAVELIN_THREAD_SANITIZER __has_feature (thread_sanitizer)
#else
#define DRAVELIN_THREAD_SANITIZER 0
#endif

#if JUCE_LINUX && JUCE_INTEL && JUCE_64BIT && (JUCE_GCC || JUCE_CLANG) && ! DRAVELIN_THREAD_SANITIZER
#define DRAVELIN_ALSO_FOR_AVX2 __attribute__ ((target_clones ("avx2", "default")))
#else
#define DRAVELIN_ALSO_FOR_AVX2
#endif

/** softStep of the angles whose sines are given, in place, each within a few
    double ulps for one double division besides the soft step's own:
    atan (t) = atan (step) + atan ((t - step) / (1 + t * step)), with step the
    sixteenth nearest t, which a float division finds closely enough. Below
    the steepness t is sine / steepness; above it, steepness / sine, whose
    arctangent is taken from a right angle.

    The passes have no branch, so that the compiler works on several values
    at once, with the same arithmetic for each as one at a time. */
DRAVELIN_ALSO_FOR_AVX2 void softStepsOfSines (double* values, int count)
{
    std::array<int, runChunk> steps;
    std::array<double, runChunk> anglesOfSteps;

    for (int m = 0; m < count; ++m)
    {
        const auto y = std::abs (values[m]);
        const auto n = y > steepness ? steepness : y;
        const auto d = y > steepness ? y : steepness;
        steps[(size_t) m] = (int) ((float) n / (float) d * (float) arctangentSteps + 0.5f);
    }

    for (size_t m = 0; m < (size_t) count; ++m)
        anglesOfSteps[m] = arctangentsOfSteps[(size_t) steps[m]];

    for (int m = 0; m < count; ++m)
    {
        const auto sine = values[m];
        const auto y = std::abs (sine);
        const auto n = y > steepness ? steepness : y;
        const auto d = y > steepness ? y : steepness;
        const auto step = (double) steps[(size_t) m] / arctangentSteps;
        const auto angle = anglesOfSteps[(size_t) m] + arctangentSeries ((n - step * d) / (d + step * n));

        // pi / 2 - angle above the steepness, angle itself below, either
        // without a subtraction that depends on the comparison.
        const auto start = y > steepness ? pi / 2.0 : 0.0;
        const auto direction = y > steepness ? -1.0 : 1.0;
        values[m] = std::copysign (start + direction * angle, sine) / softStepScale;
    }
}

/** A run's value may differ from getEntry's by a few double ulps of one.
    Below this, a float ulp of the value is less than 64 of those, too few to
    be sure that both round to floats at most one ulp apart. */
constexpr double smallestRunValue = 1.0 / (1 << 24);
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
        case rampUp: return fades != nullptr ? costOfRampEntry : 2 * costOfLibraryCall;
        case square: return 2 * costOfLibraryCall;
        case triangle: return costOfLineEntry;
        case sine:
        case hills:
        case valleys: return costOfLibraryCall;
        default: return costOfCheapEntry;
    }
}

int LfoShape::getRunEntryCost() const noexcept
{
    switch (waveshape)
    {
        case square: return costOfSoftStepEntry;
        case sine:
        case hills:
        case valleys: return costOfSineEntry;
        default: return getEntryCost();
    }
}

int LfoShape::getPreparationCost() const noexcept
{
    return isBuiltFromSines() ? costOfPreparingRuns : 0;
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

int LfoShape::fillEntries (int begin, int end, float* destination, int& work, int budget) const
{
    if (! isBuiltFromSines())
    {
        auto i = begin;

        for (; i < end && work < budget; ++i)
            destination[i] = getEntry (i, work);

        return i;
    }

    auto next = begin;

    if (next < a)
        next = fillPart (next, juce::jmin (end, a), false, destination, work, budget);

    if (next >= a)
        next = fillPart (next, end, true, destination, work, budget);

    return next;
}

DRAVELIN_ALSO_FOR_AVX2 int LfoShape::fillPart (int begin, int end, bool secondPart, float* destination, int& work, int budget) const
{
    const auto& steps = secondPart ? secondPartSteps : firstPartSteps;
    const auto firstOfPart = secondPart ? a : 0;
    const auto fromCosines = secondPart && isQuarterWave();
    const auto runCost = getRunEntryCost();

    // The second part of Square and Sine falls from the middle where the first rises.
    const auto halfSwing = secondPart ? -0.5 : 0.5;
    const auto scale = (double) amplitude;

    std::array<double, runChunk> values;

    for (auto i = begin; i < end;)
    {
        if (work >= budget)
            return i;

        const auto remaining = budget - work;
        const auto affordable = remaining / runCost + (remaining % runCost != 0 ? 1 : 0);
        const auto count = juce::jmin (runChunk, end - i, affordable);
        const auto k = i - firstOfPart;
        auto* v = values.data();

        if (fromCosines)
            steps.cosines (k, k + count, v);
        else
            steps.sines (k, k + count, v);

        if (waveshape == square)
            softStepsOfSines (v, count);

        // One loop per shape, each without a branch.
        if (waveshape == square || waveshape == sine)
            for (int m = 0; m < count; ++m)
                v[m] = (0.5 + halfSwing * v[m]) * scale;
        else if (waveshape == hills)
            for (int m = 0; m < count; ++m)
                v[m] = v[m] * scale;
        else
            for (int m = 0; m < count; ++m)
                v[m] = (1.0 - v[m]) * scale;

        auto* out = destination + i;
        std::int64_t tooSmall = 0;

        for (int m = 0; m < count; ++m)
            out[m] = (float) v[m];

        for (int m = 0; m < count; ++m)
            tooSmall += std::abs (v[m]) < smallestRunValue ? 1 : 0;

        if (tooSmall == 0)
        {
            work += count * runCost;
            i += count;
            continue;
        }

        // Entries worked out as getEntry does cost more, so the budget may
        // run out before the end of this chunk.
        for (int m = 0; m < count; ++m, ++i)
        {
            if (work >= budget)
                return i;

            if (std::abs (v[m]) < smallestRunValue)
                out[m] = getEntry (i, work);
            else
                work += runCost;
        }
    }

    return end;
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
