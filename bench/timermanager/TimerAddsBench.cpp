// Work of the timer manager against the count of timers: named countdowns
// added, each add looking its name up first; listeners added to one
// countdown, each once; countdowns that all end in one frame purged. A row
// of n over one of n/10 is 10 when the work costs in proportion.
#include <benchmark/benchmark.h>

#include <string>

#include "Runtime/core/init/InitCleanupRegistry.h"
#include "Runtime/scripting/ScriptingRuntime.h"
#include "game/TimerManager/TimerManager.h"
#include "platform/ro2ded/Objects.h"

namespace timer_adds_bench
{
// The initializers run on each call, but the runtime starts only once: the static keeps the first
// result, so a failed start is reported to every later caller too.
bool StartRuntime()
{
    GetInitCleanupRegistry().RunInitializers();
    static const bool started = []
    {
        const char* argv[] = {"bench_timermanager"};
        return InitializeScriptingRuntime("/nowhere/Managed", "/nowhere/Managed", 1, argv);
    }();
    return started;
}

// Names are built before timing and are all distinct, "countdown 0", "countdown 1" and so on, so
// string creation is not measured and no add meets a name already in use.
void AddNamedCountdowns(benchmark::State& state)
{
    if (!StartRuntime())
    {
        state.SkipWithError("no managed runtime");
        return;
    }
    const int32_t count = static_cast<int32_t>(state.range(0));
    System::ArrayOf<System::String*>* names = System::ArrayOf<System::String*>::New(count);
    for (int32_t i = 0; i < count; ++i)
        names->At(i) = System::String::New(("countdown " + std::to_string(i)).c_str());
    for (auto _ : state)
    {
        // A fresh manager per pass starts the count at zero again. Reusing one would make later
        // passes add names that are already there.
        TimerManager* timers = ro2ded::New<TimerManager>();
        for (int32_t i = 0; i < count; ++i)
            timers->AddTimer(names->At(i), nullptr, nullptr, false, 5.0f, 1.0f);
        benchmark::DoNotOptimize(timers->countdowns->get_Count());
    }
    // Counts timers, not passes: 3 passes of 10,000 give 30,000 items. With proportional work the
    // items per second stay level between the two sizes.
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(AddNamedCountdowns)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void AddTickListenersToOneCountdown(benchmark::State& state)
{
    if (!StartRuntime())
    {
        state.SkipWithError("no managed runtime");
        return;
    }
    const int32_t count = static_cast<int32_t>(state.range(0));
    System::ArrayOf<TimerTickCallback*>* listeners = System::ArrayOf<TimerTickCallback*>::New(count);
    // Each listener is its own object capturing its own i, so no add repeats an earlier listener.
    // They are made once and given to a new manager in every pass.
    for (int32_t i = 0; i < count; ++i)
        listeners->At(i) =
            TimerTickCallback::FromLambda([i](float remaining) { benchmark::DoNotOptimize(i + remaining); });
    System::String* name = System::String::New("countdown");
    for (auto _ : state)
    {
        TimerManager* timers = ro2ded::New<TimerManager>();
        // The countdown must exist before the listeners, which are attached by its name. This
        // single add is inside the timing but is small beside the count of listener adds.
        timers->AddTimer(name, nullptr, nullptr, false, 5.0f, 1.0f);
        TimerTickCallback* held = nullptr;
        for (int32_t i = 0; i < count; ++i)
            held = timers->AddTickListener(name, listeners->At(i));
        benchmark::DoNotOptimize(held);
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(AddTickListenersToOneCountdown)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
// Only the purge is timed. Each pass needs a new set of ended countdowns, since a purged one
// cannot be purged again, so the set-up is repeated with the clock stopped.
void PurgeCountdownsEndingInOneFrame(benchmark::State& state)
{
    if (!StartRuntime())
    {
        state.SkipWithError("no managed runtime");
        return;
    }
    const int32_t count = static_cast<int32_t>(state.range(0));
    System::ArrayOf<System::String*>* names = System::ArrayOf<System::String*>::New(count);
    for (int32_t i = 0; i < count; ++i)
        names->At(i) = System::String::New(("countdown " + std::to_string(i)).c_str());
    for (auto _ : state)
    {
        state.PauseTiming();
        TimerManager* timers = ro2ded::New<TimerManager>();
        // A duration of 0.01 against a step of 0.1 puts every countdown past its end in the first
        // update, so the timed update finds them all ready to go.
        for (int32_t i = 0; i < count; ++i)
            timers->AddTimer(names->At(i), nullptr, nullptr, false, 0.01f, 1.0f);
        // The frame they end in; the next one purges them.
        timers->UpdateWith(0.1f, 0.1f);
        state.ResumeTiming();
        timers->UpdateWith(0.1f, 0.1f);
        // Reading the count after the update gives the pass a result that the optimizer must keep.
        benchmark::DoNotOptimize(timers->countdowns->get_Count());
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(PurgeCountdownsEndingInOneFrame)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
} // namespace timer_adds_bench
