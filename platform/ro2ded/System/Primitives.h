#pragma once

#include <cstdint>
#include <limits>

#include "platform/ro2ded/System/Object.h"

// The primitive value types. Their C++ values are the plain C++ types
// (int32_t is System.Int32, float is System.Single ...); the structs below
// carry their managed methods and wrap the value (the class builder accepts
// a same-sized wrapper as the body of a primitive).

namespace System
{
struct String;

template <typename V> struct PrimitiveBody
{
    V m_value;

    // Invariant text: "True"/"False", the character, or the number with the
    // general format.
    String* ToString();
    String* ToString(String* format);
    bool Equals(Object* other);
    int32_t GetHashCode();
};

struct Boolean : PrimitiveBody<bool>
{
    // "True"/"False", any case, blanks around; FormatException otherwise.
    static bool Parse(String* text);
    static bool TryParse(String* text, bool& result);
};
struct Char : PrimitiveBody<char16_t>
{
    static bool IsWhiteSpace(char16_t c);
    static bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
    static bool IsLetter(char16_t c);
    static char16_t ToUpperInvariant(char16_t c);
    static char16_t ToLowerInvariant(char16_t c);
};

// Parse raises FormatException for text that is not a number and
// OverflowException for one outside the type; TryParse answers false.
#define RO2DED_NUMBER_BODY(NAME, TYPE)                                                                                 \
    struct NAME : PrimitiveBody<TYPE>                                                                                  \
    {                                                                                                                  \
        static TYPE Parse(String* text);                                                                               \
        static bool TryParse(String* text, TYPE& result);                                                              \
        static constexpr TYPE MinValue = std::numeric_limits<TYPE>::lowest();                                          \
        static constexpr TYPE MaxValue = std::numeric_limits<TYPE>::max();                                             \
    };
RO2DED_NUMBER_BODY(SByte, int8_t)
RO2DED_NUMBER_BODY(Byte, uint8_t)
RO2DED_NUMBER_BODY(Int16, int16_t)
RO2DED_NUMBER_BODY(UInt16, uint16_t)
RO2DED_NUMBER_BODY(Int32, int32_t)
RO2DED_NUMBER_BODY(UInt32, uint32_t)
RO2DED_NUMBER_BODY(Int64, int64_t)
RO2DED_NUMBER_BODY(UInt64, uint64_t)
RO2DED_NUMBER_BODY(Single, float)
RO2DED_NUMBER_BODY(Double, double)
#undef RO2DED_NUMBER_BODY

// Text of a number in a format, as boxed ToString(format) gives it.
String* FormatNumber(const Ro2DedObject* boxedNumber, String* format);
} // namespace System
