#pragma once

#include "editor/AboutWindow.h"
#include "editor/GlobalControls.h"
#include "editor/TopBanner.h"
#include "editor/displays/WindowWrapperFrequency.h"
#include "editor/displays/WindowWrapperOscilloscope.h"
#include "editor/x11/FixedSizeHints.h"
#include "editor/x11/HostKeyboardFocus.h"
#include "editor/x11/QueuedXEventPump.h"
#include "engine/PluginProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <optional>

namespace audio_plugin
{
/** The effect's fixed-size window: the banner, the scope and frequency displays side
    by side, the lower panel with the band strips and gain faders, and the About
    window, which a double-click on the banner shows and hides.

    The components tell each other about control changes through ControlMessages;
    this window connects the band strips and the lower panel to the displays. Every
    broadcaster and listener it connects lives inside its own children, so they all
    end together with it.

    Inside a VST3 host the keyboard stays with the host's window, except while a
    label is being typed into, and the X errors of the plug-in's own connection
    never reach the host. In the standalone program the window manager keeps the
    program's window at its size. In a host and on its own, the window is drawn
    again as soon as a dialog or menu over it closes. */
class AudioPluginAudioProcessorEditor : public juce::AudioProcessorEditor
{
public:
    explicit AudioPluginAudioProcessorEditor (AudioPluginAudioProcessor& processorToEdit);
    ~AudioPluginAudioProcessorEditor() override;

    void mouseDoubleClick (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    static constexpr int editorWidth = 750;
    static constexpr int editorHeight = 515;

    AudioPluginAudioProcessor& pluginProcessor;
    WindowWrapperOscilloscope oscilloscopeWindow;
    GlobalControls globalControls;
    WindowWrapperFrequency frequencyWindow;
    TopBanner topBanner;
    AboutWindow aboutWindow;

private:
    void wireControlMessages();
    void layoutChildren();

    std::optional<HostKeyboardFocus> hostKeyboardFocus;
    std::optional<FixedSizeHints> fixedSizeHints;
    QueuedXEventPump queuedXEventPump { *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AudioPluginAudioProcessorEditor)
};
} // namespace audio_plugin
