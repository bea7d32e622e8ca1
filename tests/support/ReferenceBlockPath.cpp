/*
 * Runs a block through the input gain, a three-way Linkwitz-Riley split, a wavetable gain per
 * band, the band gains, a weighted sum and the output gain. The constructor binds atomic pointers
 * to the processor's parameters once, and updateParameters reads through them at the start of
 * every process call, so each block sees the values of that moment. prepare must come before
 * process: it sizes the band buffers, sets the ramp times and settles every switch. Each Band
 * carries its phase, the table it last played and its crossfade from block to block, and the
 * meters and the spectrum FIFO keep their own state between blocks.
 */
#include "tests/support/ReferenceBlockPath.h"

#include <cmath>

namespace
{
using Processor = audio_plugin::AudioPluginAudioProcessor;
constexpr auto gainRampSeconds = Processor::gainRampSeconds;
constexpr auto meterFallSeconds = Processor::meterFallSeconds;
constexpr auto meterFloorDb = Processor::meterFloorDb;
constexpr auto minCrossoverHz = Processor::minCrossoverHz;
constexpr auto maxCrossoverFraction = Processor::maxCrossoverFraction;
constexpr int fftSize = Processor::fftSize;

// Indices into meters: each side's left meter comes first, so updateMeters adds the channel to it
// and getRmsLevel uses inOrOut * 2 + channel.
enum Meter
{
    inputLeft,
    inputRight,
    outputLeft,
    outputRight
};

float gainOf (const std::atomic<float>& decibels)
{
    return juce::Decibels::decibelsToGain (decibels.load());
}

bool isOn (const std::atomic<float>& value)
{
    // A switch parameter counts as on from 0.5 upward, so 0.5 itself is on.
    return value.load() >= 0.5f;
}
} // namespace

ReferenceBlockPath::ReferenceBlockPath (const audio_plugin::AudioPluginAudioProcessor& processorToFollow)
    : processor (processorToFollow)
{
    // Each parameter is looked up once here; later changes reach the next block through the
    // pointer without binding again.
    auto parameter = [this] (int key) { return processor.valueTreeState.getRawParameterValue (paramNames().at (key)); };

    inputGainDecibels = parameter (ParamKey::inputGain);
    outputGainDecibels = parameter (ParamKey::outputGain);
    lowMidCrossover = parameter (ParamKey::lowMidCrossoverFreq);
    midHighCrossover = parameter (ParamKey::midHighCrossoverFreq);

    for (int b = 0; b < numBands; ++b)
    {
        auto& band = bands[(size_t) b];
        band.bypassed = parameter (BandLayout::bypassedKey (b));
        band.mute = parameter (BandLayout::muteKey (b));
        band.solo = parameter (BandLayout::soloKey (b));
        band.gainDecibels = parameter (BandLayout::outputGainKey (b));
    }

    // LP1 and HP1 split at the low-mid cutoff; AP2, LP2 and HP2 all use the mid-high cutoff, so
    // the low band takes the same phase turn that the mid and high pair gets from the second
    // split.
    LP1.setType (juce::dsp::LinkwitzRileyFilterType::lowpass);
    HP1.setType (juce::dsp::LinkwitzRileyFilterType::highpass);
    AP2.setType (juce::dsp::LinkwitzRileyFilterType::allpass);
    LP2.setType (juce::dsp::LinkwitzRileyFilterType::lowpass);
    HP2.setType (juce::dsp::LinkwitzRileyFilterType::highpass);
}

