#pragma once

#include <cstring>
#include <new>

#include "Runtime/core/Types.h"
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

// A small hash map from keys to non-null pointers, for tables that are
// filled at start-up and then mostly read: open addressing with
// triangular probing, power-of-two bucket counts starting at 32, growth when
// half full. A bucket is free while its value is null.
template <typename Key, typename Value, typename Traits> class PointerHashMap
{
public:
    struct Bucket
    {
        Key key;
        Value* value;
    };

    explicit PointerHashMap(MemoryLabel label) : m_Buckets(nullptr), m_BucketCount(0), m_Count(0), m_Label(label) {}
    ~PointerHashMap() { Clear(); }
    PointerHashMap(const PointerHashMap&) = delete;
    PointerHashMap& operator=(const PointerHashMap&) = delete;

    // Null when the key is absent.
    Value* Find(Key key) const
    {
        if (m_Count == 0)
            return nullptr;
        const Bucket* bucket = Probe(m_Buckets, m_BucketCount, key);
        return bucket->value;
    }

    // Inserts or replaces. A null value is ignored (it would mark the bucket free).
    void Set(Key key, Value* value)
    {
        if (value == nullptr)
            return;
        if (m_BucketCount == 0 || (m_Count + 1) * 2 > m_BucketCount)
            Grow();
        Bucket* bucket = Probe(m_Buckets, m_BucketCount, key);
        if (bucket->value == nullptr)
        {
            bucket->key = key;
            ++m_Count;
        }
        bucket->value = value;
    }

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
        for (UInt32 i = 0; i < m_BucketCount; ++i)
        {
            if (m_Buckets[i].value != nullptr)
                function(m_Buckets[i].key, m_Buckets[i].value);
        }
    }

    // Takes the key out (the table is rebuilt: removal is rare in these
    // maps). Returns the value it held, or null.
    Value* Remove(Key key)
    {
        Value* value = Find(key);
        if (value == nullptr)
            return nullptr;
        Bucket* old = m_Buckets;
        const UInt32 oldCount = m_BucketCount;
        m_Buckets = nullptr;
        m_BucketCount = 0;
        m_Count = 0;
        for (UInt32 i = 0; i < oldCount; ++i)
            if (old[i].value != nullptr && !Traits::Equal(old[i].key, key))
                Set(old[i].key, old[i].value);
        FreeWithLabel(old, m_Label);
        return value;
    }

    void Clear()
    {
        if (m_Buckets != nullptr)
            FreeWithLabel(m_Buckets, m_Label);
        m_Buckets = nullptr;
        m_BucketCount = 0;
        m_Count = 0;
    }

    UInt32 GetCount() const { return m_Count; }

private:
    // The bucket holding the key, else the free bucket that ends its probe.
    static Bucket* Probe(Bucket* buckets, UInt32 bucketCount, Key key)
    {
        UInt32 mask = bucketCount - 1;
        UInt32 index = Traits::Hash(key) & mask;
        for (UInt32 step = 1;; ++step)
        {
            Bucket* bucket = &buckets[index];
            if (bucket->value == nullptr || Traits::Equal(bucket->key, key))
                return bucket;
            index = (index + step) & mask;
        }
    }

    void Grow()
    {
        UInt32 newCount = m_BucketCount == 0 ? 32 : m_BucketCount * 2;
        // The registries kept in these maps cannot go on without their room.
        Bucket* buckets = static_cast<Bucket*>(
            RequireAllocation(AllocateWithLabel(sizeof(Bucket) * newCount, 16, m_Label), "a registry's table"));
        for (UInt32 i = 0; i < newCount; ++i)
            new (&buckets[i]) Bucket{Key(), nullptr};
        for (UInt32 i = 0; i < m_BucketCount; ++i)
        {
            if (m_Buckets[i].value != nullptr)
                *Probe(buckets, newCount, m_Buckets[i].key) = m_Buckets[i];
        }
        if (m_Buckets != nullptr)
            FreeWithLabel(m_Buckets, m_Label);
        m_Buckets = buckets;
        m_BucketCount = newCount;
    }

    Bucket* m_Buckets;
    UInt32 m_BucketCount;
    UInt32 m_Count;
    MemoryLabel m_Label;
};
