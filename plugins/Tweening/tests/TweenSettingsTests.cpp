// The chained settings: each obeys its guard (alive, and for the settings
// that shape the animation also unlocked), stores what it is given, and a
// sequence takes its delay as a gap at its start.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "plugins/Tweening/TweenPreset.h"
#include "plugins/Tweening/TweenSetup.h"
#include "plugins/Tweening/tests/TweenTestSupport.h"
#include "tests/support/ScriptWorld.h"

namespace tween_settings_tests
{
using namespace tween_test_support;
using namespace Tweening;

// Adds nothing to the library fixture and serves to give these tests a suite name of their own.
class TweenSettingsTest : public TweenLibraryTest
{
};

typedef TypedTween<float, float, FloatOptions> FloatTween;

// Runs a table of settings against three tweens each, one live, one dead and one locked, and
// compares whether the setting took effect with whether its guard should have let it through.
TEST_F(TweenSettingsTest, EachSettingObeysItsGuardAndStoresItsValue)
{
    // Being static, the tag can be used inside the table's lambdas without a capture. The handlers
    // and the ease function are locals and are captured by value where they are needed.
    static System::Object* const kTag = System::String::New("tag");
    TweenHandler* handler = TweenHandler::FromLambda([]() {});
    TweenIndexHandler* indexHandler = TweenIndexHandler::FromLambda([](int32_t) {});
    CustomEaseFunction* ease = CustomEaseFunction::FromLambda([](float, float, float, float) { return 0.5f; });
    const float kInfinity = std::numeric_limits<float>::infinity();
    // `apply` makes the change and `applied` tells whether it happened. `applied` has to be false
    // on a tween that refused the setting, so some cases first move the field away from the wanted
    // value inside `apply`.
    struct Case
    {
        const char* name;
        bool needsUnlocked;
        std::function<void(FloatTween*)> apply;
        std::function<bool(FloatTween*)> applied;
    };
    // Totals follow from the 2 s loop duration given to each tween below: 3 loops make 6 s and an
    // endless count makes infinity. For ease value 33 the strength is cut to a whole number toward
    // zero, so 2.7 becomes 2 and -2.7 becomes -2, not -3; value 31 keeps 2.7 as given.
    const Case cases[] = {
        {"SetKillOnComplete(false)", true, [](FloatTween* t) { TweenSetup::SetKillOnComplete(t, false); },
         [](FloatTween* t) { return !t->killOnComplete; }},
        {"SetTag", false, [](FloatTween* t) { TweenSetup::SetTag(t, kTag); },
         [](FloatTween* t) { return t->tag == kTag; }},
        {"SetTarget", false, [](FloatTween* t) { TweenSetup::SetTarget(t, kTag); },
         [](FloatTween* t) { return t->targetObject == kTag; }},
        {"SetLoops(3)", true, [](FloatTween* t) { TweenSetup::SetLoops(t, 3); },
         [](FloatTween* t) { return t->loopCount == 3 && t->totalDuration == 6.0f; }},
        {"SetLoops(0)", true,
         [](FloatTween* t)
         {
             // Starts from 4 so that a refusal is visible: the count then stays at 4 instead of
             // reading 1.
             t->loopCount = 4;
             TweenSetup::SetLoops(t, 0);
         },
         [](FloatTween* t) { return t->loopCount == 1 && t->totalDuration == 2.0f; }},
        {"SetLoops(-5, PingPong)", true, [](FloatTween* t) { TweenSetup::SetLoops(t, -5, LoopMode::PingPong); },
         [kInfinity](FloatTween* t)
         { return t->loopCount == -1 && t->totalDuration == kInfinity && t->loopMode == LoopMode::PingPong; }},
        {"SetEase(33, 2.7)", false, [](FloatTween* t) { TweenSetup::SetEase(t, static_cast<EaseKind>(33), 2.7f); },
         [](FloatTween* t) { return t->ease == static_cast<EaseKind>(33) && t->easeStrength == 2.0f; }},
        {"SetEase(33, -2.7)", false, [](FloatTween* t) { TweenSetup::SetEase(t, static_cast<EaseKind>(33), -2.7f); },
         [](FloatTween* t) { return t->easeStrength == -2.0f; }},
        {"SetEase(31, 2.7)", false, [](FloatTween* t) { TweenSetup::SetEase(t, static_cast<EaseKind>(31), 2.7f); },
         [](FloatTween* t) { return t->ease == static_cast<EaseKind>(31) && t->easeStrength == 2.7f; }},
        {"SetEase(InElastic, 1.5, 0.3)", false,
         [](FloatTween* t)
         {
             // Leaves an old custom function in place, which choosing a built-in ease has to
             // clear.
             t->easeFunction = CustomEaseFunction::FromLambda([](float, float, float, float) { return 0.0f; });
             TweenSetup::SetEase(t, EaseKind::InElastic, 1.5f, 0.3f);
         },
         [](FloatTween* t)
         {
             return t->ease == EaseKind::InElastic && t->easeStrength == 1.5f && t->easeWavePeriod == 0.3f &&
                    t->easeFunction == nullptr;
         }},
        {"SetEase(function)", false, [ease](FloatTween* t) { TweenSetup::SetEase(t, ease); },
         [ease](FloatTween* t) { return t->ease == EaseKind::Custom && t->easeFunction == ease; }},
        {"SetPoolable", false, [](FloatTween* t) { TweenSetup::SetPoolable(t); },
         [](FloatTween* t) { return t->poolable; }},
        {"SetSpeedBased", true, [](FloatTween* t) { TweenSetup::SetSpeedBased(t); },
         [](FloatTween* t) { return t->durationIsSpeed; }},
        {"SetDelay(0.5)", true, [](FloatTween* t) { TweenSetup::SetDelay(t, 0.5f); },
         [](FloatTween* t) { return t->startDelay == 0.5f && !t->delayDone; }},
        {"SetRelative", true, [](FloatTween* t) { TweenSetup::SetRelative(t); },
         [](FloatTween* t) { return t->relative; }},
        {"SetRelative(false)", true,
         [](FloatTween* t)
         {
             // Set directly, so that a refused call leaves it true and is told apart from one that
             // worked.
             t->relative = true;
             TweenSetup::SetRelative(t, false);
         },
         [](FloatTween* t) { return !t->relative; }},
        {"SetUpdateChannel(true)", false,
         [](FloatTween* t)
         {
             // Moves the tween off the default channel first. The setter that takes just a flag
             // then has to bring it back to `Frame` as well as set the flag.
             TweenScheduler::SetUpdateChannel(t, UpdateChannel::Late, false);
             TweenSetup::SetUpdateChannel(t, true);
         },
         [](FloatTween* t) { return t->updateChannel == UpdateChannel::Frame && t->ignoresTimeScale; }},
        {"SetUpdateChannel(Late)", false, [](FloatTween* t) { TweenSetup::SetUpdateChannel(t, UpdateChannel::Late); },
         [](FloatTween* t) { return t->updateChannel == UpdateChannel::Late && !t->ignoresTimeScale; }},
        {"SetStartHandler", false, [handler](FloatTween* t) { TweenSetup::SetStartHandler(t, handler); },
         [handler](FloatTween* t) { return t->startHandler == handler; }},
        {"SetPlayHandler", false, [handler](FloatTween* t) { TweenSetup::SetPlayHandler(t, handler); },
         [handler](FloatTween* t) { return t->playHandler == handler; }},
        {"SetPauseHandler", false, [handler](FloatTween* t) { TweenSetup::SetPauseHandler(t, handler); },
         [handler](FloatTween* t) { return t->pauseHandler == handler; }},
        {"SetRewindHandler", false, [handler](FloatTween* t) { TweenSetup::SetRewindHandler(t, handler); },
         [handler](FloatTween* t) { return t->rewindHandler == handler; }},
        {"SetCompleteHandler", false, [handler](FloatTween* t) { TweenSetup::SetCompleteHandler(t, handler); },
         [handler](FloatTween* t) { return t->completeHandler == handler; }},
        {"SetKillHandler", false, [handler](FloatTween* t) { TweenSetup::SetKillHandler(t, handler); },
         [handler](FloatTween* t) { return t->killHandler == handler; }},
        {"SetWaypointHandler", false,
         [indexHandler](FloatTween* t) { TweenSetup::SetWaypointHandler(t, indexHandler); },
         [indexHandler](FloatTween* t) { return t->waypointHandler == indexHandler; }},
        {"ApplyPreset(other tween)", true,
         [handler](FloatTween* t)
         {
             // The source carries more than is meant to be copied. Speed factor, loops, delay,
             // complete handler and ease come across, while the pause handler and the target
             // object are set here so that their absence on the receiver can be checked. The cast
             // selects the overload that reads from a tween instead of a preset.
             FloatTween* other = TweenScheduler::AcquireValueTween<float, float, FloatOptions>();
             other->speedFactor = 3.0f;
             other->loopCount = 2;
             other->startDelay = 0.25f;
             other->completeHandler = handler;
             other->pauseHandler = handler;
             other->targetObject = kTag;
             other->ease = EaseKind::InBack;
             TweenSetup::ApplyPreset(t, static_cast<TweenBase*>(other));
         },
         [handler](FloatTween* t)
         {
             return t->speedFactor == 3.0f && t->loopCount == 2 && t->totalDuration == 4.0f && t->startDelay == 0.25f &&
                    !t->delayDone && t->completeHandler == handler && t->ease == EaseKind::InBack &&
                    t->pauseHandler == nullptr && t->targetObject == nullptr;
         }},
    };
    // `Dead` clears the alive flag and leaves the tween unlocked, and `Locked` leaves it alive, so
    // a refusal can be traced to one cause.
    enum class State
    {
        Live,
        Dead,
        Locked
    };
    for (const Case& c : cases)
        for (State state : {State::Live, State::Dead, State::Locked})
        {
            SCOPED_TRACE(std::string(c.name) + (state == State::Live   ? " live"
                                                : state == State::Dead ? " dead"
                                                                       : " locked"));
            // Each combination gets a newly acquired tween in a known state. `killOnComplete`
            // starts as true so that the case which turns it off has something to change.
            FloatTween* t = TweenScheduler::AcquireValueTween<float, float, FloatOptions>();
            t->loopDuration = 2.0f;
            t->ease = EaseKind::Linear;
            t->killOnComplete = true;
            t->alive = state != State::Dead;
            t->settingsLocked = state == State::Locked;
            c.apply(t);
            // A dead tween refuses every case. A locked one still takes those that do not shape
            // the animation: `SetTag` goes through, whereas `SetLoops` is ignored.
            const bool expected = state == State::Live || (state == State::Locked && !c.needsUnlocked);
            EXPECT_EQ(expected, c.applied(t));
            t->alive = true;
        }
    // Relative is refused on FROM and blendable tweens.
    for (bool from : {true, false})
    {
        FloatTween* t = TweenScheduler::AcquireValueTween<float, float, FloatOptions>();
        t->fromMode = from;
        t->blendable = !from;
        TweenSetup::SetRelative(t);
        EXPECT_FALSE(t->relative);
    }
    // A null tween is handed back untouched.
    EXPECT_EQ(nullptr, TweenSetup::SetLoops(static_cast<FloatTween*>(nullptr), 3));
    EXPECT_EQ(nullptr, TweenSetup::SetStartHandler(static_cast<FloatTween*>(nullptr), handler));
}

// The delay goes into the timeline and not into the sequence's own delay field: the length grows
// from 1 s to 1.5 s, the child moves to 0.5, `startDelay` stays 0 and `delayDone` stays true.
TEST_F(TweenSettingsTest, ADelayOnASequenceIsAGapAtItsStart)
{
    TweenSequence* s = TweenScheduler::AcquireSequence();
    RecordingTween* child = ro2ded::New<RecordingTween>();
    TweenScheduler::Activate(child);
    // The child's length has to be set before it is added, because that is when its place and the
    // sequence's length are worked out.
    child->loopDuration = 1.0f;
    TweenSetup::AddAtEnd(s, child);
    ASSERT_FLOAT_EQ(1.0f, s->loopDuration);
    EXPECT_EQ(s, TweenSetup::SetDelay(s, 0.5f));
    EXPECT_FLOAT_EQ(1.5f, s->loopDuration);
    EXPECT_FLOAT_EQ(0.5f, child->sequenceStart);
    EXPECT_FLOAT_EQ(0.0f, s->startDelay);
    EXPECT_TRUE(s->delayDone);
    // Locked, it is refused like any other shaping setting.
    s->settingsLocked = true;
    // Had this call gone through, the length would have grown to 2 s.
    TweenSetup::SetDelay(s, 0.5f);
    EXPECT_FLOAT_EQ(1.5f, s->loopDuration);
}
// A delay copied onto a sequence, from a preset or from another tween's
// settings, becomes a gap at its start as its own delay does: the sequence
// waits it out and ends, where a delay of its own would never have ended.
TEST_F(TweenSettingsTest, ACopiedDelayOnASequenceIsAGapAtItsStart)
{
    TweenPreset* preset = ro2ded::New<TweenPreset>()->SetDelay(0.5f);
    RecordingTween* delayed = ro2ded::New<RecordingTween>();
    TweenScheduler::Activate(delayed);
    // Puts the source in the state that `SetDelay` leaves behind: a delay stored and not yet
    // waited for.
    delayed->startDelay = 0.5f;
    delayed->delayDone = false;
    // The two overloads of `ApplyPreset`, one reading from a preset and one from another tween,
    // wrapped so that both go through the same checks.
    const std::function<void(TweenSequence*)> copies[] = {
        [preset](TweenSequence* s) { TweenSetup::ApplyPreset(s, preset); },
        [delayed](TweenSequence* s) { TweenSetup::ApplyPreset(s, static_cast<TweenBase*>(delayed)); },
    };
    for (size_t i = 0; i < 2; ++i)
    {
        SCOPED_TRACE(i);
        TweenSequence* s = TweenFactory::CreateSequence();
        RecordingTween* child = ro2ded::New<RecordingTween>();
        TweenScheduler::Activate(child);
        child->loopDuration = 1.0f;
        TweenSetup::AddAtEnd(s, child);
        copies[i](s);
        // Set after the copy, because applying a preset also writes this flag. The loop below
        // relies on it: the sequence has to be killed at its end for `alive` to turn false.
        s->killOnComplete = true;
        EXPECT_FLOAT_EQ(1.5f, s->loopDuration);
        EXPECT_FLOAT_EQ(0.5f, child->sequenceStart);
        EXPECT_TRUE(s->delayDone);
        // Eight ticks of 0.25 s cover 2 s, more than the 1.5 s needed. The bound makes a sequence
        // that does not end fail the test instead of hanging it.
        for (int frame = 0; frame < 8 && s->alive; ++frame)
            TweenScheduler::Tick(UpdateChannel::Frame, 0.25f, 0.25f);
        EXPECT_FALSE(s->alive) << "the sequence ran to its end";
        // Reaching the end is not enough by itself; the child must also have been played after the
        // gap.
        EXPECT_GT(child->applyCount, 0);
    }
}
} // namespace tween_settings_tests