void ReferenceBlockPath::prepare (double newSampleRate, int samplesPerBlock, int newNumChannels)
{
    sampleRate = newSampleRate;
    numChannels = newNumChannels;
    const juce::dsp::ProcessSpec spec { sampleRate, (juce::uint32) samplesPerBlock, (juce::uint32) numChannels };

    for (auto* gain : { &inputGainStage, &outputGainStage, &bands[0].gain, &bands[1].gain, &bands[2].gain })
    {
        gain->prepare (spec);
        gain->setRampDurationSeconds (gainRampSeconds);
    }

    for (auto* filter : { &LP1, &HP1, &AP2, &LP2, &HP2 })
        filter->prepare (spec);

    // Switch targets come from the parameters before the Transitions below are prepared and
    // jumped.
    setSwitchTargets();

    for (auto& band : bands)
    {
        band.buffer.setSize (numChannels, samplesPerBlock);

        for (auto* transition : { &band.modulation, &band.hearing })
        {
            transition->prepare (sampleRate, Processor::switchSeconds);
            transition->jumpTo (transition->isOn());
        }

        band.crossfade.prepare (sampleRate, audio_plugin::LfoCrossfade::seconds);
        // The crossfade starts out finished and with no played table recorded, so applyLfos starts
        // no fade until a block has recorded what it played.
        band.crossfade.jumpTo (true);
        band.playedEntries = nullptr;
    }

    for (auto& meter : meters)
    {
        meter.reset (sampleRate, meterFallSeconds);
        // Meters start at the floor; reset sets how long a fall takes, in meterFallSeconds.
        meter.setCurrentAndTargetValue (meterFloorDb);
    }
}

void ReferenceBlockPath::process (juce::AudioBuffer<float>& buffer)
{
    juce::ScopedNoDenormals noDenormals;

    // Parameters are read once, before any stage runs, so every stage in the block uses the same
    // values.
    updateParameters();

    juce::dsp::AudioBlock<float> block (buffer);
    inputGainStage.process (juce::dsp::ProcessContextReplacing<float> (block));

    // Exactly one of the two spectrum pushes runs per block: after the input gain or after the
    // output gain.
    if (fftPreProcessing)
        pushIntoFftFifo (buffer);

    updateMeters (inputLeft, buffer);
    splitBands (buffer);
    // The LFO gains act on the split band buffers before each band's own gain; sumBands then
    // replaces the contents of buffer with the sum of the bands.
    applyLfos();

    for (auto& band : bands)
    {
        juce::dsp::AudioBlock<float> bandBlock (band.buffer);
        band.gain.process (juce::dsp::ProcessContextReplacing<float> (bandBlock));
    }

    sumBands (buffer);
    outputGainStage.process (juce::dsp::ProcessContextReplacing<float> (block));

    if (! fftPreProcessing)
        pushIntoFftFifo (buffer);

    updateMeters (outputLeft, buffer);
}

float ReferenceBlockPath::getRmsLevel (int inOrOut, int channel) const
{
    // With no range check, inOrOut and channel must each be 0 or 1; output right, for example, is
    // 1 * 2 + 1 = 3, which is outputRight.
    return meters[(size_t) (inOrOut * 2 + channel)].getCurrentValue();
}

void ReferenceBlockPath::updateParameters()
{
    inputGainStage.setGainLinear (gainOf (*inputGainDecibels));
    outputGainStage.setGainLinear (gainOf (*outputGainDecibels));

    for (auto& band : bands)
        band.gain.setGainLinear (gainOf (*band.gainDecibels));

    setSwitchTargets();

    // Each cutoff is clamped on its own between minCrossoverHz and maxCrossoverFraction times the
    // sample rate.
    const auto maxCutoff = (float) (maxCrossoverFraction * sampleRate);
    const auto f1 = juce::jlimit (minCrossoverHz, maxCutoff, lowMidCrossover->load());
    const auto f2 = juce::jlimit (minCrossoverHz, maxCutoff, midHighCrossover->load());
    LP1.setCutoffFrequency (f1);
    HP1.setCutoffFrequency (f1);
    AP2.setCutoffFrequency (f2);
    LP2.setCutoffFrequency (f2);
    HP2.setCutoffFrequency (f2);
}

void ReferenceBlockPath::splitBands (const juce::AudioBuffer<float>& buffer)
{
    auto& low = bands[0].buffer;
    auto& mid = bands[1].buffer;
    auto& high = bands[2].buffer;

    low.makeCopyOf (buffer, true);
    // Low and mid both start from the full input; the high band is copied from mid after HP1 but
    // before LP2, so high is HP1 then HP2, mid is HP1 then LP2 and low is LP1 then AP2.
    mid.makeCopyOf (buffer, true);

    juce::dsp::AudioBlock<float> lowBlock (low);
    juce::dsp::AudioBlock<float> midBlock (mid);
    LP1.process (juce::dsp::ProcessContextReplacing<float> (lowBlock));
    AP2.process (juce::dsp::ProcessContextReplacing<float> (lowBlock));
    HP1.process (juce::dsp::ProcessContextReplacing<float> (midBlock));

    high.makeCopyOf (mid, true);

    juce::dsp::AudioBlock<float> highBlock (high);
    LP2.process (juce::dsp::ProcessContextReplacing<float> (midBlock));
    HP2.process (juce::dsp::ProcessContextReplacing<float> (highBlock));
}

