#pragma once

#include "Runtime/core/compression/Compressor.h"

// LZ4 block compression. Stateless; no streaming.
class Lz4Compressor : public ICompressor
{
public:
    // Larger inputs or capacities are refused: the codec counts in int.
    static constexpr size_t kMaxSize = 0x7FFFFFFE;

    CompressionType GetCompressionType() const override { return kCompressionLz4; }
    size_t GetMaxCompressedSize(size_t srcSize) const override;
    bool Compress(const void* src, size_t srcSize, void* dst, size_t& dstSize, UInt32 level = 0) const override;
    bool BeginStream(void*& state, UInt32 level) const override { return false; }
    void EndStream(void* state) const override {}
    bool CompressStream(void* context, const void* src, size_t& srcSize, void* dst, size_t& dstSize,
                        bool final) const override
    {
        return false;
    }
};

// LZ4 block decompression (also of LZ4 high-compression output). Stateless;
// no streaming.
class Lz4Decompressor : public IDecompressor
{
public:
    static constexpr size_t kMaxSize = 0x7FFFFFFE;

    CompressionType GetCompressionType() const override { return kCompressionLz4; }
    // Bounds-checked: damaged input fails without reading or writing outside
    // the two buffers. srcSize is left as passed.
    bool Decompress(const void* src, size_t& srcSize, void* dst, size_t& dstSize) const override;
    bool CreateStream(void*& state) const override { return false; }
    void ReleaseStream(void* state) const override {}
    bool DecompressStream(void* context, const void* src, size_t& srcSize, void* dst, size_t& dstSize,
                          bool final) const override
    {
        return false;
    }
};
