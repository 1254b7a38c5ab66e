// The native side of the GL and Gizmos calls as scripts reach it by name.

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "Runtime/GfxDevice/MatrixStack.h"
#include "Runtime/GfxDevice/tests/FakeGfxDevice.h"
#include "Runtime/Graphics/Immediate/RenderingPluginEvents.h"
#include "Runtime/math/Rectf.h"
#include "platform/ro2ded/InternalCalls.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScopedInternalCalls.h"

namespace gl_bindings_tests
{
// Globals, because a plugin callback is a plain function pointer that takes nothing but the event
// number.
int gPluginCalls = 0;
int gPluginEvent = 0;
void PluginCallback(int eventID)
{
    ++gPluginCalls;
    gPluginEvent = eventID;
}

// Installs a fake device and makes the native calls resolvable for the length of a test. The
// device is a member, so TearDown withdraws the global pointer before it is destroyed.
class GLBindingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetGfxDevice(&device);
        // The matrix stacks are global, so they are reset here to keep one test's depth and
        // matrices out of the next.
        for (MatrixStackKind kind : {kWorldMatrixStack, kViewMatrixStack, kProjectionMatrixStack})
            GetMatrixStack(kind).Init();
    }
    void TearDown() override { SetGfxDevice(nullptr); }

    // The caller supplies the signature, which must fit the native function. The result is
    // asserted against null before it is used.
    template <typename Sig> Sig* Call(const char* name) { return ro2ded::ResolveTypedInternalCall<Sig>(name); }

    ScopedInternalCalls calls;
    FakeGfxDevice device;
};

TEST_F(GLBindingsTest, PushAndPopThroughTheSixteenDeepStack)
{
    auto* push = Call<void()>("DazazEngine.GL::PushMatrix");
    auto* pop = Call<void()>("DazazEngine.GL::PopMatrix");
    auto* loadProjection = Call<void(const Matrix4x4f*)>("DazazEngine.GL::INTERNAL_CALL_LoadProjectionMatrix");
    ASSERT_NE(nullptr, push);
    ASSERT_NE(nullptr, pop);
    ASSERT_NE(nullptr, loadProjection);
    Matrix4x4f projection;
    projection.SetIdentity();
    projection.Get(0, 0) = 4.0f;
    loadProjection(&projection);
    // A fresh stack already holds one matrix, so fifteen pushes fill its sixteen places.
    for (int i = 0; i < 15; ++i)
        push();
    {
        LogCapture log;
        push();
        // One script call pushes the world, view and projection stacks, and each reports that it
        // is full.
        EXPECT_EQ(3, log.CountMessages("Matrix stack full depth reached", kLogTypeError));
    }
    // Identity replaces the top projection, so the 4 expected at the end can come only from the
    // saved entry.
    Matrix4x4f other;
    other.SetIdentity();
    loadProjection(&other);
    // Fifteen pops, not sixteen, because the refused push added nothing.
    for (int i = 0; i < 15; ++i)
        pop();
    // Back at the first push: the projection loaded before it is restored.
    EXPECT_FLOAT_EQ(4.0f, device.GetProjectionMatrix().Get(0, 0));
}

// The device keeps the last viewport it was given.
class ViewportDevice : public FakeGfxDevice
{
public:
    void SetViewport(const GfxRect& rect) override
    {
        viewport = rect;
        // The count shows that a refused rectangle never reached the device, which the stored
        // viewport alone could not tell from a repeat.
        ++calls;
    }
    GfxRect viewport;
    int calls = 0;
};

