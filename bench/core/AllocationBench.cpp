// Allocation paths of the memory system against plain malloc/free in the same
// run: each benchmark makes a batch of 32 blocks of the given size and frees
// them in reverse order (the order temporary memory is used in).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "Runtime/core/memory/DynamicHeapAllocator.h"
#include "Runtime/core/memory/MemoryPool.h"
#include "Runtime/core/memory/MemorySystem.h"
#include "Runtime/core/memory/tlsf.h"
#include "Runtime/core/threads/Thread.h"

namespace
{
const int kBatch = 32;

void StartMemorySystem()
{
    if (!GetMemorySystem().IsInitialized())
    {
        Thread::SetCurrentThreadAsMain();
        GetMemorySystem().InitializeMainThreadAllocators();
    }
}

// The player starts the memory system on the main thread before anything
// else runs; do the same before the benchmarks start their threads.
struct MemorySystemStartUp
{
    MemorySystemStartUp() { StartMemorySystem(); }
} s_MemorySystemStartUp;

void BM_MallocFreeReference(benchmark::State& state)
{
    const size_t size = static_cast<size_t>(state.range(0));
    void* blocks[kBatch];
    for (auto _ : state)
    {
        for (int i = 0; i < kBatch; ++i)
            blocks[i] = malloc(size);
        benchmark::DoNotOptimize(blocks);
        for (int i = kBatch - 1; i >= 0; --i)
            free(blocks[i]);
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}

void RunLabel(benchmark::State& state, MemoryLabel label)
{
    const size_t size = static_cast<size_t>(state.range(0));
    void* blocks[kBatch];
    for (auto _ : state)
    {
        for (int i = 0; i < kBatch; ++i)
            blocks[i] = AllocateWithLabel(size, 16, label);
        benchmark::DoNotOptimize(blocks);
        for (int i = kBatch - 1; i >= 0; --i)
            FreeWithLabel(blocks[i], label);
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}

void BM_TempAlloc(benchmark::State& state)
{
    RunLabel(state, kMemTempAlloc);
}

void BM_TempJobAlloc(benchmark::State& state)
{
    RunLabel(state, kMemTempJobAlloc);
}

void BM_DefaultLabel(benchmark::State& state)
{
    RunLabel(state, kMemDefault);
}

void BM_OperatorNewDelete(benchmark::State& state)
{
    const size_t size = static_cast<size_t>(state.range(0));
    void* blocks[kBatch];
    for (auto _ : state)
    {
        for (int i = 0; i < kBatch; ++i)
            blocks[i] = operator new(size);
        benchmark::DoNotOptimize(blocks);
        for (int i = kBatch - 1; i >= 0; --i)
            operator delete(blocks[i]);
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}

void BM_MemoryPool(benchmark::State& state)
{
    const int size = static_cast<int>(state.range(0));
    MemoryPool pool(kMemPoolAlloc, false, "bench", size, 65536);
    void* blocks[kBatch];
    for (auto _ : state)
    {
        for (int i = 0; i < kBatch; ++i)
            blocks[i] = pool.Allocate();
        benchmark::DoNotOptimize(blocks);
        for (int i = kBatch - 1; i >= 0; --i)
            pool.Deallocate(blocks[i]);
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}

void BM_TlsfPool(benchmark::State& state)
{
    const size_t size = static_cast<size_t>(state.range(0));
    std::vector<unsigned char> memory(4 << 20);
    tlsf_t tlsf = tlsf_create(memory.data(), memory.size());
    void* blocks[kBatch];
    for (auto _ : state)
    {
        for (int i = 0; i < kBatch; ++i)
            blocks[i] = tlsf_alloc_aligned(tlsf, 16, size);
        benchmark::DoNotOptimize(blocks);
        for (int i = kBatch - 1; i >= 0; --i)
            tlsf_release(tlsf, blocks[i]);
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}

void BM_FallbackHeap(benchmark::State& state)
{
    const size_t size = static_cast<size_t>(state.range(0));
    DynamicHeapAllocator<LowLevelAllocator> heap(1 << 20, 0, true, "bench");
    // A block that stays keeps the pool alive between batches.
    void* keep = heap.Allocate(16, 16);
    void* blocks[kBatch];
    for (auto _ : state)
    {
        for (int i = 0; i < kBatch; ++i)
            blocks[i] = heap.Allocate(size, 16);
        benchmark::DoNotOptimize(blocks);
        for (int i = kBatch - 1; i >= 0; --i)
            heap.Deallocate(blocks[i]);
    }
    heap.Deallocate(keep);
    state.SetItemsProcessed(state.iterations() * kBatch);
}
} // namespace

BENCHMARK(BM_MallocFreeReference)->Arg(16)->Arg(256)->Arg(4096);
BENCHMARK(BM_TempAlloc)->Arg(16)->Arg(256)->Arg(4096);
BENCHMARK(BM_TempJobAlloc)->Arg(16)->Arg(256)->Arg(4096);
BENCHMARK(BM_DefaultLabel)->Arg(16)->Arg(256)->Arg(4096);
BENCHMARK(BM_OperatorNewDelete)->Arg(16)->Arg(256)->Arg(4096);
BENCHMARK(BM_MemoryPool)->Arg(16)->Arg(256)->Arg(4096);
BENCHMARK(BM_TlsfPool)->Arg(16)->Arg(256)->Arg(4096);
BENCHMARK(BM_FallbackHeap)->Arg(16)->Arg(256)->Arg(4096);
// Contention: every thread on the same allocators (threads without a stack
// allocator send "TempAlloc" to "TempOverflow").
BENCHMARK(BM_MallocFreeReference)->Arg(64)->Threads(4);
BENCHMARK(BM_DefaultLabel)->Arg(64)->Threads(4);
BENCHMARK(BM_TempJobAlloc)->Arg(64)->Threads(4);
BENCHMARK(BM_OperatorNewDelete)->Arg(64)->Threads(4);
