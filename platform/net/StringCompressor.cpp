/*
 * Writes a string to a bit stream as a 16-bit length and its raw bytes, and reads it back under
 * the caller's limit.
 */
#include "platform/net/StringCompressor.h"

#include "platform/net/BitStream.h"

namespace net
{
void StringCompressor::Encode(const std::string& text, BitStream& stream)
{
    // Longer text is cut to 65535 bytes, the most the length field can hold.
    const size_t length = text.size() < 0xFFFF ? text.size() : 0xFFFF;
    stream.Write(uint16_t(length));
    stream.WriteBytes(text.data(), length);
}

bool StringCompressor::Decode(std::string& text, size_t maxLength, BitStream& stream)
{
    const size_t start = stream.GetReadOffset();
    uint16_t length = 0;
    if (!stream.Read(length))
        return false;
    if (length > maxLength || size_t(length) * 8 > stream.GetNumberOfUnreadBits())
    {
        // Puts the read position back at the length field; text is still unchanged here.
        stream.SetReadBit(start);
        return false;
    }
    text.resize(length);
    stream.ReadBytes(text.data(), length);
    return true;
}
} // namespace net
