#include "editor/lookandfeel/ImageResizing.h"

#include <gtest/gtest.h>

namespace
{
// Builds an image of a single colour. The constructor leaves the pixels uncleared, and the clear
// call then overwrites every one of them.
juce::Image solidImage (juce::Image::PixelFormat format, int width, int height, juce::Colour colour)
{
    juce::Image image (format, width, height, false);
    image.clear (image.getBounds(), colour);
    return image;
}

/** Calls check (x, y, bytes) with the stored bytes of every pixel. */
template <typename Check>
void forEachStoredPixel (const juce::Image& image, Check&& check)
{
    // Reading through BitmapData yields the bytes as stored, so for ARGB the checks see
    // premultiplied values rather than the unpremultiplied colour that getPixelAt returns.
    const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);

    for (int y = 0; y < data.height; ++y)
        for (int x = 0; x < data.width; ++x)
            check (x, y, data.getPixelPointer (x, y));
}

// Bytes per pixel to compare: 4 for ARGB, 3 for RGB and 1 for the single-channel format.
int channelCount (const juce::Image& image)
{
    return image.getFormat() == juce::Image::ARGB ? 4 : image.getFormat() == juce::Image::RGB ? 3
                                                                                              : 1;
}
} // namespace

TEST (ResizeImageHighQuality, NullForNullSourceOrEmptySize)
{
    const auto source = solidImage (juce::Image::ARGB, 8, 8, juce::Colours::red);

    struct Case
    {
        juce::Image image;
        int width, height;
    };
    // A null source, a zero width or height, and negative sizes must each produce a null image
    // rather than an empty or failed allocation.
    const Case cases[] { { {}, 10, 10 }, { source, 0, 10 }, { source, 10, 0 }, { source, 10, -3 }, { source, -1, -1 } };

    for (const auto& c : cases)
        EXPECT_TRUE (resizeImageHighQuality (c.image, c.width, c.height).isNull()) << c.width << " x " << c.height;

    // The source still holds its colour afterwards, so none of the rejected calls wrote into it.
    EXPECT_EQ (source.getPixelAt (3, 3), juce::Colours::red);
}

TEST (ResizeImageHighQuality, TitleSizedImageKeepsFormatAndExactSize)
{
    // A tenth of the title image's design size in each direction, as a large shrink would use.
    const auto resized = resizeImageHighQuality (solidImage (juce::Image::ARGB, 4000, 500, juce::Colours::white), 400, 50);

    ASSERT_TRUE (resized.isValid());
    EXPECT_EQ (resized.getFormat(), juce::Image::ARGB);
    EXPECT_EQ (resized.getWidth(), 400);
    EXPECT_EQ (resized.getHeight(), 50);
}

TEST (ResizeImageHighQuality, SolidImagesStaySolidInEveryFormat)
{
    struct Case
    {
        juce::Image::PixelFormat format;
        juce::Colour colour;
        int width, height;
    };

    const Case cases[] {
        { juce::Image::ARGB, juce::Colour (0xFFC86420), 37, 23 },
        { juce::Image::ARGB, juce::Colour (0x80FF8040), 37, 23 },
        { juce::Image::RGB, juce::Colour (0xFFC8641E), 37, 23 },
        { juce::Image::SingleChannel, juce::Colour (0xB4000000), 37, 23 },
    };

    // Shrinking, an unchanged size, enlarging (111 x 50 from 37 x 23), a single pixel and an
    // extreme aspect ratio all have to keep a flat colour.
    const std::pair<int, int> sizes[] { { 10, 7 }, { 37, 23 }, { 111, 50 }, { 1, 1 }, { 200, 3 } };

    for (const auto& c : cases)
    {
        const auto source = solidImage (c.format, c.width, c.height, c.colour);
        std::vector<juce::uint8> expected;
        // The lambda overwrites expected at every pixel, so it ends up holding the last pixel's
        // bytes. The source is solid, so any pixel would do. For the half-transparent case these
        // are the premultiplied stored bytes.
        forEachStoredPixel (source, [&] (int, int, const juce::uint8* p) { expected.assign (p, p + channelCount (source)); });

        for (const auto& [width, height] : sizes)
        {
            const auto resized = resizeImageHighQuality (source, width, height);
            ASSERT_EQ (resized.getFormat(), c.format);
            ASSERT_EQ (resized.getBounds(), juce::Rectangle<int> (width, height));

            forEachStoredPixel (resized, [&] (int x, int y, const juce::uint8* p) {
                // A difference of one per channel allows for rounding in the filter. Anything
                // larger means the filter's weights do not sum to one or it reads outside the
                // image.
                for (size_t ch = 0; ch < expected.size(); ++ch)
                    ASSERT_NEAR (p[ch], expected[ch], 1) << "format " << c.format << " to " << width << " x " << height
                                                         << " at " << x << ", " << y << " channel " << ch;
            });
        }
    }
}

