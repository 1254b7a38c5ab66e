/*
 * Decodes raw LZMA1 data with liblzma, either in one call or piece by piece through a
 * heap-allocated state. Both paths parse the property bytes themselves and then start a raw
 * decoder, because raw data has no header the library could read. A stream state is made by
 * CreateStream, gets its decoder in the first successful DecompressStream call, and is then reset
 * by CreateStream or freed by ReleaseStream.
 */
#include "Runtime/core/compression/LzmaDecompressor.h"

#include <lzma.h>

#include <cstring>
#include <new>

#include "Runtime/core/memory/MemorySystem.h"

namespace
{
// The decoder's tables and dictionary live under the "File" label. A failed
// allocation reaches the decoder as a memory error, not a fatal report: the
// dictionary size comes from the data.
void* LzmaAlloc(void*, size_t count, size_t size)
{
    // The division detects a product beyond SIZE_MAX without overflowing itself; a wrapped product
    // would give the decoder a block smaller than it asked for.
    if (size != 0 && count > SIZE_MAX / size)
        return nullptr;
    return AllocateWithLabel(count * size, 16, kMemFile, kAllocateOptionReturnNullIfOutOfMemory);
}

void LzmaFree(void*, void* ptr)
{
    if (ptr != nullptr)
        FreeWithLabel(ptr, kMemFile);
}

const lzma_allocator kLzmaAllocator = {&LzmaAlloc, &LzmaFree, nullptr};

// Reads the 5 property bytes. dictionaryCap, when not 0, bounds the
// dictionary: a one-shot decode never looks further back than its output.
bool DecodeProperties(const UInt8* props, size_t dictionaryCap, lzma_options_lzma& out)
{
    lzma_filter filter = {LZMA_FILTER_LZMA1, nullptr};
    if (lzma_properties_decode(&filter, &kLzmaAllocator, props, LzmaDecompressor::kPropertiesSize) != LZMA_OK)
        return false;
    // The library allocated the options through kLzmaAllocator, so they are copied out and the
    // block goes back through the matching free.
    out = *static_cast<lzma_options_lzma*>(filter.options);
    LzmaFree(nullptr, filter.options);
    // With a stored size of 64 MiB, an output of 1 MiB lowers the dictionary to 1 MiB, and an
    // output of 1000 bytes lowers it to the library minimum of 4096.
    if (dictionaryCap != 0 && out.dict_size > dictionaryCap)
        out.dict_size = dictionaryCap < LZMA_DICT_SIZE_MIN ? LZMA_DICT_SIZE_MIN : static_cast<uint32_t>(dictionaryCap);
    return true;
}

bool StartRawDecoder(lzma_stream& stream, lzma_options_lzma& options)
{
    const lzma_filter filters[2] = {{LZMA_FILTER_LZMA1, &options}, {LZMA_VLI_UNKNOWN, nullptr}};
    // Must be set before the decoder starts, since starting allocates; lzma_end later frees
    // through the same allocator.
    stream.allocator = &kLzmaAllocator;
    return lzma_raw_decoder(&stream, filters) == LZMA_OK;
}

// What the opaque context pointer refers to. While initialized is set, stream owns decoder memory
// that lzma_end must free; finished is set at the end mark and stops decoding until a reset.
struct LzmaStreamState
{
    lzma_stream stream;
    bool initialized;
    bool finished;
};
} // namespace

