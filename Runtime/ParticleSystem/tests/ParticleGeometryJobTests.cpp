/*
 * Draws small particle systems through a recording device and checks the bytes the geometry jobs
 * write and the draw calls that follow. The usual path is to fill a system, prepare its renderer
 * for a view, complete the pending writes and read the chunk committed last. Tests that draw fill
 * a render node after the prepare, because the node takes the prepared state from the renderer,
 * and then look at the recorded ranges. Jobs hold a reference to the particle store while they
 * run, so a reference count of 1 afterwards shows that they let go of it. Mesh particles, trails,
 * culling and the threaded client build on the same fixture.
 */
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderNode.h"
#include "Runtime/GfxDevice/tests/FakeGfxDevice.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"
#include "Runtime/ParticleSystem/ParticleGeometryJob.h"
#include "Runtime/ParticleSystem/ParticleSorting.h"
#include "Runtime/ParticleSystem/ParticleSystemRenderer.h"
#include "Runtime/ParticleSystem/tests/ParticleSystemTestSupport.h"
#include "Runtime/Renderers/LineGeometry.h"
#include "Runtime/ShaderForm/Material.h"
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
        // The device is a member of the fixture, and the renderers reach it through this global
        // setting.
        SetGfxDevice(&device);
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse, so the global setting does not point to the fixture's device
        // once the fixture is gone.
        SetGfxDevice(nullptr);
        ParticleWorld::TearDown();
    }

    // Makes a system with the given number of particles and returns its renderer, ready to be
    // prepared. Settings a test changes afterwards take effect at the next prepare.
    ParticleSystemRenderer* MakeDrawn(const char* name, size_t particles)
    {
        ParticleSystem* system = MakeSystem(name);
        system->ResetFromContext();
        FillParticles(*system, particles);
        ParticleSystemRenderer* renderer = system->GetGameObject().QueryComponent<ParticleSystemRenderer>();
        renderer->AwakeAfterLoad(kDefaultAwakeFromLoad);
        return renderer;
    }
    // Dereferences the result unchecked, so the renderer must sit on a game object that also has a
    // system, as MakeDrawn builds it.
    static ParticleSystem& SystemOf(ParticleSystemRenderer* renderer)
    {
        return *renderer->GetGameObject().QueryComponent<ParticleSystem>();
    }
    // Prepares the renderers for a view (the identity unless given) and
    // completes the writes.
    void Prepare(std::vector<ParticleSystemRenderer*> renderers, const Matrix4x4f& view = Matrix4x4f::identity)
    {
        // The call takes an array of base pointers, and a vector of derived pointers cannot be
        // passed as one, so the pointers are converted into a new array.
        std::vector<BaseRenderer*> bases(renderers.begin(), renderers.end());
        ParticleSystemRenderer::PrepareForCamera(bases.data(), int(bases.size()), nullptr, &view);
        // The jobs may still be writing when the prepare returns; the chunk's bytes can be read
        // only after this.
        device.FinishPendingDynamicGeometry();
    }
    // Points into the chunk committed last, so fetch it again after each prepare. It fits only the
    // built-in vertex; tests with listed streams or meshes read the bytes through a layout of
    // their own.
    const ParticleVertex* Vertices()
    {
        return reinterpret_cast<const ParticleVertex*>(device.VBO().committed.back().bytes.data());
    }

    FakeGfxDevice device;
};

// The second argument counts indices, not quads: 12 make two quads, the second offset by four
// vertices.
TEST(ParticleQuadIndices, TwoTrianglesPerQuadAndNothingBelowSixIndices)
{
    UInt16 indices[12];
    WriteParticleQuadIndices(indices, 12);
    EXPECT_EQ((std::vector<UInt16>{0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7}), std::vector<UInt16>(indices, indices + 12));
    // The pattern fills both bytes of each index, so an untouched one reads 0xABAB. Five indices
    // are less than one quad and nothing may be written.
    std::memset(indices, 0xAB, sizeof(indices));
    WriteParticleQuadIndices(indices, 5);
    EXPECT_EQ(0xABABu, indices[0]);
}

// Particle counts are padded to a multiple of four: 5 becomes 8 and 3 becomes 4, so 12 quads give
// 48 vertices. The indices need to cover only the larger system, 8 quads of 6.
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
    // The second block begins after the padded eight quads of the first, 32 vertices of 36 bytes,
    // not after its five real ones.
    EXPECT_EQ(32 * 36, b->GetRenderData().vertexByteOffset);
    // Indices count from each system's own first vertex, so one range starting at 0 serves both.
    EXPECT_EQ(a->GetRenderData().indexByteOffset, b->GetRenderData().indexByteOffset);
    EXPECT_EQ(36, a->GetRenderData().vertexStride);
    // The padding is not counted, so the draw can leave it out.
    EXPECT_EQ(5, a->GetRenderData().particleCount);
    // Size 1 at the origin in view alignment: corners -/+ 0.5 right, +/- 0.5 up.
    const ParticleVertex* v = Vertices();
    // Corners run from top left clockwise, each as x, y, u, v, with v being 1 at the top.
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

// The drawn quads take their sizes and colours through the size and colour
// modules and their by-speed forms; the store keeps its own.
TEST_F(ParticleGeometryWorld, TheDrawnQuadsTakeTheSizeAndColourModules)
{
    ParticleSystemRenderer* renderer = MakeDrawn("sized", 1);
    ParticleSystemModules& m = SystemOf(renderer).GetModules();
    // All four modules are constant, so the result depends on neither the particle's age nor its
    // speed, although two of them are by-speed modules.
    m.size.SetEnabled(true);
    m.size.curve.Reset(kMinMaxCurveConstant, 2.0f);
    m.sizeBySpeed.SetEnabled(true);
    m.sizeBySpeed.curve.Reset(kMinMaxCurveConstant, 3.0f);
    m.color.SetEnabled(true);
    m.color.gradient.Reset(kMinMaxGradientSingleColor);
    m.color.gradient.maxColor = ColorRGBA(1, 0, 0, 1);
    m.colorBySpeed.SetEnabled(true);
    m.colorBySpeed.gradient.Reset(kMinMaxGradientSingleColor);
    m.colorBySpeed.gradient.maxColor = ColorRGBA(1, 1, 1, 0);
    Prepare({renderer});
    const ParticleVertex* v = Vertices();
    // Size 1 x 2 x 3: corners at -/+ 3; red times clear is clear red.
    EXPECT_NEAR(-3.0f, v[0].position[0], 1e-5f);
    EXPECT_NEAR(3.0f, v[0].position[1], 1e-5f);
    EXPECT_NEAR(3.0f, v[2].position[0], 1e-5f);
    // Red is the lowest byte of the packed colour. Red (1, 0, 0, 1) times (1, 1, 1, 0) keeps the
    // red and loses the alpha.
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(0x000000FFu, v[c].color) << c;
    // The factors go into the drawn copy only. Written back to the store, they would multiply
    // again with every prepare.
    EXPECT_EQ(1.0f, SystemOf(renderer).GetParticles().size[0][0]);
    EXPECT_EQ(0xFFFFFFFFu, SystemOf(renderer).GetParticles().color[0]);
}

