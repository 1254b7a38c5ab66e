#pragma once

#include "Runtime/core/memory/MemorySystem.h"
#include "Runtime/scripting/ScriptingManager.h"

// A record of the managed classes a module's calls use, looked up from the
// loaded assemblies: made and filled on first use, filled again by every
// scripting-manager awake (a new domain has new classes) and dropped with the
// domain's caches. Fill sets each class of the record (null when missing).
template <typename Classes, void (*Fill)(Classes&)> class ScriptingClassCache
{
public:
    static const Classes& Get()
    {
        if (s_Classes == nullptr)
        {
            RegisterScriptingCacheCallbacks(&Build, &Cleanup);
            Build();
        }
        return *s_Classes;
    }

private:
    static void Build()
    {
        if (s_Classes == nullptr)
            s_Classes = RequireAllocation(NewWithLabel<Classes>(kMemScriptManager), "a module's managed class record");
        Fill(*s_Classes);
    }
    static void Cleanup()
    {
        DeleteWithLabel(s_Classes, kMemScriptManager);
        s_Classes = nullptr;
    }

    static inline Classes* s_Classes = nullptr;
};
