// Control and queries of one tween: seeks that clamp, the handlers that
// kill, finish and replay fire and their order, the shared guard, and the
// elapsed times and fractions with and without loops.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "Runtime/core/log/LogRepeatBound.h"
#include "plugins/Tweening/TweenSetup.h"
#include "plugins/Tweening/tests/TweenTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScriptWorld.h"

namespace tween_control_tests
{
using namespace tween_test_support;
using Tweening::LoopMode;
using Tweening::TweenControl;
using Tweening::TweenDebug;
using Tweening::TweenFactory;
using Tweening::TweenScheduler;
using Tweening::TweenSetup;

// Runs the control functions and queries on recording tweens and compares the fields and the
// handler log they leave behind. The tests with tables build a fresh tween for each row, bring it
// into the row's state, act once and release the tween if it is still alive. The handler log is
// shared by all tweens of a test, so it is cleared after any preparation that may have written to
// it. Most tests call the scheduler directly or write the tween's fields by hand; time passes only
// where a test calls Tick itself.
class TweenControlTest : public TweenLibraryTest
{
};

struct SeekCase
{
    const char* name;
    float time;
    int32_t loopsDone;
    float position;
    bool completed;
};

TEST_F(TweenControlTest, SeeksClampToTheStartAndToTheEndOfTheLastLoop)
{
    // Each tween has two loops of one second. 1.5 splits into one whole loop and 0.5 of the next.
    // 5.0 is cut to the total of 2.0 and is kept as two loops done with the position at 1.0, the
    // end of the last loop, not as 0.0 of a third.
    const SeekCase cases[] = {
        {"before the start", -2.0f, 0, 0.0f, false},
        {"inside the second loop", 1.5f, 1, 0.5f, false},
        {"past the last loop", 5.0f, 2, 1.0f, true},
    };
    for (const SeekCase& c : cases)
    {
        RecordingTween* t = MakeRecordingTween(2, false);
        TweenControl::Seek(t, c.time);
        EXPECT_EQ(t->loopsDone, c.loopsDone) << c.name;
        EXPECT_FLOAT_EQ(t->loopPosition, c.position) << c.name;
        EXPECT_EQ(t->completed, c.completed) << c.name;
        // A seek that is given only a time leaves the tween paused in each row, also when it lands
        // in the middle of a loop.
        EXPECT_FALSE(t->playing) << c.name;
        TweenScheduler::Release(t);
    }
}

TEST_F(TweenControlTest, SettingTheFullPositionKeepsThePlayingState)
{
    RecordingTween* t = MakeRecordingTween(3, false);
    TweenSetup::SetLoops(t, 3);
    // 2.25 means two loops done and 0.25 into the third, and reading it back joins the two parts
    // again. Unlike the seeks above, this must not stop the tween.
    Tweening::TweenBase::SetFullPosition(t, 2.25f);
    EXPECT_TRUE(t->playing);
    EXPECT_FLOAT_EQ(Tweening::TweenBase::GetFullPosition(t), 2.25f);
    TweenControl::Pause(t);
    Tweening::TweenBase::SetFullPosition(t, 0.5f);
    EXPECT_FALSE(t->playing);
    // Setting a smaller position also takes loops back: 0.5 lies in the first loop, so the count
    // falls from 2 to 0.
    EXPECT_EQ(t->loopsDone, 0);
}

// One row: prepare brings the tween into a state, operation is the call under test, and expected
// is the comma-joined handler log of the operation alone.
struct HandlerCase
{
    const char* name;
    int32_t loops;
    bool killOnComplete;
    std::function<void(RecordingTween*)> prepare;
    std::function<void(RecordingTween*)> operation;
    const char* expected;
    // False where the operation itself must release the tween.
    bool aliveAfter;
};

// What ends the log depends on killOnComplete: with it a finish ends in kill, without it in pause.
// An endless tween has no end to jump to, so finishing it fires nothing and a kill that should
// finish first fires kill alone.
TEST_F(TweenControlTest, KillFinishAndReplayFireTheirHandlersInOrder)
{
    const auto nothing = [](RecordingTween*) {};
    // With hasPlayed cleared the start and play handlers are still due, which lets the rows show
    // that a finish fires them only when it is asked to call handlers.
    const auto neverPlayed = [](RecordingTween* t) { t->hasPlayed = false; };
    const HandlerCase cases[] = {
        {"kill", 3, true, nothing, [](RecordingTween* t) { TweenControl::Kill(t); }, "kill", false},
        {"kill after finishing releases once", 3, true, nothing, [](RecordingTween* t) { TweenControl::Kill(t, true); },
         "update,complete,kill", false},
        {"kill after finishing an endless tween", -1, true, nothing,
         [](RecordingTween* t) { TweenControl::Kill(t, true); }, "kill", false},
        {"finish without handlers skips start and play", 3, true, neverPlayed,
         [](RecordingTween* t) { TweenControl::Finish(t); }, "update,complete,kill", false},
        {"finish with handlers plays every remaining loop", 3, true, neverPlayed,
         [](RecordingTween* t) { TweenControl::Finish(t, true); }, "start,play,update,loop,loop,loop,complete,kill",
         false},
        {"finish that keeps the tween pauses it", 3, false, nothing, [](RecordingTween* t) { TweenControl::Finish(t); },
         "update,complete,pause", true},
        {"finish of an endless tween does nothing", -1, true, nothing,
         [](RecordingTween* t) { TweenControl::Finish(t, true); }, "", true},
        {"replay of a completed tween", 2, false,
         [](RecordingTween* t)
         {
             // This row does not kill on completion, so the finished tween stays alive and can be
             // replayed.
             TweenScheduler::Finish(t);
             HandlerLog().clear();
         },
         [](RecordingTween* t) { TweenControl::Replay(t); }, "update,rewind,play", true},
        {"replay of a playing tween", 2, false,
         [](RecordingTween* t)
         {
             // 1.5 is half way through the second of two loops, so the replay has a distance to
             // rewind.
             TweenScheduler::Seek(t, 1.5f, true);
             HandlerLog().clear();
         },
         [](RecordingTween* t) { TweenControl::Replay(t); }, "update,rewind,pause", true},
    };
    for (const HandlerCase& c : cases)
    {
        RecordingTween* t = MakeRecordingTween(c.loops, c.killOnComplete);
        c.prepare(t);
        // Handlers fired by the preparation, such as the complete of a finished tween, must not
        // show up in the expected string.
        HandlerLog().clear();
        c.operation(t);
        EXPECT_EQ(JoinedLog(), c.expected) << c.name;
        EXPECT_EQ(t->alive, c.aliveAfter) << c.name;
        // A killed tween was already released by the operation. Only the survivors are released
        // here, so that they do not stay active for the next row.
        if (t->alive)
            TweenScheduler::Release(t);
    }
}

// A finish jumps to the end in one call, yet with handlers on it must still report all 1000 loops
// one by one.
TEST_F(TweenControlTest, FinishingWithHandlersCallsLoopCompleteOncePerSkippedLoop)
{
    RecordingTween* t = MakeRecordingTween(1000, true);
    int32_t loopCalls = 0;
    // Replaces the recording handler. The counter is captured by reference, which holds because
    // the finish calls the handler before it returns and then kills the tween.
    t->loopCompleteHandler = Tweening::TweenHandler::FromLambda([&loopCalls]() { ++loopCalls; });
    TweenControl::Finish(t, true);
    EXPECT_EQ(loopCalls, 1000);
    EXPECT_FALSE(t->alive);
}

// A kill from inside a handler clears alive at once, but the kill handler and the drop of
// activeCount wait for a later walk over the active tweens. Here the first tick ends with one
// active tween and an empty log, and the second tick releases it.
TEST_F(TweenControlTest, AKillDuringATickOnlyMarksTheTweenForTheTickToRelease)
{
    RecordingTween* t = MakeRecordingTween(-1, false);
    // This takes the place of the recording update handler, so the ticks add no update entry and
    // the log can be compared with the empty string.
    t->updateHandler = Tweening::TweenHandler::FromLambda([t]() { TweenControl::Kill(t); });
    TweenScheduler::Tick(Tweening::UpdateChannel::Frame, 0.1f, 0.1f);
    EXPECT_FALSE(t->alive);
    EXPECT_EQ(JoinedLog(), "");
    EXPECT_EQ(TweenScheduler::activeCount, 1) << "the walk had passed it";
    TweenScheduler::Tick(Tweening::UpdateChannel::Frame, 0.1f, 0.1f);
    EXPECT_EQ(JoinedLog(), "kill");
    EXPECT_EQ(TweenScheduler::activeCount, 0);
}

TEST_F(TweenControlTest, NullDeadAndNestedTweensAreLeftAloneWithAWarningOnlyAtTheDetailedLevel)
{
    RecordingTween* nested = MakeRecordingTween(2, false);
    // The flag is set by hand, without a real sequence; it alone makes the guard refuse the tween.
    nested->inSequence = true;
    RecordingTween* dead = MakeRecordingTween(2, false);
    TweenScheduler::Release(dead);
    // Entries made while setting up the tweens are dropped, because the end of the test expects an
    // empty log.
    HandlerLog().clear();
    const std::function<void(Tweening::TweenBase*)> operations[] = {
        [](Tweening::TweenBase* t) { TweenControl::Finish(t); },
        [](Tweening::TweenBase* t) { TweenControl::Kill(t, true); },
        [](Tweening::TweenBase* t) { TweenControl::Seek(t, 1.0f); },
        [](Tweening::TweenBase* t) { TweenControl::SeekWaypoint(t, 1); },
        [](Tweening::TweenBase* t) { TweenControl::Replay(t); },
        [](Tweening::TweenBase* t) { TweenControl::GoToStart(t); },
        [](Tweening::TweenBase* t) { TweenControl::ReturnToStart(t); },
        [](Tweening::TweenBase* t) { TweenControl::PauseOrResume(t); },
        [](Tweening::TweenBase* t) { TweenControl::Reverse(t); },
    };
    for (int32_t verbosity = 0; verbosity <= 2; ++verbosity)
    {
        TweenDebug::verbosity = verbosity;
        LogCapture log;
        for (const auto& operation : operations)
        {
            // Each operation's lines are counted apart from the repeat bound's.
            ResetLogRepeats();
            operation(nullptr);
            operation(dead);
            operation(nested);
        }
        // Nine operations each warn once for the nested and once for the dead tween, and only at
        // level 2. An operation added to the list raises this number too.
        const int32_t expected = verbosity == 2 ? 9 : 0;
        EXPECT_EQ(log.CountMessages("nested in a sequence", kLogTypeWarning), expected) << verbosity;
        EXPECT_EQ(log.CountMessages("no longer alive", kLogTypeWarning), expected) << verbosity;
    }
    // After 27 refused calls, nine at each of three levels, no handler has fired and the nested
    // tween still has its first state.
    EXPECT_EQ(JoinedLog(), "");
    EXPECT_EQ(nested->loopsDone, 0);
    EXPECT_FALSE(nested->playsBackward);
    EXPECT_TRUE(nested->alive);
}

// The fields from loopDuration to completed are written into the tween; those from elapsed on are
// the answers expected from the queries.
struct QueryCase
{
    const char* name;
    float loopDuration;
    int32_t loops;
    LoopMode mode;
    int32_t loopsDone;
    float position;
    bool completed;
    float elapsed;
    float elapsedInLoop;
    float fraction;
    float fractionInLoop;
    // The fraction within the loop, mirrored while a ping-pong loop runs back: 0.25 into the
    // second loop gives 1 - 0.25 = 0.75.
    float directional;
};

TEST_F(TweenControlTest, ElapsedTimesAndFractionsWithAndWithoutLoops)
{
    // Elapsed time is whole loops plus position: 1 * 2.0 + 0.5 = 2.5 of 6.0. At a loop's end the
    // count already includes that loop while the position still stands at 2.0, so the answer is
    // 2.0 and not 4.0. An endless tween has no total and reports fraction 0. With no length there
    // is nothing to divide by, so completed decides between 0 and 1.
    const QueryCase cases[] = {
        {"inside the second loop", 2.0f, 3, LoopMode::FromStart, 1, 0.5f, false, 2.5f, 0.5f, 2.5f / 6.0f, 0.25f, 0.25f},
        {"at the end of the first loop", 2.0f, 3, LoopMode::FromStart, 1, 2.0f, false, 2.0f, 2.0f, 2.0f / 6.0f, 1.0f,
         1.0f},
        {"endless", 1.0f, -1, LoopMode::FromStart, 4, 0.5f, false, 4.5f, 0.5f, 0.0f, 0.5f, 0.5f},
        {"ping-pong coming back", 1.0f, 4, LoopMode::PingPong, 1, 0.25f, false, 1.25f, 0.25f, 1.25f / 4.0f, 0.25f,
         0.75f},
        {"ping-pong first way", 1.0f, 4, LoopMode::PingPong, 0, 0.25f, false, 0.25f, 0.25f, 0.25f / 4.0f, 0.25f, 0.25f},
        {"no length, not done", 0.0f, 1, LoopMode::FromStart, 0, 0.0f, false, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f},
        {"no length, done", 0.0f, 1, LoopMode::FromStart, 1, 0.0f, true, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f},
    };
    for (const QueryCase& c : cases)
    {
        RecordingTween* t = MakeRecordingTween(c.loops, false);
        t->loopDuration = c.loopDuration;
        TweenSetup::SetLoops(t, c.loops, c.mode);
        // The state is written straight into the fields, so the queries are checked without ticks
        // or seeks.
        t->loopsDone = c.loopsDone;
        t->loopPosition = c.position;
        t->completed = c.completed;
        EXPECT_FLOAT_EQ(TweenControl::GetElapsed(t), c.elapsed) << c.name;
        EXPECT_FLOAT_EQ(TweenControl::GetElapsed(t, false), c.elapsedInLoop) << c.name;
        EXPECT_FLOAT_EQ(TweenControl::GetElapsedFraction(t), c.fraction) << c.name;
        EXPECT_FLOAT_EQ(TweenControl::GetElapsedFraction(t, false), c.fractionInLoop) << c.name;
        EXPECT_FLOAT_EQ(TweenControl::GetDirectionalFraction(t), c.directional) << c.name;
        TweenScheduler::Release(t);
    }
}

TEST_F(TweenControlTest, DurationsStatesAndQueriesOfADeadTween)
{
    RecordingTween* t = MakeRecordingTween(-1, false);
    t->loopDuration = 2.0f;
    t->startDelay = 0.5f;
    // An endless tween has an infinite total, while the length of a single loop stays finite.
    EXPECT_EQ(TweenControl::GetDuration(t), std::numeric_limits<float>::infinity());
    EXPECT_FLOAT_EQ(TweenControl::GetDuration(t, false), 2.0f);
    TweenSetup::SetLoops(t, 3);
    // Three loops of 2.0 make 6.0; the start delay of 0.5 is not part of the duration.
    EXPECT_FLOAT_EQ(TweenControl::GetDuration(t), 6.0f);
    EXPECT_EQ(TweenControl::GetLoopCount(t), 3);
    EXPECT_FLOAT_EQ(TweenControl::GetStartDelay(t), 0.5f);
    EXPECT_TRUE(TweenControl::IsPlaying(t));
    TweenControl::Reverse(t);
    EXPECT_TRUE(TweenControl::IsBackward(t));

    TweenScheduler::Release(t);
    for (int32_t verbosity = 0; verbosity <= 2; ++verbosity)
    {
        TweenDebug::verbosity = verbosity;
        LogCapture log;
        EXPECT_EQ(TweenControl::GetLoopsDone(t), 0);
        EXPECT_EQ(TweenControl::GetElapsed(t), 0.0f);
        EXPECT_FALSE(TweenControl::IsPlaying(t));
        EXPECT_EQ(TweenControl::AwaitCompletion(t), nullptr);
        EXPECT_FALSE(TweenControl::IsAlive(t));
        // The queries warn from level 1 on, earlier than the operations, which wait for level 2.
        // Five calls give four warnings, as IsAlive exists to be asked about dead tweens.
        EXPECT_EQ(log.CountMessages("no longer alive", kLogTypeWarning), verbosity >= 1 ? 4 : 0) << verbosity;
    }
    // Null is treated differently from a dead tween: these queries throw, where the operations
    // above leave a null alone.
    EXPECT_THROW(TweenControl::GetElapsed(nullptr), ro2ded::ManagedException);
    EXPECT_THROW(TweenControl::IsAlive(nullptr), ro2ded::ManagedException);
}
} // namespace tween_control_tests
