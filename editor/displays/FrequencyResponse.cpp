#include "editor/displays/FrequencyResponse.h"

#include "editor/ControlMessage.h"
#include "editor/lookandfeel/BandColours.h"
#include "editor/lookandfeel/DrawingHelpers.h"
#include "engine/Parameters.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float minDb = -30.0f;
constexpr float dbSpan = 60.0f;
const std::array<float, 11> frequencyGridValues { 20, 40, 80, 160, 320, 640, 1300, 2500, 5100, 10000, 20000 };
const std::array<float, 11> dbGridValues { -30, -24, -18, -12, -6, 0, 6, 12, 18, 24, 30 };

constexpr float plotInset = 2.0f;
constexpr float frequencyLabelRoom = 20.0f;
constexpr float dbLabelRoom = 32.0f;
constexpr float rightRoom = 6.0f;

constexpr double positionInterval = 0.001;
constexpr int crossoverCursorWidth = 10;
constexpr int gainCursorHeight = 10;
constexpr float gainCursorShare = 0.75f;
constexpr int handleThickness = 5;
// How far, in pixels along the axis, a drag from two lines' zones at once goes
// before it picks one: more than a hand's wobble, less than a deliberate move.
constexpr double pickingTravel = 2.5;

constexpr int labelTop = 3;
constexpr int labelMargin = 5;
constexpr int labelsMinApart = 70;
constexpr int labelsHalfSpread = 37;

constexpr float focusedOpacity = 0.85f;
constexpr float unfocusedOpacity = 0.65f;
constexpr float bandSlope = 10.0f;
constexpr float bandCornerRadius = 10.0f;
constexpr float bandOutlineThickness = 2.0f;

const juce::Colour gridColour { 0xFFD3D3D3 };
constexpr float gridLineOpacity = 0.35f;
const juce::Colour backgroundColour { 0xFF03010D };
const juce::Colour borderColour { 0xFF2D2D2F };

float log2Span()
{
    return std::log2 (FrequencyResponse::maxFrequency) - std::log2 (FrequencyResponse::minFrequency);
}
} // namespace

FrequencyResponse::FrequencyResponse (juce::AudioProcessorValueTreeState& state)
    : valueTreeState (state)
{
    auto setUpHandle = [this] (juce::Slider& handle, juce::Slider::SliderStyle style) {
        handle.setSliderStyle (style);
        handle.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
        handle.setRange (0.0, 1.0, positionInterval);
        // A press grabs the cursor where it is and a drag moves it by the pointer's
        // travel: jumping to the pointer would change a setting on a mere click.
        handle.setSliderSnapsToMousePosition (false);
        handle.setAlpha (0.0f);
        addAndMakeVisible (handle);
        // A handle lies under the pointer while it hovers a cursor: the display must
        // hear the pointer move on over the handle, and leave the window from it.
        handle.addMouseListener (this, false);
    };

    // Each cursor lies directly behind its handle, so a handle placed over it takes the mouse.
    auto setUpCursor = [this] (Cursor& marker, juce::Slider& handle, const juce::String& name) {
        marker.setName (name);
        addAndMakeVisible (marker);
        marker.addMouseListener (this, true);
        marker.toBehind (&handle);
    };

    for (auto* hzSlider : { &lowCrossoverSlider, &highCrossoverSlider })
    {
        hzSlider->setSliderStyle (juce::Slider::LinearHorizontal);
        hzSlider->setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    }

    setUpHandle (lowPositionSlider, juce::Slider::LinearHorizontal);
    setUpCursor (lowCursor, lowPositionSlider, "LOW_CURSOR");
    setUpHandle (highPositionSlider, juce::Slider::LinearHorizontal);
    setUpCursor (highCursor, highPositionSlider, "HIGH_CURSOR");

    for (int band = 0; band < numBands; ++band)
    {
        setUpHandle (gainSliders[(size_t) band], juce::Slider::LinearVertical);
        gainCursors[(size_t) band].setHorizontal();
        setUpCursor (gainCursors[(size_t) band], gainSliders[(size_t) band], juce::String (BandLayout::bandNames[(size_t) band]) + "_GAIN_CURSOR");
    }

    lowFreqLabel.setName ("LOWFREQ");
    highFreqLabel.setName ("HIGHFREQ");

    for (auto* label : { &lowFreqLabel, &highFreqLabel })
    {
        label->addActionListener (this);
        addAndMakeVisible (*label);
        // A label lies over the top of its line: leaving the display from there
        // must put the hover out as leaving it from anywhere else does.
        label->addMouseListener (this, true);
    }

    // The attachments' first updates must reach no listener of ours: following
    // a parameter here would write the crossovers back.
    attachSliders();

    for (auto* slider : { &lowCrossoverSlider, &highCrossoverSlider, &lowPositionSlider, &highPositionSlider })
        slider->addListener (this);

    for (auto& slider : gainSliders)
        slider.addListener (this);

    followCrossovers();

    for (int band = 0; band < numBands; ++band)
    {
        mute[(size_t) band] = readParameter (BandLayout::muteKey (band)) != 0.0f;
        bypass[(size_t) band] = readParameter (BandLayout::bypassedKey (band)) != 0.0f;
        solo[(size_t) band] = readParameter (BandLayout::soloKey (band)) != 0.0f;
    }

    lowCursor.addActionListener (&lowFreqLabel);
    highCursor.addActionListener (&highFreqLabel);
    lowFreqLabel.addActionListener (&lowCursor);
    highFreqLabel.addActionListener (&highCursor);

    updateGeometry();
}

