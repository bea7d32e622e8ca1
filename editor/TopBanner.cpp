/*
 * Paints the top strip in three layers: an optional hover tint, then the company title centred at
 * full height, then the plugin title flush right at 0.55 of the height. Each title is drawn from a
 * copy resized for the desktop scale and kept by refreshScaledCopy. resized drops both copies, so
 * the next paint rebuilds them at the new size. Mouse enter and exit only set the hover flag and
 * repaint.
 */
#include "editor/TopBanner.h"

#include "editor/ScaledCopy.h"

#include <BinaryData.h>

namespace
{
const juce::Colour hoverTint { 0x33800080 };
}

TopBanner::TopBanner()
    : pluginTitleImage (juce::ImageCache::getFromMemory (BinaryData::PluginTitle_png, BinaryData::PluginTitle_pngSize)),
      companyTitleImage (juce::ImageCache::getFromMemory (BinaryData::CompanyTitle_png, BinaryData::CompanyTitle_pngSize))
{
}

void TopBanner::mouseEnter (const juce::MouseEvent&)
{
    hovered = true;
    repaint();
}

void TopBanner::mouseExit (const juce::MouseEvent&)
{
    hovered = false;
    repaint();
}

void TopBanner::paint (juce::Graphics& g)
{
    const auto width = static_cast<float> (getWidth());
    const auto height = static_cast<float> (getHeight());

    if (hovered)
    {
        // The saved state restores the clip and colour when this block ends, so the titles drawn
        // after it are not limited or tinted.
        const juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (getLocalBounds());
        g.setColour (hoverTint);
        g.fillRect (getLocalBounds());
    }

    const auto scale = getDesktopScaleFactor();
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);

    if (companyTitleImage.isValid())
    {
        // The width follows the image's aspect ratio at full height: a 400 x 100 image in a
        // 50-pixel strip is 200 wide.
        const auto titleWidth = static_cast<float> (companyTitleImage.getWidth())
                              / static_cast<float> (companyTitleImage.getHeight()) * height;
        refreshScaledCopy (scaledCompanyTitle, companyTitleScale, companyTitleImage, titleWidth, height, scale);

        if (scaledCompanyTitle.isValid())
            g.drawImage (scaledCompanyTitle,
                         { width / 2.0f - titleWidth / 2.0f, 0.0f, titleWidth, height },
                         juce::RectanglePlacement::centred);
    }

    if (pluginTitleImage.isValid())
    {
        // With a 50-pixel strip the plugin title is 27.5 high and is centred vertically, about 11
        // pixels from the top.
        const auto titleHeight = pluginTitleHeightRatio * height;
        const auto titleWidth = static_cast<float> (pluginTitleImage.getWidth())
                              / static_cast<float> (pluginTitleImage.getHeight()) * titleHeight;
        refreshScaledCopy (scaledPluginTitle, pluginTitleScale, pluginTitleImage, titleWidth, titleHeight, scale);

        // The whole scaled copy is squeezed into the truncated logical rectangle, so its device
        // pixels map onto it without a second costly resize.
        if (scaledPluginTitle.isValid())
            g.drawImage (scaledPluginTitle,
                         static_cast<int> (width - titleWidth),
                         static_cast<int> (height / 2.0f - titleHeight / 2.0f),
                         static_cast<int> (titleWidth),
                         static_cast<int> (titleHeight),
                         0, 0, scaledPluginTitle.getWidth(), scaledPluginTitle.getHeight());
    }
}

void TopBanner::resized()
{
    // The copies were made for the old size; the next paint makes them anew.
    scaledPluginTitle = {};
    scaledCompanyTitle = {};
}
