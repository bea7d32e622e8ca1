/*
 * Loads the built VST3 bundle through JUCE's plug-in hosting classes and checks it from the host's
 * side: its description, its parameter list and order, its single program through the VST3
 * IUnitInfo interface, its bus layouts, audio through it, the host's bypass, offline renders,
 * saved state, how synced bands follow different kinds of host transport, and editor use through
 * the X server's pointer and keyboard. The HostedPlugin fixture finds the bundle's one plug-in
 * type when it is constructed, and each test asks load() for a fresh instance, so no state carries
 * over between tests. Each transport class answers getPosition() for the block about to be
 * processed, so a test calls its advance() after every processBlock(). The editor tests need an X
 * display with XTEST and skip without one.
 */
#include "tests/plugin/HostSide.h"
#include "tests/support/GestureLog.h"
#include "tests/support/HighFrequencyPeak.h"
#include "tests/support/HostClock.h"
#include "tests/support/IgnoredXErrors.h"
#include "tests/support/XTestClient.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivstunits.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <iterator>
#include <limits>
#include <optional>
#include <random>
#include <tuple>

namespace
{
using testing_support::HostWindow;
using testing_support::pump;
using testing_support::pumpUntil;

// Shared by load(), processSine() and every transport's conversion from samples to beats; at 120
// BPM one sample is 1/24000 of a beat.
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

// The names a host lists, in its order; the wrapper's bypass follows them.
const char* const hostParameterNames[] = {
    "Input Gain", "Low-Mid Crossover Freq", "Mid-High Crossover Freq",
    "Waveshape Low Band", "Waveshape Mid Band", "Waveshape High Band",
    "Depth Low Band", "Depth Mid Band", "Depth High Band",
    "Skew Low Band", "Skew Mid Band", "Skew High Band",
    "Invert Low Band", "Invert Mid Band", "Invert High Band",
    "Sync to Host Low Band", "Sync to Host Mid Band", "Sync to Host High Band",
    "Rate Low Band", "Rate Mid Band", "Rate High Band",
    "Multiplier Low Band", "Multiplier Mid Band", "Multiplier High Band",
    "Relative Phase Low Band", "Relative Phase Mid Band", "Relative Phase High Band",
    "Bypassed Low Band", "Bypassed Mid Band", "Bypassed High Band",
    "Mute Low Band", "Mute Mid Band", "Mute High Band",
    "Solo Low Band", "Solo Mid Band", "Solo High Band",
    "Low Output Gain", "Mid Output Gain", "High Output Gain",
    "Output Gain",
    "Show Low Band In Scope", "Show Mid Band In Scope", "Show High Band In Scope", "Stack All Bands",
    "Scope Point 1", "Scope Point 2", "Show FFT", "FFT Pickoff Point"
};

// The table holds 48 names; the wrapper's bypass comes after them, so a loaded instance should
// report 49 parameters.
constexpr int numEffectParameters = (int) std::size (hostParameterNames);

using Layout = juce::AudioProcessor::BusesLayout;

// One input bus and one output bus, which is the shape that checkBusesLayoutSupported() and
// setBusesLayout() are given here.
Layout makeLayout (const juce::AudioChannelSet& input, const juce::AudioChannelSet& output)
{
    // The layout starts with no buses, so the two added here are its only ones.
    Layout layout;
    layout.inputBuses.add (input);
    layout.outputBuses.add (output);
    return layout;
}

/** The module's IComponent, which JUCE's VST3 host hands out through its extensions. */
struct ComponentFinder : juce::ExtensionsVisitor
{
    // getExtensions() only calls this for a VST3 instance; for anything else, component stays null
    // and the test's assertion stops there.
    void visitVST3Client (const VST3Client& client) override { component = client.getIComponentPtr(); }

    // The pointer is borrowed from the instance and must not be released here.
    Steinberg::Vst::IComponent* component = nullptr;
};

// A String128 is a zero-terminated UTF-16 array, so it is read as JUCE's UTF-16 character type
// without any conversion.
juce::String toString (const Steinberg::Vst::String128 text)
{
    return juce::String (juce::CharPointer_UTF16 (reinterpret_cast<const juce::CharPointer_UTF16::CharType*> (text)));
}

/** A host's transport that plays a loop over and over at 120 BPM: its
    position follows the samples played and jumps back at a block that starts
    past the loop's end, as a host that does not split blocks at the loop does. */
class LoopingTransport : public juce::AudioPlayHead
{
public:
    static constexpr double bpm = 120.0;
    static constexpr juce::int64 loopStart = 96000, loopLength = 84000; // 3.5 beats from beat 4

    // The beat position is derived from the sample position: at sample 96000 it is 96000 / 48000 *
    // 120 / 60 = 4.0, which is the loop's start.
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo position;
        position.setBpm (bpm);
        position.setIsPlaying (true);
        position.setIsLooping (true);
        position.setTimeInSamples (sample);
        position.setPpqPosition ((double) sample / sampleRate * bpm / 60.0);
        return position;
    }

    // Wraps only once a whole block has been played. Blocks of 512 from 96000 reach 179968 after
    // 164 blocks; that block runs 480 samples past the loop's end at 180000, and the next one
    // starts at 180480 - 84000 = 96480. The loop's first 480 places are therefore not played on
    // that pass.
    void advance (int numSamples)
    {
        sample += numSamples;

        if (sample >= loopStart + loopLength)
            sample -= loopLength;
    }

    // Starts at the loop's start, so the first pass covers the whole loop.
    juce::int64 sample = loopStart;
};

/** A host's transport that plays from the first beat at a tempo, or with a
    clock of its own, and reports each block's position as some hosts do:
    rounded down to ticks, or a sample early or late at random, and perhaps
    another tempo than the one played. Stopped, it stays at the start. */
class StrayingTransport : public juce::AudioPlayHead
{
public:
    juce::Optional<PositionInfo> getPosition() const override
    {
        // samplesOff converts jitter into beats at the played tempo; one sample at 120 BPM shifts
        // the report by 1/24000 of a beat.
        const auto reported = heldPpq.value_or (ppq) + samplesOff / sampleRate * bpm / 60.0;

        PositionInfo position;
        position.setBpm (reportedBpm.value_or (bpm));
        position.setIsPlaying (playing);
        // Rounding down means that, apart from jitter, the report is never later than the true
        // position: with 96 ticks, 1.0107 beats gives floor(97.03) / 96 = 1.0104.
        position.setPpqPosition (ticksPerBeat > 0.0 ? std::floor (reported * ticksPerBeat) / ticksPerBeat : reported);
        return position;
    }

