/*
 * Exercises immediate drawing against a fake device that has its own screen surfaces and remembers
 * the last target setup. The tests cover the matrix stacks, the validation and binding of render
 * buffers, the conditions for mesh and procedural draws, and the vertices of a textured quad.
 * Whether a surface counts as screen, render texture or unknown depends on the device's back
 * buffer handles and a global owner map, both prepared by the fixture. The script pass record and
 * the capabilities are global too, so the tests that change them put them back.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/ImmediateModeState.h"
#include "Runtime/GfxDevice/MatrixStack.h"
#include "Runtime/GfxDevice/tests/FakeGfxDevice.h"
#include "Runtime/Graphics/Immediate/ImmediateDrawing.h"
#include "Runtime/Graphics/Immediate/RenderTargetSelection.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/ShaderForm/Material.h"
#include "tests/support/LogCapture.h"

namespace immediate_drawing_tests
{
// Keeps the last render-target setup and owns a screen pair.
class TargetDevice : public FakeGfxDevice
{
public:
    TargetDevice()
    {
        // The back buffer mark tells a screen surface from one that belongs to a render texture.
        screenColor.colorSurface = screenColor.backBuffer = 1;
        screenDepth.backBuffer = 1;
        m_BackBufferColor = RenderSurfaceHandle(&screenColor);
        m_BackBufferDepth = RenderSurfaceHandle(&screenDepth);
    }
    // The handles live in the base class but point at members of this one, which are destroyed
    // before the base destructor runs, so they are cleared first.
    ~TargetDevice() override { m_BackBufferColor = m_BackBufferDepth = RenderSurfaceHandle(); }
    void SetRenderTargetsImpl(const GfxRenderTargetSetup& setup) override
    {
        // Keeps a copy of the setup, so tests can inspect it after the call has returned.
        last = setup;
        ++sets;
    }

    RenderSurfaceBase screenColor{};
    RenderSurfaceBase screenDepth{};
    GfxRenderTargetSetup last;
    int sets = 0;
};

class ImmediateDrawingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetGfxDevice(&device);
        // Nine surfaces are one more than a target setup binds, which lets a test go past the
        // limit.
        for (int i = 0; i < 9; ++i)
        {
            textureColors[i] = RenderSurfaceBase{};
            textureColors[i].colorSurface = 1;
            textureColors[i].width = 64;
            textureColors[i].height = 32;
            // Any owner marks the surface as one of a render texture.
            RenderTexture::RegisterSurfaceOwner(RenderSurfaceHandle(&textureColors[i]), fakeOwner);
        }
        // Its colorSurface stays 0, which makes it the depth counterpart of the colour surfaces.
        textureDepth = RenderSurfaceBase{};
        RenderTexture::RegisterSurfaceOwner(RenderSurfaceHandle(&textureDepth), fakeOwner);
        for (MatrixStackKind kind : {kWorldMatrixStack, kViewMatrixStack, kProjectionMatrixStack})
            GetMatrixStack(kind).Init();
    }
    void TearDown() override
    {
        // The map refers to surfaces that are members of this fixture, so its entries must go
        // before the fixture does.
        DestroyRenderSurfaceMap();
        SetGfxDevice(nullptr);
    }

    // A null surface is allowed and gives the bad buffer that some cases need.
    ScriptingRenderBuffer Buffer(RenderSurfaceBase* surface) { return ScriptingRenderBuffer{0, surface}; }

    TargetDevice device;
    RenderSurfaceBase textureColors[9];
    RenderSurfaceBase textureDepth;
    // Just an address that is not null. No RenderTexture lives there, so it may be compared but
    // not dereferenced.
    RenderTexture* fakeOwner = reinterpret_cast<RenderTexture*>(&textureDepth);
};

// The distance shows up at (0, 3), so one number identifies which matrix reached the device.
Matrix4x4f Translation(float x)
{
    Matrix4x4f m;
    m.SetTranslate(Vector3f(x, 0, 0));
    return m;
}

TEST_F(ImmediateDrawingTest, SixteenthPushLogsAndAPopWithoutPushReappliesTheTops)
{
    // The stacks start at depth 1, so these pushes bring them to the limit of sixteen.
    for (int i = 0; i < 15; ++i)
        PushDeviceMatrices();
    {
        LogCapture log;
        PushDeviceMatrices();
        // One message per stack.
        EXPECT_EQ(3, log.CountMessages("Matrix stack full depth reached", kLogTypeError));
    }
    for (int i = 0; i < 15; ++i)
        PopDeviceMatrices();

    // At depth 1 the pop fails but the device still gets the tops.
    GetMatrixStack(kWorldMatrixStack).m_Matrices[0] = Translation(1);
    GetMatrixStack(kViewMatrixStack).m_Matrices[0] = Translation(2);
    GetMatrixStack(kProjectionMatrixStack).m_Matrices[0] = Translation(3);
    // Differs from the 1 on the world stack, so the check below proves that the failed pop still
    // wrote to the device.
    device.SetWorldMatrix(Translation(10));
    LogCapture log;
    PopDeviceMatrices();
    EXPECT_EQ(3, log.CountMessages("Matrix stack empty", kLogTypeError));
    EXPECT_FLOAT_EQ(1.0f, device.GetWorldMatrix().Get(0, 3));
    EXPECT_FLOAT_EQ(2.0f, device.GetViewMatrix().Get(0, 3));
    EXPECT_FLOAT_EQ(3.0f, device.GetProjectionMatrix().Get(0, 3));

    // Ortho and identity loads.
    LoadOrthoMatrix();
    // A scale of 2 and an offset of -1 map 0..1 to -1..1: x = 0 gives -1 and x = 1 gives 1.
    EXPECT_FLOAT_EQ(2.0f, device.GetProjectionMatrix().Get(0, 0));
    EXPECT_FLOAT_EQ(-1.0f, device.GetProjectionMatrix().Get(0, 3));
    EXPECT_TRUE(device.GetViewMatrix().IsIdentity(1e-6f));
    // No current camera: the pixel matrix changes nothing.
    const Matrix4x4f before = device.GetProjectionMatrix();
    LoadPixelMatrix();
    // Compares all sixteen floats bit for bit, so even a reload with rounding would be noticed.
    EXPECT_EQ(0, std::memcmp(before.GetPtr(), device.GetProjectionMatrix().GetPtr(), 64));
}

TEST_F(ImmediateDrawingTest, RenderBufferMixesAndUnknownSurfacesAreRefused)
{
    // Neither registered with an owner nor a back buffer of the device, so it is unknown both as
    // colour and as depth.
    RenderSurfaceBase stray{};
    stray.colorSurface = 1;
    const ScriptingRenderBuffer rtColor = Buffer(&textureColors[0]);
    const ScriptingRenderBuffer rtDepth = Buffer(&textureDepth);
    const ScriptingRenderBuffer screenColor = Buffer(&device.screenColor);
    const ScriptingRenderBuffer screenDepth = Buffer(&device.screenDepth);
    // Each buffer is valid alone; mixing the two origins in one array is what gets refused.
    const ScriptingRenderBuffer mixed[2] = {rtColor, screenColor};
    const ScriptingRenderBuffer strayColor = Buffer(&stray);
    const ScriptingRenderBuffer strayDepth = Buffer(&stray);
    const ScriptingRenderBuffer none = Buffer(nullptr);
    struct Case
    {
        int count;
        const ScriptingRenderBuffer* colors;
        const ScriptingRenderBuffer* depth;
        // Null means that the buffers are accepted.
        const char* message;
    };
    const Case cases[] = {
        {0, &rtColor, &rtDepth, "Graphics.SetRenderTarget called with empty (or null) color RenderBuffer array."},
        {1, &rtColor, nullptr, "Graphics.SetRenderTarget called with bad depth RenderBuffer."},
        {1, &rtColor, &strayDepth, "Graphics.SetRenderTarget called with bad depth RenderBuffer."},
        {1, &none, &rtDepth, "Graphics.SetRenderTarget called with bad color RenderBuffer."},
        {1, &strayColor, &rtDepth, "Graphics.SetRenderTarget called with bad color RenderBuffer."},
        {2, mixed, &rtDepth,
         "Graphics.SetRenderTarget called with the color RenderBuffer array having both from-RT and from-Screen "
         "RenderBuffers."},
        {1, &screenColor, &rtDepth,
         "Graphics.SetRenderTarget called with color RenderBuffer from screen and depth RenderBuffer from "
         "RenderTexture"},
        {1, &rtColor, &screenDepth,
         "Graphics.SetRenderTarget called with depth RenderBuffer from screen and color RenderBuffer from "
         "RenderTexture"},
        {1, &rtColor, &rtDepth, nullptr},
        {1, &screenColor, &screenDepth, nullptr},
    };
    for (const Case& c : cases)
    {
        const char* message = ValidateRenderBuffers(c.count, c.colors, c.depth);
        // A std::string cannot be made from a null pointer, so null is turned into an empty text
        // on both sides.
        EXPECT_EQ(std::string(c.message != nullptr ? c.message : ""), std::string(message != nullptr ? message : ""));
    }
}

TEST_F(ImmediateDrawingTest, NineColourBuffersBindEightAndConsumeTheirActions)
{
    ScriptingRenderBuffer colors[9];
    for (int i = 0; i < 9; ++i)
    {
        colors[i] = Buffer(&textureColors[i]);
        // Both actions differ from 0, so it can be seen when they are reset.
        textureColors[i].loadAction = 2;
        textureColors[i].storeAction = 1;
    }
    // The ninth is never looked at, even when it is bad.
    colors[8] = Buffer(nullptr);
    const ScriptingRenderBuffer depth = Buffer(&textureDepth);
    // Nine buffers pass validation although the last is null, since the check ends at the eighth.
    ASSERT_EQ(nullptr, ValidateRenderBuffers(9, colors, &depth));
    // Without explicit actions the setup takes those stored on the surfaces. The 1 after the depth
    // buffer is the mip level.
    SetRenderTargetsFromBuffers(9, colors, depth, 1, -1, 0, nullptr);
    ASSERT_EQ(1, device.sets);
    EXPECT_EQ(8, device.last.colorCount);
    EXPECT_EQ(&textureColors[7], device.last.color[7].object);
    EXPECT_EQ(&textureDepth, device.last.depth.object);
    EXPECT_EQ(1, device.last.mipLevel);
    EXPECT_EQ(2, device.last.colorLoadAction[3]);
    EXPECT_EQ(1, device.last.colorStoreAction[3]);
    // One-shot: the surfaces' actions are spent.
    EXPECT_EQ(0, textureColors[3].loadAction);
    EXPECT_EQ(0, textureColors[3].storeAction);
    // The ninth entry was replaced by a null buffer, so this surface took no part and keeps its
    // action.
    EXPECT_EQ(2, textureColors[8].loadAction);

    // Explicit actions of the full setup win.
    const int load[1] = {1}, store[1] = {2};
    RenderBufferActions actions;
    actions.colorLoad = load;
    actions.colorStore = store;
    actions.depthLoad = 2;
    SetRenderTargetsFromBuffers(1, colors, depth, 0, -1, 0, &actions);
    EXPECT_EQ(1, device.last.colorCount);
    EXPECT_EQ(1, device.last.colorLoadAction[0]);
    EXPECT_EQ(2, device.last.colorStoreAction[0]);
    EXPECT_EQ(2, device.last.depthLoadAction);
}

TEST_F(ImmediateDrawingTest, DrawMeshNeedsASuccessfulScriptPass)
{
    // A reference to the global record: the loop writes straight into it, and the copy below
    // restores it at the end.
    ScriptSetPassRecord& record = GetScriptSetPassRecord();
    const ScriptSetPassRecord saved = record;
    Matrix4x4f identity;
    identity.SetIdentity();
    struct Case
    {
        InstanceID shader;
        int channels;
        const char* message;
    };
    // No shader object exists here, so a recorded shader counts as gone.
    for (const Case& c : {Case{0, 7, "DrawMesh requires material.SetPass before!"},
                          Case{12345, -1, "DrawMesh requires material.SetPass before!"}})
    {
        record.shader = c.shader;
        record.channels = c.channels;
        LogCapture log;
        // The mesh can be null because the missing pass is reported first.
        DrawMeshNowChecked(nullptr, 0, identity, 1);
        EXPECT_EQ(1, log.CountMessages(c.message, kLogTypeError)) << c.shader;
    }
    record = saved;
}

TEST_F(ImmediateDrawingTest, InstancedProceduralDrawsNeedInstancing)
{
    GraphicsCaps& caps = GetGraphicsCaps();
    // Saved because the next line turns instancing off for the whole process, not just for this
    // device.
    const UInt8 saved = caps.supportsInstancing;
    caps.supportsInstancing = 0;
    const UInt32 before = device.GetFrameStats().Counter(GfxDeviceStats::kDrawCalls);
    {
        LogCapture log;
        // One instance is an ordinary draw, so it goes through without instancing and adds one to
        // the draw call count.
        DrawProcedural(kPrimitiveTriangles, 3, 1);
        EXPECT_EQ(0, log.CountMessages("", kLogTypeError));
    }
    EXPECT_EQ(before + 1, device.GetFrameStats().Counter(GfxDeviceStats::kDrawCalls));
    LogCapture log;
    // Two instances need the capability. The call logs an error and the count stays where the
    // single draw left it.
    DrawProcedural(kPrimitiveTriangles, 3, 2);
    EXPECT_EQ(1, log.CountMessages("Can't do instanced Graphics.DrawProcedural", kLogTypeError));
    EXPECT_EQ(before + 1, device.GetFrameStats().Counter(GfxDeviceStats::kDrawCalls));
    // Refused on the capability as well, whatever instance count the argument buffer might hold.
    DrawProceduralIndirect(kPrimitiveTriangles, 0, 0);
    EXPECT_EQ(1, log.CountMessages("Can't do indirect Graphics.DrawProcedural", kLogTypeError));
    caps.supportsInstancing = saved;
}

TEST_F(ImmediateDrawingTest, TexturedQuadMirrorsItsRectangleWhenFlipped)
{
    struct Case
    {
        bool flip;
        // The texture v at the quad's lower edge and at its upper edge.
        float v0, v1;
    };
    // The source rectangle starts at v = 0.5 and is 0.25 high, so v runs from 0.5 to 0.75.
    // Flipping swaps the two ends and leaves u alone.
    for (const Case c : {Case{false, 0.5f, 0.75f}, Case{true, 0.75f, 0.5f}})
    {
        LogCapture log; // no pass is applied here
        // The recorder keeps its chunks between rounds, so without this the second round would see
        // two and fail the count.
        device.VBO().committed.clear();
        DrawTexturedQuad(ImmediateModeState::kAllChannels, c.flip, 0.25f, 0.5f, 0.5f, 0.25f);
        ASSERT_EQ(1u, device.VBO().committed.size());
        const RecordingDynamicVBO::Committed& quad = device.VBO().committed[0];
        ASSERT_EQ(4u, quad.vertexCount);
        // Reads the recorded bytes as the immediate mode's own vertex type, so the checks follow
        // its layout.
        const ImmediateModeState::Vertex* v = reinterpret_cast<const ImmediateModeState::Vertex*>(quad.bytes.data());
        // Each row holds x, y, u and v. The corners go from the lower left up, across and down
        // again, and u ends at 0.25 + 0.5 = 0.75.
        const float expected[4][4] = {
            {0, 0, 0.25f, c.v0}, {0, 1, 0.25f, c.v1}, {1, 1, 0.75f, c.v1}, {1, 0, 0.75f, c.v0}};
        for (int i = 0; i < 4; ++i)
        {
            EXPECT_FLOAT_EQ(expected[i][0], v[i].position[0]) << i;
            EXPECT_FLOAT_EQ(expected[i][1], v[i].position[1]) << i;
            EXPECT_FLOAT_EQ(0.1f, v[i].position[2]) << i;
            EXPECT_FLOAT_EQ(expected[i][2], v[i].texCoords[0][0]) << i;
            EXPECT_FLOAT_EQ(expected[i][3], v[i].texCoords[0][1]) << i;
            EXPECT_FLOAT_EQ(1.0f, v[i].color[3]) << i;
        }
    }
}
} // namespace immediate_drawing_tests
