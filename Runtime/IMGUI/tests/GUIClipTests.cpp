/*
 * Drives the GUI clip stack through event passes and checks how pushing, popping and setting a
 * matrix change the clip entries and the event's mouse position and delta. Most tests use a pass
 * that touches no graphics device; the repaint test installs a recording device to see viewports
 * and the clip texture matrix. The others cover the stack of current displays and the calls
 * registered for scripts, which work on the state of the current display rather than on a local
 * stack.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/GfxDevice/tests/FakeGfxDevice.h"
#include "Runtime/IMGUI/GUIClip.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/Shaders/BuiltinShaderParamNames.h"
#include "Runtime/core/object/InternalCallRegistration.h"
#include "tests/support/LogCapture.h"

namespace GUIClipTests
{
// Has to match the text logged by SetMatrix character for character.
const char* const kInvalidMatrix = "Ignoring invalid matrix assinged to GUI.matrix - the matrix needs to be "
                                   "invertible. Did you scale by 0 on Z-axis?";

// A mouse-move pass at (30, 40): no device state is touched outside repaint.
struct GUIClipTest : ::testing::Test
{
    GUIClipStack stack;
    NativeEvent event;

    void SetUp() override
    {
        event.type = NativeEvent::kMouseMove;
        event.mousePosition = Vector2f(30, 40);
        event.delta = Vector2f(2, 3);
        // Opening the pass leaves one root entry on the stack, which lies under everything the
        // tests push.
        stack.BeginGUIPass(event, 1.0f);
    }
};

TEST_F(GUIClipTest, AChildIsCutByItsParentAndTheCutMovesIntoItsScroll)
{
    stack.Push(event, Rectf(0, 0, 100, 100), Vector2f(0, 0), Vector2f(0, 0), false);
    EXPECT_EQ(Rectf(0, 0, 100, 100), stack.GetEntries().back().rect);
    EXPECT_EQ(Vector2f(30, 40), event.mousePosition);
    EXPECT_TRUE(stack.IsClipEnabled());

    // The child spans x from -20 to 30 and the parent starts at 0, so 20 units are cut off: the
    // visible rect is 0 to 30 and the scroll becomes -20. Vertically it lies inside and stays at
    // 10 with height 50.
    stack.Push(event, Rectf(-20, 10, 50, 50), Vector2f(0, 0), Vector2f(0, 0), false);
    const GUIClipEntry& child = stack.GetEntries().back();
    EXPECT_EQ(Rectf(0, 10, 30, 50), child.rect);
    EXPECT_FLOAT_EQ(-20, child.scrollOffset.x);
    // Local coordinates keep the child's own origin at (-20, 10).
    EXPECT_EQ(Vector2f(50, 30), event.mousePosition);
    // Unclip reverses the mapping: (50, 30) in the child is (30, 40) outside.
    EXPECT_EQ(Vector2f(30, 40), stack.Unclip(event.mousePosition));
    // The right edge (x 30) is outside.
    EXPECT_FALSE(stack.IsClipEnabled());

    // Wholly outside: empty, never negative.
    stack.Push(event, Rectf(500, 500, 20, 20), Vector2f(0, 0), Vector2f(0, 0), false);
    EXPECT_EQ(0, stack.GetEntries().back().rect.width);
    EXPECT_EQ(0, stack.GetEntries().back().rect.height);
    EXPECT_FALSE(stack.IsClipEnabled());
}

TEST_F(GUIClipTest, MisuseIsLoggedAndChangesNothing)
{
    LogCapture log;
    // The root entry cannot be popped; the attempt is logged and the entry stays.
    stack.Pop(event);
    EXPECT_EQ(1, log.CountMessages("Invalid GUIClip stack popping", kLogTypeError));
    EXPECT_EQ(1u, stack.GetEntries().size());

    Matrix4x4f scaled = Matrix4x4f::identity;
    // Doubling x halves the local mouse position, from 30 to 15, and leaves y at 40.
    scaled.Get(0, 0) = 2;
    stack.SetMatrix(event, scaled);
    Matrix4x4f flat = Matrix4x4f::identity;
    // A zero on the z diagonal makes the matrix singular. It is refused, and both the earlier
    // scale and the mouse position derived from it remain in force.
    flat.Get(2, 2) = 0;
    stack.SetMatrix(event, flat);
    EXPECT_EQ(1, log.CountMessages(kInvalidMatrix, kLogTypeError));
    EXPECT_TRUE(stack.GetMatrix().CompareApproximately(scaled, 0));
    EXPECT_EQ(Vector2f(15, 40), event.mousePosition);

    // With no entries left, not even the root, points map to zero in both directions and a push is
    // refused with an error.
    stack.Clear();
    EXPECT_EQ(Vector2f(0, 0), stack.Clip(Vector2f(5, 5)));
    EXPECT_EQ(Vector2f(0, 0), stack.Unclip(Vector2f(5, 5)));
    stack.Push(event, Rectf(0, 0, 10, 10), Vector2f(0, 0), Vector2f(0, 0), false);
    EXPECT_EQ(1, log.CountMessages("GUIClip pushing empty stack not allowed.", kLogTypeError));
    EXPECT_TRUE(stack.GetEntries().empty());
}

TEST_F(GUIClipTest, AnUnbalancedPassIsReportedUnlessUsedAndTheMouseComesBack)
{
    struct Case
    {
        int type;
        int reports;
    };
    // The type at the end of the pass decides whether the missing pop is reported: a mouse move
    // logs it once, the other two types not at all.
    const Case cases[] = {{NativeEvent::kMouseMove, 1}, {11, 0}, {12, 0}};
    for (const Case& c : cases)
    {
        LogCapture log;
        // Refilled for each case, since the previous one left its own type in the event.
        event.type = NativeEvent::kMouseMove;
        event.mousePosition = Vector2f(30, 40);
        event.delta = Vector2f(2, 3);
        stack.BeginGUIPass(event, 1.0f);
        // Deliberately left without a Pop. The mouse becomes (20, 30) here, and EndGUIPass has to
        // bring back (30, 40) whether or not it reports the imbalance.
        stack.Push(event, Rectf(10, 10, 50, 50), Vector2f(0, 0), Vector2f(0, 0), false);
        EXPECT_EQ(Vector2f(20, 30), event.mousePosition);
        // Changed in the middle of the pass, the way a control changes an event it consumes.
        event.type = c.type;
        stack.EndGUIPass(event);
        EXPECT_EQ(c.reports, log.CountMessages("GUI Error: You are pushing more GUIClips than you are popping. Make "
                                               "sure they are balanced)",
                                               kLogTypeError))
            << c.type;
        EXPECT_EQ(Vector2f(30, 40), event.mousePosition);
        EXPECT_EQ(Vector2f(2, 3), event.delta);
    }
}

TEST_F(GUIClipTest, TheWheelDeltaSurvivesPushAndPopOtherDeltasAreRemapped)
{
    Matrix4x4f scaled = Matrix4x4f::identity;
    scaled.Get(0, 0) = 2;
    scaled.Get(1, 1) = 2;
    stack.SetMatrix(event, scaled);
    // Under a scale of 2 the delta (2, 3) halves to (1, 1.5).
    EXPECT_EQ(Vector2f(1, 1.5f), event.delta);

    event.type = 6;
    // For this event type the delta is not a distance on screen, so it stays (0, 5) although the
    // scale of 2 still applies.
    event.delta = Vector2f(0, 5);
    stack.Push(event, Rectf(5, 5, 50, 50), Vector2f(0, 0), Vector2f(0, 0), false);
    stack.Pop(event);
    EXPECT_EQ(Vector2f(0, 5), event.delta);
}

TEST(GUIDisplayStackTest, AFullStackRefusesThePushLogsAndStaysBalanced)
{
    LogCapture log;
    for (int i = 0; i < 128; ++i)
        PushGUIDisplay(1);
    EXPECT_EQ(0, log.CountMessages("GUI display stack is full: too deeply nested GUI dispatches", kLogTypeError));
    // The 129th push finds the stack full at 128: it logs and display 1 stays current instead of
    // 2.
    PushGUIDisplay(2);
    EXPECT_EQ(1, log.CountMessages("GUI display stack is full: too deeply nested GUI dispatches", kLogTypeError));
    EXPECT_EQ(1, GetCurrentGUIDisplay());
    // One pop for every push, the refused one included, must end on display 0. Callers can
    // therefore pair the two calls without checking whether the push took effect.
    for (int i = 0; i < 129; ++i)
        PopGUIDisplay();
    EXPECT_EQ(0, GetCurrentGUIDisplay());
}
// Counts viewport changes, which tells whether a pass touched the device.
struct ViewportGfxDevice : FakeGfxDevice
{
    int viewports = 0;
    GfxRect viewport;
    void SetViewport(const GfxRect& rect) override
    {
        ++viewports;
        viewport = rect;
    }
};

TEST(GUIClipRepaintTest, OnlyRepaintSetsTheDeviceAndTheClipTextureMapsTheVisibleArea)
{
    ViewportGfxDevice device;
    // The device is a local object, so the global pointer to it is reset at the end of the test.
    SetGfxDevice(&device);
    int clipIndex = -1;
    ASSERT_TRUE(FindBuiltinMatrix("dazaz_GUIClipTextureMatrix", clipIndex));
    // A reference into the device's own values, so later writes by the stack can be seen through
    // it. Starting from identity makes it visible that the mouse-move pass writes nothing.
    Matrix4x4f& clipMatrix = device.GetBuiltinParamValues().matrices[clipIndex];
    clipMatrix = Matrix4x4f::identity;

    GUIClipStack stack;
    NativeEvent event;
    event.type = NativeEvent::kMouseMove;
    stack.BeginGUIPass(event, 1.0f);
    stack.Push(event, Rectf(10, 20, 50, 40), Vector2f(-5, 0), Vector2f(0, 0), false);
    EXPECT_EQ(0, device.viewports);
    EXPECT_TRUE(clipMatrix.CompareApproximately(Matrix4x4f::identity, 0));
    stack.Pop(event);
    stack.EndGUIPass(event);

    event.type = 7;
    stack.BeginGUIPass(event, 1.0f);
    stack.Push(event, Rectf(10, 20, 50, 40), Vector2f(-5, 0), Vector2f(0, 0), false);
    // One viewport change for beginning the pass and one for the push would make two; the earlier
    // mouse-move pass made none.
    EXPECT_EQ(2, device.viewports);
    // A scroll of -5 moves the visible part of the 50 by 40 area to start at x 5 in local
    // coordinates.
    EXPECT_EQ(Rectf(5, 0, 50, 40), stack.GetVisibleRect());
    // The visible area's corners land on the inside of the clip texture.
    const float corners[][4] = {{5, 0, 0.0625f, 0.0625f}, {55, 40, 0.9375f, 0.9375f}};
    // Horizontally, 50 units cover 0.875 of the texture: the scale is 0.0175 and the offset
    // -0.025, so x 5 gives 0.0625 and x 55 gives 0.9375.
    for (const auto& c : corners)
    {
        EXPECT_FLOAT_EQ(c[2], clipMatrix.Get(0, 0) * c[0] + clipMatrix.Get(0, 3));
        EXPECT_FLOAT_EQ(c[3], clipMatrix.Get(1, 1) * c[1] + clipMatrix.Get(1, 3));
    }
    EXPECT_EQ(0, clipMatrix.Get(2, 2));
    stack.Pop(event);
    stack.EndGUIPass(event);

    // An empty area maps every point onto the transparent border, never NaN.
    SetGUIClipTextureMatrix(Rectf(3, 0, 0, 10), Matrix4x4f::identity);
    // Points to the left of, on and to the right of an area of width 0. Dividing by that width
    // would produce infinities or NaN.
    for (float x : {-100.0f, 3.0f, 100.0f})
    {
        const float u = clipMatrix.Get(0, 0) * x + clipMatrix.Get(0, 3);
        EXPECT_FALSE(std::isnan(u));
        EXPECT_TRUE(u < 0.0625f || u > 0.9375f) << x;
    }
    SetGfxDevice(nullptr);
}

// A registered body as a function of its own type: the table keeps its
// address as a pointer to constant data.
template <typename F> F* Native(const char* name)
{
    // The cast checks nothing: F must repeat the registered function's exact signature, or the
    // call goes wrong at run time.
    return reinterpret_cast<F*>(const_cast<void*>(FindScriptingInternalCall(name)));
}

TEST(GUIClipCallsTest, TheRegisteredCallsWorkOnTheCurrentDisplaysStack)
{
    // Has to run before the lookups below, which search the registered names.
    RegisterAllInternalCalls();
    auto push = Native<void(const Rectf*, const Vector2f*, const Vector2f*, bool)>(
        "DazazEngine.GUIClip::INTERNAL_CALL_Internal_Push");
    auto pop = Native<void()>("DazazEngine.GUIClip::Internal_Pop");
    auto clip = Native<void(Vector2f*)>("DazazEngine.GUIClip::INTERNAL_CALL_Clip_Vector2");
    auto unclip = Native<void(Vector2f*)>("DazazEngine.GUIClip::INTERNAL_CALL_Unclip_Vector2");
    ASSERT_TRUE(push && pop && clip && unclip);

    // This state outlives the test, unlike the local stacks above, so the pass is closed and the
    // event initialized again at the end.
    GUIDisplayState& state = GetCurrentGUIDisplayState();
    state.event.type = NativeEvent::kMouseMove;
    state.event.mousePosition = Vector2f(30, 40);
    state.clipStack.BeginGUIPass(state.event, 1.0f);
    const Rectf rect(10, 20, 50, 50);
    const Vector2f zero(0, 0);
    push(&rect, &zero, &zero, false);
    EXPECT_EQ(Vector2f(20, 20), state.event.mousePosition);
    Vector2f point(5, 5);
    // Both calls rewrite the point in place: (5, 5) plus the clip's origin (10, 20) is (15, 25),
    // and clipping takes it back.
    unclip(&point);
    EXPECT_EQ(Vector2f(15, 25), point);
    clip(&point);
    EXPECT_EQ(Vector2f(5, 5), point);
    pop();
    EXPECT_EQ(Vector2f(30, 40), state.event.mousePosition);
    state.clipStack.EndGUIPass(state.event);
    state.event.Init(state.display);
}
} // namespace GUIClipTests
