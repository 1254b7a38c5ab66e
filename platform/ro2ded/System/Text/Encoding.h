#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/Exception.h"

namespace System
{
struct String;
}

namespace System::Text
{
// Raised by the strict UTF-8 decoder on bytes that are not UTF-8.
struct DecoderFallbackException : ArgumentException
{
    DecoderFallbackException();
    explicit DecoderFallbackException(String* message) : ArgumentException(message) {}
    static void DefineClass(ro2ded::ClassBuilder<DecoderFallbackException>& c);
};

// UTF-8 without byte-order mark. Encoding replaces a lone surrogate with
// U+FFFD; strict decoding refuses malformed, overlong and surrogate forms.
struct Utf8
{
    static std::string Encode(String* text);
    static ArrayOf<uint8_t>* GetBytes(String* text);
    // DecoderFallbackException on invalid bytes.
    static String* DecodeStrict(const uint8_t* bytes, size_t count);
    static bool IsValid(const uint8_t* bytes, size_t count);
};
} // namespace System::Text

namespace System
{
// Base64 of RFC 4648 (standard alphabet, padded).
struct Convert
{
    static String* ToBase64String(ArrayOf<uint8_t>* bytes);
    // FormatException for text that is not Base64; white space is skipped.
    static ArrayOf<uint8_t>* FromBase64String(String* text);
    static void DefineClass(ro2ded::ClassBuilder<Convert>& c);
};
} // namespace System
