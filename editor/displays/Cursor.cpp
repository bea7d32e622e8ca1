/*
 * Draws the marker line at a brightness taken from a HoverFade that a timer steps toward lit
 * whenever the display marks the cursor hovered or its label reports focus. Each hover change is
 * broadcast to the label as a focus message, and the label's own focus messages set
 * focusedByLabel.
 */
#include "editor/displays/Cursor.h"

#include "editor/ControlMessage.h"

Cursor::Cursor()
{
    setSize (5, 25);
    startTimer (HoverFade::tickMilliseconds);
}

void Cursor::setHovered (bool isHovered)
{
    hovered = isHovered;
    sendMessage (focusMessageName, focusValue (isHovered));
    repaint();
}

void Cursor::setHorizontal()
{
    vertical = false;
}

void Cursor::sendMessage (const juce::String& name, const juce::String& value)
{
    sendActionMessage (ControlMessage::build ({}, name, value));
}

void Cursor::actionListenerCallback (const juce::String& message)
{
    const auto received = ControlMessage::parse (message);

    // Only focus messages matter here, and only "TRUE" lights the cursor.
    if (received.name == focusMessageName)
        focusedByLabel = received.value == focusValue (true);
}

void Cursor::timerCallback()
{
    if (fade.step (hovered || focusedByLabel))
        repaint();
}

void Cursor::resized()
{
    // Integer halving puts the line of a 5-pixel-wide cursor at x = 2.
    const auto w = (float) (getWidth() / 2);
    const auto h = (float) (getHeight() / 2);

    line = vertical ? juce::Line<float> (w, 0.0f, w, (float) getHeight())
                    : juce::Line<float> (0.0f, h, (float) getWidth(), h);
}

void Cursor::paint (juce::Graphics& g)
{
    g.setColour (juce::Colours::white.withAlpha (fade.getAlpha()));
    g.drawLine (line, hovered ? hoveredThickness : restingThickness);
}
