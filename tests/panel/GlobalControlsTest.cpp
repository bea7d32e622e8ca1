/*
 * Tests the whole global controls panel against a processor's parameters. `allBindings` lists each
 * bound control as a function that finds it in a given panel, with its parameter key, band and the
 * message name its strip sends. These are two faders plus twelve controls for each of the three
 * strips, so every test can build a fresh `PanelFixture` and look the control up in it. The tests
 * move controls and compare parameter snapshots, flip parameters from the host side and check the
 * control and its strip message, and record gestures for typed values. Others check how saved solo
 * and mute state resolves, the focus message, child layout, tiny sizes and a snapshot with live
 * meter levels.
 */
#include "tests/panel/PanelFixture.h"
#include "tests/support/GestureLog.h"

#include <cmath>
#include <functional>

using panel_testing::MessageLog;
using panel_testing::PanelFixture;

namespace
{
/** One bound control: where it lives in the panel, its parameter and the message its strip sends. */
struct Binding
{
    // Stored as a lookup function, not a pointer, because each test builds a new panel and must
    // find the control inside that one.
    std::function<juce::Component&(GlobalControls&)> control;
    int key;
    int band;            // -1 for the faders
    const char* message; // nullptr for the faders
};

// Band 0 is LOW and 1 is MID; any other band number gives HIGH.
BandControl& strip (GlobalControls& panel, int band)
{
    return band == 0 ? panel.lowBand : band == 1 ? panel.midBand
                                                 : panel.highBand;
}

std::vector<Binding> allBindings()
{
    std::vector<Binding> bindings {
        { [] (GlobalControls& p) -> juce::Component& { return p.inputFader.gainSlider; }, ParamKey::inputGain, -1, nullptr },
        { [] (GlobalControls& p) -> juce::Component& { return p.outputFader.gainSlider; }, ParamKey::outputGain, -1, nullptr },
    };

    for (int band = 0; band < BandLayout::numBands; ++band)
    {
        auto oscillator = [band] (BandLayout::OscillatorSetting setting) { return BandLayout::oscillatorKey (band, setting); };
        // `band` and `member` are copied into the stored lambda because it outlives this loop
        // iteration. `bindings` is captured by reference only to push into it.
        auto add = [&] (auto member, int key, const char* message) {
            bindings.push_back ({ [band, member] (GlobalControls& p) -> juce::Component& { return member (strip (p, band)); },
                                  key, band, message });
        };

        // Each band adds twelve bindings here. With the two faders and three bands that makes the
        // 38 the first test expects.
        add ([] (BandControl& s) -> juce::Component& { return s.sliderBandGain.slider; }, BandLayout::outputGainKey (band), "GAIN");
        add ([] (BandControl& s) -> juce::Component& { return s.toggleSolo.button; }, BandLayout::soloKey (band), "SOLO");
        add ([] (BandControl& s) -> juce::Component& { return s.toggleBypass.button; }, BandLayout::bypassedKey (band), "BYPASS");
        add ([] (BandControl& s) -> juce::Component& { return s.toggleMute.button; }, BandLayout::muteKey (band), "MUTE");
        add ([] (BandControl& s) -> juce::Component& { return s.toggleSync.button; }, oscillator (BandLayout::syncToHost), "SYNC");
        add ([] (BandControl& s) -> juce::Component& { return s.sliderRate.slider; }, oscillator (BandLayout::rate), "RATE");
        add ([] (BandControl& s) -> juce::Component& { return s.menuRhythm; }, oscillator (BandLayout::multiplier), "RHYTHM");
        add ([] (BandControl& s) -> juce::Component& { return s.sliderPhase.slider; }, oscillator (BandLayout::relativePhase), "PHASE");
        add ([] (BandControl& s) -> juce::Component& { return s.menuWaveshape; }, oscillator (BandLayout::waveshape), "WAVESHAPE");
        add ([] (BandControl& s) -> juce::Component& { return s.sliderDepth.slider; }, oscillator (BandLayout::depth), "DEPTH");
        add ([] (BandControl& s) -> juce::Component& { return s.sliderSkew.slider; }, oscillator (BandLayout::skew), "SKEW");
        add ([] (BandControl& s) -> juce::Component& { return s.toggleInvert.button; }, oscillator (BandLayout::invert), "INVERT");
    }

    return bindings;
}

/** Moves a control the way a user would, to a value other than its present one. */
void moveControl (juce::Component& control)
{
    // Goes to the maximum unless already there, then to the minimum. The value therefore changes
    // whenever the range is not empty, and listeners run before the call returns.
    if (auto* slider = dynamic_cast<juce::Slider*> (&control))
        slider->setValue (slider->getValue() < slider->getMaximum() ? slider->getMaximum() : slider->getMinimum(),
                          juce::sendNotificationSync);
    else if (auto* button = dynamic_cast<juce::Button*> (&control))
        button->setToggleState (! button->getToggleState(), juce::sendNotification);
    else if (auto* menu = dynamic_cast<juce::ComboBox*> (&control))
        menu->setSelectedItemIndex ((menu->getSelectedItemIndex() + 1) % menu->getNumItems(), juce::sendNotificationSync);
}

/** The control's value as its strip reports it in a message. */
juce::String controlText (juce::Component& control)
{
    // Gives the same text the strip puts in its message: the slider's number, "1" or "0" for a
    // toggle, or the menu's selected index.
    if (auto* slider = dynamic_cast<juce::Slider*> (&control))
        return juce::String (slider->getValue());
    if (auto* button = dynamic_cast<juce::Button*> (&control))
        return button->getToggleState() ? "1" : "0";
    if (auto* menu = dynamic_cast<juce::ComboBox*> (&control))
        return juce::String (menu->getSelectedItemIndex());
    // Any other component gives an empty string, which a test comparing before and after would not
    // notice.
    return {};
}
} // namespace

