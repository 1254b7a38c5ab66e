// Allocation paths of the memory system against plain malloc/free in the same
// run: each benchmark makes a batch of 32 blocks of the given size and frees
// them in reverse order (the order temporary memory is used in).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Runtime/core/memory/DynamicHeapAllocator.h"
#include "Runtime/core/memory/LowLevelAllocator.h"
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

// The records the default label keeps of each block (the header before it
// with the padding alignment 16 needs, the block's bit in an address table of
// 8 KiB leaves, the live count and the bytes in use), kept by hand over
// malloc on one thread: no lock, no routing by label, no size check, and the
// leaf found through the last ones used. What the records alone cost against
// malloc; the default label's figure against this one is the rest.
class HandRecords
{
public:
    void* Allocate(size_t size)
    {
        void* user = PaddedBlockHeader::Write(malloc(PaddedBlockHeader::RawSize(size, 16)), size, 16);
        const uintptr_t address = reinterpret_cast<uintptr_t>(user);
        WordOf(address) |= BitOf(address);
        ++m_Live;
        m_BytesInUse += size;
        return user;
    }
    void Free(void* user)
    {
        const uintptr_t address = reinterpret_cast<uintptr_t>(user);
        uint64_t& word = WordOf(address);
        if ((word & BitOf(address)) == 0)
            return;
        word &= ~BitOf(address);
        const uint64_t header = PaddedBlockHeader::HeaderWord(user);
        --m_Live;
        m_BytesInUse -= header >> 1;
        free(PaddedBlockHeader::Raw(user, header));
    }
    int64_t Live() const { return m_Live; }

private:
    struct Leaf
    {
        uint64_t bits[8] = {};
    };
    // The two leaves used last: a batch may straddle two spans.
    uint64_t& WordOf(uintptr_t address)
    {
        const uintptr_t span = address >> 13;
        if (span != m_Spans[0])
        {
            if (span != m_Spans[1])
            {
                m_Spans[1] = span;
                m_Recent[1] = &m_Leaves[span];
            }
            std::swap(m_Spans[0], m_Spans[1]);
            std::swap(m_Recent[0], m_Recent[1]);
        }
        return m_Recent[0]->bits[(address >> 10) & 7];
    }
    static uint64_t BitOf(uintptr_t address) { return uint64_t(1) << ((address >> 4) & 63); }

    std::unordered_map<uintptr_t, Leaf> m_Leaves;
    uintptr_t m_Spans[2] = {~uintptr_t(0), ~uintptr_t(0)};
    Leaf* m_Recent[2] = {nullptr, nullptr};
    int64_t m_Live = 0;
    int64_t m_BytesInUse = 0;
};

void BM_MallocWithLabelRecordsByHand(benchmark::State& state)
{
    const size_t size = static_cast<size_t>(state.range(0));
    HandRecords records;
    void* blocks[kBatch];
    for (auto _ : state)
    {
        for (int i = 0; i < kBatch; ++i)
            blocks[i] = records.Allocate(size);
        benchmark::DoNotOptimize(blocks);
        for (int i = kBatch - 1; i >= 0; --i)
            records.Free(blocks[i]);
    }
    benchmark::DoNotOptimize(records.Live());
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
BENCHMARK(BM_MallocWithLabelRecordsByHand)->Arg(16);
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
