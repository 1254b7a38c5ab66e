#pragma once

#include <list>
#include <vector>

#include "Runtime/Geometry/AABB.h"
#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/core/modules/ITerrainManager.h"
#include "Runtime/math/Vector3f.h"

class DetailPatchRenderer;
class TerrainPatchTree;
class TerrainTreeRenderer;
struct TerrainCameraRenderers;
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

    void* GetHeightmapPhysicsShape(Heightmap& heightmap) override;
    Vector3f GetHeightmapSize(const Heightmap& heightmap) override;
    bool SampleHeight(Object* terrainData, const Vector3f& position, const Vector3f& worldPoint,
                      float& height) override;
    void CreatePatchMeshes(TerrainData& data, const Vector3f& position, dynamic_array<Mesh*>& out) override;
    void CollectPatchMeshes(TerrainData& data, const Vector3f& position, dynamic_array<SharedMeshData*>& out,
                            const AABB& box) override;
    void RenderTerrainsForCamera(Camera& camera, const CullingParameters& parameters) override;
    void CollectTreeSceneNodes(Camera& camera, dynamic_array<SceneNode>& nodes, dynamic_array<AABB>& bounds) override;
    void SetCulledTreeNodes(const int* visible, int visibleCount, const SceneNode* nodes, int nodeCount) override;
    void CollectTreeLodData(Camera& camera, std::vector<LODGroupManager*>& providers) override;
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

    // Frees a camera entry's renderers, or keeps them until a later frame
    // renders when a cull of this frame used the entry: that cull's results
    // list the tree renderer's renderers and the camera's own list the patch
    // and detail renderers drawing from the entry, until the camera has
    // drawn them (a script may destroy the terrain in between).
    void ReleaseCameraRenderers(TerrainCameraRenderers& entry, SInt32 now);
    // The kept renderers of earlier frames, or all of them (nothing renders
    // any more: shut-down).
    void FreeRetiredCameraRenderers(bool all);

    // After a camera's culling: each visible tree node of the culled terrain
    // list goes once to the renderer that owns it, which then counts as
    // visible; the node marks skip nodes already handed on in this cull.
    void OnSceneCulled(const int* visible, int visibleCount, const SceneNode* nodes, int nodeCount);
    // One byte per tree node handed to the current camera's culling.
    const dynamic_array<UInt8>& GetNodeMarks() const { return m_NodeMarks; }

private:
    struct Retired
    {
        TerrainPatchTree* patchTree;
        TerrainTreeRenderer* treeRenderer;
        DetailPatchRenderer* detailRenderer;
        SInt32 frame;
    };
    static void Delete(const Retired& renderers);
    // Registered in the after-culling list: runs OnSceneCulled over the
    // culled terrain list the camera set.
    static void OnSceneCulledCallback(void* manager, const int*, int, const int*, int);

    std::list<Terrain*> m_Terrains;
    std::vector<Retired> m_Retired;
    dynamic_array<UInt8> m_NodeMarks;
    // The culled terrain list of the camera whose callbacks are running.
    const int* m_CulledVisible = nullptr;
    int m_CulledVisibleCount = 0;
    const SceneNode* m_CulledNodes = nullptr;
    int m_CulledNodeCount = 0;
};

// The installed manager, null before InitializeTerrainManager.
TerrainManager* GetInstalledTerrainManager();

// Installs the manager at engine start and removes it at shut-down; tests
// call them directly.
void InitializeTerrainManager();
void CleanupTerrainManager();
