#pragma once

#include "Runtime/core/memory/BaseAllocator.h"

// The allocator of the "NewDelete" label (the global operator new) over the
// C library. Each block carries a 16-byte header the allocator writes itself:
// the size (with the distance to the C-library block) and a tag derived from
// the block's address, so ownership is decided from that tag and never by
// asking the C library about a pointer it may not have handed out. Keeps no
// statistics.
class IphoneNewLabelAllocator : public BaseAllocator
{
public:
    IphoneNewLabelAllocator();

    void* Allocate(size_t size, int alignment) override;
    void* Reallocate(void* pointer, size_t size, int alignment) override;
    void Deallocate(void* pointer) override;
    bool Contains(const void* pointer) override;
    size_t GetPtrSize(const void* pointer) override;

    // The tag of a live block at this address. Its top 16 bits (0xFE57) never
    // occur in the word before a block of any other allocator of the
    // engine nor before a C-library block: those hold sizes or other tags.
    static UInt64 TagFor(const void* pointer)
    {
        return UInt64(0xFE57A110C8000000ull) ^ static_cast<UInt64>(reinterpret_cast<uintptr_t>(pointer));
    }
};
