/*
 * Checks a wavetable LFO that renders one cycle into a raw table, plus a gain table with as many
 * entries as half the sample rate. It also checks the timing values that regenerate derives, the
 * display table, and a build that fills a new table over several blocks. Each oscillator gets its
 * settings through setters, with readParametersOnRegenerate cleared, and is then built by prepare
 * and regenerate, or by takeSettings followed by continueBuild. Lfo gives a ready oscillator at 48
 * kHz and 120 BPM. WholeLfo builds at once, SpreadLfo builds in shares, and sameCycle compares
 * what they end on.
 */
#include "engine/WavetableLfo.h"
#include "tests/support/SameCycle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace
{
// Every Lfo helper and most timing cases use this rate, so their tables hold 24000 entries.
constexpr double sampleRate = 48000.0;
constexpr int length = 24000;

// A ready-built oscillator at 48 kHz and 120 BPM, with full depth and no invert unless asked.
struct Lfo : WavetableLfo
{
    Lfo (int shape, float skewPercent, float depthPercent = 100.0f, bool inverted = false)
    {
        // Cleared as in every oscillator these tests build, before any setter, so the settings
        // checked below are the ones set here.
        readParametersOnRegenerate = false;
        setWaveshape (shape);
        setSkew (skewPercent);
        setDepth (depthPercent);
        setInvert (inverted);
        // prepare comes first here, though regenerate alone still gives full tables, as
        // RegenerateWithoutPrepareAppendsAndNeverMovesThePhase shows.
        prepare (sampleRate);
        regenerate (sampleRate, 120.0);
    }
};

// Raw values at the start, a quarter of the first part, the middle of the
// first part, the split point, the middle of the second part and the end.
struct Landmarks
{
    int shape;
    float start, firstMiddle, split, secondMiddle, end;
};

// The landmarks are placed relative to the split, so one row serves every skew; valleys is hills
// mirrored, 1 minus each value, and square and sine share the same five points.
const Landmarks landmarks[] = {
    { LfoShape::rampDown, 0.0f, 0.75f, 0.5f, 0.25f, 0.0f },
    { LfoShape::rampUp, 0.0f, 0.25f, 0.5f, 0.75f, 0.0f },
    { LfoShape::square, 0.5f, 1.0f, 0.5f, 0.0f, 0.5f },
    { LfoShape::triangle, 0.0f, 0.5f, 1.0f, 0.5f, 0.0f },
    { LfoShape::sine, 0.5f, 1.0f, 0.5f, 0.0f, 0.5f },
    { LfoShape::hills, 0.0f, 0.7071f, 1.0f, 0.7071f, 0.0f },
    { LfoShape::valleys, 1.0f, 0.2929f, 0.0f, 0.2929f, 1.0f },
};
} // namespace

TEST (WavetableLfo, TableHoldsHalfTheSampleRate)
{
    // Entry counts are the rate halved and truncated: 11025 gives 5512, not 5512.5.
    const struct
    {
        double rate;
        int entries;
    } cases[] = {
        { 44100.0, 22050 },
        { 48000.0, 24000 },
        { 96000.0, 48000 },
        { 11025.0, 5512 },
        { 192000.0, 96000 },
    };

    for (const auto& c : cases)
    {
        WavetableLfo lfo;
        lfo.readParametersOnRegenerate = false;
        lfo.setWaveshape (LfoShape::sine);
        lfo.setSkew (50.0f);
        lfo.prepare (c.rate);
        lfo.regenerate (c.rate, 120.0);
        EXPECT_EQ (lfo.rawTable.size(), c.entries) << c.rate;
        EXPECT_EQ (lfo.table.size(), c.entries) << c.rate;
    }
}

