#include "game/JsonText/JsonTextUtility.h"

#include <rapidjson/error/en.h>

#include <string>

namespace jsontext_detail
{
void RaiseMismatch(const char* expected)
{
    ro2ded::RaiseFormatException((std::string("JSON value is not ") + expected + ".").c_str());
}

System::String* ReadString(const rapidjson::Value& v)
{
    if (v.IsNull())
        return nullptr;
    if (!v.IsString())
        RaiseMismatch("a string");
    return System::String::New(v.GetString(), v.GetStringLength());
}
} // namespace jsontext_detail

const JsonSerializerSettings& JsonTextUtility::Settings()
{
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

void JsonTextUtility::Parse(System::String* text, rapidjson::Document& document)
{
    std::string utf8 = text ? text->ToUtf8() : std::string();
    // Iterative: nesting depth in the text must not decide the stack depth.
    document.Parse<rapidjson::kParseIterativeFlag>(utf8.data(), utf8.size());
    if (document.HasParseError())
    {
        std::string message = std::string("Malformed JSON at offset ") + std::to_string(document.GetErrorOffset()) +
                              ": " + rapidjson::GetParseError_En(document.GetParseError());
        ro2ded::RaiseFormatException(message.c_str());
    }
}
