/*
 * Checks CustomSlider's layout, value label and bar drawing, and the static SliderBar::drawTrack,
 * through exact pixel bounds, typed text and rendered images. The fixture builds one slider in the
 * standard style at a band strip's row size, and each test reshapes or restyles it before
 * checking. Typed text goes through the label's own editor, so parsing, clamping to the range and
 * reformatting all run as they do for a user. Rendering tests probe single pixels or whole rows
 * against the track colour and the band colours, and they save snapshots of the rendered images.
 */
#include "editor/lookandfeel/BandColours.h"
#include "editor/lookandfeel/CustomSlider.h"
#include "editor/lookandfeel/Fonts.h"
#include "editor/lookandfeel/SliderBar.h"
#include "tests/support/Rendering.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{
constexpr int stripSliderWidth = 187; // a slider row of a band strip in the editor
constexpr int stripSliderHeight = 20;
// A pixel on the empty track renders in exactly this colour, so any other colour at a probe means
// the fill reaches it.
const juce::Colour trackColour { 0xFF222222 };

struct CustomSliderTest : public ::testing::Test
{
    // Each test starts from a 0 to 100 range that shows 3 with the " Hz" suffix at a strip row's
    // size. Tests that need another range or style change it after this.
    CustomSliderTest()
    {
        customSlider.slider.setRange (0.0, 100.0);
        customSlider.slider.setValue (3.0, juce::dontSendNotification);
        customSlider.setStandardStyle (" Hz");
        customSlider.setBounds (0, 0, stripSliderWidth, stripSliderHeight);
    }

    /** Commits typed text the way a user does: edit the label, then leave it. */
    void type (const juce::String& text)
    {
        // hideEditor (false) keeps the typed text instead of discarding it, so the text reaches
        // the label's parsing as it does when a user leaves the field.
        customSlider.valueLabel.showEditor();
        auto* editor = customSlider.valueLabel.getCurrentTextEditor();
        // An ASSERT in a void helper returns only from type, so the calling test goes on to its
        // checks.
        ASSERT_NE (editor, nullptr);
        editor->setText (text, false);
        customSlider.valueLabel.hideEditor (false);
    }

    CustomSlider customSlider;
};

// The cases fix exact pixel bounds. At width 187 the label holds columns 146 to 186 and the bar
// holds columns 0 to 143, so two columns stay empty between them, while widths 100 and 120 leave
// one. Width 0 must give empty rectangles, not negative ones.
TEST (CustomSliderLayout, LabelTakesTheRightHandPartAndTheBarTheRestLessAGap)
{
    struct Case
    {
        int width, height;
        juce::Rectangle<int> label, bar;
    };

    const Case cases[] {
        { 100, 20, { 78, 0, 22, 20 }, { 0, 0, 77, 20 } },
        { 120, 20, { 94, 0, 26, 20 }, { 0, 0, 93, 20 } },
        { stripSliderWidth, stripSliderHeight, { 146, 0, 41, 20 }, { 0, 0, 144, 20 } },
        { 0, 20, { 0, 0, 0, 20 }, { 0, 0, 0, 20 } },
    };

    for (const auto& c : cases)
    {
        CustomSlider customSlider;
        customSlider.setSize (c.width, c.height);
        EXPECT_EQ (customSlider.valueLabel.getBounds(), c.label) << "width " << c.width;
        EXPECT_EQ (customSlider.slider.getBounds(), c.bar) << "width " << c.width;
    }
}

