// The zoom camera rig's pinch steps, inertia and zoom animation, and the
// transform shake's offsets and return to rest.
#include <gtest/gtest.h>

#include <cmath>

#include "game/Motion/TransformShake.h"
#include "game/Motion/ZoomCameraRig.h"
#include "game/Motion/tests/MotionWorldTest.h"
#include "game/TimerManager/TimerManager.h"
#include "managed/engine/Camera.h"
#include "managed/engine/Random.h"
#include "managed/engine/Transform.h"
#include "platform/ro2ded/ClassOf.h"
#include "tests/support/ManagedMemberTable.h"
#include "tests/support/SettableTimeManager.h"
#include "tests/support/TouchFeed.h"

namespace rig_and_shake_tests
{
using DazazEngine::Camera;
using DazazEngine::GameObject;
using DazazEngine::Touch;
using DazazEngine::Vector2;
using DazazEngine::Vector3;

Touch Finger(float x, float y, int32_t phase = 1)
{
    Touch touch{};
    touch.position = {x, y};
    touch.phase = phase;
    return touch;
}

class ZoomCameraRigTest : public MotionWorldTest
{
protected:
    void SetUp() override
    {
        MotionWorldTest::SetUp();
        m_Rig = AddTo<ZoomCameraRig>("rig");
        for (Camera*& camera : m_Cameras)
        {
            auto* go = ro2ded::New<GameObject>(System::String::New("camera"));
            go->get_transform()->SetParent(m_Rig->get_transform(), false);
            camera = go->AddComponent<Camera>();
            camera->set_fieldOfView(16.5f);
        }
        m_Rig->Start();
        m_Rig->pinchEnabled = true;
        m_Rig->pinchBlocked = false;
        m_Target = ro2ded::New<GameObject>(System::String::New("target"))->get_transform();
        m_Target->TransformSetPosition({3, 0, 4});
    }
    // Two fingers moving apart by 10 pixels each frame.
    void SpreadFrame()
    {
        m_Rig->UpdateWithTouches(2, Finger(100 - m_Spread, 100), Finger(200 + m_Spread, 100));
        m_Spread += 10;
    }
    TimerManager* Timers() { return TimerManager::get_Instance(); }

