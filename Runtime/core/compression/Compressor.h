#pragma once

#include <cstddef>

#include "Runtime/core/Types.h"
#include "Runtime/core/memory/MemoryLabel.h"

// Compression formats as archive block flags store them.
enum CompressionType : SInt32
{
    kCompressionNone = 0,
    kCompressionLzma = 1,
    kCompressionLz4 = 2,
    // LZ4 high-compression output; it is ordinary LZ4 data to the decoder.
    kCompressionLz4HC = 3,
};

// Block compressor. Objects carry no per-call state and may serve several
// threads; a stream state belongs to one thread at a time.
class ICompressor
{
public:
    virtual ~ICompressor() {}

    virtual CompressionType GetCompressionType() const = 0;
    // Worst-case output size for srcSize input bytes.
    virtual size_t GetMaxCompressedSize(size_t srcSize) const = 0;
    // One-shot: compresses src into dst of capacity dstSize; on success dstSize
    // is the produced size. level is a codec setting a codec may ignore.
    virtual bool Compress(const void* src, size_t srcSize, void* dst, size_t& dstSize, UInt32 level = 0) const = 0;
    // Prepares incremental compression; false when the codec cannot stream.
    virtual bool BeginStream(void*& state, UInt32 level) const = 0;
    // Frees a state; a null one (the codec never made one) is ignored.
    virtual void EndStream(void* state) const = 0;
    // Consumes input and produces output incrementally; srcSize and dstSize
    // come back as the amounts consumed and produced.
    virtual bool CompressStream(void* context, const void* src, size_t& srcSize, void* dst, size_t& dstSize,
                                bool final) const = 0;
};

// Block decompressor; same threading rules as ICompressor.
class IDecompressor
{
public:
    virtual ~IDecompressor() {}

    virtual CompressionType GetCompressionType() const = 0;
    // One-shot: decodes src[0, srcSize) into dst of capacity dstSize; on
    // success dstSize is the produced size (and srcSize, for codecs that know
    // it, the consumed size).
    virtual bool Decompress(const void* src, size_t& srcSize, void* dst, size_t& dstSize) const = 0;
    // Creates a stream state when state is null, else resets the given
    // one; false when the codec cannot stream.
    virtual bool CreateStream(void*& state) const = 0;
    // Frees a state (null is ignored).
    virtual void ReleaseStream(void* state) const = 0;
    // Consumes as much of src and fills as much of dst as it can; srcSize and
    // dstSize come back as the amounts consumed and produced. final tells that
    // src holds the last stored bytes of the stream.
    virtual bool DecompressStream(void* context, const void* src, size_t& srcSize, void* dst, size_t& dstSize,
                                  bool final) const = 0;
};

// Factories keyed by the compression format. Format 0 gives null quietly; an
// unsupported format logs an error and gives null. The caller owns the object
// and destroys it with DeleteWithLabel under the label it passed.
ICompressor* CreateCompressor(int format, MemoryLabel label);
IDecompressor* CreateDecompressor(int format, MemoryLabel label);
