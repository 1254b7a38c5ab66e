#pragma once

#include "Runtime/Camera/IntermediateRenderer.h"

class Material;
class Mesh;
class TerrainTreeRenderer;

// A renderer of one placed tree, kept by its tree renderer until the trees
// change, so the camera's culling and render loop draw trees like any other
// renderer.
class TreeIntermediateRenderer : public IntermediateRenderer
{
public:
    enum Kind
    {
        kLegacy = 0,
        kLOD = 1,
        kBillboard = 2,
    };

    TreeIntermediateRenderer(int kind, TerrainTreeRenderer& owner, int treeIndex);
    int GetKind() const { return m_Kind; }
    int GetTreeIndex() const { return m_TreeIndex; }
    TerrainTreeRenderer& GetOwner() const { return *m_Owner; }
    // The owner's layer, when it changes.
    void SetLayer(int layer) { m_Layer = UInt32(layer) > 31 ? 0 : layer; }
    void SetShadowCastingMode(int mode);
    void SetReceiveShadows(bool receive);
    void SetReflectionProbeUsage(int usage);
    // With a light-probe usage: the lightmap index base + tree index when
    // base >= 0 and the tree is in the range, else none.
    void ApplyLightmapRange(int base, int count);

private:
    SInt32 m_Kind;
    TerrainTreeRenderer* m_Owner;
    SInt32 m_TreeIndex;
};

// One mesh of a tree with its materials, one sub-mesh per material.
class MeshTreeInstanceRenderer : public TreeIntermediateRenderer
{
public:
    // materials: instance ids, 0 for none.
    MeshTreeInstanceRenderer(int kind, TerrainTreeRenderer& owner, int treeIndex,
                             const dynamic_array<InstanceID>& materials);

    void SetMesh(Mesh* mesh);
    // Null once the mesh is gone.
    Mesh* GetMesh() const;
    int GetMaterialCount() const override;
    InstanceID GetMaterialID(int index) const override;
    int GetSubMeshIndex(int index) const override { return index; }
    int AddAsRenderNode(RenderNodeQueue& queue, const FlattenRequest& request) override;

private:
    // Ids, not pointers: a rebuilt prototype frees its material copies and
    // meshes may go while the renderer is kept.
    dynamic_array<InstanceID> m_Materials;
    InstanceID m_Mesh = 0;
};

// A mesh tree: the prototype's mesh with the prototype's material copies;
// its properties are filled every frame it is drawn.
class LegacyTreeInstanceRenderer : public MeshTreeInstanceRenderer
{
public:
    LegacyTreeInstanceRenderer(TerrainTreeRenderer& owner, int treeIndex, const dynamic_array<InstanceID>& materials)
        : MeshTreeInstanceRenderer(kLegacy, owner, treeIndex, materials)
    {
    }
};

// One mesh renderer of an LOD tree's prefab, placed at the tree.
class LODTreeInstanceRenderer : public MeshTreeInstanceRenderer
{
public:
    LODTreeInstanceRenderer(TerrainTreeRenderer& owner, int treeIndex, const dynamic_array<InstanceID>& materials)
        : MeshTreeInstanceRenderer(kLOD, owner, treeIndex, materials)
    {
    }
};

// The billboard of an LOD tree's last level.
class BillboardTreeInstanceRenderer : public TreeIntermediateRenderer
{
public:
    BillboardTreeInstanceRenderer(TerrainTreeRenderer& owner, int treeIndex, InstanceID asset, float width,
                                  float height, float rotation);
    InstanceID GetBillboardAsset() const { return m_Asset; }
    void SetBillboardAsset(InstanceID asset) { m_Asset = asset; }
    const float* GetParameters() const { return m_Parameters; }
    int AddAsRenderNode(RenderNodeQueue& queue, const FlattenRequest& request) override;

private:
    InstanceID m_Asset;
    // Width, height, rotation and 0, as the billboard shaders read them.
    float m_Parameters[4];
};