TEST (GlobalControlsBinding, EachControlMovesExactlyItsOwnParameter)
{
    const auto bindings = allBindings();
    ASSERT_EQ (bindings.size(), 38u);

    for (const auto& binding : bindings)
    {
        SCOPED_TRACE (paramNames().at (binding.key));
        // A new fixture for every binding keeps one binding's move from changing the baseline of
        // the next.
        PanelFixture fixture;
        const auto before = fixture.parameterValues();

        moveControl (binding.control (fixture.panel));

        const auto after = fixture.parameterValues();
        // Every parameter is checked, so a control that also moves a neighbour, such as a paired
        // solo or mute, is reported by name.
        for (const auto& [key, value] : after)
            if (key == binding.key)
                EXPECT_NE (value, before.at (key));
            else
                EXPECT_EQ (value, before.at (key)) << "also moved: " << paramNames().at (key);
    }
}

TEST (GlobalControlsBinding, HostChangeMovesTheControlAndSendsTheStripsMessage)
{
    for (const auto& binding : allBindings())
    {
        SCOPED_TRACE (paramNames().at (binding.key));
        PanelFixture fixture;
        MessageLog log;
        if (binding.band >= 0)
            strip (fixture.panel, binding.band).addActionListener (&log);

        auto& control = binding.control (fixture.panel);
        const auto textBefore = controlText (control);
        auto& parameter = fixture.parameter (binding.key);

        // Flips the normalised value to the far end from where it sits, so the change is as large
        // as possible and always visible.
        parameter.setValueNotifyingHost (parameter.getValue() < 0.5f ? 1.0f : 0.0f);
        testing_support::pumpMessages (20);

        const auto textAfter = controlText (control);
        EXPECT_NE (textAfter, textBefore);

        if (binding.band >= 0)
        {
            // The expected message carries the strip's name, the binding's message name and the
            // control's new text.
            const MessageLog::Entry expected { strip (fixture.panel, binding.band).getName(), binding.message, textAfter };
            // Exactly one message: a host change must not echo or repeat.
            ASSERT_EQ (log.entries.size(), 1u);
            EXPECT_EQ (log.entries.front(), expected);
        }
    }
}

