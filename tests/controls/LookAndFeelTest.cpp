/*
 * Renders combo boxes under the waveshape and note-value look-and-feels, and a text button under
 * the options look-and-feel, then checks painted widths, colours and text placement at the
 * editor's sizes. StyledComboBox ties a look-and-feel's lifetime to its box, so every combo test
 * builds one per band. Single pixels are compared exactly against band colours, the ring colour
 * and transparency. Text is found as dark ink inside the painted part of each box and must sit at
 * its centre.
 */
#include "editor/lookandfeel/BandColours.h"
#include "editor/lookandfeel/ButtonOptionsLookAndFeel.h"
#include "editor/lookandfeel/MultComboLookAndFeel.h"
#include "editor/lookandfeel/WaveComboLookAndFeel.h"
#include "tests/support/Rendering.h"

#include <gtest/gtest.h>

namespace
{
// The editor's sizes: the waveshape menu beside the INV toggle, the note-value menu
// across a whole slider row, and the button of an option menu.
constexpr int waveWidth = 144, comboHeight = 20;
constexpr int rhythmWidth = 187;
constexpr int optionsWidth = 100, optionsHeight = 25;

// The exact colour expected on the ring just beyond a box's painted area and on the outer column
// of the options button.
const juce::Colour ringColour { 0xFF555555 };

/** A combo box that owns its look-and-feel and lets it go before it is destroyed. */
template <typename LookAndFeel>
struct StyledComboBox
{
    // Items get IDs from 1, so no item is selected until a test picks one by index.
    explicit StyledComboBox (int band)
    {
        lookAndFeel.setBand (band);
        box.setLookAndFeel (&lookAndFeel);
        box.addItemList ({ "Ramp Down", "Ramp Up", "Square", "Triangle", "Sine", "Hills", "Valleys" }, 1);
        box.setTextWhenNothingSelected ("Waveshape");
    }

    // The destructor body runs before any member is destroyed, so the box is detached while its
    // look-and-feel still exists.
    ~StyledComboBox() { box.setLookAndFeel (nullptr); }

    // Every box renders 20 pixels high, and only the width changes.
    juce::Image render (int width) { return testing_support::renderComponent (box, width, comboHeight); }

