/*
 * Turns a resource path into a queued load: an installed collector supplies the ids, duplicates
 * are dropped, and the operation goes to the preload manager.
 */
#include "Runtime/SceneManager/LoadResourceOperation.h"

#include <set>

#include "Runtime/SceneManager/PreloadManager.h"

namespace
{
CollectResourceInstanceIDsFunction gCollectResources = nullptr;
}

void SetCollectResourceInstanceIDsFunction(CollectResourceInstanceIDsFunction function)
{
    gCollectResources = function;
}

LoadResourceOperation* CreateLoadResourceOperation(const core::string& path)
{
    LoadResourceOperation* operation = new LoadResourceOperation();
    if (gCollectResources != nullptr)
    {
        dynamic_array<InstanceID> found(kMemTempAlloc);
        gCollectResources(path, found);
        std::set<InstanceID> seen;
        dynamic_array<InstanceID>& ids = operation->GetInstanceIDs();
        for (InstanceID id : found)
        {
            // Keeps first occurrences in order and drops null ids: 7, 0, 9, 7 becomes 7, 9.
            if (id != kInstanceIDNone && seen.insert(id).second)
                ids.push_back(id);
        }
    }
    // Queued last, since Perform reads and clears the id list on the loading thread.
    GetPreloadManager().AddToQueue(operation);
    return operation;
}
