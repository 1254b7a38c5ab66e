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

// A mesh tree: the prototype's mesh with its material copies, one sub-mesh
// per material; its properties are filled every frame it is drawn.
class LegacyTreeInstanceRenderer : public TreeIntermediateRenderer
{
public:
    LegacyTreeInstanceRenderer(TerrainTreeRenderer& owner, int treeIndex, const dynamic_array<Material*>& materials);

    void SetMesh(Mesh* mesh) { m_Mesh = mesh; }
    Mesh* GetMesh() const { return m_Mesh; }
    int GetMaterialCount() const override;
    InstanceID GetMaterialID(int index) const override;
    int GetSubMeshIndex(int index) const override { return index; }
    int AddAsRenderNode(RenderNodeQueue& queue, const FlattenRequest& request) override;

private:
    // Instance ids (0 for none): a rebuilt prototype frees its copies.
    dynamic_array<InstanceID> m_Materials;
    // Refreshed from the prototype before every draw: never a dead mesh.
    Mesh* m_Mesh = nullptr;
};
