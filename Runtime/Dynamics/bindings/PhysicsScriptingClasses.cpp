/*
 * Holds one table of managed class pointers on the heap, filled by the first getter call and
 * shared by later ones. Building it also registers the build and the clean-up with the scripting
 * caches, which can then drop the table and make it anew.
 */
#include "Runtime/Dynamics/bindings/PhysicsScriptingClasses.h"

#include "Runtime/core/memory/MemorySystem.h"
#include "Runtime/scripting/ScriptingLookup.h"
#include "Runtime/scripting/ScriptingManager.h"

namespace PhysicsScriptingClassesDetail
{
PhysicsScriptingClasses* gClasses = nullptr;

void Cleanup()
{
    DeleteWithLabel(gClasses, kMemScriptManager);
    // Null is the state both Build and the getter test for, so the next request builds a fresh
    // table.
    gClasses = nullptr;
}

void Build()
{
    if (gClasses != nullptr)
        return;
    gClasses =
        RequireAllocation(NewWithLabel<PhysicsScriptingClasses>(kMemScriptManager), "the PhysicsScriptingClasses");
    gClasses->collision = RequireScriptingClass("DazazEngine.dll", "DazazEngine", "Collision");
    gClasses->contactPoint = FindScriptingClass("DazazEngine.dll", "DazazEngine", "ContactPoint");
    gClasses->controllerColliderHit = RequireScriptingClass("DazazEngine.dll", "DazazEngine", "ControllerColliderHit");
    gClasses->raycastHit = FindScriptingClass("DazazEngine.dll", "DazazEngine", "RaycastHit");
    RegisterScriptingCacheCallbacks(&Build, &Cleanup);
}
} // namespace PhysicsScriptingClassesDetail

const PhysicsScriptingClasses& GetPhysicsScriptingClasses()
{
    if (PhysicsScriptingClassesDetail::gClasses == nullptr)
        PhysicsScriptingClassesDetail::Build();
    return *PhysicsScriptingClassesDetail::gClasses;
}
