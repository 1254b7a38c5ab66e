#pragma once

#include "Runtime/core/Types.h"
#include "Runtime/core/memory/MemoryLabel.h"

// An immutable text behind one pointer: null, a text of the built-in common
// block (no allocation, no counting), or a reference-counted heap copy. Counts
// change atomically, so values sharing a text may be copied and released on
// different threads; one value is not safe for concurrent assignment.
class SharedCString
{
public:
    SharedCString() : m_Text(nullptr) {}
    SharedCString(const SharedCString& other);
    SharedCString& operator=(const SharedCString& other);
    ~SharedCString() { Release(); }

    // Points at the built-in copy of text when there is one, else at a new
    // counted copy made under label. A null text leaves the value null.
    void Assign(const char* text, MemoryLabel label);

    // Points at the built-in empty text.
    void SetEmpty();

    // Drops the text, leaving null.
    void Release();

    // The zero-terminated text; null only when nothing is assigned.
    const char* c_str() const { return m_Text; }

private:
    // The header in front of a counted text.
    struct CountedHeader
    {
        SInt32 refCount;
        SInt32 label;
    };
    static CountedHeader* GetHeader(const char* text);
    static void Retain(const char* text);

    const char* m_Text;
};
