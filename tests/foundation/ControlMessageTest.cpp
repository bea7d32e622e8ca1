/*
 * Tests the control message text format. build lays out band, name and value as fields padded with
 * 'x' and separated by ':::::', and parse reads them back. The parsed value is then read as a
 * flag, an int and a double. Texts that are short or not in the format must give empty fields, not
 * a failure.
 */
#include "editor/ControlMessage.h"

#include <gtest/gtest.h>

#include <climits>

TEST (ControlMessage, BuildsFixedWidthFieldsAndParsesThemBack)
{
    struct Case
    {
        const char* band;
        const char* name;
        juce::String value;
        const char* text;
    };

    // The band is padded to 5 characters and the name to 10; the value is padded to 10 but kept
    // whole when longer, so the FOCUS row is 35 characters and the 12-character value -1.23457e-05
    // makes 37.
    const Case cases[] {
        { "", "FOCUS", "HIGH", "xxxxx:::::xxxxxFOCUS:::::xxxxxxHIGH" },
        { "LOW", "DEPTH", juce::String (50.0), "xxLOW:::::xxxxxDEPTH:::::xxxxxxxx50" },
        { "HIGH", "RATE", juce::String (2.5), "xHIGH:::::xxxxxxRATE:::::xxxxxxx2.5" },
        { "MID", "SKEW", juce::String (1.0 / 3.0), "xxMID:::::xxxxxxSKEW:::::xx0.333333" },
        { "", "SCROLLBAR", "", "xxxxx:::::xSCROLLBAR:::::xxxxxxxxxx" },
        { "MID", "WAVESHAPE", "-1", "xxMID:::::xWAVESHAPE:::::xxxxxxxx-1" },
        { "LOW", "PHASE", juce::String (-1.23457e-05), "xxLOW:::::xxxxxPHASE:::::-1.23457e-05" },
        { "", "LOWFREQ", "12345.678901", "xxxxx:::::xxxLOWFREQ:::::12345.678901" },
    };

    for (const auto& c : cases)
    {
        const auto text = ControlMessage::build (c.band, c.name, c.value);
        EXPECT_EQ (text, juce::String (c.text));
        // 25 covers the band, the name and the two separators; the value field adds at least 10.
        EXPECT_EQ (text.length(), juce::jmax (35, 25 + c.value.length())) << c.text;

        const auto message = ControlMessage::parse (text);
        EXPECT_EQ (message.band, juce::String (c.band)) << c.text;
        EXPECT_EQ (message.name, juce::String (c.name)) << c.text;
        EXPECT_EQ (message.value, c.value) << c.text;
    }
}

TEST (ControlMessage, ReadsFlagsIndexesAndNumbers)
{
    struct Case
    {
        const char* value;
        bool flag;
        int index;
        double number;
    };

    // The flag follows the int: 2.5 reads as 2 and so true, 0.333333 as 0 and so false, and
    // -1.23457e-05 as -1 and so true.
    const Case cases[] {
        { "1", true, 1, 1.0 },
        { "0", false, 0, 0.0 },
        { "", false, 0, 0.0 },     // a switch that has never been on
        { "TRUE", false, 0, 0.0 }, // not a number reads as 0
        { "-1", true, -1, -1.0 },
        { "3", true, 3, 3.0 },
        { "2.5", true, 2, 2.5 },
        { "0.333333", false, 0, 0.333333 },
        { "-1.23457e-05", true, -1, -1.23457e-05 },      // atoi stops at the point
        { "99999999999", true, INT_MAX, 99999999999.0 }, // saturates instead of overflowing
        { "-99999999999", true, INT_MIN, -99999999999.0 },
    };

    for (const auto& c : cases)
    {
        // Each value is checked after a full round trip through build and parse.
        const auto message = ControlMessage::parse (ControlMessage::build ("LOW", "MUTE", c.value));
        EXPECT_EQ (message.getFlag(), c.flag) << "'" << c.value << "'";
        EXPECT_EQ (message.getInt(), c.index) << "'" << c.value << "'";
        EXPECT_DOUBLE_EQ (message.getDouble(), c.number) << "'" << c.value << "'";
    }
}

TEST (ControlMessage, ShortOrForeignTextsGiveEmptyFields)
{
    // A text cut off before the value field, or with no separators at all, leaves the value empty
    // and the flag false.
    for (const char* text : { "", "xxLOW", "xxLOW:::::xxxxxDEPTH", "hello" })
    {
        const auto message = ControlMessage::parse (text);
        EXPECT_TRUE (message.value.isEmpty()) << text;
        EXPECT_FALSE (message.getFlag()) << text;
    }

    // A text cut off after the name still gives that name back.
    EXPECT_EQ (ControlMessage::parse ("xxLOW:::::xxxxxDEPTH").name, "DEPTH");
    EXPECT_EQ (ControlMessage::parse ("xxxxx:::::xxxxxFOCUS:::::xxxxxxHIGH").band, "");
}
