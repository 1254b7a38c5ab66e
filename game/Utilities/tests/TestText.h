#pragma once

// Managed text and bytes as the utilities' tests write and read them.

#include <cstdint>
#include <string>

#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/String.h"

namespace utilities_test_text
{
// The string as UTF-8; "<null>" for none, so a missing value shows.
inline std::string U(System::String* s)
{
    return s == nullptr ? "<null>" : s->ToUtf8();
}

// The text's bytes as a managed byte array.
inline System::ArrayOf<uint8_t>* B(const std::string& text)
{
    auto* array = System::ArrayOf<uint8_t>::New(static_cast<int32_t>(text.size()));
    for (size_t i = 0; i < text.size(); ++i)
        array->Data()[i] = static_cast<uint8_t>(text[i]);
    return array;
}
} // namespace utilities_test_text
