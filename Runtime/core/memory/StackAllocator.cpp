/*
 * Serves memory from one block in stack order, with a header for each allocation that links to the
 * one before and holds its size and a freed flag. Blocks may be freed in any order, but room comes
 * back only when the top one goes. What does not fit is sent to the overflow label's allocator, so
 * a pointer passed in may belong elsewhere and is tested against the stack block first. Nothing
 * here locks: the stack's state relies on use by one thread at a time.
 */
#include "Runtime/core/memory/StackAllocator.h"

#include <cstdlib>

#include "Runtime/core/memory/LowLevelAllocator.h"
#include "Runtime/core/memory/MemorySystem.h"

StackAllocator::StackAllocator(size_t blockSize, MemoryLabel overflowLabel, const char* name)
    : BaseAllocator(name), m_Block(static_cast<UInt8*>(LowLevelAllocator::Malloc(blockSize))), m_BlockSize(0),
      m_ConfiguredBlockSize(blockSize), m_OverflowLabel(overflowLabel), m_Top(nullptr)
{
    // A size of 0 marks a block that could not be had: the range test in Allocate then fails, and
    // requests go to the overflow allocator until FrameMaintenance obtains one.
    if (m_Block != nullptr)
        m_BlockSize = blockSize;
    m_BytesReserved = m_BlockSize;
}

StackAllocator::~StackAllocator()
{
    LowLevelAllocator::Free(m_Block, m_ConfiguredBlockSize);
}

BaseAllocator* StackAllocator::OverflowAllocator() const
{
    return GetMemorySystem().GetAllocator(m_OverflowLabel);
}

void* StackAllocator::Allocate(size_t size, int alignment)
{
    UInt8* start = static_cast<UInt8*>(AlignPointer(TopEnd(), alignment));
    // Rounded up to the alignment, so that the block behind the header is aligned as start is. The
    // test need >= size below catches a sum that wrapped around.
    size_t headerRoom = AlignSize(sizeof(Header), alignment);
    size_t need = AlignSize(size, alignment) + headerRoom;
    // Sizes are kept in 31 bits of the header.
    if (size < 0x80000000u && need >= size && start >= m_Block && start < m_Block + m_BlockSize &&
        static_cast<size_t>(m_Block + m_BlockSize - start) >= need)
    {
        UInt8* block = start + headerRoom;
        Header* header = HeaderOf(block);
        header->previous = m_Top;
        // Bit 0 is the freed flag and the size sits above it: 100 bytes are stored as 200, and as
        // 201 once freed.
        header->sizeAndFreed = static_cast<UInt32>(size << 1);
        header->unused = 0;
        m_Top = block;
        RegisterAllocationData(size, sizeof(Header));
        return block;
    }
    // Raises the alignment to at least 16: 8 becomes 16, while 64 stays 64.
    return OverflowAllocator()->Allocate(size, static_cast<int>(((alignment - 1) | 15) + 1));
}

bool StackAllocator::TryDeallocate(void* pointer)
{
    if (pointer == nullptr)
        return true;
    if (!IsInStackBlock(pointer))
    {
        // Blocks this thread sent to the overflow label, or blocks made
        // before the thread had a stack allocator (found by their owner).
        BaseAllocator* overflow = OverflowAllocator();
        if (overflow->Contains(pointer))
            overflow->Deallocate(pointer);
        else
            GetMemorySystem().FreeByOwner(pointer);
        return true;
    }
    RegisterDeallocationData(SizeOf(pointer), sizeof(Header));
    HeaderOf(pointer)->sizeAndFreed |= 1;
    if (pointer == m_Top)
    {
        // With A, B and C stacked, freeing B only marks it; freeing C then pops both and leaves A
        // on top.
        while (m_Top != nullptr && IsFreed(m_Top))
            m_Top = HeaderOf(m_Top)->previous;
    }
    return true;
}

void StackAllocator::Deallocate(void* pointer)
{
    TryDeallocate(pointer);
}

void* StackAllocator::Reallocate(void* pointer, size_t size, int alignment)
{
    if (pointer == nullptr)
        return Allocate(size, alignment);
    if (!IsInStackBlock(pointer))
    {
        BaseAllocator* overflow = OverflowAllocator();
        if (overflow->Contains(pointer))
            return overflow->Reallocate(pointer, size, alignment);
        BaseAllocator* owner = GetMemorySystem().FindOwningAllocator(pointer);
        if (owner == nullptr)
            return nullptr;
        return MoveToNewBlock(pointer, owner->GetPtrSize(pointer), size, alignment, *owner);
    }

    UInt8* alignedTopEnd = static_cast<UInt8*>(AlignPointer(TopEnd(), alignment));
    UInt8* blockEnd = m_Block + m_BlockSize;
    size_t freeRoom = alignedTopEnd < blockEnd ? static_cast<size_t>(blockEnd - alignedTopEnd) : 0;
    size_t oldSize = SizeOf(pointer);
    // A block can shrink where it is, but only the top one can grow, as nothing lies above it. The
    // room test is strict: a top block of 100 bytes with 50 free grows in place to 149, while 150
    // moves.
    if ((oldSize >= size || pointer == m_Top) && IsAlignedTo(pointer, alignment) && freeRoom + oldSize > size &&
        size < 0x80000000u)
    {
        Header* header = HeaderOf(pointer);
        header->sizeAndFreed = static_cast<UInt32>(size << 1) | (header->sizeAndFreed & 1);
        m_BytesInUse = m_BytesInUse - oldSize + size;
        if (m_BytesInUse > m_PeakBytesInUse)
            m_PeakBytesInUse = m_BytesInUse;
        return pointer;
    }
    return MoveToNewBlock(pointer, oldSize, size, alignment, *this);
}

bool StackAllocator::Contains(const void* pointer)
{
    if (pointer != nullptr && pointer == m_Top)
        return true;
    if (m_LiveBlockCount > 0 && IsInStackBlock(pointer))
        return true;
    return OverflowAllocator()->Contains(pointer);
}

size_t StackAllocator::GetPtrSize(const void* pointer)
{
    if (IsInStackBlock(pointer))
        return SizeOf(pointer);
    return OverflowAllocator()->GetPtrSize(pointer);
}

void StackAllocator::FrameMaintenance(bool)
{
    // Resizing may move the block, which would break every pointer into it, so it waits until no
    // allocation is live.
    if (m_ConfiguredBlockSize == m_BlockSize || m_LiveBlockCount != 0)
        return;
    // The block is the low-level allocator's, mapped or not by its size.
    UInt8* resized = static_cast<UInt8*>(
        LowLevelAllocator::Realloc(m_Block, m_BlockSize, m_ConfiguredBlockSize, m_ConfiguredBlockSize));
    if (resized == nullptr)
        return;
    m_Block = resized;
    m_BlockSize = m_ConfiguredBlockSize;
    m_BytesReserved = m_BlockSize;
    // The old top may point into memory that Realloc gave back, so the stack starts again empty.
    m_Top = nullptr;
}
