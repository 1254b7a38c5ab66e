#include "Runtime/core/strings/StringUtility.h"

#include <cstdlib>
#include <cstring>

core::string TrimCharacters(const core::string& text, const char* characters)
{
    size_t first = text.find_first_not_of(characters);
    if (first == core::string::npos)
        return core::string(kMemString);
    size_t last = text.find_last_not_of(characters);
    return text.substr(first, last - first + 1);
}

void SplitString(const core::string& text, char separator, std::vector<core::string>& parts, SInt32 maxParts)
{
    const char* s = text.data();
    size_t size = text.size();
    size_t start = 0;
    if (maxParts != 1)
    {
        SInt32 taken = 0;
        for (size_t i = 0; i < size; ++i)
        {
            if (s[i] != separator)
                continue;
            if (i > start)
            {
                parts.emplace_back(s + start, i - start, text.get_memory_label());
                if (maxParts > 0 && ++taken == maxParts - 1)
                {
                    start = i + 1;
                    break;
                }
            }
            start = i + 1;
        }
    }
    if (start < size)
        parts.emplace_back(s + start, size - start, text.get_memory_label());
}

void ToLowerInPlace(core::string& text)
{
    for (char& c : text)
        c = ToLowerASCII(c);
}

core::string ToLower(const core::string& text)
{
    core::string r(text, text.get_memory_label());
    ToLowerInPlace(r);
    return r;
}

core::string ConcatStringAndCString(const core::string& a, const char* b)
{
    size_t bLength = strlen(b);
    core::string r(kMemString);
    r.reserve(a.size() + bLength);
    r.append(a.data(), a.size());
    r.append(b, bLength);
    return r;
}

core::string ConcatCStrings(const char* a, const char* b)
{
    size_t aLength = strlen(a);
    size_t bLength = strlen(b);
    core::string r(kMemString);
    r.reserve(aLength + bLength);
    r.append(a, aLength);
    r.append(b, bLength);
    return r;
}

core::string JoinWithSeparator(const core::string& a, const char* separator, const core::string& b)
{
    if (a.empty() || b.empty())
        return core::string::Concat(a, b);
    size_t separatorLength = strlen(separator);
    core::string r(a.get_memory_label());
    r.reserve(a.size() + separatorLength + b.size());
    r.append(a.data(), a.size());
    r.append(separator, separatorLength);
    r.append(b.data(), b.size());
    return r;
}

bool BeginsWith(const char* text, const char* prefix)
{
    return strncmp(text, prefix, strlen(prefix)) == 0;
}

bool BeginsWithCaseInsensitive(const char* text, const char* prefix)
{
    return StrNICmp(text, prefix, strlen(prefix)) == 0;
}

bool EndsWith(const char* text, size_t length, const char* suffix, size_t suffixLength)
{
    if (suffixLength > length)
        return false;
    return memcmp(text + length - suffixLength, suffix, suffixLength) == 0;
}

bool EndsWithCaseInsensitive(const char* text, size_t length, const char* suffix, size_t suffixLength)
{
    if (suffixLength > length)
        return false;
    const char* tail = text + length - suffixLength;
    for (size_t i = 0; i < suffixLength; ++i)
    {
        if (ToLowerASCII(tail[i]) != ToLowerASCII(suffix[i]))
            return false;
    }
    return true;
}

int StrCmp(const char* a, const char* b)
{
    for (;; ++a, ++b)
    {
        unsigned char ca = static_cast<unsigned char>(*a);
        unsigned char cb = static_cast<unsigned char>(*b);
        if (ca != cb || ca == 0)
            return ca - cb;
    }
}

int StrICmp(const char* a, const char* b)
{
    for (;; ++a, ++b)
    {
        unsigned char ca = static_cast<unsigned char>(ToLowerASCII(*a));
        unsigned char cb = static_cast<unsigned char>(ToLowerASCII(*b));
        if (ca != cb || ca == 0)
            return ca - cb;
    }
}

int StrNICmp(const char* a, const char* b, size_t n)
{
    for (size_t i = 0; i < n; ++i)
    {
        unsigned char ca = static_cast<unsigned char>(ToLowerASCII(a[i]));
        unsigned char cb = static_cast<unsigned char>(ToLowerASCII(b[i]));
        if (ca != cb || ca == 0)
            return ca - cb;
    }
    return 0;
}

long StringToInt(const char* text)
{
    return atol(text);
}

UInt64 StringToUInt64(const char* text)
{
    return strtoull(text, nullptr, 10);
}