    // Does nothing while stopped, so a stopped transport keeps reporting beat 0 at the tempo it
    // was given.
    void advance (int numSamples)
    {
        if (! playing)
            return;

        // The block after every 50th reports that one's position again, and
        // a host that loses a block goes on from it; the position stands
        // still through the last second of every ten.
        heldPpq.reset();
        // Counts blocks only while playing, so the every-50th rules count from the moment the
        // transport starts.
        ++blocks;

        // Keeps the position of the block just processed, before this advance, so the next block
        // reports the same position as the one before it.
        if (clock == testing_support::HostClock::repeatsAPosition && blocks % 50 == 0)
            heldPpq = ppq;

        // On every 50th block the clock does not move, so the next block reports the position that
        // the block just played already had.
        const auto losesABlock = clock == testing_support::HostClock::losesABlock && blocks % 50 == 0;
        // The check uses the time before this block is added, so standing covers the blocks that
        // start within seconds 9 to 10, 19 to 20, and so on.
        const auto stands = losesABlock || (clock == testing_support::HostClock::standsStill && std::fmod (seconds, 10.0) >= 9.0);
        // Time counts on while the position stands, which is why standing ends after about a
        // second.
        seconds += numSamples / sampleRate;

        // Beats advance at the played tempo, not at reportedBpm.
        if (! stands)
            ppq += numSamples / sampleRate * bpm / 60.0;

        // The ramp gives the tempo that is played and the tempo that is reported for the new
        // position, as a pair.
        if (clock == testing_support::HostClock::ramps)
            std::tie (bpm, reportedBpm) = testing_support::rampedTempo (ppq);

        // The offset is drawn again for each block, jitter samples early or late; the generator's
        // default seed makes each run draw the same sequence.
        if (jitter != 0)
            samplesOff = random() % 2 == 0 ? jitter : -jitter;
    }

    /** Where the host's clock is at the start of the block about to be processed. */
    double position() const { return ppq; }

    // The tempo the clock actually runs at; it is reported as well unless reportedBpm is set.
    double bpm = 120.0;
    // When set, reported in place of bpm, as a host whose clock runs off its nominal tempo would
    // report it.
    std::optional<double> reportedBpm;
    // Zero means the position is reported unrounded; otherwise it is floored to this many ticks
    // per beat.
    double ticksPerBeat = 0.0;
    // How many samples early or late each report is, at random; zero means none.
    int jitter = 0;
    testing_support::HostClock clock = testing_support::HostClock::steady;
    bool playing = false;

private:
    // ppq is the true position in beats, and seconds is the time played since the start, including
    // time spent standing still.
    double ppq = 0.0, seconds = 0.0;
    // Set for a single block only; advance() clears it before it decides again.
    std::optional<double> heldPpq;
    juce::int64 blocks = 0;
    int samplesOff = 0;
    std::minstd_rand random;
};

// The fixture scans the bundle once per test. If it does not hold exactly one type, description
// stays empty, load() fails with a message, and the description test fails on the format name.
class HostedPlugin : public testing::Test
{
protected:
    HostedPlugin()
    {
        // The manager owns the format it is given and creates instances through it.
        formats.addFormat (new juce::VST3PluginFormat());

        juce::OwnedArray<juce::PluginDescription> found;
        // A separate temporary format does the scan, so the one the manager owns is not involved.
        juce::VST3PluginFormat().findAllTypesForFile (found, DRAVELIN_VST3_BUNDLE);

        if (found.size() == 1)
            description = *found.getFirst();
    }

    // Records a non-fatal failure and returns null when loading fails, so each caller asserts on
    // the result before using it.
    std::unique_ptr<juce::AudioPluginInstance> load()
    {
        juce::String error;
        // Each call creates a separate instance that is prepared for the shared rate and block
        // size.
        auto instance = formats.createPluginInstance (description, sampleRate, blockSize, error);
        EXPECT_NE (instance, nullptr) << "cannot load " << DRAVELIN_VST3_BUNDLE << ": " << error;
        return instance;
    }

    /** Runs a 440 Hz sine through the plug-in for about a second and returns
        everything that came out. */
    static juce::AudioBuffer<float> processSine (juce::AudioPluginInstance& plugin, int numChannels)
    {
        // 94 blocks of 512 samples make 48128 samples, which is just over a second at 48 kHz.
        constexpr int numBlocks = 94;
        constexpr float amplitude = 0.5f;
        const auto phasePerSample = juce::MathConstants<double>::twoPi * 440.0 / sampleRate;

        // Prepared afresh on every call and released at the end, so an instance can run through
        // this more than once.
        plugin.prepareToPlay (sampleRate, blockSize);

        juce::AudioBuffer<float> output (numChannels, numBlocks * blockSize);
        juce::AudioBuffer<float> block (numChannels, blockSize);
        juce::MidiBuffer midi;

        for (int b = 0; b < numBlocks; ++b)
        {
            // The phase comes from the absolute sample index b * blockSize + i, so the sine runs
            // on without a break across block boundaries.
            for (int i = 0; i < blockSize; ++i)
                for (int channel = 0; channel < numChannels; ++channel)
                    block.setSample (channel, i, amplitude * (float) std::sin (phasePerSample * (b * blockSize + i)));

            // Processing happens in place, so afterwards the block holds the plug-in's output.
            plugin.processBlock (block, midi);

            for (int channel = 0; channel < numChannels; ++channel)
                output.copyFrom (channel, b * blockSize, block, channel, 0, blockSize);
        }

        plugin.releaseResources();
        return output;
    }

    static void expectProcessedSine (const juce::AudioBuffer<float>& output)
    {
        // The gains fade in from silence over 50 ms, then the modulated sine is heard.
        const auto fadeInSamples = (int) (0.05 * sampleRate);
        // 2 * 2400 = 4800 samples, or 100 ms, skips the fade and what follows it before the level
        // is measured.
        const auto heardFrom = 2 * fadeInSamples;

        for (int channel = 0; channel < output.getNumChannels(); ++channel)
        {
            const auto* samples = output.getReadPointer (channel);
            EXPECT_TRUE (std::all_of (samples, samples + output.getNumSamples(), [] (float s) { return std::isfinite (s); }))
                << "channel " << channel;

            // The first 32 samples must stay below 0.01, which checks that the gains start from
            // silence rather than at full level.
            EXPECT_LT (output.getMagnitude (channel, 0, 32), 0.01f) << "channel " << channel << " starts without a fade";
            // A sine of amplitude 0.5 has an RMS of about 0.35, so 0.05 allows for deep modulation
            // but not for silence.
            EXPECT_GT (output.getRMSLevel (channel, heardFrom, output.getNumSamples() - heardFrom), 0.05f)
                << "channel " << channel << " is silent";
        }
    }

    // Finds the parameter by its 128-character name and sets its normalised value. FAIL() only
    // returns from this helper, so the calling test carries on after a name that matches nothing.
    static void set (juce::AudioPluginInstance& plugin, const juce::String& name, float normalisedValue)
    {
        // The first parameter whose name matches is the one set.
        for (auto* parameter : plugin.getParameters())
            if (parameter->getName (128) == name)
                return parameter->setValueNotifyingHost (normalisedValue);

        FAIL() << "no parameter " << name;
    }

    juce::AudioPluginFormatManager formats;
    juce::PluginDescription description;
};

