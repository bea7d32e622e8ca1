#include "tests/engine/ProcessorFixture.h"
#include "tests/support/SameCycle.h"

#include <algorithm>
#include <functional>

namespace
{
/** A processor whose band tables are checked against oscillators that read
    the same parameters and build at once. */
struct OscillatorBuilds : ProcessorFixture
{
    void SetUp() override { prepare(); }

    /** Whether every band plays what a build at once of its current settings
        gives: exactly, or as near as a build spread over blocks comes. */
    testing::AssertionResult tablesAreWholeForTheSettings (bool exactly = true)
    {
        const auto rate = processor.getSampleRate();

        for (int band = 0; band < BandLayout::numBands; ++band)
        {
            const auto& engine = processor.bandLfos[(size_t) band];
            WavetableLfo reference;
            reference.waveshapeParam = engine.waveshapeParam;
            reference.depthParam = engine.depthParam;
            reference.skewParam = engine.skewParam;
            reference.invertParam = engine.invertParam;
            reference.prepare (rate);
            reference.regenerate (rate, 120.0);

            if (engine.isBuilding())
                return testing::AssertionFailure() << "band " << band << " is still building";

            if (exactly && engine.table != reference.table)
                return testing::AssertionFailure() << "band " << band << " differs";

            if (! exactly)
                if (auto same = testing_support::sameCycle (engine, reference); ! same)
                    return same << " of band " << band;
        }

        return testing::AssertionSuccess();
    }

    bool anyBandBuilding() const
    {
        return std::any_of (processor.bandLfos.begin(), processor.bandLfos.end(),
                            [] (const WavetableLfo& lfo) { return lfo.isBuilding(); });
    }

    /** Depth, skew, waveshape and invert of every band, different for each block. */
    void automate (int block)
    {
        for (int band = 0; band < BandLayout::numBands; ++band)
        {
            const auto k = block + 5 * band;
            setParameter (BandLayout::oscillatorKey (band, BandLayout::depth), (float) (20 + k % 80));
            setParameter (BandLayout::oscillatorKey (band, BandLayout::skew), 12.5f + (float) (k % 75));
            setParameter (BandLayout::oscillatorKey (band, BandLayout::waveshape), (float) ((k / 3) % 7));
            setParameter (BandLayout::oscillatorKey (band, BandLayout::invert), (float) ((k / 4) % 2));
        }
    }
};
} // namespace

TEST_F (OscillatorBuilds, OfflineEveryChangeIsWholeInTheBlockItArrivesInOnceTheCrossfadeBeforeItHasPlayed)
{
    processor.setNonRealtime (true);

    // Changes further apart than a crossfade each play from their own block.
    constexpr int blocksApart = 3;
    static_assert (blocksApart * blockSize > audio_plugin::LfoCrossfade::seconds * sampleRate);

    for (int block = 0; block < 20 * blocksApart; ++block)
    {
        if (block % blocksApart == 0)
            automate (block);

        runSilence (blockSize);
        ASSERT_TRUE (tablesAreWholeForTheSettings()) << "block " << block;
    }

    // Closer ones wait for the crossfades, as they do live, and the last
    // plays once they have played.
    for (int block = 0; block < 20; ++block)
    {
        automate (block);
        runSilence (blockSize);
    }

    runSilence ((int) (3 * audio_plugin::LfoCrossfade::seconds * sampleRate) + blockSize);
    EXPECT_TRUE (tablesAreWholeForTheSettings());
}

TEST_F (OscillatorBuilds, LiveChangesAreSpreadAndAnOfflineBlockCompletesThem)
{
    automate (1);
    runSilence (64);
    EXPECT_FALSE (tablesAreWholeForTheSettings()) << "a live block builds only its share";

    processor.setNonRealtime (true);
    runSilence (64);
    EXPECT_TRUE (tablesAreWholeForTheSettings());
}

TEST_F (OscillatorBuilds, AStateRestoredBeforePlaybackOrOfflinePlaysWholeFromItsFirstBlock)
{
    automate (7);
    juce::MemoryBlock state;
    processor.getStateInformation (state);

    // Blocks have run when each restore comes; where it comes, the next block
    // must play it whole, so that a bounce is exact from its first sample.
    const struct
    {
        const char* what;
        std::function<void()> beforeRestore, afterRestore;
    } cases[] = {
        { "before the first block after a prepare", [this] { prepare(); }, [] {} },
        { "then prepared again", [] {}, [this] { prepare(); } },
        { "during an offline render", [this] { processor.setNonRealtime (true); }, [] {} },
    };

    for (const auto& c : cases)
    {
        automate (3);
        runSilence ((int) sampleRate / 10);
        ASSERT_TRUE (tablesAreWholeForTheSettings (false)) << c.what;

        c.beforeRestore();
        processor.setStateInformation (state.getData(), (int) state.getSize());
        c.afterRestore();
        runSilence (64);
        EXPECT_TRUE (tablesAreWholeForTheSettings()) << c.what;

        processor.setNonRealtime (false);
    }
}

TEST_F (OscillatorBuilds, AStateRestoredWhilePlayingIsBuiltInSharesAndPlaysWithin50Ms)
{
    const struct
    {
        double rate;
        int blockSize;
    } settings[] = { { 48000.0, 64 }, { 48000.0, 512 }, { 96000.0, 64 }, { 192000.0, 32 } };

    for (const auto& setting : settings)
    {
        SCOPED_TRACE (testing::Message() << setting.rate << " Hz, " << setting.blockSize);
        prepare (2, setting.rate, setting.blockSize);
        playHead.set (120.0, 0.0, true);

        automate (7);
        juce::MemoryBlock state;
        processor.getStateInformation (state);

        auto runBlocks = [&] (int count) {
            for (int block = 0; block < count; ++block)
                runBlock (setting.blockSize, [] (int) { return 0.0f; });
        };

        automate (3);
        runBlocks ((int) (0.1 * setting.rate) / setting.blockSize);

        // The restore comes while another change is being built, which it
        // then waits for: the longest it can take to be heard.
        automate (4);
        runBlocks (1);
        processor.setStateInformation (state.getData(), (int) state.getSize());
        runBlocks (1);
        EXPECT_FALSE (tablesAreWholeForTheSettings (false)) << "a restore while playing is built in shares";

        const auto blocksIn50Ms = (int) (0.05 * setting.rate) / setting.blockSize;
        auto blocks = 1;

        for (; anyBandBuilding() && blocks <= blocksIn50Ms; ++blocks)
            runBlocks (1);

        const auto wholeSeconds = blocks * setting.blockSize / setting.rate;
        EXPECT_LE (wholeSeconds, 0.05);
        EXPECT_TRUE (tablesAreWholeForTheSettings (false));
        RecordProperty ("whole_ms_at_" + std::to_string ((int) setting.rate) + "_" + std::to_string (setting.blockSize),
                        std::to_string (1000.0 * wholeSeconds));
    }
}
