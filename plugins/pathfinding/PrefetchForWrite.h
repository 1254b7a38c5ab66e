#pragma once

// Loads a cache line for writing. A line another thread wrote last then
// arrives ready for this thread's stores, instead of arriving shared and
// being taken over again at the first store. (__builtin_prefetch(p, 1)
// compiles to a read prefetch on x86 unless the instruction set flag for
// it is on.) Never faults, whatever the address.
namespace Pathfinding
{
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
} // namespace Pathfinding
