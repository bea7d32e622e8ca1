/*
 * Checks the images embedded through BinaryData. Each one must decode through juce::ImageCache at
 * its expected pixel size, with an alpha channel and a transparent top-left corner. The two title
 * images are then shrunk with resizeImageHighQuality to the banner's sizes and drawn over a dark
 * fill. Enough bright pixels must remain for the lettering to read, and each banner render is
 * saved as a snapshot for inspection.
 */
#include "editor/lookandfeel/ImageResizing.h"
#include "tests/support/Rendering.h"

#include <BinaryData.h>
#include <gtest/gtest.h>

TEST (EmbeddedImages, DecodeAtTheirDesignSizes)
{
    struct Case
    {
        const char* name;
        const char* data;
        // Byte count of the embedded data, passed with the pointer so the decoder knows where the
        // image ends.
        int size;
        int width, height;
    };

    const Case cases[] {
        { "PluginTitle", BinaryData::PluginTitle_png, BinaryData::PluginTitle_pngSize, 4000, 500 },
        { "CompanyTitle", BinaryData::CompanyTitle_png, BinaryData::CompanyTitle_pngSize, 700, 120 },
        { "FaderKnob", BinaryData::FaderKnob_png, BinaryData::FaderKnob_pngSize, 40, 80 },
    };

    for (const auto& c : cases)
    {
        const auto image = juce::ImageCache::getFromMemory (c.data, c.size);
        // ASSERT ends the whole test on an image that fails to decode, so no later check reads the
        // pixels of a null image.
        ASSERT_TRUE (image.isValid()) << c.name;
        EXPECT_EQ (image.getWidth(), c.width) << c.name;
        EXPECT_EQ (image.getHeight(), c.height) << c.name;
        EXPECT_TRUE (image.hasAlphaChannel()) << c.name;
        // A fully transparent corner shows that the alpha channel holds real transparency rather
        // than an opaque fill.
        EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0) << c.name << " has a transparent corner";
    }
}

TEST (EmbeddedImages, TitlesShrinkToBannerSizeLegibly)
{
    // The banner draws the maker's title at its full 51-pixel height and the product's
    // title at 0.55 of it, on the window's dark background.
    struct Case
    {
        const char* name;
        const char* data;
        int size;
        int width, height;
    };

    // Each target keeps its source's aspect ratio. 4000 x 500 scaled by 0.056 gives 224 x 28,
    // which is 0.55 of the 51-pixel banner height. 700 x 120 scaled by about 0.425 gives 298 x 51.
    const Case cases[] {
        { "plugin-title-banner", BinaryData::PluginTitle_png, BinaryData::PluginTitle_pngSize, 224, 28 },
        { "company-title-banner", BinaryData::CompanyTitle_png, BinaryData::CompanyTitle_pngSize, 298, 51 },
    };

    for (const auto& c : cases)
    {
        const auto resized = resizeImageHighQuality (juce::ImageCache::getFromMemory (c.data, c.size), c.width, c.height);
        // A size other than the one asked for would throw off the pixel count below, so this stops
        // the case early.
        ASSERT_EQ (resized.getBounds(), juce::Rectangle<int> (c.width, c.height)) << c.name;

        juce::Image onBanner (juce::Image::ARGB, c.width, c.height, true);
        {
            juce::Graphics g (onBanner);
            // Filling first and then drawing the resized image over it blends the image's alpha
            // against the banner colour, as the editor does.
            g.fillAll (juce::Colour (0xFF1E1E22));
            g.drawImageAt (resized, 0, 0);
        }
        testing_support::saveSnapshot (onBanner, c.name);

        int bright = 0;
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
                bright += onBanner.getPixelAt (x, y).getBrightness() > 0.6f ? 1 : 0;

        // At least 2% of the pixels must be bright. With integer division that is 224 * 28 / 50 =
        // 125 pixels for the product title and 298 * 51 / 50 = 303 for the maker's title.
        EXPECT_GT (bright, c.width * c.height / 50) << c.name << ": light lettering must survive the shrink";
    }
}
