#include <cfloat>
#include <cstring>
#include <vector>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderNode.h"
#include "Runtime/GfxDevice/tests/FakeGfxDevice.h"
#include "Runtime/ParticleSystem/ParticleGeometryJob.h"
#include "Runtime/ParticleSystem/ParticleSorting.h"
#include "Runtime/ParticleSystem/ParticleSystemRenderer.h"
#include "Runtime/ParticleSystem/tests/ParticleSystemTestSupport.h"
#include "Runtime/core/memory/tests/MemorySystemTestSupport.h"
#include "tests/support/FailingLabel.h"

namespace particle_geometry_job_tests
{
// Particle systems drawn through the recording device, for a view matrix
// without a camera (no on-screen size limits).
class ParticleGeometryWorld : public ParticleWorld
{
protected:
    void SetUp() override
    {
        ParticleWorld::SetUp();
        SetGfxDevice(&device);
    }
    void TearDown() override
    {
        SetGfxDevice(nullptr);
        ParticleWorld::TearDown();
    }

    ParticleSystemRenderer* MakeDrawn(const char* name, size_t particles)
    {
        ParticleSystem* system = MakeSystem(name);
        system->ResetFromContext();
        FillParticles(*system, particles);
        ParticleSystemRenderer* renderer = system->GetGameObject().QueryComponent<ParticleSystemRenderer>();
        renderer->AwakeAfterLoad(kDefaultAwakeFromLoad);
        return renderer;
    }
    static ParticleSystem& SystemOf(ParticleSystemRenderer* renderer)
    {
        return *renderer->GetGameObject().QueryComponent<ParticleSystem>();
    }
    // Prepares the renderers for an identity view and completes the writes.
    void Prepare(std::vector<ParticleSystemRenderer*> renderers)
    {
        std::vector<BaseRenderer*> bases(renderers.begin(), renderers.end());
        const Matrix4x4f view = Matrix4x4f::identity;
        ParticleSystemRenderer::PrepareForCamera(bases.data(), int(bases.size()), nullptr, &view);
        device.FinishPendingDynamicGeometry();
    }
    const ParticleVertex* Vertices()
    {
        return reinterpret_cast<const ParticleVertex*>(device.VBO().committed.back().bytes.data());
    }