TEST_F (CustomSliderTest, TypedTextSetsTheValueWithinTheRangeAndTheLabelShowsTheRealValue)
{
    // Four hundred nines exceed the largest double, so the text reads as infinity, and the slider
    // must clamp it to the range instead of storing it.
    const auto manyNines = juce::String::repeatedString ("9", 400);

    struct Case
    {
        juce::String typed;
        double value;
        juce::String shown;
    };

    const Case cases[] {
        { "12.5 Hz", 12.5, "12.5 Hz" },
        { "abc", 3.0, "3 Hz" },
        { "250", 100.0, "100 Hz" },
        { "-7", 0.0, "0 Hz" },
        { manyNines, 100.0, "100 Hz" }, // reads as infinity
        { "-" + manyNines, 0.0, "0 Hz" },
        { juce::String::fromUTF8 ("45\xc2\xb0"), 45.0, "45 Hz" }, // characters beyond ASCII stay
    };

    for (const auto& c : cases)
    {
        // Resetting to 3 and refreshing the label before each case lets the unreadable "abc" show
        // that rejected text leaves the previous value and label in place.
        customSlider.slider.setValue (3.0, juce::dontSendNotification);
        customSlider.updateValueLabel();
        type (c.typed);
        testing_support::pumpMessages (10);

        // Only the first 20 characters of the typed text go into a failure message, so the
        // 400-digit cases stay readable.
        EXPECT_DOUBLE_EQ (customSlider.slider.getValue(), c.value) << c.typed.substring (0, 20);
        EXPECT_EQ (customSlider.valueLabel.getText(), c.shown) << c.typed.substring (0, 20);
    }
}

TEST_F (CustomSliderTest, ValueLabelShowsSixSignificantDigitsAndTheSuffix)
{
    struct Case
    {
        double value;
        juce::String suffix;
        juce::String shown;
    };

    // 12.3456789 rounds to 12.3457 at six significant digits. 1234567 needs seven digits, so it
    // switches to exponent form. Trailing zeros are dropped, so 50 shows as "50".
    const Case cases[] {
        { 0.333333333, "%", "0.333333%" },
        { 50.0, "%", "50%" },
        { 0.5, " dB", "0.5 dB" },
        { 12.3456789, " Hz", "12.3457 Hz" },
        { 1234567.0, " Hz", "1.23457e+06 Hz" },
    };

    // Widens the range so that 1234567 is shown as set, not clamped to 100.
    customSlider.slider.setRange (0.0, 2.0e6);

    for (const auto& c : cases)
    {
        customSlider.setStandardStyle (c.suffix);
        // This test never calls updateValueLabel and sends a synchronous notification, so it
        // expects the label to follow the slider's change notification alone.
        customSlider.slider.setValue (c.value, juce::sendNotificationSync);
        EXPECT_EQ (customSlider.valueLabel.getText(), c.shown);
    }
}

TEST_F (CustomSliderTest, LabelFontShrinksInStepsUntilTheTextFits)
{
    const auto initialFont = customSlider.valueLabel.getFont();
    EXPECT_FLOAT_EQ (initialFont.getHeight(), 15.0f);
    EXPECT_EQ (initialFont.getTypefaceName(), Fonts::helveticaTypefaceName());
    EXPECT_TRUE (initialFont.isBold());

    customSlider.setSize (60, stripSliderHeight); // a 13-pixel label
    customSlider.setStandardStyle (" Hz and far too much text");

    const auto font = customSlider.valueLabel.getFont();
    EXPECT_LT (font.getHeight(), 15.0f);
    // Either the text fits the 13-pixel label, or the font has come down to 1 pixel high, the
    // smallest size the test accepts.
    EXPECT_TRUE (font.getStringWidthFloat (customSlider.valueLabel.getText()) <= 13.0f
                 || font.getHeight() <= 1.0f);
}

