/*
 * Draws one band's oscillator shape for the scope as a filled, outlined curve over a beat grid. A
 * private oscillator, set only through the strip's action messages, regenerates a display table.
 * Each paint first draws the grid, which fixes pixelsPerBeat and gridSpan, then rescales the table
 * and rebuilds both paths from those two values. Scroll-pad messages change only zoom and scroll
 * offset, bypass and focus change only colours and strokes, and unknown messages cause no repaint.
 * The band, tempo and sample rate are read from the engine once, at construction.
 */
#include "editor/displays/ScopeChannel.h"

#include "editor/lookandfeel/BandColours.h"
#include "editor/lookandfeel/DrawingHelpers.h"
#include "editor/lookandfeel/SliderBar.h"
#include "engine/Parameters.h"
#include "engine/PluginProcessor.h"

#include <cmath>

namespace
{
const juce::Colour backgroundColour { 0xFF181212 };
const juce::Colour originLineColour { 0xFF708090 };
const juce::Colour oddBeatColour { 0xFF555555 };
const juce::Colour evenBeatColour { 0xFFD3D3D3 };
constexpr float beatLineOpacity = 0.35f;
constexpr float outlineBrightness = 1.25f;
constexpr float curveMargin = 6.0f; // the curve at full depth stays 3 pixels off each edge

// Keeps the value only when it is finite and above zero, so a NaN, infinite, zero or negative
// report falls back.
double knownOr (double value, double fallback)
{
    return std::isfinite (value) && value > 0.0 ? value : fallback;
}

// The engine's oscillator reports 1 BPM until it has first been built.
double knownTempo (float engineBpm)
{
    return engineBpm == 1.0f ? ScopeChannel::fallbackBpm : knownOr ((double) engineBpm, ScopeChannel::fallbackBpm);
}
} // namespace

ScopeChannel::ScopeChannel (juce::AudioProcessorValueTreeState& state,
                            const WavetableLfo* engineLfoToShow,
                            ScrollPad* scrollPadToFollow)
    : valueTreeState (state),
      engineLfo (engineLfoToShow),
      sampleRate (knownOr (static_cast<const audio_plugin::AudioPluginAudioProcessor&> (state.processor).getPreparedSampleRate(),
                           fallbackSampleRate)),
      bpm (knownTempo (engineLfoToShow->bpm.load (std::memory_order_relaxed))),
      scrollPad (scrollPadToFollow)
{
    // The channel's own oscillator must not pick up the band's parameters on regeneration; its
    // settings arrive only through applyOscillatorSetting.
    lfo.readParametersOnRegenerate = false;
    // Bypass is read before the style is built because the fill gradient depends on it; the bounds
    // may still be empty here, and resized builds the gradient again.
    readBypass();
    updateBandStyle();
    lfo.regenerateDisplayTable (sampleRate, bpm, decimation);
}

int ScopeChannel::getBand() const noexcept
{
    return engineLfo->bandIndex;
}

void ScopeChannel::readBypass()
{
    // The band number selects which bypass parameter is read; any non-zero stored value counts as
    // bypassed.
    const auto& id = paramNames().at (BandLayout::bypassedKey (getBand()));
    bypassed = valueTreeState.getRawParameterValue (id)->load() != 0.0f;
}

void ScopeChannel::updateBandStyle()
{
    fillGradient = makeBandGradient (getLocalBounds().toFloat(), SliderBar::bandName (getBand()), bypassed);
    outlineColour = BandColours::fromIndex (getBand()).withMultipliedBrightness (outlineBrightness);
}

void ScopeChannel::resized()
{
    updateBandStyle();
}

// Returns false for any name it does not handle, so the caller can go on to the other messages.
// The double is read up front even when the setting reads an int or a flag instead.
bool ScopeChannel::applyOscillatorSetting (const ControlMessage& message)
{
    const auto& name = message.name;
    const auto real = (float) message.getDouble();

    if (name == "WAVESHAPE") lfo.setWaveshape (message.getInt());
    else if (name == "DEPTH") lfo.setDepth (real);
    else if (name == "SKEW") lfo.setSkew (real);
    else if (name == "PHASE") lfo.setPhaseDegrees (real);
    else if (name == "RHYTHM") lfo.setMultiplierIndex (message.getInt());
    else if (name == "RATE") lfo.setRate (real);
    else if (name == "INVERT") lfo.setInvert (message.getFlag());
    else if (name == "SYNC") lfo.setSync (message.getFlag());
    else return false;

    return true;
}

