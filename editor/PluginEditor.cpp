#include "editor/PluginEditor.h"
#include "editor/x11/OwnXErrorFilter.h"

#include <array>

namespace audio_plugin
{
namespace
{
constexpr float bannerHeightRatio = 0.1f;
constexpr float displayRowHeightRatio = 0.4f;
constexpr float displayGapWidthRatio = 0.01f;
constexpr float sideMargin = 5.0f;
constexpr int aboutWindowWidth = 400;
constexpr int aboutWindowHeight = 450;
} // namespace

AudioPluginAudioProcessorEditor::AudioPluginAudioProcessorEditor (AudioPluginAudioProcessor& processorToEdit)
    : AudioProcessorEditor (&processorToEdit),
      pluginProcessor (processorToEdit),
      oscilloscopeWindow (processorToEdit),
      globalControls (processorToEdit),
      frequencyWindow (processorToEdit, processorToEdit.valueTreeState)
{
    addAndMakeVisible (topBanner);
    // A double-click on the banner reaches mouseDoubleClick through this listener.
    topBanner.addMouseListener (this, true);

    setSize (editorWidth, editorHeight);
    wireControlMessages();

    addAndMakeVisible (globalControls);
    addAndMakeVisible (oscilloscopeWindow);
    addAndMakeVisible (frequencyWindow);
    addAndMakeVisible (aboutWindow);
    aboutWindow.setVisible (false);

    // A VST3 host shows the editor inside a window of its own, and needs that
    // window's keyboard for its shortcuts. Every label exists by now.
    if (processorToEdit.wrapperType == juce::AudioProcessor::wrapperType_VST3)
    {
        OwnXErrorFilter::install();
        hostKeyboardFocus.emplace (*this);
    }

    // The standalone program's window holds the editor and the program's own
    // bars, and has no other size.
    if (processorToEdit.wrapperType == juce::AudioProcessor::wrapperType_Standalone)
        fixedSizeHints.emplace (*this);
}

AudioPluginAudioProcessorEditor::~AudioPluginAudioProcessorEditor()
{
    // Hidden first, the children come down without asking the window system,
    // one round trip each, whether the window is minimised: inside a host that
    // has already destroyed the window holding the editor, each question would
    // fail with an X error.
    setVisible (false);
}

void AudioPluginAudioProcessorEditor::wireControlMessages()
{
    auto& oscilloscope = oscilloscopeWindow.oscilloscope;
    auto& frequencyResponse = frequencyWindow.frequencyResponse;
    const std::array<BandControl*, 3> bands { &globalControls.lowBand, &globalControls.midBand, &globalControls.highBand };
    const std::array<ScopeChannel*, 3> channels { &oscilloscope.lowChannel, &oscilloscope.midChannel, &oscilloscope.highChannel };

    for (size_t band = 0; band < bands.size(); ++band)
        bands[band]->addActionListener (channels[band]);

    for (auto* band : bands)
        band->addActionListener (&frequencyResponse);

    // The scope channels' own oscillators take their starting values from this
    // broadcast, which arrives on the next pass of the message loop.
    for (auto* band : bands)
        band->broadcastAllValues();

    globalControls.addActionListener (&frequencyResponse);

    for (auto* channel : channels)
        globalControls.addActionListener (channel);
}

void AudioPluginAudioProcessorEditor::mouseDoubleClick (const juce::MouseEvent&)
{
    if (topBanner.isMouseOver (false))
        aboutWindow.setVisible (! aboutWindow.isVisible());
}

void AudioPluginAudioProcessorEditor::paint (juce::Graphics& g)
{
    const auto width = static_cast<float> (getWidth());
    const auto height = static_cast<float> (getHeight());

    juce::ColourGradient background (juce::Colour (0xFF000000), 0.0f, 0.0f,
                                     juce::Colour (0xFF000000), width, height, true);
    background.addColour (0.5, juce::Colour (0xFF221313));
    background.addColour (0.75, juce::Colour (0xD71E2038));

    g.setGradientFill (background);
    g.fillAll();
}

void AudioPluginAudioProcessorEditor::resized()
{
    layoutChildren();

    aboutWindow.setBounds (getWidth() / 2 - aboutWindowWidth / 2, getHeight() / 2 - aboutWindowHeight / 2,
                           aboutWindowWidth, aboutWindowHeight);
    aboutWindow.toFront (false);
}

void AudioPluginAudioProcessorEditor::layoutChildren()
{
    const auto width = static_cast<float> (getWidth());
    const auto height = static_cast<float> (getHeight());

    juce::FlexBox displayRow;
    displayRow.flexDirection = juce::FlexBox::Direction::row;
    displayRow.items.add (juce::FlexItem (oscilloscopeWindow).withFlex (1.0f));
    displayRow.items.add (juce::FlexItem().withWidth (width * displayGapWidthRatio));
    displayRow.items.add (juce::FlexItem (frequencyWindow).withFlex (1.0f));

    juce::FlexBox column;
    column.flexDirection = juce::FlexBox::Direction::column;
    column.items.add (juce::FlexItem (topBanner).withHeight (height * bannerHeightRatio));
    column.items.add (juce::FlexItem (displayRow).withHeight (height * displayRowHeightRatio));
    column.items.add (juce::FlexItem (globalControls).withFlex (1.0f));

    column.performLayout (juce::Rectangle<float> (sideMargin, 0.0f,
                                                  juce::jmax (0.0f, width - 2.0f * sideMargin),
                                                  juce::jmax (0.0f, height)));
}
} // namespace audio_plugin
