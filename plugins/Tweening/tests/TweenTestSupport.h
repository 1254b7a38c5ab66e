#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ro2ded/ClassBuilder.h"
#include "plugins/Tweening/EaseEvaluator.h"
#include "plugins/Tweening/PluginRegistry.h"
#include "plugins/Tweening/TweenFactory.h"
#include "plugins/Tweening/TweenScheduler.h"
#include "plugins/Tweening/TypedTween.h"
#include "tests/support/ScriptWorld.h"

// Test tweens of the library's tests: a tween that records how it is moved,
// and a float plug-in that writes begin + delta * ease.
namespace tween_test_support
{
// Handlers append their names here.
inline std::vector<std::string>& HandlerLog()
{
    static std::vector<std::string> log;
    return log;
}

inline std::string JoinedLog()
{
    std::string joined;
    for (const std::string& entry : HandlerLog())
        joined += (joined.empty() ? "" : ",") + entry;
    return joined;
}

inline Tweening::TweenHandler* Recorder(const char* name)
{
    return Tweening::TweenHandler::FromLambda([name]() { HandlerLog().emplace_back(name); });
}

// A value tween, so it waits for its delay as value tweens do.
struct RecordingTween : Tweening::ValueTween
{
    int32_t applyCount = 0;
    bool lastInverse = false;
    Tweening::StepNotice lastNotice = Tweening::StepNotice::None;
    bool failInitialize = false;

