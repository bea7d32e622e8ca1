#include "engine/PluginProcessor.h"

#include "editor/PluginEditor.h"
#include "engine/StateBlockGuard.h"

#include <cmath>

namespace audio_plugin
{
namespace
{
constexpr double gainRampSeconds = 0.05;
constexpr double meterFallSeconds = 0.5;
constexpr float meterFloorDb = -100.0f;
constexpr double defaultBpm = 120.0;
constexpr float minCrossoverHz = 20.0f;
// Crossovers stay just below half the sample rate, where the filters are stable.
constexpr double maxCrossoverFraction = 0.49;
constexpr double fallbackSampleRate = 44100.0;
constexpr int oscillatorSettingsPerBand = 8;

template <typename Parameter>
Parameter* bound (juce::AudioProcessorValueTreeState& state, int key)
{
    return dynamic_cast<Parameter*> (state.getParameter (paramNames().at (key)));
}

float decibelsToGain (float decibels)
{
    return std::isfinite (decibels) ? juce::Decibels::decibelsToGain (decibels) : 0.0f;
}

/** Replaces every stored parameter value that is not a finite number by the
    parameter's default (the store uses the default when the value is missing);
    values out of range are clamped by the parameters themselves. */
void removeNonFiniteValues (juce::ValueTree& tree)
{
    static const juce::Identifier valueProperty ("value");

    for (auto child : tree)
    {
        if (child.hasProperty (valueProperty))
        {
            const auto& value = child.getProperty (valueProperty);
            const auto isNumber = value.isInt() || value.isInt64() || value.isDouble() || value.isBool();

            if (isNumber && ! std::isfinite ((double) value))
                child.removeProperty (valueProperty, nullptr);
        }
    }
}
} // namespace

AudioPluginAudioProcessor::AudioPluginAudioProcessor()
    : AudioProcessor (BusesProperties()
                          .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                          .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      valueTreeState (*this, nullptr, "Parameters", createParameterLayout())
{
    bindParameters();
    addParameterListeners();

    // Until audio runs the meters show silence, not a full-scale level.
    for (auto& readout : meterReadouts)
        readout.store (meterFloorDb, std::memory_order_relaxed);

    for (int band = 0; band < numBands; ++band)
    {
        bandLfos[(size_t) band].prepare (getSampleRate());
        bandLfos[(size_t) band].bandIndex = band;
        bandLfos[(size_t) band].readParametersOnRegenerate = true;
    }

    LP1.setType (juce::dsp::LinkwitzRileyFilterType::lowpass);
    HP1.setType (juce::dsp::LinkwitzRileyFilterType::highpass);
    AP2.setType (juce::dsp::LinkwitzRileyFilterType::allpass);
    LP2.setType (juce::dsp::LinkwitzRileyFilterType::lowpass);
    HP2.setType (juce::dsp::LinkwitzRileyFilterType::highpass);
}

AudioPluginAudioProcessor::~AudioPluginAudioProcessor() = default;

void AudioPluginAudioProcessor::bindParameters()
{
    auto& s = valueTreeState;

    inputGainParam = bound<juce::AudioParameterFloat> (s, inputGain);
    outputGainParam = bound<juce::AudioParameterFloat> (s, outputGain);
    lowMidCrossoverParam = bound<juce::AudioParameterFloat> (s, lowMidCrossoverFreq);
    midHighCrossoverParam = bound<juce::AudioParameterFloat> (s, midHighCrossoverFreq);

    for (int band = 0; band < numBands; ++band)
    {
        auto& output = bandOutputs[(size_t) band];
        output.bypassedParam = bound<juce::AudioParameterBool> (s, bypassedLowBand + band);
        output.muteParam = bound<juce::AudioParameterBool> (s, muteLowBand + band);
        output.soloParam = bound<juce::AudioParameterBool> (s, soloLowBand + band);
        output.gainParam = bound<juce::AudioParameterFloat> (s, lowOutputGain + band);

        const auto offset = oscillatorSettingsPerBand * band;
        auto& lfo = bandLfos[(size_t) band];
        lfo.waveshapeParam = bound<juce::AudioParameterChoice> (s, waveshapeLowBand + offset);
        lfo.depthParam = bound<juce::AudioParameterFloat> (s, depthLowBand + offset);
        lfo.skewParam = bound<juce::AudioParameterFloat> (s, skewLowBand + offset);
        lfo.invertParam = bound<juce::AudioParameterBool> (s, invertLowBand + offset);
        lfo.syncParam = bound<juce::AudioParameterBool> (s, syncToHostLowBand + offset);
        lfo.rateParam = bound<juce::AudioParameterFloat> (s, rateLowBand + offset);
        lfo.multiplierParam = bound<juce::AudioParameterChoice> (s, multiplierLowBand + offset);
        lfo.relativePhaseParam = bound<juce::AudioParameterFloat> (s, relativePhaseLowBand + offset);
    }

    showLowBandInScopeParam = bound<juce::AudioParameterBool> (s, showLowBandInScope);
    showMidBandInScopeParam = bound<juce::AudioParameterBool> (s, showMidBandInScope);
    showHighBandInScopeParam = bound<juce::AudioParameterBool> (s, showHighBandInScope);
    stackAllBandsParam = bound<juce::AudioParameterBool> (s, stackAllBands);
    scopePoint1Param = bound<juce::AudioParameterFloat> (s, scopePoint1);
    scopePoint2Param = bound<juce::AudioParameterFloat> (s, scopePoint2);
    showFftParam = bound<juce::AudioParameterBool> (s, showFft);
    fftPickoffPointParam = bound<juce::AudioParameterChoice> (s, fftPickoffPoint);
}

void AudioPluginAudioProcessor::addParameterListeners()
{
    for (int key = inputGain; key <= relativePhaseHighBand; ++key)
        valueTreeState.addParameterListener (paramNames().at (key), this);
}

const juce::String AudioPluginAudioProcessor::getName() const { return "Dravelin"; }

void AudioPluginAudioProcessor::releaseResources() {}

double AudioPluginAudioProcessor::getTailLengthSeconds() const { return 0.0; }
bool AudioPluginAudioProcessor::acceptsMidi() const { return false; }
bool AudioPluginAudioProcessor::producesMidi() const { return false; }
bool AudioPluginAudioProcessor::isMidiEffect() const { return false; }

juce::AudioProcessorEditor* AudioPluginAudioProcessor::createEditor()
{
    return new AudioPluginAudioProcessorEditor (*this);
}

bool AudioPluginAudioProcessor::hasEditor() const { return true; }

int AudioPluginAudioProcessor::getNumPrograms() { return 1; }
int AudioPluginAudioProcessor::getCurrentProgram() { return 0; }
void AudioPluginAudioProcessor::setCurrentProgram (int) {}

// Hosts and the VST3 validator treat a nameless program as an error.
const juce::String AudioPluginAudioProcessor::getProgramName (int) { return "Default"; }

void AudioPluginAudioProcessor::changeProgramName (int, const juce::String&) {}

void AudioPluginAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    juce::MemoryOutputStream stream (destData, true);
    valueTreeState.copyState().writeToStream (stream);
}

void AudioPluginAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    if (sizeInBytes <= 0 || ! StateBlockGuard::isSafeToRead (data, (size_t) sizeInBytes))
        return;