    LookAndFeel lookAndFeel;
    juce::ComboBox box;
};

// Counts pixels exactly equal to the colour, so blended edge pixels are left out.
int countPixels (const juce::Image& image, juce::Colour colour)
{
    auto count = 0;

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            count += image.getPixelAt (x, y) == colour ? 1 : 0;

    return count;
}

TEST (ComboLookAndFeels, BoxShowsTheBandColourOverItsFillWidth)
{
    struct Case
    {
        int band;
        juce::Colour colour;
    };

    for (const auto& c : { Case { 0, BandColours::low }, Case { 1, BandColours::mid }, Case { 2, BandColours::high } })
    {
        StyledComboBox<WaveComboLookAndFeel> wave (c.band);
        wave.box.setSelectedItemIndex (4, juce::dontSendNotification);
        const auto waveImage = wave.render (waveWidth);
        // Columns 5 and 138, near both ends, carry the band colour, so the waveshape box is
        // painted across its whole width.
        EXPECT_EQ (waveImage.getPixelAt (5, 10), c.colour);
        EXPECT_EQ (waveImage.getPixelAt (waveWidth - 6, 10), c.colour);

        // 187 - int (187 x 0.23333333) = 144 painted columns; ring 0 lies just beyond them.
        StyledComboBox<MultComboLookAndFeel> rhythm (c.band);
        rhythm.box.setSelectedItemIndex (0, juce::dontSendNotification);
        const auto rhythmImage = rhythm.render (rhythmWidth);
        EXPECT_EQ (rhythmImage.getPixelAt (4, 10), c.colour);
        EXPECT_EQ (rhythmImage.getPixelAt (139, 10), c.colour);
        EXPECT_EQ (rhythmImage.getPixelAt (144, 10), ringColour);
        // Column 145 is fully transparent, so nothing is drawn past the ring.
        EXPECT_EQ (rhythmImage.getPixelAt (145, 10).getAlpha(), 0);
    }
}

TEST (ComboLookAndFeels, RhythmBoxLeavesTheRightSevenThirtiethsUnpainted)
{
    struct Case
    {
        int width, filled;
    };

    // Seven thirtieths of 80 is 18.67, truncated to 18, which leaves 62 painted columns. For 60 it
    // is 14, which leaves 46. Each case checks a painted column five to the left, the ring at the
    // boundary and transparency one column beyond.
    for (const auto& c : { Case { 80, 62 }, Case { 60, 46 } })
    {
        StyledComboBox<MultComboLookAndFeel> rhythm (1);
        const auto image = rhythm.render (c.width);
        EXPECT_EQ (image.getPixelAt (c.filled - 5, 10), BandColours::mid) << c.width;
        EXPECT_EQ (image.getPixelAt (c.filled, 10), ringColour) << c.width;
        EXPECT_EQ (image.getPixelAt (c.filled + 1, 10).getAlpha(), 0) << c.width;
    }
}

TEST (ComboLookAndFeels, SelectedTextIsDrawnAndNothingWhenNoneIsSelected)
{
    StyledComboBox<WaveComboLookAndFeel> wave (2);
    const auto empty = countPixels (wave.render (waveWidth), juce::Colours::black);

    wave.box.setSelectedItemIndex (0, juce::dontSendNotification);
    const auto withText = countPixels (wave.render (waveWidth), juce::Colours::black);

    // With nothing selected, not a single pixel is pure black, so the placeholder set in the
    // constructor is not drawn in black either.
    EXPECT_EQ (empty, 0);
    EXPECT_GT (withText, 0);
}

TEST (ComboLookAndFeels, EmptyAndTinySizesDrawWithoutFailing)
{
    // Width 0 must give an invalid image, and widths 1 to 11 must still draw, for both
    // look-and-feels with an item selected.
    for (const auto width : { 0, 1, 2, 9, 11 })
    {
        StyledComboBox<WaveComboLookAndFeel> wave (0);
        StyledComboBox<MultComboLookAndFeel> rhythm (0);
        wave.box.setSelectedItemIndex (1, juce::dontSendNotification);
        rhythm.box.setSelectedItemIndex (1, juce::dontSendNotification);

        EXPECT_EQ (wave.render (width).isValid(), width > 0);
        EXPECT_EQ (rhythm.render (width).isValid(), width > 0);
    }
}

TEST (ButtonOptionsLookAndFeel, FaceIsWhiteAndLightGreyOnlyWhilePressed)
{
    struct Case
    {
        juce::Button::ButtonState state;
        juce::Colour face;
    };

    const Case cases[] {
        { juce::Button::buttonNormal, juce::Colours::white },
        { juce::Button::buttonOver, juce::Colours::white },
        { juce::Button::buttonDown, juce::Colour (0xFFCCCCCC) },
    };

    for (const auto& c : cases)
    {
        // Each state gets a fresh look-and-feel and button. setState forces the state without any
        // mouse input.
        ButtonOptionsLookAndFeel lookAndFeel;
        juce::TextButton button;
        button.setLookAndFeel (&lookAndFeel);
        button.setState (c.state);

        const auto image = testing_support::renderComponent (button, optionsWidth, optionsHeight);
        EXPECT_EQ (image.getPixelAt (5, 12), c.face) << (int) c.state;
        // Column 0 at mid-height carries the ring colour in every state.
        EXPECT_EQ (image.getPixelAt (0, 12), ringColour) << (int) c.state;
        EXPECT_GT (countPixels (image, juce::Colours::black), 0) << "the word Options";

        // The button is detached while both objects still exist, before the iteration ends and
        // destroys them.
        button.setLookAndFeel (nullptr);
    }
}

/** Expects the dark strokes of the text inside the painted box, centred on it. */
void expectTextCentredOn (const juce::Image& image, juce::Rectangle<int> paintedBox, const juce::String& name)
{
    testing_support::saveSnapshot (image, name);

    // Shrinking by 3 keeps the box's edge pixels out of the search, so only the text counts as
    // ink.
    const auto inside = paintedBox.reduced (3);
    // A stroke is a pixel more than half opaque with a brightness under 0.25.
    const auto isStroke = [] (juce::Colour pixel) { return pixel.getAlpha() > 128 && pixel.getBrightness() < 0.25f; };
    const auto text = testing_support::inkBounds (image, inside, isStroke);
    ASSERT_FALSE (text.isEmpty()) << name;
    EXPECT_NEAR (text.getCentreX(), inside.getCentreX(), 2) << name << ": " << text.toString();
    EXPECT_NEAR (text.getCentreY(), inside.getCentreY(), 2) << name << ": " << text.toString();
}

TEST (LookAndFeels, TextSitsCentredOnThePaintedPartOfEachBox)
{
    for (const auto band : { 0, 1, 2 })
    {
        StyledComboBox<WaveComboLookAndFeel> wave (band);
        // Indices 3, 4 and 5 select "Triangle", "Sine" and "Hills" for bands 0, 1 and 2.
        wave.box.setSelectedItemIndex (band + 3, juce::dontSendNotification);
        expectTextCentredOn (wave.render (waveWidth), { waveWidth, comboHeight }, "combo_wave_band" + juce::String (band));

        // Only the left 144 columns of the note-value box are painted.
        StyledComboBox<MultComboLookAndFeel> rhythm (band);
        // Replaces the waveshape names with short note values, then picks one of them for each
        // band.
        rhythm.box.clear (juce::dontSendNotification);
        rhythm.box.addItemList ({ "1/2 Note", "1/4 Note", "1/8 Note" }, 1);
        rhythm.box.setSelectedItemIndex (band, juce::dontSendNotification);
        expectTextCentredOn (rhythm.render (rhythmWidth), { 144, comboHeight }, "combo_rhythm_band" + juce::String (band));
    }

    ButtonOptionsLookAndFeel lookAndFeel;
    juce::TextButton button;
    button.setLookAndFeel (&lookAndFeel);
    expectTextCentredOn (testing_support::renderComponent (button, optionsWidth, optionsHeight),
                         { optionsWidth, optionsHeight }, "button_options");
    // The pressed face must keep the word centred, just as the normal face does.
    button.setState (juce::Button::buttonDown);
    expectTextCentredOn (testing_support::renderComponent (button, optionsWidth, optionsHeight),
                         { optionsWidth, optionsHeight }, "button_options_down");
    button.setLookAndFeel (nullptr);
}
} // namespace
