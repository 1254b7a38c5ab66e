#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "Runtime/core/threads/Thread.h"
#include "platform/ro2ded/BoehmGC.h"
#include "platform/ro2ded/GCHandle.h"
#include "platform/ro2ded/GcAllocator.h"
#include "platform/ro2ded/GcCompactList.h"
#include "platform/ro2ded/Heap.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/Exception.h"
#include "platform/ro2ded/System/GC.h"
#include "platform/ro2ded/System/String.h"
#include "platform/ro2ded/System/Timers/Timer.h"
#include "platform/ro2ded/Threads.h"
#include "platform/ro2ded/tests/TestClasses.h"
#include "tests/support/ChildExit.h"

namespace
{
using namespace RuntimeTests;

constexpr int kCount = 1000;

// Overwrites the stack below the caller so that pointers left over from
// earlier calls do not keep objects alive (the collector is conservative).
__attribute__((noinline)) void ScrubStack()
{
    volatile char area[64 * 1024];
    memset(const_cast<char*>(area), 0, sizeof(area));
}

// Weak handles on kCount new objects that nothing else references.
__attribute__((noinline)) std::vector<uint32_t> MakeUnreferenced()
{
    std::vector<uint32_t> handles;
    for (int i = 0; i < kCount; ++i)
        handles.push_back(ro2ded::GCHandleNewWeak(ro2ded::New<Finalizable>()));
    return handles;
}

int CountAlive(const std::vector<uint32_t>& weakHandles)
{
    int alive = 0;
    for (uint32_t handle : weakHandles)
        alive += ro2ded::GCHandleGetTarget(handle) != nullptr ? 1 : 0;
    return alive;
}

void FreeAll(const std::vector<uint32_t>& handles)
{
    for (uint32_t handle : handles)
        ro2ded::GCHandleFree(handle);
}

void Collect()
{
    ScrubStack();
    ro2ded::CollectGarbage();
}

// A test that made finalizable objects ends with this, so that none of them
// is finalized during (and counted by) a later test.
void CollectAndFinalize()
{
    Collect();
    ro2ded::RunPendingFinalizers();
}

TEST(Heap, ObjectsHeldOnlyByAGcVisibleContainerSurvive)
{
    // The container object lives in native memory that is not scanned; its
    // buffer comes from the GC-visible allocator.
    auto* held = new ro2ded::gc_vector<Finalizable*>();
    std::vector<uint32_t> weak;
    [&]() __attribute__((noinline))
    {
        for (int i = 0; i < kCount; ++i)
        {
            held->push_back(ro2ded::New<Finalizable>());
            held->back()->m_Payload[0] = i;
            weak.push_back(ro2ded::GCHandleNewWeak(held->back()));
        }
    }
    ();
    // The control: the same in a container the collector does not see.
    auto* hidden = new std::vector<uint32_t>(MakeUnreferenced());
    Collect();
    Collect();
    EXPECT_EQ(kCount, CountAlive(weak));
    for (int i = 0; i < kCount; ++i)
        ASSERT_EQ(i, (*held)[i]->m_Payload[0]);
    EXPECT_LT(CountAlive(*hidden), kCount / 10);
    FreeAll(weak);
    FreeAll(*hidden);
    delete held;
    delete hidden;
    CollectAndFinalize();
}

TEST(Heap, ACompactListKeepsItsObjectsAliveAndCopiesApart)
{
    // Held in native memory the collector does not scan, as the member
    // records' lists are: only the list's own block keeps the objects.
    auto* held = new ro2ded::gc_compact_list<Finalizable*>();
    EXPECT_TRUE(held->empty());
    EXPECT_EQ(held->begin(), held->end());
    std::vector<uint32_t> weak;
    [&]() __attribute__((noinline))
    {
        for (int i = 0; i < kCount; ++i)
        {
            held->push_back(ro2ded::New<Finalizable>());
            (*held)[i]->m_Payload[0] = i;
            weak.push_back(ro2ded::GCHandleNewWeak((*held)[i]));
        }
    }
    ();
    Collect();
    Collect();
    EXPECT_EQ(kCount, CountAlive(weak));
    ASSERT_EQ(size_t(kCount), held->size());
    int expected = 0;
    for (Finalizable* object : *held)
        ASSERT_EQ(expected++, object->m_Payload[0]);

    // A copy has its own block; an item of the list itself can be appended
    // while the list grows (a full list of 1, 2, 4 ... items).
    {
        ro2ded::gc_compact_list<Finalizable*> copy(*held);
        copy.push_back(copy.front());
        EXPECT_EQ(size_t(kCount), held->size());
        EXPECT_EQ(size_t(kCount) + 1, copy.size());
        EXPECT_EQ(held->front(), copy[kCount]);
    }
    for (size_t full : {size_t{1}, size_t{2}, size_t{4}, size_t{8}})
    {
        ro2ded::gc_compact_list<Finalizable*> list;
        for (size_t i = 0; i < full; ++i)
            list.push_back(reinterpret_cast<Finalizable*>(16 * (i + 1)));
        list.push_back(list[full - 1]);
        EXPECT_EQ(list[full - 1], list[full]) << full << " items";
        ro2ded::gc_compact_list<Finalizable*> moved(std::move(list));
        EXPECT_TRUE(list.empty());
        EXPECT_EQ(full + 1, moved.size());
    }
    FreeAll(weak);
    delete held;
    CollectAndFinalize();
}

TEST(Heap, AFullContainersEndPointerKeepsNoFollowingObjectAlive)
{
    // A pointer just past a scanned native block (a full vector's end) is
    // the block's own: the collector resolves it to that block, whatever
    // the size (a small block filling its size class, whole heap blocks).
    // (Out of line, so that no stale address to a freed block stays in this
    // frame for the collection below.)
    [&]() __attribute__((noinline))
    {
        for (size_t size : {size_t{1}, size_t{16}, size_t{64}, size_t{4096}, size_t{3 * 4096}})
        {
            char* block = static_cast<char*>(ro2ded::GcAllocUncollectable(size));
            EXPECT_EQ(GC_base(block), GC_base(block + size)) << size << " bytes";
            ro2ded::GcFreeUncollectable(block);
        }
    }
    ();

    // The case that matters: full small vectors (their blocks fill heap
    // blocks, so some end where the next heap block starts), each followed
    // by a new managed object, in a block of its own, that nothing
    // references.
    constexpr int kPairs = 1024;
    std::vector<ro2ded::gc_vector<void*>*> vectors;
    std::vector<uint32_t> weak;
    [&]() __attribute__((noinline))
    {
        for (int i = 0; i < kPairs; ++i)
        {
            vectors.push_back(ro2ded::GcNewUncollectable<ro2ded::gc_vector<void*>>(8));
            weak.push_back(ro2ded::GCHandleNewWeak(System::ArrayOf<uint8_t>::New(4000)));
        }
    }
    ();
    Collect();
    Collect();
    // The stack is scanned conservatively: a stale slot left by the loop may
    // keep its last array. End pointers kept 17 of the 1024.
    EXPECT_LE(CountAlive(weak), 1);
    FreeAll(weak);
    for (auto* vector : vectors)
        ro2ded::GcDelete(vector);
}

TEST(Heap, UnreferencedObjectsAreFinalizedOnTheMainThreadPump)
{
    ro2ded::RunPendingFinalizers();
    Finalizable::s_Finalized = 0;
    Finalizable::s_FinalizedOnMainThread = true;
    std::vector<uint32_t> weak = MakeUnreferenced();

    // Another attached thread allocates enough to collect several times;
    // finalizers never run there.
    std::thread worker(
        []
        {
            ro2ded::ThreadAttachScope attach;
            for (int i = 0; i < 200000; ++i)
                ro2ded::New<Shape::Builder>();
            ro2ded::CollectGarbage();
        });
    worker.join();
    Collect();
    EXPECT_EQ(0, Finalizable::s_Finalized);
    EXPECT_LT(CountAlive(weak), kCount / 10);
    EXPECT_TRUE(ro2ded::HasPendingFinalizers());

    // Another thread's pump leaves them for the main thread.
    std::thread(
        []
        {
            ro2ded::ThreadAttachScope attach;
            EXPECT_EQ(0, ro2ded::RunPendingFinalizers());
        })
        .join();
    EXPECT_EQ(0, Finalizable::s_Finalized);
    int ran = ro2ded::RunPendingFinalizers();
    EXPECT_GE(ran, kCount * 9 / 10);
    EXPECT_GE(Finalizable::s_Finalized, kCount * 9 / 10);
    EXPECT_TRUE(Finalizable::s_FinalizedOnMainThread);
    FreeAll(weak);
}

// A timer its owners let go of without disposing it is finalized and lets
// its handler's state go; a running one is held by its ticks and keeps
// ticking, as its owners left it.
std::atomic<int32_t> g_Ticks{0};
void CountTick(Ro2DedObject*)
{
    ++g_Ticks;
}

TEST(Heap, AnUndisposedTimerIsFinalizedOnceStoppedAndKeptWhileRunning)
{
    CollectAndFinalize();
    constexpr int kTimers = 64;
    std::vector<uint32_t> states = []() __attribute__((noinline))
    {
        std::vector<uint32_t> handles;
        for (int i = 0; i < kTimers; ++i)
        {
            auto* timer = ro2ded::New<System::Timers::Timer>(1000.0);
            Finalizable* state = ro2ded::New<Finalizable>();
            timer->AttachElapsed(&CountTick, state);
            if (i % 2 == 0)
            {
                timer->Start();
                timer->Stop();
            }
            handles.push_back(ro2ded::GCHandleNewWeak(state));
        }
        return handles;
    }
    ();
    const uint32_t running = []() __attribute__((noinline))
    {
        auto* timer = ro2ded::New<System::Timers::Timer>(1.0);
        timer->AttachElapsed(&CountTick, nullptr);
        timer->Start();
        return ro2ded::GCHandleNewWeak(timer);
    }
    ();
    // A timer its owner still holds keeps its handler's state.
    uint32_t keptState = 0;
    const uint32_t kept = [&]() __attribute__((noinline))
    {
        auto* timer = ro2ded::New<System::Timers::Timer>(1000.0);
        Finalizable* state = ro2ded::New<Finalizable>();
        timer->AttachElapsed(&CountTick, state);
        keptState = ro2ded::GCHandleNewWeak(state);
        return ro2ded::GCHandleNew(timer);
    }
    ();
    for (int i = 0; i < 3; ++i)
        CollectAndFinalize();
    EXPECT_LT(CountAlive(states), kTimers / 10);
    EXPECT_NE(nullptr, ro2ded::GCHandleGetTarget(keptState));
    ro2ded::GCHandleFree(kept);
    ro2ded::GCHandleFree(keptState);
    ASSERT_NE(nullptr, ro2ded::GCHandleGetTarget(running));
    const int32_t before = g_Ticks.load();
    for (int i = 0; i < 5000 && g_Ticks.load() == before; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_GT(g_Ticks.load(), before);
    static_cast<System::Timers::Timer*>(ro2ded::GCHandleGetTarget(running))->Dispose();
    EXPECT_TRUE(System::Timers::Timer::WaitForIdle(10000));
    FreeAll(states);
    ro2ded::GCHandleFree(running);
    CollectAndFinalize();
}

TEST(Heap, SuppressedFinalizersDoNotRun)
{
    // Only this test's own objects may be finalized below.
    CollectAndFinalize();
    Finalizable::s_Finalized = 0;
    std::vector<uint32_t> weak = []() __attribute__((noinline))
    {
        std::vector<uint32_t> handles;
        for (int i = 0; i < kCount; ++i)
        {
            Finalizable* obj = ro2ded::New<Finalizable>();
            System::GC::SuppressFinalize(obj);
            handles.push_back(ro2ded::GCHandleNewWeak(obj));
        }
        return handles;
    }
    ();
    Collect();
    ro2ded::RunPendingFinalizers();
    EXPECT_LT(CountAlive(weak), kCount / 10);
    EXPECT_EQ(0, Finalizable::s_Finalized);
    FreeAll(weak);
}

TEST(Heap, StrongHandlesKeepTargetsAndWeakHandlesLetThemGo)
{
    std::vector<uint32_t> strong, weakOfStrong;
    [&]() __attribute__((noinline))
    {
        for (int i = 0; i < 100; ++i)
        {
            Shape::Builder* obj = ro2ded::New<Shape::Builder>();
            obj->m_Count = i;
            strong.push_back(ro2ded::GCHandleNew(obj, i % 2 == 0));
            weakOfStrong.push_back(ro2ded::GCHandleNewWeak(obj));
        }
    }
    ();
    std::vector<uint32_t> weak = MakeUnreferenced();
    Collect();
    EXPECT_EQ(100, CountAlive(weakOfStrong));
    for (int i = 0; i < 100; ++i)
    {
        auto* obj = static_cast<Shape::Builder*>(ro2ded::GCHandleGetTarget(strong[i]));
        ASSERT_NE(nullptr, obj);
        EXPECT_EQ(i, obj->m_Count);
        EXPECT_EQ(i % 2 == 0 ? ro2ded::kGCHandlePinned : ro2ded::kGCHandleNormal, ro2ded::GCHandleGetType(strong[i]));
    }
    EXPECT_LT(CountAlive(weak), kCount / 10);
    EXPECT_EQ(ro2ded::kGCHandleWeak, ro2ded::GCHandleGetType(weak[0]));

    // Freed handles read null, and their slots are reused.
    int inUse = ro2ded::GCHandleCountInUse();
    FreeAll(strong);
    EXPECT_EQ(nullptr, ro2ded::GCHandleGetTarget(strong[0]));
    EXPECT_EQ(inUse - 100, ro2ded::GCHandleCountInUse());
    EXPECT_EQ(nullptr, ro2ded::GCHandleGetTarget(0));
    ro2ded::GCHandleFree(0);
    FreeAll(weak);
    FreeAll(weakOfStrong);
    CollectAndFinalize();
}

TEST(Heap, WeakReferenceFollowsItsTarget)
{
    Shape::Builder* kept = ro2ded::New<Shape::Builder>();
    uint32_t keptHandle = ro2ded::GCHandleNew(kept);
    System::WeakReference* toKept = ro2ded::New<System::WeakReference>(kept);
    uint32_t referenceHandle = ro2ded::GCHandleNew(toKept);
    std::vector<uint32_t> references = []() __attribute__((noinline))
    {
        std::vector<uint32_t> handles;
        for (int i = 0; i < 100; ++i)
            handles.push_back(ro2ded::GCHandleNew(ro2ded::New<System::WeakReference>(ro2ded::New<Shape::Builder>())));
        return handles;
    }
    ();
    kept = nullptr;
    toKept = nullptr;
    Collect();
    auto* reference = static_cast<System::WeakReference*>(ro2ded::GCHandleGetTarget(referenceHandle));
    EXPECT_TRUE(reference->get_IsAlive());
    EXPECT_EQ(ro2ded::GCHandleGetTarget(keptHandle), reference->get_Target());
    int alive = 0;
    for (uint32_t handle : references)
        alive += static_cast<System::WeakReference*>(ro2ded::GCHandleGetTarget(handle))->get_IsAlive() ? 1 : 0;
    EXPECT_LT(alive, 10);
    reference->set_Target(nullptr);
    EXPECT_FALSE(reference->get_IsAlive());
    FreeAll(references);
    ro2ded::GCHandleFree(keptHandle);
    ro2ded::GCHandleFree(referenceHandle);
}

TEST(Heap, ObjectsOnAttachedThreadStacksSurviveCollections)
{
    std::atomic<int> ready{0};
    std::atomic<bool> collected{false};
    std::atomic<int> intact{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
    {
        threads.emplace_back(
            [&, t]
            {
                ro2ded::ThreadAttachScope attach;
                ASSERT_TRUE(attach.IsAttached());
                EXPECT_FALSE(ro2ded::IsMainThread());
                Shape::Builder* locals[64];
                for (int i = 0; i < 64; ++i)
                {
                    locals[i] = ro2ded::New<Shape::Builder>();
                    locals[i]->m_Count = t * 1000 + i;
                }
                ++ready;
                while (!collected.load())
                    std::this_thread::yield();
                int ok = 0;
                for (int i = 0; i < 64; ++i)
                    ok += locals[i]->m_Count == t * 1000 + i ? 1 : 0;
                // Allocation after the collection reuses freed memory: a freed
                // local would now hold another object's data.
                for (int i = 0; i < 1000; ++i)
                    ro2ded::New<Shape::Builder>()->m_Count = -1;
                for (int i = 0; i < 64; ++i)
                    ok += locals[i]->m_Count == t * 1000 + i ? 1 : 0;
                intact += ok;
            });
    }
    while (ready.load() < 4)
        std::this_thread::yield();
    Collect();
    collected = true;
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(4 * 64 * 2, intact.load());
}

TEST(Heap, AttachIsCountedAndDetachUnregisters)
{
    EXPECT_TRUE(ro2ded::IsCurrentThreadAttached());
    EXPECT_TRUE(ro2ded::IsMainThread());
    std::thread(
        []
        {
            EXPECT_FALSE(ro2ded::IsCurrentThreadAttached());
            EXPECT_TRUE(ro2ded::AttachCurrentThread());
            EXPECT_TRUE(ro2ded::AttachCurrentThread());
            ro2ded::DetachCurrentThread();
            EXPECT_TRUE(ro2ded::IsCurrentThreadAttached());
            ro2ded::New<Shape::Builder>();
            ro2ded::DetachCurrentThread();
            EXPECT_FALSE(ro2ded::IsCurrentThreadAttached());
            ro2ded::DetachCurrentThread();
            EXPECT_FALSE(ro2ded::IsCurrentThreadAttached());
        })
        .join();
    // Collections still work once the thread is gone.
    ro2ded::CollectGarbage();
    EXPECT_GT(ro2ded::GetCollectionCount(), 0);
}

// Starting the runtime (heap and every class record) collects nothing: a
// collection then would scan the data of every loaded library for no object.
// Checked in a fresh process, where only the test environment has run.
TEST(Heap, StartingTheRuntimeRunsNoCollection)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::exit(ro2ded::GetCollectionCount() == 0 ? 0 : 1), ::testing::ExitedWithCode(0), "");
}

// A label text set each frame: a short string that is garbage a frame later.
__attribute__((noinline)) void MakeFrameGarbage(int frames)
{
    for (int i = 0; i < frames; ++i)
        ASSERT_NE(nullptr, System::String::New("frame 12345"));
}

// Restores the collection budget a test changed.
struct ScopedCollectionBudget
{
    explicit ScopedCollectionBudget(size_t bytes) { ro2ded::SetCollectionBudget(bytes); }
    ~ScopedCollectionBudget() { ro2ded::SetCollectionBudget(ro2ded::kDefaultCollectionBudget); }
};

// The heap starts far larger than the garbage here, so only the budget makes
// these collections; the heap in use stays near what is due instead of
// growing with every frame's garbage. A collection is due after as much as
// the last one marked and scanned, and at least the budget.
TEST(Heap, GarbageMadeEveryFrameIsCollectedOnceItReachesTheBudget)
{
    constexpr int kFrames = 200000; // about 8 MB of strings
    struct Case
    {
        size_t budget;
        bool collects;
    } const cases[] = {{ro2ded::kDefaultCollectionBudget, true}, {64u << 10, true}, {0, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.budget);
        Collect();
        ScopedCollectionBudget budget(c.budget);
        const int64_t collections = ro2ded::GetCollectionCount();
        const int64_t used = ro2ded::GetUsedHeapBytes();
        const int64_t due = int64_t(ro2ded::GetCollectionDue());
        // The garbage made is at least four dues' worth, however large the
        // heap in use is (the sanitizers' builds keep more of it live).
        int64_t frames = kFrames;
        if (c.collects)
        {
            // More than the heap in use.
            EXPECT_GE(due, std::max<int64_t>(int64_t(c.budget), used));
            frames = std::max<int64_t>(frames, 4 * due / 40);
        }
        MakeFrameGarbage(int(frames));
        const int64_t made = ro2ded::GetCollectionCount() - collections;
        const int64_t grown = ro2ded::GetUsedHeapBytes() - used;
        if (c.collects)
        {
            // At least one collection per two dues' worth of 40-byte strings.
            EXPECT_GE(made, frames * 40 / (2 * due));
            EXPECT_LT(grown, 4 * due);
        }
        else
        {
            EXPECT_EQ(0, made);
            EXPECT_GT(grown, frames * 40);
        }
    }
}

// A collection's marking grows with the heap in use: a larger heap waits for
// proportionally more garbage, so collections stay a small share of the work.
TEST(Heap, ALargerHeapInUseWaitsForMoreGarbage)
{
    constexpr int kLive = 200000; // about 8 MB of strings, held for the test
    auto* live = System::ArrayOf<System::String*>::New(kLive);
    const uint32_t handle = ro2ded::GCHandleNew(live);
    for (int i = 0; i < kLive; ++i)
        (*live)[i] = System::String::New("a string held alive");
    Collect();
    ASSERT_GT(ro2ded::GetUsedHeapBytes(), int64_t(8) * int64_t(ro2ded::kDefaultCollectionBudget));
    const int64_t collections = ro2ded::GetCollectionCount();
    // Garbage of half the heap in use: due with a small heap, not with this one.
    MakeFrameGarbage(int(ro2ded::GetUsedHeapBytes() / 2 / 40));
    EXPECT_EQ(collections, ro2ded::GetCollectionCount());
    ro2ded::GCHandleFree(handle);
}

TEST(Heap, NoCollectionComesDueWhileCollectionIsDisabled)
{
    Collect();
    ScopedCollectionBudget budget(64u << 10);
    // Twice what is due, in 40-byte strings.
    const int frames = int(2 * ro2ded::GetCollectionDue() / 40);
    const int64_t collections = ro2ded::GetCollectionCount();
    ro2ded::DisableCollection();
    MakeFrameGarbage(frames);
    EXPECT_EQ(collections, ro2ded::GetCollectionCount());
    ro2ded::EnableCollection();
    MakeFrameGarbage(frames);
    EXPECT_LT(collections, ro2ded::GetCollectionCount());
}

// Each thread counts its own allocations before adding them up: garbage
// made on an engine thread, in pieces smaller than the count's, still makes
// collections come due.
TEST(Heap, GarbageMadeOnAnotherThreadMakesCollectionsComeDue)
{
    Collect();
    ScopedCollectionBudget budget(64u << 10);
    const int frames = int(2 * ro2ded::GetCollectionDue() / 40);
    const int64_t collections = ro2ded::GetCollectionCount();
    std::thread(
        [frames]
        {
            ASSERT_TRUE(ro2ded::AttachCurrentThread());
            MakeFrameGarbage(frames);
            ro2ded::DetachCurrentThread();
        })
        .join();
    EXPECT_LT(collections, ro2ded::GetCollectionCount());
}

TEST(Heap, AllocationOnAnUnattachedThreadStopsWithAMessage)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            test_support::WriteCoverageProfileOnAbort();
            std::thread([] { ro2ded::New<Shape::Builder>(); }).join();
        },
        "not attached to the runtime");
}
} // namespace

