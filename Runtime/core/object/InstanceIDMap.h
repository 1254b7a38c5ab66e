#pragma once

#include <atomic>
#include <bit>
#include <utility>

#include "Runtime/core/Types.h"
#include "Runtime/core/containers/OpenHashTable.h"
#include "Runtime/core/object/InstanceID.h"
#include "Runtime/core/object/IntegerHash.h"

class Object;

// Maps every live InstanceID to its Object. Searched on every object
// reference dereference: open addressing with triangular probing over a
// power-of-two bucket array, erasure by marking buckets deleted, growth and
// shrinking only on insertion. Not thread-safe by itself: writers hold the
// object lock.
class InstanceIDMap
{
public:
    static constexpr InstanceID kEmptyKey = -1;
    static constexpr InstanceID kDeletedKey = -2;
    static constexpr UInt64 kMinBucketCount = 32;

    struct Bucket
    {
        InstanceID key;
        Object* value;
    };

    // The buckets for the shared probing walks: sentinel keys mark the free
    // ones, so a key compare alone tells a match.
    struct SlotTraits : TriangularProbing
    {
        using Key = InstanceID;
        using Storage = Bucket*;
        static constexpr bool kFreeNeverMatches = true;
        static UInt64 Hash(InstanceID id) { return JenkinsIntegerHash(static_cast<UInt32>(id)); }
        static UInt64 StoredHash(Bucket* const& buckets, size_t at) { return Hash(buckets[at].key); }
        static bool IsEmpty(Bucket* const& buckets, size_t at) { return buckets[at].key == kEmptyKey; }
        static bool IsDeleted(Bucket* const& buckets, size_t at) { return buckets[at].key == kDeletedKey; }
        static bool Matches(Bucket* const& buckets, size_t at, InstanceID id, UInt64) { return buckets[at].key == id; }
    };
    using Probe = OpenHashProbe<SlotTraits>;

    // The start-up table is large and soon shrunk: its buckets are filled
    // with the empty value one chunk at a time, when a walk first stores into
    // the chunk, so the pages of chunks never stored into are never written.
    // A chunk not yet filled reads as empty buckets whatever its memory holds.
    static constexpr UInt64 kChunkBuckets = 256;
    static constexpr UInt64 kFillByChunksFrom = 16 * kChunkBuckets;
    struct ChunkedBuckets
    {
        Bucket* buckets;
        const UInt64* filled; // bit c: chunk c holds its buckets
    };
    struct ChunkedSlotTraits : TriangularProbing
    {
        using Key = InstanceID;
        using Storage = ChunkedBuckets;
        static constexpr bool kFreeNeverMatches = true;
        static bool Filled(const ChunkedBuckets& slots, size_t at)
        {
            // Acquire: a reader that sees the bit sees the chunk's fill (the
            // main thread reads without the object lock).
            const UInt64 chunk = at / kChunkBuckets;
            return (__atomic_load_n(&slots.filled[chunk >> 6], __ATOMIC_ACQUIRE) >> (chunk & 63)) & 1;
        }
        static UInt64 StoredHash(const ChunkedBuckets& slots, size_t at)
        {
            return SlotTraits::Hash(slots.buckets[at].key);
        }
        static bool IsEmpty(const ChunkedBuckets& slots, size_t at)
        {
            return !Filled(slots, at) || slots.buckets[at].key == kEmptyKey;
        }
        static bool IsDeleted(const ChunkedBuckets& slots, size_t at)
        {
            return Filled(slots, at) && slots.buckets[at].key == kDeletedKey;
        }
        static bool Matches(const ChunkedBuckets& slots, size_t at, InstanceID id, UInt64)
        {
            return Filled(slots, at) && slots.buckets[at].key == id;
        }
    };
    using ChunkedProbe = OpenHashProbe<ChunkedSlotTraits>;

    class iterator
    {
    public:
        iterator(Bucket* bucket, const InstanceIDMap* map) : m_Bucket(bucket), m_Map(map) {}
        Bucket* operator->() const { return m_Bucket; }
        iterator& operator++()
        {
            ++m_Bucket;
            m_Map->SkipFreeBuckets(*this);
            return *this;
        }
        bool operator==(const iterator& other) const { return m_Bucket == other.m_Bucket; }
        bool operator!=(const iterator& other) const { return m_Bucket != other.m_Bucket; }

    private:
        friend class InstanceIDMap;
        Bucket* m_Bucket;
        const InstanceIDMap* m_Map;
    };

    explicit InstanceIDMap(UInt64 expectedCount);
    ~InstanceIDMap();
    InstanceIDMap(const InstanceIDMap&) = delete;
    InstanceIDMap& operator=(const InstanceIDMap&) = delete;

