#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <string>
#include <vector>

#include "Runtime/core/memory/LabelAllocator.h"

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

// The engine's temporary memory for a byte buffer the inflate writes: bytes
// a resize adds are left unset, as the inflate writes each one it hands out.
template <typename T> struct InflateBufferAllocator : LabelAllocator<T, kMemTempAlloc>
{
    template <typename U> struct rebind
    {
        typedef InflateBufferAllocator<U> other;
    };
    InflateBufferAllocator() noexcept = default;
    template <typename U> InflateBufferAllocator(const InflateBufferAllocator<U>&) noexcept {}
    template <typename U> void construct(U* place) noexcept { ::new (static_cast<void*>(place)) U; }
};

// Inflated bytes a caller copies out and frees within its call, held by the
// engine allocator: a buffer of a few MiB freed and asked for again by the
// next call reuses its pages instead of faulting in a fresh mapping.
using InflatedBytes = std::vector<uint8_t, InflateBufferAllocator<uint8_t>>;
bool Decompress(const uint8_t* data, size_t size, InflatedBytes& output, std::string& error, size_t limit);
} // namespace ZlibCodec
