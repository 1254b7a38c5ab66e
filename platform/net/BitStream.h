#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace net
{
// A growable bit buffer: bits are packed most significant first within each
// byte, numbers go out in network byte order at the current bit position.
// Reads past the written end fail and leave the read position where it was.
class BitStream
{
public:
    BitStream() = default;
    // A stream that reads a copy of the bytes.
    BitStream(const uint8_t* data, size_t length);

    void Reset();
    void ResetReadPointer() { m_ReadBit = 0; }
    void SetReadBit(size_t bit) { m_ReadBit = bit <= m_WriteBit ? bit : m_WriteBit; }
    void IgnoreBits(size_t bits) { SetReadBit(m_ReadBit + bits); }
    void IgnoreBytes(size_t bytes) { IgnoreBits(bytes * 8); }

    size_t GetNumberOfBitsUsed() const { return m_WriteBit; }
    size_t GetNumberOfBytesUsed() const { return (m_WriteBit + 7) / 8; }
    size_t GetReadOffset() const { return m_ReadBit; }
    size_t GetNumberOfUnreadBits() const { return m_WriteBit - m_ReadBit; }
    const uint8_t* GetData() const { return m_Data.data(); }

    void Write0() { WriteBit(false); }
    void Write1() { WriteBit(true); }
    void WriteBit(bool bit);
    // The low `bits` bits of value, most significant first (bits <= 64).
    void WriteBits(uint64_t value, int bits);
    void WriteBytes(const void* data, size_t length);
    // Bits from another stream, from its start.
    void WriteStream(const BitStream& other);

    void Write(bool v) { WriteBit(v); }
    void Write(uint8_t v) { WriteBits(v, 8); }
    void Write(uint16_t v) { WriteBits(v, 16); }
    void Write(uint32_t v) { WriteBits(v, 32); }
    void Write(int32_t v) { WriteBits(uint32_t(v), 32); }
    void Write(uint64_t v) { WriteBits(v, 64); }
    void Write(float v);

    bool ReadBit(bool& bit);
    bool ReadBits(uint64_t& value, int bits);
    bool ReadBytes(void* data, size_t length);

    bool Read(bool& v) { return ReadBit(v); }
    bool Read(uint8_t& v) { return ReadNumber(v, 8); }
    bool Read(uint16_t& v) { return ReadNumber(v, 16); }
    bool Read(uint32_t& v) { return ReadNumber(v, 32); }
    bool Read(int32_t& v) { return ReadNumber(v, 32); }
    bool Read(uint64_t& v) { return ReadNumber(v, 64); }
    bool Read(float& v);

private:
    template <class T> bool ReadNumber(T& v, int bits)
    {
        uint64_t raw = 0;
        if (!ReadBits(raw, bits))
            return false;
        v = static_cast<T>(raw);
        return true;
    }

    std::vector<uint8_t> m_Data;
    size_t m_WriteBit = 0;
    size_t m_ReadBit = 0;
};
} // namespace net