    auto tree = juce::ValueTree::readFromData (data, (size_t) sizeInBytes);

    if (! tree.isValid())
        return;

    removeNonFiniteValues (tree);
    valueTreeState.replaceState (tree);
    rebuildAtOnce.store (true);
}

bool AudioPluginAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto output = layouts.getMainOutputChannelSet();

    if (output != juce::AudioChannelSet::mono() && output != juce::AudioChannelSet::stereo())
        return false;

    return layouts.getMainInputChannelSet() == output;
}

void AudioPluginAudioProcessor::parameterChanged (const juce::String& parameterID, float)
{
    for (int band = 0; band < numBands; ++band)
    {
        const auto first = waveshapeLowBand + oscillatorSettingsPerBand * band;

        for (int key = first; key < first + oscillatorSettingsPerBand; ++key)
        {
            if (parameterID == paramNames().at (key))
            {
                lfoDirty[(size_t) band].store (true);
                return;
            }
        }
    }
}

float AudioPluginAudioProcessor::getRmsLevel (int inOrOut, int channel) const
{
    if (! juce::isPositiveAndBelow (inOrOut, 2) || ! juce::isPositiveAndBelow (channel, 2))
        return 0.0f;

    return meterReadouts[(size_t) (inOrOut * 2 + channel)].load (std::memory_order_relaxed);
}

void AudioPluginAudioProcessor::setFftPreProcessing (int pickoffIndex)
{
    if (pickoffIndex == 0 || pickoffIndex == 1)
        fftPreProcessing.store (pickoffIndex == 1);
}

