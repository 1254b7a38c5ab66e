#include "Runtime/core/object/InstanceIDMap.h"

#include <cstring>
#include <limits>

#include "Runtime/core/memory/MemorySystem.h"

namespace
{
const double kShrinkFactor = 0.2;
const double kEnlargeFactor = 0.5;

UInt64 SmallestPowerOfTwoAtLeast(UInt64 value)
{
    UInt64 size = InstanceIDMap::kMinBucketCount;
    while (size < value)
        size *= 2;
    return size;
}

UInt64 ChunkWordCount(UInt64 count)
{
    return (count / InstanceIDMap::kChunkBuckets + 63) / 64;
}

void FillEmpty(InstanceIDMap::Bucket* buckets, UInt64 count)
{
    for (UInt64 i = 0; i < count; ++i)
        buckets[i] = InstanceIDMap::Bucket{InstanceIDMap::kEmptyKey, nullptr};
}

// The buckets, all empty, with the live bits (all clear) behind them; when
// byChunks, the chunk bits (all clear) behind those, and the buckets left to
// be filled chunk by chunk.
InstanceIDMap::Bucket* AllocateBuckets(UInt64 count, bool byChunks = false)
{
    // Every object is found through the table: it must be had.
    const size_t liveBytes = sizeof(UInt64) * InstanceIDMap::LiveWordCount(count);
    const size_t chunkBytes = byChunks ? sizeof(UInt64) * ChunkWordCount(count) : 0;
    const size_t bytes = sizeof(InstanceIDMap::Bucket) * count + liveBytes + chunkBytes;
    InstanceIDMap::Bucket* buckets = static_cast<InstanceIDMap::Bucket*>(
        RequireAllocation(AllocateWithLabel(bytes, 16, kMemSTL), "the object table"));
    if (!byChunks)
        FillEmpty(buckets, count);
    std::memset(buckets + count, 0, liveBytes + chunkBytes);
    return buckets;
}

UInt64* LiveBitsOf(InstanceIDMap::Bucket* buckets, UInt64 count)
{
    return reinterpret_cast<UInt64*>(buckets + count);
}

// Puts a live entry into a fresh array at the empty bucket its probe path
// reaches first, and marks that bucket live.
void Place(InstanceIDMap::Bucket* buckets, UInt64 count, const InstanceIDMap::Bucket& entry)
{
    const size_t at = InstanceIDMap::Probe::EmptySlotFor(buckets, count, InstanceIDMap::SlotTraits::Hash(entry.key));
    buckets[at] = entry;
    LiveBitsOf(buckets, count)[at >> 6] |= UInt64(1) << (at & 63);
}
} // namespace

InstanceIDMap::InstanceIDMap(UInt64 expectedCount)
    : m_DeletedCount(0), m_UseDeletedKey(false), m_DeletedValue{kDeletedKey, nullptr}, m_Buckets(nullptr),
      m_BucketCount(SmallestPowerOfTwoAtLeast(expectedCount)), m_ElementCount(0), m_ShrinkThreshold(0),
      m_EnlargeThreshold(0), m_ShrinkPending(false), m_LowestKey(std::numeric_limits<InstanceID>::max())
{
    const bool byChunks = m_BucketCount >= kFillByChunksFrom;
    m_Buckets = AllocateBuckets(m_BucketCount, byChunks);
    m_LiveBits = LiveBitsOf(m_Buckets, m_BucketCount);
    if (byChunks)
        m_FilledChunks = m_LiveBits + LiveWordCount(m_BucketCount);
    ResetThresholds();
    m_UseDeletedKey = true;
}

InstanceIDMap::~InstanceIDMap()
{
    FreeWithLabel(m_Buckets, kMemSTL);
}

void InstanceIDMap::FillChunkOf(UInt64 index)
{
    const UInt64 chunk = index / kChunkBuckets;
    UInt64& word = m_FilledChunks[chunk >> 6];
    const UInt64 bit = UInt64(1) << (chunk & 63);
    if (word & bit)
        return;
    FillEmpty(m_Buckets + chunk * kChunkBuckets, kChunkBuckets);
    __atomic_store_n(&word, word | bit, __ATOMIC_RELEASE);
}

void InstanceIDMap::ResetThresholds()
{
    m_ShrinkThreshold = static_cast<UInt64>(static_cast<double>(m_BucketCount) * kShrinkFactor);
    m_EnlargeThreshold = static_cast<UInt64>(static_cast<double>(m_BucketCount) * kEnlargeFactor);
}