// Checks the description a host shows for the plug-in, then a loaded instance's own name, latency,
// tail and MIDI flags.
TEST_F (HostedPlugin, DescribesItselfAsTheCompanysModulationEffect)
{
    ASSERT_EQ (description.pluginFormatName, "VST3") << DRAVELIN_VST3_BUNDLE << " holds no single effect";

    EXPECT_EQ (description.name, "Dravelin");
    EXPECT_EQ (description.manufacturerName, "Grevmantle Audio");
    EXPECT_EQ (description.version, "1.0.1");
    EXPECT_FALSE (description.isInstrument);

    // The category is a list separated by '|', so each part is checked as a whole token.
    const auto categories = juce::StringArray::fromTokens (description.category, "|", {});
    EXPECT_TRUE (categories.contains ("Fx")) << description.category;
    EXPECT_TRUE (categories.contains ("Modulation")) << description.category;

    EXPECT_EQ (description.numInputChannels, 2);
    EXPECT_EQ (description.numOutputChannels, 2);

    const auto plugin = load();
    ASSERT_NE (plugin, nullptr);
    EXPECT_EQ (plugin->getName(), "Dravelin");
    EXPECT_EQ (plugin->getLatencySamples(), 0);
    EXPECT_EQ (plugin->getTailLengthSeconds(), 0.0);
    EXPECT_FALSE (plugin->acceptsMidi());
    EXPECT_FALSE (plugin->producesMidi());
}

TEST_F (HostedPlugin, ListsTheEffectParametersInOrderThenTheBypass)
{
    const auto plugin = load();
    ASSERT_NE (plugin, nullptr);

    const auto& parameters = plugin->getParameters();
    // 48 effect parameters plus the bypass make 49.
    ASSERT_EQ (parameters.size(), numEffectParameters + 1);

    for (int i = 0; i < numEffectParameters; ++i)
    {
        // The index is compared directly, so any reordering fails at the first parameter that
        // moved.
        EXPECT_EQ (parameters[i]->getName (128), hostParameterNames[i]) << "host parameter " << i + 1;
        EXPECT_TRUE (parameters[i]->isAutomatable()) << hostParameterNames[i];
    }

    // The host's bypass must be the last parameter in the list, not just somewhere in it.
    EXPECT_EQ (plugin->getBypassParameter(), parameters.getLast());
}

// Reads the program list through the module's IComponent, because JUCE's hosted instance does not
// expose VST3 program lists itself.
TEST_F (HostedPlugin, OffersOneNamedProgram)
{
    const auto plugin = load();
    ASSERT_NE (plugin, nullptr);

    ComponentFinder finder;
    plugin->getExtensions (finder);
    ASSERT_NE (finder.component, nullptr);

    Steinberg::Vst::IUnitInfo* units = nullptr;
    // queryInterface adds a reference to units, and the release at the end balances it.
    ASSERT_EQ (finder.component->queryInterface (Steinberg::Vst::IUnitInfo_iid, reinterpret_cast<void**> (&units)),
               Steinberg::kResultOk);
    ASSERT_NE (units, nullptr);

    ASSERT_EQ (units->getProgramListCount(), 1);
    // Zero-initialised, so every field read from it comes from getProgramListInfo().
    Steinberg::Vst::ProgramListInfo list {};
    ASSERT_EQ (units->getProgramListInfo (0, list), Steinberg::kResultOk);
    EXPECT_EQ (list.programCount, 1);

    Steinberg::Vst::String128 name {};
    // Programs are looked up by the list's id, not by its index.
    ASSERT_EQ (units->getProgramName (list.id, 0, name), Steinberg::kResultOk);
    EXPECT_EQ (toString (name), "Default");

    units->release();
}

// A mono or stereo layout is only accepted when input and output match; a refused layout must
// leave the stereo buses as they were.
TEST_F (HostedPlugin, AcceptsMatchingMonoOrStereoBusesOnly)
{
    const auto plugin = load();
    ASSERT_NE (plugin, nullptr);

    EXPECT_EQ (plugin->getMainBusNumInputChannels(), 2);
    EXPECT_EQ (plugin->getMainBusNumOutputChannels(), 2);

    const auto mono = juce::AudioChannelSet::mono();
    const auto stereo = juce::AudioChannelSet::stereo();

    EXPECT_TRUE (plugin->checkBusesLayoutSupported (makeLayout (stereo, stereo)));
    EXPECT_TRUE (plugin->checkBusesLayoutSupported (makeLayout (mono, mono)));
    EXPECT_FALSE (plugin->checkBusesLayoutSupported (makeLayout (mono, stereo)));
    EXPECT_FALSE (plugin->setBusesLayout (makeLayout (mono, stereo)));
    EXPECT_EQ (plugin->getMainBusNumOutputChannels(), 2) << "a refused layout changed the buses";
}

TEST_F (HostedPlugin, ModulatesAStereoSine)
{
    const auto plugin = load();
    ASSERT_NE (plugin, nullptr);

    expectProcessedSine (processSine (*plugin, 2));
}

TEST_F (HostedPlugin, ModulatesAMonoSine)
{
    const auto plugin = load();
    ASSERT_NE (plugin, nullptr);

    const auto mono = juce::AudioChannelSet::mono();
    // The layout has to change before processSine(), which prepares the instance with one channel.
    ASSERT_TRUE (plugin->setBusesLayout (makeLayout (mono, mono)));
    ASSERT_EQ (plugin->getMainBusNumInputChannels(), 1);
    ASSERT_EQ (plugin->getMainBusNumOutputChannels(), 1);

    expectProcessedSine (processSine (*plugin, 1));
}

// Switches the host's bypass on and then off and checks that neither switch clicks, and that once
// the crossfade is over the bypassed output is the input itself.
TEST_F (HostedPlugin, TheHostsBypassCrossfadesBothWaysWithoutAClick)
{
    const auto plugin = load();
    ASSERT_NE (plugin, nullptr);
    auto* bypass = plugin->getBypassParameter();
    ASSERT_NE (bypass, nullptr);

    // A 220 Hz sine at -12 dBFS through the default low band; the bypass
    // goes on and off between blocks, as a DAW's bypass button sets it.
    constexpr int blocksPerStretch = 12;
    const auto phasePerSample = juce::MathConstants<double>::twoPi * 220.0 / sampleRate;
    // Takes the absolute sample index, so the input stays continuous and the check at the end can
    // rebuild the exact input sample.
    auto sineAt = [phasePerSample] (size_t n) { return 0.25f * (float) std::sin (phasePerSample * (double) n); };

    plugin->prepareToPlay (sampleRate, blockSize);
    std::vector<float> output;
    juce::AudioBuffer<float> block (2, blockSize);
    juce::MidiBuffer midi;

    // Each block is filled from output.size(), so the input picks up where the last block ended;
    // only channel 0 is kept.
    auto play = [&] (int numBlocks) {
        for (int b = 0; b < numBlocks; ++b)
        {
            for (int i = 0; i < blockSize; ++i)
                for (int channel = 0; channel < 2; ++channel)
                    block.setSample (channel, i, sineAt (output.size() + (size_t) i));

            plugin->processBlock (block, midi);
            output.insert (output.end(), block.getReadPointer (0), block.getReadPointer (0) + blockSize);
        }
    };

    play (4 * blocksPerStretch);
    const auto onAt = output.size();
    // Set between blocks, so the change takes effect at onAt, the first sample of the next block.
    bypass->setValueNotifyingHost (1.0f);
    play (blocksPerStretch);
    const auto offAt = output.size();
    bypass->setValueNotifyingHost (0.0f);
    play (blocksPerStretch);
    plugin->releaseResources();

    // 0.06 * 48000 = 2880 samples after each switch are measured.
    const auto window = (size_t) (0.06 * sampleRate);
    // The helper's high-frequency peak over those 60 ms has to stay at or below -60 dB for each
    // direction.
    EXPECT_LE (testing_support::highFrequencyPeakDb (output, sampleRate, onAt, onAt + window), -60.0) << "bypass on";
    EXPECT_LE (testing_support::highFrequencyPeakDb (output, sampleRate, offAt, offAt + window), -60.0) << "bypass off";

    // The last block of the bypassed stretch starts 5632 samples after the switch, long after the
    // crossfade; there the output must match the input to within 1e-6.
    for (auto n = offAt - (size_t) blockSize; n < offAt; ++n)
        ASSERT_NEAR (output[n], sineAt (n), 1.0e-6f) << "the bypass passes the input as it came, sample " << n;
}

