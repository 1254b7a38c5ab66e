// Sequence timelines built by the setup calls and played by ticks, presets
// copied into tweens, stepped eases and target-less values.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "plugins/Tweening/TweenFactory.h"
#include "plugins/Tweening/TweenPreset.h"
#include "plugins/Tweening/TweenSetup.h"
#include "plugins/Tweening/TweenValueHelpers.h"
#include "plugins/Tweening/tests/TweenTestSupport.h"
#include "tests/support/ManagedMemberTable.h"
#include "tests/support/ScriptWorld.h"

namespace tween_sequence_tests
{
using tween_test_support::FakeTarget;
using tween_test_support::JoinedLog;
using tween_test_support::Recorder;
using Tweening::EaseKind;
using Tweening::LoopMode;
using Tweening::TweenFactory;
using Tweening::TweenPreset;
using Tweening::TweenScheduler;
using Tweening::TweenSequence;
using Tweening::TweenSetup;
using Tweening::UpdateChannel;

// The concrete tween type that `TweenFactory::To` returns for a float target. Naming it lets the
// tests read and write fields such as `sequenceStart` and `startDelay` directly on the object.
typedef Tweening::TypedTween<float, float, Tweening::FloatOptions> Float;

// Shared ground for the sequence tests. They build timelines out of linear float tweens, move time
// by hand through `Tick`, and read back target values, timeline fields and the handler log.
class TweenSequenceTest : public tween_test_support::TweenLibraryTest
{
protected:
    // The handler log outlives a single test, so it is emptied here. Without that, entries left by
    // an earlier test would show up in the next `JoinedLog()` comparison.
    void SetUp() override
    {
        TweenLibraryTest::SetUp();
        tween_test_support::HandlerLog().clear();
    }
    // Advances the frame channel by hand. Both time arguments get the same `dt`, so a tween that
    // ignores the time scale moves at the same pace as the others.
    static void Tick(float dt) { TweenScheduler::Tick(UpdateChannel::Frame, dt, dt); }
    // Replaces the ease that the factory gave the tween with a linear one. Expected values then
    // follow directly from the elapsed share: a target that starts at 0 and runs to 1 over 1 s
    // reads 0.25 after 0.25 s.
    static Float* Linear(FakeTarget<float>& target, float end, float duration)
    {
        Float* t = TweenFactory::To(target.Reader(), target.Writer(), end, duration);
        t->ease = EaseKind::Linear;
        return t;
    }
};

// Walks one sequence through the building calls and checks the timeline after each. The steps
// depend on one another: every expected time includes the shifts and extensions made by the calls
// above it, so inserting a step changes the numbers below.
TEST_F(TweenSequenceTest, PlacementTimesFollowTheBuildingCalls)
{
    FakeTarget<float> a, b, c;
    TweenSequence* s = TweenFactory::CreateSequence();
    Float* first = Linear(a, 1.0f, 1.0f);
    TweenSetup::AddWithLast(s, first);
    EXPECT_FLOAT_EQ(first->sequenceStart, 0.0f);
    // The gap stretches the sequence from 1 s to 2 s and moves `lastInsertTime` to 1, the place
    // where the gap begins, not where it ends.
    TweenSetup::AddGapAtEnd(s, 1.0f);
    EXPECT_FLOAT_EQ(s->loopDuration, 2.0f);
    EXPECT_FLOAT_EQ(s->lastInsertTime, 1.0f);

    // A child's own delay is turned into an offset on the timeline: inserted at 2 with a delay of
    // 0.5, it occupies 2.5 to 3.5 and its `startDelay` drops to 0. The endless loop count becomes
    // 1, since a nested tween needs an end that can be placed. `killOnComplete` is switched off as
    // well, leaving the child's lifetime to the sequence.
    Float* delayed = Linear(b, 1.0f, 1.0f);
    delayed->startDelay = 0.5f;
    delayed->loopCount = -1;
    TweenSetup::AddAtTime(s, 2.0f, delayed);
    EXPECT_FLOAT_EQ(delayed->sequenceStart, 2.5f);
    EXPECT_FLOAT_EQ(delayed->sequenceEnd, 3.5f);
    EXPECT_FLOAT_EQ(delayed->startDelay, 0.0f);
    EXPECT_EQ(delayed->loopCount, 1);
    EXPECT_FALSE(delayed->killOnComplete);
    EXPECT_TRUE(delayed->inSequence);
    EXPECT_FLOAT_EQ(s->lastInsertTime, 2.5f);
    EXPECT_FLOAT_EQ(s->loopDuration, 3.5f);
    // Nested once only.
    TweenSetup::AddAtEnd(s, delayed);
    EXPECT_EQ(s->childTweens->get_Count(), 2);

    // Prepending pushes everything already placed back by the full length of the new child, loops
    // included. Two loops of 1 s take 2 s, so `first` moves from 0 to 2 and `delayed` from 2.5 to
    // 4.5.
    Float* front = Linear(c, 1.0f, 1.0f);
    front->loopCount = 2;
    TweenSetup::AddAtStart(s, front);
    EXPECT_FLOAT_EQ(front->sequenceStart, 0.0f);
    EXPECT_FLOAT_EQ(front->sequenceEnd, 2.0f);
    EXPECT_FLOAT_EQ(first->sequenceStart, 2.0f);
    EXPECT_FLOAT_EQ(first->sequenceEnd, 3.0f);
    EXPECT_FLOAT_EQ(delayed->sequenceStart, 4.5f);

    // A gap at the start shifts the children in the same way but puts `lastInsertTime` back to 0.
    // The sequence now lasts 3.5 + 2 + 1 = 6.5 s, so the callback at 9 lies beyond its end and
    // extends it to 9.
    TweenSetup::AddGapAtStart(s, 1.0f);
    EXPECT_FLOAT_EQ(front->sequenceStart, 1.0f);
    EXPECT_FLOAT_EQ(s->lastInsertTime, 0.0f);
    TweenSetup::AddCallbackAtTime(s, 9.0f, Recorder("late"));
    EXPECT_FLOAT_EQ(s->loopDuration, 9.0f);
    // A negative gap is accepted and shortens the sequence, here from 9 s to 8 s. The null
    // callback after it adds nothing, so the timeline holds the three tweens and the one callback
    // "late".
    TweenSetup::AddGapAtEnd(s, -1.0f);
    EXPECT_FLOAT_EQ(s->loopDuration, 8.0f);
    TweenSetup::AddCallbackAtEnd(s, nullptr);
    EXPECT_EQ(s->timelineItems->get_Count(), 4);
}

// Two appended tweens and a callback between them, sampled by time.
TEST_F(TweenSequenceTest, AppendedTweensAndCallbacksPlayInOrderAndLoop)
{
    // One loop mode with the values of both targets after each tick and the callback log expected
    // after the last one.
    struct Case
    {
        LoopMode mode;
        std::vector<std::pair<float, float>> expectedAB; // after each 0.5 s tick
        const char* log;
    };
    // Ticks are 0.25 s and then 0.5 s, so no tick ends exactly on an item's
    // edge.
    const Case cases[] = {
        {LoopMode::FromStart,
         {{0.25f, 0}, {0.75f, 0}, {1, 0.25f}, {1, 0.75f}, {0.25f, 0}, {0.75f, 0}, {1, 0.25f}, {1, 0.75f}},
         "mid,mid"},
        {LoopMode::PingPong,
         {{0.25f, 0}, {0.75f, 0}, {1, 0.25f}, {1, 0.75f}, {1, 0.75f}, {1, 0.25f}, {0.75f, 0}, {0.25f, 0}},
         "mid,mid"},
    };
    // The sequence lasts 2 s and loops twice, and the samples fall at 0.25, 0.75, 1.25 and so on
    // up to 3.75 s. At 2.25 s a restarting loop stands at 0.25, so `a` reads 0.25 again, while a
    // ping-pong loop stands at 1.75 on its way back, so `a` stays at 1 and `b` reads 0.75.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.mode));
        tween_test_support::HandlerLog().clear();
        FakeTarget<float> a, b;
        TweenSequence* s = TweenFactory::CreateSequence();
        // A default ease other than linear makes the samples depend on the ease that `Linear` sets
        // on both children. The sequence itself has to stay linear too, or its position would no
        // longer match the elapsed time.
        TweenFactory::defaultEase = EaseKind::InQuad;
        TweenSetup::AddAtEnd(s, Linear(a, 1.0f, 1.0f));
        TweenSetup::AddAtEnd(s, Linear(b, 1.0f, 1.0f));
        // The callback is placed by time, inside the span of the first tween, and leaves the 2 s
        // length alone. It is crossed between 0.25 and 0.75 s in the first cycle. In the second it
        // is crossed between 2.25 and 2.75 s when restarting, or between 3.25 and 3.75 s when
        // returning.
        TweenSetup::AddCallbackAtTime(s, 0.6f, Recorder("mid"));
        TweenSetup::SetLoops(s, 2, c.mode);
        EXPECT_EQ(s->ease, EaseKind::Linear);
        for (size_t i = 0; i < c.expectedAB.size(); ++i)
        {
            SCOPED_TRACE(i);
            Tick(i == 0 ? 0.25f : 0.5f);
            EXPECT_NEAR(a.value, c.expectedAB[i].first, 1e-4f);
            EXPECT_NEAR(b.value, c.expectedAB[i].second, 1e-4f);
        }
        // A forward pass runs the callback; the ping-pong return runs it by
        // the backward rule.
        EXPECT_EQ(JoinedLog(), c.log);
        // The last sample is at 3.75 s of 4 s, so the sequence is still playing. It is killed
        // before `a` and `b` go out of scope and before the next case ticks. The default ease is
        // static, so it has to be put back for later tests.
        TweenFactory::KillAll(false);
        TweenFactory::defaultEase = EaseKind::OutQuad;
    }
}

