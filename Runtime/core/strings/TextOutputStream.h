#pragma once

#include <cstddef>

#include "Runtime/core/Types.h"
#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/core/strings/CoreString.h"

// Text built up piece by piece (generated shader source): appended bytes go
// into fixed-size chunks, so a long text never moves what it already holds.
class TextOutputStream
{
public:
    static constexpr size_t kChunkSize = 4096;

    explicit TextOutputStream(MemoryLabel label = kMemString) : m_Chunks(label), m_Label(label) {}
    ~TextOutputStream();
    TextOutputStream(const TextOutputStream&) = delete;
    TextOutputStream& operator=(const TextOutputStream&) = delete;

    // Appends the bytes, taking new chunks as needed; length 0 does nothing.
    TextOutputStream& Write(const char* bytes, size_t length);
    // The value as decimal text, without a terminator.
    TextOutputStream& WriteInt(SInt32 value);
    TextOutputStream& WriteUnsignedInt(UInt32 value);

    size_t GetSize() const { return m_Size; }
    core::string GetText() const;

private:
    dynamic_array<char*> m_Chunks;
    size_t m_Size = 0;
    MemoryLabel m_Label;
};