/** A song as a host exports it, rendering offline through a fresh instance:
    a 220 Hz sine at -12 dBFS through a low band that plays a full-depth Sine
    synced to quarter notes at 120 BPM, the other bands still. Every switch
    and curve change comes on its own, then Depth and Relative Phase move
    every block over a second each. */
struct HostedOfflineRender : HostedPlugin
{
    // The host's own bypass, which has no name in the list.
    static constexpr const char* hostBypass = nullptr;

    /** A host's transport playing at 120 BPM from the first beat. */
    struct PlayingTransport : juce::AudioPlayHead
    {
        // Plays from sample 0 and never loops; the beat position is sample / 48000 * 2.
        juce::Optional<PositionInfo> getPosition() const override
        {
            PositionInfo position;
            position.setBpm (120.0);
            position.setIsPlaying (true);
            position.setTimeInSamples (sample);
            position.setPpqPosition ((double) sample / sampleRate * 2.0);
            return position;
        }

        // Called after each block, so the next getPosition() reports that block's start.
        void advance (int numSamples) { sample += numSamples; }

        juce::int64 sample = 0;
    };

    struct Setting
    {
        const char* parameter;
        float value;
    };

    // output holds channel 0. changes and ramps record the sample index where each change or ramp
    // began, together with a label for failure messages.
    struct Rendered
    {
        std::vector<float> output;
        std::vector<std::pair<size_t, juce::String>> changes, ramps;
    };

    static constexpr double toneHz = 220.0;
    // 14400 samples is 0.3 s at 48 kHz, which gives each change time to settle before the next
    // one.
    static constexpr int gapSamples = 14400;   // 0.3 s between changes
    static constexpr int windowSamples = 2880; // the 60 ms after a change
    // A ramp lasts one second at 48 kHz.
    static constexpr int rampSamples = 48000;

    // Sets up a fresh instance, plays a gap, applies each change followed by a gap, then runs each
    // ramp followed by a gap. Every sample of input comes from the running output length, so two
    // renders with the same block size feed the same signal.
    Rendered render (int renderBlockSize)
    {
        // The table is laid out by hand, a change and the one after it that takes it back to a line.
        // clang-format off
        const std::vector<std::vector<Setting>> changes = {
            { { hostBypass, 1.0f } }, { { hostBypass, 0.0f } },
            { { "Invert Low Band", 1.0f } }, { { "Invert Low Band", 0.0f } },
            { { "Relative Phase Low Band", 1.0f } }, { { "Relative Phase Low Band", 0.5f } },
            { { "Depth Low Band", 0.0f } }, { { "Depth Low Band", 1.0f } },
            { { "Waveshape Low Band", 2.0f / 6.0f } }, { { "Waveshape Low Band", 1.0f / 6.0f } },
            { { "Waveshape Low Band", 4.0f / 6.0f } },
            { { "Skew Low Band", 0.0f } }, { { "Skew Low Band", 1.0f } }, { { "Skew Low Band", 0.5f } },
            { { "Multiplier Low Band", 3.0f / 5.0f } }, { { "Multiplier Low Band", 1.0f / 5.0f } },
            { { "Sync to Host Low Band", 0.0f } }, { { "Sync to Host Low Band", 1.0f } },
            { { "Bypassed Low Band", 1.0f } }, { { "Bypassed Low Band", 0.0f } },
            { { "Mute Low Band", 1.0f } }, { { "Mute Low Band", 0.0f } },
            { { "Solo Mid Band", 1.0f } }, { { "Solo Mid Band", 0.0f } },
            { { "Invert Low Band", 1.0f }, { "Mute Low Band", 1.0f } },
            { { "Invert Low Band", 0.0f }, { "Mute Low Band", 0.0f } },
            { { "Depth Low Band", 0.0f } },
        };
        // clang-format on
        const struct
        {
            const char* parameter;
            float from, to;
        } ramps[] = { { "Depth Low Band", 0.0f, 1.0f }, { "Relative Phase Low Band", 0.5f, 1.0f } };

        Rendered rendered;
        const auto plugin = load();

        // Returns an empty render when loading fails; load() has already recorded why.
        if (plugin == nullptr)
            return rendered;

        // Settings compare their name against the null hostBypass by pointer to decide between the
        // wrapper's bypass and a named effect parameter.
        auto apply = [&] (const Setting& setting) {
            if (setting.parameter == hostBypass)
                plugin->getBypassParameter()->setValueNotifyingHost (setting.value);
            else
                set (*plugin, setting.parameter, setting.value);
        };

        // Mid and high depths go to 0 so that only the low band moves the level.
        for (const auto* band : { "Mid", "High" })
            set (*plugin, juce::String ("Depth ") + band + " Band", 0.0f);

        // Per this struct's comment, these make the low band a full-depth Sine synced to quarter
        // notes: Waveshape 4/6, Depth 1, Sync on, Multiplier 1/5.
        for (const auto& setting : { Setting { "Waveshape Low Band", 4.0f / 6.0f }, Setting { "Depth Low Band", 1.0f },
                                     Setting { "Sync to Host Low Band", 1.0f }, Setting { "Multiplier Low Band", 1.0f / 5.0f } })
            apply (setting);

        PlayingTransport transport;
        plugin->setPlayHead (&transport);
        // Renders as an offline export would, with the transport set before prepareToPlay().
        plugin->setNonRealtime (true);
        plugin->prepareToPlay (sampleRate, renderBlockSize);

        juce::AudioBuffer<float> block (2, renderBlockSize);
        juce::MidiBuffer midi;
        const auto phasePerSample = juce::MathConstants<double>::twoPi * toneHz / sampleRate;

        // Plays whole blocks only, so numSamples rounds up: 14400 is 28.125 blocks of 512, giving
        // 29 blocks or 14848 samples, but exactly 225 blocks of 64. The change offsets recorded
        // from output.size() therefore remain exact. atBlock receives the number of samples
        // already played in this call.
        auto play = [&] (int numSamples, const std::function<void (int)>& atBlock = {}) {
            for (int done = 0; done < numSamples; done += renderBlockSize)
            {
                if (atBlock)
                    atBlock (done);

                for (int i = 0; i < renderBlockSize; ++i)
                    for (int channel = 0; channel < 2; ++channel)
                        block.setSample (channel, i, 0.25f * (float) std::sin (phasePerSample * (double) (rendered.output.size() + (size_t) i)));

                plugin->processBlock (block, midi);
                // Advanced after processing, so the transport always reports the start of the
                // block being processed.
                transport.advance (renderBlockSize);
                rendered.output.insert (rendered.output.end(), block.getReadPointer (0), block.getReadPointer (0) + renderBlockSize);
            }
        };

        play (gapSamples);

        for (const auto& change : changes)
        {
            juce::String what;

            for (const auto& setting : change)
            {
                apply (setting);
                // Builds a label such as "Invert Low Band 1 Mute Low Band 1 " for the failure
                // message.
                what << (setting.parameter == hostBypass ? "Bypass" : setting.parameter) << " " << setting.value << " ";
            }

            rendered.changes.push_back ({ rendered.output.size(), what });
            play (gapSamples);
        }

        for (const auto& ramp : ramps)
        {
            rendered.ramps.push_back ({ rendered.output.size(), ramp.parameter });
            // Each block starts at from + (to - from) * done / 48000. With blocks of 512 the ramp
            // takes 94 blocks, and the last block begins at 47616 / 48000 = 0.992 of the way, so
            // the value is set exactly to its end afterwards.
            play (rampSamples, [&] (int done) { set (*plugin, ramp.parameter, ramp.from + (ramp.to - ramp.from) * (float) done / rampSamples); });
            set (*plugin, ramp.parameter, ramp.to);
            play (gapSamples);
        }

        plugin->releaseResources();
        return rendered;
    }
};

