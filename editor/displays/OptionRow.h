#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** One toggle row of an OptionsMenu, bound to a boolean or two-choice parameter.
    The attachment is declared after the button so that it goes first. */
struct OptionRow
{
    juce::ToggleButton button;
    juce::String text;
    juce::String tooltip;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> attachment;
};
