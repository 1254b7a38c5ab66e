// Path tweens: the waypoints their start-up places, moving at constant speed,
// the waypoint handler, facing along the path in 3D and both 2D conventions,
// toward a point or a transform, the option setters, targets that are no
// transform, a path run by player-loop frames, seeking a waypoint and the
// path queries.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/PlayerLoop/InstallPlayerLoopHooks.h"
#include "Runtime/PlayerLoop/PlayerLoop.h"
#include "Runtime/PlayerLoop/PlayerLoopHooks.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"
#include "managed/engine/Transform.h"
#include "plugins/Tweening/PathTweenPlugin.h"
#include "plugins/Tweening/TweenDriver.h"
#include "plugins/Tweening/TweenSetup.h"
#include "plugins/Tweening/tests/TweenTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ManagedRaise.h"
#include "tests/support/SceneWorld.h"
#include "tests/support/ScriptWorld.h"
#include "tests/support/ScriptedClock.h"

namespace path_tween_plugin_tests
{
using namespace tween_test_support;
using DazazEngine::Quaternion;
using DazazEngine::Vector3;
using Tweening::AxisMask;
using Tweening::PathFacing;
using Tweening::PathKind;
using Tweening::PathPlaneMode;
using Tweening::PathPointArray;
using Tweening::PathTween;
using Tweening::PathTweenPlugin;
using Tweening::TweenFactory;
using Tweening::TweenPath;
using Tweening::TweenScheduler;
using Tweening::TweenSetup;

// Copies the points into a managed array of exactly that length, the form in which a TweenPath
// takes its waypoints.
PathPointArray* Points(const std::vector<Vector3>& points)
{
    PathPointArray* array = PathPointArray::New(static_cast<int32_t>(points.size()));
    for (size_t i = 0; i < points.size(); ++i)
        array->At(static_cast<int32_t>(i)) = points[i];
    return array;
}

// Copies a managed array out again, so that whole paths can be compared with == and stay readable
// after the tween has let go of its own array.
std::vector<Vector3> PointsOf(const PathPointArray* array)
{
    std::vector<Vector3> points;
    for (int32_t i = 0; i < array->get_Length(); ++i)
        points.push_back(array->Data()[i]);
    return points;
}

// Compares each component on its own with a tolerance of 1e-4; `what` names the case when a check
// inside a loop fails.
void ExpectNear(Vector3 expected, Vector3 actual, const std::string& what = {})
{
    EXPECT_NEAR(expected.x, actual.x, 1e-4f) << what;
    EXPECT_NEAR(expected.y, actual.y, 1e-4f) << what;
    EXPECT_NEAR(expected.z, actual.z, 1e-4f) << what;
}

// The vector must not be zero: the length is a divisor, and a zero vector would come back as NaN.
Vector3 Normalized(Vector3 v)
{
    const float length = v.Vector3Length();
    return {v.x / length, v.y / length, v.z / length};
}

// The direction a rotation turns world forward to.
Vector3 ForwardOf(Quaternion q)
{
    // Comparing a turned vector treats q and -q alike, since both are the same rotation. It does
    // not show a roll about the forward axis.
    return q * Vector3{0.0f, 0.0f, 1.0f};
}

// One list for the whole program, filled by the handler that MakePathTween installs and emptied in
// SetUp. Tweens that run side by side would mix their indices in it.
std::vector<int32_t>& Waypoints()
{
    static std::vector<int32_t> passed;
    return passed;
}

// Provides a world where tweens can be applied by hand or carried by real player-loop frames: a
// scripted clock, a time manager, the loop hooks and an installed tween driver. What SetUp changes
// in global state, TearDown has to put back, because later tests in the same process share it.
class PathTweenTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(ScriptWorld::StartRuntime("tweening_tests")); }
    void SetUp() override
    {
        ResetLibraryState();
        Waypoints().clear();
        m_World.Start();
        m_Time = CreateObject<TimeManager>();
        m_Time->Reset();
        m_Time->ResetTime(true);
        // The manager has to be registered before the frames below and taken out of the context
        // before it is deleted.
        SetManagerPtrInContext(kTimeManager, m_Time);
        // Past the skipped first frame and the default-delta frame.
        for (int i = 0; i < 2; ++i)
        {
            ScriptedClock::now += 0.1;
            m_Time->Update();
        }
        // Saved before InstallPlayerLoopHooks changes them, so that TearDown can restore what was
        // there before this test.
        m_SavedHooks = GetPlayerLoopHooks();
        m_SavedRendering = IsFrameRenderingEnabled();
        InstallPlayerLoopHooks();
        SetFrameRenderingEnabled(false);
        // Cleared first, so that Install does not meet a driver pointer left over from an earlier
        // test.
        TweenFactory::driver = nullptr;
        Tweening::TweenDriver::Install();
        TweenFactory::initialized = true;
    }
    void TearDown() override
    {
        Tweening::TweenDriver::Uninstall();
        // One more frame with the driver uninstalled. It has to come while the hooks and the time
        // manager are still in place, since both go away below.
        Frame();
        GetPlayerLoopHooks() = m_SavedHooks;
        // InstallPlayerLoopHooks also gave the graphics device its hook
        // installer; a device a later test makes must not hook into the loop.
        SetPlayerLoopHookInstaller(nullptr);
        SetFrameRenderingEnabled(m_SavedRendering);
        // The context must drop the pointer before the object is deleted, or it would be left
        // dangling.
        SetManagerPtrInContext(kTimeManager, nullptr);
        Object::Delete(m_Time);
        m_World.Stop();
        ResetLibraryState();
        TweenFactory::initialized = false;
    }

    // The clock moves before the loop runs, so the frame sees dt as its time step. Ten default
    // frames make 0.2 seconds.
    void Frame(double dt = 0.02)
    {
        ScriptedClock::now += dt;
        PlayerLoop();
    }

    // A scene transform at `at`, as its managed wrapper.
    DazazEngine::Transform* MakeTarget(const char* name, Vector3 at)
    {
        Transform* transform = m_Objects.Make(name)->GetTransform();
        transform->SetPosition(Vector3f(at.x, at.y, at.z));
        // The cast is unchecked; it relies on the wrapper of a native transform being the managed
        // Transform.
        return static_cast<DazazEngine::Transform*>(GetScriptingWrapper(transform));
    }

    // A path tween moving the transform's world position, easing linearly.
    static PathTween* MakePathTween(DazazEngine::Transform* target, PathKind kind, const std::vector<Vector3>& points,
                                    float duration = 1.0f)
    {
        TweenPath* path = ro2ded::New<TweenPath>(kind, Points(points), 10);
        // Reader and writer capture the raw target pointer and go through its world position, so a
        // path tween here starts from wherever the transform stands when it is initialised.
        PathTween* t = TweenFactory::CreateTyped<Vector3, TweenPath*, Tweening::PathOptions>(
            Tweening::ValueReader<Vector3>::FromLambda([target]() { return target->TransformGetPosition(); }),
            Tweening::ValueWriter<Vector3>::FromLambda([target](Vector3 p) { target->TransformSetPosition(p); }), path,
            duration, PathTweenPlugin::Get());
        // Creation may hand back null; the result is passed on so that a test can assert on it.
        if (t != nullptr)
        {
            t->ease = Tweening::EaseKind::Linear;
            // The writer moves the position only. Facing is written to the tween's target, so the
            // same transform has to be set here as well.
            TweenSetup::SetTarget(t, target);
            t->waypointHandler = Tweening::TweenIndexHandler::FromLambda([](int32_t i) { Waypoints().push_back(i); });
        }
        return t;
    }

    // Declared first, so it is constructed before the other members and destroyed after them; the
    // time they see is scripted throughout.
    ScriptedClock m_Clock{10.0};
    PlayerLoopHooks m_SavedHooks{};
    bool m_SavedRendering = true;
    ScriptWorld m_World;
    TimeManager* m_Time = nullptr;
    GameObjectFactory m_Objects;
};

