#pragma once

#include <functional>
#include <map>

#include "Runtime/core/Types.h"
#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/core/memory/LabelAllocator.h"
#include "Runtime/core/object/InstanceID.h"
#include "Runtime/core/object/PersistentManager.h"

// Ordered by file index, then local identifier.
struct SerializedObjectIdentifierLess
{
    bool operator()(const SerializedObjectIdentifier& a, const SerializedObjectIdentifier& b) const
    {
        if (a.serializedFileIndex != b.serializedFileIndex)
            return a.serializedFileIndex < b.serializedFileIndex;
        return a.localIdentifierInFile < b.localIdentifierInFile;
    }
};

// Gives every object stored in a file a positive, even instance id and
// remembers the pairing both ways. While a scene file loads, its ids come
// from one preallocated dense range (base + 2 x local identifier) instead of
// the maps. No lock of its own: the persistent manager's main lock guards it.
class InstanceIDRemapper
{
public:
    typedef std::map<SerializedObjectIdentifier, InstanceID, SerializedObjectIdentifierLess,
                     LabelAllocator<std::pair<const SerializedObjectIdentifier, InstanceID>, kMemSerialization>>
        IdentifierToID;
    typedef std::map<InstanceID, SerializedObjectIdentifier, std::less<InstanceID>,
                     LabelAllocator<std::pair<const InstanceID, SerializedObjectIdentifier>, kMemSerialization>>
        IDToIdentifier;

    InstanceIDRemapper();

    // 0 for file index -1; the preallocated id while the file's range is
    // active; else the known id or a new one (highestInstanceID + 2).
    InstanceID GetOrCreateInstanceID(const SerializedObjectIdentifier& identifier);
    // False with (-1, 0) when no file holds the id.
    bool LookupIdentifier(InstanceID id, SerializedObjectIdentifier& identifier) const;
    // Removes one mapping (both directions); false when the id had none.
    bool Remove(InstanceID id);
    // Removes every entry of the file from both maps, collecting their ids.
    void RemoveFile(int serializedFileIndex, dynamic_array<InstanceID>* ids);

    // Reserves the dense range [highestInstanceID + 2, + 2 x maxLocalIdentifier]
    // for the file and makes it active; returns the base, or 0 (nothing
    // changed) when the range does not fit the id type.
    InstanceID PreallocateIDs(SInt64 maxLocalIdentifier, int serializedFileIndex);
    void ClearPreallocatedIDs();
    bool IsPreallocationActive() const { return m_PreallocatedFileIndex != -1; }

    InstanceID GetHighestInstanceID() const { return m_HighestInstanceID; }
    void SetHighestInstanceID(InstanceID id) { m_HighestInstanceID = id; }

    const IdentifierToID& GetIdentifierToID() const { return m_IdentifierToID; }

private:
    IdentifierToID m_IdentifierToID;
    IDToIdentifier m_IDToIdentifier;
    InstanceID m_HighestInstanceID;
    InstanceID m_PreallocatedBase;
    InstanceID m_PreallocatedEnd;
    int m_PreallocatedFileIndex;
};
