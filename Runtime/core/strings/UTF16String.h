#pragma once

#include <cstddef>

#include "Runtime/core/Types.h"
#include "Runtime/core/memory/MemoryLabel.h"

namespace System
{
struct String;
}

// A UTF-16 text buffer (not terminated) that owns its storage or refers to
// borrowed characters. Callers label it "UTF16String".
class UTF16String
{
public:
    explicit UTF16String(MemoryLabel label = kMemUTF16String)
        : m_Chars(nullptr), m_Length(0), m_Owns(false), m_Label(label)
    {
    }
    // Converts UTF-8 text. The buffer holds one unit per input byte; malformed
    // text gives length 0 (the buffer stays allocated).
    UTF16String(const char* utf8Text, MemoryLabel label = kMemUTF16String);
    UTF16String(const char* utf8Text, size_t byteCount, MemoryLabel label);
    UTF16String(const UTF16String& other) : UTF16String(other, other.m_Label) {}
    UTF16String(const UTF16String& other, MemoryLabel label);
    UTF16String& operator=(const UTF16String& other);
    ~UTF16String() { FreeOwned(); }

    const char16_t* GetChars() const { return m_Chars; }
    SInt32 GetLength() const { return m_Length; }
    bool OwnsChars() const { return m_Owns; }
    MemoryLabel GetLabel() const { return m_Label; }

    // The managed-string forms live with the scripting bridge (link it to use
    // them).
    // Frees an owned buffer, then refers to the managed string's characters
    // (null or empty gives the empty state). The string must outlive the
    // borrow.
    void BorrowManagedString(System::String* managedString);
    // A new managed string of the text up to its first NUL; null when empty.
    System::String* ToManagedString() const;

private:
    void InitFromUTF8(const char* utf8Text, size_t byteCount);
    void CopyFrom(const UTF16String& other);
    void FreeOwned();

    char16_t* m_Chars;
    SInt32 m_Length;
    bool m_Owns;
    MemoryLabel m_Label;
};
