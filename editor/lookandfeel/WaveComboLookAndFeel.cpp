/*
 * Paints the waveshape menu with the shared band combo-box drawing across its full width, using
 * five shadow rings and a font at 80% of the height. The empty positionComboBoxText leaves JUCE's
 * label unplaced.
 */
#include "editor/lookandfeel/WaveComboLookAndFeel.h"

#include "editor/lookandfeel/BandComboBox.h"

namespace
{
constexpr int shadowRingCount = 5;
constexpr float fontProportion = 0.8f;
} // namespace

void WaveComboLookAndFeel::setBand (int newBandIndex)
{
    bandIndex = newBandIndex;
}

void WaveComboLookAndFeel::drawComboBox (juce::Graphics& g, int, int height, bool,
                                         int, int, int, int, juce::ComboBox& box)
{
    drawBandComboBox (g, box, bandIndex, box.getWidth(), shadowRingCount, fontProportion * (float) height);
}

void WaveComboLookAndFeel::positionComboBoxText (juce::ComboBox&, juce::Label&)
{
}
