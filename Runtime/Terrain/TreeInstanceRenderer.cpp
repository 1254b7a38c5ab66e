#include "Runtime/Terrain/TreeInstanceRenderer.h"

#include "Runtime/Camera/RenderNode.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/ShaderForm/Material.h"

TreeIntermediateRenderer::TreeIntermediateRenderer(int kind, TerrainTreeRenderer& owner, int treeIndex)
    : m_Kind(kind), m_Owner(&owner), m_TreeIndex(treeIndex)
{
}

void TreeIntermediateRenderer::SetShadowCastingMode(int mode)
{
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
    if (GetLightProbeUsage() == 0)
        return;
    SetLightmapIndex(base >= 0 && m_TreeIndex < count ? base + m_TreeIndex : -1, 0);
}

LegacyTreeInstanceRenderer::LegacyTreeInstanceRenderer(TerrainTreeRenderer& owner, int treeIndex,
                                                       const dynamic_array<Material*>& materials)
    : TreeIntermediateRenderer(kLegacy, owner, treeIndex), m_Materials(kMemTerrain)
{
    for (const Material* material : materials)
        m_Materials.push_back(material != nullptr ? material->GetInstanceID() : 0);
}

int LegacyTreeInstanceRenderer::GetMaterialCount() const
{
    // Materials past the mesh's sub-meshes would draw its last one again.
    const int copies = int(m_Materials.size());
    const int subMeshes = m_Mesh != nullptr ? int(m_Mesh->GetSubMeshCount()) : copies;
    return copies < subMeshes ? copies : subMeshes;
}

InstanceID LegacyTreeInstanceRenderer::GetMaterialID(int index) const
{
    return index >= 0 && size_t(index) < m_Materials.size() ? m_Materials[size_t(index)] : 0;
}

int LegacyTreeInstanceRenderer::AddAsRenderNode(RenderNodeQueue& queue, const FlattenRequest& request)
{
    if (m_Mesh == nullptr)
        return -1;
    if ((m_Mesh->m_IsReadable || m_Mesh->m_KeepVertices) &&
        (m_Mesh->m_Flags & (Mesh::kVertexDataDirty | Mesh::kIndexDataDirty)) != 0)
        m_Mesh->UploadToGpu();
    const int index = FlattenCommonData(queue, request);
    RenderNode& node = queue.nodes[index];
    node.batchKey = SInt32(m_Mesh->GetMeshID());
    const MeshNodeCallbacks& callbacks = GetMeshNodeCallbacks();
    node.customData = callbacks.nodeDataSize != 0 ? request.scratch->Allocate(callbacks.nodeDataSize) : nullptr;
    if (node.customData != nullptr && callbacks.fillNodeData != nullptr)
        callbacks.fillNodeData(node.customData, *m_Mesh, GetRendererInstanceID());
    node.batchFlags[0] = 3;
    node.drawCallback = callbacks.draw;
    node.drawBatchCallback = callbacks.drawBatch;
    node.cleanupCallback = node.customData != nullptr ? callbacks.cleanup : nullptr;
    return index;
}
