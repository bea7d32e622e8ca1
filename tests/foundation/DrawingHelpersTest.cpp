/*
 * Tests the editor's drawing helpers. The band gradient and the two slider fill gradients are
 * checked by their end points and colour stops. Shadow rings and panel borders are drawn into
 * small images whose pixels are read back. Band names must be upper-case LOW, MID or HIGH, and any
 * other name gives transparent stops. Degenerate or empty areas must still give finite gradients
 * and draw nothing, and each shadow-ring image is also passed to saveSnapshot.
 */
#include "editor/lookandfeel/DrawingHelpers.h"
#include "tests/support/Rendering.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace
{
struct Stop
{
    double position;
    juce::uint32 argb;
};

// Compares stop count, positions and colours; a transparent stop is checked by alpha alone.
void expectStops (const juce::ColourGradient& gradient, const std::vector<Stop>& stops, const std::string& label)
{
    ASSERT_EQ (gradient.getNumColours(), (int) stops.size()) << label;

    for (int i = 0; i < gradient.getNumColours(); ++i)
    {
        EXPECT_DOUBLE_EQ (gradient.getColourPosition (i), stops[(size_t) i].position) << label << " stop " << i;
        const auto colour = gradient.getColour (i);
        const auto expected = stops[(size_t) i].argb;

        // A fully transparent stop paints nothing whatever its colour channels hold.
        if (expected == 0)
            EXPECT_EQ (colour.getAlpha(), 0) << label << " stop " << i;
        else
            EXPECT_EQ (colour.getARGB(), expected) << label << " stop " << i << ": " << colour.toDisplayString (true);
    }
}

// Offset from the origin so that corner points are told apart from a zero rectangle.
const juce::Rectangle<float> area { 10.0f, 20.0f, 100.0f, 40.0f };
// Float literals widened to double, so EXPECT_DOUBLE_EQ meets the exact value a float stop holds
// rather than 0.3 itself.
const double p3 = 0.3f, p7 = 0.7f, p8 = 0.8f; // the stops are single-precision proportions
} // namespace

TEST (DrawingHelpers, BandGradientStopsAndGeometry)
{
    struct Case
    {
        const char* name;
        bool greyed;
        std::vector<Stop> stops;
    };

    // Greying takes over from any name, even an unknown or empty one, while an ungreyed unknown
    // name gives transparent stops.
    const Case cases[] {
        { "LOW", false, { { 0, 0xFF7EFF7E }, { 0.25, 0xFF3F803F }, { 0.5, 0xFF5EBF5E }, { 1, 0xFF264C26 } } },
        { "MID", false, { { 0, 0xFF7E7EFD }, { 0.25, 0xFF3F3F7E }, { 0.5, 0xFF5E5EBE }, { 1, 0xFF26264C } } },
        { "HIGH", false, { { 0, 0xFFFF7EFF }, { 0.25, 0xFF803F80 }, { 0.5, 0xFFBF5EBF }, { 1, 0xFF4C264C } } },
        { "LOW", true, { { 0, 0xFF808080 }, { 0.25, 0xFF404040 }, { 0.5, 0xFF606060 }, { 1, 0xFF262626 } } },
        { "what", true, { { 0, 0xFF808080 }, { 0.25, 0xFF404040 }, { 0.5, 0xFF606060 }, { 1, 0xFF262626 } } },
        { "", true, { { 0, 0xFF808080 }, { 0.25, 0xFF404040 }, { 0.5, 0xFF606060 }, { 1, 0xFF262626 } } },
        { "low", false, { { 0, 0 }, { 0.25, 0 }, { 0.5, 0 }, { 1, 0 } } },
    };

    for (const auto& c : cases)
    {
        const auto gradient = makeBandGradient (area, c.name, c.greyed);
        const auto label = std::string ("band gradient ") + c.name + (c.greyed ? " greyed" : "");
        // The band gradient is radial, centred on the bottom-left corner and reaching the
        // top-right.
        EXPECT_TRUE (gradient.isRadial) << label;
        EXPECT_EQ (gradient.point1, area.getBottomLeft()) << label;
        EXPECT_EQ (gradient.point2, area.getTopRight()) << label;
        expectStops (gradient, c.stops, label);
    }
}

