/*
 * Checks the typeface that Fonts selects. Its name must be one the system lists or JUCE's default
 * sans-serif name. Fonts built from it in plain and bold must report the requested style and a
 * 20-point height, measure wider than 20 for the word Options, and draw that word white on black
 * with more than 60 lit pixels. Each rendering is saved as a snapshot.
 */
#include "editor/lookandfeel/Fonts.h"
#include "tests/support/Rendering.h"

#include <gtest/gtest.h>

namespace
{
// Counts pixels whose brightness passes 0.5. White text on black gives a count that stays near
// zero when no glyph is drawn.
int countLitPixels (const juce::Image& image)
{
    int lit = 0;

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getBrightness() > 0.5f)
                ++lit;

    return lit;
}
} // namespace

TEST (Fonts, ChosenTypefaceIsInstalledOrTheDefaultSans)
{
    const auto& name = Fonts::helveticaTypefaceName();

    // Accepts either an installed face or the default sans name, so the check holds on systems
    // where the preferred face is absent.
    EXPECT_TRUE (juce::Font::findAllTypefaceNames().contains (name)
                 || name == juce::Font::getDefaultSansSerifFontName())
        << name;
}

TEST (Fonts, RenderedTextHasVisibleGlyphs)
{
    for (auto style : { juce::Font::plain, juce::Font::bold })
    {
        const auto font = Fonts::helvetica (20.0f, style);
        EXPECT_EQ (font.isBold(), style == juce::Font::bold);
        EXPECT_FLOAT_EQ (font.getHeight(), 20.0f);
        // A real string width beyond the font height shows that glyph metrics exist, not just a
        // zero-width fallback.
        EXPECT_GT (font.getStringWidthFloat ("Options"), 20.0f);

        // The final true clears the new image before drawing starts.
        juce::Image image (juce::Image::RGB, 120, 30, true);
        {
            juce::Graphics g (image);
            g.fillAll (juce::Colours::black);
            g.setColour (juce::Colours::white);
            g.setFont (font);
            g.drawText ("Options", image.getBounds(), juce::Justification::centred);
        }

        testing_support::saveSnapshot (image, style == juce::Font::bold ? "fonts-bold" : "fonts-plain");
        EXPECT_GT (countLitPixels (image), 60) << "style " << style;
    }
}
