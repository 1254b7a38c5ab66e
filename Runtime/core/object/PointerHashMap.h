#pragma once

#include <cstring>
#include <new>
#include <utility>

#include "Runtime/core/Types.h"
#include "Runtime/core/containers/OpenHashTable.h"
#include "Runtime/core/memory/MemorySystem.h"
#include "Runtime/core/object/IntegerHash.h"

// Key traits of PointerHashMap.
struct IntegerKeyTraits
{
    static UInt32 Hash(SInt32 key) { return JenkinsIntegerHash(static_cast<UInt32>(key)); }
    static bool Equal(SInt32 a, SInt32 b) { return a == b; }
};

// Zero-terminated texts compared byte-wise; two null keys are equal.
struct TextKeyTraits
{
    static UInt32 Hash(const char* key) { return key != nullptr ? FNV1aTextHash(key) : 0; }
    static bool Equal(const char* a, const char* b)
    {
        if (a == nullptr || b == nullptr)
            return a == b;
        return strcmp(a, b) == 0;
    }
};

template <typename Key, typename Value> struct PointerHashMapBucket
{
    Key key;
    Value* value;
};

// The bucket array with the label it is allocated under.
template <typename Bucket> struct PointerHashMapBuckets
{
    Bucket* at = nullptr;
    MemoryLabel label{};

    PointerHashMapBuckets() = default;
    explicit PointerHashMapBuckets(MemoryLabel memoryLabel) : label(memoryLabel) {}
    PointerHashMapBuckets(PointerHashMapBuckets&& other) noexcept : at(other.at), label(other.label)
    {
        other.at = nullptr;
    }
    PointerHashMapBuckets& operator=(PointerHashMapBuckets&& other) noexcept
    {
        if (this != &other)
        {
            Free();
            at = other.at;
            label = other.label;
            other.at = nullptr;
        }
        return *this;
    }
    ~PointerHashMapBuckets() { Free(); }
    void Free()
    {
        if (at != nullptr)
            FreeWithLabel(at, label);
        at = nullptr;
    }
};

template <typename KeyType, typename Bucket, typename Traits> struct PointerHashMapSlots : TriangularProbing
{
    using Key = KeyType;
    using Storage = PointerHashMapBuckets<Bucket>;
    static Storage Make(size_t capacity, const Storage& like)
    {
        Storage buckets(like.label);
        // The registries kept in these maps cannot go on without their room.
        buckets.at = static_cast<Bucket*>(
            RequireAllocation(AllocateWithLabel(sizeof(Bucket) * capacity, 16, like.label), "a registry's table"));
        for (size_t i = 0; i < capacity; ++i)
            new (&buckets.at[i]) Bucket{Key(), nullptr};
        return buckets;
    }
    static UInt64 Hash(Key key) { return Traits::Hash(key); }
    static UInt64 StoredHash(const Storage& buckets, size_t at) { return Traits::Hash(buckets.at[at].key); }
    static bool IsEmpty(const Storage& buckets, size_t at) { return buckets.at[at].value == nullptr; }
    static bool IsDeleted(const Storage&, size_t) { return false; }
    static bool Matches(const Storage& buckets, size_t at, Key key, UInt64)
    {
        return Traits::Equal(buckets.at[at].key, key);
    }
    static void MoveSlot(Storage& from, size_t at, Storage& to, size_t into) { to.at[into] = from.at[at]; }
    static bool NeedsRoom(size_t live, size_t, size_t capacity) { return live * 2 > capacity; }
    static size_t CapacityFor(size_t, size_t capacity) { return capacity == 0 ? 32 : capacity * 2; }
};

// A small hash map from keys to non-null pointers, for tables that are
// filled at start-up and then mostly read: open addressing with
// triangular probing, power-of-two bucket counts starting at 32, growth when
// half full. A bucket is free while its value is null.
template <typename Key, typename Value, typename Traits> class PointerHashMap
{
public:
    using Bucket = PointerHashMapBucket<Key, Value>;

    explicit PointerHashMap(MemoryLabel label) : m_Table(Buckets(label), 0) {}
    ~PointerHashMap() = default;
    PointerHashMap(const PointerHashMap&) = delete;
    PointerHashMap& operator=(const PointerHashMap&) = delete;

    // Null when the key is absent.
    Value* Find(Key key) const
    {
        const size_t at = m_Table.Find(key);
        return at != m_Table.Capacity() ? m_Table.Slots().at[at].value : nullptr;
    }

    // Inserts or replaces. A null value is ignored (it would mark the bucket free).
    void Set(Key key, Value* value)
    {
        if (value == nullptr)
            return;
        m_Table.MakeRoomForOne();
        const auto place = m_Table.Insert(key, SlotTraits::Hash(key),
                                          [&](Buckets& buckets, size_t at) {
                                              buckets.at[at] = Bucket{key, value};
                                          });
        if (place.found)
            m_Table.Slots().at[place.index].value = value;
    }

    // The value under the key; when the key is absent, make() gives the pair
    // to store (the key to keep, which equals key, and a non-null value).
    // One hash and one probe path either way.
    template <typename Make> Value* FindOrInsert(Key key, Make&& make)
    {
        m_Table.MakeRoomForOne();
        const auto place = m_Table.FindForInsert(key, SlotTraits::Hash(key));
        if (place.found)
            return m_Table.Slots().at[place.index].value;
        const std::pair<Key, Value*> made = make();
        if (made.second == nullptr)
            return nullptr;
        m_Table.FillFree(place.index,
                         [&](Buckets& buckets, size_t at) {
                             buckets.at[at] = Bucket{made.first, made.second};
                         });
        return made.second;
    }

    // Makes room for count entries in all, so that filling the map up to
    // that grows it at most once.
    void Reserve(size_t count) { m_Table.Reserve(count); }

    // Inserts unless the key is present; returns the value in the map.
    Value* Insert(Key key, Value* value)
    {
        Value* present = Find(key);
        if (present != nullptr)
            return present;
        Set(key, value);
        return value;
    }

    // Calls function(key, value) for every entry, in bucket order.
    template <typename Function> void ForEach(Function function) const
    {
        const Bucket* buckets = m_Table.Slots().at;
        for (size_t i = 0; i < m_Table.Capacity(); ++i)
        {
            if (buckets[i].value != nullptr)
                function(buckets[i].key, buckets[i].value);
        }
    }

    // Takes the key out (the table is filled again from nothing: removal is
    // rare in these maps). Returns the value it held, or null.
    Value* Remove(Key key)
    {
        Value* value = Find(key);
        if (value == nullptr)
            return nullptr;
        Buckets old = std::move(m_Table.Slots());
        const size_t oldCount = m_Table.Capacity();
        m_Table.Reset(Buckets(old.label));
        for (size_t i = 0; i < oldCount; ++i)
            if (old.at[i].value != nullptr && !Traits::Equal(old.at[i].key, key))
                Set(old.at[i].key, old.at[i].value);
        return value;
    }

    void Clear() { m_Table.Reset(Buckets(m_Table.Slots().label)); }

    UInt32 GetCount() const { return static_cast<UInt32>(m_Table.Size()); }
    UInt32 GetBucketCount() const { return static_cast<UInt32>(m_Table.Capacity()); }

private:
    using Buckets = PointerHashMapBuckets<Bucket>;
    using SlotTraits = PointerHashMapSlots<Key, Bucket, Traits>;

    OpenHashTable<SlotTraits> m_Table;
};
