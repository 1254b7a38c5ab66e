#pragma once

#include <rapidjson/document.h>

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>

#include "Runtime/serialize/json/JsonTempAllocator.h"
#include "platform/ro2ded/ClassOf.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/System/String.h"

// The game's JSON documents and values: their blocks come from the engine's
// allocator as the JSON transfers' do (the document's pooled chunks and the
// parser's stacks), so a large document freed and read again reuses its
// pages instead of the C library's.
using JsonTextValue = rapidjson::GenericValue<rapidjson::UTF8<>, JsonPoolAllocator>;
using JsonTextDocument = rapidjson::GenericDocument<rapidjson::UTF8<>, JsonPoolAllocator, JsonTempAllocator>;

// The options the game's data files are read with. The numbers are the JSON
// library's option values.
struct JsonSerializerSettings
{
    int32_t typeNameHandling = 0;           // 3: All
    int32_t referenceLoopHandling = 0;      // 2: Serialize
    int32_t preserveReferencesHandling = 0; // 1: Objects
};

// Reads a JSON value into T. Types read themselves with a static
// `T ReadJson(const JsonTextValue&, const JsonSerializerSettings&)`; the
// primitives and strings are read here. A value of the wrong kind raises a
// managed FormatException.
template <typename T, typename = void> struct JsonTextReader
{
    static T Read(const JsonTextValue& v, const JsonSerializerSettings& settings) { return T::ReadJson(v, settings); }
};

namespace jsontext_detail
{
[[noreturn]] void RaiseMismatch(const char* expected);
System::String* ReadString(const JsonTextValue& v);
// With type names on, an object's "$type" member must name the class the
// place declares: data never choose what is created. Any other class, a
// subclass included (a reader of the declared type cannot make it), or a
// name of no class raises a FormatException naming both.
void CheckTypeTag(const JsonTextValue& v, const JsonSerializerSettings& settings, RuntimeClass* declared);
} // namespace jsontext_detail

// Managed objects read themselves with `static T* ReadJson(...)`; null reads
// as null, and the type tag is checked first.
template <typename T> struct JsonTextReader<T*, std::enable_if_t<ro2ded::IsManagedReference<T*>>>
{
    static T* Read(const JsonTextValue& v, const JsonSerializerSettings& settings)
    {
        if (v.IsNull())
            return nullptr;
        jsontext_detail::CheckTypeTag(v, settings, ro2ded::ClassOf<T>());
        return T::ReadJson(v, settings);
    }
};

template <> struct JsonTextReader<System::String*>
{
    static System::String* Read(const JsonTextValue& v, const JsonSerializerSettings&)
    {
        return jsontext_detail::ReadString(v);
    }
};

template <> struct JsonTextReader<bool>
{
    static bool Read(const JsonTextValue& v, const JsonSerializerSettings&)
    {
        if (!v.IsBool())
            jsontext_detail::RaiseMismatch("a boolean");
        return v.GetBool();
    }
};

template <typename T> struct JsonTextReader<T, std::enable_if_t<std::is_arithmetic_v<T> && !std::is_same_v<T, bool>>>
{
    static T Read(const JsonTextValue& v, const JsonSerializerSettings&)
    {
        if (!v.IsNumber())
            jsontext_detail::RaiseMismatch("a number");
        if constexpr (std::is_floating_point_v<T>)
            return static_cast<T>(v.GetDouble());
        else
        {
            if (!v.IsInt64() && !v.IsUint64())
                jsontext_detail::RaiseMismatch("an integer");
            if (v.IsUint64() ? v.GetUint64() > static_cast<uint64_t>(std::numeric_limits<T>::max())
                             : (v.GetInt64() < static_cast<int64_t>(std::numeric_limits<T>::min()) ||
                                (v.GetInt64() > 0 && static_cast<uint64_t>(v.GetInt64()) >
                                                         static_cast<uint64_t>(std::numeric_limits<T>::max()))))
                jsontext_detail::RaiseMismatch("an integer in range");
            return v.IsUint64() ? static_cast<T>(v.GetUint64()) : static_cast<T>(v.GetInt64());
        }
    }
};

// Typed reading of JSON text with one shared set of options, kept for the
// process. Used only for the program's own data files.
struct JsonTextUtility
{
    // Created on first use: type names All, reference loops Serialize,
    // preserved references Objects.
    static const JsonSerializerSettings& Settings();
    // The library's defaults: type names, loops and references off.
    static const JsonSerializerSettings& PlainSettings();

    // Parses text into a document; malformed text raises a managed
    // FormatException naming the offset and the reason.
    static void Parse(System::String* text, JsonTextDocument& document);
    // The same over UTF-8 text the caller has checked.
    static void ParseUtf8(const char* text, size_t length, JsonTextDocument& document);

    // The default of T for null or empty text; otherwise text read into T.
    template <typename T> static T Deserialize(System::String* text) { return Deserialize<T>(text, Settings()); }
    template <typename T> static T Deserialize(System::String* text, const JsonSerializerSettings& settings)
    {
        if (System::String::IsNullOrEmpty(text))
            return T{};
        JsonTextDocument document;
        Parse(text, document);
        return JsonTextReader<T>::Read(document, settings);
    }
    // Valid UTF-8 text read into T; the default of T when it is empty.
    template <typename T>
    static T DeserializeUtf8(const char* text, size_t length, const JsonSerializerSettings& settings)
    {
        if (length == 0)
            return T{};
        JsonTextDocument document;
        ParseUtf8(text, length, document);
        return JsonTextReader<T>::Read(document, settings);
    }
};
