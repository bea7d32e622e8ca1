/*
 * Checks FreqLabel's text handling and editing. parseFrequency turns typed text into whole hertz,
 * or nothing when no number is found. It stays finite and large for huge inputs. formatFrequency
 * shows hertz below a kilohertz and rounded kilohertz above. A label hidden while its editor is
 * open, without keyboard focus, must still end the edit.
 */
#include "editor/displays/FreqLabel.h"

#include <gtest/gtest.h>

TEST (FreqLabel, ReadsTypedFrequencies)
{
    struct Case
    {
        const char* typed;
        std::optional<double> hz;
    };

    // A "k" or "kHz" suffix multiplies by 1000, and "hz" in any case is accepted with or without a
    // space. Results are rounded to whole hertz with halves going to the even neighbour: 1.5 and
    // 2.5 both give 2, and 440.6 gives 441. Text without a leading number gives no value.
    for (const auto& c : { Case { "2k", 2000.0 },
                           Case { "2 kHz", 2000.0 },
                           Case { "2000", 2000.0 },
                           Case { "2000hz", 2000.0 },
                           Case { "2000 Hz", 2000.0 },
                           Case { "1.5 kHz", 1500.0 },
                           Case { "440Hz", 440.0 },
                           Case { "440.6", 441.0 },
                           Case { "1.5", 2.0 }, // rounded, halves to even
                           Case { "2.5", 2.0 },
                           Case { "0.5k", 500.0 },
                           Case { "abc", std::nullopt },
                           Case { "", std::nullopt },
                           Case { "kHz", std::nullopt } })
    {
        // Comparing optionals means an absent result matches only std::nullopt, and a present one
        // must equal the number exactly.
        EXPECT_EQ (FreqLabel::parseFrequency (c.typed), c.hz) << c.typed;
    }
}

TEST (FreqLabel, HugeTypedNumbersStayHugeAndFinite)
{
    // Integer rounding would wrap these round to a tiny or negative number.
    for (const auto* typed : { "1e20", "3000000000.5", "1e999", "1e999k" })
    {
        // "1e999" exceeds the double range, and "1e999k" even more so. The checks below still
        // demand a present, finite value above 20000.
        const auto hz = FreqLabel::parseFrequency (typed);
        ASSERT_TRUE (hz.has_value()) << typed;
        EXPECT_TRUE (std::isfinite (*hz)) << typed;
        EXPECT_GT (*hz, 20000.0) << typed;
        // Converting the value to a juce::String and back must keep it above 20000, so a message
        // carrying it as text arrives unchanged in size.
        EXPECT_GT (juce::String (*hz).getDoubleValue(), 20000.0) << typed; // survives the message text
    }
}

TEST (FreqLabel, ShowsHertzBelowAKilohertzAndRoundedKilohertzAbove)
{
    struct Case
    {
        float hz;
        const char* text;
    };

    // Values that round to 1000 Hz or more switch to kilohertz, so 999.5 shows as "1 kHz".
    // Kilohertz keep at most two decimals with trailing zeros dropped: 1234 shows as "1.23 kHz"
    // and 20000 as "20 kHz".
    for (const auto& c : { Case { 500.0f, "500 Hz" },
                           Case { 999.0f, "999 Hz" },
                           Case { 999.5f, "1 kHz" },
                           Case { 1000.0f, "1 kHz" },
                           Case { 1005.0f, "1 kHz" },
                           Case { 1015.0f, "1.02 kHz" },
                           Case { 1234.0f, "1.23 kHz" },
                           Case { 20000.0f, "20 kHz" } })
    {
        EXPECT_EQ (FreqLabel::formatFrequency (c.hz), c.text) << c.hz;
    }
}

TEST (FreqLabel, HidingItEndsAnEditThatHasNoKeyboardFocusToLose)
{
    // Off screen, as in a host window without the keyboard, the editor opens
    // without the focus whose loss would end it.
    FreqLabel label;
    // The label is visible but sits in no window, so nothing can give its editor keyboard focus.
    label.setVisible (true);
    // The FreqLabel's first child is the juce::Label that does the editing.
    auto* inner = dynamic_cast<juce::Label*> (label.getChildComponent (0));
    ASSERT_NE (inner, nullptr);

    inner->showEditor();
    ASSERT_TRUE (inner->isBeingEdited());
    // Asserting that the editor lacks focus makes sure the case under test is the one without a
    // focus loss to end the edit.
    ASSERT_FALSE (inner->getCurrentTextEditor()->hasKeyboardFocus (false));

    // Hiding alone has to close the editor, since no focus change will ever arrive to do it.
    label.setVisible (false);
    EXPECT_FALSE (inner->isBeingEdited());
}
