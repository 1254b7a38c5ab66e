// Throughput of the engine's content hashes against a plain memcpy of the same
// buffer: compare the bytes_per_second columns of one run.
#include <cstring>
#include <vector>

#include <benchmark/benchmark.h>

#include "Runtime/core/hash/CRC32.h"
#include "Runtime/core/hash/xxHash32.h"

#include <zlib.h>

namespace
{
std::vector<UInt8> MakeThroughputBuffer(size_t size)
{
    std::vector<UInt8> buffer(size);
    UInt32 x = 0x12345678u;
    for (UInt8& b : buffer)
    {
        x = x * 1664525u + 1013904223u;
        b = static_cast<UInt8>(x >> 24);
    }
    return buffer;
}

void BM_Memcpy(benchmark::State& state)
{
    const size_t size = static_cast<size_t>(state.range(0));
    std::vector<UInt8> source = MakeThroughputBuffer(size);
    // Offset so that source and destination do not share their page offsets,
    // which slows some copy loops down and would flatter the hashes.
    std::vector<UInt8> destination(size + 128);
    UInt8* target = destination.data() + 64;
    for (auto _ : state)
    {
        memcpy(target, source.data(), size);
        benchmark::DoNotOptimize(target);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(size));
}

void BM_XXHash32(benchmark::State& state)
{
    const size_t size = static_cast<size_t>(state.range(0));
    std::vector<UInt8> source = MakeThroughputBuffer(size);
    for (auto _ : state)
        benchmark::DoNotOptimize(ComputeXXHash32(source.data(), size, kEngineXXHash32Seed));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(size));
}

void BM_CRC32(benchmark::State& state)
{
    const size_t size = static_cast<size_t>(state.range(0));
    std::vector<UInt8> source = MakeThroughputBuffer(size);
    for (auto _ : state)
        benchmark::DoNotOptimize(CRC32End(CRC32Update(CRC32Begin(), source.data(), size)));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(size));
}

// The baseline for CRC32: zlib's crc32 over the same bytes.
void BM_ZlibCRC32(benchmark::State& state)
{
    const size_t size = static_cast<size_t>(state.range(0));
    std::vector<UInt8> source = MakeBuffer(size);
    for (auto _ : state)
        benchmark::DoNotOptimize(crc32_z(0, source.data(), size));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(size));
}

// Small keys (shader keywords, property names) up to archive blocks.
BENCHMARK(BM_Memcpy)->RangeMultiplier(16)->Range(16, 1 << 20);
BENCHMARK(BM_XXHash32)->RangeMultiplier(16)->Range(16, 1 << 20);
BENCHMARK(BM_CRC32)->RangeMultiplier(16)->Range(16, 1 << 20);
BENCHMARK(BM_ZlibCRC32)->RangeMultiplier(16)->Range(16, 1 << 20);
} // namespace