// A tick that spans whole cycles of a looping sequence leaves a nested
// sequence and its tween where ticks of a tenth of a second would.
TEST_F(TweenSequenceTest, ATickOverWholeCyclesLeavesNestedSequencesWhereSmallTicksWould)
{
    // A loop mode and the length of the single large tick, which the second way of playing splits
    // into tenths of a second.
    struct Case
    {
        LoopMode mode;
        float tick;
    };
    // One cycle lasts 1 s and there are five of them, so each tick spans at least one whole cycle
    // and still stops before the end. In ping-pong mode 2.5 s lands in a forward cycle and 3.7 s
    // in a returning one, where the position is 0.3 rather than 0.7.
    const Case cases[] = {{LoopMode::FromStart, 2.5f},
                          {LoopMode::PingPong, 2.5f},
                          {LoopMode::FromStart, 1.3f},
                          {LoopMode::PingPong, 3.7f},
                          {LoopMode::Cumulative, 2.5f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.mode)) + " by " + std::to_string(c.tick));
        float values[2] = {0.0f, 0.0f};
        float nestedPositions[2] = {0.0f, 0.0f};
        // Way 0 takes the whole time in one tick and way 1 in steps of 0.1 s; both start from a
        // freshly built pair of sequences, with the previous pair killed first so that it does not
        // play along. The step count is rounded, not truncated, so a product slightly under 13
        // cannot lose a tick.
        for (int way = 0; way < 2; ++way)
        {
            TweenFactory::KillAll(false);
            FakeTarget<float> a;
            TweenSequence* outer = TweenFactory::CreateSequence();
            TweenSequence* inner = TweenFactory::CreateSequence();
            TweenSetup::AddAtEnd(inner, Linear(a, 1.0f, 1.0f));
            TweenSetup::AddAtEnd(outer, inner);
            TweenSetup::SetLoops(outer, 5, c.mode);
            if (way == 0)
                Tick(c.tick);
            else
                for (int i = 0; i < int(std::lround(c.tick * 10.0f)); ++i)
                    Tick(0.1f);
            values[way] = a.value;
            nestedPositions[way] = inner->loopPosition;
        }
        // The two ways are compared with each other and not with fixed numbers. The tolerance
        // leaves room for the rounding that builds up over as many as 37 small steps.
        EXPECT_NEAR(values[1], values[0], 1e-3f) << "the tween's value";
        EXPECT_NEAR(nestedPositions[1], nestedPositions[0], 1e-3f) << "the nested sequence's position";
    }
}

