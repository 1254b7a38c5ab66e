#pragma once

#include "Runtime/core/memory/BaseAllocator.h"
#include "Runtime/core/memory/MemoryLabel.h"

// One thread's temporary memory: a stack of blocks in one C-library block,
// freed in reverse order. A block freed out of order is marked and its room
// comes back when the blocks above it are freed. Requests that do not fit go
// to the allocator of the overflow label. Owned by one thread; no locking.
class StackAllocator : public BaseAllocator
{
public:
    StackAllocator(size_t blockSize, MemoryLabel overflowLabel, const char* name);
    ~StackAllocator() override;

    void* Allocate(size_t size, int alignment) override;
    void* Reallocate(void* pointer, size_t size, int alignment) override;
    void Deallocate(void* pointer) override;
    bool TryDeallocate(void* pointer) override;
    bool Contains(const void* pointer) override;
    size_t GetPtrSize(const void* pointer) override;
    void FrameMaintenance(bool cleanup) override;

    MemoryLabel GetOverflowLabel() const { return m_OverflowLabel; }
    bool IsInStackBlock(const void* pointer) const { return pointer >= m_Block && pointer < m_Block + m_BlockSize; }
    const void* GetTopBlock() const { return m_Top; }

private:
    // 16 bytes of header room before every block: the previous top block, then
    // (size << 1) | freed.
    struct Header
    {
        UInt8* previous;
        UInt32 sizeAndFreed;
        UInt32 unused;
    };
    static Header* HeaderOf(const void* pointer)
    {
        return reinterpret_cast<Header*>(const_cast<UInt8*>(static_cast<const UInt8*>(pointer)) - sizeof(Header));
    }
    static size_t SizeOf(const void* pointer) { return HeaderOf(pointer)->sizeAndFreed >> 1; }
    static bool IsFreed(const void* pointer) { return (HeaderOf(pointer)->sizeAndFreed & 1) != 0; }
    UInt8* TopEnd() const { return m_Top != nullptr ? m_Top + SizeOf(m_Top) : m_Block; }
    BaseAllocator* OverflowAllocator() const;

    UInt8* m_Block;
    size_t m_BlockSize;
    size_t m_ConfiguredBlockSize;
    MemoryLabel m_OverflowLabel;
    UInt8* m_Top;
};
