// The driver on its persistent object, ticked by player-loop frames over a
// time manager on a scripted clock: a float tween made through the creation steps
// reaches its end value and returns to its pool; global and engine time
// scales; duplicates; the wait coroutines; typed tweens of a transform and
// of a managed object's field moved by frames; the look-at start-up.
#include <gtest/gtest.h>

#include <limits>

#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/PlayerLoop/InstallPlayerLoopHooks.h"
#include "Runtime/PlayerLoop/PlayerLoop.h"
#include "Runtime/PlayerLoop/PlayerLoopHooks.h"
#include "Runtime/core/strings/StringUtility.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"
#include "managed/engine/Component.h"
#include "managed/engine/Object.h"
#include "managed/engine/Transform.h"
#include "platform/ro2ded/System/Type.h"
#include "plugins/Tweening/ColorPlugins.h"
#include "plugins/Tweening/RotationTweenPlugin.h"
#include "plugins/Tweening/TweenDriver.h"
#include "plugins/Tweening/TweenPath.h"
#include "plugins/Tweening/TweenSettingsAsset.h"
#include "plugins/Tweening/TweenSetup.h"
#include "plugins/Tweening/VectorPlugins.h"
#include "plugins/Tweening/tests/TweenTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SceneWorld.h"
#include "tests/support/ScriptWorld.h"
#include "tests/support/ScriptedClock.h"

namespace tween_driver_tests
{
using namespace tween_test_support;
using Tweening::TweenDriver;
using Tweening::TweenFactory;
using Tweening::TweenScheduler;
using Tweening::UpdateChannel;

// A managed object with a colour field, as game scripts keep them.
struct ColourHolder : System::Object
{
    // The fade test reads and writes this field through lambdas, and also writes to it from
    // outside while the tween runs.
    DazazEngine::Color colour{};
    // Describes the type to the managed runtime: the assembly, namespace and class name, and the
    // field with its member pointer.
    static void DefineClass(ro2ded::ClassBuilder<ColourHolder>& c)
    {
        c.Name("tweening_tests.dll", "TweeningTests", "ColourHolder").Field("colour", &ColourHolder::colour);
    }
};

// Copies the components from the engine's native vector to the managed one, for readers that must
// return the managed type.
DazazEngine::Vector3 ToManaged(const Vector3f& v)
{
    return {v.x, v.y, v.z};
}

// Gives each test a started world, a time manager on a scripted clock and an installed driver.
// Frame moves the clock and runs the player loop, whose hooks lead to the driver and so to the
// scheduler. SetUp replaces several process-wide settings, which TearDown must put back for the
// tests that follow.
class TweenDriverTest : public ::testing::Test
{
protected:
    // The managed runtime is started once for the whole suite, while the world is started and
    // stopped around each test.
    static void SetUpTestSuite() { ASSERT_TRUE(ScriptWorld::StartRuntime("tweening_tests")); }
    void SetUp() override
    {
        // Comes first, so that tweens, pools and settings left by an earlier test do not reach
        // this one.
        ResetLibraryState();
        m_World.Start();
        m_Time = CreateObject<TimeManager>();
        m_Time->Reset();
        m_Time->ResetTime(true);
        // The manager goes into the context before any frame runs, because the player loop finds
        // it there.
        SetManagerPtrInContext(kTimeManager, m_Time);
        // Past the skipped first frame and the default-delta frame.
        for (int i = 0; i < 2; ++i)
        {
            ScriptedClock::now += 0.1;
            m_Time->Update();
        }
        // Taken before the next calls overwrite them; TearDown writes these saved values back.
        m_SavedHooks = GetPlayerLoopHooks();
        m_SavedRendering = IsFrameRenderingEnabled();
        InstallPlayerLoopHooks();
        SetFrameRenderingEnabled(false);
        // Install keeps a driver that is already registered, so the pointer is cleared to get a
        // new one in this test's world.
        TweenFactory::driver = nullptr;
        TweenDriver::Install();
    }
    void TearDown() override
    {
        TweenDriver::Uninstall();
        // One more frame while the hooks are still in place, so that work the uninstall leaves to
        // the player loop can still run.
        Frame();
        GetPlayerLoopHooks() = m_SavedHooks;
        // InstallPlayerLoopHooks also gave the graphics device its hook
        // installer; a device a later test makes must not hook into the loop.
        SetPlayerLoopHookInstaller(nullptr);
        SetFrameRenderingEnabled(m_SavedRendering);
        // The context lets go of the manager before it is deleted, so it never holds a pointer to
        // freed memory.
        SetManagerPtrInContext(kTimeManager, nullptr);
        Object::Delete(m_Time);
        m_World.Stop();
        ResetLibraryState();
    }