// Neither sequence holds a tween or a callback. The update handler is what keeps `watched` alive
// through the tick, and its 1 s gap leaves it well short of its end at 0.1 s.
TEST_F(TweenSequenceTest, EmptySequencesAreKilledAtTheirFirstTickUnlessTheyHaveHandlers)
{
    TweenSequence* empty = TweenFactory::CreateSequence();
    TweenSequence* watched = TweenFactory::CreateSequence();
    watched->updateHandler = Recorder("update");
    TweenSetup::AddGapAtEnd(watched, 1.0f);
    Tick(0.1f);
    EXPECT_FALSE(empty->alive);
    EXPECT_TRUE(watched->alive);
    EXPECT_EQ(JoinedLog(), "update");
}

// The first seek jumps from 0.1 to 0.9, over the callback at 0.5, and the log stays empty. After
// the seek back to 0.1, an ordinary tick of 0.5 s passes the same point on the way to 0.6 and runs
// the callback, which shows that the jump had not used it up.
TEST_F(TweenSequenceTest, CallbacksDoNotFireOnSeeks)
{
    TweenSequence* s = TweenFactory::CreateSequence();
    TweenSetup::AddGapAtEnd(s, 1.0f);
    TweenSetup::AddCallbackAtTime(s, 0.5f, Recorder("cb"));
    s->killOnComplete = false;
    Tick(0.1f);
    TweenScheduler::Seek(s, 0.9f, false, Tweening::GotoMode::Jump);
    EXPECT_EQ(JoinedLog(), "");
    TweenScheduler::Seek(s, 0.1f, true, Tweening::GotoMode::Jump);
    Tick(0.5f);
    EXPECT_EQ(JoinedLog(), "cb");
}

