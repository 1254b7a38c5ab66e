// Typed tweens made through the creation step: start-up reads, ticks write
// through the plug-ins, value replacements rewind silently and check types,
// safe mode turns a failing writer into a kill, the registry refuses what it
// has no plug-in for, and the delay ends only past its length.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "platform/ro2ded/ManagedException.h"
#include "plugins/Tweening/ColorPlugins.h"
#include "plugins/Tweening/NumericPlugins.h"
#include "plugins/Tweening/TweenSetup.h"
#include "plugins/Tweening/VectorPlugins.h"
#include "plugins/Tweening/tests/TweenTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScriptWorld.h"

namespace typed_tween_tests
{
using namespace tween_test_support;
using namespace Tweening;
using DazazEngine::Color;
using DazazEngine::Quaternion;
using DazazEngine::Vector3;

class TypedTweenTest : public tween_test_support::TweenLibraryTest
{
protected:
    static void Tick(float seconds) { TweenScheduler::Tick(UpdateChannel::Frame, seconds, seconds); }
};

TEST_F(TypedTweenTest, CreatedTweensReadTheirBeginAtStartAndWriteEachTick)
{
    FakeTarget<float> f;
    f.value = 1.0f;
    FakeTarget<int32_t> i;
    i.value = 10;
    FakeTarget<Vector3> v;
    v.value = {1.0f, 1.0f, 1.0f};
    FakeTarget<Color> c;
    c.value = {0.0f, 0.0f, 0.0f, 1.0f};
    auto* tf = MakeTyped<float, float, FloatOptions>(f, 3.0f);
    auto* ti = MakeTyped<int32_t, int32_t, EmptyOptions>(i, 20);
    auto* tv = MakeTyped<Vector3, Vector3, VectorOptions>(v, Vector3{3.0f, 5.0f, 7.0f});
    auto* tc = MakeTyped<Color, Color, ColorOptions>(c, Color{1.0f, 0.5f, 0.25f, 0.0f});
    ASSERT_TRUE(tf != nullptr && ti != nullptr && tv != nullptr && tc != nullptr);
    EXPECT_NE(static_cast<void*>(tf->plugin), nullptr);
    EXPECT_EQ(static_cast<System::Object*>(tf->plugin), PluginRegistry::defaults[PluginRegistry::FloatSlot]);
    EXPECT_EQ(f.reads, 0);

    Tick(0.25f);
    EXPECT_EQ(f.reads, 1);
    EXPECT_FLOAT_EQ(f.value, 1.5f);
    EXPECT_EQ(i.value, 12);
    EXPECT_FLOAT_EQ(v.value.x, 1.5f);
    EXPECT_FLOAT_EQ(v.value.y, 2.0f);
    EXPECT_FLOAT_EQ(v.value.z, 2.5f);
    EXPECT_FLOAT_EQ(c.value.g, 0.125f);
    EXPECT_FLOAT_EQ(c.value.a, 0.75f);

    // The begin value is read once: later changes of the target do not move it.
    f.value = 100.0f;
    Tick(0.25f);
    EXPECT_FLOAT_EQ(f.value, 2.0f);
    EXPECT_EQ(i.value, 15);
    EXPECT_EQ(f.reads, 1);
    Tick(0.5f);
    EXPECT_FLOAT_EQ(f.value, 3.0f);
    EXPECT_EQ(i.value, 20);
    EXPECT_FALSE(tf->alive);
}

TEST_F(TypedTweenTest, ReplacingValuesRewindsSilently)
{
    FakeTarget<float> target;
    auto* t = MakeTyped<float, float, FloatOptions>(target, 10.0f);
    t->updateHandler = Recorder("update");
    Tick(0.5f);
    EXPECT_FLOAT_EQ(target.value, 5.0f);
    EXPECT_EQ(JoinedLog(), "update");

    EXPECT_EQ(t->ReplaceStartValue(ro2ded::Box(4.0f)), t);
    EXPECT_FLOAT_EQ(t->loopPosition, 0.0f);
    EXPECT_EQ(t->loopsDone, 0);
    EXPECT_FLOAT_EQ(target.value, 4.0f);
    EXPECT_FLOAT_EQ(t->deltaValue, 6.0f);
    EXPECT_EQ(JoinedLog(), "update");

    EXPECT_EQ(t->ReplaceEndValue(ro2ded::Box(0.0f), 0.5f), t);
    EXPECT_FLOAT_EQ(t->loopDuration, 0.5f);
    EXPECT_FLOAT_EQ(t->deltaValue, -4.0f);
    EXPECT_FLOAT_EQ(target.value, 4.0f);
    // Duration 0 or -1 keeps the duration.
    EXPECT_EQ(t->ReplaceValues(ro2ded::Box(1.0f), ro2ded::Box(2.0f), 0.0f), t);
    EXPECT_FLOAT_EQ(t->loopDuration, 0.5f);
    EXPECT_FALSE(t->relative);
    EXPECT_TRUE(t->startValueFixed);
    EXPECT_FLOAT_EQ(target.value, 1.0f);

    // Before the start, snapping has no effect of its own: the rewind starts
    // the tween, which reads its begin.
    FakeTarget<float> fresh;
    fresh.value = 3.0f;
    auto* unstarted = MakeTyped<float, float, FloatOptions>(fresh, 1.0f);
    EXPECT_EQ(unstarted->ReplaceEndValue(ro2ded::Box(6.0f), true), unstarted);
    EXPECT_TRUE(unstarted->initialized);
    EXPECT_FLOAT_EQ(unstarted->beginValue, 3.0f);
    EXPECT_FLOAT_EQ(unstarted->deltaValue, 3.0f);

    // Snapping the begin takes the target's value as it is now.
    target.value = 7.0f;
    EXPECT_EQ(t->ReplaceEndValue(ro2ded::Box(9.0f), true), t);
    EXPECT_FLOAT_EQ(t->beginValue, 7.0f);
    EXPECT_FLOAT_EQ(t->deltaValue, 2.0f);
    EXPECT_EQ(JoinedLog(), "update");
}

TEST_F(TypedTweenTest, ReplacementsRefuseOtherTypesAndNestedTweens)
{
    TweenDebug::verbosity = 1;
    FakeTarget<float> target;
    auto* t = MakeTyped<float, float, FloatOptions>(target, 10.0f);
    {
        LogCapture log;
        EXPECT_EQ(t->ReplaceEndValue(ro2ded::Box<int32_t>(3)), t);
        EXPECT_FLOAT_EQ(t->finalValue, 10.0f);
        EXPECT_EQ(log.CountMessages("System.Int32", kLogTypeWarning), 1);
        EXPECT_EQ(log.CountMessages("System.Single", kLogTypeWarning), 1);
        EXPECT_EQ(t->ReplaceValues(ro2ded::Box(1.0f), ro2ded::Box(2.0)), t);
        EXPECT_EQ(log.CountMessages("System.Double", kLogTypeWarning), 1);
        EXPECT_FALSE(t->startValueFixed);
    }
    EXPECT_EQ(t->ReplaceEndValue(ro2ded::Box(4.0f)), t);
    EXPECT_FLOAT_EQ(t->finalValue, 4.0f);
    EXPECT_THROW(t->ReplaceStartValue(nullptr), ro2ded::ManagedException);

    t->inSequence = true;
    {
        LogCapture log;
        EXPECT_EQ(t->ReplaceStartValue(nullptr), t);
        EXPECT_EQ(log.messages.size(), 1u);
        TweenDebug::verbosity = 0;
        EXPECT_EQ(t->ReplaceStartValue(ro2ded::Box(2.0f)), t);
        EXPECT_EQ(log.messages.size(), 1u);
    }
    EXPECT_FALSE(t->startValueFixed);
}

TEST_F(TypedTweenTest, ReplacementsRefuseValuesAndDurationsThatAreNotFinite)
{
    const float kNaN = std::numeric_limits<float>::quiet_NaN();
    const float kInfinity = std::numeric_limits<float>::infinity();
    struct Case
    {
        const char* name;
        std::function<ValueTween*(ValueTween*)> replace;
        const char* member;
    };
    const Case cases[] = {
        {"begin NaN", [=](ValueTween* t) { return t->ReplaceStartValue(ro2ded::Box(kNaN)); },
         "ValueTween.ReplaceStartValue value"},
        {"begin with an endless duration",
         [=](ValueTween* t) { return t->ReplaceStartValue(ro2ded::Box(1.0f), kInfinity); },
         "ValueTween.ReplaceStartValue duration"},
        {"end infinite", [=](ValueTween* t) { return t->ReplaceEndValue(ro2ded::Box(-kInfinity)); },
         "ValueTween.ReplaceEndValue value"},
        {"end snapped NaN", [=](ValueTween* t) { return t->ReplaceEndValue(ro2ded::Box(kNaN), true); },
         "ValueTween.ReplaceEndValue value"},
        {"end with a NaN duration", [=](ValueTween* t) { return t->ReplaceEndValue(ro2ded::Box(1.0f), kNaN); },
         "ValueTween.ReplaceEndValue duration"},
        {"both, end NaN", [=](ValueTween* t) { return t->ReplaceValues(ro2ded::Box(1.0f), ro2ded::Box(kNaN)); },
         "ValueTween.ReplaceValues end value"},
        {"both, begin infinite",
         [=](ValueTween* t) { return t->ReplaceValues(ro2ded::Box(kInfinity), ro2ded::Box(1.0f)); },
         "ValueTween.ReplaceValues begin value"},
    };
    for (const Case& c : cases)
    {
        FakeTarget<float> target;
        auto* t = MakeTyped<float, float, FloatOptions>(target, 10.0f, 2.0f);
        ASSERT_NE(t, nullptr);
        Tick(0.5f);
        const size_t writes = target.writes.size();
        LogCapture log;
        EXPECT_EQ(c.replace(t), t) << c.name;
        EXPECT_EQ(log.CountMessages(c.member, kLogTypeWarning), 1) << c.name;
        EXPECT_FLOAT_EQ(t->beginValue, 0.0f) << c.name;
        EXPECT_FLOAT_EQ(t->finalValue, 10.0f) << c.name;
        EXPECT_FLOAT_EQ(t->loopDuration, 2.0f) << c.name;
        EXPECT_FLOAT_EQ(t->loopPosition, 0.5f) << c.name;
        EXPECT_FALSE(t->startValueFixed) << c.name;
        EXPECT_EQ(target.writes.size(), writes) << c.name;
        TweenScheduler::Release(t);
    }
}

TEST_F(TypedTweenTest, SafeModeTurnsAThrowingWriterIntoAKill)
{
    FakeTarget<float> target;
    auto* writer =
        ValueWriter<float>::FromLambda([](float) { ro2ded::RaiseInvalidOperationException("the target is gone"); });
    auto* t = TweenFactory::CreateTyped<float, float, FloatOptions>(target.Reader(), writer, 1.0f, 1.0f);
    ASSERT_NE(t, nullptr);
    Tick(0.1f);
    EXPECT_FALSE(t->alive);
    EXPECT_EQ(TweenScheduler::activeCount, 0);

    // Snapping the begin of a started tween whose target is gone releases it.
    auto* snapped = MakeTyped<float, float, FloatOptions>(target, 5.0f);
    ASSERT_TRUE(snapped->Initialize());
    snapped->readValue =
        ValueReader<float>::FromLambda([]() -> float { ro2ded::RaiseInvalidOperationException("the target is gone"); });
    EXPECT_EQ(snapped->ReplaceEndValue(ro2ded::Box(2.0f), true), nullptr);
    EXPECT_FALSE(snapped->alive);

    TweenFactory::safeMode = false;
    auto* unsafe = TweenFactory::CreateTyped<float, float, FloatOptions>(target.Reader(), writer, 1.0f, 1.0f);
    EXPECT_THROW(Tick(0.1f), ro2ded::ManagedException);
    EXPECT_FALSE(TweenScheduler::inTick);
    EXPECT_TRUE(unsafe->alive);
}

// A start read from the target that is not finite is refused with one line:
// the start-up fails as for a failing read, so the tween is killed before it
// writes anything; a snapped start that is not finite keeps the old start.
TEST_F(TypedTweenTest, AStartReadThatIsNotFiniteIsRefused)
{
    const float kNaN = std::numeric_limits<float>::quiet_NaN();
    for (const bool safe : {true, false})
    {
        TweenFactory::safeMode = safe;
        FakeTarget<Vector3> target;
        target.value = {1.0f, kNaN, 0.0f};
        auto* t = MakeTyped<Vector3, Vector3, VectorOptions>(target, Vector3{4.0f, 4.0f, 4.0f});
        ASSERT_NE(t, nullptr);
        t->beginValue = {7.0f, 7.0f, 7.0f};
        {
            LogCapture log;
            Tick(0.1f);
            EXPECT_EQ(1, log.CountMessages("TypedTween.beginValue is left unchanged: (1, nan, 0) is not finite",
                                           kLogTypeWarning));
        }
        EXPECT_FLOAT_EQ(t->beginValue.y, 7.0f);
        EXPECT_FALSE(t->alive) << safe;
        EXPECT_TRUE(target.writes.empty());
    }

    TweenFactory::safeMode = true;
    FakeTarget<float> target;
    target.value = 1.0f;
    auto* snapped = MakeTyped<float, float, FloatOptions>(target, 5.0f);
    ASSERT_TRUE(snapped->Initialize());
    target.value = std::numeric_limits<float>::infinity();
    {
        LogCapture log;
        EXPECT_EQ(snapped->ReplaceEndValue(ro2ded::Box(3.0f), true), snapped);
        EXPECT_EQ(1, log.CountMessages("TypedTween.beginValue is left unchanged", kLogTypeWarning));
    }
    EXPECT_FLOAT_EQ(snapped->beginValue, 1.0f);
    EXPECT_FLOAT_EQ(snapped->deltaValue, 2.0f);
    EXPECT_TRUE(snapped->alive);
}

// A snapped end-value change whose read fails while a tick runs kills the
// tween as every kill inside a tick does: the tick's walk over the active
// table stays whole, so a tween made by the same handler moves no other one
// out of this frame's step.
TEST_F(TypedTweenTest, AFailedSnapInsideATickLeavesTheTickWhole)
{
    FakeTarget<float> fx, fb, fa, fc, fd;
    auto* x = MakeTyped<float, float, FloatOptions>(fx, 10.0f);
    auto* b = MakeTyped<float, float, FloatOptions>(fb, 10.0f);
    auto* a = MakeTyped<float, float, FloatOptions>(fa, 10.0f);
    auto* c = MakeTyped<float, float, FloatOptions>(fc, 10.0f);
    ASSERT_TRUE(x != nullptr && b != nullptr && a != nullptr && c != nullptr);
    Tick(0.1f);
    ASSERT_FLOAT_EQ(fc.value, 1.0f);
    b->readValue =
        ValueReader<float>::FromLambda([]() -> float { ro2ded::RaiseInvalidOperationException("the target is gone"); });
    int32_t kills = 0;
    b->killHandler = TweenHandler::FromLambda([&kills] { ++kills; });
    ValueTween* changed = b;
    a->updateHandler = TweenHandler::FromLambda(
        [&]
        {
            if (changed == nullptr)
                return;
            changed = b->ReplaceEndValue(ro2ded::Box(2.0f), true);
            MakeTyped<float, float, FloatOptions>(fd, 10.0f);
        });
    Tick(0.1f);
    EXPECT_EQ(changed, nullptr);
    EXPECT_FALSE(b->alive);
    EXPECT_FLOAT_EQ(fx.value, 2.0f);
    EXPECT_FLOAT_EQ(fa.value, 2.0f);
    EXPECT_FLOAT_EQ(fc.value, 2.0f);
    // The next tick releases it: its kill handler fires once.
    Tick(0.1f);
    EXPECT_EQ(kills, 1);
    EXPECT_EQ(b->activeSlot, -1);
    EXPECT_FLOAT_EQ(fc.value, 3.0f);
}

// A plug-in derived from the default float plug-in that writes the negated
// value: its own apply must run, not the default's.
struct NegatingFloatPlugin : FloatTweenPlugin
{
    void NegatedApply(FloatOptions options, Tween* t, bool relative, ValueReader<float>* reader,
                      ValueWriter<float>* writer, float elapsed, float begin, float delta, float duration, bool inverse,
                      StepNotice notice)
    {
        FloatTweenPlugin::ApplyImpl(options, t, relative, reader,
                                    ValueWriter<float>::FromLambda([writer](float v) { writer->Invoke(-v); }), elapsed,
                                    begin, delta, duration, inverse, notice);
    }
    static void DefineClass(ro2ded::ClassBuilder<NegatingFloatPlugin>& c)
    {
        c.Name("tweening_tests.dll", "TweeningTests", "NegatingFloatPlugin")
            .Parent<FloatTweenPlugin>()
            .Override(Base::ApplySlot, &NegatingFloatPlugin::NegatedApply);
    }
};

// Ticked float tweens write through the plug-in they were given: the
// default one or one derived from it.
TEST_F(TypedTweenTest, TickedFloatTweensApplyThroughTheirOwnPlugin)
{
    struct Case
    {
        const char* name;
        TweenPlugin<float, float, FloatOptions>* plugin;
        float wantAtQuarter;
    };
    const Case cases[] = {
        {"default", nullptr, 1.5f},
        {"derived from the default", ro2ded::New<NegatingFloatPlugin>(), -1.5f},
    };
    for (const Case& c : cases)
    {
        FakeTarget<float> target;
        target.value = 1.0f;
        auto* t = TweenFactory::CreateTyped<float, float, FloatOptions>(target.Reader(), target.Writer(), 3.0f, 1.0f,
                                                                        c.plugin);
        ASSERT_NE(t, nullptr) << c.name;
        t->ease = EaseKind::Linear;
        Tick(0.25f);
        EXPECT_FLOAT_EQ(target.value, c.wantAtQuarter) << c.name;
        TweenFactory::KillAll(false);
    }
}

// The default float plug-in under another class name: tweens with it take
// the slots, so they show what the direct path must match.
struct RenamedFloatPlugin : FloatTweenPlugin
{
    static void DefineClass(ro2ded::ClassBuilder<RenamedFloatPlugin>& c)
    {
        c.Name("tweening_tests.dll", "TweeningTests", "RenamedFloatPlugin").Parent<FloatTweenPlugin>();
    }
};

// Ticks a looping float tween forward, back and forward again; the writer
// attaches every move handler at its third write (so the handlers start in
// the middle of a tick). The log holds the written values and the handlers.
std::vector<std::string> TickLoopingFloat(TweenPlugin<float, float, FloatOptions>* plugin, LoopMode mode)
{
    std::vector<std::string> log;
    TypedTween<float, float, FloatOptions>* t = nullptr;
    auto handler = [&log](const char* name)
    { return TweenHandler::FromLambda([&log, name]() { log.emplace_back(name); }); };
    int32_t writes = 0;
    auto* writer = ValueWriter<float>::FromLambda(
        [&](float v)
        {
            log.push_back(std::to_string(v));
            if (++writes != 3)
                return;
            t->updateHandler = handler("update");
            t->rewindHandler = handler("rewind");
            t->loopCompleteHandler = handler("loop");
            t->completeHandler = handler("complete");
            t->pauseHandler = handler("pause");
        });
    FakeTarget<float> target;
    t = TweenFactory::CreateTyped<float, float, FloatOptions>(target.Reader(), writer, 10.0f, 1.0f, plugin);
    t->ease = EaseKind::OutQuad;
    TweenSetup::SetLoops(t, 3, mode);
    for (int i = 0; i < 30; ++i)
    {
        if (i == 7)
            t->playsBackward = true;
        if (i == 16)
        {
            // Forward again after the rewind paused it.
            t->playsBackward = false;
            t->playing = true;
        }
        TweenScheduler::Tick(UpdateChannel::Frame, 0.25f, 0.25f);
        log.emplace_back("|");
    }
    TweenFactory::KillAll(false);
    return log;
}

TEST_F(TypedTweenTest, DefaultFloatTweensTickLikeTweensOfAnyPlugin)
{
    for (LoopMode mode : {LoopMode::FromStart, LoopMode::PingPong, LoopMode::Cumulative})
    {
        SCOPED_TRACE(static_cast<int>(mode));
        const std::vector<std::string> direct = TickLoopingFloat(nullptr, mode);
        const std::vector<std::string> slotted = TickLoopingFloat(ro2ded::New<RenamedFloatPlugin>(), mode);
        EXPECT_EQ(direct, slotted);
        for (const char* event : {"update", "rewind", "loop", "complete", "pause"})
            EXPECT_NE(std::find(direct.begin(), direct.end(), event), direct.end()) << event;
    }
}

TEST_F(TypedTweenTest, RegistryRefusesWhatNoPluginAnimates)
{
    FakeTarget<Quaternion> target;
    {
        LogCapture log;
        auto* t = TweenFactory::CreateTyped<Quaternion, Quaternion, EmptyOptions>(
            target.Reader(), target.Writer(), Quaternion::QuaternionGetIdentity(), 1.0f);
        EXPECT_EQ(t, nullptr);
        EXPECT_EQ(log.CountMessages("Euler angles", kLogTypeError), 1);
    }
    EXPECT_EQ(TweenScheduler::activeCount, 0);
    // A slot's plug-in of another triple is not handed out.
    EXPECT_EQ((PluginRegistry::GetDefault<float, double, EmptyOptions>()), nullptr);
    EXPECT_NE((PluginRegistry::GetDefault<float, float, FloatOptions>()), nullptr);

    // Purging makes fresh instances; custom plug-ins are one per class.
    auto* before = PluginRegistry::GetDefault<float, float, FloatOptions>();
    PluginRegistry::Purge();
    EXPECT_NE(static_cast<void*>(PluginRegistry::GetDefault<float, float, FloatOptions>()), static_cast<void*>(before));
    auto* custom = PluginRegistry::GetCustom<TestFloatPlugin, float, float, TestFloatOptions>();
    EXPECT_NE(custom, nullptr);
    EXPECT_EQ((PluginRegistry::GetCustom<TestFloatPlugin, float, float, TestFloatOptions>()), custom);
    EXPECT_EQ((PluginRegistry::GetCustom<TestFloatPlugin, int32_t, int32_t, EmptyOptions>()), nullptr);
}

TEST_F(TypedTweenTest, DelayEndsOnlyPastItsLength)
{
    FakeTarget<float> target;
    auto* t = MakeTyped<float, float, FloatOptions>(target, 1.0f);
    t->startDelay = 0.5f;
    t->delayDone = false;
    EXPECT_FLOAT_EQ(t->AdvanceDelay(0.5f), 0.0f);
    EXPECT_FALSE(t->delayDone);
    EXPECT_FLOAT_EQ(t->delayElapsed, 0.5f);
    EXPECT_FLOAT_EQ(t->AdvanceDelay(0.7f), 0.7f - 0.5f);
    EXPECT_TRUE(t->delayDone);
    EXPECT_FLOAT_EQ(t->delayElapsed, 0.5f);
}

TEST_F(TypedTweenTest, StartUpRulesForSpeedZeroDurationAndEndlessLoops)
{
    FakeTarget<float> target;
    auto* speed = MakeTyped<float, float, FloatOptions>(target, 8.0f, 4.0f);
    speed->durationIsSpeed = true;
    speed->loopCount = -1;
    ASSERT_TRUE(speed->Initialize());
    EXPECT_FLOAT_EQ(speed->loopDuration, 2.0f);
    EXPECT_TRUE(std::isinf(speed->totalDuration));

    // A new duration is a speed again, over the new delta; none keeps the
    // duration although the delta changed.
    EXPECT_EQ(speed->ReplaceEndValue(ro2ded::Box(2.0f), 1.0f), speed);
    EXPECT_FLOAT_EQ(speed->loopDuration, 2.0f);
    EXPECT_EQ(speed->ReplaceEndValue(ro2ded::Box(20.0f)), speed);
    EXPECT_FLOAT_EQ(speed->loopDuration, 2.0f);

    auto* instant = MakeTyped<float, float, FloatOptions>(target, 8.0f, 0.0f);
    ASSERT_TRUE(instant->Initialize());
    EXPECT_EQ(instant->ease, EaseKind::ZeroDuration);

    // No distance at no speed gives a duration that is no number: it is not
    // greater than 0 either, so the tween takes the zero-duration ease.
    target.value = 8.0f;
    auto* still = MakeTyped<float, float, FloatOptions>(target, 8.0f, 0.0f);
    still->durationIsSpeed = true;
    still->ease = EaseKind::InOutSine;
    ASSERT_TRUE(still->Initialize());
    EXPECT_TRUE(std::isnan(still->loopDuration));
    EXPECT_EQ(still->ease, EaseKind::ZeroDuration);

    // Reset keeps the plug-in and values, drops callbacks and options.
    instant->options.snap = true;
    instant->ResetState();
    EXPECT_NE(instant->plugin, nullptr);
    EXPECT_FLOAT_EQ(instant->finalValue, 8.0f);
    EXPECT_EQ(instant->readValue, nullptr);
    EXPECT_FALSE(instant->options.snap);
    EXPECT_FALSE(instant->CheckTarget());
}
} // namespace typed_tween_tests
