#pragma once

#include <cstddef>
#include <vector>

#include "Runtime/core/Types.h"
#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/core/object/InstanceID.h"

// The service of the terrain module for code that must not depend on it
// (cameras, meshes, lighting and terrain). The module installs its
// TerrainManager at start-up and clears the slot at shutdown; users ask the
// getter every time and skip the call when it answers null (module absent).
// The operations are added here by the module that implements them.
class Object;
class Camera;
class GameObject;
class Heightmap;
class LODGroupManager;
class Material;
class Mesh;
class ShaderPropertySheet;
class Terrain;
class TerrainData;
class Vector3f;
class Vector4f;
struct AABB;
struct CullingParameters;
struct SceneNode;
struct SharedMeshData;

class ITerrainManager
{
public:
    virtual ~ITerrainManager() {}

    // The heightmap's physics height-field shape, made on first use (null
    // without a physics module).
    virtual void* GetHeightmapPhysicsShape(Heightmap& heightmap) = 0;
    // ((width-1)·scale.x, scale.y, (height-1)·scale.z).
    virtual Vector3f GetHeightmapSize(const Heightmap& heightmap) = 0;
    // The height at a world point of the terrain placed at position; false
    // for other objects and for points outside the terrain's rectangle.
    virtual bool SampleHeight(Object* terrainData, const Vector3f& position, const Vector3f& worldPoint,
                              float& height) = 0;
    virtual void CreatePatchMeshes(TerrainData& data, const Vector3f& position, dynamic_array<Mesh*>& out) = 0;
    virtual void CollectPatchMeshes(TerrainData& data, const Vector3f& position, dynamic_array<SharedMeshData*>& out,
                                    const AABB& box) = 0;
    // The terrain pass of one camera: patch levels, seams and drawing.
    virtual void RenderTerrainsForCamera(Camera& camera, const CullingParameters& parameters) = 0;
    // Appends the scene nodes and world boxes of the trees the camera's
    // terrain pass chose to draw, for the camera's terrain culling list.
    virtual void CollectTreeSceneNodes(Camera& camera, dynamic_array<SceneNode>& nodes, dynamic_array<AABB>& bounds) {}
    // The camera's culled terrain list (visible indices into its tree
    // nodes), read by the manager's after-culling callback; the camera
    // passes nulls once the callbacks have run.
    virtual void SetCulledTreeNodes(const int* visible, int visibleCount, const SceneNode* nodes, int nodeCount) {}
    // The LOD group managers of the trees handed to the camera, each under
    // the provider number its nodes carry.
    virtual void CollectTreeLodData(Camera& camera, std::vector<LODGroupManager*>& providers) {}
    virtual void ResetAllLightmaps() = 0;
    virtual void AddTerrain(Terrain* terrain) = 0;
    virtual void RemoveTerrain(Terrain* terrain) = 0;
    virtual Terrain* GetFirstTerrain() = 0;
    virtual void ReleaseGpuResources() = 0;
    virtual void RestoreGpuResources() = 0;
    virtual TerrainData* GetTerrainData(Terrain& terrain) = 0;
    virtual Vector3f GetTerrainPosition(Terrain& terrain) = 0;
    // A new active game object "Terrain" with a Transform and a Terrain
    // showing data (none for null).
    virtual GameObject* CreateTerrainGameObject(TerrainData* data) = 0;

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
