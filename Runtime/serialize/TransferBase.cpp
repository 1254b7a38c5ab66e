#include "Runtime/serialize/TransferBase.h"

#include "Runtime/core/object/Object.h"
#include "Runtime/core/object/PersistentManager.h"

void InstanceIDToStoredReference(InstanceID id, SInt32 flags, SInt32& fileID, SInt64& pathID)
{
    if ((flags & kSerializeForFile) == 0)
    {
        fileID = id;
        pathID = 0;
        return;
    }
    // (0, 0) for the null reference and for objects that belong to no file.
    SerializedObjectIdentifier identifier;
    InstanceIDToSerializedIdentifier(id, identifier);
    fileID = identifier.serializedFileIndex;
    pathID = identifier.localIdentifierInFile;
}

InstanceID StoredReferenceToInstanceID(SInt32 fileID, SInt64 pathID, SInt32 flags)
{
    if ((flags & kSerializeForFile) == 0)
        return fileID;
    // Local identifier 0 names no object: no mapping is made for it.
    if (pathID == 0)
        return kInstanceIDNone;
    SerializedObjectIdentifier identifier;
    identifier.serializedFileIndex = fileID;
    identifier.localIdentifierInFile = pathID;
    return SerializedIdentifierToInstanceID(identifier);
}
