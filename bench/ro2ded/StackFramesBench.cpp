// The stack trace a logged message carries: the runtime's named frames
// against the bare return addresses (backtrace alone) of the same stack.
//   ./build/bench/bench_ro2ded --benchmark_filter=StackFrames
#include <benchmark/benchmark.h>

#include <execinfo.h>

#include "platform/ro2ded/StackFrames.h"

namespace stack_frames_bench
{
[[gnu::noinline]] void CaptureNamed(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(ro2ded::CaptureStackFrames(0));
}

[[gnu::noinline]] void CaptureAddresses(benchmark::State& state)
{
    void* addresses[64];
    for (auto _ : state)
        benchmark::DoNotOptimize(backtrace(addresses, 64));
}

void BM_StackFramesNamed(benchmark::State& state)
{
    CaptureNamed(state);
}

void BM_StackFramesAddressesOnly(benchmark::State& state)
{
    CaptureAddresses(state);
}

BENCHMARK(BM_StackFramesNamed);
BENCHMARK(BM_StackFramesAddressesOnly);
} // namespace stack_frames_bench
