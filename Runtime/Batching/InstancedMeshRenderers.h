/*
 * Declares two kinds of mesh renderer, the free functions that create them, and a helper that
 * draws a sheet of instance matrices in groups. Both classes have a private constructor and
 * befriend one creation function, so that function is the way to make and fill one. After that a
 * render node queue asks for a node through AddAsRenderNode, and the getters expose the instance
 * sheet, or the argument buffer and offset. Both also register as users of their mesh, so deleting
 * the mesh clears their pointer instead of leaving it dangling.
 */
#pragma once

#include "Runtime/Camera/IntermediateRenderer.h"

class GfxDevice;
struct InstancingLayout;

// One-frame renderers that draw one mesh many times: from an array of world
// matrices (instanced) or from draw arguments in a compute buffer (indirect).
class InstancedMeshIntermediateRenderer : public IntermediateRenderer, public AssetUser
{
public:
    ~InstancedMeshIntermediateRenderer() override;
    int AddAsRenderNode(RenderNodeQueue& queue, const FlattenRequest& request) override;
    int GetSubMeshIndex(int) const override { return m_SubMeshIndex; }
    // The mesh can go away between creation and drawing, so code that reads m_Mesh has to expect
    // null even if creation set it.
    void OnAssetDeleted() override { m_Mesh = nullptr; }
    void OnAssetBoundsChanged() override {}

    const ShaderPropertySheet* GetInstanceSheet() const { return m_InstanceSheet; }

    // The class has its own new and delete; memory from one must go back through the other, so a
    // change of allocator has to be made in both.
    static void* operator new(size_t size);
    static void operator delete(void* memory);

private:
    friend InstancedMeshIntermediateRenderer* CreateInstancedMeshRenderer(Mesh*, int, InstanceID, const Matrix4x4f*,
                                                                          int, ShaderPropertySheet*, int, bool, int,
                                                                          IntermediateRenderers&);
    InstancedMeshIntermediateRenderer() : m_MeshUser(this) {}

    // List node built around this object; through it the mesh's user list can reach the
    // OnAssetDeleted callback above.
    ListNode<AssetUser> m_MeshUser;
    Mesh* m_Mesh = nullptr;
    SInt32 m_SubMeshIndex = 0;
    ShaderPropertySheet* m_InstanceSheet = nullptr;
};

class IndirectMeshIntermediateRenderer : public IntermediateRenderer, public AssetUser
{
public:
    ~IndirectMeshIntermediateRenderer() override;
    int AddAsRenderNode(RenderNodeQueue& queue, const FlattenRequest& request) override;
    int GetSubMeshIndex(int) const override { return m_SubMeshIndex; }
    // Same rule as for the instanced renderer: m_Mesh becomes null, while sub-mesh index, argument
    // buffer and offset keep their values.
    void OnAssetDeleted() override { m_Mesh = nullptr; }
    void OnAssetBoundsChanged() override {}

    SInt32 GetArgumentBuffer() const { return m_ArgumentBuffer; }
    SInt32 GetArgumentOffset() const { return m_ArgumentOffset; }

    static void* operator new(size_t size);
    static void operator delete(void* memory);

private:
    friend IndirectMeshIntermediateRenderer* CreateIndirectMeshRenderer(Mesh*, int, InstanceID, const AABB&,
                                                                        ShaderPropertySheet*, int, bool, int,
                                                                        IntermediateRenderers&, int, int);
    IndirectMeshIntermediateRenderer() : m_MeshUser(this) {}

    ListNode<AssetUser> m_MeshUser;
    Mesh* m_Mesh = nullptr;
    SInt32 m_SubMeshIndex = 0;
    // Zero stands for no buffer, and creation returns null for it, so a renderer that was created
    // holds a nonzero value here.
    SInt32 m_ArgumentBuffer = 0;
    SInt32 m_ArgumentOffset = 0;
};

// Bounds are the union of the mesh bounds under every matrix; the renderer
// goes to the list given (GetIntermediateRenderersFor picks a camera's).
InstancedMeshIntermediateRenderer* CreateInstancedMeshRenderer(Mesh* mesh, int subMesh, InstanceID material,
                                                               const Matrix4x4f* matrices, int count,
                                                               ShaderPropertySheet* properties, int shadowCasting,
                                                               bool receiveShadows, int layer,
                                                               IntermediateRenderers& list);
// Null for argument buffer 0.
IndirectMeshIntermediateRenderer* CreateIndirectMeshRenderer(Mesh* mesh, int subMesh, InstanceID material,
                                                             const AABB& bounds, ShaderPropertySheet* properties,
                                                             int shadowCasting, bool receiveShadows, int layer,
                                                             IntermediateRenderers& list, int argumentBuffer,
                                                             int argumentOffset);

// Draws the matrices of an instance sheet in groups of at most maxInstances
// (the pass's limit), setting each group's arrays before drawMesh.
typedef void (*InstanceGroupDraw)(void* user, int instanceCount);
// The callback gets only the user pointer and the instance count of its group, so mesh and
// sub-mesh must be reachable through user. Ten matrices under a limit of four need at least three
// calls.
void DrawInstanceSheet(GfxDevice& device, const ShaderPropertySheet& sheet, const InstancingLayout* layout,
                       int maxInstances, InstanceGroupDraw drawMesh, void* user);
