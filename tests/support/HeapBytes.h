#pragma once

#include <cstddef>

namespace testing_support
{
/** The bytes the program holds on the heap now, as the allocator in use
    counts them: the C library's, or a sanitizer's in a sanitized build. */
size_t heapBytesInUse();
} // namespace testing_support
