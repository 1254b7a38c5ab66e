// The scheduler: the tick table of positions, loops and handler order, kills
// deferred to the end of a tick, release of everything from a handler, pools
// by type triple, capacities, compaction, purge and seek edge cases.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "Runtime/core/init/InitCleanupRegistry.h"
#include "plugins/Tweening/EaseEvaluator.h"
#include "plugins/Tweening/TweenDebug.h"
#include "plugins/Tweening/TweenDriver.h"
#include "plugins/Tweening/TweenScheduler.h"
#include "plugins/Tweening/TweeningAssembly.h"
#include "plugins/Tweening/tests/TweenTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScriptWorld.h"

namespace tween_scheduler_tests
{
using namespace tween_test_support;
using Tweening::GotoMode;
using Tweening::GrowthMode;
using Tweening::TweenFilter;
using Tweening::TweenOperation;
using Tweening::TweenScheduler;
using Tweening::UpdateChannel;

// The scheduler keeps its state in static members, so every test starts and ends with a reset.
// Without it, tweens, counters and capacities left by one test would change the slot numbers and
// counts the next one expects.
class TweenSchedulerTest : public ::testing::Test
{
protected:
    // The managed runtime is started once for the whole suite, because the tweens, strings and
    // handlers used below are managed objects.
    static void SetUpTestSuite() { ASSERT_TRUE(ScriptWorld::StartRuntime("tweening_tests")); }
    void SetUp() override { ResetLibraryState(); }
    void TearDown() override { ResetLibraryState(); }
};

TEST_F(TweenSchedulerTest, TickMovesLoopsAndFiresHandlersInOrder)
{
    // A row gives a tween's state before one tick and what is expected after it. A negative
    // wantLoops marks a tween that the tick kills; for such a row the remaining want fields, apart
    // from the log, are not compared.
    struct Case
    {
        const char* name;
        int32_t loops;
        bool killOnComplete;
        bool backward;
        bool fresh;
        float position;
        float delta;
        int32_t wantLoops;
        float wantPosition;
        bool wantCompleted;
        bool wantPlaying;
        const char* wantLog;
    };
    // Loops last one second here. In the first row 0.9 + 2.5 = 3.4 crosses three loop ends, so the
    // tween stops at loop 3 with its position held at the end, 1.0, and the surplus is dropped.
    // The infinite row turns 10.25 into ten loops and 0.25. Going backwards, 0.2 - 1.0 stops at 0
    // and logs rewind, not complete.
    const Case cases[] = {
        {"three loops", 3, false, false, false, 0.9f, 2.5f, 3, 1.0f, true, false,
         "update,loop,loop,loop,complete,pause"},
        {"three loops killed", 3, true, false, false, 0.9f, 2.5f, -1, 0.0f, false, false,
         "update,loop,loop,loop,complete,kill"},
        {"infinite", -1, false, false, false, 0.0f, 10.25f, 10, 0.25f, false, true,
         "update,loop,loop,loop,loop,loop,loop,loop,loop,loop,loop"},
        {"backwards to the start", 3, false, true, false, 0.2f, 1.0f, 0, 0.0f, false, false,
         "update,rewind,loop,pause"},
        {"first tick", 3, false, false, true, 0.0f, 0.5f, 0, 0.5f, false, true, "start,play,update"},
        {"into the next loop", 3, false, false, false, 0.9f, 0.2f, 1, 0.1f, false, true, "update,loop"},
    };
    for (const Case& c : cases)
    {
        ResetLibraryState();
        RecordingTween* t = MakeRecordingTween(c.loops, c.killOnComplete);
        t->playsBackward = c.backward;
        // Only the fresh row leaves hasPlayed false, and only that row expects start and play in
        // its log. As initialized is true in all rows, the start handler depends on hasPlayed and
        // not on initialized.
        t->hasPlayed = !c.fresh;
        t->initialized = true;
        t->loopPosition = c.position;
        TweenScheduler::Tick(UpdateChannel::Frame, c.delta, c.delta);
        EXPECT_EQ(JoinedLog(), c.wantLog) << c.name;
        if (c.wantLoops < 0)
        {
            // A kill on completion takes the tween out of the table within the same tick: slot -1
            // means it holds no place, and the active count is already back at zero.
            EXPECT_FALSE(t->alive) << c.name;
            EXPECT_EQ(t->activeSlot, -1) << c.name;
            EXPECT_EQ(TweenScheduler::activeCount, 0) << c.name;
            continue;
        }
        EXPECT_EQ(t->loopsDone, c.wantLoops) << c.name;
        EXPECT_FLOAT_EQ(t->loopPosition, c.wantPosition) << c.name;
        EXPECT_EQ(t->completed, c.wantCompleted) << c.name;
        EXPECT_EQ(t->playing, c.wantPlaying) << c.name;
        EXPECT_TRUE(t->alive) << c.name;
    }
}

TEST_F(TweenSchedulerTest, TickHonoursChannelDelaySpeedAndUnscaledTime)
{
    RecordingTween* frame = MakeRecordingTween(-1, false);
    RecordingTween* late = MakeRecordingTween(-1, false);
    // New tweens join the frame channel, so this call has to move one count from the frame counter
    // to the late one. That leaves three frame tweens once all four exist.
    TweenScheduler::SetUpdateChannel(late, UpdateChannel::Late, false);
    RecordingTween* unscaled = MakeRecordingTween(-1, false);
    // Unscaled tweens take the last argument of Tick and then apply their own speed: 0.1 * 2 =
    // 0.2. The scaled tween also reaches 0.2, from the second argument alone.
    unscaled->ignoresTimeScale = true;
    unscaled->speedFactor = 2.0f;
    RecordingTween* delayed = MakeRecordingTween(-1, false);
    // The delay of 0.3 outlasts the first tick of 0.2. After the second tick 0.4 seconds have
    // passed, and the 0.1 left over becomes the position.
    delayed->startDelay = 0.3f;
    delayed->delayDone = false;
    EXPECT_EQ(TweenScheduler::activeFrameCount, 3);
    EXPECT_TRUE(TweenScheduler::anyActiveLate);

    TweenScheduler::Tick(UpdateChannel::Frame, 0.2f, 0.1f);
    EXPECT_FLOAT_EQ(frame->loopPosition, 0.2f);
    EXPECT_FLOAT_EQ(late->loopPosition, 0.0f);
    EXPECT_FLOAT_EQ(unscaled->loopPosition, 0.2f);
    EXPECT_FLOAT_EQ(delayed->loopPosition, 0.0f);
    // While its delay runs a tween is not even initialized, so whatever initialization reads is
    // read when the delay is over, not when the tween is made.
    EXPECT_FALSE(delayed->initialized);
    HandlerLog().clear();
    // The delay ends during this tick; what is left over moves the tween and
    // the play handler marks the resumption.
    TweenScheduler::Tick(UpdateChannel::Frame, 0.2f, 0.1f);
    // A tolerance is needed because the leftover comes from adding and subtracting 0.2 and 0.3,
    // which binary floats cannot hold exactly.
    EXPECT_NEAR(delayed->loopPosition, 0.1f, 1e-6f);
    EXPECT_TRUE(delayed->delayDone);
    TweenScheduler::Tick(UpdateChannel::Late, 0.5f, 0.5f);
    EXPECT_FLOAT_EQ(late->loopPosition, 0.5f);
}

// A channel outside the three, from the defaults (a settings asset) or a
// setter, counts and ticks as the late one; it never stalls on a channel no
// pass ticks while keeping the late pass awake.
TEST_F(TweenSchedulerTest, UnknownChannelsRunAsTheLateChannel)
{
    // The default channel is read when a tween is created, so it is set to the unknown value for
    // one tween only and put back before the next is made.
    Tweening::TweenFactory::defaultUpdateChannel = static_cast<UpdateChannel>(7);
    RecordingTween* fromDefault = MakeRecordingTween(-1, false);
    Tweening::TweenFactory::defaultUpdateChannel = UpdateChannel::Frame;
    RecordingTween* fromSetter = MakeRecordingTween(-1, false);
    TweenScheduler::SetUpdateChannel(fromSetter, static_cast<UpdateChannel>(-2), false);
    EXPECT_EQ(UpdateChannel::Late, fromDefault->updateChannel);
    EXPECT_EQ(UpdateChannel::Late, fromSetter->updateChannel);
    // Both tweens count as late, and the frame counter has returned to zero: the setter took its
    // tween off the old channel before adding it to the new one.
    EXPECT_EQ(2, TweenScheduler::activeLateCount);
    EXPECT_EQ(0, TweenScheduler::activeFrameCount);
    EXPECT_FALSE(TweenScheduler::anyActiveFrame);

    TweenScheduler::Tick(UpdateChannel::Late, 0.25f, 0.25f);
    EXPECT_FLOAT_EQ(0.25f, fromDefault->loopPosition);
    EXPECT_FLOAT_EQ(0.25f, fromSetter->loopPosition);

    // Back and forth between a known channel and an unknown one keeps the
    // counters in step.
    TweenScheduler::SetUpdateChannel(fromSetter, UpdateChannel::Fixed, false);
    // Values 3 and 4 both stand for the late channel, so the second move goes from late to late
    // and must not count the tween twice. The expected two are this tween and the one made from
    // the default.
    TweenScheduler::SetUpdateChannel(fromSetter, static_cast<UpdateChannel>(3), false);
    TweenScheduler::SetUpdateChannel(fromSetter, static_cast<UpdateChannel>(4), false);
    EXPECT_EQ(2, TweenScheduler::activeLateCount);
    EXPECT_EQ(0, TweenScheduler::activeFixedCount);
    TweenScheduler::Release(fromDefault);
    TweenScheduler::Release(fromSetter);
    EXPECT_EQ(0, TweenScheduler::activeLateCount);
    EXPECT_FALSE(TweenScheduler::anyActiveLate);
}

// Runtime shut-down forgets every tween, pool, cached ease and the driver
// without running managed code; the next runtime starts from fresh tables.
TEST_F(TweenSchedulerTest, RuntimeShutDownLetsGoOfEveryManagedReference)
{
    // The clean-up function is called directly further down, which would pass even if nothing had
    // registered it. Looking for it in the registry proves that the shut-down will reach it.
    bool registered = false;
    const InitCleanupRegistry& registry = GetInitCleanupRegistry();
    for (int i = 0; i < registry.GetCount(); ++i)
        registered |= registry.GetEntry(i).cleanup == &Tweening::tweening_assembly::ForgetRuntimeState;
    EXPECT_TRUE(registered);

    // From here on each kind of state is made to differ from its first value: active tweens on two
    // channels, a pooled tween, grown tables, a cached ease, a driver, a time scale, a gizmo
    // handler and a log mode. A field that the clean-up forgets then shows up in the checks.
    MakeRecordingTween(-1, false);
    RecordingTween* pooled = MakeRecordingTween(1, true);
    pooled->poolable = true;
    TweenScheduler::Release(pooled);
    TweenScheduler::SetUpdateChannel(MakeRecordingTween(2, false), UpdateChannel::Fixed, false);
    TweenScheduler::GrowCapacity(GrowthMode::Both);
    Tweening::CustomEaseFunction* cached = Tweening::EaseEvaluator::ToFunction(Tweening::EaseKind::InQuad);
    Tweening::TweenFactory::driver = ro2ded::New<Tweening::TweenDriver>();
    Tweening::TweenFactory::timeScale = 3.0f;
    Tweening::TweenFactory::GizmoHandlers()->Add(Recorder("gizmo"));
    Tweening::TweenDebug::SetLogMode(Tweening::LogMode::Detailed);
    TweenScheduler::Slots* oldTable = TweenScheduler::activeSlots;
    // Releasing the pooled tween has already logged its kill. The log is emptied so that an entry
    // found after the clean-up can only come from the clean-up itself.
    HandlerLog().clear();

    Tweening::tweening_assembly::ForgetRuntimeState(nullptr);
    // Tweens with kill handlers are still active at this point. An empty log shows that they were
    // dropped without a call, unlike ReleaseAll and Purge, which do fire those handlers.
    EXPECT_EQ("", JoinedLog());
    EXPECT_EQ(nullptr, TweenScheduler::activeSlots);
    EXPECT_EQ(nullptr, TweenScheduler::valueTweenPool);
    EXPECT_EQ(nullptr, TweenScheduler::sequencePool);
    EXPECT_EQ(nullptr, TweenScheduler::killList);
    EXPECT_EQ(0, TweenScheduler::activeCount);
    EXPECT_EQ(0, TweenScheduler::PooledCount());
    EXPECT_EQ(0, TweenScheduler::valueTweenCount);
    EXPECT_FALSE(TweenScheduler::anyActive || TweenScheduler::anyActiveFrame || TweenScheduler::anyActiveFixed);
    // With nothing pooled the upper bound of the pool window is -1, not 0, since 0 is a valid
    // slot.
    EXPECT_EQ(-1, TweenScheduler::poolHigh);
    EXPECT_EQ(nullptr, Tweening::TweenFactory::driver);
    EXPECT_EQ(0, Tweening::TweenFactory::GizmoHandlers()->get_Count());
    EXPECT_FLOAT_EQ(1.0f, Tweening::TweenFactory::timeScale);
    EXPECT_EQ(0, Tweening::TweenDebug::verbosity);
    // Asking for the same ease gives a different object, so the earlier one was not kept in the
    // cache across the clean-up.
    EXPECT_NE(cached, Tweening::EaseEvaluator::ToFunction(Tweening::EaseKind::InQuad));

    // The next use builds the tables at their first sizes.
    RecordingTween* next = MakeRecordingTween(1, true);
    // The table must be a new one, since the old array belongs to the runtime that went away.
    EXPECT_NE(oldTable, TweenScheduler::activeSlots);
    EXPECT_EQ(0, next->activeSlot);
    // 250 is the sum of the default capacities, 200 value tweens and 50 sequences. The larger
    // sizes from GrowCapacity above do not survive the clean-up.
    EXPECT_EQ(250, TweenScheduler::activeSlots->get_Length());
    EXPECT_EQ(200, TweenScheduler::valueTweenCapacity);
    EXPECT_EQ(1, TweenScheduler::activeFrameCount);
}

// A step far longer than the loop (a large time scale or speed from a
// script) crosses its loops at once: counted one by one, the position would
// stop changing in float and the tick would never end.
TEST_F(TweenSchedulerTest, HugeStepsCrossTheirLoopsAtOnce)
{
    RecordingTween* forward = MakeRecordingTween(-1, false);
    forward->loopDuration = 0.5f;
    // The loop handler runs once for each loop crossed, as the tick table shows. It is removed
    // here because a step of this size would otherwise mean two billion calls.
    forward->loopCompleteHandler = nullptr;
    RecordingTween* finite = MakeRecordingTween(3, false);
    RecordingTween* backward = MakeRecordingTween(-1, false);
    backward->loopDuration = 0.5f;
    backward->loopCompleteHandler = nullptr;
    // The late channel keeps this tween still during the two frame ticks, so its state can be set
    // by hand afterwards.
    TweenScheduler::SetUpdateChannel(backward, UpdateChannel::Late, false);

    TweenScheduler::Tick(UpdateChannel::Frame, 1.0e9f, 1.0e9f);
    // 1e9 seconds in loops of 0.5 make 2,000,000,000 loops, which still fits below the int32 limit
    // of 2,147,483,647.
    EXPECT_EQ(2000000000, forward->loopsDone);
    // Floats near 1e9 lie 64 apart, so the exact remainder within a loop of 0.5 has no meaning.
    // What has to hold is that the position stays inside the loop.
    EXPECT_GE(forward->loopPosition, 0.0f);
    EXPECT_LE(forward->loopPosition, 0.5f);
    // Tweens with a limited number of loops stop at that number however long the step is, and
    // their loop handler may stay set since it can fire three times at most.
    EXPECT_EQ(3, finite->loopsDone);
    EXPECT_TRUE(finite->completed);
    // An infinite tween's count stops at the largest it can hold (less the
    // loop end it stood on), without wrapping.
    TweenScheduler::Tick(UpdateChannel::Frame, 1.0e9f, 1.0e9f);
    // Another two billion loops would bring the sum to four billion, past the int32 range, so the
    // count has to stop at the limit. A wrapped count would turn negative and fail here.
    EXPECT_GE(forward->loopsDone, std::numeric_limits<int32_t>::max() - 1);

    // Backwards the loops run out at the start.
    backward->loopsDone = 5000;
    // 1000 seconds are 2000 loops of 0.5, so the count goes from 5000 to 3000 while the position
    // stays at 0.25. The second step is worth far more loops than are left, so the tween stops at
    // loop 0, position 0.
    backward->loopPosition = 0.25f;
    backward->playsBackward = true;
    TweenScheduler::Tick(UpdateChannel::Late, 1000.0f, 1000.0f);
    EXPECT_EQ(3000, backward->loopsDone);
    EXPECT_NEAR(backward->loopPosition, 0.25f, 1e-3f);
    TweenScheduler::Tick(UpdateChannel::Late, 1.0e9f, 1.0e9f);
    EXPECT_EQ(0, backward->loopsDone);
    EXPECT_FLOAT_EQ(0.0f, backward->loopPosition);
    EXPECT_FALSE(backward->playing);
}

// Removing a tween from the table while Tick walks it would disturb the walk, so a kill made by a
// handler only ends the tween's life and leaves its slot filled. The tags let the handlers pick
// their victims through ApplyOperation.
TEST_F(TweenSchedulerTest, KillsFromHandlersWaitForTheEndOfTheWalk)
{
    RecordingTween* a = MakeRecordingTween(-1, false);
    RecordingTween* b = MakeRecordingTween(-1, false);
    RecordingTween* c = MakeRecordingTween(-1, false);
    // Handlers find each other by tag, and each kill passes a newly made string, so the filter has
    // to compare the text and not the object.
    a->tag = System::String::New("a");
    b->tag = System::String::New("b");
    c->tag = System::String::New("c");
    a->killHandler = Recorder("kill a");
    b->killHandler = Recorder("kill b");
    // a kills b (later in the walk), c kills a (earlier in the walk).
    a->updateHandler = Tweening::TweenHandler::FromLambda(
        []()
        {
            HandlerLog().emplace_back("update a");
            TweenScheduler::ApplyOperation(TweenOperation::Kill, TweenFilter::TagOrTarget, System::String::New("b"),
                                           false, 0.0f);
        });
    c->updateHandler = Tweening::TweenHandler::FromLambda(
        []()
        {
            HandlerLog().emplace_back("update c");
            TweenScheduler::ApplyOperation(TweenOperation::Kill, TweenFilter::TagOrTarget, System::String::New("a"),
                                           false, 0.0f);
        });
    TweenScheduler::Tick(UpdateChannel::Frame, 0.1f, 0.1f);
    // b is killed before the walk reaches it, so it gets no update and is released when the tick
    // ends. a was passed before c killed it: it is dead but keeps its slot and its place in
    // activeCount until the next tick.
    EXPECT_EQ(JoinedLog(), "update a,update c,kill b");
    EXPECT_EQ(b->activeSlot, -1);
    EXPECT_FALSE(a->alive);
    EXPECT_GE(a->activeSlot, 0);
    EXPECT_EQ(TweenScheduler::activeCount, 2);

    HandlerLog().clear();
    TweenScheduler::Tick(UpdateChannel::Frame, 0.1f, 0.1f);
    // The second walk finds a dead: it fires no update for it and releases it at the end. The kill
    // that c requests again has no second effect.
    EXPECT_EQ(JoinedLog(), "update c,kill a");
    EXPECT_EQ(a->activeSlot, -1);
    EXPECT_EQ(TweenScheduler::activeCount, 1);
    // The hole closes lazily, before the next walk.
    EXPECT_EQ(TweenScheduler::PlayingCount(), 1);
    // c was added third, in slot 2. With the slots of a and b both empty, it moves down to slot 0.
    EXPECT_EQ(TweenScheduler::activeSlots->Data()[0], c);
}

TEST_F(TweenSchedulerTest, ReleaseAllFromAHandlerMidTick)
{
    RecordingTween* dying = MakeRecordingTween(-1, false);
    // A tween that is already dead when the tick starts gets queued for release as the walk passes
    // it. The handler of the next tween then releases everything, so this one could be released by
    // two routes.
    dying->alive = false;
    RecordingTween* first = MakeRecordingTween(-1, false);
    RecordingTween* second = MakeRecordingTween(-1, false);
    first->updateHandler = Tweening::TweenHandler::FromLambda(
        []()
        {
            HandlerLog().emplace_back("update first");
            // The returned count covers all tweens in the table, including the dead one that is
            // waiting in the kill list.
            EXPECT_EQ(TweenScheduler::ReleaseAll(), 3);
        });
    // A recorder on the second tween would reveal an update after the release. The log checked
    // below has none, so the walk ended for it.
    second->updateHandler = Recorder("update second");
    TweenScheduler::Tick(UpdateChannel::Frame, 0.1f, 0.1f);
    // Every tween released once; the queued one is not released again.
    EXPECT_EQ(JoinedLog(), "update first,kill,kill,kill");
    EXPECT_EQ(TweenScheduler::activeCount, 0);
    EXPECT_FALSE(TweenScheduler::anyActiveFrame);
    // The kill list and both flags must be cleared when the tick closes. A leftover entry would
    // lead to a second release, and a flag left set would make later calls act as if a tick were
    // still running.
    EXPECT_EQ(TweenScheduler::killList->get_Count(), 0);
    EXPECT_FALSE(TweenScheduler::releaseAllInTick);
    EXPECT_FALSE(TweenScheduler::inTick);
    HandlerLog().clear();
    TweenScheduler::Tick(UpdateChannel::Frame, 0.1f, 0.1f);
    EXPECT_EQ(JoinedLog(), "");
}

// Pools are told apart by the two value types and the options type together. This type exists only
// to differ from TestFloatOptions while both value types stay float.
struct OtherOptions
{
    int32_t unused = 0;
    static void DefineClass(ro2ded::ClassBuilder<OtherOptions>& c)
    {
        c.Name("tweening_tests.dll", "TweeningTests", "OtherOptions").Field("unused", &OtherOptions::unused);
    }
};

TEST_F(TweenSchedulerTest, PoolsRecycleByTypeTriple)
{
    FloatTween* first = TweenScheduler::AcquireValueTween<float, float, TestFloatOptions>();
    // Only tweens marked poolable go to the pool on release, which is why the tests set the flag
    // by hand before they release.
    first->poolable = true;
    first->killHandler = Recorder("kill");
    TweenScheduler::Release(first);
    EXPECT_EQ(JoinedLog(), "kill");
    EXPECT_EQ(TweenScheduler::pooledValueTweenCount, 1);
    // valueTweenCount includes pooled tweens as well as active ones, so it stays at 1 when the
    // tween moves into the pool.
    EXPECT_EQ(TweenScheduler::valueTweenCount, 1);
    // Reset on release: handlers gone, the pooling flag kept.
    EXPECT_EQ(first->killHandler, nullptr);
    EXPECT_TRUE(first->poolable);

    // A tween of another triple must not be handed out here: its options are of a different type.
    // The pooled tween therefore stays where it is and a new one is made.
    auto* other = TweenScheduler::AcquireValueTween<float, float, OtherOptions>();
    EXPECT_NE(static_cast<Tweening::TweenBase*>(other), static_cast<Tweening::TweenBase*>(first));
    EXPECT_EQ(TweenScheduler::pooledValueTweenCount, 1);
    FloatTween* again = TweenScheduler::AcquireValueTween<float, float, TestFloatOptions>();
    EXPECT_EQ(again, first);
    EXPECT_TRUE(again->alive);
    EXPECT_EQ(TweenScheduler::pooledValueTweenCount, 0);
    // Two tweens exist after three requests, since the third request took the first tween back out
    // of the pool.
    EXPECT_EQ(TweenScheduler::valueTweenCount, 2);
    EXPECT_EQ(TweenScheduler::activeValueTweenCount, 2);

    Tweening::TweenSequence* sequence = TweenScheduler::AcquireSequence();
    sequence->poolable = true;
    TweenScheduler::Release(sequence);
    EXPECT_EQ(TweenScheduler::pooledSequenceCount, 1);
    // Sequences have a pool of their own and need no type match, so the one just released comes
    // straight back.
    EXPECT_EQ(TweenScheduler::AcquireSequence(), sequence);
    EXPECT_EQ(TweenScheduler::activeSequenceCount, 1);
}

TEST_F(TweenSchedulerTest, CapacitiesConfigureAndGrow)
{
    TweenScheduler::ConfigureCapacity(10, 50);
    // The value tween capacity is raised to the sequence capacity when it is asked to be lower, so
    // 10 becomes 50. The active table then has room for both kinds: 50 + 50 = 100.
    EXPECT_EQ(TweenScheduler::valueTweenCapacity, 50);
    EXPECT_EQ(TweenScheduler::sequenceCapacity, 50);
    EXPECT_EQ(TweenScheduler::activeCapacity, 100);
    EXPECT_EQ(TweenScheduler::activeSlots->get_Length(), 100);
    EXPECT_EQ(TweenScheduler::valueTweenPool->get_Length(), 50);

    TweenScheduler::RestoreDefaultCapacity();
    TweenScheduler::GrowCapacity(GrowthMode::Both);
    // Growth adds one and a half times the current capacity: 200 + 300 = 500 and 50 + 75 = 125.
    // The active table follows with their sum, 625, and the pool array with the value tween
    // capacity.
    EXPECT_EQ(TweenScheduler::valueTweenCapacity, 500);
    EXPECT_EQ(TweenScheduler::sequenceCapacity, 125);
    EXPECT_EQ(TweenScheduler::activeCapacity, 625);
    EXPECT_EQ(TweenScheduler::activeSlots->get_Length(), 625);
    EXPECT_EQ(TweenScheduler::valueTweenPool->get_Length(), 500);

    TweenScheduler::ConfigureCapacity(10, 10);
    TweenScheduler::GrowCapacity(GrowthMode::SequencesOnly);
    // Small capacities grow by a fixed least amount: one and a half times 10 would add only 15,
    // yet sequences go up by 50 to 60. The value tweens keep their 10, which gives 70 in all.
    EXPECT_EQ(TweenScheduler::sequenceCapacity, 60);
    EXPECT_EQ(TweenScheduler::activeCapacity, 70);
}

TEST_F(TweenSchedulerTest, CapacityNeverShrinksBelowLiveOrPooledTweens)
{
    RecordingTween* live[12];
    for (RecordingTween*& t : live)
        t = MakeRecordingTween(-1, false);
    for (int32_t i = 0; i < 5; ++i)
    {
        FloatTween* pooled = TweenScheduler::AcquireValueTween<float, float, TestFloatOptions>();
        pooled->poolable = true;
        TweenScheduler::Release(pooled);
    }
    // The pool is filled from its top slot, 199 for a capacity of 200, and not from slot 0.
    EXPECT_EQ(TweenScheduler::poolHigh, 199);
    TweenScheduler::ConfigureCapacity(2, 2);
    // The request for 2 and 2 has to give way twice. The active table must keep its 12 live
    // tweens, and the pool array must keep slot 199, which is in use, so it cannot be cut below
    // 200.
    EXPECT_GE(TweenScheduler::activeSlots->get_Length(), 12);
    EXPECT_GE(TweenScheduler::valueTweenPool->get_Length(), 200);
    // Ticking after the resize shows that the live tweens were carried over into the table and not
    // merely counted.
    TweenScheduler::Tick(UpdateChannel::Frame, 0.5f, 0.5f);
    for (RecordingTween* t : live)
        EXPECT_FLOAT_EQ(t->loopPosition, 0.5f);
    // The pooled tweens are still there to be taken.
    for (int32_t i = 0; i < 5; ++i)
        TweenScheduler::AcquireValueTween<float, float, TestFloatOptions>();
    EXPECT_EQ(TweenScheduler::pooledValueTweenCount, 0);
    // The 12 live tweens and the 5 just taken make 17.
    EXPECT_EQ(TweenScheduler::activeCount, 17);
}

TEST_F(TweenSchedulerTest, CapacityKeepsEachKindAboveItsLiveCountAndTheTableGrowsWhenFull)
{
    // Each row makes some tweens live first and then asks for capacities below that number, down
    // to negative ones. The request is raised to the live count where needed, never obeyed at the
    // cost of a live tween.
    struct Case
    {
        const char* name;
        int32_t liveValues;
        int32_t liveSequences;
        int32_t valueTweens;
        int32_t sequences;
    };
    const Case cases[] = {
        {"many value tweens, small request", 100, 0, 10, 10},
        {"many sequences, small request", 0, 60, 10, 10},
        {"negative request, nothing live", 0, 0, -5, -5},
        {"negative request, both live", 3, 2, -1, -1},
        {"exactly the live tweens", 4, 0, 0, 0},
    };
    for (const Case& c : cases)
    {
        ResetLibraryState();
        for (int32_t i = 0; i < c.liveValues; ++i)
            MakeRecordingTween(-1, false);
        for (int32_t i = 0; i < c.liveSequences; ++i)
            TweenScheduler::AcquireSequence();
        TweenScheduler::ConfigureCapacity(c.valueTweens, c.sequences);
        EXPECT_GE(TweenScheduler::valueTweenCapacity, c.liveValues) << c.name;
        EXPECT_GE(TweenScheduler::sequenceCapacity, c.liveSequences) << c.name;
        EXPECT_GE(TweenScheduler::activeSlots->get_Length(), c.liveValues + c.liveSequences) << c.name;
        // Activating past the configured size grows the table first.
        for (int32_t i = 0; i < 3; ++i)
        {
            RecordingTween* added = MakeRecordingTween(-1, false);
            // This check stops the test on failure, because the next line uses the slot as an
            // index into the table.
            ASSERT_LT(added->activeSlot, TweenScheduler::activeSlots->get_Length()) << c.name;
            EXPECT_EQ(TweenScheduler::activeSlots->Data()[added->activeSlot], added) << c.name;
        }
        EXPECT_EQ(TweenScheduler::activeCount, c.liveValues + c.liveSequences + 3) << c.name;
        // Growth has to change the recorded capacity and the array together; code that trusts one
        // of them for the length of the other would otherwise run past the end.
        EXPECT_EQ(TweenScheduler::activeSlots->get_Length(), TweenScheduler::activeCapacity) << c.name;
    }
}

// Value tweens and sequences past their capacity grow it as the library
// says, with one "max tweens reached" warning per growth at verbosity 1 and
// none below.
TEST_F(TweenSchedulerTest, GrowthPastTheCapacityWarnsOncePerStepAtVerbosityOne)
{
    for (int32_t verbosity : {0, 1})
    {
        SCOPED_TRACE(verbosity);
        ResetLibraryState();
        Tweening::TweenDebug::verbosity = verbosity;
        // A new capture for each verbosity keeps the messages of one round out of the counts of
        // the other.
        LogCapture log;
        for (int32_t i = 0; i < 600; ++i)
            TweenScheduler::AcquireValueTween<float, float, TestFloatOptions>();
        for (int32_t i = 0; i < 60; ++i)
            TweenScheduler::AcquireSequence();
        // 600 value tweens pass 200 and then 500, two growths that end at 1250. 60 sequences pass
        // 50 once and end at 125. That makes three growths and, at verbosity 1, three warnings.
        EXPECT_EQ(TweenScheduler::valueTweenCapacity, 1250);
        EXPECT_EQ(TweenScheduler::sequenceCapacity, 125);
        EXPECT_EQ(TweenScheduler::activeCount, 660);
        const int expected = verbosity >= 1 ? 1 : 0;
        // Each message names the capacity before the growth, so the three steps can be told apart
        // and each counted once. The last check, on the common start of the text, rules out
        // further warnings.
        EXPECT_EQ(log.CountMessages("max tweens reached: the capacity of 200/50 (value tweens/sequences) grew to "
                                    "500/50",
                                    kLogTypeWarning),
                  expected);
        EXPECT_EQ(log.CountMessages("max tweens reached: the capacity of 500/50", kLogTypeWarning), expected);
        EXPECT_EQ(log.CountMessages("max tweens reached: the capacity of 1250/50", kLogTypeWarning), expected);
        EXPECT_EQ(log.CountMessages("max tweens reached", kLogTypeWarning), 3 * expected);
    }
}

// Many pooled tweens released at once fill the pool downward from its top,
// every slot of the window held, and come back out again without new tweens.
TEST_F(TweenSchedulerTest, AMassReleaseFillsThePoolDownwardAndRecyclesEveryTween)
{
    // All 150 tweens are taken before the first is released. Releasing each one at once would hand
    // the same tween out again and never fill the pool.
    std::vector<FloatTween*> made;
    for (int32_t i = 0; i < 150; ++i)
    {
        made.push_back(TweenScheduler::AcquireValueTween<float, float, TestFloatOptions>());
        made.back()->poolable = true;
    }
    for (FloatTween* t : made)
        TweenScheduler::Release(t);
    EXPECT_EQ(TweenScheduler::pooledValueTweenCount, 150);
    EXPECT_EQ(TweenScheduler::poolHigh, 199);
    // 150 tweens from slot 199 downward reach slot 50, and poolLow and poolHigh enclose exactly
    // the slots in use.
    EXPECT_EQ(TweenScheduler::poolLow, 50);
    for (int32_t i = TweenScheduler::poolLow; i <= TweenScheduler::poolHigh; ++i)
        EXPECT_NE(TweenScheduler::valueTweenPool->Data()[i], nullptr) << i;
    // Taken from the top, then released again into the slots left free.
    for (int32_t i = 0; i < 20; ++i)
        TweenScheduler::AcquireValueTween<float, float, TestFloatOptions>();
    // Twenty tweens taken from the top free slots 199 to 180, so the upper bound drops to 179.
    EXPECT_EQ(TweenScheduler::poolHigh, 179);
    for (int32_t i = 0; i < 30; ++i)
    {
        FloatTween* t = TweenScheduler::AcquireValueTween<float, float, TestFloatOptions>();
        // The poolable flag survives a release, so these recycled tweens return to the pool
        // without being marked again. Each pass takes one and gives one back, which leaves 150 -
        // 20 = 130 pooled.
        TweenScheduler::Release(t);
    }
    EXPECT_EQ(TweenScheduler::pooledValueTweenCount, 130);
    for (int32_t i = 0; i < 130; ++i)
        TweenScheduler::AcquireValueTween<float, float, TestFloatOptions>();
    EXPECT_EQ(TweenScheduler::pooledValueTweenCount, 0);
    // Still 150 after all those requests: every one was served from the pool, and not a single new
    // tween was made.
    EXPECT_EQ(TweenScheduler::valueTweenCount, 150);
}

TEST_F(TweenSchedulerTest, ActivationAfterARemovalCompactsFirst)
{
    RecordingTween* a = MakeRecordingTween(-1, false);
    RecordingTween* b = MakeRecordingTween(-1, false);
    RecordingTween* c = MakeRecordingTween(-1, false);
    TweenScheduler::Release(b);
    // A release only empties the slot and notes that there is a hole. Closing it is left to the
    // next operation that needs a dense table.
    EXPECT_TRUE(TweenScheduler::needsCompaction);
    RecordingTween* d = MakeRecordingTween(-1, false);
    // The new tween triggers the compaction before it gets its slot: c moves from 2 to 1 and d
    // takes 2. Had d been added first, it would stand in slot 3, which must be empty.
    EXPECT_EQ(a->activeSlot, 0);
    EXPECT_EQ(c->activeSlot, 1);
    EXPECT_EQ(d->activeSlot, 2);
    EXPECT_EQ(TweenScheduler::highestActiveSlot, 2);
    EXPECT_EQ(TweenScheduler::activeSlots->Data()[1], c);
    EXPECT_EQ(TweenScheduler::activeSlots->Data()[3], nullptr);
}

TEST_F(TweenSchedulerTest, PurgeFiresEveryLiveKillHandlerOnceEvenWithHoles)
{
    RecordingTween* a = MakeRecordingTween(-1, false);
    RecordingTween* b = MakeRecordingTween(-1, false);
    RecordingTween* c = MakeRecordingTween(-1, false);
    a->killHandler = Recorder("kill a");
    b->killHandler = Recorder("kill b");
    c->killHandler = Recorder("kill c");
    // Slot 0 is now a hole at the front of the table, with two live tweens behind it. Purge has to
    // go past the hole, and must not fire the handler of a again.
    TweenScheduler::Release(a);
    TweenScheduler::Purge();
    EXPECT_EQ(JoinedLog(), "kill a,kill b,kill c");
    EXPECT_EQ(TweenScheduler::activeCount, 0);
    EXPECT_EQ(TweenScheduler::valueTweenCount, 0);
    // Purge also puts the capacity at its default of 200 and forgets the pooled tweens, so the
    // count of existing value tweens is zero.
    EXPECT_EQ(TweenScheduler::valueTweenCapacity, 200);
}

TEST_F(TweenSchedulerTest, PurgeFromACompleteHandlerReleasesEachTweenOnce)
{
    // This tween is set to die on completion, and its complete handler purges everything as well.
    // Both routes lead to a release within one tick, but its kill handler may run only once.
    RecordingTween* finishing = MakeRecordingTween(1, true);
    RecordingTween* b = MakeRecordingTween(-1, false);
    RecordingTween* c = MakeRecordingTween(-1, false);
    finishing->killHandler = Recorder("kill finishing");
    b->killHandler = Recorder("kill b");
    c->killHandler = Recorder("kill c");
    finishing->completeHandler = Tweening::TweenHandler::FromLambda([]() { TweenScheduler::Purge(); });
    TweenScheduler::Tick(UpdateChannel::Frame, 1.5f, 1.5f);
    // Entries are counted one by one instead of comparing the whole log, so the order of the
    // releases is left open.
    for (const char* kill : {"kill finishing", "kill b", "kill c"})
        EXPECT_EQ(std::count(HandlerLog().begin(), HandlerLog().end(), kill), 1) << kill;
    EXPECT_EQ(TweenScheduler::activeCount, 0);
    // The totals must end at exactly zero; a tween taken off its channel or its kind twice would
    // leave them somewhere else.
    EXPECT_EQ(TweenScheduler::activeFrameCount, 0);
    EXPECT_EQ(TweenScheduler::activeValueTweenCount, 0);
    EXPECT_EQ(TweenScheduler::valueTweenCount, 0);
    EXPECT_EQ(TweenScheduler::sequenceCount, 0);
    EXPECT_EQ(TweenScheduler::killList->get_Count(), 0);
    EXPECT_FALSE(TweenScheduler::releaseAllInTick);
    EXPECT_FALSE(TweenScheduler::inTick);
    HandlerLog().clear();
    TweenScheduler::Tick(UpdateChannel::Frame, 0.1f, 0.1f);
    EXPECT_EQ(JoinedLog(), "");
}

TEST_F(TweenSchedulerTest, AThrowingHandlerWithoutSafeModeLeavesTheSchedulerConsistent)
{
    // wantLog is in alphabetical order, since the log is sorted before the comparison. wantActive
    // is 1 when the throwing tween survives, and 0 when it released everything before it threw.
    struct Case
    {
        const char* name;
        bool releaseAllFirst;
        const char* wantLog;
        int32_t wantActive;
    };
    const Case cases[] = {
        {"queued kill before the throw", false, "kill dying,throw", 1},
        {"release of everything before the throw", true, "kill dying,kill thrower,throw", 0},
    };
    for (const Case& c : cases)
    {
        ResetLibraryState();
        // With safe mode off the exception leaves Tick and reaches the caller, so the tick has to
        // restore its own state on the way out.
        Tweening::TweenFactory::safeMode = false;
        RecordingTween* dying = MakeRecordingTween(-1, false);
        dying->alive = false;
        dying->killHandler = Recorder("kill dying");
        RecordingTween* thrower = MakeRecordingTween(-1, false);
        thrower->killHandler = Recorder("kill thrower");
        const bool releaseAllFirst = c.releaseAllFirst;
        bool thrown = false;
        thrower->updateHandler = Tweening::TweenHandler::FromLambda(
            [releaseAllFirst, &thrown]()
            {
                // The handler fails only once. In the first row its tween is still active for the
                // second tick and is updated again, which must then go through without an
                // exception.
                if (thrown)
                    return;
                thrown = true;
                if (releaseAllFirst)
                    TweenScheduler::ReleaseAll();
                HandlerLog().emplace_back("throw");
                ro2ded::RaiseInvalidOperationException("handler failure");
            });
        EXPECT_THROW(TweenScheduler::Tick(UpdateChannel::Frame, 0.1f, 0.1f), ro2ded::ManagedException) << c.name;
        // The queued kill is released when the interrupted tick closes.
        std::vector<std::string> log = HandlerLog();
        // Sorting makes the check independent of whether the kills are logged before the throw or
        // while the tick closes.
        std::sort(log.begin(), log.end());
        std::string joined;
        for (const std::string& entry : log)
            joined += (joined.empty() ? "" : ",") + entry;
        EXPECT_EQ(joined, c.wantLog) << c.name;
        // If inTick stayed set after the exception, later operations would go on deferring their
        // work to the end of a tick that is already over.
        EXPECT_FALSE(TweenScheduler::inTick) << c.name;
        EXPECT_FALSE(TweenScheduler::releaseAllInTick) << c.name;
        EXPECT_EQ(TweenScheduler::killList->get_Count(), 0) << c.name;
        EXPECT_EQ(TweenScheduler::activeCount, c.wantActive) << c.name;
        HandlerLog().clear();
        TweenScheduler::Tick(UpdateChannel::Frame, 0.1f, 0.1f);
        // The dead tween was released while the exception passed through, so a normal tick
        // afterwards must find nothing left to release.
        EXPECT_EQ(std::count(HandlerLog().begin(), HandlerLog().end(), "kill dying"), 0) << c.name;
        EXPECT_EQ(TweenScheduler::activeCount, c.wantActive) << c.name;
    }
}

TEST_F(TweenSchedulerTest, SeekAndFinish)
{
    // Both Seek and Finish return whether the tween was killed, not whether they moved it. This
    // tween survives its completion, so Seek gives false even though it reaches the end.
    RecordingTween* t = MakeRecordingTween(3, false);
    t->hasPlayed = false;
    // A jump fires neither start nor play; reaching the end completes.
    EXPECT_FALSE(TweenScheduler::Seek(t, 10.0f));
    // Three loops are passed, but no loop entry is logged: a jump fires update once, then what the
    // end calls for.
    EXPECT_EQ(JoinedLog(), "update,complete,pause");
    EXPECT_TRUE(t->completed);
    EXPECT_EQ(t->loopsDone, 3);
    EXPECT_FLOAT_EQ(t->loopPosition, 1.0f);

    HandlerLog().clear();
    // The last argument sets the tween playing after the jump. It had stopped on completion;
    // moving it to 1.5 gives one loop done and 0.5 into the second.
    EXPECT_FALSE(TweenScheduler::Seek(t, 1.5f, true));
    EXPECT_EQ(t->loopsDone, 1);
    EXPECT_FLOAT_EQ(t->loopPosition, 0.5f);
    EXPECT_TRUE(t->playing);

    RecordingTween* killed = MakeRecordingTween(2, true);
    HandlerLog().clear();
    EXPECT_TRUE(TweenScheduler::Finish(killed));
    EXPECT_EQ(JoinedLog(), "update,complete,kill");
    // Tweens that loop for ever have no end to jump to, so nothing is killed and the result is
    // false.
    EXPECT_FALSE(TweenScheduler::Finish(MakeRecordingTween(-1, false)));
}

TEST_F(TweenSchedulerTest, SeekCountsLoopsAsTheLoopLengthsAddUp)
{
    // A tenth of a second is not exact in binary: seeking to the sum of the
    // loop lengths reaches the end of the last loop, and a seek to a whole
    // number of loops stands on that loop boundary.
    struct Case
    {
        float time;
        int32_t wantLoops;
        float wantPosition;
        bool wantCompleted;
    };
    // 0.3f lies slightly above three times 0.1f, so that seek stands at 0 in the fourth loop. 0.7f
    // lies slightly below seven times 0.1f, so it stands at 0.1, the end of a loop, with seven
    // counted. Plain division and truncation would report six loops there.
    const Case cases[] = {
        {1.0f, 10, 0.1f, true},
        {3.0f, 10, 0.1f, true},
        {0.35f, 3, 0.05f, false},
        // Seven loops done: on the end of the seventh, not nearly at the end
        // of the eighth.
        {0.7f, 7, 0.1f, false},
        {0.3f, 3, 0.0f, false},
    };
    for (const Case& c : cases)
    {
        RecordingTween* t = MakeRecordingTween(10, false);
        t->loopDuration = 0.1f;
        EXPECT_FALSE(TweenScheduler::Seek(t, c.time)) << c.time;
        EXPECT_EQ(t->completed, c.wantCompleted) << c.time;
        EXPECT_EQ(t->loopsDone, c.wantLoops) << c.time;
        EXPECT_NEAR(t->loopPosition, c.wantPosition, 1e-6f) << c.time;
        // Releasing the tween in each pass keeps the active table from filling up with those of
        // earlier rows.
        TweenScheduler::Release(t);
    }
}

TEST_F(TweenSchedulerTest, SeekOnTweensWithoutLengthGoesToTheEnd)
{
    RecordingTween* finite = MakeRecordingTween(2, false);
    // A length of zero leaves no position to compute, and dividing by it would give no usable loop
    // number. With a limited loop count the seek takes all loops as done, whatever time is asked
    // for.
    finite->loopDuration = 0.0f;
    EXPECT_FALSE(TweenScheduler::Seek(finite, 0.5f));
    EXPECT_TRUE(finite->completed);
    EXPECT_EQ(finite->loopsDone, 2);

    RecordingTween* infinite = MakeRecordingTween(-1, false);
    infinite->loopDuration = 0.0f;
    EXPECT_FALSE(TweenScheduler::Seek(infinite, 3.0f));
    // Without a length and without a last loop there is no end either, so the tween stays at loop
    // 0 and does not complete.
    EXPECT_EQ(infinite->loopsDone, 0);
    EXPECT_FALSE(infinite->completed);

    RecordingTween* far = MakeRecordingTween(-1, false);
    EXPECT_FALSE(TweenScheduler::Seek(far, std::numeric_limits<float>::infinity()));
    // An infinite time cannot be converted to an int32, so the count is set to the largest value
    // instead.
    EXPECT_EQ(far->loopsDone, std::numeric_limits<int32_t>::max());
}

TEST_F(TweenSchedulerTest, ZeroDurationTweensCompleteOnTheirFirstTick)
{
    RecordingTween* finite = MakeRecordingTween(2, false);
    finite->loopDuration = 0.0f;
    RecordingTween* infinite = MakeRecordingTween(-1, false);
    infinite->loopDuration = 0.0f;
    TweenScheduler::Tick(UpdateChannel::Frame, 0.01f, 0.01f);
    EXPECT_TRUE(finite->completed);
    EXPECT_EQ(finite->loopsDone, 2);
    TweenScheduler::Tick(UpdateChannel::Frame, 0.01f, 0.01f);
    // An endless tween of no length counts one loop per tick, two after two ticks. Counting as
    // many as fit into the step would never finish.
    EXPECT_EQ(infinite->loopsDone, 2);

    // A duration that is no number has no length: done at the first tick.
    RecordingTween* unmeasured = MakeRecordingTween(2, false);
    // Comparisons with NaN are false, so a test such as "length <= 0" does not catch it; it has to
    // be treated as no length explicitly.
    unmeasured->loopDuration = std::numeric_limits<float>::quiet_NaN();
    TweenScheduler::Tick(UpdateChannel::Frame, 0.01f, 0.01f);
    EXPECT_TRUE(unmeasured->completed);
    EXPECT_EQ(unmeasured->loopsDone, 2);

    // A step that is not a number of seconds moves nothing (and must not
    // spin in the loop count).
    RecordingTween* endless = MakeRecordingTween(-1, false);
    TweenScheduler::Tick(UpdateChannel::Frame, std::numeric_limits<float>::infinity(),
                         std::numeric_limits<float>::infinity());
    // The infinite step is ignored, so the tween keeps its place and can go on with the next
    // ordinary tick.
    EXPECT_EQ(endless->loopsDone, 0);
    EXPECT_FLOAT_EQ(endless->loopPosition, 0.0f);
}

TEST_F(TweenSchedulerTest, ControlStepsAndFilteredOperations)
{
    RecordingTween* t = MakeRecordingTween(3, false);
    // Pause and Play return whether they changed something, so pausing a paused tween gives false
    // and logs nothing.
    EXPECT_TRUE(TweenScheduler::Pause(t));
    EXPECT_FALSE(TweenScheduler::Pause(t));
    EXPECT_TRUE(TweenScheduler::Play(t));
    EXPECT_EQ(JoinedLog(), "pause,play");
    // Backwards at the very start there is nothing to play.
    TweenScheduler::Pause(t);
    // At loop 0 and position 0 a backward tween is already where it is heading, so Play refuses.
    // Turning it forward gives it something to play again.
    t->playsBackward = true;
    EXPECT_FALSE(TweenScheduler::Play(t));
    EXPECT_TRUE(TweenScheduler::RunForward(t));
    EXPECT_FALSE(t->playsBackward);

    RecordingTween* u = MakeRecordingTween(3, true);
    u->targetObject = System::String::New("target");
    EXPECT_EQ(TweenScheduler::ApplyOperation(TweenOperation::CountRunning, TweenFilter::All, nullptr, false, 0.0f), 2);
    // Finish with the flag counts only those killed by finishing.
    EXPECT_EQ(TweenScheduler::ApplyOperation(TweenOperation::Finish, TweenFilter::All, nullptr, true, 0.0f), 1);
    // Both tweens were finished, but only u is set to die on completion, which explains the count
    // of 1. t remains active in its completed state.
    EXPECT_EQ(TweenScheduler::activeCount, 1);
    EXPECT_TRUE(t->completed);
    EXPECT_EQ(TweenScheduler::ListByTag(nullptr, false)->get_Count(), 1);
    // With no tween to list the result is null, not an empty list, so callers have to check it
    // before using it.
    EXPECT_EQ(TweenScheduler::ListActive(true), nullptr);
}

TEST_F(TweenSchedulerTest, ReplayAndGoToStart)
{
    RecordingTween* t = MakeRecordingTween(3, false);
    t->startDelay = 0.5f;
    t->delayDone = false;
    TweenScheduler::Tick(UpdateChannel::Frame, 1.0f, 1.0f);
    // Of the one-second tick, the delay of 0.5 takes the first half and the movement gets the
    // rest.
    EXPECT_FLOAT_EQ(t->loopPosition, 0.5f);
    HandlerLog().clear();
    EXPECT_TRUE(TweenScheduler::GoToStart(t));
    EXPECT_EQ(JoinedLog(), "update,rewind,pause");
    // Going back to the start also restores the delay: its elapsed time is zero and it has to run
    // again before the tween moves.
    EXPECT_FALSE(t->delayDone);
    EXPECT_FLOAT_EQ(t->delayElapsed, 0.0f);
    HandlerLog().clear();
    // The false argument leaves the delay out, so delayDone is true at once. The tween already
    // stands at its start, so there is no second update or rewind in the log, only play.
    EXPECT_TRUE(TweenScheduler::Replay(t, false));
    EXPECT_TRUE(t->playing);
    EXPECT_TRUE(t->delayDone);
    EXPECT_EQ(JoinedLog(), "play");
}
TEST_F(TweenSchedulerTest, ReturnToStartSeeksToTheDirectionalFractionAndRunsBack)
{
    // Ping-pong, four loops of one second; each case places the tween by a
    // seek and sends it back. The first loop takes the fraction the queries
    // report: mirrored while loopsDone is odd (not completed), also at a loop
    // boundary.
    struct Case
    {
        const char* name;
        Tweening::LoopMode mode;
        float seekTo;
        float wantPosition;
        int32_t wantLoops;
        bool wantPlaying;
    };
    // At 1.25 one loop is done, an odd number, so 0.25 is mirrored to 0.75. At 2.25 two are done
    // and 0.25 stays. The end of the first loop mirrors 1.0 to 0.0, where nothing is left to play
    // backwards, so playing is false. Cumulative tweens keep their two loops, because each loop
    // adds to the value and dropping them would make it jump.
    const Case cases[] = {
        {"inside an odd loop", Tweening::LoopMode::PingPong, 1.25f, 0.75f, 0, true},
        {"inside an even loop", Tweening::LoopMode::PingPong, 2.25f, 0.25f, 0, true},
        {"end of the first loop", Tweening::LoopMode::PingPong, 1.0f, 0.0f, 0, false},
        {"end of the second loop", Tweening::LoopMode::PingPong, 2.0f, 1.0f, 1, true},
        {"from the start", Tweening::LoopMode::FromStart, 2.25f, 0.25f, 0, true},
        {"cumulative stays where it is", Tweening::LoopMode::Cumulative, 2.25f, 0.25f, 2, true},
    };
    for (const Case& c : cases)
    {
        RecordingTween* t = MakeRecordingTween(4, false);
        t->loopMode = c.mode;
        t->initialized = true;
        TweenScheduler::Seek(t, c.seekTo);
        // The mirroring applies only to tweens that are not completed. Four loops keep the latest
        // seek, 2.25, well away from the end.
        ASSERT_FALSE(t->completed) << c.name;
        // The result is true even where the tween ends up not playing, so it cannot be used to
        // tell whether there is still a way back to run.
        EXPECT_TRUE(TweenScheduler::ReturnToStart(t)) << c.name;
        EXPECT_FLOAT_EQ(t->loopPosition, c.wantPosition) << c.name;
        EXPECT_EQ(t->loopsDone, c.wantLoops) << c.name;
        EXPECT_EQ(t->playing, c.wantPlaying) << c.name;
        EXPECT_TRUE(t->playsBackward) << c.name;
        TweenScheduler::Release(t);
    }
}
} // namespace tween_scheduler_tests
