/*
 * Checks that the top banner and the About window draw their titles from images sized for the
 * display's scale, and when those images are remade. BannerOnDisplay lets a test choose the scale
 * the banner sees. paint draws a component into a throwaway image, which makes it bring its cached
 * titles up to date. The tests then read the cached images, and the scales they were made for,
 * directly.
 */
#include "editor/AboutWindow.h"
#include "editor/DisplayScale.h"
#include "editor/TopBanner.h"
#include "tests/support/Rendering.h"

#include <gtest/gtest.h>

namespace
{
/** A banner on a display of a chosen scale. */
struct BannerOnDisplay : TopBanner
{
    // The banner takes its scale from this override, so changing displayScale between paints acts
    // as moving it to another display.
    float getDesktopScaleFactor() const override { return displayScale; }

    float displayScale = 1.0f;
};

void paint (juce::Component& component)
{
    // Only the side effects of painting matter here; the picture is discarded.
    juce::Image image (juce::Image::ARGB, component.getWidth(), component.getHeight(), true);
    juce::Graphics g (image);
    component.paintEntireComponent (g, false);
}

juce::Rectangle<int> sizeOf (const juce::Image& image)
{
    return image.getBounds();
}
} // namespace

TEST (TopBanner, ScalesItsTitlesForTheBannerAndReusesThemUntilTheScaleMoves)
{
    BannerOnDisplay banner;
    testing_support::saveSnapshot (testing_support::renderComponent (banner, 740, 51), "banner");

    // The maker's title at full height (297.5 wide), the product's at 0.55 of it (224.4 x 28.05).
    EXPECT_EQ (sizeOf (banner.scaledCompanyTitle), juce::Rectangle<int> (298, 51));
    EXPECT_EQ (sizeOf (banner.scaledPluginTitle), juce::Rectangle<int> (224, 28));
    EXPECT_EQ (banner.companyTitleScale, 1.0f);
    EXPECT_EQ (banner.pluginTitleScale, 1.0f);

    const auto companyTitle = banner.scaledCompanyTitle;
    const auto pluginTitle = banner.scaledPluginTitle;

    // A move of one percent keeps the very same images.
    banner.displayScale = 1.01f;
    paint (banner);
    EXPECT_EQ (banner.scaledCompanyTitle, companyTitle);
    EXPECT_EQ (banner.scaledPluginTitle, pluginTitle);

    // At twice the scale, 297.5 x 51 becomes 595 x 102, and 224.4 x 28.05 becomes 448.8 x 56.1,
    // rounded to 449 x 56.
    banner.displayScale = 2.0f;
    paint (banner);
    EXPECT_EQ (sizeOf (banner.scaledCompanyTitle), juce::Rectangle<int> (595, 102));
    EXPECT_EQ (sizeOf (banner.scaledPluginTitle), juce::Rectangle<int> (449, 56));
    EXPECT_EQ (banner.companyTitleScale, 2.0f);
}

TEST (TopBanner, DropsItsScaledTitlesOnResizeAndRemakesThemAtTheNewSize)
{
    BannerOnDisplay banner;
    testing_support::renderComponent (banner, 740, 51);
    ASSERT_TRUE (banner.scaledCompanyTitle.isValid());

    // At 40 high the titles are 297.5 x 40 / 51 ≈ 233 wide, and 224.4 x 40 / 51 = 176 wide by 0.55
    // x 40 = 22 high.
    banner.setSize (600, 40);
    EXPECT_TRUE (banner.scaledCompanyTitle.isNull());
    EXPECT_TRUE (banner.scaledPluginTitle.isNull());

    paint (banner);
    EXPECT_EQ (sizeOf (banner.scaledCompanyTitle), juce::Rectangle<int> (233, 40));
    EXPECT_EQ (sizeOf (banner.scaledPluginTitle), juce::Rectangle<int> (176, 22));
}

TEST (AboutWindow, ScalesItsTitlesForTheDisplayThatShowsIt)
{
    AboutWindow about;
    // The override is in place before the render, and ends with this scope.
    const DisplayScale::ScopedOverride display (1.5);
    testing_support::saveSnapshot (testing_support::renderComponent (about, 400, 450), "about-window");

    EXPECT_EQ (sizeOf (about.scaledPluginTitle), juce::Rectangle<int> (450, 56));
    EXPECT_EQ (sizeOf (about.scaledCompanyTitle), juce::Rectangle<int> (525, 90));
}

TEST (AboutWindow, CloseButtonHidesTheWindow)
{
    AboutWindow about;
    about.setBounds (0, 0, 400, 450);
    about.setVisible (true);

    // A 25-pixel square, 5 pixels from the top and right of the 400-wide window: 400 - 5 - 25 =
    // 370.
    EXPECT_EQ (about.closeButton.getBounds(), juce::Rectangle<int> (370, 5, 25, 25));
    EXPECT_EQ (about.closeButton.getButtonText(), "X");

    about.closeButton.triggerClick();
    testing_support::pumpMessages();

    EXPECT_FALSE (about.isVisible());
}
