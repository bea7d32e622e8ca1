#include "editor/lookandfeel/CustomSlider.h"

#include "editor/lookandfeel/DrawingHelpers.h"
#include "editor/lookandfeel/Fonts.h"

#include <cmath>

namespace
{
constexpr float labelWidthProportion = 0.22222222f;
constexpr float labelGapFactor = 1.05f;
constexpr float labelFontProportion = 0.75f;
constexpr float labelFontStep = 2.5f;
constexpr float smallestFittedFontHeight = 1.0f;
constexpr int shadowRingCount = 4;

const juce::Colour labelTextColour { 0xFF5B5353 };

int textWidth (const juce::Font& font, const juce::String& text)
{
    return (int) std::ceil (font.getStringWidthFloat (text));
}

/** Keeps the digits, minus signs and full stops of a typed value, and every character
    beyond ASCII; unit suffixes, spaces and other ASCII characters go. */
juce::String numberCharactersOf (const juce::String& typed)
{
    juce::String kept;

    for (auto character = typed.getCharPointer(); ! character.isEmpty(); ++character)
    {
        const auto c = *character;

        if (c > 127 || juce::CharacterFunctions::isDigit (c) || c == '-' || c == '.')
            kept += c;
    }

    return kept;
}
} // namespace

CustomSlider::CustomSlider()
{
    setUpChildren();
}

CustomSlider::~CustomSlider()
{
    slider.setLookAndFeel (nullptr);
}

void CustomSlider::setStandardStyle (const juce::String& newSuffix)
{
    setStyle (standardLookAndFeel, newSuffix);
}

void CustomSlider::setCentreStyle (const juce::String& newSuffix)
{
    setStyle (centreLookAndFeel, newSuffix);
}

void CustomSlider::setStyle (juce::LookAndFeel& style, const juce::String& newSuffix)
{
    if (&slider.getLookAndFeel() != &style)
        slider.setLookAndFeel (&style);

    suffix = newSuffix;
    updateValueLabel();
}

void CustomSlider::setBand (int bandIndex)
{
    standardLookAndFeel.setBand (bandIndex);
    centreLookAndFeel.setBand (bandIndex);
}

void CustomSlider::updateValueLabel()
{
    valueLabel.setText (juce::String (slider.getValue(), 0, false) + suffix, juce::dontSendNotification);
    fitLabelFont();
}

void CustomSlider::sliderValueChanged (juce::Slider*)
{
    updateValueLabel();
}

void CustomSlider::labelTextChanged (juce::Label*)
{
    const auto typed = numberCharactersOf (valueLabel.getText());

    if (typed.containsAnyOf ("0123456789-."))
    {
        // Typed values are read at the float precision of a parameter. A number too large
        // for any range reads as infinity; the range limits it before it is narrowed, so
        // it lands on the nearest end like any other value.
        const auto value = typed.getDoubleValue();

        if (! std::isnan (value))
        {
            // One change gesture for the host, as the slider's own text box makes it,
            // with the value inside it.
            const juce::Slider::ScopedDragNotification gesture (slider);
            const auto limited = juce::jlimit (slider.getMinimum(), slider.getMaximum(), value);
            slider.setValue ((double) (float) limited, juce::sendNotificationSync);
        }
    }

    updateValueLabel();
}

void CustomSlider::resized()
{
    const auto width = getWidth();
    const auto height = getHeight();
    const auto labelWidth = (int) ((float) width * labelWidthProportion);
    const auto sliderWidth = juce::jmax (0, width - (int) ((float) width * labelWidthProportion * labelGapFactor));

    valueLabel.setBounds (width - labelWidth, 0, labelWidth, height);
    slider.setBounds (0, 0, sliderWidth, height);
    setUpChildren();
}

void CustomSlider::paintOverChildren (juce::Graphics& g)
{
    drawShadowRings (g, slider.getLocalBounds().toFloat(), shadowRingCount);
}

void CustomSlider::setUpChildren()
{
    slider.setSliderStyle (juce::Slider::LinearBar);
    slider.addListener (this);
    addAndMakeVisible (slider);

    // A double-click starts editing; leaving the label commits what was typed.
    valueLabel.setEditable (false, true, false);
    valueLabel.setColour (juce::Label::backgroundColourId, juce::Colours::transparentWhite);
    valueLabel.setColour (juce::Label::outlineColourId, juce::Colours::transparentWhite);
    valueLabel.setColour (juce::Label::outlineWhenEditingColourId, juce::Colours::transparentWhite);
    valueLabel.setColour (juce::Label::textColourId, labelTextColour);
    valueLabel.setColour (juce::Label::textWhenEditingColourId, juce::Colours::white);
    valueLabel.setColour (juce::Label::backgroundWhenEditingColourId, juce::Colours::black);
    valueLabel.setJustificationType (juce::Justification::centred);
    fitLabelFont();

    valueLabel.addListener (this);
    addAndMakeVisible (valueLabel);
}

void CustomSlider::fitLabelFont()
{
    // Starts at three quarters of the bar's height and shrinks in fixed steps until the
    // text fits the label or the font cannot get any smaller.
    auto height = labelFontProportion * (float) slider.getHeight();
    auto font = Fonts::helvetica (height, juce::Font::bold);
    valueLabel.setFont (font);

    while (valueLabel.getWidth() < textWidth (font, valueLabel.getText()) && height > smallestFittedFontHeight)
    {
        height -= labelFontStep;
        font.setHeight (height);
        valueLabel.setFont (font);
    }
}
