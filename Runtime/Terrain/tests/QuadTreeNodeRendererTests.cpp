/*
 * Checks how terrain patches become render nodes and how those nodes share the patch's vertex and
 * index buffers. A renderer is created for each patch and material and put in a list; flattening
 * the list fills a queue whose nodes each hold a reference to the buffers, and the draw callback
 * then draws from the node's data alone. Reference counts and the fake device's counters show who
 * still holds a buffer and when it is deleted.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Runtime/Camera/RendererScene.h"
#include "Runtime/GfxDevice/SharedGfxBuffer.h"
#include "Runtime/GfxDevice/tests/FakeGfxDevice.h"
#include "Runtime/Terrain/QuadTreeNodeRenderer.h"
#include "Runtime/Terrain/TerrainPatchTree.h"
#include "Runtime/Terrain/tests/TerrainTestSupport.h"

namespace quad_tree_node_renderer_tests
{
class DrawRecordingDevice : public FakeGfxDevice
{
public:
    struct Draw
    {
        GfxBuffer* indices;
        GfxBuffer* vertices;
        UInt32 stride;
        GfxDrawRange range;
    };
    // Only the first stream and the first range are kept, since a patch is drawn from one vertex
    // buffer with one range.
    void DrawBuffers(GfxBuffer* indexBuffer, const GfxVertexStream* streams, int, const GfxDrawRange* ranges, int,
                     VertexDeclaration*, UInt32) override
    {
        draws.push_back(Draw{indexBuffer, streams[0].buffer, streams[0].stride, ranges[0]});
    }
    std::vector<Draw> draws;
};

class QuadTreeNodeRendererTest : public TerrainDataTest
{
protected:
    void SetUp() override
    {
        TerrainDataTest::SetUp();
        SetGfxDevice(&device);
        Map().SetScale(Vector3f(1, 100, 1));
        Map().SetResolution(1);
        Map().UpdatePatches(0, 0, 33, 33, false);
        // The tree is made last, once the height map has its final scale, size and patch ranges.
        // The offset of (10, 0, 20) keeps world and local bounds apart, so a mix-up of the two
        // shows.
        tree = std::make_unique<TerrainPatchTree>(data->GetInstanceID(), Vector3f(10, 0, 20));
    }
    void TearDown() override
    {
        // Queue, list and tree can all hold buffers, so they let go before the counts are
        // compared, and the device stays set until then. A reference that is never given back
        // shows up as a buffer created but not deleted.
        queue.Cleanup();
        list.Clear(0);
        tree.reset();
        EXPECT_EQ(device.buffersCreated, device.buffersDeleted);
        SetGfxDevice(nullptr);
        TerrainDataTest::TearDown();
    }
    TerrainPatch& Patch(int x, int y, int level) { return *TerrainPatchTree::FindPatch(tree.get(), x, y, level); }
    // Every renderer of the list flattened into one queue.
    void Flatten()
    {
        queue.Reset(list.GetCount());
        RenderNodeScratch scratch(queue);
        for (int i = 0; i < list.GetCount(); ++i)
        {
            BaseRenderer* renderer = list.nodes[i].renderer;
            const BaseRenderer::FlattenRequest request{renderer, 0.0f, i, &scratch};
            indices.push_back(renderer->AddAsRenderNode(queue, request));
        }
    }
    const TerrainPatchNodeData& Data(int node) const
    {
        return *static_cast<const TerrainPatchNodeData*>(queue.nodes[node].customData);
    }

    DrawRecordingDevice device;
    std::unique_ptr<TerrainPatchTree> tree;
    IntermediateRenderers list;
    RenderNodeQueue queue;
    std::vector<int> indices;
};

TEST_F(QuadTreeNodeRendererTest, EveryPassMaterialOfAPatchSharesOneVertexAndOneIndexBuffer)
{
    TerrainPatch& patch = Patch(1, 0, 0);
    patch.edgeMask = 15;
    patch.flags |= TerrainPatch::kEdgeMaskChanged;
    // Three materials for one patch, as with several passes: they give three renderers that differ
    // in nothing but the material.
    const InstanceID passes[3] = {2, 4, 6};
    TerrainRenderContext context;
    context.layer = 5;
    context.castShadows = true;
    context.reflectionProbeUsage = 1;
    tree->SetLightmap(3, 7, Vector4f(0.5f, 0.5f, 0.25f, 0), Vector4f(1, 1, 0, 0));
    Matrix4x4f matrix;
    matrix.SetTranslate(Vector3f(10, 0, 20));
    for (InstanceID material : passes)
        ASSERT_NE(nullptr, QuadTreeNodeRenderer::Create(*tree, patch, matrix, material, context, list));
    ASSERT_EQ(3, list.GetCount());
    const QuadTreeNodeRenderer& first = *static_cast<QuadTreeNodeRenderer*>(list.nodes[0].renderer);
    // Local bounds are the world bounds less the terrain position.
    EXPECT_FLOAT_EQ(patch.bounds.m_Center.x - 10, first.m_LocalAABB.m_Center.x);
    EXPECT_FLOAT_EQ(patch.bounds.m_Center.z - 20, first.m_LocalAABB.m_Center.z);
    EXPECT_EQ(3, first.GetLightmapIndex(0));
    EXPECT_EQ(7, first.GetLightmapIndex(1));

    Flatten();
    ASSERT_EQ((std::vector<int>{0, 1, 2}), indices);
    ASSERT_NE(nullptr, patch.vertexBuffer);
    ASSERT_NE(nullptr, patch.indexBuffer);
    for (int i = 0; i < 3; ++i)
    {
        const RenderNode& node = queue.nodes[i];
        EXPECT_EQ(&TerrainPatchNodeDraw, node.drawCallback);
        EXPECT_EQ(5, node.layer);
        // Shadow casting is a two-bit field inside the flags, so it is shifted down and masked
        // with 3; castShadows = true is stored there as 2.
        EXPECT_EQ(2u, (node.rendererFlags >> RenderNode::kShadowCastingShift) & 3);
        EXPECT_EQ(1, node.GetReflectionProbeUsage());
        EXPECT_EQ(patch.vertexBuffer, Data(i).vertexBuffer);
        EXPECT_EQ(patch.indexBuffer, Data(i).indexBuffer);
        // Indices are 16 bits wide, so the buffer's size in bytes is divided by 2.
        EXPECT_EQ(patch.indexBuffer->buffer->GetBufferSize() / 2, Data(i).indexCount);
        // 32 bytes a vertex: a position and a normal of 12 each and a uv of 8.
        EXPECT_EQ(32u, Data(i).stride);
    }
    // The patch's own reference and the tree's, plus one per node.
    EXPECT_EQ(4, patch.vertexBuffer->GetRefCount());
    EXPECT_EQ(4, patch.indexBuffer->GetRefCount());

    // The callback is called directly for node 1. It must draw all 17 x 17 = 289 vertices, with
    // the indices read from the start of the patch's own buffer.
    queue.nodes[1].drawCallback(queue, 1, 0, nullptr);
    ASSERT_EQ(1u, device.draws.size());
    EXPECT_EQ(patch.indexBuffer->buffer, device.draws[0].indices);
    EXPECT_EQ(patch.vertexBuffer->buffer, device.draws[0].vertices);
    EXPECT_EQ(32u, device.draws[0].stride);
    EXPECT_EQ(289u, device.draws[0].range.vertexCount);
    EXPECT_EQ(Data(1).indexCount, device.draws[0].range.indexCount);
    EXPECT_EQ(0u, device.draws[0].range.indexStart);

    // Cleaning the queue gives back the three node references, 4 - 3 = 1, and the patch keeps its
    // buffers for the next frame.
    queue.Cleanup();
    EXPECT_EQ(1, patch.vertexBuffer->GetRefCount());
    EXPECT_EQ(1, patch.indexBuffer->GetRefCount());
}

TEST_F(QuadTreeNodeRendererTest, AQueuedNodeKeepsItsVerticesWhenThePatchIsRebuilt)
{
    TerrainPatch& patch = Patch(0, 0, 0);
    patch.edgeMask = 15;
    TerrainRenderContext context;
    Matrix4x4f matrix;
    matrix.SetIdentity();
    QuadTreeNodeRenderer::Create(*tree, patch, matrix, 2, context, list);
    Flatten();
    // A plain pointer that adds no reference: the buffer stays alive through the node in the first
    // queue, which must not be cleaned before the last check on it.
    SharedGfxBuffer* queued = Data(0).vertexBuffer;
    ASSERT_NE(nullptr, queued);

    // A later node of the dirty patch builds from another buffer: the
    // queued one is still held, so it cannot be refilled.
    patch.flags |= TerrainPatch::kRebuildVertices;
    RenderNodeQueue second;
    second.Reset(1);
    {
        RenderNodeScratch scratch(second);
        const BaseRenderer::FlattenRequest request{list.nodes[0].renderer, 0.0f, 0, &scratch};
        ASSERT_EQ(0, list.nodes[0].renderer->AddAsRenderNode(second, request));
    }
    const TerrainPatchNodeData& fresh = *static_cast<const TerrainPatchNodeData*>(second.nodes[0].customData);
    EXPECT_NE(queued, fresh.vertexBuffer);
    EXPECT_EQ(patch.vertexBuffer, fresh.vertexBuffer);
    // The patch has moved on to the new buffer and dropped this one, so the queued node is its
    // last holder. Cleaning the first queue therefore deletes exactly one buffer.
    EXPECT_EQ(1, queued->GetRefCount());
    const int deleted = device.buffersDeleted;
    queue.Cleanup();
    EXPECT_EQ(deleted + 1, device.buffersDeleted);
    // The second queue holds the new buffer and has to let go before TearDown compares the buffer
    // counts.
    second.Cleanup();
}
} // namespace quad_tree_node_renderer_tests
