// 1,000 running position tweeners sampled once per frame (the clock step,
// the repeat style, the ease and the transform write), against a plain loop
// evaluating the same eased lerp into an array of floats (three per tween).
// Tweens per second.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Input/TimeManager.h"
#include "managed/engine/Time.h"
#include "platform/ro2ded/GCHandle.h"
#include "plugins/UIToolkit/TweenPosition.h"
#include "tests/support/ScriptWorld.h"
#include "tests/support/ScriptedClock.h"

namespace tweener_bench
{
using DazazEngine::Vector3;

constexpr int kTweens = 1000;

struct TweenWorld
{
    ScriptedClock clock{10.0};
    // This world's own reading of the shared scripted clock: the other rows
    // of the executable move it too.
    double now = 10.0;
    ScriptWorld world;
    TimeManager* time = nullptr;
    std::vector<TweenPosition*> tweens;

    TweenWorld()
    {
        if (!ScriptWorld::StartRuntime("bench_uitoolkit"))
            abort();
        world.StartInSharedObjectWorld();
        time = CreateObject<TimeManager>();
        time->Reset();
        time->ResetTime(true);
        SetManagerPtrInContext(kTimeManager, time);
        for (int i = 0; i < kTweens; ++i)
        {
            auto* go = ro2ded::New<DazazEngine::GameObject>(System::String::New("tweened"));
            ro2ded::GCHandleNew(go, false);
            TweenPosition* t = TweenPosition::Begin(go, 2.0f, Vector3{static_cast<float>(i), 100.0f, 0.0f});
            t->style = UITweener::Style::PingPong;
            t->method = UITweener::Method::EaseInOut;
            t->animationCurve = nullptr;
            tweens.push_back(t);
        }
        Step();
        Step();
    }
    void Step()
    {
        now += 0.016;
        ScriptedClock::now = now;
        time->Update();
    }
    // Another row's world, made or run in between, put its own managers in
    // the context; the tweens read the time from the current time manager.
    void MakeCurrent()
    {
        world.MakeCurrent();
        SetManagerPtrInContext(kTimeManager, time);
        ScriptedClock::now = now;
    }
};

TweenWorld& World()
{
    static TweenWorld* world = new TweenWorld();
    world->MakeCurrent();
    return *world;
}

void BM_SampleRunningPositionTweeners(benchmark::State& state)
{
    TweenWorld& w = World();
    for (auto _ : state)
    {
        state.PauseTiming();
        w.Step();
        state.ResumeTiming();
        for (TweenPosition* t : w.tweens)
            t->Update();
    }
    if (DazazEngine::Time::get_frameCount() != w.time->GetFrameCount())
        state.SkipWithError("the tweens read another world's time manager");
    state.SetItemsProcessed(state.iterations() * kTweens);
}
BENCHMARK(BM_SampleRunningPositionTweeners);

void BM_PlainEasedLerpOverFloats(benchmark::State& state)
{
    constexpr float kTwoPi = 6.2831855f;
    std::vector<float> from(kTweens * 3), to(kTweens * 3), out(kTweens * 3);
    std::vector<float> factor(kTweens, 0.0f);
    for (int i = 0; i < kTweens * 3; ++i)
    {
        from[i] = 0.0f;
        to[i] = static_cast<float>(i);
    }
    for (auto _ : state)
    {
        for (int i = 0; i < kTweens; ++i)
        {
            float f = factor[i] + 0.008f;
            f -= std::floor(f);
            factor[i] = f;
            const float v = f - std::sin(kTwoPi * f) / kTwoPi;
            for (int k = 0; k < 3; ++k)
                out[i * 3 + k] = from[i * 3 + k] * (1.0f - v) + to[i * 3 + k] * v;
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kTweens);
}
BENCHMARK(BM_PlainEasedLerpOverFloats);
} // namespace tweener_bench