TEST (ResizeImageHighQuality, OnePixelStripesShrinkToEvenGrey)
{
    for (auto format : { juce::Image::ARGB, juce::Image::RGB, juce::Image::SingleChannel })
        for (bool vertical : { true, false })
        {
            // The final true clears the image to zero. The loop below then paints every even row
            // or column white.
            juce::Image stripes (format, 400, 400, true);

            for (int i = 0; i < 400; i += 2)
                stripes.clear (vertical ? juce::Rectangle<int> (i, 0, 1, 400) : juce::Rectangle<int> (0, i, 400, 1),
                               juce::Colours::white);

            // Shrinking by four lets each output pixel cover two white and two black source lines,
            // so its channels average (255 + 255 + 0 + 0) / 4 = 127.5.
            const auto resized = resizeImageHighQuality (stripes, 100, 100);
            const int edge = 3; // the outermost samples see the border repeated

            forEachStoredPixel (resized, [&] (int x, int y, const juce::uint8* p) {
                const auto across = vertical ? x : y;

                // Output pixels near the border are skipped on the axis across the stripes,
                // because there the filter sees repeated edge pixels instead of alternating ones.
                if (across < edge || across >= 100 - edge)
                    return;

                for (int ch = 0; ch < channelCount (resized); ++ch)
                    ASSERT_NEAR (p[ch], 127.5, 1.0) << "format " << format << (vertical ? " columns" : " rows")
                                                    << " at " << x << ", " << y;
            });
        }
}

TEST (ResizeImageHighQuality, ColourChannelsNeverExceedAlpha)
{
    // Constant alpha with a sharp colour edge: the filter's overshoot lifts the colour
    // next to the edge above alpha unless it is held down.
    juce::Image source (juce::Image::ARGB, 64, 8, true);
    // Both halves share alpha 0x80. Only the colour changes across the vertical edge at x = 32, so
    // any overshoot appears in the colour channels alone.
    source.clear ({ 0, 0, 32, 8 }, juce::Colour (0x80FFFFFF));
    source.clear ({ 32, 0, 32, 8 }, juce::Colour (0x80000000));

    // A shrink, a horizontal stretch and a vertical stretch each put the filter's ringing on a
    // different side of the edge.
    for (const auto& [width, height] : { std::pair { 24, 3 }, std::pair { 150, 8 }, std::pair { 64, 20 } })
        forEachStoredPixel (resizeImageHighQuality (source, width, height), [&] (int x, int y, const juce::uint8* p) {
            const auto alpha = p[juce::PixelARGB::indexA];
            EXPECT_NEAR (alpha, 0x80, 1);

            for (int ch : { juce::PixelARGB::indexR, juce::PixelARGB::indexG, juce::PixelARGB::indexB })
                ASSERT_LE (p[ch], alpha) << width << " x " << height << " at " << x << ", " << y;
        });
}

TEST (ResizeImageHighQuality, ReadsSubImagesThroughTheirRowStride)
{
    for (auto format : { juce::Image::ARGB, juce::Image::RGB, juce::Image::SingleChannel })
    {
        auto sheet = solidImage (format, 100, 60, juce::Colours::black);
        // The tile below covers exactly this white rectangle, so a correct resize of it is white
        // everywhere.
        sheet.clear ({ 30, 20, 40, 25 }, juce::Colours::white);

        // getClippedImage shares the sheet's pixel rows, so each row of the tile is followed in
        // memory by the rest of the sheet's 100-pixel-wide row.
        const auto tile = sheet.getClippedImage ({ 30, 20, 40, 25 });
        {
            const juce::Image::BitmapData data (tile, juce::Image::BitmapData::readOnly);
            // If rows were not padded, this test could not tell a stride-aware read from a naive
            // one, so it stops here.
            ASSERT_GT (data.lineStride, data.width * data.pixelStride); // rows are padded
        }

        const auto resized = resizeImageHighQuality (tile, 17, 9);
        ASSERT_EQ (resized.getBounds(), juce::Rectangle<int> (17, 9));

        forEachStoredPixel (resized, [&] (int x, int y, const juce::uint8* p) {
            for (int ch = 0; ch < channelCount (resized); ++ch)
                ASSERT_GE (p[ch], 254) << "format " << format << " at " << x << ", " << y;
        });
    }
}
