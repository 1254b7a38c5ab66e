/*
 * Carries terrain patches through the render queue. Create wraps a patch in a pooled renderer and
 * hands it to a camera's list; AddAsRenderNode later turns it into a queue node with its own small
 * data block and two callbacks. TerrainPatchNodeDraw works from that block alone, without going
 * back to the renderer, tree or patch, and TerrainPatchNodeCleanup gives up the buffer references
 * the block holds. Each node therefore needs its cleanup after its last draw.
 */
#include "Runtime/Terrain/QuadTreeNodeRenderer.h"

#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/Camera/CameraManager.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Terrain/Heightmap.h"
#include "Runtime/Terrain/TerrainPatchTree.h"
#include "Runtime/core/init/InitCleanupRegistry.h"
#include "Runtime/core/memory/MemoryPool.h"

namespace QuadTreeNodeRenderer_cpp
{
MemoryPool* gPool = nullptr;

constexpr int kPoolBubbleBytes = 32 * 1024;

// Makes the pool on first demand, so an allocation ahead of the registered start-up step also
// works. Blocks are exactly sizeof(QuadTreeNodeRenderer), so a larger derived class would not fit.
MemoryPool& GetPool()
{
    if (gPool == nullptr)
        gPool = RequireAllocation(NewWithLabel<MemoryPool>(kMemTerrain, kMemTerrain, false, "QuadTreeNodeRenderer",
                                                           int(sizeof(QuadTreeNodeRenderer)), kPoolBubbleBytes, 16),
                                  "the patch renderer pool");
    return *gPool;
}

InitCleanupRegistration gPoolLifetime([](void*) { GetPool(); },
                                      [](void*)
                                      {
                                          // Every pooled renderer goes back before the pool does.
                                          ClearAllIntermediateRenderers();
                                          DeleteWithLabel(gPool, kMemTerrain);
                                          gPool = nullptr;
                                      });
} // namespace QuadTreeNodeRenderer_cpp

void* QuadTreeNodeRenderer::operator new(size_t size)
{
    return QuadTreeNodeRenderer_cpp::GetPool().Allocate(size);
}

void QuadTreeNodeRenderer::operator delete(void* memory)
{
    // Uses gPool directly rather than GetPool: memory can only go back to the pool it came from,
    // so that pool must still exist.
    QuadTreeNodeRenderer_cpp::gPool->Deallocate(memory);
}

QuadTreeNodeRenderer::~QuadTreeNodeRenderer() = default;

// Returns null when the camera has no intermediate renderer list.
QuadTreeNodeRenderer* QuadTreeNodeRenderer::Create(TerrainPatchTree& tree, TerrainPatch& patch,
                                                   const Matrix4x4f& matrix, InstanceID material,
                                                   const TerrainRenderContext& context)
{
    IntermediateRenderers* list = GetIntermediateRenderersFor(context.camera);
    return list != nullptr ? Create(tree, patch, matrix, material, context, *list) : nullptr;
}

// The renderer keeps plain pointers to the tree and the patch, so both must outlive it.
QuadTreeNodeRenderer* QuadTreeNodeRenderer::Create(TerrainPatchTree& tree, TerrainPatch& patch,
                                                   const Matrix4x4f& matrix, InstanceID material,
                                                   const TerrainRenderContext& context, IntermediateRenderers& list)
{
    QuadTreeNodeRenderer* renderer = new QuadTreeNodeRenderer();
    AABB local = patch.bounds;
    // Takes the tree's position off the centre, since the bounds are passed along with the matrix:
    // a tree at x = 1000 with a patch centred on 1032 gives 32. The extents stay as they are.
    local.m_Center -= tree.GetPosition();
    renderer->Initialize(matrix, local, material, context.layer, context.castShadows ? 2 : 0, true);
    renderer->m_Tree = &tree;
    renderer->m_Patch = &patch;
    // Replaces just the two probe usage bits; the mask with 3 keeps a larger value from spilling
    // into neighbouring flags.
    renderer->m_RendererFlags = (renderer->m_RendererFlags & ~(3u << RenderNode::kReflectionProbeUsageShift)) |
                                ((UInt32(context.reflectionProbeUsage) & 3) << RenderNode::kReflectionProbeUsageShift);
    renderer->m_ProbeAnchor = PPtr<Transform>::FromInstanceID(context.probeAnchor);
    for (int which = 0; which < 2; ++which)
    {
        renderer->m_LightmapIndex[which] = tree.GetLightmapIndex(which);
        renderer->m_LightmapST[which] = tree.GetLightmapScaleOffset(which);
    }
    renderer->SetCustomProperties(tree.GetPropertyBlock());
    list.Add(renderer);
    return renderer;
}

