#include "Runtime/core/modules/ModuleCallbacks.h"

#include "Runtime/core/init/InitCleanupRegistry.h"
#include "Runtime/core/init/StaticObjectHolder.h"

namespace
{
// Modules may ask for the record from their own static constructors, which can
// run before this unit's: the holder is built on first use.
StaticObjectHolder<ModuleCallbacks>& GetModuleCallbacksHolder()
{
    static StaticObjectHolder<ModuleCallbacks> holder(kMemManager, "", "", kStaticObjectCreateOnAccess, 0);
    return holder;
}

// Makes sure the holder's cleanup is registered during static construction
// even when nothing asks for the record then.
[[maybe_unused]] StaticObjectHolder<ModuleCallbacks>& gModuleCallbacksHolder = GetModuleCallbacksHolder();
} // namespace

ModuleCallbacks* GetModuleCallbacks()
{
    return GetModuleCallbacksHolder().GetOrCreate();
}

void InitializeModules(ModuleCallbacks* callbacks)
{
    if (callbacks->initialized)
        return;
    RegisterAllModules();
    GetInitCleanupRegistry().RunInitializers();
    callbacks->afterInit.Invoke(callbacks);
    callbacks->initialized = true;
}

void RegisterAllModules()
{
    // The engine modules add their registration calls here as they are built.
}
