// The camera path animator: play modes, point events, events and delays
// in order, and a camera moved along the default square frame by frame.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Input/InputManager.h"
#include "game/Motion/BezierCameraPath.h"
#include "game/Motion/CameraPathAnimator.h"
#include "game/Motion/CameraPathEventTrack.h"
#include "game/Motion/CameraPathMarker.h"
#include "game/Motion/CameraPathWeightTrack.h"
#include "game/Motion/tests/MotionWorldTest.h"
#include "managed/engine/Camera.h"
#include "managed/engine/Transform.h"
#include "platform/ro2ded/System/String.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SettableScreen.h"
#include "tests/support/SettableTimeManager.h"

namespace camera_path_animator_tests
{
using DazazEngine::Quaternion;
using DazazEngine::Vector3;

// One list shared by the recorder's handlers and the tests. It is static, so entries outlast a
// test; SetUp clears it, and tests that check several cases clear it between them.
std::vector<std::string>& Calls()
{
    static std::vector<std::string> calls;
    return calls;
}

// A managed object the delegates can be bound to. Each handler appends a text line, so a single
// vector comparison checks which events fired, with what argument and in what order.
struct AnimatorRecorder : System::Object
{
    void OnTurned() { Calls().push_back("turned"); }
    void OnLooped() { Calls().push_back("looped"); }
    void OnFinished() { Calls().push_back("finished"); }
    void OnStarted() { Calls().push_back("started"); }
    void OnPoint(int32_t i) { Calls().push_back("point " + std::to_string(i)); }
    void OnCustom(System::String* name) { Calls().push_back("event " + name->ToUtf8()); }
    // std::to_string writes a float with six decimals, so a delay of 2 is recorded as "delay
    // 2.000000".
    void OnDelay(float seconds) { Calls().push_back("delay " + std::to_string(seconds)); }
    static void DefineClass(ro2ded::ClassBuilder<AnimatorRecorder>& c)
    {
        c.Name("CameraPathAnimatorTests.dll", "", "AnimatorRecorder").Constructor<>();
    }
};

class CameraPathAnimatorTest : public MotionWorldTest
{
protected:
    static void SetUpTestSuite()
    {
        MotionWorldTest::SetUpTestSuite();
        // The recorder's class is defined by the registered callback, so registering has to come
        // before OpenAssembly and before the first New<AnimatorRecorder>.
        ro2ded::RegisterAssembly("CameraPathAnimatorTests.dll", [] { ro2ded::DefineClasses<AnimatorRecorder>(); });
        ASSERT_NE(nullptr, ro2ded::OpenAssembly("CameraPathAnimatorTests.dll"));
    }
    void SetUp() override
    {
        MotionWorldTest::SetUp();
        m_Clock = std::make_unique<SettableTimeManager>();
        Calls().clear();
        m_Path = AddTo<BezierCameraPath>("Path");
        // Awake is run by hand before the animator is added, because the animator hooks its
        // handlers onto the path when it is enabled.
        m_Path->Awake();
        m_Animator = m_Path->get_gameObject()->AddComponent<CameraPathAnimator>();
        m_Recorder = ro2ded::New<AnimatorRecorder>();
        m_Animator->PingPongTurned = CameraPathAnimatorEvent::Create(m_Recorder, &AnimatorRecorder::OnTurned);
        m_Animator->Looped = CameraPathAnimatorEvent::Create(m_Recorder, &AnimatorRecorder::OnLooped);
        m_Animator->Finished = CameraPathAnimatorEvent::Create(m_Recorder, &AnimatorRecorder::OnFinished);
        m_Animator->Started = CameraPathAnimatorEvent::Create(m_Recorder, &AnimatorRecorder::OnStarted);
        m_Animator->PointReachedIndex = CameraPathPointReached::Create(m_Recorder, &AnimatorRecorder::OnPoint);
        m_Mover = ro2ded::New<DazazEngine::GameObject>(System::String::New("mover"))->get_transform();
        // The mover is a bare object with no camera; tests that need one pass their own object to
        // SetAnimationObject.
        m_Animator->SetAnimationObject(m_Mover);
    }

