#pragma once

#include <string>
#include <vector>

#include "Runtime/core/Types.h"

// One object held by the user-defaults store: a number carrying its type code
// (the first character of its objC type: "c" bool/char, "C", "i", "I", "s",
// "S", "l", "L", "q", "Q", "f", "d"), a string, or a list of strings.
class NSDefaultsValue
{
public:
    enum Kind
    {
        kNumber,
        kString,
        kStringArray
    };

    NSDefaultsValue() : m_Kind(kNumber), m_TypeCode('q'), m_Integer(0) {}

    static NSDefaultsValue Bool(bool value);
    // A signed integer of the given code ('c', 'i', 's', 'l' or 'q').
    static NSDefaultsValue Integer(SInt64 value, char typeCode = 'q');
    // An unsigned integer of the given code ('C', 'I', 'S', 'L' or 'Q').
    static NSDefaultsValue Unsigned(UInt64 value, char typeCode = 'Q');
    static NSDefaultsValue Float(float value);
    static NSDefaultsValue Double(double value);
    static NSDefaultsValue String(const std::string& text);
    static NSDefaultsValue StringArray(const std::vector<std::string>& items);

    bool isNumber() const { return m_Kind == kNumber; }
    bool isString() const { return m_Kind == kString; }
    bool isStringArray() const { return m_Kind == kStringArray; }

    // The number's type code; 0 for strings and lists.
    char typeCode() const { return m_Kind == kNumber ? m_TypeCode : 0; }
    bool isFloatingPoint() const { return m_Kind == kNumber && (m_TypeCode == 'f' || m_TypeCode == 'd'); }
    bool isUnsigned() const;

    // Conversions as a number answers them: integers are truncated to the
    // requested width (two's complement), floating values are converted.
    SInt32 intValue() const { return (SInt32)longLongValue(); }
    SInt64 longLongValue() const;
    UInt64 unsignedLongLongValue() const;
    double doubleValue() const;
    float floatValue() const { return (float)doubleValue(); }

    const std::string& stringValue() const { return m_Text; }
    const std::vector<std::string>& stringArrayValue() const { return m_Items; }

private:
    Kind m_Kind;
    char m_TypeCode;
    union
    {
        SInt64 m_Integer;
        UInt64 m_Unsigned;
        double m_Double;
    };
    std::string m_Text;
    std::vector<std::string> m_Items;
};
