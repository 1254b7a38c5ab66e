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
//
// It stays apart from the core's OpenHashTable: moved onto it, every script
// call (which adds and removes an entry) ran about 2% slower, from the
// generated code rather than the layout.
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace jsb_engine_detail
{
template <typename K, typename V> class JsbHashMap
{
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
        Ref<Const> operator*() const { return {m_Map->m_Keys[m_Index], m_Map->m_Values[m_Index]}; }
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
            while (m_Index < m_Map->m_States.size() && m_Map->m_States[m_Index] != kFull)
                ++m_Index;
        }
        Map* m_Map;
        size_t m_Index;
    };
    using iterator = Iterator<false>;
    using const_iterator = Iterator<true>;

    iterator begin() { return iterator(this, 0); }
    iterator end() { return iterator(this, m_States.size()); }
    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator end() const { return const_iterator(this, m_States.size()); }

    size_t size() const { return m_Size; }
    bool empty() const { return m_Size == 0; }
    size_t bucket_count() const { return m_States.size(); }
    // The arrays' bytes: a key, a value and a state byte per slot.
    uint64_t Bytes() const { return uint64_t(m_States.size()) * (sizeof(K) + sizeof(V) + 1); }

    iterator find(const K& key) { return iterator(this, Locate(key)); }

    // The entry of the key, made with V(args...) when there is none.
    template <typename... A> std::pair<iterator, bool> try_emplace(const K& key, A&&... args)
    {
        // One walk of the probe path finds the key or the first free slot.
        size_t at = m_States.size();
        for (size_t probe = m_States.empty() ? 0 : Home(key); probe < m_States.size(); probe = Next(probe))
        {
            if (m_States[probe] == kFull)
            {
                if (m_Keys[probe] == key)
                    return {iterator(this, probe), false};
                continue;
            }
            if (at == m_States.size())
                at = probe;
            if (m_States[probe] == kEmpty)
                break;
        }
        if ((m_Size + m_Tombstones + 1) * 4 > m_States.size() * 3)
        {
            Rehash();
            at = FreeSlotFor(key);
        }
        if (m_States[at] == kTombstone)
            --m_Tombstones;
        m_States[at] = kFull;
        m_Keys[at] = key;
        // A slot not in use holds V() already: a traced value is written
        // (and its barrier run) once, by the caller.
        if constexpr (sizeof...(A) > 0)
            m_Values[at] = V(std::forward<A>(args)...);
        ++m_Size;
        return {iterator(this, at), true};
    }

    V& operator[](const K& key) { return try_emplace(key).first->second; }

    void erase(iterator it)
    {
        const size_t at = it.m_Index;
        if (at >= m_States.size() || m_States[at] != kFull)
            return;
        // The value goes now, as a node map's would: a traced value is
        // unlinked from the collector's records here.
        m_Values[at] = V();
        --m_Size;
        // No probe path passes a slot followed by an empty one: it becomes
        // empty, and so do the tombstones just before it. An entry put in and
        // taken out again (a call's result) then leaves the slots as they
        // were, and the clean-up that tombstones call for never comes.
        if (m_States[Next(at)] != kEmpty)
        {
            m_States[at] = kTombstone;
            ++m_Tombstones;
            return;
        }
        m_States[at] = kEmpty;
        for (size_t back = Previous(at); m_States[back] == kTombstone; back = Previous(back))
        {
            m_States[back] = kEmpty;
            --m_Tombstones;
        }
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
        for (size_t i = 0; i < m_States.size(); ++i)
        {
            if (m_States[i] == kFull)
                m_Values[i] = V();
            m_States[i] = kEmpty;
        }
        m_Size = 0;
        m_Tombstones = 0;
    }

