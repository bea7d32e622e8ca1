/*
 * Builds one band strip's controls in the constructor and wires each of them to send a
 * ControlMessage through the ActionBroadcaster on every change, then lays them out as a flex
 * column. buttonClicked listens to the five toggles. SYNC flips syncEnabled and reruns
 * buildRateOrRhythm, which swaps which of sliderRate and menuRhythm is visible and laid out, while
 * SOLO and MUTE switch each other off. Until setBand is called, bandName is empty and bandIndex is
 * 0, so messages carry no band.
 */
#include "editor/BandControl.h"

#include "editor/ControlMessage.h"
#include "engine/Parameters.h"

namespace
{
constexpr float menuAlpha = 0.85f;
constexpr float marginProportion = 0.016f;
constexpr float invertWidthProportion = 40.0f / 193.0f;
constexpr float rowHeightProportion = 0.08f;
constexpr float gapHeightProportion = 0.04f;
constexpr float toggleRowHeightProportion = 0.12f;
const juce::Colour stripBackground { 0x59000000 };
} // namespace

// buildRateOrRhythm must run before any layout, because it sets rateOrRhythmControl, which
// layoutControls dereferences.
BandControl::BandControl (juce::AudioProcessorValueTreeState& state)
    : valueTreeState (state)
{
    buildToggleSync();
    buildToggleInvert();
    buildRateOrRhythm();
    buildMenuWaveshape();
    buildSliderPhase();
    buildSliderSkew();
    buildSliderDepth();
    buildSliderBandGain();
    buildToggleBypass();
    buildToggleSolo();
    buildToggleMute();
    // Cleared after the first build so that later runs of buildRateOrRhythm, on every SYNC change,
    // do not append the menu items a second time.
    firstBuild = false;

    setBufferedToImage (true);
}

BandControl::~BandControl()
{
    // The look-and-feel members are declared after the menus and so are destroyed before them;
    // detaching here keeps the menus from pointing at destroyed objects.
    menuRhythm.setLookAndFeel (nullptr);
    menuWaveshape.setLookAndFeel (nullptr);
}

//==============================================================================
juce::String BandControl::toggleText (CustomToggle& toggle)
{
    // Empty while the toggle has never been on; receivers read that as off.
    return toggle.button.getToggleStateValue().toString();
}

juce::String BandControl::sliderText (const CustomSlider& slider)
{
    // Receivers read this back with ControlMessage::getDouble.
    return juce::String (slider.slider.getValue());
}

juce::String BandControl::menuText (const juce::ComboBox& menu)
{
    // A zero-based index, or -1 while nothing is selected; receivers read it with getInt.
    return juce::String (menu.getSelectedItemIndex());
}

void BandControl::sendMessage (const juce::String& name, const juce::String& value)
{
    // Before setBand has run, bandName is empty and the band field of the message stays empty.
    sendActionMessage (ControlMessage::build (bandName, name, value));
}

//==============================================================================
void BandControl::buildToggle (CustomToggle& toggle, const juce::String& messageName)
{
    // Each click reaches both paths: buttonClicked handles the sync, solo and mute logic, and
    // onClick sends the message.
    toggle.button.addListener (this);
    addAndMakeVisible (toggle);
    // The toggle is captured by reference; every toggle passed in here is a member, so it lives as
    // long as the strip.
    toggle.button.onClick = [this, &toggle, messageName] { sendMessage (messageName, toggleText (toggle)); };
}

void BandControl::buildToggleSync() { buildToggle (toggleSync, "SYNC"); }
void BandControl::buildToggleInvert() { buildToggle (toggleInvert, "INVERT"); }
void BandControl::buildToggleBypass() { buildToggle (toggleBypass, "BYPASS"); }
void BandControl::buildToggleSolo() { buildToggle (toggleSolo, "SOLO"); }
void BandControl::buildToggleMute() { buildToggle (toggleMute, "MUTE"); }

void BandControl::addSlider (CustomSlider& slider, const juce::String& messageName)
{
    addAndMakeVisible (slider);
    slider.slider.onValueChange = [this, &slider, messageName] { sendMessage (messageName, sliderText (slider)); };
}