TEST (GlobalControlsBinding, AValueTypedIntoAStripSliderIsOneGesture)
{
    int slidersTypedInto = 0;

    for (const auto& binding : allBindings())
    {
        PanelFixture fixture;
        // Only controls whose parent is a `CustomSlider` have a value label to type into.
        auto* typedInto = dynamic_cast<CustomSlider*> (binding.control (fixture.panel).getParentComponent());

        // The faders, toggles and menus take no typed value.
        if (typedInto == nullptr)
            continue;

        ++slidersTypedInto;

        SCOPED_TRACE (paramNames().at (binding.key));
        testing_support::GestureLog gestures (fixture.processor);
        const auto& slider = typedInto->slider;
        // Chooses a value that differs from the current one, as `moveControl` does.
        const auto typed = slider.getValue() < slider.getMaximum() ? slider.getMaximum() : slider.getMinimum();

        // Typed, then committed by leaving the label.
        typedInto->valueLabel.showEditor();
        auto* editor = typedInto->valueLabel.getCurrentTextEditor();
        ASSERT_NE (editor, nullptr);
        // The text is set without a change callback; the commit happens when the editor is hidden.
        editor->setText (juce::String (typed), false);
        // `false` keeps the typed text instead of discarding it, so hiding the editor commits the
        // value.
        typedInto->valueLabel.hideEditor (false);
        testing_support::pumpMessages (20);

        // One begin, the value changes and one end, all on this parameter's name, is a single
        // gesture. Any other parameter name or extra gesture fails the comparison.
        const std::map<std::string, std::string> reported { { fixture.parameter (binding.key).getName (128).toStdString(), "begin values end" } };
        EXPECT_EQ (gestures.byName(), reported);
    }

    // Each strip's gain, rate, phase, depth and skew.
    EXPECT_EQ (slidersTypedInto, 5 * BandLayout::numBands);
}

TEST (GlobalControlsBinding, SavedStateWithSoloAndMuteComesUpMutedNotSoloed)
{
    audio_plugin::AudioPluginAudioProcessor processor;
    auto& solo = *processor.valueTreeState.getParameter (paramNames().at (ParamKey::soloMidBand));
    auto& mute = *processor.valueTreeState.getParameter (paramNames().at (ParamKey::muteMidBand));
    solo.setValueNotifyingHost (1.0f);
    mute.setValueNotifyingHost (1.0f);

    // The panel is built after both switches are already on, as when a saved state is loaded.
    GlobalControls panel (processor);

    EXPECT_TRUE (panel.midBand.toggleMute.button.getToggleState());
    EXPECT_FALSE (panel.midBand.toggleSolo.button.getToggleState());
    // The panel resolves the conflict in favour of mute and writes solo back to 0 in the parameter
    // itself, not only in the button.
    EXPECT_EQ (solo.getValue(), 0.0f);
    EXPECT_EQ (mute.getValue(), 1.0f);
}

TEST (GlobalControlsFocus, NoStripUnderTheMouseSendsNone)
{
    PanelFixture fixture;
    MessageLog log;
    fixture.panel.addActionListener (&log);

    // No strip is under the mouse in a headless test, so the panel reports NONE.
    fixture.panel.sendFocusMessage();
    testing_support::pumpMessages (20);

    EXPECT_EQ (log.texts, std::vector<juce::String> { "xxxxx:::::xxxxxFOCUS:::::xxxxxxNONE" });
}

TEST (GlobalControlsLayout, ChildrenAtTheEditorsSize)
{
    PanelFixture fixture;
    auto& panel = fixture.panel;

    // Faders are 23 wide. The strips are 193 wide with 8-pixel gaps: 109 + 193 + 8 = 310, 310 +
    // 193 + 8 = 511, and 511 + 193 + 8 = 712 for the output fader.
    EXPECT_EQ (panel.inputFader.getBounds(), juce::Rectangle<int> (3, 3, 23, 250));
    EXPECT_EQ (panel.lowBand.getBounds(), juce::Rectangle<int> (109, 3, 193, 250));
    EXPECT_EQ (panel.midBand.getBounds(), juce::Rectangle<int> (310, 3, 193, 250));
    EXPECT_EQ (panel.highBand.getBounds(), juce::Rectangle<int> (511, 3, 193, 250));
    EXPECT_EQ (panel.outputFader.getBounds(), juce::Rectangle<int> (712, 3, 23, 250));

    EXPECT_EQ (panel.getName(), juce::String());
    EXPECT_EQ (panel.lowBand.getName(), "LOW");
    EXPECT_EQ (panel.midBand.getName(), "MID");
    EXPECT_EQ (panel.highBand.getName(), "HIGH");
    EXPECT_EQ (panel.inputFader.getName(), "INPUT");
    EXPECT_EQ (panel.outputFader.getName(), "OUTPUT");
}

