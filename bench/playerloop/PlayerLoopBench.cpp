// The cost of one player-loop frame with every hook slot empty (no time
// manager, so no fixed step): 96 slot loads and null tests. The reference in
// the same run is the same frame with all 96 loop slots filled with a hook
// that only counts, so the ratio shows what the loop adds to the calls.
//   ./build/bench/bench_playerloop --benchmark_min_time=0.2

#include <benchmark/benchmark.h>

#include <cstring>

#include "Runtime/PlayerLoop/PlayerLoop.h"
#include "Runtime/PlayerLoop/PlayerLoopHooks.h"

namespace
{
int gCalls = 0;

void CountingHook()
{
    benchmark::DoNotOptimize(++gCalls);
}

void EmptyFrame(benchmark::State& state)
{
    std::memset(&GetPlayerLoopHooks(), 0, sizeof(PlayerLoopHooks));
    for (auto _ : state)
        PlayerLoop();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(EmptyFrame);

void FrameOfEmptyHooks(benchmark::State& state)
{
    std::memset(&GetPlayerLoopHooks(), 0, sizeof(PlayerLoopHooks));
    for (int slot = 0; slot < kPlayerLoopFirstNestedSlot; ++slot)
        if (slot != 96)
            GetPlayerLoopHooks().slots[slot] = &CountingHook;
    for (auto _ : state)
        PlayerLoop();
    state.SetItemsProcessed(state.iterations());
    std::memset(&GetPlayerLoopHooks(), 0, sizeof(PlayerLoopHooks));
}
BENCHMARK(FrameOfEmptyHooks);
} // namespace
