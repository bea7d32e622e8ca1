#include "editor/displays/WindowWrapperFrequency.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int refreshIntervalMilliseconds = 33;
// The engine's rate until it has been prepared.
constexpr double fallbackSampleRate = 48000.0;
constexpr float floorDb = -100.0f;
constexpr float displayRangeDb = 60.0f;

const juce::Colour spectrumDark { 0xFF808080 };
const juce::Colour spectrumLight { 0xFFD3D3D3 };
const juce::Colour spectrumOutline { 0xFF555555 };
constexpr float spectrumFillOpacity = 0.9f;
constexpr float spectrumOutlineOpacity = 0.95f;
constexpr float spectrumOutlineThickness = 0.5f;
constexpr float curveInset = 2.0f;
constexpr int curveStep = 3;
const juce::Point<int> optionsMenuPosition { 1, 1 };

float magnitudeToDb (float magnitude)
{
    // Non-finite magnitudes count as silence, like zero.
    return std::isfinite (magnitude) && magnitude > 0.0f ? juce::jmax (20.0f * std::log10 (magnitude), floorDb)
                                                         : floorDb;
}
} // namespace

WindowWrapperFrequency::WindowWrapperFrequency (audio_plugin::AudioPluginAudioProcessor& processor,
                                                juce::AudioProcessorValueTreeState& state)
    : frequencyResponse (state),
      pluginProcessor (processor),
      valueTreeState (state)
{
    addAndMakeVisible (frequencyResponse);
    spectrumPoints.insertMultiple (0, 0.0f, numDisplayValues);
    startTimer (refreshIntervalMilliseconds);
    addAndMakeVisible (optionsMenu);
    buildOptionsMenu();
    setOpaque (true);
}

WindowWrapperFrequency::~WindowWrapperFrequency()
{
    valueTreeState.removeParameterListener (paramNames().at (ParamKey::showFft), this);
    valueTreeState.removeParameterListener (paramNames().at (ParamKey::fftPickoffPoint), this);
}

void WindowWrapperFrequency::buildOptionsMenu()
{
    const auto& showFftID = paramNames().at (ParamKey::showFft);
    const auto& pickoffID = paramNames().at (ParamKey::fftPickoffPoint);

    optionsMenu.addOption ("Show FFT", "Show FFT", valueTreeState, showFftID);
    optionsMenu.addOption ("FFT Pre", "FFT Pre", valueTreeState, pickoffID);
    valueTreeState.addParameterListener (showFftID, this);
    valueTreeState.addParameterListener (pickoffID, this);
    optionsMenu.setName ("FREQ OPTIONS");
    refreshFromParameters();
}

void WindowWrapperFrequency::parameterChanged (const juce::String&, float)
{
    // A host may automate from its audio thread: only raise a flag there, which
    // the next timer tick picks up on the message thread.
    if (juce::MessageManager::existsAndIsCurrentThread())
        refreshFromParameters();
    else
        refreshPending.store (true);
}

void WindowWrapperFrequency::refreshFromParameters()
{
    const auto wasShowing = std::exchange (showSpectrum, pluginProcessor.showFftParam->get());
    pluginProcessor.setFftPreProcessing (pluginProcessor.fftPickoffPointParam->getIndex());

    if (wasShowing != showSpectrum)
        repaint();
}

void WindowWrapperFrequency::timerCallback()
{
    if (refreshPending.exchange (false))
        refreshFromParameters();

    // While the spectrum is hidden a handed-over block stays pending, and the
    // audio thread drops its full blocks until it is taken.
    if (! showSpectrum)
        return;

    if (! pluginProcessor.fftBlockReady.load (std::memory_order_acquire))
        return;

    const auto changed = computeSpectrum();
    pluginProcessor.fftBlockReady.store (false, std::memory_order_release);

    // A block that shows the same as the last one leaves the picture as it is.
    if (const auto inner = getLocalBounds().reduced (1); changed && ! inner.isEmpty())
        repaint (inner);
}

