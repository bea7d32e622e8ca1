#include "engine/PluginProcessor.h"

#include "editor/PluginEditor.h"
#include "engine/StateBlockGuard.h"

#include <cmath>

namespace audio_plugin
{
namespace
{
// The oscillators' gains are worked out this many samples at a time, into an
// array small enough for the stack.
constexpr int lfoStretch = 64;

template <typename Parameter>
Parameter* bound (juce::AudioProcessorValueTreeState& state, int key)
{
    return dynamic_cast<Parameter*> (state.getParameter (paramNames().at (key)));
}

float decibelsToGain (float decibels)
{
    return std::isfinite (decibels) ? juce::Decibels::decibelsToGain (decibels) : 0.0f;
}

/** Removes every stored parameter value from which the store would take a
    number that is not finite, so that parameter gets its default (the store
    uses the default when the value is missing). The store takes any kind of
    value as a float, texts such as "nan" or "1e999" included, and that float
    is what is judged here; finite values out of range are clamped by the
    parameters themselves. */
void removeNonFiniteValues (juce::ValueTree& tree)
{
    static const juce::Identifier valueProperty ("value");

    for (auto child : tree)
        if (child.hasProperty (valueProperty) && ! std::isfinite ((float) child.getProperty (valueProperty)))
            child.removeProperty (valueProperty, nullptr);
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

    inputGainParam = bound<juce::AudioParameterFloat> (s, ParamKey::inputGain);
    outputGainParam = bound<juce::AudioParameterFloat> (s, ParamKey::outputGain);
    lowMidCrossoverParam = bound<juce::AudioParameterFloat> (s, ParamKey::lowMidCrossoverFreq);
    midHighCrossoverParam = bound<juce::AudioParameterFloat> (s, ParamKey::midHighCrossoverFreq);

    for (int band = 0; band < numBands; ++band)
    {
        auto& output = bandOutputs[(size_t) band];
        output.bypassedParam = bound<juce::AudioParameterBool> (s, BandLayout::bypassedKey (band));
        output.muteParam = bound<juce::AudioParameterBool> (s, BandLayout::muteKey (band));
        output.soloParam = bound<juce::AudioParameterBool> (s, BandLayout::soloKey (band));
        output.gainParam = bound<juce::AudioParameterFloat> (s, BandLayout::outputGainKey (band));

        auto key = [band] (BandLayout::OscillatorSetting setting) { return BandLayout::oscillatorKey (band, setting); };
        auto& lfo = bandLfos[(size_t) band];
        lfo.waveshapeParam = bound<juce::AudioParameterChoice> (s, key (BandLayout::waveshape));
        lfo.depthParam = bound<juce::AudioParameterFloat> (s, key (BandLayout::depth));
        lfo.skewParam = bound<juce::AudioParameterFloat> (s, key (BandLayout::skew));
        lfo.invertParam = bound<juce::AudioParameterBool> (s, key (BandLayout::invert));
        lfo.syncParam = bound<juce::AudioParameterBool> (s, key (BandLayout::syncToHost));
        lfo.rateParam = bound<juce::AudioParameterFloat> (s, key (BandLayout::rate));
        lfo.multiplierParam = bound<juce::AudioParameterChoice> (s, key (BandLayout::multiplier));
        lfo.relativePhaseParam = bound<juce::AudioParameterFloat> (s, key (BandLayout::relativePhase));
    }

    showLowBandInScopeParam = bound<juce::AudioParameterBool> (s, ParamKey::showLowBandInScope);
    showMidBandInScopeParam = bound<juce::AudioParameterBool> (s, ParamKey::showMidBandInScope);
    showHighBandInScopeParam = bound<juce::AudioParameterBool> (s, ParamKey::showHighBandInScope);
    stackAllBandsParam = bound<juce::AudioParameterBool> (s, ParamKey::stackAllBands);
    scopePoint1Param = bound<juce::AudioParameterFloat> (s, ParamKey::scopePoint1);
    scopePoint2Param = bound<juce::AudioParameterFloat> (s, ParamKey::scopePoint2);
    showFftParam = bound<juce::AudioParameterBool> (s, ParamKey::showFft);
    fftPickoffPointParam = bound<juce::AudioParameterChoice> (s, ParamKey::fftPickoffPoint);
}

void AudioPluginAudioProcessor::addParameterListeners()
{
    for (int key = ParamKey::inputGain; key <= ParamKey::relativePhaseHighBand; ++key)
    {
        const auto& parameterId = paramNames().at (key);
        valueTreeState.addParameterListener (parameterId, this);

        if (const auto band = BandLayout::bandOfOscillatorKey (key); band >= 0)
            oscillatorBands.set (parameterId, band);
    }
}

const juce::String AudioPluginAudioProcessor::getName() const { return "Dravelin"; }

void AudioPluginAudioProcessor::releaseResources()
{
    // Blocks wait for the next prepareToPlay, and a state restored meanwhile
    // comes before playback.
    preparedChannels = 0;
    blocksRunning.store (false);
}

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

