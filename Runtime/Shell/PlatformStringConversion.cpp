/*
 * Moves text between the platform and the engine, checking UTF-8 where a platform string is
 * converted in either direction. ToEngineString and ToPlatformString both ask IsValidUTF8 first,
 * so malformed bytes become an empty string instead of passing through. The property-list helpers
 * copy bytes by length and check only that the object has the expected kind.
 */
#include "Runtime/Shell/PlatformStringConversion.h"

bool IsValidUTF8(const char* text, size_t length)
{
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    size_t i = 0;
    while (i < length)
    {
        unsigned char c = p[i];
        if (c < 0x80)
        {
            ++i;
            continue;
        }
        size_t extra;
        UInt32 code;
        // Lead bytes 0xC0 and 0xC1 could only start overlong forms, and 0x80 to 0xBF are
        // continuation bytes, so both ranges fall through to the rejection.
        if (c >= 0xC2 && c <= 0xDF)
        {
            extra = 1;
            code = c & 0x1F;
        }
        else if (c >= 0xE0 && c <= 0xEF)
        {
            extra = 2;
            code = c & 0x0F;
        }
        else if (c >= 0xF0 && c <= 0xF4)
        {
            extra = 3;
            code = c & 0x07;
        }
        else
            return false;
        // Subtracting cannot wrap because i is below length here. For E2 82 with its third byte
        // cut off, 2 - 0 <= 2 rejects the text before p[i + 2] is read.
        if (length - i <= extra)
            return false;
        for (size_t k = 1; k <= extra; ++k)
        {
            if ((p[i + k] & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (p[i + k] & 0x3F);
        }
        // These need the assembled code: E0 80 80 gives 0 (overlong), ED A0 80 gives 0xD800 (a
        // surrogate) and F4 90 80 80 gives 0x110000 (too large).
        if ((extra == 2 && code < 0x800) || (extra == 3 && (code < 0x10000 || code > 0x10FFFF)) ||
            (code >= 0xD800 && code <= 0xDFFF))
            return false;
        i += extra + 1;
    }
    return true;
}

core::string ToEngineString(const PlatformString* text)
{
    if (text == nullptr || !IsValidUTF8(text->data(), text->size()))
        return core::string(kMemString);
    return core::string(text->data(), text->size(), kMemString);
}

PlatformString ToPlatformString(const core::string& text)
{
    if (!IsValidUTF8(text.data(), text.size()))
        return PlatformString();
    return PlatformString(text.data(), text.size());
}

core::string NSStringToEngineString(const NSPlistRef& string)
{
    if (!string || !string->isString())
        return core::string();
    const std::string& text = string->stringValue();
    return core::string(text.data(), text.size());
}

NSPlistRef NewMutableDictionaryWithCapacity(size_t)
{
    return NSPlistObject::Dictionary();
}

void SetDictionaryStringEntry(const NSPlistRef& dictionary, const core::string& key, const core::string& value)
{
    if (dictionary && dictionary->isDictionary())
        dictionary->setObjectForKey(NSPlistObject::String(std::string(value.c_str(), value.size())),
                                    std::string(key.c_str(), key.size()));
}
