// Damages the source part of the sample's precompiled scripts as stored
// forms are damaged (stated lengths, the compressed text's chunk table and
// the end of its chunks set to any value, chunks zeroed, bytes cut out, the
// form cut short), seals each result again, as anyone can, and hands it to
// the binding layer. Its check of the stored source runs first; only a form
// that passes it is decoded and run, so that any function the engine then
// compiles on its first call reads its text from a checked source. A crash,
// or a form the check refused that the layer still ran, is a finding.
//
// Besides damage, a form's text may be shortened consistently: cut, its
// lengths set to match and, when compressed, deflated again as the engine
// stores it. Such a source part is sound in itself, yet shorter than the
// text the compiled part's functions were compiled from: the check reads
// their stored text ranges and refuses the form.
//
// The input is an edit program: one byte choosing the form, then edits of
// six bytes each (operation, selector, little-endian value). The compiled
// part after the source is never edited: the engine's decoder is not made
// for damaged bytes there (PrecompiledScriptFuzzer.cpp says why), and no
// check of the source part could make those safe.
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

#include "fuzz/FuzzConsole.h"
#include "fuzz/jsprecompiler/FuzzEngineHooks.h"
#include "game/JsBinding/JsbApi.h"
#include "game/JsBinding/JsbScriptSeal.h"
#include "game/JsBinding/JsbStoredSourceCheck.h"
#include "game/JsBinding/JsbValueTable.h"
#include "tests/support/StoredSourceForms.h"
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

uint32_t Le32(const std::vector<uint8_t>& b, size_t at)
{
    return uint32_t(b[at]) | (uint32_t(b[at + 1]) << 8) | (uint32_t(b[at + 2]) << 16) | (uint32_t(b[at + 3]) << 24);
}

void PutLe32(std::vector<uint8_t>& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = uint8_t(v >> (8 * i));
}

// A form as the precompiler writes it (unsealed), with where its source
// part keeps its fields.
struct Form
{
    std::string text;
    std::vector<uint8_t> bytes;
    size_t kindAt = 0;
    bool compressed = false;
    size_t lengthAt = 0;
    size_t blobAt = 0;
    std::vector<size_t> tableEntries;
    std::vector<std::pair<size_t, size_t>> chunks;
    size_t compiledAt = 0;
};

bool Locate(Form& form)
{
    std::string why;
    if (jsb::CheckStoredSource(form.bytes.data(), form.bytes.size(), why) != jsb::StoredSourceVerdict::Sound)
        return false;
    const std::vector<uint8_t>& b = form.bytes;
    size_t at = 4 + Le32(b, 0);
    const uint8_t flags = b[at++];
    if (flags & 1)
        at += 4 + Le32(b, at);
    for (const uint8_t url : {2, 4})
        if (flags & url)
            at += 4 + 2 * size_t(Le32(b, at));
    form.kindAt = at + 4;
    form.compressed = b[form.kindAt] == 2;
    form.lengthAt = form.kindAt + 1;
    if (!form.compressed)
    {
        form.compiledAt = form.lengthAt + 4 + Le32(b, form.lengthAt);
        return true;
    }
    const uint32_t textLength = Le32(b, form.lengthAt);
    const uint32_t blobLength = Le32(b, form.lengthAt + 4);
    form.blobAt = form.lengthAt + 8;
    const uint32_t chunksEnd = Le32(b, form.blobAt);
    const size_t tableAt = form.blobAt + ((chunksEnd + 3) & ~size_t(3));
    const size_t chunks = (textLength + 65535) / 65536;
    size_t start = 4;
    for (size_t i = 0; i < chunks; ++i)
    {
        form.tableEntries.push_back(tableAt + i * 4);
        const size_t end = Le32(b, tableAt + i * 4);
        form.chunks.emplace_back(form.blobAt + start, form.blobAt + end);
        start = end;
    }
    form.compiledAt = form.blobAt + blobLength;
    return true;
}

std::vector<Form>& Forms()
{
    static std::vector<Form> forms;
    return forms;
}