    FakeGfxDevice device;
};

TEST(ParticleQuadIndices, TwoTrianglesPerQuadAndNothingBelowSixIndices)
{
    UInt16 indices[12];
    WriteParticleQuadIndices(indices, 12);
    EXPECT_EQ((std::vector<UInt16>{0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7}), std::vector<UInt16>(indices, indices + 12));
    std::memset(indices, 0xAB, sizeof(indices));
    WriteParticleQuadIndices(indices, 5);
    EXPECT_EQ(0xABABu, indices[0]);
}

TEST_F(ParticleGeometryWorld, TwoBillboardSystemsShareOneChunkAndOneQuadIndexRange)
{
    ParticleSystemRenderer* a = MakeDrawn("a", 5);
    ParticleSystemRenderer* b = MakeDrawn("b", 3);
    Prepare({a, b});
    const RecordingDynamicVBO::Committed& chunk = device.VBO().committed.back();
    // Quads 8 and 4, four vertices each, in the built-in 36-byte vertex.
    EXPECT_EQ(48u, chunk.vertexCount);
    ASSERT_EQ(48u, chunk.indices.size()) << "8 quads of indices, shared";
    EXPECT_EQ((std::vector<UInt16>{0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7}),
              std::vector<UInt16>(chunk.indices.begin(), chunk.indices.begin() + 12));
    EXPECT_EQ(0, a->GetRenderData().vertexByteOffset);
    EXPECT_EQ(32 * 36, b->GetRenderData().vertexByteOffset);
    EXPECT_EQ(a->GetRenderData().indexByteOffset, b->GetRenderData().indexByteOffset);
    EXPECT_EQ(36, a->GetRenderData().vertexStride);
    EXPECT_EQ(5, a->GetRenderData().particleCount);
    // Size 1 at the origin in view alignment: corners -/+ 0.5 right, +/- 0.5 up.
    const ParticleVertex* v = Vertices();
    const float expected[4][4] = {{-0.5f, 0.5f, 0, 1}, {0.5f, 0.5f, 1, 1}, {0.5f, -0.5f, 1, 0}, {-0.5f, -0.5f, 0, 0}};
    for (int c = 0; c < 4; ++c)
    {
        EXPECT_NEAR(expected[c][0], v[c].position[0], 1e-5f) << c;
        EXPECT_NEAR(expected[c][1], v[c].position[1], 1e-5f) << c;
        EXPECT_EQ(expected[c][2], v[c].uv[0]) << c;
        EXPECT_EQ(expected[c][3], v[c].uv[1]) << c;
        EXPECT_EQ(0xFFFFFFFFu, v[c].color);
    }
    // The second system's block starts with its own first particle.
    EXPECT_NEAR(-0.5f, v[32].position[0], 1e-5f);
    // Every job let go of its store.
    EXPECT_EQ(1, SystemOf(a).GetParticles().refCount.load());
    EXPECT_EQ(1, SystemOf(b).GetParticles().refCount.load());
}

TEST_F(ParticleGeometryWorld, RenderersWithoutGeometryGetNoJob)
{
    ParticleSystemRenderer* empty = MakeDrawn("empty", 0);
    ParticleSystemRenderer* none = MakeDrawn("none", 4);
    none->SetRenderMode(kParticleRenderNone);
    const size_t chunksBefore = device.VBO().committed.size();
    Prepare({empty, none});
    EXPECT_EQ(chunksBefore, device.VBO().committed.size()) << "nothing written";
    EXPECT_FALSE(none->GetRenderData().geometryChunk.HasChunk());
    EXPECT_EQ(0, empty->GetRenderData().particleCount);
    EXPECT_EQ(1, SystemOf(none).GetParticles().refCount.load());
}

// A frame whose job blocks cannot be had writes no geometry and draws none,
// not even the chunk of the frame before; the next frame writes again.
TEST_F(ParticleGeometryWorld, AFrameWhoseJobBlocksCannotBeHadDrawsNothingAndTheNextDoes)
{
    EnsureMemorySystemStarted();
    ParticleSystemRenderer* a = MakeDrawn("a", 5);
    Prepare({a});
    ASSERT_TRUE(a->GetRenderData().geometryChunk.HasChunk());
    const size_t chunksBefore = device.VBO().committed.size();
    {
        ScopedFailingLabel failing(kMemTempJobAlloc);
        Prepare({a});
    }
    EXPECT_EQ(chunksBefore, device.VBO().committed.size()) << "nothing written";
    EXPECT_FALSE(a->GetRenderData().geometryChunk.HasChunk());
    EXPECT_EQ(0, a->GetRenderData().particleCount);
    EXPECT_EQ(1, SystemOf(a).GetParticles().refCount.load());
    Prepare({a});
    EXPECT_TRUE(a->GetRenderData().geometryChunk.HasChunk());
    EXPECT_EQ(5, a->GetRenderData().particleCount);
}

TEST_F(ParticleGeometryWorld, DistanceSortWritesFarToNear)
{
    ParticleSystemRenderer* renderer = MakeDrawn("sorted", 3);
    renderer->SetSortMode(kParticleSortDistance);
    ParticleBuffer& p = SystemOf(renderer).GetParticles();
    const float depths[3] = {-10.0f, -2.0f, -5.0f};
    for (int i = 0; i < 3; ++i)
        p.position[2][size_t(i)] = depths[i];
    Prepare({renderer});
    const ParticleVertex* v = Vertices();
    EXPECT_FLOAT_EQ(-10.0f, v[0].position[2]);
    EXPECT_FLOAT_EQ(-5.0f, v[4].position[2]);
    EXPECT_FLOAT_EQ(-2.0f, v[8].position[2]);
    EXPECT_FLOAT_EQ(-2.0f, v[12].position[2]) << "the padding repeats the nearest";
}

TEST_F(ParticleGeometryWorld, DrawRecordsSplitAt16384QuadsAndSkipTheTrailMaterial)
{
    ParticleSystemRenderer* renderer = MakeDrawn("many", 40000);
    Prepare({renderer});
    EXPECT_EQ(16384u * 6, device.VBO().committed.back().indices.size());
    RenderNodeQueue queue;
    queue.Reset(1);
    RenderNodeScratch scratch(queue);
    ASSERT_TRUE(renderer->FillRenderNode(queue.nodes[0], scratch));
    EXPECT_EQ(SInt32(renderer->GetVertexStreamsHash()), queue.nodes[0].batchKey);

    const size_t callsBefore = device.VBO().drawCalls.size();
    ParticleSystemRenderer::DrawBillboardsSingle(queue, 0, 1, nullptr);
    EXPECT_EQ(callsBefore, device.VBO().drawCalls.size()) << "material 1 draws the trails only";

    ParticleSystemRenderer::DrawBillboardsSingle(queue, 0, 0, nullptr);
    ASSERT_EQ(callsBefore + 1, device.VBO().drawCalls.size());
    const std::vector<DynamicDrawRange>& ranges = device.VBO().drawCalls.back();
    ASSERT_EQ(3u, ranges.size());
    const UInt32 quads[3] = {16384, 16384, 7232};
    UInt32 offset = 0;
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(36u, ranges[i].stride);
        EXPECT_EQ(offset, ranges[i].vertexByteOffset) << i;
        EXPECT_EQ(4 * quads[i], ranges[i].vertexCount) << i;
        EXPECT_EQ(6 * quads[i], ranges[i].indexCount) << i;
        EXPECT_EQ(0u, ranges[i].indexByteOffset) << "every piece starts at the shared indices";
        offset += 4 * quads[i] * 36;
    }
    queue.Cleanup();
}

