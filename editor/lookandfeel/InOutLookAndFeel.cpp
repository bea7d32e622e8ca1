#include "editor/lookandfeel/InOutLookAndFeel.h"

#include <BinaryData.h>

namespace
{
constexpr float trackThickness = 6.0f;
constexpr float trackEndInset = 10.0f;   // the track stops short of both ends
constexpr float knobTravelInset = 25.0f; // the knob's centre stays this far from both ends
} // namespace

InOutLookAndFeel::InOutLookAndFeel()
    : knobImage (juce::ImageCache::getFromMemory (BinaryData::FaderKnob_png, BinaryData::FaderKnob_pngSize))
{
}

void InOutLookAndFeel::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height,
                                         float sliderPos, float, float,
                                         juce::Slider::SliderStyle, juce::Slider& slider)
{
    // The fader shows its value as text beneath the meter, never in a box of its own.
    slider.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    slider.setColour (juce::Slider::textBoxOutlineColourId, juce::Colours::transparentBlack);

    const auto area = juce::Rectangle<int> (x, y, width, height).toFloat();

    // A fader without travel has nothing to show, and its position would divide by zero.
    if (area.isEmpty())
        return;

    // On a fader shorter than twice an inset the inset shrinks to half the height,
    // so neither the track nor the knob's travel turns upside down.
    const auto insetFor = [&area] (float inset) { return juce::jmin (inset, area.getHeight() * 0.5f); };

    juce::Path track;
    track.startNewSubPath (area.getCentreX(), area.getY() + insetFor (trackEndInset));
    track.lineTo (area.getCentreX(), area.getBottom() - insetFor (trackEndInset));
    g.setColour (juce::Colours::black);
    g.strokePath (track, { trackThickness, juce::PathStrokeType::beveled, juce::PathStrokeType::rounded });

    if (! knobImage.isValid())
        return;

    const auto proportion = (sliderPos - area.getY()) / area.getHeight();
    const auto knobTravelTop = area.getY() + insetFor (knobTravelInset);
    const auto knobTravelBottom = area.getBottom() - insetFor (knobTravelInset);
    const auto centreY = juce::jmap (proportion, knobTravelTop, knobTravelBottom);

    g.drawImage (knobImage,
                 { area.getX(), centreY - area.getWidth(), area.getWidth(), 2.0f * area.getWidth() },
                 juce::RectanglePlacement::stretchToFit);
}