// A vertical billboard stands on the view's horizontal heading: it has its
// width under a level view; a view straight down has no heading and the quad collapses
// to its centre instead of taking non-finite corners.
TEST_F(ParticleGeometryWorld, AVerticalBillboardStandsOnTheViewsHeadingAndCollapsesWithoutOne)
{
    // The rotation turns world up into view +z. A view looks along its -z, so this one looks
    // straight down and has no horizontal part.
    Matrix4x4f down = Matrix4x4f::identity;
    down.Get(1, 1) = 0.0f;
    down.Get(1, 2) = -1.0f;
    down.Get(2, 1) = 1.0f;
    down.Get(2, 2) = 0.0f;
    struct Case
    {
        const char* name;
        Matrix4x4f view;
        bool wide;
    };
    const Case cases[] = {{"level", Matrix4x4f::identity, true}, {"straight down", down, false}};
    for (const Case& c : cases)
    {
        ParticleSystemRenderer* renderer = MakeDrawn(c.name, 1);
        renderer->SetRenderMode(kParticleRenderVerticalBillboard);
        Prepare({renderer}, c.view);
        const ParticleVertex* v = Vertices();
        float widest = 0.0f;
        for (int corner = 0; corner < 4; ++corner)
        {
            // Normalising a heading of length zero would divide by zero, and the result would
            // reach the corners as NaN or infinity.
            for (int axis = 0; axis < 3; ++axis)
                EXPECT_TRUE(std::isfinite(v[corner].position[axis])) << c.name << " corner " << corner;
            // The particle sits at the origin, so the largest distance in x is half the quad's
            // width, and 0 when it has collapsed.
            widest = std::max(widest, std::fabs(v[corner].position[0]));
        }
        if (c.wide)
            EXPECT_GT(widest, 0.1f) << c.name;
        else
            EXPECT_EQ(0.0f, widest) << c.name;
        // Each case starts without the objects of the one before.
        objects.DeleteAll();
    }
}

// Covers two reasons to write nothing: a system without particles and a render mode that draws
// none, although that system has four.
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
    // The skipped renderer must not leave a reference on its store, or the count would stay above
    // 1 with no job to give it back.
    EXPECT_EQ(1, SystemOf(none).GetParticles().refCount.load());
}

// A frame whose job blocks cannot be had writes no geometry and draws none,
// not even the chunk of the frame before; the next frame writes again.
TEST_F(ParticleGeometryWorld, AFrameWhoseJobBlocksCannotBeHadDrawsNothingAndTheNextDoes)
{
    EnsureMemorySystemStarted();
    ParticleSystemRenderer* a = MakeDrawn("a", 5);
    // A good frame comes first, so that there is an old chunk which the failing frame could
    // wrongly keep.
    Prepare({a});
    ASSERT_TRUE(a->GetRenderData().geometryChunk.HasChunk());
    const size_t chunksBefore = device.VBO().committed.size();
    {
        // Allocations under this label fail until the scope closes, so only the middle prepare is
        // hit.
        ScopedFailingLabel failing(kMemTempJobAlloc);
        Prepare({a});
    }
    EXPECT_EQ(chunksBefore, device.VBO().committed.size()) << "nothing written";
    EXPECT_FALSE(a->GetRenderData().geometryChunk.HasChunk());
    EXPECT_EQ(0, a->GetRenderData().particleCount);
    // The path that gives up must also return any reference it took on the store.
    EXPECT_EQ(1, SystemOf(a).GetParticles().refCount.load());
    Prepare({a});
    EXPECT_TRUE(a->GetRenderData().geometryChunk.HasChunk());
    EXPECT_EQ(5, a->GetRenderData().particleCount);
}

// View depth is negative in front of the viewer, so -10 is the farthest. Far to near lets nearer
// quads blend over the ones behind them.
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
    // Vertex 4k is the first corner of quad k. The quads face the view, so a corner has the depth
    // of its particle.
    EXPECT_FLOAT_EQ(-10.0f, v[0].position[2]);
    EXPECT_FLOAT_EQ(-5.0f, v[4].position[2]);
    EXPECT_FLOAT_EQ(-2.0f, v[8].position[2]);
    EXPECT_FLOAT_EQ(-2.0f, v[12].position[2]) << "the padding repeats the nearest";
}

// A 16-bit index reaches 65536 vertices, which is 16384 quads of four. More quads than that need
// several ranges, each with its own vertex offset.
TEST_F(ParticleGeometryWorld, DrawRecordsSplitAt16384QuadsAndSkipTheTrailMaterial)
{
    ParticleSystemRenderer* renderer = MakeDrawn("many", 40000);
    Prepare({renderer});
    // The indices are written once for the largest piece and reused by each range, not written for
    // all 40000 quads.
    EXPECT_EQ(16384u * 6, device.VBO().committed.back().indices.size());
    RenderNodeQueue queue;
    queue.Reset(1);
    RenderNodeScratch scratch(queue);
    ASSERT_TRUE(renderer->FillRenderNode(queue.nodes[0], scratch));
    // The key comes from the vertex layout, so renderers with equal layouts get equal keys.
    EXPECT_EQ(SInt32(renderer->GetVertexStreamsHash()), queue.nodes[0].batchKey);

    const size_t callsBefore = device.VBO().drawCalls.size();
    ParticleSystemRenderer::DrawBillboardsSingle(queue, 0, 1, nullptr);
    EXPECT_EQ(callsBefore, device.VBO().drawCalls.size()) << "material 1 draws the trails only";

    ParticleSystemRenderer::DrawBillboardsSingle(queue, 0, 0, nullptr);
    ASSERT_EQ(callsBefore + 1, device.VBO().drawCalls.size());
    const std::vector<DynamicDrawRange>& ranges = device.VBO().drawCalls.back();
    ASSERT_EQ(3u, ranges.size());
    // 16384 + 16384 + 7232 = 40000, which is already a multiple of four, so no padding enters the
    // sums.
    const UInt32 quads[3] = {16384, 16384, 7232};
    UInt32 offset = 0;
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(36u, ranges[i].stride);
        EXPECT_EQ(offset, ranges[i].vertexByteOffset) << i;
        EXPECT_EQ(4 * quads[i], ranges[i].vertexCount) << i;
        EXPECT_EQ(6 * quads[i], ranges[i].indexCount) << i;
        EXPECT_EQ(0u, ranges[i].indexByteOffset) << "every piece starts at the shared indices";
        // Only the vertex offset moves on: the second range starts at 16384 x 4 x 36 = 2359296
        // bytes.
        offset += 4 * quads[i] * 36;
    }
    queue.Cleanup();
}

// An empty trail slot draws nothing: the node keeps only the particles'
// material; a trail material of its own is drawn.
TEST_F(ParticleGeometryWorld, AnEmptyTrailSlotIsNoMaterialOfTheNode)
{
    ParticleSystemRenderer* renderer = MakeDrawn("embers", 4);
    ASSERT_EQ(2, renderer->GetMaterialCount());
    Material* particles = CreateObject<Material>();
    Material* trails = CreateObject<Material>();
    renderer->SetMaterial(particles->GetInstanceID(), 0);
    // The empty slot is tried first and the filled one second, on the same renderer, so the
    // material count has to follow the slot in each new node.
    for (Material* trail : {static_cast<Material*>(nullptr), trails})
    {
        renderer->SetMaterial(trail != nullptr ? trail->GetInstanceID() : kInstanceIDNone, 1);
        RenderNodeQueue queue;
        queue.Reset(1);
        {
            RenderNodeScratch scratch(queue);
            BaseRenderer::FlattenRequest request{renderer, 0.0f, 0, &scratch};
            // The return value is the index of the added node, 0 for the first in a fresh queue.
            ASSERT_EQ(0, renderer->AddAsRenderNode(queue, request));
            EXPECT_EQ(trail != nullptr ? 2 : 1, queue.nodes[0].materialCount);
        }
        queue.Cleanup();
    }
    // The test created both materials directly, so it deletes them itself.
    Object::Delete(trails);
    Object::Delete(particles);
}

