#include "editor/ReleaseDate.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace
{
/** Runs a test in a given time zone and puts the machine's zone back afterwards. */
class ScopedTimeZone
{
public:
    explicit ScopedTimeZone (const char* zone)
    {
        if (const auto* current = std::getenv ("TZ"))
            previous = current;

        setenv ("TZ", zone, 1);
        tzset();
    }

    ~ScopedTimeZone()
    {
        if (previous.has_value())
            setenv ("TZ", previous->c_str(), 1);
        else
            unsetenv ("TZ");

        tzset();
    }

private:
    std::optional<std::string> previous;
};

struct ReleaseDateCase
{
    const char* zone;
    const char* date;
    const char* time;
    const char* expected;
};

// POSIX zone rules, so the cases need no zone database on the machine.
constexpr auto newYork = "EST5EDT,M3.2.0,M11.1.0";

const ReleaseDateCase releaseDateCases[] = {
    { "EST5", "Jan 26 2026", "15:24:16", "2026.01.26 15:24 EST" },
    { "CET-1", "Jan 26 2026", "15:24:16", "2026.01.26 09:24 EST" },
    { "UTC0", "Jan 26 2026", "15:24:16", "2026.01.26 10:24 EST" },
    // Within the first five hours of a UTC day the previous day is shown.
    { "UTC0", "Mar  1 2026", "03:10:00", "2026.02.28 22:10 EST" },
    { "UTC0", "Jan  1 2026", "04:59:59", "2025.12.31 23:59 EST" },
    { "UTC0", "Jan  1 2026", "05:00:00", "2026.01.01 00:00 EST" },
    // A summer build in a zone with daylight saving: 15:24 EDT is 14:24 EST.
    { newYork, "Jul 15 2026", "15:24:16", "2026.07.15 14:24 EST" },
    { newYork, "Dec 15 2026", "15:24:16", "2026.12.15 15:24 EST" },
    // The shown time falls into the local zone's spring-forward gap and still stands.
    { newYork, "Mar  8 2026", "03:30:00", "2026.03.08 02:30 EST" },
    { "UTC0", "Foo 12 2026", "10:00:00", "Invalid time" },
    { "UTC0", "Jan 12 20x6", "10:00:00", "Invalid time" },
    { "UTC0", "Jan 12 2026", "10-00-00", "Invalid time" },
    { "UTC0", "", "", "Invalid time" },
};
} // namespace

TEST (ReleaseDate, ShowsTheCompileTimeInUtcMinusFive)
{
    for (const auto& testCase : releaseDateCases)
    {
        const ScopedTimeZone zone (testCase.zone);
        EXPECT_EQ (formatReleaseDate (testCase.date, testCase.time), juce::String (testCase.expected))
            << testCase.zone << " " << testCase.date << " " << testCase.time;
    }
}

TEST (ReleaseDate, ThisBuildHasAValidReleaseText)
{
    const auto text = formatReleaseDate();
    EXPECT_NE (text, "Invalid time");
    EXPECT_TRUE (text.matchesWildcard ("????.??.?? ??:?? EST", false)) << text;
}