void FrequencyResponse::attachSliders()
{
    auto attach = [this] (int key, juce::Slider& slider) {
        return std::make_unique<SliderAttachment> (valueTreeState, paramNames().at (key), slider);
    };

    lowCrossoverAttachment = attach (ParamKey::lowMidCrossoverFreq, lowCrossoverSlider);
    highCrossoverAttachment = attach (ParamKey::midHighCrossoverFreq, highCrossoverSlider);

    for (int band = 0; band < numBands; ++band)
        gainAttachments[(size_t) band] = attach (BandLayout::outputGainKey (band), gainSliders[(size_t) band]);
}

float FrequencyResponse::readParameter (int key) const
{
    return valueTreeState.getRawParameterValue (paramNames().at (key))->load();
}

//==============================================================================
juce::Rectangle<float> FrequencyResponse::plotAreaWithin (juce::Rectangle<float> bounds)
{
    auto area = bounds.reduced (plotInset);
    area.removeFromBottom (frequencyLabelRoom);
    area.removeFromLeft (dbLabelRoom);
    area.removeFromRight (rightRoom);
    return area;
}

float FrequencyResponse::frequencyToProportion (float hz)
{
    // Clamped, so no frequency is ever taken as the logarithm of zero.
    const auto clamped = juce::jlimit (minFrequency, maxFrequency, hz);
    return (std::log2 (clamped) - std::log2 (minFrequency)) / log2Span();
}

double FrequencyResponse::proportionToFrequency (double proportion)
{
    return (double) minFrequency * std::pow (2.0, (double) log2Span() * proportion);
}

float FrequencyResponse::frequencyToX (float hz) const noexcept
{
    return plotArea.getX() + plotArea.getWidth() * frequencyToProportion (hz);
}

float FrequencyResponse::gainToY (float db) const noexcept
{
    // The scale sits one plot inset lower than the plot area. The dB grid, the band
    // tops and the gain handles all take their height from here, so they stay in line.
    return plotArea.getBottom() - (db - minDb) * plotArea.getHeight() / dbSpan + plotArea.getY();
}

juce::Range<float> FrequencyResponse::bandEdges (int band) const noexcept
{
    switch (band)
    {
        case 0: return { plotArea.getX(), lowCrossoverX };
        case 1: return { lowCrossoverX, highCrossoverX };
        default: return { highCrossoverX, plotArea.getRight() };
    }
}