// Compares the waypoints a path holds after initialisation with those it was given. The target's
// position is put in front unless the first point is already there, and a closed path gets it at
// the end too unless it already ends there.
TEST_F(PathTweenTest, StartUpPlacesTheStartPointOnlyWhereThePathNeedsIt)
{
    const Vector3 start{1.0f, 0.0f, 0.0f};
    struct Case
    {
        const char* name;
        std::vector<Vector3> given;
        bool closed;
        std::vector<Vector3> placed;
    };
    const std::vector<Case> cases = {
        {"starts elsewhere", {{1, 0, 2}, {3, 0, 2}}, false, {start, {1, 0, 2}, {3, 0, 2}}},
        {"starts at the target", {start, {1, 0, 2}}, false, {start, {1, 0, 2}}},
        {"closed, ends elsewhere", {{1, 0, 2}, {3, 0, 2}}, true, {start, {1, 0, 2}, {3, 0, 2}, start}},
        {"closed, ends at the start", {{1, 0, 2}, {3, 0, 2}, start}, true, {start, {1, 0, 2}, {3, 0, 2}, start}},
    };
    for (const Case& c : cases)
    {
        // Each case has its own transform, so no case starts from a position another one has
        // changed.
        PathTween* t = MakePathTween(MakeTarget(c.name, start), PathKind::Linear, c.given);
        ASSERT_NE(t, nullptr) << c.name;
        TweenSetup::SetPathLocks(t, c.closed, AxisMask::None, AxisMask::None);
        ASSERT_TRUE(t->Initialize()) << c.name;
        TweenPath* path = t->deltaValue;
        ASSERT_NE(path, nullptr) << c.name;
        // Final, begin and delta all refer to one path object; there is no separate difference as
        // with numbers.
        EXPECT_EQ(path, t->finalValue) << c.name;
        EXPECT_EQ(path, t->beginValue) << c.name;
        EXPECT_TRUE(path->finalized) << c.name;
        const std::vector<Vector3> placed = PointsOf(path->waypoints);
        ASSERT_EQ(placed.size(), c.placed.size()) << c.name;
        for (size_t i = 0; i < placed.size(); ++i)
            ExpectNear(c.placed[i], placed[i], std::string(c.name) + " point " + std::to_string(i));
    }

    // A second start of a finalised path leaves its waypoints alone.
    PathTween* t = MakePathTween(MakeTarget("again", start), PathKind::Linear, {{1, 0, 2}, {3, 0, 2}});
    ASSERT_TRUE(t->Initialize());
    PathPointArray* first = t->finalValue->waypoints;
    // Clearing only the tween's flag makes Initialize run again while the path stays finalised. A
    // start point added a second time would give a new array or a length of 4.
    t->initialized = false;
    ASSERT_TRUE(t->Initialize());
    EXPECT_EQ(t->finalValue->waypoints, first);
    EXPECT_EQ(first->get_Length(), 3);
}

