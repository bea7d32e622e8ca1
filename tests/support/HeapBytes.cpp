#include "tests/support/HeapBytes.h"

#include <malloc.h>

// AddressSanitizer and ThreadSanitizer put their own allocator in place of the
// C library's, and count what it holds themselves.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define DRAVELIN_SANITIZER_ALLOCATOR 1
#elif defined(__has_feature)
#define DRAVELIN_SANITIZER_ALLOCATOR (__has_feature (address_sanitizer) || __has_feature (thread_sanitizer))
#else
#define DRAVELIN_SANITIZER_ALLOCATOR 0
#endif

#if DRAVELIN_SANITIZER_ALLOCATOR
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace testing_support
{
size_t heapBytesInUse()
{
#if DRAVELIN_SANITIZER_ALLOCATOR
    return __sanitizer_get_current_allocated_bytes();
#else
    // The blocks in use in every arena, and those mapped on their own.
    const auto info = mallinfo2();
    return info.uordblks + info.hblkhd;
#endif
}
} // namespace testing_support
