/*
 * Builds rapidjson documents from JSON text and holds the checks that the header's typed readers
 * call. Parse converts a managed string and passes it to ParseUtf8, where the document fills
 * itself through ExactNumberGenerator. The generator's reader sends its events to
 * ExactNumberHandler, which forwards them to the same document but converts numbers from their
 * text. A syntax error or a refused number is kept in the generator's result and raised as a
 * FormatException once Populate has returned.
 */
#include "game/JsonText/JsonTextUtility.h"

#include <rapidjson/encodedstream.h>
#include <rapidjson/error/en.h>
#include <rapidjson/memorystream.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <string>

#include "Runtime/core/strings/JsonIntegerText.h"
#include "platform/ro2ded/ClassRegistry.h"
#include "platform/ro2ded/RuntimeClass.h"

namespace jsontext_detail
{
// Does not return, as the header declares: ReadString and the typed readers go straight on to a
// getter that needs the right kind of value.
void RaiseMismatch(const char* expected)
{
    ro2ded::RaiseFormatException((std::string("JSON value is not ") + expected + ".").c_str());
}

System::String* ReadString(const JsonTextValue& v)
{
    // Null is tested before the kind, so a JSON null becomes a null string and not a mismatch.
    if (v.IsNull())
        return nullptr;
    if (!v.IsString())
        RaiseMismatch("a string");
    return System::String::New(v.GetString(), v.GetStringLength());
}

void CheckTypeTag(const JsonTextValue& v, const JsonSerializerSettings& settings, RuntimeClass* declared)
{
    // An object without a tag passes as well: the check refuses a wrong tag but does not demand
    // one.
    if (settings.typeNameHandling == 0 || !v.IsObject())
        return;
    const JsonTextValue::ConstMemberIterator tag = v.FindMember("$type");
    if (tag == v.MemberEnd())
        return;
    const std::string named = tag->value.IsString() ? std::string(tag->value.GetString(), tag->value.GetStringLength())
                                                    : std::string("(not a text)");
    // A tag that is no string, such as 7, looks up nothing and is refused below as naming no known
    // class.
    const RuntimeClass* klass = tag->value.IsString() ? ro2ded::GetClassByTypeName(named.c_str()) : nullptr;
    // Compares identity, not assignability, so a subclass is refused too and merely gets its own
    // wording.
    if (klass == declared)
        return;
    // The null case must come first, since the next test hands klass to IsAssignableFrom.
    const char* reason = klass == nullptr                            ? "it names no known class"
                         : ro2ded::IsAssignableFrom(declared, klass) ? "it names a subclass, which is not read here"
                                                                     : "it names another class";
    ro2ded::RaiseFormatException((std::string("JSON type tag '") + named + "' refused where '" +
                                  ro2ded::GetClassFullName(declared) + "' is declared: " + reason + ".")
                                     .c_str());
}

// The document's own handler, except that numbers arrive as their text (the
// reader only checks the syntax): integers keep the reader's int/uint/int64/
// uint64 choice, everything else is read correctly rounded.
struct ExactNumberHandler
{
    JsonTextDocument& document;

    bool Null() { return document.Null(); }
    bool Bool(bool b) { return document.Bool(b); }
    bool Int(int i) { return document.Int(i); }
    bool Uint(unsigned i) { return document.Uint(i); }
    bool Int64(int64_t i) { return document.Int64(i); }
    bool Uint64(uint64_t i) { return document.Uint64(i); }
    bool Double(double d) { return document.Double(d); }
    bool String(const char* text, rapidjson::SizeType length, bool copy) { return document.String(text, length, copy); }
    bool Key(const char* text, rapidjson::SizeType length, bool copy) { return document.Key(text, length, copy); }
    bool StartObject() { return document.StartObject(); }
    bool EndObject(rapidjson::SizeType count) { return document.EndObject(count); }
    bool StartArray() { return document.StartArray(); }
    bool EndArray(rapidjson::SizeType count) { return document.EndArray(count); }