bool FrequencyResponse::isHidden (int band) const noexcept
{
    return mute[(size_t) band] || soloedOut[(size_t) band];
}

bool FrequencyResponse::isShown (Crossover which) const noexcept
{
    // A crossover shows while a band on either side of it does.
    const auto below = which == Crossover::low ? 0 : 1;
    return ! (isHidden (below) && isHidden (below + 1));
}

//==============================================================================
void FrequencyResponse::sliderValueChanged (juce::Slider* slider)
{
    // The position sliders change only under the user's drag; the crossover
    // sliders follow the parameters and must not write anything back.
    if (slider == &lowPositionSlider || slider == &highPositionSlider)
        dragCrossover (*slider);
    else if (slider == &lowCrossoverSlider || slider == &highCrossoverSlider)
        followCrossovers();

    updateGeometry();
}

void FrequencyResponse::sliderDragStarted (juce::Slider* slider)
{
    if (slider != &lowPositionSlider && slider != &highPositionSlider)
    {
        for (int band = 0; band < numBands; ++band)
            if (slider == &gainSliders[(size_t) band])
                lightOnly (gainCursors[(size_t) band]);

        return;
    }

    handleInHand = slider;
    proportionAtPress = slider->getValue();
    crossoversAtPress = { lowPositionSlider.getValue(), highPositionSlider.getValue() };

    // Where the pointer is over both lines' zones, on one spot or close together,
    // the press cannot tell which line is meant, whichever handle lies in front:
    // the drag's first clear movement picks, left the low one, right the high one.
    if (lowCursor.isHovered() && highCursor.isHovered())
    {
        draggedCrossover.reset();
        return;
    }

    draggedCrossover = slider == &lowPositionSlider ? Crossover::low : Crossover::high;
    lightOnly (crossoverCursor (*draggedCrossover));

    // The host hears the crossover touched from the press on, as with any control.
    beginGesture (*draggedCrossover);
}

void FrequencyResponse::sliderDragEnded (juce::Slider* slider)
{
    if (slider != handleInHand)
        return;

    handleInHand = nullptr;
    endGesturesUnlessDragging();
    // The handle may have carried the other crossover; each takes its own again.
    followCrossovers();
}

void FrequencyResponse::dragCrossover (const juce::Slider& handle)
{
    const auto proportion = handle.getValue();

    if (&handle != handleInHand)
    {
        moveCrossover (&handle == &lowPositionSlider ? Crossover::low : Crossover::high, proportionToFrequency (proportion));
        return;
    }

    const auto travel = proportion - proportionAtPress;

    if (! draggedCrossover.has_value())
    {
        // A wobble of a pixel or two, or a move straight up or down, picks nothing yet.
        if (std::abs (travel) * (double) plotArea.getWidth() < pickingTravel)
            return;

        draggedCrossover = travel < 0.0 ? Crossover::low : Crossover::high;
        lightOnly (crossoverCursor (*draggedCrossover));
    }

    // The picked line moves by the pointer's travel from where it was at the press.
    moveCrossover (*draggedCrossover, proportionToFrequency (crossoversAtPress[(size_t) *draggedCrossover] + travel));
}

void FrequencyResponse::moveCrossover (Crossover which, double hz)
{
    if (std::isnan (hz))
        return;

    auto& moved = crossoverSlider (which);
    setCrossover (which, juce::jlimit (moved.getMinimum(), moved.getMaximum(), hz));

    // The crossovers stay ordered: the moved one pushes the other along.
    const auto value = moved.getValue();

    if (which == Crossover::low && value > highCrossoverSlider.getValue())
        setCrossover (Crossover::high, value);
    else if (which == Crossover::high && value < lowCrossoverSlider.getValue())
        setCrossover (Crossover::low, value);

    endGesturesUnlessDragging();
}

void FrequencyResponse::setCrossover (Crossover which, double hz)
{
    beginGesture (which);
    // At once, so that the value reaches the host inside its gesture.
    crossoverSlider (which).setValue (hz, juce::sendNotificationSync);
}

