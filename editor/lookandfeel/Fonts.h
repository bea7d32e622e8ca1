#pragma once

#include <juce_graphics/juce_graphics.h>

/** The one place that picks the typeface for texts drawn in "Helvetica".

    Typeface names are matched exactly on some platforms, so asking for a face that
    is not installed can draw text with no glyphs at all. This asks for "Helvetica"
    where it is installed and otherwise for an installed face with the same metrics,
    falling back to the platform's default sans-serif face.
*/
struct Fonts
{
    /** A font of the given height in the Helvetica-like face; styleFlags takes
        juce::Font::plain or juce::Font::bold (juce::Font::FontStyleFlags). */
    static juce::Font helvetica (float height, int styleFlags = juce::Font::plain);

    /** The typeface name that helvetica() uses, chosen once from the installed faces. */
    static const juce::String& helveticaTypefaceName();
};
