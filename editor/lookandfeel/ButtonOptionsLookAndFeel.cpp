/*
 * Paints the options button from fixed values rather than the button's own colour or text. The
 * face darkens while the button is down, shadow rings sit just inside the bounds, and the caption
 * is always "Options".
 */
#include "editor/lookandfeel/ButtonOptionsLookAndFeel.h"

#include "editor/lookandfeel/DrawingHelpers.h"
#include "editor/lookandfeel/Fonts.h"

namespace
{
const juce::Colour faceColour = juce::Colours::white;
// The pressed face is white at 80 % brightness, a light grey.
const juce::Colour pressedFaceColour = faceColour.withMultipliedBrightness (0.8f);
constexpr int shadowRingCount = 4;
constexpr float fontProportion = 0.85f;
const juce::String caption { "Options" };
} // namespace

void ButtonOptionsLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                                     bool, bool shouldDrawButtonAsDown)
{
    g.fillAll (shouldDrawButtonAsDown ? pressedFaceColour : faceColour);
    drawShadowRings (g, button.getLocalBounds().toFloat(), shadowRingCount);
}

void ButtonOptionsLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    // The font height follows the button's height: a 20-pixel button gets a 17-pixel bold caption.
    g.setFont (Fonts::helvetica (fontProportion * (float) button.getHeight(), juce::Font::bold));
    g.setColour (juce::Colours::black);
    g.drawText (caption, button.getLocalBounds().toFloat(), juce::Justification::centred, false);
}
