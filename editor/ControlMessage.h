#pragma once

#include <juce_core/juce_core.h>

/** The text by which the editor's components tell each other about control changes.

    A message is three fields joined by ":::::": the sender's band ("LOW", "MID",
    "HIGH" or nothing), the message name and the value, left-padded with 'x' to 5,
    10 and 10 characters. Longer values are kept whole, so only the value field
    grows. A receiver cuts the fields back out by position and drops every 'x'.

    Sending:   sendActionMessage (ControlMessage::build (bandName, "DEPTH", juce::String (slider.getValue())));
    Receiving: const auto message = ControlMessage::parse (text);
               if (message.name == "DEPTH") lfo.depth = message.getDouble();
*/
struct ControlMessage
{
    juce::String band;  // "LOW", "MID", "HIGH", or empty when the sender is not a band strip
    juce::String name;  // e.g. "DEPTH", "FOCUS"
    juce::String value; // e.g. "50", "1", "HIGH", or empty

    /** The message text for the three fields. */
    static juce::String build (const juce::String& band, const juce::String& name, const juce::String& value);

    /** Cuts a message text into its fields; a text too short for a field leaves it empty. */
    static ControlMessage parse (const juce::String& text);

    /** The value's leading integer as C's atoi reads it (0 when the text is not a
        number), saturated at the limits of int. Used for combo-box indexes. */
    int getInt() const;

    /** A switch value: true when getInt() is not 0, so "0", an empty value and any
        text that is not a number read as off. */
    bool getFlag() const;

    /** The value as a real number (juce::String::getDoubleValue). */
    double getDouble() const;
};
