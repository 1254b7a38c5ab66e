#pragma once

#include "Runtime/core/Types.h"
#include "Runtime/core/containers/dynamic_array.h"

// Hands out 32-bit identifiers made of a 24-bit slot index and an 8-bit
// generation, so that an identifier kept after its slot was reused is seen to
// be stale. Slot 0 is reserved: 0 is never a valid identifier. One thread.
class UniqueIDGenerator
{
public:
    enum
    {
        kIndexMask = 0x00FFFFFF,
        kGenerationShift = 24,
    };

    explicit UniqueIDGenerator(MemoryLabel label = kMemDefault);
    ~UniqueIDGenerator();
    UniqueIDGenerator(const UniqueIDGenerator&) = delete;
    UniqueIDGenerator& operator=(const UniqueIDGenerator&) = delete;

    // (generation << 24) | index of a fresh slot; the generation advances each
    // time a slot is reused.
    UInt32 CreateID();
    // The same, returning only the index.
    UInt32 CreateIndex() { return CreateID() & kIndexMask; }

    // Releases a live identifier (or index). Not validated: the caller
    // releases only live identifiers, once.
    void DestroyID(UInt32 id) { DestroyIndex(id & kIndexMask); }
    void DestroyIndex(UInt32 index);

    // Whether id is the current identifier of its slot.
    bool IsValid(UInt32 id) const
    {
        const UInt32 index = id & kIndexMask;
        return index < m_Entries.size() && m_Entries[index] == id;
    }

    // Releases every live slot; generations are kept, and the highest index is
    // reused first.
    void ReleaseAll();

private:
    // Live slot: low 24 bits are its own index. Free slot: the next free index.
    // High 8 bits: the slot's generation.
    dynamic_array<UInt32> m_Entries;
    SInt32 m_FreeHead;
};

// The process-wide generator (created on first use, destroyed by the
// init/cleanup registry).
UniqueIDGenerator& GetGlobalUniqueIDGenerator();
