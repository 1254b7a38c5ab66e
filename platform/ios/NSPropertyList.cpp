/*
 * Builds shared property-list objects and parses XML property lists into them.
 * NSPropertyListFromData puts an XmlReader over the caller's bytes; ReadDocument checks the plist
 * element and ReadValue descends recursively, consuming input through one cursor that moves only
 * forward. A failure at any level returns null and is passed up, so no partly filled tree reaches
 * the caller. Factories set the kind and the fields that kind uses; the number accessors do not
 * check the kind, so other kinds read as 0 or false.
 */
#include "platform/ios/NSPropertyList.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

NSPlistRef NSPlistObject::Dictionary()
{
    return NSPlistRef(new NSPlistObject(kDictionary));
}
NSPlistRef NSPlistObject::Array()
{
    return NSPlistRef(new NSPlistObject(kArray));
}
NSPlistRef NSPlistObject::String(const std::string& utf8)
{
    NSPlistRef object(new NSPlistObject(kString));
    object->m_Text = utf8;
    return object;
}
NSPlistRef NSPlistObject::Data(const std::vector<UInt8>& bytes)
{
    NSPlistRef object(new NSPlistObject(kData));
    object->m_Bytes = bytes;
    return object;
}
NSPlistRef NSPlistObject::Date(double secondsSinceReferenceDate)
{
    NSPlistRef object(new NSPlistObject(kDate));
    object->m_Double = secondsSinceReferenceDate;
    return object;
}
// Only the first letter of the encoding is stored; the second byte of m_Type stays 0, so objCType
// is a terminated string. The letters f and d select m_Double as the value; others use m_Integer,
// which is why the factories pass 0 for the unused one.
NSPlistRef NSPlistObject::Number(const char* type, SInt64 integer, double real)
{
    NSPlistRef object(new NSPlistObject(kNumber));
    object->m_Type[0] = type[0];
    object->m_IsReal = type[0] == 'f' || type[0] == 'd';
    object->m_Integer = integer;
    object->m_Double = real;
    return object;
}
NSPlistRef NSPlistObject::NumberWithBool(bool value)
{
    return Number("c", value ? 1 : 0, 0.0);
}
NSPlistRef NSPlistObject::NumberWithInt(SInt32 value)
{
    return Number("i", value, 0.0);
}
NSPlistRef NSPlistObject::NumberWithInteger(SInt64 value)
{
    return Number("q", value, 0.0);
}
NSPlistRef NSPlistObject::NumberWithUnsignedShort(UInt16 value)
{
    return Number("S", value, 0.0);
}
NSPlistRef NSPlistObject::NumberWithFloat(float value)
{
    return Number("f", 0, value);
}
NSPlistRef NSPlistObject::NumberWithDouble(double value)
{
    return Number("d", 0, value);
}

void NSPlistObject::setObjectForKey(const NSPlistRef& value, const NSPlistRef& key)
{
    // String keys match by text, not by pointer, with a linear scan. A null or non-string key is
    // never matched, so it is appended even if an equal one exists.
    if (key && key->isString())
    {
        for (auto& entry : m_Entries)
        {
            if (entry.first && entry.first->isString() && entry.first->m_Text == key->m_Text)
            {
                entry.second = value;
                return;
            }
        }
    }
    m_Entries.emplace_back(key, value);
}

NSPlistRef NSPlistObject::objectForKey(const std::string& key) const
{
    for (const auto& entry : m_Entries)
        if (entry.first && entry.first->isString() && entry.first->m_Text == key)
            return entry.second;
    return nullptr;
}

size_t NSPlistObject::count() const
{
    switch (m_Kind)
    {
    case kDictionary:
        return m_Entries.size();
    case kArray:
        return m_Items.size();
    case kData:
        return m_Bytes.size();
    default:
        return 0;
    }
}