void BandControl::buildSliderPhase()
{
    sliderPhase.setCentreStyle (juce::String::fromUTF8 ("\xc2\xb0"));
    addSlider (sliderPhase, "PHASE");
}

void BandControl::buildSliderSkew()
{
    sliderSkew.setCentreStyle ("%");
    addSlider (sliderSkew, "SKEW");
}

void BandControl::buildSliderDepth()
{
    sliderDepth.setStandardStyle ("%");
    addSlider (sliderDepth, "DEPTH");
}

void BandControl::buildSliderBandGain()
{
    sliderBandGain.setStandardStyle (" dB");
    addSlider (sliderBandGain, "GAIN");
}

// Item IDs start at 1, so a selected item's ID is its index plus one; a key with no parameter
// leaves the menu empty.
void BandControl::addMenuItems (juce::ComboBox& menu, int parameterKey)
{
    // All three bands take their item texts from the low band's parameter: the
    // bands offer the same choices.
    if (auto* parameter = valueTreeState.getParameter (paramNames().at (parameterKey)))
        menu.addItemList (parameter->getAllValueStrings(), 1);
}

void BandControl::buildMenuWaveshape()
{
    if (firstBuild)
        addMenuItems (menuWaveshape, ParamKey::waveshapeLowBand);

    menuWaveshape.setLookAndFeel (&waveComboLookAndFeel);
    menuWaveshape.setTextWhenNothingSelected ("Waveshape");
    menuWaveshape.setAlpha (menuAlpha);
    addAndMakeVisible (menuWaveshape);
    // Assigning onChange replaces any earlier handler, so the menu sends one message per change.
    menuWaveshape.onChange = [this] { sendMessage ("WAVESHAPE", menuText (menuWaveshape)); };
}

void BandControl::buildRateOrRhythm()
{
    // This method reruns on every SYNC change; only the first run fills the menu.
    if (firstBuild)
        addMenuItems (menuRhythm, ParamKey::multiplierLowBand);

    sliderRate.setStandardStyle (" Hz");
    menuRhythm.setAlpha (menuAlpha);
    addAndMakeVisible (menuRhythm);

    // Both controls report in either mode, so that automation of the hidden one
    // still reaches the listeners and they always know the rate and the note value.
    addSlider (sliderRate, "RATE");
    menuRhythm.onChange = [this] { sendMessage ("RHYTHM", menuText (menuRhythm)); };

    if (syncEnabled)
    {
        menuRhythm.setLookAndFeel (&multComboLookAndFeel);
        menuRhythm.setTextWhenNothingSelected ("Rhythm");
        // The row now lays out the menu, and the slider stays hidden but still reports.
        rateOrRhythmControl = &menuRhythm;
    }
    else
    {
        rateOrRhythmControl = &sliderRate;
    }

    // Only visibility changes; both controls remain children and keep their attachments.
    menuRhythm.setVisible (syncEnabled);
    sliderRate.setVisible (! syncEnabled);
}

//==============================================================================
void BandControl::buttonClicked (juce::Button* button)
{
    // A click notification comes only when the state changes, also when the
    // attachment applies a change from the host, so automation switches the row too.
    if (button == &toggleSync.button)
    {
        // The flag is flipped rather than read from the button, so it stays in step only as long
        // as every change of the toggle produces a click notification.
        syncEnabled = ! syncEnabled;
        buildRateOrRhythm();
        layoutControls();
    }

    // Switching mute off notifies mute's listeners, this method included; mute is then off, so its
    // branch does nothing and the pair cannot loop.
    if (button == &toggleSolo.button && button->getToggleState())
        toggleMute.button.setToggleState (false, juce::sendNotification);

    if (button == &toggleMute.button && button->getToggleState())
        toggleSolo.button.setToggleState (false, juce::sendNotification);
}