// The first tick locks the settings. The handler is needed for that tick: a sequence with nothing
// but a gap and no handler would be killed by it. Afterwards the append leaves `late` outside the
// sequence and the gap leaves the length at 1 s.
TEST_F(TweenSequenceTest, LockedSequencesIgnoreBuildingCalls)
{
    FakeTarget<float> a;
    TweenSequence* s = TweenFactory::CreateSequence();
    s->updateHandler = Recorder("update");
    TweenSetup::AddGapAtEnd(s, 1.0f);
    Tick(0.1f);
    ASSERT_TRUE(s->settingsLocked);
    Float* late = Linear(a, 1.0f, 1.0f);
    TweenSetup::AddAtEnd(s, late);
    TweenSetup::AddGapAtEnd(s, 1.0f);
    EXPECT_FALSE(late->inSequence);
    EXPECT_FLOAT_EQ(s->loopDuration, 1.0f);
}

// Covers the preset's own setters first and then what `ApplyPreset` carries over to a tween or a
// sequence.
TEST_F(TweenSequenceTest, PresetsCopyTheirSettings)
{
    TweenPreset* preset = ro2ded::New<TweenPreset>();
    // Negative counts all mean endless and are stored as -1, while 0 is raised to 1. The setter
    // that takes a count alone leaves the loop mode as it was, so ping-pong survives the change
    // from 3 to 4.
    preset->SetLoops(-5);
    EXPECT_EQ(preset->loopCount, -1);
    preset->SetLoops(0);
    EXPECT_EQ(preset->loopCount, 1);
    preset->SetLoops(3, LoopMode::PingPong)->SetLoops(4);
    EXPECT_EQ(preset->loopMode, LoopMode::PingPong);
    // The preset takes the default strength at the moment `SetEase` runs. Restoring the static
    // default afterwards does not change the 3 it has stored.
    TweenFactory::defaultEaseStrength = 3.0f;
    preset->SetEase(EaseKind::InBack);
    EXPECT_FLOAT_EQ(preset->easeStrength, 3.0f);
    TweenFactory::defaultEaseStrength = 1.70158f;

    System::Object* tag = ro2ded::New<System::Object>();
    preset->SetTag(tag)
        ->SetTarget(tag)
        ->SetUpdate(UpdateChannel::Late, true)
        ->SetDelay(0.25f)
        ->SetKillOnComplete(false);
    preset->OnComplete(Recorder("complete"))->OnWaypoint(Tweening::TweenIndexHandler::FromLambda([](int32_t) {}));
    FakeTarget<float> a;
    Float* t = TweenFactory::To(a.Reader(), a.Writer(), 1.0f, 2.0f);
    // The target object stays behind although the preset has one; the tag is copied. The total is
    // worked out again from the tween's own 2 s: four loops give 8 s.
    TweenSetup::ApplyPreset(t, preset);
    EXPECT_EQ(t->tag, tag);
    EXPECT_EQ(t->targetObject, nullptr);
    EXPECT_EQ(t->updateChannel, UpdateChannel::Late);
    EXPECT_TRUE(t->ignoresTimeScale);
    EXPECT_EQ(t->loopCount, 4);
    EXPECT_EQ(t->loopMode, LoopMode::PingPong);
    EXPECT_FLOAT_EQ(t->totalDuration, 8.0f);
    EXPECT_FLOAT_EQ(t->startDelay, 0.25f);
    // The copied delay is waited for.
    EXPECT_FALSE(t->delayDone);
    EXPECT_FALSE(t->killOnComplete);
    EXPECT_NE(t->completeHandler, nullptr);
    EXPECT_NE(t->waypointHandler, nullptr);
    EXPECT_EQ(t->ease, EaseKind::InBack);

    // A preset without an ease of its own resolves by the kind of receiver: a sequence becomes
    // linear and a tween takes the library default. This application also resets the loop count
    // from 4 to 1, which is why the refused one on the locked tween below is expected to leave 1.
    TweenPreset* cleared = ro2ded::New<TweenPreset>();
    TweenSequence* s = TweenFactory::CreateSequence();
    TweenSetup::ApplyPreset(s, cleared);
    EXPECT_EQ(s->ease, EaseKind::Linear);
    TweenSetup::ApplyPreset(t, cleared);
    EXPECT_EQ(t->ease, TweenFactory::defaultEase);
    t->settingsLocked = true;
    TweenSetup::ApplyPreset(t, preset);
    EXPECT_EQ(t->loopCount, 1);

    // The one-flag update setter takes the library's default channel.
    TweenFactory::defaultUpdateChannel = UpdateChannel::Fixed;
    // The default channel is read when the setter runs, not when the preset is applied. It is back
    // at `Frame` before `later` is even created, yet the tween still ends up on `Fixed`.
    cleared->SetUpdate(UpdateChannel::Late, false)->SetUpdate(true);
    TweenFactory::defaultUpdateChannel = UpdateChannel::Frame;
    Float* later = TweenFactory::To(a.Reader(), a.Writer(), 1.0f, 2.0f);
    TweenSetup::ApplyPreset(later, cleared);
    EXPECT_EQ(later->updateChannel, UpdateChannel::Fixed);
    EXPECT_TRUE(later->ignoresTimeScale);
}