TEST_F(PathTweenTest, SpeedRelativeAndLockedAxesAreTakenAtStartUp)
{
    DazazEngine::Transform* target = MakeTarget("Speed", {0, 0, 0});
    PathTween* bySpeed = MakePathTween(target, PathKind::Linear, {{0, 0, 3}, {4, 0, 3}}, 2.0f);
    bySpeed->durationIsSpeed = true;
    ASSERT_TRUE(bySpeed->Initialize());
    // The path is 3 + 4 = 7 units long, and at 2 units per second that takes 3.5 seconds.
    EXPECT_FLOAT_EQ(bySpeed->loopDuration, 3.5f);

    DazazEngine::Transform* moved = MakeTarget("Relative", {1, 2, 0});
    PathTween* relative = MakePathTween(moved, PathKind::Linear, {{0, 5, 3}});
    // The given point is an offset: (1, 2, 0) + (0, 5, 3) is (1, 7, 3). The lock on Y then holds y
    // at the target's 2, which leaves (1, 2, 3).
    relative->relative = true;
    TweenSetup::SetPathLocks(relative, AxisMask::Y, AxisMask::None);
    ASSERT_TRUE(relative->Initialize());
    const std::vector<Vector3> placed = PointsOf(relative->finalValue->waypoints);
    ASSERT_EQ(placed.size(), 2u);
    ExpectNear({1, 2, 0}, placed[0]);
    ExpectNear({1, 2, 3}, placed[1]);
}

// The legs are 3 and 4 units long, so equal time per leg and equal speed give different positions.
// Half the time is 3.5 units, which lies 0.5 into the second leg.
TEST_F(PathTweenTest, TheTweenMovesAtConstantSpeedAndReportsEveryWaypointInOrderOfTravel)
{
    DazazEngine::Transform* target = MakeTarget("Walker", {0, 0, 0});
    PathTween* t = MakePathTween(target, PathKind::Linear, {{0, 0, 3}, {4, 0, 3}});
    ASSERT_TRUE(ApplyAt(t, 0.0f));
    EXPECT_EQ(Waypoints(), std::vector<int32_t>({0}));
    ASSERT_TRUE(ApplyAt(t, 0.5f));
    ExpectNear({0.5f, 0.0f, 3.0f}, target->TransformGetPosition());
    // The index names the waypoint at the end of the current leg, the one still ahead, while the
    // handler has so far reported only those already reached.
    EXPECT_EQ(t->finalValue->linearWaypointIndex, 2);
    EXPECT_EQ(Waypoints(), std::vector<int32_t>({0, 1}));
    ASSERT_TRUE(ApplyAt(t, 1.0f));
    ExpectNear({4, 0, 3}, target->TransformGetPosition());
    // The list keeps growing across the calls, so it also shows that no waypoint is reported a
    // second time.
    EXPECT_EQ(Waypoints(), std::vector<int32_t>({0, 1, 2}));

    // Backwards from the end to the start in one step passes 1 and 0.
    Waypoints().clear();
    ASSERT_TRUE(ApplyAt(t, 0.0f));
    ExpectNear({0, 0, 0}, target->TransformGetPosition());
    EXPECT_EQ(Waypoints(), std::vector<int32_t>({1, 0}));

    // Overshooting eases stay on the path's last segment.
    ASSERT_TRUE(ApplyAt(t, 1.2f));
    ExpectNear({4, 0, 3}, target->TransformGetPosition());
}