std::pair<InstanceIDMap::iterator, bool> InstanceIDMap::Insert(InstanceID id, Object* object)
{
    if (IsReservedKey(id))
        return {end(), false};
    // Reserve(1) inline for what almost every insertion finds: a pending
    // shrink that does not apply (every erasure leaves one) and room.
    if (m_ShrinkPending && !(size() < m_ShrinkThreshold && m_BucketCount > kMinBucketCount))
        m_ShrinkPending = false;
    if (m_ShrinkPending || m_ElementCount + 1 > m_EnlargeThreshold)
        Reserve(1);
    const bool absent = id < m_LowestKey;
    if (absent)
        m_LowestKey = id;
    // The id goes to the first deleted bucket of its path, else to the empty
    // one that ends it; whether it is further on is only in question when it
    // may be present.
    const UInt64 hash = SlotTraits::Hash(id);
    size_t at;
    if (m_FilledChunks != nullptr) [[unlikely]]
    {
        if (absent)
            at = ChunkedProbe::FreeSlotFor(Chunked(), m_BucketCount, hash);
        else
        {
            const ChunkedProbe::Place place = ChunkedProbe::FindForInsert(Chunked(), m_BucketCount, id, hash);
            if (place.found)
                return {iterator(m_Buckets + place.index, this), false};
            at = place.index;
        }
        FillChunkOf(at);
    }
    else if (absent)
        at = Probe::FreeSlotFor(m_Buckets, m_BucketCount, hash);
    else
    {
        const Probe::Place place = Probe::FindForInsert(m_Buckets, m_BucketCount, id, hash);
        if (place.found)
            return {iterator(m_Buckets + place.index, this), false};
        at = place.index;
    }
    Bucket* bucket = m_Buckets + at;
    if (bucket->key == kDeletedKey)
        --m_DeletedCount;
    else
        ++m_ElementCount;
    *bucket = Bucket{id, object};
    MarkLive(at);
    return {iterator(bucket, this), true};
}

bool InstanceIDMap::Erase(InstanceID id)
{
    iterator it = Find(id);
    if (it == end())
        return false;
    *it.m_Bucket = m_DeletedValue;
    MarkFree(static_cast<UInt64>(it.m_Bucket - m_Buckets));
    ++m_DeletedCount;
    m_ShrinkPending = true;
    // Writers hold the object lock, so the count has one writer at a time: a
    // plain store publishes it without a locked read-modify-write.
    m_EraseCount.store(m_EraseCount.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
    return true;
}

void InstanceIDMap::Reserve(UInt64 additionalCount)
{
    if (m_ShrinkPending)
    {
        UInt64 live = size();
        if (live < m_ShrinkThreshold && m_BucketCount > kMinBucketCount)
        {
            UInt64 newSize = m_BucketCount / 2;
            while (newSize > kMinBucketCount &&
                   static_cast<double>(live) < kShrinkFactor * static_cast<double>(newSize))
                newSize /= 2;
            Rebuild(newSize);
        }
        m_ShrinkPending = false;
    }

    if (m_ElementCount + additionalCount <= m_EnlargeThreshold)
        return;

    UInt64 wanted = m_ElementCount + additionalCount;
    UInt64 size = kMinBucketCount;
    while (!(static_cast<double>(wanted) < kEnlargeFactor * static_cast<double>(size)))
        size *= 2;
    if (size <= m_BucketCount)
        return;

    UInt64 liveWanted = this->size() + additionalCount;
    size = kMinBucketCount;
    while (!(static_cast<double>(liveWanted) < kEnlargeFactor * static_cast<double>(size)))
        size *= 2;
    Rebuild(size);
}

void InstanceIDMap::Rebuild(UInt64 requestedSize)
{
    UInt64 live = size();
    UInt64 newCount = SmallestPowerOfTwoAtLeast(requestedSize);
    while (newCount <= 2 * live)
        newCount *= 2;

    // A table that only sheds its deleted buckets keeps its array when its
    // few live entries fit aside: objects made and deleted in turn rebuild a
    // small table every few pairs. They go back in old bucket order, as into
    // a new array, so every entry lands where it would there.
    const UInt64 kLiveKeptAside = 64;
    Bucket aside[kLiveKeptAside];
    const bool inPlace = newCount == m_BucketCount && live <= kLiveKeptAside;
    Bucket* buckets = nullptr;
    if (inPlace)
    {
        UInt64 kept = 0;
        for (UInt64 i = NextLiveBucket(0); i < m_BucketCount && kept < live; i = NextLiveBucket(i + 1))
            aside[kept++] = m_Buckets[i];
        buckets = m_Buckets;
        FillEmpty(buckets, newCount);
        std::memset(m_LiveBits, 0, sizeof(UInt64) * InstanceIDMap::LiveWordCount(newCount));
        for (UInt64 i = 0; i < kept; ++i)
            Place(buckets, newCount, aside[i]);
    }
    else
    {
        // The old entries are found through their live bits: shrinking the
        // start-up table reads its few entries, not its every bucket.
        buckets = AllocateBuckets(newCount);
        for (UInt64 i = NextLiveBucket(0); i < m_BucketCount; i = NextLiveBucket(i + 1))
            Place(buckets, newCount, m_Buckets[i]);
    }

    Bucket* oldBuckets = m_Buckets;
    m_Buckets = buckets;
    m_LiveBits = LiveBitsOf(buckets, newCount);
    m_FilledChunks = nullptr;
    m_BucketCount = newCount;
    m_ElementCount = live;
    m_DeletedCount = 0;
    ResetThresholds();
    if (!inPlace)
        FreeWithLabel(oldBuckets, kMemSTL);
}
