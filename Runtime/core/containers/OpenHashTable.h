#pragma once
// The probing core shared by the engine's open-addressing tables. A table
// keeps its slots in whatever layout suits it (an array of key/value pairs
// with sentinel keys, pairs whose null value marks a free slot, or separate
// key, value and state arrays) and its own rules for growing and for
// removal; what they share is the walk along a key's probe path, placing the
// live entries into a fresh array, and the counts.
//
// Traits give:
//   using Key;
//   using Storage;                         the slots; default-constructible
//                                          and movable (a move hands the
//                                          slots over)
//   static Storage Make(size_t capacity, const Storage& like);
//                                          fresh slots, all empty (like: the
//                                          current slots, for what they carry
//                                          besides, such as a memory label)
//   static UInt64 Hash(const Key&);
//   static UInt64 StoredHash(const Storage&, size_t index);  of a live slot
//   static bool IsEmpty(const Storage&, size_t index);
//   static bool IsDeleted(const Storage&, size_t index);     false when the
//                                          table keeps no tombstones
//   static bool Matches(const Storage&, size_t index, const Key&, UInt64 hash);
//                                          of a live slot
//   static void MoveSlot(Storage& from, size_t index, Storage& to, size_t at);
//   static size_t Home(UInt64 hash, size_t capacity);
//   static size_t Next(size_t index, size_t step, size_t capacity);
//   static bool NeedsRoom(size_t live, size_t deleted, size_t capacity);
//                                          whether that many live and dead
//                                          slots are too many
//   static size_t CapacityFor(size_t live, size_t capacity);
//                                          the capacity to rebuild to
// Tables with linear probing may also erase through EraseLinear, which needs
//   static size_t Previous(size_t index, size_t capacity);
//   static void MarkEmpty(Storage&, size_t index);
//   static void MarkDeleted(Storage&, size_t index);
#include <cstddef>
#include <utility>

#include "Runtime/core/Types.h"

// Power-of-two probing sequences: the home slot is the hash's low bits.
struct LinearProbing
{
    static size_t Home(UInt64 hash, size_t capacity) { return size_t(hash) & (capacity - 1); }
    static size_t Next(size_t index, size_t, size_t capacity) { return (index + 1) & (capacity - 1); }
    static size_t Previous(size_t index, size_t capacity) { return (index - 1) & (capacity - 1); }
};

// Steps of 1, 2, 3...: visits every slot of a power-of-two array once.
struct TriangularProbing
{
    static size_t Home(UInt64 hash, size_t capacity) { return size_t(hash) & (capacity - 1); }
    static size_t Next(size_t index, size_t step, size_t capacity) { return (index + step) & (capacity - 1); }
};