// A script fills a preset through the class record: each setter reaches its
// field and hands the preset back for the next call in the chain.
TEST_F(TweenSequenceTest, ScriptsChainEveryPresetSetterThroughTheClassRecord)
{
    System::Object* tag = ro2ded::New<System::Object>();
    Tweening::TweenHandler* handler = Recorder("handler");
    Tweening::TweenIndexHandler* waypoint = Tweening::TweenIndexHandler::FromLambda([](int32_t) {});
    Tweening::CustomEaseFunction* function =
        Tweening::CustomEaseFunction::FromLambda([](float, float, float, float) { return 0.5f; });
    auto* curve = ro2ded::New<DazazEngine::AnimationCurve>();
    // One setter: the signature text it is looked up by, the arguments to pass, and a check that
    // the value arrived in its field.
    struct Row
    {
        const char* member;
        // Numbers for the number, flag and enum parameters; the object
        // parameter, when there is one, is `object`.
        std::vector<double> numbers;
        System::Object* object;
        std::function<bool(const TweenPreset*)> reached;
    };
    const int late = int(UpdateChannel::Late);
    const int pingPong = int(LoopMode::PingPong);
    const int inBack = int(EaseKind::InBack);
    // The numbers are held as doubles and converted to the parameter types at the call. Values
    // such as 0.25 and 0.5 are exact in binary, so the checks may compare with ==. The curve row
    // can ask just for a non-null function, since the field holds an ease function and not the
    // curve itself.
    const Row rows[] = {
        {"SetTag(Object)", {}, tag, [&](const TweenPreset* p) { return p->tag == tag; }},
        {"SetTarget(Object)", {}, tag, [&](const TweenPreset* p) { return p->targetObject == tag; }},
        {"SetUpdate(Boolean)", {1}, nullptr, [](const TweenPreset* p) { return p->ignoresTimeScale; }},
        {"SetUpdate(UpdateChannel,Boolean)",
         {double(late), 1},
         nullptr,
         [](const TweenPreset* p) { return p->updateChannel == UpdateChannel::Late && p->ignoresTimeScale; }},
        {"SetKillOnComplete(Boolean)", {0}, nullptr, [](const TweenPreset* p) { return !p->killOnComplete; }},
        {"SetPoolable(Boolean)", {1}, nullptr, [](const TweenPreset* p) { return p->poolable; }},
        {"SetDurationIsSpeed(Boolean)", {1}, nullptr, [](const TweenPreset* p) { return p->durationIsSpeed; }},
        {"SetRelative(Boolean)", {1}, nullptr, [](const TweenPreset* p) { return p->relative; }},
        {"SetDelay(Single)", {0.25}, nullptr, [](const TweenPreset* p) { return p->startDelay == 0.25f; }},
        {"SetLoops(Int32)", {-5}, nullptr, [](const TweenPreset* p) { return p->loopCount == -1; }},
        {"SetLoops(Int32,LoopMode)",
         {3, double(pingPong)},
         nullptr,
         [](const TweenPreset* p) { return p->loopCount == 3 && p->loopMode == LoopMode::PingPong; }},
        {"SetEase(EaseKind)",
         {double(inBack)},
         nullptr,
         [](const TweenPreset* p) { return p->ease == EaseKind::InBack; }},
        {"SetEase(EaseKind,Single)",
         {double(inBack), 2},
         nullptr,
         [](const TweenPreset* p) { return p->ease == EaseKind::InBack && p->easeStrength == 2.0f; }},
        {"SetEase(EaseKind,Single,Single)",
         {double(inBack), 2, 0.5},
         nullptr,
         [](const TweenPreset* p) { return p->easeStrength == 2.0f && p->easeWavePeriod == 0.5f; }},
        {"SetEaseCurve(AnimationCurve)",
         {},
         curve,
         [](const TweenPreset* p) { return p->ease == EaseKind::Custom && p->easeFunction != nullptr; }},
        {"SetEaseFunction(CustomEaseFunction)",
         {},
         function,
         [&](const TweenPreset* p) { return p->ease == EaseKind::Custom && p->easeFunction == function; }},
        {"OnStart(TweenHandler)", {}, handler, [&](const TweenPreset* p) { return p->startHandler == handler; }},
        {"OnPlay(TweenHandler)", {}, handler, [&](const TweenPreset* p) { return p->playHandler == handler; }},
        {"OnRewind(TweenHandler)", {}, handler, [&](const TweenPreset* p) { return p->rewindHandler == handler; }},
        {"OnUpdate(TweenHandler)", {}, handler, [&](const TweenPreset* p) { return p->updateHandler == handler; }},
        {"OnLoopComplete(TweenHandler)",
         {},
         handler,
         [&](const TweenPreset* p) { return p->loopCompleteHandler == handler; }},
        {"OnComplete(TweenHandler)", {}, handler, [&](const TweenPreset* p) { return p->completeHandler == handler; }},
        {"OnKill(TweenHandler)", {}, handler, [&](const TweenPreset* p) { return p->killHandler == handler; }},
        {"OnWaypoint(TweenValueHandler<Int32>)",
         {},
         waypoint,
         [&](const TweenPreset* p) { return p->waypointHandler == waypoint; }},
    };
    RuntimeClass* klass = ro2ded::ClassOf<TweenPreset>();
    // `Clear` has no row below, so it is entered by hand; otherwise the closing check for unlisted
    // members would report it.
    std::vector<std::string> listed = {"Clear"};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.member);
        listed.emplace_back(row.member);
        const ro2ded::MethodInfo* method = managed_member_table::FindMember(klass, row.member);
        if (method == nullptr)
            continue;
        std::vector<Ro2DedObject*> arguments;
        size_t number = 0;
        // Arguments follow the method's own parameter list. Value types take the next number,
        // boxed as the declared type, and other parameters take the row's object.
        // `SetEase(EaseKind,Single,Single)` thus boxes an enum and two floats from its three
        // numbers; `at` throws if a row supplies too few.
        for (uint8_t i = 0; i < method->parameterCount; ++i)
        {
            RuntimeClass* type = method->parameters[i].type();
            if (type->IsValueType())
                arguments.push_back(managed_member_table::BoxAs(type, row.numbers.at(number++)));
            else
                arguments.push_back(row.object);
        }
        // A new preset for each row keeps one setter's result from satisfying the check of
        // another.
        TweenPreset* preset = ro2ded::New<TweenPreset>();
        std::string raised;
        Ro2DedObject* result = managed_member_table::Call(method, preset, &raised, arguments);
        EXPECT_EQ("", raised);
        EXPECT_EQ(static_cast<Ro2DedObject*>(preset), result) << "the setter hands back its preset";
        EXPECT_TRUE(row.reached(preset));
    }
    // Closes the table against the class: a member added to the preset without a row of its own
    // fails here.
    EXPECT_EQ(std::vector<std::string>{}, managed_member_table::UnlistedMembers(klass, listed));

    // The chain applies as one filled preset.
    TweenPreset* chained = ro2ded::New<TweenPreset>();
    std::string raised;
    // Each call runs on what the previous one returned, not on `chained`, so the chain holds only
    // if the setters return the same object. The preset then gives 4 loops of 2 s, 8 s in all,
    // after a 0.5 s delay.
    Ro2DedObject* step = chained;
    step = managed_member_table::Call(managed_member_table::FindMember(klass, "SetLoops(Int32)"), step, &raised,
                                      {managed_member_table::BoxAs(ro2ded::ClassOf<int32_t>(), 4)});
    step = managed_member_table::Call(managed_member_table::FindMember(klass, "SetDelay(Single)"), step, &raised,
                                      {managed_member_table::BoxAs(ro2ded::ClassOf<float>(), 0.5)});
    ASSERT_EQ(static_cast<Ro2DedObject*>(chained), step);
    FakeTarget<float> a;
    Float* t = TweenFactory::To(a.Reader(), a.Writer(), 1.0f, 2.0f);
    TweenSetup::ApplyPreset(t, chained);
    EXPECT_EQ(4, t->loopCount);
    EXPECT_FLOAT_EQ(8.0f, t->totalDuration);
    EXPECT_FLOAT_EQ(0.5f, t->startDelay);
}