// Renders twice for each block size on fresh instances and requires identical output; then checks
// the first render's high-frequency peak after every change, and over every ramp plus 60 ms.
TEST_F (HostedOfflineRender, RendersTheSameSongTwiceAlikeAndEveryChangeWithoutAClick)
{
    for (const auto renderBlockSize : { 512, 64 })
    {
        SCOPED_TRACE (testing::Message() << "blocks of " << renderBlockSize);
        const auto first = render (renderBlockSize);
        const auto second = render (renderBlockSize);
        ASSERT_FALSE (first.output.empty());

        // Using both ends of both ranges means that outputs of different lengths also count as a
        // difference.
        const auto difference = std::mismatch (first.output.begin(), first.output.end(), second.output.begin(), second.output.end());
        EXPECT_TRUE (difference.first == first.output.end() && difference.second == second.output.end())
            << "the second render differs from sample " << std::distance (first.output.begin(), difference.first);

        auto peakAfter = [&] (size_t start, int length) {
            return testing_support::highFrequencyPeakDb (first.output, sampleRate, start, start + (size_t) length);
        };

        for (const auto& [start, what] : first.changes)
            EXPECT_LE (peakAfter (start, windowSamples), -60.0) << what;

        for (const auto& [start, what] : first.ramps)
            EXPECT_LE (peakAfter (start, rampSamples + windowSamples), -70.0) << what << " automated every block";
    }
}

// Moves every parameter away from its default, saves the state, restores it into a second
// instance, and compares the displayed text parameter by parameter.
TEST_F (HostedPlugin, StateSavedByOneInstanceRestoresIntoAnother)
{
    const auto source = load();
    const auto target = load();
    ASSERT_NE (source, nullptr);
    ASSERT_NE (target, nullptr);

    // Every parameter, the wrapper's bypass included, moves far from its default.
    for (auto* parameter : source->getParameters())
    {
        const auto defaultText = parameter->getText (parameter->getDefaultValue(), 128);
        // 0.9 or 0.1, whichever lies on the far side of the default, so a restore that fell back
        // to defaults would be caught by the comparison.
        parameter->setValueNotifyingHost (parameter->getDefaultValue() < 0.5f ? 0.9f : 0.1f);
        // Checks that the move shows in the text, since the later comparison is done on text.
        ASSERT_NE (parameter->getText (parameter->getValue(), 128), defaultText) << parameter->getName (128);
    }

    juce::MemoryBlock state;
    source->getStateInformation (state);
    target->setStateInformation (state.getData(), (int) state.getSize());

    const auto& restored = target->getParameters();
    ASSERT_EQ (restored.size(), source->getParameters().size());

    for (int i = 0; i < restored.size(); ++i)
    {
        const auto* saved = source->getParameters()[i];
        EXPECT_EQ (restored[i]->getText (restored[i]->getValue(), 128), saved->getText (saved->getValue(), 128))
            << saved->getName (128);
    }
}

// Takes the wrapper's saved XML, replaces the effect's own state in its IComponent element with a
// value tree whose every value is "nan", and requires each effect parameter to come back finite
// and at its default.
TEST_F (HostedPlugin, StateValuesThatGiveNoNumberLeaveTheHostDefaults)
{
    const auto plugin = load();
    ASSERT_NE (plugin, nullptr);

    juce::MemoryBlock saved;
    plugin->getStateInformation (saved);
    // The wrapper saves its state as JUCE binary XML, with the component's state as base64 text
    // inside the IComponent child.
    const auto hostState = juce::AudioProcessor::getXmlFromBinary (saved.getData(), (int) saved.getSize());
    ASSERT_NE (hostState, nullptr);
    auto* componentState = hostState->getChildByName ("IComponent");
    ASSERT_NE (componentState, nullptr);

    // The effect's own state, with the text "nan" where every value belongs.
    juce::ValueTree tree ("Parameters");
    for (const auto* name : hostParameterNames)
        tree.appendChild (juce::ValueTree ("PARAM", { { "id", name }, { "value", "nan" } }), nullptr);

    juce::MemoryBlock effectState;
    {
        // The stream's scope ends before the block is encoded, so everything written has reached
        // effectState by then.
        juce::MemoryOutputStream stream (effectState, false);
        tree.writeToStream (stream);
    }

    componentState->deleteAllTextElements();
    componentState->addTextElement (effectState.toBase64Encoding());
    juce::MemoryBlock edited;
    juce::AudioProcessor::copyXmlToBinary (*hostState, edited);

    const auto& parameters = plugin->getParameters();
    // Only the effect parameters are moved off their defaults, so a default that comes back could
    // only have come from the restore.
    for (int i = 0; i < numEffectParameters; ++i)
        parameters[i]->setValueNotifyingHost (parameters[i]->getDefaultValue() < 0.5f ? 0.9f : 0.1f);

    plugin->setStateInformation (edited.getData(), (int) edited.getSize());

    for (int i = 0; i < numEffectParameters; ++i)
    {
        const auto value = parameters[i]->getValue();
        ASSERT_TRUE (std::isfinite (value)) << hostParameterNames[i];
        EXPECT_NEAR (value, parameters[i]->getDefaultValue(), 1.0e-6f) << hostParameterNames[i];
    }
}

