#include "Runtime/scripting/ScriptingRuntime.h"

#include <clocale>

#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/object/ScriptingGCHandle.h"
#include "Runtime/scripting/ScriptingMarshalling.h"
#include "platform/ro2ded/GCHandle.h"
#include "platform/ro2ded/Heap.h"
#include "platform/ro2ded/Runtime.h"
#include "platform/ro2ded/Threads.h"

namespace
{
UInt32 AcquireHandle(ScriptingObjectPtr object, ScriptingGCHandleWeakness weakness)
{
    Ro2DedObject* target = static_cast<Ro2DedObject*>(object);
    return weakness == kGCHandleStrong ? ro2ded::GCHandleNew(target) : ro2ded::GCHandleNewWeak(target);
}

void ReleaseHandle(UInt32 handle)
{
    ro2ded::GCHandleFree(handle);
}

ScriptingObjectPtr GetHandleTarget(UInt32 handle)
{
    return ro2ded::GCHandleGetTarget(handle);
}

void ClearNativeObject(ScriptingObjectPtr wrapper)
{
    SetCachedNativePtr(wrapper, nullptr);
}

const ScriptingGCHandleCallbacks kHandleCallbacks = {&AcquireHandle, &ReleaseHandle, &GetHandleTarget,
                                                     &ClearNativeObject};

// Functions shut-down calls, each added once.
struct ReleaseList
{
    static constexpr int kMax = 8;
    void (*functions[kMax])() = {};
    int count = 0;

    void Add(void (*release)(), const char* fullMessage)
    {
        for (int i = 0; i < count; ++i)
            if (functions[i] == release)
                return;
        if (count == kMax)
        {
            ErrorString(fullMessage);
            return;
        }
        functions[count++] = release;
    }
    void RunAll() const
    {
        for (int i = 0; i < count; ++i)
            functions[i]();
    }
};
ReleaseList gStaticsReleases;
ReleaseList gShutdownReleases;
} // namespace

void AddScriptingStaticsRelease(void (*release)())
{
    gStaticsReleases.Add(release, "Too many managed statics releases");
}

void AddScriptingShutdownRelease(void (*release)())
{
    gShutdownReleases.Add(release, "Too many shut-down releases of managed-owned records");
}

bool InitializeScriptingRuntime(const char* assembliesPath, const char* configPath, int argc, const char* argv[])
{
    RegisterAllInternalCalls();
    ro2ded::SetRuntimeOption(ro2ded::kRuntimeOptionFinalizeOnShutdown, 0);
    ro2ded::SetCommandLineArguments(argc, argv);
    ro2ded::SetAssembliesPath(assembliesPath);
    ro2ded::SetConfigDirectory(configPath);
    setlocale(LC_ALL, "");
    if (ro2ded::InitializeRuntime("RO2DED Root Domain", "v2.0.50727") == nullptr)
        return false;
    SetScriptingGCHandleCallbacks(&kHandleCallbacks);
    return true;
}

void FinalizeScriptingGarbage()
{
    if (ro2ded::IsRuntimeRunning() && ro2ded::IsCurrentThreadAttached())
    {
        ro2ded::CollectGarbage();
        ro2ded::RunPendingFinalizers();
    }
}

void CleanupScriptingRuntime()
{
    // The engine is gone by now; the managed wrappers that became garbage
    // still hold native records (operations with their web requests and
    // buffers, coroutine records) that only their finalizers give back, so
    // one last collection runs them before the runtime stops. Objects kept
    // in statics are let go of first, so that they are garbage too.
    if (ro2ded::IsRuntimeRunning() && ro2ded::IsCurrentThreadAttached())
        gStaticsReleases.RunAll();
    FinalizeScriptingGarbage();
    // What that collection still took for reachable (a stale word on a stack
    // is enough for a conservative collector) is given back here.
    gShutdownReleases.RunAll();
    SetManagedStackTraceExtractor(nullptr);
    SetScriptingGCHandleCallbacks(nullptr);
    ro2ded::CleanupRuntime();
}
