/*
 * Draws a gain fader over a two-column segmented meter, with the gain as text below it. A timer
 * polls the engine's levels, turns each into a lit height snapped to a segment edge, and repaints
 * only the meter when a bar has moved. resized sets the meter and text areas, rebuilds both
 * gradients and the segment mask, whose window edges snapToSegmentEdge reads, and places the
 * slider. Paint stacks the dim gradient, the bright lit bars, the black text strip and the mask,
 * so the lit colour shows only through the windows.
 */
#include "editor/InputOutputGain.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace
{
// Timer interval of the level poll.
constexpr int meterIntervalMs = 33;
// Brightness multipliers for the unlit and the lit copies of the gradient.
constexpr float dimBrightness = 0.75f;
constexpr float brightBrightness = 2.5f;
constexpr float segmentWidthProportion = 0.45f;
constexpr float columnOffsetProportion = 0.25f; // column centres a quarter of the width off the middle
constexpr float sliderTopProportion = 0.01f;
constexpr float sliderHeightProportion = 0.95f;
// The gain text starts at this height and shrinks until it fits.
constexpr float largestTextHeight = 13.0f;

const juce::Colour meterGreen { 0xFF084008 };
const juce::Colour meterYellow { 0xFF929224 };
const juce::Colour meterRed { 0xFF8A1414 };
const juce::Colour gainTextColour { 0xA6FFFFFF };
} // namespace

InputOutputGain::InputOutputGain (audio_plugin::AudioPluginAudioProcessor& processor)
    : pluginProcessor (processor)
{
    gainSlider.setSliderStyle (juce::Slider::LinearVertical);
    // Undone in the destructor: the look-and-feel is declared after the slider, so it is destroyed
    // first and must not still be attached.
    gainSlider.setLookAndFeel (&inOutLookAndFeel);
    gainSlider.addListener (this);

    // Seeded before any attachment; sliderValueChanged keeps it current from then on.
    gainValue = (float) gainSlider.getValue();
    addAndMakeVisible (gainSlider);

    startTimer (meterIntervalMs);

    // paint fills the meter and the text strip, which together cover every pixel.
    setOpaque (true);
    setBufferedToImage (true);
}

InputOutputGain::~InputOutputGain()
{
    gainSlider.setLookAndFeel (nullptr);
}

void InputOutputGain::setSource (const juce::String& source)
{
    meterSource = source;
}

juce::String InputOutputGain::gainText (float gainDb)
{
    // A positive value gets a leading "+", exactly zero gets " dB" after it, and a negative value
    // keeps only its own minus sign.
    return (gainDb > 0.0f ? "+" : "") + juce::String ((double) gainDb) + (gainDb == 0.0f ? " dB" : "");
}

juce::ColourGradient InputOutputGain::makeMeterGradient (juce::Rectangle<float> area, float brightnessFactor)
{
    const auto green = meterGreen.withMultipliedBrightness (brightnessFactor);
    const auto yellow = meterYellow.withMultipliedBrightness (brightnessFactor);
    const auto red = meterRed.withMultipliedBrightness (brightnessFactor);

    // Green at the bottom through red at the top; below 0.4 it stays green and above 0.9 it stays
    // red.
    juce::ColourGradient gradient (green, area.getBottomLeft(), red, area.getTopLeft(), false);
    gradient.addColour (0.9, red);
    gradient.addColour (0.4, green);
    gradient.addColour (0.75, yellow);
    return gradient;
}

void InputOutputGain::buildMeterImage (juce::Rectangle<float> area)
{
    segmentPositions.clear();
    segmentPositions.shrink_to_fit();

    const auto imageWidth = (int) area.getWidth();
    const auto imageHeight = (int) area.getHeight();

    // Less than a pixel either way leaves no mask to draw; paint then shows the gradient alone.
    if (imageWidth < 1 || imageHeight < 1)
    {
        meterImage = {};
        return;
    }

    // Created transparent, then filled black, so only the windows cut below let the meter through.
    meterImage = juce::Image (juce::Image::ARGB, imageWidth, imageHeight, true);
    {
        juce::Graphics g (meterImage);
        g.setColour (juce::Colours::black);
        g.fillRect (area);
    }

    const auto centre = area.getY() + area.getHeight() * 0.5f;

    auto cutWindow = [this] (float columnCentreX, float top) {
        // Records the window's lower edge, top plus segmentHeight, in mask coordinates.
        segmentPositions.push_back (top + segmentHeight);
        const auto window = juce::Rectangle<float> (columnCentreX - segmentWidth * 0.5f, top,
                                                    segmentWidth, segmentHeight);
        meterImage.clear ({ juce::roundToInt (window.getX()), juce::roundToInt (window.getY()),
                            juce::roundToInt (window.getWidth()), juce::roundToInt (window.getHeight()) },
                          juce::Colours::transparentBlack);
    };

    for (const auto direction : { -1.0f, 1.0f })
    {
        const auto columnCentreX = area.getX() + area.getWidth() * 0.5f
                                 + area.getWidth() * columnOffsetProportion * direction;

        // From the centre downwards, then upwards; both passes cut the centre window.
        for (const auto sign : { 1.0f, -1.0f })
            for (float offset = 0.0f; offset < centre - (float) segmentStart; offset = (float) (int) (offset + segmentStep))
                cutWindow (columnCentreX, centre + sign * offset - segmentHeight * 0.5f);
    }

    // Both columns and both passes produce the same edges from the same arithmetic; sorting then
    // removing exact duplicates leaves one ascending entry for each edge.
    std::sort (segmentPositions.begin(), segmentPositions.end());
    segmentPositions.erase (std::unique (segmentPositions.begin(), segmentPositions.end()), segmentPositions.end());
}

