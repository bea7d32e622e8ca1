/*
 * Draws a black, slightly transparent panel: the product title image scaled to three quarters of
 * the panel width, the maker's title at a fixed size below it, two centred text rows for the
 * version and release date, and a border, with the close button in the top-right corner and the
 * web link along the bottom. On each paint, each title image goes to refreshScaledCopy together
 * with its cached copy and scale field, and only a valid copy is drawn. A click on the close
 * button comes back through buttonClicked, which hides the panel.
 */
#include "editor/AboutWindow.h"

#include "editor/DisplayScale.h"
#include "editor/ReleaseDate.h"
#include "editor/ScaledCopy.h"
#include "editor/lookandfeel/DrawingHelpers.h"

#include <BinaryData.h>

namespace
{
const juce::String versionText (JucePlugin_VersionString);
const juce::String webSiteText ("example.com/dravelin");
const juce::URL webSite ("https://example.com/dravelin");

const juce::Colour borderColour { 0xFF808080 };
const juce::Colour webLinkColour { 0xFFFDF5E6 };

constexpr float windowAlpha = 0.95f;
constexpr float pluginTitleWidthRatio = 0.75f;
constexpr float pluginTitleTop = 25.0f;
constexpr float titleGap = 5.0f;
constexpr float textHeight = 20.0f;
constexpr int textRowHeight = 30;
constexpr int textBandHeight = 2 * textRowHeight;
constexpr int closeButtonSize = 25;
constexpr int closeButtonInset = 5;
constexpr int webLinkBottomGap = 20;
} // namespace

// The link gets its address at construction: assigning one later copies the
// address's empty post data in a way that passes a null pointer to memcpy.
AboutWindow::AboutWindow()
    : webLink (webSiteText, webSite)
{
    // The alpha applies to the whole component, child buttons included.
    setAlpha (windowAlpha);

    closeButton.addListener (this);
    addAndMakeVisible (closeButton);
    // A colour with zero alpha, so only the "X" shows against the black panel.
    closeButton.setColour (juce::TextButton::buttonColourId, juce::Colour (0x00000000));
    closeButton.setButtonText ("X");

    // An image that fails to load stays invalid, and paint then skips its copy.
    companyTitleImage = juce::ImageCache::getFromMemory (BinaryData::CompanyTitle_png, BinaryData::CompanyTitle_pngSize);
    pluginTitleImage = juce::ImageCache::getFromMemory (BinaryData::PluginTitle_png, BinaryData::PluginTitle_pngSize);

    webLink.setColour (juce::HyperlinkButton::textColourId, webLinkColour);
    addAndMakeVisible (webLink);
}

void AboutWindow::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xFF000000));

    const auto scale = DisplayScale::of (*this);
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);

    // The width is halved as an integer first, so a 501-pixel-wide panel centres at 250.
    const auto centreX = static_cast<float> (getWidth() / 2);
    const auto pluginTitleWidth = pluginTitleWidthRatio * static_cast<float> (getWidth());
    // The height follows the 50/400 design ratio: an 800-pixel panel gives a 600-pixel-wide title
    // that is 75 pixels high.
    const auto pluginTitleHeight = pluginTitleDesignHeight / pluginTitleDesignWidth * pluginTitleWidth;
    refreshScaledCopy (scaledPluginTitle, pluginTitleScale, pluginTitleImage, pluginTitleWidth, pluginTitleHeight, scale);

    if (scaledPluginTitle.isValid())
        g.drawImage (scaledPluginTitle,
                     { centreX - pluginTitleWidth / 2.0f, pluginTitleTop, pluginTitleWidth, pluginTitleHeight },
                     juce::RectanglePlacement::stretchToFit);

    // The maker's title is always 350 by 60; with the 75-pixel title above it, its top lies at 75
    // + 25 + 5 = 105.
    const juce::Rectangle<float> companyTitleArea { centreX - companyTitleWidth / 2.0f,
                                                    pluginTitleHeight + pluginTitleTop + titleGap,
                                                    companyTitleWidth,
                                                    companyTitleHeight };
    refreshScaledCopy (scaledCompanyTitle, companyTitleScale, companyTitleImage, companyTitleWidth, companyTitleHeight, scale);

    if (scaledCompanyTitle.isValid())
        g.drawImage (scaledCompanyTitle, companyTitleArea, juce::RectanglePlacement::stretchToFit);

    // Two text rows just below the maker's title, kept inside the window.
    const auto textBottom = juce::jmin (getHeight(), static_cast<int> (companyTitleArea.getBottom()) + textBandHeight);
    auto textBand = getLocalBounds().withHeight (textBottom);
    // With the maker's title ending at 165 in a tall window, the band spans 165 to 225; in a
    // window only 200 high it spans 140 to 200 and overlaps the title instead of leaving the
    // window.
    textBand = textBand.removeFromBottom (juce::jmin (textBottom, textBandHeight));
    // The version row takes up to 30 pixels and the release row gets whatever is left.
    const auto versionRow = textBand.removeFromTop (juce::jmin (textBand.getHeight(), textRowHeight));
    const auto releaseRow = textBand;

    g.setFont (g.getCurrentFont().withHeight (textHeight));
    g.setColour (juce::Colour (0xFFFFFFFF));
    g.drawFittedText ("Version: " + versionText, versionRow, juce::Justification::centred, 1, 0.0f);
    g.drawFittedText ("Release: " + formatReleaseDate(), releaseRow, juce::Justification::centred, 1, 0.0f);

    // The border is drawn last, so it lies over the images and text.
    drawPanelBorder (g, borderColour, getLocalBounds().toFloat());
}

void AboutWindow::resized()
{
    // A 25-pixel square, 5 pixels in from the top and right edges.
    closeButton.setBounds (getWidth() - closeButtonSize - closeButtonInset, closeButtonInset, closeButtonSize, closeButtonSize);
    // The link spans the full width in one 30-pixel row, with its bottom 20 pixels above the
    // window's bottom.
    webLink.setBounds (0, getHeight() - textRowHeight - webLinkBottomGap, getWidth(), textRowHeight);
}

void AboutWindow::buttonClicked (juce::Button* button)
{
    // The panel is only hidden, so it keeps its cached scaled images for the next time it is
    // shown.
    if (button == &closeButton)
        setVisible (false);
}