void BandControl::setBand (const juce::String& name)
{
    // An unrecognised name keeps the previous band colour but still becomes the band field of
    // every message.
    if (const auto index = BandLayout::bandIndexOf (name); index >= 0)
        bandIndex = index;

    bandName = name;

    for (auto* slider : { &sliderRate, &sliderPhase, &sliderSkew, &sliderDepth, &sliderBandGain })
        slider->setBand (bandIndex);

    waveComboLookAndFeel.setBand (bandIndex);
    multComboLookAndFeel.setBand (bandIndex);

    toggleSync.setBandAndText (bandIndex, "SYNC");
    toggleInvert.setBandAndText (bandIndex, "INV");
    toggleBypass.setBandAndText (bandIndex, "BYP");
    toggleSolo.setBandAndText (bandIndex, "SOLO");
    toggleMute.setBandAndText (bandIndex, "MUTE");
}

// Uses the same text formats as the per-control handlers, so a receiver cannot tell a catch-up
// message from a live one.
void BandControl::broadcastAllValues()
{
    sendMessage ("SYNC", toggleText (toggleSync));
    sendMessage ("INVERT", toggleText (toggleInvert));
    sendMessage ("RATE", sliderText (sliderRate));
    sendMessage ("RHYTHM", menuText (menuRhythm));
    sendMessage ("WAVESHAPE", menuText (menuWaveshape));
    sendMessage ("PHASE", sliderText (sliderPhase));
    sendMessage ("SKEW", sliderText (sliderSkew));
    sendMessage ("DEPTH", sliderText (sliderDepth));
    sendMessage ("GAIN", sliderText (sliderBandGain));
    sendMessage ("BYPASS", toggleText (toggleBypass));
    sendMessage ("SOLO", toggleText (toggleSolo));
    sendMessage ("MUTE", toggleText (toggleMute));
}

//==============================================================================
void BandControl::paint (juce::Graphics& g)
{
    // Semi-transparent black, so whatever lies behind the strip shows through.
    g.fillAll (stripBackground);
}

void BandControl::resized()
{
    layoutControls();
}

void BandControl::layoutControls()
{
    const auto width = (float) getWidth();
    const auto height = (float) getHeight();
    // Truncated to whole pixels: a strip 250 pixels wide gets a 4-pixel margin on every side.
    const auto margin = (int) (width * marginProportion);

    juce::FlexBox topRow;
    topRow.flexDirection = juce::FlexBox::Direction::row;
    topRow.items.add (juce::FlexItem (menuWaveshape).withFlex (1.0f));
    // The spacer keeps the fractional margin width, so it can differ from the integer margin by
    // less than a pixel.
    topRow.items.add (juce::FlexItem().withWidth (width * marginProportion));
    // INV gets 40/193 of the width: 40 pixels in a strip 193 pixels wide.
    topRow.items.add (juce::FlexItem (toggleInvert).withWidth (width * invertWidthProportion));

    juce::FlexBox toggleRow;
    toggleRow.flexDirection = juce::FlexBox::Direction::row;
    for (auto* toggle : { &toggleSync, &toggleBypass, &toggleSolo, &toggleMute })
        toggleRow.items.add (juce::FlexItem (*toggle).withFlex (1.0f));

    // Heights are shares of the whole strip, not of the area inside the margin.
    const auto rowHeight = height * rowHeightProportion;
    // Six rows at 0.08, six gaps at 0.04 and the toggle row at 0.12 use 0.84 of the height; for a
    // 500-pixel strip that is 420 pixels, and the rest inside the margin stays empty.
    const auto gap = juce::FlexItem().withHeight (height * gapHeightProportion);

    juce::FlexBox column;
    column.flexDirection = juce::FlexBox::Direction::column;
    column.items.add (juce::FlexItem (topRow).withHeight (rowHeight));

    // The rate row sits in the middle of the column and shows whichever control buildRateOrRhythm
    // last chose.
    for (auto* control : std::initializer_list<juce::Component*> { &sliderSkew, &sliderDepth, rateOrRhythmControl,
                                                                   &sliderPhase, &sliderBandGain })
    {
        column.items.add (gap);
        column.items.add (juce::FlexItem (*control).withHeight (rowHeight));
    }

    column.items.add (gap);
    column.items.add (juce::FlexItem (toggleRow).withHeight (height * toggleRowHeightProportion));

    column.performLayout (getLocalBounds().reduced (margin).toFloat());
}
