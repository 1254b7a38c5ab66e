#pragma once

#include "Runtime/Geometry/AABB.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/core/object/InstanceID.h"
#include "Runtime/math/Vector3f.h"
#include "Runtime/math/Vector4f.h"

class GfxDevice;
class Heightmap;
class ShaderPropertySheet;
struct SharedGfxBuffer;

struct TerrainPatch
{
    enum State
    {
        kHidden = 0,
        kSplit = 1,
        kDrawn = 2,
    };
    enum Flags
    {
        kUseSplatMaterials = 1,
        kRebuildVertices = 2,
        kEdgeMaskChanged = 4,
    };

    SharedGfxBuffer* indexBuffer = nullptr;  // the tree's buffer for the edge mask, not counted
    SharedGfxBuffer* vertexBuffer = nullptr; // the patch's own 17 x 17 vertices, one reference
    SInt32 edgeMask = -1;
    float error = 1.0f;
    SInt32 state = kHidden;
    SInt32 previousState = kHidden;
    SInt32 x = 0, y = 0, level = 0;
    AABB bounds;
    UInt8 flags = 0;
};

// The per-camera quad tree of a terrain's height-field patches: all patches
// of all levels in one flat array (finest level first, the root last), the
// level-of-detail cut chosen each frame and kept within one level across
// every shared edge, also across neighbouring terrains.
class TerrainPatchTree
{
public:
    enum Side
    {
        kLeft = 0,
        kRight = 1,
        kTop = 2,
        kBottom = 3,
    };

    TerrainPatchTree(InstanceID terrainData, const Vector3f& position);
    ~TerrainPatchTree();
    TerrainPatchTree(const TerrainPatchTree&) = delete;
    TerrainPatchTree& operator=(const TerrainPatchTree&) = delete;

    // The height field drawn, null when the asset is gone.
    const Heightmap* GetHeightmap() const;
    const Vector3f& GetPosition() const { return m_Position; }
    int GetLevelCount() const { return m_LevelCount; }
    void SetLevelCount(int levels) { m_LevelCount = levels; }

    const TerrainPatchTree* GetNeighbor(int side) const { return m_Neighbors[side]; }
    TerrainPatchTree* GetNeighbor(int side) { return m_Neighbors[side]; }
    void SetNeighbors(TerrainPatchTree* left, TerrainPatchTree* right, TerrainPatchTree* top, TerrainPatchTree* bottom);

    void BuildPatches();
    // After a height-field change: every patch released, the level count
    // re-read and the patches built again.
    void Rebuild();
    // After the patch errors changed: each patch takes its new error (in
    // world units) and rebuilds its vertices when next drawn.
    void ReloadPatchErrors();
    dynamic_array<TerrainPatch>& GetPatches() { return m_Patches; }
    TerrainPatch* GetRoot() { return m_Patches.empty() ? nullptr : &m_Patches.back(); }

    static TerrainPatch* FindPatch(TerrainPatchTree* tree, int x, int y, int level);
    static TerrainPatch* FindPatchAndTree(TerrainPatchTree*& tree, int x, int y, int level);
    TerrainPatch* GetNeighborAndTree(const TerrainPatch& patch, int side, TerrainPatchTree*& tree);
    TerrainPatch* GetChild(const TerrainPatch& patch, int child);
    TerrainPatch* GetParent(const TerrainPatch& patch);
    int ComputeEdgeMask(const TerrainPatch& patch);

    // What the terrain manager sets before each level-of-detail pass.
    void SetCamera(const Vector3f& cameraPosition, int finestLevel, float errorScale, float baseMapDistanceSqr);
    void SelectLOD(TerrainPatch& patch);
    void EnforceNeighborLevels(TerrainPatch& patch);

    // The draw walk: updates masks and flags, releases what is no longer
    // drawn and calls drawPatch for every drawn patch.
    typedef void (*DrawPatchFunction)(TerrainPatchTree& tree, TerrainPatch& patch, void* userData);
    void CollectRenderers(TerrainPatch& patch, DrawPatchFunction drawPatch, void* userData);
    void ReleaseAll();

    // Patch vertices: position (offset 0), normal (12), texture coordinate
    // (24, also the lightmap coordinate).
    static constexpr UInt32 kVertexStride = 32;
    static constexpr UInt32 kChannelMask = 27;
    static VertexChannelsLayout GetVertexLayout();
    // The device's declaration of that layout, kept until the tree drops its
    // device resources.
    VertexDeclaration* GetVertexDeclaration(GfxDevice& device);

    // Handed to every patch renderer.
    void SetLightmap(UInt16 index, UInt16 realtimeIndex, const Vector4f& scaleOffset,
                     const Vector4f& realtimeScaleOffset);
    UInt16 GetLightmapIndex(int which) const { return m_LightmapIndices[which]; }
    const Vector4f& GetLightmapScaleOffset(int which) const { return m_LightmapScaleOffsets[which]; }
    // The terrain's property block shared by every patch renderer (one
    // reference held; null: none).
    void SetPropertyBlock(ShaderPropertySheet* block);
    ShaderPropertySheet* GetPropertyBlock() const { return m_PropertyBlock; }

    // Vertex buffers of patches that stopped being drawn, oldest first.
    dynamic_array<SharedGfxBuffer*>& GetFreeVertexBuffers() { return m_FreeVertexBuffers; }
    void ReleasePatch(TerrainPatch& patch);
    // A filled 17 x 17 vertex buffer (one reference for the caller): the
    // oldest pooled buffer when nobody else holds it and it has the size,
    // else a new one.
    SharedGfxBuffer* BuildVertexBuffer(GfxDevice& device, int x, int y, int level);
    // The tree's index buffer of an edge mask, made on first use.
    SharedGfxBuffer* GetIndexBuffer(GfxDevice& device, int mask);
    // What the patch renderer does before a patch is drawn: fresh vertices
    // when flagged or missing, the index buffer of its mask.
    void PreparePatch(GfxDevice& device, TerrainPatch& patch);
    // Every device buffer goes; patches keep their records and are rebuilt
    // when drawn again.
    void ReleaseGfxResources();

private:
    void HideDescendants(const TerrainPatch& patch);
    void ForceSplitParent(TerrainPatch& patch);
    void ReleaseHiddenSubtree(TerrainPatch& patch);
    float SqrDistanceTo(const TerrainPatch& patch) const;
    size_t IndexOf(int x, int y, int level) const;

    TerrainPatchTree* m_Neighbors[4] = {nullptr, nullptr, nullptr, nullptr};
    dynamic_array<TerrainPatch> m_Patches;
    int m_LevelCount = 0;
    Vector3f m_Position;
    Vector3f m_CameraPosition = Vector3f(0, 0, 0);
    int m_FinestLevel = 0;
    float m_ErrorScale = 1.0f;
    float m_BaseMapDistanceSqr = 0.0f;
    InstanceID m_TerrainData;
    dynamic_array<SharedGfxBuffer*> m_FreeVertexBuffers;
    SharedGfxBuffer* m_IndexBuffers[16] = {};
    Vector4f m_LightmapScaleOffsets[2] = {Vector4f(1, 1, 0, 0), Vector4f(1, 1, 0, 0)};
    UInt16 m_LightmapIndices[2] = {0xFFFF, 0xFFFF};
    VertexDeclaration* m_VertexDeclaration = nullptr;
    ShaderPropertySheet* m_PropertyBlock = nullptr;
};
