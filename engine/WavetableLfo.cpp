#include "engine/WavetableLfo.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <utility>

namespace
{
constexpr float cyclesPerBeat[] = { 0.5f, 1.0f, 1.5f, 2.0f, 3.0f, 4.0f };

float finiteOr (float value, float fallback)
{
    return std::isfinite (value) ? value : fallback;
}

/** The gains of count raw values, each between 1 - depth / 100 at the raw
    minimum and 1 at the maximum. A flat cycle has no shape to scale: it passes
    the signal at full gain. The loop has no branch, so that the compiler works
    on several entries at once, with the same arithmetic for each. */
void gainsOf (const float* raw, float* gains, int count, float minimum, float maximum, float oneMinusDepth)
{
    const auto depthFraction = 1.0f - oneMinusDepth;
    const auto range = maximum - minimum;

    if (! (range > 0.0f))
    {
        std::fill (gains, gains + count, 1.0f);
        return;
    }

    for (int i = 0; i < count; ++i)
        gains[i] = (raw[i] - minimum) * depthFraction / range + oneMinusDepth;
}

/** The first of count values that equals value, which tells a zero's sign. */
float firstEqual (const float* values, int count, float value)
{
    return *std::find (values, values + count, value);
}

/** Widens minimum and maximum to take in count values, keeping, as taking
    them one by one would, the first of equal extremes: the extremes of every
    sixteenth value are kept apart, so that the compiler works on several at
    once, and only a zero's sign is looked up afterwards. */
void extendRange (const float* values, int count, float& minimum, float& maximum)
{
    constexpr int lanes = 16;
    std::array<float, lanes> lows, highs;
    lows.fill (minimum);
    highs.fill (maximum);

    auto i = 0;

    for (; i + lanes <= count; i += lanes)
    {
        for (int k = 0; k < lanes; ++k)
        {
            const auto value = values[i + k];
            lows[(size_t) k] = value < lows[(size_t) k] ? value : lows[(size_t) k];
            highs[(size_t) k] = value > highs[(size_t) k] ? value : highs[(size_t) k];
        }
    }

    for (; i < count; ++i)
    {
        lows[0] = values[i] < lows[0] ? values[i] : lows[0];
        highs[0] = values[i] > highs[0] ? values[i] : highs[0];
    }

    const auto low = *std::min_element (lows.begin(), lows.end());
    const auto high = *std::max_element (highs.begin(), highs.end());

    if (low < minimum)
        minimum = low == 0.0f ? firstEqual (values, count, low) : low;

    if (high > maximum)
        maximum = high == 0.0f ? firstEqual (values, count, high) : high;
}

// A budget no build reaches: a whole cycle at the highest rate is far below it.
constexpr int unlimitedWork = std::numeric_limits<int>::max() / 2;

/** Where a run of cheap entries from next on ends, within the block's budget;
    adds their work. */
int endOfCheapRun (int next, int length, int& work, int budget)
{
    const auto end = juce::jmin (length, next + (budget - work) / LfoShape::costOfCheapEntry);
    work += (end - next) * LfoShape::costOfCheapEntry;
    return end;
}
} // namespace

void WavetableLfo::prepare (double sampleRate)
{
    const auto length = LfoShape::lengthOf (sampleRate / tableDivisor);

    // The storage is written once here, so that the audio thread's first
    // builds do not wait for the system to supply its pages. The spares stay
    // a whole cycle long: a build spread over blocks writes into them as they
    // are, and never has to size them on the audio thread.
    for (auto* array : { &rawTable, &table, &spareRawTable, &spareTable, &retiredTable })
    {
        array->clearQuick();
        array->resize (length);
    }

    rawTable.clearQuick();
    table.clearQuick();

    displayTable.clearQuick();
    edgeFades.clearQuick();
    edgeFades.ensureStorageAllocated (length);

    for (int i = 0; i < length; ++i)
        edgeFades.add (LfoShape::edgeFade (i, length));

    stage = Stage::idle;
    settingsWaiting = false;
    rawWaveshape = -1;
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
    if (rateParam != nullptr) rateHz = rateParam->get();
    if (relativePhaseParam != nullptr) phaseDegrees = relativePhaseParam->get();
    if (syncParam != nullptr) sync = syncParam->get();
    if (multiplierParam != nullptr) multiplierIndex = multiplierParam->getIndex();
    readTableParameters();
}

void WavetableLfo::readTableParameters()
{
    if (depthParam != nullptr) depth = depthParam->get();
    if (skewParam != nullptr) skew = skewParam->get();
    if (invertParam != nullptr) invert = invertParam->get() ? 1 : 0;
    if (waveshapeParam != nullptr) waveshape = waveshapeParam->getIndex();
}

LfoShape WavetableLfo::currentShape (double sampleRate) const
{
    // The skew's range keeps both parts of the cycle non-empty; a skew from
    // elsewhere (a preview's message) is held to it too.
    const auto skewPercent = juce::jlimit (minSkew, maxSkew, finiteOr (skew, 50.0f));
    return { waveshape, skewPercent, invert != 0, sampleRate / tableDivisor, &edgeFades };
}

