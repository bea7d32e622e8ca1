#pragma once

#include "editor/displays/Cursor.h"
#include "editor/displays/FreqLabel.h"
#include "engine/Parameters.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <optional>

/** The band layout over a logarithmic frequency axis (20 Hz to 20 kHz) and a
    level axis (-30 to +30 dB): each band a filled region between its crossovers
    with its top at the band's output gain. Cursors mark the two crossovers and
    the three band gains; dragging one moves a transparent slider that the
    display places under the mouse and that is attached to the parameter. Two
    labels show the crossover frequencies and take typed ones.

    Mute, solo, bypass and focus arrive as control messages from the band strips
    and the global controls; crossovers and gains come through the attachments.
    Following a parameter never writes one: only a drag or a typed frequency does,
    and the host hears each as one change gesture on every parameter it sets. */
struct FrequencyResponse : public juce::Component,
                           private juce::Slider::Listener,
                           public juce::ActionListener
{
    explicit FrequencyResponse (juce::AudioProcessorValueTreeState&);

    /** The area inside the given bounds that the two axes map onto, leaving room
        for the level labels on the left and the frequency labels below. */
    static juce::Rectangle<float> plotAreaWithin (juce::Rectangle<float> bounds);

    /** Where a frequency lies along the axis, 0 at 20 Hz and 1 at 20 kHz. */
    static float frequencyToProportion (float hz);
    static double proportionToFrequency (double proportion);

    static constexpr float minFrequency = 20.0f;
    static constexpr float maxFrequency = 20000.0f;

    /** Keeps the crossover labels out of the given area (in this component's
        coordinates), where something in front of the display takes the mouse. */
    void keepLabelsClearOf (juce::Rectangle<int> area);

    void paint (juce::Graphics&) override;
    void resized() override;

    void mouseMove (const juce::MouseEvent&) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

    void actionListenerCallback (const juce::String& message) override;

private:
    enum class Crossover
    {
        low,
        high
    };

    void sliderValueChanged (juce::Slider*) override;
    void sliderDragStarted (juce::Slider*) override;
    void sliderDragEnded (juce::Slider*) override;

    void attachSliders();
    void followCrossovers();
    void showCrossoverFrequencies();
    void dragCrossover (const juce::Slider& handle);
    void moveCrossover (Crossover, double hz);
    void setCrossover (Crossover, double hz);
    juce::Slider& crossoverSlider (Crossover) noexcept;
    Cursor& crossoverCursor (Crossover) noexcept;
    void beginGesture (Crossover);
    void endGesturesUnlessDragging();
    void updateSoloedOut();
    void updateGeometry();
    void placeFrequencyLabels();
    void handleHover (const juce::MouseEvent&);
    void hoverAt (std::optional<juce::Point<int>> mouse);
    void lightOnly (const Cursor& dragged);

    bool isHidden (int band) const noexcept;
    bool isShown (Crossover) const noexcept;
    float frequencyToX (float hz) const noexcept;
    float gainToY (float db) const noexcept;
    juce::Range<float> bandEdges (int band) const noexcept;

    void drawDbGrid (juce::Graphics&);
    void drawFrequencyGrid (juce::Graphics&);
    void drawBands (juce::Graphics&);
    void drawBand (juce::Graphics&, int band);

    static constexpr int numBands = BandLayout::numBands;

    float readParameter (int key) const;

    juce::AudioProcessorValueTreeState& valueTreeState;

    std::array<bool, numBands> solo {};
    std::array<bool, numBands> mute {};
    std::array<bool, numBands> soloedOut {};
    std::array<bool, numBands> bypass {};
    std::array<bool, numBands> focus {};

    Cursor lowCursor, highCursor;
    std::array<Cursor, numBands> gainCursors;
    FreqLabel lowFreqLabel, highFreqLabel;

    float lowCrossoverHz = 0.0f, highCrossoverHz = 0.0f;
    std::array<float, numBands> bandGainDb {};
    float lowCrossoverX = 0.0f, highCrossoverX = 0.0f;
    std::array<float, numBands> bandTopY {};
    juce::Rectangle<float> plotArea;
    juce::Rectangle<int> labelKeepOut;

    // Never shown: they hold the crossover parameters in Hz.
    juce::Slider lowCrossoverSlider, highCrossoverSlider;
    // Transparent drag handles that the display places under the mouse while it
    // is over a cursor. The position sliders hold a crossover as a proportion of
    // the axis and are bound to nothing.
    juce::Slider lowPositionSlider, highPositionSlider;
    std::array<juce::Slider, numBands> gainSliders;

    // The position handle being dragged, where it was grabbed, and where each
    // crossover was then (low, high). A press over two lines' zones cannot tell
    // them apart: until the drag's direction picks one, no crossover is dragged.
    const juce::Slider* handleInHand = nullptr;
    double proportionAtPress = 0.0;
    std::array<double, 2> crossoversAtPress {};
    std::optional<Crossover> draggedCrossover;

    using SliderAttachment = juce::AudioProcessorValueTreeState::SliderAttachment;
    std::unique_ptr<SliderAttachment> lowCrossoverAttachment, highCrossoverAttachment;
    std::array<std::unique_ptr<SliderAttachment>, numBands> gainAttachments;

    // The host's change gesture on each crossover that the drag or typed frequency
    // at hand sets, low then high: begun before its first value, ended after its
    // last. Declared after the attachments, so one still open ends through them.
    std::array<std::optional<juce::Slider::ScopedDragNotification>, 2> crossoverGestures;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FrequencyResponse)
};