    void TearDown() override
    {
        // The clock goes before the base fixture is torn down, the reverse of the order in SetUp.
        m_Clock.reset();
        MotionWorldTest::TearDown();
    }
    // Sets the time step and runs no component. A test then calls the animator itself or lets
    // m_World.Frame run the player loop.
    void Frame(double dt) { m_Clock->Frame(dt); }

    std::unique_ptr<SettableTimeManager> m_Clock;
    BezierCameraPath* m_Path = nullptr;
    CameraPathAnimator* m_Animator = nullptr;
    AnimatorRecorder* m_Recorder = nullptr;
    DazazEngine::Transform* m_Mover = nullptr;
};

// A frame of 0.1 s over an animationTime of 1 s is a step of 0.1, which from 0.95 would pass the
// end. The whole step is then taken back from 1, giving 0.9; mirroring the overshoot of 0.05 would
// give 0.95. lastPercentage becomes 1, so the next crossing check starts at the turn.
TEST_F(CameraPathAnimatorTest, PingPongTurnsAtTheEndWithinOneStep)
{
    Frame(0.1);
    m_Animator->playMode = CameraPathAnimator::kPingPong;
    m_Animator->animationTime = 1.0f;
    m_Animator->percentage = 0.95f;
    m_Animator->AdvanceTime(true);
    EXPECT_FLOAT_EQ(m_Animator->percentage, 0.9f);
    EXPECT_EQ(m_Animator->pingPongDirection, -1.0f);
    EXPECT_EQ(m_Animator->lastPercentage, 1.0f);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"turned"}));
}

// Each row starts on the end its mode runs into. The loops wrap to the other end and still take
// the step of 0.1, giving 0 + 0.1 or 1 - 0.1; the one-way modes stay where they are, stop and
// report "finished".
TEST_F(CameraPathAnimatorTest, PlayModesAtTheirEnds)
{
    struct Case
    {
        int32_t mode;
        float start, end;
        bool playing;
        const char* event;
    };
    Frame(0.1);
    for (const Case& c : {Case{CameraPathAnimator::kLoop, 1.0f, 0.1f, true, "looped"},
                          Case{CameraPathAnimator::kReverseLoop, 0.0f, 0.9f, true, "looped"},
                          Case{CameraPathAnimator::kForward, 1.0f, 1.0f, false, "finished"},
                          Case{CameraPathAnimator::kReverse, 0.0f, 0.0f, false, "finished"}})
    {
        Calls().clear();
        // Set again for each row, since the one-way modes leave it false.
        m_Animator->isPlaying = true;
        m_Animator->playMode = c.mode;
        m_Animator->animationTime = 1.0f;
        m_Animator->percentage = m_Animator->lastPercentage = c.start;
        m_Animator->AdvanceTime(true);
        EXPECT_FLOAT_EQ(m_Animator->percentage, c.end) << c.mode;
        EXPECT_EQ(m_Animator->isPlaying, c.playing) << c.mode;
        EXPECT_EQ(Calls(), (std::vector<std::string>{c.event})) << c.mode;
    }
    // Facing a target from the path, time never moves the percentage.
    m_Animator->playMode = CameraPathAnimator::kForward;
    m_Animator->orientationMode = CameraPathAnimator::kFaceTargetFromPath;
    m_Animator->percentage = 0.5f;
    m_Animator->AdvanceTime(true);
    EXPECT_EQ(m_Animator->percentage, 0.5f);
}

// Point 1 lies between 0.3 and 0.4. The first move, from 0.9996 to 0.0005, spans nearly the whole
// path and counts as a wrap, so it reports nothing. Going on to 0.4 crosses point 1 forwards, and
// returning to 0.3 crosses it backwards.
TEST_F(CameraPathAnimatorTest, PointEventsFireOnCrossingsButNotOnAWrap)
{
    m_Animator->lastPercentage = 0.9996f;
    m_Animator->percentage = 0.0005f;
    m_Animator->CheckPointEvents();
    EXPECT_TRUE(Calls().empty());
    // The check moves lastPercentage up even when no event fires; otherwise the next check would
    // still measure from 0.9996.
    EXPECT_EQ(m_Animator->lastPercentage, 0.0005f);
    m_Animator->percentage = 0.4f;
    m_Animator->CheckPointEvents();
    m_Animator->percentage = 0.3f;
    m_Animator->CheckPointEvents();
    EXPECT_EQ(Calls(), (std::vector<std::string>{"point 1", "point 1"}));
}

