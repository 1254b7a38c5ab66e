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
//   using Count;                           optional: the type of the
//                                          table's counts (default size_t;
//                                          a smaller one for tables kept by
//                                          the thousand, capacities up to
//                                          its maximum)
// Tables that keep tombstones erase through EraseToTombstone, which needs
//   static void MarkDeleted(Storage&, size_t index);
// and those with linear probing may erase through EraseLinear, which also
// needs
//   static size_t Previous(size_t index, size_t capacity);
//   static void MarkEmpty(Storage&, size_t index);
// or, keeping no tombstones at all, through EraseShiftBack (MarkEmpty,
// StoredHash and MoveSlot within one Storage).
// The growth rule is the traits' (NeedsRoom, CapacityFor): MakeRoomForOne
// applies it before an entry goes in, GrowAfterInsert after one went in,
// Reserve for a count of entries to come.
// A member is needed only where it is used: the walks of OpenHashProbe need
// IsEmpty, IsDeleted, Matches, Home and Next; the table adds Hash; Rebuild
// adds Make, StoredHash and MoveSlot; MakeRoomForOne adds NeedsRoom and
// CapacityFor. Each is checked where it is needed, at compile time.
//
// The table keeps its counts itself: entries go in through Insert,
// InsertAbsent or FillFree and out through EraseToTombstone or EraseLinear.
// It holds to what the walks need and ends the process when a caller breaks
// it: a capacity is a power of two (the probings mask with it), and an empty
// slot always remains (a walk for an absent key stops only there).
#include <bit>
#include <concepts>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <utility>

#include "Runtime/core/Types.h"

// What the probe walks ask of the traits.
template <typename T>
concept OpenHashProbeTraits = requires(const typename T::Storage& slots, size_t index, const typename T::Key& key,
                                       UInt64 hash)
{
    {
        T::IsEmpty(slots, index)
        } -> std::convertible_to<bool>;
    {
        T::IsDeleted(slots, index)
        } -> std::convertible_to<bool>;
    {
        T::Matches(slots, index, key, hash)
        } -> std::convertible_to<bool>;
    {
        T::Home(hash, index)
        } -> std::convertible_to<size_t>;
    {
        T::Next(index, index, index)
        } -> std::convertible_to<size_t>;
};

// A table's traits add the key's hash and default-constructible, movable
// slots.
template <typename T>
concept OpenHashTableTraits = OpenHashProbeTraits<T> && std::default_initializable<typename T::Storage> &&
    std::movable<typename T::Storage> && requires(const typename T::Key& key)
{
    {
        T::Hash(key)
        } -> std::convertible_to<UInt64>;
};

// A broken rule of an open-addressing table (a capacity that is no power of
// two, a table left without an empty slot, a fill that leaves its slot free
// or overwrites a live one): "Open hash table: <what>" goes to the error
// output and the process ends, since a walk over such slots may never end.
// Inline and cold: a source file of its own would regroup the core
// library's jumbo units, and with them what the compiler inlines elsewhere.
[[noreturn, gnu::cold, gnu::noinline]] inline void OpenHashTableBroken(const char* what)
{
    fprintf(stderr, "Open hash table: %s\n", what);
    fflush(stderr);
    abort();
}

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
    static_assert(OpenHashProbeTraits<Traits>, "the probe walks need IsEmpty, IsDeleted, Matches, Home and Next");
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

// The traits' Count, else size_t.
template <typename Traits> struct OpenHashCount
{
    using Type = size_t;
};
template <typename Traits>
requires requires
{
    typename Traits::Count;
}
struct OpenHashCount<Traits>
{
    using Type = typename Traits::Count;
};