//==============================================================================
void AudioPluginAudioProcessor::prepareToPlay (double sampleRate, int samplesPerBlock)
{
    const auto numChannels = getTotalNumOutputChannels();
    const juce::dsp::ProcessSpec spec { sampleRate, (juce::uint32) juce::jmax (samplesPerBlock, 0),
                                        (juce::uint32) numChannels };

    inputGainStage.prepare (spec);
    outputGainStage.prepare (spec);
    for (auto& output : bandOutputs)
        output.gain.prepare (spec);

    for (auto* filter : { &LP1, &HP1, &AP2, &LP2, &HP2 })
        filter->prepare (spec);

    for (auto& bandBuffer : bandBuffers)
        if (bandBuffer.getNumChannels() != numChannels || bandBuffer.getNumSamples() != samplesPerBlock)
            bandBuffer.setSize (numChannels, juce::jmax (samplesPerBlock, 0));

    inputGainStage.setRampDurationSeconds (gainRampSeconds);
    outputGainStage.setRampDurationSeconds (gainRampSeconds);
    for (auto& output : bandOutputs)
        output.gain.setRampDurationSeconds (gainRampSeconds);

    for (size_t meter = 0; meter < rmsLevels.size(); ++meter)
    {
        rmsLevels[meter].reset (sampleRate, meterFallSeconds);
        rmsLevels[meter].setCurrentAndTargetValue (meterFloorDb);
        meterReadouts[meter].store (meterFloorDb, std::memory_order_relaxed);
    }

    // The tables are whole before the first block; that block still takes the
    // settings again, with its own tempo.
    for (size_t band = 0; band < bandLfos.size(); ++band)
    {
        bandLfos[band].prepare (sampleRate);
        bandLfos[band].regenerate (sampleRate, positionInfo.bpm);
        lfoDirty[band].store (true);
    }
}

void AudioPluginAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;

    playHead = getPlayHead();
    lastPpqPosition = positionInfo.ppqPosition;

    if (playHead != nullptr)
        readPlayHead();

    for (auto channel = getTotalNumInputChannels(); channel < getTotalNumOutputChannels(); ++channel)
        if (channel < buffer.getNumChannels())
            buffer.clear (channel, 0, buffer.getNumSamples());

    updateParametersForBlock (buffer.getNumSamples());

    juce::dsp::AudioBlock<float> block (buffer);
    inputGainStage.process (juce::dsp::ProcessContextReplacing<float> (block));

    if (fftPreProcessing.load())
        pushIntoFftFifo (buffer);

    updateMeters (inputLeft, inputRight, buffer);

    splitBands (buffer);
    applyLfos();

    for (size_t band = 0; band < bandBuffers.size(); ++band)
    {
        juce::dsp::AudioBlock<float> bandBlock (bandBuffers[band]);
        bandOutputs[band].gain.process (juce::dsp::ProcessContextReplacing<float> (bandBlock));
    }

    sumBands (buffer);
    outputGainStage.process (juce::dsp::ProcessContextReplacing<float> (block));

    if (! fftPreProcessing.load())
        pushIntoFftFifo (buffer);

    updateMeters (outputLeft, outputRight, buffer);
}

void AudioPluginAudioProcessor::readPlayHead()
{
    const auto position = playHead->getPosition();

    if (! position.hasValue())
        return;

    // Fields the host does not supply take the defaults, as they always have.
    positionInfo.resetToDefault();

    if (const auto hostBpm = position->getBpm())
        positionInfo.bpm = *hostBpm;
    if (const auto ppq = position->getPpqPosition())
        positionInfo.ppqPosition = *ppq;
    if (const auto barStart = position->getPpqPositionOfLastBarStart())
        positionInfo.ppqPositionOfLastBarStart = *barStart;
    if (const auto samples = position->getTimeInSamples())
        positionInfo.timeInSamples = *samples;
    if (const auto seconds = position->getTimeInSeconds())
        positionInfo.timeInSeconds = *seconds;
    if (const auto signature = position->getTimeSignature())
    {
        positionInfo.timeSigNumerator = signature->numerator;
        positionInfo.timeSigDenominator = signature->denominator;
    }

    positionInfo.isPlaying = position->getIsPlaying();
    positionInfo.isRecording = position->getIsRecording();
    positionInfo.isLooping = position->getIsLooping();

    // A host's tempo or position that is not a usable number must not reach
    // the oscillators' timing.
    if (! std::isfinite (positionInfo.bpm) || positionInfo.bpm <= 0.0)
        positionInfo.bpm = defaultBpm;
    if (! std::isfinite (positionInfo.ppqPosition))
        positionInfo.ppqPosition = 0.0;
}

