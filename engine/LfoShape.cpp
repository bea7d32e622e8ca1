#include "engine/LfoShape.h"

#include <array>
#include <cmath>
#include <cstring>

namespace
{
constexpr double pi = juce::MathConstants<double>::pi;
constexpr double halfPi = pi / 2.0;

// The constants of the soft step are single precision on purpose, so that
// the curve is the same wherever it is built.
const double steepness = (double) 0.01f;
const double softStepScale = (double) std::atan (100.0f);

// How far the approximations below may lie from the standard library's
// results: each is within a few units in the last place of a double, and the
// bound leaves a wide margin.
constexpr double errorBound = 4.0e-15;

/** An interval that surely holds the standard library's value. */
struct Bounds
{
    double low, high;
};

Bounds around (double value) { return { value - errorBound, value + errorBound }; }

/** The Taylor coefficients (-1)^k / (2k + first)!, k = 0 to 11: enough for
    a double's precision up to pi / 2. */
constexpr std::array<double, 12> taylorCoefficients (int first)
{
    std::array<double, 12> coefficients {};
    double term = 1.0;

    for (int n = 2; n <= first; ++n)
        term /= n;

    for (size_t k = 0; k < coefficients.size(); ++k)
    {
        coefficients[k] = term;
        const auto n = (double) (2 * (int) k + first);
        term = -term / ((n + 1.0) * (n + 2.0));
    }

    return coefficients;
}

constexpr auto sinCoefficients = taylorCoefficients (1);
constexpr auto cosCoefficients = taylorCoefficients (0);

double series (const std::array<double, 12>& coefficients, double x2)
{
    auto sum = coefficients.back();

    for (auto k = coefficients.size() - 1; k-- > 0;)
        sum = coefficients[k] + x2 * sum;

    return sum;
}

/** sin (x) for 0 <= x <= pi. */
double approximateSin (double x)
{
    // pi as the nearest double plus the rest, so that pi - x loses nothing.
    constexpr double piRest = 1.2246467991473532e-16;

    if (x > halfPi)
        x = (pi - x) + piRest;

    return x * series (sinCoefficients, x * x);
}

/** cos (x) for 0 <= x <= pi / 2. */
double approximateCos (double x)
{
    return series (cosCoefficients, x * x);
}

// atan at the sixteenths of [0, 1], the points the approximation expands around.
constexpr int atanPoints = 16;

const std::array<double, atanPoints + 1> atanAtPoints = []
{
    std::array<double, atanPoints + 1> values {};

    for (size_t k = 0; k < values.size(); ++k)
        values[k] = std::atan ((double) k / atanPoints);

    return values;
}();

/** atan (x) for any finite x: reduced to [0, 1], then expanded around the
    nearest sixteenth, where the series converges within six terms. */
double approximateAtan (double x)
{
    const auto magnitude = std::abs (x);
    const auto reciprocal = magnitude > 1.0;
    const auto y = reciprocal ? 1.0 / magnitude : magnitude;
    const auto k = (int) (y * atanPoints + 0.5);
    const auto point = (double) k / atanPoints;
    const auto r = (y - point) / (1.0 + y * point);
    const auto r2 = r * r;
    const auto near = r * (1.0 - r2 * (1.0 / 3.0 - r2 * (1.0 / 5.0 - r2 * (1.0 / 7.0 - r2 * (1.0 / 9.0 - r2 / 11.0)))));
    const auto angle = atanAtPoints[(size_t) k] + near;
    return std::copysign (reciprocal ? halfPi - angle : angle, x);
}

double exactSoftStep (double theta)
{
    return std::atan (std::sin (theta) / steepness) / softStepScale;
}

Bounds softStepBounds (double theta)
{
    const auto sine = around (approximateSin (theta));
    const auto low = approximateAtan (sine.low / steepness) - errorBound;
    const auto high = approximateAtan (sine.high / steepness) + errorBound;
    return { low / softStepScale, high / softStepScale };
}

bool sameBits (float x, float y)
{
    return std::memcmp (&x, &y, sizeof (float)) == 0;
}

/** The entry value (x), where x is a transcendental value: taken from the
    bounds of its approximation when both ends round to the same float (value
    is monotonic in x), else from the exact x. */
template <typename Value, typename Exact>
float entryFrom (Bounds bounds, Value value, Exact exact, int costOfApproximation, int& work)
{
    const auto low = value (bounds.low);

    if (sameBits (low, value (bounds.high)))
    {
        work += costOfApproximation;
        return low;
    }

    work += LfoShape::costOfExactEntry;
    return value (exact());
}
} // namespace

