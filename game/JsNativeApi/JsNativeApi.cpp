/*
 * Carries calls from managed code to the jsb_ functions, converting strings and arrays on the way.
 * Strings going in become UTF-8 copies that live until the wrapper returns, and texts coming out
 * become new managed strings. Script buffers pass a length check first, and a refused one gives 0
 * without reaching the engine.
 */
#include "game/JsNativeApi/JsNativeApi.h"

#include <cstring>
#include <string>
#include <vector>

#include "gamebase/GameLog/GameLog.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"

namespace jsnativeapi_detail
{
// A string argument as a NUL-terminated UTF-8 copy for the length of one
// call; null passes a null pointer.
class Utf8Arg
{
public:
    // Null is remembered apart from the text, so an empty string still arrives as a pointer to ""
    // and not as null.
    explicit Utf8Arg(System::String* value) : m_Null(value == nullptr)
    {
        if (value)
            m_Text = value->ToUtf8();
    }
    // The pointer belongs to this object, which is why callers keep it in a named local across the
    // engine call.
    const char* get() const { return m_Null ? nullptr : m_Text.c_str(); }

private:
    bool m_Null;
    std::string m_Text;
};

// Null stays null, while an empty text becomes an empty string.
System::String* FromUtf8(const char* text)
{
    return text ? System::String::New(text) : nullptr;
}

// The byte count a script buffer may pass: never more than the array holds.
const uint8_t* CheckedBytes(System::ArrayOf<uint8_t>* bytes, int32_t length, const char* what)
{
    // A null buffer is refused without a log entry, unlike a bad length.
    if (!bytes)
        return nullptr;
    // For an array of 10 bytes, 0 to 10 pass, while -1 and 11 are logged and refused.
    if (length < 0 || length > bytes->get_Length())
    {
        std::string message = std::string(what) + ": the length " + std::to_string(length) +
                              " does not fit the buffer of " + std::to_string(bytes->get_Length()) + " bytes.";
        GameLog::LogError(System::String::New(message.c_str()));
        return nullptr;
    }
    // Points into the array itself; nothing is copied.
    return bytes->Data();
}
} // namespace jsnativeapi_detail

void JsNativeApi::ReportError(System::String* text)
{
    jsnativeapi_detail::Utf8Arg arg(text);
    jsb_ReportError(arg.get());
}

System::String* JsNativeApi::GetErrorFileName(intptr_t report)
{
    return jsnativeapi_detail::FromUtf8(reinterpret_cast<const char*>(GetErrorFileNamePtr(report)));
}

// Builds two parallel lists: texts owns the strings and pointers refers to them, so the pointers
// are good only while this object lives.
JsDebuggerDirectories::JsDebuggerDirectories(System::ArrayOf<System::String*>* directories, uint32_t requested)
{
    // Marshalled from the array's own length.
    const int32_t length = directories ? directories->get_Length() : 0;
    texts.reserve(size_t(length));
    // A null entry still takes an empty slot, so that index i means the same directory in both
    // lists.
    for (int32_t i = 0; i < length; ++i)
        texts.push_back((*directories)[i] ? (*directories)[i]->ToUtf8() : std::string());
    // Runs only once texts is complete, because a vector that grows moves its strings and would
    // leave earlier c_str() pointers dangling.
    for (int32_t i = 0; i < length; ++i)
        pointers.push_back((*directories)[i] ? texts[size_t(i)].c_str() : nullptr);
    // The closing null is not part of count, and it gives even an empty array a valid pointer to
    // pass.
    pointers.push_back(nullptr);
    // With 3 directories, a request for 5 gives 3 and a request for 2 gives 2; a null array gives
    // 0.
    count = requested < uint32_t(length) ? requested : uint32_t(length);
}

void JsNativeApi::EnableDebugger(System::ArrayOf<System::String*>* directories, uint32_t count, int32_t port)
{
    JsDebuggerDirectories list(directories, count);
    // A null array is passed on as null, not as a list holding only the closing null.
    jsb_EnableDebugger(directories ? list.pointers.data() : nullptr, list.count, port);
}

System::String* JsNativeApi::GetString(int32_t mode)
{
    return jsnativeapi_detail::FromUtf8(reinterpret_cast<const char*>(GetStringPtr(mode)));
}

System::String* JsNativeApi::GetTypeName(int32_t mode)
{
    return jsnativeapi_detail::FromUtf8(jsb_GetTypeName(mode));
}

void JsNativeApi::SetStringObject(int32_t mode, System::Object* value)
{
    System::String* text = nullptr;
    // Null skips the cast and is set as a null text.
    if (value)
        text = ro2ded::Cast<System::String>(value);
    SetString(mode, text);
}

System::String* JsNativeApi::GetNativeArgString(intptr_t valueArray, int32_t index)
{
    const char* text = reinterpret_cast<const char*>(GetNativeArgStringPtr(valueArray, index));
    // Unlike GetString, which passes null on, this logs the missing text and hands the native call
    // an empty string.
    if (!text)
    {
        GameLog::LogError(System::String::New("A script passed no text where a native call needs one."));
        return System::String::Empty();
    }
    return System::String::New(text);
}

void JsNativeApi::GetProperty(int32_t objectId, System::String* name)
{
    jsnativeapi_detail::Utf8Arg arg(name);
    // Only fetches the value; a separate getter reads it afterwards.
    jsb_GetProperty(objectId, arg.get());
}

int32_t JsNativeApi::SetProperty(int32_t objectId, System::String* name, int32_t valueId)
{
    jsnativeapi_detail::Utf8Arg arg(name);
    return jsb_SetProperty(objectId, arg.get(), valueId);
}

int32_t JsNativeApi::GetFunctionProperty(int32_t objectId, System::String* name)
{
    jsnativeapi_detail::Utf8Arg arg(name);
    return jsb_GetFunctionProperty(objectId, arg.get());
}

int32_t JsNativeApi::CreateJsObject(System::String* classPath)
{
    jsnativeapi_detail::Utf8Arg arg(classPath);
    return jsb_CreateJsObject(arg.get());
}

int32_t JsNativeApi::CreateJsObjectViaCtor(System::String* className)
{
    jsnativeapi_detail::Utf8Arg arg(className);
    return jsb_CreateJsObjectViaCtor(arg.get());
}

int32_t JsNativeApi::EvaluateScript(System::ArrayOf<uint8_t>* bytes, int32_t length, System::String* fileName)
{
    const uint8_t* data = jsnativeapi_detail::CheckedBytes(bytes, length, "EvaluateScript");
    // Returns before the file name is converted or the engine is called.
    if (!data)
        return 0;
    jsnativeapi_detail::Utf8Arg file(fileName);
    // The length goes along with the data, so the buffer may be longer than the script.
    return jsb_EvaluateScript(reinterpret_cast<const char*>(data), length, file.get());
}

int32_t JsNativeApi::ExecuteBytecode(System::ArrayOf<uint8_t>* bytes, int32_t length, System::String* fileName)
{
    const uint8_t* data = jsnativeapi_detail::CheckedBytes(bytes, length, "ExecuteBytecode");
    // The same refusal as for source text: 0, with the engine left untouched.
    if (!data)
        return 0;
    jsnativeapi_detail::Utf8Arg file(fileName);
    return jsb_ExecuteBytecode(data, length, file.get());
}
