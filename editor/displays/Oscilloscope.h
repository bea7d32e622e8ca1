#pragma once

#include "editor/displays/ScopeChannel.h"
#include "editor/displays/ScrollPad.h"
#include "engine/PluginProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <utility>

/** The black scope panel: the three band previews, overlaid in one area or
    stacked in rows, above the scroll pad that chooses their time window. */
struct Oscilloscope : public juce::Component
{
    explicit Oscilloscope (audio_plugin::AudioPluginAudioProcessor& processor);

    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;
    void resized() override;

    /** Shows the chosen bands, stacked in rows or overlaid, and lays them out again. */
    void setDisplayOptions (bool shouldShowLow, bool shouldShowMid, bool shouldShowHigh, bool shouldStack);

    void layoutStacked();
    void layoutOverlaid();

    audio_plugin::AudioPluginAudioProcessor& pluginProcessor;

    // Declared before the channels, which follow it: it is built first and goes last.
    ScrollPad scrollPad;
    ScopeChannel lowChannel;
    ScopeChannel midChannel;
    ScopeChannel highChannel;

    juce::Rectangle<int> channelArea;
    bool showLow = true;
    bool showMid = true;
    bool showHigh = true;
    bool stacked = false;

private:
    void layoutChannels();
    void computeChannelArea();
    std::array<std::pair<ScopeChannel*, bool>, 3> channelsAndVisibility() noexcept;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Oscilloscope)
};
