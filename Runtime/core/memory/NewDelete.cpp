// The global operator new and delete go through the memory system under the
// "NewDelete" label, so that everything the process allocates with them (our
// code, the standard library, linked libraries) is counted and routed. Blocks
// made before the memory system starts come from its fallback allocator and
// are found again by the ownership search when they are freed.
//
// Sanitizer and fuzz builds keep the sanitizer's own checked new and delete;
// the thread sanitizer's runtime defines them too, and ours would collide
// with its definitions at link.

#include <new>

#include "Runtime/core/memory/MemorySystem.h"
#include "Runtime/core/memory/SanitizerBuild.h"

// Referenced by the memory system so that this file is always linked.
int g_NewDeleteOverrideAnchor = 0;

#if !defined(DAZAZ_SANITIZE) && !DAZAZ_SANITIZER_ALLOCATOR

namespace
{
void* NewNoThrow(size_t size, size_t alignment, const char* file) noexcept
{
    return GetMemorySystem().Allocate(size, alignment, kMemNewDelete, kAllocateOptionNone, file, 0);
}

// The memory system has reported the failure; a throwing operator new must
// not hand null to code that relies on it.
void* NewOrThrow(size_t size, size_t alignment, const char* file)
{
    void* block = NewNoThrow(size == 0 ? 4 : size, alignment, file);
    if (block == nullptr)
        throw std::bad_alloc();
    return block;
}

void Delete(void* pointer) noexcept
{
    if (pointer != nullptr)
        GetMemorySystem().Deallocate(pointer, kMemNewDelete);
}
} // namespace

void* operator new(size_t size)
{
    return NewOrThrow(size, 16, "Overloaded New");
}

void* operator new[](size_t size)
{
    return NewOrThrow(size, 16, "Overloaded New[]");
}

void* operator new(size_t size, const std::nothrow_t&) noexcept
{
    return NewNoThrow(size, 16, "Overloaded New");
}

void* operator new[](size_t size, const std::nothrow_t&) noexcept
{
    return NewNoThrow(size, 16, "Overloaded New[]");
}

void* operator new(size_t size, std::align_val_t alignment)
{
    return NewOrThrow(size, static_cast<size_t>(alignment), "Overloaded New");
}

void* operator new[](size_t size, std::align_val_t alignment)
{
    return NewOrThrow(size, static_cast<size_t>(alignment), "Overloaded New[]");
}

void* operator new(size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return NewNoThrow(size, static_cast<size_t>(alignment), "Overloaded New");
}

void* operator new[](size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return NewNoThrow(size, static_cast<size_t>(alignment), "Overloaded New[]");
}

void operator delete(void* pointer) noexcept
{
    Delete(pointer);
}

void operator delete[](void* pointer) noexcept
{
    Delete(pointer);
}

void operator delete(void* pointer, const std::nothrow_t&) noexcept
{
    Delete(pointer);
}

void operator delete[](void* pointer, const std::nothrow_t&) noexcept
{
    Delete(pointer);
}

void operator delete(void* pointer, size_t) noexcept
{
    Delete(pointer);
}

void operator delete[](void* pointer, size_t) noexcept
{
    Delete(pointer);
}

void operator delete(void* pointer, std::align_val_t) noexcept
{
    Delete(pointer);
}

void operator delete[](void* pointer, std::align_val_t) noexcept
{
    Delete(pointer);
}

void operator delete(void* pointer, std::align_val_t, const std::nothrow_t&) noexcept
{
    Delete(pointer);
}

void operator delete[](void* pointer, std::align_val_t, const std::nothrow_t&) noexcept
{
    Delete(pointer);
}

void operator delete(void* pointer, size_t, std::align_val_t) noexcept
{
    Delete(pointer);
}

void operator delete[](void* pointer, size_t, std::align_val_t) noexcept
{
    Delete(pointer);
}

#endif
