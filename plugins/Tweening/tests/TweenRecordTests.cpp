// The tween record, the move step and the library's small pieces: reset
// rules, ping-pong and loop-restart notices, guarded handlers, chained
// callbacks, settings defaults, diagnostics and vector helpers.
#include <gtest/gtest.h>

#include "plugins/Tweening/ColorPair.h"
#include "plugins/Tweening/TweenMath.h"
#include "plugins/Tweening/TweenSetup.h"
#include "plugins/Tweening/tests/TweenTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScriptWorld.h"

namespace tween_record_tests
{
using namespace tween_test_support;
using Tweening::EaseKind;
using Tweening::GotoMode;
using Tweening::LoopMode;
using Tweening::StepNotice;
using Tweening::TweenBase;
using Tweening::TweenScheduler;

class TweenRecordTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(ScriptWorld::StartRuntime("tweening_tests")); }
    // Reset on both sides: the tests change static settings such as safeMode and the default ease,
    // which would otherwise reach the next test, and an ASSERT can leave a test before its last
    // lines run.
    void SetUp() override { ResetLibraryState(); }
    void TearDown() override { ResetLibraryState(); }
};

TEST_F(TweenRecordTest, ResetKeepsPoolingAndEaseSettingsAndClearsTheRest)
{
    FloatTween* t = TweenScheduler::AcquireValueTween<float, float, TestFloatOptions>();
    EXPECT_EQ(t->activeSlot, 0);
    EXPECT_FLOAT_EQ(t->speedFactor, 1.0f);
    EXPECT_EQ(t->loopCount, 1);
    EXPECT_TRUE(t->fromAllowed);
    t->poolable = true;
    t->killOnComplete = true;
    t->loopMode = LoopMode::PingPong;
    t->ease = EaseKind::InBack;
    t->easeStrength = 3.0f;
    t->easeWavePeriod = 0.5f;
    t->speedFactor = 4.0f;
    t->loopCount = 7;
    t->waypointIndex = 3;
    t->startValueFixed = true;
    t->options.snap = true;
    t->readValue = Tweening::ValueReader<float>::FromLambda([]() { return 1.0f; });
    t->updateHandler = Recorder("update");
    t->waypointHandler = Tweening::TweenIndexHandler::FromLambda([](int32_t) {});
    // Keeps poolable, killOnComplete, loopMode and the three ease settings, so code that reuses a
    // record has to set those again. The loop mode stays PingPong although the loop count goes
    // back to 1; the waypoint index returns to -1, not 0, because 0 is a valid index.
    t->ResetState();
    EXPECT_TRUE(t->poolable);
    EXPECT_TRUE(t->killOnComplete);
    EXPECT_EQ(t->loopMode, LoopMode::PingPong);
    EXPECT_EQ(t->ease, EaseKind::InBack);
    EXPECT_FLOAT_EQ(t->easeStrength, 3.0f);
    EXPECT_FLOAT_EQ(t->easeWavePeriod, 0.5f);
    EXPECT_FLOAT_EQ(t->speedFactor, 1.0f);
    EXPECT_EQ(t->loopCount, 1);
    EXPECT_EQ(t->waypointIndex, -1);
    EXPECT_EQ(t->updateHandler, nullptr);
    EXPECT_EQ(t->waypointHandler, nullptr);
    EXPECT_EQ(t->readValue, nullptr);
    EXPECT_FALSE(t->startValueFixed);
    EXPECT_FALSE(t->options.snap);
}

