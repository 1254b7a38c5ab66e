/*
 * Packs arrays into one block in two steps: Add only records offsets and sizes, then Commit makes
 * the single allocation and stores addresses through the recorded slots. Top-level owner pointers
 * must therefore stay in place until Commit.
 */
#include "Runtime/core/memory/BatchAllocator.h"

#include <cstring>

#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/memory/MemorySystem.h"

namespace
{
UInt64 AlignUp(UInt64 value, UInt64 alignment)
{
    // Needs a power-of-two alignment: 13 aligned to 8 gives 20 & ~7 = 16.
    return (value + alignment - 1) & ~(alignment - 1);
}
} // namespace

BatchAllocator::BatchAllocator() : m_TotalSize(0), m_EntryCount(0), m_MaxAlignment(4), m_Entries{} {}

bool BatchAllocator::Add(UInt64 ownerSlot, SInt32 parent, size_t elementSize, size_t count, size_t alignment)
{
    // A fixed table: a 33rd entry would write past it.
    if (m_EntryCount >= kMaxEntries)
    {
        LogMessage("BatchAllocator: too many entries", 0, __FILE__, __LINE__, kLogModeError, 0);
        return false;
    }
    UInt64 size = static_cast<UInt64>(elementSize) * count;
    m_TotalSize = AlignUp(m_TotalSize, alignment);
    Entry& entry = m_Entries[m_EntryCount++];
    entry.parent = parent;
    entry.offset = m_TotalSize;
    entry.size = size;
    entry.ownerSlot = ownerSlot;
    m_TotalSize += size;
    // Or-ing the masks keeps the larger power of two: 4 and 16 give (3 | 15) + 1 = 16.
    m_MaxAlignment = ((m_MaxAlignment - 1) | (alignment - 1)) + 1;
    return true;
}

void BatchAllocator::AlignToCacheLine()
{
    m_TotalSize = AlignUp(m_TotalSize, 64);
    // Offsets are relative to the base, so the base needs this alignment too.
    if (m_MaxAlignment < 64)
        m_MaxAlignment = 64;
}

void* BatchAllocator::Commit(MemoryLabel label)
{
    UInt8* base = static_cast<UInt8*>(AllocateWithLabel(m_TotalSize, m_MaxAlignment, label));
    if (base == nullptr)
        return nullptr;
    for (UInt64 i = 0; i < m_EntryCount; ++i)
    {
        const Entry& entry = m_Entries[i];
        // A child's slot gets an address only now, once the parent's memory exists.
        void* slot = entry.parent == -1 ? reinterpret_cast<void*>(entry.ownerSlot)
                                        : base + m_Entries[entry.parent].offset + entry.ownerSlot;
        void* value = base + entry.offset;
        memcpy(slot, &value, sizeof(value));
    }
    return base;
}
