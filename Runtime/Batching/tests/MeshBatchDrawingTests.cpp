/*
 * Runs mesh nodes through DrawMeshNodeBatch and the helpers below it against a recording device,
 * then compares the calls, vertices and indices that were recorded. MakeMesh builds a mesh,
 * UseMesh ties it to a node of the queue, and Draw submits a batch of entries. Meshes drawn
 * together by the CPU appear in the dynamic VBO's committed chunks, static and instanced ones as
 * DrawBuffers calls, and nodes drawn alone in the draw log. The remaining tests call the limit
 * check, mask filling, index copying and vertex transform directly with small hand-worked inputs.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>

#include "Runtime/Batching/tests/BatchingTestSupport.h"
#include "Runtime/GfxDevice/GpuInstancing.h"
#include "Runtime/core/jobs/JobSystem.h"

namespace mesh_batch_drawing_tests
{
using batching_test::DrawLog;
using Strings = std::vector<std::string>;
using Indices = std::vector<UInt16>;

// Channels 0, 1 and 3 make 0xB, which the draw log prints as "pass 11".
constexpr UInt32 kPositionNormalUV = 0x1 | 0x2 | 0x8;

// A mesh's CPU data, its buffers and the node record pointing at both.
struct TestMesh
{
    // Shared and reference counted, so the destructor gives up this reference with Release and
    // does not delete the object.
    SharedMeshData* data = NewWithLabel<SharedMeshData>(kMemVertexData, kMemVertexData);
    SharedMeshRenderingData buffers{kMemVertexData};
    FakeBuffer vertexBuffer{GfxBufferDesc(), nullptr};
    FakeBuffer indexBuffer{GfxBufferDesc(), nullptr};
    MeshNodeData node = {};

    ~TestMesh() { ThreadSharedObject::Release(data, kMemVertexData); }
};

// Fixture that owns the test meshes and puts them into the node queue. A test calls MakeNodes
// before UseMesh, since UseMesh writes into an existing node.
class MeshBatchDrawingTest : public batching_test::BatchingTest
{
protected:
    // MakeMesh takes vertex formats from the global manager, so it is destroyed after each test
    // and the next one starts with a new one.
    void TearDown() override
    {
        BatchingTest::TearDown();
        DestroyMeshVertexFormatManager();
    }

    // Vertex i at (i, 0, 0) with normal (0, 1, 0) and uv (i, 0); sub-meshes
    // given as (first index, index count, topology) over all vertices.
    TestMesh& MakeMesh(int vertexCount, const Indices& indices, std::vector<std::array<UInt32, 3>> subMeshes,
                       UInt32 channels = kPositionNormalUV)
    {
        meshes.push_back(std::make_unique<TestMesh>());
        TestMesh& m = *meshes.back();
        VertexChannelFormat formats[kShaderChannelCount];
        GetDefaultChannelFormats(formats);
        m.data->m_VertexData.Resize(UInt32(vertexCount), channels, 0, kVertexStreamsPlain.channelMasks, formats);
        for (int i = 0; i < vertexCount; ++i)
        {
            // Position x and uv u both equal the vertex number, so a value read from the output
            // tells which source vertex it came from.
            const float p[3] = {float(i), 0, 0}, n[3] = {0, 1, 0}, uv[2] = {float(i), 0};
            std::memcpy(m.data->m_VertexData.GetChannelPointer(0, i).pointer, p, 12);
            if (channels & 2)
                std::memcpy(m.data->m_VertexData.GetChannelPointer(1, i).pointer, n, 12);
            if (channels & 8)
                std::memcpy(m.data->m_VertexData.GetChannelPointer(3, i).pointer, uv, 8);
        }
        // Indices are 16 bits wide; the byte sizes here and the sub-mesh offsets below are index
        // counts times 2.
        m.data->m_IndexBuffer.resize_uninitialized(indices.size() * 2);
        std::memcpy(m.data->m_IndexBuffer.data(), indices.data(), indices.size() * 2);
        for (const auto& s : subMeshes)
        {
            SubMesh sm;
            sm.firstByte = s[0] * 2;
            sm.indexCount = s[1];
            sm.topology = SInt32(s[2]);
            sm.firstVertex = 0;
            sm.vertexCount = UInt32(vertexCount);
            m.data->m_SubMeshes.push_back(sm);
        }
        m.buffers.m_VertexFormat = GetMeshVertexFormatManager().GetMeshVertexFormat(m.data->m_VertexData.GetChannels());
        // The channels are read back as one interleaved stream, so a single vertex buffer with
        // stream 0's stride is enough.
        m.buffers.m_VertexStreams[0] = {&m.vertexBuffer, SInt32(m.data->m_VertexData.GetStream(0).stride)};
        m.buffers.m_IndexBuffer = &m.indexBuffer;
        // The node record and the buffers point into this TestMesh, so it must keep its address
        // while a queue node uses it.
        m.node = {m.data, nullptr, &m.buffers, nullptr};
        return m;
    }
    // Sets the mesh, callback and x translation and leaves the other node fields alone, so a flag
    // set earlier in a test stays in force when the node gets another mesh.
    void UseMesh(int nodeIndex, TestMesh& mesh, float x = 0)
    {
        RenderNode& n = queue.nodes[nodeIndex];
        n.rendererFlags = 1; // mesh renderer
        n.customData = &mesh.node;
        n.drawBatchCallback = &DrawMeshNodeBatch;
        n.worldMatrix.Get(0, 3) = x;
    }
    // The entries are taken by value and live until the call returns, which is as long as the
    // batch's raw pointer to them is used here.
    void Draw(std::vector<RenderNodeItem> entries, UInt32 channels = kPositionNormalUV, bool dynamic = true)
    {
        RenderNodeBatch batch;
        batch.entries = entries.data();
        batch.count = int(entries.size());
        batch.dynamicBatching = dynamic;
        const RenderNodePass pass = {channels};
        DrawMeshNodeBatch(queue, batch, &pass);
    }
    RecordingDynamicVBO& VBO() { return device.VBO(); }
    // The step of 32 bytes is position 12 + normal 12 + uv 8, so this reads correctly only chunks
    // drawn with kPositionNormalUV.
    float CommittedX(int chunk, int vertex) const
    {
        float x = 0;
        const RecordingDynamicVBO::Committed& c =
            const_cast<batching_test::RecordingBatchDevice&>(device).VBO().committed.at(chunk);
        std::memcpy(&x, &c.bytes.at(size_t(vertex) * 32), 4);
        return x;
    }

    // Held by pointer so that adding a mesh does not move the earlier ones, whose addresses are
    // stored in nodes and buffers.
    std::vector<std::unique_ptr<TestMesh>> meshes;
};

TEST_F(MeshBatchDrawingTest, OnlySmallMeshesWithFewAttributesAreBatched)
{
    struct Case
    {
        int vertices;
        UInt32 mask;
        bool batched;
    };
    // Two limits hold together: at most 300 vertices, and vertices times mask channels at most
    // 900. So 300 x 3 and 225 x 4 just pass, 226 x 4 = 904 fails, and 301 fails even with one
    // channel.
    const Case cases[] = {
        {300, 0x7, true}, {301, 0x1, false}, {300, 0xF, false}, // 1200 attributes > 900
        {225, 0xF, true}, {226, 0xF, false}, {4, 0xFF, true},
    };
    TestMesh& mesh = MakeMesh(301, {0, 1, 2}, {{0, 3, 0}});
    for (const Case& c : cases)
        EXPECT_EQ(c.batched, CanDynamicBatchMesh(*mesh.data, c.mask, UInt32(c.vertices)))
            << c.vertices << " x " << c.mask;
    mesh.data->m_VertexData.FreeData();
    EXPECT_FALSE(CanDynamicBatchMesh(*mesh.data, 0x1, 4)); // no CPU copy
}

TEST_F(MeshBatchDrawingTest, ChannelMaskGapsAreFilledBetweenTheOtherChannels)
{
    // Gaps are closed only among channels 3 to 6. 0x4B has channels 0, 1, 3 and 6 and gains 4 and
    // 5, but the hole at 2 stays. Channel 7 does not close a gap, so 0x89 (0, 3 and 7) is
    // unchanged.
    const UInt32 cases[][2] = {{0x1, 0x1}, {0x83, 0x83}, {0x4B, 0x7B}, {0x28, 0x38}, {0x89, 0x89}};
    for (const auto& c : cases)
        EXPECT_EQ(c[1], FillChannelMaskGaps(c[0])) << c[0];
}

TEST_F(MeshBatchDrawingTest, RebasedStripsAreJoinedAndOddStripsPadded)
{
    struct Case
    {
        Indices src;
        int firstVertex, base;
        bool strip;
        Indices expected;
    };
    // An index becomes index - firstVertex + base, so 4 with first vertex 4 and base 10 becomes
    // 10. A strip with a non-zero base first repeats the index before the output, here 9, then its
    // own first index. An odd strip repeats its last index; a list gets neither.
    const Case cases[] = {
        {{0, 1, 2, 3}, 0, 0, true, {0, 1, 2, 3}},
        {{4, 5, 6}, 4, 10, true, {9, 10, 10, 11, 12, 12}},
        {{0, 1, 2}, 0, 0, true, {0, 1, 2, 2}},
        {{2, 3, 4}, 2, 7, false, {7, 8, 9}},
    };
    for (const Case& c : cases)
    {
        UInt16 out[16] = {9, 9};
        // The joining case writes from out[1], because the copy reads the index just before its
        // destination and needs a valid one there.
        const int previous = c.base != 0 && c.strip ? 1 : 0;
        const int n =
            CopyRebasedIndices(out + previous, c.src.data(), int(c.src.size()), c.firstVertex, c.base, c.strip);
        EXPECT_EQ(c.expected, Indices(out + previous, out + previous + n));
    }
}

TEST_F(MeshBatchDrawingTest, SmallMeshesShareOneDynamicDrawAndAnOddNegativeScaleDrawsAlone)
{
    TestMesh& quad = MakeMesh(4, {0, 1, 2, 0, 2, 3}, {{0, 6, 0}});
    MakeNodes(3);
    for (int i = 0; i < 3; ++i)
        UseMesh(i, quad, float(10 * (i + 1)));
    // Mirroring turns the triangle winding round, so this node cannot share a draw with the two
    // unmirrored ones.
    queue.nodes[2].transformType = RenderNode::kOddNegativeScale;
    Draw({{0, 0}, {1, 0}, {2, 0}});
    ASSERT_EQ(1u, VBO().committed.size());
    EXPECT_TRUE(VBO().committed[0].drawn);
    EXPECT_EQ(8u, VBO().committed[0].vertexCount);
    // The second quad's indices are the first's plus 4, the number of vertices written before it.
    EXPECT_EQ(Indices({0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7}), VBO().committed[0].indices);
    EXPECT_EQ(10.0f, CommittedX(0, 0));
    EXPECT_EQ(23.0f, CommittedX(0, 7)); // second mesh's vertex 3, moved by its matrix
    EXPECT_EQ(Strings({"A2/0 pass 11"}), DrawLog());
}

TEST_F(MeshBatchDrawingTest, MeshesBeyondTheLimitsAreDrawnAlone)
{
    Indices big(3 * 100);
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = UInt16(i);
    // 301 vertices break the vertex limit even with one channel; the wide mesh stays at 300 but
    // has 300 x 4 = 1200 attributes.
    TestMesh& large = MakeMesh(301, big, {{0, 300, 0}}, 0x1);
    TestMesh& wide = MakeMesh(300, big, {{0, 300, 0}}, 0xF);
    // A mesh that fits starts a run; one past the attribute limit after it
    // ends the run before it joins.
    TestMesh& small = MakeMesh(4, {0, 1, 2, 0, 2, 3}, {{0, 6, 0}}, 0xF);
    MakeNodes(6);
    UseMesh(0, large);
    UseMesh(1, large);
    UseMesh(2, wide);
    UseMesh(3, wide);
    UseMesh(4, small);
    UseMesh(5, wide);
    Draw({{0, 0}, {1, 0}}, 0x1);
    Draw({{2, 0}, {3, 0}}, 0xF);
    Draw({{4, 0}, {5, 0}}, 0xF);
    // The small mesh would fit, but a run of one has nothing to merge with, so it too is drawn
    // from its own buffers.
    EXPECT_TRUE(VBO().committed.empty());
    EXPECT_EQ(Strings({"A0/0 pass 1", "A1/0 pass 1", "A2/0 pass 15", "A3/0 pass 15", "A4/0 pass 15", "A5/0 pass 15"}),
              DrawLog());
}

TEST_F(MeshBatchDrawingTest, BatchedStripsAreJoinedByTwoRepeatedIndices)
{
    TestMesh& even = MakeMesh(4, {0, 1, 2, 3}, {{0, 4, kPrimitiveTriangleStrip}});
    TestMesh& odd = MakeMesh(3, {0, 1, 2}, {{0, 3, kPrimitiveTriangleStrip}});
    MakeNodes(3);
    UseMesh(0, even);
    UseMesh(1, odd);
    UseMesh(2, even);
    Draw({{0, 0}, {1, 0}, {2, 0}});
    ASSERT_EQ(1u, VBO().committed.size());
    // 0 1 2 3, then the joint 3 4, then 4 5 6 with its padding 6, then the joint 6 7, then 7 8 9
    // 10. Padding keeps each strip starting at an even position; from an odd one its triangles
    // would face the other way.
    EXPECT_EQ(Indices({0, 1, 2, 3, 3, 4, 4, 5, 6, 6, 6, 7, 7, 8, 9, 10}), VBO().committed[0].indices);
    EXPECT_TRUE(DrawLog().empty());
}

TEST_F(MeshBatchDrawingTest, TouchingStaticBatchRangesMergeUpToTheRunLimit)
{
    // Three sub-meshes back to back, the third after a gap.
    Indices indices(12);
    for (size_t i = 0; i < indices.size(); ++i)
        indices[i] = UInt16(i % 6);
    TestMesh& combined = MakeMesh(6, indices, {{0, 3, 0}, {3, 3, 0}, {9, 3, 0}});
    MakeNodes(3);
    for (int i = 0; i < 3; ++i)
    {
        UseMesh(i, combined);
        queue.nodes[i].staticBatchSubMeshCount = 3;
        // Nodes with the same key belong to one static batch, which lets their index ranges be
        // drawn in one call.
        queue.nodes[i].batchKey = 5;
    }
    Draw({{0, 0}, {1, 1}, {2, 2}});
    // The first two ranges touch at index 3 and become 0+6. The third starts at 9, so it stays a
    // range of its own but still goes out in the same call.
    EXPECT_EQ(Strings({"DrawBuffers 0+6@0:6 9+3@0:6"}), device.Calls("DrawBuffers"));

    // Sub-meshes of 0x8000 indices: two fit no run, so each is drawn by
    // itself.
    device.calls.clear();
    // 0x8000 + 0x8000 = 65536 indices is past the run limit although the ranges touch. The device
    // only records the calls, so the mesh needs no index data of that size.
    TestMesh& huge = MakeMesh(6, indices, {{0, 0x8000, 0}, {0x8000, 0x8000, 0}});
    for (int i = 0; i < 2; ++i)
        UseMesh(i, huge);
    Draw({{0, 0}, {1, 1}});
    EXPECT_EQ(Strings({"DrawBuffers 0+32768@0:6", "DrawBuffers 32768+32768@0:6"}), device.Calls("DrawBuffers"));
}

TEST_F(MeshBatchDrawingTest, InstancedDrawsOfALaterSubMeshStartAtItsFirstIndex)
{
    // Sub-mesh 1 starts at byte 6: the device is given index 3. A quad
    // sub-mesh is drawn from its triangle-list copy, also counted in indices.
    TestMesh& mesh = MakeMesh(6, {0, 1, 2, 3, 4, 5, 0, 1, 2, 3, 0, 2, 3, 1}, {{0, 3, 0}, {3, 3, 0}, {6, 4, 2}});
    SubMesh& quad = mesh.data->m_SubMeshes[2];
    quad.topology = kPrimitiveQuads;
    // Byte 20 is index 10 of the 16-bit buffer, which is where the expected "10+6" comes from.
    quad.triangleListFirstByte = 20;
    quad.triangleListIndexCount = 6;
    MakeNodes(2);
    UseMesh(0, mesh);
    UseMesh(1, mesh);
    InstancingLayout layout;
    layout.maxInstances = 16;
    const RenderNodePass pass = {kPositionNormalUV};
    device.shaderActive = false; // no tessellation stage
    const struct
    {
        int subMesh;
        const char* draw;
    } cases[] = {{1, "DrawBuffers 3+3@0:6"}, {2, "DrawBuffers 10+6@0:6"}};
    for (const auto& c : cases)
    {
        device.calls.clear();
        const RenderNodeItem entries[] = {{0, c.subMesh}, {1, c.subMesh}};
        RenderNodeBatch batch;
        batch.entries = entries;
        batch.count = 2;
        // A layout in the batch selects the instanced path: two nodes with the same sub-mesh then
        // give one DrawBuffers call.
        batch.instancingLayout = &layout;
        DrawMeshNodeBatch(queue, batch, &pass);
        EXPECT_EQ(Strings({c.draw}), device.Calls("DrawBuffers")) << c.subMesh;
    }
}

TEST_F(MeshBatchDrawingTest, PackedAndRenormalisingTransformsWriteTheSameLayout)
{
    // Position, normal, colour, uv0 and tangent: the packed kernel's widest
    // case, and the per-vertex path that renormalises.
    TestMesh& mesh = MakeMesh(3, {0, 1, 2}, {{0, 3, 0}}, 0x8F);
    const UInt8 color[4] = {10, 20, 30, 40};
    const float tangent[4] = {1, 0, 0, -1};
    for (int v = 0; v < 3; ++v)
    {
        std::memcpy(mesh.data->m_VertexData.GetChannelPointer(2, v).pointer, color, 4);
        std::memcpy(mesh.data->m_VertexData.GetChannelPointer(7, v).pointer, tangent, 16);
    }
    DynamicBatchItem item;
    item.channels = 0x8F;
    item.worldMatrix.SetIdentity();
    item.worldMatrix.Get(0, 0) = 2.0f; // non-uniform scale
    item.worldMatrix.Get(1, 3) = 5.0f;
    FillBatchItemSource(*mesh.data, item.source, 0);
    // Starts at vertex 1, so the output holds source vertices 1 and 2 and a transform that ignored
    // firstVertex would show.
    item.firstVertex = 1;
    item.vertexCount = 2;
    const UInt32 stride = BatchOutputStride(mesh.data->m_VertexData.GetChannels(), item.channels);
    // Position 12 + normal 12 + colour 4 + uv 8 + tangent 16 = 52 bytes, at offsets 0, 12, 24, 28
    // and 36.
    ASSERT_EQ(52u, stride);
    std::vector<UInt8> packed(stride * 2), renormalised(stride * 2);
    EXPECT_EQ(2, TransformBatchVertices(packed.data(), item));
    item.flags = DynamicBatchItem::kRenormalize;
    EXPECT_EQ(2, TransformBatchVertices(renormalised.data(), item));
    for (const std::vector<UInt8>* out : {&packed, &renormalised})
    {
        // The 52 bytes seen as 13 floats. f[6] holds the four colour bytes, which are no float and
        // are therefore compared as bytes below.
        float f[13];
        std::memcpy(f, out->data() + stride, sizeof(f)); // vertex 2
        EXPECT_EQ(4.0f, f[0]);                           // x 2 scaled
        EXPECT_EQ(5.0f, f[1]);
        EXPECT_EQ(1.0f, f[4]); // normal y
        EXPECT_EQ(0, std::memcmp(out->data() + stride + 24, color, 4));
        EXPECT_EQ(2.0f, f[7]); // uv u
        EXPECT_EQ(-1.0f, f[12]);
    }
    float t[2];
    std::memcpy(&t[0], packed.data() + 36, 4);
    std::memcpy(&t[1], renormalised.data() + 36, 4);
    // The x scale of 2 stretches the tangent (1, 0, 0) to length 2. The plain path leaves it so,
    // and the renormalising one brings it back to 1.
    EXPECT_EQ(2.0f, t[0]);
    EXPECT_EQ(1.0f, t[1]);
}

TEST_F(MeshBatchDrawingTest, SubMeshRangesOutsideTheMeshDataAreNotBatched)
{
    TestMesh& quad = MakeMesh(4, {0, 1, 2, 0, 2, 3}, {{0, 6, 0}});
    // A damaged sub-mesh table: indices past the index data, vertices past
    // the vertex data.
    TestMesh& broken = MakeMesh(4, {0, 1, 2, 0, 2, 3}, {{3, 6, 0}, {0, 6, 0}});
    broken.data->m_SubMeshes[1].vertexCount = 5;
    MakeNodes(4);
    UseMesh(0, quad);
    UseMesh(1, broken);
    UseMesh(2, broken);
    UseMesh(3, quad);
    VertexChannelFormat formats[kShaderChannelCount];
    quad.data->m_VertexData.GetChannelFormats(formats);
    const RenderNodeItem entries[4] = {{0, 0}, {1, 0}, {2, 1}, {3, 0}};
    // Both broken entries are left out, and the good quads on either side still share one draw: 4
    // + 4 vertices and 6 + 6 indices.
    DrawDynamicBatch(device, queue, entries, 4, kPositionNormalUV, kPositionNormalUV, formats, kPrimitiveTriangles);
    ASSERT_EQ(1u, VBO().committed.size());
    EXPECT_EQ(8u, VBO().committed[0].vertexCount);
    EXPECT_EQ(12u, VBO().committed[0].indices.size());
}
// With eight workers a job takes 4,000 indices: meshes of 300 indices close
// a job every 14 meshes, long before its 64 items, so a chunk of 60 opens
// more jobs than the block sized for 60 items holds. The block grows with
// the jobs already open in it, and every mesh still lands in the one draw
// at its own place.
TEST_F(MeshBatchDrawingTest, AChunkWhoseJobsOutgrowItsFirstBlockDrawsEveryMeshInPlace)
{
    // The job system is global to the process, so its worker count is kept, with -1 for none, and
    // put back after the draw.
    const int workersBefore = JobSystemExists() ? GetJobWorkerThreadCount() : -1;
    if (workersBefore >= 0)
        DestroyJobQueue();
    CreateJobQueue("Job", "Worker Thread", 8);
    EXPECT_EQ(8, GetJobWorkerThreadCount());
    Indices fan;
    // Triangle i is (0, i, i + 1), with the last one wrapping to 0: 100 triangles and 300 indices
    // over 100 vertices.
    for (UInt16 i = 0; i < 100; ++i)
        fan.insert(fan.end(), {0, UInt16(i), UInt16((i + 1) % 100)});
    TestMesh& mesh = MakeMesh(100, fan, {{0, 300, 0}}, 0x1);
    constexpr int kMeshes = 60;
    MakeNodes(kMeshes);
    std::vector<RenderNodeItem> entries;
    for (int i = 0; i < kMeshes; ++i)
    {
        // The meshes stand 1000 apart and are 99 long, so an x value belongs to exactly one mesh
        // and vertex.
        UseMesh(i, mesh, float(1000 * i));
        entries.push_back({i, 0});
    }
    Draw(entries, 0x1);
    // Restored before the assertions, since a failing ASSERT returns from the test at once and
    // would leave eight workers for later tests.
    DestroyJobQueue();
    if (workersBefore >= 0)
        CreateJobQueue("Job", "Worker Thread", workersBefore);
    ASSERT_EQ(1u, VBO().committed.size());
    const RecordingDynamicVBO::Committed& chunk = VBO().committed[0];
    EXPECT_TRUE(chunk.drawn);
    ASSERT_EQ(UInt32(100 * kMeshes), chunk.vertexCount);
    ASSERT_EQ(size_t(300 * kMeshes), chunk.indices.size());
    for (int i = 0; i < kMeshes; ++i)
    {
        // Positions only, 12 bytes a vertex: mesh i's vertex 7 at x = 1000 i + 7.
        float x = 0;
        std::memcpy(&x, &chunk.bytes.at(size_t(100 * i + 7) * 12), 4);
        EXPECT_EQ(float(1000 * i + 7), x) << "mesh " << i;
        // The second triangle is (0, 1, 2), so index 4 of each mesh is its vertex 1, rebased by
        // 100 for each mesh before it.
        EXPECT_EQ(UInt16(100 * i + 1), chunk.indices.at(size_t(300 * i + 4))) << "mesh " << i; // its second triangle
    }
}
} // namespace mesh_batch_drawing_tests