// The batch keeps one range per node but issues a single draw call. The ranges use the real
// counts, 5 x 4 = 20 vertices and 3 x 6 = 18 indices.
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
    // Each entry is a node index and a material index: both nodes with their particle material.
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
    // The second node starts behind the first one's padded block of eight quads, so its offset is
    // larger than the 20 vertices drawn there.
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
    // The streams in list order take 12 + 4 + 8 + 12 + 4 = 40 bytes, the stride checked below.
    const int ids[] = {0, 3, 4, 10, 12};
    renderer->SetActiveVertexStreams(ids, 5);
    ParticleBuffer& p = SystemOf(renderer).GetParticles();
    // The second particle differs in centre and size, which shows that the per-particle slots do
    // not simply repeat the first one's values.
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
    // The struct is laid over the raw bytes, so any padding added to it would shift every field
    // read below.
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
    // Centre 4 minus half of size 2 gives the left corner at 3.
    EXPECT_NEAR(3.0f, v[4].position[0], 1e-5f);
}

// Listed streams of a particle's motion: its sheet frame, sizes, rotation,
// angular velocities, velocity and speed, lifetime and custom data, packed
// after the colour in list order and the same in each corner.
TEST_F(ParticleGeometryWorld, MotionStreamsCarryEachParticlesRotationSpinAndSpeed)
{
    ParticleSystemRenderer* renderer = MakeDrawn("motion", 2);
    const int ids[] = {0, 3, 8, 13, 15, 17, 18, 19, 20, 22, 31};
    renderer->SetActiveVertexStreams(ids, 11);
    ParticleBuffer& p = SystemOf(renderer).GetParticles();
    // Flat rotation: only z is kept; the spin and custom data come with their
    // channels.
    p.EnableAngularVelocity();
    // The spin and custom arrays exist only once enabled, so this comes before the sizes are
    // checked and the elements written.
    p.EnableCustomData(0);
    // The writes below are unchecked. A channel with fewer than two entries ends the test here and
    // is not written past its end.
    ASSERT_EQ(2u, p.rotation[2].size());
    ASSERT_EQ(2u, p.angularVelocity[2].size());
    ASSERT_EQ(2u, p.customData[0][0].size());
    for (int a = 0; a < 3; ++a)
    {
        ASSERT_EQ(2u, p.velocity[a].size()) << a;
        ASSERT_EQ(2u, p.animatedVelocity[a].size()) << a;
    }
    p.rotation[2][1] = 0.5f;
    p.angularVelocity[2][1] = 2.0f;
    p.velocity[0][1] = 3.0f;
    p.velocity[1][1] = 1.0f;
    // The drawn velocity is the sum of both parts: (3, 1 + 3, 0) = (3, 4, 0), so the speed is 5.
    p.animatedVelocity[1][1] = 3.0f;
    p.customData[0][0][1] = 7.0f;
    p.invStartLifetime[0] = 0.5f;
    p.invStartLifetime[1] = 0.25f;
    Prepare({renderer});
    // One blend, two sizes, one rotation, one spin, three spin axes, three velocity axes, speed,
    // inverse lifetime and custom x make 14 floats.
    const int kFloats = 14;
    const int stride = renderer->GetRenderData().vertexStride;
    // Position and colour take the first 16 bytes. The stride may be larger than the sum, so the
    // test asks only for enough room and steps by the real stride.
    ASSERT_GE(stride, 16 + kFloats * 4);
    const UInt8* bytes = device.VBO().committed.back().bytes.data();
    // frame blend, size x y, rotation z, spin z, spin xyz, velocity xyz,
    // speed, inverse start lifetime, custom x.
    const float expected[2][kFloats] = {{0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0.5f, 0},
                                        {0, 1, 1, 0.5f, 2.0f, 0, 0, 2.0f, 3.0f, 4.0f, 0, 5.0f, 0.25f, 7.0f}};
    for (int particle = 0; particle < 2; ++particle)
        for (int corner = 0; corner < 4; ++corner)
        {
            // Four vertices per particle, so the second particle's corners are vertices 4 to 7.
            const UInt8* vertex = bytes + size_t(stride) * size_t(particle * 4 + corner);
            float got[kFloats];
            std::memcpy(got, vertex + 16, sizeof(got));
            for (int f = 0; f < kFloats; ++f)
                EXPECT_NEAR(expected[particle][f], got[f], 1e-5f) << particle << " corner " << corner << " float " << f;
        }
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
    // The limits are set on the renderer and turned into sizes per unit of view depth by
    // SetupRenderJob. Depth is negative in front of the camera, which is why the factors carry a
    // minus sign.
    renderer->SetMinParticleSize(0.1f);
    renderer->SetMaxParticleSize(0.5f);
    ParticleSystemRenderer::SetupRenderJob(*renderer, SystemOf(renderer), camera, Matrix4x4f::identity, job, 4.0f);
    EXPECT_FLOAT_EQ(0.1f * -4.0f / camera->GetNear(), job.minSizePerDepth);
    EXPECT_FLOAT_EQ(0.5f * -4.0f / camera->GetNear(), job.maxSizePerDepth);
    // The camera is a perspective one, so the orthographic limit stays 0.
    EXPECT_EQ(0.0f, job.maxSizeOrtho);

    // Four times FLT_MAX is infinite, and no particle size could be compared with it usefully. The
    // job stores -1 in its place.
    renderer->SetMaxParticleSize(FLT_MAX);
    ParticleSystemRenderer::SetupRenderJob(*renderer, SystemOf(renderer), camera, Matrix4x4f::identity, job, 4.0f);
    EXPECT_EQ(-1.0f, job.maxSizePerDepth);
    // The tiles of a disabled sheet module are 1 by 1.
    EXPECT_EQ(1u | (1u << kParticleRenderTilesYShift), job.renderFlags & 0xFFFFFFu);
}
} // namespace particle_geometry_job_tests