void AddForm(const std::string& source, const char* name)
{
    Form form;
    form.text = source;
    if (!JsPrecompiler::EncodeScriptWithCompressedSource(jsb::Context(), source.data(), source.size(), name,
                                                         form.bytes))
        return;
    form.bytes.resize(form.bytes.size() - jsb::kScriptSealSize);
    // The precompiler's own forms pass the check: a refusal is a finding.
    if (!Locate(form))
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

// Operations from this one on shorten the text consistently.
constexpr uint8_t kShortenOp = 0xF8;

// Where an edited form stands: once bytes were cut, the fields no longer
// sit where the base form has them, so later field edits are left out and
// none lands in the compiled part; once the form was cut short, it has none.
struct Edited
{
    std::vector<uint8_t> bytes;
    size_t compiledAt;
    bool moved = false;
    bool cutShort = false;
};

void Apply(const Form& base, Edited& e, uint8_t op, uint8_t selector, uint32_t value)
{
    std::vector<uint8_t>& b = e.bytes;
    const size_t partBegin = base.kindAt;
    const auto setField = [&](size_t at)
    {
        if (!e.moved && at + 4 <= b.size())
            PutLe32(b, at, value);
    };
    if (op >= kShortenOp)
    {
        // The text cut and stored again in place of the whole source part
        // (what earlier edits did to it goes with it). A text as it stands
        // keeps the compiled part's alignment when cut by a multiple of 4
        // (an even selector), which a form maker who wants it decoded keeps.
        if (e.cutShort || base.text.empty())
            return;
        const size_t size = base.text.size();
        size_t keep = base.compressed ? 1 + value % size : value % (size + 1);
        if (!base.compressed && selector % 2 == 0)
            keep = (value % (size / 4 + 1)) * 4 + size % 4;
        const std::vector<uint8_t> part =
            stored_source_forms::StoredTextPart(base.text.substr(0, keep), base.compressed);
        std::vector<uint8_t> shortened(b.begin(), b.begin() + partBegin);
        shortened.insert(shortened.end(), part.begin(), part.end());
        shortened.insert(shortened.end(), b.begin() + e.compiledAt, b.end());
        e.compiledAt = partBegin + part.size();
        b = std::move(shortened);
        e.moved = true;
        return;
    }
    switch (op % 7)
    {
    case 0:
        setField(base.lengthAt);
        break;
    case 1:
        if (base.compressed)
            setField(base.lengthAt + 4);
        break;
    case 2:
        if (base.compressed)
            setField(base.blobAt);
        break;
    case 3:
        if (!base.tableEntries.empty())
            setField(base.tableEntries[selector % base.tableEntries.size()]);
        break;
    case 4:
        if (!e.moved && !base.chunks.empty())
        {
            const auto& chunk = base.chunks[selector % base.chunks.size()];
            std::fill(b.begin() + chunk.first, b.begin() + chunk.second, uint8_t(value));
        }
        break;
    case 5:
    {
        // Bytes cut out of the source part, the compiled part kept whole.
        if (e.cutShort || e.compiledAt <= partBegin)
            break;
        const size_t from = partBegin + (value & 0xFFFFFu) % (e.compiledAt - partBegin);
        const size_t count = std::min<size_t>(e.compiledAt - from, 1 + (value >> 20) + selector * 4096u);
        b.erase(b.begin() + from, b.begin() + from + count);
        e.compiledAt -= count;
        e.moved = true;
        break;
    }
    default:
        // The form cut short inside its source part.
        if (e.cutShort || e.compiledAt <= partBegin)
            break;
        b.resize(partBegin + value % (e.compiledAt - partBegin));
        e.moved = true;
        e.cutShort = true;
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
    const p::Form& base = p::Forms()[data[0] % p::Forms().size()];
    p::Edited edited{base.bytes, base.compiledAt};
    for (size_t at = 1; at + 6 <= size; at += 6)
    {
        const uint32_t value = uint32_t(data[at + 2]) | (uint32_t(data[at + 3]) << 8) | (uint32_t(data[at + 4]) << 16) |
                               (uint32_t(data[at + 5]) << 24);
        p::Apply(base, edited, data[at], data[at + 1], value);
    }
    std::vector<uint8_t>& form = edited.bytes;
    std::string why;
    const jsb::StoredSourceVerdict verdict = jsb::CheckStoredSource(form.data(), form.size(), why);
    if (verdict == jsb::StoredSourceVerdict::OtherBuild)
        abort();
    jsb::SealEncodedScript(form);
    const int32_t ran = jsb_ExecuteBytecode(form.data(), static_cast<int32_t>(form.size()), "fuzz.js");
    if (verdict == jsb::StoredSourceVerdict::Damaged && ran != 0)
        abort();
    return 0;
}
