#include "Runtime/scripting/CoreScriptingClasses.h"

#include <new>

#include "Runtime/core/memory/MemorySystem.h"
#include "Runtime/scripting/ScriptingLookup.h"
#include "Runtime/scripting/ScriptingManager.h"

namespace
{
CoreScriptingClasses* gCoreScriptingClasses = nullptr;

void BuildCoreScriptingClasses()
{
    // The block is reused by later builds; each build starts from a clear one.
    if (gCoreScriptingClasses == nullptr)
        gCoreScriptingClasses =
            new (AllocateWithLabel(sizeof(CoreScriptingClasses), 16, kMemScriptManager)) CoreScriptingClasses();
    else
        *gCoreScriptingClasses = CoreScriptingClasses();
    char* base = reinterpret_cast<char*>(gCoreScriptingClasses);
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
}

void CleanupCoreScriptingClasses()
{
    if (gCoreScriptingClasses == nullptr)
        return;
    gCoreScriptingClasses->~CoreScriptingClasses();
    FreeWithLabel(gCoreScriptingClasses, kMemScriptManager);
    gCoreScriptingClasses = nullptr;
}
} // namespace

void RegisterCoreScriptingClassesBuilder()
{
    RegisterScriptingCacheCallbacks(&BuildCoreScriptingClasses, &CleanupCoreScriptingClasses);
}

const CoreScriptingClasses& GetCoreScriptingClasses()
{
    if (gCoreScriptingClasses == nullptr)
    {
        RegisterCoreScriptingClassesBuilder();
        BuildCoreScriptingClasses();
    }
    return *gCoreScriptingClasses;
}