    // One player frame, dt seconds later on the wall clock.
    void Frame(double dt = 0.02)
    {
        // The clock moves before the loop runs, so this same frame sees dt as its time step. The
        // default of 0.02 makes fifty frames a second.
        ScriptedClock::now += dt;
        PlayerLoop();
    }

    // Through the two creation steps: taken from the pool, then set up.
    static FloatTween* MakeTween(Tweening::ValueReader<float>* reader, Tweening::ValueWriter<float>* writer, float end,
                                 float duration)
    {
        // The record comes from the pool if one of the same three types is waiting there; it has
        // no reader, writer or end value of its own until Setup has run.
        FloatTween* t = TweenScheduler::AcquireValueTween<float, float, TestFloatOptions>();
        TestFloatPlugin* plugin = ro2ded::New<TestFloatPlugin>();
        auto setup = &Tweening::ValueTween::Setup<float, float, TestFloatOptions>;
        // EXPECT is used because googletest's ASSERT macros work only in functions that return
        // void.
        EXPECT_TRUE(setup(t, reader, writer, end, duration, static_cast<FloatTween::Plugin*>(plugin)));
        // With linear easing the value follows time in proportion, so the tests can work out
        // expected values by hand.
        t->ease = Tweening::EaseKind::Linear;
        return t;
    }

