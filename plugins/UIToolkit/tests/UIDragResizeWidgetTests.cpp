// The resize handle: a drag through an orthographic camera (one world unit
// per pixel) resizes the widget from its pivot and keeps the other edges.

#include <gtest/gtest.h>

#include "Runtime/Shell/ScreenManagerIPhone.h"
#include "Runtime/Camera/CameraHostServices.h"
#include "managed/engine/Camera.h"
#include "managed/engine/Transform.h"
#include "plugins/UIToolkit/UICamera.h"
#include "plugins/UIToolkit/UIDragResizeWidget.h"
#include "plugins/UIToolkit/UIWidget.h"
#include "plugins/UIToolkit/tests/UIToolkitTestSupport.h"

namespace ui_drag_resize_widget_tests
{
using namespace uitoolkit_test_support;
using DazazEngine::GameObject;
using DazazEngine::Vector2;
using DazazEngine::Vector3;

// The camera and screen set up here make one world unit equal one screen pixel, so a test can
// state pointer positions as offsets from the world origin and read the drag distance directly as
// a change in size.
class DragResizeTest : public ToolkitWorldTest
{
protected:
    void SetUp() override
    {
        ToolkitWorldTest::SetUp();
        m_Screen = CreateScreenManagerIPhone(kMemDefault);
        SetCurrentScreenSize(1024, 768);
        CameraHostServices& host = GetCameraHostServices();
        host.screenWidth = [] { return 1024; };
        host.screenHeight = [] { return 768; };
        GameObject* go = MakeObject("camera");
        go->get_transform()->TransformSetPosition(Vector3{0.0f, 0.0f, -10.0f});
        auto* cam = Add<DazazEngine::Camera>(go);
        cam->set_orthographic(true);
        // The orthographic size is half the view height: 384 units up and 384 down fill the 768
        // pixel rows. PointAt depends on this ratio, so change it together with the screen size.
        cam->set_orthographicSize(384.0f);
        cam->set_nearClipPlane(0.1f);
        cam->set_farClipPlane(100.0f);
        UICamera::currentEngineCamera = cam;
        UICamera::activePointer = ro2ded::New<PointerState>();
    }
    void TearDown() override
    {
        // These statics outlive the test, so they are cleared before the world that owns the
        // camera goes away.
        UICamera::currentEngineCamera = nullptr;
        UICamera::activePointer = nullptr;
        ReleaseScreenManagerIPhone(m_Screen, kMemDefault);
        ToolkitWorldTest::TearDown();
        GetCameraHostServices() = CameraHostServices();
    }
    // Screen pixel of a world point on the z = 0 plane.
    static void PointAt(float x, float y) { UICamera::activePointer->position = Vector2{512.0f + x, 384.0f + y}; }

    ScreenManagerIPhone* m_Screen = nullptr;
};

TEST_F(DragResizeTest, DefaultPivotMovesTheRightAndBottomEdges)
{
    UIWidget* w = Add<RecordingWidget>(MakeObject("box"));
    w->set_pivot(UIWidgetPivot::TopLeft);
    w->set_width(200);
    w->set_height(200);
    auto* handle = Add<UIDragResizeWidget>(MakeObject("handle"));
    handle->target = w;
    Vector3 before = w->get_worldCorners()->Data()[1];

    // The handle is grabbed at the bottom-right corner. The drag ends at (300, -250), which is 100
    // to the right and 50 down, so 200 x 200 becomes 300 x 250.
    PointAt(200.0f, -200.0f);
    handle->OnDragStart();
    ASSERT_TRUE(handle->dragging);
    PointAt(260.0f, -230.0f);
    // The delta passed is zero and the widget still grows: the size comes from the active
    // pointer's position, not from the argument.
    handle->OnDrag({});
    PointAt(300.0f, -250.0f);
    handle->OnDrag({});
    EXPECT_EQ(300, w->get_width());
    EXPECT_EQ(250, w->get_height());
    // The top-left corner stays where it was; the bottom-right one follows.
    Vector3 topLeft = w->get_worldCorners()->Data()[1];
    EXPECT_NEAR(before.x, topLeft.x, 1e-3f);
    EXPECT_NEAR(before.y, topLeft.y, 1e-3f);
    Vector3 bottomRight = w->get_worldCorners()->Data()[3];
    EXPECT_NEAR(before.x + 300.0f, bottomRight.x, 1e-3f);
    EXPECT_NEAR(before.y - 250.0f, bottomRight.y, 1e-3f);

    // Limits hold, and a drag after the end changes nothing.
    PointAt(-500.0f, 500.0f);
    // From the grab point this is 700 units to the left, which unclamped would give a width of 200
    // - 700 = -500. The handle's own minimum of 100 applies, since the test sets no limit.
    handle->OnDrag({});
    EXPECT_EQ(100, w->get_width());
    EXPECT_EQ(100, w->get_height());
    handle->OnDragEnd();
    PointAt(300.0f, -250.0f);
    handle->OnDrag({});
    EXPECT_EQ(100, w->get_width());
}
} // namespace ui_drag_resize_widget_tests