TEST_F(ParticleGeometryWorld, TwoNodesBatchedShareOneDrawCall)
{
    ParticleSystemRenderer* a = MakeDrawn("a", 5);
    ParticleSystemRenderer* b = MakeDrawn("b", 3);
    Prepare({a, b});
    RenderNodeQueue queue;
    queue.Reset(2);
    RenderNodeScratch scratch(queue);
    ASSERT_TRUE(a->FillRenderNode(queue.nodes[0], scratch));
    ASSERT_TRUE(b->FillRenderNode(queue.nodes[1], scratch));
    const RenderNodeItem entries[2] = {{0, 0}, {1, 0}};
    RenderNodeBatch batch;
    batch.entries = entries;
    batch.count = 2;
    const size_t callsBefore = device.VBO().drawCalls.size();
    ParticleSystemRenderer::DrawBillboards(queue, batch, nullptr);
    ASSERT_EQ(callsBefore + 1, device.VBO().drawCalls.size());
    const std::vector<DynamicDrawRange>& ranges = device.VBO().drawCalls.back();
    ASSERT_EQ(2u, ranges.size());
    EXPECT_EQ(20u, ranges[0].vertexCount);
    EXPECT_EQ(32u * 36, ranges[1].vertexByteOffset);
    EXPECT_EQ(18u, ranges[1].indexCount);
    queue.Cleanup();
}
} // namespace particle_geometry_job_tests

namespace particle_geometry_job_tests
{
// Position, Color, Uv0, Center, SizeX: 40 bytes with the centre straddling
// the first two texture-coordinate channels.
TEST_F(ParticleGeometryWorld, CustomStreamsWriteTheListedLayoutWithPerCornerAndPerParticleSlots)
{
    ParticleSystemRenderer* renderer = MakeDrawn("custom", 2);
    const int ids[] = {0, 3, 4, 10, 12};
    renderer->SetActiveVertexStreams(ids, 5);
    ParticleBuffer& p = SystemOf(renderer).GetParticles();
    p.position[0][1] = 4.0f;
    p.size[0][1] = 2.0f;
    Prepare({renderer});
    ASSERT_EQ(40, renderer->GetRenderData().vertexStride);
    const UInt8* bytes = device.VBO().committed.back().bytes.data();
    struct Vertex
    {
        float position[3];
        UInt32 color;
        float uv[2];
        float center[3];
        float sizeX;
    };
    static_assert(sizeof(Vertex) == 40, "the listed layout");
    const Vertex* v = reinterpret_cast<const Vertex*>(bytes);
    const float uvs[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    for (int c = 0; c < 4; ++c)
    {
        EXPECT_EQ(0xFFFFFFFFu, v[c].color) << c;
        EXPECT_EQ(uvs[c][0], v[c].uv[0]) << c;
        EXPECT_EQ(uvs[c][1], v[c].uv[1]) << c;
        EXPECT_EQ(0.0f, v[c].center[0]) << c;
        EXPECT_EQ(1.0f, v[c].sizeX) << c;
    }
    EXPECT_NEAR(-0.5f, v[0].position[0], 1e-5f);
    EXPECT_NEAR(0.5f, v[0].position[1], 1e-5f);
    // The second particle: its own centre and size in every corner.
    for (int c = 4; c < 8; ++c)
    {
        EXPECT_EQ(4.0f, v[c].center[0]) << c;
        EXPECT_EQ(2.0f, v[c].sizeX) << c;
    }
    EXPECT_NEAR(3.0f, v[4].position[0], 1e-5f);
}
} // namespace particle_geometry_job_tests

namespace particle_geometry_job_tests
{
// Size limits per view depth for a perspective camera; one that overflows
// means no limit.
TEST_F(ParticleGeometryWorld, SizeLimitsScaleWithTheViewportAndAnOverflowMeansNoLimit)
{
    ParticleSystemRenderer* renderer = MakeDrawn("limited", 1);
    Camera* camera = CreateObject<Camera>();
    camera->Reset();
    objects.Make("eye")->AddComponentInternal(camera);
    ParticleRenderJob job;
    renderer->SetMinParticleSize(0.1f);
    renderer->SetMaxParticleSize(0.5f);
    ParticleSystemRenderer::SetupRenderJob(*renderer, SystemOf(renderer), camera, Matrix4x4f::identity, job, 4.0f);
    EXPECT_FLOAT_EQ(0.1f * -4.0f / camera->GetNear(), job.minSizePerDepth);
    EXPECT_FLOAT_EQ(0.5f * -4.0f / camera->GetNear(), job.maxSizePerDepth);
    EXPECT_EQ(0.0f, job.maxSizeOrtho);

    renderer->SetMaxParticleSize(FLT_MAX);
    ParticleSystemRenderer::SetupRenderJob(*renderer, SystemOf(renderer), camera, Matrix4x4f::identity, job, 4.0f);
    EXPECT_EQ(-1.0f, job.maxSizePerDepth);
    // The tiles of a disabled sheet module are 1 by 1.
    EXPECT_EQ(1u | (1u << kParticleRenderTilesYShift), job.renderFlags & 0xFFFFFFu);
}
} // namespace particle_geometry_job_tests
