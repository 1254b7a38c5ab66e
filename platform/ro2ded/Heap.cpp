#include "platform/ro2ded/Heap.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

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

void* OnOutOfMemory(size_t bytes)
{
    PrintConsoleError("RO2DED: out of managed memory (request of %zu bytes)\n", bytes);
    abort();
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

inline void* AllocateForClass(const RuntimeClass* klass, size_t size)
{
    CheckAllocatingThread();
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
                       GC_set_oom_fn(&OnOutOfMemory);
                       GC_set_warn_proc(&OnCollectorWarning);
                       // No collection at start-up: it would scan the data of
                       // every library loaded by then (the graphics driver's
                       // among them) to find nothing, before the heap holds
                       // any object.
                       GC_set_dont_precollect(1);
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
}

void DisableCollection()
{
    GC_disable();
}

void EnableCollection()
{
    GC_enable();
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

void ReRegisterForFinalize(Ro2DedObject* obj)
{
    if (obj != nullptr && (obj->klass->flags & kClassHasFinalizer) != 0)
        GC_register_finalizer_no_order(obj, &RunFinalizer, nullptr, nullptr, nullptr);
}

void SuppressFinalize(Ro2DedObject* obj)
{
    if (obj != nullptr && (obj->klass->flags & kClassHasFinalizer) != 0)
        GC_register_finalizer_no_order(obj, nullptr, nullptr, nullptr, nullptr);
}

void* GcAlloc(size_t size)
{
    CheckAllocatingThread();
    void* memory = GC_MALLOC(size);
    if (memory == nullptr)
        OnOutOfMemory(size);
    return memory;
}

void* GcAllocAtomic(size_t size)
{
    CheckAllocatingThread();
    void* memory = GC_MALLOC_ATOMIC(size);
    if (memory == nullptr)
        OnOutOfMemory(size);
    memset(memory, 0, size);
    return memory;
}

void* GcAllocUncollectable(size_t size)
{
    void* memory = GC_MALLOC_UNCOLLECTABLE(size != 0 ? size : 1);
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
