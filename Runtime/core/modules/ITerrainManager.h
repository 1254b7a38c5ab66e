#pragma once

#include <cstddef>

#include "Runtime/core/Types.h"
#include "Runtime/core/object/InstanceID.h"

// The service of the terrain module for code that must not depend on it
// (cameras, meshes, lighting and terrain). The module installs its
// TerrainManager at start-up and clears the slot at shutdown; users ask the
// getter every time and skip the call when it answers null (module absent).
// The operations are added here by the module that implements them.
class Object;
struct AABB;
class Material;
class Mesh;
class ShaderPropertySheet;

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
    // Realtime GI draws a terrain's albedo and emission with its base-map
    // material over its meta-pass quad, the chunk of a system placed through
    // the base-map texture property's scale and offset.
    virtual Material* GetBaseMapMaterial(Object* terrain)
    {
        (void)terrain;
        return nullptr;
    }
    virtual int GetBaseMapTexturePropertyName() { return -1; }
    // Null for anything that is not a terrain.
    virtual Mesh* GetMetaPassQuad(Object* terrain)
    {
        (void)terrain;
        return nullptr;
    }
    // The terrain's world bounds; false for anything that is not a terrain.
    virtual bool GetTerrainBounds(Object* terrain, AABB& bounds)
    {
        (void)terrain;
        (void)bounds;
        return false;
    }
    // The terrain's lightmap scale-offsets (0 baked, 1 realtime) and custom
    // property block (null when none); false for anything that is not a
    // terrain.
    virtual bool GetTerrainLightmapInfo(Object* terrain, float lightmapST[2][4], const ShaderPropertySheet** properties)
    {
        (void)terrain;
        (void)lightmapST;
        (void)properties;
        return false;
    }
};

// Null while the module is absent.
ITerrainManager* GetTerrainManager();
void SetTerrainManager(ITerrainManager* module);
