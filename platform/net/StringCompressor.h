#pragma once

#include <cstddef>
#include <string>

namespace net
{
class BitStream;

// The kit's string form on the wire: a 16-bit byte count, then the bytes.
namespace StringCompressor
{
// Writes at most 65535 bytes of text; a longer text is cut there.
void Encode(const std::string& text, BitStream& stream);
// Fails (stream position unchanged) when the count exceeds maxLength or the
// bytes left.
bool Decode(std::string& text, size_t maxLength, BitStream& stream);
} // namespace StringCompressor
} // namespace net
