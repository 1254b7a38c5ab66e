/*
 * Checks two components that run against a simulated screen: one sets a widget's pivot and
 * position according to a static mode, the other turns two marker objects into a camera's viewport
 * rectangle and orthographic size. Most tests set the state by hand and then call Apply or
 * LateUpdate directly; one lets the world run a frame so that Start does the work. The placement
 * mode and the write counters are global, so the fixture restores the mode and a test zeroes the
 * counters before it reads them. The counting replacements for the camera setters are installed
 * once, before the first test, and take effect only inside a Scope.
 */
#include <gtest/gtest.h>

#include "Runtime/Shell/ScreenManagerIPhone.h"
#include "managed/engine/Camera.h"
#include "managed/engine/Transform.h"
#include "plugins/UIToolkit/UIViewportCamera.h"
#include "plugins/UIToolkit/UIWidget.h"
#include "plugins/UIToolkit/WidgetPlacement.h"
#include "plugins/UIToolkit/tests/ToolkitCameraTest.h"
#include "plugins/UIToolkit/tests/UIToolkitTestSupport.h"
#include "tests/support/ScriptWorld.h"
#include "tests/support/SwitchableInternalCall.h"

namespace placement_and_viewport_tests
{
// Counts what the viewport camera assigns while a test looks.
int gRectWrites = 0;
// A plain global, like the one above, because the replacement is a function passed as a template
// argument and cannot carry state.
int gSizeWrites = 0;
void CountRectWrite(DazazEngine::Camera*, DazazEngine::Rect*)
{
    ++gRectWrites;
}
void CountSizeWrite(DazazEngine::Camera*, float)
{
    ++gSizeWrites;
}
using RectWrite = SwitchableInternalCall<&CountRectWrite>;
using SizeWrite = SwitchableInternalCall<&CountSizeWrite>;

// Other tests of this executable set cameras through the engine.
struct CameraWritesEnvironment : ::testing::Environment
{
    void SetUp() override
    {
        // The runtime is started before the calls are installed by name, and a failure here stops
        // the set-up before Install runs.
        ASSERT_TRUE(ScriptWorld::StartRuntime("uitoolkit_tests"));
        RectWrite::Install("DazazEngine.Camera::INTERNAL_set_rect");
        SizeWrite::Install("DazazEngine.Camera::set_orthographicSize");
    }
};
::testing::Environment* const cameraWritesEnvironment =
    ::testing::AddGlobalTestEnvironment(new CameraWritesEnvironment);

using namespace uitoolkit_test_support;
using DazazEngine::Camera;
using DazazEngine::GameObject;
using DazazEngine::Rect;
using DazazEngine::Vector3;

class WidgetPlacementTest : public ToolkitCameraTest
{
protected:
    void TearDown() override
    {
        // The mode is static and outlives the test, so the default is put back for the next one.
        WidgetPlacement::placementMode = WidgetPlacement::kCentred;
        ToolkitCameraTest::TearDown();
    }
};

TEST_F(WidgetPlacementTest, TheModePlacesTheWidgetCentredOrAtTheTopLeftOrLeavesIt)
{
    // At 1136 x 640 the top left corner is (-568, 320), and mode 1 places the widget ten units in
    // from it: (-558, 310). With a width of 1135 the half is 567, giving -557. Mode 2 keeps the
    // pivot and position the test set beforehand.
    struct Case
    {
        int32_t mode;
        int32_t screenWidth;
        UIWidgetPivot pivot;
        Vector3 position;
    } cases[] = {
        {0, 1136, UIWidgetPivot::Center, {0.0f, 120.0f, 0.0f}},
        {1, 1136, UIWidgetPivot::TopLeft, {-558.0f, 310.0f, 0.0f}},
        // An odd width halves toward zero before the adjustment.
        {1, 1135, UIWidgetPivot::TopLeft, {-557.0f, 310.0f, 0.0f}},
        {2, 1136, UIWidgetPivot::Bottom, {7.0f, 8.0f, 0.0f}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mode);
        SetCurrentScreenSize(c.screenWidth, 640);
        GameObject* go = MakeObject("placed");
        UIWidget* w = Add<RecordingWidget>(go);
        w->SetDimensions(100, 40);
        w->set_pivot(UIWidgetPivot::Bottom);
        // Written after the pivot, so (7, 8) is exactly where the widget stands when Apply runs.
        go->get_transform()->TransformSetLocalPosition(Vector3{7.0f, 8.0f, 0.0f});
        WidgetPlacement::placementMode = c.mode;
        WidgetPlacement* p = Add<WidgetPlacement>(go);
        p->Apply();
        EXPECT_EQ(c.pivot, w->get_pivot());
        const Vector3 at = go->get_transform()->TransformGetLocalPosition();
        EXPECT_FLOAT_EQ(c.position.x, at.x);
        EXPECT_FLOAT_EQ(c.position.y, at.y);
        EXPECT_FLOAT_EQ(c.position.z, at.z);
        DazazEngine::Object::DestroyImmediate(go, false);
    }
}

// The placement applies itself at the player loop's first frame, from its
// Start.
TEST_F(WidgetPlacementTest, TheFirstFramePlacesTheWidget)
{
    GameObject* go = MakeObject("placed");
    UIWidget* w = Add<RecordingWidget>(go);
    // A pivot other than the centred one, so that the change made by the frame can be seen.
    w->set_pivot(UIWidgetPivot::Bottom);
    WidgetPlacement::placementMode = WidgetPlacement::kCentred;
    Add<WidgetPlacement>(go);
    EXPECT_EQ(UIWidgetPivot::Bottom, w->get_pivot()) << "not before the frame";
    m_World.Frame();
    EXPECT_EQ(UIWidgetPivot::Center, w->get_pivot());
    EXPECT_FLOAT_EQ(120.0f, go->get_transform()->TransformGetLocalPosition().y);
}

TEST_F(WidgetPlacementTest, WithoutAWidgetNothingMoves)
{
    GameObject* go = MakeObject("bare");
    go->get_transform()->TransformSetLocalPosition(Vector3{7.0f, 8.0f, 0.0f});
    // Both modes that would move a widget are tried. The second pass adds another placement to the
    // same object, which must be just as harmless.
    for (int32_t mode : {0, 1})
    {
        WidgetPlacement::placementMode = mode;
        Add<WidgetPlacement>(go)->Apply();
        EXPECT_FLOAT_EQ(7.0f, go->get_transform()->TransformGetLocalPosition().x);
    }
}

// The source camera is the 1024 x 768 one of the fixture: screen pixel
// (x, y) is world point (x - 512, y - 384).
class ViewportCameraTest : public ToolkitCameraTest
{
protected:
    void SetUp() override
    {
        ToolkitCameraTest::SetUp();
        GameObject* go = MakeObject("viewport");
        go->GameObjectAddComponent(System::Type::Of<Camera>());
        own = ro2ded::As<Camera>(go->GetComponent(System::Type::Of<Camera>()));
        own->set_orthographic(true);
        viewport = Add<UIViewportCamera>(go);
        viewport->sourceCamera = m_Camera;
        topLeft = MakeObject("top left");
        bottomRight = MakeObject("bottom right");
        viewport->topLeft = topLeft->get_transform();
        viewport->bottomRight = bottomRight->get_transform();
        // Called by hand, and last, when the object has its camera and the source and markers are
        // set.
        viewport->Start();
    }
    void MarkAt(GameObject* marker, float screenX, float screenY)
    {
        // The inverse of the mapping above: screen (128, 640) becomes world (-384, 256).
        marker->get_transform()->TransformSetPosition(Vector3{screenX - 512.0f, screenY - 384.0f, 0.0f});
    }

