#include "platform/ro2ded/Heap.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include <link.h>
#include <unistd.h>

#include "Runtime/core/log/LogMessage.h"
#include "platform/ro2ded/BoehmGC.h"
#include "platform/ro2ded/GcAllocator.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/RuntimeInternal.h"
#include "platform/ro2ded/System/Object.h"
#include "platform/ro2ded/Threads.h"

namespace ro2ded
{
namespace
{
std::atomic<bool> gHeapInitialized{false};

// The heap starts out large (allocation stays cheap), and the collector uses
// all of a heap it was given before it collects by itself: garbage made a
// little each frame would claim fresh pages for hours. Collections come due
// by allocation instead, once as much has been allocated as the last
// collection had to mark: the heap in use after it (blocks still to be swept
// lazily count as in use) and the static data of the program and its
// libraries, which every collection scans. A collection's cost is then paid
// once per as many bytes allocated, however small the heap; and at least
// once per budget.
std::atomic<size_t> gCollectionBudget{kDefaultCollectionBudget};
std::atomic<size_t> gLastCollectionWork{0};
// Collected bytes allocated since the collector's count was last read; an
// approximate count (relaxed) that only says when to read it again.
std::atomic<size_t> gAllocatedSinceCheck{0};
std::atomic<bool> gBudgetCounting{false};

size_t UsedHeapBytesNow()
{
    return GC_get_heap_size() - GC_get_free_bytes();
}

// The writable data of the program and its loaded libraries: the collector
// scans all of it at every collection, whatever the heap holds.
size_t StaticDataBytes()
{
    size_t total = 0;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data)
        {
            size_t& sum = *static_cast<size_t*>(data);
            for (int i = 0; i < info->dlpi_phnum; ++i)
            {
                const ElfW(Phdr)& segment = info->dlpi_phdr[i];
                if (segment.p_type == PT_LOAD && (segment.p_flags & PF_W) != 0)
                    sum += segment.p_memsz;
            }
            return 0;
        },
        &total);
    return total;
}

size_t AllocationDue()
{
    const size_t budget = gCollectionBudget.load(std::memory_order_relaxed);
    return budget == 0 ? 0 : std::max(budget, gLastCollectionWork.load(std::memory_order_relaxed));
}

void NoteCollected()
{
    gLastCollectionWork.store(UsedHeapBytesNow() + StaticDataBytes(), std::memory_order_relaxed);
}

// The collector's answer to a request it cannot serve: null, which the
// allocating call below turns into the managed out-of-memory exception
// (outside the collector, whose state must not be unwound).
void* OnCollectorOutOfMemory(size_t)
{
    return nullptr;
}

[[noreturn]] void OnOutOfMemory(size_t bytes)
{
    RaiseOutOfMemoryException(bytes);
}

void OnCollectorWarning(char* message, GC_word argument)
{
    // The collector's own diagnostics (large blocks, heap growth).
    char text[512];
    snprintf(text, sizeof(text), message, static_cast<unsigned long>(argument));
    PrintToConsole("GC Warning: %s", text);
}

void RunFinalizer(void* object, void*)
{
    Ro2DedObject* obj = static_cast<Ro2DedObject*>(object);
    try
    {
        System::Object::FinalizeSlot(obj);
    }
    catch (const ManagedException& exception)
    {
        std::string text = ExceptionToString(reinterpret_cast<Ro2DedObject*>(exception.GetException()));
        LogMessage(text.c_str(), 0, "", 0, kLogModeScriptingException, 0);
    }
}

inline void CheckAllocatingThread()
{
    if (!IsCurrentThreadAttachedFast()) [[unlikely]]
        FatalUnattachedThread();
}

