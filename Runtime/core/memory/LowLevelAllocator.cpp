#include "Runtime/core/memory/LowLevelAllocator.h"

#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#endif

void* LowLevelAllocator::MallocLarge(size_t size)
{
    void* pointer = malloc(size);
    AdviseLargePages(pointer, size);
    return pointer;
}

void LowLevelAllocator::AdviseLargePages(void* pointer, size_t size)
{
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    if (pointer == nullptr)
        return;
    constexpr uintptr_t kLargePage = 2u << 20;
    const uintptr_t begin = (reinterpret_cast<uintptr_t>(pointer) + kLargePage - 1) & ~(kLargePage - 1);
    const uintptr_t end = (reinterpret_cast<uintptr_t>(pointer) + size) & ~(kLargePage - 1);
    // Only the pages the block owns whole: the advice covers a mapping, and a
    // page shared with a neighbouring block must not change under it. The
    // advice is a hint; a refusal leaves the block as it is.
    if (end > begin)
        (void)madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#else
    (void)pointer;
    (void)size;
#endif
}
