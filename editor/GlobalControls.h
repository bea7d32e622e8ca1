#pragma once

#include "editor/BandControl.h"
#include "editor/InputOutputGain.h"
#include "engine/PluginProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>

/** The lower panel of the editor: from left to right the input fader with its meter,
    the row labels, the LOW, MID and HIGH band strips and the output fader.

    It binds every control of its children to its parameter and tells the scope
    channels and the frequency display which band strip the mouse is over, with the
    "FOCUS" ControlMessage ("LOW", "MID", "HIGH" or "NONE"). */
struct GlobalControls : public juce::Component,
                        public juce::ActionBroadcaster
{
    explicit GlobalControls (audio_plugin::AudioPluginAudioProcessor& processor);
    ~GlobalControls() override;

    /** Sends a ControlMessage without a band to this panel's listeners. */
    void sendMessage (const juce::String& name, const juce::String& value);

    /** Sends "FOCUS" with the band strip under the mouse, "NONE" when there is none. */
    void sendFocusMessage();

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

    juce::AudioProcessorValueTreeState& valueTreeState;
    audio_plugin::AudioPluginAudioProcessor& pluginProcessor;

    InputOutputGain inputFader, outputFader;
    BandControl lowBand, midBand, highBand;

    juce::Rectangle<float> inputFaderArea, labelArea;
    std::array<juce::Rectangle<float>, 3> bandAreas;
    juce::Rectangle<float> outputFaderArea, rowArea;

private:
    using Store = juce::AudioProcessorValueTreeState;
    using BandKeys = std::array<int, BandLayout::numBands>;

    // Declared after the controls they bind, so they go first.
    juce::OwnedArray<Store::SliderAttachment> sliderAttachments;
    juce::OwnedArray<Store::ButtonAttachment> buttonAttachments;
    juce::OwnedArray<Store::ComboBoxAttachment> comboBoxAttachments;

    void attachParameters();
    void attachRow (CustomSlider BandControl::*slider, BandKeys keys);
    void attachRow (CustomToggle BandControl::*toggle, BandKeys keys);
    void attachRow (juce::ComboBox BandControl::*menu, BandKeys keys);

    template <typename Attachment, typename Control>
    void attach (juce::OwnedArray<Attachment>& attachments, Control& control, int key);

    std::array<BandControl*, BandLayout::numBands> bands();

    void drawRowLabels (juce::Graphics&);
    void drawBandNames (juce::Graphics&);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GlobalControls)
};
