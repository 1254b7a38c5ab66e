#pragma once

#include <cstddef>

#include "Runtime/core/memory/MemorySystem.h"

// A standard-library allocator whose blocks come from the engine memory system
// under a fixed memory label, for engine-owned containers (std::map and
// std::set nodes, the inflate's byte buffer).
template <typename T, MemoryLabel Label> class LabelAllocator
{
public:
    typedef T value_type;

    template <typename U> struct rebind
    {
        typedef LabelAllocator<U, Label> other;
    };

    LabelAllocator() noexcept = default;
    template <typename U> LabelAllocator(const LabelAllocator<U, Label>&) noexcept {}

    T* allocate(size_t count)
    {
        constexpr size_t alignment = alignof(T) > 16 ? alignof(T) : 16;
        // A standard container cannot take a null node.
        return static_cast<T*>(
            RequireAllocation(AllocateWithLabel(count * sizeof(T), alignment, Label), "a container's element"));
    }
    void deallocate(T* pointer, size_t) noexcept { FreeWithLabelNoThrow(pointer, Label); }

    template <typename U> bool operator==(const LabelAllocator<U, Label>&) const noexcept { return true; }
    template <typename U> bool operator!=(const LabelAllocator<U, Label>&) const noexcept { return false; }
};
