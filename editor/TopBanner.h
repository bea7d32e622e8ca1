#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The strip along the top of the window: the maker's title centred at full height,
    the product's title at the right edge, and a purple tint while the mouse is over
    it. Double-clicks are handled by the editor, which listens to its mouse events. */
struct TopBanner : juce::Component
{
    TopBanner();

    void mouseEnter (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    static constexpr float pluginTitleHeightRatio = 0.55f;

    juce::Image pluginTitleImage;
    juce::Image companyTitleImage;
    juce::Image scaledPluginTitle;
    juce::Image scaledCompanyTitle;
    float pluginTitleScale = 0.0f;
    float companyTitleScale = 0.0f;
    bool hovered = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TopBanner)
};
