#pragma once

#include <cstddef>

/** Checks a saved-state block before JUCE's value-tree reader sees it.

    The reader trusts every count it reads: a few bytes can claim two billion
    properties, children or array elements and keep it looping or allocating
    for a long time, and deep nesting can exhaust the stack. Every tree's type
    and property name is also looked up among the names before it, so a block
    of many thousands of distinct names costs time that grows with their
    square. This walks the block exactly as the reader would and refuses it
    when a count promises more entries than the remaining bytes could hold,
    when it holds far more trees, properties or nesting than any state of
    ours, or when a number cannot be read safely. A block that passes is read
    in time and memory proportional to its size. */
struct StateBlockGuard
{
    static bool isSafeToRead (const void* data, size_t sizeInBytes);

    // Each far beyond the parameter tree: a root with 48 children of two properties.
    static constexpr int maxNestingDepth = 32;
    static constexpr int maxTrees = 1024;
    static constexpr int maxProperties = 1024;
    static constexpr int maxPropertiesPerTree = 64;
};
