/*
 * Pins the four band colours and the two lookups, by index and by name, that return them.
 */
#include "editor/lookandfeel/BandColours.h"

#include <gtest/gtest.h>

TEST (BandColours, TableValues)
{
    EXPECT_EQ (BandColours::low.getARGB(), 0xFF7EFF7Eu);
    EXPECT_EQ (BandColours::mid.getARGB(), 0xFF7E7EFDu);
    EXPECT_EQ (BandColours::high.getARGB(), 0xFFFF7EFFu);
    EXPECT_EQ (BandColours::grey.getARGB(), 0xFF808080u);
}

TEST (BandColours, LookupsByIndexAndName)
{
    struct Case
    {
        int index;
        const char* name;
        juce::uint32 argb;
    };

    // Only indexes 0 to 2 and the exact upper-case names match; any other case, a trailing space
    // or an empty name gives the all-zero, fully transparent colour.
    const Case cases[] {
        { 0, "LOW", 0xFF7EFF7E },
        { 1, "MID", 0xFF7E7EFD },
        { 2, "HIGH", 0xFFFF7EFF },
        { 3, "low", 0x00000000 },
        { -1, "", 0x00000000 },
        { 99, "LOW ", 0x00000000 },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (BandColours::fromIndex (c.index).getARGB(), c.argb) << "index " << c.index;
        EXPECT_EQ (BandColours::fromName (c.name).getARGB(), c.argb) << "name '" << c.name << "'";
    }
}
