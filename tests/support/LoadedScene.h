#pragma once

#include <vector>

#include "Runtime/BaseClasses/AwakeFromLoadQueue.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/SerializedFile/PersistentManager.h"
#include "Runtime/core/object/Object.h"

// Loads every object of a scene file written by the test and wakes them as
// the scene loader does; the loaded objects in the order of locals (null
// where one did not load), none when the file did not load.
inline std::vector<Object*> LoadAndWakeSceneObjects(const char* path, const SInt64* locals, int count)
{
    std::vector<InstanceID> ids(static_cast<size_t>(count));
    std::vector<Object*> loaded;
    if (GetPersistentManager().LoadFileCompletely(path, locals, ids.data(), count, true, nullptr) != 0)
        return loaded;
    dynamic_array<ExtractedQueuedObject> groups[kWakeUpGroupCount];
    GetPersistentManager().ExtractQueuedObjects(ids.data(), count, groups);
    AwakeFromLoadQueue queue(kMemTempAlloc);
    for (dynamic_array<ExtractedQueuedObject>& group : groups)
        for (ExtractedQueuedObject& entry : group)
            queue.Add(*entry.object, entry.type);
    queue.RegisterObjects();
    queue.CheckConsistencyAndAwake(kDidLoadFromDiskAwakeFromLoad, true);
    for (InstanceID id : ids)
        loaded.push_back(GetInstanceIDMap()->FindObject(id));
    return loaded;
}

// Deletes what LoadAndWakeSceneObjects loaded, game objects with their
// hierarchies first; before the persistent manager that knows their file.
inline void DeleteLoadedSceneObjects(const std::vector<Object*>& loaded)
{
    std::vector<InstanceID> ids;
    for (Object* object : loaded)
        if (object != nullptr)
            ids.push_back(object->GetInstanceID());
    for (InstanceID id : ids)
        if (Object* object = GetInstanceIDMap()->FindObject(id); object != nullptr && object->Is<GameObject>())
            DestroyGameObjectHierarchy(*static_cast<GameObject*>(object));
    for (InstanceID id : ids)
        if (Object* object = GetInstanceIDMap()->FindObject(id))
            Object::Delete(object);
}
