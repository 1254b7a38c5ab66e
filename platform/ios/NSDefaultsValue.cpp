/*
 * Builds tagged values and converts the numeric ones. A factory sets the type code together with
 * the union member that belongs to it, and the conversions choose the member by that code, so the
 * two must change together. Integers are cut to their code's width when stored, not when read.
 */
#include "platform/ios/NSDefaultsValue.h"

NSDefaultsValue NSDefaultsValue::Bool(bool value)
{
    NSDefaultsValue v;
    v.m_TypeCode = 'c';
    v.m_Integer = value ? 1 : 0;
    return v;
}

NSDefaultsValue NSDefaultsValue::Integer(SInt64 value, char typeCode)
{
    NSDefaultsValue v;
    switch (typeCode)
    {
    case 'c':
        // The value wraps to the width of its code: 300 as 'c' is stored as 44.
        value = (SInt8)value;
        break;
    case 's':
        value = (SInt16)value;
        break;
    case 'i':
        value = (SInt32)value;
        break;
    case 'l':
    case 'q':
        break;
    default:
        // An unknown code keeps the full 64-bit value under the label 'q'.
        typeCode = 'q';
        break;
    }
    v.m_TypeCode = typeCode;
    v.m_Integer = value;
    return v;
}

NSDefaultsValue NSDefaultsValue::Unsigned(UInt64 value, char typeCode)
{
    NSDefaultsValue v;
    switch (typeCode)
    {
    case 'C':
        value = (UInt8)value;
        break;
    case 'S':
        // 70000 as 'S' is stored as 4464.
        value = (UInt16)value;
        break;
    case 'I':
        value = (UInt32)value;
        break;
    case 'L':
    case 'Q':
        break;
    default:
        typeCode = 'Q';
        break;
    }
    v.m_TypeCode = typeCode;
    v.m_Unsigned = value;
    return v;
}

NSDefaultsValue NSDefaultsValue::Float(float value)
{
    NSDefaultsValue v;
    v.m_TypeCode = 'f';
    v.m_Double = value;
    return v;
}

NSDefaultsValue NSDefaultsValue::Double(double value)
{
    NSDefaultsValue v;
    v.m_TypeCode = 'd';
    v.m_Double = value;
    return v;
}

NSDefaultsValue NSDefaultsValue::String(const std::string& text)
{
    NSDefaultsValue v;
    v.m_Kind = kString;
    v.m_Text = text;
    return v;
}

NSDefaultsValue NSDefaultsValue::StringArray(const std::vector<std::string>& items)
{
    NSDefaultsValue v;
    v.m_Kind = kStringArray;
    v.m_Items = items;
    return v;
}

bool NSDefaultsValue::isUnsigned() const
{
    return m_Kind == kNumber &&
           (m_TypeCode == 'C' || m_TypeCode == 'I' || m_TypeCode == 'S' || m_TypeCode == 'L' || m_TypeCode == 'Q');
}

SInt64 NSDefaultsValue::longLongValue() const
{
    if (m_Kind != kNumber)
        return 0;
    if (isFloatingPoint())
        return (SInt64)m_Double;
    // Unsigned numbers share these 64 bits, so the largest UInt64 reads as -1 here.
    return m_Integer;
}

UInt64 NSDefaultsValue::unsignedLongLongValue() const
{
    if (m_Kind != kNumber)
        return 0;
    if (isFloatingPoint())
        return (UInt64)m_Double;
    return m_Unsigned;
}

double NSDefaultsValue::doubleValue() const
{
    if (m_Kind != kNumber)
        return 0.0;
    if (isFloatingPoint())
        return m_Double;
    // Signedness decides the result: with all bits set, the answer is about 1.8e19 for 'Q' but
    // -1.0 for 'q'.
    return isUnsigned() ? (double)m_Unsigned : (double)m_Integer;
}