TEST (DrawingHelpers, SliderFillGradientStopsAndGeometry)
{
    using Builder = std::function<juce::ColourGradient (juce::Rectangle<float>, const juce::String&)>;
    // Both builders are wrapped in one type so that a single case table can cover them.
    const Builder standard = makeStandardFillGradient;
    const Builder centre = makeCentreFillGradient;

    struct Case
    {
        const char* kind;
        Builder build;
        const char* name;
        juce::Point<float> from, to;
        std::vector<Stop> stops;
    };

    // Standard fills run bottom-left to top-right over four stops; centre fills run top-left to
    // bottom-right and are symmetric around a dark middle stop.
    const Case cases[] {
        // clang-format off
        { "standard", standard, "LOW",  area.getBottomLeft(), area.getTopRight(),
          { { 0, 0xFF3F803F }, { p3, 0xFF4C994C }, { p7, 0xFF58B258 }, { 1, 0xFF65CC65 } } },
        { "standard", standard, "MID",  area.getBottomLeft(), area.getTopRight(),
          { { 0, 0xFF3F3F7E }, { p3, 0xFF4C4C99 }, { p7, 0xFF5959B2 }, { 1, 0xFF6565CA } } },
        { "standard", standard, "HIGH", area.getBottomLeft(), area.getTopRight(),
          { { 0, 0xFF803F80 }, { p3, 0xFF994C99 }, { p7, 0xFFB258B2 }, { 1, 0xFFCC65CC } } },
        { "standard", standard, "",     area.getBottomLeft(), area.getTopRight(),
          { { 0, 0 }, { p3, 0 }, { p7, 0 }, { 1, 0 } } },
        { "centre",   centre,   "LOW",  area.getTopLeft(), area.getBottomRight(),
          { { 0, 0xFF71E671 }, { p3, 0xFF5EBF5E }, { 0.5, 0xFF2C592C }, { p8, 0xFF5EBF5E }, { 1, 0xFF71E671 } } },
        { "centre",   centre,   "MID",  area.getTopLeft(), area.getBottomRight(),
          { { 0, 0xFF7171E4 }, { p3, 0xFF5F5FBF }, { 0.5, 0xFF2C2C59 }, { p8, 0xFF5F5FBF }, { 1, 0xFF7171E4 } } },
        { "centre",   centre,   "HIGH", area.getTopLeft(), area.getBottomRight(),
          { { 0, 0xFFE671E6 }, { p3, 0xFFBF5EBF }, { 0.5, 0xFF592C59 }, { p8, 0xFFBF5EBF }, { 1, 0xFFE671E6 } } },
        { "centre",   centre,   "Mid",  area.getTopLeft(), area.getBottomRight(),
          { { 0, 0 }, { p3, 0 }, { 0.5, 0 }, { p8, 0 }, { 1, 0 } } },
        // clang-format on
    };

    for (const auto& c : cases)
    {
        const auto gradient = c.build (area, c.name);
        const auto label = std::string (c.kind) + " fill '" + c.name + "'";
        EXPECT_FALSE (gradient.isRadial) << label;
        EXPECT_EQ (gradient.point1, c.from) << label;
        EXPECT_EQ (gradient.point2, c.to) << label;
        expectStops (gradient, c.stops, label);
    }
}

// The areas here are empty, zero-sized, negative, tiny and zero-width.
TEST (DrawingHelpers, DegenerateAreasGiveDistinctFiniteGradientEnds)
{
    // clang-format off
    const juce::Rectangle<float> areas[] { {}, { 5.0f, 5.0f, 0.0f, 0.0f }, { 5.0f, 5.0f, -3.0f, -2.0f },
                                           { 0.0f, 0.0f, 1.0e-4f, 1.0e-4f }, { 0.0f, 0.0f, 0.0f, 30.0f } };
    // clang-format on

    for (const auto& r : areas)
    {
        for (const auto& gradient : { makeBandGradient (r, "LOW", false),
                                      makeStandardFillGradient (r, "MID"),
                                      makeCentreFillGradient (r, "HIGH") })
        {
            EXPECT_TRUE (std::isfinite (gradient.point1.x) && std::isfinite (gradient.point1.y)
                         && std::isfinite (gradient.point2.x) && std::isfinite (gradient.point2.y));
            // At least one pixel apart, so the gradient always has a direction and a length.
            EXPECT_GE (gradient.point1.getDistanceFrom (gradient.point2), 1.0f) << r.toString();
        }

        // Filling with them must not trip the renderer's division by the gradient length.
        juce::Image image (juce::Image::ARGB, 8, 8, true);
        juce::Graphics g (image);
        g.setGradientFill (makeBandGradient (r, "LOW", false));
        g.fillRect (image.getBounds());
        // The bottom-left pixel must come out fully opaque, proving the fill actually painted.
        EXPECT_EQ (image.getPixelAt (0, 7).getAlpha(), 255) << r.toString();
    }
}

