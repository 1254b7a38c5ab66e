#pragma once

#include <atomic>
#include <climits>
#include <cstddef>
#include <new>
#include <pthread.h>
#include <utility>

#include "Runtime/core/memory/MemoryLabel.h"

// Options of an allocation request.
enum AllocationOptions : int32_t
{
    kAllocateOptionNone = 0,
    // The caller accepts failure: null comes back quietly, without the
    // out-of-memory report.
    kAllocateOptionReturnNullIfOutOfMemory = 1,
};

class BaseAllocator;
class StackAllocator;
struct LowLevelAllocator;
template <class T> class TLSAllocator;
template <class T> class DynamicHeapAllocator;
template <class T> class DazazDefaultAllocator;

// The single entry point behind every engine allocation: routes each request
// to the allocator registered for its label, sends temporary memory to the
// calling thread's stack allocator and reports running out of memory. Usable
// from the first static constructor: until the main thread initialises it,
// every request goes to a built-in fallback allocator. The system and its
// built-in allocators live in a static arena and never need the heap.
class MemorySystem
{
public:
    enum
    {
        kMaxAllocators = 16,
        kMainThreadStackSize = 1048576,
        // The standard set-up's default allocators.
        kMaxDefaultAllocators = 4,
    };

    MemorySystem();

    void* Allocate(size_t size, size_t alignment, MemoryLabel label, AllocationOptions options, const char* file,
                   int line);
    void* Reallocate(void* pointer, size_t size, size_t alignment, MemoryLabel label, AllocationOptions options,
                     const char* file, int line);
    void Deallocate(void* pointer, MemoryLabel label);

    // The debug allocator in debug mode, else the label's allocator.
    BaseAllocator* GetAllocator(MemoryLabel label);
    // The label for data derived from a block of `label` that other threads
    // may keep ("TempAlloc" -> "TempJobAlloc"); else the label itself.
    MemoryLabel GetThreadSafeLabel(MemoryLabel label);
    BaseAllocator* FindOwningAllocator(const void* pointer);
    void FreeByOwner(void* pointer);

    // Run once on the main thread at start-up: creates the allocators and the
    // main thread's 1 MiB stack block.
    void InitializeMainThreadAllocators();
    // Every engine thread at its start: its temporary allocator of stackSize
    // bytes. Before the main thread initialised the system it does nothing.
    void ThreadInitialize(size_t stackSize);
    // Every engine thread at its end. On the main thread it also takes the
    // allocators down; later requests go to the fallback allocator again,
    // while blocks the old allocators handed out (static tables freed at
    // exit) still go back to them.
    void ThreadCleanup();
    // Once per frame (cleanup false) and at runtime clean-up (true).
    void FrameMaintenance(bool cleanup);
    // After a unit of work of a worker loop: lets the calling thread's stack
    // allocator restore its block.
    void ThreadFrameMaintenance();

    // Prints and logs "Could not allocate memory: System out of memory!" with
    // the request and the memory overview. The process goes on.
    void ReportOutOfMemory(size_t size, size_t alignment, MemoryLabel label, int line, const char* file);

    // Tests only: while set, every request under the label fails as its
    // allocator's running out of memory would (the report unless the options
    // accept failure, then null); blocks freed under it go to their owner.
    // "TempAlloc" requests then skip the thread's stack allocator. Not for
    // the debug allocator. With passedFirst, that many requests still go to
    // the label's allocator before the failing starts, and with failingCount
    // only that many fail (the later ones are served again).
    void SetLabelFailsForTests(MemoryLabel label, bool fail, int passedFirst = 0, int failingCount = INT_MAX);

    // Called by the asset garbage collection around its object scan.
    void BeforeAssetGarbageCollection() {}
    void AfterAssetGarbageCollection() {}

    bool IsInitialized() const { return m_Initialized.load(std::memory_order_acquire); }
    bool IsActive() const { return m_Active.load(std::memory_order_acquire); }
    bool IsDebugAllocatorEnabled() const { return m_UseDebugAllocator; }
    int GetAllocatorCount() const { return m_AllocatorCount; }
    BaseAllocator* GetRegisteredAllocator(int index) const { return m_Allocators[index]; }
    BaseAllocator* GetFallbackAllocator() const;
    BaseAllocator* GetThreadAllocator() const;

private:
    typedef DazazDefaultAllocator<LowLevelAllocator> DefaultAllocator;
    struct LabelEntry
    {
        BaseAllocator* allocator;
        MemoryLabel threadSafeLabel; // 0 = the label itself
    };

    friend void* AllocateWithLabel(size_t, size_t, MemoryLabel, AllocationOptions, const char*, int);
    friend void* AllocateWithLabelNoOptions(size_t, MemoryLabel, size_t, const char*, int);
    friend void FreeWithLabel(void*, MemoryLabel);
    // Allocate and Deallocate as the entry points inline them: a label with a
    // direct route is handled on the spot when its default allocator's quick
    // path can, and the others in an active system through the label table;
    // everything else goes the general way (Allocate and Deallocate
    // themselves, or Deallocate's step for temporary labels).