TEST(Heap, EngineThreadsAreAttachedForTheirLifetime)
{
    struct Result
    {
        bool attached = false;
        uint32_t handle = 0;
    } result;
    Thread thread;
    thread.Run(
        [](void* data) -> void*
        {
            Result* r = static_cast<Result*>(data);
            r->attached = ro2ded::IsCurrentThreadAttached();
            // Allocating from an unattached thread would stop the process.
            r->handle = ro2ded::GCHandleNew(ro2ded::New<Finalizable>(), false);
            return nullptr;
        },
        &result);
    thread.WaitForExit();
    EXPECT_TRUE(result.attached);
    EXPECT_NE(nullptr, ro2ded::GCHandleGetTarget(result.handle));
    ro2ded::GCHandleFree(result.handle);
    CollectAndFinalize();
}

TEST(Heap, MarkingUsesAFewMarkerThreadsUnlessTheCollectorsVariableSaysOtherwise)
{
    // Markers are up once a second thread has been attached and a
    // collection has run.
    std::thread([] { ro2ded::ThreadAttachScope attach; }).join();
    ro2ded::CollectGarbage();
    const int markers = ro2ded::GetMarkerThreadCount();
    EXPECT_GE(markers, 1);
    if (std::getenv("GC_MARKERS") == nullptr)
        EXPECT_LE(markers, static_cast<int>(ro2ded::kDefaultMarkerThreads));
    else
        EXPECT_LE(markers, std::max(1, std::atoi(std::getenv("GC_MARKERS"))));
}

// A managed allocation the heap cannot serve raises OutOfMemoryException into
// the allocating code, every time, and the heap serves smaller requests after.
TEST(Heap, AnAllocationTheHeapCannotServeRaisesOutOfMemory)
{
    GC_set_max_heap_size(GC_get_heap_size() + (size_t(16) << 20));
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        SCOPED_TRACE(attempt);
        bool raised = false;
        try
        {
            System::ArrayOf<uint8_t>::New(256 << 20);
        }
        catch (const ro2ded::ManagedException& e)
        {
            raised = e.Is(ro2ded::ClassOf<System::OutOfMemoryException>());
            EXPECT_STREQ("System.OutOfMemoryException: Insufficient memory to continue the execution of the program.",
                         e.what());
        }
        EXPECT_TRUE(raised);
    }
    EXPECT_EQ(1024, System::ArrayOf<uint8_t>::New(1024)->get_Length());
    GC_set_max_heap_size(0);
}
