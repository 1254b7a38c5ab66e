#include "Runtime/core/strings/UTF16String.h"

#include <cstring>

#include "Runtime/core/memory/MemorySystem.h"
#include "Runtime/core/text/UTFConversion.h"

namespace
{
constexpr size_t kUTF16Alignment = 16;
}

UTF16String::UTF16String(const char* utf8Text, MemoryLabel label)
    : m_Chars(nullptr), m_Length(0), m_Owns(false), m_Label(label)
{
    InitFromUTF8(utf8Text, utf8Text != nullptr ? strlen(utf8Text) : 0);
}

UTF16String::UTF16String(const char* utf8Text, size_t byteCount, MemoryLabel label)
    : m_Chars(nullptr), m_Length(0), m_Owns(false), m_Label(label)
{
    InitFromUTF8(utf8Text, byteCount);
}

UTF16String::UTF16String(const UTF16String& other, MemoryLabel label)
    : m_Chars(nullptr), m_Length(0), m_Owns(false), m_Label(label)
{
    CopyFrom(other);
}

UTF16String& UTF16String::operator=(const UTF16String& other)
{
    if (this != &other)
    {
        FreeOwned();
        CopyFrom(other);
    }
    return *this;
}

void UTF16String::InitFromUTF8(const char* utf8Text, size_t byteCount)
{
    if (byteCount == 0)
        return;
    // One unit per input byte is always enough.
    m_Chars = static_cast<char16_t*>(AllocateWithLabel(byteCount * sizeof(char16_t), kUTF16Alignment, m_Label));
    // Out of memory (the allocator reported it): an empty text.
    if (m_Chars == nullptr)
        return;
    m_Owns = true;
    size_t units = 0;
    UTF8ToUTF16(utf8Text, byteCount, m_Chars, units);
    m_Length = static_cast<SInt32>(units);
}

void UTF16String::CopyFrom(const UTF16String& other)
{
    if (other.m_Length == 0 || other.m_Chars == nullptr)
    {
        m_Chars = nullptr;
        m_Length = 0;
        m_Owns = false;
        return;
    }
    size_t bytes = static_cast<size_t>(other.m_Length) * sizeof(char16_t);
    m_Chars = static_cast<char16_t*>(AllocateWithLabel(bytes, kUTF16Alignment, m_Label));
    if (m_Chars == nullptr)
    {
        m_Length = 0;
        m_Owns = false;
        return;
    }
    memcpy(m_Chars, other.m_Chars, bytes);
    m_Length = other.m_Length;
    m_Owns = true;
}

void UTF16String::FreeOwned()
{
    if (m_Owns)
        FreeWithLabel(m_Chars, m_Label);
    m_Chars = nullptr;
    m_Length = 0;
    m_Owns = false;
}
