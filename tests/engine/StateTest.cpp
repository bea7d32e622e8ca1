/*
 * Tests how the processor saves and restores its state. The tests cover exact round trips,
 * rejection of empty, garbled or oversized blocks, and cleanup of values that are not finite or
 * are out of range. Blocks are built either from real ValueTrees written in their binary stream
 * form (blockOf, treeWithValues, crowdedTree) or byte by byte (compressedInt, bytes) to declare
 * counts the data cannot back. Each test starts from a stereo processor prepared at 48 kHz by the
 * fixture. Most tests compare a fresh save with one taken before, so an unchanged byte block
 * stands for an unchanged state. Tests that expect a restore to succeed finish by running audio to
 * show the restored values cannot make the output non-finite.
 */
#include "engine/StateBlockGuard.h"
#include "tests/engine/ProcessorFixture.h"

#include <random>

namespace
{
// Returns a fresh block each call; tests compare these blocks for equality to decide whether a
// restore changed anything.
juce::MemoryBlock saveState (juce::AudioProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block;
}

void restoreState (juce::AudioProcessor& processor, const juce::MemoryBlock& block)
{
    // The size is cast to int to match setStateInformation's signature.
    processor.setStateInformation (block.getData(), (int) block.getSize());
}

// Writes the tree in ValueTree's binary stream form, the form the restore tests feed to
// setStateInformation.
juce::MemoryBlock blockOf (const juce::ValueTree& tree)
{
    juce::MemoryBlock block;
    juce::MemoryOutputStream stream (block, false);
    tree.writeToStream (stream);
    return block;
}

// Builds a tree whose children are PARAM entries with an id and a value property, the
// per-parameter layout of the value-tree state. Values are vars, so a case can store text, bools,
// arrays or non-finite doubles where a number is expected.
juce::ValueTree treeWithValues (const juce::Identifier& type, std::initializer_list<std::pair<int, juce::var>> values)
{
    juce::ValueTree tree (type);
    for (const auto& [key, value] : values)
    {
        juce::ValueTree child ("PARAM");
        child.setProperty ("id", paramNames().at (key), nullptr);
        child.setProperty ("value", value, nullptr);
        tree.appendChild (child, nullptr);
    }
    return tree;
}

// Checks the normalised value of every parameter and, for float parameters, the plain value
// against the range. An ASSERT here returns only from this helper, so callers check
// HasFatalFailure to stop.
void expectEveryParameterFiniteAndInRange (juce::AudioProcessor& processor)
{
    for (auto* parameter : processor.getParameters())
    {
        const auto value = parameter->getValue();
        ASSERT_TRUE (std::isfinite (value) && value >= 0.0f && value <= 1.0f) << parameter->getName (100);

        if (auto* ranged = dynamic_cast<juce::AudioParameterFloat*> (parameter))
        {
            ASSERT_TRUE (std::isfinite (ranged->get()) && ranged->get() >= ranged->range.start && ranged->get() <= ranged->range.end);
        }
    }
}

/** Bytes of a compressed int as JUCE's streams write them, with any sign. */
std::vector<uint8_t> compressedInt (uint32_t magnitude, bool negative = false)
{
    // The first byte holds the byte count 4, with its top bit set for a negative value, followed
    // by the magnitude in four little-endian bytes.
    return { (uint8_t) (0x04 | (negative ? 0x80 : 0)), (uint8_t) magnitude, (uint8_t) (magnitude >> 8),
             (uint8_t) (magnitude >> 16), (uint8_t) (magnitude >> 24) };
}

juce::MemoryBlock bytes (std::initializer_list<std::vector<uint8_t>> parts)
{
    juce::MemoryBlock block;
    // Concatenates the parts in order into one block.
    for (const auto& part : parts)
        block.append (part.data(), part.size());
    return block;
}

/** A well-formed tree with more properties on its root, or more children,
    than any state of ours holds. */
juce::MemoryBlock crowdedTree (int numProperties, int numChildren)
{
    // Properties p0, p1, ... hold their own index, and children c0, c1, ... are empty trees, so
    // only the counts make the tree large.
    juce::ValueTree tree ("Parameters");
    for (int i = 0; i < numProperties; ++i)
        tree.setProperty ("p" + juce::String (i), i, nullptr);
    for (int i = 0; i < numChildren; ++i)
        tree.appendChild (juce::ValueTree ("c" + juce::String (i)), nullptr);
    return blockOf (tree);
}

// Pieces for hand-written streams: a null-terminated type name and property name, none as a count
// of zero, and one as a one-byte count of 1.
const std::vector<uint8_t> typeName { 'P', 'a', 'r', 'a', 'm', 's', 0 };
const std::vector<uint8_t> propertyName { 'v', 'a', 'l', 'u', 'e', 0 };
const std::vector<uint8_t> none { 0 };
const std::vector<uint8_t> one { 1, 1 };

struct State : ProcessorFixture
{
    // Every test starts prepared, with the fixture's play head attached.
    void SetUp() override { prepare(); }