template <typename Traits> class OpenHashTable
{
public:
    using Key = typename Traits::Key;
    using Storage = typename Traits::Storage;

    OpenHashTable() = default;
    explicit OpenHashTable(Storage storage, size_t capacity) : m_Slots(std::move(storage)), m_Capacity(capacity) {}

    size_t Capacity() const { return m_Capacity; }
    // Live entries.
    size_t Size() const { return m_Size; }
    size_t DeletedCount() const { return m_Deleted; }
    Storage& Slots() { return m_Slots; }
    const Storage& Slots() const { return m_Slots; }

    bool IsLive(size_t index) const { return !Traits::IsEmpty(m_Slots, index) && !Traits::IsDeleted(m_Slots, index); }

    // The slot holding the key, or Capacity() when it is absent.
    size_t Find(const Key& key) const { return Find(key, Traits::Hash(key)); }
    size_t Find(const Key& key, UInt64 hash) const
    {
        if (m_Size == 0)
            return m_Capacity;
        size_t index = Traits::Home(hash, m_Capacity);
        for (size_t step = 1;; ++step)
        {
            if (Traits::IsEmpty(m_Slots, index))
                return m_Capacity;
            if (!Traits::IsDeleted(m_Slots, index) && Traits::Matches(m_Slots, index, key, hash))
                return index;
            index = Traits::Next(index, step, m_Capacity);
        }
    }

    struct Place
    {
        size_t index;
        bool found; // the key is in the slot; else the slot is free for it
    };
    // One walk of the probe path: the key's slot, or the first free slot of
    // its path (a tombstone before the empty slot that ends it). The table
    // must have a slot.
    Place FindForInsert(const Key& key, UInt64 hash) const
    {
        size_t index = Traits::Home(hash, m_Capacity);
        size_t freeSlot = m_Capacity;
        for (size_t step = 1;; ++step)
        {
            if (Traits::IsEmpty(m_Slots, index))
                return {freeSlot != m_Capacity ? freeSlot : index, false};
            if (Traits::IsDeleted(m_Slots, index))
            {
                if (freeSlot == m_Capacity)
                    freeSlot = index;
            }
            else if (Traits::Matches(m_Slots, index, key, hash))
                return {index, true};
            index = Traits::Next(index, step, m_Capacity);
        }
    }

    // The first empty or dead slot of the path; the key is known absent.
    size_t FreeSlotFor(UInt64 hash) const
    {
        size_t index = Traits::Home(hash, m_Capacity);
        for (size_t step = 1; IsLive(index); ++step)
            index = Traits::Next(index, step, m_Capacity);
        return index;
    }

    // Applies the growth policy for one more entry: rebuilds when the live
    // entries plus one, with the tombstones, are more than the slots take.
    void MakeRoomForOne()
    {
        if (Traits::NeedsRoom(m_Size + 1, m_Deleted, m_Capacity))
            Rebuild(Traits::CapacityFor(m_Size + 1, m_Capacity));
    }

    // Counts a slot FindForInsert or FreeSlotFor gave once the caller has
    // filled it; wasDeleted: it held a tombstone.
    void Occupied(bool wasDeleted)
    {
        ++m_Size;
        if (wasDeleted)
            --m_Deleted;
    }
    // Counts a slot the caller has made a tombstone of.
    void Deleted()
    {
        --m_Size;
        ++m_Deleted;
    }
    // Counts a slot the caller has emptied (no tombstone left).
    void Removed() { --m_Size; }

    // Linear probing: no path passes a slot followed by an empty one, so it
    // becomes empty, and so do the tombstones just before it; elsewhere the
    // slot becomes a tombstone. Never moves another entry.
    void EraseLinear(size_t index)
    {
        if (!Traits::IsEmpty(m_Slots, Traits::Next(index, 1, m_Capacity)))
        {
            Traits::MarkDeleted(m_Slots, index);
            Deleted();
            return;
        }
        Traits::MarkEmpty(m_Slots, index);
        Removed();
        for (size_t back = Traits::Previous(index, m_Capacity); Traits::IsDeleted(m_Slots, back);
             back = Traits::Previous(back, m_Capacity))
        {
            Traits::MarkEmpty(m_Slots, back);
            --m_Deleted;
        }
    }

    // Places the live entries, in slot order, into fresh slots of the given
    // capacity (at least one more than the live count) and drops the
    // tombstones.
    void Rebuild(size_t capacity)
    {
        Storage slots = Traits::Make(capacity, m_Slots);
        for (size_t i = 0; i < m_Capacity; ++i)
        {
            if (!IsLive(i))
                continue;
            size_t index = Traits::Home(Traits::StoredHash(m_Slots, i), capacity);
            for (size_t step = 1; !Traits::IsEmpty(slots, index); ++step)
                index = Traits::Next(index, step, capacity);
            Traits::MoveSlot(m_Slots, i, slots, index);
        }
        m_Slots = std::move(slots);
        m_Capacity = capacity;
        m_Deleted = 0;
    }

    // Drops every entry and the slots.
    void Reset(Storage empty)
    {
        m_Slots = std::move(empty);
        m_Capacity = 0;
        m_Size = 0;
        m_Deleted = 0;
    }
    // The caller has turned every tombstone into an empty slot in place.
    void TombstonesCleared() { m_Deleted = 0; }
    // Every slot emptied by the caller; the counts follow.
    void Emptied()
    {
        m_Size = 0;
        m_Deleted = 0;
    }

private:
    Storage m_Slots{};
    size_t m_Capacity = 0;
    size_t m_Size = 0;
    size_t m_Deleted = 0;
};
