#pragma once

// The small conversions the loader's files share: text to and from managed
// strings, and whether an engine object is still there.

#include <string>

#include "managed/engine/Object.h"
#include "platform/ro2ded/System/String.h"

namespace loader_text
{
inline System::String* S(const std::string& text)
{
    return System::String::New(text);
}

// A null string reads as the empty text.
inline std::string U(System::String* text)
{
    return ro2ded::ToUtf8(text);
}

inline bool Live(DazazEngine::Object* object)
{
    return DazazEngine::Object::ObjectToBool(object);
}

// An object's name for a message: "null" for none or a destroyed one.
inline std::string NameOf(DazazEngine::Object* object)
{
    if (!Live(object))
        return "null";
    return U(object->get_name());
}
} // namespace loader_text
