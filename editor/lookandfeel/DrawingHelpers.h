#pragma once

#include <juce_graphics/juce_graphics.h>

/*  Stateless helpers that give the editor its recurring look. They take the band
    by name ("LOW", "MID", "HIGH"); an unknown name gives transparent colours that
    paint nothing. Areas thinner than a pixel give gradients one pixel across, so
    the gradient's end points never coincide.
*/

/** Radial gradient from the band colour at the bottom-left corner to 30 % of its
    brightness at the top-right corner; grey whatever the band when greyed. */
juce::ColourGradient makeBandGradient (juce::Rectangle<float> area, const juce::String& bandName, bool greyed);

/** Linear fill of a left-anchored slider, bottom-left to top-right. */
juce::ColourGradient makeStandardFillGradient (juce::Rectangle<float> area, const juce::String& bandName);

/** Linear fill of a centre-anchored slider, top-left to bottom-right, darkest in the middle. */
juce::ColourGradient makeCentreFillGradient (juce::Rectangle<float> area, const juce::String& bandName);

/** Draws ringCount one-pixel dark-grey outlines, the first along the inside of
    outer and each further one a pixel further in and fainter: a soft inner shadow. */
void drawShadowRings (juce::Graphics& g, juce::Rectangle<float> outer, int ringCount);

/** Draws four two-pixel rounded outlines that step inwards from area and darken
    from colour to 30 % of its brightness; the alpha of colour is kept. */
void drawPanelBorder (juce::Graphics& g, juce::Colour colour, juce::Rectangle<float> area);
