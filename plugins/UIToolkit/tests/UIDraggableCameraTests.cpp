// Dragged cameras and forwarded drags: the draggable camera's eased start,
// movement against the drag, wheel steps, its constraint and spring back
// inside the content (a 1024 x 768 view over a 2000 x 2000 widget), the
// missing-bounds error; the drag camera's forwarding, the delayed show on
// scaled time and the drag scroll view's choice of scroll view.

#include <gtest/gtest.h>

#include "managed/engine/Transform.h"
#include "plugins/UIToolkit/SpringPosition.h"
#include "plugins/UIToolkit/UICamera.h"
#include "plugins/UIToolkit/UIDragScrollView.h"
#include "plugins/UIToolkit/UIDraggableCamera.h"
#include "plugins/UIToolkit/UIScrollView.h"
#include "plugins/UIToolkit/UIWidget.h"
#include "plugins/UIToolkit/tests/ToolkitCameraTest.h"
#include "tests/support/LogCapture.h"

namespace ui_draggable_camera_tests
{
using namespace uitoolkit_test_support;
using DazazEngine::GameObject;
using DazazEngine::Vector2;
using DazazEngine::Vector3;

class DraggableCameraTest : public ToolkitCameraTest
{
protected:
    // The test camera made draggable over a 2000 x 2000 widget at the origin.
    UIDraggableCamera* MakeDraggable(int32_t dragEffect)
    {
        GameObject* content = MakeObject("content");
        UIWidget* w = Add<RecordingWidget>(MakeObject("widget", content));
        w->set_width(2000);
        w->set_height(2000);
        auto* dc = Add<UIDraggableCamera>(m_Camera->get_gameObject());
        dc->rootForBounds = content->get_transform();
        dc->dragEffect = dragEffect;
        dc->Start();
        return dc;
    }
    Vector3 CameraAt() { return m_Camera->get_transform()->TransformGetLocalPosition(); }
};

TEST_F(DraggableCameraTest, DragsMoveTheCameraAgainstThePointerAfterTheFirstStep)
{
    UIDraggableCamera* dc = MakeDraggable(2);
    dc->Press(true);
    dc->Drag(Vector2{10.0f, 0.0f});
    EXPECT_FLOAT_EQ(0.0f, CameraAt().x);
    dc->Drag(Vector2{10.0f, 0.0f});
    EXPECT_FLOAT_EQ(-10.0f, CameraAt().x);
    EXPECT_FLOAT_EQ(0.0f, CameraAt().y);
    EXPECT_EQ(PointerState::ClickIfStill, UICamera::activePointer->clickPolicy);
    EXPECT_LT(dc->get_currentMomentum().x, 0.0f);
    // A new press swallows its first step again.
    dc->Press(false);
    dc->Press(true);
    dc->Drag(Vector2{10.0f, 0.0f});
    EXPECT_FLOAT_EQ(-10.0f, CameraAt().x);
}

TEST_F(DraggableCameraTest, DraggedPastTheContentItSpringsBackOrIsHeldInside)
{
    // Effect 2: the drag may leave the content (its left edge is at -1000,
    // the view's half width 512); the release springs back at strength 13.
    UIDraggableCamera* dc = MakeDraggable(2);
    dc->smoothDragStart = false;
    dc->Press(true);
    dc->Drag(Vector2{600.0f, 0.0f});
    EXPECT_FLOAT_EQ(-600.0f, CameraAt().x);
    dc->Press(false);
    SpringPosition* sp = m_Camera->GetComponent<SpringPosition>();
    ASSERT_NE(nullptr, sp);
    EXPECT_TRUE(sp->get_enabled());
    EXPECT_EQ(13.0f, sp->strength);
    EXPECT_TRUE(sp->useWorldSpace);
    EXPECT_TRUE(sp->useUnscaledTime);
    EXPECT_NEAR(-488.0f, sp->target.x, 1e-3f);
    // A press stops the spring.
    dc->Press(true);
    EXPECT_FALSE(sp->get_enabled());
    dc->Press(false);

    // Effect 1: each drag step is held inside at once and drops momentum.
    m_Camera->get_transform()->TransformSetPosition(Vector3{0.0f, 0.0f, -10.0f});
    dc->dragEffect = 1;
    dc->Press(true);
    dc->Drag(Vector2{600.0f, 0.0f});
    EXPECT_NEAR(-488.0f, CameraAt().x, 1e-3f);
    EXPECT_EQ(0.0f, dc->get_currentMomentum().x);
}

TEST_F(DraggableCameraTest, WheelStepsAgainstTheLastDirectionRestartTheSpeed)
{
    UIDraggableCamera* dc = MakeDraggable(2);
    dc->scrollWheelFactor = 5.0f;
    dc->Scroll(1.0f);
    EXPECT_EQ(5.0f, dc->scroll);
    dc->Scroll(-1.0f);
    EXPECT_EQ(-5.0f, dc->scroll);
    // Coasting: the wheel turns into momentum along the scale.
    Advance(0.02);
    dc->Update();
    EXPECT_NE(0.0f, CameraAt().x);
}

TEST_F(DraggableCameraTest, WithoutBoundsRootItLogsOnceAndDisablesItself)
{
    LogCapture log;
    auto* dc = Add<UIDraggableCamera>(m_Camera->get_gameObject());
    dc->Start();
    EXPECT_FALSE(dc->get_enabled());
    EXPECT_EQ(1, log.CountMessages("camera needs the root for bounds to be set", kLogTypeError));
    // Input then changes nothing.
    dc->Press(true);
    EXPECT_FALSE(dc->pressed);
}

TEST_F(DraggableCameraTest, DragCameraForwardsOnlyWhileEnabledAndActive)
{
    UIDraggableCamera* dc = MakeDraggable(2);
    dc->smoothDragStart = false;
    GameObject* handle = MakeObject("handle", m_Camera->get_gameObject());
    auto* forward = Add<UIDragCamera>(handle);
    ASSERT_EQ(dc, forward->draggableCamera);
    forward->OnPress(true);
    forward->OnDrag(Vector2{0.0f, 20.0f});
    EXPECT_FLOAT_EQ(-20.0f, CameraAt().y);
    forward->set_enabled(false);
    forward->OnDrag(Vector2{0.0f, 20.0f});
    EXPECT_FLOAT_EQ(-20.0f, CameraAt().y);
}

// The wheel over a drag-camera handle, as the event camera sends it: the
// handle passes it to its draggable camera as scroll speed.
TEST_F(DraggableCameraTest, TheWheelOverAHandleReachesItsCameraAsScrollSpeed)
{
    UIDraggableCamera* dc = MakeDraggable(2);
    GameObject* handle = MakeObject("handle", m_Camera->get_gameObject());
    Add<UIDragCamera>(handle);
    UICamera::SendNotification(handle, Text("OnScroll"), ro2ded::Box(0.5f));
    EXPECT_FLOAT_EQ(0.5f * dc->scrollWheelFactor, dc->scroll);
}

TEST_F(DraggableCameraTest, DelayedShowReturnsOnceAfterTheDelayOfScaledTime)
{
    GameObject* hint = MakeObject("hint");
    auto* marker = Add<SilentBehaviour>(hint);
    auto* show = Add<UIDelayedShow>(MakeObject("show"));
    show->delay = 2.0f;
    show->target = marker;
    show->Start();
    EXPECT_FALSE(hint->get_activeSelf());
    // Whole 2 s pass: not yet; the next frame goes past.
    for (int i = 0; i < 8; ++i)
    {
        Advance(0.25);
        show->Update();
    }
    EXPECT_FALSE(hint->get_activeSelf());
    Advance(0.25);
    show->Update();
    EXPECT_TRUE(hint->get_activeSelf());
    // One show per hide.
    hint->SetActive(false);
    for (int i = 0; i < 10; ++i)
    {
        Advance(0.25);
        show->Update();
    }
    EXPECT_FALSE(hint->get_activeSelf());

    // With time stopped it never returns.
    show->hideRequested = true;
    m_Time->SetTimeScale(0.0f);
    for (int i = 0; i < 10; ++i)
    {
        Advance(0.25);
        show->Update();
    }
    EXPECT_FALSE(hint->get_activeSelf());
    m_Time->SetTimeScale(1.0f);
}

TEST_F(DraggableCameraTest, DragScrollViewFollowsAReplacedScrollViewOnlyWhenItFoundItself)
{
    GameObject* outer = MakeObject("outer");
    auto* first = Add<UIScrollView>(outer);
    GameObject* item = MakeObject("item", outer);
    auto* drag = Add<UIDragScrollView>(item);
    drag->Start();
    EXPECT_EQ(first, drag->scrollView);

    // A new view between them: taken after the next release.
    GameObject* inner = MakeObject("inner", outer);
    auto* second = Add<UIScrollView>(inner);
    item->get_transform()->TransformSetParent(inner->get_transform());
    drag->OnPress(true);
    EXPECT_EQ(first, drag->scrollView);
    drag->OnPress(false);
    EXPECT_EQ(second, drag->scrollView);

    // Assigned by hand: kept.
    auto* other = Add<UIDragScrollView>(MakeObject("other", inner));
    other->scrollView = first;
    other->Start();
    other->OnPress(true);
    other->OnPress(false);
    EXPECT_EQ(first, other->scrollView);
}
} // namespace ui_draggable_camera_tests
