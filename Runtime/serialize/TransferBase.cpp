#include "Runtime/serialize/TransferBase.h"

#include "Runtime/core/object/PersistentManager.h"

void InstanceIDToStoredReference(InstanceID id, SInt32 flags, SInt32& fileID, SInt64& pathID)
{
    if ((flags & kSerializeForFile) == 0)
    {
        fileID = id;
        pathID = 0;
        return;
    }
    SerializedObjectIdentifier identifier;
    PersistentManager* manager = GetPersistentManagerPtr();
    if (manager == nullptr || !manager->InstanceIDToSerializedObjectIdentifier(id, identifier))
        identifier = SerializedObjectIdentifier();
    fileID = identifier.serializedFileIndex;
    pathID = identifier.localIdentifierInFile;
}

InstanceID StoredReferenceToInstanceID(SInt32 fileID, SInt64 pathID, SInt32 flags)
{
    if ((flags & kSerializeForFile) == 0)
        return fileID;
    if (pathID == 0)
        return kInstanceIDNone;
    PersistentManager* manager = GetPersistentManagerPtr();
    if (manager == nullptr)
        return kInstanceIDNone;
    SerializedObjectIdentifier identifier;
    identifier.serializedFileIndex = fileID;
    identifier.localIdentifierInFile = pathID;
    return manager->SerializedObjectIdentifierToInstanceID(identifier);
}
