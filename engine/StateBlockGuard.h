#pragma once

#include <cstddef>

/** Checks a saved-state block before JUCE's value-tree reader sees it.

    The reader trusts every count it reads: a few bytes can claim two billion
    properties, children or array elements and keep it looping or allocating
    for a long time, and deep nesting can exhaust the stack. This walks the
    block exactly as the reader would and refuses it when a count promises
    more entries than the remaining bytes could hold, when nesting is deeper
    than any real state, or when a number cannot be read safely. A block that
    passes is read in time and memory proportional to its size. */
struct StateBlockGuard
{
    static bool isSafeToRead (const void* data, size_t sizeInBytes);

    /** Far deeper than the parameter tree (a root and its children). */
    static constexpr int maxNestingDepth = 32;
};
