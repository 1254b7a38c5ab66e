/*
 * Gathers text piece by piece in fixed-size heap blocks and joins them on request. Append fills
 * the last block before adding another, so every block but the last is full; ToString relies on
 * that to work out each block's share from the total length alone.
 */
#include "Runtime/Cloud/BlockStringBuilder.h"

#include <cstring>

#include "Runtime/core/memory/MemorySystem.h"

namespace DazazEngine::CloudWebService
{
BlockStringBuilder::~BlockStringBuilder()
{
    for (char* block : m_Blocks)
        FreeWithLabel(block, kMemDefault);
}

void BlockStringBuilder::Append(const char* text)
{
    Append(text, std::strlen(text));
}

void BlockStringBuilder::Append(const char* data, size_t length)
{
    while (length != 0)
    {
        // m_LastUsed starts at kBlockSize, so the first append allocates too. Appending 700 bytes
        // to an empty builder copies 512, then 188.
        if (m_LastUsed == kBlockSize)
        {
            m_Blocks.push_back(static_cast<char*>(AllocateWithLabel(kBlockSize, 16, kMemDefault)));
            m_LastUsed = 0;
        }
        const size_t room = kBlockSize - m_LastUsed;
        const size_t piece = length < room ? length : room;
        std::memcpy(m_Blocks.back() + m_LastUsed, data, piece);
        m_LastUsed += piece;
        m_Length += piece;
        data += piece;
        length -= piece;
    }
}

void BlockStringBuilder::ToString(core::string& out) const
{
    out.clear();
    out.reserve(m_Length);
    size_t left = m_Length;
    for (const char* block : m_Blocks)
    {
        const size_t piece = left < kBlockSize ? left : static_cast<size_t>(kBlockSize);
        out.append(block, piece);
        left -= piece;
    }
}
} // namespace DazazEngine::CloudWebService
