/*
 * Defines the four band colour constants and turns a band index, or a band name via
 * BandLayout::bandIndexOf, into one of the first three.
 */
#include "editor/lookandfeel/BandColours.h"

#include "engine/Parameters.h"

const juce::Colour BandColours::low { 0xFF7EFF7E };
const juce::Colour BandColours::mid { 0xFF7E7EFD };
const juce::Colour BandColours::high { 0xFFFF7EFF };
const juce::Colour BandColours::grey { 0xFF808080 };

juce::Colour BandColours::fromIndex (int bandIndex)
{
    switch (bandIndex)
    {
        case 0: return low;
        case 1: return mid;
        case 2: return high;
        // A default-constructed colour is transparent black, so an unknown band paints nothing.
        default: return juce::Colour();
    }
}

juce::Colour BandColours::fromName (const juce::String& bandName)
{
    return fromIndex (BandLayout::bandIndexOf (bandName));
}
