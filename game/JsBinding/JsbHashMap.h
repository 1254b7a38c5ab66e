#pragma once
// The value table's maps (id to entry, value bits to id). An entry is added
// and one removed on every call into scripts (each call's result gets an id):
// open addressing with linear probing costs a multiply and a probe or two
// where a node map paid a division per lookup and a node per entry. Keys,
// values and slot states are three arrays, so that no slot pays padding: the
// records' bytes count against the script heap's bound.
//
// Erasing leaves a tombstone (or an empty slot where no probe passes) and
// never moves another entry, so that entries, and the traced values in them,
// stay where they are while the collector sweeps the table; only an insertion that grows or cleans the arrays moves
// them (and never while collecting: nothing inserts then into a map whose
// values the collector traces).
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "Runtime/core/containers/OpenHashTable.h"

namespace jsb_engine_detail
{
enum : uint8_t
{
    kJsbSlotEmpty,
    kJsbSlotFull,
    kJsbSlotTombstone,
    kJsbSlotToPlace,
};

template <typename K, typename V> struct JsbHashSlots
{
    std::vector<K> keys;
    std::vector<V> values;
    std::vector<uint8_t> states;
};

template <typename KeyType, typename V> struct JsbHashTraits
{
    using Key = KeyType;
    using Storage = JsbHashSlots<Key, V>;
    static Storage Make(size_t capacity, const Storage&)
    {
        return {std::vector<Key>(capacity), std::vector<V>(capacity), std::vector<uint8_t>(capacity, kJsbSlotEmpty)};
    }
    static uint64_t Hash(const Key& key) { return uint64_t(key); }
    static uint64_t StoredHash(const Storage& slots, size_t at) { return uint64_t(slots.keys[at]); }
    static bool IsEmpty(const Storage& slots, size_t at) { return slots.states[at] == kJsbSlotEmpty; }
    static bool IsDeleted(const Storage& slots, size_t at) { return slots.states[at] == kJsbSlotTombstone; }
    static bool Matches(const Storage& slots, size_t at, const Key& key, uint64_t) { return slots.keys[at] == key; }
    static void MoveSlot(Storage& from, size_t at, Storage& to, size_t into)
    {
        to.states[into] = kJsbSlotFull;
        to.keys[into] = from.keys[at];
        to.values[into] = std::move(from.values[at]);
    }
    static void MarkEmpty(Storage& slots, size_t at) { slots.states[at] = kJsbSlotEmpty; }
    static void MarkDeleted(Storage& slots, size_t at) { slots.states[at] = kJsbSlotTombstone; }

    static size_t Home(uint64_t key, size_t capacity)
    {
        // Value bits keep their low bits zero (alignment) and ids run in
        // sequence: a multiply mixes both, and the product's high word scaled
        // to the array's size picks the slot without a division (so the size
        // need not be a power of two, and the arrays grow in smaller steps).
        const uint64_t mixed = key * 0x9E3779B97F4A7C15ull;
        return size_t((unsigned __int128)mixed * capacity >> 64);
    }
    // Linear probing.
    static size_t Next(size_t at, size_t, size_t capacity) { return at + 1 == capacity ? 0 : at + 1; }
    static size_t Previous(size_t at, size_t capacity) { return at == 0 ? capacity - 1 : at - 1; }
};

template <typename K, typename V> class JsbHashMap
{
    using Traits = JsbHashTraits<K, V>;

public:
    // What an iterator reads: the key and the value in place.
    template <bool Const> struct Ref
    {
        const K& first;
        std::conditional_t<Const, const V&, V&> second;
    };

    template <bool Const> class Iterator
    {
    public:
        using Map = std::conditional_t<Const, const JsbHashMap, JsbHashMap>;
        struct Arrow
        {
            Ref<Const> ref;
            Ref<Const>* operator->() { return &ref; }
        };
        Iterator(Map* map, size_t index) : m_Map(map), m_Index(index) { Skip(); }
        Ref<Const> operator*() const { return {m_Map->Slots().keys[m_Index], m_Map->Slots().values[m_Index]}; }
        Arrow operator->() const { return {**this}; }
        Iterator& operator++()
        {
            ++m_Index;
            Skip();
            return *this;
        }
        bool operator==(const Iterator& other) const { return m_Index == other.m_Index; }
        bool operator!=(const Iterator& other) const { return m_Index != other.m_Index; }

    private:
        friend class JsbHashMap;
        void Skip()
        {
            const auto& states = m_Map->Slots().states;
            while (m_Index < states.size() && states[m_Index] != kJsbSlotFull)
                ++m_Index;
        }
        Map* m_Map;
        size_t m_Index;
    };
    using iterator = Iterator<false>;
    using const_iterator = Iterator<true>;

    iterator begin() { return iterator(this, 0); }
    iterator end() { return iterator(this, m_Table.Capacity()); }
    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator end() const { return const_iterator(this, m_Table.Capacity()); }

    size_t size() const { return m_Table.Size(); }
    bool empty() const { return m_Table.Size() == 0; }
    size_t bucket_count() const { return m_Table.Capacity(); }
    // The arrays' bytes: a key, a value and a state byte per slot.
    uint64_t Bytes() const { return uint64_t(m_Table.Capacity()) * (sizeof(K) + sizeof(V) + 1); }

    iterator find(const K& key) { return iterator(this, m_Table.Find(key)); }

    // The entry of the key, made with V(args...) when there is none.
    template <typename... A> std::pair<iterator, bool> try_emplace(const K& key, A&&... args)
    {
        // One walk of the probe path finds the key or the first free slot.
        const uint64_t hash = Traits::Hash(key);
        size_t at = 0;
        if (m_Table.Capacity() != 0)
        {
            const auto place = m_Table.FindForInsert(key, hash);
            if (place.found)
                return {iterator(this, place.index), false};
            at = place.index;
        }
        if ((m_Table.Size() + m_Table.DeletedCount() + 1) * 4 > m_Table.Capacity() * 3)
        {
            Rehash();
            at = m_Table.FreeSlotFor(hash);
        }
        auto& slots = Slots();
        const bool wasTombstone = slots.states[at] == kJsbSlotTombstone;
        slots.states[at] = kJsbSlotFull;
        slots.keys[at] = key;
        // A slot not in use holds V() already: a traced value is written
        // (and its barrier run) once, by the caller.
        if constexpr (sizeof...(A) > 0)
            slots.values[at] = V(std::forward<A>(args)...);
        m_Table.Occupied(wasTombstone);
        return {iterator(this, at), true};
    }

    V& operator[](const K& key) { return try_emplace(key).first->second; }

    void erase(iterator it)
    {
        const size_t at = it.m_Index;
        if (at >= m_Table.Capacity() || Slots().states[at] != kJsbSlotFull)
            return;
        // The value goes now, as a node map's would: a traced value is
        // unlinked from the collector's records here.
        Slots().values[at] = V();
        // No probe path passes a slot followed by an empty one: it becomes
        // empty, and so do the tombstones just before it. An entry put in and
        // taken out again (a call's result) then leaves the slots as they
        // were, and the clean-up that tombstones call for never comes.
        m_Table.EraseLinear(at);
    }

    size_t erase(const K& key)
    {
        iterator it = find(key);
        if (it == end())
            return 0;
        erase(it);
        return 1;
    }

    // Keeps the arrays, as a node map keeps its buckets.
    void clear()
    {
        auto& slots = Slots();
        for (size_t i = 0; i < slots.states.size(); ++i)
        {
            if (slots.states[i] == kJsbSlotFull)
                slots.values[i] = V();
            slots.states[i] = kJsbSlotEmpty;
        }
        m_Table.Emptied();
    }

private:
    static constexpr size_t kMinCapacity = 64;

    typename Traits::Storage& Slots() { return m_Table.Slots(); }
    const typename Traits::Storage& Slots() const { return m_Table.Slots(); }

    // Grows when live entries would pass half the slots; otherwise drops the
    // tombstones in place (the common case: one result in and one out per
    // call), without allocating.
    void Rehash()
    {
        const size_t capacity = m_Table.Capacity();
        if (capacity == 0 || (m_Table.Size() + 1) * 2 > capacity)
        {
            // Half as large again, so that the records' memory rises in steps
            // of half of it rather than doubling; afterwards live entries fill
            // at most half the slots.
            size_t grown = capacity == 0 ? kMinCapacity : capacity + capacity / 2;
            while (m_Table.Size() * 2 > grown)
                grown += grown / 2;
            m_Table.Rebuild(grown);
        }
        else
            DropTombstones();
    }

    // Every live entry is marked to be placed again and the tombstones become
    // empty; each marked entry then goes to the first slot of its probe path
    // that holds no placed entry, trading places with a marked one found
    // there. A placed entry is never moved again and no slot on a placed
    // entry's path is emptied later, so every entry stays reachable.
    void DropTombstones()
    {
        auto& slots = Slots();
        const size_t capacity = m_Table.Capacity();
        for (uint8_t& state : slots.states)
            state = state == kJsbSlotFull ? kJsbSlotToPlace : kJsbSlotEmpty;
        m_Table.TombstonesCleared();
        for (size_t i = 0; i < capacity; ++i)
        {
            while (slots.states[i] == kJsbSlotToPlace)
            {
                size_t at = Traits::Home(Traits::StoredHash(slots, i), capacity);
                while (slots.states[at] == kJsbSlotFull)
                    at = Traits::Next(at, 0, capacity);
                if (at == i)
                    slots.states[i] = kJsbSlotFull;
                else if (slots.states[at] == kJsbSlotEmpty)
                {
                    slots.keys[at] = slots.keys[i];
                    slots.values[at] = std::move(slots.values[i]);
                    slots.values[i] = V();
                    slots.states[at] = kJsbSlotFull;
                    slots.states[i] = kJsbSlotEmpty;
                }
                else
                {
                    std::swap(slots.keys[at], slots.keys[i]);
                    std::swap(slots.values[at], slots.values[i]);
                    slots.states[at] = kJsbSlotFull;
                }
            }
        }
    }

    OpenHashTable<Traits> m_Table;
};
} // namespace jsb_engine_detail
