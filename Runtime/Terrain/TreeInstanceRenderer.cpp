/*
 * Turns placed trees into render nodes. The setters pack shadow, probe and lightmap choices into
 * the base renderer's state, and AddAsRenderNode lets FlattenCommonData make the common part of a
 * node before adding what a mesh or a billboard needs to draw. Meshes and billboard assets are
 * held as instance ids and looked up at each use, so one that is gone gives -1 and no node. Data
 * of a single node comes from the request's scratch allocator.
 */
#include "Runtime/Terrain/TreeInstanceRenderer.h"

#include "Runtime/Camera/RenderNode.h"
#include <cstring>

#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Renderers/BillboardAsset.h"
#include "Runtime/Renderers/BillboardRenderer.h"
#include "Runtime/ShaderForm/Material.h"

TreeIntermediateRenderer::TreeIntermediateRenderer(int kind, TerrainTreeRenderer& owner, int treeIndex)
    : m_Kind(kind), m_Owner(&owner), m_TreeIndex(treeIndex)
{
}

void TreeIntermediateRenderer::SetShadowCastingMode(int mode)
{
    // The two-bit field is cleared first, or old bits would survive: 1 written over 2 would read
    // as 3. The mask on the new value keeps it out of the neighbouring flags, so 5 is stored as 1.
    m_RendererFlags &= ~(3u << RenderNode::kShadowCastingShift);
    m_RendererFlags |= (UInt32(mode) & 3u) << RenderNode::kShadowCastingShift;
}

void TreeIntermediateRenderer::SetReceiveShadows(bool receive)
{
    if (receive)
        m_RendererFlags |= RenderNode::kReceiveShadowsBit;
    else
        m_RendererFlags &= ~UInt32(RenderNode::kReceiveShadowsBit);
}

void TreeIntermediateRenderer::SetReflectionProbeUsage(int usage)
{
    m_RendererFlags &= ~(3u << RenderNode::kReflectionProbeUsageShift);
    m_RendererFlags |= (UInt32(usage) & 3u) << RenderNode::kReflectionProbeUsageShift;
}

void TreeIntermediateRenderer::ApplyLightmapRange(int base, int count)
{
    // With usage 0 the index stays as it was; it is not reset to none.
    if (GetLightProbeUsage() == 0)
        return;
    // With base 10 and count 4, tree 2 gets index 12 and tree 4 gets -1.
    SetLightmapIndex(base >= 0 && m_TreeIndex < count ? base + m_TreeIndex : -1, 0);
}

MeshTreeInstanceRenderer::MeshTreeInstanceRenderer(int kind, TerrainTreeRenderer& owner, int treeIndex,
                                                   const dynamic_array<InstanceID>& materials)
    : TreeIntermediateRenderer(kind, owner, treeIndex), m_Materials(materials)
{
}

void MeshTreeInstanceRenderer::SetMesh(Mesh* mesh)
{
    m_Mesh = mesh != nullptr ? mesh->GetInstanceID() : 0;
}

Mesh* MeshTreeInstanceRenderer::GetMesh() const
{
    return PPtr<Mesh>::FromInstanceID(m_Mesh).Get();
}

int MeshTreeInstanceRenderer::GetMaterialCount() const
{
    // Materials past the mesh's sub-meshes would draw its last one again.
    const int copies = int(m_Materials.size());
    const Mesh* mesh = GetMesh();
    // Without a mesh the materials alone decide: three materials count as 3 then, but as 2 on a
    // mesh of two sub-meshes.
    const int subMeshes = mesh != nullptr ? int(mesh->GetSubMeshCount()) : copies;
    return copies < subMeshes ? copies : subMeshes;
}

InstanceID MeshTreeInstanceRenderer::GetMaterialID(int index) const
{
    return index >= 0 && size_t(index) < m_Materials.size() ? m_Materials[size_t(index)] : 0;
}

int MeshTreeInstanceRenderer::AddAsRenderNode(RenderNodeQueue& queue, const FlattenRequest& request)
{
    Mesh* mesh = GetMesh();
    if (mesh == nullptr)
        return -1;
    // Changed vertices or indices go to the GPU before a node refers to the mesh. A mesh that is
    // neither readable nor keeps its vertices is passed over, even when flagged dirty.
    if ((mesh->m_IsReadable || mesh->m_KeepVertices) &&
        (mesh->m_Flags & (Mesh::kVertexDataDirty | Mesh::kIndexDataDirty)) != 0)
        mesh->UploadToGpu();
    // Called only once the mesh is known to exist, so a missing one leaves no half-filled node in
    // the queue.
    const int index = FlattenCommonData(queue, request);
    RenderNode& node = queue.nodes[index];
    node.batchKey = SInt32(mesh->GetMeshID());
    const MeshNodeCallbacks& callbacks = GetMeshNodeCallbacks();
    // Null when the callbacks need no data or the allocation fails; filling and cleanup are then
    // skipped, but the draw callbacks are still set.
    node.customData = callbacks.nodeDataSize != 0 ? request.scratch->Allocate(callbacks.nodeDataSize) : nullptr;
    if (node.customData != nullptr && callbacks.fillNodeData != nullptr)
        callbacks.fillNodeData(node.customData, *mesh, GetRendererInstanceID());
    node.batchFlags[0] = 3;
    node.drawCallback = callbacks.draw;
    node.drawBatchCallback = callbacks.drawBatch;
    node.cleanupCallback = node.customData != nullptr ? callbacks.cleanup : nullptr;
    return index;
}

BillboardTreeInstanceRenderer::BillboardTreeInstanceRenderer(TerrainTreeRenderer& owner, int treeIndex,
                                                             InstanceID asset, float width, float height,
                                                             float rotation)
    : TreeIntermediateRenderer(kBillboard, owner, treeIndex), m_Asset(asset), m_Parameters{width, height, rotation, 0}
{
}

int BillboardTreeInstanceRenderer::AddAsRenderNode(RenderNodeQueue& queue, const FlattenRequest& request)
{
    BillboardAsset* asset = PPtr<BillboardAsset>::FromInstanceID(m_Asset).Get();
    if (asset == nullptr)
        return -1;
    const int index = FlattenCommonData(queue, request);
    RenderNode& node = queue.nodes[index];
    BillboardNodeData* data = static_cast<BillboardNodeData*>(request.scratch->Allocate(sizeof(BillboardNodeData)));
    if (data == nullptr)
        return index;
    // Acquired after the allocation check, so the early return above has nothing to give back.
    data->data = asset->AcquireSharedData();
    data->dataLabel = asset->GetMemoryLabel();
    std::memcpy(data->parameters, m_Parameters, sizeof(data->parameters));
    data->rendererInstanceID = GetRendererInstanceID();
    node.customData = data;
    node.drawCallback = &DrawBillboardNode;
    node.drawBatchCallback = &DrawBillboardNodeBatch;
    node.cleanupCallback = &ReleaseBillboardNode;
    node.batchFlags[0] = 1;
    return index;
}