namespace particle_geometry_job_tests
{
// Two triangles for each of six faces, each face with four vertices of its own: 36 indices over 24
// vertices. The last face starts at 20, so the list ends with 20, 22, 23.
std::vector<UInt16> CubeIndices()
{
    std::vector<UInt16> indices;
    for (UInt16 face = 0; face < 6; ++face)
    {
        const UInt16 b = UInt16(face * 4);
        for (UInt16 k : {0, 1, 2, 0, 2, 3})
            indices.push_back(UInt16(b + k));
    }
    return indices;
}

// Adds small generated meshes to the drawing fixture. Their positions and texture coordinates
// follow from the vertex index, so a test can work out by hand what a drawn vertex should be.
class MeshParticleWorld : public ParticleGeometryWorld
{
protected:
    // A mesh of vertexCount vertices along x (normals +z, one colour, UVs from
    // the index) with the given indices.
    Mesh* MakeParticleMesh(UInt32 vertexCount, const std::vector<UInt16>& indices, int topology = kPrimitiveTriangles,
                           MeshColor32 colour = MeshColor32{255, 255, 255, 255})
    {
        Mesh* mesh = MakeOwned<Mesh>();
        std::vector<Vector3f> positions(vertexCount), normals(vertexCount, Vector3f(0, 0, 1));
        std::vector<MeshColor32> colours(vertexCount, colour);
        std::vector<float> uvs(size_t(vertexCount) * 2);
        for (UInt32 v = 0; v < vertexCount; ++v)
        {
            // x cycles through 0, 1, 2 and y through 0, 1, so vertex 1 is at (1, 1, 0) and vertex
            // 3 at (0, 1, 0).
            positions[v] = Vector3f(float(v % 3), float(v % 2), 0);
            // u is the lowest bit of the index and v the next one, so vertices 0 to 3 cover the
            // four corners of the texture.
            uvs[size_t(v) * 2] = float(v % 2);
            uvs[size_t(v) * 2 + 1] = float((v / 2) % 2);
        }
        mesh->SetVertices(positions.data(), vertexCount);
        mesh->SetNormals(normals.data(), vertexCount);
        mesh->SetColors32(colours.data(), vertexCount);
        mesh->SetUv(0, uvs.data(), 2, vertexCount);
        // The indices go in last, when the vertices they refer to are there.
        EXPECT_TRUE(mesh->SetIndices16(indices.data(), UInt32(indices.size()), 0, topology));
        return mesh;
    }
    // Changes a billboard renderer from MakeDrawn into one that draws the given meshes, filling
    // the mesh slots from 0 in order.
    ParticleSystemRenderer* MakeMeshDrawn(const char* name, size_t particles, std::vector<Mesh*> meshes)
    {
        ParticleSystemRenderer* renderer = MakeDrawn(name, particles);
        renderer->SetRenderMode(kParticleRenderMesh);
        for (size_t k = 0; k < meshes.size(); ++k)
            renderer->SetMeshReference(int(k), PPtr<Mesh>(meshes[k]));
        // Both calls follow the change of mode and meshes, so that the renderer works with the new
        // meshes and a vertex layout that suits them.
        renderer->RefreshMeshes();
        renderer->UpdateVertexLayout();
        return renderer;
    }
};

// 2730 copies of 24 vertices make 65520, and one more would reach 65544, beyond what one batch of
// 16-bit indices may hold. The rest, 270 particles, form the second batch.
TEST_F(MeshParticleWorld, A24VertexMeshTimes3000CutsOneBatchAt2730Particles)
{
    ParticleSystemRenderer* renderer = MakeMeshDrawn("cubes", 3000, {MakeParticleMesh(24, CubeIndices())});
    ParticleMeshBatches batches;
    ParticleSystemRenderer::SetupMeshBatches(*renderer, batches, SystemOf(renderer));
    ASSERT_EQ(1, batches.meshCount);
    ASSERT_EQ(2, batches.batchCount);
    EXPECT_EQ(24, batches.maxMeshVertexCount);
    // The batch ends are running totals over all batches, not sizes: 2730 x 24 = 65520 vertices
    // and 2730 x 36 = 98280 indices.
    EXPECT_EQ(2730, batches.batchEndParticle[0]);
    EXPECT_EQ(65520, batches.batchEndVertex[0]);
    EXPECT_EQ(98280, batches.batchEndIndex[0]);
    EXPECT_EQ(3000, batches.batchEndParticle[1]);
    EXPECT_EQ(72000, batches.batchEndVertex[1]);
    EXPECT_EQ(108000, batches.batchEndIndex[1]);
    // A plan made directly by a test has to be released by that test once its numbers are read.
    batches.ReleaseMeshes();

    // Through the device: one chunk of exactly the planned vertices and
    // indices, each batch's indices counting from its first vertex.
    Prepare({renderer});
    const RecordingDynamicVBO::Committed& chunk = device.VBO().committed.back();
    EXPECT_EQ(72000u, chunk.vertexCount);
    ASSERT_EQ(108000u, chunk.indices.size());
    EXPECT_EQ(0, chunk.indices[0]);
    // The last triangle of particle 2729, the batch's last: (20, 22, 23).
    EXPECT_EQ(2729 * 24 + 20, int(chunk.indices[98280 - 3]));
    // Starting again at 0 keeps the indices within 16 bits; the range's vertex offset leads to the
    // right vertices.
    EXPECT_EQ(0, chunk.indices[98280]) << "the second batch starts again at 0";
    EXPECT_EQ(2, renderer->GetRenderData().meshBatches.batchCount);
    EXPECT_EQ(1, SystemOf(renderer).GetParticles().refCount.load());

    RenderNodeQueue queue;
    queue.Reset(1);
    RenderNodeScratch scratch(queue);
    ASSERT_TRUE(renderer->FillRenderNode(queue.nodes[0], scratch));
    // Goes through the callback stored in the node, so this also checks that mesh mode picked a
    // matching draw function.
    queue.nodes[0].drawCallback(queue, 0, 0, nullptr);
    const std::vector<DynamicDrawRange>& ranges = device.VBO().drawCalls.back();
    ASSERT_EQ(2u, ranges.size());
    const UInt32 stride = UInt32(renderer->GetRenderData().vertexStride);
    EXPECT_EQ(65520u, ranges[0].vertexCount);
    EXPECT_EQ(98280u, ranges[0].indexCount);
    EXPECT_EQ(65520u * stride, ranges[1].vertexByteOffset);
    // Indices take two bytes each, so the second batch begins at byte 196560.
    EXPECT_EQ(98280u * 2, ranges[1].indexByteOffset);
    // The vertices after the cut: 72000 - 65520 = 6480.
    EXPECT_EQ(6480u, ranges[1].vertexCount);
    queue.Cleanup();
}

// A batch closes as soon as the next copy would bring it to 65535 vertices, and this mesh has that
// many alone. Batch 0 therefore closes before the first particle, and seven of the eight batches
// are left with one particle each.
TEST_F(MeshParticleWorld, A65535VertexMeshTimesTenDrawsSevenAndNamesTheLimit)
{
    ParticleSystemRenderer* renderer = MakeMeshDrawn("huge", 10, {MakeParticleMesh(65535, {0, 1, 2})});
    LogCapture log;
    ParticleMeshBatches batches;
    ParticleSystemRenderer::SetupMeshBatches(*renderer, batches, SystemOf(renderer));
    // 10 x 65535 = 655350 vertices are wanted, and eight batches of 65535 give the limit of
    // 524280.
    EXPECT_EQ(1, log.CountMessages("Mesh particle system has too many vertices - some particles will be ignored "
                                   "(655350 exceeds limit of 524280)",
                                   kLogTypeWarning))
        << log.ConsoleText();
    ASSERT_EQ(8, batches.batchCount);
    EXPECT_EQ(0, batches.batchEndVertex[0]) << "batch 0 stays empty";
    for (int b = 1; b < 8; ++b)
    {
        EXPECT_EQ(b, batches.batchEndParticle[b]);
        // The ends stay running totals, so batch b ends after b whole meshes.
        EXPECT_EQ(b * 65535, batches.batchEndVertex[b]);
    }
    batches.ReleaseMeshes();
    Prepare({renderer});
    EXPECT_EQ(7u * 65535u, device.VBO().committed.back().vertexCount);
    // Seven particles with one triangle each.
    EXPECT_EQ(21u, device.VBO().committed.back().indices.size());
}

// Listed per-particle streams of mesh particles: every vertex of a
// particle's copy carries the particle's centre and speed after its colour.
TEST_F(MeshParticleWorld, ListedStreamsGiveEachMeshVertexItsParticlesCentreAndSpeed)
{
    Mesh* mesh = MakeParticleMesh(4, {0, 1, 2, 2, 1, 3}, kPrimitiveTriangles, MeshColor32{255, 255, 255, 255});
    ParticleSystemRenderer* renderer = MakeMeshDrawn("listed", 1, {mesh});
    // Position and colour fill the first 16 bytes, then centre and speed add 12 and 4, which makes
    // the 32 bytes asked for below.
    const int ids[] = {0, 3, 10, 20};
    renderer->SetActiveVertexStreams(ids, 4);
    ParticleSystem& system = SystemOf(renderer);
    // In world space the centre comes out as the 10 written into the store.
    system.GetSettings().moveWithTransform = ParticleSystemSettings::kSimulationWorld;
    ParticleBuffer& p = system.GetParticles();
    p.position[0][0] = 10.0f;
    // Velocity (3, 4, 0) has the length 5, expected as the speed in each vertex.
    p.velocity[0][0] = 3.0f;
    p.velocity[1][0] = 4.0f;
    Prepare({renderer});
    const RecordingDynamicVBO::Committed& chunk = device.VBO().committed.back();
    ASSERT_EQ(4u, chunk.vertexCount);
    const int stride = renderer->GetRenderData().vertexStride;
    ASSERT_GE(stride, 32);
    for (int vertex = 0; vertex < 4; ++vertex)
    {
        float got[4];
        std::memcpy(got, chunk.bytes.data() + size_t(stride) * size_t(vertex) + 16, sizeof(got));
        EXPECT_NEAR(10.0f, got[0], 1e-5f) << vertex;
        EXPECT_NEAR(0.0f, got[1], 1e-5f) << vertex;
        EXPECT_NEAR(0.0f, got[2], 1e-5f) << vertex;
        EXPECT_NEAR(5.0f, got[3], 1e-4f) << vertex;
    }
}

// One particle with one small mesh, so that position, normal, colour and texture coordinate of a
// single vertex can each be followed by hand.
TEST_F(MeshParticleWorld, EachVertexIsTransformedTintedAndGetsItsSheetTile)
{
    Mesh* mesh = MakeParticleMesh(4, {0, 1, 2, 2, 1, 3}, kPrimitiveTriangles, MeshColor32{255, 128, 0, 255});
    ParticleSystemRenderer* renderer = MakeMeshDrawn("one", 1, {mesh});
    ParticleSystem& system = SystemOf(renderer);
    system.GetSettings().moveWithTransform = ParticleSystemSettings::kSimulationWorld;
    ParticleBuffer& p = system.GetParticles();
    p.position[0][0] = 10.0f;
    p.size[0][0] = 2.0f;
    // From the lowest byte up this is red 255, green 128, blue 64, alpha 255.
    p.color[0] = 0xFF4080FFu;
    p.rotation[2][0] = 1.5707964f; // a quarter about the default axis y
    // A 2 x 2 sheet on set 0: constant frame 0.6 of 4 tiles is tile 2.
    UVModule& uv = system.GetModules().uv;
    uv.SetEnabled(true);
    // Four tiles times 0.6 is 2.4, and the whole part picks tile 2.
    uv.tilesX = uv.tilesY = 2;
    uv.frameOverTime.Reset(kMinMaxCurveConstant, 0.6f);
    Prepare({renderer});
    const RecordingDynamicVBO::Committed& chunk = device.VBO().committed.back();
    ASSERT_EQ(4u, chunk.vertexCount);
    struct Vertex
    {
        float position[3];
        float normal[3];
        UInt32 color;
        float uv[2];
    };
    // The struct is read straight from the chunk, so the stride must equal its 36 bytes.
    ASSERT_EQ(int(sizeof(Vertex)), renderer->GetRenderData().vertexStride);
    const Vertex* v = reinterpret_cast<const Vertex*>(chunk.bytes.data());
    // Vertex 1 at (1, 1, 0): turned to (0, 1, -1), doubled, moved to x 10.
    EXPECT_NEAR(10.0f, v[1].position[0], 1e-5f);
    EXPECT_NEAR(2.0f, v[1].position[1], 1e-5f);
    EXPECT_NEAR(-2.0f, v[1].position[2], 1e-5f);
    // The normal +z turned a quarter about y: +x.
    EXPECT_NEAR(1.0f, v[1].normal[0], 1e-5f);
    EXPECT_NEAR(0.0f, v[1].normal[2], 1e-5f);
    // Colour per channel (c x (m + 1)) >> 8: 0xFF4080FF times (255, 128, 0, 255).
    const UInt8* c = reinterpret_cast<const UInt8*>(&v[1].color);
    EXPECT_EQ(0xFF, c[0]);
    // 128 x 129 = 16512, shifted down by 8 gives 64. The added one lets a full 255 leave a channel
    // as it was: 255 x 256 >> 8 = 255.
    EXPECT_EQ((0x80 * 129) >> 8, c[1]);
    // The mesh's blue is 0, so 64 x 1 >> 8 = 0 takes the particle's blue away.
    EXPECT_EQ(0, c[2]);
    EXPECT_EQ(0xFF, c[3]);
    // Tile 2 is column 0 of row 1: u' = u / 2, v' = 1 - 1/2 - 1/2 + v / 2.
    EXPECT_NEAR(0.5f * 1.0f, v[1].uv[0], 1e-5f);
    // Rows count from the top while v grows upwards, so row 1 is the lower half: v from 0 to 0.5.
    EXPECT_NEAR(0.0f, v[1].uv[1], 1e-5f);
    EXPECT_NEAR(0.5f * 1.0f, v[3].uv[0], 1e-5f);
    EXPECT_NEAR(0.5f, v[3].uv[1], 1e-5f);
    EXPECT_EQ((std::vector<UInt16>{0, 1, 2, 2, 1, 3}), chunk.indices);
}

// Mixes a strip and a list in one renderer. The batches hold triangle lists, so the strip's four
// indices become six, and the totals depend on how the seeds spread over the two meshes.
TEST_F(MeshParticleWorld, StripsAreConvertedAndEachParticleKeepsItsMeshBySeed)
{
    Mesh* strip = MakeParticleMesh(4, {0, 1, 2, 3}, kPrimitiveTriangleStrip);
    Mesh* list = MakeParticleMesh(3, {0, 1, 2});
    ParticleSystemRenderer* renderer = MakeMeshDrawn("two", 64, {strip, list});
    ParticleMeshBatches batches;
    ParticleSystemRenderer::SetupMeshBatches(*renderer, batches, SystemOf(renderer));
    ASSERT_EQ(2, batches.meshCount);
    EXPECT_EQ(6, batches.meshes[0].indexCount) << "the strip's two triangles";
    const ParticleBuffer& p = SystemOf(renderer).GetParticles();
    SInt32 vertices = 0, indices = 0;
    int used[2] = {0, 0};
    for (size_t i = 0; i < p.GetCount(); ++i)
    {
        // The choice is a function of the seed and the mesh count alone, so a particle keeps its
        // mesh from frame to frame without storing it.
        const int mesh = ChooseParticleMesh(p.randomSeed[i], 2);
        EXPECT_EQ(mesh, ChooseParticleMesh(p.randomSeed[i], 2));
        ++used[mesh];
        // The strip copy adds 4 vertices and 6 indices, the list copy 3 and 3. The plan must come
        // to the same sums.
        vertices += mesh == 0 ? 4 : 3;
        indices += mesh == 0 ? 6 : 3;
    }
    EXPECT_GT(used[0], 0);
    EXPECT_GT(used[1], 0);
    EXPECT_EQ(vertices, batches.GetTotalVertices());
    EXPECT_EQ(indices, batches.GetTotalIndices());
    batches.ReleaseMeshes();
}

// Several meshes under a sort: the job writes in drawing order, so the plan
// cuts in drawing order too; every index stays inside its own batch and
// nothing is written past the planned totals.
TEST_F(MeshParticleWorld, SortedMixedMeshesArePlannedInDrawingOrder)
{
    Mesh* big = MakeParticleMesh(30000, {0, 1, 2});
    Mesh* small = MakeParticleMesh(3, {0, 1, 2});
    ParticleSystemRenderer* renderer = MakeMeshDrawn("mixed", 24, {big, small});
    renderer->SetSortMode(kParticleSortDistance);
    ParticleBuffer& p = SystemOf(renderer).GetParticles();
    // 7 and 24 have no common factor, so each depth from 0 to 23 occurs once and the order has no
    // ties.
    for (size_t i = 0; i < p.GetCount(); ++i)
        p.position[2][i] = -float((i * 7) % 24);
    ParticleRenderJob job;
    job.sortMode = kParticleSortDistance;
    ParticleMeshBatches batches;
    // The plan gets the job here, as it needs the job's sort mode to walk the particles in drawing
    // order. Cut in store order, the batches would end at other particles than the written ones.
    ParticleSystemRenderer::SetupMeshBatches(*renderer, batches, SystemOf(renderer), &job);
    // The plan's walk over the drawing order.
    std::vector<ParticleSortRecord> order(24);
    ASSERT_TRUE(SortParticles(kParticleSortDistance, Matrix4x4f::identity, p, order.data()));
    // e counts the vertices up to the current particle and f those before the current batch.
    SInt64 e = 0, f = 0;
    int cut = 0;
    for (size_t k = 0; k < 24 && cut < 8; ++k)
    {
        const SInt64 V = ChooseParticleMesh(p.randomSeed[order[k].index], 2) == 0 ? 30000 : 3;
        // Two big meshes reach 60000 and fit; a third would reach 90000, so the batch is cut
        // before it. The small ones add only 3 each.
        if (e + V >= f + 65535)
        {
            EXPECT_EQ(SInt32(k), batches.batchEndParticle[cut]) << cut;
            // At most eight cuts are followed. The batch still open when the particles run out is
            // not compared here.
            ++cut;
            f = e;
        }
        e += V;
    }
    batches.ReleaseMeshes();

    Prepare({renderer});
    const RecordingDynamicVBO::Committed& chunk = device.VBO().committed.back();
    const ParticleMeshBatches& drawn = renderer->GetRenderData().meshBatches;
    ASSERT_EQ(size_t(drawn.GetTotalVertices()), size_t(chunk.vertexCount));
    ASSERT_EQ(size_t(drawn.GetTotalIndices()), chunk.indices.size());
    for (int b = 0; b < drawn.batchCount; ++b)
    {
        // Each batch starts where the one before ended, the first at 0.
        const SInt32 v0 = b == 0 ? 0 : drawn.batchEndVertex[b - 1], i0 = b == 0 ? 0 : drawn.batchEndIndex[b - 1];
        // Indices count from the batch's first vertex, so each must be below the batch's own
        // vertex count.
        for (SInt32 n = i0; n < drawn.batchEndIndex[b]; ++n)
            EXPECT_LT(SInt32(chunk.indices[size_t(n)]), drawn.batchEndVertex[b] - v0) << b;
    }
}

// Billboards and trails are written by separate jobs into separate chunks. The trail chunk must
// match the vertex estimate made during the update exactly, as its size is fixed before the job
// writes.
TEST_F(MeshParticleWorld, TrailsGoToASecondStripChunkOf24ByteVerticesDrawnByMaterialOne)
{
    ParticleSystemRenderer* renderer = MakeDrawn("trailing", 2);
    ParticleSystem& system = SystemOf(renderer);
    ParticleSystemModules& modules = system.GetModules();
    // No new particles and no gravity: the two particles run straight, one along x and one along
    // y.
    modules.emission.SetEnabled(false);
    modules.shape.SetEnabled(false);
    modules.initial.gravityModifier.Reset(kMinMaxCurveConstant, 0.0f);
    modules.trail.SetEnabled(true);
    system.GetSettings().moveWithTransform = ParticleSystemSettings::kSimulationWorld;
    // The play state is set by hand, so that the updates below step the two filled particles and
    // do not start the system over.
    system.GetState().playState = 1;
    system.GetState().needsRestart = 0;
    system.GetState().firstStepPending = 0;
    // Far longer than the three steps of 0.1, so the system does not reach its end during the
    // test.
    system.GetSettings().lengthInSec = 100.0f;
    ParticleBuffer& p = system.GetParticles();
    p.velocity[0][0] = 4.0f;
    p.velocity[1][1] = 4.0f;
    for (int frame = 0; frame < 3; ++frame)
        system.UpdateImmediate(0, 0.1f);
    // Read after the last update and before the prepare, so it is the number the trail job works
    // with.
    const UInt64 estimate = modules.trail.estimatedVertexCount;
    ASSERT_GT(estimate, 0u);
    const size_t before = device.VBO().committed.size();
    Prepare({renderer});
    ASSERT_EQ(before + 2, device.VBO().committed.size()) << "billboards, then the trails";
    const RecordingDynamicVBO::Committed& trails = device.VBO().committed.back();
    EXPECT_EQ(estimate, trails.vertexCount);
    EXPECT_EQ(size_t(estimate) * sizeof(LineVertex), trails.bytes.size());
    // A strip takes its triangles from the vertex order and needs no indices.
    EXPECT_TRUE(trails.indices.empty());
    EXPECT_EQ(SInt32(estimate), renderer->GetRenderData().trailVertexCount);
    EXPECT_EQ(1, p.refCount.load()) << "both jobs let go of the store";
    // The strip's particles are joined by their repeated end vertices.
    const LineVertex* v = reinterpret_cast<const LineVertex*>(trails.bytes.data());
    // Repeated vertices form triangles without area, so separate trails can share one strip and
    // nothing shows between them.
    EXPECT_EQ(v[0].x, v[1].x);
    EXPECT_EQ(v[0].y, v[1].y);

    RenderNodeQueue queue;
    queue.Reset(1);
    RenderNodeScratch scratch(queue);
    ASSERT_TRUE(renderer->FillRenderNode(queue.nodes[0], scratch));
    const size_t calls = device.VBO().drawCalls.size();
    // Material 1 selects the trail range, where the same call with material 0 draws the
    // billboards.
    ParticleSystemRenderer::DrawBillboardsSingle(queue, 0, 1, nullptr);
    ASSERT_EQ(calls + 1, device.VBO().drawCalls.size());
    const std::vector<DynamicDrawRange>& ranges = device.VBO().drawCalls.back();
    ASSERT_EQ(1u, ranges.size());
    EXPECT_EQ(24u, ranges[0].stride);
    EXPECT_EQ(UInt32(estimate), ranges[0].vertexCount);
    EXPECT_EQ(0u, ranges[0].indexCount);
    queue.Cleanup();
}

// A trail's width follows its particle's size through the size module and
// its colour the particle's through the colour module.
TEST_F(MeshParticleWorld, ATrailTakesItsParticlesSizeAndColourFromTheModules)
{
    // Runs the whole path once without and once with the modules, and returns the strip's half
    // width and a colour. The two runs differ only in the modules, so the results can be compared
    // directly.
    const auto trail = [&](bool modulesOn)
    {
        ParticleSystemRenderer* renderer = MakeDrawn(modulesOn ? "styled" : "plain", 1);
        ParticleSystem& system = SystemOf(renderer);
        ParticleSystemModules& modules = system.GetModules();
        modules.emission.SetEnabled(false);
        modules.shape.SetEnabled(false);
        modules.initial.gravityModifier.Reset(kMinMaxCurveConstant, 0.0f);
        modules.trail.SetEnabled(true);
        if (modulesOn)
        {
            modules.size.SetEnabled(true);
            modules.size.curve.Reset(kMinMaxCurveConstant, 2.0f);
            modules.color.SetEnabled(true);
            modules.color.gradient.Reset(kMinMaxGradientSingleColor);
            modules.color.gradient.maxColor = ColorRGBA(1, 0, 0, 1);
        }
        system.GetSettings().moveWithTransform = ParticleSystemSettings::kSimulationWorld;
        system.GetState().playState = 1;
        system.GetState().needsRestart = 0;
        system.GetState().firstStepPending = 0;
        system.GetSettings().lengthInSec = 100.0f;
        // Three steps of 0.1 at speed 4 give the trail some length along x, and none along y.
        system.GetParticles().velocity[0][0] = 4.0f;
        for (int frame = 0; frame < 3; ++frame)
            system.UpdateImmediate(0, 0.1f);
        Prepare({renderer});
        // The trail chunk is committed after the billboards, so the last one is the strip.
        const RecordingDynamicVBO::Committed& strip = device.VBO().committed.back();
        const LineVertex* v = reinterpret_cast<const LineVertex*>(strip.bytes.data());
        // The particle runs along x: the strip's half width is its reach in y.
        float reach = 0.0f;
        for (size_t i = 0; i < strip.vertexCount; ++i)
            reach = std::max(reach, std::fabs(v[i].y));
        // The colour comes from the middle of the strip.
        return std::make_pair(reach, v[strip.vertexCount / 2].color);
    };
    const auto [plainReach, plainColor] = trail(false);
    const auto [styledReach, styledColor] = trail(true);
    ASSERT_GT(plainReach, 0.0f);
    // The size module doubles the particle, and the trail's width has to follow.
    EXPECT_NEAR(2.0f * plainReach, styledReach, 1e-4f);
    // Without the colour module green stays full. Red times white leaves only the red channel, so
    // green and blue tell the two runs apart.
    EXPECT_EQ(255, plainColor.g);
    EXPECT_EQ(255, styledColor.r);
    EXPECT_EQ(0, styledColor.g);
    EXPECT_EQ(0, styledColor.b);
}
} // namespace particle_geometry_job_tests