TEST (WavetableLfo, EveryShapeHitsItsLandmarksAtEachSkew)
{
    // Loose enough for the landmarks that fall between table entries, such as the 0.7071 of hills.
    constexpr float tolerance = 0.015f;

    for (const auto& expected : landmarks)
    {
        for (const float skew : { 25.0f, 50.0f, 75.0f })
        {
            SCOPED_TRACE (testing::Message() << "shape " << expected.shape << " skew " << skew);
            Lfo lfo (expected.shape, skew);
            const auto& raw = lfo.rawTable;
            ASSERT_EQ (raw.size(), length);

            // The split index follows the skew: at 25 % a is 6000 and b is 18000, so the checks
            // read entries 0, 3000, 6000, 15000 and 23999.
            const auto a = (int) (skew * length / 100.0f);
            const auto b = length - a;
            EXPECT_NEAR (raw[0], expected.start, tolerance);
            EXPECT_NEAR (raw[a / 2], expected.firstMiddle, tolerance);
            EXPECT_NEAR (raw[a], expected.split, tolerance);
            EXPECT_NEAR (raw[a + b / 2], expected.secondMiddle, tolerance);
            // The last entry sits one step before the cycle wraps back to the start value, so it
            // gets a looser bound.
            EXPECT_NEAR (raw[length - 1], expected.end, 0.02f);

            // Whatever the shape or skew, every gain stays within 0 to 1.
            for (const auto value : lfo.table)
                ASSERT_TRUE (value >= 0.0f && value <= 1.0f);
        }
    }
}

TEST (WavetableLfo, SineAtFullDepthRunsFromHalfToOneToZero)
{
    // At skew 50 the quarter points of the 24000 entries are 6000 and 18000, where the sine
    // reaches 1 and 0.
    Lfo lfo (LfoShape::sine, 50.0f);
    EXPECT_NEAR (lfo.table[0], 0.5f, 1.0e-4f);
    EXPECT_NEAR (lfo.table[6000], 1.0f, 1.0e-4f);
    EXPECT_NEAR (lfo.table[12000], 0.5f, 1.0e-4f);
    EXPECT_NEAR (lfo.table[18000], 0.0f, 1.0e-4f);
}

TEST (WavetableLfo, TriangleSkewedToAQuarterPeaksThere)
{
    // 25 % of 24000 entries puts the split, and so the peak, at entry 6000.
    Lfo lfo (LfoShape::triangle, 25.0f);
    const auto peak = std::max_element (lfo.table.begin(), lfo.table.end()) - lfo.table.begin();
    EXPECT_EQ (peak, 6000);
    EXPECT_FLOAT_EQ (lfo.table[6000], 1.0f);

    // Strictly falling from the peak to the end, so there is no second maximum after it.
    for (int i = 6001; i < length; ++i)
        ASSERT_LT (lfo.table[i], lfo.table[i - 1]);
}

TEST (WavetableLfo, DepthSetsTheGainRange)
{
    // The lowest gain is 1 minus depth over 100: depth 75 leaves 0.25, depth 0 a flat gain of 1,
    // and the top stays at 1 throughout.
    const struct
    {
        float depth;
        float low;
    } cases[] = { { 0.0f, 1.0f }, { 75.0f, 0.25f }, { 100.0f, 0.0f } };

    // Steps through every integer from rampDown to valleys, the same range the other shape loops
    // use.
    for (int shape = LfoShape::rampDown; shape <= LfoShape::valleys; ++shape)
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
    Lfo plain (LfoShape::rampUp, 50.0f);
    Lfo inverted (LfoShape::rampUp, 50.0f, 100.0f, true);

    // At full depth inversion maps a gain g to 1 minus g, so the 0 that rampUp starts on becomes
    // 1.
    EXPECT_NEAR (plain.table[0], 0.0f, 1.0e-4f);
    EXPECT_NEAR (inverted.table[0], 1.0f, 1.0e-4f);
    EXPECT_NEAR (inverted.table[length - 1], 1.0f, 0.02f);

    // 997 does not divide 24000, so these checks fall at varied points across the cycle.
    for (int i = 0; i < length; i += 997)
        EXPECT_NEAR (plain.table[i] + inverted.table[i], 1.0f, 1.0e-4f) << i;
}