float WavetableLfo::currentOneMinusDepth() const
{
    return 1.0f - juce::jlimit (0.0f, 100.0f, finiteOr (depth, 0.0f)) / 100.0f;
}

void WavetableLfo::buildTable (double sampleRate)
{
    stage = Stage::idle;
    settingsWaiting = false;
    amplitude = invert == 0 ? 1.0f : -1.0f;

    const auto shape = currentShape (sampleRate);

    if (shape.isValid())
    {
        auto work = 0;

        for (int i = 0; i < shape.getLength(); ++i)
            rawTable.set (i, shape.getEntry (i, work));

        rawWaveshape = waveshape;
        rawSkew = skew;
        rawAmplitude = amplitude;
    }

    normaliseTable();
}

void WavetableLfo::normaliseTable()
{
    tableMin = 2.0f;
    tableMax = -1.0f;

    if (rawTable.isEmpty())
        return;

    extendRange (rawTable.begin(), rawTable.size(), tableMin, tableMax);

    tableOneMinusDepth = currentOneMinusDepth();

    table.resize (rawTable.size());
    gainsOf (rawTable.begin(), table.begin(), rawTable.size(), tableMin, tableMax, tableOneMinusDepth);
}

//==============================================================================
void WavetableLfo::takeSettings (double sampleRate, double hostBpm)
{
    if (readParametersOnRegenerate)
        readParameters();

    updateTiming ((float) hostBpm, sampleRate);
    queueBuild (sampleRate);
}

void WavetableLfo::takeTableSettings (double sampleRate)
{
    if (readParametersOnRegenerate)
        readTableParameters();

    queueBuild (sampleRate);
}

void WavetableLfo::queueBuild (double sampleRate)
{
    buildSampleRate = sampleRate;

    if (isBuilding())
        settingsWaiting = true;
    else
        startBuild();
}

void WavetableLfo::startBuild()
{
    const auto shape = currentShape (buildSampleRate);
    buildWaveshape = waveshape;
    buildSkew = skew;
    buildAmplitude = invert == 0 ? 1.0f : -1.0f;
    buildOneMinusDepth = currentOneMinusDepth();
    buildMin = 2.0f;
    buildMax = -1.0f;
    nextEntry = 0;
    stage = Stage::idle;

    // Without a whole entry per cycle at this sample rate there is nothing to
    // build, as a whole rebuild builds nothing then either.
    if (shape.getLength() == 0)
    {
        amplitude = buildAmplitude;
        return;
    }

    const auto sameShape = shape.getLength() == rawTable.size() && waveshape == rawWaveshape && skew == rawSkew;
    buildsRawTable = shape.isValid() && ! (sameShape && buildAmplitude == rawAmplitude);

    // A waveshape outside the seven keeps the raw cycle as it is.
    const auto length = shape.getLength();

    if (shape.isValid() && ! sameShape)
    {
        shapeUnderConstruction = shape;
        buildWork = shape.getPreparationCost() + (double) length * (shape.getRunEntryCost() + LfoShape::costOfCheapEntry);
        stage = Stage::preparation;
    }
    else if (buildsRawTable)
    {
        // Negating the cycle swaps and negates its extremes.
        buildMin = -tableMax;
        buildMax = -tableMin;
        buildWork = 2.0 * length * LfoShape::costOfCheapEntry;
        stage = Stage::inversion;
    }
    else if (! rawTable.isEmpty() && (buildOneMinusDepth != tableOneMinusDepth || table.size() != rawTable.size()))
    {
        buildMin = tableMin;
        buildMax = tableMax;
        buildWork = (double) rawTable.size() * LfoShape::costOfCheapEntry;
        stage = Stage::normalisation;
    }
    else
    {
        amplitude = buildAmplitude;
    }
}

void WavetableLfo::rehearseBuild (double sampleRate)
{
    // A Square's runs go through the most of a build's code, and a run of a
    // chunk's length through every part of it.
    constexpr int rehearsedEntries = 256;

    if (isBuilding())
        return;

    shapeUnderConstruction = LfoShape (LfoShape::square, 50.0f, false, sampleRate / tableDivisor);
    nextEntry = 0;
    auto work = 0;
    prepareShape (work);
    buildShape (work, work + rehearsedEntries * shapeUnderConstruction.getRunEntryCost());
    stage = Stage::idle;
}

void WavetableLfo::continueBuild (int numSamples, bool maySwap)
{
    if (! isBuilding())
        return;

    // Every build advances by the same share of its work per sample, in the
    // units of LfoShape's entry costs, so a cheap change costs little per block.
    const auto share = std::ceil (buildWork * juce::jmax (numSamples, 1) / (buildSeconds * buildSampleRate));
    advanceBuild ((int) juce::jmin (share, (double) unlimitedWork), maySwap, false);
}

void WavetableLfo::finishBuild (bool maySwap)
{
    advanceBuild (unlimitedWork, maySwap, true);
}