TEST_F(PathTweenTest, APathLeftWithOnePointMovesNothing)
{
    // The only waypoint is where the target stands, so no start is added.
    DazazEngine::Transform* target = MakeTarget("Still", {1, 0, 0});
    // One point forms no segment and has no length, the case in which dividing a distance by the
    // path's length has no meaning. Facing along the path is switched on too, so that the
    // look-ahead meets the same case.
    PathTween* t = MakePathTween(target, PathKind::CatmullRom, {{1, 0, 0}});
    t->options.mode = PathPlaneMode::Full3D;
    TweenSetup::LookAhead(t, 0.1f);
    for (float elapsed : {0.0f, 0.5f, 1.0f})
        ASSERT_TRUE(ApplyAt(t, elapsed)) << elapsed;
    EXPECT_EQ(t->finalValue->waypoints->get_Length(), 1);
    // Compared exactly, without a tolerance, because the target must not be moved at all.
    const Vector3 at = target->TransformGetPosition();
    EXPECT_EQ(at.x, 1.0f);
    EXPECT_EQ(at.y, 0.0f);
    EXPECT_EQ(at.z, 0.0f);
    EXPECT_TRUE(Waypoints().empty());
}

TEST_F(PathTweenTest, CumulativeLoopsShiftTheWholePathPerLoop)
{
    DazazEngine::Transform* target = MakeTarget("Stairs", {0, 0, 0});
    PathTween* t = MakePathTween(target, PathKind::Linear, {{0, 1, 0}, {2, 1, 0}});
    TweenSetup::SetLoops(t, 3, Tweening::LoopMode::Cumulative);
    ASSERT_TRUE(ApplyAt(t, 0.0f));
    // Set by hand as if two loops were finished. One loop travels from the start to the end point,
    // (2, 1, 0), and that is the shift for each loop.
    t->loopsDone = 2;
    ASSERT_TRUE(ApplyAt(t, 0.5f));
    // Half of 3 units along (0,0,0) (0,1,0) (2,1,0), plus twice (2,1,0).
    ExpectNear({4.5f, 3.0f, 0.0f}, target->TransformGetPosition());
}

TEST_F(PathTweenTest, FacingAlongALinearPathIn3DAndBoth2DConventions)
{
    struct Case
    {
        PathPlaneMode mode;
        float elapsed;
        Vector3 euler;
    };
    // Up the y axis, then towards smaller x.
    const std::vector<Case> cases = {
        {PathPlaneMode::TopDown2D, 0.2f, {0, 0, 90}},
        {PathPlaneMode::TopDown2D, 0.8f, {0, 0, 180}},
        {PathPlaneMode::SideScroller2D, 0.2f, {0, 0, 90}},
        {PathPlaneMode::SideScroller2D, 0.8f, {0, 180, 0}},
    };
    // The path has 3 units up and 4 to the left. Elapsed 0.2 is 1.4 units, on the way up; 0.8 is
    // 5.6 units, on the way left. Going left, the top-down mode turns half a circle about z, while
    // the side-scroller mode turns about y and so keeps the sprite upright.
    for (const Case& c : cases)
    {
        DazazEngine::Transform* target = MakeTarget("Flat", {0, 0, 0});
        PathTween* t = MakePathTween(target, PathKind::Linear, {{0, 3, 0}, {-4, 3, 0}});
        t->options.mode = c.mode;
        // Zero is stored as a small positive distance, so the point looked at stays just ahead of
        // the target instead of falling on it.
        TweenSetup::LookAhead(t, 0.0f);
        ASSERT_TRUE(ApplyAt(t, c.elapsed));
        const Quaternion expected = Quaternion::QuaternionEuler(c.euler.x, c.euler.y, c.euler.z);
        // The absolute value is needed because a quaternion and its negative describe the same
        // rotation, and their dot product is -1.
        EXPECT_GT(std::fabs(Quaternion::QuaternionDot(expected, target->TransformGetRotation())), 0.9999f)
            << static_cast<int>(c.mode) << " at " << c.elapsed;
    }

    DazazEngine::Transform* target = MakeTarget("Full", {0, 0, 0});
    PathTween* t = MakePathTween(target, PathKind::Linear, {{0, 0, 3}, {4, 0, 3}});
    t->options.mode = PathPlaneMode::Full3D;
    TweenSetup::LookAhead(t, 0.0f);
    // 0.2 is 1.4 units along the 7-unit path, on the leg towards +z; 0.7 is 4.9 units, on the leg
    // towards +x.
    ASSERT_TRUE(ApplyAt(t, 0.2f));
    ExpectNear({0, 0, 1}, ForwardOf(target->TransformGetRotation()));
    ASSERT_TRUE(ApplyAt(t, 0.7f));
    ExpectNear({1, 0, 0}, ForwardOf(target->TransformGetRotation()));
    // At the very end it keeps facing along the last segment.
    ASSERT_TRUE(ApplyAt(t, 1.0f));
    ExpectNear({1, 0, 0}, ForwardOf(target->TransformGetRotation()));
}