    // Called for numbers because of kParseNumbersAsStringsFlag. The copy flag can be ignored, as
    // the text is converted before returning.
    bool RawNumber(const char* text, rapidjson::SizeType length, bool)
    {
        const char* end = text + length;
        bool accepted = false;
        // True means the text was dealt with as an integer, and accepted is then the document's
        // answer. 18446744073709551616, one past the uint64 range, goes on to be read as a double.
        if (HandJsonInteger(document, text, length, accepted))
            return accepted;
        double value = 0;
        const std::from_chars_result read = std::from_chars(text, end, value);
        if (read.ec == std::errc::result_out_of_range)
        {
            // Past the double range is an error, as the reader has it; below
            // it the value is a zero of its sign.
            const char* e = static_cast<const char*>(std::memchr(text, 'e', length));
            if (e == nullptr)
                e = static_cast<const char*>(std::memchr(text, 'E', length));
            // from_chars reports too large and too small alike, so the exponent's sign tells them
            // apart: 1e400 has '4' after the 'e' and is refused, 1e-400 has '-' and becomes zero.
            // Reading e[1] is possible because the syntax requires something after the 'e'.
            if (e == nullptr || e[1] != '-')
                return false;
            value = text[0] == '-' ? -0.0 : 0.0;
        }
        else if (read.ec != std::errc())
            return false;
        return document.Double(value);
    }
};

struct ExactNumberGenerator
{
    const char* text;
    size_t length;
    // Kept here because Populate returns the document and not whether the parse succeeded.
    rapidjson::ParseResult result;

    bool operator()(JsonTextDocument& document)
    {
        rapidjson::MemoryStream memory(text, length);
        // The encoded stream skips a UTF-8 byte order mark, and the memory stream ends at length,
        // so the text needs no terminator.
        rapidjson::EncodedInputStream<rapidjson::UTF8<>, rapidjson::MemoryStream> stream(memory);
        rapidjson::GenericReader<rapidjson::UTF8<>, rapidjson::UTF8<>, JsonTempAllocator> reader;
        ExactNumberHandler handler{document};
        // Iterative: nesting depth in the text must not decide the stack depth.
        result = reader.Parse<rapidjson::kParseIterativeFlag | rapidjson::kParseNumbersAsStringsFlag>(stream, handler);
        // On false, Populate leaves the document's root value as it was.
        return !result.IsError();
    }
};
} // namespace jsontext_detail

const JsonSerializerSettings& JsonTextUtility::Settings()
{
    // A function-local static is built once, even when threads arrive together.
    static const JsonSerializerSettings settings = []
    {
        JsonSerializerSettings s;
        s.typeNameHandling = 3;
        s.referenceLoopHandling = 2;
        s.preserveReferencesHandling = 1;
        return s;
    }();
    return settings;
}

const JsonSerializerSettings& JsonTextUtility::PlainSettings()
{
    static const JsonSerializerSettings settings;
    return settings;
}

void JsonTextUtility::Parse(System::String* text, JsonTextDocument& document)
{
    // Null becomes empty text, which fails as malformed; Deserialize filters out both beforehand.
    // The local copy may go at return because the reader does not parse in place and has the
    // document copy its strings.
    const std::string utf8 = text ? text->ToUtf8() : std::string();
    ParseUtf8(utf8.data(), utf8.size(), document);
}

void JsonTextUtility::ParseUtf8(const char* text, size_t length, JsonTextDocument& document)
{
    jsontext_detail::ExactNumberGenerator generator{text, length, {}};
    document.Populate(generator);
    if (generator.result.IsError())
    {
        // The offset counts UTF-8 bytes, not characters. A number the handler refused arrives here
        // too, as a termination error.
        std::string message = std::string("Malformed JSON at offset ") + std::to_string(generator.result.Offset()) +
                              ": " + rapidjson::GetParseError_En(generator.result.Code());
        ro2ded::RaiseFormatException(message.c_str());
    }
}