juce::Slider& FrequencyResponse::crossoverSlider (Crossover which) noexcept
{
    return which == Crossover::low ? lowCrossoverSlider : highCrossoverSlider;
}

Cursor& FrequencyResponse::crossoverCursor (Crossover which) noexcept
{
    return which == Crossover::low ? lowCursor : highCursor;
}

void FrequencyResponse::beginGesture (Crossover which)
{
    // The crossover's attachment passes its slider's drag on to the host as a gesture.
    if (auto& gesture = crossoverGestures[(size_t) which]; ! gesture.has_value())
        gesture.emplace (crossoverSlider (which));
}

void FrequencyResponse::endGesturesUnlessDragging()
{
    // A drag's gestures last until its release; any other change is whole at once.
    if (handleInHand == nullptr)
        for (auto& gesture : crossoverGestures)
            gesture.reset();
}

void FrequencyResponse::followCrossovers()
{
    // The handle in hand holds the drag, wherever its crossover is.
    auto follow = [this] (juce::Slider& handle, const juce::Slider& hzSlider) {
        if (&handle != handleInHand)
            handle.setValue (frequencyToProportion ((float) hzSlider.getValue()), juce::dontSendNotification);
    };

    follow (lowPositionSlider, lowCrossoverSlider);
    follow (highPositionSlider, highCrossoverSlider);
    showCrossoverFrequencies();
}

void FrequencyResponse::showCrossoverFrequencies()
{
    lowFreqLabel.setFrequency ((float) lowCrossoverSlider.getValue());
    highFreqLabel.setFrequency ((float) highCrossoverSlider.getValue());
}

void FrequencyResponse::actionListenerCallback (const juce::String& message)
{
    const auto received = ControlMessage::parse (message);
    const auto band = BandLayout::bandIndexOf (received.band);

    if (band >= 0 && received.name == "BYPASS")
        bypass[(size_t) band] = received.getFlag();
    else if (band >= 0 && received.name == "SOLO")
        solo[(size_t) band] = received.getFlag();
    else if (band >= 0 && received.name == "MUTE")
        mute[(size_t) band] = received.getFlag();
    else if (received.name == "FOCUS")
        for (int b = 0; b < numBands; ++b)
            focus[(size_t) b] = received.value == BandLayout::bandNames[(size_t) b];
    else if (received.name == lowFreqLabel.getName() || received.name == highFreqLabel.getName())
    {
        const auto which = received.name == lowFreqLabel.getName() ? Crossover::low : Crossover::high;

        // A label being typed into commits its text when it is hidden; a hidden
        // crossover takes none of it.
        if (isShown (which))
            moveCrossover (which, received.getDouble());

        showCrossoverFrequencies();
    }

    updateGeometry();
}

//==============================================================================
void FrequencyResponse::updateSoloedOut()
{
    const auto soloCount = std::count (solo.begin(), solo.end(), true);

    for (size_t band = 0; band < soloedOut.size(); ++band)
        soloedOut[band] = soloCount > 0 && soloCount < numBands && ! solo[band];
}