    ZoomCameraRig* m_Rig = nullptr;
    Camera* m_Cameras[2] = {};
    DazazEngine::Transform* m_Target = nullptr;
    float m_Spread = 0;
};

TEST_F(ZoomCameraRigTest, FingersMovingApartZoomInEveryCameraByHalfADegreeAFrame)
{
    EXPECT_EQ(2, m_Rig->cameras->get_Length());
    m_Rig->SetFollowTarget(m_Target);
    EXPECT_EQ((Vector3{3, 0, 4}), m_Rig->get_transform()->TransformGetPosition());
    SpreadFrame(); // records the positions only
    EXPECT_EQ(0.0f, m_Rig->pinchStep);
    SpreadFrame();
    EXPECT_EQ(-0.5f, m_Rig->pinchStep);
    const float expected[] = {16.0f, 15.5f, 15.0f, 15.0f};
    for (float fov : expected)
    {
        SpreadFrame();
        for (Camera* camera : m_Cameras)
            EXPECT_FLOAT_EQ(fov, camera->get_fieldOfView());
    }
    // Fingers held still: the inertia dies away within half a second.
    m_Rig->UpdateWithTouches(2, Finger(0, 0, 2), Finger(0, 0, 2));
    EXPECT_TRUE(Timers()->HasTimer(System::String::New(ZoomCameraRig::kInertiaTimerName)));
    Timers()->UpdateWith(0.25f, 0.25f);
    EXPECT_FLOAT_EQ(-0.25f, m_Rig->pinchStep);
    Timers()->UpdateWith(0.3f, 0.3f);
    EXPECT_EQ(0.0f, m_Rig->pinchStep);
}

TEST_F(ZoomCameraRigTest, WithoutAFollowTargetTheStepIsStoredButNotApplied)
{
    for (int i = 0; i < 4; ++i)
        SpreadFrame();
    EXPECT_EQ(-0.5f, m_Rig->pinchStep);
    EXPECT_FLOAT_EQ(16.5f, m_Cameras[0]->get_fieldOfView());
    // One finger keeps the last positions, none clears them.
    m_Rig->UpdateWithTouches(1, Finger(1, 1), Touch{});
    EXPECT_EQ((Vector2{70, 100}), m_Rig->lastTouch0);
    m_Rig->UpdateWithTouches(0, Touch{}, Touch{});
    EXPECT_EQ((Vector2{0, 0}), m_Rig->lastTouch0);
    EXPECT_FALSE(m_Rig->pinching);
    // Parallel fingers keep their distance: closing.
    EXPECT_TRUE(ZoomCameraRig::IsPinchClosing({0, 0}, {10, 0}, {5, 5}, {15, 5}));
}

// Scripts steer the rig by name: follow (the float form too), move, zoom
// in, and let go of the target animated or at once; a pending object counts
// only when it carries a camera, and is taken once.
TEST_F(ZoomCameraRigTest, ScriptsFollowMoveZoomInAndLetGoByName)
{
    using namespace managed_member_table;
    RuntimeClass* klass = ro2ded::ClassOf<ZoomCameraRig>();
    std::string raised;
    auto call = [&](const char* member, std::vector<Ro2DedObject*> arguments)
    {
        const ro2ded::MethodInfo* method = FindMember(klass, member);
        Ro2DedObject* result = method != nullptr ? Call(method, m_Rig, &raised, arguments) : nullptr;
        EXPECT_EQ("", raised) << member;
        return result;
    };
    call("SetFollowTarget", {m_Target});
    m_Target->TransformSetPosition({6, 0, 8});
    call("Follow(Single)", {ro2ded::Box(0.5f)});
    EXPECT_EQ((Vector3{6, 0, 8}), m_Rig->get_transform()->TransformGetPosition());
    call("MoveTo", {ro2ded::Box(Vector3{1, 2, 3})});
    EXPECT_EQ((Vector3{1, 2, 3}), m_Rig->get_transform()->TransformGetPosition());

    // Zooming in animates to the narrowest view.
    ASSERT_NE(nullptr, call("ZoomIn", {ro2ded::Box(0.5f)}));
    EXPECT_EQ(m_Rig->minFov, m_Rig->restFov);
    Timers()->UpdateWith(0.6f, 0.6f);
    EXPECT_FLOAT_EQ(m_Rig->minFov, m_Cameras[0]->get_fieldOfView());
    Timers()->UpdateWith(0.02f, 0.02f); // the next frame drops the finished zoom

    // Letting go animates back over a second to the rest value...
    m_Rig->restFov = 30;
    call("ClearFollowTarget", {nullptr});
    EXPECT_EQ(nullptr, m_Rig->followTarget);
    EXPECT_FALSE(m_Rig->zoomWhileFollowing);
    CountdownTimerEntry* back = Timers()->FindTimer(System::String::New(ZoomCameraRig::kZoomTimerName));
    ASSERT_NE(nullptr, back);
    EXPECT_FLOAT_EQ(1.0f, back->duration);
    Timers()->UpdateWith(1.1f, 1.1f);
    EXPECT_FLOAT_EQ(30.0f, m_Cameras[1]->get_fieldOfView());
    Timers()->UpdateWith(0.02f, 0.02f);
    // ...or, with a field of view and a duration, sets it at once.
    m_Rig->SetFollowTarget(m_Target);
    call("ClearFollowTargetTo", {ro2ded::Box(20.0f), ro2ded::Box(2.0f)});
    EXPECT_EQ(20.0f, m_Rig->restFov);
    EXPECT_FLOAT_EQ(20.0f, m_Cameras[0]->get_fieldOfView());
    EXPECT_EQ(nullptr, m_Rig->followTarget);

    call("SetPendingObject", {m_Cameras[0]->get_gameObject()});
    EXPECT_TRUE(ro2ded::Unbox<bool>(call("TakePendingObject", {})));
    EXPECT_FALSE(ro2ded::Unbox<bool>(call("TakePendingObject", {})));
    call("SetPendingObject", {m_Target->get_gameObject()});
    EXPECT_FALSE(ro2ded::Unbox<bool>(call("TakePendingObject", {})));
}

TEST_F(ZoomCameraRigTest, ZoomToAnimatesOrAppliesAtOnceAndAPinchTakesOver)
{
    m_Rig->restFov = 30;
    m_Rig->ZoomTo(-1);
    EXPECT_FLOAT_EQ(30.0f, m_Cameras[1]->get_fieldOfView());

    m_Rig->restFov = 20;
    CountdownTimerEntry* zoom = m_Rig->ZoomTo(0);
    ASSERT_NE(nullptr, zoom);
    EXPECT_FLOAT_EQ(0.5f, zoom->duration);
    EXPECT_EQ(zoom, m_Rig->ZoomTo(3)); // a running zoom is not restarted
    Timers()->UpdateWith(0.25f, 0.25f);
    EXPECT_FLOAT_EQ(25.0f, m_Cameras[0]->get_fieldOfView());
    m_Rig->restFov = 18; // the running animation ends at the new rest value
    Timers()->UpdateWith(0.3f, 0.3f);
    EXPECT_FLOAT_EQ(18.0f, m_Cameras[0]->get_fieldOfView());
    EXPECT_FLOAT_EQ(18.0f, m_Cameras[1]->get_fieldOfView());

    zoom = m_Rig->ZoomOut(1);
    ASSERT_NE(nullptr, zoom);
    SpreadFrame();
    SpreadFrame();
    EXPECT_FALSE(zoom->active); // the pinch stopped the animation
}

// The rig as the frame runs it: Start at its first frame, the pinch read from
// the platform's touches in Update, the target followed in LateUpdate.
TEST_F(ZoomCameraRigTest, PlayerLoopFramesPinchFromTheTouchLayerAndFollowTheTarget)
{
    using touch_feed::PublishFrameTouches;
    SettableTimeManager time;
    iPhoneInput::Reset();
    ZoomCameraRig* rig = AddTo<ZoomCameraRig>("frame rig");
    auto* go = ro2ded::New<GameObject>(System::String::New("frame camera"));
    go->get_transform()->SetParent(rig->get_transform(), false);
    Camera* camera = go->AddComponent<Camera>();
    camera->set_fieldOfView(20.0f);
    auto frame = [&]
    {
        time.Frame(0.02);
        m_World.Frame(0.02);
    };
    frame();
    ASSERT_NE(nullptr, rig->cameras);
    ASSERT_EQ(1, rig->cameras->get_Length());
    EXPECT_FALSE(rig->pinchEnabled); // Start reset the rig
    rig->pinchEnabled = true;
    rig->pinchBlocked = false;
    rig->SetFollowTarget(m_Target);
    m_Target->TransformSetPosition({5, 0, 6});
    frame();
    EXPECT_EQ((Vector3{5, 0, 6}), rig->get_transform()->TransformGetPosition());
    // Two fingers down, then moving apart 10 pixels each a frame: the first
    // move records them, the second steps, the third applies the step.
    for (int i = 0; i < 4; ++i)
    {
        const float spread = 10.0f * float(i);
        ASSERT_TRUE(
            PublishFrameTouches({{100 - spread, 100, i == 0 ? 0 : 1, 1}, {200 + spread, 100, i == 0 ? 0 : 1, 2}}));
        frame();
    }
    EXPECT_EQ(-0.5f, rig->pinchStep);
    EXPECT_TRUE(rig->pinching);
    EXPECT_FLOAT_EQ(19.5f, camera->get_fieldOfView());
    PublishFrameTouches({});
    frame();
    EXPECT_FALSE(rig->pinching);
    iPhoneInput::Reset();
}

class TransformShakeTest : public MotionWorldTest
{
protected:
    void SetUp() override
    {
        MotionWorldTest::SetUp();
        DazazEngine::Random::InitState(7);
        m_Shake = AddTo<TransformShake>("shaken");
        m_Shake->Awake();
        m_Transform = m_Shake->get_transform();
        m_Transform->TransformSetLocalPosition(m_Rest);
    }
    float RotationAngle()
    {
        return DazazEngine::Quaternion::QuaternionAngle(m_Transform->TransformGetLocalRotation(),
                                                        DazazEngine::Quaternion::identity());
    }

