// Tweens whose complete handler starts two more, once the script holds what
// its heap can take: every completing tween would call back into a script
// that can no longer allocate. Ticked until they have all run out, n tweens
// take time in proportion to n: read the 10000 row over the 1000 row (10
// for a cost that grows with the count).
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "game/JsBinding/JsbValueTable.h"
#include "game/JsNativeApi/JsNativeApi.h"
#include "game/JsRuntime/JsRuntime.h"
#include "platform/ro2ded/Heap.h"
#include "plugins/Tweening/TweenFactory.h"
#include "plugins/Tweening/TweenScheduler.h"

namespace jsruntime_bench
{
void StartRuntime();
}

namespace tweens_at_heap_limit_bench
{
void Run(const std::string& source)
{
    auto* bytes = System::ArrayOf<uint8_t>::New(static_cast<int32_t>(source.size()));
    std::memcpy(bytes->Data(), source.data(), source.size());
    JsNativeApi::EvaluateScript(bytes, bytes->get_Length(), System::String::New("tweens.js"));
}

void TweensAtTheHeapLimit(benchmark::State& state)
{
    jsruntime_bench::StartRuntime();
    Tweening::TweenFactory::initialized = true;
    const int count = static_cast<int>(state.range(0));
    int64_t frames = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        Tweening::TweenScheduler::Purge();
        Run("var T = Tweening.TweenFactory, value = 0, held = [];"
            "function start() { var t = T.To(function () { return value; }, function (v) { value = v; }, 1, 0.05);"
            " t.completeHandler = function () { start(); start(); }; }"
            "for (var i = 0; i < " +
            std::to_string(count) +
            "; ++i) start();"
            // What the heap can take: the filling call is ended there.
            "(function () { for (;;) held.push({a: held.length, b: [1, 2, 3]}); })();");
        state.ResumeTiming();
        // Each tick is a frame of the game, begun as the script host begins
        // one: refused calls look once a frame whether the heap was let go.
        for (int frame = 0; frame < 64 && Tweening::TweenScheduler::activeCount > 0; ++frame, ++frames)
        {
            jsb::BeginFrame();
            Tweening::TweenScheduler::Tick(Tweening::UpdateChannel::Frame, 0.1f, 0.1f);
        }
        state.PauseTiming();
        // A skipped run stops here: the timer may not be resumed after it.
        if (Tweening::TweenScheduler::activeCount > 0)
        {
            state.SkipWithError("the tweens did not run out");
            break;
        }
        if (frames == 0)
        {
            state.SkipWithError("the tweens were not started");
            break;
        }
        // What the run held goes as it would between the game's frames: the
        // managed collector finalizes the handles of the run's functions, and
        // their releases run on the main thread; otherwise every run would
        // leave its tweens' functions in the script heap for the next.
        Run("held = null;");
        ro2ded::CollectGarbage();
        ro2ded::RunPendingFinalizers();
        JsMainThreadQueue::RunQueuedActions();
        JsNativeApi::CollectGarbage();
        state.ResumeTiming();
    }
    state.counters["frames"] = benchmark::Counter(double(frames), benchmark::Counter::kAvgIterations);
    state.SetItemsProcessed(state.iterations() * count);
    Tweening::TweenScheduler::Purge();
    Tweening::TweenFactory::initialized = false;
}
BENCHMARK(TweensAtTheHeapLimit)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);
} // namespace tweens_at_heap_limit_bench
