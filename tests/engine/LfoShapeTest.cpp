/*
 * Checks the two ways an LfoShape gives a cycle: entry by entry through getEntry, and in runs
 * through fillEntries. entryByEntry and inRuns build the same cycle each way, after prepareRuns,
 * so the tests can compare them: runs must stay within one ulp of single entries and must not
 * change with where the runs are cut. The second test gives fillEntries a work budget and checks
 * how far a share goes before it stops and returns where it got to.
 */
#include "engine/LfoShape.h"
#include "tests/support/FloatUlps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <vector>

using testing_support::ulpDistance;

namespace
{
/** A cycle built by getEntry alone, entry by entry. */
std::vector<float> entryByEntry (const LfoShape& shape)
{
    std::vector<float> entries ((size_t) shape.getLength());
    // Each call adds to this count; entryByEntry does not read it back.
    auto work = 0;

    for (int i = 0; i < shape.getLength(); ++i)
        entries[(size_t) i] = shape.getEntry (i, work);

    return entries;
}

/** A cycle built by fillEntries in runs of runLength entries. */
std::vector<float> inRuns (const LfoShape& shape, int runLength)
{
    std::vector<float> entries ((size_t) shape.getLength());
    auto work = 0;

    // jmin clips the last run to the cycle's end, and the int maximum as a budget leaves the run's
    // end as its only limit.
    for (int i = 0; i < shape.getLength(); i += runLength)
        shape.fillEntries (i, juce::jmin (shape.getLength(), i + runLength), entries.data(), work, std::numeric_limits<int>::max());

    return entries;
}
} // namespace

TEST (LfoShape, RunsGiveEveryEntryWithinOneUlpWhereverTheyAreCut)
{
    const struct
    {
        // Fractional lengths such as 4000.5 and 100.7, and cycles of one or three entries, cover
        // lengths that are not whole numbers and tiny tables.
        double entriesPerCycle;
        float skew;
    } cycles[] = {
        { 24000.0, 50.0f },
        { 22050.0, 12.5f },
        { 48000.0, 87.5f },
        { 96000.0, 33.3f },
        { 44100.0, 61.0f },
        { 4000.5, 25.0f },
        { 100.7, 50.0f },
        { 3.0, 50.0f },
        { 1.0, 12.5f },
    };

    for (const auto& cycle : cycles)
    {
        for (int waveshape = LfoShape::rampDown; waveshape <= LfoShape::numWaveshapes; ++waveshape)
        {
            for (const auto inverted : { false, true })
            {
                SCOPED_TRACE (testing::Message() << cycle.entriesPerCycle << " entries, skew " << cycle.skew << ", shape "
                                                 << waveshape << (inverted ? ", inverted" : ""));
                LfoShape shape (waveshape, cycle.skew, inverted, cycle.entriesPerCycle);
                shape.prepareRuns();

                const auto expected = entryByEntry (shape);
                // One run longer than the cycle fills it all in a single call: the reference every
                // other cut must equal exactly.
                const auto whole = inRuns (shape, shape.getLength() + 1);

                // Runs may differ from entry-by-entry by one ulp, while different cuts of runs
                // must agree bit for bit.
                for (size_t i = 0; i < expected.size(); ++i)
                    ASSERT_LE (ulpDistance (whole[i], expected[i]), 1) << "entry " << i << ": " << whole[i] << " against " << expected[i];

                // A build's runs end wherever its blocks do; the cycle must not depend on it.
                for (const auto runLength : { 1, 31, 32, 33, 700 })
                    ASSERT_EQ (inRuns (shape, runLength), whole) << "runs of " << runLength;
            }
        }
    }
}

TEST (LfoShape, ARunStopsOnceItsWorkReachesTheBudget)
{
    constexpr double entriesPerCycle = 96000.0;

    const struct
    {
        int waveshape;
        float skew;
    } shapes[] = {
        { LfoShape::square, 50.0f },
        { LfoShape::square, 12.5f },
        { LfoShape::sine, 87.5f },
        { LfoShape::hills, 30.0f },
        { LfoShape::valleys, 70.0f },
        { LfoShape::rampUp, 50.0f },
        { LfoShape::triangle, 40.0f },
    };

    for (const auto& s : shapes)
    {
        for (const auto inverted : { false, true })
        {
            for (const auto budget : { 1, 100, 7200 })
            {
                SCOPED_TRACE (testing::Message() << "shape " << s.waveshape << ", skew " << s.skew
                                                 << (inverted ? ", inverted" : "") << ", budget " << budget);
                LfoShape shape (s.waveshape, s.skew, inverted, entriesPerCycle);
                shape.prepareRuns();

                std::vector<float> entries ((size_t) shape.getLength());
                std::vector<int> filled;

                // i moves only by what fillEntries returns, so requiring next > i keeps this loop
                // from standing still.
                for (int i = 0; i < shape.getLength();)
                {
                    auto work = 0;
                    const auto next = shape.fillEntries (i, shape.getLength(), entries.data(), work, budget);

                    ASSERT_GT (next, i) << "every share fills an entry";
                    // Work may pass the budget, but by less than one entry's cost, so a share
                    // finishes the entry it is on.
                    ASSERT_LT (work, budget + shape.getEntryCost()) << "entries " << i << " to " << next;
                    // A share that stops before the cycle's end must have reached its budget.
                    ASSERT_TRUE (work >= budget || next == shape.getLength()) << "entries " << i << " to " << next;

                    filled.push_back (next - i);
                    i = next;
                }

                // However the budget splits the cycle into shares, the entries equal one
                // uninterrupted run.
                ASSERT_EQ (entries, inRuns (shape, shape.getLength() + 1));

                // Near the Square's trough the entries are worked out in full, at
                // their cost, so the shares that meet it fill fewer of them.
                if (s.waveshape == LfoShape::square && budget == 7200)
                {
                    // end() - 1 leaves out the last share, which may be short because the cycle
                    // ended rather than because of the budget.
                    EXPECT_LT (*std::min_element (filled.begin(), filled.end() - 1), filled.front());
                }
            }
        }
    }
}
