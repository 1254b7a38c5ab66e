// Block decompression throughput through the engine's decompressors, with a
// memcpy of the same output size as the reference. Output buffers are reused,
// as the archive reader reuses its block buffers.
#include <benchmark/benchmark.h>

#include <lzma.h>

#include "Runtime/core/compression/Compressor.h"
#include "Runtime/core/memory/MemorySystem.h"

#include <cstring>
#include <random>
#include <vector>

namespace
{
// Text-like content with repeats, about as compressible as serialized assets.
std::vector<UInt8> MakeSample(size_t n)
{
    static const char* const words[] = {"m_Name ", "m_GameObject ", "Transform ", "m_LocalPosition ",
                                        "x: 0.5 ", "m_Children ",   "Array ",     "data "};
    // The fixed seed gives the same bytes in each run, so throughput and the reported ratio can be
    // compared between runs.
    std::mt19937 rng(12345);
    std::vector<UInt8> out;
    // The loop can overshoot n: from n - 1 bytes, the longest word (16) and three random bytes end
    // at n + 18, which still fits without a reallocation.
    out.reserve(n + 32);
    while (out.size() < n)
    {
        const char* w = words[rng() % 8];
        out.insert(out.end(), w, w + strlen(w));
        // Zero to three random bytes after each word break up the repeats, so the matches stay
        // short.
        for (unsigned k = rng() % 4; k > 0; --k)
            out.push_back(static_cast<UInt8>(rng()));
    }
    out.resize(n);
    return out;
}

std::vector<UInt8> Lz4Pack(const std::vector<UInt8>& data)
{
    ICompressor* c = CreateCompressor(kCompressionLz4, kMemFile);
    std::vector<UInt8> out(c->GetMaxCompressedSize(data.size()));
    // Goes in as the capacity of the buffer and comes back as the packed length, to which the
    // buffer is then cut.
    size_t size = out.size();
    c->Compress(data.data(), data.size(), out.data(), size);
    out.resize(size);
    DeleteWithLabel(c, kMemFile);
    return out;
}

// 5 property bytes, then raw LZMA without a length field.
std::vector<UInt8> LzmaPack(const std::vector<UInt8>& data)
{
    lzma_options_lzma options;
    lzma_lzma_preset(&options, 6);
    // With no flags set, LZMA1EXT writes no end marker, so whoever decodes the stream must know
    // the unpacked size. RunDecompress supplies it through an output buffer of exactly that size.
    options.ext_flags = 0;
    // Room for input that grows: 128 KiB gets 5 + 131072 + 65536 + 1024 = 197637 bytes. If the
    // space ran out, lzma_code would not return LZMA_STREAM_END and the result would be empty.
    std::vector<UInt8> out(5 + data.size() + data.size() / 2 + 1024);
    lzma_filter props = {LZMA_FILTER_LZMA1, &options};
    lzma_filter filters[2] = {{LZMA_FILTER_LZMA1EXT, &options}, {LZMA_VLI_UNKNOWN, nullptr}};
    lzma_stream s = LZMA_STREAM_INIT;
    if (lzma_properties_encode(&props, out.data()) != LZMA_OK || lzma_raw_encoder(&s, filters) != LZMA_OK)
        return {};
    s.next_in = data.data();
    s.avail_in = data.size();
    s.next_out = out.data() + 5;
    s.avail_out = out.size() - 5;
    const lzma_ret result = lzma_code(&s, LZMA_FINISH);
    // total_out counts only what was written after the property bytes, so their 5 are added back.
    out.resize(5 + s.total_out);
    lzma_end(&s);
    // Empty when encoding failed.
    return result == LZMA_STREAM_END ? out : std::vector<UInt8>();
}

void BM_MemcpyBlock(benchmark::State& state)
{
    const size_t n = static_cast<size_t>(state.range(0));
    std::vector<UInt8> src = MakeSample(n), dst(n + 64);
    for (auto _ : state)
    {
        memcpy(dst.data() + 64, src.data(), n);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(n));
}

void RunDecompress(benchmark::State& state, int format, const std::vector<UInt8>& data,
                   const std::vector<UInt8>& packed)
{
    IDecompressor* d = CreateDecompressor(format, kMemFile);
    std::vector<UInt8> out(data.size());
    for (auto _ : state)
    {
        // Set afresh in each pass because the call reports the length it produced through dstSize,
        // which is then compared with the original length. The contents are not compared.
        size_t srcSize = packed.size(), dstSize = out.size();
        if (!d->Decompress(packed.data(), srcSize, out.data(), dstSize) || dstSize != data.size())
        {
            state.SkipWithError("decompression failed");
            // SkipWithError does not leave the loop by itself. Breaking instead of returning still
            // reaches the deletion of the decompressor.
            break;
        }
        benchmark::ClobberMemory();
    }
    DeleteWithLabel(d, kMemFile);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(data.size()));
    // Packed size over original size, so smaller is better: 32768 bytes from 131072 give 0.25.
    state.counters["ratio"] = static_cast<double>(packed.size()) / static_cast<double>(data.size());
}

void BM_Lz4Decompress(benchmark::State& state)
{
    const std::vector<UInt8> data = MakeSample(static_cast<size_t>(state.range(0)));
    RunDecompress(state, kCompressionLz4, data, Lz4Pack(data));
}

void BM_LzmaDecompress(benchmark::State& state)
{
    const std::vector<UInt8> data = MakeSample(static_cast<size_t>(state.range(0)));
    const std::vector<UInt8> packed = LzmaPack(data);
    if (packed.empty())
    {
        state.SkipWithError("LZMA encoding failed");
        return;
    }
    RunDecompress(state, kCompressionLzma, data, packed);
}

void BM_Lz4Compress(benchmark::State& state)
{
    const std::vector<UInt8> data = MakeSample(static_cast<size_t>(state.range(0)));
    ICompressor* c = CreateCompressor(kCompressionLz4, kMemFile);
    std::vector<UInt8> out(c->GetMaxCompressedSize(data.size()));
    for (auto _ : state)
    {
        // Reset in each pass, or the next call would take the previous packed length as its
        // capacity.
        size_t size = out.size();
        c->Compress(data.data(), data.size(), out.data(), size);
        benchmark::DoNotOptimize(size);
    }
    DeleteWithLabel(c, kMemFile);
    // Counts input bytes, not packed ones, so the figure lines up with the decompression and
    // memcpy rates.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(data.size()));
}
} // namespace

// 128 KiB is the archive block size.
BENCHMARK(BM_MemcpyBlock)->Arg(128 * 1024);
BENCHMARK(BM_Lz4Decompress)->Arg(128 * 1024);
BENCHMARK(BM_Lz4Compress)->Arg(128 * 1024);
BENCHMARK(BM_LzmaDecompress)->Arg(128 * 1024)->Arg(1024 * 1024);