TEST (GlobalControlsLayout, TinySizesLayOutAndPaintWithoutNegativeOrNaNGeometry)
{
    PanelFixture fixture;
    auto& panel = fixture.panel;

    // The sizes cover zero, a tiny square, and each dimension tiny while the other is ordinary.
    for (const auto size : { juce::Point<int> (0, 0), { 1, 1 }, { 5, 300 }, { 740, 5 }, { 60, 24 }, { 200, 40 } })
    {
        SCOPED_TRACE (size.toString());
        panel.setSize (size.x, size.y);

        for (auto* child : panel.getChildren())
        {
            EXPECT_GE (child->getWidth(), 0);
            EXPECT_GE (child->getHeight(), 0);
        }

        for (auto* fader : { &panel.inputFader, &panel.outputFader })
        {
            // Recomputes the bar and meter geometry at the new size before checking it for NaN or
            // infinity.
            fader->updateLevels();
            for (const auto value : { fader->barLeft.getY(), fader->barLeft.getHeight(), fader->barRight.getY(),
                                      fader->barRight.getHeight(), fader->meterArea.getHeight() })
                EXPECT_TRUE (std::isfinite (value));
            EXPECT_GE (fader->meterArea.getHeight(), 0.0f);
        }

        // The image is at least 1 × 1, because a zero-sized image cannot be drawn into. Painting
        // at the panel's real, possibly zero, size must still not fail.
        juce::Image image (juce::Image::ARGB, juce::jmax (1, size.x), juce::jmax (1, size.y), true);
        juce::Graphics g (image);
        panel.paintEntireComponent (g, false);
    }
}

TEST (GlobalControlsSnapshot, PanelWithLiveMeterLevels)
{
    PanelFixture fixture;
    auto& processor = fixture.processor;

    // A loud left and a quieter right channel, so both columns of both meters differ.
    constexpr int blockSize = 512;
    processor.setRateAndBufferSizeDetails (48000.0, blockSize);
    processor.prepareToPlay (48000.0, blockSize);
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;

    // 40 blocks of 512 samples at 48 kHz are about 0.43 s of audio. The phase comes from the
    // absolute sample index, so the sine runs on unbroken across blocks.
    for (int block = 0; block < 40; ++block)
    {
        for (int i = 0; i < blockSize; ++i)
        {
            const auto phase = juce::MathConstants<float>::twoPi * 220.0f * (float) (block * blockSize + i) / 48000.0f;
            buffer.setSample (0, i, 0.7f * std::sin (phase));
            buffer.setSample (1, i, 0.05f * std::sin (phase));
        }
        processor.processBlock (buffer, midi);
    }

    // Some switches on, and the MID strip in free-running mode, to show every kind of row.
    for (const auto key : { ParamKey::invertLowBand, ParamKey::muteHighBand, ParamKey::bypassedHighBand })
        fixture.parameter (key).setValueNotifyingHost (1.0f);
    // Sync off makes the MID strip show its rate slider instead of the note menu.
    fixture.parameter (ParamKey::syncToHostMidBand).setValueNotifyingHost (0.0f);

    fixture.panel.inputFader.updateLevels();
    fixture.panel.outputFader.updateLevels();
    // The left channel's 0.7 amplitude must give a taller bar than the right's 0.05, which must
    // still be above zero.
    EXPECT_GT (fixture.panel.inputFader.barHeightLeft, fixture.panel.inputFader.barHeightRight);
    EXPECT_GT (fixture.panel.inputFader.barHeightRight, 0.0f);
    EXPECT_GT (fixture.panel.outputFader.barHeightRight, 0.0f);

    // The panel lets the editor's background show through; a dark backdrop stands in for it.
    const auto panelImage = testing_support::renderComponent (fixture.panel, 740, 258);
    juce::Image composed (juce::Image::ARGB, 740, 258, true);
    {
        juce::Graphics g (composed);
        g.fillAll (juce::Colour (0xFF120A10));
        g.drawImageAt (panelImage, 0, 0);
    }

    testing_support::saveSnapshot (composed, "global-controls");

    EXPECT_EQ (panelImage.getWidth(), 740);
    EXPECT_EQ (panelImage.getHeight(), 258);
}
