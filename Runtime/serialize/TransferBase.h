#pragma once

#include "Runtime/core/Types.h"
#include "Runtime/core/memory/MemoryLabel.h"
#include "Runtime/core/object/InstanceID.h"
#include "Runtime/serialize/SerializeTraits.h"

// The common header of every transfer backend.
class TransferBase
{
public:
    explicit TransferBase(SInt32 flags = 0, MemoryLabel label = kMemSerialization)
        : m_Flags(flags), m_UserData(nullptr), m_MemLabel(label)
    {
    }

    SInt32 GetFlags() const { return m_Flags; }
    void SetFlags(SInt32 flags) { m_Flags = flags; }
    bool IsSerializingForFile() const { return (m_Flags & kSerializeForFile) != 0; }
    void* GetUserData() const { return m_UserData; }
    void SetUserData(void* userData) { m_UserData = userData; }
    MemoryLabel GetMemoryLabel() const { return m_MemLabel; }

    // Defaults that backends override where they do something.
    void SetVersion(int) {}
    bool IsCurrentVersion() const { return true; }
    bool IsStoredVersion(int) const { return false; }
    bool IsStoredVersionAtMost(int) const { return false; }

protected:
    SInt32 m_Flags;
    void* m_UserData;
    MemoryLabel m_MemLabel;
};

// The stored (file ID, path ID) of a reference, and back. With
// kSerializeForFile the persistent manager maps between the pair and the
// instance id; without it the file ID carries the instance id.
void InstanceIDToStoredReference(InstanceID id, SInt32 flags, SInt32& fileID, SInt64& pathID);
InstanceID StoredReferenceToInstanceID(SInt32 fileID, SInt64 pathID, SInt32 flags);