void ReferenceBlockPath::setSwitchTargets()
{
    // When any band is soloed, a band is heard only if it is soloed and its mute is ignored;
    // otherwise a band is heard unless it is muted.
    bool anySoloed = false;
    for (const auto& band : bands)
        anySoloed = anySoloed || isOn (*band.solo);

    for (auto& band : bands)
    {
        band.modulation.setTarget (! isOn (*band.bypassed));
        band.hearing.setTarget (anySoloed ? isOn (*band.solo) : ! isOn (*band.mute));
    }
}

void ReferenceBlockPath::applyLfos()
{
    // Works in three passes: start crossfades where a band's table changed, apply the gains sample
    // by sample, then record what each band played for the next block.
    const auto numSamples = bands[0].buffer.getNumSamples();

    for (size_t b = 0; b < bands.size(); ++b)
    {
        const auto& lfo = processor.bandLfos[b];
        auto& band = bands[b];

        // A fade starts only when none is running and a table was recorded before, and when either
        // the table's storage address or its phase offset has changed; it resumes from the band's
        // current phase over the recorded copy.
        if (! band.crossfade.isMoving() && band.playedEntries != nullptr
            && (lfo.table.begin() != band.playedEntries || lfo.phaseOffset != band.playedOffset))
        {
            band.crossfade.restart();
            band.fadePhase = band.phase;
        }
    }

    for (int i = 0; i < numSamples; ++i)
    {
        // A band whose table is empty keeps a gain of 0, which silences it wherever its modulation
        // is on.
        std::array<float, numBands> gains {};

        for (size_t b = 0; b < bands.size(); ++b)
        {
            const auto& lfo = processor.bandLfos[b];
            const auto length = (float) lfo.table.size();

            if (lfo.table.isEmpty())
                continue;

            // The phase is shifted by phaseOffset / tableDivisor, wrapped by fmod and truncated;
            // for example phase 10.5 plus 3 with length 12 gives 1.5, so index 1. A negative sum
            // stays negative under fmod, and any index outside the table gives gain 0.
            const auto k = (int) std::fmod (bands[b].phase + lfo.phaseOffset / (float) WavetableLfo::tableDivisor, length);
            gains[b] = juce::isPositiveAndBelow (k, lfo.table.size()) ? lfo.table.getUnchecked (k) : 0.0f;

            if (auto& band = bands[b]; band.crossfade.isMoving())
            {
                const auto& table = band.playedTable;
                const auto oldLength = (float) table.size();
                // The recorded table is read the same way, and it keeps advancing at its own
                // recorded increment while the fade lasts.
                const auto j = (int) std::fmod (band.fadePhase + band.playedOffset / (float) WavetableLfo::tableDivisor, oldLength);
                const auto old = juce::isPositiveAndBelow (j, (int) table.size()) ? table[(size_t) j] : 0.0f;
                band.fadePhase = std::fmod (band.fadePhase + band.playedIncrement, oldLength);
                // A crossfade value of 0 gives the old gain and a value of 1 gives the new one.
                gains[b] = old + band.crossfade.next() * (gains[b] - old);
            }
        }

        for (size_t b = 0; b < bands.size(); ++b)
        {
            const auto& lfo = processor.bandLfos[b];

            // Phases advance only after every band has been read for this sample; a band with an
            // empty table holds its phase.
            if (! lfo.table.isEmpty())
                bands[b].phase = std::fmod (bands[b].phase + lfo.increment, (float) lfo.table.size());
        }

        for (size_t b = 0; b < bands.size(); ++b)
        {
            auto& band = bands[b];

            // A bypassed band whose switch is at rest is left untouched. While the switch moves,
            // the gain blends from 1 toward the LFO gain; at 0.5 with an LFO gain of 0.2 this
            // gives 1 + 0.5 * (0.2 - 1) = 0.6.
            if (! band.modulation.isOn() && ! band.modulation.isMoving())
                continue;

            const auto gain = band.modulation.isMoving() ? 1.0f + band.modulation.next() * (gains[b] - 1.0f) : gains[b];

            for (int channel = 0; channel < numChannels; ++channel)
                band.buffer.getWritePointer (channel)[i] *= gain;
        }
    }

    for (size_t b = 0; b < bands.size(); ++b)
    {
        const auto& lfo = processor.bandLfos[b];
        auto& band = bands[b];

        // Nothing is recorded while a fade runs, so the copy being faded from stays in place; the
        // table is copied again only when its storage address changed.
        if (band.crossfade.isMoving())
            continue;

        if (band.playedEntries != lfo.table.begin())
            band.playedTable.assign (lfo.table.begin(), lfo.table.end());

        band.playedEntries = lfo.table.begin();
        band.playedOffset = lfo.phaseOffset;
        band.playedIncrement = lfo.increment;
    }
}

