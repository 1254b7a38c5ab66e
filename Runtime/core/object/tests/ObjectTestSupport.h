/*
 * Provides a fake persistent manager and a scope guard that installs it. The fake logs the ids it
 * is asked to load, read, look up or unpersist, and answers from public fields that a test fills
 * beforehand; with the defaults it finds nothing. Tests declare the manager before the guard, so
 * that it is still alive when the guard puts the previous one back.
 */
#pragma once

#include <vector>

#include "Runtime/core/object/Object.h"
#include "Runtime/core/object/PersistentManager.h"
#include "tests/support/ObjectWorld.h"

// A persistent manager that records what it is asked and answers from a
// table of prepared objects.
class RecordingPersistentManager : public PersistentManager
{
public:
    struct Unpersist
    {
        InstanceID id;
        UnpersistMode mode;
    };

    bool InstanceIDToSerializedObjectIdentifier(InstanceID id, SerializedObjectIdentifier& identifier) override
    {
        // On a miss the output is left untouched, so any clearing of it must come from the caller.
        if (id != fileObjectID)
            return false;
        identifier = fileIdentifier;
        return true;
    }
    InstanceID SerializedObjectIdentifierToInstanceID(const SerializedObjectIdentifier& identifier) override
    {
        // Both parts have to match; the same local identifier in another file gives 0.
        return identifier.serializedFileIndex == fileIdentifier.serializedFileIndex &&
                       identifier.localIdentifierInFile == fileIdentifier.localIdentifierInFile
                   ? fileObjectID
                   : 0;
    }
    void MakeObjectUnpersistent(InstanceID id, UnpersistMode mode) override { unpersisted.push_back({id, mode}); }
    Object* LoadObject(InstanceID id) override
    {
        // Logged before the answer is chosen, so ids that cannot be loaded show up in the log as
        // well.
        loads.push_back(id);
        return id == loadableID ? loadableObject : nullptr;
    }
    Object* ReadObjectThreaded(InstanceID id) override
    {
        threadedReads.push_back(id);
        return id == loadableID ? loadableObject : nullptr;
    }
    Object* GetPreparingObject(InstanceID id) override
    {
        preparingLookups.push_back(id);
        return id == preparingID ? preparingObject : nullptr;
    }
    // Answers without logging and without counting as a load.
    bool IsObjectAvailable(InstanceID id) override { return id == loadableID; }

    std::vector<Unpersist> unpersisted;
    std::vector<InstanceID> loads;
    std::vector<InstanceID> threadedReads;
    std::vector<InstanceID> preparingLookups;
    InstanceID loadableID = 0;
    // Not owned: the test that creates the prepared objects also deletes them.
    Object* loadableObject = nullptr;
    InstanceID preparingID = 0;
    Object* preparingObject = nullptr;
    InstanceID fileObjectID = 0;
    SerializedObjectIdentifier fileIdentifier;
};

// Installs a persistent manager for a scope.
class ScopedPersistentManager
{
public:
    // The member initialiser reads the current manager before the body replaces it. Nested guards
    // therefore unwind in reverse order, each restoring what it found.
    explicit ScopedPersistentManager(PersistentManager* manager) : m_Previous(GetPersistentManagerPtr())
    {
        SetPersistentManager(manager);
    }
    ~ScopedPersistentManager() { SetPersistentManager(m_Previous); }

private:
    PersistentManager* m_Previous;
};
