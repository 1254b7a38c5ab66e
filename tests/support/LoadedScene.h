#pragma once

#include <vector>

#include "Runtime/BaseClasses/AwakeFromLoadQueue.h"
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
