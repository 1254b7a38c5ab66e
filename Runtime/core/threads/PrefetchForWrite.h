#pragma once

#include <cstddef>

// Loads a cache line for writing. A line another thread wrote last then
// arrives ready for this thread's stores, instead of arriving shared and
// being taken over again at the first store. (__builtin_prefetch(p, 1)
// compiles to a read prefetch on x86 unless the instruction set flag for
// it is on.) Never faults, whatever the address.
inline void PrefetchForWrite(const void* address)
{
#if defined(__x86_64__) || defined(__i386__)
    // The address goes in a register: no C++ access is formed, so a null
    // or stale pointer is as harmless here as to the instruction.
    __asm__ __volatile__("prefetchw (%0)" : : "r"(address));
#else
    __builtin_prefetch(address, 1);
#endif
}

// Every line of [start, start + size) for writing.
inline void PrefetchRangeForWrite(const void* start, size_t size)
{
    if (size == 0)
        return;
    const char* bytes = static_cast<const char*>(start);
    for (size_t offset = 0; offset < size; offset += 64)
        PrefetchForWrite(bytes + offset);
    PrefetchForWrite(bytes + size - 1);
}