bool LzmaDecompressor::Decompress(const void* src, size_t& srcSize, void* dst, size_t& dstSize) const
{
    if (src == nullptr || srcSize < kPropertiesSize)
        return false;

    lzma_options_lzma options;
    if (!DecodeProperties(static_cast<const UInt8*>(src), dstSize, options))
        return false;
    // Nothing to decode, but the properties were still checked, so bad ones fail even here.
    if (dstSize == 0)
    {
        srcSize = kPropertiesSize;
        return true;
    }

    lzma_stream stream = LZMA_STREAM_INIT;
    if (!StartRawDecoder(stream, options))
    {
        lzma_end(&stream);
        return false;
    }
    stream.next_in = static_cast<const UInt8*>(src) + kPropertiesSize;
    stream.avail_in = srcSize - kPropertiesSize;
    stream.next_out = static_cast<UInt8*>(dst);
    stream.avail_out = dstSize;

    // The decoder runs until the output is full, the input is used up or the
    // end mark is met. A full output or an end mark is success; input that
    // runs out first means the data is cut short.
    lzma_ret ret = lzma_code(&stream, LZMA_RUN);
    const bool ok = ret == LZMA_STREAM_END || (ret == LZMA_OK && stream.avail_out == 0);
    if (ok)
    {
        // The decoder started after the property bytes, so its count lacks them.
        srcSize = static_cast<size_t>(stream.total_in) + kPropertiesSize;
        dstSize = static_cast<size_t>(stream.total_out);
    }
    lzma_end(&stream);
    return ok;
}

bool LzmaDecompressor::CreateStream(void*& context) const
{
    LzmaStreamState* state = static_cast<LzmaStreamState*>(context);
    if (state == nullptr)
    {
        state = static_cast<LzmaStreamState*>(AllocateWithLabel(sizeof(LzmaStreamState), 16, kMemFile));
        if (state == nullptr)
            return false;
        context = state;
    }
    else if (state->initialized)
        lzma_end(&state->stream);
    // The decoder is not started yet, because its settings are in the first bytes of the data.
    state->stream = LZMA_STREAM_INIT;
    state->initialized = false;
    state->finished = false;
    return true;
}

void LzmaDecompressor::ReleaseStream(void* context) const
{
    LzmaStreamState* state = static_cast<LzmaStreamState*>(context);
    if (state == nullptr)
        return;
    if (state->initialized)
        lzma_end(&state->stream);
    FreeWithLabel(state, kMemFile);
}

bool LzmaDecompressor::DecompressStream(void* context, const void* src, size_t& srcSize, void* dst, size_t& dstSize,
                                        bool final) const
{
    LzmaStreamState* state = static_cast<LzmaStreamState*>(context);
    if (state == nullptr)
        return false;

    const UInt8* in = static_cast<const UInt8*>(src);
    size_t inSize = in != nullptr ? srcSize : 0;
    size_t consumed = 0;
    if (!state->initialized)
    {
        // The state stays uninitialized, so the caller may try again with more bytes.
        if (inSize < kPropertiesSize)
            return false;
        lzma_options_lzma options;
        // The total output size is unknown when streaming, so the stored dictionary size is kept.
        if (!DecodeProperties(in, 0, options))
            return false;
        state->stream = LZMA_STREAM_INIT;
        if (!StartRawDecoder(state->stream, options))
        {
            lzma_end(&state->stream);
            state->stream = LZMA_STREAM_INIT;
            return false;
        }
        state->initialized = true;
        state->finished = false;
        consumed = kPropertiesSize;
        in += kPropertiesSize;
        inSize -= kPropertiesSize;
    }

    size_t produced = 0;
    lzma_stream& stream = state->stream;
    while (!state->finished && produced < dstSize)
    {
        stream.next_in = inSize != 0 ? in : nullptr;
        stream.avail_in = inSize;
        stream.next_out = static_cast<UInt8*>(dst) + produced;
        stream.avail_out = dstSize - produced;
        const lzma_ret ret = lzma_code(&stream, LZMA_RUN);
        const size_t usedIn = inSize - stream.avail_in;
        const size_t madeOut = (dstSize - produced) - stream.avail_out;
        in += usedIn;
        inSize -= usedIn;
        consumed += usedIn;
        produced += madeOut;
        // LZMA_BUF_ERROR only says that no progress was possible, so it is left to the stall check
        // below and the call still succeeds.
        if (ret == LZMA_STREAM_END)
            state->finished = true;
        else if (ret != LZMA_OK && ret != LZMA_BUF_ERROR)
            return false;
        // No progress: the decoder waits for more input.
        if (usedIn == 0 && madeOut == 0)
            break;
    }
    // Written on success only; a failed call leaves both sizes as passed, though dst may already
    // hold some output.
    srcSize = consumed;
    dstSize = produced;
    return true;
}