    // The label's direct route, or null (none, or a label out of range).
    static DefaultAllocator* DirectRoute(MemoryLabel label)
    {
        if (__builtin_expect(static_cast<uint32_t>(label) >= static_cast<uint32_t>(kMemLabelCount), 0))
            return nullptr;
        return __atomic_load_n(&s_DirectRoutes[static_cast<uint32_t>(label)], __ATOMIC_ACQUIRE);
    }
    static inline void* AllocateDirect(DefaultAllocator* allocator, size_t size, size_t alignment, MemoryLabel label,
                                       AllocationOptions options, const char* file, int line);
    inline void* AllocateThroughTableInline(size_t size, size_t alignment, MemoryLabel label, AllocationOptions options,
                                            const char* file, int line);
    static inline void DeallocateInline(void* pointer, MemoryLabel label);
    // A failed request's end: null, with the out-of-memory report unless the
    // options accept failure.
    struct FailedRequest
    {
        MemoryLabel label;
        AllocationOptions options;
        const char* file;
        int line;
        // As the caller asked for it.
        size_t alignment;
    };
    __attribute__((noinline, cold)) static void* AllocationFailed(size_t size, const FailedRequest& request);
    void DeallocateTemporary(void* pointer, MemoryLabel label);

    void InitializeDefaultAllocators();
    void InitializeDebugAllocator();
    void CreateStandardAllocators();
    void RegisterAllocator(BaseAllocator* allocator);
    void RouteLabel(MemoryLabel label, BaseAllocator* allocator) { m_Labels[label].allocator = allocator; }
    // The labels' direct routes to the default allocators: set once the
    // system is active, cleared before it stops being.
    void PublishDirectRoutes();
    void WithdrawDirectRoutes();
    bool IsMainThread() const;
    void* ReallocateTemporary(void* pointer, size_t size, size_t alignment, MemoryLabel label,
                              AllocationOptions options, const char* file, int line);

    void DestroyRetiredAllocators();

    BaseAllocator* m_Allocators[kMaxAllocators];
    int m_AllocatorCount;
    // The allocators of the last shut-down: they serve no request, but the
    // ownership search still finds the blocks they made, so those are freed
    // where they came from. Destroyed when a new start-up reuses their room.
    BaseAllocator* m_RetiredAllocators[kMaxAllocators];
    int m_RetiredAllocatorCount;
    std::atomic<bool> m_Initialized;
    std::atomic<bool> m_Active;
    bool m_UseDebugAllocator;
    TLSAllocator<StackAllocator>* m_ThreadAllocator;
    DynamicHeapAllocator<LowLevelAllocator>* m_FallbackAllocator;
    LabelEntry m_Labels[kMemLabelCount];
    DefaultAllocator* m_DefaultAllocators[kMaxDefaultAllocators];
    int m_DefaultAllocatorCount;
    pthread_t m_MainThread;
    bool m_HasMainThread;

    // The process's memory system's routes: per label, its allocator when
    // that is a default allocator and the system is active, else null. Most
    // requests go there, and a direct call to it can be inlined. Set after
    // the system became active and cleared before it stops being, so that a
    // route found here needs no look at the system or its active flag; zero
    // before any constructor runs.
    static DefaultAllocator* s_DirectRoutes[kMemLabelCount];
};

// The process's memory system, created in the static arena on the first call.
MemorySystem& GetMemorySystem();

// MemorySystem::ThreadCleanup for callers outside the memory system.
void MemoryThreadCleanup();

// The single allocation entry points of the engine. Every block is aligned to
// at least 16 bytes and must be freed under the label it was allocated with.
void* AllocateWithLabel(size_t size, size_t alignment, MemoryLabel label,
                        AllocationOptions options = kAllocateOptionNone, const char* file = "", int line = 0);
void* AllocateWithLabelNoOptions(size_t size, MemoryLabel label, size_t alignment, const char* file = "", int line = 0);
void* ReallocateWithLabel(void* ptr, size_t size, size_t alignment, MemoryLabel label,
                          AllocationOptions options = kAllocateOptionNone, const char* file = "", int line = 0);
void FreeWithLabel(void* ptr, MemoryLabel label);
void FreeWithLabelNoThrow(void* ptr, MemoryLabel label) noexcept;

// The end of an append that must hand back its new element when the array
// could not grow: "Could not grow an array to <n> elements of <size> bytes"
// is printed and logged, and the process ends with status 1.
[[noreturn]] void DynamicArrayGrowthFailed(size_t elements, size_t elementSize);

// The end for memory the engine cannot go on without (a registry made at
// start-up, an object's own records, a block a library or an operator new must
// hand back): after the allocator's report, "Could not allocate memory for
// <what>: out of memory" is printed and logged, and the process ends with
// status 1.
[[noreturn]] void RequiredAllocationFailed(const char* what);

// The block or object, which may not be null: a null one ends the process
// through RequiredAllocationFailed.
template <typename T> T* RequireAllocation(T* block, const char* what)
{
    if (__builtin_expect(block == nullptr, 0))
        RequiredAllocationFailed(what);
    return block;
}

// C-library allocation of count x size zeroed bytes for the allocators' own
// tables; an overflowing product logs "Overflow in memory allocator." and
// gives null.
void* ZeroAllocateGuarded(size_t count, size_t size);

// Constructs a T in memory of the given label; destroy it with DeleteWithLabel.
template <typename T, typename... Args> T* NewWithLabel(MemoryLabel label, Args&&... args)
{
    constexpr size_t align = alignof(T) > 16 ? alignof(T) : 16;
    void* mem = AllocateWithLabel(sizeof(T), align, label);
    if (mem == nullptr)
        return nullptr;
    return new (mem) T(std::forward<Args>(args)...);
}

template <typename T> void DeleteWithLabel(T* object, MemoryLabel label)
{
    if (object == nullptr)
        return;
    object->~T();
    FreeWithLabel(const_cast<void*>(static_cast<const void*>(object)), label);
}