TEST_F(CameraPathAnimatorTest, PlayStartsOnlyFromTheStartAndReverseSwapsModes)
{
    m_Animator->percentage = 0.4f;
    m_Animator->Play();
    EXPECT_TRUE(m_Animator->isPlaying);
    // Resuming midway sets lastPercentage to the current place, so the points before 0.4 are not
    // reported as crossed.
    EXPECT_EQ(m_Animator->lastPercentage, 0.4f);
    EXPECT_TRUE(Calls().empty());
    m_Animator->percentage = 0.0f;
    m_Animator->Play();
    EXPECT_EQ(Calls(), (std::vector<std::string>{"started"}));
    m_Animator->playMode = CameraPathAnimator::kLoop;
    m_Animator->Reverse();
    EXPECT_EQ(m_Animator->playMode, CameraPathAnimator::kReverseLoop);
    m_Animator->Reverse();
    EXPECT_EQ(m_Animator->playMode, CameraPathAnimator::kLoop);
    // The loop modes swap with their reverse twin, while ping-pong shows its reversal through
    // IsReversed and IsPingPongForward. Two reversals restore the starting direction in both.
    m_Animator->playMode = CameraPathAnimator::kPingPong;
    m_Animator->Reverse();
    EXPECT_TRUE(m_Animator->IsReversed());
    m_Animator->Reverse();
    EXPECT_TRUE(m_Animator->IsPingPongForward());
}

TEST_F(CameraPathAnimatorTest, EventsFireBeforeDelaysAndAZeroDelayPauses)
{
    // The animator registered its handlers when it was enabled.
    m_Path->eventList->AddEventListener(CameraPathEventCallback::Create(m_Recorder, &AnimatorRecorder::OnCustom));
    // The same handler is bound to the path's list and to the animator's relay, so one key yields
    // two "event cue" entries. The delay has a recorder on the path's list alone and appears once.
    m_Animator->CustomEvent = CameraPathEventCallback::Create(m_Recorder, &AnimatorRecorder::OnCustom);
    m_Path->delayList->AddValueListener(CameraPathWeightCallback::Create(m_Recorder, &AnimatorRecorder::OnDelay));
    CameraPathMarker* point = m_Path->points->get_Item(1);
    CameraPathEventKey* event = m_Path->eventList->CreateOnMarker(point);
    event->argument = System::String::New("cue");
    CameraPathWeightKey* delay = m_Path->delayList->CreateOnMarker(point);
    delay->value = 2.0f;
    m_Animator->isPlaying = true;
    // Both tracks start just before the point, so the coming move crosses it. The move must stay
    // short, because a weight track takes one of more than a tenth of the path as a jump and calls
    // nothing back.
    m_Path->eventList->lastPosition = m_Path->delayList->lastPosition = 0.3f;
    // A marker's percent is measured along the curve, while percentage is normalised, so it is
    // converted first. The added 0.001 puts the play head just past the key.
    m_Animator->percentage = m_Path->CurveToNormalisedPercent(point->percent) + 0.001f;
    m_Animator->UpdateAnimation();
    // The path's own listeners, then the animator's relays: the event, then the delay.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"event cue", "event cue", "delay 2.000000"}));
    // The animator's own handler has stored the key's value as the seconds left to wait. A value
    // of zero, sent next, clears isPlaying instead of starting a countdown.
    EXPECT_EQ(m_Animator->delayRemaining, 2.0f);
    m_Animator->OnDelay(0.0f);
    EXPECT_FALSE(m_Animator->isPlaying);
}

