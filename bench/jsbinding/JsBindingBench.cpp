// Crossing costs of the binding layer against the bare engine in the same
// run: CS.Call into a managed callback against a plain native doing the same
// work, and a call into a script function by id against the engine's own
// call. Read the ratios of the per-call times.
#include <benchmark/benchmark.h>

#include <js/CallAndConstruct.h>
#include <js/Conversions.h>
#include <js/PropertyAndElement.h>
#include <jsapi.h>

#include <cstring>

#include "Runtime/core/memory/MemorySystem.h"
#include "bench/jsbinding/ScriptLoopBench.h"
#include "game/JsBinding/JsbApi.h"
#include "game/JsBinding/JsbValueTable.h"

namespace jsbinding_bench
{
constexpr int kCallsPerLoop = 1000;

int32_t AddTwoInts(int32_t, int32_t, int32_t, bool, int32_t)
{
    int32_t a = jsb_GetInt32(0);
    int32_t b = jsb_GetInt32(0);
    jsb_SetInt32(0, a + b);
    return 1;
}

bool BareAddTwoInts(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    int32_t a = 0, b = 0;
    if (!JS::ToInt32(cx, args.get(4), &a) || !JS::ToInt32(cx, args.get(5), &b))
        return false;
    args.rval().setInt32(a + b);
    return true;
}

int32_t IgnoreError(JSContext*, const char*, JSErrorReport*)
{
    return 0;
}

void StartEngine()
{
    static bool started = false;
    if (started)
        return;
    started = true;
    jsb_InitEngine(IgnoreError, AddTwoInts, nullptr, nullptr, nullptr);
    JSContext* cx = jsb::Context();
    JS::RootedObject global(cx, jsb::GlobalObject());
    JS_DefineFunction(cx, global, "bare", BareAddTwoInts, 0, 0);
    const char source[] =
        "function loopCs(n) { var s = 0; for (var i = 0; i < n; ++i) s += CS.Call(0, 0, 0, false, i, 1); return s; }"
        "function loopBare(n) { var s = 0; for (var i = 0; i < n; ++i) s += bare(0, 0, 0, false, i, 1); return s; }"
        "function target(a) { return 1; }";
    jsb_EvaluateScript(source, static_cast<int32_t>(std::strlen(source)), "bench.js");
}

void RunLoop(benchmark::State& state, const char* function)
{
    StartEngine();
    script_loop_bench::RunScriptLoop(state, function, kCallsPerLoop);
}

void CsCallIntoCallback(benchmark::State& state)
{
    RunLoop(state, "loopCs");
}
BENCHMARK(CsCallIntoCallback);

void BareNativeBaseline(benchmark::State& state)
{
    RunLoop(state, "loopBare");
}
BENCHMARK(BareNativeBaseline);

void CallFunctionById(benchmark::State& state)
{
    StartEngine();
    int32_t target = jsb_GetFunctionProperty(0, "target");
    jsb_AddRef(target);
    for (auto _ : state)
        benchmark::DoNotOptimize(jsb_CallFunction(0, target, 0));
    jsb_RemoveRef(target);
}
BENCHMARK(CallFunctionById);

void CallFunctionValueBaseline(benchmark::State& state)
{
    StartEngine();
    JSContext* cx = jsb::Context();
    JS::RootedObject global(cx, jsb::GlobalObject());
    JS::RootedValue target(cx);
    JS_GetProperty(cx, global, "target", &target);
    JS::RootedValue result(cx);
    for (auto _ : state)
    {
        JS_CallFunctionValue(cx, global, target, JS::HandleValueArray::empty(), &result);
        benchmark::DoNotOptimize(result.get());
    }
}
BENCHMARK(CallFunctionValueBaseline);

// An array crossing to a script as a managed array does (a renderer's
// materials): each element a temporary in its argument slot, then the array.
// The row is 10000 elements over 1000 (about 10).
void ArrayToScript(benchmark::State& state)
{
    StartEngine();
    const int32_t count = static_cast<int32_t>(state.range(0));
    for (auto _ : state)
    {
        for (int32_t i = 0; i < count; ++i)
        {
            jsb_SetInt32(2, i);
            jsb_PushArgId(i);
        }
        jsb_SetArray(2, count, 1);
        benchmark::DoNotOptimize(jsb_GetObjectId(3));
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(ArrayToScript)->Arg(1000)->Arg(10000);
} // namespace jsbinding_bench

int main(int argc, char** argv)
{
    // Started as the player starts it (see bench/support/main/BenchMain.cpp).
    GetMemorySystem().InitializeMainThreadAllocators();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    jsb_ShutdownEngine(1);
    return 0;
}
