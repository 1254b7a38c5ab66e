#pragma once

#include "Runtime/core/Types.h"
#include "Runtime/core/memory/MemoryLabel.h"

// Lays out several arrays of one owner in one block: Add each array, then
// Commit allocates the block and writes each array's address into its owner
// slot. An entry with a parent writes its address into the parent entry's
// memory (at the given byte offset), so arrays may point into each other.
// Freeing the base frees them all.
class BatchAllocator
{
public:
    enum
    {
        kMaxEntries = 32
    };

    BatchAllocator();

    // ownerSlot: the address of the pointer to fill when parent is -1, else
    // the byte offset of that pointer inside the parent entry's memory.
    // False when the table is full.
    bool Add(UInt64 ownerSlot, SInt32 parent, size_t elementSize, size_t count, size_t alignment);
    template <class T> bool Add(T*& pointer, size_t count, size_t alignment = alignof(T))
    {
        return Add(reinterpret_cast<UInt64>(&pointer), -1, sizeof(T), count, alignment);
    }
    void AlignToCacheLine();
    // The base of the block (null when it cannot be had).
    void* Commit(MemoryLabel label);

    UInt64 GetTotalSize() const { return m_TotalSize; }
    UInt64 GetMaxAlignment() const { return m_MaxAlignment; }
    UInt64 GetEntryCount() const { return m_EntryCount; }
    UInt64 GetEntryOffset(int index) const { return m_Entries[index].offset; }

private:
    struct Entry
    {
        SInt32 parent;
        UInt64 offset;
        UInt64 size;
        UInt64 ownerSlot;
    };

    UInt64 m_TotalSize;
    UInt64 m_EntryCount;
    UInt64 m_MaxAlignment;
    Entry m_Entries[kMaxEntries];
};
