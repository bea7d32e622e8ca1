#include "editor/ReleaseDate.h"

#include <ctime>
#include <map>

namespace
{
constexpr std::time_t shownZoneOffsetSeconds = -5 * 60 * 60;

int monthNumber (const juce::String& name)
{
    // clang-format off
    static const std::map<juce::String, int> months { { "Jan", 1 }, { "Feb", 2 }, { "Mar", 3 }, { "Apr", 4 },
                                                      { "May", 5 }, { "Jun", 6 }, { "Jul", 7 }, { "Aug", 8 },
                                                      { "Sep", 9 }, { "Oct", 10 }, { "Nov", 11 }, { "Dec", 12 } };
    // clang-format on
    const auto found = months.find (name);
    return found != months.end() ? found->second : 0;
}

bool isDigitsOrSpaces (const juce::String& text)
{
    return text.trimStart().containsOnly ("0123456789") && text.trimStart().isNotEmpty();
}
} // namespace

juce::String formatReleaseDate()
{
    return formatReleaseDate (__DATE__, __TIME__);
}

juce::String formatReleaseDate (const juce::String& date, const juce::String& time)
{
    const juce::String invalid ("Invalid time");

    if (date.length() != 11 || time.length() != 8 || time[2] != ':' || time[5] != ':')
        return invalid;

    const auto month = monthNumber (date.substring (0, 3));
    const auto day = date.substring (4, 6);
    const auto year = date.substring (7, 11);
    const auto hour = time.substring (0, 2);
    const auto minute = time.substring (3, 5);
    const auto second = time.substring (6, 8);

    for (const auto& field : { day, year, hour, minute, second })
        if (! isDigitsOrSpaces (field))
            return invalid;

    if (month == 0)
        return invalid;

    // Daylight saving is left for mktime to work out, so a summer build in a zone
    // that observes it is not shifted by an hour.
    std::tm local {};
    local.tm_year = year.getIntValue() - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day.trimStart().getIntValue();
    local.tm_hour = hour.getIntValue();
    local.tm_min = minute.getIntValue();
    local.tm_sec = second.getIntValue();
    local.tm_isdst = -1;

    const auto compiled = std::mktime (&local);

    if (compiled == static_cast<std::time_t> (-1))
        return invalid;

    // Shifting the instant itself, rather than the hour field of a broken-down time,
    // keeps the result clear of the local zone's own transitions.
    const std::time_t shown = compiled + shownZoneOffsetSeconds;
    std::tm shownTime {};

    if (gmtime_r (&shown, &shownTime) == nullptr)
        return invalid;

    return juce::String::formatted ("%04d.%02d.%02d %02d:%02d EST",
                                    shownTime.tm_year + 1900,
                                    shownTime.tm_mon + 1,
                                    shownTime.tm_mday,
                                    shownTime.tm_hour,
                                    shownTime.tm_min);
}