TEST(GLViewport, NonFiniteRectanglesAreRefusedAndFarOutOnesSaturate)
{
    ScopedInternalCalls calls;
    ViewportDevice device;
    SetGfxDevice(&device);
    auto* viewport = ro2ded::ResolveTypedInternalCall<void(const Rectf*)>("DazazEngine.GL::INTERNAL_CALL_Viewport");
    ASSERT_NE(nullptr, viewport);
    Rectf rect;
    rect.x = 1;
    rect.y = 2;
    rect.width = 30;
    rect.height = 40;
    viewport(&rect);
    EXPECT_EQ(device.viewport.width, 30);
    // One value of each kind that is not finite; both go into the width while the other members
    // stay valid.
    const float refused[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()};
    for (float value : refused)
    {
        Rectf bad = rect;
        bad.width = value;
        LogCapture log;
        viewport(&bad);
        EXPECT_EQ(log.CountMessages("GL.Viewport(pixelRect):", kLogTypeWarning), 1);
    }
    // Still the one call made with the good rectangle.
    EXPECT_EQ(device.calls, 1);
    EXPECT_EQ(device.viewport.width, 30);
    Rectf far = rect;
    // These values are finite, so they are accepted, but they do not fit an int. A plain
    // conversion would be undefined, so the expected results are the ends of the int range.
    far.x = -1e20f;
    far.height = 1e20f;
    viewport(&far);
    EXPECT_EQ(device.viewport.x, std::numeric_limits<int>::min());
    EXPECT_EQ(device.viewport.height, std::numeric_limits<int>::max());
    // The device is local to the test, so the global pointer must not outlive it.
    SetGfxDevice(nullptr);
}

// The device counts the procedural draws it was given.
class ProceduralDevice : public FakeGfxDevice
{
public:
    // Stores the vertex count of each draw that gets through, so an empty list means that none
    // did.
    void DrawNullGeometry(GfxPrimitiveType, int vertexCount, int) override { drawnVertices.push_back(vertexCount); }
    std::vector<int> drawnVertices;
};

TEST(GraphicsDrawProcedural, TopologiesAndCountsFromScriptsAreChecked)
{
    ScopedInternalCalls calls;
    ProceduralDevice device;
    SetGfxDevice(&device);
    auto* draw = ro2ded::ResolveTypedInternalCall<void(int, int, int)>("DazazEngine.Graphics::DrawProcedural");
    ASSERT_NE(nullptr, draw);
    // Each row has one bad argument and valid ones beside it. The expected text names that
    // argument and repeats its value.
    const struct
    {
        int topology, vertices, instances;
        const char* warning;
    } refused[] = {
        {9, 3, 1, "Graphics.DrawProcedural(topology): 9 is not"},
        {-1, 3, 1, "Graphics.DrawProcedural(topology): -1 is not"},
        {0, -3, 1, "Graphics.DrawProcedural(vertexCount): -3 is not"},
        {0, 3, -2, "Graphics.DrawProcedural(instanceCount): -2 is not"},
    };
    // Read beforehand so that the refused calls can be shown to leave the draw call statistics
    // alone as well.
    const UInt32 drawCalls = device.GetFrameStats().Counter(GfxDeviceStats::kDrawCalls);
    for (const auto& c : refused)
    {
        LogCapture log;
        draw(c.topology, c.vertices, c.instances);
        EXPECT_EQ(log.CountMessages(c.warning, kLogTypeWarning), 1) << c.warning;
    }
    EXPECT_TRUE(device.drawnVertices.empty());
    EXPECT_EQ(device.GetFrameStats().Counter(GfxDeviceStats::kDrawCalls), drawCalls);
    draw(kPrimitivePoints, 3, 1);
    EXPECT_EQ(device.drawnVertices, std::vector<int>{3});
    SetGfxDevice(nullptr);
}

TEST_F(GLBindingsTest, MultMatrixReplacesTheWorldMatrix)
{
    auto* mult = Call<void(const Matrix4x4f*)>("DazazEngine.GL::INTERNAL_CALL_MultMatrix");
    ASSERT_NE(nullptr, mult);
    Matrix4x4f view;
    view.SetIdentity();
    view.Get(0, 3) = 5.0f;
    device.SetViewMatrix(view);
    Matrix4x4f scale;
    scale.SetIdentity();
    scale.Get(0, 0) = 2.0f;
    mult(&scale);
    // The second call tells replacing from multiplying: the scale stays 2, where a running product
    // would give 4.
    mult(&scale);
    EXPECT_FLOAT_EQ(2.0f, device.GetWorldMatrix().Get(0, 0));
    // The view stays; the product carries the matrix once.
    EXPECT_FLOAT_EQ(5.0f, device.GetViewMatrix().Get(0, 3));
    // The view's scale is 1, so the product with a world scale of 2 is 2.
    EXPECT_FLOAT_EQ(2.0f, device.GetWorldViewMatrix().Get(0, 0));
}

