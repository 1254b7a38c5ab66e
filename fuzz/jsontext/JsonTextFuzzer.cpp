// Reads random text as the game's JSON data: the parser, then typed reading of
// nested objects, arrays, numbers of every width and strings. A refusal is a
// managed FormatException; anything else is a finding.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/FuzzConsole.h"
#include "game/JsonText/JsonTextUtility.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Runtime.h"

namespace json_text_fuzzer
{
// Reads one JSON object into typed fields and descends into its nested children, keeping only
// their number. Each member is optional and is converted by the reader for its field's type, and a
// refusal at any level leaves the whole read as an exception. The fuzzer entry point turns the
// input into a managed string, asks for one such object and swallows managed exceptions, so
// refused text counts as a normal run.
struct Entry
{
    System::String* name = nullptr;
    int32_t count = 0;
    uint8_t small = 0;
    int64_t wide = 0;
    double ratio = 0;
    bool flag = false;
    // Counts all descendants read, not just direct children: a root with two children, one of
    // which has a child of its own, gets (1 + 1) + (1 + 0) = 3.
    size_t children = 0;

    static Entry ReadJson(const JsonTextValue& v, const JsonSerializerSettings& settings, int depth = 0)
    {
        Entry entry;
        // Checked before any member lookup. It also applies to each child, so a number inside
        // "children" refuses the whole text.
        if (!v.IsObject())
            ro2ded::RaiseFormatException("not an object");
        // A missing member is no error: the field keeps its default.
        if (v.HasMember("name"))
            entry.name = JsonTextReader<System::String*>::Read(v["name"], settings);
        if (v.HasMember("count"))
            entry.count = JsonTextReader<int32_t>::Read(v["count"], settings);
        if (v.HasMember("small"))
            entry.small = JsonTextReader<uint8_t>::Read(v["small"], settings);
        if (v.HasMember("wide"))
            entry.wide = JsonTextReader<int64_t>::Read(v["wide"], settings);
        if (v.HasMember("ratio"))
            entry.ratio = JsonTextReader<double>::Read(v["ratio"], settings);
        if (v.HasMember("flag"))
            entry.flag = JsonTextReader<bool>::Read(v["flag"], settings);
        // Bounds the recursion: an object at depth 63 still reads its children, while one at depth
        // 64 reads its other members and ignores "children" without an error. A "children" that is
        // not an array is skipped as well.
        if (depth < 64 && v.HasMember("children") && v["children"].IsArray())
        {
            for (const JsonTextValue& child : v["children"].GetArray())
                entry.children += 1 + ReadJson(child, settings, depth + 1).children;
        }
        return entry;
    }
};
} // namespace json_text_fuzzer

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz_console::Silence();
    // Must run before the first input, since each input creates a managed string.
    ro2ded::InitializeRuntime("RO2DED Root Domain", "v2.0.50727");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Managed strings are built from NUL-terminated text.
    const std::string text(reinterpret_cast<const char*>(data), size);
    // Text after the first zero byte is dropped: the bytes of {} followed by a zero and more text
    // are read as just {}.
    System::String* managed = System::String::New(text.c_str());
    try
    {
        JsonTextUtility::Deserialize<json_text_fuzzer::Entry>(managed);
    }
    catch (const ro2ded::ManagedException&)
    {
    }
    return 0;
}
