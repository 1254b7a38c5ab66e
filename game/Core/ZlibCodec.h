#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// zlib-format (RFC 1950) transforms of whole byte arrays. Every call has
// its own stream state, so callers on any thread may run at once.
namespace ZlibCodec
{
// Deflates at the given level (0-9) with the zlib header and trailer.
std::vector<uint8_t> Compress(const uint8_t* data, size_t size, int level);
// Raw deflate (no header or trailer), as zip entries hold it.
std::vector<uint8_t> CompressRaw(const uint8_t* data, size_t size, int level);
// Inflates a complete zlib stream. False, with the reason in error, for a
// bad header, damaged data or data that ends before the stream does; output
// is then unspecified. Bytes after the end of the stream are ignored.
bool Decompress(const uint8_t* data, size_t size, std::vector<uint8_t>& output, std::string& error);
// The same, failing once the output would grow past limit bytes.
bool Decompress(const uint8_t* data, size_t size, std::vector<uint8_t>& output, std::string& error, size_t limit);
} // namespace ZlibCodec
