#pragma once

#include "editor/lookandfeel/CustomSlider.h"
#include "editor/lookandfeel/CustomToggle.h"
#include "editor/lookandfeel/MultComboLookAndFeel.h"
#include "editor/lookandfeel/WaveComboLookAndFeel.h"

#include <juce_audio_processors/juce_audio_processors.h>

/** One band's column of controls: waveshape menu and INV, the skew, depth, rate
    (or note value), phase and band gain rows, and SYNC, BYP, SOLO and MUTE.

    The strip never touches a parameter itself (its owner attaches the controls);
    it reports every change of every control, by the user or by the host, as a
    ControlMessage carrying its band name. The rate row shows the free-running rate
    slider or, while SYNC is on, the note-value menu; SOLO and MUTE exclude each other. */
struct BandControl : public juce::Component,
                     public juce::Button::Listener,
                     public juce::ActionBroadcaster
{
    explicit BandControl (juce::AudioProcessorValueTreeState& state);
    ~BandControl() override;

    /** "LOW", "MID" or "HIGH": picks the band colour of every control, gives the
        toggles their captions and becomes the band field of every message. */
    void setBand (const juce::String& name);

    /** Sends the current value of all twelve controls, so new listeners catch up. */
    void broadcastAllValues();

    void paint (juce::Graphics&) override;
    void resized() override;
    void buttonClicked (juce::Button*) override;

    CustomSlider sliderRate, sliderPhase, sliderSkew, sliderDepth, sliderBandGain;
    CustomToggle toggleSync, toggleInvert, toggleBypass, toggleSolo, toggleMute;
    juce::ComboBox menuWaveshape, menuRhythm;

    juce::AudioProcessorValueTreeState& valueTreeState;
    int bandIndex = 0;
    juce::String bandName;
    bool syncEnabled = false;
    bool firstBuild = true;

    /** The control that the rate row lays out: sliderRate, or menuRhythm while synced. */
    juce::Component* rateOrRhythmControl = nullptr;

    WaveComboLookAndFeel waveComboLookAndFeel;
    MultComboLookAndFeel multComboLookAndFeel;

private:
    void buildToggleSync();
    void buildToggleInvert();
    void buildRateOrRhythm();
    void buildMenuWaveshape();
    void buildSliderPhase();
    void buildSliderSkew();
    void buildSliderDepth();
    void buildSliderBandGain();
    void buildToggleBypass();
    void buildToggleSolo();
    void buildToggleMute();

    void buildToggle (CustomToggle& toggle, const juce::String& messageName);
    void addSlider (CustomSlider& slider, const juce::String& messageName);
    void addMenuItems (juce::ComboBox& menu, int parameterKey);
    void layoutControls();
    void sendMessage (const juce::String& name, const juce::String& value);

    static juce::String toggleText (CustomToggle& toggle);
    static juce::String sliderText (const CustomSlider& slider);
    static juce::String menuText (const juce::ComboBox& menu);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BandControl)
};