namespace particle_geometry_job_tests
{
// The sheet's tile on Uv0 and the next tile on Uv1; after the last tile the
// next one is the first, inside the sheet.
TEST_F(ParticleGeometryWorld, SheetFramesGiveTheTileAndTheNextTileWrapsInsideTheSheet)
{
    ParticleSystemRenderer* renderer = MakeDrawn("sheet", 2);
    // Position and two texture coordinate sets: 12 + 8 + 8 = 28 bytes.
    const int ids[] = {0, 4, 5};
    renderer->SetActiveVertexStreams(ids, 3);
    ParticleSystem& system = SystemOf(renderer);
    UVModule& uv = system.GetModules().uv;
    uv.SetEnabled(true);
    uv.tilesX = uv.tilesY = 2;
    // Slightly below 1, so that the end of life gives a frame just under 4 and stays on the last
    // tile.
    uv.frameOverTime.Reset(kMinMaxCurveCurve, 0.9999f);
    ParticleBuffer& p = system.GetParticles();
    p.agePercent[0] = 30.0f; // frame 0.3 of 4 tiles: tile 1
    p.agePercent[1] = 99.0f; // tile 3, the last
    Prepare({renderer});
    struct Vertex
    {
        float position[3];
        float uv0[2];
        float uv1[2];
    };
    // The listed streams leave out colour, so the built-in vertex would not fit these bytes.
    ASSERT_EQ(int(sizeof(Vertex)), renderer->GetRenderData().vertexStride);
    const Vertex* v = reinterpret_cast<const Vertex*>(device.VBO().committed.back().bytes.data());
    // Corner 0 (top left) of tile 1 (column 1, row 0) and of tile 2.
    EXPECT_FLOAT_EQ(0.5f, v[0].uv0[0]);
    EXPECT_FLOAT_EQ(1.0f, v[0].uv0[1]);
    EXPECT_FLOAT_EQ(0.0f, v[0].uv1[0]);
    EXPECT_FLOAT_EQ(0.5f, v[0].uv1[1]);
    // Tile 3 (column 1, row 1), then tile 0 again.
    EXPECT_FLOAT_EQ(0.5f, v[4].uv0[0]);
    EXPECT_FLOAT_EQ(0.5f, v[4].uv0[1]);
    EXPECT_FLOAT_EQ(0.0f, v[4].uv1[0]);
    EXPECT_FLOAT_EQ(1.0f, v[4].uv1[1]);
}
} // namespace particle_geometry_job_tests

