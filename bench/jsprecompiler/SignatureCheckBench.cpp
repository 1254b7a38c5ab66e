// The signature check of a precompiled script runs on every script at
// start-up, before the engine decodes it: its cost on the sample's script
// glue (the largest form the player runs) as the tool writes it, against
// decoding the form.
#include <benchmark/benchmark.h>

#include <js/Transcoding.h>
#include <js/experimental/JSStencil.h>
#include <jsapi.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Runtime/CodeSigning/verify/CodeSignature.h"
#include "Runtime/core/memory/MemorySystem.h"
#include "game/JsBinding/JsbApi.h"
#include "game/JsBinding/JsbValueTable.h"
#include "tools/JsPrecompiler/lib/JsPrecompiler.h"

namespace signature_check_bench
{
int32_t IgnoreError(JSContext*, const char*, JSErrorReport*)
{
    return 0;
}

// The glue as the tool signs it.
const std::vector<uint8_t>& SignedGlue()
{
    static const std::vector<uint8_t> form = []
    {
        std::vector<uint8_t> made;
        jsb_InitEngine(IgnoreError, nullptr, nullptr, nullptr, nullptr);
        std::ifstream in(DAZAZ_JS_BINDINGS_GLUE, std::ios::binary);
        const std::string glue((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (glue.empty() || !JsPrecompiler::EncodeScriptWithCompressedSource(jsb::Context(), glue.data(), glue.size(),
                                                                             "JsBindings.js", made))
            std::abort();
        return made;
    }();
    return form;
}

void SignatureCheckOfTheGlue(benchmark::State& state)
{
    const std::vector<uint8_t>& form = SignedGlue();
    for (auto _ : state)
    {
        const size_t body = codesign::SignedBodyLength(form.data(), form.size());
        if (body == 0)
            state.SkipWithError("the glue's signature does not verify");
        benchmark::DoNotOptimize(body);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(form.size()));
}
BENCHMARK(SignatureCheckOfTheGlue)->Unit(benchmark::kMicrosecond);

// What the check precedes: the engine's decode of the same form, reading
// the bytes where they are as the binding has it.
void DecodeOfTheGlue(benchmark::State& state)
{
    const std::vector<uint8_t>& signedForm = SignedGlue();
    const std::vector<uint8_t> form(signedForm.begin(), signedForm.end() - codesign::kSignatureBytes);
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
BENCHMARK(DecodeOfTheGlue)->Unit(benchmark::kMicrosecond);
} // namespace signature_check_bench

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