TEST_F(TweenRecordTest, MoveStepInverseFlagsNoticesAndLoopEnds)
{
    RecordingTween* t = MakeRecordingTween(3, false);
    // Marked by hand so that MoveTo skips the start-up and goes straight to the step under test.
    t->initialized = true;
    t->loopMode = LoopMode::PingPong;
    TweenBase::MoveTo(t, 0.5f, 1, GotoMode::Jump);
    EXPECT_TRUE(t->lastInverse);
    // Position 1 is the end of a loop already counted in the 2, so it still belongs to the second
    // loop and stays inverted. At 0.5 the third loop is running and the direction is forward
    // again.
    TweenBase::MoveTo(t, 1.0f, 2, GotoMode::Jump);
    EXPECT_TRUE(t->lastInverse);
    TweenBase::MoveTo(t, 0.5f, 2, GotoMode::Jump);
    EXPECT_FALSE(t->lastInverse);
    // Position 0 at a loop boundary is the end of the previous loop.
    TweenBase::MoveTo(t, 0.0f, 2, GotoMode::Jump);
    EXPECT_FLOAT_EQ(t->loopPosition, 1.0f);

    RecordingTween* fromStart = MakeRecordingTween(3, false);
    fromStart->initialized = true;
    fromStart->loopPosition = 0.9f;
    HandlerLog().clear();
    // From 0.9 in the first loop to 0.1 in the second: one of three loops was completed, so the
    // step reports a restart, runs the update handler before the loop handler, and returns false
    // because the tween goes on.
    EXPECT_FALSE(TweenBase::MoveTo(fromStart, 0.1f, 1, GotoMode::Tick));
    EXPECT_EQ(fromStart->lastNotice, StepNotice::LoopRestart);
    EXPECT_EQ(JoinedLog(), "update,loop");
    EXPECT_TRUE(fromStart->playing);

    RecordingTween* failing = MakeRecordingTween(3, false);
    failing->failInitialize = true;
    // A failed start-up makes MoveTo return true without applying a value.
    EXPECT_TRUE(TweenBase::MoveTo(failing, 0.5f, 0, GotoMode::Tick));
    EXPECT_EQ(failing->applyCount, 0);
}

TEST_F(TweenRecordTest, HandlerExceptionsAreWarningsInSafeMode)
{
    RecordingTween* t = MakeRecordingTween(-1, false);
    t->updateHandler =
        Tweening::TweenHandler::FromLambda([]() { ro2ded::RaiseInvalidOperationException("handler broke"); });
    {
        LogCapture log;
        Tweening::TweenScheduler::Tick(Tweening::UpdateChannel::Frame, 0.25f, 0.25f);
        Tweening::TweenScheduler::Tick(Tweening::UpdateChannel::Frame, 0.25f, 0.25f);
        // One warning a tick, and the position still reaches 0.25 + 0.25 = 0.5: a broken handler
        // neither kills the tween nor holds it back.
        EXPECT_EQ(log.CountMessages("handler broke", kLogTypeWarning), 2);
    }
    EXPECT_TRUE(t->alive);
    EXPECT_FLOAT_EQ(t->loopPosition, 0.5f);

    Tweening::TweenFactory::safeMode = false;
    EXPECT_THROW(Tweening::TweenScheduler::Tick(Tweening::UpdateChannel::Frame, 0.25f, 0.25f),
                 ro2ded::ManagedException);
    // The exception leaves Tick, but the flag must be cleared on that way out too, or the
    // scheduler would look as if it were still ticking.
    EXPECT_FALSE(Tweening::TweenScheduler::inTick);
}

TEST_F(TweenRecordTest, ChainedCallbacksRunOldestFirst)
{
    Tweening::TweenValueHandler<int32_t>* a =
        Tweening::TweenIndexHandler::FromLambda([](int32_t v) { HandlerLog().push_back("a" + std::to_string(v)); });
    Tweening::TweenValueHandler<int32_t>* b =
        Tweening::TweenIndexHandler::FromLambda([](int32_t v) { HandlerLog().push_back("b" + std::to_string(v)); });
    Tweening::TweenValueHandler<int32_t>* thrower = Tweening::TweenIndexHandler::FromLambda(
        [](int32_t) { ro2ded::RaiseInvalidOperationException("waypoint handler broke"); });
    Tweening::TweenValueHandler<int32_t>* c =
        Tweening::TweenIndexHandler::FromLambda([](int32_t v) { HandlerLog().push_back("c" + std::to_string(v)); });
    ro2ded::Combine(ro2ded::Combine(a, b), c)->Invoke(4);
    EXPECT_EQ(JoinedLog(), "a4,b4,c4");

    HandlerLog().clear();
    {
        LogCapture log;
        // The chain is guarded as a whole: a runs, the second throws, and c is not reached. The
        // result is false, with one warning.
        EXPECT_FALSE(TweenBase::InvokeValueHandler(ro2ded::Combine(ro2ded::Combine(a, thrower), c), 1));
        EXPECT_EQ(log.CountMessages("waypoint handler broke", kLogTypeWarning), 1);
    }
    EXPECT_EQ(JoinedLog(), "a1");

    auto* first = Tweening::ValueReader<float>::FromLambda(
        []()
        {
            HandlerLog().emplace_back("read 1");
            return 1.0f;
        });
    auto* second = Tweening::ValueReader<float>::FromLambda(
        []()
        {
            HandlerLog().emplace_back("read 2");
            return 2.0f;
        });
    HandlerLog().clear();
    // Both readers run, but a chain has one result, that of the last one.
    EXPECT_FLOAT_EQ(ro2ded::Combine(first, second)->Invoke(), 2.0f);
    EXPECT_EQ(JoinedLog(), "read 1,read 2");

    auto* writeA =
        Tweening::ValueWriter<float>::FromLambda([](float v) { HandlerLog().push_back("A" + std::to_string(int(v))); });
    auto* writeB =
        Tweening::ValueWriter<float>::FromLambda([](float v) { HandlerLog().push_back("B" + std::to_string(int(v))); });
    HandlerLog().clear();
    ro2ded::Combine(writeA, writeB)->Invoke(7.0f);
    EXPECT_EQ(JoinedLog(), "A7,B7");
}