TEST_F(CameraPathAnimatorTest, AMissingObjectStopsTheAnimation)
{
    m_Animator->SetAnimationObject(nullptr);
    m_Animator->isPlaying = true;
    // A start away from 0 shows that the failed update rewinds the animation as well as stopping
    // it.
    m_Animator->percentage = 0.5f;
    LogCapture log;
    m_Animator->UpdateAnimation();
    EXPECT_FALSE(m_Animator->isPlaying);
    EXPECT_EQ(m_Animator->percentage, 0.0f);
    EXPECT_EQ(log.CountMessages("has no object to animate", kLogTypeError), 1);
}

TEST_F(CameraPathAnimatorTest, ACameraFollowsTheSquareFrameByFrame)
{
    auto* cameraObject = ro2ded::New<DazazEngine::GameObject>(System::String::New("camera"));
    auto* camera = cameraObject->AddComponent<DazazEngine::Camera>();
    m_Animator->SetAnimationObject(cameraObject->get_transform());
    // Found from the Camera component when the object is set. The field of view checked at the end
    // depends on it.
    ASSERT_TRUE(m_Animator->isCamera);
    m_Animator->speed = 40.0f;
    m_Animator->Play();
    int32_t frames = 0;
    // The cap of 1000 ends the test if the animation never finishes.
    while (m_Animator->isPlaying && frames < 1000)
    {
        // Read before the frame, because LateUpdate places the camera at the current percentage
        // and then advances it. Reading it afterwards would compare against the next frame's
        // place.
        const float at = m_Animator->percentage;
        Frame(0.05);
        m_Animator->LateUpdate();
        const Vector3 placed = cameraObject->get_transform()->TransformGetPosition();
        ASSERT_EQ(placed, m_Path->PositionAt(at)) << frames;
        // Normalised, the place lies on the stored samples' polyline.
        const int32_t i = m_Path->SampleIndexRounded(m_Path->CurveToNormalisedPercent(m_Path->NormalisePercent(at)));
        // The index is rounded to a nearby sample, so the camera may sit between samples; a
        // hundredth of the path's length covers that gap.
        ASSERT_LT(Vector3::Vector3Distance(placed, (*m_Path->samplePositions)[i]), m_Path->totalLength / 100.0f);
        ++frames;
    }
    // The duration follows from length and speed: a path of 400 units at 40 units a second would
    // take 10 s, or 200 frames of 0.05 s.
    EXPECT_FLOAT_EQ(m_Animator->animationTime, m_Path->totalLength / 40.0f);
    // One path length at 40 units a second in 0.05 s frames, plus the end frame.
    EXPECT_NEAR(frames, m_Path->totalLength / 40.0f / 0.05f + 1.0f, 2.0f);
    EXPECT_EQ(Calls().back(), "finished");
    // The last frame still places the camera and sets its lens at 1 before the play ends.
    EXPECT_FLOAT_EQ(camera->get_fieldOfView(), m_Path->FieldOfViewAt(1.0f));
}

