/*
 * Lays out and draws the editor's lower panel and connects its controls to parameters. resized
 * splits the width into the input fader, the label column, three equal band columns and the output
 * fader, then places each child inside its column less a margin. It takes the label rows' height
 * from the LOW strip's waveshape menu. The constructor names the strips, then binds each control
 * through attachments that this panel owns. Mouse entry and exit anywhere inside the panel re-send
 * the FOCUS message.
 */
#include "editor/GlobalControls.h"

#include "editor/ControlMessage.h"
#include "editor/lookandfeel/DrawingHelpers.h"
#include "editor/lookandfeel/Fonts.h"
#include "engine/Parameters.h"

namespace
{
// Fractions of the panel's width: each fader column, the label column, and the margin every child
// keeps on all four sides of its area.
constexpr float meterColumnProportion = 0.042666666f;
constexpr float labelColumnProportion = 0.1f;
constexpr float marginProportion = 0.0053333333f;
constexpr float rowInsetProportion = 0.02f; // of the height; half of it above each row
// Font height as a fraction of the label column's shorter side.
constexpr float labelFontProportion = 0.175f;
constexpr float bandNameHeightPerPixel = 23.0f / 250.0f;
// Fraction of the panel's height given to the band names at its bottom.
constexpr float bandNameStripProportion = 0.155f;

const juce::Colour rowBorderColour { 0x4C2D2D2F };
const juce::Colour columnBorderColour { 0xFF2D2D2F };
const juce::Colour bandNameColour { 0xA6FFFFFF };
constexpr float labelOpacity = 0.5f;

/** One key per band, in band order. */
template <typename KeyOfBand>
std::array<int, BandLayout::numBands> bandKeys (KeyOfBand keyOfBand)
{
    // Value-initialised, then filled by calling keyOfBand for bands 0, 1 and 2 in that order.
    std::array<int, BandLayout::numBands> keys {};

    for (size_t band = 0; band < keys.size(); ++band)
        keys[band] = keyOfBand ((int) band);

    return keys;
}

std::array<int, BandLayout::numBands> bandKeys (BandLayout::OscillatorSetting setting)
{
    // Each band's key comes from BandLayout::oscillatorKey with the given setting fixed.
    return bandKeys ([setting] (int band) { return BandLayout::oscillatorKey (band, setting); });
}
} // namespace

// The band strips take valueTreeState, which the header declares before them, so it is already
// bound when they are built.
GlobalControls::GlobalControls (audio_plugin::AudioPluginAudioProcessor& processor)
    : valueTreeState (processor.valueTreeState),
      pluginProcessor (processor),
      inputFader (processor),
      outputFader (processor),
      lowBand (valueTreeState),
      midBand (valueTreeState),
      highBand (valueTreeState)
{
    for (auto* child : std::initializer_list<juce::Component*> { &inputFader, &outputFader, &lowBand, &midBand, &highBand })
        addAndMakeVisible (child);

    // Nested, so the panel hears the mouse enter and leave every component inside it.
    addMouseListener (this, true);

    // Names come from bandNames by index, the same index that bands(), bandAreas and
    // sendFocusMessage use.
    for (size_t band = 0; band < bands().size(); ++band)
    {
        bands()[band]->setName (BandLayout::bandNames[band]);
        bands()[band]->setBand (BandLayout::bandNames[band]);
    }

    // Picks which of the engine's meters each fader reads.
    inputFader.setSource ("INPUT");
    outputFader.setSource ("OUTPUT");
    inputFader.setName ("INPUT");
    outputFader.setName ("OUTPUT");

    // Bound last, once every child exists and has its name.
    attachParameters();
}

GlobalControls::~GlobalControls()
{
    // Pairs with the nested listener added in the constructor.
    removeMouseListener (this);
}

std::array<BandControl*, BandLayout::numBands> GlobalControls::bands()
{
    // A fresh array each call, always LOW, MID, HIGH.
    return { &lowBand, &midBand, &highBand };
}

//==============================================================================
template <typename Attachment, typename Control>
void GlobalControls::attach (juce::OwnedArray<Attachment>& attachments, Control& control, int key)
{
    // Turns the key into the parameter's ID in the store.
    const auto& parameterId = paramNames().at (key);

    // A parameter missing from the store leaves its control unbound.
    if (valueTreeState.getParameter (parameterId) != nullptr)
        attachments.add (new Attachment (valueTreeState, parameterId, control));
}