void CollectWhenDue()
{
    const size_t budget = gCollectionBudget.load(std::memory_order_relaxed);
    size_t due = AllocationDue();
    if (due == 0 || !gBudgetCounting.load(std::memory_order_relaxed))
    {
        gAllocatedSinceCheck.store(0, std::memory_order_relaxed);
        return;
    }
    // The collector's own count restarts at every collection, also those
    // made on request (scene loads, GC.Collect).
    size_t since = GC_get_bytes_since_gc();
    if (since >= due && !GC_is_disabled())
    {
        GC_gcollect();
        NoteCollected();
        since = GC_get_bytes_since_gc();
        due = AllocationDue();
    }
    // Asks again when the collector's count should have reached what is due
    // (or after another budget, when more than that is still missing).
    const size_t missing = due > since ? due - since : 0;
    gAllocatedSinceCheck.store(budget > missing ? budget - missing : 0, std::memory_order_relaxed);
}

// Each thread adds its allocations to the shared count in pieces of this
// size: an atomic add on every allocation cost more than the allocation's
// own bookkeeping.
constexpr size_t kCountPiece = 16u << 10;
thread_local size_t tUncounted = 0;

__attribute__((noinline)) void AddUncounted()
{
    const size_t piece = tUncounted;
    tUncounted = 0;
    const size_t total = gAllocatedSinceCheck.fetch_add(piece, std::memory_order_relaxed) + piece;
    const size_t budget = gCollectionBudget.load(std::memory_order_relaxed);
    if (total >= budget && budget != 0)
        CollectWhenDue();
}

// Called before each collected allocation: every budget's worth of
// allocation, asks whether a collection is due.
inline void CountAllocation(size_t size)
{
    tUncounted += size;
    if (tUncounted >= kCountPiece) [[unlikely]]
        AddUncounted();
}

inline void* AllocateForClass(const RuntimeClass* klass, size_t size)
{
    CheckAllocatingThread();
    CountAllocation(size);
    // Objects without references are not scanned at all (their monitor, when
    // they get one, is kept alive elsewhere: see AttachMonitor).
    bool scanned = (klass->flags & kClassHasReferences) != 0;
    void* memory = scanned ? GC_MALLOC(size) : GC_MALLOC_ATOMIC(size);
    if (memory == nullptr) [[unlikely]]
        OnOutOfMemory(size);
    if (!scanned)
        memset(memory, 0, size);
    return memory;
}

// The collector would start one marker per core. The engine's heaps are
// small (a few MiB live) and collected often, so each collection's marking
// is short and waking many markers for it costs more than they save: a few
// markers, at most half the cores, mark these heaps fastest. The collector's
// own GC_MARKERS variable, when set, still decides (it reads it itself and
// it wins over this count).
unsigned MarkerThreadsToStart()
{
    const long cores = sysconf(_SC_NPROCESSORS_ONLN);
    const unsigned half = cores > 1 ? static_cast<unsigned>(cores / 2) : 1u;
    return std::min(kDefaultMarkerThreads, half);
}

void FreeMonitorOfDeadObject(void*, void* monitor)
{
    GC_FREE(monitor);
}
} // namespace

bool InitializeHeap(size_t initialHeapBytes)
{
    static std::once_flag once;
    static bool succeeded = false;
    std::call_once(once,
                   [initialHeapBytes]
                   {
                       GC_set_finalize_on_demand(1);
                       GC_set_oom_fn(&OnCollectorOutOfMemory);
                       GC_set_warn_proc(&OnCollectorWarning);
                       // No collection at start-up: it would scan the data of
                       // every library loaded by then (the graphics driver's
                       // among them) to find nothing, before the heap holds
                       // any object.
                       GC_set_dont_precollect(1);
                       GC_set_markers_count(MarkerThreadsToStart());
                       GC_INIT();
                       GC_allow_register_threads();
                       if (initialHeapBytes != 0 && GC_expand_hp(initialHeapBytes) == 0)
                           return;
                       MarkMainThread();
                       gHeapInitialized.store(true, std::memory_order_release);
                       succeeded = true;
                   });
    return succeeded;
}

bool IsHeapInitialized()
{
    return gHeapInitialized.load(std::memory_order_acquire);
}

void CollectGarbage()
{
    CheckAllocatingThread();
    GC_gcollect();
    NoteCollected();
}

void DisableCollection()
{
    GC_disable();
}

void EnableCollection()
{
    GC_enable();
}

