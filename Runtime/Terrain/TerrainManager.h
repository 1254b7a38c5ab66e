#pragma once

#include <list>

#include "Runtime/Geometry/AABB.h"
#include "Runtime/core/modules/ITerrainManager.h"
#include "Runtime/math/Vector3f.h"

class TerrainPatchTree;
struct IntermediateRenderers;
struct TerrainRenderContext;

// What the level-of-detail choice reads of a camera.
struct TerrainLodCamera
{
    Vector3f position;
    float nearPlane;
    float fieldOfView;
    float viewportHeight;
};

// The process-wide registry of enabled terrains and the per-camera terrain
// pass behind ITerrainManager.
class TerrainManager : public ITerrainManager
{
public:
    TerrainManager();
    ~TerrainManager() override;
    TerrainManager(const TerrainManager&) = delete;
    TerrainManager& operator=(const TerrainManager&) = delete;

    Vector3f GetHeightmapSize(const Heightmap& heightmap) override;
    bool SampleHeight(Object* terrainData, const Vector3f& position, const Vector3f& worldPoint,
                      float& height) override;
    void CreatePatchMeshes(TerrainData& data, const Vector3f& position, dynamic_array<Mesh*>& out) override;
    void CollectPatchMeshes(TerrainData& data, const Vector3f& position, dynamic_array<SharedMeshData*>& out,
                            const AABB& box) override;
    void RenderTerrainsForCamera(Camera& camera, const CullingParameters& parameters) override;
    void ResetAllLightmaps() override;
    void AddTerrain(Terrain* terrain) override;
    void RemoveTerrain(Terrain* terrain) override;
    Terrain* GetFirstTerrain() override;
    const std::list<Terrain*>& GetTerrainList() const { return m_Terrains; }
    void ReleaseGpuResources() override;
    void RestoreGpuResources() override {}
    Material* GetBaseMapMaterial(Object* terrain) override;
    int GetBaseMapTexturePropertyName() override;
    bool GetTerrainBounds(Object* terrain, AABB& bounds) override;
    bool GetTerrainLightmapInfo(Object* terrain, float lightmapST[2][4],
                                const ShaderPropertySheet** properties) override;
    TerrainData* GetTerrainData(Terrain& terrain) override;
    Vector3f GetTerrainPosition(Terrain& terrain) override;
    Mesh* GetMetaPassQuad(Object* terrain) override;
    GameObject* CreateTerrainGameObject(TerrainData* data) override;
    void OffsetLightmapIndicesOfLoadedObjects(Object* const* loaded, size_t count, int lightmapOffset,
                                              int atlasOffset) override;
    void ShiftLightmapIndices(UInt64 lightmapShift, UInt64 atlasShift) override;

    // The level-of-detail settings of one camera: stop level, error factor
    // from the pixel error and the camera's projection, splat distance.
    static void SetLodParameters(TerrainPatchTree& tree, Camera& camera, int maxLOD, float pixelError,
                                 float splatDistance);
    static void SetLodParameters(TerrainPatchTree& tree, const TerrainLodCamera& camera, int maxLOD, float pixelError,
                                 float splatDistance);
    // The draw walk of one tree: a renderer per pass material for each near
    // patch, one with the base map for each far one, into list (the
    // context camera's list when null).
    static void DrawPatchTree(TerrainPatchTree& tree, const TerrainRenderContext& context, IntermediateRenderers* list);

private:
    std::list<Terrain*> m_Terrains;
};

// Installs the manager at engine start and removes it at shut-down; tests
// call them directly.
void InitializeTerrainManager();
void CleanupTerrainManager();