bool WindowWrapperFrequency::computeSpectrum()
{
    auto* data = pluginProcessor.fftData.data();
    window.multiplyWithWindowingTable (data, (size_t) fftSize);
    fft.performFrequencyOnlyForwardTransform (data);

    const auto preparedRate = pluginProcessor.getPreparedSampleRate();
    const auto sampleRate = preparedRate > 0.0 ? preparedRate : fallbackSampleRate;
    const auto binsPerHz = fftSize / sampleRate;
    const auto referenceDb = magnitudeToDb ((float) fftSize);

    auto changed = false;

    auto binAt = [binsPerHz] (double index) {
        return FrequencyResponse::proportionToFrequency (index / numDisplayValues) * binsPerHz;
    };

    for (int i = 0; i < numDisplayValues; ++i)
    {
        // Each display value spans half a step either side of its frequency and
        // shows the loudest bin within; where bins are wider than that, the nearest one.
        auto first = (int) std::ceil (binAt (i - 0.5));
        auto last = (int) std::ceil (binAt (i + 0.5)) - 1;

        if (last < first)
            first = last = juce::roundToInt (binAt (i));

        first = juce::jlimit (0, fftSize / 2, first);
        last = juce::jlimit (0, fftSize / 2, last);

        auto loudestDb = floorDb;

        for (auto bin = first; bin <= last; ++bin)
            loudestDb = juce::jmax (loudestDb, magnitudeToDb (data[bin]));

        const auto db = juce::jlimit (-displayRangeDb, 0.0f, loudestDb - referenceDb);
        const auto value = (db + displayRangeDb) / displayRangeDb;
        changed = changed || value != pluginProcessor.fftDisplayData[(size_t) i];
        pluginProcessor.fftDisplayData[(size_t) i] = value;
    }

    return changed;
}

void WindowWrapperFrequency::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black);

    if (showSpectrum)
        drawSpectrum (g, spectrumArea);
}

void WindowWrapperFrequency::drawSpectrum (juce::Graphics& g, juce::Rectangle<float> area)
{
    const auto bottom = area.getBottom();
    const auto n = spectrumPoints.size();

    // The curve passes through every curveStep-th point only, so each point stands
    // for the loudest value around it: a narrow peak between two of them still shows.
    const auto& values = pluginProcessor.fftDisplayData;

    for (int i = 0; i < n - 1; ++i)
    {
        const auto from = values.begin() + juce::jmax (0, i - curveStep / 2);
        const auto to = values.begin() + juce::jmin ((int) values.size(), i + curveStep / 2 + 1);
        spectrumPoints.set (i, bottom - *std::max_element (from, to) * area.getHeight());
    }

    auto pointAt = [&] (int k) {
        return juce::Point<float> (area.getX() + curveInset + (float) k * (area.getWidth() - 2.0f * curveInset) / (float) (n - 1),
                                   spectrumPoints[k] - curveInset);
    };

    juce::Path curve;
    curve.startNewSubPath (area.getX() + curveInset, bottom);

    for (int j = curveStep; j < n - 4; j += curveStep)
        curve.cubicTo (pointAt (j - curveStep), pointAt (j), pointAt (j + curveStep));

    curve.lineTo (area.getRight(), bottom);
    curve.closeSubPath();

    juce::ColourGradient fill (spectrumDark, area.getX(), bottom, spectrumLight, area.getRight(), area.getY(), false);
    fill.addColour (0.25, juce::Colours::white);
    fill.addColour (0.5, juce::Colours::white);
    g.setGradientFill (fill);
    g.setOpacity (spectrumFillOpacity);
    g.fillPath (curve);

    g.setColour (spectrumOutline.withAlpha (spectrumOutlineOpacity));
    g.strokePath (curve, juce::PathStrokeType (spectrumOutlineThickness));
}

void WindowWrapperFrequency::resized()
{
    frequencyResponse.setBounds (getLocalBounds());
    spectrumArea = FrequencyResponse::plotAreaWithin (frequencyResponse.getBounds().toFloat());
    optionsMenu.setTopLeftPosition (optionsMenuPosition);

    // The menu is invisible until hovered, but its closed button takes the mouse.
    const auto closedMenu = juce::Rectangle<int> (OptionsMenu::buttonWidth, OptionsMenu::buttonHeight).withPosition (optionsMenuPosition);
    frequencyResponse.keepLabelsClearOf (frequencyResponse.getLocalArea (this, closedMenu));
}
