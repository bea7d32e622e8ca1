#pragma once

/** Counts what the calling thread does that an audio thread must not: heap
    calls (every allocation, reallocation and release, through operator new and
    delete or the C allocator) and mutex locks. Only calls made on the thread
    that created the watch, while it is alive, are counted.

    The counters sit in front of the whole executable's allocator and lock
    entry points, JUCE's HeapBlock and CriticalSection included, so nothing that
    the code under test can reach escapes them. */
class RealtimeWatch
{
public:
    RealtimeWatch();
    ~RealtimeWatch();

    int heapCalls() const;
    int locks() const;

    RealtimeWatch (const RealtimeWatch&) = delete;
    RealtimeWatch& operator= (const RealtimeWatch&) = delete;
};
