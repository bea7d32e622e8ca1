/*
 * Paints the note-value menu with the shared band combo-box drawing. The fill is narrowed so the
 * right part of the box stays unpainted, the band set by setBand is read at each paint, and the
 * empty positionComboBoxText leaves JUCE's label unplaced.
 */
#include "editor/lookandfeel/MultComboLookAndFeel.h"

#include "editor/lookandfeel/BandComboBox.h"

namespace
{
constexpr float unpaintedProportion = 0.23333333f;
constexpr int shadowRingCount = 4;
constexpr float fontProportion = 0.75f;
} // namespace

void MultComboLookAndFeel::setBand (int newBandIndex)
{
    bandIndex = newBandIndex;
}

void MultComboLookAndFeel::drawComboBox (juce::Graphics& g, int, int height, bool,
                                         int, int, int, int, juce::ComboBox& box)
{
    const auto width = box.getWidth();
    // The unpainted part is truncated to whole pixels: a width of 100 loses 23, leaving a fill of
    // 77.
    const auto fillWidth = juce::jmax (0, width - (int) ((float) width * unpaintedProportion));
    drawBandComboBox (g, box, bandIndex, fillWidth, shadowRingCount, fontProportion * (float) height);
}

void MultComboLookAndFeel::positionComboBoxText (juce::ComboBox&, juce::Label&)
{
}
