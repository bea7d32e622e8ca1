/*
 * Helpers shared by the scope tests. They build a left-button mouse event for calling a
 * component's handlers directly, set and read processor parameters by key in their own units, and
 * record every message a broadcaster sends, in order.
 */
#pragma once

#include "engine/PluginProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace scope_testing
{
/** A mouse event on the component at (x, y), pressed at (downX, downY). */
inline juce::MouseEvent mouseAt (juce::Component& component, int x, int y, int downX, int downY, int clicks = 1)
{
    // One timestamp serves as both the event time and the press time.
    const auto now = juce::Time::getCurrentTime();
    // The last field marks the event as dragged whenever its position differs from the press
    // point.
    return { juce::Desktop::getInstance().getMainMouseSource(),
             { (float) x, (float) y },
             juce::ModifierKeys::leftButtonModifier,
             juce::MouseInputSource::defaultPressure,
             juce::MouseInputSource::defaultOrientation,
             juce::MouseInputSource::defaultRotation,
             juce::MouseInputSource::defaultTiltX,
             juce::MouseInputSource::defaultTiltY,
             &component,
             &component,
             now,
             { (float) downX, (float) downY },
             now,
             clicks,
             x != downX || y != downY };
}

inline void setParameter (audio_plugin::AudioPluginAudioProcessor& processor, ParamKey key, float value)
{
    // `paramNames().at` throws for a key that has no name.
    auto* parameter = processor.valueTreeState.getParameter (paramNames().at (key));
    // The value is given in the parameter's own range and converted to 0–1 before it is set, so
    // host listeners are notified too.
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

inline float parameterValue (audio_plugin::AudioPluginAudioProcessor& processor, ParamKey key)
{
    // Reads the raw value, in the parameter's own units, so setting 40 reads back as 40.
    return processor.valueTreeState.getRawParameterValue (paramNames().at (key))->load();
}

/** Collects the messages a broadcaster sends. */
struct MessageLog : public juce::ActionListener
{
    void actionListenerCallback (const juce::String& message) override { messages.add (message); }
    juce::StringArray messages;
};
} // namespace scope_testing