TEST (WavetableLfo, PhaseOffsetIsTheDelayAsAFractionOfTheSampleRate)
{
    // The fraction is the negated angle over 360, wrapped into 0 to 1: -90 gives 0.25 and +90
    // gives 0.75, and both ends of the range give 0.5; at 48000 these become offsets of 12000,
    // 36000 and 24000.
    const struct
    {
        float degrees;
        double fraction;
    } cases[] = {
        { -180.0f, 0.5 },
        { -90.0f, 0.25 },
        { 0.0f, 0.0 },
        { 90.0f, 0.75 },
        { 180.0f, 0.5 },
    };

    for (const auto& c : cases)
    {
        Lfo lfo (LfoShape::sine, 50.0f);
        lfo.setPhaseDegrees (c.degrees);
        // regenerate recomputes phaseOffset from the new angle.
        lfo.regenerate (sampleRate, 120.0);
        EXPECT_FLOAT_EQ (lfo.phaseOffset, (float) (c.fraction * sampleRate)) << c.degrees;
    }
}

TEST (WavetableLfo, IncrementFollowsNoteValueWhenSyncedAndRateWhenFree)
{
    // Cycles per beat for multiplier indexes 0 to 5.
    const float cyclesPerBeat[] = { 0.5f, 1.0f, 1.5f, 2.0f, 3.0f, 4.0f };

    for (int index = 0; index < 6; ++index)
    {
        Lfo lfo (LfoShape::sine, 50.0f);
        lfo.setSync (true);
        lfo.setMultiplierIndex (index);
        lfo.regenerate (sampleRate, 120.0);
        EXPECT_FLOAT_EQ (lfo.multiplier, cyclesPerBeat[index]);
        // The increment is entries per sample: cycles per beat times beats per second times
        // entries, over the sample rate. At 120 BPM that is c x 2 x 24000 / 48000 = c, and at 90
        // BPM c x 1.5 x 0.5 = 0.75 c.
        EXPECT_FLOAT_EQ (lfo.increment, cyclesPerBeat[index]) << "120 BPM, one entry per sample per cycle a beat";

        lfo.regenerate (sampleRate, 90.0);
        EXPECT_FLOAT_EQ (lfo.increment, 0.75f * cyclesPerBeat[index]);
        EXPECT_FLOAT_EQ (lfo.bpm.load(), 90.0f);
    }

    Lfo free (LfoShape::sine, 50.0f);
    free.setSync (false);
    // Unsynced, a 3 Hz rate gives 3 x 24000 / 48000 = 1.5 entries per sample.
    free.setRate (3.0f);
    free.regenerate (sampleRate, 120.0);
    EXPECT_FLOAT_EQ (free.increment, 1.5f);

    // Index 6 lies past the six note values listed above.
    free.setMultiplierIndex (6);
    free.regenerate (sampleRate, 120.0);
    EXPECT_FLOAT_EQ (free.multiplier, 1.0f) << "an unknown note value keeps the previous one";
}

TEST (WavetableLfo, UnknownWaveshapeKeepsTheRawShapeAndRenormalises)
{
    Lfo lfo (LfoShape::triangle, 50.0f);
    const auto raw = lfo.rawTable;
    // 7 lies past the last shape.
    lfo.setWaveshape (7);
    lfo.setDepth (50.0f);
    lfo.regenerate (sampleRate, 120.0);

    // The raw cycle stays as it was, while the gains are rebuilt from it at the new depth, so the
    // lowest gain is 0.5 at depth 50.
    EXPECT_EQ (lfo.rawTable, raw);
    EXPECT_NEAR (*std::min_element (lfo.table.begin(), lfo.table.end()), 0.5f, 1.0e-5f);
}

