#include "Runtime/scripting/CoreScriptingClasses.h"

#include <atomic>
#include <mutex>
#include <new>

#include "Runtime/core/memory/MemorySystem.h"
#include "Runtime/scripting/ScriptingLookup.h"
#include "Runtime/scripting/ScriptingManager.h"

namespace
{
// Published only once filled, so a thread that finds it set reads a whole
// record; the first build on demand is serialised by the mutex.
std::atomic<CoreScriptingClasses*> gCoreScriptingClasses{nullptr};
std::mutex gCoreScriptingClassesFirstBuild;

void BuildCoreScriptingClasses()
{
    // The block is reused by later builds; each build starts from a clear one.
    CoreScriptingClasses* block = gCoreScriptingClasses.load(std::memory_order_acquire);
    if (block == nullptr)
        block = new (RequireAllocation(AllocateWithLabel(sizeof(CoreScriptingClasses), 16, kMemScriptManager),
                                       "the core scripting classes")) CoreScriptingClasses();
    else
        *block = CoreScriptingClasses();
    char* base = reinterpret_cast<char*>(block);
    const char* assembly = "DazazEngine.dll";
    for (const CoreScriptingClassEntry& entry : kCoreScriptingClassEntries)
    {
        void* slot = base + entry.offset;
        switch (entry.kind)
        {
        case CoreScriptingClassEntry::kOptionalClass:
            *static_cast<ScriptingClassPtr*>(slot) = FindScriptingClass(assembly, entry.namespaze, entry.className);
            break;
        case CoreScriptingClassEntry::kRequiredClass:
            *static_cast<ScriptingClassPtr*>(slot) = RequireScriptingClass(assembly, entry.namespaze, entry.className);
            break;
        case CoreScriptingClassEntry::kRequiredMethod:
            *static_cast<ScriptingMethodPtr*>(slot) =
                RequireScriptingMethod(assembly, entry.namespaze, entry.className, entry.methodName);
            break;
        case CoreScriptingClassEntry::kOptionalMethod:
            *static_cast<ScriptingMethodPtr*>(slot) =
                FindScriptingMethod(assembly, entry.namespaze, entry.className, entry.methodName);
            break;
        }
    }
    gCoreScriptingClasses.store(block, std::memory_order_release);
}

void CleanupCoreScriptingClasses()
{
    CoreScriptingClasses* block = gCoreScriptingClasses.exchange(nullptr, std::memory_order_acq_rel);
    if (block == nullptr)
        return;
    block->~CoreScriptingClasses();
    FreeWithLabel(block, kMemScriptManager);
}
} // namespace

void RegisterCoreScriptingClassesBuilder()
{
    RegisterScriptingCacheCallbacks(&BuildCoreScriptingClasses, &CleanupCoreScriptingClasses);
}

const CoreScriptingClasses& GetCoreScriptingClasses()
{
    if (const CoreScriptingClasses* built = gCoreScriptingClasses.load(std::memory_order_acquire))
        return *built;
    // Two threads asking first (a serialization job and the main thread)
    // must not both register and build.
    std::lock_guard<std::mutex> lock(gCoreScriptingClassesFirstBuild);
    if (gCoreScriptingClasses.load(std::memory_order_acquire) == nullptr)
    {
        RegisterCoreScriptingClassesBuilder();
        BuildCoreScriptingClasses();
    }
    return *gCoreScriptingClasses.load(std::memory_order_acquire);
}