namespace particle_geometry_job_tests
{
// Quads wholly outside the drawing camera's view are left out of the
// vertices: the ones in view move to the front in their order, the rest
// collapse. A shadow caster keeps all, the light may see them.
TEST_F(ParticleGeometryWorld, QuadsOutsideTheCameraViewAreNotWritten)
{
    struct Case
    {
        const char* name;
        int inside;     // of 8 particles, the first this many are in view
        int shadowMode; // the renderer's shadow casting
        int kept;       // quads expected in front
    };
    const Case cases[] = {
        {"all outside", 0, 0, 0},
        {"half inside", 4, 0, 4},
        {"all inside", 8, 0, 8},
        {"half inside, casting shadows", 4, 1, 8},
    };
    // One camera serves all cases. Each case prepares only its own new renderer, so the earlier
    // ones do not disturb the result.
    Camera* camera = CreateObject<Camera>();
    camera->Reset();
    objects.Make("eye")->AddComponentInternal(camera);
    for (const Case& c : cases)
    {
        ParticleSystemRenderer* renderer = MakeDrawn(c.name, 8);
        renderer->SetShadowCastingMode(c.shadowMode);
        ParticleBuffer& p = SystemOf(renderer).GetParticles();
        for (int i = 0; i < 8; ++i)
        {
            // In front of the camera, or behind it and far to the side.
            p.position[0][i] = i < c.inside ? 0.5f * float(i) : 500.0f + float(i);
            p.position[2][i] = i < c.inside ? 10.0f : -50.0f;
        }
        std::vector<BaseRenderer*> bases{renderer};
        // A real camera is passed here and no matrix. It is the camera's view that the quads are
        // tested against.
        ParticleSystemRenderer::PrepareForCamera(bases.data(), 1, camera, nullptr);
        device.FinishPendingDynamicGeometry();
        const ParticleVertex* v = Vertices();
        int kept = 0;
        for (int q = 0; q < 8; ++q)
        {
            // A quad counts as collapsed when all corners are exactly zero. Particles in view lie
            // at z = 10, so a kept quad cannot be mistaken for one.
            bool collapsed = true;
            for (int k = 0; k < 4; ++k)
                for (float f : v[4 * q + k].position)
                    collapsed = collapsed && f == 0.0f;
            if (!collapsed)
                ++kept;
            else
                EXPECT_GE(q, c.kept) << c.name << ": quad " << q << " collapsed among the kept";
        }
        // Together with the check in the loop this shows that the kept quads lie in front without
        // a gap.
        EXPECT_EQ(c.kept, kept) << c.name;
        // The kept quads in view keep their order.
        for (int q = 0; q < std::min(c.kept, c.inside); ++q)
            EXPECT_NEAR(0.5f * float(q),
                        0.25f * (v[4 * q].position[0] + v[4 * q + 1].position[0] + v[4 * q + 2].position[0] +
                                 v[4 * q + 3].position[0]),
                        1e-4f)
                << c.name << ": quad " << q;
        // The renderer still reports all eight particles; culling shortens what is drawn, not this
        // count.
        EXPECT_EQ(8, renderer->GetRenderData().particleCount) << c.name;
    }
}
} // namespace particle_geometry_job_tests

