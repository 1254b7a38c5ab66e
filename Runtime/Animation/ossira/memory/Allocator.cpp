/*
 * Provides three ways to hand out aligned memory behind one interface: a heap block per request, a
 * cursor moving through a caller's buffer, and a cursor moving through a chain of heap blocks.
 * Both cursor variants align the cursor up, test the request against the end of the current memory
 * and advance past it. They differ when the request does not fit: the fixed buffer gives null, the
 * chain opens another block.
 */
#include "Runtime/Animation/ossira/memory/Allocator.h"

#include <algorithm>
#include <cstdint>

#include "Runtime/core/memory/MemorySystem.h"

namespace ossira
{
namespace memory
{
namespace
{
// Aligns up; false when the result would wrap around the address space.
bool AlignAddressUp(uintptr_t value, size_t alignment, uintptr_t& aligned)
{
    // The mask trick relies on alignment being a power of two: for 16 the mask is 0xF, so 0x1003
    // becomes 0x1012 and then 0x1010.
    const uintptr_t mask = static_cast<uintptr_t>(alignment) - 1;
    if (value > UINTPTR_MAX - mask)
        return false;
    aligned = (value + mask) & ~mask;
    return true;
}

// True when size bytes from position stay within [.., end].
bool FitsBefore(uintptr_t position, size_t size, uintptr_t end)
{
    // Comparing size with the room left, rather than adding it to position, keeps a huge size from
    // wrapping; the first test keeps the subtraction from going below zero.
    return position <= end && size <= end - position;
}
} // namespace

void* OssiraAllocator::Allocate(size_t size, size_t alignment)
{
    // The animation runtime builds into its blocks without checking them.
    return RequireAllocation(AllocateWithLabel(size, alignment, m_Label), "the animation runtime");
}

void OssiraAllocator::Deallocate(void* pointer)
{
    if (pointer != nullptr)
        FreeWithLabel(pointer, m_Label);
}

InPlaceAllocator::InPlaceAllocator(void* buffer, UInt64 size)
    : m_Cursor(static_cast<UInt8*>(buffer)), m_BufferStart(static_cast<UInt8*>(buffer)), m_BufferSize(size)
{
}

void* InPlaceAllocator::Allocate(size_t size, size_t alignment)
{
    uintptr_t aligned;
    // Both failure exits come before m_Cursor is written, so a refused request leaves room for a
    // smaller one.
    if (!AlignAddressUp(reinterpret_cast<uintptr_t>(m_Cursor), alignment, aligned))
        return nullptr;
    const uintptr_t end = reinterpret_cast<uintptr_t>(m_BufferStart) + m_BufferSize;
    if (!FitsBefore(aligned, size, end))
        return nullptr;
    m_Cursor = reinterpret_cast<UInt8*>(aligned + size);
    return reinterpret_cast<void*>(aligned);
}

ChainedAllocator::ChainedAllocator(UInt64 defaultBlockSize, MemoryLabel label)
    : m_FirstBlock(nullptr), m_CurrentBlock(nullptr), m_Cursor(nullptr), m_DefaultBlockSize(defaultBlockSize),
      m_Label(label)
{
}

ChainedAllocator::~ChainedAllocator()
{
    Reset();
}

ChainedAllocator::Block* ChainedAllocator::CreateBlock(UInt64 capacity, size_t alignment)
{
    const size_t blockAlignment = std::max<size_t>(alignment, 16);
    const UInt64 mask = blockAlignment - 1;
    const UInt64 headerSize = (sizeof(Block) + mask) & ~mask;
    if (capacity > UINT64_MAX - mask - headerSize || capacity + mask + headerSize > SIZE_MAX)
        return nullptr;
    // With 8-byte pointers, a capacity of 100 at alignment 16 takes a 32-byte header plus 112, so
    // 144 bytes; the data starts at offset 32 and its 100 bytes fit.
    const UInt64 heapSize = headerSize + ((capacity + mask) & ~mask);
    void* memory = AllocateWithLabel(static_cast<size_t>(heapSize), blockAlignment, m_Label);
    if (memory == nullptr)
        return nullptr;
    Block* block = static_cast<Block*>(memory);
    block->next = nullptr;
    block->capacity = capacity;
    const uintptr_t alignMask = static_cast<uintptr_t>(alignment) - 1;
    block->dataStart =
        reinterpret_cast<UInt8*>((reinterpret_cast<uintptr_t>(memory) + sizeof(Block) + alignMask) & ~alignMask);
    return block;
}

void ChainedAllocator::LinkBlock(Block* block)
{
    // m_CurrentBlock is the last block of the chain, so appending needs no walk.
    if (m_FirstBlock == nullptr)
        m_FirstBlock = block;
    else
        m_CurrentBlock->next = block;
    m_CurrentBlock = block;
    m_Cursor = block->dataStart;
}

void* ChainedAllocator::Allocate(size_t size, size_t alignment)
{
    if (m_FirstBlock != nullptr)
    {
        uintptr_t aligned;
        const uintptr_t end = reinterpret_cast<uintptr_t>(m_CurrentBlock->dataStart) + m_CurrentBlock->capacity;
        if (AlignAddressUp(reinterpret_cast<uintptr_t>(m_Cursor), alignment, aligned) && FitsBefore(aligned, size, end))
        {
            m_Cursor = reinterpret_cast<UInt8*>(aligned + size);
            return reinterpret_cast<void*>(aligned);
        }
    }
    // The tail of a full block is never revisited: a request that does not fit
    // always opens a new block.
    Block* block = CreateBlock(std::max<UInt64>(m_DefaultBlockSize, size), alignment);
    if (block == nullptr)
        return nullptr;
    LinkBlock(block);
    UInt8* result = m_Cursor;
    m_Cursor = result + size;
    return result;
}

void ChainedAllocator::Reserve(UInt64 size)
{
    if (size == 0)
        return;
    Block* block = CreateBlock(size, 16);
    // A failed reservation leaves the chain as it was; a later Allocate then opens a block itself.
    if (block != nullptr)
        LinkBlock(block);
}

void ChainedAllocator::Reset()
{
    Block* block = m_FirstBlock;
    while (block != nullptr)
    {
        // The link lives inside the block being freed, so it has to be read first.
        Block* next = block->next;
        FreeWithLabel(block, m_Label);
        block = next;
    }
    // Clearing all three pointers makes the next Allocate start a fresh chain.
    m_FirstBlock = nullptr;
    m_CurrentBlock = nullptr;
    m_Cursor = nullptr;
}
} // namespace memory
} // namespace ossira