TEST_F(CameraPathAnimatorTest, PlayerLoopFramesCarryTheCameraAlongTheSquare)
{
    // A second path whose animator starts playing by itself in its first frame.
    auto* go = ro2ded::New<DazazEngine::GameObject>(System::String::New("Flight"));
    BezierCameraPath* path = go->AddComponent<BezierCameraPath>();
    auto* cameraObject = ro2ded::New<DazazEngine::GameObject>(System::String::New("camera"));
    cameraObject->AddComponent<DazazEngine::Camera>();
    CameraPathAnimator* animator = go->AddComponent<CameraPathAnimator>();
    animator->SetAnimationObject(cameraObject->get_transform());
    animator->speed = 80.0f;
    std::vector<float> seen;
    // Frame 0 must run whatever isPlaying says, because the animator starts itself during that
    // frame. Its position is left unchecked for the same reason.
    for (int frame = 0; frame < 200 && (frame == 0 || animator->isPlaying); ++frame)
    {
        const float at = animator->percentage;
        Frame(0.05);
        m_World.Frame(0.05);
        if (frame > 0)
        {
            ASSERT_EQ(cameraObject->get_transform()->TransformGetPosition(), path->PositionAt(at)) << frame;
        }
        seen.push_back(animator->percentage);
    }
    // Guards seen.back() against an empty list and shows that the flight took more than a few
    // frames.
    ASSERT_GT(seen.size(), 10u);
    EXPECT_EQ(seen.back(), 1.0f);
    EXPECT_FALSE(animator->isPlaying);
    EXPECT_TRUE(cameraObject->get_transform()->TransformGetPosition() == path->PositionAt(1.0f));
}
// Facing a target from the path: each frame the mover looks at the target
// from the path's point nearest it, whatever the mover's own place.
TEST_F(CameraPathAnimatorTest, FramesFacingATargetLookFromThePathsNearestPoint)
{
    auto* target = ro2ded::New<DazazEngine::GameObject>(System::String::New("target"))->get_transform();
    target->TransformSetPosition(m_Path->PositionAt(0.5f) + Vector3{0, 5, 0});
    m_Animator->orientationMode = CameraPathAnimator::kFaceTargetFromPath;
    m_Animator->orientationTarget = target;
    m_Animator->speed = 20.0f;
    m_Animator->Play();
    for (int frame = 0; frame < 5; ++frame)
    {
        Frame(0.05);
        m_World.Frame(0.05);
        // Worked out from the target's place alone; the mover's position takes no part in the
        // expected direction.
        const Vector3 from = m_Path->PositionAt(m_Path->NearestPercent(target->TransformGetPosition()));
        const Vector3 expected = (target->TransformGetPosition() - from).Vector3Normalized();
        const Vector3 forward = m_Mover->TransformGetForward();
        // Both vectors have length one, so the dot product is the cosine of the angle between
        // them. The tolerance of 1e-4 allows about 0.8 degrees.
        EXPECT_NEAR(1.0f, Vector3::Vector3Dot(expected, forward), 1e-4f) << frame;
    }
}
// Looking by mouse: each frame the mover faces along the path turned by the
// pointer's place on the screen, the pitch held to the animator's limits.
TEST_F(CameraPathAnimatorTest, FramesLookingByMouseTurnTheMoverByThePointer)
{
    SettableScreen screen(200, 100);
    InputManager* input = CreateObject<InputManager>();
    input->Reset();
    // The animator reads the pointer through the manager table, so the test's own input manager is
    // installed there.
    SetManagerPtrInContext(kInputManager, input);
    m_Animator->orientationMode = CameraPathAnimator::kMouseLook;
    m_Animator->minimumPitch = -30.0f;
    m_Animator->speed = 20.0f;
    m_Animator->Play();
    struct Case
    {
        float x, y;       // the pointer, in pixels from the bottom left
        float pitch, yaw; // degrees
    };
    // Yaw is (x / 200 - 0.5) * 180 and pitch is (0.5 - y / 100) * 180. For {50, 40} that is -45
    // and 18. For {150, 75} the pitch would be -45 and is held to -30.
    const Case cases[] = {
        {100, 50, 0, 0},    {200, 0, 90, 90},  {0, 100, -30, -90}, // -90 held to the minimum
        {150, 75, -30, 45}, {50, 40, 18, -45},
    };
    for (const Case& c : cases)
    {
        input->SetMousePosition({c.x, c.y});
        const float at = m_Animator->percentage;
        Frame(0.05);
        m_World.Frame(0.05);
        // The pointer's turn stands on the right, so it is applied in the frame of the path's
        // direction and not about the world axes.
        const Quaternion expected = Quaternion::QuaternionLookRotation(m_Path->DirectionAt(at)) *
                                    Quaternion::QuaternionEuler(c.pitch, c.yaw, 0.0f);
        // A quaternion and its negative are the same rotation, so the sign of the dot product is
        // dropped.
        EXPECT_NEAR(1.0f, std::fabs(Quaternion::QuaternionDot(expected, m_Mover->TransformGetRotation())), 1e-5f)
            << c.x << "," << c.y;
    }
    // Without a mover the look is the identity and the frame stops the play.
    m_Animator->SetAnimationObject(nullptr);
    EXPECT_EQ(Quaternion::QuaternionDot(Quaternion::identity(), m_Animator->MouseLook()), 1.0f);
    // The table's entry is cleared before the manager is deleted, so that it never points at a
    // freed object.
    SetManagerPtrInContext(kInputManager, nullptr);
    ::Object::Delete(input);
}
} // namespace camera_path_animator_tests
