#pragma once

#include <charconv>
#include <cstdint>
#include <string_view>

#include "platform/ro2ded/System/String.h"

// Whether name reads prefix followed by number: path rebuilds name every
// point and key by its place, and a name already right is kept rather than
// made again (a rebuild after one add would otherwise allocate two names for
// each of the path's points and keys).
inline bool IsNumberedName(System::String* name, System::String* prefix, int32_t number)
{
    char digits[16];
    const auto made = std::to_chars(digits, digits + sizeof(digits), number);
    const size_t count = static_cast<size_t>(made.ptr - digits);
    if (name == nullptr || prefix == nullptr ||
        static_cast<size_t>(name->get_Length()) != static_cast<size_t>(prefix->get_Length()) + count)
        return false;
    const std::u16string_view chars(name->GetChars(), static_cast<size_t>(name->get_Length()));
    const std::u16string_view lead(prefix->GetChars(), static_cast<size_t>(prefix->get_Length()));
    if (chars.substr(0, lead.size()) != lead)
        return false;
    for (size_t i = 0; i < count; ++i)
        if (chars[lead.size() + i] != static_cast<char16_t>(digits[i]))
            return false;
    return true;
}
