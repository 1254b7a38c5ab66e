/*
 * Loads two JSON files into process-wide containers: the set of type names scripts may not use,
 * and the map from script class to component class name. Each file passes the same stages in
 * order: raw bytes, a UTF-8 check, the JSON parse, then a shape check of the values as they are
 * stored. The excluded names come first, and a failure there returns before the class map is
 * touched. Failures are logged and end the load with false, while an empty file or a JSON null is
 * logged as an error but lets the load go on.
 */
#include <algorithm>
#include <string>
#include <utility>

#include "game/JsRuntime/JsRuntime.h"
#include "game/JsonText/JsonTextUtility.h"
#include "gamebase/GameLog/GameLog.h"
#include "platform/ro2ded/ManagedException.h"

namespace js_type_lists
{
void LogError(const std::string& text)
{
    GameLog::LogError(System::String::New(text));
}

void LogWarning(const std::string& text)
{
    GameLog::LogWarning(System::String::New(text));
}

// The offset of the first byte that does not belong to a well-formed UTF-8
// sequence (overlong forms and surrogates included); npos when there is none.
size_t FirstInvalidUtf8(const std::string& text)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const size_t size = text.size();
    for (size_t i = 0; i < size;)
    {
        const unsigned char lead = bytes[i];
        size_t length = 0;
        // These bounds hold for the second byte only, where some leads allow a narrower range;
        // later bytes take 0x80 to 0xBF.
        unsigned char low = 0x80, high = 0xBF;
        if (lead < 0x80)
            length = 1;
        else if (lead >= 0xC2 && lead <= 0xDF)
            length = 2;
        else if (lead >= 0xE0 && lead <= 0xEF)
        {
            length = 3;
            // E0 followed by less than A0 would be an overlong form, and ED followed by more than
            // 9F a surrogate: ED A0 80 is refused at its lead byte.
            low = lead == 0xE0 ? 0xA0 : 0x80;
            high = lead == 0xED ? 0x9F : 0xBF;
        }
        else if (lead >= 0xF0 && lead <= 0xF4)
        {
            length = 4;
            // F0 followed by less than 90 would be overlong, and F4 followed by more than 8F would
            // lie beyond U+10FFFF.
            low = lead == 0xF0 ? 0x90 : 0x80;
            high = lead == 0xF4 ? 0x8F : 0xBF;
        }
        else
            return i;
        for (size_t k = 1; k < length; ++k)
        {
            // Past the end the byte counts as 0, which is below every lower bound, so a sequence
            // cut short by the end of the text is reported at its lead byte.
            const unsigned char next = i + k < size ? bytes[i + k] : 0;
            if (next < (k == 1 ? low : 0x80) || next > (k == 1 ? high : 0xBF))
                return i;
        }
        i += length;
    }
    return std::string::npos;
}

// The quoted text around a byte offset of a list file, with bytes that are
// not printable ASCII written as \xNN, and its line: what names the entry.
std::string EntryAround(const std::string& text, size_t at)
{
    // The byte at the offset is never a quote itself, since only bytes from 0x80 up are reported.
    // Without a quote on one side the entry runs to that end of the text.
    size_t begin = text.rfind('"', at);
    begin = begin == std::string::npos ? 0 : begin + 1;
    size_t end = text.find('"', at);
    end = end == std::string::npos ? text.size() : end;
    std::string entry = "\"";
    // At most 80 source bytes are shown; an escaped one takes four characters, so the entry can
    // grow to 320.
    for (size_t i = begin; i < end && i < begin + 80; ++i)
    {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c < 0x7F)
            entry += static_cast<char>(c);
        else
        {
            static const char kHex[] = "0123456789ABCDEF";
            entry += "\\x";
            // The high four bits give the first digit and the low four the second: 0xE9 is written
            // as \xE9.
            entry += kHex[c >> 4];
            entry += kHex[c & 15];
        }
    }
    const size_t line = 1 + static_cast<size_t>(std::count(text.begin(), text.begin() + at, '\n'));
    return entry + "\" (line " + std::to_string(line) + ")";
}

