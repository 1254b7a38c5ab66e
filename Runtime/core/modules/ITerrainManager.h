#pragma once

#include <cstddef>

#include "Runtime/core/Types.h"

// The service of the terrain module for code that must not depend on it
// (cameras, meshes, lighting and terrain). The module installs its
// TerrainManager at start-up and clears the slot at shutdown; users ask the
// getter every time and skip the call when it answers null (module absent).
// The operations are added here by the module that implements them.
class Object;

class ITerrainManager
{
public:
    virtual ~ITerrainManager() {}

    // Lightmap settings merged an additively loaded scene: its terrains'
    // lightmap indices move past the ones already loaded.
    virtual void OffsetLightmapIndicesOfLoadedObjects(Object* const* loaded, size_t count, int lightmapOffset,
                                                      int atlasOffset)
    {
    }
    // A scene left: terrain lightmap indices move by the two (threshold low,
    // delta high) shift words.
    virtual void ShiftLightmapIndices(UInt64 lightmapShift, UInt64 atlasShift) {}
};

// Null while the module is absent.
ITerrainManager* GetTerrainManager();
void SetTerrainManager(ITerrainManager* module);
