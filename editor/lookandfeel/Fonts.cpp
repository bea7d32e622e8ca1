/*
 * Chooses the Helvetica-like typeface once, on first use, and builds every font from that name.
 */
#include "Fonts.h"

namespace
{
juce::String chooseHelveticaTypefaceName()
{
    // Metric-compatible stand-ins, best first.
    static const char* const candidates[] { "Helvetica", "Liberation Sans", "Nimbus Sans" };

    // This lists the installed faces, and the static in helveticaTypefaceName means the scan runs
    // once.
    const auto installed = juce::Font::findAllTypefaceNames();

    for (auto* name : candidates)
        if (installed.contains (name))
            return name;

    // If none of the candidates is installed, the platform's default sans-serif face is used.
    return juce::Font::getDefaultSansSerifFontName();
}
} // namespace

const juce::String& Fonts::helveticaTypefaceName()
{
    static const juce::String name = chooseHelveticaTypefaceName();
    return name;
}

juce::Font Fonts::helvetica (float height, int styleFlags)
{
    return { helveticaTypefaceName(), height, styleFlags };
}
