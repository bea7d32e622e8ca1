#include "editor/displays/ScrollPad.h"

#include "editor/ControlMessage.h"

#include <cmath>

namespace
{
constexpr int grabMargin = 5;             // pixels inside each end that still grab that end
constexpr float steepDragDegrees = 60.0f; // a move at least this steep zooms instead of scrolling
constexpr float degreesPerRadian = 57.29578f;

const juce::Colour trackColour { 0xFF555555 };
const juce::Colour windowColour { 0xFF7A97F3 };
} // namespace

ScrollPad::ScrollPad (audio_plugin::AudioPluginAudioProcessor& processor)
    : pluginProcessor (processor)
{
    for (auto* slider : { &point1Slider, &point2Slider })
    {
        slider->setSliderStyle (juce::Slider::LinearHorizontal);
        slider->setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
        slider->addListener (this);
    }

    // The attachments notify this pad synchronously with the stored values; the
    // sliders are never added as children, so they are neither drawn nor clicked.
    auto& state = pluginProcessor.valueTreeState;
    point1Attachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (
        state, paramNames().at (ParamKey::scopePoint1), point1Slider);
    point2Attachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (
        state, paramNames().at (ParamKey::scopePoint2), point2Slider);
}

float ScrollPad::getScrollOffset() const noexcept
{
    if (maxWindowWidth <= 0)
        return 0.0f;

    const auto halfSpan = (float) maxWindowWidth * 0.5f;
    const auto trackLeft = (float) getWidth() * 0.5f - halfSpan;
    return 0.5f - ((float) windowCentreX - trackLeft) / (float) maxWindowWidth;
}

void ScrollPad::sendMessage (const juce::String& name, const juce::String& value)
{
    sendActionMessage (ControlMessage::build ({}, name, value));
}

float ScrollPad::percentToPixels (double percent) const noexcept
{
    return (float) ((double) getWidth() * percent / 100.0);
}

void ScrollPad::writeEdge (juce::Slider& slider, float edge)
{
    // A pad without width has no pixels to convert; it keeps the stored window.
    // The value goes on at once, so that it reaches the host inside its gesture.
    if (getWidth() > 0)
        slider.setValue ((double) (edge / (float) getWidth() * 100.0f), juce::sendNotificationSync);
}

void ScrollPad::readWindowFromSliders()
{
    setWindowEdges (percentToPixels (point1Slider.getValue()), percentToPixels (point2Slider.getValue()));
}

void ScrollPad::setWindowEdges (float left, float right)
{
    leftEdge = left;
    rightEdge = right;
    windowCentreX = (int) ((left + right) * 0.5f);
    windowWidth = right - left;
    publishWindow();
}

void ScrollPad::publishWindow()
{
    windowWidth = rightEdge - leftEdge;

    // A pad too narrow to offer a range of widths keeps the zoom of the narrowest window.
    const auto widthRange = (float) (maxWindowWidth - minWindowWidth);
    zoom = widthRange > 0.0f ? (maxZoom - minZoom) * (windowWidth - (float) minWindowWidth) / widthRange + minZoom
                             : minZoom;

    sendMessage ("SCROLLBAR", {});
}

void ScrollPad::resized()
{
    // The limits follow the new width before the window is published, so the
    // zoom the channels receive is the one every later publication agrees with.
    maxWindowWidth = (int) ((float) getWidth() * 0.95f);
    defaultWindowWidth = (int) ((float) getWidth() * 0.4f);
    readWindowFromSliders();
}

void ScrollPad::mouseDown (const juce::MouseEvent& event)
{
    const auto x = event.getMouseDownX();
    downX = lastX = (float) x;
    lastY = (float) event.getMouseDownY();
    leftAtDown = leftEdge;
    rightAtDown = rightEdge;

    const auto position = (float) x;
    grabLeft = position < leftEdge + grabMargin;
    grabRight = position > rightEdge - grabMargin;
    moving = ! grabLeft && ! grabRight;

    beginGestures (grabLeft || moving, grabRight || moving);
}

void ScrollPad::mouseDrag (const juce::MouseEvent& event)
{
    dragTo (event.x, event.y);
    repaint();
}

void ScrollPad::mouseUp (const juce::MouseEvent&)
{
    endGestures();
}

void ScrollPad::mouseDoubleClick (const juce::MouseEvent&)
{
    beginGestures (true, true);
    resetWindow();
    endGestures();
}

void ScrollPad::beginGestures (bool onPoint1, bool onPoint2)
{
    // Each point's attachment passes its slider's drag on to the host as a gesture.
    if (onPoint1)
        point1Gesture.emplace (point1Slider);

    if (onPoint2)
        point2Gesture.emplace (point2Slider);
}

void ScrollPad::endGestures()
{
    point1Gesture.reset();
    point2Gesture.reset();

    // The stored ends place the window again.
    readWindowFromSliders();
    repaint();
}

