#include "editor/displays/WindowWrapperOscilloscope.h"

namespace
{
constexpr int menuInset = 4;
constexpr int refreshIntervalMilliseconds = 33;

struct ScopeOption
{
    const char* text;
    const char* tooltip;
    ParamKey key;
};

constexpr ScopeOption scopeOptions[] = {
    { "Low", "Show Low Band", ParamKey::showLowBandInScope },
    { "Mid", "Show Mid Band", ParamKey::showMidBandInScope },
    { "High", "Show High Band", ParamKey::showHighBandInScope },
    { "Stack Bands", "Stack All Bands", ParamKey::stackAllBands },
};
} // namespace

WindowWrapperOscilloscope::WindowWrapperOscilloscope (audio_plugin::AudioPluginAudioProcessor& processor)
    : pluginProcessor (processor),
      oscilloscope (processor)
{
    // The menu lies in front of the scope.
    addAndMakeVisible (oscilloscope);
    addAndMakeVisible (optionsMenu);
    buildOptionsMenu();
    startTimer (refreshIntervalMilliseconds);
}

WindowWrapperOscilloscope::~WindowWrapperOscilloscope()
{
    for (const auto& option : scopeOptions)
        pluginProcessor.valueTreeState.removeParameterListener (paramNames().at (option.key), this);
}

void WindowWrapperOscilloscope::buildOptionsMenu()
{
    auto& state = pluginProcessor.valueTreeState;

    for (const auto& option : scopeOptions)
    {
        const auto& id = paramNames().at (option.key);
        optionsMenu.addOption (option.text, option.tooltip, state, id);
        state.addParameterListener (id, this);
    }

    refreshFromParameters();
}

void WindowWrapperOscilloscope::refreshFromParameters()
{
    oscilloscope.setDisplayOptions (pluginProcessor.showLowBandInScopeParam->get(),
                                    pluginProcessor.showMidBandInScopeParam->get(),
                                    pluginProcessor.showHighBandInScopeParam->get(),
                                    pluginProcessor.stackAllBandsParam->get());
}

void WindowWrapperOscilloscope::parameterChanged (const juce::String&, float)
{
    // Host automation can arrive on the audio thread, which must neither touch
    // components nor post messages (that locks and may allocate): it only
    // raises a flag. Several changes before the next tick share one refresh,
    // which reads the parameters' values when it runs.
    if (juce::MessageManager::existsAndIsCurrentThread())
        refreshFromParameters();
    else
        refreshPending.store (true);
}

void WindowWrapperOscilloscope::timerCallback()
{
    if (refreshPending.exchange (false))
        refreshFromParameters();
}

void WindowWrapperOscilloscope::resized()
{
    optionsMenu.setTopLeftPosition (menuInset, menuInset);
    oscilloscope.setSize (getWidth(), getHeight());
}
