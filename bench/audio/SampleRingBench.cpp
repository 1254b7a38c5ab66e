// A video's audio track through its sample ring: 1024 stereo frames written
// then read per block, against memcpy of the same bytes in and out in the
// same run.
//   ./build/bench/bench_audio --benchmark_min_time=0.2

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "Runtime/Audio/VideoAudioChannel.h"

namespace
{
// Times one 1024-frame stereo block going into a buffer and straight back out, once through
// SampleRing and once with two plain copies. Both loops reuse a 65536-byte store and count a
// block's 8192 bytes once per iteration, so their byte rates compare directly.
const uint32_t kBlockFrames = 1024;
const uint32_t kBlockSamples = kBlockFrames * 2;
const uint32_t kRingBytes = 1u << 16;

void BM_SampleRingWriteReadStereo(benchmark::State& state)
{
    std::vector<uint8_t> storage(kRingBytes);
    SampleRing ring;
    // The ring is given a raw pointer into storage, so the vector must outlive it and must not be
    // resized.
    ring.data = storage.data();
    ring.capacity = kRingBytes;
    std::vector<float> in(kBlockSamples, 0.25f);
    std::vector<float> out(kBlockSamples);
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(SampleRing::WriteFrames(ring, in.data(), kBlockSamples, 2));
        benchmark::DoNotOptimize(SampleRing::ReadFrames(ring, out.data(), kBlockSamples, 2));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kBlockSamples * 4);
}
BENCHMARK(BM_SampleRingWriteReadStereo);

void BM_MemcpyStereoBlockInAndOut(benchmark::State& state)
{
    std::vector<uint8_t> storage(kRingBytes);
    std::vector<float> in(kBlockSamples, 0.25f);
    std::vector<float> out(kBlockSamples);
    uint32_t place = 0;
    for (auto _ : state)
    {
        std::memcpy(storage.data() + place, in.data(), kBlockSamples * 4);
        std::memcpy(out.data(), storage.data() + place, kBlockSamples * 4);
        // The mask wraps only because kRingBytes is a power of two: 57344 + 8192 = 65536 becomes
        // 0. Eight blocks fill the buffer exactly, so no copy crosses its end.
        place = (place + kBlockSamples * 4) & (kRingBytes - 1);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kBlockSamples * 4);
}
BENCHMARK(BM_MemcpyStereoBlockInAndOut);
} // namespace
