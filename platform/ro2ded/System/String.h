#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/Object.h"

namespace System
{
// StringSplitOptions.
enum class StringSplitOptions : int32_t
{
    None = 0,
    RemoveEmptyEntries = 1,
};
void DefineClass(ro2ded::ClassBuilder<StringSplitOptions>& c);

// System.String: immutable UTF-16 text; the length (in UTF-16 units) at 16,
// the units from 20, followed by a terminating 0 unit. Comparison and case
// mapping are ordinal / invariant; numbers format with the invariant
// culture.
struct String : Object
{
    int32_t m_length;
    char16_t m_firstChar;

    int32_t get_Length() const { return m_length; }
    char16_t* GetChars() { return &m_firstChar; }
    const char16_t* GetChars() const { return &m_firstChar; }
    std::u16string_view View() const { return std::u16string_view(GetChars(), static_cast<size_t>(m_length)); }
    // IndexOutOfRangeException outside the text.
    char16_t get_Chars(int32_t index) const;
    // The UTF-8 form (lone surrogates encoded by themselves).
    std::string ToUtf8() const;

    // A new string from UTF-8 (lenient: malformed bytes become U+FFFD) or
    // UTF-16. A null text gives null.
    static String* New(const char* utf8);
    static String* New(const char* utf8, size_t byteCount);
    static String* New(std::string_view utf8) { return New(utf8.data(), utf8.size()); }
    static String* New(const char16_t* units, int32_t length);
    static String* New(std::u16string_view units) { return New(units.data(), static_cast<int32_t>(units.size())); }
    // A string of length units, zero-filled, to be written before it is shared.
    static String* Allocate(int32_t length);
    static String* Empty();

    static bool IsNullOrEmpty(String* value) { return value == nullptr || value->m_length == 0; }
    // Ordinal equality; either may be null.
    static bool Equals(String* a, String* b);
    using Object::Equals;
    // Ordinal comparison (UTF-16 unit by unit); null sorts first.
    static int32_t CompareOrdinal(String* a, String* b);
    // ignoreCase compares invariant upper-case forms.
    static int32_t Compare(String* a, String* b, bool ignoreCase = false);

    static String* Concat(String* a, String* b);
    static String* Concat(String* a, String* b, String* c);
    static String* Concat(String* a, String* b, String* c, String* d);
    // Concatenates the objects' ToString() (null as empty).
    static String* Concat(Object* a, Object* b);
    static String* Concat(ArrayOf<String*>* values);
    static String* Join(String* separator, ArrayOf<String*>* values);

    // Composite formatting: "{index[,alignment][:format]}", "{{" and "}}".
    // FormatException for a malformed format or an index outside the args.
    static String* Format(String* format, ArrayOf<Object*>* args);
    static String* Format(String* format, Object* arg0);
    static String* Format(String* format, Object* arg0, Object* arg1);
    static String* Format(String* format, Object* arg0, Object* arg1, Object* arg2);

    ArrayOf<String*>* Split(ArrayOf<char16_t>* separators, StringSplitOptions options = StringSplitOptions::None);
    ArrayOf<String*>* Split(char16_t separator, StringSplitOptions options = StringSplitOptions::None);
    String* Replace(String* oldValue, String* newValue);
    String* Replace(char16_t oldChar, char16_t newChar);
    int32_t IndexOf(char16_t value, int32_t startIndex = 0);
    int32_t IndexOf(String* value, int32_t startIndex = 0);
    int32_t LastIndexOf(char16_t value);
    bool Contains(String* value) { return IndexOf(value) >= 0; }
    bool StartsWith(String* value);
    bool EndsWith(String* value);
    String* Substring(int32_t startIndex);
    String* Substring(int32_t startIndex, int32_t length);
    String* ToUpperInvariant();
    String* ToLowerInvariant();
    String* ToUpper() { return ToUpperInvariant(); }
    String* ToLower() { return ToLowerInvariant(); }
    String* Trim();
    String* Insert(int32_t startIndex, String* value);
    String* Remove(int32_t startIndex, int32_t count);
    ArrayOf<char16_t>* ToCharArray();

    String* ToStringImpl() { return this; }
    bool EqualsImpl(Object* other);
    int32_t GetHashCodeImpl();

    static void DefineClass(ro2ded::ClassBuilder<String>& c);
};

// Invariant case mapping of one UTF-16 unit (Latin, Greek, Cyrillic and
// full-width Latin letters).
char16_t ToUpperInvariant(char16_t c);
char16_t ToLowerInvariant(char16_t c);
bool IsWhiteSpace(char16_t c);
} // namespace System

namespace ro2ded
{
// A string literal as a managed string, made once per literal:
//     list->Add("hello"_s);
template <size_t N> struct StringLiteral
{
    constexpr StringLiteral(const char (&text)[N])
    {
        for (size_t i = 0; i < N; ++i)
            chars[i] = text[i];
    }
    char chars[N];
};

System::String* InternLiteral(const char* utf8, size_t length);

namespace literals
{
template <StringLiteral S> System::String* operator""_s()
{
    static System::String* const value = InternLiteral(S.chars, sizeof(S.chars) - 1);
    return value;
}
} // namespace literals
using namespace literals;

// The managed string's UTF-8 text; null gives "".
std::string ToUtf8(System::String* value);
} // namespace ro2ded