// m_IsReal is false for every kind but real numbers, so a date, although it is kept in m_Double,
// reads as false here and as 0 below.
bool NSPlistObject::boolValue() const
{
    return m_IsReal ? m_Double != 0.0 : m_Integer != 0;
}
// Reals are truncated toward zero: 2.9 gives 2 and -2.9 gives -2. The 9.2e18 bound lies just under
// 2^63, about 9.22e18.
SInt64 NSPlistObject::longLongValue() const
{
    if (!m_IsReal)
        return m_Integer;
    // Out-of-range and NaN values give 0 rather than an undefined conversion.
    return std::isfinite(m_Double) && std::fabs(m_Double) < 9.2e18 ? SInt64(m_Double) : 0;
}
double NSPlistObject::doubleValue() const
{
    return m_IsReal ? m_Double : double(m_Integer);
}

namespace ns_property_list
{
// Bounds the recursion of ReadValue, and so its stack use. The root value is at depth 0 and each
// dict or array adds 1; depth 512 is accepted, 513 refused.
const int kMaxDepth = 512;

// Days from 1970-01-01 of a proleptic Gregorian date.
SInt64 DaysFromCivil(SInt64 y, unsigned m, unsigned d)
{
    // Years are counted from March, so the leap day falls last in the year; January and February
    // belong to the year before. For 2001-01-01, y becomes 2000, era 5, yoe 0, doy 306 and doe
    // 306, giving 5 * 146097 + 306 - 719468 = 11323.
    y -= m <= 2;
    // Subtracting 399 makes the division round down for negative years: -1 gives era -1, not 0,
    // and yoe stays within 0 to 399.
    const SInt64 era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = unsigned(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + SInt64(doe) - 719468;
}

// A cursor over text it does not own and that need not be null-terminated, so reads are checked
// against m_End. The text must outlive the reader.
class XmlReader
{
public:
    XmlReader(const char* text, size_t size) : m_Text(text), m_End(text + size), m_At(text) {}

    NSPlistRef ReadDocument()
    {
        std::string name;
        bool empty = false;
        // Declarations, the doctype and comments come before the root.
        if (!SkipMarkup() || !ReadStartTag(name, empty) || name != "plist" || empty)
            return nullptr;
        NSPlistRef value = ReadValue(0);
        if (!value || !SkipMarkup() || !ReadEndTag("plist"))
            return nullptr;
        return value;
    }

private:
    void SkipSpace()
    {
        while (m_At < m_End && (*m_At == ' ' || *m_At == '\t' || *m_At == '\r' || *m_At == '\n'))
            ++m_At;
    }
    bool StartsWith(const char* text) const
    {
        const size_t n = std::strlen(text);
        return size_t(m_End - m_At) >= n && std::memcmp(m_At, text, n) == 0;
    }
    bool SkipPast(const char* text)
    {
        const size_t n = std::strlen(text);
        for (const char* p = m_At; size_t(m_End - p) >= n; ++p)
        {
            if (std::memcmp(p, text, n) == 0)
            {
                m_At = p + n;
                return true;
            }
        }
        return false;
    }
    // Skips white space, comments, declarations and the doctype.
    bool SkipMarkup()
    {
        for (;;)
        {
            SkipSpace();
            // Comments must be tested before the general "<!" case, which would end at the first
            // '>' inside the comment.
            if (StartsWith("<!--"))
            {
                if (!SkipPast("-->"))
                    return false;
            }
            else if (StartsWith("<?"))
            {
                if (!SkipPast("?>"))
                    return false;
            }
            else if (StartsWith("<!"))
            {
                if (!SkipPast(">"))
                    return false;
            }
            else
                return true;
        }
    }
    bool ReadStartTag(std::string& name, bool& empty)
    {
        if (m_At >= m_End || *m_At != '<' || StartsWith("</"))
            return false;
        ++m_At;
        const char* begin = m_At;
        while (m_At < m_End && *m_At != '>' && *m_At != '/' && *m_At != ' ' && *m_At != '\t' && *m_At != '\r' &&
               *m_At != '\n')
            ++m_At;
        name.assign(begin, m_At);
        // Attributes (the plist version) are not needed.
        while (m_At < m_End && *m_At != '>')
            ++m_At;
        if (m_At >= m_End || name.empty())
            return false;
        // The name loop stopped at or before this '>', and at least one name character precedes
        // it, so m_At[-1] is inside the text. For "<true/>" it is the slash, which marks an
        // element with no content.
        empty = m_At[-1] == '/';
        ++m_At;
        return true;
    }
    bool ReadEndTag(const char* name)
    {
        SkipSpace();
        const std::string tag = std::string("</") + name;
        if (!StartsWith(tag.c_str()))
            return false;
        m_At += tag.size();
        SkipSpace();
        if (m_At >= m_End || *m_At != '>')
            return false;
        ++m_At;
        return true;
    }
    // Character data up to the next '<', entities decoded.
    bool ReadText(std::string& text)
    {
        text.clear();
        while (m_At < m_End && *m_At != '<')
        {
            if (*m_At != '&')
            {
                text += *m_At++;
                continue;
            }
            const char* semicolon = static_cast<const char*>(std::memchr(m_At, ';', size_t(m_End - m_At)));
            // Limits a name to 11 characters, so a stray '&' far from the next ';' is refused
            // here. The reference "&#x10FFFF;" needs 8.
            if (semicolon == nullptr || semicolon - m_At > 12)
                return false;
            const std::string entity(m_At + 1, semicolon);
            m_At = semicolon + 1;
            if (entity == "lt")
                text += '<';
            else if (entity == "gt")
                text += '>';
            else if (entity == "amp")
                text += '&';
            else if (entity == "quot")
                text += '"';
            else if (entity == "apos")
                text += '\'';
            else if (entity.size() > 1 && entity[0] == '#')
            {
                const bool hex = entity[1] == 'x';
                char* end = nullptr;
                // For "&#x41;" the parse starts after "#x" and gives 0x41, 'A'. With no digits
                // strtoul gives 0, which is refused along with an explicit zero.
                const unsigned long code = std::strtoul(entity.c_str() + (hex ? 2 : 1), &end, hex ? 16 : 10);
                if (end == nullptr || *end != 0 || code == 0 || code > 0x10FFFF)
                    return false;
                AppendUtf8(text, unsigned(code));
            }
            else
                return false;
        }
        return m_At < m_End;
    }
    static void AppendUtf8(std::string& text, unsigned code)
    {
        if (code < 0x80)
            text += char(code);
        else if (code < 0x800)
        {
            text += char(0xC0 | (code >> 6));
            text += char(0x80 | (code & 0x3F));
        }
        else if (code < 0x10000)
        {
            text += char(0xE0 | (code >> 12));
            text += char(0x80 | ((code >> 6) & 0x3F));
            text += char(0x80 | (code & 0x3F));
        }
        else
        {
            text += char(0xF0 | (code >> 18));
            text += char(0x80 | ((code >> 12) & 0x3F));
            text += char(0x80 | ((code >> 6) & 0x3F));
            text += char(0x80 | (code & 0x3F));
        }
    }
    static bool DecodeBase64(const std::string& text, std::vector<UInt8>& bytes)
    {
        unsigned bits = 0;
        int count = 0;
        // Collects 6 bits per character and emits a byte whenever 8 are held. "TQ==" gives 19 and
        // 16, so bits is 1232 with count 12; 1232 >> 4 is 77, one byte. Padding is skipped and the
        // 4 left-over bits are dropped.
        for (char c : text)
        {
            int value;
            if (c >= 'A' && c <= 'Z')
                value = c - 'A';
            else if (c >= 'a' && c <= 'z')
                value = c - 'a' + 26;
            else if (c >= '0' && c <= '9')
                value = c - '0' + 52;
            else if (c == '+')
                value = 62;
            else if (c == '/')
                value = 63;
            else if (c == '=' || c == ' ' || c == '\t' || c == '\r' || c == '\n')
                continue;
            else
                return false;
            bits = (bits << 6) | unsigned(value);
            count += 6;
            if (count >= 8)
            {
                count -= 8;
                bytes.push_back(UInt8(bits >> count));
                bits &= (1u << count) - 1;
            }
        }
        return true;
    }
    // "YYYY-MM-DDTHH:MM:SSZ", as property lists write dates.
    static bool ParseDate(const std::string& text, double& seconds)
    {
        int y, mo, d, h, mi, s;
        char zone = 0;
        // All seven conversions must succeed, so a date without a zone letter is refused. Second
        // 60 is accepted, as for a leap second, and counts as the start of the next minute.
        if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%c", &y, &mo, &d, &h, &mi, &s, &zone) != 7 ||
            zone != 'Z' || mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || s > 60 || h < 0 || mi < 0 ||
            s < 0)
            return false;
        const SInt64 days = DaysFromCivil(y, unsigned(mo), unsigned(d)) - DaysFromCivil(2001, 1, 1);
        seconds = double(days * 86400 + h * 3600 + mi * 60 + s);
        return true;
    }

    NSPlistRef ReadValue(int depth)
    {
        if (depth > kMaxDepth || !SkipMarkup())
            return nullptr;
        std::string name;
        bool empty = false;
        if (!ReadStartTag(name, empty))
            return nullptr;
        // Booleans, dict and array are handled before the text is read below, because ReadText
        // stops at the first '<' and cannot read child elements.
        if (name == "true" || name == "false")
        {
            if (!empty && !ReadEndTag(name.c_str()))
                return nullptr;
            return NSPlistObject::NumberWithBool(name == "true");
        }
        if (name == "dict")
        {
            NSPlistRef dictionary = NSPlistObject::Dictionary();
            if (empty)
                return dictionary;
            for (;;)
            {
                if (!SkipMarkup())
                    return nullptr;
                // Any end tag finishes the loop; ReadEndTag then checks that it is the right one,
                // so mismatched nesting gives null.
                if (StartsWith("</"))
                    return ReadEndTag("dict") ? dictionary : nullptr;
                std::string keyTag;
                bool keyEmpty = false;
                std::string key;
                if (!ReadStartTag(keyTag, keyEmpty) || keyTag != "key")
                    return nullptr;
                // "<key/>" is accepted as the empty key.
                if (!keyEmpty && (!ReadText(key) || !ReadEndTag("key")))
                    return nullptr;
                NSPlistRef value = ReadValue(depth + 1);
                if (!value)
                    return nullptr;
                // A repeated key keeps its first position and takes the last value: a=1, b=2, a=3
                // yields a=3, b=2.
                dictionary->setObjectForKey(value, key);
            }
        }
        if (name == "array")
        {
            NSPlistRef array = NSPlistObject::Array();
            if (empty)
                return array;
            for (;;)
            {
                if (!SkipMarkup())
                    return nullptr;
                if (StartsWith("</"))
                    return ReadEndTag("array") ? array : nullptr;
                NSPlistRef item = ReadValue(depth + 1);
                if (!item)
                    return nullptr;
                array->addObject(item);
            }
        }
        std::string text;
        // An empty element leaves text empty: that is a valid string or data, while integer, real
        // and date refuse it.
        if (!empty && (!ReadText(text) || !ReadEndTag(name.c_str())))
            return nullptr;
        if (name == "string")
            return NSPlistObject::String(text);
        if (name == "integer")
        {
            char* end = nullptr;
            // strtoll reports overflow through errno and never clears it, so an older ERANGE left
            // there would refuse a good number.
            errno = 0;
            const long long value = std::strtoll(text.c_str(), &end, 10);
            if (text.empty() || end == nullptr || *end != 0 || errno == ERANGE)
                return nullptr;
            return NSPlistObject::NumberWithInteger(value);
        }
        if (name == "real")
        {
            char* end = nullptr;
            const double value = std::strtod(text.c_str(), &end);
            if (text.empty() || end == nullptr || *end != 0)
                return nullptr;
            return NSPlistObject::NumberWithDouble(value);
        }
        if (name == "data")
        {
            std::vector<UInt8> bytes;
            if (!DecodeBase64(text, bytes))
                return nullptr;
            return NSPlistObject::Data(bytes);
        }
        if (name == "date")
        {
            double seconds = 0.0;
            if (!ParseDate(text, seconds))
                return nullptr;
            return NSPlistObject::Date(seconds);
        }
        // An element of another name makes the whole document fail, rather than being skipped.
        return nullptr;
    }

    const char* m_Text;
    const char* m_End;
    const char* m_At;
};
} // namespace ns_property_list

NSPlistRef NSPropertyListFromData(const UInt8* data, size_t size)
{
    if (data == nullptr || size == 0)
        return nullptr;
    // The reader borrows the bytes only for this call; the returned objects hold their own copies.
    ns_property_list::XmlReader reader(reinterpret_cast<const char*>(data), size);
    return reader.ReadDocument();
}