TEST_F(PathTweenTest, LookingAheadPastTheEndOfACurveStaysOnItOrWrapsWhenClosed)
{
    const std::vector<Vector3> points = {{0, 0, 4}, {4, 0, 4}, {4, 0, 0}};
    for (bool closed : {false, true})
    {
        DazazEngine::Transform* target = MakeTarget("Curve", {0, 0, 0});
        PathTween* t = MakePathTween(target, PathKind::CatmullRom, points);
        t->options.mode = PathPlaneMode::Full3D;
        TweenSetup::SetPathLocks(t, closed, AxisMask::None, AxisMask::None);
        TweenSetup::LookAhead(t, 0.1f);
        ASSERT_TRUE(t->Initialize());
        TweenPath* path = t->deltaValue;
        const Vector3 at = path->GetPoint(0.95f, false);
        // Position and orientation are set directly instead of through ApplyAt, so that the
        // fraction 0.95 is known exactly and the expected direction can be computed from the same
        // point.
        target->TransformSetPosition(at);
        PathTweenPlugin::Orient(t->options, t, path, 0.95f, at, Tweening::StepNotice::None);
        // Looking 0.1 ahead of 0.95 asks for 1.05. A closed path wraps that round to 0.05; an open
        // one stops just past its end, at 1.00001, which still gives a point to look at.
        const Vector3 look = path->GetPoint(closed ? 0.05f : 1.00001f, false);
        ExpectNear(Normalized(look - at), ForwardOf(target->TransformGetRotation()), closed ? "closed" : "open");
    }
}

TEST_F(PathTweenTest, FacingAPointOrATransformWithACustomForward)
{
    DazazEngine::Transform* target = MakeTarget("Watcher", {0, 0, 0});
    DazazEngine::Transform* watched = MakeTarget("Watched", {5, 0, 0});
    PathTween* t = MakePathTween(target, PathKind::Linear, {{0, 0, 3}, {0, 0, 6}});
    t->options.mode = PathPlaneMode::Full3D;
    TweenSetup::LookAtPoint(t, Vector3{0, 0, 10});
    // The path is 6 units straight along z, so half way the target stands at z = 3 and the point
    // at z = 10 lies straight ahead.
    ASSERT_TRUE(ApplyAt(t, 0.5f));
    ExpectNear({0, 0, 1}, ForwardOf(target->TransformGetRotation()));
    EXPECT_TRUE(t->finalValue->hasLookAtPosition);
    ExpectNear({0, 0, 10}, t->finalValue->lookAtPosition);

    TweenSetup::LookAtObject(t, watched);
    // The new facing takes hold at the next apply, without another start. At elapsed 0 the target
    // is back at the origin and the watched transform at x = 5 lies along +x; its position is also
    // copied into the path.
    ASSERT_TRUE(ApplyAt(t, 0.0f));
    ExpectNear({1, 0, 0}, ForwardOf(target->TransformGetRotation()));
    ExpectNear({5, 0, 0}, t->finalValue->lookAtPosition);

    // Turned a quarter to the right after facing.
    const Vector3 right{1, 0, 0};
    TweenSetup::LookAtObject(t, watched, &right);
    ASSERT_TRUE(ApplyAt(t, 0.0f));
    // Facing +x and then turning a quarter to the right ends at -z, which shows that the custom
    // forward is applied on top of the facing and does not replace it.
    ExpectNear({0, 0, -1}, ForwardOf(target->TransformGetRotation()));

    // Without a live transform to face it writes the identity rotation.
    TweenSetup::LookAtObject(t, static_cast<DazazEngine::Transform*>(nullptr));
    ASSERT_TRUE(ApplyAt(t, 0.0f));
    ExpectNear({0, 0, 1}, ForwardOf(target->TransformGetRotation()));
}

