// The small movers: the circling step, the time-scaled rotator and the
// rig follower's timed glide.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "game/Motion/SmallMovers.h"
#include "game/Motion/tests/MotionWorldTest.h"
#include "game/TimerManager/TimerManager.h"
#include "managed/engine/LineRenderer.h"
#include "managed/engine/Time.h"
#include "managed/engine/Transform.h"
#include "platform/ro2ded/System/String.h"
#include "tests/support/InternalCallStandIn.h"
#include "tests/support/SettableTimeManager.h"

namespace small_mover_tests
{
// The list is shared by the recorder and the test that reads it. It lasts as long as the process,
// so a test has to clear it before use.
std::vector<std::string>& ClearedTrails()
{
    static std::vector<std::string> names;
    return names;
}
// Takes the place of the engine's Clear call and receives the trail as its argument. As a plain
// function it has no test object to write to, hence the static list.
void RecordClear(DazazEngine::TrailRenderer* trail)
{
    ClearedTrails().push_back(trail->get_gameObject()->get_name()->ToUtf8());
}

using DazazEngine::GameObject;
using DazazEngine::Transform;
using DazazEngine::Vector3;

// Binds a follower to a view whose parent is the rig. Only the view is handed over, yet it is the
// rig that glides, so tests read their results from the rig's position.
class SmallMoverTest : public MotionWorldTest
{
protected:
    void SetUp() override
    {
        MotionWorldTest::SetUp();
        m_Follower = AddTo<TimedRigFollower>("follower");
        m_Rig = ro2ded::New<GameObject>(System::String::New("rig"))->get_transform();
        m_View = ro2ded::New<GameObject>(System::String::New("view"))->get_transform();
        m_View->TransformSetParent(m_Rig);
        m_Follower->Bind(m_View);
    }
    // Glides live in the timer manager and not in the follower, so a test that ends in mid-glide
    // would leave its timer behind. The timer is stopped and the manager updated once with no time
    // passing, before the base tear-down.
    void TearDown() override
    {
        TimerManager::get_Instance()->StopTimer(m_Follower->GlideTimerName());
        TimerManager::get_Instance()->UpdateWith(0.0f, 0.0f);
        MotionWorldTest::TearDown();
    }
    // Timer updates of 0.1 s until the named glide is over; the steps that moved the rig.
    int Glide()
    {
        TimerManager* timers = TimerManager::get_Instance();
        int steps = 0;
        for (int i = 0; i < 100 && timers->HasTimer(m_Follower->GlideTimerName()); ++i)
        {
            const Vector3 before = m_Rig->TransformGetPosition();
            timers->UpdateWith(0.1f, 0.1f);
            const Vector3 after = m_Rig->TransformGetPosition();
            // The comparison is exact, so even a tiny move counts as a step, while an update that
            // leaves the rig in place does not.
            steps += before.x != after.x || before.y != after.y || before.z != after.z ? 1 : 0;
        }
        return steps;
    }