    void expectAudioFinite()
    {
        // Four blocks of a sine stepping 0.05 radians per sample; any NaN or infinity left in the
        // state would show up here.
        const auto output = run (4 * blockSize, [] (int n) { return std::sin ((float) n * 0.05f); });
        for (const auto sample : output)
            ASSERT_TRUE (std::isfinite (sample));
    }
};
} // namespace

TEST_F (State, RoundTripGivesBackEveryValue)
{
    auto& parameters = processor.getParameters();
    for (int i = 0; i < parameters.size(); ++i)
    {
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (parameters[i]);
        // Spreads the values across each range: index 0 asks for 0.11 of the way up and index 1
        // for 0.48. convertFrom0to1 snaps this to a legal value, so the restored values can be
        // compared exactly.
        const auto legal = parameter->convertFrom0to1 ((float) ((i * 37 + 11) % 100) / 100.0f);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (legal));
    }

    const auto saved = saveState (processor);
    audio_plugin::AudioPluginAudioProcessor restored;
    restoreState (restored, saved);

    auto& restoredParameters = restored.getParameters();
    for (int i = 0; i < parameters.size(); ++i)
        EXPECT_EQ (restoredParameters[i]->getValue(), parameters[i]->getValue()) << parameters[i]->getName (100);

    // Saving the restored processor must reproduce the same bytes, not just the same values.
    EXPECT_EQ (saveState (restored), saved);
}

TEST_F (State, EmptyOrUnreadableBlockChangesNothing)
{
    setParameter (ParamKey::depthLowBand, 10.0f);
    const auto before = saveState (processor);

    // Covers a null pointer, a real block passed with zero size, and two short malformed byte
    // sequences.
    processor.setStateInformation (nullptr, 0);
    processor.setStateInformation (before.getData(), 0);
    restoreState (processor, bytes ({ none, none, none }));
    restoreState (processor, bytes ({ none, { 'x', 'y' } }));

    EXPECT_EQ (saveState (processor), before);
}

TEST_F (State, TreesAsLargeAsTheGuardAllowsStillRestore)
{
    // Exactly at the limits: maxTrees - 1 children plus the root make maxTrees trees. One more of
    // either is refused in the test below.
    restoreState (processor, crowdedTree (StateBlockGuard::maxPropertiesPerTree, StateBlockGuard::maxTrees - 1));
    EXPECT_EQ (processor.valueTreeState.state.getNumProperties(), StateBlockGuard::maxPropertiesPerTree);
}

TEST_F (State, ValidTreeOfAnotherTypeReplacesTheState)
{
    setParameter (ParamKey::depthLowBand, 10.0f);
    // The root type differs from the usual one, yet the tree is accepted and applied as a whole.
    restoreState (processor, blockOf (treeWithValues ("SomethingElse", { { ParamKey::inputGain, 6.0 } })));

    EXPECT_FLOAT_EQ (parameterValue (ParamKey::inputGain), 6.0f);
    EXPECT_FLOAT_EQ (parameterValue (ParamKey::depthLowBand), 75.0f) << "missing parameters return to their defaults";
}