int QuadTreeNodeRenderer::AddAsRenderNode(RenderNodeQueue& queue, const FlattenRequest& request)
{
    if (m_Tree == nullptr || m_Patch == nullptr)
        return -1;
    GfxDevice& device = GetGfxDevice();
    // Has to come before the patch's buffers are read below, so that the node gets them as they
    // are after preparation.
    m_Tree->PreparePatch(device, *m_Patch);
    const int index = FlattenCommonData(queue, request);
    if (index < 0)
        return index;
    RenderNode& node = queue.nodes[index];
    TerrainPatchNodeData* data =
        static_cast<TerrainPatchNodeData*>(request.scratch->Allocate(sizeof(TerrainPatchNodeData)));
    // Without a data block the node stays queued but gets neither callback, and no buffer
    // reference has been taken yet that would need releasing.
    if (data == nullptr)
        return index;
    node.drawCallback = &TerrainPatchNodeDraw;
    node.cleanupCallback = &TerrainPatchNodeCleanup;
    node.customData = data;
    SharedGfxBuffer* vertices = m_Patch->vertexBuffer;
    SharedGfxBuffer* indices = m_Patch->indexBuffer;
    // The node holds its own references, so the patch may let go of its buffers before the queue
    // is drawn.
    if (vertices != nullptr)
        vertices->Retain();
    if (indices != nullptr)
        indices->Retain();
    data->vertexBuffer = vertices;
    data->indexBuffer = indices;
    data->stride = TerrainPatchTree::kVertexStride;
    // Indices are 16 bits wide, hence bytes / 2. A full patch of 16 x 16 cells with two triangles
    // each has 1536 indices in 3072 bytes. A missing buffer gives 0.
    data->indexCount = indices != nullptr && indices->buffer != nullptr ? indices->buffer->GetBufferSize() / 2 : 0;
    data->vertexDeclaration = m_Tree->GetVertexDeclaration(device);
    return index;
}

void TerrainPatchNodeDraw(const RenderNodeQueue& queue, int nodeIndex, int, const void* passData)
{
    const RenderNode& node = queue.nodes[nodeIndex];
    const TerrainPatchNodeData* data = static_cast<const TerrainPatchNodeData*>(node.customData);
    // Retaining skipped null buffers, so either pointer can be null here and there is nothing to
    // draw.
    if (data == nullptr || data->vertexBuffer == nullptr || data->indexBuffer == nullptr)
        return;
    GfxDevice& device = GetGfxDevice();
    if (node.customProperties != nullptr)
        device.SetShaderPropertiesCopied(node.customProperties);
    GfxVertexStream stream;
    stream.buffer = data->vertexBuffer->buffer;
    stream.stride = data->stride;
    GfxDrawRange range;
    range.topology = kPrimitiveTriangles;
    range.indexStart = 0;
    range.indexCount = data->indexCount;
    range.baseVertex = 0;
    range.firstVertex = 0;
    range.vertexCount = Heightmap::kPatchVertices;
    // Without pass data all vertex channels are requested.
    const UInt32 channels = passData != nullptr ? static_cast<const RenderNodePass*>(passData)->channels : ~0u;
    device.DrawBuffers(data->indexBuffer->buffer, &stream, 1, &range, 1, data->vertexDeclaration, channels);
}

void TerrainPatchNodeCleanup(RenderNodeQueue& queue, int nodeIndex)
{
    TerrainPatchNodeData* data = static_cast<TerrainPatchNodeData*>(queue.nodes[nodeIndex].customData);
    if (data == nullptr)
        return;
    // Balances the Retain calls in AddAsRenderNode. The block itself came from the request's
    // scratch allocator and is not freed here.
    SharedGfxBuffer::Release(data->vertexBuffer);
    SharedGfxBuffer::Release(data->indexBuffer);
    // Cleared so that a repeated cleanup does not drop the same references twice, and a late draw
    // returns early.
    data->vertexBuffer = data->indexBuffer = nullptr;
}
