// Managed allocation and full collections. Ratios against the C library's
// malloc/free in the same run.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "platform/ro2ded/BoehmGC.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/GcAllocator.h"
#include "platform/ro2ded/Heap.h"
#include "platform/ro2ded/Runtime.h"
#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/Collections/Generic/List.h"
#include "platform/ro2ded/System/String.h"

namespace
{
// A typical small managed object: header + 16 bytes of fields.
struct Node : System::Object
{
    // On a 64-bit target the pointer takes 8 bytes and the two values 4 each, the 16 bytes of
    // fields named above.
    Node* m_Next = nullptr;
    int32_t m_Value = 0;
    float m_Weight = 0;
    static void DefineClass(ro2ded::ClassBuilder<Node>& c)
    {
        c.Name("Bench.dll", "Bench", "Node").Field("m_Next", &Node::m_Next).Field("m_Value", &Node::m_Value);
    }
};

// The static initializer starts the runtime on the first call only; later benchmarks find it
// running. A failed start ends the process, since nothing managed could be measured.
void EnsureRuntime()
{
    static bool started = ro2ded::InitializeRuntime("RO2DED Root Domain", "v2.0.50727") != nullptr;
    if (!started)
        abort();
}

void BM_MallocFree32(benchmark::State& state)
{
    for (auto _ : state)
    {
        void* block = malloc(32);
        // Lets the block escape, as the compiler may otherwise remove a malloc that is paired with
        // free.
        benchmark::DoNotOptimize(block);
        free(block);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MallocFree32);

// The anchor for managed allocation: the collector's own allocation of the
// same 32 bytes, on the same started heap.
void BM_GcMalloc32(benchmark::State& state)
{
    EnsureRuntime();
    for (auto _ : state)
        benchmark::DoNotOptimize(GC_MALLOC(32));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GcMalloc32);

void BM_ManagedAllocateObject(benchmark::State& state)
{
    EnsureRuntime();
    // The objects are dropped at once and become garbage, so a long run also pays for the
    // collections that this allocation rate triggers.
    for (auto _ : state)
        benchmark::DoNotOptimize(ro2ded::New<Node>());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ManagedAllocateObject);

void BM_ManagedAllocateString16(benchmark::State& state)
{
    EnsureRuntime();
    for (auto _ : state)
        benchmark::DoNotOptimize(System::String::New("sixteen chars!!!"));
    // The literal is exactly 16 characters long; the time includes filling the string as well as
    // allocating it.
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ManagedAllocateString16);

void BM_ManagedAllocateFloatArray64(benchmark::State& state)
{
    EnsureRuntime();
    for (auto _ : state)
        benchmark::DoNotOptimize(System::ArrayOf<float>::New(64));
    // 64 floats are 256 bytes of elements, on top of the array's header.
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ManagedAllocateFloatArray64);

// A heap shaped like a running game: linked objects, lists of objects,
// strings and value arrays; about one million live objects.
struct RealisticHeap
{
    // Keeps the whole heap reachable: a chain through its head node, a list through itself, an
    // array directly. Anything left out could be collected and would make the live count wrong.
    ro2ded::gc_vector<System::Object*>* roots = new ro2ded::gc_vector<System::Object*>();

    RealisticHeap()
    {
        for (int chain = 0; chain < 2000; ++chain)
        {
            // The chain grows at the front, so the head that gets stored is the last node made,
            // with value 199, and m_Next leads from it down to value 0.
            Node* head = nullptr;
            for (int i = 0; i < 200; ++i)
            {
                Node* node = ro2ded::New<Node>();
                node->m_Next = head;
                node->m_Value = i;
                head = node;
            }
            roots->push_back(head);
        }
        for (int list = 0; list < 2000; ++list)
        {
            auto* items = ro2ded::New<System::Collections::Generic::List<System::Object*>>();
            // Even indices add nodes and odd ones strings, 50 of each per list.
            for (int i = 0; i < 100; ++i)
                items->Add(i % 2 == 0 ? static_cast<System::Object*>(ro2ded::New<Node>())
                                      : System::String::New("a string of some length"));
            roots->push_back(items);
        }
        // 1024 floats are 4096 bytes, so the 2000 arrays add about 8 MB of data that holds no
        // references.
        for (int array = 0; array < 2000; ++array)
            roots->push_back(System::ArrayOf<float>::New(1024));
    }
};

void BM_FullCollectionRealisticHeap(benchmark::State& state)
{
    EnsureRuntime();
    // Built once and never deleted, so each collection traces the same live objects.
    static RealisticHeap* heap = new RealisticHeap();
    benchmark::DoNotOptimize(heap);
    for (auto _ : state)
        ro2ded::CollectGarbage();
    state.counters["heap_MiB"] = static_cast<double>(ro2ded::GetHeapSize()) / (1024.0 * 1024.0);
    // 200 nodes per chain, 101 objects per list (the list and its 100 items) and one per array:
    // 400,000 + 202,000 + 2,000 = 604,000.
    state.counters["live_objects"] = 2000.0 * 200 + 2000.0 * 101 + 2000;
}
// The count is fixed at 10 because a single collection of this heap is long compared with the
// other benchmarks' iterations.
BENCHMARK(BM_FullCollectionRealisticHeap)->Unit(benchmark::kMillisecond)->Iterations(10);
} // namespace
