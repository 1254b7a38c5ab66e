// Tween updates per second: float tweens made by the factory on plain fields
// and ticked by the scheduler, against a plain loop applying the same ease and
// lerp to the same floats.
#include <benchmark/benchmark.h>

#include <vector>

#include "Runtime/core/init/InitCleanupRegistry.h"
#include "Runtime/scripting/ScriptingRuntime.h"
#include "plugins/Tweening/EaseEvaluator.h"
#include "plugins/Tweening/TweenFactory.h"
#include "plugins/Tweening/TweenScheduler.h"
#include "plugins/Tweening/TweenSetup.h"
#include "plugins/Tweening/TypedTween.h"

namespace tween_update_bench
{
constexpr int kTweenCount = 10000;

// Can be called by every row: the static lets the runtime start once and hands the same result to
// later callers.
bool StartTweenRuntime()
{
    GetInitCleanupRegistry().RunInitializers();
    static const bool started = []
    {
        const char* argv[] = {"bench_tweening"};
        return InitializeScriptingRuntime("/nowhere/Managed", "/nowhere/Managed", 1, argv);
    }();
    return started;
}

// Tweens are built before the loop and only ticks are timed. One pass is one frame over all
// 10,000, and the rate counts tweens, not frames.
void TweenUpdates(benchmark::State& state)
{
    if (!StartTweenRuntime())
    {
        state.SkipWithError("no managed runtime");
        return;
    }
    Tweening::TweenFactory::initialized = true;
    System::ArrayOf<float>* values = System::ArrayOf<float>::New(kTweenCount);
    for (int i = 0; i < kTweenCount; ++i)
    {
        // i is captured by value, so every tween reads and writes its own slot. A capture by
        // reference would dangle once the loop moves on.
        auto* reader = Tweening::ValueReader<float>::FromLambda([values, i]() { return values->At(i); });
        auto* writer = Tweening::ValueWriter<float>::FromLambda([values, i](float v) { values->At(i) = v; });
        auto* t = Tweening::TweenFactory::To(reader, writer, 10.0f, 1.0f);
        t->ease = Tweening::EaseKind::OutQuad;
        // A single loop of 1.0 would be over after 63 steps of 0.016, while the item count takes
        // all 10,000 tweens as running on every tick, so they have to loop.
        Tweening::TweenSetup::SetLoops(t, -1, Tweening::LoopMode::FromStart);
    }
    for (auto _ : state)
        Tweening::TweenScheduler::Tick(Tweening::UpdateChannel::Frame, 0.016f, 0.016f);
    benchmark::DoNotOptimize(values->At(0));
    state.SetItemsProcessed(state.iterations() * kTweenCount);
    // The scheduler is static and outlives this row, so its tweens are ended here and not left for
    // later rows.
    Tweening::TweenFactory::KillAll(false);
}
BENCHMARK(TweenUpdates);

// Making n pooled tweens and releasing them all at once, per tween: the cost
// stays flat as n grows (a release finds its pool slot without walking the
// slots it filled before).
void PooledMassRelease(benchmark::State& state)
{
    if (!StartTweenRuntime())
    {
        state.SkipWithError("no managed runtime");
        return;
    }
    Tweening::TweenFactory::initialized = true;
    const int n = static_cast<int>(state.range(0));
    std::vector<Tweening::TweenBase*> made(static_cast<size_t>(n));
    for (auto _ : state)
    {
        for (int i = 0; i < n; ++i)
        {
            // All n are acquired before the first release, so a pass needs n records at once. From
            // the second pass on, those released before can be drawn again.
            made[static_cast<size_t>(i)] =
                Tweening::TweenScheduler::AcquireValueTween<float, float, Tweening::FloatOptions>();
            // Set by hand because the tween comes straight from the scheduler, not the factory. It
            // has to be set before Release, which decides there whether the record is pooled.
            made[static_cast<size_t>(i)]->poolable = true;
        }
        for (Tweening::TweenBase* t : made)
            Tweening::TweenScheduler::Release(t);
    }
    state.SetItemsProcessed(state.iterations() * n);
    // Empties the static pool, so the next size starts without the records of this one.
    Tweening::TweenScheduler::Purge();
}
// Each size is 8 times the one before, so a release that walked the filled slots would show up as
// a clearly falling rate.
BENCHMARK(PooledMassRelease)->Arg(1000)->Arg(8000)->Arg(64000);

void PlainEaseLoop(benchmark::State& state)
{
    if (!StartTweenRuntime())
    {
        state.SkipWithError("no managed runtime");
        return;
    }
    std::vector<float> values(kTweenCount, 0.0f);
    std::vector<float> elapsed(kTweenCount, 0.0f);
    for (auto _ : state)
    {
        for (int i = 0; i < kTweenCount; ++i)
        {
            float e = elapsed[i] + 0.016f;
            // Subtracting keeps the overshoot: 0.992 + 0.016 = 1.008 becomes 0.008, where a reset
            // to zero would lose it. One subtraction is enough because a step is far shorter than
            // the duration.
            if (e > 1.0f)
                e -= 1.0f;
            elapsed[i] = e;
            // Start 0 plus a change of 10 times the eased fraction. OutQuad at half time gives
            // 0.75, so the value is 7.5.
            values[i] = 0.0f + 10.0f * Tweening::EaseEvaluator::Evaluate(Tweening::EaseKind::OutQuad, nullptr, e, 1.0f,
                                                                         1.70158f, 0.0f);
        }
        benchmark::DoNotOptimize(values.data());
    }
    state.SetItemsProcessed(state.iterations() * kTweenCount);
}
BENCHMARK(PlainEaseLoop);
} // namespace tween_update_bench
