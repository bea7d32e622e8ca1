/*
 * Checks DisplayScale::of. A component in no window gets 1. A scale forced through ScopedOverride
 * is used only when it is positive and finite; 1.0e300, finite as a double but too large for a
 * float, also falls back to 1. The last check shows the override gone once its scope ends.
 */
#include "editor/DisplayScale.h"

#include <gtest/gtest.h>

#include <limits>

TEST (DisplayScale, IsOneForAComponentInNoWindow)
{
    juce::Component component;
    EXPECT_EQ (DisplayScale::of (component), 1.0f);
}

TEST (DisplayScale, TakesAReportedScaleOnlyWhenItIsPositiveAndFinite)
{
    const struct
    {
        double reported;
        float expected;
    } cases[] = {
        { 1.5, 1.5f },
        { 2.0, 2.0f },
        { 0.0, 1.0f },
        { -1.25, 1.0f },
        { std::numeric_limits<double>::quiet_NaN(), 1.0f },
        { std::numeric_limits<double>::infinity(), 1.0f },
        { 1.0e300, 1.0f },
    };

    juce::Component component;

    for (const auto& testCase : cases)
    {
        const DisplayScale::ScopedOverride display (testCase.reported);
        EXPECT_EQ (DisplayScale::of (component), testCase.expected) << testCase.reported;
    }

    EXPECT_EQ (DisplayScale::of (component), 1.0f);
}