TEST_F (State, ValuesThatAreNotFiniteNumbersLeaveParametersInRange)
{
    const auto nan = std::numeric_limits<double>::quiet_NaN();
    const auto infinity = std::numeric_limits<double>::infinity();

    // clang-format off
    restoreState (processor, blockOf (treeWithValues ("Parameters", {
        { ParamKey::depthLowBand, nan },
        { ParamKey::inputGain, infinity },
        { ParamKey::outputGain, -infinity },
        { ParamKey::rateLowBand, "abc" },
        { ParamKey::skewMidBand, 1.0e30 },
        { ParamKey::lowMidCrossoverFreq, -5.0 },
        { ParamKey::waveshapeHighBand, 99 },
        { ParamKey::relativePhaseLowBand, juce::var (juce::Array<juce::var> { 1, 2 }) },
    })));
    // clang-format on

    expectEveryParameterFiniteAndInRange (processor);
    // NaN and infinity give the defaults (75 and 0), while 1e30 and -5 are finite and clamp to the
    // range ends 87.5 and 20.
    EXPECT_FLOAT_EQ (parameterValue (ParamKey::depthLowBand), 75.0f);
    EXPECT_FLOAT_EQ (parameterValue (ParamKey::inputGain), 0.0f);
    EXPECT_FLOAT_EQ (parameterValue (ParamKey::skewMidBand), 87.5f);
    EXPECT_FLOAT_EQ (parameterValue (ParamKey::lowMidCrossoverFreq), 20.0f);
    expectAudioFinite();
}

TEST_F (State, ValuesOfAnyKindAreJudgedByTheNumberTheyGive)
{
    const auto nan = std::numeric_limits<double>::quiet_NaN();
    const auto infinity = std::numeric_limits<double>::infinity();

    // A value whose number is not finite gives the parameter its default;
    // any other is clamped into the parameter's range.
    const struct
    {
        const char* what;
        int key;
        juce::var value;
        float expected;
    } cases[] = {
        { "number NaN", ParamKey::depthLowBand, nan, 75.0f },
        { "number infinity", ParamKey::inputGain, infinity, 0.0f },
        { "number minus infinity", ParamKey::relativePhaseLowBand, -infinity, 0.0f },
        { "number too large for a float", ParamKey::midHighCrossoverFreq, 1.0e300, 1000.0f },
        { "text nan", ParamKey::depthLowBand, "nan", 75.0f },
        { "text nan on a choice", ParamKey::waveshapeLowBand, "nan", 4.0f },
        { "text nan on a switch", ParamKey::syncToHostMidBand, "nan", 1.0f },
        { "text inf", ParamKey::rateLowBand, "inf", 3.0f },
        { "text -inf", ParamKey::skewLowBand, "-inf", 50.0f },
        { "text 1e999", ParamKey::lowMidCrossoverFreq, "1e999", 500.0f },
        { "empty text", ParamKey::depthMidBand, "", 0.0f },
        { "text with a number in front", ParamKey::depthHighBand, "12abc", 12.0f },
        { "text beyond the range", ParamKey::inputGain, "40", 24.0f },
        { "bool", ParamKey::depthLowBand, true, 1.0f },
        { "bool on a switch", ParamKey::invertLowBand, true, 1.0f },
        { "int beyond the range", ParamKey::waveshapeHighBand, 99, 6.0f },
        { "int below the range", ParamKey::depthLowBand, -1000000, 0.0f },
        { "64-bit int beyond the range", ParamKey::relativePhaseMidBand, (juce::int64) 1 << 40, 180.0f },
    };

    for (const auto& c : cases)
    {
        auto* parameter = processor.valueTreeState.getParameter (paramNames().at (c.key));
        // Moves the parameter away from its default first, so a result equal to the default cannot
        // be the value left over from the previous case.
        parameter->setValueNotifyingHost (parameter->getDefaultValue() < 0.5f ? 0.9f : 0.1f);

        // Restores a tree holding only this one parameter, so all the others return to their
        // defaults each time.
        restoreState (processor, blockOf (treeWithValues ("Parameters", { { c.key, c.value } })));

        // For example, the double 1e300 becomes infinite as a float and so gives the default 1000,
        // while the int 99 on a seven-item choice clamps to index 6.
        EXPECT_EQ (parameterValue (c.key), c.expected) << c.what;
        expectEveryParameterFiniteAndInRange (processor);

        // Stops on a fatal failure from the helper, naming the case, before later cases run on a
        // broken state.
        if (HasFatalFailure())
            FAIL() << c.what;
    }

    expectAudioFinite();
}

