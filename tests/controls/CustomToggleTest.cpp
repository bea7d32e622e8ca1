/*
 * Renders CustomToggle at the editor's two sizes and checks its face colour, its caption colour
 * and centring, the inner button's bounds and drawing at degenerate sizes. Each case builds a
 * fresh toggle, sets its band and caption, forces the toggle state without notification and
 * renders it. Colours are read at a fixed probe inside the face and along rows of the image, and
 * the caption's position comes from the bounds of its ink.
 */
#include "editor/lookandfeel/BandColours.h"
#include "editor/lookandfeel/CustomToggle.h"
#include "tests/support/Rendering.h"

#include <gtest/gtest.h>

namespace
{
// The editor's sizes: the INV toggle beside the waveshape menu and a bottom-row toggle.
constexpr int invertWidth = 40, invertHeight = 20;
constexpr int bottomRowWidth = 47, bottomRowHeight = 30;

// Inside the outline and the four shadow rings, clear of the centred caption.
const juce::Point<int> faceProbe { 5, 5 };

TEST (CustomToggle, FaceShowsTheBandColourWhenOnAndBlackWhenOff)
{
    struct Case
    {
        int band;
        bool on;
        juce::Colour face;
    };

    const Case cases[] {
        { 0, true, BandColours::low },
        { 1, true, BandColours::mid },
        { 2, true, BandColours::high },
        { 0, false, juce::Colours::black },
        { 2, false, juce::Colours::black },
    };

    for (const auto& c : cases)
    {
        CustomToggle toggle;
        toggle.setBandAndText (c.band, "SOLO");
        toggle.button.setToggleState (c.on, juce::dontSendNotification);

        const auto image = testing_support::renderComponent (toggle, bottomRowWidth, bottomRowHeight);
        // The exact colour at the probe shows the face is painted solid in both states.
        EXPECT_EQ (image.getPixelAt (faceProbe.x, faceProbe.y), c.face) << "band " << c.band << " on " << c.on;
    }
}

TEST (CustomToggle, CaptionIsBlackOnTheBandColourAndLightGreyOnBlack)
{
    for (const auto on : { false, true })
    {
        CustomToggle toggle;
        toggle.setBandAndText (1, "MUTE");
        toggle.button.setToggleState (on, juce::dontSendNotification);
        const auto image = testing_support::renderComponent (toggle, bottomRowWidth, bottomRowHeight);

        // Along the middle row the caption's strokes take the text colour.
        const auto captionColour = on ? juce::Colours::black : juce::Colours::lightgrey;
        // Only exact matches count, so blended pixels at the edges of strokes are left out. One
        // exact pixel on the middle row is enough.
        auto strokes = 0;

        // Columns 5 to 41 keep clear of the outline and shadow rings on both sides.
        for (int x = 5; x < bottomRowWidth - 5; ++x)
            strokes += image.getPixelAt (x, bottomRowHeight / 2) == captionColour ? 1 : 0;

        EXPECT_GT (strokes, 0) << "on " << on;
    }
}

TEST (CustomToggle, InnerButtonCoversTheWholeToggle)
{
    CustomToggle toggle;
    toggle.setSize (invertWidth, invertHeight);
    // The inner button fills the toggle, so a click anywhere on the toggle reaches it.
    EXPECT_EQ (toggle.button.getBounds(), toggle.getLocalBounds());
}

TEST (CustomToggle, EmptyAndTinySizesDrawWithoutFailing)
{
    for (const auto caption : { "INV", "SYNC" })
        for (const auto size : { juce::Point<int> (0, 0), juce::Point<int> (1, 1), juce::Point<int> (40, 0), juce::Point<int> (2, 30) })
        {
            CustomToggle toggle;
            toggle.setBandAndText (0, caption);
            toggle.button.setToggleState (true, juce::dontSendNotification);
            const auto image = testing_support::renderComponent (toggle, size.x, size.y);
            // An empty width or height must give an invalid image. Every other size, down to 1 by
            // 1 or 2 by 30, must give a valid one.
            EXPECT_EQ (image.isValid(), size.x > 0 && size.y > 0);
        }
}

TEST (CustomToggle, EachSizeShowsItsFaceAndTheCaptionCentredOnIt)
{
    struct Case
    {
        const char* name;
        int band;
        const char* caption;
        bool on;
        int width, height;
    };

    const Case cases[] {
        { "toggle_inv_low_on", 0, "INV", true, invertWidth, invertHeight },
        { "toggle_inv_mid_off", 1, "INV", false, invertWidth, invertHeight },
        { "toggle_sync_high_on", 2, "SYNC", true, bottomRowWidth, bottomRowHeight },
        { "toggle_mute_low_off", 0, "MUTE", false, bottomRowWidth, bottomRowHeight },
        { "toggle_byp_mid_on", 1, "BYP", true, bottomRowWidth, bottomRowHeight },
    };

    for (const auto& c : cases)
    {
        CustomToggle toggle;
        toggle.setBandAndText (c.band, c.caption);
        toggle.button.setToggleState (c.on, juce::dontSendNotification);
        const auto image = testing_support::renderComponent (toggle, c.width, c.height);
        testing_support::saveSnapshot (image, c.name);

        // The band's colour is looked up by index here, so this also checks that fromIndex matches
        // the face painted for that band.
        const auto faceColour = c.on ? BandColours::fromIndex (c.band) : juce::Colours::black;
        EXPECT_EQ (image.getPixelAt (faceProbe.x, faceProbe.y), faceColour) << c.name;

        // The caption's strokes are dark on a lit face and light on a dark one.
        const auto face = image.getBounds().reduced (faceProbe.x);
        // A pixel counts as a stroke when it is dark on a lit face or bright on a black one, so
        // one test finds the caption in both states.
        const auto isStroke = [on = c.on] (juce::Colour pixel) { return (pixel.getBrightness() < 0.5f) == on; };
        const auto caption = testing_support::inkBounds (image, face, isStroke);
        ASSERT_FALSE (caption.isEmpty()) << c.name;
        // The caption's ink must be centred to within 1 pixel both ways on the face, which is the
        // image less 5 pixels on every side.
        EXPECT_NEAR (caption.getCentreX(), face.getCentreX(), 1) << c.name << ": " << caption.toString();
        EXPECT_NEAR (caption.getCentreY(), face.getCentreY(), 1) << c.name << ": " << caption.toString();
    }
}
} // namespace