float InputOutputGain::snapToSegmentEdge (float height) const
{
    if (meterArea.isEmpty())
        return height;

    // The edges belong to the mask, which covers the whole component and is squeezed
    // into the meter; compared in the mask's own scale, a lit column ends on an edge
    // that is drawn. Heights count from the bottom and edges from the top, which
    // meet because the mask is symmetric about its middle.
    const auto maskScale = (float) getHeight() / meterArea.getHeight();
    const auto maskHeight = height * maskScale;

    // Searches from the top edge down for the pair that encloses the height. For a height between
    // the lowest edge and zero, below is 0, so the result is 0.
    for (auto j = segmentPositions.size(); j-- > 0;)
    {
        const auto below = j > 0 ? segmentPositions[j - 1] : 0.0f;

        if (segmentPositions[j] > maskHeight && maskHeight > below)
            return below / maskScale;
    }

    return height;
}

void InputOutputGain::updateLevels()
{
    // An unknown source leaves both levels as they were.
    if (meterSource == "INPUT")
    {
        levelLeft = pluginProcessor.getRmsLevel (0, 0);
        levelRight = pluginProcessor.getRmsLevel (0, 1);
    }
    else if (meterSource == "OUTPUT")
    {
        levelLeft = pluginProcessor.getRmsLevel (1, 0);
        levelRight = pluginProcessor.getRmsLevel (1, 1);
    }
    else if (meterSource == "NA")
    {
        levelLeft = 0.0f;
        levelRight = 0.0f;
    }

    const auto heightFor = [this] (float levelDb) {
        // Maps -60 dB to 0 and 0 dB to the full height; for a 185-pixel meter, -30 dB gives 92.5
        // before snapping. Levels above 0 dB go past the top.
        return snapToSegmentEdge ((levelDb - minimumLevelDb) / -minimumLevelDb * meterArea.getHeight());
    };

    barHeightLeft = heightFor (levelLeft);
    barHeightRight = heightFor (levelRight);

    // Each column takes half the meter's width, the left channel on the left.
    const auto columnWidth = meterArea.getWidth() * 0.5f;
    barLeft = { meterArea.getX(), meterArea.getBottom() - barHeightLeft, columnWidth, barHeightLeft };
    barRight = { meterArea.getX() + columnWidth, meterArea.getBottom() - barHeightRight, columnWidth, barHeightRight };
}

void InputOutputGain::timerCallback()
{
    const auto litBefore = std::make_pair (barLeft, barRight);
    updateLevels();

    // A meter whose lit part has not moved would be drawn exactly as it is.
    if (std::make_pair (barLeft, barRight) != litBefore)
        repaint (meterArea.toNearestInt());
}

void InputOutputGain::sliderValueChanged (juce::Slider* slider)
{
    gainValue = (float) slider->getValue();
    // The whole component, since the text has changed.
    repaint();
}

void InputOutputGain::resized()
{
    const auto width = (float) getWidth();
    const auto height = (float) getHeight();

    // The text strip keeps its 15 pixels as long as there are 15 to give; the meter
    // takes the rest and never a negative height.
    const auto meterHeight = juce::jmax (0.0f, height - (float) gainTextHeight);
    meterArea = { 0.0f, 0.0f, width, meterHeight };
    gainTextArea = { 0.0f, meterHeight, width, height - meterHeight };
    segmentWidth = segmentWidthProportion * width;

    dimGradient = makeMeterGradient (meterArea, dimBrightness);
    brightGradient = makeMeterGradient (meterArea, brightBrightness);

    // Needs meterArea set above, and must follow it, since snapToSegmentEdge scales the edges by
    // the mask's height against the meter's height.
    buildMeterImage (getLocalBounds().toFloat());

    gainSlider.setBounds (0, (int) (height * sliderTopProportion), getWidth(), (int) (height * sliderHeightProportion));
}

void InputOutputGain::paint (juce::Graphics& g)
{
    g.setGradientFill (dimGradient);
    g.fillRect (meterArea);

    g.setGradientFill (brightGradient);
    g.fillRect (barLeft);
    g.fillRect (barRight);

    g.setColour (juce::Colours::black);
    g.fillRect (gainTextArea);

    // Stretched into the meter area; no mask is drawn when either one is empty.
    if (meterImage.isValid() && ! meterArea.isEmpty())
        g.drawImage (meterImage, meterArea, juce::RectanglePlacement::stretchToFit);

    const auto text = gainText (gainValue);
    auto font = g.getCurrentFont().withHeight (largestTextHeight);

    // Goes down one pixel at a time, but never below a height of 1.
    while (std::ceil (font.getStringWidthFloat (text)) > gainTextArea.getWidth() && font.getHeight() > 1.0f)
        font.setHeight (font.getHeight() - 1.0f);

    g.setFont (font);
    g.setColour (gainTextColour);
    g.drawFittedText (text, gainTextArea.toNearestInt(), juce::Justification::centred, 1, 0.0f);
}
