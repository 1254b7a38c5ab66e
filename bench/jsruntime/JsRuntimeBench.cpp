// The binding runtime's crossing costs against the bare engine in the same
// run: a bound static method (int in, int out) reached with CS.Call through
// its generated callback against a plain native doing the same work, and a
// script function called through a generated delegate against the engine's
// own call; a script loop setting a transform's position through the bound
// Transform against the same number of native Transform::SetPosition calls
// and a script loop over a bare JSNative that reads the same vector. The
// binding's share per call is (bound loop - native setter); compare it with
// the bare loop. Read the ratios of the per-call times.
#include <benchmark/benchmark.h>

#include <js/CallAndConstruct.h>
#include <js/Conversions.h>
#include <js/PropertyAndElement.h>
#include <jsapi.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/core/init/InitCleanupRegistry.h"
#include "Runtime/core/memory/MemorySystem.h"
#include "Runtime/core/object/InternalCallRegistration.h"
#include "Runtime/core/object/MessageHandler.h"
#include "Runtime/core/object/RegisterAllClasses.h"
#include "Runtime/core/object/TypeRegistry.h"
#include "Runtime/scripting/ScriptingManager.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"
#include "bench/jsbinding/ScriptLoopBench.h"
#include "game/JsBinding/JsbApi.h"
#include "game/JsBinding/JsbValueTable.h"
#include "game/JsNativeApi/JsNativeApi.h"
#include "game/JsRuntime/JsRuntime.h"
#include "game/JsRuntime/JsScriptDelegates.h"
#include "managed/engine/Mathf.h"
#include "managed/engine/Transform.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ClassRegistry.h"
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

// What a hand-written setter would do before reaching the engine: read the
// vector's three numbers.
bool BareReadVector(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    if (!args.get(0).isObject())
        return false;
    JS::RootedObject v(cx, &args.get(0).toObject());
    JS::RootedValue x(cx), y(cx), z(cx);
    double xyz[3] = {};
    if (!JS_GetProperty(cx, v, "x", &x) || !JS_GetProperty(cx, v, "y", &y) || !JS_GetProperty(cx, v, "z", &z) ||
        !JS::ToNumber(cx, x, &xyz[0]) || !JS::ToNumber(cx, y, &xyz[1]) || !JS::ToNumber(cx, z, &xyz[2]))
        return false;
    benchmark::DoNotOptimize(xyz);
    args.rval().setUndefined();
    return true;
}

// The engine transform the scripts move, with its managed wrapper.
class BenchAssemblyManager : public ScriptingManager
{
public:
    int GetAssemblyCount() const override { return 1; }
    ScriptingImagePtr GetAssemblyImage(int index) const override
    {
        return index == 0 ? ro2ded::OpenAssembly("DazazEngine.dll") : nullptr;
    }
};
Transform* g_transform = nullptr;

void MakeTransformWorld()
{
    ro2ded::OpenAssembly("DazazEngine.dll");
    InitializeObjectCore();
    TypeRegistry& registry = *GetTypeRegistry();
    RegisterAllClasses(registry);
    registry.BuildTypeIndices();
    GetMessageHandler().Initialize(&registry, Object::GetClassTypeRecord());
    registry.InitializeAllClasses();
    GetMessageHandler().ResolveCallbacks();
    SetScriptingManager(new BenchAssemblyManager());
    GetScriptingManager()->RebuildNativeTypeTables();
    GameObject* go =
        static_cast<GameObject*>(Object::CreateByType(TypeOf<GameObject>(), kInstanceIDNone, kMemBaseObject));
    g_transform = static_cast<Transform*>(Object::CreateByType(TypeOf<Transform>(), kInstanceIDNone, kMemBaseObject));
    go->AddComponentInternal(g_transform);
    go->Activate();
}

void Started(bool ok)
{
    if (!ok)
        std::abort();
}

// Func<int, int> over a script function; kept in a global the collector scans.
System::Func<int32_t, int32_t>* g_delegate = nullptr;

// Set by the first benchmark that runs; a run that only lists the
// benchmarks never starts the runtime and has nothing to shut down.
bool g_started = false;

