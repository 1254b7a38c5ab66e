// The camera rig's view modes and inputs, the camera tweaks and the
// planar follower.
#include <gtest/gtest.h>

#include <cmath>

#include "game/Motion/CameraRig.h"
#include "game/Motion/CameraRigViewModes.h"
#include "game/Motion/CameraTweaks.h"
#include "game/Motion/ClampedPlanarFollower.h"
#include "game/Motion/tests/MotionWorldTest.h"
#include "managed/engine/Camera.h"
#include "managed/engine/Transform.h"
#include "platform/ro2ded/System/String.h"
#include "plugins/UIToolkit/UICamera.h"
#include "tests/support/ManagedRaise.h"
#include "tests/support/SettableTimeManager.h"

namespace rig_view_mode_tests
{
using DazazEngine::GameObject;
using DazazEngine::Quaternion;
using DazazEngine::Transform;
using DazazEngine::Vector2;
using DazazEngine::Vector3;

// Compares by straight-line distance, so the tolerance bounds the whole offset and not each axis;
// an offset of exactly the tolerance still passes.
bool Near(Vector3 a, Vector3 b, float tolerance = 1e-3f)
{
    return Vector3::Vector3Distance(a, b) <= tolerance;
}

// Gives each test a rig ten units behind a target at the origin, so expected camera positions can
// be worked out as plain rotations of (0, 0, -10). Tests either call a mode's Compute directly or
// let the world's frame drive the rig.
class RigViewModeTest : public MotionWorldTest
{
protected:
    void SetUp() override
    {
        MotionWorldTest::SetUp();
        RigViewModes::Install();
        m_Rig = AddTo<CameraRig>("rig");
        m_Target = ro2ded::New<GameObject>(System::String::New("target"))->get_transform();
        // Drags count only when they are reported for this object, which carries the name the view
        // modes use for their drag surface.
        m_Surface = ro2ded::New<GameObject>(System::String::New(RigViewModes::kDragSurfaceName));
        // Distance 10 and height 0 with the look point on the target.
        m_Rig->lookOffset = Vector3::zero();
        // The second argument limits the yaw to either side of the reference direction. At 180 the
        // whole circle is open, so only the cone test, which configures 30, sees clamping.
        m_Rig->Configure({0, 0, -10}, 180);
        m_Rig->set_relative({0, 0, -10});
    }
    // The flag and the drag handler are static and outlive the rig. Both are reset before the base
    // tear-down so that no later test starts with them set.
    void TearDown() override
    {
        CameraRig::sharedFlag = false;
        UICamera::onDrag = nullptr;
        MotionWorldTest::TearDown();
    }
    // Runs the mode stored under the key without making it the rig's current mode, and sets the
    // target anew on each call. Look point and rotation are dropped; a test that needs them has to
    // call Compute itself.
    Vector3 Evaluate(int32_t key)
    {
        Vector3 position{}, look{};
        Quaternion rotation{};
        m_Rig->SetTarget(m_Target);
        m_Rig->modes->get_Item(key)->Compute(m_Target, m_Rig->get_transform(), position, look, rotation);
        return position;
    }