LfoShape::LfoShape (int waveshapeIndex, float skewPercent, bool inverted, double entriesPerCycle)
    : waveshape (waveshapeIndex),
      amplitude (inverted ? -1.0f : 1.0f),
      c (lengthOf (entriesPerCycle))
{
    a = c > 0 ? (int) (skewPercent * entriesPerCycle / 100.0) : 0;
    b = c > 0 ? (int) ((1.0f - skewPercent / 100.0f) * entriesPerCycle) : 0;

    // Divisors of at least one entry: a cycle of one or two entries has parts
    // of no length, and their formulas must not divide by zero.
    aF = (float) juce::jmax (a, 1);
    bF = (float) juce::jmax (b, 1);
    cD = (double) juce::jmax (c, 1);
    aD = (double) aF;
    bD = (double) bF;
}

int LfoShape::lengthOf (double entriesPerCycle) noexcept
{
    return entriesPerCycle >= 1.0 && entriesPerCycle < (double) std::numeric_limits<int>::max() ? (int) entriesPerCycle : 0;
}

float LfoShape::getEntry (int index, int& work) const
{
    switch (waveshape)
    {
        case rampDown:
        case rampUp:   return rampEntry (index, work);
        case square:   return squareEntry (index, work);
        case triangle: work += costOfCheapEntry; return triangleEntry (index);
        case sine:     return sineEntry (index, work);
        case hills:
        case valleys:  return quarterEntry (index, work);
        default:       return 0.0f;
    }
}

float LfoShape::rampEntry (int index, int& work) const
{
    // The ramps count in single precision and fade in and out over the whole cycle.
    const auto i = (float) index;
    const auto ramp = waveshape == rampDown
                          ? (i < (float) a ? 1.0f - (i / aF) * 0.5f : 0.5f - ((i - (float) a) / bF) * 0.5f)
                          : (i < (float) a ? (i / aF) * 0.5f : (i - (float) a) * 0.5f / bF + 0.5f);
    const auto theta = pi * i / cD;

    return entryFrom (softStepBounds (theta),
                      [this, ramp] (double fade) { return ramp * (float) fade * amplitude; },
                      [theta] { return exactSoftStep (theta); },
                      costOfSoftStepEntry, work);
}

float LfoShape::squareEntry (int index, int& work) const
{
    const auto i = (float) index;
    const auto theta = i < (float) a ? pi * i / aD : pi * (i - (float) a) / bD;
    const auto sign = i < (float) a ? 1.0 : -1.0;

    return entryFrom (softStepBounds (theta),
                      [this, sign] (double step) { return (float) ((0.5 + sign * 0.5 * step) * amplitude); },
                      [theta] { return exactSoftStep (theta); },
                      costOfSoftStepEntry, work);
}

float LfoShape::triangleEntry (int i) const
{
    return (i < a ? (float) i / aF : 1.0f - (float) (i - a) / bF) * amplitude;
}

float LfoShape::sineEntry (int i, int& work) const
{
    const auto theta = i < a ? pi * i / aD : pi * (i - a) / bD;
    const auto sign = i < a ? 1.0 : -1.0;

    return entryFrom (around (approximateSin (theta)),
                      [this, sign] (double s) { return (float) ((0.5 + sign * 0.5 * s) * amplitude); },
                      [theta] { return std::sin (theta); },
                      costOfSineEntry, work);
}

float LfoShape::quarterEntry (int i, int& work) const
{
    // Hills rise on a quarter sine and fall on a quarter cosine; Valleys are Hills upside down.
    const auto rising = i < a;
    const auto theta = rising ? (pi / 2.0) * i / aD : (pi / 2.0) * (i - a) / bD;
    const auto valley = waveshape == valleys;

    return entryFrom (around (rising ? approximateSin (theta) : approximateCos (theta)),
                      [this, valley] (double s) { return (float) ((valley ? 1.0 - s : s) * amplitude); },
                      [theta, rising] { return rising ? std::sin (theta) : std::cos (theta); },
                      costOfSineEntry, work);
}
