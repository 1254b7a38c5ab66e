// The stack trace a logged message carries: the runtime's named frames
// against the bare return addresses (backtrace alone) of the same stack.
// A raised exception printed with its trace (what every refusal raised into
// a script costs) is read against the same baseline: a cost of its frames'
// count, not of the program's symbol table.
//   ./build/bench/bench_ro2ded --benchmark_filter=StackFrames
#include <benchmark/benchmark.h>

#include <execinfo.h>

#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Runtime.h"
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

[[gnu::noinline]] void RaiseAndPrint(benchmark::State& state)
{
    if (ro2ded::InitializeRuntime("RO2DED Root Domain", "v2.0.50727") == nullptr)
    {
        state.SkipWithError("the runtime did not start");
        return;
    }
    for (auto _ : state)
    {
        try
        {
            ro2ded::RaiseArgumentException("refused", "key");
        }
        catch (const ro2ded::ManagedException& caught)
        {
            benchmark::DoNotOptimize(ro2ded::ExceptionToString(reinterpret_cast<Ro2DedObject*>(caught.GetException())));
        }
    }
}

void BM_StackFramesRaisedExceptionPrinted(benchmark::State& state)
{
    RaiseAndPrint(state);
}

BENCHMARK(BM_StackFramesNamed);
BENCHMARK(BM_StackFramesRaisedExceptionPrinted);
BENCHMARK(BM_StackFramesAddressesOnly);
} // namespace stack_frames_bench