    CameraRig* m_Rig = nullptr;
    Transform* m_Target = nullptr;
    GameObject* m_Surface = nullptr;
};

TEST_F(RigViewModeTest, TheRigMakesTheThreeModes)
{
    EXPECT_NE(ro2ded::As<ClampedOrbitViewMode>(m_Rig->modes->get_Item(0)), nullptr);
    EXPECT_NE(ro2ded::As<SurfaceOrbitViewMode>(m_Rig->modes->get_Item(1)), nullptr);
    EXPECT_NE(ro2ded::As<FixedYawViewMode>(m_Rig->modes->get_Item(2)), nullptr);
    EXPECT_EQ(m_Rig->modes->get_Item(0)->MoveKind(), 0);
}

TEST_F(RigViewModeTest, ADragOfEightyPixelsTurnsTheNextOrbitByTenDegrees)
{
    CameraRig::sharedFlag = true;
    auto* mode = ro2ded::As<ClampedOrbitViewMode>(m_Rig->modes->get_Item(0));
    m_Rig->SetTarget(m_Target);
    // Setting the target must have hooked up the drag handler; without this check the Invoke below
    // would go through a null pointer.
    ASSERT_NE(UICamera::onDrag, nullptr);
    UICamera::onDrag->Invoke(ro2ded::New<GameObject>(System::String::New("elsewhere")), Vector2{80, 0});
    // A drag over another object leaves the pending delta at zero.
    EXPECT_EQ(mode->dragDelta, (Vector2{0, 0}));
    UICamera::onDrag->Invoke(m_Surface, Vector2{80, 0});
    const Vector3 turned = Evaluate(0);
    // 80 pixels make 10 degrees, or 0.125 degrees a pixel: (0, 0, -10) turns to about (-1.74, 0,
    // -9.85).
    EXPECT_TRUE(Near(turned, Quaternion::QuaternionEuler(0, 10, 0) * Vector3{0, 0, -10})) << turned.x;
    // The first evaluation used up the drag, and its turn was not stored in the rig's relative
    // position, so the second one is back at the start.
    EXPECT_TRUE(Near(Evaluate(0), {0, 0, -10}));
    // Leaving the orbit for another mode must also take its handler off the static delegate.
    m_Rig->SetMode(2);
    EXPECT_EQ(UICamera::onDrag, nullptr);
}

TEST_F(RigViewModeTest, TheClampedOrbitStaysInItsYawCone)
{
    m_Rig->Configure({0, 0, -10}, 30);
    m_Rig->SetTarget(m_Target);
    // 90 degrees to the left of the reference direction, turned towards it.
    m_Rig->set_relative({-10, 0, 0});
    Vector3 position{}, look{};
    Quaternion rotation{};
    m_Rig->modes->get_Item(0)->Compute(m_Target, m_Rig->get_transform(), position, look, rotation);
    // The camera's offset lies at yaw 90 from (0, 0, -10) and is cut to the limit of 30, which
    // gives about (-5, 0, -8.66). The sign matters: a clamp to the wrong edge would end at x = +5.
    const Vector3 expected = Quaternion::QuaternionEuler(0, 30, 0) * Vector3{0, 0, -10};
    EXPECT_TRUE(Near(position, expected)) << position.x << " " << position.z;
    // With a zero look offset the look point is the target's own position, here the origin.
    EXPECT_EQ(look, Vector3::zero());
}

TEST_F(RigViewModeTest, FixedYawLooksAlmostAlongMinusX)
{
    const Vector3 p = Evaluate(2);
    // Yaw is measured from +Z, so x is the distance times the sine: 10 * sin(273.1 degrees) is
    // about -9.985, just short of the full -10 at 270 degrees.
    EXPECT_NEAR(p.x, 10.0f * std::sin(273.1f * 3.14159265f / 180.0f), 1e-3f);
    EXPECT_LT(p.x, -9.98f);
}

TEST_F(RigViewModeTest, InputsSumInOrder)
{
    using List = System::Collections::Generic::List<ICameraOffsetProvider*>;
    auto* list = ro2ded::New<List>();
    // An empty list sums to zero whatever vector is passed in.
    EXPECT_EQ(ICameraOffsetProvider::SumContributions(list, {1, 1}), (Vector2{0, 0}));
    list->Add(ConstantRigInput::New(2, 5));
    // The constant input ignores its argument and takes its values in the order y, x: New(2, 5)
    // yields (5, 2).
    EXPECT_EQ(list->get_Item(0)->Evaluate({7, 7}), (Vector2{5, 2}));
    list->Add(ConstantRigInput::New(1, 1));
    EXPECT_EQ(ICameraOffsetProvider::SumContributions(list, {0, 0}), (Vector2{6, 3}));
    // A null list is not treated as an empty one; it raises the managed exception.
    EXPECT_EQ(ManagedRaiseOf(
                  [] {
                      ICameraOffsetProvider::SumContributions(nullptr, {0, 0});
                  })
                  .className,
              "System.NullReferenceException");
}

TEST_F(RigViewModeTest, LayerVisibilityTakesTheLayerModuloThirtyTwo)
{
    auto* camera = ro2ded::New<GameObject>(System::String::New("camera"))->AddComponent<DazazEngine::Camera>();
    camera->set_cullingMask(0);
    CameraTweaks::SetLayerVisible(camera, 33, true);
    // 33 modulo 32 is 1, and bit 1 of the mask is 2. Hiding layer 1 afterwards clears that same
    // bit.
    EXPECT_EQ(camera->get_cullingMask(), 2);
    CameraTweaks::SetLayerVisible(camera, 1, false);
    EXPECT_EQ(camera->get_cullingMask(), 0);
    // A null camera must be passed over without raising.
    CameraTweaks::SetFieldOfView(nullptr, 20.0f);
    CameraTweaks::SetFieldOfView(camera, 20.0f);
    EXPECT_EQ(camera->get_fieldOfView(), 20.0f);
}

TEST_F(RigViewModeTest, ThePlanarFollowerClampsAndEases)
{
    auto* follower = AddTo<ClampedPlanarFollower>("follower");
    follower->Awake();
    follower->get_transform()->TransformSetPosition({0, 0, -7});
    m_Target->TransformSetPosition({-5, 1200, 3});
    follower->SetTarget(m_Target);
    // SetTarget snaps at once: x = -5 is raised to 0, y = 1200 is cut to 999, and z stays at the
    // follower's own -7 instead of taking the target's 3.
    EXPECT_EQ(follower->get_transform()->TransformGetPosition(), (Vector3{0, 999, -7}));

    follower->smooth = true;
    m_Target->TransformSetPosition({10, 999, 0});
    // With smoothing on, 0.02 s covers one of the ten units towards the target, so x goes from 0
    // to 1.
    follower->Follow(0.02f);
    EXPECT_TRUE(Near(follower->get_transform()->TransformGetPosition(), {1, 999, -7}));

    // Stopping snaps once more before letting go.
    follower->StopFollowing();
    // The last snap ignores smoothing and goes all the way from x = 1 to 10.
    EXPECT_EQ(follower->get_transform()->TransformGetPosition(), (Vector3{10, 999, -7}));
    EXPECT_FALSE(follower->following);
    m_Target->TransformSetPosition({20, 0, 0});
    // Once stopped, Follow does nothing, although the target has moved on to x = 20.
    follower->Follow(0.02f);
    EXPECT_EQ(follower->get_transform()->TransformGetPosition(), (Vector3{10, 999, -7}));
}
// Woken and moved by the frame: Awake when added, Update with the frame's
// delta time.
TEST_F(RigViewModeTest, PlayerLoopFramesEaseThePlanarFollowerTowardsItsTarget)
{
    SettableTimeManager time;
    auto* follower = AddTo<ClampedPlanarFollower>("frame follower");
    // No test code has called Awake here, so a cached transform shows that adding the component
    // did.
    ASSERT_NE(nullptr, follower->cachedTransform);
    follower->get_transform()->TransformSetPosition({0, 0, -7});
    m_Target->TransformSetPosition({0, 999, 0});
    // Smoothing is still off, so this puts the follower on the target and the eased frame starts
    // from x = 0.
    follower->SetTarget(m_Target);
    follower->smooth = true;
    m_Target->TransformSetPosition({10, 999, 0});
    // The clock is advanced before the world, so that Update reads this frame's delta time. The
    // result then matches a direct Follow(0.02).
    time.Frame(0.02);
    m_World.Frame(0.02);
    EXPECT_TRUE(Near(follower->get_transform()->TransformGetPosition(), {1, 999, -7}));
}

// The surface orbit as the frame runs it: the rig keeps the camera's bearing
// around the target at the rig's distance and height.
TEST_F(RigViewModeTest, PlayerLoopFramesKeepTheSurfaceOrbitOnTheCamerasBearing)
{
    SettableTimeManager time;
    m_Rig->SetTarget(m_Target);
    m_Rig->SetMode(1);
    m_Rig->set_following(true);
    m_Rig->get_transform()->TransformSetPosition({3, 5, 4});
    time.Frame(0.02);
    m_World.Frame(0.02);
    const Vector3 at = m_Rig->get_transform()->TransformGetPosition();
    // Seen from above, (3, 4) is 5 long; stretched to the rig's distance of 10 it becomes (6, 8).
    // The camera's height of 5 gives way to the rig's height of 0.
    EXPECT_TRUE(Near(at, {6, 0, 8})) << at.x << " " << at.y << " " << at.z;
}
} // namespace rig_view_mode_tests
