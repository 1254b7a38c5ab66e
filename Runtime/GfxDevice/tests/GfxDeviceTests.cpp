/*
 * Drives the shared logic of the graphics device through the recording fake: immediate mode
 * drawing, default vertex buffers, matrices, render surfaces, statistics, the buffer list and the
 * texture id map. Most tests use a fixture that makes its own fake the active device, call the
 * public interface, and then read the chunks, counters or log text left behind. Capabilities and
 * the active device are global, so the fixture resets them around each test. Tests that need no
 * active device stand outside the fixture.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <thread>

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/ImmediateModeState.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxDevice/tests/FakeGfxDevice.h"
#include "Runtime/core/memory/tests/MemorySystemTestSupport.h"
#include "tests/support/FailingLabel.h"
#include "tests/support/LogCapture.h"

namespace
{
// Owns a fresh fake device for each test and makes it the active one for the length of that test.
class GfxDeviceBase : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetGraphicsCaps();
        SetGfxDevice(&device);
    }
    void TearDown() override
    {
        // The device is a member and dies after TearDown, so the global pointer has to be cleared
        // first or it would dangle.
        SetGfxDevice(nullptr);
        ResetGraphicsCaps();
    }

    // Reads the x position of one vertex. Vertices are 88 bytes apart and x is their first float;
    // memcpy avoids reading a float through a byte pointer.
    float VertexX(const RecordingDynamicVBO::Committed& chunk, int index)
    {
        float x;
        std::memcpy(&x, chunk.bytes.data() + index * 88, 4);
        return x;
    }

    FakeGfxDevice device;
};
} // namespace

// A strip shares two vertices between neighbouring triangles, so a split must repeat the last two.
// The chunks then hold 766 + 232 = 998 triangles, the same as one strip of 1000 vertices.
TEST_F(GfxDeviceBase, ImmediateStripOfThousandVerticesContinuesInASecondChunk)
{
    device.ImmediateBegin(kPrimitiveTriangleStrip, -1);
    // Counting from 1 makes x equal the vertex's place in the strip, so the values below show
    // which vertices were repeated.
    for (int i = 1; i <= 1000; ++i)
        device.ImmediateVertex(float(i), 0.0f, 0.0f);
    device.ImmediateEnd();

    const auto& chunks = device.VBO().committed;
    ASSERT_EQ(chunks.size(), 2u);
    EXPECT_EQ(chunks[0].vertexCount, 768u); // 766 triangles
    EXPECT_TRUE(chunks[0].drawn);
    // The second chunk restarts with vertices 767 and 768, then 769..1000.
    EXPECT_EQ(chunks[1].vertexCount, 234u); // 232 triangles
    EXPECT_FLOAT_EQ(VertexX(chunks[1], 0), 767.0f);
    EXPECT_FLOAT_EQ(VertexX(chunks[1], 1), 768.0f);
    EXPECT_FLOAT_EQ(VertexX(chunks[1], 2), 769.0f);
    EXPECT_FLOAT_EQ(VertexX(chunks[1], 233), 1000.0f);
    // A request of -1 has all bits set; only the low seven reach the draw.
    EXPECT_EQ(device.VBO().lastChannelMask, 127u);
}

// 768 is a multiple of 3, so the first chunk holds 256 whole triangles and nothing has to be
// repeated. Vertex 769 alone makes no triangle.
TEST_F(GfxDeviceBase, ImmediateTriangleListLeftoverIsCommittedButNotDrawn)
{
    device.ImmediateBegin(kPrimitiveTriangles, 5);
    for (int i = 0; i < 769; ++i)
        device.ImmediateVertex(float(i), 0, 0);
    device.ImmediateEnd();
    const auto& chunks = device.VBO().committed;
    ASSERT_EQ(chunks.size(), 2u);
    EXPECT_EQ(chunks[0].vertexCount, 768u);
    EXPECT_TRUE(chunks[0].drawn);
    EXPECT_EQ(chunks[1].vertexCount, 1u);
    EXPECT_FALSE(chunks[1].drawn);
    // The mask comes from the draw of the first chunk, as the second was not drawn.
    EXPECT_EQ(device.VBO().lastChannelMask, 5u);
}

// Colour and texture coordinates are current values, copied into each vertex that follows them.
// They must therefore be set before ImmediateVertex.
TEST_F(GfxDeviceBase, ImmediateVertexCarriesCurrentAttributesAndBeginWhileOpenIsIgnored)
{
    device.ImmediateBegin(kPrimitiveLines, 1);
    device.ImmediateBegin(kPrimitivePoints, 2); // ignored
    device.ImmediateColor(0.5f, 0.25f, 0.0f, 1.0f);
    device.ImmediateTexCoord(4, 9.0f, 9.0f, 9.0f); // no such unit
    device.ImmediateTexCoord(2, 1.0f, 2.0f, 3.0f);
    device.ImmediateVertex(1, 2, 3);
    device.ImmediateVertex(4, 5, 6);
    EXPECT_EQ(device.GetImmediateModeState().GetPrimitiveType(), kPrimitiveLines);
    device.ImmediateEnd();

    ASSERT_EQ(device.VBO().committed.size(), 1u);
    ImmediateModeState::Vertex v;
    std::memcpy(&v, device.VBO().committed[0].bytes.data(), sizeof(v));
    // A z of 3 shows that this is the first vertex; the second has 6.
    EXPECT_FLOAT_EQ(v.position[2], 3.0f);
    EXPECT_FLOAT_EQ(v.color[1], 0.25f);
    EXPECT_FLOAT_EQ(v.texCoords[2][2], 3.0f);
    // Still zero, so the 9s given for unit 4 did not land in the last unit.
    EXPECT_FLOAT_EQ(v.texCoords[3][0], 0.0f);
    // The mask of the first begin; the ignored one asked for 2.
    EXPECT_EQ(device.VBO().lastChannelMask, 1u);
}

// Three vertices make a whole triangle, so the inactive shader is the only reason left for not
// drawing.
TEST_F(GfxDeviceBase, ImmediateEndWithoutVertexProgramLogsAndDoesNotDraw)
{
    LogCapture log;
    device.shaderActive = false;
    device.ImmediateBegin(kPrimitiveTriangles, -1);
    for (int i = 0; i < 3; ++i)
        device.ImmediateVertex(0, 0, 0);
    device.ImmediateEnd();
    ASSERT_EQ(device.VBO().committed.size(), 1u);
    EXPECT_FALSE(device.VBO().committed[0].drawn);
    EXPECT_NE(log.ConsoleText().find("GL.End requires material.SetPass before!"), std::string::npos);
}

// With no chunk to write into, the vertex and the end must pass without a commit, so no record
// appears.
TEST_F(GfxDeviceBase, FailedChunkAcquisitionDropsVertices)
{
    device.VBO().failAcquire = true;
    device.ImmediateBegin(kPrimitiveTriangles, -1);
    device.ImmediateVertex(0, 0, 0);
    device.ImmediateEnd();
    EXPECT_TRUE(device.VBO().committed.empty());
}

// A default vertex buffer whose contents cannot be laid out is not made (as
// when the device cannot make one), and the next request makes it. In a
// child process, where the memory system can be started.
TEST_F(GfxDeviceBase, ADefaultVertexBufferWhoseContentsCannotBeHadIsNotMade)
{
    RunInChildProcess(
        [this]()
        {
            // Has to come before the failing label and the buffer requests, which allocate.
            EnsureMemorySystemStarted();
            {
                // The label fails only inside this block, so the request after it finds memory
                // again.
                ScopedFailingLabel failing(kMemTempAlloc);
                const GfxDevice::DefaultVertexBuffer none =
                    device.GetDefaultVertexBuffer(GfxDevice::kDefaultVertexBufferColors, 4);
                // The stride is reported even when there is no buffer.
                if (none.buffer != nullptr || none.stride != 8u)
                {
                    fprintf(stderr, "a buffer was made without its contents\n");
                    return false;
                }
            }
            const GfxDevice::DefaultVertexBuffer made =
                device.GetDefaultVertexBuffer(GfxDevice::kDefaultVertexBufferColors, 4);
            // 4 vertices of 8 bytes make 32. Four is already a power of two, so nothing is rounded
            // up.
            if (made.buffer == nullptr || made.buffer->GetBufferSize() != 32u)
            {
                fprintf(stderr, "the next request made no buffer\n");
                return false;
            }
            return true;
        });
}

// Capacity is rounded up to a power of two, and a buffer is reused until a request exceeds it.
// Asking for 5 gives 8 vertices, or 8 * 28 = 224 bytes.
TEST_F(GfxDeviceBase, DefaultVertexBuffersGrowByPowersOfTwo)
{
    GfxDevice::DefaultVertexBuffer sprite =
        device.GetDefaultVertexBuffer(GfxDevice::kDefaultVertexBufferSpriteNormalsTangents, 5);
    ASSERT_NE(sprite.buffer, nullptr);
    EXPECT_EQ(sprite.stride, 28u);
    EXPECT_EQ(sprite.buffer->GetBufferSize(), 224u);
    const float* values = reinterpret_cast<const float*>(static_cast<FakeBuffer*>(sprite.buffer)->bytes.data());
    const float expected[7] = {0, 0, -1, 1, 0, 0, -1}; // normal, then tangent
    // A vertex is seven floats, so 7 * 7 is the start of the eighth and last one. This shows that
    // the rounded-up part is filled too, not just the five vertices asked for.
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(values[7 * 7 + i], expected[i]);

    EXPECT_EQ(device.GetDefaultVertexBuffer(GfxDevice::kDefaultVertexBufferSpriteNormalsTangents, 8).buffer,
              sprite.buffer);
    // Nine exceeds the capacity of 8, so a buffer of 16 replaces the old one. The old one is
    // deleted, and sprite.buffer must not be read from here on.
    GfxDevice::DefaultVertexBuffer bigger =
        device.GetDefaultVertexBuffer(GfxDevice::kDefaultVertexBufferSpriteNormalsTangents, 9);
    EXPECT_EQ(bigger.buffer->GetBufferSize(), 16u * 28u);
    EXPECT_EQ(device.buffersDeleted, 1);

    // The two 32-bit words expected in a vertex of each packed kind.
    struct Case
    {
        GfxDevice::DefaultVertexBufferKind kind;
        UInt32 first, second;
    } cases[] = {{GfxDevice::kDefaultVertexBufferColors, 0xFFFFFFFFu, 0},
                 {GfxDevice::kDefaultVertexBufferNormalsTangents, 0x00FF0000u, 0x000000FFu}};
    for (const Case& c : cases)
    {
        GfxDevice::DefaultVertexBuffer vb = device.GetDefaultVertexBuffer(c.kind, 0);
        EXPECT_EQ(vb.stride, 8u);
        EXPECT_EQ(vb.buffer->GetBufferSize(), 8u); // below 2 counts as one vertex
        const UInt32* words = reinterpret_cast<const UInt32*>(static_cast<FakeBuffer*>(vb.buffer)->bytes.data());
        EXPECT_EQ(words[0], c.first);
        EXPECT_EQ(words[1], c.second);
    }
}

// Starting from an identity projection, the third row shows the depth remapping directly. Without
// OpenGL depth, z becomes 0.5z + 0.5w, taking -1..1 to 0..1; reversed, it becomes -0.5z + 0.5w, so
// -1 maps to 1 and 1 to 0.
TEST_F(GfxDeviceBase, DeviceProjectionByDepthConvention)
{
    Matrix4x4f identity;
    identity.SetIdentity();
    struct Case
    {
        bool glDepth, reversed;
        float row2[4];
    } cases[] = {
        {true, false, {0, 0, 1, 0}}, // OpenGL clip depth: unchanged
        {false, false, {0, 0, 0.5f, 0.5f}},
        {false, true, {0, 0, -0.5f, 0.5f}}, // reversed depth buffer
    };
    for (const Case& c : cases)
    {
        // The capabilities must be set before SetProjectionMatrix, which derives the device matrix
        // from them.
        GetGraphicsCaps().uvStartsAtBottom = c.glDepth;
        GetGraphicsCaps().usesReversedZBuffer = c.reversed;
        device.SetProjectionMatrix(identity);
        const Matrix4x4f& m = device.GetDeviceProjectionMatrix();
        for (int col = 0; col < 4; ++col)
            EXPECT_FLOAT_EQ(m.Get(2, col), c.row2[col]) << c.glDepth << c.reversed << " column " << col;
        EXPECT_TRUE(device.GetDirtyMask() & kGfxDirtyProjectionMatrix);
    }
}

// Setting the flag twice must not flip twice, and clearing it must restore the original signs. The
// offset of 0.25 is there to show that the whole second row is negated, not just its diagonal.
TEST_F(GfxDeviceBase, InvertProjectionFlipsOnceAndBack)
{
    GetGraphicsCaps().uvStartsAtBottom = 1;
    Matrix4x4f m;
    m.SetIdentity();
    m.Get(1, 3) = 0.25f;
    device.SetProjectionMatrix(m);
    device.SetInvertProjectionMatrix(true);
    device.SetInvertProjectionMatrix(true);
    // The matrix is stored by columns, so element 5 is row 1, column 1, and element 13 is row 1,
    // column 3.
    EXPECT_FLOAT_EQ(device.GetDeviceProjectionMatrix().GetPtr()[5], -1.0f);
    EXPECT_FLOAT_EQ(device.GetDeviceProjectionMatrix().GetPtr()[13], -0.25f);
    EXPECT_FLOAT_EQ(device.GetBuiltinParamValues().vectors[BuiltinShaderParamValues::kVecProjectionParams][0], -1.0f);
    device.SetInvertProjectionMatrix(false);
    EXPECT_FLOAT_EQ(device.GetDeviceProjectionMatrix().GetPtr()[5], 1.0f);
    EXPECT_FLOAT_EQ(device.GetDeviceProjectionMatrix().GetPtr()[13], 0.25f);
}

// The view moves x by 5, so its inverse holds -5. The product is projection times view, giving 2 *
// 5 = 10; multiplied the other way round, the translation would stay 5.
TEST_F(GfxDeviceBase, ViewMatrixSetsInverseAndViewProjection)
{
    GetGraphicsCaps().uvStartsAtBottom = 1;
    Matrix4x4f view;
    view.SetIdentity();
    view.Get(0, 3) = 5.0f; // translate x by 5
    Matrix4x4f proj;
    proj.SetIdentity();
    proj.Get(0, 0) = 2.0f;
    device.SetProjectionMatrix(proj);
    device.SetViewMatrix(view);
    // A reference, so the later check sees the values after the projection changes.
    const BuiltinShaderParamValues& b = device.GetBuiltinParamValues();
    EXPECT_FLOAT_EQ(b.matrices[BuiltinShaderParamValues::kMatInvView].Get(0, 3), -5.0f);
    EXPECT_FLOAT_EQ(b.matrices[BuiltinShaderParamValues::kMatViewProj].Get(0, 3), 10.0f);
    Matrix4x4f world;
    world.SetIdentity();
    world.Get(1, 3) = 3.0f;
    device.SetWorldMatrix(world);
    // World and view translations combine: x comes from the view, y from the world.
    EXPECT_FLOAT_EQ(device.GetWorldViewMatrix().Get(0, 3), 5.0f);
    EXPECT_FLOAT_EQ(device.GetWorldViewMatrix().Get(1, 3), 3.0f);

    // A projection set after the view reaches the product as well.
    proj.Get(0, 0) = 3.0f;
    device.SetProjectionMatrix(proj);
    // 3 * 5, with the view not set again.
    EXPECT_FLOAT_EQ(b.matrices[BuiltinShaderParamValues::kMatViewProj].Get(0, 3), 15.0f);
}

// Follows surfaces from creation through refused and accepted setups, a failed creation and an
// alias, to destruction.
TEST_F(GfxDeviceBase, RenderTargetsOfTheWrongKindAreRefused)
{
    LogCapture log;
    // The 6 is the slice count that is checked further down, on the surface and on its alias.
    RenderSurfaceHandle depth = device.CreateRenderDepthSurface(TextureID(1), 4, 4, 1, 6, kTexDim2D, 2, 0);
    RenderSurfaceHandle color = device.CreateRenderColorSurface(TextureID(2), 4, 4, 1, 1, kTexDim2D, 0, 0);
    GfxRenderTargetSetup setup;
    setup.colorCount = 1;
    setup.color[0] = depth;
    setup.mipLevel = 3;
    device.SetRenderTargets(setup);
    // A refusal changes nothing: the platform hook is not reached, and the requested mip level of
    // 3 is not taken over.
    EXPECT_EQ(device.renderTargetSets, 0);
    EXPECT_EQ(device.GetCurrentMipLevel(), 0);
    EXPECT_NE(log.ConsoleText().find("Cannot set a depth surface as a color render target"), std::string::npos);

    // The colour slot is now valid, so only the depth slot can cause the refusal.
    setup.color[0] = color;
    setup.depth = color;
    device.SetRenderTargets(setup);
    EXPECT_NE(log.ConsoleText().find("Cannot set a color surface as a depth render target"), std::string::npos);

    setup.depth = depth;
    device.SetRenderTargets(setup);
    EXPECT_EQ(device.renderTargetSets, 1);
    EXPECT_EQ(device.GetCurrentMipLevel(), 3);
    EXPECT_EQ(device.GetCurrentCubeFace(), -1);

    device.platformOk = false;
    RenderSurfaceHandle failed = device.CreateRenderColorSurface(TextureID(3), 4, 4, 1, 1, kTexDim2D, 0, 0);
    // A failed creation still returns a record, marked by a flag. It has to be destroyed like the
    // others.
    EXPECT_TRUE(failed.object->flags & kSurfaceCreateFailed);
    // The depth (slice count) is kept for depth surfaces too.
    EXPECT_EQ(6, depth.object->depth);
    // An alias copies the record, takes the new id and reports the old one.
    RenderSurfaceBase* alias = device.CreateRenderSurfaceAlias(TextureID(9), depth.object);
    // The source is a depth surface, and the copy keeps that kind.
    EXPECT_EQ(0, alias->colorSurface);
    EXPECT_EQ(6, alias->depth);
    EXPECT_EQ(9u, alias->textureID.m_ID);
    EXPECT_EQ(1u, device.retainedPrevious.m_ID);
    // The alias is a record of its own and is given back by itself; the depth surface it was
    // copied from is used until the end.
    device.DeallocRenderSurface(alias);
    failed.object->backBuffer = 1; // a back buffer is never destroyed
    device.DestroyRenderSurface(failed);
    EXPECT_NE(failed.object, nullptr);
    // Cleared so that the loop below can release the record.
    failed.object->backBuffer = 0;
    // Goes through pointers because DestroyRenderSurface sets the object of the handle it is given
    // to null.
    for (RenderSurfaceHandle* h : {&failed, &color, &depth})
    {
        device.DestroyRenderSurface(*h);
        EXPECT_EQ(h->object, nullptr);
    }
}

// A device made on its own, with no device active, creates and destroys its
// own surfaces.
TEST(GfxDeviceWithoutActiveDevice, DestroysItsOwnSurfaces)
{
    ResetGraphicsCaps();
    // The test means nothing if an earlier one left a device active, so it stops here in that
    // case.
    ASSERT_FALSE(IsGfxDeviceActive());
    FakeGfxDevice alone;
    RenderSurfaceHandle color = alone.CreateRenderColorSurface(TextureID(2), 4, 4, 1, 1, kTexDim2D, 0, 0);
    RenderSurfaceHandle depth = alone.CreateRenderDepthSurface(TextureID(1), 4, 4, 1, 1, kTexDim2D, 2, 0);
    alone.DestroyRenderSurface(color);
    alone.DestroyRenderSurface(depth);
    EXPECT_EQ(nullptr, color.object);
    EXPECT_EQ(nullptr, depth.object);
    ResetGraphicsCaps();
}

TEST_F(GfxDeviceBase, IdsCountUpAndPlayerLoopSwapOnlyWhenTheDeviceDoesNotSwapItself)
{
    const TextureID a = device.CreateTextureID();
    const TextureID b = device.CreateTextureID();
    // The first id has only a lower bound; the second must follow it directly.
    EXPECT_GE(a.m_ID, 11u);
    EXPECT_EQ(b.m_ID, a.m_ID + 1);

    // Static, so it acts on the active device, which the fixture has set. The fake first claims to
    // swap by itself, and no swap is expected.
    GfxDevice::CallPlayerLoopBufferSwap();
    EXPECT_TRUE(device.VBO().swaps.empty());
    device.swapsAfterRender = false;
    GfxDevice::CallPlayerLoopBufferSwap();
    EXPECT_EQ(device.VBO().swaps.size(), 1u);
}

// The call is answered with a log message, so null arguments are enough here.
TEST_F(GfxDeviceBase, ThreadableDeviceRefusesMainThreadShaders)
{
    LogCapture log;
    device.SetShadersMainThread(nullptr, nullptr, nullptr);
    EXPECT_NE(log.ConsoleText().find("Don't call SetShadersMainThread on threadable device!"), std::string::npos);
}

// The new y is height - y - rect height, so the first case gives 100 - 0 - 20 = 80. In the second
// it would be -10, so y becomes 0 and the height shrinks to 10. In the third the negative height
// is turned round first: the rect covers -10..10, which flips to 90..110.
TEST(GfxDeviceFlipRectY, ConvertsOriginAndKeepsHeightsPositive)
{
    struct Case
    {
        GfxRect in;
        int height;
        GfxRect out;
    } cases[] = {
        {{0, 0, 10, 20}, 100, {0, 80, 10, 20}},
        {{5, 90, 10, 20}, 100, {5, 0, 10, 10}},
        {{0, 10, 10, -20}, 100, {0, 90, 10, 20}},
    };
    for (const Case& c : cases)
    {
        const GfxRect r = FlipRectY(c.in, c.height);
        EXPECT_EQ(r.y, c.out.y);
        EXPECT_EQ(r.height, c.out.height);
        EXPECT_EQ(r.x, c.out.x);
    }
}

// Covers the screen memory estimate, then the saving and restoring of counters around a frame
// reset, then the frame timer.
TEST(GfxDeviceStats, ScreenParamsResetSaveAndRestore)
{
    GfxDeviceStats stats;
    EXPECT_EQ(stats.GetScreenBytes(), 49152);
    stats.SetScreenParams(1024, 768, -1, -1, -1);
    // 1024 * 768 * 12: the -1 arguments leave the default bytes per pixel, 12 in total, in place.
    EXPECT_EQ(stats.GetScreenBytes(), 9437184);
    stats.SetScreenParams(10, 10, 2, -1, -1);
    EXPECT_EQ(stats.GetBytesPerPixel(1), 2);
    // Setting one of the values to 2 brings the total down to 10 bytes for each of the 10 * 10
    // pixels.
    EXPECT_EQ(stats.GetScreenBytes(), 10 * 10 * 10);

    // Five primitives and 15 vertices drawn as 2 instances count as 10 and 30, but as a single
    // batch.
    stats.AddDraw(5, 15, 2, true);
    stats.Counter(7) = 77;
    GfxDeviceStats saved;
    stats.CopyCountersTo(saved);
    stats.ResetFrame();
    EXPECT_EQ(stats.Counter(GfxDeviceStats::kDrawCalls), 0u);
    // The reset clears the draw counters but leaves this one alone.
    EXPECT_EQ(stats.Counter(7), 77u);
    // Copies in the other direction, bringing back the counts from before the reset.
    saved.CopyCountersTo(stats);
    EXPECT_EQ(stats.Counter(GfxDeviceStats::kPrimitives), 10u);
    EXPECT_EQ(stats.Counter(GfxDeviceStats::kVertices), 30u);
    EXPECT_EQ(stats.Counter(GfxDeviceStats::kBatches), 1u);

    stats.BeginTiming();
    stats.EndTiming();
    const float first = stats.GetFrameTime();
    stats.BeginTiming();
    stats.EndTiming();
    // Not strictly greater, since a begin and end this close together may measure no time.
    EXPECT_GE(stats.GetFrameTime(), first);
    stats.ResetFrame();
    EXPECT_GE(stats.GetFrameTime(), first); // the frame time survives a reset
}

// New buffers go to the head, so a, b, c are listed as c, b, a. Registering a again moves it
// instead of adding it twice, giving a, c, b.
TEST_F(GfxDeviceBase, BufferListLinksAndUnlinks)
{
    GfxBufferDesc desc;
    desc.size = 4;
    FakeBuffer a(desc, nullptr), b(desc, nullptr), c(desc, nullptr);
    device.RegisterBuffer(&a);
    device.RegisterBuffer(&b);
    device.RegisterBuffer(&c);
    device.RegisterBuffer(&c); // already at the head: left alone
    device.RegisterBuffer(&a); // moves to the head
    std::vector<GfxBuffer*> seen;
    device.ForEachBuffer([&](GfxBuffer* buffer) { seen.push_back(buffer); });
    EXPECT_EQ(seen, (std::vector<GfxBuffer*>{&a, &c, &b}));
    device.UnregisterBuffer(&c);
    // Unregistering a buffer that is no longer listed must leave the others linked.
    device.UnregisterBuffer(&c);
    seen.clear();
    device.ForEachBuffer([&](GfxBuffer* buffer) { seen.push_back(buffer); });
    EXPECT_EQ(seen, (std::vector<GfxBuffer*>{&a, &b}));
    // These buffers are locals and die before the fixture's device, so none may stay in its list.
    device.UnregisterBuffer(&a);
    device.UnregisterBuffer(&b);

    LogCapture log;
    device.ReloadResources(2);
    EXPECT_NE(log.ConsoleText().find("Cannot reload shaders on this platform"), std::string::npos);
}

// Two threads registering, looking up and removing textures at once: every
// lookup finds what was registered for it, whichever thread holds the map's
// lock when the other asks (the other waits its turn).
TEST(TextureIdMapThreads, RegistrationsAndLookupsFromTwoThreadsKeepEveryEntry)
{
    CreateTextureIdMap();
    constexpr UInt32 kPerThread = 20000;
    // The starting ids are far more than 20000 apart, so the two threads never write the same
    // entry.
    constexpr UInt32 kFirst[2] = {0x7A000000u, 0x7B000000u};
    // Mismatches are counted atomically in both threads and judged once, after the join.
    std::atomic<int> wrong{0};
    auto work = [&](int side)
    {
        for (UInt32 i = 0; i < kPerThread; ++i)
        {
            const TextureID mine(kFirst[side] + i);
            // The value is i + 1 rather than i, because 0 means that nothing is registered.
            SetNativeTexture(mine, std::intptr_t(i) + 1);
            if (FindNativeTexture(mine) != std::intptr_t(i) + 1)
                ++wrong;
            // The other side's entry is either not there yet or its own value.
            const std::intptr_t theirs = FindNativeTexture(TextureID(kFirst[1 - side] + i));
            if (theirs != 0 && theirs != std::intptr_t(i) + 1)
                ++wrong;
            // Each odd step removes the even entry before it, whose value was (i - 1) + 1 = i.
            // Step 1 removes entry 0 and must get back 1.
            if (i % 2 == 1 && RemoveNativeTexture(TextureID(kFirst[side] + i - 1)) != std::intptr_t(i))
                ++wrong;
        }
    };
    std::thread other(work, 1);
    work(0);
    other.join();
    EXPECT_EQ(0, wrong.load());
    for (int side = 0; side < 2; ++side)
        for (UInt32 i = 0; i < kPerThread; ++i)
        {
            // Only odd entries are left, each with i + 1; even ones are gone and give 0. Removing
            // them also leaves the global map without this test's ids.
            const std::intptr_t expected = i % 2 == 1 ? std::intptr_t(i) + 1 : 0;
            EXPECT_EQ(expected, RemoveNativeTexture(TextureID(kFirst[side] + i))) << side << " " << i;
        }
}
