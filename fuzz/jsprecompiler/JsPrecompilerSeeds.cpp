// Writes the seed corpus of the precompiled-script fuzzer: scripts of many
// shapes (functions and closures, classes, generators, literals of every
// kind, regular expressions, try blocks, calls into the host) encoded by the
// project's precompiler with the engine the fuzzer runs. The signature the
// precompiler appends is left off: the fuzzer signs each input. Also the
// self-hosted code's stored form as the tool writes it, without its
// signature, for the stored-form fuzzer, and edit programs for the
// precompiled-source fuzzer.
//   fuzz_jsprecompiler_seeds <root>  ->  <root>/precompiled_script/*,
//                                        <root>/precompiled_source/*,
//                                        <root>/self_hosted_form/*
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/CodeSigning/verify/CodeSignature.h"
#include "fuzz/jsprecompiler/FuzzEngineHooks.h"
#include "game/JsBinding/JsbApi.h"
#include "game/JsBinding/JsbSelfHostedCache.h"
#include "game/JsBinding/JsbValueTable.h"
#include "tools/JsPrecompiler/lib/JsPrecompiler.h"

namespace js_precompiler_seeds
{
int32_t OnError(JSContext*, const char* message, JSErrorReport*)
{
    std::fprintf(stderr, "fuzz_jsprecompiler_seeds: %s\n", message);
    return 0;
}

const char* const kScripts[] = {
    "var total = 0; for (var i = 0; i < 4; ++i) total += i * i;",
    "function add(a, b) { return a + b; }\nvar made = [1, 2, 3].map(function (x) { return add(x, 1); });",
    "let counter = (() => { let n = 0; return () => ++n; })(); counter(); const c = counter();",
    "class Boat { constructor(name) { this.name = name; } get label() { return `boat ${this.name}`; }\n"
    "  static make() { return new Boat('a'); } }\nvar b = Boat.make().label;",
    "function* steps() { yield 1; yield* [2, 3]; }\nvar s = [...steps()];",
    "var o = { a: 1, 'b c': [true, null, undefined], d: { e: 1.5e300, f: -0 }, [Symbol.iterator]: null };\n"
    "var r = /h(a+)rb[o]ur/giu.exec('Haarbour'); var big = 12345678901234567890n;",
    "try { throw new TypeError('t'); } catch (e) { var caught = e.message; } finally { var done = true; }",
    "var cs = typeof CS === 'object' ? CS : null; if (cs && cs.Call) { try { cs.Call(1, 2, 3); } catch (e) {} }\n"
    "if (typeof print === 'function') print('seed');",
    "async function later() { await null; return 1; } later().then(function (v) { var got = v; });",
    "label: for (var x of [1, 2]) { switch (x) { case 1: continue label; default: break label; } }\n"
    "with ({ w: 1 }) { var seen = w; } var dead = void 0, del = delete globalThis.nothing;",
};
} // namespace js_precompiler_seeds

int main(int argc, char** argv)
{
    namespace s = js_precompiler_seeds;
    if (argc < 2)
    {
        std::fprintf(stderr, "usage: %s <corpus root>\n", argv[0]);
        return 2;
    }
    const std::string dir = std::string(argv[1]) + "/precompiled_script";
    mkdir(argv[1], 0755);
    mkdir(dir.c_str(), 0755);
    if (jsb_InitEngine(&s::OnError, &js_precompiler_fuzz::OnCsCall, &js_precompiler_fuzz::OnNative,
                       &js_precompiler_fuzz::OnFinalize, &js_precompiler_fuzz::OnNative) != 0)
        return 1;
    bool ok = true;
    int index = 0;
    for (const char* script : s::kScripts)
    {
        const std::string name = "seed" + std::to_string(index++) + ".js";
        std::vector<uint8_t> encoded;
        if (!JsPrecompiler::EncodeScript(jsb::Context(), script, std::strlen(script), name.c_str(), encoded))
        {
            ok = false;
            continue;
        }
        encoded.resize(encoded.size() - codesign::kSignatureBytes);
        std::ofstream out(dir + "/" + name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(encoded.data()), std::streamsize(encoded.size()));
        ok &= bool(out);
    }
    // A script long enough that the tool's form carries its source
    // compressed, as the build's forms do.
    {
        std::string script;
        for (int i = 0; i < 40; ++i)
            script += "function part" + std::to_string(i) + "(v) { return typeof v === 'number' ? v + " +
                      std::to_string(i) + " : String(v); }\n";
        std::vector<uint8_t> encoded;
        if (JsPrecompiler::EncodeScriptWithCompressedSource(jsb::Context(), script.data(), script.size(),
                                                            "compressed.js", encoded))
        {
            encoded.resize(encoded.size() - codesign::kSignatureBytes);
            std::ofstream out(dir + "/compressed.js", std::ios::binary);
            out.write(reinterpret_cast<const char*>(encoded.data()), std::streamsize(encoded.size()));
            ok &= bool(out);
        }
        else
            ok = false;
    }
    // Edit programs of the precompiled-source fuzzer
    // (PrecompiledSourceFuzzer.cpp): a form, then edits of six bytes
    // (operation, selector, value), each kind once and a few together.
    const std::string sourceDir = std::string(argv[1]) + "/precompiled_source";
    mkdir(sourceDir.c_str(), 0755);
    struct Edit
    {
        uint8_t op;
        uint8_t selector;
        uint32_t value;
    };
    const std::vector<std::vector<Edit>> programs = {
        {},                               // the form as signed
        {{0, 0, 0x7FFFFFF0u}},            // a field set
        {{1, 3, 40}},                     // a bit flipped
        {{2, 255, 16}},                   // bytes cut out
        {{3, 4, 100}},                    // bytes put in
        {{4, 0, 0xFFFFFFF0u}},            // the form cut short
        {{5, 0, 0}},                      // signed with another key
        {{0, 9, 200}, {5, 0, 0}},         // a field set, signed with another key
        {{2, 0, 0x7FFFFFFFu}, {3, 0, 7}}, // a byte cut out and one put in
    };
    for (int form = 0; form < 12; ++form)
        for (size_t i = 0; i < programs.size(); ++i)
        {
            std::string bytes(1, char(form));
            for (const Edit& edit : programs[i])
            {
                bytes += char(edit.op);
                bytes += char(edit.selector);
                for (int b = 0; b < 4; ++b)
                    bytes += char(edit.value >> (8 * b));
            }
            std::ofstream out(sourceDir + "/form" + std::to_string(form) + "-" + std::to_string(i), std::ios::binary);
            out.write(bytes.data(), std::streamsize(bytes.size()));
            ok &= bool(out);
        }
    // Made on a thread without a context, as the tool makes it.
    std::vector<uint8_t> stored;
    std::thread([&stored] { stored = jsb::EncodeSelfHostedCode(); }).join();
    const std::string formDir = std::string(argv[1]) + "/self_hosted_form";
    mkdir(formDir.c_str(), 0755);
    // Unsigned as the encoder gives it: the tool signs it when it writes it.
    if (stored.empty())
        ok = false;
    else
    {
        std::ofstream out(formDir + "/stored", std::ios::binary);
        out.write(reinterpret_cast<const char*>(stored.data()), std::streamsize(stored.size()));
        ok &= bool(out);
    }
    jsb_ShutdownEngine(1);
    return ok ? 0 : 1;
}