void AudioPluginAudioProcessor::updateParametersForBlock (int numSamples)
{
    inputGainStage.setGainLinear (decibelsToGain (inputGainParam->get()));
    outputGainStage.setGainLinear (decibelsToGain (outputGainParam->get()));

    for (auto& output : bandOutputs)
        output.gain.setGainLinear (decibelsToGain (output.gainParam->get()));

    const auto sampleRate = getSampleRate();

    // Live, a changed table is built in shares over the following blocks so
    // that no block overruns; offline and after a state restore, every change
    // applies in the block it arrives in.
    const auto buildAtOnce = rebuildAtOnce.exchange (false) || isNonRealtime();

    for (size_t band = 0; band < bandLfos.size(); ++band)
    {
        auto& lfo = bandLfos[band];
        const auto changed = lfoDirty[band].exchange (false);

        if (buildAtOnce)
        {
            if (changed || lfo.isBuilding())
                lfo.regenerate (sampleRate, positionInfo.bpm);
        }
        else
        {
            if (changed)
                lfo.takeSettings (sampleRate, positionInfo.bpm);

            lfo.continueBuild (numSamples);
        }

        // A synced band follows the host's tempo as it changes, not only when
        // one of its settings does.
        if (lfo.sync && lfo.bpm.load (std::memory_order_relaxed) != (float) positionInfo.bpm)
            lfo.updateTiming ((float) positionInfo.bpm, sampleRate);
    }

    const auto maxCutoff = (float) (maxCrossoverFraction * (sampleRate > 0.0 ? sampleRate : fallbackSampleRate));
    auto cutoff = [maxCutoff] (const juce::AudioParameterFloat& parameter)
    {
        const auto hz = parameter.get();
        return std::isfinite (hz) ? juce::jmin (juce::jmax (hz, minCrossoverHz), maxCutoff) : minCrossoverHz;
    };

    const auto f1 = cutoff (*lowMidCrossoverParam);
    const auto f2 = cutoff (*midHighCrossoverParam);
    LP1.setCutoffFrequency (f1);
    HP1.setCutoffFrequency (f1);
    AP2.setCutoffFrequency (f2);
    LP2.setCutoffFrequency (f2);
    HP2.setCutoffFrequency (f2);

    bool anyMultiplierChanged = false;

    for (size_t band = 0; band < bandLfos.size(); ++band)
    {
        const auto m = bandLfos[band].multiplier;

        if (m != previousMultipliers[band] || std::isnan (m) || std::isnan (previousMultipliers[band]))
        {
            previousMultipliers[band] = m;
            anyMultiplierChanged = true;
        }
    }

    if (anyMultiplierChanged || multipliersChanged)
    {
        for (auto& lfo : bandLfos)
            syncPhaseToHost (lfo);

        multipliersChanged = false;
    }

    if (positionInfo.isPlaying)
    {
        wasPlaying = true;

        if (wasStopped)
        {
            wasStopped = false;

            for (auto& lfo : bandLfos)
                syncPhaseToHost (lfo);
        }
    }
    else
    {
        wasStopped = true;
        wasPlaying = false;
    }
}

void AudioPluginAudioProcessor::syncPhaseToHost (WavetableLfo& lfo)
{
    const auto length = (float) lfo.table.size();

    if (! lfo.sync || lfo.table.isEmpty() || ! (lfo.multiplier > 0.0f))
        return;

    const auto m = lfo.multiplier;
    const auto cycleInBeats = (double) (1.0f / m);
    lfo.phase = std::fmod ((float) std::fmod (lastPpqPosition, cycleInBeats) * m * length, length);

    // A position before the start of the song lands in the previous cycle.
    if (lfo.phase < 0.0f)
        lfo.phase += length;
}

void AudioPluginAudioProcessor::splitBands (const juce::AudioBuffer<float>& buffer)
{
    // The band buffers keep their storage for blocks up to the prepared size,
    // so hosts that split blocks cause no allocation here.
    bandBuffers[0].makeCopyOf (buffer, true);
    bandBuffers[1].makeCopyOf (buffer, true);

    juce::dsp::AudioBlock<float> low (bandBuffers[0]);
    juce::dsp::AudioBlock<float> mid (bandBuffers[1]);
    LP1.process (juce::dsp::ProcessContextReplacing<float> (low));
    AP2.process (juce::dsp::ProcessContextReplacing<float> (low));
    HP1.process (juce::dsp::ProcessContextReplacing<float> (mid));

    bandBuffers[2].makeCopyOf (bandBuffers[1], true);

    juce::dsp::AudioBlock<float> high (bandBuffers[2]);
    LP2.process (juce::dsp::ProcessContextReplacing<float> (mid));
    HP2.process (juce::dsp::ProcessContextReplacing<float> (high));
}

