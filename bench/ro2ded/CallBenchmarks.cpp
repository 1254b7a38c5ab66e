// A call through the internal-call registry (resolved once, then a cached
// function pointer) against the direct C++ call of the same function, and
// the runtime's other call paths for scale.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "Runtime/core/object/InternalCallRegistration.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/InternalCalls.h"
#include "platform/ro2ded/Invoke.h"
#include "platform/ro2ded/Runtime.h"
#include "platform/ro2ded/System/Object.h"

namespace
{
// Without noinline the compiler could reduce the direct call to a single addition. Marking self as
// used keeps that argument from being dropped.
__attribute__((noinline)) int32_t GetChildCount(Ro2DedObject* self, int32_t bias)
{
    benchmark::DoNotOptimize(self);
    return bias + 1;
}

// Count goes through CountSlot, which DefineClass ties to CountImpl; the name "Count" given there
// is also what BM_ReflectionInvoke looks up.
struct Widget : System::Object
{
    int32_t m_Count = 0;
    static inline ro2ded::VirtualSlot<int32_t(int32_t)> CountSlot;
    int32_t Count(int32_t bias) { return CountSlot(this, bias); }
    int32_t CountImpl(int32_t bias) { return m_Count + bias; }
    static void DefineClass(ro2ded::ClassBuilder<Widget>& c)
    {
        c.Name("Bench.dll", "Bench", "Widget").Virtual("Count", CountSlot, &Widget::CountImpl);
    }
};

void EnsureCallRuntime()
{
    // The static lambda runs once however many benchmarks call this, and it registers the function
    // before the runtime starts.
    static bool started = []
    {
        RegisterScriptingInternalCall("Bench.Transform::get_childCount", &GetChildCount);
        return ro2ded::InitializeRuntime("RO2DED Root Domain", "v2.0.50727") != nullptr;
    }();
    if (!started)
        abort();
}

void BM_DirectCall(benchmark::State& state)
{
    EnsureCallRuntime();
    Ro2DedObject* self = ro2ded::New<Widget>();
    int32_t bias = 0;
    for (auto _ : state)
    {
        // Each result is the next call's argument, so the calls form a chain and cannot overlap or
        // be merged.
        bias = GetChildCount(self, bias);
        benchmark::DoNotOptimize(bias);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DirectCall);

void BM_InternalCall(benchmark::State& state)
{
    EnsureCallRuntime();
    // Static, so the lookup is not repeated when the benchmark function is run again. The name
    // here carries the parameter types, while the registration gives only class and method.
    static ro2ded::InternalCall<int32_t(Ro2DedObject*, int32_t)> call(
        "Bench.Transform::get_childCount(DazazEngine.Transform,System.Int32)");
    Ro2DedObject* self = ro2ded::New<Widget>();
    int32_t bias = 0;
    for (auto _ : state)
    {
        bias = call(self, bias);
        benchmark::DoNotOptimize(bias);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_InternalCall);

void BM_VirtualSlotCall(benchmark::State& state)
{
    EnsureCallRuntime();
    Widget* widget = ro2ded::New<Widget>();
    int32_t bias = 0;
    for (auto _ : state)
    {
        // m_Count stays 0, so Count returns bias unchanged; the added 1 gives the same sequence as
        // the other call benchmarks.
        bias = widget->Count(bias) + 1;
        benchmark::DoNotOptimize(bias);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_VirtualSlotCall);

void BM_ReflectionInvoke(benchmark::State& state)
{
    EnsureCallRuntime();
    Widget* widget = ro2ded::New<Widget>();
    // The method lookup and the boxing of the argument stay outside the loop, so only the
    // invocation is timed. The same box is passed every time.
    const ro2ded::MethodInfo* method = ro2ded::GetClassMethod(ro2ded::ClassOf<Widget>(), "Count");
    Ro2DedObject* args[] = {ro2ded::Box<int32_t>(1)};
    Ro2DedObject* exception = nullptr;
    for (auto _ : state)
        benchmark::DoNotOptimize(ro2ded::RuntimeInvoke(method, widget, args, &exception));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ReflectionInvoke);
} // namespace