void FrequencyResponse::updateGeometry()
{
    updateSoloedOut();

    // The sliders, not the parameters: a slider holds a new value before its
    // attachment has passed it on, and this runs as soon as the slider moves.
    lowCrossoverHz = (float) lowCrossoverSlider.getValue();
    highCrossoverHz = (float) highCrossoverSlider.getValue();
    lowCrossoverX = frequencyToX (lowCrossoverHz);
    highCrossoverX = frequencyToX (highCrossoverHz);

    auto crossoverBounds = [this] (float x, bool shown) {
        return shown ? juce::Rectangle<int> ((int) (x - (float) crossoverCursorWidth * 0.5f), (int) plotArea.getY(),
                                             crossoverCursorWidth, (int) plotArea.getHeight())
                     : juce::Rectangle<int>();
    };

    lowCursor.setBounds (crossoverBounds (lowCrossoverX, isShown (Crossover::low)));
    highCursor.setBounds (crossoverBounds (highCrossoverX, isShown (Crossover::high)));

    for (int band = 0; band < numBands; ++band)
    {
        bandGainDb[(size_t) band] = (float) gainSliders[(size_t) band].getValue();
        bandTopY[(size_t) band] = gainToY (bandGainDb[(size_t) band]);

        const auto edges = bandEdges (band);
        const auto cursorWidth = gainCursorShare * edges.getLength();

        gainCursors[(size_t) band].setBounds (isHidden (band)
                                                  ? juce::Rectangle<int>()
                                                  : juce::Rectangle<int> ((int) (edges.getStart() + edges.getLength() * 0.5f - cursorWidth * 0.5f),
                                                                          (int) (bandTopY[(size_t) band] - (float) gainCursorHeight * 0.5f),
                                                                          (int) cursorWidth, gainCursorHeight));
    }

    placeFrequencyLabels();

    if (const auto inner = getLocalBounds().reduced (1); ! inner.isEmpty())
        repaint (inner);
}

void FrequencyResponse::placeFrequencyLabels()
{
    const auto leftLimit = (int) (plotArea.getX() + (float) labelMargin);
    const auto rightLimit = (int) (plotArea.getRight() - (float) (FreqLabel::width + labelMargin));

    auto centredOn = [&] (const Cursor& marker) {
        auto x = marker.getX() + marker.getWidth() / 2 - FreqLabel::width / 2;

        if (plotArea.getX() + (float) labelMargin >= (float) x)
            x = leftLimit;

        if ((float) (x + FreqLabel::width) >= plotArea.getRight() - (float) labelMargin)
            x = rightLimit;

        return x;
    };

    auto lowX = centredOn (lowCursor);
    auto highX = centredOn (highCursor);

    // Labels that would overlap are pushed apart around their midpoint, and the
    // pair is then moved back inside the plot where that pushed one out of it.
    if (isShown (Crossover::low) && isShown (Crossover::high) && highX - lowX <= labelsMinApart)
    {
        const auto middle = (lowX + highX) / 2;
        lowX = middle - labelsHalfSpread;
        highX = middle + labelsHalfSpread;

        const auto shift = juce::jmax (0, leftLimit - lowX) - juce::jmax (0, highX - rightLimit);
        lowX += shift;
        highX += shift;
    }

    // A label never lies under the area kept clear, where it could not be clicked.
    auto boundsAt = [this] (int x) {
        const juce::Rectangle<int> bounds (x, labelTop, FreqLabel::width, FreqLabel::height);
        return bounds.intersects (labelKeepOut) ? bounds.withY (labelKeepOut.getBottom() + labelTop) : bounds;
    };

    lowFreqLabel.setBounds (boundsAt (lowX));
    highFreqLabel.setBounds (boundsAt (highX));

    // A hidden crossover's label neither shows nor opens for typing.
    lowFreqLabel.setVisible (isShown (Crossover::low));
    highFreqLabel.setVisible (isShown (Crossover::high));
}

void FrequencyResponse::keepLabelsClearOf (juce::Rectangle<int> area)
{
    labelKeepOut = area;
    placeFrequencyLabels();
}

//==============================================================================
void FrequencyResponse::mouseMove (const juce::MouseEvent& e)
{
    // Also over a handle, whose strip reaches far beyond its cursor: once the
    // pointer is off the cursor, the handle goes and a press there grabs nothing.
    handleHover (e);
}

void FrequencyResponse::mouseEnter (const juce::MouseEvent& e)
{
    handleHover (e);
}

void FrequencyResponse::mouseExit (const juce::MouseEvent& e)
{
    // A quick exit may last report a position that is still over a cursor; once
    // the mouse is off the display and its children, nothing here is hovered.
    if (isMouseOver (true))
        handleHover (e);
    else
        hoverAt (std::nullopt);
}