namespace particle_geometry_job_tests
{
// The draw takes only the quads the job kept in view: its vertex and index
// counts are the kept count, nothing is drawn when none is in view, and a
// node keeps its count when the renderer is prepared again for another view.
TEST_F(ParticleGeometryWorld, TheDrawCountIsTheQuadsKeptInView)
{
    struct Case
    {
        const char* name;
        int particles;
        int firstInside; // particles [firstInside, firstInside + inside) are in view
        int inside;
        int shadowMode;
        int drawn; // quads in the draw
    };
    // In the padded case 5 particles fill 8 quads, and the particle in view is the one the padding
    // repeats. The draw must have one quad, not four.
    const Case cases[] = {
        {"most outside", 1000, 100, 37, 0, 37},
        {"none inside", 1000, 0, 0, 0, 0},
        {"only the last, padded", 5, 4, 1, 0, 1},
        {"all inside", 6, 0, 6, 0, 6},
        {"most outside, casting shadows", 1000, 100, 37, 1, 1000},
    };
    Camera* camera = CreateObject<Camera>();
    camera->Reset();
    objects.Make("eye")->AddComponentInternal(camera);
    for (const Case& c : cases)
    {
        ParticleSystemRenderer* renderer = MakeDrawn(c.name, size_t(c.particles));
        renderer->SetShadowCastingMode(c.shadowMode);
        ParticleBuffer& p = SystemOf(renderer).GetParticles();
        for (int i = 0; i < c.particles; ++i)
        {
            const bool inside = i >= c.firstInside && i < c.firstInside + c.inside;
            // The remainder keeps x below 1, well inside the view even for the particles around
            // index 100.
            p.position[0][size_t(i)] = inside ? 0.01f * float(i % 100) : 500.0f + float(i);
            p.position[2][size_t(i)] = inside ? 10.0f : -50.0f;
        }
        std::vector<BaseRenderer*> bases{renderer};
        ParticleSystemRenderer::PrepareForCamera(bases.data(), 1, camera, nullptr);
        RenderNodeQueue queue;
        queue.Reset(1);
        RenderNodeScratch scratch(queue);
        // The node is filled between the two prepares, so it must hold on to the first one's
        // result.
        ASSERT_TRUE(renderer->FillRenderNode(queue.nodes[0], scratch)) << c.name;
        // Another view (none) writes the renderer again before the node draws.
        const Matrix4x4f view = Matrix4x4f::identity;
        // Without a camera nothing is culled. A node that read the renderer's newer state would
        // draw all 1000 quads in place of 37.
        ParticleSystemRenderer::PrepareForCamera(bases.data(), 1, nullptr, &view);

        const size_t callsBefore = device.VBO().drawCalls.size();
        // The test does not complete the pending writes first, yet the draw must come out with the
        // count that the job finds.
        ParticleSystemRenderer::DrawBillboardsSingle(queue, 0, 0, nullptr);
        if (c.drawn == 0)
            EXPECT_EQ(callsBefore, device.VBO().drawCalls.size()) << c.name << ": nothing in view, no draw";
        else
        {
            ASSERT_EQ(callsBefore + 1, device.VBO().drawCalls.size()) << c.name;
            UInt32 vertices = 0, indices = 0;
            // Large draws are split into several ranges, so the totals are compared and not a
            // single range.
            for (const DynamicDrawRange& range : device.VBO().drawCalls.back())
            {
                vertices += range.vertexCount;
                indices += range.indexCount;
            }
            EXPECT_EQ(UInt32(4 * c.drawn), vertices) << c.name;
            EXPECT_EQ(UInt32(6 * c.drawn), indices) << c.name;
        }
        queue.Cleanup();
        // Two prepares ran on this store, and each must have given its reference back.
        EXPECT_EQ(1, SystemOf(renderer).GetParticles().refCount.load()) << c.name;
    }
}
} // namespace particle_geometry_job_tests

