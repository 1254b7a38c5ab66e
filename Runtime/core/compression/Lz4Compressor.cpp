/*
 * Adapts the LZ4 block functions to the codec interfaces, whose sizes are size_t while the library
 * counts in int. Sizes are checked before the casts, so a refused call leaves dstSize as passed,
 * whereas a failure inside the codec sets it to 0.
 */
#include "Runtime/core/compression/Lz4Compressor.h"

#include <lz4.h>

size_t Lz4Compressor::GetMaxCompressedSize(size_t srcSize) const
{
    if (srcSize > kMaxSize)
        return 0;
    return static_cast<size_t>(LZ4_compressBound(static_cast<int>(srcSize)));
}

bool Lz4Compressor::Compress(const void* src, size_t srcSize, void* dst, size_t& dstSize, UInt32) const
{
    if (srcSize > kMaxSize || dstSize > kMaxSize)
        return false;
    const int produced = LZ4_compress_default(static_cast<const char*>(src), static_cast<char*>(dst),
                                              static_cast<int>(srcSize), static_cast<int>(dstSize));
    dstSize = produced > 0 ? static_cast<size_t>(produced) : 0;
    // A result of 0 is how the library reports that dst was too small.
    return produced > 0;
}

bool Lz4Decompressor::Decompress(const void* src, size_t& srcSize, void* dst, size_t& dstSize) const
{
    if (srcSize > kMaxSize || dstSize > kMaxSize)
        return false;
    const int produced = LZ4_decompress_safe(static_cast<const char*>(src), static_cast<char*>(dst),
                                             static_cast<int>(srcSize), static_cast<int>(dstSize));
    // A negative codec result means damaged input; no size to report then.
    dstSize = produced > 0 ? static_cast<size_t>(produced) : 0;
    return produced > 0;
}
