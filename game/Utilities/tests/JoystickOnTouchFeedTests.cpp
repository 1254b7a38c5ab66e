// The joystick under the event camera, driven by touches fed through the
// platform's input layer frame by frame.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/Utilities/VirtualJoystick.h"
#include "game/Utilities/tests/ManualTweens.h"
#include "managed/engine/Transform.h"
#include "platform/ro2ded/ClassOf.h"
#include "plugins/UIToolkit/UIEventListener.h"
#include "plugins/UIToolkit/UITools.h"
#include "plugins/UIToolkit/UIWidget.h"
#include "tests/support/ManagedMemberTable.h"
#include "tests/support/ToolkitOnMesaScene.h"

namespace joystick_on_touch_feed_tests
{
using DazazEngine::GameObject;
using DazazEngine::Vector3;

// 256 pixels square, one UI unit a pixel, the origin at the centre.
class JoystickOnTouchFeed : public uitoolkit_test_support::ToolkitTouchScene<256>
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(ScriptWorld::StartRuntime("gameutilities_tests")); }
    void SetUp() override
    {
        ToolkitTouchScene::SetUp();
        StartManualTweens();
    }
    void TearDown() override
    {
        StopManualTweens();
        ToolkitTouchScene::TearDown();
    }
};

TEST_F(JoystickOnTouchFeed, AFingerDraggedPastTheRadiusReportsTheClampedDirection)
{
    GameObject* panelObject = EventCameraScene();
    // The touch area is outside the faded control: at the idle alpha of 0
    // the control takes no touches.
    GameObject* areaObject = MakeObject("area", panelObject);
    areaObject->AddComponent<UIWidget>()->SetDimensions(256, 256);
    UITools::AddColliderToWidget(areaObject);
    GameObject* stickObject = MakeObject("stick", panelObject);
    UIWidget* faded = stickObject->AddComponent<UIWidget>();
    UIWidget* base = MakeObject("base", stickObject)->AddComponent<UIWidget>();
    UIWidget* thumb = MakeObject("thumb", base->get_gameObject())->AddComponent<UIWidget>();
    VirtualJoystick* stick = stickObject->AddComponent<VirtualJoystick>();
    stick->baseWidget = base;
    stick->thumbWidget = thumb;
    stick->inputListener = UIEventListener::Get(areaObject);
    stick->radius = 50;
    std::vector<Vector3> reported;
    int begun = 0, ended = 0;
    stick->onBegin = VirtualJoystick::Callback::FromLambda([&begun] { ++begun; });
    stick->onDragging =
        VirtualJoystick::Callback::FromLambda([&reported, stick] { reported.push_back(stick->GetDirection()); });
    stick->onEnd = VirtualJoystick::Callback::FromLambda([&ended] { ++ended; });
    Step();
    EXPECT_EQ(100, base->get_width()) << "the radius applied at start";
    EXPECT_FLOAT_EQ(0.0f, faded->get_alpha());

    // Press 30 pixels left of the centre, then drag up and right, 20 pixels
    // a frame each way, to 120 by 120 from the press.
    Step(true, 98.0f, 128.0f, 0);
    for (int i = 1; i <= 6; ++i)
        Step(true, 98.0f + 20.0f * float(i), 128.0f + 20.0f * float(i), 1);
    EXPECT_TRUE(stick->get_dragging());
    EXPECT_FLOAT_EQ(1.0f, faded->get_alpha());
    EXPECT_EQ(1, begun);
    ASSERT_FALSE(reported.empty());
    const Vector3 last = reported.back();
    EXPECT_NEAR(0.7071f, last.x, 1e-3f);
    EXPECT_NEAR(0.0f, last.y, 1e-6f);
    EXPECT_NEAR(0.7071f, last.z, 1e-3f);
    // The base sits at the press, the thumb at the radius towards the finger.
    const Vector3 at = base->get_transform()->TransformGetLocalPosition();
    EXPECT_NEAR(-30.0f, at.x, 0.5f);
    EXPECT_NEAR(0.0f, at.y, 0.5f);
    EXPECT_NEAR(50.0f, thumb->get_transform()->TransformGetLocalPosition().Vector3Length(), 0.01f);

    // As scripts read them by name: the touch from the base, up and right.
    RuntimeClass* klass = ro2ded::ClassOf<VirtualJoystick>();
    auto call = [&](const char* member, std::vector<Ro2DedObject*> arguments, Ro2DedObject* receiver)
    {
        std::string raised;
        const ro2ded::MethodInfo* method = managed_member_table::FindMember(klass, member);
        Ro2DedObject* result =
            method != nullptr ? managed_member_table::Call(method, receiver, &raised, arguments) : nullptr;
        EXPECT_EQ("", raised) << member;
        return result;
    };
    const Vector3 touch = ro2ded::Unbox<Vector3>(call("GetTouchVector", {}, stick));
    const Vector3 direction = ro2ded::Unbox<Vector3>(call("GetTouchDirection", {}, stick));
    EXPECT_NEAR(0.0707f, direction.x, 1e-3f);
    EXPECT_NEAR(0.0707f, direction.y, 1e-3f);
    EXPECT_NEAR(0.0f, (touch.Vector3Normalized() * 0.1f - direction).Vector3Length(), 1e-5f);
    // The screen's centre lies on the event camera's axis; its edges either side.
    const Vector3 centre = ro2ded::Unbox<Vector3>(call("ScreenToLocal", {ro2ded::Box(Vector3{128, 128, 0})}, nullptr));
    const Vector3 right = ro2ded::Unbox<Vector3>(call("ScreenToLocal", {ro2ded::Box(Vector3{256, 128, 0})}, nullptr));
    const Vector3 left = ro2ded::Unbox<Vector3>(call("ScreenToLocal", {ro2ded::Box(Vector3{0, 128, 0})}, nullptr));
    EXPECT_NEAR(0.0f, centre.x, 1e-4f);
    EXPECT_NEAR(0.0f, centre.y, 1e-4f);
    EXPECT_GT(right.x, 0.0f);
    EXPECT_NEAR(-right.x, left.x, 1e-4f);

    Step(true, 218.0f, 248.0f, 3);
    Step();
    EXPECT_FALSE(stick->get_dragging());
    EXPECT_EQ(1, ended);
    EXPECT_EQ(0.0f, base->get_transform()->TransformGetLocalPosition().Vector3Length());

    // A script's reset puts base and thumb back at the control's origin.
    base->get_transform()->TransformSetLocalPosition(Vector3{5, 6, 0});
    thumb->get_transform()->TransformSetLocalPosition(Vector3{7, 8, 0});
    call("Reset", {}, stick);
    EXPECT_EQ(0.0f, base->get_transform()->TransformGetLocalPosition().Vector3Length());
    EXPECT_EQ(0.0f, thumb->get_transform()->TransformGetLocalPosition().Vector3Length());
    managed_member_table::ExpectRoundTrips(klass, {{"dragging", 1}, {"scriptFlag", 1}},
                                           managed_member_table::RoundTripOrder::kAllThenRead, stick);
    stick->idleAlpha = 0.25f;
    stick->clampToRadius = false;
    stick->previousOffset = DazazEngine::Vector2{3, 4};
    EXPECT_EQ(0.25f, ro2ded::Unbox<float>(call("get_idleAlpha", {}, stick)));
    EXPECT_FALSE(ro2ded::Unbox<bool>(call("get_clampToRadius", {}, stick)));
    EXPECT_EQ(4.0f, ro2ded::Unbox<DazazEngine::Vector2>(call("get_previousOffset", {}, stick)).y);
    stick->set_dragging(false);
}
} // namespace joystick_on_touch_feed_tests