template <typename Traits> class OpenHashTable
{
    static_assert(OpenHashTableTraits<Traits>,
                  "a table's traits give Hash and movable, default-constructible slots besides the probe walks'");

public:
    using Key = typename Traits::Key;
    using Storage = typename Traits::Storage;

    OpenHashTable() = default;
    // Slots all empty; capacity 0 or a power of two.
    explicit OpenHashTable(Storage storage, size_t capacity)
        : m_Slots(std::move(storage)), m_Capacity(static_cast<Count>(capacity))
    {
        if (capacity != 0)
            RequirePowerOfTwo(capacity);
    }

    size_t Capacity() const { return m_Capacity; }
    // Live entries.
    size_t Size() const { return m_Size; }
    size_t DeletedCount() const { return m_Deleted; }
    // The slots, to read and to change the values of live entries; entries
    // go in and out through the table, which counts them.
    Storage& Slots() { return m_Slots; }
    const Storage& Slots() const { return m_Slots; }
    // The slots' member, for an owner that declares what they hold where it
    // lies (a collector's field).
    static constexpr Storage OpenHashTable::*SlotsMember() { return &OpenHashTable::m_Slots; }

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
        static_assert(
            requires(size_t n) {
                {
                    Traits::NeedsRoom(n, n, n)
                    } -> std::convertible_to<bool>;
                {
                    Traits::CapacityFor(n, n)
                    } -> std::convertible_to<size_t>;
            },
            "growth needs NeedsRoom and CapacityFor");
        if (Traits::NeedsRoom(m_Size + 1, m_Deleted, m_Capacity))
            Rebuild(Traits::CapacityFor(m_Size + 1, m_Capacity));
    }

    // Applies the growth policy until count entries fit, with one rebuild
    // at most: filling the table up to count then grows it no more.
    void Reserve(size_t count)
    {
        size_t capacity = m_Capacity;
        while (Traits::NeedsRoom(count, 0, capacity))
            capacity = Traits::CapacityFor(count, capacity);
        if (capacity != m_Capacity)
            Rebuild(capacity);
    }

    // Applies the growth policy to the entries as they stand (after an
    // insert that found its key absent).
    void GrowAfterInsert()
    {
        if (Traits::NeedsRoom(m_Size, m_Deleted, m_Capacity))
            Rebuild(Traits::CapacityFor(m_Size, m_Capacity));
    }

    // The key's place; when it is absent, the first free slot of its path,
    // which fill(Slots(), index) makes live. One walk either way. Growth is
    // the caller's: MakeRoomForOne first, or its own rule after.
    template <typename Fill> Place Insert(const Key& key, UInt64 hash, Fill&& fill)
    {
        const Place place = FindForInsert(key, hash);
        if (!place.found)
            FillFree(place.index, fill);
        return place;
    }
    // Enters a key known to be absent: fill(Slots(), index) makes the first
    // free slot of its path live. Returns that slot.
    template <typename Fill> size_t InsertAbsent(UInt64 hash, Fill&& fill)
    {
        const size_t index = FreeSlotFor(hash);
        FillFree(index, fill);
        return index;
    }
    // Makes a free slot that FindForInsert or FreeSlotFor gave live through
    // fill(Slots(), index), and counts it. Filling the last empty slot, a
    // live one, or leaving the slot free breaks the table.
    template <typename Fill> void FillFree(size_t index, Fill&& fill)
    {
        const bool wasDeleted = Traits::IsDeleted(m_Slots, index);
        if (!wasDeleted && !Traits::IsEmpty(m_Slots, index))
            OpenHashTableBroken("a live slot filled again");
        if (!wasDeleted && m_Size + m_Deleted + 1 >= m_Capacity)
            OpenHashTableBroken("no empty slot would be left");
        fill(m_Slots, index);
        if (!IsLive(index))
            OpenHashTableBroken("a filled slot left free");
        ++m_Size;
        if (wasDeleted)
            --m_Deleted;
    }

    // Makes a live slot a tombstone (tables that keep them).
    void EraseToTombstone(size_t index)
    {
        Traits::MarkDeleted(m_Slots, index);
        --m_Size;
        ++m_Deleted;
    }

    // Linear probing: no path passes a slot followed by an empty one, so it
    // becomes empty, and so do the tombstones just before it; elsewhere the
    // slot becomes a tombstone. Never moves another entry.
    void EraseLinear(size_t index)
    {
        if (!Traits::IsEmpty(m_Slots, Traits::Next(index, 1, m_Capacity)))
        {
            EraseToTombstone(index);
            return;
        }
        Traits::MarkEmpty(m_Slots, index);
        --m_Size;
        for (size_t back = Traits::Previous(index, m_Capacity); Traits::IsDeleted(m_Slots, back);
             back = Traits::Previous(back, m_Capacity))
        {
            Traits::MarkEmpty(m_Slots, back);
            --m_Deleted;
        }
    }

    // Linear probing without tombstones: the slot becomes empty and each
    // later entry of its run whose home does not lie cyclically in (hole,
    // its slot] moves back into the hole, so every path still reaches its
    // key and nothing dead builds up.
    void EraseShiftBack(size_t index)
    {
        const size_t mask = m_Capacity - 1;
        size_t hole = index;
        for (size_t i = Traits::Next(hole, 1, m_Capacity); !Traits::IsEmpty(m_Slots, i);
             i = Traits::Next(i, 1, m_Capacity))
        {
            const size_t home = Traits::Home(Traits::StoredHash(m_Slots, i), m_Capacity);
            if (((i - home) & mask) >= ((i - hole) & mask))
            {
                Traits::MoveSlot(m_Slots, i, m_Slots, hole);
                hole = i;
            }
        }
        Traits::MarkEmpty(m_Slots, hole);
        --m_Size;
    }

    // Places the live entries, in slot order, into fresh slots of the given
    // capacity (a power of two, more than the live count) and drops the
    // tombstones.
    void Rebuild(size_t capacity)
    {
        static_assert(
            requires(const Storage& like, size_t n) {
                {
                    Traits::Make(n, like)
                    } -> std::convertible_to<Storage>;
            },
            "a rebuild needs Make");
        RebuildInto(Traits::Make(capacity, m_Slots), capacity);
    }
    // The same into fresh slots the caller made (all empty), for tables
    // that may fail to get them and keep their slots then.
    void RebuildInto(Storage slots, size_t capacity)
    {
        static_assert(
            requires(Storage & slots, const Storage& like, size_t n) {
                {
                    Traits::StoredHash(like, n)
                    } -> std::convertible_to<UInt64>;
                Traits::MoveSlot(slots, n, slots, n);
            },
            "a rebuild needs StoredHash and MoveSlot");
        RequirePowerOfTwo(capacity);
        if (capacity <= m_Size)
            OpenHashTableBroken("rebuilt without an empty slot");
        for (size_t i = 0; i < m_Capacity; ++i)
        {
            if (!IsLive(i))
                continue;
            const size_t index = Probe::EmptySlotFor(slots, capacity, Traits::StoredHash(m_Slots, i));
            Traits::MoveSlot(m_Slots, i, slots, index);
        }
        m_Slots = std::move(slots);
        m_Capacity = static_cast<Count>(capacity);
        m_Deleted = 0;
    }

    // Drops every entry and keeps the slots: empty(Slots()) makes them all
    // empty (a stamp moved on, states cleared).
    template <typename Empty> void Clear(Empty&& empty)
    {
        empty(m_Slots);
        m_Size = 0;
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

private:
    using Probe = OpenHashProbe<Traits>;

    using Count = typename OpenHashCount<Traits>::Type;

    static void RequirePowerOfTwo(size_t capacity)
    {
        if (!std::has_single_bit(capacity))
            OpenHashTableBroken("a capacity that is no power of two");
        if (capacity > size_t(std::numeric_limits<Count>::max()))
            OpenHashTableBroken("a capacity past what the table counts");
    }

    Storage m_Slots{};
    Count m_Capacity = 0;
    Count m_Size = 0;
    Count m_Deleted = 0;
};