TEST_F(TweenRecordTest, SettingsDefaultsAndDiagnostics)
{
    EXPECT_EQ(Tweening::TweenFactory::defaultEase, EaseKind::OutQuad);
    EXPECT_FLOAT_EQ(Tweening::TweenFactory::defaultEaseStrength, 1.70158f);
    EXPECT_FLOAT_EQ(Tweening::TweenFactory::defaultEaseWavePeriod, 0.0f);
    EXPECT_EQ(Tweening::TweenFactory::logMode, Tweening::LogMode::OnlyErrors);
    EXPECT_FALSE(Tweening::TweenFactory::isEditor);

    struct Case
    {
        int32_t mode;
        int32_t verbosity;
    };
    // Verbosity is not the mode's number: 0 gives 1, 1 gives 2 and 2 gives 0. A mode of 5 ends at
    // 0 as well.
    for (const Case& c : {Case{0, 1}, Case{1, 2}, Case{2, 0}, Case{5, 0}})
    {
        Tweening::TweenDebug::SetLogMode(static_cast<Tweening::LogMode>(c.mode));
        EXPECT_EQ(Tweening::TweenDebug::verbosity, c.verbosity) << c.mode;
    }

    using DazazEngine::Vector3;
    // The angle is turned clockwise from the x axis and is negative: straight down is -90,
    // straight up -270 rather than 90. The third check starts at (1, 1), which shows that the
    // difference of the points counts.
    EXPECT_FLOAT_EQ(Tweening::TweenMath::Angle2D(Vector3{0, 0, 0}, Vector3{0, 1, 0}), -270.0f);
    EXPECT_FLOAT_EQ(Tweening::TweenMath::Angle2D(Vector3{0, 0, 0}, Vector3{0, -1, 0}), -90.0f);
    EXPECT_FLOAT_EQ(Tweening::TweenMath::Angle2D(Vector3{1, 1, 0}, Vector3{2, 1, 0}), 0.0f);
    const Vector3 up = Tweening::TweenMath::VectorFromAngle(90.0f, 2.0f);
    // The cosine of 90 degrees in float is a tiny number rather than 0, so x is compared with a
    // tolerance.
    EXPECT_NEAR(up.x, 0.0f, 1e-6f);
    EXPECT_FLOAT_EQ(up.y, 2.0f);
    const Vector3 right = Tweening::TweenMath::VectorFromAngle(0.0f, 1.0f);
    EXPECT_FLOAT_EQ(right.x, 1.0f);

    const Tweening::ColorPair a({0.1f, 0.2f, 0.3f, 0.4f}, {1, 1, 1, 1});
    const Tweening::ColorPair b({0.1f, 0.1f, 0.1f, 0.5f}, {0, 0, 0, 0.25f});
    // Alpha is added and scaled too, and nothing is clamped to 1: (0.4 + 0.5) * 2 = 1.8 and (1 +
    // 0.25) * 2 = 2.5.
    const Tweening::ColorPair sum = (a + b) * 2.0f;
    EXPECT_FLOAT_EQ(sum.first.a, 1.8f);
    EXPECT_FLOAT_EQ(sum.second.a, 2.5f);
    EXPECT_FLOAT_EQ((a - b).second.a, 0.75f);
}

