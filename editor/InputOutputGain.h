#pragma once

#include "editor/lookandfeel/InOutLookAndFeel.h"
#include "engine/PluginProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

/** A vertical gain fader laid over a two-column segmented level meter, with the
    fader's value as text underneath.

    The meter reads the engine's input or output level (left and right) every 33 ms.
    Its segments are windows in a black mask drawn over a dim gradient; the lit part
    of each column is filled with a bright copy of the same gradient and ends on a
    segment edge. The owner attaches `gainSlider` to its gain parameter. */
struct InputOutputGain : public juce::Component,
                         public juce::Timer,
                         public juce::Slider::Listener
{
    explicit InputOutputGain (audio_plugin::AudioPluginAudioProcessor& processor);
    ~InputOutputGain() override;

    /** "INPUT" or "OUTPUT": which of the engine's meters this one shows. */
    void setSource (const juce::String& source);

    /** Reads both meter channels and recomputes the lit part of each column. */
    void updateLevels();

    /** Renders the segment mask for the given area and collects its segment edges. */
    void buildMeterImage (juce::Rectangle<float> area);

    /** Green at the bottom, yellow at three quarters, red at the top, each colour's
        brightness multiplied by brightnessFactor. */
    static juce::ColourGradient makeMeterGradient (juce::Rectangle<float> area, float brightnessFactor);

    /** The fader's text: "+" before a positive value, " dB" after exactly 0. */
    static juce::String gainText (float gainDb);

    /** A lit height (pixels from the meter's bottom) dropped to the segment edge
        below it when it lies between two edges; 0 and heights at or above the top
        edge stay as they are. */
    float snapToSegmentEdge (float height) const;

    void paint (juce::Graphics&) override;
    void resized() override;
    void timerCallback() override;
    void sliderValueChanged (juce::Slider*) override;

    audio_plugin::AudioPluginAudioProcessor& pluginProcessor;
    juce::Slider gainSlider;
    InOutLookAndFeel inOutLookAndFeel;

    float gainValue = 0.0f;
    juce::Rectangle<float> meterArea, gainTextArea;
    float levelLeft = minimumLevelDb, levelRight = minimumLevelDb;
    float barHeightLeft = 0.0f, barHeightRight = 0.0f;

    static constexpr int segmentStart = 0;     // kept free of segment windows at both ends of the mask
    static constexpr float segmentStep = 3.5f; // truncated when it advances, so the pitch is 3 pixels
    static constexpr float segmentHeight = 1.5f;
    float segmentWidth = 10.0f;
    std::vector<float> segmentPositions; // lower edges of the windows in mask coordinates, ascending

    juce::Rectangle<float> barLeft, barRight;
    juce::String meterSource { "NA" };
    juce::ColourGradient dimGradient, brightGradient;
    juce::Image meterImage;

    static constexpr float minimumLevelDb = -60.0f; // the meter's bottom; 0 dB is its top
    static constexpr int gainTextHeight = 15;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InputOutputGain)
};