TEST_F (CustomSliderTest, BarFillsFromTheLeftOrFromTheCentre)
{
    // The middle of the bar's left half: filled only for a value below the centre in
    // the centre style, or for a value past it in the standard style.
    const auto probe = juce::Point<int> (36, stripSliderHeight / 2);

    struct Case
    {
        bool centre;
        double value;
        bool filled;
    };

    // On the 144-pixel bar, x 36 lies a quarter of the way across. A standard fill from 0 to 60
    // covers it. A centre fill covers it only at 10, which runs from the centre leftwards. At 50
    // the centre style fills nothing, and at 90 it fills only the right half.
    const Case cases[] {
        { false, 0.0, false },
        { false, 60.0, true },
        { true, 50.0, false },
        { true, 10.0, true },
        { true, 90.0, false },
    };

    // Any band will do here, because the check only asks whether the pixel differs from the track
    // colour.
    customSlider.setBand (1);

    for (const auto& c : cases)
    {
        if (c.centre)
            customSlider.setCentreStyle ("%");
        else
            customSlider.setStandardStyle ("%");

        customSlider.slider.setValue (c.value, juce::dontSendNotification);
        const auto image = testing_support::renderComponent (customSlider, stripSliderWidth, stripSliderHeight);
        const auto pixel = image.getPixelAt (probe.x, probe.y);

        EXPECT_EQ (pixel != trackColour, c.filled) << (c.centre ? "centre " : "standard ") << c.value;
        // The pixel must be opaque both on the empty track and under the fill.
        EXPECT_EQ (pixel.getAlpha(), 255);
    }
}

TEST_F (CustomSliderTest, FullValueReachesTheLastColumnOfTheBar)
{
    // The bar is 144 wide and its track inset by one pixel, so column 142 is the last.
    const auto lastColumn = [this] (double value) {
        customSlider.slider.setValue (value, juce::dontSendNotification);
        return testing_support::renderComponent (customSlider, stripSliderWidth, stripSliderHeight).getPixelAt (142, 10);
    };

    // With the rule in the SliderBarTrack cases, a full value puts the edge at 1 + 141 × 143 / 142
    // ≈ 143, past column 142. At 99 the value's position is about 1 + 142 × 0.99 ≈ 141.6, so the
    // edge stops short of that column and it still looks as it does at 0.
    EXPECT_NE (lastColumn (100.0), lastColumn (0.0));
    EXPECT_EQ (lastColumn (99.0), lastColumn (0.0));
}

TEST (SliderBarTrack, ValueEdgeSpansTheTrackAndAnEmptyTrackHasNone)
{
    // JUCE hands a bar slider its bounds inset by one pixel, and the value's pixel
    // position between the track's left and right edges.
    struct Case
    {
        juce::Rectangle<int> track;
        float sliderPos;
        std::optional<float> edge;
    };

    // The expected edges follow x + (width − 1) × sliderPos / width. For a 142-wide track at 143
    // this gives about 143, so column 142 is covered. A 1-wide track gives its own x, 1. An empty
    // width or an empty height gives no edge.
    const Case cases[] {
        { { 1, 1, 142, 18 }, 143.0f, 1.0f + 141.0f * (143.0f / 142.0f) }, // the last column
        { { 1, 1, 142, 18 }, 72.0f, 1.0f + 141.0f * (72.0f / 142.0f) },
        { { 1, 1, 1, 18 }, 2.0f, 1.0f },
        { { 1, 1, 0, 18 }, 1.0f, std::nullopt }, // a slider 2 pixels wide
        { { 1, 1, 142, 0 }, 143.0f, std::nullopt },
    };

    // One image, one graphics context and one default slider serve every case, since only the
    // track rectangle and the position change.
    juce::Image image (juce::Image::ARGB, 150, 20, true);
    juce::Graphics g (image);
    juce::Slider slider;

    for (const auto& c : cases)
    {
        const auto edge = SliderBar::drawTrack (g, slider, c.track, c.sliderPos);
        // An ASSERT here stops the case before a missing edge could be dereferenced below.
        ASSERT_EQ (edge.has_value(), c.edge.has_value()) << c.track.toString();

        if (edge.has_value())
        {
            EXPECT_FLOAT_EQ (*edge, *c.edge) << c.track.toString();
        }
    }
}

