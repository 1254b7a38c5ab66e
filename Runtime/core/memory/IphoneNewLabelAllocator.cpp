#include "Runtime/core/memory/IphoneNewLabelAllocator.h"

#include <cstdlib>

#include "Runtime/core/memory/LowLevelAllocator.h"

namespace
{
// Header before each block: word 0 = size | log2(distance to the C-library
// block) << 56, word 1 = the address tag.
const int kDistanceShift = 56;
const UInt64 kSizeMask = (UInt64(1) << kDistanceShift) - 1;

UInt64* HeaderOf(const void* pointer)
{
    return reinterpret_cast<UInt64*>(const_cast<char*>(static_cast<const char*>(pointer)) - 16);
}

size_t DistanceFor(int alignment)
{
    return alignment > 16 ? static_cast<size_t>(alignment) : 16;
}

void* RawOf(const void* pointer)
{
    size_t distance = size_t(1) << (HeaderOf(pointer)[0] >> kDistanceShift);
    return const_cast<char*>(static_cast<const char*>(pointer)) - distance;
}

void* Finish(void* raw, size_t size, size_t distance)
{
    char* pointer = static_cast<char*>(raw) + distance;
    UInt64* header = HeaderOf(pointer);
    header[0] = static_cast<UInt64>(size) | (static_cast<UInt64>(__builtin_ctzll(distance)) << kDistanceShift);
    header[1] = IphoneNewLabelAllocator::TagFor(pointer);
    return pointer;
}
} // namespace

IphoneNewLabelAllocator::IphoneNewLabelAllocator() : BaseAllocator("IOS new_delete") {}

void* IphoneNewLabelAllocator::Allocate(size_t size, int alignment)
{
    size_t distance = DistanceFor(alignment);
    if (size > kSizeMask || size + distance < size)
        return nullptr;
    void* raw = nullptr;
    if (alignment > 16)
    {
        if (posix_memalign(&raw, static_cast<size_t>(alignment), size + distance) != 0)
            return nullptr;
    }
    else
    {
        // The C library's blocks are 16-byte aligned, and so are mapped
        // ones; the block's size is its key.
        raw = LowLevelAllocator::Malloc(size + distance, size);
        if (raw == nullptr)
            return nullptr;
    }
    return Finish(raw, size, distance);
}

void* IphoneNewLabelAllocator::Reallocate(void* pointer, size_t size, int alignment)
{
    if (pointer == nullptr)
        return Allocate(size, alignment);
    size_t oldSize = static_cast<size_t>(HeaderOf(pointer)[0] & kSizeMask);
    size_t oldDistance = size_t(1) << (HeaderOf(pointer)[0] >> kDistanceShift);
    if (size > kSizeMask)
        return nullptr;
    if (alignment <= 16 && oldDistance == 16)
    {
        // The block may move; the tag follows the new address.
        HeaderOf(pointer)[1] = 0;
        void* raw = LowLevelAllocator::Realloc(RawOf(pointer), oldSize, size + 16, size);
        if (raw == nullptr)
        {
            HeaderOf(pointer)[1] = TagFor(pointer);
            return nullptr;
        }
        return Finish(raw, size, 16);
    }
    return MoveToNewBlock(pointer, oldSize, size, alignment, *this);
}

void IphoneNewLabelAllocator::Deallocate(void* pointer)
{
    if (pointer == nullptr)
        return;
    // A stale copy of the pointer must not be taken for a live block.
    HeaderOf(pointer)[1] = 0;
    const UInt64 word = HeaderOf(pointer)[0];
    // Blocks aligned past 16 bytes came from posix_memalign.
    if ((word >> kDistanceShift) == 4)
        LowLevelAllocator::Free(RawOf(pointer), static_cast<size_t>(word & kSizeMask));
    else
        free(RawOf(pointer));
}

// Reads the word before a pointer that may belong to any allocator; under the
// address sanitizer that word of a foreign C-library block is a red zone, and
// under the thread sanitizer it may be another thread's memory (the C
// library's own bookkeeping, or a freed block's). Only the tag, which is
// bound to the block's address and cleared when the block is freed, is
// trusted, so whatever else stands there only makes the answer false.
__attribute__((no_sanitize("address", "thread"))) bool IphoneNewLabelAllocator::Contains(const void* pointer)
{
    if (pointer == nullptr || !IsAlignedTo(pointer, 16))
        return false;
    return HeaderOf(pointer)[1] == TagFor(pointer);
}

size_t IphoneNewLabelAllocator::GetPtrSize(const void* pointer)
{
    return static_cast<size_t>(HeaderOf(pointer)[0] & kSizeMask);
}
