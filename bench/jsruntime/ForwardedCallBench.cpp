// One frame of a forwarded no-argument engine message to 1,000 bound script
// components (the engine's call of the component's handler through its
// method record, the handler's dispatch, the native call) against 1,000
// JS_CallFunctionValue calls of the same script functions on the same script
// objects, in the same run: read the ratio of the two times (goal: at most
// 1.5).
#include <benchmark/benchmark.h>

#include <js/CallAndConstruct.h>
#include <js/PropertyAndElement.h>
#include <jsapi.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/scripting/ManagedInvocation.h"
#include "game/JsBinding/JsbValueTable.h"
#include "game/JsNativeApi/JsNativeApi.h"
#include "game/JsRuntime/JsBehaviour.h"
#include "game/JsRuntime/JsBehaviourGroups.h"
#include "game/JsRuntime/JsEngineHost.h"
#include "game/JsRuntime/JsRuntime.h"
#include "platform/ro2ded/GcAllocator.h"
#include "platform/ro2ded/Objects.h"

namespace jsruntime_bench
{
void StartRuntime();
}

namespace forwarded_call_bench
{
constexpr int kComponents = 1000;

struct Components
{
    ro2ded::gc_vector<JsBehaviour*> bound;
    ScriptingMethodPtr handler;
};

// 1,000 render-group components bound to objects of one script class whose
// OnWillRenderObject counts its calls.
Components& Bound()
{
    static Components* components = nullptr;
    if (components != nullptr)
        return *components;
    jsruntime_bench::StartRuntime();
    const std::string source =
        "var frameCalls = 0;"
        "function Turner() { this.turns = 0; }"
        "Turner.prototype.OnWillRenderObject = function () { ++this.turns; ++frameCalls; };"
        "function jsb_CallObjectCtor(name) { return name === 'Turner' ? new Turner() : undefined; }";
    auto* bytes = System::ArrayOf<uint8_t>::New(static_cast<int32_t>(source.size()));
    std::memcpy(bytes->Data(), source.data(), source.size());
    JsNativeApi::EvaluateScript(bytes, bytes->get_Length(), System::String::New("forwarded.js"));
    JsEngineHost::SetReady(true);
    components = new Components();
    RuntimeClass* klass = JsForwardedMessages::ClassFor(JsForwardedMessages::kRender);
    components->handler = ScriptingMethodPtr(ro2ded::GetClassMethod(klass, "OnWillRenderObject", 0));
    for (int i = 0; i < kComponents; ++i)
    {
        auto* behaviour = static_cast<JsBehaviour*>(ro2ded::NewObject(klass));
        behaviour->scriptClassName = System::String::New("Turner");
        behaviour->EnsureRuntime();
        if (!behaviour->IsBound())
            std::abort();
        components->bound.push_back(behaviour);
    }
    return *components;
}

void ForwardedMessageFrame(benchmark::State& state)
{
    Components& components = Bound();
    for (auto _ : state)
        for (JsBehaviour* behaviour : components.bound)
        {
            ManagedInvocation invocation(reinterpret_cast<ScriptingObjectPtr>(static_cast<System::Object*>(behaviour)),
                                         components.handler);
            benchmark::DoNotOptimize(invocation.Invoke(nullptr));
        }
    state.SetItemsProcessed(state.iterations() * kComponents);
}
BENCHMARK(ForwardedMessageFrame)->Unit(benchmark::kMicrosecond);

void CallFunctionValueFrame(benchmark::State& state)
{
    Components& components = Bound();
    JSContext* cx = jsb::Context();
    // The same functions and receivers, fetched once as the components did.
    JS::RootedValueVector receivers(cx);
    JS::RootedValueVector functions(cx);
    for (JsBehaviour* behaviour : components.bound)
    {
        JS::RootedValue self(cx);
        JS::RootedValue function(cx);
        jsb::GetValue(behaviour->jsObjectId, &self);
        jsb::GetValue(
            ro2ded::NullCheck(behaviour)->groupIdsCount > 0
                ? reinterpret_cast<int32_t*>(reinterpret_cast<char*>(behaviour) + behaviour->groupIdsOffset)[4]
                : 0,
            &function);
        if (!receivers.append(self) || !functions.append(function))
            std::abort();
    }
    JS::RootedObject receiver(cx);
    JS::RootedValue function(cx);
    JS::RootedValue result(cx);
    for (auto _ : state)
        for (size_t i = 0; i < receivers.length(); ++i)
        {
            receiver = &receivers[i].toObject();
            function = functions[i];
            JS_CallFunctionValue(cx, receiver, function, JS::HandleValueArray::empty(), &result);
            benchmark::DoNotOptimize(result.get());
        }
    state.SetItemsProcessed(state.iterations() * kComponents);
}
BENCHMARK(CallFunctionValueFrame)->Unit(benchmark::kMicrosecond);
} // namespace forwarded_call_bench
