#pragma once

#include "Runtime/core/Types.h"
#include "Runtime/core/object/InstanceID.h"

// The process-wide count of references to assets by instance id: an asset
// with a count stays known as in use (animation playables hold one for each
// clip they play). Created when the init/cleanup registry runs its
// initializers; before that and after the cleanups every call does nothing.
class AssetReferenceStorage
{
public:
    // Adds one reference to the asset; id 0 is ignored.
    static void Retain(InstanceID id);
    // Drops one reference; at zero the asset's entry goes. An id without an
    // entry is ignored.
    static void Release(InstanceID id);
    // The references held to the asset (0 without an entry).
    static SInt32 GetCount(InstanceID id);
};

// A counted handle on an asset by its instance id (0: none). Giving it an id
// adds a reference; destroying it drops that reference.
class AssetReference
{
public:
    AssetReference() : m_InstanceID(kInstanceIDNone) {}
    explicit AssetReference(InstanceID id);
    AssetReference(AssetReference&& other) noexcept : m_InstanceID(other.m_InstanceID)
    {
        other.m_InstanceID = kInstanceIDNone;
    }
    AssetReference& operator=(AssetReference&& other) noexcept;
    AssetReference(const AssetReference&) = delete;
    AssetReference& operator=(const AssetReference&) = delete;
    ~AssetReference();

    InstanceID GetInstanceID() const { return m_InstanceID; }

private:
    InstanceID m_InstanceID;
};
