/*
 * Gives the boxed and unboxed primitive types their text, parsing, equality and hash, and
 * registers each one as a runtime class. Formatting and parsing go through small templates that
 * pick the floating-point, signed or unsigned routine at compile time, so the ten number types
 * share one path. Parse and TryParse use the same ParseValue and differ in what they do with its
 * status. The class definitions at the end bind these bodies to the plain C++ types.
 */
#include "platform/ro2ded/System/Primitives.h"

#include <cmath>
#include <string>

#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/System/NumberFormatter.h"
#include "platform/ro2ded/System/String.h"

namespace System
{
using namespace ro2ded::literals;

namespace
{
constexpr const char* kBadNumberText = "Input string was not in a correct format.";

// The branch is chosen at compile time from V, and integers pass their width in bits along: int8_t
// gives 8, uint64_t gives 64. bool and char16_t never get here, since PrimitiveBody::ToString
// answers for them first.
template <typename V> bool FormatValue(V value, std::string_view format, std::string& out)
{
    if constexpr (std::is_same_v<V, float> || std::is_same_v<V, double>)
        return ro2ded::FormatFloatingPoint(value, std::is_same_v<V, float>, format, out);
    else if constexpr (std::is_signed_v<V>)
        return ro2ded::FormatSigned(value, static_cast<int>(sizeof(V) * 8), format, out);
    else
        return ro2ded::FormatUnsigned(value, static_cast<int>(sizeof(V) * 8), format, out);
}

// A null format is treated like an empty one. A format that the formatter refuses becomes a
// FormatException instead of partial text.
template <typename V> String* FormatToString(V value, String* format)
{
    std::string formatText = format != nullptr ? format->ToUtf8() : std::string();
    std::string text;
    if (!FormatValue(value, formatText, text))
        ro2ded::RaiseFormatException("Format specifier was invalid.");
    return String::New(text.c_str());
}

[[noreturn]] void RaiseOverflowFor(const char* typeName)
{
    std::string message = std::string("Value was either too large or too small for ") + typeName + ".";
    ro2ded::RaiseOverflowException(message.c_str());
}

// Reads into the widest type of the kind, with the limits of V passed to the parser, and then
// narrows. For uint8_t the parser gets 255 as its maximum, so the range check comes before the
// cast. The result is written whatever the status, so callers must look at the status first. The
// text must not be null.
template <typename V> ro2ded::NumberParseResult ParseValue(String* text, V& result)
{
    if constexpr (std::is_same_v<V, float> || std::is_same_v<V, double>)
    {
        double value = 0;
        ro2ded::NumberParseResult status = ro2ded::ParseFloatingPoint(text->View(), std::is_same_v<V, float>, value);
        result = static_cast<V>(value);
        return status;
    }
    else if constexpr (std::is_signed_v<V>)
    {
        int64_t value = 0;
        ro2ded::NumberParseResult status =
            ro2ded::ParseSigned(text->View(), std::numeric_limits<V>::lowest(), std::numeric_limits<V>::max(), value);
        result = static_cast<V>(value);
        return status;
    }
    else
    {
        uint64_t value = 0;
        ro2ded::NumberParseResult status = ro2ded::ParseUnsigned(text->View(), std::numeric_limits<V>::max(), value);
        result = static_cast<V>(value);
        return status;
    }
}

template <typename V> V ParseOrRaise(String* text, const char* typeName)
{
    if (text == nullptr)
        ro2ded::RaiseArgumentNullException("s");
    V result{};
    // The failing cases have no break because the raise calls do not return; Ok is the one status
    // that hands back a value.
    switch (ParseValue(text, result))
    {
    case ro2ded::NumberParseResult::Ok:
        return result;
    case ro2ded::NumberParseResult::Format:
        ro2ded::RaiseFormatException(kBadNumberText);
    case ro2ded::NumberParseResult::Overflow:
        RaiseOverflowFor(typeName);
    }
    return result;
}

template <typename V> bool TryParseValue(String* text, V& result)
{
    // Parsing goes into a local because ParseValue stores a value even when it fails. The caller
    // sees either a fully accepted number or zero, and null text counts as a failure, not an
    // exception.
    V value{};
    if (text == nullptr || ParseValue(text, value) != ro2ded::NumberParseResult::Ok)
    {
        result = V{};
        return false;
    }
    result = value;
    return true;
}
} // namespace

template <typename V> String* PrimitiveBody<V>::ToString()
{
    if constexpr (std::is_same_v<V, bool>)
        return m_value ? "True"_s : "False"_s;
    else if constexpr (std::is_same_v<V, char16_t>)
        return String::New(&m_value, 1);
    else
        return FormatToString(m_value, nullptr);
}

// Booleans and characters have no formats, so theirs is ignored without being checked.
template <typename V> String* PrimitiveBody<V>::ToString(String* format)
{
    if constexpr (std::is_same_v<V, bool> || std::is_same_v<V, char16_t>)
        return ToString();
    else
        return FormatToString(m_value, format);
}

// Equality needs the exact same class: a boxed int64_t 5 does not equal an int32_t 5. The class
// test also has to come first because it makes the cast of the boxed data valid.
template <typename V> bool PrimitiveBody<V>::Equals(Object* other)
{
    if (other == nullptr || other->klass != ro2ded::ClassOf<V>())
        return false;
    V theirs = *static_cast<V*>(ro2ded::ValueData(other));
    // NaN equals NaN here, unlike with the C++ operator, so that a value always equals its own
    // boxed copy.
    if constexpr (std::is_floating_point_v<V>)
        return m_value == theirs || (std::isnan(m_value) && std::isnan(theirs));
    else
        return m_value == theirs;
}

// Values that Equals treats as the same need the same hash, so a change to either method has to be
// checked against the other.
template <typename V> int32_t PrimitiveBody<V>::GetHashCode()
{
    return ro2ded::ValueHash(m_value);
}

// The template bodies live in this source file, so each primitive has to be instantiated here for
// other files to link against it.
template struct PrimitiveBody<bool>;
template struct PrimitiveBody<char16_t>;
template struct PrimitiveBody<int8_t>;
template struct PrimitiveBody<uint8_t>;
template struct PrimitiveBody<int16_t>;
template struct PrimitiveBody<uint16_t>;
template struct PrimitiveBody<int32_t>;
template struct PrimitiveBody<uint32_t>;
template struct PrimitiveBody<int64_t>;
template struct PrimitiveBody<uint64_t>;
template struct PrimitiveBody<float>;
template struct PrimitiveBody<double>;

bool Boolean::Parse(String* text)
{
    bool result = false;
    // Tested before TryParse, which answers false for null and would turn this case into a
    // FormatException.
    if (text == nullptr)
        ro2ded::RaiseArgumentNullException("value");
    if (!TryParse(text, result))
        ro2ded::RaiseFormatException("String was not recognized as a valid Boolean.");
    return result;
}

// The return value tells whether the text was recognised, and result carries the boolean. " FALSE
// " returns true with result false, while "1" returns false.
bool Boolean::TryParse(String* text, bool& result)
{
    result = false;
    if (text == nullptr)
        return false;
    String* trimmed = text->Trim();
    if (String::Compare(trimmed, "True"_s, true) == 0)
    {
        result = true;
        return true;
    }
    return String::Compare(trimmed, "False"_s, true) == 0;
}

bool Char::IsWhiteSpace(char16_t c)
{
    // The qualifier selects the free function in the namespace; the bare name would find this
    // member and recurse without end.
    return System::IsWhiteSpace(c);
}

// A character with distinct upper and lower forms is a letter. Scripts without case need the
// explicit ranges: CJK ideographs, Hiragana with Katakana, and Hangul syllables.
bool Char::IsLetter(char16_t c)
{
    return System::ToUpperInvariant(c) != System::ToLowerInvariant(c) || (c >= 0x4E00 && c <= 0x9FFF) ||
           (c >= 0x3040 && c <= 0x30FF) || (c >= 0xAC00 && c <= 0xD7A3);
}

char16_t Char::ToUpperInvariant(char16_t c)
{
    return System::ToUpperInvariant(c);
}

char16_t Char::ToLowerInvariant(char16_t c)
{
    return System::ToLowerInvariant(c);
}

// Defines the Parse and TryParse pair of one number type. The stringized NAME ends up in the
// overflow message, so Byte yields "too small for Byte."
#define RO2DED_NUMBER_PARSE(NAME, TYPE)                                                                                \
    TYPE NAME::Parse(String* text)                                                                                     \
    {                                                                                                                  \
        return ParseOrRaise<TYPE>(text, #NAME);                                                                        \
    }                                                                                                                  \
    bool NAME::TryParse(String* text, TYPE& result)                                                                    \
    {                                                                                                                  \
        return TryParseValue<TYPE>(text, result);                                                                      \
    }
RO2DED_NUMBER_PARSE(SByte, int8_t)
RO2DED_NUMBER_PARSE(Byte, uint8_t)
RO2DED_NUMBER_PARSE(Int16, int16_t)
RO2DED_NUMBER_PARSE(UInt16, uint16_t)
RO2DED_NUMBER_PARSE(Int32, int32_t)
RO2DED_NUMBER_PARSE(UInt32, uint32_t)
RO2DED_NUMBER_PARSE(Int64, int64_t)
RO2DED_NUMBER_PARSE(UInt64, uint64_t)
RO2DED_NUMBER_PARSE(Single, float)
RO2DED_NUMBER_PARSE(Double, double)
#undef RO2DED_NUMBER_PARSE

String* FormatNumber(const Ro2DedObject* boxed, String* format)
{
    // Must precede the read of klass below.
    ro2ded::NullCheck(boxed);
    const RuntimeClass* klass = boxed->klass;
    void* data = ro2ded::ValueData(const_cast<Ro2DedObject*>(boxed));
// Views the boxed bytes as PrimitiveBody, which holds nothing but the value, and so calls the
// formatting ToString without unboxing.
#define RO2DED_FORMAT_CASE(TYPE)                                                                                       \
    if (klass == ro2ded::ClassOf<TYPE>())                                                                              \
        return static_cast<PrimitiveBody<TYPE>*>(data)->ToString(format);
    // A class matches at most one case, so their order does not affect the result. An object that
    // matches none, such as a boxed bool, gets its virtual ToString and the format is dropped.
    RO2DED_FORMAT_CASE(int32_t)
    RO2DED_FORMAT_CASE(float)
    RO2DED_FORMAT_CASE(double)
    RO2DED_FORMAT_CASE(int64_t)
    RO2DED_FORMAT_CASE(uint32_t)
    RO2DED_FORMAT_CASE(uint64_t)
    RO2DED_FORMAT_CASE(int16_t)
    RO2DED_FORMAT_CASE(uint16_t)
    RO2DED_FORMAT_CASE(int8_t)
    RO2DED_FORMAT_CASE(uint8_t)
#undef RO2DED_FORMAT_CASE
    return static_cast<Object*>(const_cast<Ro2DedObject*>(boxed))->ToString();
}
} // namespace System

namespace ro2ded
{
namespace
{
// Registers what all primitives share. ToString is overloaded, so the casts choose: the version
// without parameters fills the virtual slot, and the one taking a format becomes an ordinary
// method. The builder is returned so that callers can chain their own methods.
template <typename Body, typename V> ClassBuilder<V>& DefinePrimitive(ClassBuilder<V>& c, const char* name)
{
    typedef System::PrimitiveBody<V> Base;
    c.Name("mscorlib.dll", "System", name);
    c.AddFlags(kClassPrimitive | kClassSealed);
    c.Override(System::Object::ToStringSlot, static_cast<System::String* (Base::*)()>(&Base::ToString))
        .Override(System::Object::EqualsSlot, &Base::Equals)
        .Override(System::Object::GetHashCodeSlot, &Base::GetHashCode)
        .Method("ToString", static_cast<System::String* (Base::*)(System::String*)>(&Base::ToString));
    return c;
}

template <typename Body, typename V> void DefineNumber(ClassBuilder<V>& c, const char* name)
{
    DefinePrimitive<Body>(c, name).Method("Parse", &Body::Parse).Method("TryParse", &Body::TryParse);
}
} // namespace

void DefineClass(ClassBuilder<bool>& c)
{
    DefinePrimitive<System::Boolean>(c, "Boolean")
        .Method("Parse", &System::Boolean::Parse)
        .Method("TryParse", &System::Boolean::TryParse);
}

// Char gets classification and case methods and, unlike the other primitives, no Parse.
void DefineClass(ClassBuilder<char16_t>& c)
{
    DefinePrimitive<System::Char>(c, "Char")
        .Method("IsWhiteSpace", &System::Char::IsWhiteSpace)
        .Method("IsDigit", &System::Char::IsDigit)
        .Method("IsLetter", &System::Char::IsLetter)
        .Method("ToUpperInvariant", &System::Char::ToUpperInvariant)
        .Method("ToLowerInvariant", &System::Char::ToLowerInvariant);
}

// From here on the builder is typed by the plain C++ type, while the static methods come from the
// wrapper struct of the same size.
void DefineClass(ClassBuilder<int8_t>& c)
{
    DefineNumber<System::SByte>(c, "SByte");
}
void DefineClass(ClassBuilder<uint8_t>& c)
{
    DefineNumber<System::Byte>(c, "Byte");
}
void DefineClass(ClassBuilder<int16_t>& c)
{
    DefineNumber<System::Int16>(c, "Int16");
}
void DefineClass(ClassBuilder<uint16_t>& c)
{
    DefineNumber<System::UInt16>(c, "UInt16");
}
void DefineClass(ClassBuilder<int32_t>& c)
{
    DefineNumber<System::Int32>(c, "Int32");
}
void DefineClass(ClassBuilder<uint32_t>& c)
{
    DefineNumber<System::UInt32>(c, "UInt32");
}
void DefineClass(ClassBuilder<int64_t>& c)
{
    DefineNumber<System::Int64>(c, "Int64");
}
void DefineClass(ClassBuilder<uint64_t>& c)
{
    DefineNumber<System::UInt64>(c, "UInt64");
}
void DefineClass(ClassBuilder<float>& c)
{
    DefineNumber<System::Single>(c, "Single");
}
void DefineClass(ClassBuilder<double>& c)
{
    DefineNumber<System::Double>(c, "Double");
}
} // namespace ro2ded
