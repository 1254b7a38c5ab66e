#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/core/Types.h"

class NSPlistObject;
typedef std::shared_ptr<NSPlistObject> NSPlistRef;

// A property-list object as the platform hands them around: a dictionary
// (entries kept in insertion order, which is also its enumeration order;
// keys are objects, normally strings), an array, a string (UTF-8), data, a
// date (seconds since the reference date 2001-01-01 00:00:00 UTC) or a number
// that remembers its type encoding ("c" bool, "i" int, "q" long long, "f"
// float, "d" double, "S" unsigned short, ...). Objects are shared; the
// mutating calls act on the one object every holder sees.
class NSPlistObject
{
public:
    enum Kind
    {
        kDictionary,
        kArray,
        kString,
        kData,
        kDate,
        kNumber
    };

    static NSPlistRef Dictionary();
    static NSPlistRef Array();
    static NSPlistRef String(const std::string& utf8);
    static NSPlistRef Data(const std::vector<UInt8>& bytes);
    static NSPlistRef Date(double secondsSinceReferenceDate);
    static NSPlistRef NumberWithBool(bool value);
    static NSPlistRef NumberWithInt(SInt32 value);
    static NSPlistRef NumberWithInteger(SInt64 value);
    static NSPlistRef NumberWithUnsignedShort(UInt16 value);
    static NSPlistRef NumberWithFloat(float value);
    static NSPlistRef NumberWithDouble(double value);

    Kind kind() const { return m_Kind; }
    bool isDictionary() const { return m_Kind == kDictionary; }
    bool isArray() const { return m_Kind == kArray; }
    bool isString() const { return m_Kind == kString; }

    // Dictionaries: setting a string key that is present replaces its value
    // in place; other keys are appended.
    void setObjectForKey(const NSPlistRef& value, const NSPlistRef& key);
    void setObjectForKey(const NSPlistRef& value, const std::string& key) { setObjectForKey(value, String(key)); }
    // The value of a string key, or null.
    NSPlistRef objectForKey(const std::string& key) const;
    const std::vector<std::pair<NSPlistRef, NSPlistRef>>& entries() const { return m_Entries; }

    // Arrays.
    void addObject(const NSPlistRef& item) { m_Items.push_back(item); }
    const std::vector<NSPlistRef>& items() const { return m_Items; }

    // Entries of a dictionary, items of an array, bytes of data; else 0.
    size_t count() const;

    const std::string& stringValue() const { return m_Text; }
    const std::vector<UInt8>& bytes() const { return m_Bytes; }
    double timeIntervalSinceReferenceDate() const { return m_Double; }

    // Numbers.
    const char* objCType() const { return m_Type; }
    bool boolValue() const;
    SInt32 intValue() const { return SInt32(longLongValue()); }
    SInt64 longLongValue() const;
    float floatValue() const { return float(doubleValue()); }
    double doubleValue() const;

private:
    explicit NSPlistObject(Kind kind) : m_Kind(kind) {}
    static NSPlistRef Number(const char* type, SInt64 integer, double real);

    Kind m_Kind;
    char m_Type[2] = {0, 0};
    bool m_IsReal = false;
    SInt64 m_Integer = 0;
    double m_Double = 0.0;
    std::string m_Text;
    std::vector<UInt8> m_Bytes;
    std::vector<NSPlistRef> m_Items;
    std::vector<std::pair<NSPlistRef, NSPlistRef>> m_Entries;
};

// Parses an XML property list ("<plist>" with one dictionary, array, string,
// data, date, integer, real, true or false inside). Null for text that is not
// a well-formed property list; nesting deeper than 512 levels is refused.
NSPlistRef NSPropertyListFromData(const UInt8* data, size_t size);
