#pragma once

#include <juce_graphics/juce_graphics.h>

/** The one table of band colours that every band-coloured drawing takes its colour from. */
struct BandColours
{
    static const juce::Colour low;  // band 0, "LOW"
    static const juce::Colour mid;  // band 1, "MID"
    static const juce::Colour high; // band 2, "HIGH"
    static const juce::Colour grey; // a bypassed band

    /** 0, 1, 2 give low, mid, high; any other index gives transparent black, so an
        unset or out-of-range band draws nothing visible. */
    static juce::Colour fromIndex (int bandIndex);

    /** Exactly "LOW", "MID" or "HIGH" give low, mid, high; any other text gives
        transparent black. */
    static juce::Colour fromName (const juce::String& bandName);
};
