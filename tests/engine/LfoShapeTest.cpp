#include "engine/LfoShape.h"
#include "tests/support/FloatUlps.h"

#include <gtest/gtest.h>

#include <vector>

using testing_support::ulpDistance;

namespace
{
/** A cycle built by getEntry alone, entry by entry. */
std::vector<float> entryByEntry (const LfoShape& shape)
{
    std::vector<float> entries ((size_t) shape.getLength());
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

    for (int i = 0; i < shape.getLength(); i += runLength)
        shape.fillEntries (i, juce::jmin (shape.getLength(), i + runLength), entries.data(), work);

    return entries;
}
} // namespace

TEST (LfoShape, RunsGiveEveryEntryWithinOneUlpWhereverTheyAreCut)
{
    const struct
    {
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
                const auto whole = inRuns (shape, shape.getLength() + 1);

                for (size_t i = 0; i < expected.size(); ++i)
                    ASSERT_LE (ulpDistance (whole[i], expected[i]), 1) << "entry " << i << ": " << whole[i] << " against " << expected[i];

                // A build's runs end wherever its blocks do; the cycle must not depend on it.
                for (const auto runLength : { 1, 31, 32, 33, 700 })
                    ASSERT_EQ (inRuns (shape, runLength), whole) << "runs of " << runLength;
            }
        }
    }
}
