#pragma once

#include "editor/displays/OptionsMenu.h"
#include "editor/displays/Oscilloscope.h"
#include "engine/PluginProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>

/** The scope's frame: the oscilloscope over its whole area and, in the top-left
    corner, the options menu whose four switches choose the bands shown and
    whether they are stacked. The frame follows those four parameters, whoever
    changes them, and lays the oscilloscope out again on the message thread. */
struct WindowWrapperOscilloscope : public juce::Component,
                                   public juce::AudioProcessorValueTreeState::Listener,
                                   private juce::Timer
{
    explicit WindowWrapperOscilloscope (audio_plugin::AudioPluginAudioProcessor& processor);
    ~WindowWrapperOscilloscope() override;

    void resized() override;

    /** Any thread: refreshes at once on the message thread, otherwise raises a
        flag that the frame's timer picks up there. */
    void parameterChanged (const juce::String& parameterID, float newValue) override;

    /** Passes the four display options' current values to the oscilloscope. */
    void refreshFromParameters();

    audio_plugin::AudioPluginAudioProcessor& pluginProcessor;
    Oscilloscope oscilloscope;
    OptionsMenu optionsMenu;

private:
    void buildOptionsMenu();
    void timerCallback() override;

    std::atomic<bool> refreshPending { false };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WindowWrapperOscilloscope)
};
