// The check of a precompiled script's stored source runs on every script at
// start-up, before the engine decodes it: its cost on the sample's script
// glue (the largest form the player runs), as the tool writes it (the text
// compressed) and with the text as it stands (where the walk of the
// compiled part is nearly all the check does), against decoding the form.
#include <benchmark/benchmark.h>

#include <js/Transcoding.h>
#include <js/experimental/JSStencil.h>
#include <jsapi.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Runtime/core/memory/MemorySystem.h"
#include "game/JsBinding/JsbApi.h"
#include "game/JsBinding/JsbScriptSeal.h"
#include "game/JsBinding/JsbStoredSourceCheck.h"
#include "game/JsBinding/JsbValueTable.h"
#include "tools/JsPrecompiler/lib/JsPrecompiler.h"

namespace stored_source_bench
{
int32_t IgnoreError(JSContext*, const char*, JSErrorReport*)
{
    return 0;
}

struct GlueForms
{
    std::vector<uint8_t> compressed;
    std::vector<uint8_t> plain;
};

const GlueForms& Forms()
{
    static const GlueForms forms = []
    {
        GlueForms made;
        jsb_InitEngine(IgnoreError, nullptr, nullptr, nullptr, nullptr);
        std::ifstream in(DAZAZ_JS_BINDINGS_GLUE, std::ios::binary);
        const std::string glue((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (glue.empty() ||
            !JsPrecompiler::EncodeScriptWithCompressedSource(jsb::Context(), glue.data(), glue.size(), "JsBindings.js",
                                                             made.compressed) ||
            !JsPrecompiler::EncodeScript(jsb::Context(), glue.data(), glue.size(), "JsBindings.js", made.plain))
            std::abort();
        made.compressed.resize(made.compressed.size() - jsb::kScriptSealSize);
        made.plain.resize(made.plain.size() - jsb::kScriptSealSize);
        return made;
    }();
    return forms;
}

void Check(benchmark::State& state, const std::vector<uint8_t>& form)
{
    std::string why;
    for (auto _ : state)
    {
        const jsb::StoredSourceVerdict verdict = jsb::CheckStoredSource(form.data(), form.size(), why);
        if (verdict != jsb::StoredSourceVerdict::Sound)
            state.SkipWithError(why.c_str());
        benchmark::DoNotOptimize(verdict);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(form.size()));
}

void CheckOfTheCompressedGlue(benchmark::State& state)
{
    Check(state, Forms().compressed);
}
BENCHMARK(CheckOfTheCompressedGlue)->Unit(benchmark::kMicrosecond);

void CheckOfThePlainGlue(benchmark::State& state)
{
    Check(state, Forms().plain);
}
BENCHMARK(CheckOfThePlainGlue)->Unit(benchmark::kMicrosecond);

// What the check precedes: the engine's decode of the same form, reading
// the bytes where they are as the binding has it.
void DecodeOfTheCompressedGlue(benchmark::State& state)
{
    const std::vector<uint8_t>& form = Forms().compressed;
    JSContext* cx = jsb::Context();
    for (auto _ : state)
    {
        JS::DecodeOptions options;
        options.borrowBuffer = true;
        JS::Stencil* raw = nullptr;
        if (JS::DecodeStencil(cx, options, JS::TranscodeRange(const_cast<uint8_t*>(form.data()), form.size()), &raw) !=
            JS::TranscodeResult::Ok)
            state.SkipWithError("the glue does not decode");
        RefPtr<JS::Stencil> stencil = already_AddRefed<JS::Stencil>(raw);
        benchmark::DoNotOptimize(stencil.get());
    }
}
BENCHMARK(DecodeOfTheCompressedGlue)->Unit(benchmark::kMicrosecond);
} // namespace stored_source_bench

int main(int argc, char** argv)
{
    // Started as the player starts it (see bench/support/main/BenchMain.cpp),
    // and the engine ended before the process, as the player ends it.
    GetMemorySystem().InitializeMainThreadAllocators();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    jsb_ShutdownEngine(1);
    return 0;
}
