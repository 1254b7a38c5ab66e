// Hash throughput against memory bandwidth: each hash runs over the same
// reused buffer as a memcpy of that buffer, so bytes/second compare directly.
#include <benchmark/benchmark.h>

#include "Runtime/core/hash/CityHash.h"
#include "Runtime/core/hash/SpookyHash.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace
{
std::vector<UInt8> MakeBuffer(size_t n)
{
    std::vector<UInt8> v(n);
    for (size_t i = 0; i < n; ++i)
        v[i] = static_cast<UInt8>(i * 131 + 7);
    return v;
}

// The reference: a copy of the same buffer. The destination is offset so that
// it never sits a multiple of 4 KiB from the source (store-to-load aliasing
// would make the reference look slow).
void BM_SpookyCityMemcpyReference(benchmark::State& state)
{
    const size_t n = static_cast<size_t>(state.range(0));
    std::vector<UInt8> src = MakeBuffer(n), dst(n + 64 + 4096);
    UInt8* out =
        dst.data() + 64 + ((reinterpret_cast<uintptr_t>(src.data()) - reinterpret_cast<uintptr_t>(dst.data())) & 4095);
    for (auto _ : state)
    {
        memcpy(out, src.data(), n);
        benchmark::DoNotOptimize(out);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(n));
}

void BM_SpookyHash128(benchmark::State& state)
{
    const size_t n = static_cast<size_t>(state.range(0));
    std::vector<UInt8> src = MakeBuffer(n);
    UInt64 h1 = 0, h2 = 0;
    for (auto _ : state)
    {
        SpookyHash::Hash128(src.data(), n, &h1, &h2);
        benchmark::DoNotOptimize(h1);
        benchmark::DoNotOptimize(h2);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(n));
}

void BM_CityHash64(benchmark::State& state)
{
    const size_t n = static_cast<size_t>(state.range(0));
    std::vector<UInt8> src = MakeBuffer(n);
    for (auto _ : state)
    {
        UInt64 h = CityHash64(src.data(), n);
        benchmark::DoNotOptimize(h);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(n));
}

// Small keys (a grid cell, a chained 4-byte field) up to a cache-resident and
// a memory-resident buffer.
void Sizes(benchmark::internal::Benchmark* b)
{
    for (int64_t n : {12, 64, 191, 192, 4096, 256 * 1024, 16 * 1024 * 1024})
        b->Arg(n);
}
} // namespace

BENCHMARK(BM_SpookyCityMemcpyReference)->Apply(Sizes);
BENCHMARK(BM_SpookyHash128)->Apply(Sizes);
BENCHMARK(BM_CityHash64)->Apply(Sizes);