// Validation asks every playing tween whether its target can still be read:
// a tween without one and a sequence holding one are killed and counted.
TEST_F(TweenSequenceTest, ValidationKillsTweensAndSequencesWhoseTargetsAreGone)
{
    // `kept` and `whole` are the controls that have to survive both rounds. Clearing `readValue`
    // stands for a lost target. In the second round the child is lost inside `s`, and the result
    // is 1, not 2: the sequence is counted and its child is not counted on top.
    FakeTarget<float> a, b, c, d;
    Float* kept = Linear(a, 1.0f, 1.0f);
    Float* gone = Linear(b, 1.0f, 1.0f);
    gone->readValue = nullptr;
    TweenSequence* s = TweenFactory::CreateSequence();
    Float* child = Linear(c, 1.0f, 1.0f);
    TweenSetup::AddAtEnd(s, child);
    TweenSequence* whole = TweenFactory::CreateSequence();
    TweenSetup::AddAtEnd(whole, Linear(d, 1.0f, 1.0f));
    EXPECT_EQ(1, TweenFactory::ValidateAll());
    EXPECT_FALSE(gone->alive);
    EXPECT_TRUE(s->alive);
    child->readValue = nullptr;
    EXPECT_EQ(1, TweenFactory::ValidateAll());
    EXPECT_TRUE(kept->alive);
    EXPECT_FALSE(s->alive);
    EXPECT_TRUE(whole->alive);
    EXPECT_EQ(0, TweenFactory::ValidateAll());
}

