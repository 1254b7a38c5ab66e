#include "Runtime/core/memory/LowLevelAllocator.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

namespace
{
size_t PageSize()
{
    static const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    return page;
}

size_t MappingLength(size_t size)
{
    const size_t page = PageSize();
    return (size + LowLevelAllocator::kMappedBlockOffset + page - 1) & ~(page - 1);
}

size_t* MappingOf(const void* pointer)
{
    return reinterpret_cast<size_t*>(const_cast<char*>(static_cast<const char*>(pointer)) -
                                     LowLevelAllocator::kMappedBlockOffset);
}
// The whole mapping, which the block owns alone: advice on part of it would
// split it, and a split mapping can no longer be resized in one piece.
void AdviseMapping(void* base, size_t length)
{
#if defined(MADV_HUGEPAGE)
    (void)madvise(base, length, MADV_HUGEPAGE);
#else
    (void)base;
    (void)length;
#endif
}
} // namespace

void* LowLevelAllocator::MallocMapped(size_t size)
{
    if (size > SIZE_MAX - kMappedBlockOffset - PageSize())
        return nullptr;
    const size_t length = MappingLength(size);
    void* base = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (base == MAP_FAILED)
        return nullptr;
    *static_cast<size_t*>(base) = length;
    if (size >= kLargePageAdviceSize)
        AdviseMapping(base, length);
    return static_cast<char*>(base) + kMappedBlockOffset;
}

void LowLevelAllocator::FreeMapped(void* pointer)
{
    if (pointer == nullptr)
        return;
    size_t* base = MappingOf(pointer);
    (void)munmap(base, *base);
}

size_t LowLevelAllocator::MappedSize(const void* pointer)
{
    return *MappingOf(pointer) - kMappedBlockOffset;
}

void* LowLevelAllocator::ReallocMapped(void* pointer, size_t oldKey, size_t size, size_t key)
{
    if (pointer == nullptr)
        return Malloc(size, key);
    if (IsMapped(oldKey) && IsMapped(key))
    {
        // The kernel moves the pages themselves; nothing is copied.
        if (size > SIZE_MAX - kMappedBlockOffset - PageSize())
            return nullptr;
        size_t* base = MappingOf(pointer);
        const size_t length = MappingLength(size);
        void* moved = length == *base ? base : mremap(base, *base, length, MREMAP_MAYMOVE);
        if (moved == MAP_FAILED)
            return nullptr;
        *static_cast<size_t*>(moved) = length;
        if (size >= kLargePageAdviceSize)
            AdviseMapping(moved, length);
        return static_cast<char*>(moved) + kMappedBlockOffset;
    }
    // From one road to the other.
    void* fresh = Malloc(size, key);
    if (fresh == nullptr)
        return nullptr;
    const size_t old = IsMapped(oldKey) ? MappedSize(pointer) : malloc_usable_size(pointer);
    memcpy(fresh, pointer, old < size ? old : size);
    Free(pointer, oldKey);
    return fresh;
}
