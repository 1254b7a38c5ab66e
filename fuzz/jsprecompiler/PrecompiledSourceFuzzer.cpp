// Edits the sample's precompiled scripts, as the precompiler writes and
// signs them with the build's key (the fuzz tree's own), as stored forms are
// edited (32-bit fields set to any value, bits flipped, bytes cut out or put
// in, the form cut short, the result signed again with another key), and
// hands each to the binding layer. Whatever an edit changes, the form no
// longer carries this build's signature of its bytes: the layer refuses it
// before anything of it is decoded. No check of the form's shape follows the
// signature's, so this target reaches all there is. A changed form that the
// layer does not refuse is a finding; the forms as signed pass the check.
//
// The input is an edit program: one byte choosing the form, then edits of
// six bytes each (operation, selector, little-endian value).
#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Runtime/CodeSigning/sign/CodeSigner.h"
#include "fuzz/FuzzConsole.h"
#include "fuzz/jsprecompiler/FuzzEngineHooks.h"
#include "game/JsBinding/JsbApi.h"
#include "game/JsBinding/JsbValueTable.h"
#include "tools/JsPrecompiler/lib/JsPrecompiler.h"

namespace precompiled_source_fuzzer
{
int32_t OnError(JSContext*, const char*, JSErrorReport*)
{
    return 0;
}

void EndEngine()
{
    jsb_ShutdownEngine(1);
}

std::vector<std::vector<uint8_t>>& Forms()
{
    static std::vector<std::vector<uint8_t>> forms;
    return forms;
}

// Another build's key.
const codesign::Signer& OtherKey()
{
    static const codesign::Signer other = codesign::Signer::Generate();
    return other;
}

void AddForm(const std::string& source, const char* name)
{
    std::vector<uint8_t> form;
    if (!JsPrecompiler::EncodeScriptWithCompressedSource(jsb::Context(), source.data(), source.size(), name, form))
        return;
    // The precompiler's own forms pass the check: a refusal is a finding.
    if (codesign::SignedBodyLength(form.data(), form.size()) == 0)
        abort();
    Forms().push_back(std::move(form));
}

// The sample's scripts: from the checkout the fuzz step runs in, or beside
// the build folder the target was built in.
std::string SampleScriptsFolder()
{
    if (access("sample/Scripts", R_OK) == 0)
        return "sample/Scripts";
    char exe[4096];
    const ssize_t n = readlink("/proc/self/exe", exe, sizeof(exe) - 1);
    if (n <= 0)
        return std::string();
    std::string path(exe, static_cast<size_t>(n));
    for (int up = 0; up < 3 && path.find('/') != std::string::npos; ++up)
        path.erase(path.rfind('/'));
    return path + "/sample/Scripts";
}

void AddSampleForms()
{
    const std::string folder = SampleScriptsFolder();
    std::vector<std::string> names;
    if (DIR* dir = opendir(folder.c_str()))
    {
        while (dirent* entry = readdir(dir))
        {
            const std::string name = entry->d_name;
            if (name.size() > 3 && name.compare(name.size() - 3, 3, ".js") == 0)
                names.push_back(name);
        }
        closedir(dir);
    }
    std::sort(names.begin(), names.end());
    for (const std::string& name : names)
    {
        std::ifstream in(folder + "/" + name, std::ios::binary);
        AddForm(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()), name.c_str());
    }
    // A text of several chunks, as the script glue's, every function called.
    std::string longer = "var total = 0;\n";
    for (int i = 0; i < 1200; ++i)
        longer += "function part" + std::to_string(i) + "(v) { var pad = 'the stored text of part " +
                  std::to_string(i) + " goes on for a while'; return v + pad.length; }\n";
    longer += "for (var i = 0; i < 1200; ++i) total += globalThis['part' + i](i);\n";
    AddForm(longer, "longer.js");
    AddForm("function g() { return 7; }\nvar shortOne = g();\n", "short.js");
}

void Apply(std::vector<uint8_t>& b, uint8_t op, uint8_t selector, uint32_t value)
{
    if (b.empty())
        return;
    const size_t at = value % b.size();
    switch (op % 6)
    {
    case 0:
        for (size_t i = 0; i < 4 && at + i < b.size(); ++i)
            b[at + i] = uint8_t((value >> 8) * (i + 1) + selector);
        break;
    case 1:
        b[at] ^= uint8_t(1u << (selector % 8));
        break;
    case 2:
        b.erase(b.begin() + at, b.begin() + std::min(b.size(), at + 1 + selector));
        break;
    case 3:
        b.insert(b.begin() + at, size_t(1 + selector % 8), selector);
        break;
    case 4:
        b.resize(at);
        break;
    default:
        // Signed again, as anyone can, but not with this build's key.
        if (b.size() > codesign::kSignatureBytes)
        {
            b.resize(b.size() - codesign::kSignatureBytes);
            OtherKey().Append(b);
        }
        break;
    }
}
} // namespace precompiled_source_fuzzer

// The engine keeps its objects in memory it maps itself, which the leak
// checker does not scan: what only those objects point to looks leaked.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libmozjs-102.so\n";
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    namespace p = precompiled_source_fuzzer;
    fuzz_console::Silence();
    if (jsb_InitEngine(&p::OnError, &js_precompiler_fuzz::OnCsCall, &js_precompiler_fuzz::OnNative,
                       &js_precompiler_fuzz::OnFinalize, &js_precompiler_fuzz::OnNative) != 0)
        abort();
    atexit(&p::EndEngine);
    p::AddSampleForms();
    if (p::Forms().empty())
        abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    namespace p = precompiled_source_fuzzer;
    if (size == 0 || size > 6 * 64 + 1)
        return 0;
    const std::vector<uint8_t>& base = p::Forms()[data[0] % p::Forms().size()];
    std::vector<uint8_t> form = base;
    for (size_t at = 1; at + 6 <= size; at += 6)
    {
        const uint32_t value = uint32_t(data[at + 2]) | (uint32_t(data[at + 3]) << 8) | (uint32_t(data[at + 4]) << 16) |
                               (uint32_t(data[at + 5]) << 24);
        p::Apply(form, data[at], data[at + 1], value);
    }
    // An edit program that left the form as signed has nothing to refuse.
    if (form == base)
        return 0;
    if (codesign::SignedBodyLength(form.data(), form.size()) != 0 ||
        jsb_ExecuteBytecode(form.data(), static_cast<int32_t>(form.size()), "fuzz.js") != 0)
        abort();
    return 0;
}