TEST (WavetableLfo, DisplayTableTakesEveryStepAndEndsOnTheLastValue)
{
    Lfo lfo (LfoShape::rampDown, 50.0f);
    // A step of 8 over 24000 entries gives 3000 display points.
    const auto& display = lfo.getDisplayTable (8);

    ASSERT_EQ (display.size(), 3000);
    EXPECT_EQ (display[0], lfo.rawTable[0]);
    EXPECT_EQ (display[1], lfo.rawTable[8]);
    // Points take every eighth raw entry (2998 x 8 = 23984), but the final point is the very last
    // raw entry, 23999, rather than 23992.
    EXPECT_EQ (display[2998], lfo.rawTable[23984]);
    EXPECT_EQ (display[2999], lfo.rawTable[23999]);

    // Never built, so the display table falls back to a single zero point.
    WavetableLfo empty;
    empty.readParametersOnRegenerate = false;
    ASSERT_EQ (empty.getDisplayTable (8).size(), 1);
    EXPECT_EQ (empty.getDisplayTable (8)[0], 0.0f);
}

TEST (WavetableLfo, RegenerateWithoutPrepareAppendsAndNeverMovesThePhase)
{
    WavetableLfo lfo;
    lfo.readParametersOnRegenerate = false;
    lfo.setWaveshape (LfoShape::sine);
    lfo.setSkew (50.0f);
    // A phase set by hand, which regenerate must leave as it is.
    lfo.phase = 1234.0f;
    lfo.regenerate (sampleRate, 120.0);

    EXPECT_EQ (lfo.rawTable.size(), length);
    EXPECT_EQ (lfo.table.size(), length);
    EXPECT_EQ (lfo.phase, 1234.0f);
}

TEST (WavetableLfo, DegenerateSettingsGiveFiniteGains)
{
    // Rates of 2 and 3 give a single entry, the second at a steep skew, and a rate of 1 gives
    // none; skews of 0 and 100 lie outside the range; the last row feeds NaN skew and rate, depth
    // 250 and an infinite phase.
    const struct
    {
        double rate;
        float skew;
        float depth;
        float phase;
        float rateHz;
    } cases[] = {
        { 2.0, 50.0f, 75.0f, 0.0f, 3.0f }, // a one-entry, flat cycle
        { 3.0, 87.5f, 100.0f, 0.0f, 3.0f },
        { 1.0, 50.0f, 75.0f, 0.0f, 3.0f },    // no cycle at all
        { 48000.0, 0.0f, 75.0f, 0.0f, 3.0f }, // skews outside the range
        { 48000.0, 100.0f, 75.0f, 0.0f, 3.0f },
        { 48000.0, std::nanf (""), 250.0f, std::numeric_limits<float>::infinity(), std::nanf ("") },
    };

    for (int shape = LfoShape::rampDown; shape <= LfoShape::valleys; ++shape)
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

            // For these inputs only finite values are required, not the 0 to 1 range.
            for (const auto value : lfo.table)
                ASSERT_TRUE (std::isfinite (value)) << shape << " at " << c.rate;
            EXPECT_TRUE (std::isfinite (lfo.increment));
            EXPECT_TRUE (std::isfinite (lfo.phaseOffset));
        }
    }
}

//==============================================================================
namespace
{
// One full set of table-shaping settings, applied together.
struct Change
{
    int shape;
    float skew, depth;
    bool inverted;
};

// Sets only the shape settings; rate, sync, note value and phase stay as the oscillator holds
// them.
void apply (WavetableLfo& lfo, const Change& change)
{
    lfo.setWaveshape (change.shape);
    lfo.setSkew (change.skew);
    lfo.setDepth (change.depth);
    lfo.setInvert (change.inverted);
}

/** An oscillator that builds its tables at once, as every change once did. */
struct WholeLfo : WavetableLfo
{
    // Prepared at the given rate; the first take then builds its tables.
    explicit WholeLfo (double rate = sampleRate)
    {
        readParametersOnRegenerate = false;
        prepare (rate);
    }

