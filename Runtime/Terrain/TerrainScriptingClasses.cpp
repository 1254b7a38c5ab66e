/*
 * Holds one heap-allocated table of managed classes and methods, reached through a namespace-level
 * pointer. The getter builds the table on first use and registers the build and release functions
 * with the scripting caches, which can then drop it and fill it again. The pointer is null exactly
 * while no table exists, so a reference from the getter must not be kept across a release.
 */
#include "Runtime/Terrain/TerrainScriptingClasses.h"

#include "Runtime/core/memory/MemorySystem.h"
#include "Runtime/scripting/ScriptingLookup.h"
#include "Runtime/scripting/ScriptingManager.h"

namespace terrain_scripting_classes_detail
{
TerrainScriptingClasses* gClasses = nullptr;
const char* const kAssembly = "DazazEngine.dll";
const char* const kEngine = "DazazEngine";
} // namespace terrain_scripting_classes_detail

void BuildTerrainScriptingClasses()
{
    using namespace terrain_scripting_classes_detail;
    // A second call returns at once, so the cache callback and the getter can both ask for a build
    // without leaking a table.
    if (gClasses != nullptr)
        return;
    gClasses =
        RequireAllocation(NewWithLabel<TerrainScriptingClasses>(kMemScriptManager), "the TerrainScriptingClasses");
    TerrainScriptingClasses& c = *gClasses;
    c.detailPrototype = FindScriptingClass(kAssembly, kEngine, "DetailPrototype");
    c.splatPrototype = FindScriptingClass(kAssembly, kEngine, "SplatPrototype");
    c.terrain = FindScriptingClass(kAssembly, kEngine, "Terrain");
    c.createTerrainGameObject = FindScriptingMethod(kAssembly, kEngine, "Terrain", "CreateTerrainGameObject");
    c.getTerrainDataInternal = RequireScriptingMethod(kAssembly, kEngine, "Terrain", "GetTerrainDataInternal");
    c.getAlphamapResolutionInternal =
        RequireScriptingMethod(kAssembly, kEngine, "TerrainData", "GetAlphamapResolutionInternal");
    c.treeInstance = FindScriptingClass(kAssembly, kEngine, "TreeInstance");
    c.treePrototype = FindScriptingClass(kAssembly, kEngine, "TreePrototype");
}

void ReleaseTerrainScriptingClasses()
{
    using namespace terrain_scripting_classes_detail;
    DeleteWithLabel(gClasses, kMemScriptManager);
    // Null is what makes the next getter call look everything up again instead of returning the
    // freed table.
    gClasses = nullptr;
}

const TerrainScriptingClasses& GetTerrainScriptingClasses()
{
    using namespace terrain_scripting_classes_detail;
    if (gClasses == nullptr)
    {
        BuildTerrainScriptingClasses();
        // A builder already listed is not added again.
        RegisterScriptingCacheCallbacks(&BuildTerrainScriptingClasses, &ReleaseTerrainScriptingClasses);
    }
    return *gClasses;
}
