#include "editor/lookandfeel/BandComboBox.h"

#include "editor/lookandfeel/BandColours.h"
#include "editor/lookandfeel/DrawingHelpers.h"

void drawBandComboBox (juce::Graphics& g, const juce::ComboBox& box, int bandIndex,
                       int fillWidth, int ringCount, float fontHeight)
{
    const juce::Rectangle<int> fill (0, 0, fillWidth, box.getHeight());

    g.setColour (BandColours::fromIndex (bandIndex));
    g.fillRect (fill);

    // Ring 0 lies just outside the fill, the next on its edge, the others inside it.
    drawShadowRings (g, fill.expanded (1).toFloat(), ringCount);

    g.setColour (juce::Colours::black);
    g.setFont (fontHeight);
    g.drawFittedText (box.getItemText (box.getSelectedItemIndex()), fill.reduced (ringCount),
                      juce::Justification::centred, 1);
}
