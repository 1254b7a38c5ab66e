// A click dispatched through the UI event functors to an object with four
// click handlers, pools warm, against the same four handlers called through
// their interface directly, in the same run so the results read as ratios.
// Each reports the managed heap bytes it allocated per event (expected 0).
//   ./build/bench/bench_mono --benchmark_filter=Click --benchmark_min_time=0.2

#include <benchmark/benchmark.h>

#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/scripting/ScriptingClassQueries.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"
#include "managed/engine/UI/EventSystems/ExecuteEvents.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/Heap.h"

namespace ScriptUpdateBenchDetail
{
// The runtime, the engine classes and the scripting manager (started once
// for the whole executable).
struct World;
World& GetWorld();
} // namespace ScriptUpdateBenchDetail

namespace UIEventDispatchBenchDetail
{
using namespace DazazEngine::EventSystems;
constexpr int kHandlerCount = 4;

struct ClickCounter : DazazEngine::MonoBehaviour
{
    int64_t m_Clicks = 0;
    void OnPointerClick(PointerEventData*) { ++m_Clicks; }
    static void DefineClass(ro2ded::ClassBuilder<ClickCounter>& c)
    {
        c.Name("Assembly-CSharp.dll", "", "ClickCounter")
            .Parent<DazazEngine::MonoBehaviour>()
            .Implements<IPointerClickHandler>()
            .Override(IPointerClickHandler::OnPointerClickSlot, &ClickCounter::OnPointerClick);
    }
};

struct Setup
{
    DazazEngine::GameObject* target = nullptr;
    PointerEventData* record = nullptr;
    std::vector<IPointerClickHandler*> handlers;

    Setup()
    {
        ScriptUpdateBenchDetail::GetWorld();
        GameObject* go = CreateGameObjectWithTransform("clicked");
        ScriptingObjectPtr type = GetScriptingTypeObject(ro2ded::ClassOf<ClickCounter>());
        for (int i = 0; i < kHandlerCount; ++i)
        {
            auto* counter =
                ro2ded::As<ClickCounter>(static_cast<System::Object*>(AddComponentByScriptingType(*go, type)));
            handlers.push_back(ro2ded::Cast<IPointerClickHandler>(counter));
        }
        target = static_cast<DazazEngine::GameObject*>(static_cast<System::Object*>(GetScriptingWrapper(go)));
        record = ro2ded::New<PointerEventData>(nullptr);
        // Warm: the functor statics and the handler list pool.
        ExecuteEvents::Execute(target, record, ExecuteEvents::get_pointerClickHandler());
        // The objects are reachable from the engine world and the statics.
    }
};

Setup& GetSetup()
{
    static Setup setup;
    return setup;
}

// Managed bytes taken per event while the loop ran, with collecting held off
// so that the heap only grows.
struct AllocationProbe
{
    int64_t before;
    AllocationProbe() : before(ro2ded::GetUsedHeapBytes()) { ro2ded::DisableCollection(); }
    void Report(benchmark::State& state)
    {
        const int64_t grown = ro2ded::GetUsedHeapBytes() - before;
        ro2ded::EnableCollection();
        state.counters["managedBytesPerEvent"] =
            state.iterations() > 0 ? double(grown) / double(state.iterations()) : 0.0;
    }
};

void ClickThroughExecuteEventsFourHandlers(benchmark::State& state)
{
    Setup& setup = GetSetup();
    ExecuteEvents::EventFunction<IPointerClickHandler>* click = ExecuteEvents::get_pointerClickHandler();
    AllocationProbe probe;
    for (auto _ : state)
        benchmark::DoNotOptimize(ExecuteEvents::Execute(setup.target, setup.record, click));
    probe.Report(state);
    state.SetItemsProcessed(state.iterations());
}

void ClickAsFourDirectInterfaceCalls(benchmark::State& state)
{
    Setup& setup = GetSetup();
    AllocationProbe probe;
    for (auto _ : state)
    {
        for (IPointerClickHandler* handler : setup.handlers)
            handler->OnPointerClick(setup.record);
        benchmark::ClobberMemory();
    }
    probe.Report(state);
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(ClickThroughExecuteEventsFourHandlers);
BENCHMARK(ClickAsFourDirectInterfaceCalls);
} // namespace UIEventDispatchBenchDetail
