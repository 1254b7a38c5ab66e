// The follow target over the frame update dispatcher: placement on the UI
// camera, visibility by the game camera's view, and its children.

#include <gtest/gtest.h>

#include <cmath>

#include "game/Utilities/FrameUpdateDispatcher.h"
#include "game/Utilities/UIFollowTarget.h"
#include "game/Utilities/tests/UtilityWorldTest.h"
#include "managed/engine/Camera.h"
#include "managed/engine/Transform.h"
#include "tests/support/LogCapture.h"
#include "tests/support/UIEventCamera.h"

namespace follow_target_tests
{
using DazazEngine::Camera;
using DazazEngine::GameObject;
using DazazEngine::Vector3;

// Places a follower on the UI camera from where a target stands in a game camera's view. Some
// tests run it through the dispatcher, others call OnQueueUpdate directly to test one follower's
// update by itself. Visibility is read both from the follower's flag and from whether its children
// are active. The game camera is shared by the followers of a test, so settings changed on it
// carry over until set again.
class FollowTargetTest : public UtilityWorldTest
{
protected:
    void SetUp() override
    {
        UtilityWorldTest::SetUp();
        m_Ui.Start();
        auto* go = ro2ded::New<GameObject>(System::String::New("game camera"));
        m_Game = ro2ded::As<Camera>(go->GameObjectAddComponent(System::Type::Of<Camera>()));
        // With 60 degrees, half the view's height at depth 10 is 10 * tan(30 degrees) = 5.77, and
        // at 1024 x 768 half its width is 7.70. The targets below are chosen against these
        // numbers.
        m_Game->set_fieldOfView(60.0f);
        m_Game->set_nearClipPlane(0.1f);
        m_Game->set_farClipPlane(1000.0f);
        m_Target = ro2ded::New<GameObject>(System::String::New("target"))->get_transform();
    }
    void TearDown() override
    {
        m_Ui.Stop();
        // The dispatcher is kept in a static, so without this the next test would find the one
        // from this world.
        FrameUpdateDispatcher::instance = nullptr;
        UtilityWorldTest::TearDown();
    }
    // A follower with two children, the second one inactive.
    UIFollowTarget* Follower(bool alwaysVisible = false)
    {
        auto* go = ro2ded::New<GameObject>(System::String::New("plate"));
        for (const char* name : {"bar", "hidden"})
            ro2ded::New<GameObject>(System::String::New(name))->get_transform()->SetParent(go->get_transform(), false);
        // The inactive child tells two cases apart: switching the children on makes it active too,
        // while leaving them alone keeps it inactive.
        go->get_transform()->GetChild(1)->get_gameObject()->SetActive(false);
        auto* f = ro2ded::As<UIFollowTarget>(go->GameObjectAddComponent(System::Type::Of<UIFollowTarget>()));
        f->target = m_Target;
        f->gameCamera = m_Game;
        f->uiCamera = m_Ui.camera;
        // Set before Start, because it decides whether the children are hidden once the follower
        // has started.
        f->set_alwaysVisible(alwaysVisible);
        f->Start();
        return f;
    }
    static bool ChildActive(UIFollowTarget* f, int32_t i)
    {
        return f->get_transform()->GetChild(i)->get_gameObject()->get_activeSelf();
    }
    void TargetAt(float x, float y, float z) { m_Target->TransformSetPosition(Vector3{x, y, z}); }

