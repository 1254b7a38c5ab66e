/*
 * Maps instance ids to reference counts and marks every id in the table when the shared-asset
 * collection calls back. AssetReference turns its lifetime into Retain and Release calls on that
 * one table, which the static holder owns. Entries are erased when their count reaches zero, so
 * the marking pass can treat presence as being in use and ignore the count.
 */
#include "Runtime/core/utilities/AssetReference.h"

#include <sparsehash/dense_hash_map>

#include "Runtime/core/callbacks/GlobalCallbacks.h"
#include "Runtime/core/init/StaticObjectHolder.h"
#include "Runtime/core/object/GarbageCollectorMarker.h"
#include "Runtime/core/object/IntegerHash.h"

namespace
{
struct InstanceIDHash
{
    // The table takes its bucket from the low bits of the hash; run-time ids are even, so unmixed
    // they would crowd into half of the starting buckets.
    size_t operator()(InstanceID id) const { return JenkinsIntegerHash(static_cast<UInt32>(id)); }
};

// Instance ids are 0 (none), positive (loaded from files) or negative and
// even (made at run time), so 0 and an odd negative value are never keys.
const InstanceID kEmptyKey = 0;
const InstanceID kDeletedKey = -1;

struct ReferenceCounts
{
    // Every counted asset is a root of the unreferenced-asset collection.
    ReferenceCounts()
    {
        counts.set_empty_key(kEmptyKey);
        counts.set_deleted_key(kDeletedKey);
        GetGlobalCallbacks().garbageCollectSharedAssets.Register(nullptr, &MarkAll, this);
    }
    // Must pass the same function and user data as the registration; a callback left behind would
    // walk a destroyed table.
    ~ReferenceCounts() { GetGlobalCallbacks().garbageCollectSharedAssets.Unregister(&MarkAll, this); }

    static void MarkAll(void* userData, GarbageCollectorMarker* marker)
    {
        for (const auto& entry : static_cast<ReferenceCounts*>(userData)->counts)
            marker->MarkInstanceID(entry.first);
    }

    google::dense_hash_map<InstanceID, SInt32, InstanceIDHash> counts;
};

StaticObjectHolder<ReferenceCounts> gAssetReferenceStorage(kMemAssetReference, "AssetReferenceStorage", "",
                                                           kStaticObjectCreateAtInit, 0);

// dense_hash_map reserves both markers, so neither may reach find or operator[].
bool IsKey(InstanceID id)
{
    return id != kEmptyKey && id != kDeletedKey;
}
} // namespace

void AssetReferenceStorage::Retain(InstanceID id)
{
    ReferenceCounts* storage = gAssetReferenceStorage.Get();
    if (storage == nullptr || !IsKey(id))
        return;
    // operator[] starts a new entry at 0, so the first Retain leaves 1.
    ++storage->counts[id];
}

void AssetReferenceStorage::Release(InstanceID id)
{
    ReferenceCounts* storage = gAssetReferenceStorage.Get();
    if (storage == nullptr || !IsKey(id))
        return;
    auto found = storage->counts.find(id);
    if (found == storage->counts.end())
        return;
    if (--found->second <= 0)
        storage->counts.erase(found);
}

SInt32 AssetReferenceStorage::GetCount(InstanceID id)
{
    ReferenceCounts* storage = gAssetReferenceStorage.Get();
    if (storage == nullptr || !IsKey(id))
        return 0;
    auto found = storage->counts.find(id);
    return found != storage->counts.end() ? found->second : 0;
}

AssetReference::AssetReference(InstanceID id) : m_InstanceID(id)
{
    if (m_InstanceID != kInstanceIDNone)
        AssetReferenceStorage::Retain(m_InstanceID);
}

AssetReference& AssetReference::operator=(AssetReference&& other) noexcept
{
    // Self-assignment would release the id and then clear it. Otherwise, with 10 here and 12 in
    // other, 10 loses one reference, 12 keeps its count and other is left with none to release.
    if (this != &other)
    {
        if (m_InstanceID != kInstanceIDNone)
            AssetReferenceStorage::Release(m_InstanceID);
        m_InstanceID = other.m_InstanceID;
        other.m_InstanceID = kInstanceIDNone;
    }
    return *this;
}

AssetReference::~AssetReference()
{
    if (m_InstanceID != kInstanceIDNone)
        AssetReferenceStorage::Release(m_InstanceID);
}
