// Creating and starting float tweens from a warm pool, against constructing
// and filling the same records by hand: what the pool, the set-up defaults
// and the start-up steps cost next to bare allocation and stores.
#include <benchmark/benchmark.h>

#include <vector>

#include "Runtime/core/init/InitCleanupRegistry.h"
#include "Runtime/scripting/ScriptingRuntime.h"
#include "plugins/Tweening/PluginRegistry.h"
#include "plugins/Tweening/TweenFactory.h"
#include "plugins/Tweening/TweenScheduler.h"
#include "plugins/Tweening/TypedTween.h"

namespace tween_creation_bench
{
constexpr int kTweenCount = 10000;
// The same instantiation that CreateTyped is called with below, so both rows produce records of
// one type and differ only in how these are made.
typedef Tweening::TypedTween<float, float, Tweening::FloatOptions> FloatRecord;

// Guards the runtime start with a static, so both rows can call this in either order. The first
// result is kept and returned from then on.
bool StartRuntime()
{
    GetInitCleanupRegistry().RunInitializers();
    static const bool started = []
    {
        const char* argv[] = {"bench_tweening"};
        return InitializeScriptingRuntime("/nowhere/Managed", "/nowhere/Managed", 1, argv);
    }();
    return started;
}

// One value with a reader and a writer over it. All tweens in a row share this set, so making
// delegates is not part of the measured cost.
struct Accessors
{
    System::ArrayOf<float>* values;
    Tweening::ValueReader<float>* reader;
    Tweening::ValueWriter<float>* writer;
};

// The lambdas capture the pointer to the one-element array, not the float, so what the writer
// stores is what the reader returns next.
Accessors MakeAccessors()
{
    System::ArrayOf<float>* values = System::ArrayOf<float>::New(1);
    return {values, Tweening::ValueReader<float>::FromLambda([values]() { return values->At(0); }),
            Tweening::ValueWriter<float>::FromLambda([values](float v) { values->At(0) = v; })};
}

void CreateAndStartFromWarmPool(benchmark::State& state)
{
    if (!StartRuntime())
    {
        state.SkipWithError("no managed runtime");
        return;
    }
    Tweening::TweenFactory::initialized = true;
    // Set before any tween is made, so that the warm-up records are created poolable. It is static
    // state, which is why the row puts it back to false at its end.
    Tweening::TweenFactory::defaultPoolable = true;
    // Room for 10,100, which is 100 more than the 10,000 tweens alive at once in this row.
    Tweening::TweenScheduler::ConfigureCapacity(kTweenCount + 100, 50);
    const Accessors a = MakeAccessors();
    std::vector<FloatRecord*> made(kTweenCount);
    // Warm the pool: every record exists before timing starts.
    for (int i = 0; i < kTweenCount; ++i)
        made[i] =
            Tweening::TweenFactory::CreateTyped<float, float, Tweening::FloatOptions>(a.reader, a.writer, 10.0f, 1.0f);
    Tweening::TweenScheduler::ReleaseAll();
    for (auto _ : state)
    {
        for (int i = 0; i < kTweenCount; ++i)
        {
            FloatRecord* t = Tweening::TweenFactory::CreateTyped<float, float, Tweening::FloatOptions>(
                a.reader, a.writer, 10.0f, 1.0f);
            // Start-up is called directly, with no scheduler tick, so the time covers creation and
            // start but no update.
            Tweening::ValueTween::RunStartup(t);
            made[i] = t;
        }
        benchmark::DoNotOptimize(made.data());
        // The release is left out of the timing but is needed in every pass: it refills the pool
        // for the next one and keeps the live tweens at 10,000.
        state.PauseTiming();
        Tweening::TweenScheduler::ReleaseAll();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kTweenCount);
    Tweening::TweenScheduler::Purge();
    Tweening::TweenFactory::defaultPoolable = false;
}
BENCHMARK(CreateAndStartFromWarmPool)->Unit(benchmark::kMicrosecond);

// The same records constructed and filled directly: no pool, no active
// table, no virtual plug-in calls.
void ConstructAndFillDirectly(benchmark::State& state)
{
    if (!StartRuntime())
    {
        state.SkipWithError("no managed runtime");
        return;
    }
    const Accessors a = MakeAccessors();
    // Looked up once outside the loop, so each record pays only for storing the pointer.
    auto* plugin = Tweening::PluginRegistry::GetDefault<float, float, Tweening::FloatOptions>();
    std::vector<FloatRecord*> made(kTweenCount);
    for (auto _ : state)
    {
        for (int i = 0; i < kTweenCount; ++i)
        {
            FloatRecord* t = ro2ded::New<FloatRecord>();
            t->plugin = plugin;
            t->readValue = a.reader;
            t->writeValue = a.writer;
            t->finalValue = 10.0f;
            t->loopDuration = 1.0f;
            t->alive = true;
            t->playing = true;
            t->initialized = true;
            // The start value is read through the delegate, so this row pays for that call too. It
            // must come before the difference is taken: a start of 2 with an end of 10 gives 8.
            t->beginValue = a.reader->Invoke();
            t->deltaValue = t->finalValue - t->beginValue;
            // Equal to a single loop's length, so the record describes a tween that plays once,
            // for 1.0.
            t->totalDuration = t->loopDuration;
            made[i] = t;
        }
        benchmark::DoNotOptimize(made.data());
    }
    state.SetItemsProcessed(state.iterations() * kTweenCount);
}
BENCHMARK(ConstructAndFillDirectly)->Unit(benchmark::kMicrosecond);
} // namespace tween_creation_bench