TEST_F(PathTweenTest, OptionSettersStoreOnLiveTweensOnly)
{
    PathTween* t = MakePathTween(MakeTarget("Options", {0, 0, 0}), PathKind::Linear, {{0, 0, 3}});
    // Look-ahead distances of zero or less are raised to 0.0001; larger ones such as 0.3 are
    // stored as given.
    for (const auto& [given, stored] :
         std::vector<std::pair<float, float>>{{0.0f, 0.0001f}, {-1.0f, 0.0001f}, {0.3f, 0.3f}})
    {
        TweenSetup::LookAhead(t, given);
        EXPECT_FLOAT_EQ(t->options.lookAhead, stored) << given;
        EXPECT_EQ(t->options.facing, PathFacing::AlongPath);
    }

    // Neither forward nor up: no custom forward, the old rotation kept.
    const Vector3 zero{0, 0, 0};
    const Vector3 sideways{1, 0, 0};
    TweenSetup::LookAhead(t, 0.3f, &zero, &sideways);
    EXPECT_TRUE(t->options.hasCustomForward);
    // The forward vector was zero, so world forward stands in for it and only the up vector shapes
    // the rotation.
    const Quaternion turned = Quaternion::QuaternionLookRotationUp(Vector3{0, 0, 1}, sideways);
    EXPECT_TRUE(Quaternion::QuaternionEqual(t->options.customForward, turned));
    TweenSetup::LookAtPoint(t, Vector3{1, 2, 3});
    // Without direction vectors only the flag is cleared. The stored rotation stays as it was, so
    // it means something only while the flag is set.
    EXPECT_FALSE(t->options.hasCustomForward);
    EXPECT_TRUE(Quaternion::QuaternionEqual(t->options.customForward, turned));
    EXPECT_EQ(t->options.facing, PathFacing::TowardPosition);

    TweenSetup::SetPathLocks(t, true, AxisMask::X, AxisMask::Z);
    EXPECT_TRUE(t->options.closed);
    // The overload without a closed argument opens the path again; calling it just to change the
    // locks on a closed path would undo the closing.
    TweenSetup::SetPathLocks(t, AxisMask::Y, AxisMask::None);
    EXPECT_FALSE(t->options.closed);
    EXPECT_EQ(t->options.lockPositionAxes, AxisMask::Y);
    EXPECT_EQ(t->options.lockRotationAxes, AxisMask::None);

    Tweening::ValueTween::ReleaseNow(t);
    ASSERT_FALSE(t->alive);
    // Taken after the release, so that whatever releasing does to the options does not count as a
    // store by the setters.
    const Tweening::PathOptions before = t->options;
    EXPECT_EQ(TweenSetup::LookAhead(t, 0.5f), t);
    // The closed flag is passed inverted, so a value stored by mistake would show. The setter
    // still returns the tween, which keeps chained calls working on a released one.
    EXPECT_EQ(TweenSetup::SetPathLocks(t, !before.closed, AxisMask::X, AxisMask::X), t);
    EXPECT_FLOAT_EQ(t->options.lookAhead, before.lookAhead);
    EXPECT_EQ(t->options.closed, before.closed);
    EXPECT_EQ(t->options.lockRotationAxes, before.lockRotationAxes);
}

TEST_F(PathTweenTest, ATargetThatIsNoTransformFailsItsStartUp)
{
    FakeTarget<Vector3> plain;
    TweenPath* path = ro2ded::New<TweenPath>(PathKind::Linear, Points({{0, 0, 3}}), 10);
    PathTween* t = TweenFactory::CreateTyped<Vector3, TweenPath*, Tweening::PathOptions>(
        plain.Reader(), plain.Writer(), path, 1.0f, PathTweenPlugin::Get());
    ASSERT_NE(t, nullptr);
    t->ease = Tweening::EaseKind::Linear;
    // Reading and writing the position would work, since both go to a plain value; it is the type
    // of the target alone that makes the start fail.
    TweenSetup::SetTarget(t, ro2ded::New<System::Object>());
    // In safe mode the tween is refused; nothing escapes into the frame.
    EXPECT_FALSE(t->Initialize());

    // With safe mode off the same failure leaves Initialize as a managed exception. The flag is
    // static, so it has to be switched back on for the checks and tests that follow.
    TweenFactory::safeMode = false;
    t->initialized = false;
    EXPECT_EQ(ManagedRaiseOf([t]() { [[maybe_unused]] const bool started = t->Initialize(); }).className,
              "System.InvalidCastException");
    TweenFactory::safeMode = true;

    // Without a target the path moves and no facing is asked for.
    TweenSetup::SetTarget(t, nullptr);
    // The failed starts must not count: with the flag cleared, the next apply goes through the
    // start-up again.
    t->initialized = false;
    ASSERT_TRUE(ApplyAt(t, 0.5f));
    ExpectNear({0, 0, 1.5f}, plain.value);
}

