/*
 * Puts counting versions of the C allocator, operator new and delete, and four pthread lock calls
 * in front of the real ones: each bumps a thread-local counter while a RealtimeWatch is alive on
 * that thread, then hands over to glibc's allocator or to the next definition of the lock function
 * found through dlsym. The constructor zeros the counts and starts watching, the destructor stops,
 * and the getters read the counts, which stay readable after the watch is gone.
 */
#include "tests/realtime/RealtimeWatch.h"

#include <dlfcn.h>
#include <malloc.h>
#include <pthread.h>

#include <cerrno>
#include <cstdlib>
#include <new>

// glibc's own allocator, behind the counting entry points below.
extern "C"
{
// Called directly because calling malloc and the rest from inside the versions below would reach
// those versions again.
void* __libc_malloc (size_t size);
void* __libc_calloc (size_t count, size_t size);
void* __libc_realloc (void* block, size_t size);
void __libc_free (void* block);
void* __libc_memalign (size_t alignment, size_t size);
}

namespace
{
thread_local bool watching = false;
thread_local int heapCallCount = 0;
thread_local int lockCount = 0;

void noteHeapCall() noexcept
{
    if (watching)
        ++heapCallCount;
}

/** Counts the lock, then calls the C library's definition, which comes next
    after ours in symbol lookup. */
template <typename Function, typename... Args>
int countLock (Function& real, const char* name, Args... args) noexcept
{
    if (watching)
        ++lockCount;

    // Looked up on the first call and kept in the pointer passed by reference, one per lock
    // function.
    if (real == nullptr)
        real = reinterpret_cast<Function> (dlsym (RTLD_NEXT, name));

    return real (args...);
}

using MutexFunction = int (*) (pthread_mutex_t*);
using RwLockFunction = int (*) (pthread_rwlock_t*);

MutexFunction realMutexLock = nullptr;
MutexFunction realMutexTryLock = nullptr;
RwLockFunction realReadLock = nullptr;
RwLockFunction realWriteLock = nullptr;
} // namespace

RealtimeWatch::RealtimeWatch()
{
    // Zeroed first because the counts of the previous watch remain after it ends.
    heapCallCount = 0;
    lockCount = 0;
    watching = true;
}

RealtimeWatch::~RealtimeWatch() { watching = false; }

int RealtimeWatch::heapCalls() const { return heapCallCount; }
int RealtimeWatch::locks() const { return lockCount; }

//==============================================================================
extern "C"
{
void* malloc (size_t size) noexcept
{
    noteHeapCall();
    return __libc_malloc (size);
}

void* calloc (size_t count, size_t size) noexcept
{
    noteHeapCall();
    return __libc_calloc (count, size);
}

void* realloc (void* block, size_t size) noexcept
{
    noteHeapCall();
    return __libc_realloc (block, size);
}

void free (void* block) noexcept
{
    // Releasing null is not counted, so deleting a null pointer leaves the counts at zero.
    if (block != nullptr)
        noteHeapCall();

    __libc_free (block);
}

void* memalign (size_t alignment, size_t size) noexcept
{
    noteHeapCall();
    return __libc_memalign (alignment, size);
}

void* aligned_alloc (size_t alignment, size_t size) noexcept
{
    noteHeapCall();
    return __libc_memalign (alignment, size);
}

int posix_memalign (void** result, size_t alignment, size_t size) noexcept
{
    noteHeapCall();

    // Counted even when rejected; an alignment of 4 on a 64-bit build, or of 24, gives EINVAL.
    if (alignment < sizeof (void*) || (alignment & (alignment - 1)) != 0)
        return EINVAL;

    *result = __libc_memalign (alignment, size);
    // ENOMEM only when a non-zero request came back null.
    return *result != nullptr || size == 0 ? 0 : ENOMEM;
}

int pthread_mutex_lock (pthread_mutex_t* mutex) noexcept
{
    return countLock (realMutexLock, "pthread_mutex_lock", mutex);
}

int pthread_mutex_trylock (pthread_mutex_t* mutex) noexcept
{
    return countLock (realMutexTryLock, "pthread_mutex_trylock", mutex);
}

int pthread_rwlock_rdlock (pthread_rwlock_t* lock) noexcept
{
    return countLock (realReadLock, "pthread_rwlock_rdlock", lock);
}

int pthread_rwlock_wrlock (pthread_rwlock_t* lock) noexcept
{
    return countLock (realWriteLock, "pthread_rwlock_wrlock", lock);
}
}

// The other forms of new and delete in the C++ library end in these.
void* operator new (std::size_t size)
{
    // A zero-sized request asks for one byte, and the call goes through the counting malloc.
    if (auto* block = std::malloc (size == 0 ? 1 : size))
        return block;

    throw std::bad_alloc();
}

void operator delete (void* block) noexcept { std::free (block); }
void operator delete (void* block, std::size_t) noexcept { std::free (block); }
