#pragma once

#include "Runtime/scripting/ScriptingTypes.h"

// The managed classes and methods the terrain internal calls use, looked up
// once per build of the scripting caches.
struct TerrainScriptingClasses
{
    ScriptingClassPtr detailPrototype = nullptr;
    ScriptingClassPtr splatPrototype = nullptr;
    ScriptingClassPtr terrain = nullptr;
    ScriptingMethodPtr createTerrainGameObject;
    ScriptingMethodPtr getTerrainDataInternal;
    ScriptingMethodPtr getAlphamapResolutionInternal;
    ScriptingClassPtr treeInstance = nullptr;
    ScriptingClassPtr treePrototype = nullptr;
};

// Built on first use; the scripting caches' clean-up releases it and the
// next use builds it again.
const TerrainScriptingClasses& GetTerrainScriptingClasses();
void BuildTerrainScriptingClasses();
void ReleaseTerrainScriptingClasses();
