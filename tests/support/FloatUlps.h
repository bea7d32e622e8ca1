#pragma once

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace testing_support
{
/** How many floats lie between a and b, counting across zero. */
inline int64_t ulpDistance (float a, float b)
{
    const auto ordered = [] (float x) {
        int32_t bits = 0;
        std::memcpy (&bits, &x, sizeof bits);
        return bits < 0 ? -(int64_t) (bits & 0x7fffffff) : (int64_t) bits;
    };

    return std::abs (ordered (a) - ordered (b));
}

/** Whether the two have the same size and each entry lies within one float
    ulp of the other's; the first entry that does not is named. */
inline testing::AssertionResult withinOneUlp (const juce::Array<float>& actual, const juce::Array<float>& expected)
{
    if (actual.size() != expected.size())
        return testing::AssertionFailure() << "sizes " << actual.size() << " and " << expected.size();

    for (int i = 0; i < actual.size(); ++i)
        if (ulpDistance (actual[i], expected[i]) > 1)
            return testing::AssertionFailure() << "entry " << i << ": " << actual[i] << " against " << expected[i];

    return testing::AssertionSuccess();
}
} // namespace testing_support