TEST (DrawingHelpers, ShadowRingsFadeInwards)
{
    struct Case
    {
        int ringCount;
        int size;
        std::vector<juce::uint8> alphas;
    };

    // Expected alpha along the diagonal from the corner inwards; past the last ring the pixels
    // stay clear.
    const Case cases[] {
        { 5, 12, { 255, 146, 54, 26, 15, 0 } },
        { 4, 12, { 255, 146, 54, 26, 0 } },
        { 4, 6, { 255, 146, 54, 54 } }, // the 2 x 2 ring covers both middle pixels; the 0 x 0 ring draws nothing
    };

    for (const auto& c : cases)
    {
        juce::Image image (juce::Image::ARGB, c.size, c.size, true);
        {
            juce::Graphics g (image);
            drawShadowRings (g, image.getBounds().toFloat(), c.ringCount);
        }

        for (size_t i = 0; i < c.alphas.size(); ++i)
        {
            // Pixel i on the diagonal lies on ring i.
            const auto pixel = image.getPixelAt ((int) i, (int) i);
            EXPECT_EQ (pixel.getAlpha(), c.alphas[i]) << c.ringCount << " rings, pixel " << i;

            // Faint pixels lose too much precision to check a colour channel.
            if (pixel.getAlpha() > 100)
            {
                EXPECT_NEAR (pixel.getRed(), 0x55, 2); // premultiplied storage rounds
            }
        }

        testing_support::saveSnapshot (image, "shadow-rings-" + juce::String (c.ringCount) + "-" + juce::String (c.size));
    }
}

TEST (DrawingHelpers, PanelBorderDarkensInwardsAndKeepsAlpha)
{
    struct Case
    {
        juce::uint32 colour;
        std::vector<juce::uint32> row;
    };

    // Pixels along the middle row from the left edge: each stroke is two pixels wide and
    // centred on its ring, so every ring shows one pixel of its own before the next one.
    const Case cases[] {
        { 0xFF808080, { 0xFF666666, 0xFF4D4D4D, 0xFF262626, 0xFF262626, 0x00000000 } },
        { 0xFF2D2D2F, { 0xFF242426, 0xFF1B1B1C, 0xFF0E0E0E, 0xFF0E0E0E, 0x00000000 } },
    };

    for (const auto& c : cases)
    {
        juce::Image image (juce::Image::ARGB, 20, 20, true);
        {
            juce::Graphics g (image);
            drawPanelBorder (g, juce::Colour (c.colour), image.getBounds().toFloat());
        }

        for (size_t x = 0; x < c.row.size(); ++x)
            EXPECT_EQ (image.getPixelAt ((int) x, 10).getARGB(), c.row[x]) << std::hex << c.colour << " x " << x;
    }

    juce::Image translucent (juce::Image::ARGB, 20, 20, true);
    {
        juce::Graphics g (translucent);
        drawPanelBorder (g, juce::Colour (0x80808080), translucent.getBounds().toFloat());
    }
    // Pixel 3 is covered only by the innermost ring, so its alpha stays near the colour's own
    // 0x80.
    EXPECT_NEAR (translucent.getPixelAt (3, 10).getAlpha(), 0x80, 1); // the innermost ring alone
}

// Zero and negative sizes must leave every pixel transparent.
TEST (DrawingHelpers, EmptyAreasDrawNothing)
{
    juce::Image image (juce::Image::ARGB, 8, 8, true);
    {
        juce::Graphics g (image);
        drawShadowRings (g, { 4.0f, 4.0f, 0.0f, 0.0f }, 5);
        drawShadowRings (g, { 4.0f, 4.0f, -3.0f, -3.0f }, 5);
        drawPanelBorder (g, juce::Colours::white, { 4.0f, 4.0f, -6.0f, -6.0f });
    }

    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ (image.getPixelAt (x, y).getAlpha(), 0) << x << ", " << y;
}