    TimedRigFollower* m_Follower = nullptr;
    Transform* m_Rig = nullptr;
    Transform* m_View = nullptr;
};

TEST_F(SmallMoverTest, TheRigGlidesOneUnitInSixSteps)
{
    // The rotator serves only as a component with a transform to glide to; its Update is not
    // called here.
    auto* target = AddTo<TimeScaleRotator>("target");
    target->get_transform()->TransformSetPosition({1, 0, 0});
    m_Follower->SetTarget(target);
    EXPECT_EQ(Glide(), 6);
    EXPECT_NEAR(m_Rig->TransformGetPosition().x, 1.0f, 1e-4f);
    // Gliding must not detach the view from its rig.
    EXPECT_EQ(m_View->TransformGetParent(), m_Rig);
}

TEST_F(SmallMoverTest, WithoutATargetTheRigGlidesToTheFallback)
{
    // Starting away from both the origin and the fallback makes sure that the rig has a way to go.
    m_Rig->TransformSetPosition({5, 5, 5});
    m_Follower->SetFallbackPosition(0, 2, 0);
    m_Follower->SetTarget(nullptr);
    EXPECT_FALSE(m_Follower->hasTarget);
    Glide();
    EXPECT_LT(Vector3::Vector3Distance(m_Rig->TransformGetPosition(), {0, 2, 0}), 2e-4f);
    m_Follower->ApplyPresetPose();
    // The preset puts the rig itself at the origin, so the view's world position below is just its
    // preset offset.
    EXPECT_EQ(m_Rig->TransformGetPosition(), Vector3::zero());
    EXPECT_TRUE(m_View->TransformGetPosition() == (Vector3{0.9f, 0.12f, -0.28f}));
}

// Two followers glide at once, each under its own timer; a destroyed target
// counts as none and sends the rig to the fallback.
TEST_F(SmallMoverTest, TwoFollowersGlideAtOnceAndADestroyedTargetMeansTheFallback)
{
    auto* other = AddTo<TimedRigFollower>("other follower");
    Transform* otherRig = ro2ded::New<GameObject>(System::String::New("other rig"))->get_transform();
    Transform* otherView = ro2ded::New<GameObject>(System::String::New("other view"))->get_transform();
    otherView->TransformSetParent(otherRig);
    other->Bind(otherView);
    // Timers are looked up by name; with a shared name, stopping or querying one follower's glide
    // would hit the other's.
    EXPECT_FALSE(System::String::Equals(other->GlideTimerName(), m_Follower->GlideTimerName()));

    auto* gone = AddTo<TimeScaleRotator>("gone");
    gone->get_transform()->TransformSetPosition({7, 0, 0});
    // The C++ pointer stays non-null after this, so SetTarget has to recognise the destroyed
    // object by more than a null check.
    DazazEngine::Object::ObjectDestroyImmediate(gone->get_gameObject());
    other->SetFallbackPosition(0, 0, 3);
    other->SetTarget(gone);
    EXPECT_FALSE(other->hasTarget);
    m_Follower->GlideTo(1, 0, 0);
    // Every update drives the one manager, so the other follower's glide advances here too,
    // although the loop watches only the first timer.
    Glide();
    // Finishes whatever is left of the second glide, under the same limit of 100 updates.
    for (int i = 0; i < 100 && TimerManager::get_Instance()->HasTimer(other->GlideTimerName()); ++i)
        TimerManager::get_Instance()->UpdateWith(0.1f, 0.1f);
    EXPECT_NEAR(m_Rig->TransformGetPosition().x, 1.0f, 1e-4f);
    EXPECT_NEAR(otherRig->TransformGetPosition().z, 3.0f, 1e-4f);
    // The fixture's tear-down stops only its own follower's timer, so this one has to be stopped
    // here.
    TimerManager::get_Instance()->StopTimer(other->GlideTimerName());
}

TEST_F(SmallMoverTest, TheRotatorStopsAtTimeScaleZero)
{
    SettableTimeManager time;
    auto* rotator = AddTo<TimeScaleRotator>("rotator");
    rotator->Start();
    // The time scale is engine-wide, so the old value is kept and put back at the end.
    const float saved = DazazEngine::Time::get_timeScale();
    DazazEngine::Time::set_timeScale(0.0f);
    rotator->Update();
    EXPECT_EQ(rotator->get_transform()->TransformGetRotation(), DazazEngine::Quaternion::identity());
    DazazEngine::Time::set_timeScale(1.0f);
    rotator->Update();
    // The update at scale 0 added nothing, so the single one at scale 1 accounts for the whole
    // degree about Y.
    EXPECT_NEAR(rotator->get_transform()->TransformGetEulerAngles().y, 1.0f, 1e-3f);
    DazazEngine::Time::set_timeScale(saved);
}

TEST_F(SmallMoverTest, TheCirclingMoverStepsThenTurns)
{
    auto* mover = AddTo<CirclingMover>("mover");
    mover->stepDistance = 2.0f;
    mover->turnAngle = 90.0f;
    mover->Update();
    mover->Update();
    // The first update steps to (0, 0, 2) and turns to face +X; the second steps on to (2, 0, 2).
    // Turning before stepping would end at (2, 0, -2) instead.
    EXPECT_TRUE(mover->get_transform()->TransformGetPosition() == (Vector3{2, 0, 2}));
}

// When it starts in the player's first frame the clearer empties every trail
// below it, inactive ones included, and none elsewhere.
TEST_F(SmallMoverTest, TheTrailClearerEmptiesEveryTrailBelowItWhenItStarts)
{
    InternalCallStandIn clear{"DazazEngine.TrailRenderer::Clear()", &RecordClear};
    ClearedTrails().clear();
    auto* root = ro2ded::New<GameObject>(System::String::New("effect"));
    auto* shown = ro2ded::New<GameObject>(System::String::New("shown"));
    auto* hidden = ro2ded::New<GameObject>(System::String::New("hidden"));
    auto* elsewhere = ro2ded::New<GameObject>(System::String::New("elsewhere"));
    shown->get_transform()->TransformSetParent(root->get_transform());
    hidden->get_transform()->TransformSetParent(root->get_transform());
    for (GameObject* go : {shown, hidden, elsewhere})
        go->AddComponent<DazazEngine::TrailRenderer>();
    // An inactive object is passed over by a default component search, so this trail is found only
    // if inactive children are asked for.
    hidden->SetActive(false);
    ASSERT_NE(nullptr, root->GameObjectAddComponent(System::Type::Of<TrailClearer>()));
    // The clearing is expected from Start, which runs in this frame and not when the component is
    // added.
    m_World.Frame();
    // Sorting makes the check independent of the order in which children are visited; a trail
    // cleared twice would still fail it.
    std::sort(ClearedTrails().begin(), ClearedTrails().end());
    EXPECT_EQ((std::vector<std::string>{"hidden", "shown"}), ClearedTrails());
}
} // namespace small_mover_tests
