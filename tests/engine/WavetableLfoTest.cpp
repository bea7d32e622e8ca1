#include "engine/WavetableLfo.h"

#include <gtest/gtest.h>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int length = 24000;

struct Lfo : WavetableLfo
{
    Lfo (int shape, float skewPercent, float depthPercent = 100.0f, bool inverted = false)
    {
        readParametersOnRegenerate = false;
        setWaveshape (shape);
        setSkew (skewPercent);
        setDepth (depthPercent);
        setInvert (inverted);
        prepare (sampleRate);
        regenerate (sampleRate, 120.0);
    }
};

enum Shape { rampDown, rampUp, square, triangle, sine, hills, valleys };

// Raw values at the start, a quarter of the first part, the middle of the
// first part, the split point, the middle of the second part and the end.
struct Landmarks
{
    int shape;
    float start, firstMiddle, split, secondMiddle, end;
};

const Landmarks landmarks[] = {
    { rampDown, 0.0f, 0.75f, 0.5f, 0.25f, 0.0f },
    { rampUp, 0.0f, 0.25f, 0.5f, 0.75f, 0.0f },
    { square, 0.5f, 1.0f, 0.5f, 0.0f, 0.5f },
    { triangle, 0.0f, 0.5f, 1.0f, 0.5f, 0.0f },
    { sine, 0.5f, 1.0f, 0.5f, 0.0f, 0.5f },
    { hills, 0.0f, 0.7071f, 1.0f, 0.7071f, 0.0f },
    { valleys, 1.0f, 0.2929f, 0.0f, 0.2929f, 1.0f },
};
} // namespace

TEST (WavetableLfo, TableHoldsHalfTheSampleRate)
{
    const struct { double rate; int entries; } cases[] = {
        { 44100.0, 22050 }, { 48000.0, 24000 }, { 96000.0, 48000 }, { 11025.0, 5512 }, { 192000.0, 96000 },
    };

    for (const auto& c : cases)
    {
        WavetableLfo lfo;
        lfo.readParametersOnRegenerate = false;
        lfo.setWaveshape (sine);
        lfo.setSkew (50.0f);
        lfo.prepare (c.rate);
        lfo.regenerate (c.rate, 120.0);
        EXPECT_EQ (lfo.rawTable.size(), c.entries) << c.rate;
        EXPECT_EQ (lfo.table.size(), c.entries) << c.rate;
    }
}

TEST (WavetableLfo, EveryShapeHitsItsLandmarksAtEachSkew)
{
    constexpr float tolerance = 0.015f;

    for (const auto& expected : landmarks)
    {
        for (const float skew : { 25.0f, 50.0f, 75.0f })
        {
            SCOPED_TRACE (testing::Message() << "shape " << expected.shape << " skew " << skew);
            Lfo lfo (expected.shape, skew);
            const auto& raw = lfo.rawTable;
            ASSERT_EQ (raw.size(), length);

            const auto a = (int) (skew * length / 100.0f);
            const auto b = length - a;
            EXPECT_NEAR (raw[0], expected.start, tolerance);
            EXPECT_NEAR (raw[a / 2], expected.firstMiddle, tolerance);
            EXPECT_NEAR (raw[a], expected.split, tolerance);
            EXPECT_NEAR (raw[a + b / 2], expected.secondMiddle, tolerance);
            EXPECT_NEAR (raw[length - 1], expected.end, 0.02f);

            for (const auto value : lfo.table)
                ASSERT_TRUE (value >= 0.0f && value <= 1.0f);
        }
    }
}

TEST (WavetableLfo, SineAtFullDepthRunsFromHalfToOneToZero)
{
    Lfo lfo (sine, 50.0f);
    EXPECT_NEAR (lfo.table[0], 0.5f, 1.0e-4f);
    EXPECT_NEAR (lfo.table[6000], 1.0f, 1.0e-4f);
    EXPECT_NEAR (lfo.table[12000], 0.5f, 1.0e-4f);
    EXPECT_NEAR (lfo.table[18000], 0.0f, 1.0e-4f);
}

TEST (WavetableLfo, TriangleSkewedToAQuarterPeaksThere)
{
    Lfo lfo (triangle, 25.0f);
    const auto peak = std::max_element (lfo.table.begin(), lfo.table.end()) - lfo.table.begin();
    EXPECT_EQ (peak, 6000);
    EXPECT_FLOAT_EQ (lfo.table[6000], 1.0f);

    for (int i = 6001; i < length; ++i)
        ASSERT_LT (lfo.table[i], lfo.table[i - 1]);
}

TEST (WavetableLfo, DepthSetsTheGainRange)
{
    const struct { float depth; float low; } cases[] = { { 0.0f, 1.0f }, { 75.0f, 0.25f }, { 100.0f, 0.0f } };

    for (int shape = rampDown; shape <= valleys; ++shape)
    {
        for (const auto& c : cases)
        {
            Lfo lfo (shape, 50.0f, c.depth);
            const auto [lowest, highest] = std::minmax_element (lfo.table.begin(), lfo.table.end());
            EXPECT_NEAR (*lowest, c.low, 1.0e-5f) << shape << " depth " << c.depth;
            EXPECT_NEAR (*highest, 1.0f, 1.0e-5f) << shape << " depth " << c.depth;
        }
    }
}

TEST (WavetableLfo, InvertTurnsTheGainCurveUpsideDown)
{
    Lfo plain (rampUp, 50.0f);
    Lfo inverted (rampUp, 50.0f, 100.0f, true);

    EXPECT_NEAR (plain.table[0], 0.0f, 1.0e-4f);
    EXPECT_NEAR (inverted.table[0], 1.0f, 1.0e-4f);
    EXPECT_NEAR (inverted.table[length - 1], 1.0f, 0.02f);

    for (int i = 0; i < length; i += 997)
        EXPECT_NEAR (plain.table[i] + inverted.table[i], 1.0f, 1.0e-4f) << i;
}

