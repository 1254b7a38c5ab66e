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

// System.Text.Encoding with the encodings the engine's protocol code needs,
// UTF-8 (no byte-order mark) and US-ASCII (code page 20127, which turns
// every character above 127 into '?'), and those texts from elsewhere
// commonly come in: ISO-8859-1 (28591, '?' for a character above 255) and
// UTF-16 in either byte order (1200 little-endian, 1201 big-endian). The one
// named plain "utf-16" reads its byte order from a leading byte-order mark,
// which it drops (little-endian without one).
struct Encoding : Object
{
    int32_t m_codePage = 0;
    bool m_byOrderMark = false;

    static constexpr int32_t kUtf8CodePage = 65001;
    static constexpr int32_t kAsciiCodePage = 20127;
    static constexpr int32_t kLatin1CodePage = 28591;
    static constexpr int32_t kUtf16LeCodePage = 1200;
    static constexpr int32_t kUtf16BeCodePage = 1201;

    explicit Encoding(int32_t codePage, bool byOrderMark = false) : m_codePage(codePage), m_byOrderMark(byOrderMark) {}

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

// Text files as other programs write them: UTF-32 or UTF-16 in either byte
// order when the bytes start with that encoding's byte-order mark (dropped),
// UTF-8 otherwise (a UTF-8 mark dropped too). Malformed units read as U+FFFD.
String* DecodeByOrderMark(const uint8_t* bytes, size_t count);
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
