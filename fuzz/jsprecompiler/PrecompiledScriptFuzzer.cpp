// Runs random bytes as a precompiled script through the binding layer: the
// engine's decoder, then the script in the global scope. A refusal is a 0
// result with an error; anything else is a finding. A script that runs for
// more than a second is stopped (a decoded loop may never end).
#include <jsapi.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <thread>

#include "fuzz/FuzzConsole.h"
#include "fuzz/jsprecompiler/FuzzEngineHooks.h"
#include "game/JsBinding/JsbApi.h"
#include "game/JsBinding/JsbValueTable.h"

namespace precompiled_script_fuzzer
{
int32_t OnError(JSContext*, const char*, JSErrorReport*)
{
    return 0;
}

using Clock = std::chrono::steady_clock;
// When the running input started (0: none runs).
std::atomic<Clock::rep> g_Started{0};
std::atomic<bool> g_Overdue{false};

bool OnInterrupt(JSContext*)
{
    return !g_Overdue.load();
}

// The engine ends before the process does: its library checks at exit
// that no context is left.
void EndEngine()
{
    g_Started.store(0);
    jsb_ShutdownEngine(1);
}

void Watch(JSContext* cx)
{
    for (;;)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        const Clock::rep started = g_Started.load();
        if (started != 0 && Clock::now().time_since_epoch().count() - started >
                                std::chrono::duration_cast<Clock::duration>(std::chrono::seconds(1)).count())
        {
            g_Overdue.store(true);
            JS_RequestInterruptCallback(cx);
        }
    }
}
} // namespace precompiled_script_fuzzer

// The engine keeps its objects in memory it maps itself, which the leak
// checker does not scan: what only those objects point to looks leaked.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libmozjs-102.so\n";
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    namespace p = precompiled_script_fuzzer;
    fuzz_console::Silence();
    if (jsb_InitEngine(&p::OnError, &js_precompiler_fuzz::OnCsCall, &js_precompiler_fuzz::OnNative,
                       &js_precompiler_fuzz::OnFinalize, &js_precompiler_fuzz::OnNative) != 0)
        abort();
    JS_AddInterruptCallback(jsb::Context(), &p::OnInterrupt);
    std::thread(&p::Watch, jsb::Context()).detach();
    atexit(&p::EndEngine);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    namespace p = precompiled_script_fuzzer;
    p::g_Overdue.store(false);
    p::g_Started.store(p::Clock::now().time_since_epoch().count());
    jsb_ExecuteBytecode(data, static_cast<int32_t>(size), "fuzz.js");
    p::g_Started.store(0);
    return 0;
}
