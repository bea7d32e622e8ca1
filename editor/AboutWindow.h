#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The panel that the editor shows over its window on a double-click on the banner:
    both title images, the version, the release date, a link to the maker's site and
    a close button "X" that hides it again. */
struct AboutWindow : juce::Component, juce::Button::Listener
{
    AboutWindow();

    void paint (juce::Graphics& g) override;
    void resized() override;
    void buttonClicked (juce::Button* button) override;

    static constexpr float companyTitleWidth = 350.0f;
    static constexpr float companyTitleHeight = 60.0f;
    // Only the ratio counts: the product's title is drawn 50/400 as high as it is wide.
    static constexpr float pluginTitleDesignWidth = 400.0f;
    static constexpr float pluginTitleDesignHeight = 50.0f;

    juce::TextButton closeButton;
    juce::Image companyTitleImage;
    juce::Image pluginTitleImage;
    juce::Image scaledPluginTitle;
    juce::Image scaledCompanyTitle;
    float companyTitleScale = 0.0f;
    float pluginTitleScale = 0.0f;
    juce::HyperlinkButton webLink;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AboutWindow)
};