    // Applies the change and builds both tables in full at 120 BPM.
    void take (const Change& change, double rate = sampleRate)
    {
        apply (*this, change);
        regenerate (rate, 120.0);
    }
};

using testing_support::sameCycle;

/** An oscillator that builds in shares over blocks, as the engine does live. */
struct SpreadLfo : WholeLfo
{
    using WholeLfo::WholeLfo;

    // Applies the change but only hands the settings over; takeSettings starts a build that
    // continueBuild then moves along block by block.
    void takeSpread (const Change& change, double rate = sampleRate)
    {
        apply (*this, change);
        takeSettings (rate, 120.0);
    }

    // Runs continueBuild in blocks of blockSize until no build is left in progress.
    void finish (int blockSize)
    {
        while (isBuilding())
            continueBuild (blockSize);
    }
};
} // namespace

TEST (WavetableLfo, SpreadBuildsEndOnWhatBuildingAtOnceGives)
{
    struct Sequence
    {
        std::string what;
        std::vector<Change> changes;
        // The number of 64-sample continueBuild calls between changes; with 1, most changes land
        // on top of a build still running.
        int blocksBetween;
    };

    std::vector<Sequence> sequences = {
        { "depth", { { LfoShape::sine, 50.0f, 100.0f, false }, { LfoShape::sine, 50.0f, 40.0f, false } }, 1 },
        { "invert", { { LfoShape::rampUp, 30.0f, 80.0f, false }, { LfoShape::rampUp, 30.0f, 80.0f, true }, { LfoShape::rampUp, 30.0f, 80.0f, false } }, 100 },
        { "unknown shape keeps the raw cycle",
          { { LfoShape::triangle, 25.0f, 100.0f, false }, { 7, 60.0f, 50.0f, true }, { LfoShape::triangle, 60.0f, 50.0f, true } },
          100 },
        { "a change on top of a running build",
          { { LfoShape::square, 50.0f, 100.0f, false }, { LfoShape::hills, 20.0f, 100.0f, false }, { LfoShape::hills, 20.0f, 30.0f, true } },
          1 },
    };

    // Every shape reached from another, through skew, depth and invert changes.
    for (int shape = LfoShape::rampDown; shape <= LfoShape::valleys; ++shape)
        sequences.push_back ({ "to shape " + std::to_string (shape),
                               { { (shape + 3) % 7, 50.0f, 100.0f, false },
                                 { shape, 50.0f, 100.0f, false },
                                 { shape, 12.5f, 70.0f, false },
                                 { shape, 87.5f, 70.0f, true } },
                               40 });

    // Automation that never pauses: a change before every block.
    Sequence automation { "continuous automation", {}, 1 };
    // 300 changes: the shape moves every 40, skew runs from 12.5 to 87.5, depth falls from 100 to
    // 11, and invert flips every 25.
    for (int k = 0; k < 300; ++k)
        automation.changes.push_back ({ (k / 40) % 7, 12.5f + (float) (k % 76), 100.0f - (float) (k % 90), (k / 25) % 2 == 1 });
    sequences.push_back (automation);

    for (const auto& sequence : sequences)
    {
        SCOPED_TRACE (sequence.what);
        SpreadLfo spread;
        WholeLfo atOnce;
        // Both start from a table built at once, so only the later changes go through the spread
        // build.
        spread.take (sequence.changes.front());
        atOnce.take (sequence.changes.front());
        // Set after the first build, so that every later build can be checked to leave it alone.
        spread.phase = 1234.5f;

        for (size_t i = 1; i < sequence.changes.size(); ++i)
        {
            spread.takeSpread (sequence.changes[i]);
            atOnce.take (sequence.changes[i]);

            for (int block = 0; block < sequence.blocksBetween; ++block)
                spread.continueBuild (64);
        }

        // Any build still running is finished before the two are compared.
        spread.finish (64);
        EXPECT_TRUE (sameCycle (spread, atOnce));
        EXPECT_EQ (spread.phase, 1234.5f) << "a build never moves the phase";
    }
}