    // While the host plays, the restored settings are built like any other
    // change: in shares live, so that no block overruns, whole offline, and
    // crossfaded in either way. Before playback (a session load) the first
    // block builds them whole in place, so that a bounce is exact from its
    // first sample, with no fade from the settings before.
    if (! blocksRunning.load())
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
    if (oscillatorBands.contains (parameterID))
        lfoDirty[(size_t) oscillatorBands[parameterID]].store (true);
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

double AudioPluginAudioProcessor::getPreparedSampleRate() const noexcept
{
    return preparedSampleRate.load();
}

//==============================================================================
void AudioPluginAudioProcessor::prepareToPlay (double sampleRate, int samplesPerBlock)
{
    // A rate the engine does not play leaves it unprepared, so its blocks
    // come out silent, and nothing is sized or built for that rate.
    if (! (sampleRate >= minSampleRate && sampleRate <= maxSampleRate))
    {
        releaseResources();
        preparedSampleRate.store (0.0);
        return;
    }

    // What is sized here stays bounded, whatever block length the host announces.
    preparedBlockSize = samplesPerBlock > 0 ? juce::jmin (samplesPerBlock, maxBlockSize) : defaultBlockSize;

    const auto numChannels = getTotalNumOutputChannels();
    const juce::dsp::ProcessSpec spec { sampleRate, (juce::uint32) preparedBlockSize, (juce::uint32) numChannels };

    inputGainStage.prepare (spec);
    outputGainStage.prepare (spec);
    for (auto& output : bandOutputs)
        output.gain.prepare (spec);

    for (auto* filter : { &LP1, &HP1, &AP2, &LP2, &HP2 })
        filter->prepare (spec);

    for (auto* buffer : { &bandBuffers[0], &bandBuffers[1], &bandBuffers[2], &dryBuffer })
        if (buffer->getNumChannels() != numChannels || buffer->getNumSamples() != preparedBlockSize)
            buffer->setSize (numChannels, preparedBlockSize);

    inputGainStage.setRampDurationSeconds (gainRampSeconds);
    outputGainStage.setRampDurationSeconds (gainRampSeconds);
    for (auto& output : bandOutputs)
        output.gain.setRampDurationSeconds (gainRampSeconds);

    // The switches stand where their settings are; the host's bypass stays
    // as it was.
    setSwitchTargets();

    for (auto& output : bandOutputs)
    {
        for (auto* transition : { &output.modulation, &output.hearing })
        {
            transition->prepare (sampleRate, switchSeconds);
            transition->jumpTo (transition->isOn());
        }
    }

    hostBypass.prepare (sampleRate, switchSeconds);

    for (size_t meter = 0; meter < rmsLevels.size(); ++meter)
    {
        rmsLevels[meter].reset (sampleRate, meterFallSeconds);
        rmsLevels[meter].setCurrentAndTargetValue (meterFloorDb);
        meterReadouts[meter].store (meterFloorDb, std::memory_order_relaxed);
    }

    // A state restored before now is in the settings built here.
    blocksRunning.store (false);
    rebuildAtOnce.store (false);

    // The tables are whole before the first block; that block still takes the
    // settings again, with its own tempo.
    for (size_t band = 0; band < bandLfos.size(); ++band)
    {
        bandLfos[band].prepare (sampleRate);
        bandLfos[band].regenerate (sampleRate, hostTime.getBpm());
        lfoDirty[band].store (true);
        lfoCrossfades[band].prepare (sampleRate);
        lfoCrossfades[band].reset();
    }

    preparedSampleRate.store (sampleRate);
    preparedChannels = numChannels;

    // An offline render has no deadline for its first block to meet.
    if (! isNonRealtime())
        warmUp();
}

void AudioPluginAudioProcessor::warmUp()
{
    // Building the tables has pushed the block path's code and data out of
    // the processor's caches, and a build spread over blocks has not run yet,
    // which would make the first block cost several times what later blocks
    // do. A rehearsed build and one pass over silence bring them back. The
    // pass feeds no spectrum, and what it moves on is put back as the prepare
    // left it; over silence the filters stay at rest and the meters at the floor.
    for (auto& lfo : bandLfos)
        lfo.rehearseBuild (preparedSampleRate.load());

    // The state the pass moves, listed by hand: new block-path state belongs here too.
    const auto hostTimeBefore = hostTime;
    const auto inputGainBefore = inputGainStage;
    const auto outputGainBefore = outputGainStage;
    const auto bandOutputsBefore = bandOutputs;
    const auto hostBypassBefore = hostBypass;
    std::array<float, numBands> phasesBefore {};

    for (size_t band = 0; band < bandLfos.size(); ++band)
        phasesBefore[band] = bandLfos[band].phase;

    juce::AudioBuffer<float> silence (preparedChannels, preparedBlockSize);
    silence.clear();
    processPiece (silence, false);

    hostTime = hostTimeBefore;
    inputGainStage = inputGainBefore;
    outputGainStage = outputGainBefore;
    bandOutputs = bandOutputsBefore;
    hostBypass = hostBypassBefore;

    for (size_t band = 0; band < bandLfos.size(); ++band)
    {
        bandLfos[band].phase = phasesBefore[band];
        lfoCrossfades[band].reset();
    }
}

void AudioPluginAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    processInPieces (buffer, false);
}

void AudioPluginAudioProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    processInPieces (buffer, true);
}