// Plays a constant level through a synced band on a looping transport and compares each pass with
// the one before. A quarter-note triplet is 2/3 of a beat, so the 3.5-beat loop holds 3.5 / (2/3)
// = 5.25 cycles and ends partway through one.
TEST_F (HostedPlugin, ASyncedBandPlaysEveryPassOfAHostLoopAlike)
{
    const auto plugin = load();
    ASSERT_NE (plugin, nullptr);

    // A steady level, which only the low band passes: the output is its gain
    // curve, a full-depth sine at "1/4 Note Triplet", 5.25 cycles to the loop.
    set (*plugin, "Waveshape Low Band", 4.0f / 6.0f);
    set (*plugin, "Depth Low Band", 1.0f);
    set (*plugin, "Multiplier Low Band", 2.0f / 5.0f);

    LoopingTransport transport;
    plugin->setPlayHead (&transport);
    plugin->prepareToPlay (sampleRate, blockSize);

    // What came out at each place in the loop, in this pass and the one
    // before; a place that a pass did not play within the loop stays empty.
    constexpr auto notPlayed = std::numeric_limits<float>::quiet_NaN();
    // NaN marks loop places that a pass did not play; both vectors start out filled with it.
    std::vector<float> pass ((size_t) LoopingTransport::loopLength, notPlayed), previousPass = pass;
    juce::AudioBuffer<float> block (2, blockSize);
    juce::MidiBuffer midi;
    int passes = 0;

    while (passes < 5)
    {
        // The position this block is played at, taken before advance() possibly wraps it.
        const auto start = transport.sample;
        for (int channel = 0; channel < block.getNumChannels(); ++channel)
            juce::FloatVectorOperations::fill (block.getWritePointer (channel), 0.5f, blockSize);

        plugin->processBlock (block, midi);

        // Only samples inside the loop are kept, each at its offset from loopStart; the part of a
        // block that runs past the loop's end is dropped.
        for (int i = 0; i < blockSize && start + i < LoopingTransport::loopStart + LoopingTransport::loopLength; ++i)
            pass[(size_t) (start + i - LoopingTransport::loopStart)] = block.getSample (0, i);

        transport.advance (blockSize);

        // The position only moves backwards on a wrap, which means a pass has just ended.
        if (transport.sample >= start)
            continue;

        // The first pass fades in; from the second on, each sounds as the one before.
        if (++passes >= 3)
        {
            auto worst = 0.0f;
            int compared = 0;

            for (size_t i = 0; i < pass.size(); ++i)
            {
                // A place counts only if both passes played it.
                if (std::isnan (pass[i]) || std::isnan (previousPass[i]))
                    continue;

                worst = juce::jmax (worst, std::abs (pass[i] - previousPass[i]));
                ++compared;
            }

            // Each pass skips fewer than a block's worth of places after a wrap, so two passes
            // together leave fewer than 2 * 512 places uncompared.
            EXPECT_GT (compared, LoopingTransport::loopLength - 2 * blockSize) << "pass " << passes;
            EXPECT_LT (worst, 1.0e-3f) << "pass " << passes << " against the one before";
        }

        // The pass just finished becomes the reference, and the new pass starts empty again.
        std::swap (pass, previousPass);
        std::fill (pass.begin(), pass.end(), notPlayed);
    }

    plugin->releaseResources();
}

// One kind of host for the parameterised test: a label, the tempo, the block size, tick rounding
// (0 means none), jitter in samples, an optional tempo reported in place of the played one, and
// the clock's behaviour.
struct StrayingHost
{
    const char* what;
    double bpm;
    int blockSize;
    double ticksPerBeat;
    int jitter;
    std::optional<double> reportedBpm = {};
    testing_support::HostClock clock = testing_support::HostClock::steady;
};

// Gives GoogleTest a readable name for each parameter in its output.
void PrintTo (const StrayingHost& host, std::ostream* stream)
{
    *stream << host.what << ", " << host.bpm << " BPM, blocks of " << host.blockSize;
}

struct HostedPluginWithAStrayingHost : HostedPlugin, testing::WithParamInterface<StrayingHost>
{
};

