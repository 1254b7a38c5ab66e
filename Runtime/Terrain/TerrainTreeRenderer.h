#pragma once

#include <memory>
#include <vector>

#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/core/object/InstanceID.h"
#include "Runtime/math/Matrix4x4f.h"
#include "Runtime/math/Vector3f.h"

class Camera;
class ImposterAtlas;
class LODGroupManager;
class LegacyTreeInstanceRenderer;
class Light;
class Material;
class Mesh;
class ShaderPropertySheet;
class TreeDatabase;
struct IntermediateRenderers;

// A spatial bin of mesh trees: split in two along x or z until it holds at
// most the limit, then drawn from far away as one kept billboard mesh.
struct TreeBin
{
    // Four vertices per tree within what one mesh may hold (65,535
    // vertices, all reached by 16-bit indices).
    static constexpr size_t kMaxTreesPerMesh = 65535 / 4;

    const TreeDatabase* database = nullptr;
    dynamic_array<SInt64> trees;
    Vector3f boundsMin = Vector3f(INFINITY, INFINITY, INFINITY);
    Vector3f boundsMax = Vector3f(-INFINITY, -INFINITY, -INFINITY);
    Mesh* billboardMesh = nullptr;
    int sortedCell = 0;
    int currentCell = 0;
    int visibleMark = 0;
    Vector3f splitNormal = Vector3f(1, 0, 0);
    float splitOffset = 0.0f;
    std::unique_ptr<TreeBin> positiveChild;
    std::unique_ptr<TreeBin> otherChild;

    TreeBin();
    ~TreeBin();
    bool IsLeaf() const { return positiveChild == nullptr; }
};

// The trees of one TerrainData for one camera: mesh trees near, imposter
// billboards further out, kept billboard meshes of whole bins far away.
class TerrainTreeRenderer
{
public:
    static constexpr size_t kTreesPerBin = 500;

    TerrainTreeRenderer(TreeDatabase& database, const Vector3f& terrainPosition);
    ~TerrainTreeRenderer();
    TerrainTreeRenderer(const TerrainTreeRenderer&) = delete;
    TerrainTreeRenderer& operator=(const TerrainTreeRenderer&) = delete;

    // Null when no prototype is drawable: the renderer draws nothing.
    TreeDatabase* GetDatabase() const { return m_Database; }
    TreeBin* GetRootBin() const { return m_RootBin.get(); }
    ImposterAtlas* GetImposter() const { return m_Imposter.get(); }
    const dynamic_array<TreeBin*>& GetVisibleBins() const { return m_VisibleBins; }
    void SetLodBiasScale(float scale) { m_LodBiasScale = scale; }

    void ReloadTrees();
    void DestroyBillboardMeshes();
    void PrepareProtoCaches();
    void RefreshMeshes();
    // Every frame without a rebuild: each LOD prototype's billboard asset is
    // taken again from its billboard renderer; when one changed, every
    // billboard tree draws its prototype's current asset.
    void RefreshBillboardAssets();
    // The kept renderers of the trees, made at construction and again after
    // a reload: one per mesh tree whose mesh resolves; per LOD tree one per
    // mesh renderer of its prefab and one for its billboard, in one LOD
    // group of the renderer's own LOD group manager.
    void CreateRenderers();
    void DestroyRenderers();
    // The renderer of a tree (null when it has none).
    LegacyTreeInstanceRenderer* GetTreeRenderer(SInt64 tree) const;
    // Appends the nodes and world boxes of this frame's mesh trees, then
    // those of every LOD tree, to a camera's culling lists.
    void CollectSceneNodes(dynamic_array<SceneNode>& nodes, dynamic_array<AABB>& bounds) const;
    const dynamic_array<SceneNode>& GetLODNodes() const { return m_LODNodes; }
    // The groups of the LOD trees; its provider number is set by whoever
    // hands the nodes to a camera.
    LODGroupManager& GetLODGroupManager() const { return *m_LODGroups; }
    // The global LOD settings, the bias scaled by the terrain's scale; a new
    // layer reaches every LOD tree node.
    void UpdateLODSettings(int layer);

    // What an LOD prototype draws: its distinct mesh renderers with their
    // matrix in the prefab and their levels, and its billboard asset.
    struct ProtoCache
    {
        struct Entry
        {
            InstanceID renderer;
            Matrix4x4f local;
            UInt8 lodMask;
        };
        dynamic_array<Entry> renderers;
        InstanceID billboardAsset = 0;
    };