void ReferenceBlockPath::sumBands (juce::AudioBuffer<float>& buffer)
{
    // A band that is off and at rest adds nothing; a moving one is weighted sample by sample, and
    // each weight is shared by all channels.
    buffer.clear();

    for (auto& band : bands)
    {
        if (band.hearing.isMoving())
        {
            for (int i = 0; i < buffer.getNumSamples(); ++i)
            {
                const auto weight = band.hearing.next();

                for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
                    buffer.getWritePointer (channel)[i] += weight * band.buffer.getSample (channel, i);
            }
        }
        else if (band.hearing.isOn())
        {
            for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
                buffer.addFrom (channel, 0, band.buffer, channel, 0, buffer.getNumSamples());
        }
    }
}

void ReferenceBlockPath::updateMeters (int leftMeter, const juce::AudioBuffer<float>& buffer)
{
    const auto numSamples = buffer.getNumSamples();

    // Both meters of a side are always set; with one channel the right meter copies the left one,
    // which this loop has just updated.
    for (int channel = 0; channel < 2; ++channel)
    {
        auto& meter = meters[(size_t) (leftMeter + channel)];

        if (channel >= numChannels)
        {
            meter = meters[(size_t) leftMeter];
            continue;
        }

        // The fall ramp first advances by the block's length. A louder block then lifts the meter
        // at once, while a quieter one only sets the target it falls toward.
        meter.skip (numSamples);

        const auto rms = buffer.getRMSLevel (channel, 0, numSamples);
        // For example an RMS of 0.1 gives -20 dB, clamped up to the floor; zero goes straight to
        // the floor, so log10(0) is never taken.
        const auto decibels = rms > 0.0f ? juce::jmax (20.0f * std::log10 (rms), meterFloorDb) : meterFloorDb;

        if (meter.getCurrentValue() > decibels)
            meter.setTargetValue (decibels);
        else
            meter.setCurrentAndTargetValue (decibels);
    }
}

void ReferenceBlockPath::pushIntoFftFifo (const juce::AudioBuffer<float>& buffer)
{
    for (int i = 0; i < buffer.getNumSamples(); ++i)
    {
        float mono = 0.0f;
        // With two channels this is their average; with one channel it is half of the sample.
        for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
            mono += 0.5f * buffer.getSample (channel, i);

        // The check comes before each write, so a full FIFO is handed over on the sample that
        // follows. It goes into the first half of fftData, with the rest zeroed, only while
        // fftBlockReady is false; otherwise that FIFO's contents are dropped. In both cases
        // filling starts again at index 0.
        if (fftFifoIndex == fftSize)
        {
            if (! fftBlockReady)
            {
                std::fill (fftData.begin(), fftData.end(), 0.0f);
                std::copy (fftFifo.begin(), fftFifo.end(), fftData.begin());
                fftBlockReady = true;
            }

            fftFifoIndex = 0;
        }

        fftFifo[(size_t) fftFifoIndex++] = mono;
    }
}