TEST (WavetableLfo, PhaseOffsetIsTheDelayAsAFractionOfTheSampleRate)
{
    const struct { float degrees; double fraction; } cases[] = {
        { -180.0f, 0.5 }, { -90.0f, 0.25 }, { 0.0f, 0.0 }, { 90.0f, 0.75 }, { 180.0f, 0.5 },
    };

    for (const auto& c : cases)
    {
        Lfo lfo (sine, 50.0f);
        lfo.setPhaseDegrees (c.degrees);
        lfo.regenerate (sampleRate, 120.0);
        EXPECT_FLOAT_EQ (lfo.phaseOffset, (float) (c.fraction * sampleRate)) << c.degrees;
    }
}

TEST (WavetableLfo, IncrementFollowsNoteValueWhenSyncedAndRateWhenFree)
{
    const float cyclesPerBeat[] = { 0.5f, 1.0f, 1.5f, 2.0f, 3.0f, 4.0f };

    for (int index = 0; index < 6; ++index)
    {
        Lfo lfo (sine, 50.0f);
        lfo.setSync (true);
        lfo.setMultiplierIndex (index);
        lfo.regenerate (sampleRate, 120.0);
        EXPECT_FLOAT_EQ (lfo.multiplier, cyclesPerBeat[index]);
        EXPECT_FLOAT_EQ (lfo.increment, cyclesPerBeat[index]) << "120 BPM, one entry per sample per cycle a beat";

        lfo.regenerate (sampleRate, 90.0);
        EXPECT_FLOAT_EQ (lfo.increment, 0.75f * cyclesPerBeat[index]);
        EXPECT_FLOAT_EQ (lfo.bpm.load(), 90.0f);
    }

    Lfo free (sine, 50.0f);
    free.setSync (false);
    free.setRate (3.0f);
    free.regenerate (sampleRate, 120.0);
    EXPECT_FLOAT_EQ (free.increment, 1.5f);

    free.setMultiplierIndex (6);
    free.regenerate (sampleRate, 120.0);
    EXPECT_FLOAT_EQ (free.multiplier, 1.0f) << "an unknown note value keeps the previous one";
}

TEST (WavetableLfo, UnknownWaveshapeKeepsTheRawShapeAndRenormalises)
{
    Lfo lfo (triangle, 50.0f);
    const auto raw = lfo.rawTable;
    lfo.setWaveshape (7);
    lfo.setDepth (50.0f);
    lfo.regenerate (sampleRate, 120.0);

    EXPECT_EQ (lfo.rawTable, raw);
    EXPECT_NEAR (*std::min_element (lfo.table.begin(), lfo.table.end()), 0.5f, 1.0e-5f);
}

TEST (WavetableLfo, DisplayTableTakesEveryStepAndEndsOnTheLastValue)
{
    Lfo lfo (rampDown, 50.0f);
    const auto& display = lfo.getDisplayTable (8);

    ASSERT_EQ (display.size(), 3000);
    EXPECT_EQ (display[0], lfo.rawTable[0]);
    EXPECT_EQ (display[1], lfo.rawTable[8]);
    EXPECT_EQ (display[2998], lfo.rawTable[23984]);
    EXPECT_EQ (display[2999], lfo.rawTable[23999]);

    WavetableLfo empty;
    empty.readParametersOnRegenerate = false;
    ASSERT_EQ (empty.getDisplayTable (8).size(), 1);
    EXPECT_EQ (empty.getDisplayTable (8)[0], 0.0f);
}

TEST (WavetableLfo, RegenerateWithoutPrepareAppendsAndNeverMovesThePhase)
{
    WavetableLfo lfo;
    lfo.readParametersOnRegenerate = false;
    lfo.setWaveshape (sine);
    lfo.setSkew (50.0f);
    lfo.phase = 1234.0f;
    lfo.regenerate (sampleRate, 120.0);

    EXPECT_EQ (lfo.rawTable.size(), length);
    EXPECT_EQ (lfo.table.size(), length);
    EXPECT_EQ (lfo.phase, 1234.0f);
}

TEST (WavetableLfo, DegenerateSettingsGiveFiniteGains)
{
    const struct { double rate; float skew; float depth; float phase; float rateHz; } cases[] = {
        { 2.0, 50.0f, 75.0f, 0.0f, 3.0f },          // a one-entry, flat cycle
        { 3.0, 87.5f, 100.0f, 0.0f, 3.0f },
        { 1.0, 50.0f, 75.0f, 0.0f, 3.0f },          // no cycle at all
        { 48000.0, 0.0f, 75.0f, 0.0f, 3.0f },       // skews outside the range
        { 48000.0, 100.0f, 75.0f, 0.0f, 3.0f },
        { 48000.0, std::nanf (""), 250.0f, std::numeric_limits<float>::infinity(), std::nanf ("") },
    };

    for (int shape = rampDown; shape <= valleys; ++shape)
    {
        for (const auto& c : cases)
        {
            WavetableLfo lfo;
            lfo.readParametersOnRegenerate = false;
            lfo.setWaveshape (shape);
            lfo.setSkew (c.skew);
            lfo.setDepth (c.depth);
            lfo.setPhaseDegrees (c.phase);
            lfo.setRate (c.rateHz);
            lfo.prepare (c.rate);
            lfo.regenerate (c.rate, 120.0);

            for (const auto value : lfo.table)
                ASSERT_TRUE (std::isfinite (value)) << shape << " at " << c.rate;
            EXPECT_TRUE (std::isfinite (lfo.increment));
            EXPECT_TRUE (std::isfinite (lfo.phaseOffset));
        }
    }
}