TEST_F (State, BlocksThatLieOrDwarfAnyStateOfOursAreRefused)
{
    setParameter (ParamKey::depthLowBand, 10.0f);
    const auto before = saveState (processor);

    std::vector<uint8_t> deep;
    // Each repeated group opens one more nested tree, so 100000 groups nest far deeper than any
    // state.
    for (int level = 0; level < 100000; ++level)
        deep.insert (deep.end(), { 'a', 0, 0, 1, 1 });

    // Most blocks declare counts or sizes that the bytes after them cannot hold; the last two are
    // well-formed trees just past the StateBlockGuard limits.
    const juce::MemoryBlock lies[] = {
        bytes ({ typeName, compressedInt (0x7fffffff) }),                                 // properties
        bytes ({ typeName, none, compressedInt (0x7fffffff) }),                           // children
        bytes ({ typeName, none, compressedInt (0x80000000u, true) }),                    // a count that cannot be negated
        bytes ({ typeName, one, propertyName, { 1, 6, 7 }, compressedInt (0x7fffffff) }), // array elements
        bytes ({ typeName, one, propertyName, compressedInt (0x7ffffff0), { 8 } }),       // binary size
        bytes ({ deep }),                                                                 // nesting
        crowdedTree (StateBlockGuard::maxPropertiesPerTree + 1, 0),
        crowdedTree (0, StateBlockGuard::maxTrees),
    };

    for (size_t i = 0; i < std::size (lies); ++i)
    {
        restoreState (processor, lies[i]);
        // Refusal must leave the state as it was, including depthLowBand at 10 rather than its
        // default.
        EXPECT_EQ (saveState (processor), before) << "block " << i;
    }
}

TEST_F (State, RandomlyCorruptedBlocksNeverLeaveAParameterOutOfRange)
{
    const auto valid = saveState (processor);
    // A fixed seed makes every run apply the same 3000 corruptions.
    std::mt19937 random (20261214);

    for (int attempt = 0; attempt < 3000; ++attempt)
    {
        auto block = valid;
        auto* data = static_cast<uint8_t*> (block.getData());
        // Between one and eight edits per attempt, each chosen from overwrite, bit flip, inserted
        // count, or truncation.
        const auto edits = 1 + (int) (random() % 8);

        for (int e = 0; e < edits; ++e)
        {
            // Truncation keeps at least one byte (at + 1), so the size never reaches zero and this
            // modulo stays defined.
            const auto at = random() % block.getSize();

            switch (random() % 4)
            {
                case 0: data[at] = (uint8_t) random(); break;
                case 1: data[at] ^= (uint8_t) (1u << (random() % 8)); break;
                case 2:
                {
                    const auto lie = compressedInt ((uint32_t) random());
                    block.insert (lie.data(), lie.size(), at);
                    // Insert may reallocate the block, so the data pointer is fetched again before
                    // the next edit uses it.
                    data = static_cast<uint8_t*> (block.getData());
                    break;
                }
                default:
                    // Cuts the block just after the chosen byte.
                    block.setSize (at + 1);
                    data = static_cast<uint8_t*> (block.getData());
                    break;
            }
        }

        restoreState (processor, block);
        // A corrupted block may be refused or applied; either way no parameter may end up
        // non-finite or out of range.
        expectEveryParameterFiniteAndInRange (processor);

        if (HasFatalFailure())
            FAIL() << "attempt " << attempt;
    }

    // Runs audio after the last attempt, with whatever state that restore left behind.
    expectAudioFinite();
}
