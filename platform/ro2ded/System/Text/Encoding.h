#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/Exception.h"
#include "platform/ro2ded/System/Object.h"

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

// System.Text.Encoding with the two encodings the engine's protocol code
// needs: UTF-8 (no byte-order mark) and US-ASCII (code page 20127, which
// turns every character above 127 into '?').
struct Encoding : Object
{
    int32_t m_codePage = 0;

    static constexpr int32_t kUtf8CodePage = 65001;
    static constexpr int32_t kAsciiCodePage = 20127;

    explicit Encoding(int32_t codePage) : m_codePage(codePage) {}

    static Encoding* get_UTF8();
    static Encoding* get_ASCII();
    // By web name or an alias, without regard to case; ArgumentException for
    // a name this runtime does not know.
    static Encoding* GetEncoding(String* name);

    int32_t get_CodePage() const { return m_codePage; }
    String* get_WebName();
    String* get_HeaderName() { return get_WebName(); }
    // A null argument raises ArgumentNullException.
    ArrayOf<uint8_t>* GetBytes(String* s);
    String* GetString(ArrayOf<uint8_t>* bytes);
    String* GetString(const uint8_t* bytes, int32_t count);

    static void DefineClass(ro2ded::ClassBuilder<Encoding>& c);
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