TEST_F(PathTweenTest, FramesCarryTransformsAlongThreeWaypointsFacingAlongThePathIn3DAnd2D)
{
    DazazEngine::Transform* target = MakeTarget("Traveller", {0, 0, 0});
    PathTween* t = MakePathTween(target, PathKind::Linear, {{0, 0, 3}, {4, 0, 3}}, 0.7f);
    t->options.mode = PathPlaneMode::Full3D;
    TweenSetup::LookAhead(t, 0.0f);
    // Kept in a local because the finished tween drops its own reference, and the path is still
    // inspected at the end.
    TweenPath* path = t->finalValue;
    // Two flat travellers up the y axis and then towards smaller x.
    DazazEngine::Transform* topDown = MakeTarget("TopDown", {0, 0, 0});
    DazazEngine::Transform* sideways = MakeTarget("SideScroller", {0, 0, 0});
    for (auto [target2D, mode] :
         {std::pair{topDown, PathPlaneMode::TopDown2D}, std::pair{sideways, PathPlaneMode::SideScroller2D}})
    {
        PathTween* flat = MakePathTween(target2D, PathKind::Linear, {{0, 3, 0}, {-4, 3, 0}}, 0.7f);
        // These two would report into the same list as the first tween and spoil its expected
        // order.
        flat->waypointHandler = nullptr;
        flat->options.mode = mode;
        TweenSetup::LookAhead(flat, 0.0f);
    }
    const auto expectTurned = [](DazazEngine::Transform* target2D, Vector3 euler, const char* what)
    {
        const Quaternion expected = Quaternion::QuaternionEuler(euler.x, euler.y, euler.z);
        EXPECT_GT(std::fabs(Quaternion::QuaternionDot(expected, target2D->TransformGetRotation())), 0.9999f) << what;
    };
    // Ten frames are 0.2 of 0.7 seconds, about 2 of 7 units, so all three travellers are still on
    // their first leg.
    for (int i = 0; i < 10; ++i)
        Frame();
    expectTurned(topDown, {0, 0, 90}, "top-down, going up");
    expectTurned(sideways, {0, 0, 90}, "side-scroller, going up");
    const Vector3 midway = target->TransformGetPosition();
    EXPECT_NEAR(midway.x, 0.0f, 1e-4f);
    // A loose bound, so that the check does not depend on which frame the tween first advances in.
    EXPECT_GT(midway.z, 0.5f);
    ExpectNear({0, 0, 1}, ForwardOf(target->TransformGetRotation()));
    EXPECT_EQ(Waypoints(), std::vector<int32_t>({0}));
    // Thirty more frames bring the total to 0.8 seconds, past the duration, so the tweens finish
    // and are released by the loop itself.
    for (int i = 0; i < 30; ++i)
        Frame();
    ExpectNear({4, 0, 3}, target->TransformGetPosition());
    ExpectNear({1, 0, 0}, ForwardOf(target->TransformGetRotation()));
    expectTurned(topDown, {0, 0, 180}, "top-down, going left");
    expectTurned(sideways, {0, 180, 0}, "side-scroller, going left");
    ExpectNear({-4, 3, 0}, sideways->TransformGetPosition());
    EXPECT_EQ(Waypoints(), std::vector<int32_t>({0, 1, 2}));
    EXPECT_FALSE(t->alive);
    // Counts the two flat tweens as well: all three have finished.
    EXPECT_EQ(TweenScheduler::activeCount, 0);
    // Released, the tween let go of its path and the path of its tables.
    EXPECT_EQ(t->finalValue, nullptr);
    EXPECT_EQ(path->waypoints, nullptr);
    EXPECT_EQ(path->timesTable, nullptr);
    EXPECT_FALSE(path->finalized);
}
} // namespace path_tween_plugin_tests