void AudioPluginAudioProcessor::processInPieces (juce::AudioBuffer<float>& buffer, bool hostBypassed)
{
    // The filters hold no state for channels they were not prepared for, so
    // such a block, or any block before prepareToPlay, is not processed; nor
    // is one with no channels, which has no prepared length to go by. With
    // the host's bypass on it passes as it came, as a bypassed plug-in's
    // input does; otherwise it comes out silent. The bypass stands where that
    // block left the output, for the next processed block to go on from.
    if (preparedChannels == 0 || buffer.getNumChannels() > preparedChannels)
    {
        hostBypass.jumpTo (hostBypassed);

        if (! hostBypassed)
            buffer.clear();

        return;
    }

    blocksRunning.store (true);
    hostBypass.setTarget (hostBypassed);
    juce::ScopedNoDenormals noDenormals;

    for (auto channel = getTotalNumInputChannels(); channel < getTotalNumOutputChannels(); ++channel)
        if (channel < buffer.getNumChannels())
            buffer.clear (channel, 0, buffer.getNumSamples());

    // A block longer than the prepared length is processed in pieces of that
    // length, so that no buffer grows on the audio thread. The play head
    // speaks for the whole block: the later pieces bring no position of their own.
    const auto numSamples = buffer.getNumSamples();
    auto start = 0;

    do
    {
        const auto length = juce::jmin (preparedBlockSize, numSamples - start);
        juce::AudioBuffer<float> piece (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), start, length);
        hostTime.read (start == 0 ? getPlayHead() : nullptr);
        processPiece (piece, true);
        start += length;
    } while (start < numSamples);
}

void AudioPluginAudioProcessor::processPiece (juce::AudioBuffer<float>& buffer, bool feedsSpectrum)
{
    updateParametersForBlock (buffer.getNumSamples());

    // Read once: a switch between two reads would feed this block to the
    // spectrum twice or not at all.
    const auto spectrumBeforeProcessing = fftPreProcessing.load();

    // The input as it came, for the host's bypass to cross over to.
    const auto bypassing = hostBypass.isOn() || hostBypass.isMoving();

    if (bypassing)
        dryBuffer.makeCopyOf (buffer, true);

    juce::dsp::AudioBlock<float> block (buffer);
    inputGainStage.process (juce::dsp::ProcessContextReplacing<float> (block));

    if (feedsSpectrum && spectrumBeforeProcessing)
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

    if (bypassing)
        hostBypass.crossfade (buffer, dryBuffer);

    if (feedsSpectrum && ! spectrumBeforeProcessing)
        pushIntoFftFifo (buffer);

    updateMeters (outputLeft, outputRight, buffer);
}