namespace particle_geometry_job_tests
{
// Through the threaded client the draw is recorded into the command stream
// after the job's fence: the worker draws the kept quads alone.
TEST_F(ParticleGeometryWorld, TheThreadedClientRecordsTheDrawOfTheKeptQuads)
{
    GfxDeviceClient* client = CreateGfxDeviceClient(&device, true);
    ASSERT_NE(nullptr, client);
    // Installed before the renderer is made and prepared, so both the geometry and the draw go
    // through the client.
    SetGfxDevice(client);
    Camera* camera = CreateObject<Camera>();
    camera->Reset();
    objects.Make("eye")->AddComponentInternal(camera);
    ParticleSystemRenderer* renderer = MakeDrawn("threaded", 100);
    ParticleBuffer& p = SystemOf(renderer).GetParticles();
    for (int i = 0; i < 100; ++i)
    {
        // Nine of the hundred particles are in view, at x from 0 to 0.8; the others are behind the
        // camera and far to the side.
        p.position[0][size_t(i)] = i < 9 ? 0.1f * float(i) : 500.0f;
        p.position[2][size_t(i)] = i < 9 ? 10.0f : -50.0f;
    }
    std::vector<BaseRenderer*> bases{renderer};
    ParticleSystemRenderer::PrepareForCamera(bases.data(), 1, camera, nullptr);
    RenderNodeQueue queue;
    queue.Reset(1);
    RenderNodeScratch scratch(queue);
    ASSERT_TRUE(renderer->FillRenderNode(queue.nodes[0], scratch));
    const size_t callsBefore = device.VBO().drawCalls.size();
    ParticleSystemRenderer::DrawBillboardsSingle(queue, 0, 0, nullptr);
    // The client only records the draw. Waiting for the worker here makes the recording device's
    // calls complete before they are read.
    client->FinishRendering();
    ASSERT_EQ(callsBefore + 1, device.VBO().drawCalls.size());
    ASSERT_EQ(1u, device.VBO().drawCalls.back().size());
    // Nine quads: 9 x 4 = 36 vertices and 9 x 6 = 54 indices.
    EXPECT_EQ(36u, device.VBO().drawCalls.back()[0].vertexCount);
    EXPECT_EQ(54u, device.VBO().drawCalls.back()[0].indexCount);
    queue.Cleanup();
    // The fixture's device goes back in before the client is deleted, so the global setting does
    // not point to freed memory during tear-down.
    SetGfxDevice(&device);
    DeleteWithLabel(client, kMemGfxDevice);
}
} // namespace particle_geometry_job_tests