    RecordingTween()
    {
        kind = Tweening::TweenKind::Value;
        ResetStateImpl();
    }
    bool RecordingCheckTarget() { return true; }
    bool RecordingInitialize()
    {
        initialized = true;
        return !failInitialize;
    }
    bool RecordingApplyPosition(float, int32_t, int32_t, bool inverse, Tweening::GotoMode, Tweening::StepNotice notice)
    {
        ++applyCount;
        lastInverse = inverse;
        lastNotice = notice;
        return false;
    }
    static void DefineClass(ro2ded::ClassBuilder<RecordingTween>& c)
    {
        c.Name("tweening_tests.dll", "TweeningTests", "RecordingTween")
            .Parent<Tweening::ValueTween>()
            .Override(ResetStateSlot, &RecordingTween::ResetStateImpl)
            .Override(CheckTargetSlot, &RecordingTween::RecordingCheckTarget)
            .Override(InitializeSlot, &RecordingTween::RecordingInitialize)
            .Override(ApplyPositionSlot, &RecordingTween::RecordingApplyPosition);
    }
};

// Activated, playing, one second a loop, every handler recording its name.
inline RecordingTween* MakeRecordingTween(int32_t loops, bool killOnComplete)
{
    RecordingTween* t = ro2ded::New<RecordingTween>();
    Tweening::TweenScheduler::Activate(t);
    t->loopDuration = 1.0f;
    t->loopCount = loops;
    t->killOnComplete = killOnComplete;
    t->playing = true;
    t->hasPlayed = true;
    t->startHandler = Recorder("start");
    t->playHandler = Recorder("play");
    t->pauseHandler = Recorder("pause");
    t->rewindHandler = Recorder("rewind");
    t->updateHandler = Recorder("update");
    t->loopCompleteHandler = Recorder("loop");
    t->completeHandler = Recorder("complete");
    t->killHandler = Recorder("kill");
    return t;
}

struct TestFloatOptions
{
    bool snap = false;
    static void DefineClass(ro2ded::ClassBuilder<TestFloatOptions>& c)
    {
        c.Name("tweening_tests.dll", "TweeningTests", "TestFloatOptions").Field("snap", &TestFloatOptions::snap);
    }
};

typedef Tweening::TypedTween<float, float, TestFloatOptions> FloatTween;

struct TestFloatPlugin : Tweening::TweenPlugin<float, float, TestFloatOptions>
{
    void ResetImpl(FloatTween*) {}
    void ApplyFromImpl(FloatTween*, bool) {}
    float ToStoreValueImpl(FloatTween*, float value) { return value; }
    void MakeEndRelativeImpl(FloatTween* t) { t->finalValue += t->beginValue; }
    void ComputeDeltaImpl(FloatTween* t) { t->deltaValue = t->finalValue - t->beginValue; }
    float SpeedToDurationImpl(TestFloatOptions, float unitsPerSecond, float delta)
    {
        return (delta < 0.0f ? -delta : delta) / unitsPerSecond;
    }
    void ApplyImpl(TestFloatOptions, FloatTween* t, bool, Tweening::ValueReader<float>*,
                   Tweening::ValueWriter<float>* writer, float elapsed, float begin, float delta, float duration, bool,
                   Tweening::StepNotice)
    {
        writer->Invoke(begin + delta * Tweening::EaseEvaluator::Evaluate(t, elapsed, duration, t->easeStrength,
                                                                         t->easeWavePeriod));
    }
    static void DefineClass(ro2ded::ClassBuilder<TestFloatPlugin>& c)
    {
        typedef Tweening::TweenPlugin<float, float, TestFloatOptions> Base;
        c.Name("tweening_tests.dll", "TweeningTests", "TestFloatPlugin")
            .Parent<Base>()
            .Override(Base::ResetSlot, &TestFloatPlugin::ResetImpl)
            .Override(Base::ApplyFromSlot, &TestFloatPlugin::ApplyFromImpl)
            .Override(Base::ToStoreValueSlot, &TestFloatPlugin::ToStoreValueImpl)
            .Override(Base::MakeEndRelativeSlot, &TestFloatPlugin::MakeEndRelativeImpl)
            .Override(Base::ComputeDeltaSlot, &TestFloatPlugin::ComputeDeltaImpl)
            .Override(Base::SpeedToDurationSlot, &TestFloatPlugin::SpeedToDurationImpl)
            .Override(Base::ApplySlot, &TestFloatPlugin::ApplyImpl);
    }
};

// A target the test owns: reads give `value`, writes set it and are kept.
template <typename V> struct FakeTarget
{
    V value{};
    std::vector<V> writes;
    int32_t reads = 0;

    Tweening::ValueReader<V>* Reader()
    {
        return Tweening::ValueReader<V>::FromLambda(
            [this]()
            {
                ++reads;
                return value;
            });
    }
    Tweening::ValueWriter<V>* Writer()
    {
        return Tweening::ValueWriter<V>::FromLambda(
            [this](V written)
            {
                value = written;
                writes.push_back(written);
            });
    }
};

// A tween of the target made through the library's creation step, easing
// linearly so that elapsed time is the eased fraction over one second.
template <typename V, typename S, typename O>
Tweening::TypedTween<V, S, O>* MakeTyped(FakeTarget<V>& target, S end, float duration = 1.0f)
{
    Tweening::TypedTween<V, S, O>* t =
        Tweening::TweenFactory::CreateTyped<V, S, O>(target.Reader(), target.Writer(), end, duration);
    if (t != nullptr)
        t->ease = Tweening::EaseKind::Linear;
    return t;
}

// Starts the tween when needed and writes its value at `elapsed` into the loop.
inline bool ApplyAt(Tweening::TweenBase* t, float elapsed)
{
    if (!t->initialized && !t->Initialize())
        return false;
    t->loopPosition = elapsed;
    return !t->ApplyPosition(0.0f, 0, 0, false, Tweening::GotoMode::Jump, Tweening::StepNotice::None);
}

// The library's global state as static initialisation leaves it.
inline void ResetLibraryState()
{
    Tweening::TweenScheduler::Purge();
    Tweening::PluginRegistry::Purge();
    Tweening::TweenDebug::verbosity = 0;
    Tweening::TweenFactory::safeMode = true;
    Tweening::TweenFactory::timeScale = 1.0f;
    Tweening::TweenFactory::defaultPoolable = false;
    Tweening::TweenFactory::defaultAutoPlay = Tweening::AutoPlayMode::All;
    Tweening::TweenFactory::defaultUpdateChannel = Tweening::UpdateChannel::Frame;
    Tweening::TweenFactory::defaultIgnoresTimeScale = false;
    Tweening::TweenFactory::defaultKillOnComplete = true;
    Tweening::TweenFactory::defaultLoopMode = Tweening::LoopMode::FromStart;
    Tweening::TweenFactory::defaultEase = Tweening::EaseKind::OutQuad;
    Tweening::TweenFactory::defaultEaseStrength = 1.70158f;
    Tweening::TweenFactory::defaultEaseWavePeriod = 0.0f;
    HandlerLog().clear();
}
// Tests over the library as the factory starts it, in the tweening tests'
// script runtime: each starts and ends with the library's state reset. No
// driver object is made: tests tick the scheduler themselves.
class TweenLibraryTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(ScriptWorld::StartRuntime("tweening_tests")); }
    void SetUp() override
    {
        ResetLibraryState();
        Tweening::TweenFactory::initialized = true;
    }
    void TearDown() override
    {
        ResetLibraryState();
        Tweening::TweenFactory::initialized = false;
    }
};
} // namespace tween_test_support
