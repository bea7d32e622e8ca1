#pragma once

#include <juce_core/juce_core.h>

/** The release text of this build: the moment it was compiled, read as local time of
    the machine that runs it, shown in UTC - 5 as "yyyy.mm.dd hh:mm EST"; "Invalid time"
    when that moment cannot be worked out. */
juce::String formatReleaseDate();

/** The same for a date in the compiler's form "Mmm dd yyyy" (a one-digit day padded
    with a space) and a time "hh:mm:ss". */
juce::String formatReleaseDate (const juce::String& date, const juce::String& time);