namespace path_tween_plugin_tests
{
TEST_F(PathTweenTest, SeekingAWaypointClampsTheIndexAndMirrorsComingBackInPingPong)
{
    DazazEngine::Transform* target = MakeTarget("Seeker", {0, 0, 0});
    PathTween* t = MakePathTween(target, PathKind::Linear, {{1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}});
    // Ping-pong loops show the same waypoint at two different times, once on the way out and once
    // on the way back, so a seek has to take the current loop into account.
    TweenSetup::SetLoops(t, 4, Tweening::LoopMode::PingPong);
    struct Case
    {
        int32_t waypoint;
        float x;
    };
    // Waypoint 0 is the start the path places before the given points. The
    // last waypoint is the end of the first loop; the seek after it stays
    // in that loop.
    for (const Case c : {Case{99, 4.0f}, Case{-1, 0.0f}, Case{2, 2.0f}, Case{4, 4.0f}, Case{0, 0.0f}})
    {
        // Seeking also initialises a tween that has not started. Index 99 is held at the last
        // waypoint, 4, and -1 at the first, 0.
        Tweening::TweenControl::SeekWaypoint(t, c.waypoint);
        EXPECT_TRUE(t->initialized);
        EXPECT_NEAR(target->TransformGetPosition().x, c.x, 1e-4f) << c.waypoint;
        EXPECT_LE(Tweening::TweenControl::GetElapsed(t), 1.0f) << c.waypoint;
    }
    // 1.5 is half way through the second loop, which runs backwards. Waypoint 1 lies a quarter
    // along the path, so on the way back it is reached at 1 - 0.25 = 0.75, and the finished loop
    // stays counted.
    Tweening::TweenControl::Seek(t, 1.5f);
    Tweening::TweenControl::SeekWaypoint(t, 1);
    EXPECT_EQ(t->loopsDone, 1);
    EXPECT_NEAR(t->loopPosition, 0.75f, 1e-4f);
    EXPECT_NEAR(target->TransformGetPosition().x, 1.0f, 1e-4f) << "the way back shows waypoint 1 again";
}

TEST_F(PathTweenTest, SeekingAWaypointOfAPathWithoutLengthGoesToTheStart)
{
    DazazEngine::Transform* target = MakeTarget("Standing", {1, 0, 0});
    PathTween* t = MakePathTween(target, PathKind::Linear, {{1, 0, 0}});
    // Moves the tween off its start first, so that the return to position 0 can be told from never
    // having moved.
    Tweening::TweenControl::Seek(t, 0.5f);
    Tweening::TweenControl::SeekWaypoint(t, 0);
    EXPECT_EQ(t->loopPosition, 0.0f);
    EXPECT_EQ(t->loopsDone, 0);
    const Vector3 at = target->TransformGetPosition();
    // On a path of length zero the waypoint's share of the length is 0 / 0; a NaN from that would
    // end up in the transform.
    EXPECT_TRUE(std::isfinite(at.x) && std::isfinite(at.y) && std::isfinite(at.z));
}

TEST_F(PathTweenTest, PathQueriesAnswerOnceThePathHasItsLengths)
{
    DazazEngine::Transform* target = MakeTarget("Queried", {0, 0, 0});
    PathTween* t = MakePathTween(target, PathKind::Linear, {{4, 0, 0}, {4, 3, 0}});
    // Raised so that the warnings counted below are logged.
    Tweening::TweenDebug::verbosity = 2;
    {
        // The path has not been started and knows no lengths yet. The three queries answer with
        // -1, null and the zero vector, and each leaves one warning. The inner scope ends this
        // capture before the next one begins.
        LogCapture log;
        EXPECT_EQ(Tweening::TweenControl::GetPathLength(t), -1.0f);
        EXPECT_EQ(Tweening::TweenControl::GetPathDrawPoints(t), nullptr);
        ExpectNear({0, 0, 0}, Tweening::TweenControl::GetPathPoint(t, 0.5f));
        EXPECT_EQ(log.CountMessages("no lengths", kLogTypeWarning), 3);
    }
    Tweening::TweenControl::InitializeNow(t);
    EXPECT_FLOAT_EQ(Tweening::TweenControl::GetPathLength(t), 7.0f);
    // Fractions outside 0 to 1 are held at the ends: 1.7 gives the last point and -3 the first.
    ExpectNear(Tweening::TweenControl::GetPathPoint(t, 1.0f), Tweening::TweenControl::GetPathPoint(t, 1.7f));
    ExpectNear({4, 3, 0}, Tweening::TweenControl::GetPathPoint(t, 1.7f));
    ExpectNear({0, 0, 0}, Tweening::TweenControl::GetPathPoint(t, -3.0f));
    // A linear path needs no sampling; its draw points are the waypoints themselves.
    EXPECT_EQ(PointsOf(Tweening::TweenControl::GetPathDrawPoints(t)), PointsOf(t->finalValue->waypoints));

    FakeTarget<float> value;
    auto* other = MakeTyped<float, float, Tweening::FloatOptions>(value, 1.0f);
    LogCapture log;
    // A tween of another type is answered like a path that is not ready, with -1, and the seek
    // leaves its position alone. Each call warns once.
    EXPECT_EQ(Tweening::TweenControl::GetPathLength(other), -1.0f);
    Tweening::TweenControl::SeekWaypoint(other, 1);
    EXPECT_EQ(log.CountMessages(" path", kLogTypeWarning), 2);
    EXPECT_EQ(other->loopPosition, 0.0f);
}

// The sampled points of a curve come back in one array: a subdivision count
// whose points would not fit is refused with one warning, and counts up to
// the limit sample as asked.
TEST_F(PathTweenTest, CurveDrawPointsBeyondWhatFitsAreRefused)
{
    DazazEngine::Transform* target = MakeTarget("Sampled", {0, 0, 0});
    PathTween* t = MakePathTween(target, PathKind::CatmullRom, {{4, 0, 0}, {4, 3, 0}});
    Tweening::TweenControl::InitializeNow(t);
    const int32_t waypoints = t->finalValue->waypoints->get_Length();
    // The largest count whose points, subdivisions x waypoints + 1, fit in 2^20. The path has 3
    // waypoints with the start it added, so the limit is 1048575 / 3 = 349525 and the largest
    // array has exactly 1048576 points.
    const int32_t most = ((1 << 20) - 1) / waypoints;
    EXPECT_EQ(Tweening::TweenControl::GetPathDrawPoints(t, 4)->get_Length(), 4 * waypoints + 1);
    EXPECT_EQ(Tweening::TweenControl::GetPathDrawPoints(t, most)->get_Length(), most * waypoints + 1);
    struct Case
    {
        int32_t asked;
        std::string shown;
    };
    // The first case is one past the limit. The second would give 6000000000 points and not fit an
    // int32 at all, so the count must be refused before such a product is formed. The expected
    // text shows 349526 in full but 2000000000 in exponent form.
    for (const Case& c : {Case{most + 1, std::to_string(most + 1)}, Case{2000000000, "2e+09"}})
    {
        LogCapture log;
        EXPECT_EQ(Tweening::TweenControl::GetPathDrawPoints(t, c.asked), nullptr) << c.asked;
        EXPECT_EQ(log.CountMessages("TweenControl.GetPathDrawPoints(subdivisionsPerSegment): " + c.shown +
                                        " is not finite and at most " + std::to_string(most),
                                    kLogTypeWarning),
                  1)
            << c.asked;
    }
}
} // namespace path_tween_plugin_tests