TEST_F(GLBindingsTest, GizmosAreInertAndWhite)
{
    auto* setColor = Call<void(const float*)>("DazazEngine.Gizmos::INTERNAL_set_color");
    auto* getColor = Call<void(float*)>("DazazEngine.Gizmos::INTERNAL_get_color");
    auto* sphere = Call<void(const float*, float)>("DazazEngine.Gizmos::INTERNAL_CALL_DrawWireSphere");
    ASSERT_NE(nullptr, getColor);
    const float red[4] = {1.0f, 0.0f, 0.0f, 1.0f};
    // Red is set and white is read back, so the setter leaves no trace.
    setColor(red);
    const float centre[3] = {0.0f, 0.0f, 0.0f};
    sphere(centre, -2.0f);
    // Starts as zeros, so the getter has to write all four components for the comparison to hold.
    float color[4] = {};
    getColor(color);
    EXPECT_EQ((std::vector<float>{1.0f, 1.0f, 1.0f, 1.0f}), (std::vector<float>(color, color + 4)));
}

TEST_F(GLBindingsTest, OnlyRegisteredPluginCallbacksAreCalled)
{
    auto* issue = Call<void(void*, int)>("DazazEngine.GL::IssuePluginEventInternal");
    ASSERT_NE(nullptr, issue);
    // The counter is global and is reset so that earlier calls do not count.
    gPluginCalls = 0;
    {
        // A script's arbitrary pointer, even one to a real function, is refused.
        LogCapture log;
        issue(reinterpret_cast<void*>(&PluginCallback), 3);
        EXPECT_EQ(1, log.CountMessages("GL.IssuePluginEvent", kLogTypeError));
    }
    EXPECT_EQ(0, gPluginCalls);
    // The pointer is the same one refused above; registering it is what makes the difference. It
    // is unregistered straight after the call so that no later test finds it allowed.
    RegisterRenderingPluginEventCallback(&PluginCallback);
    issue(reinterpret_cast<void*>(&PluginCallback), 7);
    UnregisterRenderingPluginEventCallback(&PluginCallback);
    EXPECT_EQ(1, gPluginCalls);
    EXPECT_EQ(7, gPluginEvent);
}
} // namespace gl_bindings_tests

namespace gl_bindings_tests
{
// Outside camera rendering the pixel matrix call leaves the matrices alone;
// with a rectangle it loads that orthographic projection and an identity view.
TEST_F(GLBindingsTest, ThePixelMatrixNeedsACameraOrARectangle)
{
    auto* loadPixel = Call<void()>("DazazEngine.GL::LoadPixelMatrix");
    auto* loadPixelArgs = Call<void(float, float, float, float)>("DazazEngine.GL::LoadPixelMatrixArgs");
    ASSERT_NE(nullptr, loadPixel);
    ASSERT_NE(nullptr, loadPixelArgs);
    Matrix4x4f projection;
    projection.SetIdentity();
    // A value that neither identity nor a pixel projection of this size would have, so an unwanted
    // load would show.
    projection.Get(0, 0) = 4.0f;
    device.SetProjectionMatrix(projection);
    loadPixel();
    EXPECT_FLOAT_EQ(4.0f, device.GetProjectionMatrix().Get(0, 0));
    // The arguments are left, right, bottom and top. The scale is 2 over the extent, 0.01 across
    // and 0.02 up, and the offset of -1 puts x = 0 on the left edge of clip space.
    loadPixelArgs(0.0f, 200.0f, 0.0f, 100.0f);
    EXPECT_FLOAT_EQ(2.0f / 200.0f, device.GetProjectionMatrix().Get(0, 0));
    EXPECT_FLOAT_EQ(2.0f / 100.0f, device.GetProjectionMatrix().Get(1, 1));
    EXPECT_FLOAT_EQ(-1.0f, device.GetProjectionMatrix().Get(0, 3));
    EXPECT_FLOAT_EQ(1.0f, device.GetViewMatrix().Get(0, 0));
    EXPECT_FLOAT_EQ(0.0f, device.GetViewMatrix().Get(0, 3));
}
} // namespace gl_bindings_tests
