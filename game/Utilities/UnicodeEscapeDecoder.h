#pragma once

#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/Object.h"

namespace System
{
struct String;
}

// Decodes the backslash-u escapes of the web text service's replies (four
// hex digits, one UTF-16 code unit). Malformed escapes are copied through
// behind the fallback text; no exception reaches the caller.
struct UnicodeEscapeDecoder : System::Object
{
    static constexpr const char* kFallbackText = "\\u";
    static constexpr const char* kNotHexMessage = "Not a hexadecimal escape.";

    // A null text raises NullReferenceException.
    static System::String* Decode(System::String* text);
    // Four hex digits as one big-endian UTF-16 code unit; anything else
    // raises Exception.
    static System::String* HexToText(System::ArrayOf<char16_t>* digits);

    static void DefineClass(ro2ded::ClassBuilder<UnicodeEscapeDecoder>& c);
};