    TransformShake* m_Shake = nullptr;
    DazazEngine::Transform* m_Transform = nullptr;
    Vector3 m_Rest{1, 2, 3};
};

TEST_F(TransformShakeTest, OffsetsStayWithinStrengthAndReturnExactlyToRest)
{
    m_Shake->Shake(10, 30);
    EXPECT_FLOAT_EQ(0.3f, m_Shake->amplitude);
    for (int i = 0; i < 20; ++i)
    {
        m_Shake->Update();
        EXPECT_FALSE(m_Shake->atRest);
        EXPECT_LE(Vector3::Vector3Distance(m_Rest, m_Transform->TransformGetLocalPosition()), 3.0f + 1e-4f);
        EXPECT_LE(m_Shake->rotationOffset.Vector3Length(), 6.0f + 1e-4f);
        m_Shake->Update();
        EXPECT_TRUE(m_Shake->atRest);
        const Vector3 back = m_Transform->TransformGetLocalPosition();
        EXPECT_NEAR(m_Rest.x, back.x, 1e-5f);
        EXPECT_NEAR(m_Rest.y, back.y, 1e-5f);
        EXPECT_NEAR(m_Rest.z, back.z, 1e-5f);
        EXPECT_NEAR(0.0f, RotationAngle(), 0.05f);
    }
    EXPECT_NEAR(0.3f - 20 * 0.002f, m_Shake->amplitude, 1e-5f);
}

TEST_F(TransformShakeTest, StopWhileDisplacedStaysDisplacedWithoutFinishing)
{
    int finished = 0;
    m_Shake->onFinished = ShakeFinishedCallback::FromLambda([&] { ++finished; });
    m_Shake->Shake(10, 30);
    m_Shake->Update();
    const Vector3 displaced = m_Transform->TransformGetLocalPosition();
    m_Shake->Stop();
    m_Shake->Update();
    EXPECT_EQ(displaced, m_Transform->TransformGetLocalPosition());
    EXPECT_EQ(0, finished);

    // A new shake first returns to rest; running out of time finishes once
    // and puts the transform back.
    m_Shake->Shake(10, 30);
    EXPECT_EQ(m_Rest, m_Transform->TransformGetLocalPosition());
    m_Shake->Update();
    m_Shake->timeLeft = 0;
    m_Shake->Update();
    EXPECT_EQ(1, finished);
    EXPECT_FALSE(m_Shake->IsShaking());
    EXPECT_EQ(m_Rest, m_Transform->TransformGetLocalPosition());
    m_Shake->Update();
    EXPECT_EQ(1, finished);
}

TEST_F(TransformShakeTest, ZeroStrengthNeverMovesButStillFinishes)
{
    int finished = 0;
    m_Shake->onFinished = ShakeFinishedCallback::FromLambda([&] { ++finished; });
    m_Shake->Shake(10, 0);
    for (int i = 0; i < 3; ++i)
        m_Shake->Update();
    EXPECT_EQ(m_Rest, m_Transform->TransformGetLocalPosition());
    EXPECT_TRUE(m_Shake->atRest);
    m_Shake->timeLeft = 0;
    m_Shake->Update();
    EXPECT_EQ(1, finished);
}
} // namespace rig_and_shake_tests
