#include "engine/WavetableLfo.h"

#include <cmath>

namespace
{
enum Shape
{
    rampDown,
    rampUp,
    square,
    triangle,
    sine,
    hills,
    valleys
};

constexpr double pi = juce::MathConstants<double>::pi;
constexpr float cyclesPerBeat[] = { 0.5f, 1.0f, 1.5f, 2.0f, 3.0f, 4.0f };

// The soft step behind Square and the ramps' edge fade: 0 where sin(theta) is 0,
// close to 1 elsewhere. The constants are single precision on purpose, so that
// the curve is the same wherever it is built.
double softStep (double theta)
{
    static const double steepness = (double) 0.01f;
    static const double scale = (double) std::atan (100.0f);
    return std::atan (std::sin (theta) / steepness) / scale;
}

int tableLength (double sampleRate)
{
    const auto length = sampleRate / WavetableLfo::tableDivisor;
    return length >= 1.0 && length < (double) std::numeric_limits<int>::max() ? (int) length : 0;
}

float finiteOr (float value, float fallback)
{
    return std::isfinite (value) ? value : fallback;
}
} // namespace

void WavetableLfo::prepare (double sampleRate)
{
    const auto length = tableLength (sampleRate);
    rawTable.clearQuick();
    table.clearQuick();
    displayTable.clearQuick();
    rawTable.ensureStorageAllocated (length);
    table.ensureStorageAllocated (length);
}

void WavetableLfo::regenerate (double sampleRate, double hostBpm)
{
    if (readParametersOnRegenerate)
        readParameters();

    buildTable (sampleRate);
    updateTiming ((float) hostBpm, sampleRate);
}

void WavetableLfo::readParameters()
{
    if (rateParam != nullptr)          rateHz = rateParam->get();
    if (relativePhaseParam != nullptr) phaseDegrees = relativePhaseParam->get();
    if (depthParam != nullptr)         depth = depthParam->get();
    if (skewParam != nullptr)          skew = skewParam->get();
    if (invertParam != nullptr)        invert = invertParam->get() ? 1 : 0;
    if (syncParam != nullptr)          sync = syncParam->get();
    if (multiplierParam != nullptr)    multiplierIndex = multiplierParam->getIndex();
    if (waveshapeParam != nullptr)     waveshape = waveshapeParam->getIndex();
}

void WavetableLfo::buildTable (double sampleRate)
{
    amplitude = invert == 0 ? 1.0f : -1.0f;

    // The skew's range keeps both parts of the cycle non-empty; a skew from
    // elsewhere (a preview's message) is held to it too.
    const auto skewPercent = juce::jlimit (minSkew, maxSkew, finiteOr (skew, 50.0f));
    const auto x = sampleRate / tableDivisor;
    const auto c = tableLength (sampleRate);
    const auto a = c > 0 ? (int) (skewPercent * x / 100.0) : 0;
    const auto b = c > 0 ? (int) ((1.0f - skewPercent / 100.0f) * x) : 0;

    // Divisors of at least one entry: a cycle of one or two entries has parts
    // of no length, and their formulas must not divide by zero.
    const auto aF = (float) juce::jmax (a, 1);
    const auto bF = (float) juce::jmax (b, 1);
    const auto cD = (double) juce::jmax (c, 1);
    const auto aD = (double) aF;
    const auto bD = (double) bF;

    auto store = [this] (int index, double value) { rawTable.set (index, (float) value); };

    switch (waveshape)
    {
        case rampDown:
        case rampUp:
            for (float i = 0.0f; i < (float) c; ++i)
            {
                const auto fade = (float) softStep (pi * i / cD);
                float value;

                if (waveshape == rampDown)
                    value = i < (float) a ? (1.0f - (i / aF) * 0.5f) * fade
                                          : (0.5f - ((i - (float) a) / bF) * 0.5f) * fade;
                else
                    value = i < (float) a ? (i / aF) * 0.5f * fade
                                          : ((i - (float) a) * 0.5f / bF + 0.5f) * fade;

                rawTable.set ((int) i, value * amplitude);
            }
            break;

        case square:
            for (float i = 0.0f; i < (float) a; ++i)
                store ((int) i, (0.5 + 0.5 * softStep (pi * i / aD)) * amplitude);
            for (float i = (float) a; i < (float) c; ++i)
                store ((int) i, (0.5 - 0.5 * softStep (pi * (i - (float) a) / bD)) * amplitude);
            break;

        case triangle:
            for (int i = 0; i < c; ++i)
                rawTable.set (i, (i < a ? (float) i / aF : 1.0f - (float) (i - a) / bF) * amplitude);
            break;

        case sine:
            for (int i = 0; i < c; ++i)
                store (i, (i < a ? 0.5 + 0.5 * std::sin (pi * i / aD)
                                 : 0.5 - 0.5 * std::sin (pi * (i - a) / bD)) * amplitude);
            break;

        case hills:
            for (int i = 0; i < c; ++i)
                store (i, (i < a ? std::sin ((pi / 2.0) * i / aD)
                                 : std::cos ((pi / 2.0) * (i - a) / bD)) * amplitude);
            break;

        case valleys:
            for (int i = 0; i < c; ++i)
                store (i, (i < a ? 1.0 - std::sin ((pi / 2.0) * i / aD)
                                 : 1.0 - std::cos ((pi / 2.0) * (i - a) / bD)) * amplitude);
            break;

        default:
            break;
    }

    normaliseTable();
}

void WavetableLfo::normaliseTable()
{
    tableMin = 2.0f;
    tableMax = -1.0f;

    if (rawTable.isEmpty())
        return;

    for (const auto value : rawTable)
    {
        if (value < tableMin) tableMin = value;
        if (value > tableMax) tableMax = value;
    }

    const auto oneMinusDepth = 1.0f - juce::jlimit (0.0f, 100.0f, finiteOr (depth, 0.0f)) / 100.0f;
    const auto depthFraction = 1.0f - oneMinusDepth;
    const auto range = tableMax - tableMin;

    // A flat cycle has no shape to scale: it passes the signal at full gain.
    for (int j = 0; j < rawTable.size(); ++j)
        table.set (j, range > 0.0f ? (rawTable.getUnchecked (j) - tableMin) * depthFraction / range + oneMinusDepth
                                   : 1.0f);
}

void WavetableLfo::updateTiming (float hostBpm, double sampleRate)
{
    bpm.store (hostBpm, std::memory_order_relaxed);

    const auto p = finiteOr (phaseDegrees, 0.0f) / 360.0f;
    phaseOffset = (float) ((double) (p <= 0.0f ? -p : 1.0f - p) * sampleRate);

    if (juce::isPositiveAndBelow (multiplierIndex, (int) std::size (cyclesPerBeat)))
        multiplier = cyclesPerBeat[multiplierIndex];

    increment = sync ? hostBpm / (float) (tableDivisor * 60) * multiplier
                     : rateHz / (float) tableDivisor;

    if (! std::isfinite (increment))
        increment = 0.0f;
}

const juce::Array<float>& WavetableLfo::getDisplayTable (int step)
{
    step = juce::jmax (step, 1);
    const auto n = rawTable.size() / step;

    for (int i = 0; i < n; ++i)
        displayTable.set (i, rawTable.getUnchecked (i * step));

    displayTable.set (0, rawTable.isEmpty() ? 0.0f : rawTable.getFirst());
    displayTable.set (displayTable.size() - 1, rawTable.isEmpty() ? 0.0f : rawTable.getLast());
    return displayTable;
}