// Plays a synced Square on each kind of host and requires that the steps in its output are no
// larger than those of the band running free, and that every edge falls a whole number of beats
// from the first edge in the same direction.
TEST_P (HostedPluginWithAStrayingHost, PlaysASyncedSquareWithoutSteps)
{
    const auto host = GetParam();
    const auto plugin = load();
    ASSERT_NE (plugin, nullptr);

    // A steady level, which only the low band passes: the output is its gain
    // curve, a full-depth Square at "1/4 Note".
    set (*plugin, "Waveshape Low Band", 2.0f / 6.0f);
    set (*plugin, "Depth Low Band", 1.0f);

    // Stopped, the transport gives the fastest tempo the host plays at.
    const auto ramps = host.clock == testing_support::HostClock::ramps;
    StrayingTransport transport;
    // A ramping host starts, while stopped, at the fastest tempo its ramp reaches.
    transport.bpm = ramps ? testing_support::fastestRampedBpm : host.bpm;
    transport.ticksPerBeat = host.ticksPerBeat;
    transport.jitter = host.jitter;
    plugin->setPlayHead (&transport);
    plugin->prepareToPlay (sampleRate, host.blockSize);

    juce::AudioBuffer<float> block (2, host.blockSize);
    juce::MidiBuffer midi;
    auto lastSample = 0.0f;
    // A host that splits blocks processes each block in pieces of splitPieceSamples, with the last
    // piece taking what remains; the other hosts process whole blocks.
    const auto pieceSamples = host.clock == testing_support::HostClock::splitsBlocks ? testing_support::splitPieceSamples : host.blockSize;

    // Where in the host's beat the edges of the Square fall, the first of
    // each way setting where they belong, and the farthest any falls from there.
    constexpr float edgeLevel = 0.25f;
    // Index 1 holds the first rising edge and index 0 the first falling one; every later edge in
    // each direction is measured against its first.
    std::array<std::optional<double>, 2> edgePlaces;
    auto worstEdgeOffBeat = 0.0;

    // The largest step between two samples over so many seconds.
    auto largestStep = [&] (double seconds) {
        auto largest = 0.0f;

        // Whole blocks only: 20 s in blocks of 4096 is floor(960000 / 4096) = 234 blocks.
        for (int b = 0; b < (int) (seconds * sampleRate) / host.blockSize; ++b)
        {
            for (int channel = 0; channel < block.getNumChannels(); ++channel)
                juce::FloatVectorOperations::fill (block.getWritePointer (channel), 0.5f, host.blockSize);

            for (int start = 0; start < host.blockSize; start += pieceSamples)
            {
                // This buffer refers to the block's own memory at the piece's offset, so each
                // piece is processed in place within the block.
                juce::AudioBuffer<float> piece (block.getArrayOfWritePointers(), 2, start, juce::jmin (pieceSamples, host.blockSize - start));
                plugin->processBlock (piece, midi);
            }

            // Taken before advance(), which can change the tempo of a ramping clock, so the rate
            // matches the block just played.
            const auto beatsPerSample = transport.bpm / (60.0 * sampleRate);
            // The clock's true position, not the reported one, so edges are placed on the beat the
            // host actually played.
            const auto blockPpq = transport.position();
            transport.advance (host.blockSize);

            for (int i = 0; i < host.blockSize; ++i)
            {
                const auto sample = block.getSample (0, i);
                largest = juce::jmax (largest, std::abs (sample - lastSample));

                // Edges are only placed while playing, and never at a block's first sample,
                // because the previous sample belongs to the block before.
                if (transport.playing && (sample >= edgeLevel) != (lastSample >= edgeLevel) && i > 0)
                {
                    // Interpolates linearly between samples i - 1 and i: going from 0.1 to 0.4
                    // crosses 0.25 halfway between them, so the edge lies at i - 0.5 samples from
                    // the block's start.
                    const auto ppq = blockPpq + (i - 1 + (edgeLevel - lastSample) / (sample - lastSample)) * beatsPerSample;
                    auto& place = edgePlaces[sample >= edgeLevel ? 1 : 0];
                    // The first edge in each direction fixes that direction's reference.
                    place = place.value_or (ppq);
                    const auto off = ppq - *place;
                    // A quarter-note Square repeats every beat, so same-direction edges should be
                    // whole beats apart; this keeps the largest distance from the nearest whole
                    // beat.
                    worstEdgeOffBeat = juce::jmax (worstEdgeOffBeat, std::abs (off - std::round (off)));
                }

                lastSample = sample;
            }
        }

        return largest;
    };

    // Stopped, the synced band runs on at the tempo as a free band does.
    largestStep (1.0); // the gains fade in
    // While stopped no edges are recorded; only the largest free-running step is.
    const auto freeStep = largestStep (20.0);

    // The transport starts: the band jumps to the host's position at once.
    // Fifty seconds take the ramps up and down again.
    transport.playing = true;
    // A ramping host starts playing at the tempo its ramp gives at beat 0, with the tempo it
    // reports alongside it.
    transport.bpm = ramps ? testing_support::rampedTempo (0.0).first : host.bpm;
    transport.reportedBpm = ramps ? testing_support::rampedTempo (0.0).second : host.reportedBpm;
    transport.clock = host.clock;
    // The first 0.1 s after the start, which contains the jump to the host's position, is left out
    // of the measured step.
    largestStep (0.1);
    const auto syncedStep = largestStep (50.0);

    EXPECT_GT (freeStep, 0.0f);
    // The synced output's largest step may be at most 1.5 times the free one.
    EXPECT_LE (syncedStep, 1.5f * freeStep);
    // Stored in the test's report with three decimals, as is the edge offset below.
    RecordProperty ("stepAgainstFree", juce::String (syncedStep / freeStep, 3).toStdString());
    EXPECT_LT (worstEdgeOffBeat, 0.01);
    RecordProperty ("worstEdgeOffBeatInCycles", juce::String (worstEdgeOffBeat, 6).toStdString());

    plugin->releaseResources();
}

// Thirteen hosts, mostly at 512-sample blocks, with 16, 64 and 4096 also covered.
INSTANTIATE_TEST_SUITE_P (Hosts,
                          HostedPluginWithAStrayingHost,
                          testing::Values (StrayingHost { "rounds down to 1/1920 beat", 96.0, 16, 1920.0, 0 },
                                           StrayingHost { "rounds down to 1/1920 beat", 96.0, 512, 1920.0, 0 },
                                           StrayingHost { "rounds down to 1/1920 beat", 133.0, 16, 1920.0, 0 },
                                           StrayingHost { "a sample off either way", 120.0, 64, 0.0, 1 },
                                           StrayingHost { "ramps, reporting the nominal tempo", 97.0, 16, 0.0, 0, {}, testing_support::HostClock::ramps },
                                           StrayingHost { "ramps, reporting the nominal tempo", 97.0, 512, 0.0, 0, {}, testing_support::HostClock::ramps },
                                           StrayingHost { "a clock 1.5 % fast", 121.8, 512, 0.0, 0, 120.0 },
                                           StrayingHost { "a clock 1 % slow", 118.8, 4096, 0.0, 0, 120.0 },
                                           StrayingHost { "stands still for a second", 120.0, 512, 0.0, 0, {}, testing_support::HostClock::standsStill },
                                           StrayingHost { "repeats a position", 120.0, 512, 0.0, 0, {}, testing_support::HostClock::repeatsAPosition },
                                           StrayingHost { "rounds down to 1/96 beat", 120.0, 512, 96.0, 0 },
                                           StrayingHost { "splits each block 200/200/112", 120.0, 512, 0.0, 0, {}, testing_support::HostClock::splitsBlocks },
                                           StrayingHost { "loses a block", 120.0, 512, 0.0, 0, {}, testing_support::HostClock::losesABlock }));

TEST_F (HostedPlugin, ADragOfACrossoverInTheEditorReachesTheHostAsOneGesture)
{
    testing_support::XTestClient pointer;
    if (! pointer.isAvailable())
        GTEST_SKIP() << "needs an X display with XTEST (run under xvfb-run)";

    // Held for the whole test; according to its name, it covers X errors that come from a server
    // running without a window manager.
    const IgnoredXErrors serverWithoutWindowManager;
    const auto plugin = load();
    ASSERT_NE (plugin, nullptr);
    // Here the editor's own component is added to the desktop and serves as the host's window.
    const std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditor());
    ASSERT_NE (editor, nullptr);

    // The host's window, with the plug-in's own window embedded in it.
    editor->setTopLeftPosition (100, 100);
    editor->addToDesktop (0);
    editor->setVisible (true);
    // Waits for the editor to take its fixed 750 by 515 size before any coordinates inside it are
    // used.
    ASSERT_TRUE (pumpUntil ([&] { return editor->getWidth() == 750 && editor->getHeight() == 515; }, 10000))
        << "the plug-in's editor never took its size: " << editor->getBounds().toString();
    pump (1000); // for the plug-in's window to come up and draw

    // At its fixed size the editor's frequency plot spans x 412 to 737 for 20 Hz to
    // 20 kHz, and y 53 to 235; the low crossover's line, at 500 Hz, lies at x 563.
    const auto line = editor->getScreenPosition() + juce::Point<int> (563, 114);
    testing_support::GestureLog gestures (*plugin);

    // The pointer arrives from 20 px to the left, so the editor sees it hover over the line before
    // the press.
    for (auto step : { line.translated (-20, 0), line })
    {
        pointer.moveTo (step);
        pump (50);
    }

    pointer.press();
    pump (50);

    for (int step = 1; step <= 5; ++step)
    {
        pointer.moveTo (line.translated (5 * step, 0));
        pump (50);
    }

    pointer.release();
    pump (200);

    // Exactly one parameter reports exactly one gesture, with values between its begin and end.
    const std::map<std::string, std::string> reported { { "Low-Mid Crossover Freq", "begin values end" } };
    EXPECT_EQ (gestures.byName(), reported);

    // Index 1, as in the host's list.
    auto* crossover = plugin->getParameters()[1];
    EXPECT_EQ (crossover->getName (128), "Low-Mid Crossover Freq");
    EXPECT_EQ (crossover->getText (crossover->getValue(), 128), "851") << "25 px to the right of 500 Hz";
}

