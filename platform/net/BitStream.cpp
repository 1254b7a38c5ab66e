#include "platform/net/BitStream.h"

#include <cstring>

namespace net
{
BitStream::BitStream(const uint8_t* data, size_t length) : m_Data(data, data + length), m_WriteBit(length * 8) {}

void BitStream::Reset()
{
    m_Data.clear();
    m_WriteBit = 0;
    m_ReadBit = 0;
}

void BitStream::WriteBit(bool bit)
{
    if (m_WriteBit / 8 >= m_Data.size())
        m_Data.push_back(0);
    if (bit)
        m_Data[m_WriteBit / 8] |= uint8_t(0x80u >> (m_WriteBit % 8));
    ++m_WriteBit;
}

void BitStream::WriteBits(uint64_t value, int bits)
{
    // Up to a byte at a time: the free bits of the current byte first.
    while (bits > 0)
    {
        if (m_WriteBit / 8 >= m_Data.size())
            m_Data.push_back(0);
        const int free = 8 - int(m_WriteBit % 8);
        const int take = bits < free ? bits : free;
        const uint32_t chunk = uint32_t(value >> (bits - take)) & ((1u << take) - 1u);
        m_Data[m_WriteBit / 8] |= uint8_t(chunk << (free - take));
        m_WriteBit += size_t(take);
        bits -= take;
    }
}

void BitStream::WriteBytes(const void* data, size_t length)
{
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    if (m_WriteBit % 8 == 0)
    {
        m_Data.resize(m_WriteBit / 8);
        m_Data.insert(m_Data.end(), bytes, bytes + length);
        m_WriteBit += length * 8;
        return;
    }
    for (size_t i = 0; i < length; ++i)
        WriteBits(bytes[i], 8);
}

void BitStream::WriteStream(const BitStream& other)
{
    for (size_t i = 0; i < other.m_WriteBit; ++i)
        WriteBit((other.m_Data[i / 8] & (0x80u >> (i % 8))) != 0);
}

void BitStream::Write(float v)
{
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    WriteBits(bits, 32);
}

bool BitStream::ReadBit(bool& bit)
{
    if (m_ReadBit >= m_WriteBit)
        return false;
    bit = (m_Data[m_ReadBit / 8] & (0x80u >> (m_ReadBit % 8))) != 0;
    ++m_ReadBit;
    return true;
}

bool BitStream::ReadBits(uint64_t& value, int bits)
{
    if (bits < 0 || bits > 64 || GetNumberOfUnreadBits() < size_t(bits))
        return false;
    uint64_t result = 0;
    while (bits > 0)
    {
        const int left = 8 - int(m_ReadBit % 8);
        const int take = bits < left ? bits : left;
        const uint32_t chunk = (uint32_t(m_Data[m_ReadBit / 8]) >> (left - take)) & ((1u << take) - 1u);
        result = (result << take) | chunk;
        m_ReadBit += size_t(take);
        bits -= take;
    }
    value = result;
    return true;
}

bool BitStream::ReadBytes(void* data, size_t length)
{
    if (length > GetNumberOfUnreadBits() / 8)
        return false;
    uint8_t* out = static_cast<uint8_t*>(data);
    if (m_ReadBit % 8 == 0)
    {
        std::memcpy(out, m_Data.data() + m_ReadBit / 8, length);
        m_ReadBit += length * 8;
        return true;
    }
    for (size_t i = 0; i < length; ++i)
    {
        uint64_t byte = 0;
        ReadBits(byte, 8);
        out[i] = uint8_t(byte);
    }
    return true;
}

bool BitStream::Read(float& v)
{
    uint32_t bits = 0;
    if (!Read(bits))
        return false;
    std::memcpy(&v, &bits, 4);
    return true;
}
} // namespace net
