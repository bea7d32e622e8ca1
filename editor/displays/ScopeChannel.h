#pragma once

#include "editor/ControlMessage.h"
#include "editor/displays/ScrollPad.h"
#include "engine/WavetableLfo.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

/** One band's picture in the scope: the shape of the band's oscillator as a
    filled, outlined curve over a beat grid, across the time window that the
    scroll pad selects.

    The channel keeps an oscillator of its own that reads no parameter: the
    band strip's messages set it, so the picture follows the strip's controls.
    Of its cycle, only the entries the picture shows are computed.
    It also follows "FOCUS" (which strip has the mouse) and "SCROLLBAR" (the
    scroll pad's window). The engine is read once, when the channel is built:
    the band, the tempo and the sample rate. */
struct ScopeChannel : public juce::Component,
                      public juce::ActionListener
{
    /** Stand-ins for an engine that has not yet reported a tempo or a sample rate. */
    static constexpr double fallbackBpm = 120.0;
    static constexpr double fallbackSampleRate = 48000.0;

    ScopeChannel (juce::AudioProcessorValueTreeState& state,
                  const WavetableLfo* engineLfo,
                  ScrollPad* scrollPad);

    void paint (juce::Graphics&) override;
    void resized() override;
    void actionListenerCallback (const juce::String& message) override;

    /** Set by the scope's layouts: stacked channels paint their own rounded
        background, overlaid ones let the panel show through. */
    bool drawBackground = true;

    juce::AudioProcessorValueTreeState& valueTreeState;
    const WavetableLfo* engineLfo;
    WavetableLfo lfo;
    double sampleRate;
    double bpm;
    ScrollPad* scrollPad;

    float zoom = 1.0f;
    float scrollOffset = 1.0f;
    bool focused = false;
    bool bypassed = false;
    int decimation = 8;
    float pixelsPerBeat = 1.0f;
    float gridSpan = 1.0f;

    juce::Path outlinePath;
    juce::Path areaPath;
    juce::Array<float> displayValues;
    juce::Colour outlineColour;
    juce::ColourGradient fillGradient;

private:
    int getBand() const noexcept;
    bool applyOscillatorSetting (const ControlMessage& message);
    void updateBandStyle();
    void readBypass();
    void drawBeatGrid (juce::Graphics&);
    void rebuildWaveform();
    juce::Array<float> scaleDisplayTable();
    void buildWaveformPaths();
    void drawWaveform (juce::Graphics&);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ScopeChannel)
};