/** The plug-in's editor shown in a host's window that has the keyboard, with
    the X server's own pointer and keyboard to use it. */
class HostedEditor : public HostedPlugin
{
protected:
    // Places in a fresh editor, in its own coordinates.
    static constexpr juce::Point<int> lowInvertButton { 284, 273 };
    // Coordinates in the editor at its fixed size, converted to the screen by onScreen().
    static constexpr juce::Point<int> lowCrossoverLabel { 542, 66 }; // over the 500 Hz line
    static constexpr juce::Point<int> lowDepthLabel { 283, 333 };

    // Skips without XTEST; otherwise loads the plug-in, puts its editor inside a HostWindow that
    // holds the keyboard, and waits until the window under the editor's centre sits two levels
    // below the host's window. Members are destroyed in reverse order: the host's window, then the
    // editor, then the plug-in.
    void SetUp() override
    {
        if (! x.isAvailable())
            GTEST_SKIP() << "needs an X display with the XTEST extension (run under xvfb-run)";

        plugin = load();
        ASSERT_NE (plugin, nullptr);
        editor.reset (plugin->createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);

        host = std::make_unique<HostWindow> (*editor);
        host->setTopLeftPosition (50, 50);
        host->addToDesktop (0);
        host->setVisible (true);
        host->grabKeyboardFocus();
        // The host must hold the keyboard before a test checks whether it kept it.
        ASSERT_TRUE (pumpUntil ([this] { return host->hasKeyboardFocus (false); }, 5000));

        // JUCE's host keeps a plug-in's window in a window of its own inside the
        // host's, as Ardour keeps it in a GtkSocket.
        hostWindow = (unsigned long) host->getPeer()->getNativeHandle();
        const auto pluginWindowIsUp = [this] {
            pluginWindow = x.windowAt (onScreen (editor->getLocalBounds().getCentre()));
            return x.depthWithin (pluginWindow, hostWindow) == 2;
        };
        ASSERT_TRUE (pumpUntil (pluginWindowIsUp, 10000)) << "the editor's window never appeared";
    }

    juce::Point<int> onScreen (juce::Point<int> inEditor) const
    {
        return editor->localPointToGlobal (inEditor);
    }

    // Finds the parameter by its 128-character name; returns null when no name matches, which
    // callers assert on.
    juce::AudioProcessorParameter* parameter (const juce::String& name) const
    {
        for (auto* p : plugin->getParameters())
            if (p->getName (128) == name)
                return p;

        return nullptr;
    }

    /** Pumps until the condition holds, waking the plug-in's event loop on
        every pass. */
    bool pumpWakingUntil (const std::function<bool()>& condition)
    {
        const auto wakeThenCheck = [&] {
            x.wake (pluginWindow);
            return condition();
        };
        return pumpUntil (wakeThenCheck, 5000);
    }

    // The keyboard is with the host when the focused window lies inside the host's window but not
    // inside the plug-in's.
    bool keyboardIsWithTheHost() const
    {
        const auto focus = x.getFocus();
        return x.depthWithin (focus, hostWindow) >= 0 && x.depthWithin (focus, pluginWindow) < 0;
    }

    // Clears the keys already recorded, presses space through XTEST, and waits until
    // HostWindow::keyPressed records it.
    bool hostHearsTheSpaceBar()
    {
        host->keysReceived.clear();
        x.pressKeys ({ "space" });
        return pumpWakingUntil ([this] { return host->keysReceived.contains (juce::KeyPress (juce::KeyPress::spaceKey)); });
    }

    testing_support::XTestClient x;
    IgnoredXErrors ignoredXErrors;
    std::unique_ptr<juce::AudioPluginInstance> plugin;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    std::unique_ptr<HostWindow> host;
    unsigned long hostWindow = 0, pluginWindow = 0;
};

// A click on the low band's Invert button must reach the plug-in, shown by the parameter turning
// on, and must leave space-bar presses going to the host.
TEST_F (HostedEditor, AClickInTheEditorLeavesTheKeyboardWithTheHost)
{
    ASSERT_TRUE (hostHearsTheSpaceBar()) << "before any click";

    auto* invert = parameter ("Invert Low Band");
    ASSERT_NE (invert, nullptr);
    x.click (onScreen (lowInvertButton));
    ASSERT_TRUE (pumpWakingUntil ([&] { return invert->getValue() > 0.5f; })) << "the click never reached the editor";

    EXPECT_TRUE (keyboardIsWithTheHost());
    EXPECT_TRUE (hostHearsTheSpaceBar()) << "after a click in the editor";
}

// For each label: a double-click has to give the plug-in the keyboard, the typed keys have to set
// the parameter, and after Return the keyboard has to return to the host.
TEST_F (HostedEditor, ALabelTakesTheKeyboardForATypedValueAndGivesItBack)
{
    struct Case
    {
        const char* label;
        juce::Point<int> place;
        juce::StringArray keys;
        const char* parameterName;
        const char* typedValue;
    };

    // The crossover label takes "2k" and is expected to end at the value for "2000"; the depth
    // label takes "40".
    for (const auto& c : { Case { "the low crossover's label", lowCrossoverLabel, { "2", "k", "Return" }, "Low-Mid Crossover Freq", "2000" },
                           Case { "the low band's depth label", lowDepthLabel, { "4", "0", "Return" }, "Depth Low Band", "40" } })
    {
        SCOPED_TRACE (c.label);
        auto* typedInto = parameter (c.parameterName);
        ASSERT_NE (typedInto, nullptr);

        x.click (onScreen (c.place), 2);
        ASSERT_TRUE (pumpWakingUntil ([this] { return x.depthWithin (x.getFocus(), pluginWindow) >= 0; })) << "the label took no keyboard";

        x.pressKeys (c.keys);

        // The expected value comes from the parameter's own conversion from text, so it does not
        // depend on how the range is scaled.
        const auto expected = typedInto->getValueForText (c.typedValue);
        EXPECT_TRUE (pumpWakingUntil ([&] { return std::abs (typedInto->getValue() - expected) < 1.0e-6f; }))
            << typedInto->getText (typedInto->getValue(), 128);
        EXPECT_TRUE (pumpWakingUntil ([this] { return keyboardIsWithTheHost(); })) << "the editor kept the keyboard";
        EXPECT_TRUE (hostHearsTheSpaceBar()) << "after the label was typed into";
    }
}
} // namespace