    // Starts the scripted time at ten seconds. As the first member it is built before the others
    // and destroyed after them.
    ScriptedClock m_Clock{10.0};
    PlayerLoopHooks m_SavedHooks{};
    bool m_SavedRendering = true;
    ScriptWorld m_World;
    // Owned by the fixture: made in SetUp, deleted in TearDown.
    TimeManager* m_Time = nullptr;
};

// x goes from 1 to 5 in one second. 25 frames of 0.02 are half of that and give 1 + 4 * 0.5 = 3;
// 30 more bring the time to 1.1 seconds, past the end.
TEST_F(TweenDriverTest, FramesCarryATransformsXToItsEndAndTheTweenBackToThePool)
{
    ASSERT_NE(TweenFactory::driver, nullptr);
    EXPECT_STREQ(TweenFactory::driver->get_gameObject()->get_name()->ToUtf8().c_str(), TweenDriver::kObjectName);
    GameObjectFactory objects;
    Transform* transform = objects.Make("Moved")->GetTransform();
    transform->SetLocalPosition(Vector3f(1.0f, 2.0f, 3.0f));
    auto* reader = Tweening::ValueReader<float>::FromLambda([transform]() { return transform->GetLocalPosition().x; });
    auto* writer = Tweening::ValueWriter<float>::FromLambda(
        [transform](float x)
        {
            // Reads the whole position and replaces only x, so the tween leaves y and z as they
            // are; the check on y below relies on it.
            Vector3f p = transform->GetLocalPosition();
            p.x = x;
            transform->SetLocalPosition(p);
        });
    // Set before the tween is made, so that its record goes back to the pool when the tween is
    // over.
    TweenFactory::defaultPoolable = true;
    FloatTween* t = MakeTween(reader, writer, 5.0f, 1.0f);
    t->completeHandler = Recorder("complete");
    for (int i = 0; i < 25; ++i)
        Frame();
    // One frame moves x by 0.08, so a tolerance of 0.02 also catches a frame that is lost or
    // counted twice.
    EXPECT_NEAR(transform->GetLocalPosition().x, 3.0f, 0.02f);
    EXPECT_TRUE(t->alive);
    for (int i = 0; i < 30; ++i)
        Frame();
    // The last step overshoots the duration, but the value written is the end value itself.
    EXPECT_FLOAT_EQ(transform->GetLocalPosition().x, 5.0f);
    EXPECT_FLOAT_EQ(transform->GetLocalPosition().y, 2.0f);
    EXPECT_EQ(JoinedLog(), "complete");
    EXPECT_FALSE(t->alive);
    EXPECT_EQ(TweenScheduler::activeCount, 0);
    EXPECT_EQ(TweenScheduler::pooledValueTweenCount, 1);
    FloatTween* again = TweenScheduler::AcquireValueTween<float, float, TestFloatOptions>();
    // Asking for the same three types again must give back the very record that was just released.
    EXPECT_EQ(again, t);
}

TEST_F(TweenDriverTest, GlobalAndEngineTimeScales)
{
    TweenFactory::timeScale = 0.5f;
    RecordingTween* scaled = MakeRecordingTween(-1, false);
    RecordingTween* unscaled = MakeRecordingTween(-1, false);
    unscaled->ignoresTimeScale = true;
    // Both tweens move 0.02 * 0.5 = 0.01: ignoring the engine's time scale does not exempt a tween
    // from the library's own.
    Frame(0.02);
    EXPECT_NEAR(scaled->loopPosition, 0.01f, 1e-4f);
    EXPECT_NEAR(unscaled->loopPosition, 0.01f, 1e-4f);

    TweenFactory::timeScale = 1.0f;
    RecordingTween* fixed = MakeRecordingTween(-1, false);
    TweenScheduler::SetUpdateChannel(fixed, UpdateChannel::Fixed, true);
    // With the engine's time stopped, only the tween that ignores it may move. The fixed tween
    // must not move either, as no fixed step comes due while game time stands still.
    m_Time->SetTimeScale(0.0f);
    // Both tweens have already moved in the first frame, so the second is measured as a
    // difference.
    const float before = unscaled->loopPosition;
    const float scaledBefore = scaled->loopPosition;
    Frame(0.02);
    EXPECT_NEAR(unscaled->loopPosition - before, 0.02f, 1e-4f);
    EXPECT_FLOAT_EQ(scaled->loopPosition, scaledBefore);
    EXPECT_FLOAT_EQ(fixed->loopPosition, 0.0f);
    m_Time->SetTimeScale(1.0f);
}

// Loads a good asset first, so that the damaged one after it has known settings to fall back on.
// What stays in force is the previous setting, not a built-in default.
TEST_F(TweenDriverTest, TheSettingsAssetIsCopiedAndItsOutOfRangeValuesKeepTheSettingInForce)
{
    const float kNaN = std::numeric_limits<float>::quiet_NaN();
    const float kInfinity = std::numeric_limits<float>::infinity();
    auto* good = DazazEngine::ScriptableObject::CreateInstance<Tweening::TweenSettingsAsset>();
    ASSERT_NE(good, nullptr);
    ASSERT_TRUE(DazazEngine::Object::ObjectToBool(good));
    good->timeScale = 0.5f;
    good->logMode = Tweening::LogMode::Standard;
    good->defaultAutoPlay = Tweening::AutoPlayMode::Sequences;
    good->defaultUpdateChannel = UpdateChannel::Fixed;
    good->defaultEase = Tweening::EaseKind::InBack;
    good->defaultEaseStrength = 3.0f;
    good->defaultEaseWavePeriod = 0.25f;
    good->defaultLoopMode = Tweening::LoopMode::PingPong;
    {
        LogCapture log;
        TweenFactory::InitializeFrom(good, nullptr, nullptr, nullptr);
        // The error texts looked for further down all contain these words, so a count of zero
        // means that no field was refused.
        EXPECT_EQ(log.CountMessages("is not", kLogTypeError), 0);
    }
    EXPECT_EQ(TweenFactory::timeScale, 0.5f);
    // The log mode and the verbosity are separate scales: Standard stands for verbosity 1, though
    // its enum value is 0.
    EXPECT_EQ(Tweening::TweenDebug::verbosity, 1);
    EXPECT_EQ(TweenFactory::defaultAutoPlay, Tweening::AutoPlayMode::Sequences);
    EXPECT_EQ(TweenFactory::defaultUpdateChannel, UpdateChannel::Fixed);
    EXPECT_EQ(TweenFactory::defaultEase, Tweening::EaseKind::InBack);
    EXPECT_EQ(TweenFactory::defaultEaseStrength, 3.0f);
    EXPECT_EQ(TweenFactory::defaultEaseWavePeriod, 0.25f);
    EXPECT_EQ(TweenFactory::defaultLoopMode, Tweening::LoopMode::PingPong);

    // A damaged asset: every bad field is reported and the setting in force stays.
    auto* damaged = DazazEngine::ScriptableObject::CreateInstance<Tweening::TweenSettingsAsset>();
    ASSERT_NE(damaged, nullptr);
    damaged->timeScale = kNaN;
    // The casts put numbers into the enums that no enumerator has, as a damaged asset would.
    damaged->logMode = static_cast<Tweening::LogMode>(12);
    damaged->defaultAutoPlay = static_cast<Tweening::AutoPlayMode>(-1);
    damaged->defaultUpdateChannel = static_cast<UpdateChannel>(3);
    damaged->defaultEase = static_cast<Tweening::EaseKind>(99);
    damaged->defaultEaseStrength = kInfinity;
    damaged->defaultEaseWavePeriod = kNaN;
    damaged->defaultLoopMode = static_cast<Tweening::LoopMode>(7);
    {
        LogCapture log;
        TweenFactory::InitializeFrom(damaged, nullptr, nullptr, nullptr);
        // Each message names the field, the bad value and what is used instead. The fallback
        // numbers are the enum values left by the good asset, for example 26 for InBack and 2 for
        // Fixed. Each field must be reported exactly once.
        for (const char* field :
             {"timeScale nan is not finite; 0.5 is used", "logMode 12 is not in [0, 2]; 0 is used",
              "defaultAutoPlay -1 is not in [0, 3]; 1 is used", "defaultUpdateChannel 3 is not in [0, 2]; 2 is used",
              "defaultEase 99 is not in [0, 37]; 26 is used", "defaultEaseStrength inf is not finite",
              "defaultEaseWavePeriod nan is not finite", "defaultLoopMode 7 is not in [0, 2]; 1 is used"})
            EXPECT_EQ(log.CountMessages(field, kLogTypeError), 1) << field;
    }
    EXPECT_EQ(TweenFactory::timeScale, 0.5f);
    EXPECT_EQ(TweenFactory::GetLogMode(), Tweening::LogMode::Standard);
    EXPECT_EQ(TweenFactory::defaultAutoPlay, Tweening::AutoPlayMode::Sequences);
    EXPECT_EQ(TweenFactory::defaultUpdateChannel, UpdateChannel::Fixed);
    EXPECT_EQ(TweenFactory::defaultEase, Tweening::EaseKind::InBack);
    EXPECT_EQ(TweenFactory::defaultEaseStrength, 3.0f);
    EXPECT_EQ(TweenFactory::defaultEaseWavePeriod, 0.25f);
    EXPECT_EQ(TweenFactory::defaultLoopMode, Tweening::LoopMode::PingPong);
    TweenFactory::SetLogMode(Tweening::LogMode::OnlyErrors);
}

// In the editor a curved path registers its drawing with the driver, whose
// gizmo pass makes its draw points (ten per waypoint and the end) once while
// gizmos are on; destroying the path takes its drawing away.
TEST_F(TweenDriverTest, TheEditorsGizmoPassDrawsCurvedPathsWhileGizmosAreOn)
{
    // Set before the path is made, because a path registers its drawing only in the editor.
    TweenFactory::isEditor = true;
    // The handlers are counted before and after, so drawings registered elsewhere do not disturb
    // the test.
    const int32_t before = TweenFactory::GizmoHandlers()->get_Count();
    auto* points = Tweening::PathPointArray::New(3);
    points->At(0) = DazazEngine::Vector3{0, 0, 0};
    points->At(1) = DazazEngine::Vector3{0, 0, 3};
    points->At(2) = DazazEngine::Vector3{4, 0, 3};
    auto* path = ro2ded::New<Tweening::TweenPath>(Tweening::PathKind::CatmullRom, points, 10);
    path->Finalize(false, Tweening::AxisMask::None, DazazEngine::Vector3{0, 0, 0});
    EXPECT_EQ(before + 1, TweenFactory::GizmoHandlers()->get_Count());

    TweenFactory::gizmosEnabled = false;
    // The gizmo pass is called directly, without a frame, first with gizmos off and then with them
    // on.
    TweenFactory::driver->OnDrawGizmos();
    EXPECT_EQ(nullptr, path->drawPoints) << "gizmos off: nothing drawn";
    TweenFactory::gizmosEnabled = true;
    TweenFactory::driver->OnDrawGizmos();
    ASSERT_NE(nullptr, path->drawPoints);
    // Three waypoints at ten points each and one for the end: 3 * 10 + 1 = 31, so the last index
    // is 30.
    ASSERT_EQ(31, path->drawPoints->get_Length());
    EXPECT_EQ((DazazEngine::Vector3{0, 0, 0}), path->drawPoints->At(0));
    EXPECT_NEAR(4.0f, path->drawPoints->At(30).x, 1e-4f);
    // The pointer is kept to show that the second pass reuses the same array and does not build an
    // equal one.
    Tweening::PathPointArray* drawn = path->drawPoints;
    TweenFactory::driver->OnDrawGizmos();
    EXPECT_EQ(drawn, path->drawPoints) << "made once until the path changes";

    path->Destroy();
    // The handler is gone as soon as the path is destroyed, so no later gizmo pass can reach the
    // dead path.
    EXPECT_EQ(before, TweenFactory::GizmoHandlers()->get_Count());
    TweenFactory::isEditor = false;
}

TEST_F(TweenDriverTest, ASecondDriverDestroysItselfAndLeavesTheRegistration)
{
    TweenDriver* registered = TweenFactory::driver;
    auto* other = ro2ded::New<DazazEngine::GameObject>(System::String::New("Other"));
    // The component is added directly, not through Install, which would keep the registered driver
    // and make no second one.
    auto* second = ro2ded::As<TweenDriver>(other->GameObjectAddComponent(System::Type::Of<TweenDriver>()));
    ASSERT_NE(second, nullptr);
    // The frame gives the second driver the chance to find the registered one and mark itself as a
    // duplicate.
    Frame();
    EXPECT_TRUE(second->duplicate);
    EXPECT_EQ(TweenFactory::driver, registered);
    // Installing again while a driver is registered must change nothing.
    TweenDriver::Install();
    EXPECT_EQ(TweenFactory::driver, registered);
}

// The enumerators are stepped by hand and the tween's fields are set directly, so no frame runs.
// MoveNext returns true while the wait goes on and false once it is over.
TEST_F(TweenDriverTest, WaitsEndWhenTheirConditionIsOver)
{
    RecordingTween* t = MakeRecordingTween(3, false);
    System::Collections::IEnumerator* position = TweenFactory::driver->AwaitPosition(t, 1.5f);
    System::Collections::IEnumerator* completion = TweenFactory::driver->AwaitCompletion(t);
    System::Collections::IEnumerator* kill = TweenFactory::driver->AwaitKill(t);
    t->loopsDone = 1;
    // The wait compares its target with the loop position times the number of the current loop:
    // 0.7 * 2 = 1.4 is still short of 1.5.
    t->loopPosition = 0.7f;
    EXPECT_TRUE(position->MoveNext());
    EXPECT_EQ(position->get_Current(), nullptr);
    // 0.75 into the second loop counts as 1.5.
    t->loopPosition = 0.75f;
    EXPECT_FALSE(position->MoveNext());
    EXPECT_TRUE(completion->MoveNext());
    t->completed = true;
    EXPECT_FALSE(completion->MoveNext());
    // Completion does not end the wait for the kill: this tween is kept after completing, so it is
    // alive until the release below.
    EXPECT_TRUE(kill->MoveNext());
    TweenScheduler::Release(t);
    EXPECT_FALSE(kill->MoveNext());
}

// Pooled records are used again, so a wait must know which use of the record it belongs to and not
// just look at the pointer.
TEST_F(TweenDriverTest, AWaitEndsWhenItsTweenIsReleasedEvenIfThePoolHandsTheRecordOutAgain)
{
    FakeTarget<float> target;
    TweenFactory::defaultPoolable = true;
    FloatTween* t = MakeTween(target.Reader(), target.Writer(), 1.0f, 1.0f);
    System::Collections::IEnumerator* kill = TweenFactory::driver->AwaitKill(t);
    System::Collections::IEnumerator* completion = TweenFactory::driver->AwaitCompletion(t);
    // Stepped once while the tween is alive, to show that this wait has begun before the record
    // changes hands.
    EXPECT_TRUE(kill->MoveNext());
    TweenScheduler::Release(t);
    FloatTween* reused = MakeTween(target.Reader(), target.Writer(), 2.0f, 1.0f);
    ASSERT_EQ(reused, t) << "the pool gives the same record to the next tween of its triple";
    EXPECT_TRUE(reused->alive);
    // The record is alive again, so a wait that checked only alive would go on waiting for a tween
    // it was never started for.
    EXPECT_FALSE(kill->MoveNext());
    EXPECT_FALSE(completion->MoveNext());
    EXPECT_TRUE(TweenFactory::driver->AwaitKill(reused)->MoveNext()) << "a wait on the new use still waits";
}

TEST_F(TweenDriverTest, TheAwaitOperationsStartTheirWaitsOnTheDriver)
{
    FakeTarget<float> target;
    FloatTween* t = MakeTween(target.Reader(), target.Writer(), 1.0f, 1.0f);
    EXPECT_NE(Tweening::TweenControl::AwaitCompletion(t), nullptr);
    EXPECT_NE(Tweening::TweenControl::AwaitRewind(t), nullptr);
    EXPECT_NE(Tweening::TweenControl::AwaitKill(t), nullptr);
    EXPECT_NE(Tweening::TweenControl::AwaitLoops(t, 2), nullptr);
    EXPECT_NE(Tweening::TweenControl::AwaitPosition(t, 0.5f), nullptr);
    EXPECT_NE(Tweening::TweenControl::AwaitStart(t), nullptr);
    // 60 frames of 0.02 are 1.2 seconds, longer than the tween's one second, so it completes and
    // is killed with the waits still attached.
    for (int i = 0; i < 60; ++i)
        Frame();
    EXPECT_FALSE(t->alive);
    // A dead tween gets no wait at all, so callers must expect null here.
    EXPECT_EQ(Tweening::TweenControl::AwaitKill(t), nullptr);
}

// The expected values are worked out again each frame from the plugins' formulas: start plus
// change times eased time. The parts that are not tweened are checked beside them.
TEST_F(TweenDriverTest, FramesMoveAPositionOnOneAxisAndAColoursAlphaByThePluginsFormulas)
{
    using DazazEngine::Color;
    using Tweening::EaseEvaluator;
    using Tweening::EaseKind;
    GameObjectFactory objects;
    Transform* transform = objects.Make("Moved")->GetTransform();
    transform->SetPosition(Vector3f(1.0f, 2.0f, 3.0f));
    auto* position = TweenFactory::CreateTyped<DazazEngine::Vector3, DazazEngine::Vector3, Tweening::VectorOptions>(
        Tweening::ValueReader<DazazEngine::Vector3>::FromLambda([transform]()
                                                                { return ToManaged(transform->GetPosition()); }),
        Tweening::ValueWriter<DazazEngine::Vector3>::FromLambda([transform](DazazEngine::Vector3 v)
                                                                { transform->SetPosition(Vector3f(v.x, v.y, v.z)); }),
        DazazEngine::Vector3{9.0f, 10.0f, 11.0f}, 1.0f);
    ASSERT_NE(position, nullptr);
    // The options are set after creation but before the first frame, so the tween starts with
    // them. Only y moves, from 2 to 10, though the end value names all three axes.
    position->options.axes = Tweening::AxisMask::Y;

    ColourHolder* holder = ro2ded::New<ColourHolder>();
    holder->colour = {0.2f, 0.4f, 0.6f, 1.0f};
    auto* fade = TweenFactory::CreateTyped<Color, Color, Tweening::ColorOptions>(
        Tweening::ValueReader<Color>::FromLambda([holder]() { return holder->colour; }),
        Tweening::ValueWriter<Color>::FromLambda([holder](Color c) { holder->colour = c; }),
        Color{0.0f, 0.0f, 0.0f, 0.0f}, 0.8f);
    ASSERT_NE(fade, nullptr);
    // Limits the fade to alpha, so the zeros for red, green and blue in the end value are never
    // written.
    fade->options.alphaOnly = true;
    EXPECT_EQ(position->ease, EaseKind::OutQuad);

    float previous = 0.0f;
    for (int frame = 0; frame < 30; ++frame)
    {
        if (frame == 10)
        {
            // Other writers of the untweened parts are left alone.
            transform->SetPosition(Vector3f(5.0f, transform->GetPosition().y, -3.0f));
            holder->colour = {0.9f, 0.8f, 0.7f, holder->colour.a};
        }
        Frame();
        // The tween's own position is used, not frame * 0.02, so rounding in the clock's steps
        // does not blur the comparison of the values.
        const float elapsed = position->loopPosition;
        EXPECT_NEAR(elapsed - previous, 0.02f, 1e-4f) << frame;
        previous = elapsed;
        const float e = EaseEvaluator::Evaluate(EaseKind::OutQuad, nullptr, elapsed, 1.0f, position->easeStrength,
                                                position->easeWavePeriod);
        const Vector3f p = transform->GetPosition();
        // The change is 10 - 2 = 8. At half the duration OutQuad gives 0.75, so y would be 2 + 8 *
        // 0.75 = 8.
        EXPECT_NEAR(p.y, 2.0f + 8.0f * e, 1e-5f) << frame;
        EXPECT_NEAR(p.x, frame < 10 ? 1.0f : 5.0f, 1e-5f) << frame;
        EXPECT_NEAR(p.z, frame < 10 ? 3.0f : -3.0f, 1e-5f) << frame;
        // The fade lasts 0.8 seconds and not 1.0, so it needs its own elapsed time and its own
        // eased value. The loop's 30 frames reach 0.6 seconds, before either tween ends.
        const float fadeElapsed = fade->loopPosition;
        const float fadeEased = EaseEvaluator::Evaluate(EaseKind::OutQuad, nullptr, fadeElapsed, 0.8f,
                                                        fade->easeStrength, fade->easeWavePeriod);
        EXPECT_FLOAT_EQ(holder->colour.a, 1.0f + -1.0f * fadeEased) << frame;
        EXPECT_FLOAT_EQ(holder->colour.r, frame < 10 ? 0.2f : 0.9f) << frame;
    }
    // 40 more frames bring the total to 1.4 seconds, past the end of both tweens.
    for (int frame = 0; frame < 40; ++frame)
        Frame();
    EXPECT_FLOAT_EQ(transform->GetPosition().y, 10.0f);
    EXPECT_FLOAT_EQ(holder->colour.a, 0.0f);
    // 0.8 is the green written from outside in frame 10, which the fade has left alone to its end.
    EXPECT_FLOAT_EQ(holder->colour.g, 0.8f);
    EXPECT_EQ(TweenScheduler::activeCount, 0);
}

// The end value given is a point in the world. At start-up it is turned into the angles that face
// it from the target's place at that moment.
TEST_F(TweenDriverTest, LookAtFacesThePointFromWhereTheTargetIsAtStart)
{
    using DazazEngine::Quaternion;
    GameObjectFactory objects;
    Transform* transform = objects.Make("Looking")->GetTransform();
    transform->SetPosition(Vector3f(0.0f, 5.0f, -10.0f));
    auto* managed = static_cast<DazazEngine::Transform*>(GetScriptingWrapper(transform));
    auto* t = TweenFactory::CreateTyped<Quaternion, DazazEngine::Vector3, Tweening::RotationOptions>(
        Tweening::ValueReader<Quaternion>::FromLambda([managed]() { return managed->TransformGetRotation(); }),
        Tweening::ValueWriter<Quaternion>::FromLambda([managed](Quaternion q) { managed->TransformSetRotation(q); }),
        DazazEngine::Vector3{10.0f, -10.0f, 0.0f}, 1.0f);
    ASSERT_NE(t, nullptr);
    Tweening::TweenSetup::SetStartupSpecial(t, Tweening::StartupSpecial::LookAt);
    // The look-at start-up takes its viewpoint from this target, so the target must be set before
    // Initialize.
    Tweening::TweenSetup::SetTarget(t, managed);
    // Turning is limited to the y axis, so the pitch stays 0 although the point lies 15 units
    // below the target.
    t->options.axis = Tweening::AxisMask::Y;
    t->options.up = {0.0f, 1.0f, 0.0f};
    // Where the target stands when the tween starts is what counts.
    transform->SetPosition(Vector3f(0.0f, 5.0f, -20.0f));
    // Called directly in place of a frame, so the final angles can be read before the tween has
    // moved anything.
    ASSERT_TRUE(t->Initialize());
    // Angles may come back as 0 to 360, so one just below 360 is taken as a small negative one:
    // 359.9 becomes -0.1.
    const float pitch = t->finalValue.x > 180.0f ? t->finalValue.x - 360.0f : t->finalValue.x;
    EXPECT_NEAR(pitch, 0.0f, 1e-3f);
    // From z = -20 the point lies 10 to the side and 20 ahead, and atan(10 / 20) is 26.565
    // degrees. The place held at creation, z = -10, would have given 45.
    EXPECT_NEAR(t->finalValue.y, 26.565051f, 1e-3f);

    auto* notTransform = TweenFactory::CreateTyped<Quaternion, DazazEngine::Vector3, Tweening::RotationOptions>(
        t->readValue, t->writeValue, DazazEngine::Vector3{1.0f, 0.0f, 0.0f}, 1.0f);
    // This tween has the look-at start-up but no target was set for it, so Initialize must refuse
    // to start it.
    Tweening::TweenSetup::SetStartupSpecial(notTransform, Tweening::StartupSpecial::LookAt);
    EXPECT_FALSE(notTransform->Initialize());
}
// The settings asset the game stores under its resource name is read when
// the first tween is made: in the detailed log mode the library says how it
// started, with the asset's pooling.
TEST_F(TweenDriverTest, TheFirstTweenReadsTheStoredSettingsAssetAndSaysHowItStarted)
{
    auto* table = static_cast<ResourceManager*>(
        Object::CreateByType(::TypeOf<ResourceManager>(), kInstanceIDNone, kMemBaseObject));
    // The table has to be in the context before the first tween is made, since the settings asset
    // is looked up through it.
    SetManagerPtrInContext(kResourceManager, table);
    auto* asset = DazazEngine::ScriptableObject::CreateInstance<Tweening::TweenSettingsAsset>();
    ASSERT_NE(asset, nullptr);
    // The start-up line is logged in the detailed mode, so finding it also shows that the asset's
    // log mode was already in force.
    asset->logMode = Tweening::LogMode::Detailed;
    asset->defaultPoolable = true;
    // The built resource table keeps its paths in lower case.
    table->AddResource(ToLower(core::string(Tweening::TweenSettingsAsset::kAssetName)),
                       PPtr<Object>(static_cast<Object*>(asset->GetCachedPtr())));
    // Clearing the flag makes the next tween go through start-up again and read the asset stored
    // above.
    TweenFactory::initialized = false;
    // The lambdas hold this local by reference, so the tween has to reach its end before the test
    // returns; the frames below see to that.
    float value = 0.0f;
    LogCapture log;
    auto* t = TweenFactory::To(Tweening::ValueReader<float>::FromLambda([&value]() { return value; }),
                               Tweening::ValueWriter<float>::FromLambda([&value](float v) { value = v; }), 1.0f, 0.5f);
    EXPECT_NE(t, nullptr);
    EXPECT_EQ(1, log.CountMessages("Tweening: initialized (safe mode: True, tweens are pooled, log mode: Detailed)",
                                   kLogTypeLog));
    EXPECT_TRUE(TweenFactory::initialized);
    EXPECT_TRUE(TweenFactory::defaultPoolable);
    // 30 frames make 0.6 seconds, past the tween's 0.5.
    for (int frame = 0; frame < 30; ++frame)
        Frame();
    EXPECT_FLOAT_EQ(value, 1.0f);
    TweenFactory::SetLogMode(Tweening::LogMode::OnlyErrors);
    // Makes the next use of the library start afresh, without the settings read here.
    TweenFactory::initialized = false;
    // The context is cleared before the table is deleted, so nothing can look up a resource in
    // freed memory.
    SetManagerPtrInContext(kResourceManager, nullptr);
    Object::Delete(table);
}
} // namespace tween_driver_tests
