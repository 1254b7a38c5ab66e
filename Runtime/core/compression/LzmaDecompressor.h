#pragma once

#include "Runtime/core/compression/Compressor.h"

// Decodes LZMA data stored as the 5 standard property bytes (lc/lp/pb byte and
// little-endian dictionary size) followed by the compressed bytes, with no
// length field; an end mark is optional. Stateless; streams keep their decoder
// in a context allocated under the "File" label.
class LzmaDecompressor : public IDecompressor
{
public:
    static constexpr size_t kPropertiesSize = 5;

    CompressionType GetCompressionType() const override { return kCompressionLzma; }
    // Succeeds when the output is filled to dstSize or the end mark is reached;
    // input that runs out first, damaged data or bad properties fail. On
    // success srcSize is the bytes consumed (properties included).
    bool Decompress(const void* src, size_t& srcSize, void* dst, size_t& dstSize) const override;
    bool CreateStream(void*& context) const override;
    void ReleaseStream(void* context) const override;
    // The first call on a context needs at least the 5 property bytes.
    bool DecompressStream(void* context, const void* src, size_t& srcSize, void* dst, size_t& dstSize,
                          bool final) const override;
};
