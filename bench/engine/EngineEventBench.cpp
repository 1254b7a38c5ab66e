// An engine event with 10 runtime listeners invoked, against the same 10
// delegates called directly, in the same run so the results read as ratios.
//   ./build/bench/bench_engine --benchmark_filter=Event --benchmark_min_time=0.2

#include <benchmark/benchmark.h>

#include <vector>

#include "managed/engine/Events/GenericEvents.h"
#include "platform/ro2ded/ClassBuilder.h"

namespace WrapperCallBenchDetail
{
// Starts the runtime and the engine assembly once for the executable.
struct World;
// Defined beside the wrapper benchmarks around a function-local static, so the first call does the
// start-up and later calls return the same object. World stays an incomplete type here, so Setup
// can only make the call for that effect.
World& GetWorld();
} // namespace WrapperCallBenchDetail

namespace EngineEventBenchDetail
{
// Setup adds this many delegates to each event and the benchmarks multiply their iterations by it,
// so one reported item is one listener call on both sides of a ratio.
constexpr int kListenerCount = 10;

struct Listener : System::Object
{
    // Both methods only add to this field, which keeps the work inside a call small beside the
    // cost of reaching it.
    int64_t m_Calls = 0;
    void Hit() { ++m_Calls; }
    void HitWith(int32_t value) { m_Calls += value; }
    static void DefineClass(ro2ded::ClassBuilder<Listener>& c)
    {
        c.Name("Assembly-CSharp.dll", "", "EventBenchListener")
            .Method("Hit", &Listener::Hit)
            .Method("HitWith", &Listener::HitWith);
    }
};

struct Setup
{
    DazazEngine::Events::DazazEvent0* event = nullptr;
    DazazEngine::Events::DazazEvent1<int32_t>* intEvent = nullptr;
    std::vector<DazazEngine::Events::EventAction*> actions;
    std::vector<DazazEngine::Events::EventAction1<int32_t>*> intActions;

    Setup()
    {
        // Has to stay first: the events, listeners and delegates below are managed objects and
        // need the running runtime.
        WrapperCallBenchDetail::GetWorld();
        event = ro2ded::New<DazazEngine::Events::DazazEvent0>();
        intEvent = ro2ded::New<DazazEngine::Events::DazazEvent1<int32_t>>();
        for (int i = 0; i < kListenerCount; ++i)
        {
            Listener* listener = ro2ded::New<Listener>();
            // Both delegates bind the same listener, so index i in the two vectors stands for one
            // object.
            actions.push_back(DazazEngine::Events::EventAction::Create(listener, &Listener::Hit));
            intActions.push_back(DazazEngine::Events::EventAction1<int32_t>::Create(listener, &Listener::HitWith));
            // The event gets the very delegate stored in the vector, so the direct loops invoke
            // the same objects as the event does.
            event->AddListener(actions.back());
            intEvent->AddListener(intActions.back());
        }
        // Objects kept in std::vector are found by the collector through
        // the event, which holds every delegate too.
    }
};

Setup& GetSetup()
{
    // Built on the first call, which each benchmark makes above its timed loop.
    static Setup setup;
    return setup;
}

void EventWithTenListeners(benchmark::State& state)
{
    Setup& setup = GetSetup();
    for (auto _ : state)
        setup.event->Invoke();
    state.SetItemsProcessed(state.iterations() * kListenerCount);
}

void TenDirectDelegateCalls(benchmark::State& state)
{
    Setup& setup = GetSetup();
    for (auto _ : state)
    {
        // Walking the vector is timed along with the calls.
        for (DazazEngine::Events::EventAction* action : setup.actions)
            action->Invoke();
    }
    state.SetItemsProcessed(state.iterations() * kListenerCount);
}

void IntEventWithTenListeners(benchmark::State& state)
{
    Setup& setup = GetSetup();
    for (auto _ : state)
        setup.intEvent->Invoke(1);
    state.SetItemsProcessed(state.iterations() * kListenerCount);
}

void TenDirectIntDelegateCalls(benchmark::State& state)
{
    Setup& setup = GetSetup();
    for (auto _ : state)
    {
        for (DazazEngine::Events::EventAction1<int32_t>* action : setup.intActions)
            action->Invoke(1);
    }
    state.SetItemsProcessed(state.iterations() * kListenerCount);
}

BENCHMARK(TenDirectDelegateCalls);
BENCHMARK(EventWithTenListeners);
BENCHMARK(TenDirectIntDelegateCalls);
BENCHMARK(IntEventWithTenListeners);
} // namespace EngineEventBenchDetail