TEST (WavetableLfo, TheOldTablePlaysUntilTheNewOneIsWhole)
{
    SpreadLfo lfo;
    lfo.take ({ LfoShape::square, 50.0f, 100.0f, false });
    // A copy of the gain table playing before the change.
    const auto old = lfo.table;

    lfo.takeSpread ({ LfoShape::sine, 30.0f, 60.0f, true });
    int blocks = 0;

    // While the build runs, the playing table must not change at all.
    for (; lfo.isBuilding(); ++blocks)
    {
        ASSERT_EQ (lfo.table, old) << "block " << blocks;
        lfo.continueBuild (64);
    }

    WholeLfo expected;
    expected.take ({ LfoShape::sine, 30.0f, 60.0f, true });
    EXPECT_TRUE (sameCycle (lfo, expected));
    // More than one block shows that the work was split up.
    EXPECT_GT (blocks, 1) << "the build was spread over blocks";
}

TEST (WavetableLfo, TimingSettingsNeedNoTableWorkAndDepthKeepsTheRawCycle)
{
    struct Case
    {
        const char* what;
        std::function<void (WavetableLfo&)> change;
        bool buildsTable;
    };

    const Case cases[] = {
        { "rate", [] (WavetableLfo& lfo) { lfo.setRate (7.0f); }, false },
        { "sync", [] (WavetableLfo& lfo) { lfo.setSync (true); }, false },
        { "rhythm", [] (WavetableLfo& lfo) { lfo.setSync (true); lfo.setMultiplierIndex (5); }, false },
        { "phase", [] (WavetableLfo& lfo) { lfo.setPhaseDegrees (90.0f); }, false },
        { "depth", [] (WavetableLfo& lfo) { lfo.setDepth (35.0f); }, true },
    };

    for (const auto& c : cases)
    {
        SpreadLfo lfo;
        lfo.take ({ LfoShape::sine, 50.0f, 100.0f, false });
        // The address of the raw table storage; the check after the build shows the raw cycle was
        // not rebuilt into new storage.
        const auto* raw = lfo.rawTable.begin();
        const auto timing = std::pair { lfo.increment, lfo.phaseOffset };

        c.change (lfo);
        // takeSettings alone shows the split: timing settings change increment or phaseOffset at
        // once and start no build, while depth starts a build and leaves that pair as it was.
        lfo.takeSettings (sampleRate, 120.0);
        EXPECT_EQ (lfo.isBuilding(), c.buildsTable) << c.what;
        EXPECT_EQ (std::pair (lfo.increment, lfo.phaseOffset) != timing, ! c.buildsTable) << c.what << " re-times at once";

        lfo.finish (512);
        EXPECT_EQ (lfo.rawTable.begin(), raw) << c.what;
    }
}