void StartRuntime()
{
    if (g_started)
        return;
    g_started = true;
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
    MakeTransformWorld();
    JSContext* cx = jsb::Context();
    JS::RootedObject global(cx, jsb::GlobalObject());
    JS_DefineFunction(cx, global, "bare", BarePowerOfTwo, 1, 0);
    JS_DefineFunction(cx, global, "bareReadVector", BareReadVector, 1, 0);
    // The generated glue gives scripts their class mirrors.
    std::ifstream glueFile(DAZAZ_JS_BINDINGS_GLUE);
    const std::string glue((std::istreambuf_iterator<char>(glueFile)), std::istreambuf_iterator<char>());
    auto* glueBytes = System::ArrayOf<uint8_t>::New(static_cast<int32_t>(glue.size()));
    std::memcpy(glueBytes->Data(), glue.data(), glue.size());
    if (JsNativeApi::EvaluateScript(glueBytes, glueBytes->get_Length(), System::String::New("JsBindings.js")) != 1)
        std::abort();
    const int32_t transformId =
        JsRuntime::CreateJsObjectFor(2, static_cast<System::Object*>(GetScriptingWrapper(g_transform)));
    JS::RootedValue transformValue(cx);
    jsb::GetValue(transformId, &transformValue);
    JS_SetProperty(cx, global, "boatTransform", transformValue);
    const std::string source =
        "function loopCs(n) { var s = 0; for (var i = 0; i < n; ++i) s += CS.Call(4, 81, 0, true, i); return s; }"
        "function loopBare(n) { var s = 0; for (var i = 0; i < n; ++i) s += bare(i); return s; }"
        "function loopSetPosition(n) { var p = { x: 0, y: 1, z: 2 };"
        "  for (var i = 0; i < n; ++i) { p.x = i; boatTransform.position = p; } return 0; }"
        "function loopGetPosition(n) { var s = 0;"
        "  for (var i = 0; i < n; ++i) s += boatTransform.position.y; return s; }"
        "function loopStatic(n) { var s = 0;"
        "  for (var i = 0; i < n; ++i) s += DazazEngine.Mathf.ClosestPowerOfTwo(i); return s; }"
        "function loopRotate(n) { for (var i = 0; i < n; ++i) boatTransform.Rotate(0, 1, 0); return 0; }"
        "function loopBareVector(n) { var p = { x: 0, y: 1, z: 2 };"
        "  for (var i = 0; i < n; ++i) { p.x = i; bareReadVector(p); } return 0; }"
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

void ScriptSetsTransformPosition(benchmark::State& state)
{
    RunLoop(state, "loopSetPosition");
    if (g_transform->GetPosition().y != 1.0f)
        state.SkipWithError("the bound setter did not reach the transform");
}
BENCHMARK(ScriptSetsTransformPosition);

// A bound getter and a bound method of an engine object, and a bound static
// method, through the glue (CsCallBoundStaticMethod calls that one without).
BENCHMARK_CAPTURE(RunLoop, ScriptGetsTransformPosition, "loopGetPosition");
BENCHMARK_CAPTURE(RunLoop, ScriptCallsTransformRotate, "loopRotate");
BENCHMARK_CAPTURE(RunLoop, ScriptCallsMathfStatic, "loopStatic");

void NativeTransformSetPosition(benchmark::State& state)
{
    StartRuntime();
    for (auto _ : state)
    {
        for (int i = 0; i < kCallsPerLoop; ++i)
            g_transform->SetPosition(Vector3f(static_cast<float>(i), 1.0f, 2.0f));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kCallsPerLoop);
}
BENCHMARK(NativeTransformSetPosition);

void BareVectorNativeBaseline(benchmark::State& state)
{
    RunLoop(state, "loopBareVector");
}
BENCHMARK(BareVectorNativeBaseline);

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
    // Started as the player starts it (see bench/support/main/BenchMain.cpp).
    GetMemorySystem().InitializeMainThreadAllocators();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    jsruntime_bench::g_delegate = nullptr;
    if (jsruntime_bench::g_started)
        JsRuntime::Shutdown();
    return 0;
}
