/*
 * Turns an archive format number into a newly allocated codec object. Both factories take a plain
 * int, so numbers outside the enumeration arrive here too and end in the default branch.
 */
#include "Runtime/core/compression/Compressor.h"

#include <cstdio>

#include "Runtime/core/compression/Lz4Compressor.h"
#include "Runtime/core/compression/LzmaDecompressor.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/memory/MemorySystem.h"

ICompressor* CreateCompressor(int format, MemoryLabel label)
{
    switch (format)
    {
    case kCompressionNone:
        return nullptr;
    // Only plain LZ4 can be written; 1 and 3 reach the default branch although CreateDecompressor
    // accepts them.
    case kCompressionLz4:
        return NewWithLabel<Lz4Compressor>(label);
    default:
    {
        char message[96];
        snprintf(message, sizeof(message), "Compressing this format (%d) is not supported on this platform.", format);
        ErrorString(message);
        return nullptr;
    }
    }
}

IDecompressor* CreateDecompressor(int format, MemoryLabel label)
{
    switch (format)
    {
    case kCompressionNone:
        return nullptr;
    case kCompressionLzma:
        return NewWithLabel<LzmaDecompressor>(label);
    // One decoder serves both, so an object made for 3 reports type 2.
    case kCompressionLz4:
    case kCompressionLz4HC:
        return NewWithLabel<Lz4Decompressor>(label);
    default:
    {
        char message[96];
        snprintf(message, sizeof(message), "Decompressing this format (%d) is not supported on this platform.", format);
        ErrorString(message);
        return nullptr;
    }
    }
}
