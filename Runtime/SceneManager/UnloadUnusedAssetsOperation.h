#pragma once

#include "Runtime/SceneManager/PreloadManagerOperation.h"

// Closes the serialized files nothing needs on the loading thread, then
// collects unreferenced assets on the main thread. It must not overlap the
// next operation.
class UnloadUnusedAssetsOperation : public PreloadManagerOperation
{
public:
    explicit UnloadUnusedAssetsOperation(int mode) : m_Mode(mode) {}

    void Perform() override;
    void IntegrateMainThread() override;
    bool AllowParallelExecution() override { return false; }

private:
    int m_Mode;
};

// Queues the operation and returns it with the caller's reference.
UnloadUnusedAssetsOperation* CreateUnloadUnusedAssetsOperation(int mode);

// The main-thread collection of unreferenced assets belongs to the object
// layer; it installs itself here. Null: nothing is collected.
typedef void (*GarbageCollectSharedAssetsFunction)(int mode);
void SetGarbageCollectSharedAssetsFunction(GarbageCollectSharedAssetsFunction function);
