// The pointer and camera scripts with the input calls stood in: mouse-look
// angles, the pick cursor over pickables, the pointer follower's flags and
// the ground snap.

#include <gtest/gtest.h>

#include "game/Utilities/PointerScripts.h"
#include "game/Utilities/tests/UtilityWorldTest.h"
#include "managed/engine/Camera.h"
#include "managed/engine/Physics.h"
#include "managed/engine/Transform.h"
#include "tests/support/InternalCallStandIn.h"
#include "tests/support/ManagedRaise.h"

namespace pointer_scripts_tests
{
using DazazEngine::GameObject;
using DazazEngine::Vector3;

float gAxisX = 0.0f, gAxisY = 0.0f;
bool gButton = false;
// Any name other than kAxisX gets the vertical value.
float Axis(System::String* name)
{
    return ro2ded::ToUtf8(name) == MouseLook::kAxisX ? gAxisX : gAxisY;
}
// The button number is ignored and one flag answers for both held and pressed, so while gButton is
// true every frame also counts as a new click.
bool Button(int32_t)
{
    return gButton;
}
DazazEngine::Camera* gMain = nullptr;
DazazEngine::Camera* MainCamera()
{
    return gMain;
}
void MousePosition(Vector3* p)
{
    *p = Vector3{10.0f, 20.0f, 0.0f};
}
// A screen of one unit a pixel with the camera at the origin.
void ScreenToWorld(DazazEngine::Camera*, Vector3* screen, Vector3* world)
{
    *world = *screen;
}

// The main camera's ray through the pointer, and the scene's answer to it.
void PointerRay(DazazEngine::Camera*, Vector3* screen, DazazEngine::Ray* ray)
{
    *ray = DazazEngine::Ray{Vector3{screen->x, screen->y, 0.0f}, Vector3{0.0f, 0.0f, 1.0f}};
}
DazazEngine::RaycastHit* gSceneHit = nullptr;
float gCastDistance = 0.0f;
// The ray itself is not looked at: the answer is whatever gSceneHit points to, and on a miss the
// hit is left unwritten. The distance is kept so that a test can check the range that was asked
// for.
bool SceneRaycast(Vector3*, Vector3*, DazazEngine::RaycastHit* hit, float distance, int32_t, int32_t)
{
    gCastDistance = distance;
    if (gSceneHit == nullptr)
        return false;
    *hit = *gSceneHit;
    return true;
}

class PointerScriptsTest : public UtilityWorldTest
{
protected:
    void SetUp() override
    {
        UtilityWorldTest::SetUp();
        gAxisX = gAxisY = 0.0f;
        gButton = false;
    }
    InternalCallStandIn m_Axis{"DazazEngine.Input::GetAxis", &Axis};
    InternalCallStandIn m_Held{"DazazEngine.Input::GetMouseButton", &Button};
    InternalCallStandIn m_Down{"DazazEngine.Input::GetMouseButtonDown", &Button};
};

TEST(MouseLookAngles, OneWrapEachWayThenTheLimits)
{
    // An angle beyond a full turn is brought back by 360 once, then limited. 370 becomes 10, but
    // 725 becomes 365, which is still too large and is cut to 360. -90 needs no wrap and stops at
    // -60.
    const struct
    {
        float angle, lo, hi, clamped;
    } cases[] = {{370.0f, -360.0f, 360.0f, 10.0f},  {-370.0f, -360.0f, 360.0f, -10.0f},
                 {725.0f, -360.0f, 360.0f, 360.0f}, {70.0f, -60.0f, 60.0f, 60.0f},
                 {-90.0f, -60.0f, 60.0f, -60.0f},   {30.0f, -60.0f, 60.0f, 30.0f}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(c.clamped, MouseLook::ClampAngle(c.angle, c.lo, c.hi)) << c.angle;
}

TEST_F(PointerScriptsTest, MouseLookAccumulatesWrapsAndClampsEachAxis)
{
    MouseLook* look = AddTo<MouseLook>("head");
    look->Start();
    look->rotationX = 350.0f;
    // The horizontal turn is 15 degrees a unit, so this input adds 20: 350 goes to 370 and wraps
    // to 10.
    gAxisX = 20.0f / 15.0f;
    gAxisY = 5.0f;
    look->Update();
    EXPECT_NEAR(10.0f, look->rotationX, 1e-4f);
    EXPECT_FLOAT_EQ(60.0f, look->rotationY);
    // The horizontal input is still set, so the second Update adds another 20 and the yaw read
    // below is 30, while the vertical angle drops to its lower limit.
    gAxisY = -20.0f;
    look->Update();
    EXPECT_FLOAT_EQ(-60.0f, look->rotationY);
    const Vector3 e = look->get_transform()->TransformGetLocalEulerAngles();
    EXPECT_NEAR(30.0f, e.y, 1e-3f);
    EXPECT_NEAR(60.0f, e.x, 1e-3f) << "pitching about -x raises a negative angle";

    // Horizontal only: the vertical angle stays.
    look->axes = 1;
    gAxisY = 1.0f;
    // The 20 degrees are added once more, giving 50. The vertical input of 1 would have lifted the
    // angle off -60 if it had been read.
    look->Update();
    EXPECT_FLOAT_EQ(-60.0f, look->rotationY);
    EXPECT_NEAR(50.0f, look->rotationX, 1e-3f);
}

TEST_F(PointerScriptsTest, ThePickCursorShowsOverANewPickableAndSelectsItOnClick)
{
    PickCursor* cursor = AddTo<PickCursor>("cursor");
    cursor->marker = ro2ded::New<PointerFlag>();
    cursor->Start();
    GameObject* root = ro2ded::New<GameObject>(System::String::New("crate"));
    Pickable* pickable = root->AddComponent<Pickable>();
    root->get_transform()->TransformSetPosition(Vector3{4.0f, 0.0f, 2.0f});
    GameObject* part = ro2ded::New<GameObject>(System::String::New("lid"));
    // The collider will sit on the lid, which has no Pickable of its own, so the cursor has to
    // find the one on the crate above it.
    part->get_transform()->SetParent(root->get_transform(), false);
    DazazEngine::RaycastHit hit{};
    hit.m_Collider = part->AddComponent<DazazEngine::BoxCollider>();
    hit.m_Point = Vector3{4.0f, 1.0f, 2.0f};

    // The button is up, so this only hovers: the marker shows and the cursor moves, but nothing is
    // selected until the same hit comes with the button down.
    cursor->PointAt(&hit);
    EXPECT_TRUE(cursor->marker->on);
    EXPECT_FLOAT_EQ(4.0f, cursor->get_transform()->TransformGetPosition().x);
    EXPECT_FLOAT_EQ(1.5f, cursor->get_transform()->TransformGetLocalScale().y);
    EXPECT_EQ(nullptr, cursor->selected);
    gButton = true;
    cursor->PointAt(&hit);
    EXPECT_EQ(pickable, cursor->selected);
    EXPECT_TRUE(pickable->selected);

    // Over the selected one: no move, no marker, still selected after a click.
    cursor->marker->on = false;
    cursor->get_transform()->TransformSetPosition(Vector3{-1.0f, 0.0f, 0.0f});
    // The marker was switched off and the cursor moved away by hand, so any change by this call
    // would show. The button is still down, which also proves that a second click does not toggle
    // the selection.
    cursor->PointAt(&hit);
    EXPECT_FALSE(cursor->marker->on);
    EXPECT_FLOAT_EQ(-1.0f, cursor->get_transform()->TransformGetPosition().x);
    EXPECT_TRUE(pickable->selected);
    EXPECT_EQ(pickable, cursor->selected);

    // Nothing pickable, or nothing hit: the marker goes.
    cursor->marker->on = true;
    DazazEngine::RaycastHit floor{};
    floor.m_Collider = AddTo<DazazEngine::BoxCollider>("floor");
    floor.m_Point = Vector3{7.0f, 0.0f, 7.0f};
    cursor->PointAt(&floor);
    EXPECT_FALSE(cursor->marker->on);
    // The target follows the hit point even where nothing can be picked; only the marker is
    // withheld.
    EXPECT_FLOAT_EQ(7.0f, cursor->targetPosition.x);
    cursor->marker->on = true;
    cursor->PointAt(nullptr);
    EXPECT_FALSE(cursor->marker->on);
}

// The frame's Update casts the main camera's ray through the pointer and
// points at what it hits: the marker over a pickable, the click selecting it,
// nothing hit taking the marker away.
TEST_F(PointerScriptsTest, PlayerLoopFramesPointTheCursorAtWhatThePointersRayHits)
{
    InternalCallStandIn main{"DazazEngine.Camera::get_main", &MainCamera};
    InternalCallStandIn mouse{"DazazEngine.Input::INTERNAL_get_mousePosition", &MousePosition};
    InternalCallStandIn ray{"DazazEngine.Camera::INTERNAL_CALL_ScreenPointToRay", &PointerRay};
    InternalCallStandIn cast{"DazazEngine.Physics::INTERNAL_CALL_Internal_Raycast", &SceneRaycast};
    gMain = AddTo<DazazEngine::Camera>("eye");
    PickCursor* cursor = AddTo<PickCursor>("cursor");
    cursor->marker = ro2ded::New<PointerFlag>();
    GameObject* crate = ro2ded::New<GameObject>(System::String::New("crate"));
    Pickable* pickable = crate->AddComponent<Pickable>();
    crate->get_transform()->TransformSetPosition(Vector3{10.0f, 20.0f, 6.0f});
    DazazEngine::RaycastHit hit{};
    hit.m_Collider = crate->AddComponent<DazazEngine::BoxCollider>();
    // The hit lies at z 5.5 and the crate at 6, so the target of 6 checked below shows that a
    // pickable's own position is used and not the point the ray struck.
    hit.m_Point = Vector3{10.0f, 20.0f, 5.5f};
    gSceneHit = &hit;

    // Nothing calls Start or Update by hand here; the frame runs the cursor's Update, which casts
    // the ray and passes the hit on.
    m_World.Frame();
    EXPECT_EQ(PickCursor::kPickDistance, gCastDistance);
    EXPECT_TRUE(cursor->marker->on);
    EXPECT_FLOAT_EQ(6.0f, cursor->targetPosition.z);
    EXPECT_EQ(nullptr, cursor->selected);
    gButton = true;
    m_World.Frame();
    EXPECT_EQ(pickable, cursor->selected);
    EXPECT_TRUE(pickable->selected);
    gButton = false;
    // Null makes the cast miss, and it also drops the pointer to a hit that lives only in this
    // test.
    gSceneHit = nullptr;
    cursor->marker->on = true;
    m_World.Frame();
    EXPECT_FALSE(cursor->marker->on);
    gMain = nullptr;
}

TEST_F(PointerScriptsTest, PointerFollowLowersItsFlagsWhenReleasedAndNeedsItsList)
{
    PointerFollow* follow = AddTo<PointerFollow>("finger");
    // The list is needed even with the button up, so Update raises while it is still null.
    EXPECT_EQ("System.NullReferenceException", ManagedRaiseOf([&] { follow->Update(); }).className);
    follow->items = ro2ded::New<System::Collections::Generic::List<PointerFlag*>>();
    for (int i = 0; i < 2; ++i)
    {
        follow->items->Add(ro2ded::New<PointerFlag>());
        // The flags start raised so that the released Update has something to lower.
        follow->items->get_Item(i)->on = true;
    }
    follow->Update();
    EXPECT_FALSE(follow->items->get_Item(0)->on);
    EXPECT_FALSE(follow->items->get_Item(1)->on);

    // Held: the flags go up and the object sits under the pointer just past
    // the camera's near plane.
    InternalCallStandIn main{"DazazEngine.Camera::get_main", &MainCamera};
    InternalCallStandIn mouse{"DazazEngine.Input::INTERNAL_get_mousePosition", &MousePosition};
    InternalCallStandIn screen{"DazazEngine.Camera::INTERNAL_CALL_ScreenToWorldPoint", &ScreenToWorld};
    gMain = AddTo<DazazEngine::Camera>("eye");
    gMain->set_nearClipPlane(0.5f);
    gButton = true;
    follow->Update();
    EXPECT_TRUE(follow->items->get_Item(0)->on);
    EXPECT_TRUE(follow->items->get_Item(1)->on);
    const Vector3 at = follow->get_transform()->TransformGetPosition();
    EXPECT_NEAR(10.0f, at.x, 1e-4f);
    EXPECT_NEAR(20.0f, at.y, 1e-4f);
    EXPECT_NEAR(0.51f, at.z, 1e-4f);
    gMain = nullptr;
}

TEST_F(PointerScriptsTest, GroundSnapLevelsItsObjectOnlyWhenAsked)
{
    GameObject* parent = ro2ded::New<GameObject>(System::String::New("parent"));
    parent->get_transform()->TransformSetPosition(Vector3{1.0f, 2.0f, 3.0f});
    GroundSnap* snap = AddTo<GroundSnap>("snap");
    snap->get_transform()->SetParent(parent->get_transform(), false);
    snap->get_transform()->TransformSetLocalPosition(Vector3{5.0f, 6.0f, 7.0f});
    snap->get_transform()->TransformSetEulerAngles(Vector3{0.0f, 45.0f, 0.0f});
    snap->Start();
    // With both flags off, Update leaves the position and the rotation alone.
    snap->Update();
    EXPECT_FLOAT_EQ(6.0f, snap->get_transform()->TransformGetLocalPosition().y) << "both flags off";
    EXPECT_NEAR(45.0f, snap->get_transform()->TransformGetEulerAngles().y, 1e-3f);

    snap->snapToGround = true;
    snap->resetRotation = true;
    snap->Update();
    const Vector3 local = snap->get_transform()->TransformGetLocalPosition();
    EXPECT_FLOAT_EQ(0.0f, local.x);
    // The parent stands at height 2, so a local -1.99 puts the object at world height 0.01, just
    // above zero. Local x and z go to 0, which centres it on the parent.
    EXPECT_NEAR(-1.99f, local.y, 1e-5f);
    EXPECT_FLOAT_EQ(0.0f, local.z);
    EXPECT_NEAR(0.0f, snap->get_transform()->TransformGetEulerAngles().y, 1e-3f);
}
} // namespace pointer_scripts_tests
