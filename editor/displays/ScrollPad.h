#pragma once

#include "engine/PluginProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

/** The strip along the bottom of the scope: a glowing bar on a track marks the
    time window that the scope channels show. Dragging the bar moves it, dragging
    near an end resizes it, a steep vertical drag narrows (up) or widens (down)
    it, and a double-click resets it. The bar's width sets the zoom, its position
    the scroll offset.

    The two ends live in the "Scope Point 1" and "Scope Point 2" parameters (in
    percent of the pad's width) through two sliders that are never shown; every
    change of the window is announced with "SCROLLBAR". */
struct ScrollPad : public juce::Component,
                   public juce::Slider::Listener,
                   public juce::ActionBroadcaster
{
    explicit ScrollPad (audio_plugin::AudioPluginAudioProcessor& processor);

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;
    void sliderValueChanged (juce::Slider*) override;

    /** Beats across a channel's width. */
    float getZoom() const noexcept { return zoom; }

    /** 0 while the window is centred on the pad, falling by 1 for every widest
        window width it moves to the right. */
    float getScrollOffset() const noexcept;

    void sendMessage (const juce::String& name, const juce::String& value);

    audio_plugin::AudioPluginAudioProcessor& pluginProcessor;

    float leftEdge = 0.0f;
    float rightEdge = 0.0f;
    int windowCentreX = 0;
    float windowWidth = 100.0f;
    int minWindowWidth = 80;
    int defaultWindowWidth = 160;
    int maxWindowWidth = 360;
    float minZoom = 0.5f;
    float zoom = 1.0f;
    float maxZoom = 10.0f;
    float dragStepScale = 10.0f;

    bool grabLeft = false;
    bool grabRight = false;
    bool moving = false;
    float downX = 0.0f;
    float lastX = 0.0f;
    float lastY = 0.0f;
    float leftAtDown = 0.0f;
    float rightAtDown = 0.0f;

    juce::Slider point1Slider;
    juce::Slider point2Slider;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> point1Attachment;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> point2Attachment;

private:
    // The host's change gesture on each point that the press or double-click at
    // hand may move. Declared after the attachments, so one still open ends through them.
    std::optional<juce::Slider::ScopedDragNotification> point1Gesture, point2Gesture;

    float percentToPixels (double percent) const noexcept;
    void writeEdge (juce::Slider& slider, float edge);
    void readWindowFromSliders();
    void setWindowEdges (float left, float right);
    void publishWindow();
    void dragTo (int x, int y);
    void moveWindowTo (int x, int y);
    void resetWindow();
    void beginGestures (bool onPoint1, bool onPoint2);
    void endGestures();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ScrollPad)
};
