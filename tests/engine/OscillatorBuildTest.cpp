#include "tests/engine/ProcessorFixture.h"

namespace
{
/** A processor whose band tables are checked against oscillators that read
    the same parameters and build at once. */
struct OscillatorBuilds : ProcessorFixture
{
    void SetUp() override { prepare(); }

    bool tablesAreWholeForTheSettings()
    {
        for (int band = 0; band < BandLayout::numBands; ++band)
        {
            const auto& engine = processor.bandLfos[(size_t) band];
            WavetableLfo reference;
            reference.waveshapeParam = engine.waveshapeParam;
            reference.depthParam = engine.depthParam;
            reference.skewParam = engine.skewParam;
            reference.invertParam = engine.invertParam;
            reference.prepare (sampleRate);
            reference.regenerate (sampleRate, 120.0);

            if (engine.table != reference.table)
                return false;
        }

        return true;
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

TEST_F (OscillatorBuilds, OfflineEveryChangeAppliesInTheBlockItArrivesIn)
{
    processor.setNonRealtime (true);

    for (int block = 0; block < 20; ++block)
    {
        automate (block);
        runSilence (blockSize);
        ASSERT_TRUE (tablesAreWholeForTheSettings()) << "block " << block;
    }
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

TEST_F (OscillatorBuilds, PrepareAndAStateRestoreBuildAtOnce)
{
    automate (7);
    prepare();
    EXPECT_TRUE (tablesAreWholeForTheSettings()) << "whole before the first block";

    juce::MemoryBlock state;
    processor.getStateInformation (state);
    automate (3);
    runSilence (64);

    processor.setStateInformation (state.getData(), (int) state.getSize());
    runSilence (64);
    EXPECT_TRUE (tablesAreWholeForTheSettings()) << "whole in the first block after the restore";
}
