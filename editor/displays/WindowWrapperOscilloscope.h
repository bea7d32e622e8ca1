#pragma once

#include "editor/displays/Oscilloscope.h"
#include "editor/displays/OptionsMenu.h"
#include "engine/PluginProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The scope's frame: the oscilloscope over its whole area and, in the top-left
    corner, the options menu whose four switches choose the bands shown and
    whether they are stacked. The frame follows those four parameters, whoever
    changes them, and lays the oscilloscope out again on the message thread. */
struct WindowWrapperOscilloscope : public juce::Component,
                                   public juce::AudioProcessorValueTreeState::Listener,
                                   private juce::AsyncUpdater
{
    explicit WindowWrapperOscilloscope (audio_plugin::AudioPluginAudioProcessor& processor);
    ~WindowWrapperOscilloscope() override;

    void resized() override;

    /** Any thread: refreshes at once on the message thread, otherwise hands the
        refresh to it. */
    void parameterChanged (const juce::String& parameterID, float newValue) override;

    /** Passes the four display options' current values to the oscilloscope. */
    void refreshFromParameters();

    audio_plugin::AudioPluginAudioProcessor& pluginProcessor;
    Oscilloscope oscilloscope;
    OptionsMenu optionsMenu;

private:
    void buildOptionsMenu();
    void handleAsyncUpdate() override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WindowWrapperOscilloscope)
};
