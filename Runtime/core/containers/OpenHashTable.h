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
//   static constexpr bool kFreeNeverMatches;  optional: Matches is false on
//                                          a free slot (sentinel keys)
//   static bool NeedsRoom(size_t live, size_t deleted, size_t capacity);
//                                          whether that many live and dead
//                                          slots are too many
//   static size_t CapacityFor(size_t live, size_t capacity);
//                                          the capacity to rebuild to
// Tables with linear probing may also erase through EraseLinear, which needs
//   static size_t Previous(size_t index, size_t capacity);
//   static void MarkEmpty(Storage&, size_t index);
//   static void MarkDeleted(Storage&, size_t index);
// A member is needed only where it is used: the walks of OpenHashProbe need
// IsEmpty, IsDeleted, Matches, Home and Next; Rebuild adds Make, StoredHash
// and MoveSlot; MakeRoomForOne adds NeedsRoom and CapacityFor.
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

// The walks along probe paths over slots a caller keeps (a table whose
// header layout is fixed holds its own counts and calls these directly).
template <typename Traits> struct OpenHashProbe
{
    using Key = typename Traits::Key;
    using Storage = typename Traits::Storage;

    static bool IsLive(const Storage& slots, size_t index)
    {
        return !Traits::IsEmpty(slots, index) && !Traits::IsDeleted(slots, index);
    }

    // The slot holding the key, or capacity when it is absent. Sentinel keys
    // (Traits::kFreeNeverMatches) are tested for the key first: a free slot
    // never holds it.
    static size_t Find(const Storage& slots, size_t capacity, const Key& key, UInt64 hash)
    {
        size_t index = Traits::Home(hash, capacity);
        for (size_t step = 1;; ++step)
        {
            if constexpr (FreeNeverMatches())
            {
                if (Traits::Matches(slots, index, key, hash))
                    return index;
                if (Traits::IsEmpty(slots, index))
                    return capacity;
            }
            else
            {
                if (Traits::IsEmpty(slots, index))
                    return capacity;
                if (!Traits::IsDeleted(slots, index) && Traits::Matches(slots, index, key, hash))
                    return index;
            }
            index = Traits::Next(index, step, capacity);
        }
    }

    struct Place
    {
        size_t index;
        bool found; // the key is in the slot; else the slot is free for it
    };
    // One walk of the probe path: the key's slot, or the first free slot of
    // its path (a tombstone before the empty slot that ends it). There must
    // be an empty slot.
    static Place FindForInsert(const Storage& slots, size_t capacity, const Key& key, UInt64 hash)
    {
        size_t index = Traits::Home(hash, capacity);
        size_t freeSlot = capacity;
        for (size_t step = 1;; ++step)
        {
            if (Traits::IsEmpty(slots, index))
                return {freeSlot != capacity ? freeSlot : index, false};
            if (Traits::IsDeleted(slots, index))
            {
                if (freeSlot == capacity)
                    freeSlot = index;
            }
            else if (Traits::Matches(slots, index, key, hash))
                return {index, true};
            index = Traits::Next(index, step, capacity);
        }
    }

    // The first empty or dead slot of the path; the key is known absent.
    static size_t FreeSlotFor(const Storage& slots, size_t capacity, UInt64 hash)
    {
        size_t index = Traits::Home(hash, capacity);
        for (size_t step = 1; IsLive(slots, index); ++step)
            index = Traits::Next(index, step, capacity);
        return index;
    }

    // The first empty slot of the path, in slots without tombstones (being
    // filled by a rebuild).
    static size_t EmptySlotFor(const Storage& slots, size_t capacity, UInt64 hash)
    {
        size_t index = Traits::Home(hash, capacity);
        for (size_t step = 1; !Traits::IsEmpty(slots, index); ++step)
            index = Traits::Next(index, step, capacity);
        return index;
    }

private:
    template <typename T> static constexpr bool FreeNeverMatchesOf(decltype(T::kFreeNeverMatches)*)
    {
        return T::kFreeNeverMatches;
    }
    template <typename T> static constexpr bool FreeNeverMatchesOf(...) { return false; }
    static constexpr bool FreeNeverMatches() { return FreeNeverMatchesOf<Traits>(nullptr); }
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

    bool IsLive(size_t index) const { return Probe::IsLive(m_Slots, index); }

    // The slot holding the key, or Capacity() when it is absent.
    size_t Find(const Key& key) const { return Find(key, Traits::Hash(key)); }
    size_t Find(const Key& key, UInt64 hash) const
    {
        return m_Size == 0 ? m_Capacity : Probe::Find(m_Slots, m_Capacity, key, hash);
    }

    using Place = typename OpenHashProbe<Traits>::Place;
    // The key's slot, or the first free slot of its path. The table must
    // have a slot.
    Place FindForInsert(const Key& key, UInt64 hash) const
    {
        return Probe::FindForInsert(m_Slots, m_Capacity, key, hash);
    }
    // The first empty or dead slot of the path; the key is known absent.
    size_t FreeSlotFor(UInt64 hash) const { return Probe::FreeSlotFor(m_Slots, m_Capacity, hash); }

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
            const size_t index = Probe::EmptySlotFor(slots, capacity, Traits::StoredHash(m_Slots, i));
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
    // Every slot emptied by the caller; the counts follow.
    void Emptied()
    {
        m_Size = 0;
        m_Deleted = 0;
    }

private:
    using Probe = OpenHashProbe<Traits>;

    Storage m_Slots{};
    size_t m_Capacity = 0;
    size_t m_Size = 0;
    size_t m_Deleted = 0;
};