void GlobalControls::attachRow (CustomSlider BandControl::*slider, BandKeys keys)
{
    // The member pointer picks the same control in each strip; keys[band] names that strip's
    // parameter.
    for (size_t band = 0; band < keys.size(); ++band)
        attach (sliderAttachments, (bands()[band]->*slider).slider, keys[band]);
}

void GlobalControls::attachRow (CustomToggle BandControl::*toggle, BandKeys keys)
{
    for (size_t band = 0; band < keys.size(); ++band)
        attach (buttonAttachments, (bands()[band]->*toggle).button, keys[band]);
}

void GlobalControls::attachRow (juce::ComboBox BandControl::*menu, BandKeys keys)
{
    for (size_t band = 0; band < keys.size(); ++band)
        attach (comboBoxAttachments, bands()[band]->*menu, keys[band]);
}

void GlobalControls::attachParameters()
{
    // Every attachment sets its control at once, so the strips react while they are
    // bound: a SYNC that comes up on switches its rate row, and since every solo is
    // bound before every mute, a band saved with both on comes up muted, not soloed.
    attach (sliderAttachments, inputFader.gainSlider, ParamKey::inputGain);
    attach (sliderAttachments, outputFader.gainSlider, ParamKey::outputGain);

    attachRow (&BandControl::sliderBandGain, bandKeys (BandLayout::outputGainKey));
    attachRow (&BandControl::toggleSolo, bandKeys (BandLayout::soloKey));
    attachRow (&BandControl::toggleBypass, bandKeys (BandLayout::bypassedKey));
    attachRow (&BandControl::toggleMute, bandKeys (BandLayout::muteKey));
    attachRow (&BandControl::toggleSync, bandKeys (BandLayout::syncToHost));
    attachRow (&BandControl::sliderRate, bandKeys (BandLayout::rate));
    attachRow (&BandControl::menuRhythm, bandKeys (BandLayout::multiplier));
    attachRow (&BandControl::sliderPhase, bandKeys (BandLayout::relativePhase));
    attachRow (&BandControl::menuWaveshape, bandKeys (BandLayout::waveshape));
    attachRow (&BandControl::sliderDepth, bandKeys (BandLayout::depth));
    attachRow (&BandControl::sliderSkew, bandKeys (BandLayout::skew));
    attachRow (&BandControl::toggleInvert, bandKeys (BandLayout::invert));
}

//==============================================================================
void GlobalControls::sendMessage (const juce::String& name, const juce::String& value)
{
    // The empty first field makes the message apply to no particular band.
    sendActionMessage (ControlMessage::build ({}, name, value));
}

void GlobalControls::sendFocusMessage()
{
    // Tested from the right, so the later strip wins if more than one reports the mouse.
    for (auto band = bands().size(); band-- > 0;)
    {
        // True also when the mouse is over any child of the strip.
        if (bands()[band]->isMouseOver (true))
        {
            sendMessage ("FOCUS", BandLayout::bandNames[band]);
            return;
        }
    }

    sendMessage ("FOCUS", "NONE");
}

void GlobalControls::mouseEnter (const juce::MouseEvent&)
{
    // Because the listener is nested, moving between any two children inside the panel also
    // arrives here, and the focus is worked out afresh each time.
    sendFocusMessage();
}

void GlobalControls::mouseExit (const juce::MouseEvent&)
{
    sendFocusMessage();
}