    // The world root of a tree: its stored position scaled by the terrain
    // size, moved to the terrain.
    Vector3f GetTreeWorldPosition(SInt64 tree) const;
    void UseBinBillboardMesh(TreeBin& bin);
    void BuildBillboardMesh(Mesh& mesh, const SInt64* trees, size_t count, bool withIndices) const;
    // The camera cell (0..8) around the bin; the index buffer is re-sorted
    // when it changed.
    static int CameraCell(const TreeBin& bin, const Vector3f& camera);
    void SortBinQuads(TreeBin& bin, const Vector3f& camera);
    void SetBillboardCameraProperties(Camera& camera, float treeDistanceSqr);
    // One renderer of this frame drawing a billboard mesh for the camera.
    void DrawBillboardMesh(Mesh& mesh, Camera& camera, int layer);

    // One frame for a camera: mesh trees within the mesh range, billboards
    // beyond it, kept bin meshes far away; up to four directional lights
    // reach the tree shaders.
    void Render(Camera& camera, const Light* const* lights, int lightCount, int layer, float treeDistance,
                float billboardDistance, float crossFadeLength);
    // The light-probe range of this terrain's trees (first, count).
    void SetLightmapIndices(int base, int count);
    int GetLightmapBase() const { return m_LightmapBase; }
    int GetLightmapCount() const { return m_LightmapCount; }

    // What Render decided for one frame.
    struct MeshTree
    {
        SInt64 tree;
        float crossFade;
        bool castsShadows;
    };
    const dynamic_array<MeshTree>& GetMeshTrees() const { return m_MeshTrees; }
    const dynamic_array<SInt64>& GetNearBillboards() const { return m_NearBillboards; }
    Mesh* GetNearBillboardMesh() const { return m_NearBillboardMesh; }
    // F: 1 up to the billboard distance, 0 at the end of the cross-fade.
    static float CrossFade(float distance, float meshEnd, float fadeLength);

    // Builds the bin tree of the trees of mesh prototypes.
    std::unique_ptr<TreeBin> BuildBins(size_t limit) const;
    void SplitBin(TreeBin& bin, size_t limit) const;

private:
    void CullBin(TreeBin& bin, const Vector3f& camera, const struct TreeFrustum& frustum, float treeDistanceSqr,
                 float meshEndSqr);
    void DrawMeshTree(const MeshTree& tree, LegacyTreeInstanceRenderer& renderer, const Vector3f& cameraForward);
    void CreateLegacyTreeRenderer(size_t tree);
    void CreateLODTreeRenderers(size_t tree);
    void AddLODNode(BaseRenderer* renderer, UInt8 lodMask, int lodIndex, bool disabled);

    TreeDatabase* m_Database = nullptr;
    Material* m_BillboardMaterial = nullptr;
    ShaderPropertySheet* m_CameraProperties = nullptr;
    Vector3f m_TerrainSize = Vector3f(0, 0, 0);
    Vector3f m_TerrainPosition = Vector3f(0, 0, 0);
    int m_Layer = -1;
    std::unique_ptr<TreeBin> m_RootBin;
    Mesh* m_NearBillboardMesh = nullptr;
    dynamic_array<SInt64> m_MeshTreeList;
    dynamic_array<TreeBin*> m_VisibleBins;
    std::unique_ptr<ImposterAtlas> m_Imposter;
    int m_ColorSpace = 0;
    bool m_RebuildRenderers = false;
    float m_LodBiasScale = 1.0f;
    dynamic_array<InstanceID> m_ProtoMeshes;
    dynamic_array<MeshTree> m_MeshTrees;
    dynamic_array<SInt64> m_NearBillboards;
    int m_LightmapBase = -1;
    int m_LightmapCount = 0;
    // Per tree the index of its node in m_MeshNodes, -1 without one.
    dynamic_array<SInt32> m_TreeToRenderer;
    dynamic_array<SceneNode> m_MeshNodes;
    dynamic_array<SceneNode> m_LODNodes;
    dynamic_array<AABB> m_LODBounds;
    std::vector<ProtoCache> m_ProtoCaches;
    std::unique_ptr<LODGroupManager> m_LODGroups;
    dynamic_array<AABB> m_MeshBounds;
    // The nodes of this frame's mesh trees.
    dynamic_array<SInt32> m_DrawnNodes;
};
