#include "editor/displays/FreqLabel.h"

#include "editor/ControlMessage.h"
#include "editor/displays/Cursor.h"

#include <cmath>
#include <limits>

namespace
{
constexpr float cornerSize = 3.0f;
constexpr float outlineThickness = 1.0f;
constexpr float kiloHertzThreshold = 999.0f;
const juce::Colour boxColour { 0xFF000000 };
const juce::Colour outlineColour { 0xFF555555 };
const juce::Colour editingTextColour { 0xFFFAEBD7 };
} // namespace

FreqLabel::FreqLabel()
{
    setSize (width, height);

    label.setColour (juce::Label::backgroundColourId, juce::Colours::transparentBlack);
    label.setColour (juce::Label::textColourId, juce::Colours::white);
    label.setColour (juce::Label::textWhenEditingColourId, editingTextColour);
    label.setJustificationType (juce::Justification::centred);
    label.setEditable (false, true, false);
    label.addListener (this);
    // The inner label and its editor are part of this box for hovering.
    label.addMouseListener (this, true);
    addAndMakeVisible (label);

    startTimer (HoverFade::tickMilliseconds);
}

juce::String FreqLabel::formatFrequency (float hz)
{
    if (hz <= kiloHertzThreshold)
        return juce::String (hz) + " Hz";

    return juce::String (juce::roundToInt (hz / 10.0f) / 100.0) + " kHz";
}

void FreqLabel::setFrequency (float hz)
{
    shownFrequency = hz;
    label.setText (formatFrequency (hz), juce::dontSendNotification);
}

std::optional<double> FreqLabel::parseFrequency (const juce::String& typed)
{
    const auto text = typed.toLowerCase().removeCharacters (" hz");

    if (! text.containsAnyOf ("0123456789"))
        return std::nullopt;

    double hz = 0.0;

    if (text.containsOnly ("0123456789"))
        hz = text.getDoubleValue();
    else if (! text.containsChar ('k'))
        hz = std::nearbyint (text.getDoubleValue()); // halves go to even
    else
        hz = text.removeCharacters ("k").getDoubleValue() * 1000.0;

    // An overflowing number stays the largest finite one, for the range to clamp;
    // it must never turn into text that no longer reads as a number.
    constexpr auto largest = std::numeric_limits<double>::max();
    return juce::jlimit (-largest, largest, hz);
}

void FreqLabel::labelTextChanged (juce::Label*)
{
    if (const auto hz = parseFrequency (label.getText()))
        sendMessage (getName(), juce::String (*hz));
    else
        setFrequency (shownFrequency); // nothing usable typed: show the crossover again
}

void FreqLabel::sendMessage (const juce::String& name, const juce::String& value)
{
    sendActionMessage (ControlMessage::build ({}, name, value));
}

void FreqLabel::actionListenerCallback (const juce::String& message)
{
    const auto received = ControlMessage::parse (message);

    if (received.name == Cursor::focusMessageName)
        focusedByCursor = received.value == Cursor::focusValue (true);
}

void FreqLabel::mouseEnter (const juce::MouseEvent&)
{
    if (isMouseButtonDown (true))
        return;

    hovered = true;
    sendMessage (Cursor::focusMessageName, Cursor::focusValue (true));
}

void FreqLabel::mouseExit (const juce::MouseEvent&)
{
    if (isMouseOver (true))
        return;

    hovered = false;
    sendMessage (Cursor::focusMessageName, Cursor::focusValue (false));
}

void FreqLabel::timerCallback()
{
    // A label being typed into stays in full sight wherever the pointer goes: it
    // takes the keys until the edit ends.
    const auto editing = label.isBeingEdited();
    fade.step (hovered || focusedByCursor || editing);
    fadeAlpha = editing ? 1.0f : fade.getAlpha();
    setAlpha (fadeAlpha);
}

void FreqLabel::visibilityChanged()
{
    // A hidden label's edit ends as a click elsewhere ends it, also when the
    // editor never had the keyboard focus to lose.
    if (! isVisible())
        label.hideEditor (false);
}

void FreqLabel::paint (juce::Graphics& g)
{
    // While typing, the box is solid so the text stays readable.
    const auto opacity = label.isBeingEdited() ? 1.0f : fadeAlpha;
    const auto box = label.getBounds().toFloat();

    g.setColour (boxColour.withMultipliedAlpha (opacity));
    g.fillRoundedRectangle (box, cornerSize);
    g.setColour (outlineColour.withMultipliedAlpha (opacity));
    g.drawRoundedRectangle (box, cornerSize, outlineThickness);
}

void FreqLabel::resized()
{
    label.setBounds (getLocalBounds());
}