TEST (WavetableLfo, UnderContinuousAutomationAChangePlaysWithin50Ms)
{
    const struct
    {
        double rate;
        int blockSize;
    } settings[] = { { 48000.0, 512 }, { 96000.0, 64 }, { 192000.0, 32 } };

    for (const auto& setting : settings)
    {
        SCOPED_TRACE (setting.rate);
        SpreadLfo lfo (setting.rate);
        // Skew steps up by 1 each block from 12.5 and wraps after 75 blocks, so every block brings
        // a new setting.
        auto changeAt = [] (int block) { return Change { LfoShape::square, 12.5f + (float) (block % 75), 90.0f, false }; };
        lfo.take (changeAt (0), setting.rate);

        // The build that starts in a block takes that block's settings; the
        // table it makes plays from the block in which it is whole. Builds
        // follow each other, each starting where the one before became whole.
        const auto numBlocks = (int) (0.3 * setting.rate) / setting.blockSize;
        // numBlocks spans 0.3 s: 28 blocks of 512 at 48 kHz, 450 of 64 at 96 kHz and 1800 of 32 at
        // 192 kHz. start is the block whose settings the running build took, and previousStart the
        // block the build before it started in.
        auto previousStart = 0, start = 1, swaps = 0;
        auto worstSeconds = 0.0;

        for (int block = 1; block < numBlocks; ++block)
        {
            // A new table shows up as a change in the table's storage address.
            const auto* playing = lfo.table.begin();
            lfo.takeSpread (changeAt (block), setting.rate);
            lfo.continueBuild (setting.blockSize);

            if (lfo.table.begin() != playing)
            {
                // The changes after the previous build's start, up to this
                // build's start, play now (the newest of them).
                worstSeconds = juce::jmax (worstSeconds, (block - previousStart) * setting.blockSize / setting.rate);

                // The table that just became whole must match changeAt (start), the settings of
                // the block its build began in.
                WholeLfo expected (setting.rate);
                expected.take (changeAt (start), setting.rate);
                ASSERT_TRUE (sameCycle (lfo, expected)) << "block " << block;

                previousStart = start;
                // The next build began in this very block, where the last one became whole.
                start = block;
                ++swaps;
            }
        }

        EXPECT_GT (swaps, 5);
        // At 48 kHz a 512-sample block lasts about 10.7 ms, so this bound allows at most four
        // blocks of delay.
        EXPECT_LE (worstSeconds, 0.05);
        testing::Test::RecordProperty ("worst_ms_at_" + std::to_string ((int) setting.rate), std::to_string (1000.0 * worstSeconds));
    }
}

TEST (WavetableLfo, DisplayTableOfItsOwnEqualsTheWholeTablesDisplay)
{
    const struct
    {
        float skew;
        bool inverted;
        double rate;
        int step;
    } cases[] = {
        { 50.0f, false, 48000.0, 8 },
        { 12.5f, true, 44100.0, 8 },
        { 87.5f, false, 96000.0, 8 },
        { 33.3f, true, 48000.0, 3 },
        { 61.7f, false, 11025.0, 1 },
        { 50.0f, false, 2.0, 8 },
        { 50.0f, false, 1.0, 8 },
    };

    for (int shape = LfoShape::rampDown; shape <= LfoShape::valleys; ++shape)
    {
        for (const auto& c : cases)
        {
            SCOPED_TRACE (testing::Message() << "shape " << shape << " skew " << c.skew << " at " << c.rate);
            WholeLfo whole (c.rate);
            whole.take ({ shape, c.skew, 100.0f, c.inverted }, c.rate);

            // This oscillator is never prepared or built, so its display must come from
            // regenerateDisplayTable alone.
            WavetableLfo preview;
            preview.readParametersOnRegenerate = false;
            apply (preview, { shape, c.skew, 100.0f, c.inverted });
            preview.setPhaseDegrees (45.0f);
            whole.setPhaseDegrees (45.0f);
            // Rebuilt so that the whole oscillator's phaseOffset follows the same 45 degrees.
            whole.regenerate (c.rate, 120.0);

            // Steps of 8, 3 and 1 are covered, as are the rates of 2 and 1 that leave one entry or
            // none.
            EXPECT_EQ (preview.regenerateDisplayTable (c.rate, 120.0, c.step), whole.getDisplayTable (c.step));
            EXPECT_EQ (preview.phaseOffset, whole.phaseOffset);
            EXPECT_EQ (preview.increment, whole.increment);
        }
    }

    // A waveshape outside the seven keeps the shape shown.
    WavetableLfo preview;
    preview.readParametersOnRegenerate = false;
    apply (preview, { LfoShape::hills, 40.0f, 100.0f, false });
    const auto shown = preview.regenerateDisplayTable (sampleRate, 120.0, 8);
    apply (preview, { 7, 70.0f, 100.0f, true });
    // Skew and invert change along with the shape, yet the shape shown stays as it was.
    EXPECT_EQ (preview.regenerateDisplayTable (sampleRate, 120.0, 8), shown);
}
