#pragma once

#include "Runtime/core/Types.h"
#include "Runtime/core/object/InstanceID.h"
#include "Runtime/core/strings/CoreString.h"

class Object;
struct TypeRecord;

// The place of a persistent object: its file and its identifier in it.
struct SerializedObjectIdentifier
{
    SInt32 serializedFileIndex = 0;
    SInt64 localIdentifierInFile = 0;
};

// How the manager forgets an object.
enum UnpersistMode
{
    // Only removes the id mapping.
    kDontDestroyFromFile = 0,
    // Also records the object as destroyed in its file.
    kDestroyFromFile = 1,
};

// What the object model asks of the manager that loads objects from
// serialized files. The file system module provides the implementation and
// installs it with SetPersistentManager; until then there is none and every
// user takes the path for objects that are not in a file. All operations are
// thread-safe through the manager's own lock.
class PersistentManager
{
public:
    virtual ~PersistentManager() {}

    // (file index, local identifier) of a persistent object; false and (0, 0)
    // for id 0 and ids that belong to no file.
    virtual bool InstanceIDToSerializedObjectIdentifier(InstanceID id, SerializedObjectIdentifier& identifier) = 0;
    // The id of a persistent object, creating the mapping (and a new positive
    // id) when needed.
    virtual InstanceID SerializedObjectIdentifierToInstanceID(const SerializedObjectIdentifier& identifier) = 0;
    // Forgets an object's id; clears the object's persistent flag when it is
    // loaded.
    virtual void MakeObjectUnpersistent(InstanceID id, UnpersistMode mode) = 0;
    // Loads the object with that id; null when it cannot.
    virtual Object* LoadObject(InstanceID id) = 0;
    // Lookup of the loading thread: the loaded object, else one being
    // prepared, else the object read from its file on the calling thread.
    virtual Object* ReadObjectThreaded(InstanceID id) = 0;
    // An object the loader has produced but not integrated yet; never loads.
    virtual Object* GetPreparingObject(InstanceID id) = 0;
    // Whether the id names an object of a loadable class in a readable file.
    virtual bool IsObjectAvailable(InstanceID id) = 0;
    // The file a persistent object (or one of the last scene load) is from.
    virtual core::string GetStoredPath(InstanceID id);
    // The path of the file whose objects the calling thread is reading now;
    // empty outside a read.
    virtual core::string GetReadingPath();
    // A reference expecting the class `expected` found the object with that
    // id to be of the class `found`: the manager names the object's file
    // (nothing for objects that are in no file).
    virtual void ReportReferenceOfAnotherClass(InstanceID id, const TypeRecord* found, const TypeRecord* expected);
};

// Null while no manager is installed.
PersistentManager* GetPersistentManagerPtr();
void SetPersistentManager(PersistentManager* manager);