private:
    enum : uint8_t
    {
        kEmpty,
        kFull,
        kTombstone,
        kToPlace,
    };
    static constexpr size_t kMinCapacity = 64;

    size_t Home(const K& key) const
    {
        // Value bits keep their low bits zero (alignment) and ids run in
        // sequence: a multiply mixes both, and the product's high word scaled
        // to the array's size picks the slot without a division (so the size
        // need not be a power of two, and the arrays grow in smaller steps).
        const uint64_t mixed = uint64_t(key) * 0x9E3779B97F4A7C15ull;
        return size_t((unsigned __int128)mixed * m_States.size() >> 64);
    }

    size_t Next(size_t at) const { return at + 1 == m_States.size() ? 0 : at + 1; }
    size_t Previous(size_t at) const { return at == 0 ? m_States.size() - 1 : at - 1; }

    // The slot holding the key, or the arrays' size when it is absent.
    size_t Locate(const K& key) const
    {
        if (m_Size == 0)
            return m_States.size();
        for (size_t at = Home(key);; at = Next(at))
        {
            if (m_States[at] == kEmpty)
                return m_States.size();
            if (m_States[at] == kFull && m_Keys[at] == key)
                return at;
        }
    }

    // The first empty or dead slot on the key's probe path; the key is not in
    // the map and the arrays have room.
    size_t FreeSlotFor(const K& key) const
    {
        size_t at = Home(key);
        while (m_States[at] == kFull)
            at = Next(at);
        return at;
    }

    // Grows when live entries would pass half the slots; otherwise drops the
    // tombstones in place (the common case: one result in and one out per
    // call), without allocating.
    void Rehash()
    {
        if (m_States.empty() || (m_Size + 1) * 2 > m_States.size())
            Grow();
        else
            DropTombstones();
    }

    void Grow()
    {
        // Half as large again, so that the records' memory rises in steps of
        // half of it rather than doubling; afterwards live entries fill at
        // most half the slots.
        size_t capacity = m_States.empty() ? kMinCapacity : m_States.size() + m_States.size() / 2;
        while (m_Size * 2 > capacity)
            capacity += capacity / 2;
        std::vector<K> keys(capacity);
        std::vector<V> values(capacity);
        std::vector<uint8_t> states(capacity, kEmpty);
        std::swap(keys, m_Keys);
        std::swap(values, m_Values);
        std::swap(states, m_States);
        m_Tombstones = 0;
        for (size_t i = 0; i < states.size(); ++i)
            if (states[i] == kFull)
            {
                const size_t at = FreeSlotFor(keys[i]);
                m_States[at] = kFull;
                m_Keys[at] = keys[i];
                m_Values[at] = std::move(values[i]);
            }
    }

    // Every live entry is marked to be placed again and the tombstones become
    // empty; each marked entry then goes to the first slot of its probe path
    // that holds no placed entry, trading places with a marked one found
    // there. A placed entry is never moved again and no slot on a placed
    // entry's path is emptied later, so every entry stays reachable.
    void DropTombstones()
    {
        for (uint8_t& state : m_States)
            state = state == kFull ? kToPlace : kEmpty;
        m_Tombstones = 0;
        for (size_t i = 0; i < m_States.size(); ++i)
        {
            while (m_States[i] == kToPlace)
            {
                size_t at = Home(m_Keys[i]);
                while (m_States[at] == kFull)
                    at = Next(at);
                if (at == i)
                    m_States[i] = kFull;
                else if (m_States[at] == kEmpty)
                {
                    m_Keys[at] = m_Keys[i];
                    m_Values[at] = std::move(m_Values[i]);
                    m_Values[i] = V();
                    m_States[at] = kFull;
                    m_States[i] = kEmpty;
                }
                else
                {
                    std::swap(m_Keys[at], m_Keys[i]);
                    std::swap(m_Values[at], m_Values[i]);
                    m_States[at] = kFull;
                }
            }
        }
    }

    std::vector<K> m_Keys;
    std::vector<V> m_Values;
    std::vector<uint8_t> m_States;
    size_t m_Size = 0;
    size_t m_Tombstones = 0;
};
} // namespace jsb_engine_detail