void FrequencyResponse::mouseUp (const juce::MouseEvent& e)
{
    // A drag carries the pointer away from what else was under it when it
    // grabbed, such as a second line on the same spot; that one is left behind.
    handleHover (e);
}

void FrequencyResponse::handleHover (const juce::MouseEvent& e)
{
    // Events also arrive from the cursors and handles; everything is measured in
    // the display's own coordinates.
    hoverAt (e.getEventRelativeTo (this).getPosition());
}

void FrequencyResponse::hoverAt (std::optional<juce::Point<int>> mouse)
{
    auto hover = [&] (Cursor& marker, juce::Slider& handle, auto handleBoundsAtMouse) {
        const auto over = mouse.has_value() && marker.getBounds().contains (*mouse);
        handle.setBounds (over ? handleBoundsAtMouse (*mouse) : juce::Rectangle<int>());
        marker.setHovered (over);
    };

    // A crossover handle is a thin strip at the mouse across the whole plot, and as
    // far beyond it as a cursor at either end reaches.
    auto crossoverHandle = [this] (juce::Point<int> at) {
        return juce::Rectangle<int> ((int) plotArea.getX(), at.y, (int) plotArea.getWidth(), handleThickness)
            .expanded (crossoverCursorWidth / 2, 0);
    };

    hover (lowCursor, lowPositionSlider, crossoverHandle);
    hover (highCursor, highPositionSlider, crossoverHandle);

    // A gain handle is a thin strip at the mouse spanning the gain range, with room to spare.
    for (int band = 0; band < numBands; ++band)
    {
        auto& slider = gainSliders[(size_t) band];
        const auto top = gainToY ((float) slider.getMaximum()) - (float) handleThickness;
        const auto bottom = gainToY ((float) slider.getMinimum()) + (float) handleThickness;

        hover (gainCursors[(size_t) band], slider, [&] (juce::Point<int> at) {
            return juce::Rectangle<int> (at.x, (int) top, handleThickness, (int) (bottom - top));
        });
    }
}

void FrequencyResponse::lightOnly (const Cursor& dragged)
{
    // A drag holds the pointer, so nothing else hears it move: whatever else was
    // under the pointer at the press would stay lit, with its label, until release.
    for (auto* marker : { &lowCursor, &highCursor, &gainCursors[0], &gainCursors[1], &gainCursors[2] })
        marker->setHovered (marker == &dragged);
}

//==============================================================================
void FrequencyResponse::resized()
{
    plotArea = plotAreaWithin (getLocalBounds().toFloat());

    // The drag handles lie nowhere until the mouse is over a cursor, so a click
    // elsewhere cannot move a crossover or a gain.
    for (auto* handle : { &lowPositionSlider, &highPositionSlider, &gainSliders[0], &gainSliders[1], &gainSliders[2] })
        handle->setBounds ({});

    // A drag across a handle's whole range is as long as its axis, so a cursor
    // follows the pointer pixel for pixel.
    for (auto* handle : { &lowPositionSlider, &highPositionSlider })
        handle->setMouseDragSensitivity (juce::jmax (1, juce::roundToInt (plotArea.getWidth())));

    for (auto& handle : gainSliders)
        handle.setMouseDragSensitivity (juce::jmax (1, juce::roundToInt (gainToY ((float) handle.getMinimum()) - gainToY ((float) handle.getMaximum()))));

    updateGeometry();
}

void FrequencyResponse::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();

    // Partly transparent away from the centre, so the spectrum behind shows through.
    juce::ColourGradient background (backgroundColour, bounds.getCentre(),
                                     backgroundColour.withAlpha ((juce::uint8) 0x4C), {}, true);
    background.addColour (0.25, backgroundColour.withAlpha ((juce::uint8) 0xBF));
    background.addColour (0.5, backgroundColour.withAlpha ((juce::uint8) 0xE6));
    g.setGradientFill (background);
    g.fillAll();

    drawDbGrid (g);
    drawFrequencyGrid (g);
    drawBands (g);
    drawPanelBorder (g, borderColour, bounds);
}

