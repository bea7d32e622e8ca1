/*
 * Draws each toggle as a filled box with a caption. drawToggleButton hands the button's whole
 * bounds to drawTickBox, which fills the box, fits the caption font, writes the text, and then
 * lays the outline and shadow rings on top. The band and caption come from setBandAndText and are
 * read at each paint.
 */
#include "editor/lookandfeel/ToggleLookAndFeel.h"

#include "editor/lookandfeel/BandColours.h"
#include "editor/lookandfeel/DrawingHelpers.h"

#include <cmath>

namespace
{
const juce::Colour outlineColour { 0xFF808080 };
constexpr int shadowRingCount = 4;

// "INV" sits in the narrow box beside the waveshape menu, so its font shrinks to fit;
// the other captions share the wide bottom row and keep half the box height.
const juce::String shrinkingCaption { "INV" };
constexpr float shrinkingFontProportion = 0.75f;
constexpr float shrinkingFontStep = 1.5f;
constexpr float shrinkingWidthProportion = 0.9f;
constexpr float smallestFittedFontHeight = 1.0f;
constexpr float fixedFontProportion = 0.5f;

// Only the "INV" caption is measured; every other caption takes half the box height at once.
void setCaptionFont (juce::Graphics& g, const juce::String& caption, float w, float h)
{
    if (caption != shrinkingCaption)
    {
        g.setFont (fixedFontProportion * h);
        return;
    }

    auto height = shrinkingFontProportion * h;
    g.setFont (height);

    // The measured width is rounded up and compared with 90% of the box width. The 1-pixel floor
    // ends the loop on a box too narrow for any size. For example, h 20 starts the font at 15 and
    // then tries 13.5, 12 and so on.
    while ((float) (int) std::ceil (g.getCurrentFont().getStringWidthFloat (caption)) > shrinkingWidthProportion * w
           && height > smallestFittedFontHeight)
    {
        height -= shrinkingFontStep;
        g.setFont (height);
    }
}
} // namespace

void ToggleLookAndFeel::setBandAndText (int newBandIndex, const juce::String& newText)
{
    bandIndex = newBandIndex;
    text = newText;
}

void ToggleLookAndFeel::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button,
                                          bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    // The tick box takes the full button, so there is no separate caption beside it.
    drawTickBox (g, button, 0.0f, 0.0f, (float) button.getWidth(), (float) button.getHeight(),
                 button.getToggleState(), button.isEnabled(), shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown);
}

void ToggleLookAndFeel::drawTickBox (juce::Graphics& g, juce::Component&, float x, float y, float w, float h,
                                     bool ticked, bool, bool, bool)
{
    const juce::Rectangle<float> box (x, y, w, h);

    g.setColour (ticked ? BandColours::fromIndex (bandIndex) : juce::Colours::black);
    g.fillRect (box);

    g.setColour (ticked ? juce::Colours::black : juce::Colours::lightgrey);
    setCaptionFont (g, text, w, h);
    // The text is limited to one line, so drawFittedText squashes or truncates the caption rather
    // than wrapping it.
    g.drawFittedText (text, box.toNearestInt(), juce::Justification::centred, 1);

    // The outline and rings come last so they lie over the fill and text.
    g.setColour (outlineColour);
    g.drawRect (box, 1.0f);
    drawShadowRings (g, box, shadowRingCount);
}
