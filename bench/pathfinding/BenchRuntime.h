#pragma once
// The runtime every pathfinding benchmark stands on: registries, internal
// calls (the manager asks the engine whether it is playing) and the managed
// runtime without collections, started once per process.
#include "Runtime/core/init/InitCleanupRegistry.h"
#include "Runtime/core/object/InternalCallRegistration.h"
#include "platform/ro2ded/Heap.h"
#include "platform/ro2ded/Runtime.h"

namespace pathfinding_bench
{
inline void StartRuntime()
{
    static const bool started = []
    {
        GetInitCleanupRegistry().RunInitializers();
        if (GetScriptingInternalCallCount() == 0)
            RegisterAllInternalCalls();
        ro2ded::InitializeRuntime("RO2DED Root Domain", "v2.0.50727");
        ro2ded::DisableCollection();
        return true;
    }();
    (void)started;
}
} // namespace pathfinding_bench