// Both styles and three values are drawn at sizes that are empty, narrower than the track's inset
// or shorter than it. An empty size must give an invalid image, and every other size a valid one.
TEST_F (CustomSliderTest, EmptyAndTinySizesDrawWithoutFailing)
{
    // clang-format off
    const juce::Rectangle<int> sizes[] { { 0, 0, 0, 0 }, { 0, 0, 2, 20 }, { 0, 0, 3, 20 }, { 0, 0, 4, 2 },
                                         { 0, 0, 187, 0 }, { 0, 0, 187, 1 }, { 0, 0, 1, 1 } };
    // clang-format on

    for (const auto centre : { false, true })
    {
        if (centre)
            customSlider.setCentreStyle ("%");
        else
            customSlider.setStandardStyle ("%");

        for (const auto value : { 0.0, 50.0, 100.0 })
        {
            customSlider.slider.setValue (value, juce::dontSendNotification);

            for (const auto& size : sizes)
            {
                const auto image = testing_support::renderComponent (customSlider, size.getWidth(), size.getHeight());
                EXPECT_EQ (image.isValid(), ! size.isEmpty());
            }
        }
    }
}

TEST_F (CustomSliderTest, BarShowsTheBandColourFromItsOriginToTheValueAndTheLabelSitsInItsBox)
{
    struct Case
    {
        const char* name;
        bool centre;
        int band;
        double value;
        const char* suffix;
    };

    const Case cases[] {
        { "slider_standard_low_depth", false, 0, 62.0, "%" },
        { "slider_standard_mid_rate", false, 1, 12.5, " Hz" },
        { "slider_standard_high_gain", false, 2, 100.0, " dB" },
        { "slider_centre_low_skew", true, 0, 50.0, "%" },
        { "slider_centre_mid_skew", true, 1, 20.0, "%" },
        { "slider_centre_high_phase", true, 2, 85.0, "\xc2\xb0" },
    };

    for (const auto& c : cases)
    {
        if (c.centre)
            customSlider.setCentreStyle (juce::String::fromUTF8 (c.suffix));
        else
            customSlider.setStandardStyle (juce::String::fromUTF8 (c.suffix));

        customSlider.setBand (c.band);
        customSlider.slider.setValue (c.value, juce::sendNotificationSync);
        const auto image = testing_support::renderComponent (customSlider, stripSliderWidth, stripSliderHeight);
        // Each render is saved under its case name, next to the pixel checks on it.
        testing_support::saveSnapshot (image, c.name);

        // Along the middle row of the track, away from the fill's two ends and the
        // centre mark, a pixel is in the band's colour exactly when it lies between
        // the fill's origin and the value's edge.
        const auto track = customSlider.slider.getBounds().reduced (1);
        // For band 0 at 62, the track starts at x 1 and is 142 wide, so the edge lies at 1 + 142 ×
        // 0.62 ≈ 89. Dividing by 100 matches the fixture's 0 to 100 range, which every case here
        // keeps.
        const auto edge = (float) track.getX() + (float) track.getWidth() * (float) c.value / 100.0f;
        const auto origin = (float) (c.centre ? track.getCentreX() : track.getX());
        const auto marks = { edge, origin, (float) track.getCentreX() };

        for (int x = track.getX(); x < track.getRight(); ++x)
        {
            const auto px = (float) x;

            if (std::any_of (marks.begin(), marks.end(), [px] (float mark) { return std::abs (px - mark) < 3.0f; }))
                continue;

            // The product is negative only when x lies strictly between the origin and the edge,
            // on either side of the origin. So one test serves a centre fill running left and a
            // fill running right.
            const auto filled = (px - origin) * (px - edge) < 0.0f;
            EXPECT_EQ (testing_support::hasHueOf (image.getPixelAt (x, track.getCentreY()), BandColours::fromIndex (c.band)), filled)
                << c.name << " at x " << x;
        }

        const auto labelBox = customSlider.valueLabel.getBounds();
        // Any pixel more than half opaque inside the label box counts as text, and that ink must
        // be centred on the box to within 2 pixels.
        const auto text = testing_support::inkBounds (image, labelBox, [] (juce::Colour pixel) { return pixel.getAlpha() > 128; });
        ASSERT_FALSE (text.isEmpty()) << c.name;
        EXPECT_NEAR (text.getCentreX(), labelBox.getCentreX(), 2) << c.name << ": " << text.toString();
    }
}
} // namespace
