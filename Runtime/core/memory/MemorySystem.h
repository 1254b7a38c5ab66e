#pragma once

#include <cstddef>
#include <new>
#include <utility>

#include "Runtime/core/memory/MemoryLabel.h"

// Options of an allocation request.
enum AllocationOptions : int32_t
{
    kAllocateOptionNone = 0,
    // The caller accepts failure: null comes back quietly, without the
    // out-of-memory report.
    kAllocateOptionReturnNullIfOutOfMemory = 1,
};

// The single allocation entry points of the engine. Every block is aligned to
// at least 16 bytes and must be freed under the label it was allocated with.
void* AllocateWithLabel(size_t size, size_t alignment, MemoryLabel label, AllocationOptions options = kAllocateOptionNone,
                        const char* file = "", int line = 0);
void* AllocateWithLabelNoOptions(size_t size, MemoryLabel label, size_t alignment, const char* file = "", int line = 0);
void* ReallocateWithLabel(void* ptr, size_t size, size_t alignment, MemoryLabel label,
                          AllocationOptions options = kAllocateOptionNone, const char* file = "", int line = 0);
void FreeWithLabel(void* ptr, MemoryLabel label);
void FreeWithLabelNoThrow(void* ptr, MemoryLabel label) noexcept;

// Constructs a T in memory of the given label; destroy it with DeleteWithLabel.
template <typename T, typename... Args> T* NewWithLabel(MemoryLabel label, Args&&... args)
{
    constexpr size_t align = alignof(T) > 16 ? alignof(T) : 16;
    void* mem = AllocateWithLabel(sizeof(T), align, label);
    if (mem == nullptr)
        return nullptr;
    return new (mem) T(std::forward<Args>(args)...);
}

template <typename T> void DeleteWithLabel(T* object, MemoryLabel label)
{
    if (object == nullptr)
        return;
    object->~T();
    FreeWithLabel(const_cast<void*>(static_cast<const void*>(object)), label);
}