void ScopeChannel::actionListenerCallback (const juce::String& text)
{
    const auto message = ControlMessage::parse (text);

    if (applyOscillatorSetting (message))
    {
        // Only oscillator settings change the table itself; the other messages reuse it.
        lfo.regenerateDisplayTable (sampleRate, bpm, decimation);
    }
    else if (message.name == "BYPASS")
    {
        bypassed = message.getFlag();
        updateBandStyle();
    }
    else if (message.name == "SCROLLBAR")
    {
        // The message carries no value: zoom and offset are read back from the pad.
        zoom = scrollPad->getZoom();
        scrollOffset = scrollPad->getScrollOffset();
    }
    else if (message.name == "FOCUS")
    {
        // Focus is set only when the message value equals this component's name; any other name
        // clears it.
        focused = message.value == getName();
    }
    else
    {
        return;
    }

    // This rebuild uses the pixelsPerBeat and gridSpan from the last paint; paint rebuilds again
    // after the grid is measured anew.
    rebuildWaveform();
    repaint();
}

void ScopeChannel::paint (juce::Graphics& g)
{
    if (getLocalBounds().isEmpty())
        return;

    const auto bounds = getLocalBounds().toFloat();
    juce::ColourGradient background (backgroundColour, bounds.getCentre(),
                                     backgroundColour.withMultipliedAlpha (0.3f), {}, false);
    background.addColour (0.25, backgroundColour.withMultipliedAlpha (0.75f));
    background.addColour (0.5, backgroundColour.withMultipliedAlpha (0.9f));
    g.setGradientFill (background);

    if (drawBackground)
        g.fillRoundedRectangle (bounds, 5.0f);

    // The grid must come first: it sets pixelsPerBeat and gridSpan, which the waveform paths are
    // laid out from.
    drawBeatGrid (g);
    rebuildWaveform();
    drawWaveform (g);
}

void ScopeChannel::drawBeatGrid (juce::Graphics& g)
{
    const auto w = getWidth();
    const auto h = (float) getHeight();
    const auto half = w / 2;
    const auto origin = (float) w * scrollOffset + (float) half;

    // A zoom of 0 would make a beat endlessly wide: it is taken as no beat at all.
    pixelsPerBeat = w < 1 ? 1.0f : (zoom != 0.0f ? (float) w / zoom : 0.0f);

    // Without a beat (or with a broken one) no line is drawn; a beat narrower than
    // a pixel steps by one pixel; a beat wider than the lines' reach gives no step
    // inside it. The sign of a reversed zoom does not move the lines.
    auto pairs = 0;

    if (std::isfinite (pixelsPerBeat) && pixelsPerBeat != 0.0f)
    {
        const auto step = (int) juce::jlimit (1.0f, (float) (2 * w + 1), std::abs (std::trunc (pixelsPerBeat)));

        // The counter only counts pairs, from half rounded up to a whole step up to 2w. For w =
        // 400 and zoom = 4, pixelsPerBeat and step are 100, i runs 200 to 800, and seven pairs are
        // drawn: on the origin and 100 to 600 pixels either side.
        for (auto i = (half + step - 1) / step * step; i <= 2 * w; i += step, ++pairs)
        {
            g.setColour (pairs == 0 ? originLineColour : (pairs % 2 == 1 ? oddBeatColour : evenBeatColour));
            g.setOpacity (beatLineOpacity);

            const auto offset = (float) pairs * pixelsPerBeat;
            g.drawLine (origin + offset, 0.0f, origin + offset, h, 1.0f);
            g.drawLine (origin - offset, 0.0f, origin - offset, h, 1.0f);
        }
    }

    // The full width the pairs cover; in the example above, 2 × 7 × 100 = 1400 pixels.
    gridSpan = pairs > 0 ? 2.0f * (float) pairs * pixelsPerBeat : 0.0f;
}

void ScopeChannel::rebuildWaveform()
{
    displayValues = scaleDisplayTable();
    buildWaveformPaths();
}