void WavetableLfo::advanceBuild (int budget, bool maySwap, bool atOnce)
{
    auto work = 0;
    auto swapped = false;

    while (isBuilding() && work < budget)
    {
        switch (stage)
        {
            case Stage::preparation:
                if (atOnce)
                    buildWholeShape (work);
                else
                    prepareShape (work);
                break;
            case Stage::shape:
                if (atOnce)
                    buildWholeShape (work);
                else
                    buildShape (work, budget);
                break;
            case Stage::inversion: invertShape (work, budget); break;
            case Stage::normalisation: normaliseShape (work, budget); break;
            case Stage::whole:
                // A second swap would drop the table the first swapped out,
                // which a crossfade may be about to play out of.
                if (! maySwap || swapped)
                    return;

                completeBuild();
                swapped = true;
                break;
            case Stage::idle: break;
        }
    }
}

void WavetableLfo::prepareShape (int& work)
{
    shapeUnderConstruction.prepareRuns();
    work += shapeUnderConstruction.getPreparationCost();
    stage = Stage::shape;
}

void WavetableLfo::buildShape (int& work, int budget)
{
    const auto length = shapeUnderConstruction.getLength();
    auto* entries = spareEntries (spareRawTable, length);

    const auto end = shapeUnderConstruction.fillEntries (nextEntry, length, entries, work, budget);
    extendRange (entries + nextEntry, end - nextEntry, buildMin, buildMax);
    nextEntry = end;

    if (nextEntry == length)
    {
        nextEntry = 0;
        stage = Stage::normalisation;
    }
}

void WavetableLfo::buildWholeShape (int& work)
{
    // From the first entry, whatever a build in shares has done: every entry
    // as a build in place works it out.
    const auto length = shapeUnderConstruction.getLength();
    auto* entries = spareEntries (spareRawTable, length);

    for (int i = 0; i < length; ++i)
        entries[i] = shapeUnderConstruction.getEntry (i, work);

    buildMin = 2.0f;
    buildMax = -1.0f;
    extendRange (entries, length, buildMin, buildMax);
    nextEntry = 0;
    stage = Stage::normalisation;
}

void WavetableLfo::invertShape (int& work, int budget)
{
    // Every shape's entries are rounded from a value times the amplitude, so
    // the other amplitude's entries are exactly the negated ones.
    const auto length = rawTable.size();
    const auto* raw = rawTable.begin();
    auto* entries = spareEntries (spareRawTable, length);

    for (const auto end = endOfCheapRun (nextEntry, length, work, budget); nextEntry < end; ++nextEntry)
        entries[nextEntry] = -raw[nextEntry];

    if (nextEntry == length)
    {
        nextEntry = 0;
        stage = Stage::normalisation;
    }
}

void WavetableLfo::normaliseShape (int& work, int budget)
{
    const auto& rawSource = buildsRawTable ? spareRawTable : rawTable;
    const auto length = rawSource.size();
    const auto* raw = rawSource.begin();
    auto* entries = spareEntries (spareTable, length);

    const auto end = endOfCheapRun (nextEntry, length, work, budget);
    gainsOf (raw + nextEntry, entries + nextEntry, end - nextEntry, buildMin, buildMax, buildOneMinusDepth);
    nextEntry = end;

    if (nextEntry == length)
        stage = Stage::whole;
}

void WavetableLfo::completeBuild()
{
    if (buildsRawTable)
    {
        rawTable.swapWith (spareRawTable);
        rawWaveshape = buildWaveshape;
        rawSkew = buildSkew;
        rawAmplitude = buildAmplitude;
    }

    // The table swapped out is kept as it was, for a crossfade to play out
    // of, until the swap after next; the next build writes into the other.
    table.swapWith (spareTable);
    spareTable.swapWith (retiredTable);
    tableMin = buildMin;
    tableMax = buildMax;
    tableOneMinusDepth = buildOneMinusDepth;
    amplitude = buildAmplitude;
    stage = Stage::idle;

    if (std::exchange (settingsWaiting, false))
        startBuild();
}

float* WavetableLfo::spareEntries (juce::Array<float>& spare, int length)
{
    // prepare leaves the spares a whole cycle long, so at the prepared rate
    // this changes nothing.
    spare.resize (length);
    return spare.getRawDataPointer();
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

const juce::Array<float>& WavetableLfo::regenerateDisplayTable (double sampleRate, double hostBpm, int step)
{
    if (readParametersOnRegenerate)
        readParameters();

    amplitude = invert == 0 ? 1.0f : -1.0f;
    step = juce::jmax (step, 1);

    // A waveshape outside the seven keeps the shape shown.
    if (const auto shape = currentShape (sampleRate); shape.isValid())
    {
        const auto length = shape.getLength();
        auto work = 0;

        for (int i = 0; i < length / step; ++i)
            displayTable.set (i, shape.getEntry (i * step, work));

        displayTable.set (0, length > 0 ? shape.getEntry (0, work) : 0.0f);
        displayTable.set (displayTable.size() - 1, length > 0 ? shape.getEntry (length - 1, work) : 0.0f);
    }

    updateTiming ((float) hostBpm, sampleRate);
    return displayTable;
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