// A sequence takes the factory's defaults except the ease, which is linear,
// and plays by itself only when sequences auto-play.
TEST_F(TweenRecordTest, SequenceSetupTakesTheDefaultsButEasesLinearly)
{
    // These have to be in place before ApplyDefaults copies them. InBack is set so that the Linear
    // found on the sequence cannot have come from the default.
    Tweening::TweenFactory::defaultEase = EaseKind::InBack;
    Tweening::TweenFactory::defaultEaseStrength = 3.0f;
    Tweening::TweenFactory::defaultEaseWavePeriod = 0.5f;
    Tweening::TweenFactory::defaultKillOnComplete = false;
    Tweening::TweenFactory::defaultPoolable = true;
    Tweening::TweenFactory::defaultLoopMode = LoopMode::PingPong;
    struct Case
    {
        Tweening::AutoPlayMode autoPlay;
        bool playing;
    };
    // Sequences start by themselves under All and Sequences; ValueTweens leaves them waiting, as
    // None does.
    for (const Case& c : {Case{Tweening::AutoPlayMode::All, true}, Case{Tweening::AutoPlayMode::Sequences, true},
                          Case{Tweening::AutoPlayMode::ValueTweens, false}, Case{Tweening::AutoPlayMode::None, false}})
    {
        Tweening::TweenFactory::defaultAutoPlay = c.autoPlay;
        Tweening::TweenSequence* s = TweenScheduler::AcquireSequence();
        Tweening::TweenSequence::ApplyDefaults(s);
        EXPECT_EQ(c.playing, s->playing) << static_cast<int>(c.autoPlay);
        EXPECT_EQ(EaseKind::Linear, s->ease);
        EXPECT_FLOAT_EQ(3.0f, s->easeStrength);
        EXPECT_FLOAT_EQ(0.5f, s->easeWavePeriod);
        EXPECT_FALSE(s->killOnComplete);
        EXPECT_TRUE(s->poolable);
        EXPECT_EQ(LoopMode::PingPong, s->loopMode);
    }
}

TEST_F(TweenRecordTest, SetupStepsAndControlGuards)
{
    FloatTween* t = TweenScheduler::AcquireValueTween<float, float, TestFloatOptions>();
    auto setup = &Tweening::ValueTween::Setup<float, float, TestFloatOptions>;
    {
        LogCapture log;
        // No plug-in is passed and none is found for these types, so Setup logs one error and
        // returns false. The same record is then set up again with a plug-in.
        EXPECT_FALSE(setup(t, nullptr, nullptr, 1.0f, 1.0f, nullptr));
        EXPECT_EQ(log.CountMessages("no plug-in", kLogTypeError), 1);
    }
    Tweening::TweenFactory::defaultAutoPlay = Tweening::AutoPlayMode::Sequences;
    TestFloatPlugin* plugin = ro2ded::New<TestFloatPlugin>();
    EXPECT_TRUE(setup(t, nullptr, nullptr, 1.0f, 2.0f, static_cast<FloatTween::Plugin*>(plugin)));
    EXPECT_FALSE(t->playing);
    EXPECT_FLOAT_EQ(t->loopDuration, 2.0f);
    EXPECT_EQ(t->ease, EaseKind::OutQuad);

    Tweening::TweenSetup::SetLoops(t, -5, LoopMode::Cumulative);
    EXPECT_EQ(t->loopCount, -1);
    Tweening::TweenSetup::SetLoops(t, 0, LoopMode::FromStart);
    EXPECT_EQ(t->loopCount, 1);
    // SetEase cuts a fractional strength to a whole number for this ease: 2.7 becomes 2.
    t->easeStrength = 2.7f;
    Tweening::TweenSetup::SetEase(t, EaseKind::InBlink);
    EXPECT_FLOAT_EQ(t->easeStrength, 2.0f);
    // Once locked, the setter is ignored and killOnComplete keeps the true it had before.
    t->settingsLocked = true;
    Tweening::TweenSetup::SetKillOnComplete(t, false);
    EXPECT_TRUE(t->killOnComplete);

    Tweening::TweenDebug::verbosity = 2;
    {
        LogCapture log;
        FloatTween* none = nullptr;
        EXPECT_EQ(Tweening::TweenControl::Play(none), nullptr);
        // A tween marked as part of a sequence is not controlled on its own: Play refuses it with
        // a warning and leaves it stopped.
        t->inSequence = true;
        Tweening::TweenControl::Play(t);
        EXPECT_FALSE(t->playing);
        EXPECT_EQ(log.CountMessages("null", kLogTypeWarning), 1);
        EXPECT_EQ(log.CountMessages("nested", kLogTypeWarning), 1);
    }
    t->inSequence = false;
    // The same call works once the nested mark is gone, although settingsLocked is still set: the
    // lock holds for settings, not for control.
    Tweening::TweenControl::Play(t);
    EXPECT_TRUE(t->playing);
    Tweening::TweenDebug::verbosity = 0;
}
} // namespace tween_record_tests
