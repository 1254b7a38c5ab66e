#include "Runtime/core/memory/MemorySystem.h"

#include <cstdlib>
#include <cstring>
#include <malloc.h>

// Plain C-library bodies until the label-routing memory system replaces them.
namespace
{
size_t EffectiveAlignment(size_t alignment)
{
    return ((alignment - 1) | 15) + 1;
}
} // namespace

void* AllocateWithLabel(size_t size, size_t alignment, MemoryLabel, AllocationOptions, const char*, int)
{
    void* p = nullptr;
    if (posix_memalign(&p, EffectiveAlignment(alignment), size ? size : 1) != 0)
        return nullptr;
    return p;
}

void* AllocateWithLabelNoOptions(size_t size, MemoryLabel label, size_t alignment, const char* file, int line)
{
    return AllocateWithLabel(size, alignment, label, kAllocateOptionNone, file, line);
}

void* ReallocateWithLabel(void* ptr, size_t size, size_t alignment, MemoryLabel label, AllocationOptions options,
                          const char* file, int line)
{
    if (ptr == nullptr)
        return AllocateWithLabel(size, alignment, label, options, file, line);
    if (size == 0)
    {
        FreeWithLabel(ptr, label);
        return nullptr;
    }
    void* fresh = AllocateWithLabel(size, alignment, label, options, file, line);
    if (fresh == nullptr)
        return nullptr;
    size_t old = malloc_usable_size(ptr);
    memcpy(fresh, ptr, old < size ? old : size);
    free(ptr);
    return fresh;
}

void FreeWithLabel(void* ptr, MemoryLabel)
{
    free(ptr);
}

void FreeWithLabelNoThrow(void* ptr, MemoryLabel label) noexcept
{
    FreeWithLabel(ptr, label);
}
