#include "Runtime/core/strings/TextOutputStream.h"

#include <algorithm>
#include <cstring>

#include "Runtime/core/strings/FormatString.h"

TextOutputStream::~TextOutputStream()
{
    for (char* chunk : m_Chunks)
        delete[] chunk;
}

TextOutputStream& TextOutputStream::Write(const char* bytes, size_t length)
{
    while (length > 0)
    {
        const size_t used = m_Size % kChunkSize;
        if (used == 0 && m_Size / kChunkSize == m_Chunks.size())
            m_Chunks.push_back(new char[kChunkSize]);
        const size_t count = std::min(length, kChunkSize - used);
        std::memcpy(m_Chunks.back() + used, bytes, count);
        m_Size += count;
        bytes += count;
        length -= count;
    }
    return *this;
}

TextOutputStream& TextOutputStream::WriteInt(SInt32 value)
{
    const core::string text = IntToString(value);
    return Write(text.c_str(), text.size());
}

TextOutputStream& TextOutputStream::WriteUnsignedInt(UInt32 value)
{
    const core::string text = UnsignedIntToString(value);
    return Write(text.c_str(), text.size());
}

core::string TextOutputStream::GetText() const
{
    core::string text(m_Label);
    text.reserve(m_Size);
    for (size_t i = 0; i < m_Chunks.size(); ++i)
        text.append(m_Chunks[i], std::min(kChunkSize, m_Size - i * kChunkSize));
    return text;
}