void AudioPluginAudioProcessor::updateParametersForBlock (int numSamples)
{
    inputGainStage.setGainLinear (decibelsToGain (inputGainParam->get()));
    outputGainStage.setGainLinear (decibelsToGain (outputGainParam->get()));

    for (auto& output : bandOutputs)
        output.gain.setGainLinear (decibelsToGain (output.gainParam->get()));

    setSwitchTargets();

    // The rate everything was prepared at, whatever the host has set since.
    const auto sampleRate = preparedSampleRate.load (std::memory_order_relaxed);

    // A state restored before playback is built in place for the first
    // block, which plays it from its first sample, as after a prepare.
    const auto restoredBeforePlayback = rebuildAtOnce.exchange (false);

    // Live, a changed table is built in shares over the following blocks so
    // that no block overruns; offline, each build is whole in the block it
    // starts in. Either way it swaps in with a crossfade, so that a render
    // sounds as the live play does.
    const auto offline = isNonRealtime();
    auto build = [offline, numSamples] (WavetableLfo& lfo, bool maySwap) {
        if (offline)
            lfo.finishBuild (maySwap);
        else
            lfo.continueBuild (numSamples, maySwap);
    };

    std::array<bool, numBands> retimed {};

    for (size_t band = 0; band < bandLfos.size(); ++band)
    {
        auto& lfo = bandLfos[band];

        if (restoredBeforePlayback)
        {
            retimed[band] = lfoDirty[band].exchange (false);

            if (retimed[band] || lfo.isBuilding())
                lfo.regenerate (sampleRate, hostTime.getBpm());
        }
        else if (lfoCrossfades[band].isMoving())
        {
            // A crossfade under way plays out before the band's timing
            // changes or another table swaps in; new tables are built meanwhile.
            if (lfoDirty[band].load())
                lfo.takeTableSettings (sampleRate);

            build (lfo, false);
        }
        else
        {
            retimed[band] = lfoDirty[band].exchange (false);

            if (retimed[band])
                lfo.takeSettings (sampleRate, hostTime.getBpm());

            build (lfo, true);
        }
    }

    const auto maxCutoff = (float) (maxCrossoverFraction * sampleRate);
    auto cutoff = [maxCutoff] (const juce::AudioParameterFloat& parameter) {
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

    hostTime.keepOnBeat (bandLfos, sampleRate, numSamples);

    for (size_t band = 0; band < bandLfos.size(); ++band)
        lfoCrossfades[band].follow (bandLfos[band], retimed[band]);
}

void AudioPluginAudioProcessor::setSwitchTargets()
{
    bool anySoloed = false;
    for (const auto& output : bandOutputs)
        anySoloed = anySoloed || output.soloParam->get();

    // A soloed band is heard even when it is also muted.
    for (auto& output : bandOutputs)
    {
        output.modulation.setTarget (! output.bypassedParam->get());
        output.hearing.setTarget (anySoloed ? output.soloParam->get() : ! output.muteParam->get());
    }
}

void AudioPluginAudioProcessor::splitBands (const juce::AudioBuffer<float>& buffer)
{
    const auto numChannels = buffer.getNumChannels();
    const auto numSamples = buffer.getNumSamples();

    // The band buffers keep their storage for blocks up to the prepared size,
    // so hosts that split blocks cause no allocation here.
    for (auto& bandBuffer : bandBuffers)
        bandBuffer.setSize (numChannels, numSamples, false, false, true);

    const auto* const* input = buffer.getArrayOfReadPointers();
    auto* const* low = bandBuffers[0].getArrayOfWritePointers();
    auto* const* mid = bandBuffers[1].getArrayOfWritePointers();
    auto* const* high = bandBuffers[2].getArrayOfWritePointers();

    // Every filter waits on its own previous sample, so one filter run over
    // a whole block is a single long chain of dependent steps. Taking all
    // five filters and all channels one sample at a time gives the processor
    // independent chains to overlap.
    for (int i = 0; i < numSamples; ++i)
    {
        for (int channel = 0; channel < numChannels; ++channel)
        {
            const auto x = input[channel][i];
            low[channel][i] = AP2.processSample (channel, LP1.processSample (channel, x));

            const auto upper = HP1.processSample (channel, x);
            mid[channel][i] = LP2.processSample (channel, upper);
            high[channel][i] = HP2.processSample (channel, upper);
        }
    }

    // What a filter does at the end of every block it processes whole.
    for (auto* filter : { &LP1, &AP2, &HP1, &LP2, &HP2 })
        filter->snapToZero();
}

void AudioPluginAudioProcessor::applyLfos()
{
    const auto numSamples = bandBuffers[0].getNumSamples();

    std::array<LfoReader, numBands> readers { LfoReader (bandLfos[0]), LfoReader (bandLfos[1]), LfoReader (bandLfos[2]) };
    const auto numChannels = juce::jmin (getTotalNumInputChannels(), bandBuffers[0].getNumChannels());
    auto anyCrossfade = false;

    for (const auto& crossfade : lfoCrossfades)
        anyCrossfade = anyCrossfade || crossfade.isMoving();

    // The three phases advance side by side over a stretch of samples, and
    // each band then takes its gains in a plain loop per channel.
    std::array<std::array<float, lfoStretch>, numBands> gains;

    for (int start = 0; start < numSamples; start += lfoStretch)
    {
        const auto length = juce::jmin (lfoStretch, numSamples - start);

        if (anyCrossfade)
        {
            for (int i = 0; i < length; ++i)
                for (size_t band = 0; band < readers.size(); ++band)
                    gains[band][(size_t) i] = lfoCrossfades[band].isMoving() ? lfoCrossfades[band].next (readers[band])
                                                                             : readers[band].next();
        }
        else
        {
            for (int i = 0; i < length; ++i)
                for (size_t band = 0; band < readers.size(); ++band)
                    gains[band][(size_t) i] = readers[band].next();
        }

        for (size_t band = 0; band < bandBuffers.size(); ++band)
        {
            // A band's bypass moves its gain between the curve and 1.
            if (auto& modulation = bandOutputs[band].modulation; modulation.isMoving())
            {
                for (int i = 0; i < length; ++i)
                    gains[band][(size_t) i] = 1.0f + modulation.next() * (gains[band][(size_t) i] - 1.0f);
            }
            else if (! modulation.isOn())
            {
                continue;
            }

            for (int channel = 0; channel < numChannels; ++channel)
            {
                auto* samples = bandBuffers[band].getWritePointer (channel, start);

                for (int i = 0; i < length; ++i)
                    samples[i] *= gains[band][(size_t) i];
            }
        }
    }

    for (size_t band = 0; band < bandLfos.size(); ++band)
    {
        bandLfos[band].phase = readers[band].getPhase();
        lfoCrossfades[band].played (readers[band]);
    }
}

void AudioPluginAudioProcessor::sumBands (juce::AudioBuffer<float>& buffer)
{
    buffer.clear();

    for (size_t band = 0; band < bandBuffers.size(); ++band)
    {
        const auto numChannels = juce::jmin (buffer.getNumChannels(), bandBuffers[band].getNumChannels());
        const auto numSamples = juce::jmin (buffer.getNumSamples(), bandBuffers[band].getNumSamples());
        bandOutputs[band].hearing.addScaled (buffer, bandBuffers[band], numChannels, numSamples);
    }
}

void AudioPluginAudioProcessor::updateMeters (int leftMeter, int rightMeter, const juce::AudioBuffer<float>& buffer)
{
    const auto numSamples = buffer.getNumSamples();
    const auto numMeasured = juce::jmin (getTotalNumInputChannels() > 1 ? 2 : 1, buffer.getNumChannels());

    // Both channels in one pass, each summing its squares in sample order
    // into a double, as AudioBuffer::getRMSLevel does.
    std::array<double, 2> sums {};

    if (numMeasured == 2)
    {
        const auto* left = buffer.getReadPointer (0);
        const auto* right = buffer.getReadPointer (1);

        for (int i = 0; i < numSamples; ++i)
        {
            sums[0] += left[i] * left[i];
            sums[1] += right[i] * right[i];
        }
    }
    else if (numMeasured == 1)
    {
        const auto* samples = buffer.getReadPointer (0);

        for (int i = 0; i < numSamples; ++i)
            sums[0] += samples[i] * samples[i];
    }

    auto update = [&] (int meter, int channel) {
        auto& level = rmsLevels[(size_t) meter];
        level.skip (numSamples);

        const auto rms = channel < numMeasured && numSamples > 0
                           ? (float) std::sqrt (sums[(size_t) channel] / numSamples)
                           : 0.0f;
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
    const auto numSamples = buffer.getNumSamples();

    for (int start = 0; start < numSamples;)
    {
        // A full FIFO is handed over when the sample after it arrives.
        if (fftFifoIndex == fftSize)
        {
            handOverFftBlock();
            fftFifoIndex = 0;
        }

        const auto length = juce::jmin (numSamples - start, fftSize - fftFifoIndex);
        auto* mono = fftFifo.data() + fftFifoIndex;
        std::fill (mono, mono + length, 0.0f);

        for (int channel = 0; channel < numChannels; ++channel)
        {
            const auto* samples = buffer.getReadPointer (channel, start);

            for (int i = 0; i < length; ++i)
                mono[i] += 0.5f * samples[i];
        }

        fftFifoIndex += length;
        start += length;
    }
}

void AudioPluginAudioProcessor::handOverFftBlock()
{
    // A block that finds the previous one not yet taken is dropped.
    if (fftBlockReady.load (std::memory_order_acquire))
        return;

    std::fill (fftData.begin(), fftData.end(), 0.0f);
    std::copy (fftFifo.begin(), fftFifo.end(), fftData.begin());
    fftBlockReady.store (true, std::memory_order_release);
}
} // namespace audio_plugin

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new audio_plugin::AudioPluginAudioProcessor();
}