void AudioPluginAudioProcessor::applyLfos()
{
    const auto numSamples = bandBuffers[0].getNumSamples();

    std::array<float, numBands> gains {};
    std::array<int, numBands> modulatedChannels {};

    for (size_t band = 0; band < bandBuffers.size(); ++band)
        modulatedChannels[band] = bandOutputs[band].bypassedParam->get()
                                      ? 0
                                      : juce::jmin (getTotalNumInputChannels(), bandBuffers[band].getNumChannels());

    for (int i = 0; i < numSamples; ++i)
    {
        for (size_t band = 0; band < bandLfos.size(); ++band)
        {
            const auto& lfo = bandLfos[band];
            const auto length = lfo.table.size();
            gains[band] = 0.0f;

            if (length > 0)
            {
                const auto offset = lfo.phaseOffset / (float) WavetableLfo::tableDivisor;
                const auto k = (int) std::fmod (lfo.phase + offset, (float) length);

                if (juce::isPositiveAndBelow (k, length))
                    gains[band] = lfo.table.getUnchecked (k);
            }
        }

        for (auto& lfo : bandLfos)
        {
            // An empty table has no cycle to advance through.
            if (! lfo.table.isEmpty())
                lfo.phase = std::fmod (lfo.phase + lfo.increment, (float) lfo.table.size());
        }

        for (size_t band = 0; band < bandBuffers.size(); ++band)
            for (int channel = 0; channel < modulatedChannels[band]; ++channel)
                bandBuffers[band].getWritePointer (channel)[i] *= gains[band];
    }
}

void AudioPluginAudioProcessor::sumBands (juce::AudioBuffer<float>& buffer)
{
    buffer.clear();

    bool anySoloed = false;
    for (const auto& output : bandOutputs)
        anySoloed = anySoloed || output.soloParam->get();

    for (size_t band = 0; band < bandBuffers.size(); ++band)
    {
        const auto& output = bandOutputs[band];
        const auto heard = anySoloed ? output.soloParam->get() : ! output.muteParam->get();

        if (! heard)
            continue;

        const auto numChannels = juce::jmin (buffer.getNumChannels(), bandBuffers[band].getNumChannels());
        const auto numSamples = juce::jmin (buffer.getNumSamples(), bandBuffers[band].getNumSamples());

        for (int channel = 0; channel < numChannels; ++channel)
            buffer.addFrom (channel, 0, bandBuffers[band], channel, 0, numSamples);
    }
}

void AudioPluginAudioProcessor::updateMeters (int leftMeter, int rightMeter, const juce::AudioBuffer<float>& buffer)
{
    const auto numSamples = buffer.getNumSamples();

    auto update = [&] (int meter, int channel)
    {
        auto& level = rmsLevels[(size_t) meter];
        level.skip (numSamples);

        const auto rms = channel < buffer.getNumChannels() ? buffer.getRMSLevel (channel, 0, numSamples) : 0.0f;
        const auto decibels = rms > 0.0f ? juce::jmax (20.0f * std::log10 (rms), meterFloorDb) : meterFloorDb;

        // Rise at once, fall over the meters' ramp.
        if (level.getCurrentValue() > decibels)
            level.setTargetValue (decibels);
        else
            level.setCurrentAndTargetValue (decibels);

        meterReadouts[(size_t) meter].store (level.getCurrentValue(), std::memory_order_relaxed);
    };

    update (leftMeter, 0);

    if (getTotalNumInputChannels() > 1)
    {
        update (rightMeter, 1);
    }
    else
    {
        rmsLevels[(size_t) rightMeter] = rmsLevels[(size_t) leftMeter];
        meterReadouts[(size_t) rightMeter].store (rmsLevels[(size_t) leftMeter].getCurrentValue(),
                                                  std::memory_order_relaxed);
    }
}

void AudioPluginAudioProcessor::pushIntoFftFifo (const juce::AudioBuffer<float>& buffer)
{
    const auto numChannels = buffer.getNumChannels();

    for (int i = 0; i < buffer.getNumSamples(); ++i)
    {
        float mono = 0.0f;
        for (int channel = 0; channel < numChannels; ++channel)
            mono += 0.5f * buffer.getSample (channel, i);

        if (fftFifoIndex == fftSize)
        {
            if (! fftBlockReady.load (std::memory_order_acquire))
            {
                std::fill (fftData.begin(), fftData.end(), 0.0f);
                std::copy (fftFifo.begin(), fftFifo.end(), fftData.begin());
                fftBlockReady.store (true, std::memory_order_release);
            }

            fftFifoIndex = 0;
        }

        fftFifo[(size_t) fftFifoIndex++] = mono;
    }
}
} // namespace audio_plugin

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new audio_plugin::AudioPluginAudioProcessor();
}
