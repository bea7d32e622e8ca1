#pragma once

#include "engine/WavetableLfo.h"
#include "tests/support/FloatUlps.h"

#include <cmath>

namespace testing_support
{
/** Whether a build spread over blocks ended on the cycle a build at once
    gives: its raw entries and extremes may lie one float ulp away, and its
    gains by that much scaled by the depth over the range. */
inline testing::AssertionResult sameCycle (const WavetableLfo& spread, const WavetableLfo& atOnce)
{
    if (auto raw = withinOneUlp (spread.rawTable, atOnce.rawTable); ! raw)
        return raw << " in the raw cycle";

    if (ulpDistance (spread.tableMin, atOnce.tableMin) > 1 || ulpDistance (spread.tableMax, atOnce.tableMax) > 1)
        return testing::AssertionFailure() << "extremes " << spread.tableMin << ", " << spread.tableMax;

    if (spread.table.size() != atOnce.table.size())
        return testing::AssertionFailure() << "table sizes " << spread.table.size() << " and " << atOnce.table.size();

    for (int i = 0; i < spread.table.size(); ++i)
        if (std::abs (spread.table[i] - atOnce.table[i]) > 2.5e-7f)
            return testing::AssertionFailure() << "gain " << i << ": " << spread.table[i] << " against " << atOnce.table[i];

    return testing::AssertionSuccess();
}
} // namespace testing_support