juce::Array<float> ScopeChannel::scaleDisplayTable()
{
    auto values = lfo.displayTable;

    // The same depth the engine's table is built with.
    const auto depthFraction = std::isfinite (lfo.depth) ? juce::jlimit (0.0f, 100.0f, lfo.depth) / 100.0f : 0.0f;
    auto smallest = 2.0f;
    auto largest = -1.0f;

    for (const auto value : values)
    {
        smallest = juce::jmin (smallest, value);
        largest = juce::jmax (largest, value);
    }

    // The largest raw value is drawn at the top. A flat cycle, which the engine
    // plays at full gain, is drawn there too.
    const auto range = largest - smallest;

    // The smallest raw value maps to +depth/2 and the largest to −depth/2; y grows downwards, so
    // the largest lands on top. With depth 50 the values span 0.25 to −0.25.
    for (auto& value : values)
        value = range > 0.0f ? (value - smallest) * -depthFraction / range + depthFraction / 2.0f
                             : -depthFraction / 2.0f;

    return values;
}

void ScopeChannel::buildWaveformPaths()
{
    outlinePath.clear();
    areaPath.clear();

    const auto w = getWidth();
    const auto centreY = (float) getHeight() * 0.5f;
    // With height 106 the scale is 100 and the centre 53, so a depth of 50 draws the curve between
    // y 28 and 78.
    const auto scale = juce::jmax ((float) getHeight() - curveMargin, 0.0f);
    const auto n = displayValues.size();

    // One point per pixel, from one grid span left of the origin to two spans
    // right of it. A zoom of 0 or below gives no span and so no curve. The origin
    // is the beat grid's, so w / 2 truncates to the same whole pixel.
    const auto firstPoint = std::trunc ((double) w * scrollOffset + (double) (w / 2) - (double) gridSpan);
    const auto lastPoint = firstPoint + std::floor (3.0 * (double) gridSpan);

    if (n == 0 || ! (pixelsPerBeat > 0.0f) || ! std::isfinite (firstPoint) || ! std::isfinite (lastPoint)
        || firstPoint > (double) w || lastPoint < 0.0)
        return;

    // In sync the multiplier serves as cycles per beat; otherwise the rate in hertz is turned into
    // cycles per beat with the oscillator's own tempo.
    const auto cyclesPerBeat = lfo.sync ? lfo.multiplier
                                        : lfo.rateHz * 60.0f / lfo.bpm.load (std::memory_order_relaxed);
    // For a 512-entry table, one cycle per beat and 100 pixels per beat, each pixel advances 5.12
    // entries, so one cycle spans 100 pixels.
    const auto entriesPerPixel = (float) n * cyclesPerBeat / pixelsPerBeat;
    const auto phaseEntries = lfo.phaseOffset / (float) (WavetableLfo::tableDivisor * decimation);

    // Positions wrap around the table; a negative or non-finite position gives 0, which lands on
    // the centre line.
    auto valueAt = [&] (double i) {
        const auto position = std::fmod ((double) (entriesPerPixel * (float) i + phaseEntries), (double) n);
        return std::isfinite (position) && position >= 0.0 ? displayValues[(int) position] : 0.0f;
    };

    // Only the part of the span on the component is walked: with w = 400 and firstPoint −1200, x
    // runs from 0 to 400.
    const auto fromX = (int) juce::jmax (firstPoint, 0.0);
    const auto toX = (int) juce::jmin (lastPoint, (double) w);

    for (auto x = fromX; x <= toX; ++x)
    {
        const auto px = (float) x;
        const auto y = scale * valueAt ((double) x - firstPoint) + centreY;

        if (x == fromX)
        {
            outlinePath.startNewSubPath (px, y);
            // The area starts and ends on the centre line, so its fill lies between the curve and
            // the centre.
            areaPath.startNewSubPath (px, centreY);
        }
        else
        {
            outlinePath.lineTo (px, y);
        }

        areaPath.lineTo (px, y);
    }

    areaPath.lineTo ((float) toX, centreY);
    areaPath.closeSubPath();
}

void ScopeChannel::drawWaveform (juce::Graphics& g)
{
    g.setGradientFill (fillGradient);
    g.setOpacity (focused ? 0.95f : 0.85f);
    g.fillPath (areaPath);

    // A bypassed band's outline turns grey to match its greyed fill; the focused channel draws
    // more opaque and slightly thicker.
    g.setColour (bypassed ? BandColours::grey.withMultipliedBrightness (outlineBrightness) : outlineColour);
    g.setOpacity (focused ? 1.0f : 0.75f);
    g.strokePath (outlinePath, juce::PathStrokeType (focused ? 2.25f : 2.0f,
                                                     juce::PathStrokeType::curved,
                                                     juce::PathStrokeType::rounded));
}
