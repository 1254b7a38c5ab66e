#include "Runtime/SceneManager/UnloadUnusedAssetsOperation.h"

#include "Runtime/SceneManager/PreloadManager.h"
#include "Runtime/SerializedFile/PersistentManager.h"

namespace
{
GarbageCollectSharedAssetsFunction gGarbageCollect = nullptr;
}

void SetGarbageCollectSharedAssetsFunction(GarbageCollectSharedAssetsFunction function)
{
    gGarbageCollect = function;
}

void UnloadUnusedAssetsOperation::Perform()
{
    if (PathNamePersistentManager* manager = GetPersistentManagerIfExists())
        manager->UnloadUnusedStreams();
}

void UnloadUnusedAssetsOperation::IntegrateMainThread()
{
    if (gGarbageCollect != nullptr)
        gGarbageCollect(m_Mode);
    SetProgress(1.0f);
}

UnloadUnusedAssetsOperation* CreateUnloadUnusedAssetsOperation(int mode)
{
    UnloadUnusedAssetsOperation* operation = new UnloadUnusedAssetsOperation(mode);
    GetPreloadManager().AddToQueue(operation);
    return operation;
}