// The list file's text parsed; false (logged) when it cannot be read, is not
// UTF-8 or is not JSON. Empty text or the JSON null leaves the document null.
bool ReadDocument(const char* file, JsonTextDocument& document)
{
    System::ArrayOf<uint8_t>* bytes =
        JsRuntime::ReadScriptBytes(System::String::New(JsScriptPaths::ScriptRoot() + "/" + file));
    if (bytes == nullptr)
    {
        LogError(std::string("JsTypeInfo: the type list ") + file + " cannot be read");
        return false;
    }
    const std::string text(reinterpret_cast<const char*>(bytes->Data()), static_cast<size_t>(bytes->get_Length()));
    // Reset before the empty-text return, so that an empty file reads as a null document and not
    // as whatever the caller passed in.
    document.SetNull();
    if (text.empty())
        return true;
    // Decoding would turn the bad bytes into replacement characters and a
    // name nobody can match.
    const size_t bad = FirstInvalidUtf8(text);
    if (bad != std::string::npos)
    {
        LogError(std::string("JsTypeInfo: the type list ") + file + " is not valid UTF-8 in the entry " +
                 EntryAround(text, bad));
        return false;
    }
    // A parse error arrives as a managed exception; it is turned into a logged false here, so it
    // does not escape from the load.
    try
    {
        JsonTextUtility::Parse(System::String::New(text), document);
    }
    catch (const ro2ded::ManagedException& e)
    {
        LogError(std::string("JsTypeInfo: the type list ") + file + " is not JSON: " + e.what());
        return false;
    }
    return true;
}
} // namespace js_type_lists

bool JsTypeInfo::LoadTypeLists()
{
    // Cleared before the read, so names from an earlier load do not linger; if the read fails the
    // set stays empty.
    excludedTypeNames().clear();
    JsonTextDocument excluded;
    if (!js_type_lists::ReadDocument(kExcludedTypesFile, excluded))
        return false;
    if (excluded.IsNull())
        js_type_lists::LogError("JsTypeInfo: the excluded-type list is empty");
    else if (!excluded.IsArray())
    {
        js_type_lists::LogError("JsTypeInfo: the excluded-type list is not a list of names");
        return false;
    }
    else
        for (const auto& name : excluded.GetArray())
        {
            if (!name.IsString())
            {
                js_type_lists::LogError("JsTypeInfo: the excluded-type list holds a value that is not a name");
                return false;
            }
            // A repeated name leaves the set as it was, so it costs a warning and not the load.
            if (!excludedTypeNames().insert(name.GetString()).second)
                js_type_lists::LogWarning(std::string("JsTypeInfo: the type list ") + kExcludedTypesFile + " names \"" +
                                          name.GetString() + "\" twice");
        }
    // Counts distinct names: a list of A, B, A logs 2.
    GameLog::Log(System::String::New("JsTypeInfo: excluded types " + std::to_string(excludedTypeNames().size())));

    scriptClassMap().clear();
    JsonTextDocument map;
    if (!js_type_lists::ReadDocument(kScriptClassMapFile, map))
        return false;
    if (map.IsNull())
        js_type_lists::LogError("JsTypeInfo: the script-class map is empty");
    else if (!map.IsObject())
    {
        js_type_lists::LogError("JsTypeInfo: the script-class map is not a map of names");
        return false;
    }
    else
        // Through a const view: the library's member iterators compare
        // unambiguously only as const ones.
        for (const auto& member : std::as_const(map).GetObject())
        {
            // Null is a legal value here, unlike in the excluded list: it records a script class
            // that has no component class named for it.
            if (!member.value.IsString() && !member.value.IsNull())
            {
                js_type_lists::LogError("JsTypeInfo: the script-class map holds a value that is not a name");
                return false;
            }
            std::optional<std::string> value =
                member.value.IsNull() ? std::nullopt : std::optional<std::string>(member.value.GetString());
            // The value is passed as an lvalue and so copied, which keeps it intact for the
            // warning and the assignment below. With A mapped to B and then to C, emplace leaves B
            // in place and the assignment puts C there.
            auto [entry, added] = scriptClassMap().emplace(member.name.GetString(), value);
            if (!added)
            {
                // As a dictionary read from the file would: the later entry wins.
                js_type_lists::LogWarning(std::string("JsTypeInfo: the type list ") + kScriptClassMapFile +
                                          " maps the script class \"" + member.name.GetString() +
                                          "\" twice; its later entry \"" + value.value_or("null") + "\" is used");
                entry->second = std::move(value);
            }
        }
    GameLog::Log(System::String::New("JsTypeInfo: script classes " + std::to_string(scriptClassMap().size())));
    return true;
}

// Built on first use and never freed, so the reference stays valid even while other statics are
// destroyed at exit. The class map is held the same way.
std::unordered_set<std::string>& JsTypeInfo::excludedTypeNames()
{
    static auto* set = new std::unordered_set<std::string>();
    return *set;
}

std::unordered_map<std::string, std::optional<std::string>>& JsTypeInfo::scriptClassMap()
{
    static auto* map = new std::unordered_map<std::string, std::optional<std::string>>();
    return *map;
}