void FrequencyResponse::drawDbGrid (juce::Graphics& g)
{
    g.setFont (13.0f);

    for (size_t i = 1; i + 1 < dbGridValues.size(); ++i)
    {
        const auto db = dbGridValues[i];
        const auto y = gainToY (db);

        g.setColour (gridColour.withAlpha (gridLineOpacity));
        g.drawHorizontalLine ((int) y, plotArea.getX(), plotArea.getRight());

        g.setColour (gridColour);
        g.drawFittedText ((db > 0.0f ? "+" : "") + juce::String (db),
                          3, (int) (y - 6.0f), 26, 13, juce::Justification::centredRight, 1, 1.0f);
    }
}

void FrequencyResponse::drawFrequencyGrid (juce::Graphics& g)
{
    g.setFont (12.0f);

    for (size_t i = 0; i + 1 < frequencyGridValues.size(); ++i)
    {
        const auto hz = frequencyGridValues[i];
        const auto x = frequencyToX (hz);

        g.setColour (gridColour.withAlpha (gridLineOpacity));
        g.drawVerticalLine ((int) x, plotArea.getY(), plotArea.getBottom());

        g.setColour (gridColour);
        g.drawFittedText (hz > 999.0f ? juce::String (hz / 1000.0f) + "k" : juce::String (hz),
                          (int) (x - 15.0f), getHeight() - 19, 30, 12, juce::Justification::centred, 1, 1.0f);
    }
}

void FrequencyResponse::drawBands (juce::Graphics& g)
{
    if (plotArea.isEmpty())
        return;

    // The focused band is drawn last, over the others.
    const std::array<int, numBands> order = focus[0] ? std::array<int, numBands> { 2, 1, 0 }
                                          : focus[2] ? std::array<int, numBands> { 0, 1, 2 }
                                                     : std::array<int, numBands> { 2, 0, 1 };
    for (auto band : order)
        drawBand (g, band);
}

void FrequencyResponse::drawBand (juce::Graphics& g, int band)
{
    if (isHidden (band))
        return;

    const auto left = plotArea.getX() + plotInset;
    const auto right = juce::jmax (left, plotArea.getRight() - plotInset);
    const auto top = bandTopY[(size_t) band];
    const auto bottom = plotArea.getBottom();

    // The region's flat top spans the band; beyond each crossover it slopes down,
    // ending at the edge where there is no room for the slope.
    const auto edges = bandEdges (band);
    const auto start = band == 0 ? left : edges.getStart();
    const auto end = band == numBands - 1 ? right : edges.getEnd();

    juce::Path outline;
    outline.startNewSubPath (start - left > bandSlope ? start - bandSlope : left, bottom);
    outline.lineTo (start, top);
    outline.lineTo (end, top);
    outline.lineTo (right - end > bandSlope ? end + bandSlope : right, bottom);
    const auto rounded = outline.createPathWithRoundedCorners (bandCornerRadius);

    const auto colour = bypass[(size_t) band] ? BandColours::grey : BandColours::fromIndex (band);
    const auto isHigh = band == numBands - 1;
    const juce::Point<float> centre (isHigh ? right : left, bottom);
    const juce::Point<float> edge (isHigh ? left : right, plotArea.getY());

    juce::ColourGradient fill (colour, centre, colour.withMultipliedBrightness (0.3f), edge, true);
    fill.addColour (band == 1 ? 0.33 : 0.25, colour.withMultipliedBrightness (0.5f));
    fill.addColour (band == 1 ? 0.66 : 0.5, colour.withMultipliedBrightness (0.75f));

    g.setGradientFill (fill);
    g.setOpacity (focus[(size_t) band] ? focusedOpacity : unfocusedOpacity);
    g.fillPath (rounded);

    g.setColour (colour.withMultipliedBrightness (1.25f));
    g.strokePath (rounded, juce::PathStrokeType (bandOutlineThickness));
}
