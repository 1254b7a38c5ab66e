#pragma once
// Times a script function that loops over a native call: the function takes
// the loop count and is called once per iteration, so items are native calls.
#include <benchmark/benchmark.h>

#include <js/CallAndConstruct.h>
#include <jsapi.h>

#include "game/JsBinding/JsbValueTable.h"

namespace script_loop_bench
{
inline void RunScriptLoop(benchmark::State& state, const char* function, int callsPerLoop)
{
    JSContext* cx = jsb::Context();
    JS::RootedObject global(cx, jsb::GlobalObject());
    JS::RootedValueArray<1> args(cx);
    args[0].setInt32(callsPerLoop);
    JS::RootedValue result(cx);
    for (auto _ : state)
    {
        if (!JS_CallFunctionName(cx, global, function, args, &result))
            state.SkipWithError("script loop failed");
        benchmark::DoNotOptimize(result.get());
    }
    state.SetItemsProcessed(state.iterations() * callsPerLoop);
}
} // namespace script_loop_bench
