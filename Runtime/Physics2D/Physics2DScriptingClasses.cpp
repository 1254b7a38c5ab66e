/*
 * Caches the managed classes used by 2D physics in one heap object. The getter builds it on first
 * use and registers the build and release callbacks, so the cache can be dropped and rebuilt with
 * the scripting caches.
 */
#include "Runtime/Physics2D/Physics2DScriptingClasses.h"

#include "Runtime/core/memory/MemorySystem.h"
#include "Runtime/scripting/ScriptingLookup.h"
#include "Runtime/scripting/ScriptingManager.h"

namespace
{
Physics2DScriptingClasses* gClasses = nullptr;
} // namespace

void BuildPhysics2DScriptingClasses()
{
    // Keeps an existing cache, so a repeated call neither leaks it nor invalidates references
    // already handed out.
    if (gClasses != nullptr)
        return;
    gClasses =
        RequireAllocation(NewWithLabel<Physics2DScriptingClasses>(kMemScriptManager), "the Physics2DScriptingClasses");
    gClasses->collision2D = RequireScriptingClass("DazazEngine.dll", "DazazEngine", "Collision2D");
    gClasses->contactPoint2D = FindScriptingClass("DazazEngine.dll", "DazazEngine", "ContactPoint2D");
    gClasses->raycastHit2D = FindScriptingClass("DazazEngine.dll", "DazazEngine", "RaycastHit2D");
}

void ReleasePhysics2DScriptingClasses()
{
    DeleteWithLabel(gClasses, kMemScriptManager);
    // Cleared so that the next build allocates again instead of returning early.
    gClasses = nullptr;
}

const Physics2DScriptingClasses& GetPhysics2DScriptingClasses()
{
    if (gClasses == nullptr)
    {
        BuildPhysics2DScriptingClasses();
        // A builder already listed is not added again.
        RegisterScriptingCacheCallbacks(&BuildPhysics2DScriptingClasses, &ReleasePhysics2DScriptingClasses);
    }
    return *gClasses;
}