TEST_F(TweenSequenceTest, SteppedEasesAndTargetlessValues)
{
    // Four steps round the progress down to a quarter, so 0.6 gives 0.5, and the full value
    // appears at 1.0. With zero steps the value is held at 0 until the end and then jumps to 1.
    Tweening::CustomEaseFunction* stepped = Tweening::SteppedEaseFactory::Stepped(4, EaseKind::Linear);
    const float times[] = {0.1f, 0.3f, 0.6f, 0.9f, 1.0f};
    const float expected[] = {0.0f, 0.25f, 0.5f, 0.75f, 1.0f};
    for (int i = 0; i < 5; ++i)
        EXPECT_FLOAT_EQ(stepped->Invoke(times[i], 1.0f, 0.0f, 0.0f), expected[i]) << times[i];
    Tweening::CustomEaseFunction* frozen = Tweening::SteppedEaseFactory::Stepped(0, EaseKind::Linear);
    EXPECT_FLOAT_EQ(frozen->Invoke(0.7f, 1.0f, 0.0f, 0.0f), 0.0f);
    EXPECT_FLOAT_EQ(frozen->Invoke(1.0f, 1.0f, 0.0f, 0.0f), 1.0f);

    // `OutQuad` at the halfway point gives 1 - 0.5 * 0.5 = 0.75, hence 7.5 of 10. A share above 1
    // is not clamped, so 1.2 goes past the end value.
    EXPECT_FLOAT_EQ(Tweening::TweenValueHelpers::EasedValue(0, 10, 0.5f, EaseKind::Linear), 5.0f);
    EXPECT_FLOAT_EQ(Tweening::TweenValueHelpers::EasedValue(0, 10, 0.5f, EaseKind::OutQuad), 7.5f);
    EXPECT_GT(Tweening::TweenValueHelpers::EasedValue(0, 10, 1.2f, EaseKind::Linear), 10.0f);

    // The handler writes into `seen` by reference, so the vector has to outlive the later ticks
    // that still drive this tween. The size is asserted before the first element is read, and it
    // also shows that creating the tween does not call the handler.
    std::vector<float> seen;
    auto* t = Tweening::TweenValueHelpers::FloatTween(
        2.0f, 4.0f, 1.0f, Tweening::TweenValueHandler<float>::FromLambda([&seen](float v) { seen.push_back(v); }));
    t->ease = EaseKind::Linear;
    Tick(0.5f);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_FLOAT_EQ(seen[0], 3.0f);

    // At 0.2 s the 0.3 s delay has not passed; the second tick reaches 0.4 s. The third tick shows
    // that the call is not repeated, and by then the sequence has been killed.
    TweenSequence* call = Tweening::TweenValueHelpers::DelayedCall(0.3f, Recorder("call"));
    EXPECT_TRUE(call->ignoresTimeScale);
    Tick(0.2f);
    EXPECT_EQ(JoinedLog(), "");
    Tick(0.2f);
    Tick(0.2f);
    EXPECT_EQ(JoinedLog(), "call");
    EXPECT_FALSE(call->alive);
}
} // namespace tween_sequence_tests
