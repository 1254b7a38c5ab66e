// The binding runtime's crossing costs against the bare engine in the same
// run: a bound static method (int in, int out) reached with CS.Call through
// its generated callback against a plain native doing the same work, and a
// script function called through a generated delegate against the engine's
// own call. Read the ratios of the per-call times.
#include <benchmark/benchmark.h>

#include <js/CallAndConstruct.h>
#include <js/Conversions.h>
#include <js/PropertyAndElement.h>
#include <jsapi.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "Runtime/core/init/InitCleanupRegistry.h"
#include "Runtime/core/object/InternalCallRegistration.h"
#include "bench/jsbinding/ScriptLoopBench.h"
#include "game/JsBinding/JsbApi.h"
#include "game/JsBinding/JsbValueTable.h"
#include "game/JsNativeApi/JsNativeApi.h"
#include "game/JsRuntime/JsRuntime.h"
#include "game/JsRuntime/JsScriptDelegates.h"
#include "managed/engine/Mathf.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/Runtime.h"

namespace jsruntime_bench
{
constexpr int kCallsPerLoop = 1000;

bool BarePowerOfTwo(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    int32_t value = 0;
    if (!JS::ToInt32(cx, args.get(0), &value))
        return false;
    args.rval().setInt32(DazazEngine::Mathf::ClosestPowerOfTwo(value));
    return true;
}

void Started(bool ok)
{
    if (!ok)
        std::abort();
}

// Func<int, int> over a script function; kept in a global the collector scans.
System::Func<int32_t, int32_t>* g_delegate = nullptr;

void StartRuntime()
{
    static bool started = false;
    if (started)
        return;
    started = true;
    GetInitCleanupRegistry().RunInitializers();
    if (GetScriptingInternalCallCount() == 0)
        RegisterAllInternalCalls();
    ro2ded::InitializeRuntime("RO2DED Root Domain", "v2.0.50727");
    // Start-up reads the two type lists from the script folder.
    const auto data = std::filesystem::temp_directory_path() / ("jsruntime_bench_" + std::to_string(::getpid()));
    std::filesystem::create_directories(data / "Scripts");
    std::ofstream(data / "Scripts" / JsTypeInfo::kExcludedTypesFile) << "[]";
    std::ofstream(data / "Scripts" / JsTypeInfo::kScriptClassMapFile) << "{}";
    JsScriptPaths::dataPath = data.string();
    JsRuntime::Init(&Started);
    std::filesystem::remove_all(data);
    JSContext* cx = jsb::Context();
    JS::RootedObject global(cx, jsb::GlobalObject());
    JS_DefineFunction(cx, global, "bare", BarePowerOfTwo, 1, 0);
    const std::string source =
        "function loopCs(n) { var s = 0; for (var i = 0; i < n; ++i) s += CS.Call(4, 81, 0, true, i); return s; }"
        "function loopBare(n) { var s = 0; for (var i = 0; i < n; ++i) s += bare(i); return s; }"
        "function twice(a) { return a * 2; }";
    auto* bytes = System::ArrayOf<uint8_t>::New(static_cast<int32_t>(source.size()));
    std::memcpy(bytes->Data(), source.data(), source.size());
    JsNativeApi::EvaluateScript(bytes, bytes->get_Length(), System::String::New("bench.js"));
    const int32_t twice = JsNativeApi::GetFunctionProperty(0, System::String::New("twice"));
    g_delegate = MakeScriptDelegate<System::Func<int32_t, int32_t>>(ro2ded::New<JsObjectHandle>(twice, true));
}

void RunLoop(benchmark::State& state, const char* function)
{
    StartRuntime();
    script_loop_bench::RunScriptLoop(state, function, kCallsPerLoop);
}

void CsCallBoundStaticMethod(benchmark::State& state)
{
    RunLoop(state, "loopCs");
}
BENCHMARK(CsCallBoundStaticMethod);

void BareNativeBaseline(benchmark::State& state)
{
    RunLoop(state, "loopBare");
}
BENCHMARK(BareNativeBaseline);

void ScriptFunctionThroughDelegate(benchmark::State& state)
{
    StartRuntime();
    int32_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(g_delegate->Invoke(++i & 1023));
}
BENCHMARK(ScriptFunctionThroughDelegate);

void CallFunctionValueBaseline(benchmark::State& state)
{
    StartRuntime();
    JSContext* cx = jsb::Context();
    JS::RootedObject global(cx, jsb::GlobalObject());
    JS::RootedValue target(cx);
    JS_GetProperty(cx, global, "twice", &target);
    JS::RootedValueArray<1> args(cx);
    JS::RootedValue result(cx);
    int32_t i = 0;
    for (auto _ : state)
    {
        args[0].setInt32(++i & 1023);
        JS_CallFunctionValue(cx, global, target, args, &result);
        int32_t out = 0;
        JS::ToInt32(cx, result, &out);
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(CallFunctionValueBaseline);
} // namespace jsruntime_bench

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    jsruntime_bench::g_delegate = nullptr;
    JsRuntime::Shutdown();
    return 0;
}