    Camera* own = nullptr;
    UIViewportCamera* viewport = nullptr;
    GameObject* topLeft = nullptr;
    GameObject* bottomRight = nullptr;
};

TEST_F(ViewportCameraTest, MarkersGiveTheViewportAndTheOrthographicSize)
{
    // In fractions of 1024 x 768, the left is 128 / 1024 = 0.125 and the bottom 128 / 768 = 1/6.
    // The size is 512 pixels each way, so 0.5 wide and 2/3 high; the expected orthographic size
    // equals that height.
    MarkAt(topLeft, 128.0f, 640.0f);
    MarkAt(bottomRight, 640.0f, 128.0f);
    // Disabled first, to show that the update switches the camera on again.
    own->set_enabled(false);
    viewport->LateUpdate();
    const Rect r = own->CameraGetRect();
    EXPECT_NEAR(0.125f, r.m_XMin, 1e-5f);
    EXPECT_NEAR(1.0f / 6.0f, r.m_YMin, 1e-5f);
    EXPECT_NEAR(0.5f, r.m_Width, 1e-5f);
    EXPECT_NEAR(2.0f / 3.0f, r.m_Height, 1e-5f);
    EXPECT_NEAR(2.0f / 3.0f, own->get_orthographicSize(), 1e-5f);
    EXPECT_TRUE(own->get_enabled());
}

TEST_F(ViewportCameraTest, AnUnchangedRectangleAndSizeAssignNothing)
{
    MarkAt(topLeft, 128.0f, 640.0f);
    MarkAt(bottomRight, 640.0f, 128.0f);
    // The first update brings the camera in line with the markers; only then can a second one have
    // nothing to assign.
    viewport->LateUpdate();
    gRectWrites = gSizeWrites = 0;
    {
        // Writes are counted from here to the end of the block.
        RectWrite::Scope rects;
        SizeWrite::Scope sizes;
        viewport->LateUpdate();
        EXPECT_EQ(0, gRectWrites);
        EXPECT_EQ(0, gSizeWrites);
        // A wider rectangle is assigned; the size of an unchanged height is not.
        MarkAt(bottomRight, 700.0f, 128.0f);
        viewport->LateUpdate();
        EXPECT_EQ(1, gRectWrites);
        EXPECT_EQ(0, gSizeWrites);
    }
}

TEST_F(ViewportCameraTest, TheTopLeftMarkersActivitySwitchesTheCamera)
{
    MarkAt(topLeft, 128.0f, 640.0f);
    MarkAt(bottomRight, 640.0f, 128.0f);
    // Only this marker is switched; the other stays active throughout.
    topLeft->SetActive(false);
    viewport->LateUpdate();
    EXPECT_FALSE(own->get_enabled());
    topLeft->SetActive(true);
    viewport->LateUpdate();
    EXPECT_TRUE(own->get_enabled());
}

TEST_F(ViewportCameraTest, MissingOrCrossedMarkersLeaveTheCameraAsItWas)
{
    const Rect before{0.0f, 0.0f, 1.0f, 1.0f};
    // Values that no row could produce, so any assignment would show.
    own->CameraSetRect(before);
    own->set_orthographicSize(5.0f);
    struct Case
    {
        const char* name;
        float tlx, tly, brx, bry;
    } crossed[] = {
        {"right of", 640.0f, 640.0f, 128.0f, 128.0f},
        {"above", 128.0f, 128.0f, 640.0f, 640.0f},
        {"on one line", 128.0f, 640.0f, 640.0f, 640.0f},
    };
    for (const Case& c : crossed)
    {
        SCOPED_TRACE(c.name);
        MarkAt(topLeft, c.tlx, c.tly);
        MarkAt(bottomRight, c.brx, c.bry);
        viewport->LateUpdate();
        const Rect r = own->CameraGetRect();
        EXPECT_FLOAT_EQ(1.0f, r.m_Width);
        EXPECT_FLOAT_EQ(1.0f, r.m_Height);
        EXPECT_FLOAT_EQ(5.0f, own->get_orthographicSize());
    }
    // With a marker missing the enabled state is left alone too: the top left marker is active,
    // yet the camera stays off.
    own->set_enabled(false);
    viewport->bottomRight = nullptr;
    viewport->LateUpdate();
    EXPECT_FALSE(own->get_enabled());
}
TEST_F(ViewportCameraTest, WithoutItsOwnOrASourceCameraTheFrameChangesNothing)
{
    MarkAt(topLeft, 128.0f, 640.0f);
    MarkAt(bottomRight, 640.0f, 128.0f);
    // A viewport component on an object without a camera.
    UIViewportCamera* bare = Add<UIViewportCamera>(MakeObject("no camera"));
    bare->sourceCamera = m_Camera;
    bare->topLeft = topLeft->get_transform();
    bare->bottomRight = bottomRight->get_transform();
    // Nothing is checked on this component; the calls must simply return, with the marker active
    // and then inactive.
    bare->Start();
    bare->LateUpdate();
    topLeft->SetActive(false);
    bare->LateUpdate();
    topLeft->SetActive(true);
    // Its own camera but no source: the camera stays as it was.
    own->CameraSetRect(Rect{0.0f, 0.0f, 1.0f, 1.0f});
    // Off while the top left marker is active, so an update that went ahead would be noticed by
    // the camera switching on.
    own->set_enabled(false);
    viewport->sourceCamera = nullptr;
    viewport->LateUpdate();
    EXPECT_FALSE(own->get_enabled());
    EXPECT_FLOAT_EQ(1.0f, own->CameraGetRect().m_Width);
}
} // namespace placement_and_viewport_tests