    UIEventCamera m_Ui;
    Camera* m_Game = nullptr;
    DazazEngine::Transform* m_Target = nullptr;
};

TEST_F(FollowTargetTest, TheDispatcherPlacesTheObjectAtTheTargetsViewportPointOnTheUICamera)
{
    UIFollowTarget* f = Follower();
    // Hidden until the first update has found a place for it.
    EXPECT_FALSE(ChildActive(f, 0));
    // Straight ahead of the game camera, so at the centre of its viewport, which is the origin on
    // the UI camera.
    TargetAt(0.0f, 0.0f, 10.0f);
    f->offset = Vector3{0.0f, 0.0f, 0.0f};
    ASSERT_NE(nullptr, FrameUpdateDispatcher::instance);
    FrameUpdateDispatcher::instance->Update();
    EXPECT_TRUE(ChildActive(f, 0));
    EXPECT_TRUE(ChildActive(f, 1));
    const Vector3 at = f->get_transform()->TransformGetLocalPosition();
    EXPECT_NEAR(0.0f, at.x, 1e-3f);
    EXPECT_NEAR(0.0f, at.y, 1e-3f);
    EXPECT_EQ(0.0f, at.z);
    // Disabled, it leaves the dispatcher.
    f->set_enabled(false);
    // Behind the camera, which would hide the children if the follower were still updated; that
    // they stay active shows it has left the dispatcher.
    TargetAt(0.0f, 0.0f, -10.0f);
    FrameUpdateDispatcher::instance->Update();
    EXPECT_TRUE(ChildActive(f, 0));
}

TEST_F(FollowTargetTest, VisibilityFollowsTheGameCamerasView)
{
    // At depth 10 the view reaches 7.70 to each side, so x = 500 is far outside. Being behind the
    // camera hides the follower in the perspective case but not in the orthographic one.
    struct Case
    {
        const char* name;
        Vector3 at;
        bool orthographic, hideOffScreen, visible;
    } cases[] = {
        {"in view", {1.0f, 1.0f, 10.0f}, false, true, true},
        {"behind a perspective camera", {0.0f, 0.0f, -10.0f}, false, true, false},
        {"behind an orthographic camera", {0.0f, 0.0f, -10.0f}, true, true, true},
        {"far to the side", {500.0f, 0.0f, 10.0f}, false, true, false},
        {"far to the side, shown off screen", {500.0f, 0.0f, 10.0f}, false, false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Set in each case, since the camera is shared and would otherwise keep the previous
        // case's projection.
        m_Game->set_orthographic(c.orthographic);
        UIFollowTarget* f = Follower();
        f->hideOffScreen = c.hideOffScreen;
        TargetAt(c.at.x, c.at.y, c.at.z);
        f->OnQueueUpdate();
        EXPECT_EQ(c.visible, ChildActive(f, 0));
        EXPECT_EQ(c.visible, f->mIsVisible);
        if (!c.hideOffScreen)
        {
            // 512 is half the 1024 pixel width: the follower is really placed past the right edge,
            // not held at it.
            EXPECT_GT(f->get_transform()->TransformGetLocalPosition().x, 512.0f);
        }
        f->set_enabled(false);
    }
}

TEST_F(FollowTargetTest, ATargetExactlyOnTheViewportEdgeIsOffScreen)
{
    UIFollowTarget* f = Follower();
    // The point on the left edge as the camera computes it.
    float x = -std::tan(30.0f * 3.14159265f / 180.0f) * 10.0f * (1024.0f / 768.0f);
    bool found = false;
    // Walks one representable float at a time, left while the viewport x is positive and right
    // while it is negative, until it is exactly 0. Rounding in the camera's matrices can put that
    // point a few floats away from the formula's value.
    for (int32_t i = 0; i < 200 && !found; ++i)
    {
        const float vx = m_Game->CameraWorldToViewportPoint(Vector3{x, 0.0f, 10.0f}).x;
        found = vx == 0.0f;
        if (!found)
            x = std::nextafter(x, vx > 0.0f ? -100.0f : 100.0f);
    }
    ASSERT_TRUE(found);
    TargetAt(x, 0.0f, 10.0f);
    f->OnQueueUpdate();
    // A viewport x of exactly 0 counts as outside, so the left bound is exclusive; a hundredth of
    // a unit further in is visible.
    EXPECT_FALSE(f->mIsVisible);
    TargetAt(x + 0.01f, 0.0f, 10.0f);
    f->OnQueueUpdate();
    EXPECT_TRUE(f->mIsVisible);
}

TEST_F(FollowTargetTest, AlwaysVisibleNeverTogglesTheChildren)
{
    UIFollowTarget* f = Follower(true);
    EXPECT_TRUE(ChildActive(f, 0));
    // Neither Start nor the later update touches the children, so the one that began inactive
    // stays so.
    EXPECT_FALSE(ChildActive(f, 1));
    TargetAt(0.0f, 0.0f, -10.0f);
    f->OnQueueUpdate();
    // The flag stays true even with the target behind the camera.
    EXPECT_TRUE(f->mIsVisible);
    EXPECT_TRUE(ChildActive(f, 0));
    EXPECT_FALSE(ChildActive(f, 1));
}

TEST_F(FollowTargetTest, WithoutATargetStartLogsOneErrorAndDisablesTheComponent)
{
    auto* go = ro2ded::New<GameObject>(System::String::New("lost"));
    // No target is assigned, so Start has nothing to follow.
    auto* f = ro2ded::As<UIFollowTarget>(go->GameObjectAddComponent(System::Type::Of<UIFollowTarget>()));
    LogCapture capture;
    f->Start();
    EXPECT_EQ(1, capture.CountMessages(UIFollowTarget::kNoTargetError, kLogTypeError));
    EXPECT_FALSE(f->get_enabled());
}
TEST_F(FollowTargetTest, WithoutEitherCameraTheFollowerStaysAsItIs)
{
    // Each camera is removed in turn while the other one stays set, so each is shown to be needed.
    for (bool gameSide : {true, false})
    {
        SCOPED_TRACE(gameSide ? "no game camera" : "no UI camera");
        UIFollowTarget* f = Follower();
        (gameSide ? f->gameCamera : f->uiCamera) = nullptr;
        // A marker position: placement writes z = 0, as the first test shows, so a z still at 9
        // afterwards means the follower was not moved.
        f->get_transform()->TransformSetLocalPosition(Vector3{7.0f, 8.0f, 9.0f});
        // In plain view, so the missing camera is what keeps the follower hidden.
        TargetAt(0.0f, 0.0f, 10.0f);
        f->OnQueueUpdate();
        EXPECT_FALSE(f->mIsVisible);
        EXPECT_FALSE(ChildActive(f, 0));
        EXPECT_EQ(9.0f, f->get_transform()->TransformGetLocalPosition().z);
        f->set_enabled(false);
    }
}
} // namespace follow_target_tests