void SetCollectionBudget(size_t bytes)
{
    gCollectionBudget.store(bytes, std::memory_order_relaxed);
    gAllocatedSinceCheck.store(0, std::memory_order_relaxed);
}

size_t GetCollectionDue()
{
    return AllocationDue();
}

void StartCollectionBudget()
{
    NoteCollected();
    gAllocatedSinceCheck.store(0, std::memory_order_relaxed);
    gBudgetCounting.store(true, std::memory_order_relaxed);
}

int GetMarkerThreadCount()
{
    return GC_get_parallel() + 1;
}

int64_t GetCollectionCount()
{
    return static_cast<int64_t>(GC_get_gc_no());
}

int64_t GetUsedHeapBytes()
{
    return static_cast<int64_t>(GC_get_heap_size() - GC_get_free_bytes());
}

int64_t GetHeapSize()
{
    return static_cast<int64_t>(GC_get_heap_size());
}

int RunPendingFinalizers()
{
    // Finalizers may touch engine state: the main thread only.
    if (!IsMainThread())
        return 0;
    return GC_invoke_finalizers();
}

bool HasPendingFinalizers()
{
    return GC_should_invoke_finalizers() != 0;
}

void FreeUnshared(Ro2DedObject* obj)
{
    if (obj != nullptr)
        GC_FREE(obj);
}

void SuppressFinalize(Ro2DedObject* obj)
{
    if (obj != nullptr && (obj->klass->flags & kClassHasFinalizer) != 0)
        GC_register_finalizer_no_order(obj, nullptr, nullptr, nullptr, nullptr);
}

void* GcAllocUncollectable(size_t size)
{
    // The collector gives uncollectable blocks no spare byte at the end, so
    // a pointer just past one is a pointer to whatever follows it. Native
    // containers here keep such pointers (a full vector's end), and the
    // block is scanned for as long as it lives: it would keep the next
    // object, and all that object reaches, alive to the end of the process.
    // One byte more keeps the past-the-end address inside the block itself.
    if (size == SIZE_MAX)
        OnOutOfMemory(size);
    void* memory = GC_MALLOC_UNCOLLECTABLE(size + 1);
    if (memory == nullptr)
        OnOutOfMemory(size);
    return memory;
}

void GcFreeUncollectable(void* pointer)
{
    if (pointer != nullptr)
        GC_FREE(pointer);
}

void* AllocateMonitorMemory(Ro2DedObject* obj, size_t size)
{
    if ((obj->klass->flags & kClassHasReferences) != 0)
    {
        // The scanned header keeps it alive as long as the object.
        void* memory = GC_MALLOC(size);
        if (memory == nullptr)
            OnOutOfMemory(size);
        return memory;
    }
    // An unscanned object cannot keep it alive: permanent memory, freed when
    // the object dies (at the finalizer pump). Such objects (strings, arrays
    // and boxes of plain values) have no managed finalizer to displace.
    void* memory = GC_MALLOC_UNCOLLECTABLE(size);
    if (memory == nullptr)
        OnOutOfMemory(size);
    GC_register_finalizer_no_order(obj, &FreeMonitorOfDeadObject, memory, nullptr, nullptr);
    return memory;
}

void FreeMonitorMemory(Ro2DedObject* obj, void* memory)
{
    if ((obj->klass->flags & kClassHasReferences) == 0)
    {
        GC_register_finalizer_no_order(obj, nullptr, nullptr, nullptr, nullptr);
        GC_FREE(memory);
    }
}

Ro2DedObject* AllocObject(RuntimeClass* klass)
{
    Ro2DedObject* obj = static_cast<Ro2DedObject*>(AllocateForClass(klass, klass->instanceSize));
    obj->klass = klass;
    if ((klass->flags & kClassHasFinalizer) != 0)
        GC_register_finalizer_no_order(obj, &RunFinalizer, nullptr, nullptr, nullptr);
    return obj;
}

Ro2DedObject* AllocObjectOfSize(RuntimeClass* klass, size_t size)
{
    Ro2DedObject* obj = static_cast<Ro2DedObject*>(AllocateForClass(klass, size));
    obj->klass = klass;
    return obj;
}
} // namespace ro2ded