    // The bucket of the id, or end() when absent.
    iterator Find(InstanceID id) const
    {
        if (m_ElementCount == m_DeletedCount || IsReservedKey(id))
            return end();
        if (m_FilledChunks != nullptr) [[unlikely]]
            return iterator(m_Buckets + ChunkedProbe::Find(Chunked(), m_BucketCount, id, SlotTraits::Hash(id)), this);
        return iterator(m_Buckets + Probe::Find(m_Buckets, m_BucketCount, id, SlotTraits::Hash(id)), this);
    }
    // The object of the id, or null.
    Object* FindObject(InstanceID id) const
    {
        iterator it = Find(id);
        return it != end() ? it->value : nullptr;
    }

    // Stores the pair unless the id is present; returns its bucket and whether
    // it inserted. May rehash first, which invalidates iterators.
    std::pair<iterator, bool> Insert(InstanceID id, Object* object);
    // Marks the id's bucket deleted; returns whether the id was present.
    // Iterators of other buckets stay valid.
    bool Erase(InstanceID id);
    // Makes room for additionalCount more insertions (and applies a pending
    // shrink).
    void Reserve(UInt64 additionalCount);

    iterator begin() const
    {
        iterator it(m_Buckets, this);
        SkipFreeBuckets(it);
        return it;
    }
    iterator end() const { return iterator(m_Buckets + m_BucketCount, this); }
    void SkipFreeBuckets(iterator& it) const
    {
        it.m_Bucket = m_Buckets + NextLiveBucket(static_cast<UInt64>(it.m_Bucket - m_Buckets));
    }

    // The bucket at index as the table's rules see it (a chunk not yet
    // filled holds empty buckets).
    Bucket GetBucket(UInt64 index) const
    {
        if (m_FilledChunks != nullptr && !ChunkedSlotTraits::Filled(Chunked(), index))
            return Bucket{kEmptyKey, nullptr};
        return m_Buckets[index];
    }

    UInt64 size() const { return m_ElementCount - m_DeletedCount; }
    UInt64 GetBucketCount() const { return m_BucketCount; }
    UInt64 GetElementCount() const { return m_ElementCount; }
    UInt64 GetDeletedCount() const { return m_DeletedCount; }
    UInt64 GetShrinkThreshold() const { return m_ShrinkThreshold; }
    UInt64 GetEnlargeThreshold() const { return m_EnlargeThreshold; }
    bool IsShrinkPending() const { return m_ShrinkPending; }
    // How many entries Erase has removed so far: while it stays the same, an
    // entry found earlier is still there.
    UInt64 GetEraseCount() const { return m_EraseCount.load(std::memory_order_relaxed); }

    // -1 and -2 mark free buckets; they are never ids of objects.
    static bool IsReservedKey(InstanceID id) { return static_cast<UInt32>(id - kDeletedKey) < 2; }
    // The words of live bits kept behind bucketCount buckets.
    static UInt64 LiveWordCount(UInt64 bucketCount) { return (bucketCount + 63) / 64; }

private:
    // The first bucket at or after index that holds a live entry, else the
    // bucket count: a walk reads one bit per bucket, 64 at a time, so that
    // the whole-map walks (every object of a class) cost what the live
    // entries do rather than the start-up table's 131072 buckets.
    UInt64 NextLiveBucket(UInt64 index) const
    {
        if (index >= m_BucketCount)
            return m_BucketCount;
        UInt64 word = index >> 6;
        UInt64 bits = m_LiveBits[word] & (~UInt64(0) << (index & 63));
        const UInt64 words = LiveWordCount(m_BucketCount);
        while (bits == 0)
        {
            if (++word == words)
                return m_BucketCount;
            bits = m_LiveBits[word];
        }
        return (word << 6) + static_cast<UInt64>(std::countr_zero(bits));
    }
    void MarkLive(UInt64 index) { m_LiveBits[index >> 6] |= UInt64(1) << (index & 63); }
    void MarkFree(UInt64 index) { m_LiveBits[index >> 6] &= ~(UInt64(1) << (index & 63)); }

    ChunkedBuckets Chunked() const { return ChunkedBuckets{m_Buckets, m_FilledChunks}; }
    // Fills the chunk of the bucket at index before the bucket is stored into.
    void FillChunkOf(UInt64 index);
    void Rebuild(UInt64 requestedSize);
    void ResetThresholds();

    // Header, in the order the engine keeps it.
    UInt64 m_DeletedCount;
    bool m_UseDeletedKey;
    Bucket m_DeletedValue;
    Bucket* m_Buckets;
    UInt64 m_BucketCount;
    UInt64 m_ElementCount; // live plus deleted buckets
    UInt64 m_ShrinkThreshold;
    UInt64 m_EnlargeThreshold;
    bool m_ShrinkPending;
    // No key in the buckets is below this one. Run-time ids only go down, so
    // a new one is known absent and its insertion can stop at the first
    // deleted bucket instead of walking on to an empty one.
    InstanceID m_LowestKey;
    std::atomic<UInt64> m_EraseCount{0};
    // Bit i: bucket i holds a live entry. Kept behind the buckets, in their block.
    UInt64* m_LiveBits = nullptr;
    // Bit c: chunk c of the buckets is filled. Null once every bucket is (a
    // rebuilt table is filled whole). Kept behind the live bits.
    UInt64* m_FilledChunks = nullptr;
};