void ScrollPad::dragTo (int x, int y)
{
    const auto width = getWidth();
    const auto half = width / 2;
    const auto leftLimit = (float) half - (float) maxWindowWidth * 0.5f;
    const auto rightLimit = (float) half + (float) maxWindowWidth * 0.5f;
    const auto leftLimitInt = (int) leftLimit;
    const auto minWidth = (float) minWindowWidth;

    if (grabLeft)
    {
        leftEdge = juce::jmax ((float) x, leftLimit);

        if (rightEdge - leftEdge < minWidth)
            leftEdge = rightEdge - minWidth;

        windowCentreX = (int) ((leftEdge + rightEdge) * 0.5f);
        windowWidth = rightEdge - leftEdge;
        writeEdge (point1Slider, leftEdge);
    }

    if (grabRight)
    {
        rightEdge = juce::jmin ((float) x, rightLimit);

        if (rightEdge - leftEdge < minWidth)
            rightEdge = leftEdge + minWidth;

        windowCentreX = (int) ((leftEdge + rightEdge) * 0.5f);
        windowWidth = rightEdge - leftEdge;
        writeEdge (point2Slider, rightEdge);
    }

    if (moving)
        moveWindowTo (x, y);

    leftEdge = juce::jmax (leftEdge, (float) leftLimitInt);
    rightEdge = juce::jmin (rightEdge, (float) (width - leftLimitInt));
    publishWindow();
}

void ScrollPad::moveWindowTo (int x, int y)
{
    const auto width = getWidth();
    // The same limit as dragTo's: width / 2 truncates to the pad's middle pixel.
    const auto leftLimitInt = (int) ((float) (width / 2) - (float) maxWindowWidth * 0.5f);
    const auto dx = (float) x - lastX;
    const auto dy = (float) y - lastY;
    const auto distance = std::sqrt (dx * dx + dy * dy);

    if (distance > 1.0f)
    {
        const auto angle = std::abs (std::asin (juce::jlimit (-1.0f, 1.0f, dy / distance))) * degreesPerRadian;

        if (angle >= steepDragDegrees)
        {
            const auto step = (float) (int) (dragStepScale * angle / 90.0f);

            if (dy < 0.0f)
                windowWidth = juce::jmax (windowWidth - step, (float) minWindowWidth);
            else
                windowWidth = juce::jmin (windowWidth + step, (float) maxWindowWidth);
        }
    }

    // The window follows the mouse with the offset it had at the press.
    const auto grabOffset = (int) (downX - (float) (int) ((leftAtDown + rightAtDown) * 0.5f));
    auto centre = (float) (x - grabOffset);

    // At a track end the window lies exactly on it; its centre, which moves in
    // whole pixels elsewhere, may then fall between pixels.
    const auto halfWidth = windowWidth * 0.5f;
    centre = juce::jmax (centre, (float) leftLimitInt + halfWidth);
    centre = juce::jmin (centre, (float) (width - leftLimitInt) - halfWidth);

    windowCentreX = (int) centre;
    leftEdge = centre - halfWidth;
    rightEdge = centre + halfWidth;
    writeEdge (point1Slider, leftEdge);
    writeEdge (point2Slider, rightEdge);

    lastX = (float) x;
    lastY = (float) y;
}

void ScrollPad::resetWindow()
{
    windowCentreX = getWidth() / 2;
    const auto half = defaultWindowWidth / 2;
    leftEdge = (float) (windowCentreX - half);
    rightEdge = (float) (windowCentreX + half);
    writeEdge (point1Slider, leftEdge);
    writeEdge (point2Slider, rightEdge);
    publishWindow();
}

void ScrollPad::sliderValueChanged (juce::Slider*)
{
    // During the pad's own gestures its writes come back here; the window under
    // the mouse stays as dragged. Otherwise the stored ends (host, restored state,
    // the pad's writes when a gesture ends) place the window.
    if (! point1Gesture.has_value() && ! point2Gesture.has_value())
    {
        readWindowFromSliders();
        repaint();
    }

    sendMessage ("SCROLLBAR", {});
}

void ScrollPad::paint (juce::Graphics& g)
{
    const auto centreY = (float) getHeight() * 0.5f;
    const auto halfSpan = (float) maxWindowWidth * 0.5f;
    const auto padCentre = (float) getWidth() * 0.5f;

    auto strokeType = [] (float thickness) {
        return juce::PathStrokeType (thickness, juce::PathStrokeType::beveled, juce::PathStrokeType::rounded);
    };

    juce::Path track;
    track.startNewSubPath (padCentre - halfSpan, centreY);
    track.lineTo (padCentre + halfSpan, centreY);
    g.setColour (trackColour.withMultipliedBrightness (0.4f));
    g.strokePath (track, strokeType (6.0f));

    juce::Path window;
    window.startNewSubPath (leftEdge, centreY);
    window.lineTo (rightEdge, centreY);

    // A soft halo: wide faint strokes first, each narrower one brighter.
    constexpr int glowSteps = 6;

    for (int i = 0; i < glowSteps; ++i)
    {
        const auto alpha = 255.0f * (0.1f + 0.85f * (float) (i * i) / (float) ((glowSteps * glowSteps)));
        g.setColour (windowColour.withAlpha ((juce::uint8) std::nearbyint (alpha)));
        g.strokePath (window, strokeType ((float) (glowSteps - i)));
    }

    const auto bounds = window.getBounds();
    const auto endColour = windowColour.withMultipliedBrightness (0.8f);

    // A bar of no length has no direction for a gradient; its dot takes the end colour.
    if (bounds.getWidth() >= 1.0f)
    {
        juce::ColourGradient core (endColour, bounds.getBottomLeft(), endColour, bounds.getTopRight(), false);
        core.addColour (0.25, windowColour.withBrightness (0.7f));
        core.addColour (0.5, windowColour.withBrightness (0.6f));
        core.addColour (0.75, windowColour.withBrightness (0.7f));
        g.setGradientFill (core);
    }
    else
    {
        g.setColour (endColour);
    }

    g.strokePath (window, strokeType (2.0f));
}
