#pragma once

#include <cstddef>

#include "Runtime/core/Types.h"
#include "Runtime/core/memory/MemoryLabel.h"

namespace ossira
{
namespace memory
{
// What the animation runtime builds its data with. Nothing destroys an
// allocator through this interface, so it has no virtual destructor.
class Allocator
{
public:
    // size bytes at a multiple of alignment (a power of two), or null.
    virtual void* Allocate(size_t size, size_t alignment) = 0;
    virtual void Deallocate(void* pointer) = 0;

protected:
    ~Allocator() = default;
};

// One engine heap block per request, each freed on its own.
class OssiraAllocator : public Allocator
{
public:
    explicit OssiraAllocator(MemoryLabel label) : m_Label(label) {}
    void* Allocate(size_t size, size_t alignment) override;
    void Deallocate(void* pointer) override;

private:
    MemoryLabel m_Label;
};

// Bump allocation inside a buffer the caller owns; a request that does not fit
// gives null so that the caller can size a new buffer and build again.
class InPlaceAllocator : public Allocator
{
public:
    InPlaceAllocator(void* buffer, UInt64 size);
    void* Allocate(size_t size, size_t alignment) override;
    void Deallocate(void*) override {}

    UInt8* GetCursor() const { return m_Cursor; }

private:
    UInt8* m_Cursor;
    UInt8* m_BufferStart;
    UInt64 m_BufferSize;
};

// Bump allocation from a chain of large heap blocks; single requests are never
// given back, everything goes at once in Reset or the destructor.
class ChainedAllocator : public Allocator
{
public:
    struct Block
    {
        Block* next;
        UInt8* dataStart;
        UInt64 capacity;
    };

    ChainedAllocator(UInt64 defaultBlockSize, MemoryLabel label);
    ~ChainedAllocator();
    ChainedAllocator(const ChainedAllocator&) = delete;
    ChainedAllocator& operator=(const ChainedAllocator&) = delete;

    void* Allocate(size_t size, size_t alignment) override;
    void Deallocate(void*) override {}

    // Adds a block of exactly size bytes (16-aligned) so that one known request
    // lands in a block of its own.
    void Reserve(UInt64 size);
    void Reset();

    Block* GetFirstBlock() const { return m_FirstBlock; }
    Block* GetCurrentBlock() const { return m_CurrentBlock; }
    UInt8* GetCursor() const { return m_Cursor; }

private:
    Block* CreateBlock(UInt64 capacity, size_t alignment);
    void LinkBlock(Block* block);

    Block* m_FirstBlock;
    Block* m_CurrentBlock;
    UInt8* m_Cursor;
    UInt64 m_DefaultBlockSize;
    MemoryLabel m_Label;
};
} // namespace memory
} // namespace ossira
