/*
 * Gives allocators their shared parts: an identifier drawn from one atomic counter, moving a block
 * by copy, and a free that first asks Contains.
 */
#include "Runtime/core/memory/BaseAllocator.h"

#include <atomic>
#include <cstring>

#include "Runtime/core/memory/MemorySystem.h"

namespace
{
std::atomic<UInt32> s_NextAllocatorIdentifier{1};
}

BaseAllocator::BaseAllocator(const char* name)
    : m_Name(name), m_AllocatorIdentifier(s_NextAllocatorIdentifier.fetch_add(1)), m_LiveBlockCount(0), m_BytesInUse(0),
      m_BytesReserved(0), m_PeakBytesInUse(0), m_BookkeepingBytes(0)
{
}

BaseAllocator::~BaseAllocator() {}

void BaseAllocator::operator delete(void* pointer)
{
    FreeWithLabel(pointer, kMemNewDelete);
}

void* BaseAllocator::MoveToNewBlock(void* pointer, size_t oldSize, size_t size, int alignment, BaseAllocator& owner)
{
    void* fresh = Allocate(size, alignment);
    if (fresh == nullptr)
        return nullptr;
    // Copying the smaller size stays inside both blocks: 100 bytes moved into 40 copies 40.
    memcpy(fresh, pointer, oldSize < size ? oldSize : size);
    // Freed last, because the copy still reads from the old block.
    owner.Deallocate(pointer);
    return fresh;
}

bool BaseAllocator::TryDeallocate(void* pointer)
{
    if (!Contains(pointer))
        return false;
    Deallocate(pointer);
    return true;
}