//==============================================================================
void GlobalControls::resized()
{
    const auto width = (float) getWidth();
    const auto height = (float) getHeight();

    const auto meterWidth = width * meterColumnProportion;
    const auto labelWidth = width * labelColumnProportion;
    // The three bands share what the label column and both fader columns leave. For a width of
    // 1000: faders 42.67 each, labels 100, each band (1000 - 100 - 85.33) / 3 = 271.56, margin
    // 5.33.
    const auto bandWidth = (width - labelWidth - 2.0f * meterWidth) / 3.0f;
    const auto margin = width * marginProportion;

    // The six columns span the full height and, side by side, add up to the full width.
    inputFaderArea = { 0.0f, 0.0f, meterWidth, height };
    labelArea = { meterWidth, 0.0f, labelWidth, height };
    for (size_t band = 0; band < bandAreas.size(); ++band)
        bandAreas[band] = { meterWidth + labelWidth + (float) band * bandWidth, 0.0f, bandWidth, height };
    outputFaderArea = { width - meterWidth, 0.0f, meterWidth, height };

    // Shrinks the area by the margin on every side and truncates to whole pixels; a margin larger
    // than half the area gives zero size, not a negative one.
    auto place = [margin] (juce::Component& child, juce::Rectangle<float> area) {
        child.setBounds ((int) (area.getX() + margin), (int) (area.getY() + margin),
                         juce::jmax (0, (int) (area.getWidth() - 2.0f * margin)),
                         juce::jmax (0, (int) (area.getHeight() - 2.0f * margin)));
    };

    place (inputFader, inputFaderArea);
    for (size_t band = 0; band < bandAreas.size(); ++band)
        place (*bands()[band], bandAreas[band]);
    place (outputFader, outputFaderArea);

    // Needs the LOW strip already placed above, since its waveshape menu gets its height from the
    // strip's own layout; every row uses that height plus the inset above and below.
    const auto rowHeight = (float) lowBand.menuWaveshape.getHeight() + 2.0f * (height * rowInsetProportion);
    // Runs from the end of the input fader to the start of the output fader.
    rowArea = { meterWidth, 0.0f, width - 2.0f * meterWidth, rowHeight };
}

void GlobalControls::paint (juce::Graphics& g)
{
    drawRowLabels (g);
    drawBandNames (g);
}

void GlobalControls::drawRowLabels (juce::Graphics& g)
{
    const auto font = Fonts::helvetica (juce::jmin (labelArea.getWidth(), labelArea.getHeight()) * labelFontProportion);
    const auto inset = (float) getHeight() * rowInsetProportion * 0.5f;

    // The rows follow the LOW strip's own layout, so they line up with its controls
    // in either rate mode.
    const std::pair<const char*, juce::Component*> rows[] = {
        { "Shape", &lowBand.menuWaveshape },
        { "Skew", &lowBand.sliderSkew },
        { "Depth", &lowBand.sliderDepth },
        { "Rhythm", lowBand.rateOrRhythmControl },
        { "Phase", &lowBand.sliderPhase },
        { "Gain", &lowBand.sliderBandGain },
    };

    for (const auto& [label, control] : rows)
    {
        // Each row starts half an inset above its control in the LOW strip.
        const auto y = (float) control->getY() - inset;
        drawPanelBorder (g, rowBorderColour, { rowArea.getX(), y, rowArea.getWidth(), rowArea.getHeight() });

        g.setColour (juce::Colours::white);
        // Applied after the colour, so the labels are white at half alpha.
        g.setOpacity (labelOpacity);
        g.setFont (font);
        // Centred across the label column's width and the row's height.
        g.drawFittedText (label,
                          { juce::roundToInt (rowArea.getX()), juce::roundToInt (y),
                            juce::roundToInt (labelArea.getWidth()), juce::roundToInt (rowArea.getHeight()) },
                          juce::Justification::centred, 1);
    }

    // Drawn after the rows, so the column borders lie over the row borders.
    for (const auto& area : { inputFaderArea, labelArea, bandAreas[0], bandAreas[1], bandAreas[2], outputFaderArea })
        drawPanelBorder (g, columnBorderColour, area);
}

void GlobalControls::drawBandNames (juce::Graphics& g)
{
    g.setColour (bandNameColour);
    // Scales with the panel's height.
    g.setFont (Fonts::helvetica ((float) getHeight() * bandNameHeightPerPixel, juce::Font::bold));

    // A strip at the bottom; for a height of 300 it is 46 pixels tall and starts at y = 254.
    const auto stripHeight = (int) ((float) getHeight() * bandNameStripProportion);
    const auto stripY = getHeight() - stripHeight;

    for (size_t band = 0; band < bandAreas.size(); ++band)
        g.drawFittedText (BandLayout::bandNames[band],
                          { (int) bandAreas[band].getX(), stripY, (int) bandAreas[band].getWidth(), stripHeight },
                          juce::Justification::centred, 1);
}
