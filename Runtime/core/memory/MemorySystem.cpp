#include "Runtime/core/memory/MemorySystem.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <malloc.h>

#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/memory/BaseAllocator.h"
#include "Runtime/core/memory/DazazDefaultAllocator.h"
#include "Runtime/core/memory/DebugAllocator.h"
#include "Runtime/core/memory/DynamicHeapAllocator.h"
#include "Runtime/core/memory/IphoneNewLabelAllocator.h"
#include "Runtime/core/memory/StackAllocator.h"
#include "Runtime/core/memory/TLSAllocator.h"
#include "Runtime/core/memory/ThreadsafeLinearAllocator.h"
#include "Runtime/core/utilities/CommandLine.h"

// Defined with the global operator new and delete; taking its address here
// links them into every program that uses the memory system.
extern int g_NewDeleteOverrideAnchor;

namespace
{
// The static arena: the memory system and its built-in allocators, placed by a
// bump pointer. Nothing placed here is ever freed; the allocators set up by
// the main thread are placed after the reset mark, which a full shut-down
// moves the pointer back to.
const size_t kArenaSize = 65536;
alignas(64) unsigned char s_Arena[kArenaSize];
size_t s_ArenaUsed = 0;
size_t s_ArenaResetMark = 0;

template <class T, class... Args> T* PlaceInArena(Args&&... args)
{
    size_t start = (s_ArenaUsed + alignof(T) - 1) & ~(alignof(T) - 1);
    if (start + sizeof(T) > kArenaSize)
    {
        fputs("The memory system's static arena is exhausted.\n", stderr);
        abort();
    }
    s_ArenaUsed = start + sizeof(T);
    return new (s_Arena + start) T(std::forward<Args>(args)...);
}

MemorySystem* s_MemorySystem = nullptr;
std::atomic<bool> s_CreatingMemorySystem{false};

__attribute__((noinline, cold)) MemorySystem& CreateMemorySystem()
{
    // First call, possibly from several threads' static constructors at once.
    while (s_CreatingMemorySystem.exchange(true, std::memory_order_acquire))
    {
    }
    MemorySystem* system = __atomic_load_n(&s_MemorySystem, __ATOMIC_ACQUIRE);
    if (system == nullptr)
    {
        volatile int* anchor = &g_NewDeleteOverrideAnchor;
        (void)anchor;
        system = PlaceInArena<MemorySystem>();
        __atomic_store_n(&s_MemorySystem, system, __ATOMIC_RELEASE);
    }
    s_CreatingMemorySystem.store(false, std::memory_order_release);
    return *system;
}

size_t EffectiveAlignment(size_t alignment)
{
    return ((alignment - 1) | 15) + 1;
}

// A label outside the table (a damaged or uninitialised value) would index
// past the label arrays: it is served as Default, on the allocation and on the
// free alike, so the block still goes back to the allocator that gave it.
MemoryLabel CheckedLabel(MemoryLabel label)
{
    return static_cast<UInt32>(label) < static_cast<UInt32>(kMemLabelCount) ? label : kMemDefault;
}

__attribute__((noinline, cold)) void ReportSizeOverflow(AllocationOptions options)
{
    LogMessage("Overflow in memory allocator.", 0, "", 0,
               (options & kAllocateOptionReturnNullIfOutOfMemory) ? kLogModeScriptingWarning : kLogModeError, 0);
}

bool SizeOverflows(size_t size, size_t alignment, AllocationOptions options)
{
    size_t slack = ((alignment - 1) | 15) + 65537;
    if (__builtin_expect(size <= ~size_t(0) - slack, true))
        return false;
    ReportSizeOverflow(options);
    return true;
}
} // namespace

namespace
{
// GetMemorySystem for the entry points below, which are too large for the
// compiler to inline it on its own.
inline __attribute__((always_inline)) MemorySystem& TheMemorySystem()
{
    MemorySystem* system = __atomic_load_n(&s_MemorySystem, __ATOMIC_ACQUIRE);
    if (__builtin_expect(system != nullptr, 1))
        return *system;
    return CreateMemorySystem();
}
} // namespace

MemorySystem& GetMemorySystem()
{
    return TheMemorySystem();
}

MemorySystem::MemorySystem()
    : m_Allocators{}, m_AllocatorCount(0), m_RetiredAllocators{}, m_RetiredAllocatorCount(0), m_Initialized(false),
      m_Active(false), m_UseDebugAllocator(false), m_ThreadAllocator(nullptr),
      m_FallbackAllocator(nullptr), m_Labels{}, m_DefaultAllocators{}, m_DefaultAllocatorCount(0), m_MainThread(),
      m_HasMainThread(false)
{
    m_FallbackAllocator = PlaceInArena<DynamicHeapAllocator<LowLevelAllocator>>(1048576, 0, true, "ALLOC_FALLBACK");
    s_ArenaResetMark = s_ArenaUsed;
    for (int label = 0; label < kMemLabelCount; ++label)
        m_Labels[label] = LabelEntry{m_FallbackAllocator, kMemTempLabels};
}

BaseAllocator* MemorySystem::GetFallbackAllocator() const
{
    return m_FallbackAllocator;
}

BaseAllocator* MemorySystem::GetThreadAllocator() const
{
    return m_ThreadAllocator;
}

bool MemorySystem::IsMainThread() const
{
    return m_HasMainThread && pthread_equal(m_MainThread, pthread_self()) != 0;
}

void MemorySystem::RegisterAllocator(BaseAllocator* allocator)
{
    if (m_AllocatorCount >= kMaxAllocators)
    {
        fputs("Too many allocators registered with the memory system.\n", stderr);
        abort();
    }
    m_Allocators[m_AllocatorCount++] = allocator;
}

void MemorySystem::InitializeMainThreadAllocators()
{
    if (IsInitialized())
        return;
    m_MainThread = pthread_self();
    m_HasMainThread = true;
    ThreadInitialize(kMainThreadStackSize);
}

void MemorySystem::InitializeDebugAllocator()
{
    core::string value = GetCommandLineOptionValue("debugallocator");
    char first = value.empty() ? '\0' : value[0];
    int guardMode = first == '0'   ? DebugAllocator::kGuardNone
                    : first == '1' ? DebugAllocator::kGuardReadOnly
                                   : DebugAllocator::kGuardInaccessible;
    DebugAllocator* allocator = PlaceInArena<DebugAllocator>("ALLOC_DEBUG", guardMode);
    RegisterAllocator(allocator);
    for (int label = 0; label < kMemLabelCount; ++label)
        RouteLabel(static_cast<MemoryLabel>(label), allocator);
    m_UseDebugAllocator = true;
}

MemorySystem::DefaultAllocator* MemorySystem::s_DirectRoutes[kMemLabelCount];

void MemorySystem::PublishDirectRoutes()
{
    // The routes are the process's system's; another instance has none.
    if (this != __atomic_load_n(&s_MemorySystem, __ATOMIC_ACQUIRE))
        return;
    for (int label = 0; label < kMemLabelCount; ++label)
        for (int i = 0; i < m_DefaultAllocatorCount; ++i)
            if (m_Labels[label].allocator == m_DefaultAllocators[i])
                __atomic_store_n(&s_DirectRoutes[label], m_DefaultAllocators[i], __ATOMIC_RELEASE);
}

void MemorySystem::WithdrawDirectRoutes()
{
    if (this != __atomic_load_n(&s_MemorySystem, __ATOMIC_ACQUIRE))
        return;
    for (DefaultAllocator*& route : s_DirectRoutes)
        __atomic_store_n(&route, nullptr, __ATOMIC_RELEASE);
}

void MemorySystem::CreateStandardAllocators()
{
    DefaultAllocator* defaultAllocator = PlaceInArena<DefaultAllocator>("ALLOC_DEFAULT");
    BaseAllocator* tempJob = PlaceInArena<ThreadsafeLinearAllocator>(262144, 64, "ALLOC_TEMP_JOB");
    BaseAllocator* newDelete = PlaceInArena<IphoneNewLabelAllocator>();
    DefaultAllocator* gameObject = PlaceInArena<DefaultAllocator>("ALLOC_GAMEOBJECT");
    DefaultAllocator* gfx = PlaceInArena<DefaultAllocator>("ALLOC_GFX");
    DefaultAllocator* profiler = PlaceInArena<DefaultAllocator>("ALLOC_PROFILER");
    m_DefaultAllocatorCount = 0;
    for (DefaultAllocator* allocator : {defaultAllocator, gameObject, gfx, profiler})
        m_DefaultAllocators[m_DefaultAllocatorCount++] = allocator;
    for (BaseAllocator* allocator :
         {static_cast<BaseAllocator*>(defaultAllocator), tempJob, newDelete, static_cast<BaseAllocator*>(gameObject),
          static_cast<BaseAllocator*>(gfx), static_cast<BaseAllocator*>(profiler)})
        RegisterAllocator(allocator);

    for (int label = 0; label < kMemLabelCount; ++label)
        RouteLabel(static_cast<MemoryLabel>(label), defaultAllocator);
    RouteLabel(kMemTempJobAlloc, tempJob);
    RouteLabel(kMemNewDelete, newDelete);
    for (MemoryLabel label :
         {kMemDynamicGeometry, kMemVertexData, kMemImmediateGeometry, kMemGeometry, kMemBatchedGeometry, kMemTexture})
        RouteLabel(label, gfx);
    RouteLabel(kMemBaseObject, gameObject);
    for (MemoryLabel label : {kMemProfiler, kMemMemoryProfiler, kMemMemoryProfilerString})
        RouteLabel(label, profiler);
}

void MemorySystem::DestroyRetiredAllocators()
{
    for (int i = m_RetiredAllocatorCount - 1; i >= 0; --i)
    {
        m_RetiredAllocators[i]->~BaseAllocator();
        m_RetiredAllocators[i] = nullptr;
    }
    m_RetiredAllocatorCount = 0;
}

void MemorySystem::InitializeDefaultAllocators()
{
    // The new allocators take the arena room of the retired ones.
    DestroyRetiredAllocators();
    if (HasCommandLineOption("debugallocator"))
        InitializeDebugAllocator();
    if (!m_UseDebugAllocator)
        CreateStandardAllocators();

    m_ThreadAllocator = PlaceInArena<TLSAllocator<StackAllocator>>("ALLOC_TEMP_THREAD");
    m_Labels[kMemTempAlloc] = LabelEntry{m_ThreadAllocator, kMemTempJobAlloc};
    RegisterAllocator(m_ThreadAllocator);

    m_Initialized.store(true, std::memory_order_release);
    m_Active.store(true, std::memory_order_release);
    PublishDirectRoutes();
}

void MemorySystem::ThreadInitialize(size_t stackSize)
{
    bool mainThread = IsMainThread();
    if (!IsInitialized())
    {
        // Only the main thread sets the system up; threads started before
        // that run without a stack allocator.
        if (!mainThread)
            return;
        InitializeDefaultAllocators();
    }
    if (m_UseDebugAllocator || m_ThreadAllocator == nullptr)
        return;
    if (!mainThread)
    {
        // Made on the thread's first request for temporary memory.
        m_ThreadAllocator->ThreadInitializeOnFirstUse(stackSize, kMemTempOverflow);
        return;
    }
    StackAllocator* allocator =
        NewWithLabel<StackAllocator>(kMemManager, stackSize, kMemTempJobAlloc, "ALLOC_TEMP_THREAD");
    if (allocator != nullptr)
        m_ThreadAllocator->ThreadInitialize(allocator);
}

void MemorySystem::ThreadCleanup()
{
    for (int i = 0; i < m_AllocatorCount; ++i)
        m_Allocators[i]->ThreadCleanup();
    if (!IsInitialized() || !IsMainThread())
        return;

    m_ThreadAllocator = nullptr;
    WithdrawDirectRoutes();
    m_DefaultAllocatorCount = 0;
    m_Active.store(false, std::memory_order_release);
    // Blocks held by static tables are freed after this, at exit: their
    // allocators stay where the ownership search finds them.
    DestroyRetiredAllocators();
    for (int i = 0; i < m_AllocatorCount; ++i)
    {
        m_RetiredAllocators[i] = m_Allocators[i];
        m_Allocators[i] = nullptr;
    }
    m_RetiredAllocatorCount = m_AllocatorCount;
    m_AllocatorCount = 0;
    for (int label = 0; label < kMemLabelCount; ++label)
        m_Labels[label] = LabelEntry{m_FallbackAllocator, kMemTempLabels};
    // The allocators are gone: a later start-up on the main thread builds
    // them again in the same arena room.
    m_UseDebugAllocator = false;
    m_Initialized.store(false, std::memory_order_release);
    s_ArenaUsed = s_ArenaResetMark;
}

void MemorySystem::FrameMaintenance(bool cleanup)
{
    for (int i = 0; i < m_AllocatorCount; ++i)
        m_Allocators[i]->FrameMaintenance(cleanup);
}

void MemorySystem::ThreadFrameMaintenance()
{
    if (m_ThreadAllocator != nullptr)
        m_ThreadAllocator->FrameMaintenance(false);
}

BaseAllocator* MemorySystem::GetAllocator(MemoryLabel label)
{
    if (m_UseDebugAllocator)
        return m_Allocators[0];
    return m_Labels[CheckedLabel(label)].allocator;
}

MemoryLabel MemorySystem::GetThreadSafeLabel(MemoryLabel label)
{
    MemoryLabel safe = m_Labels[CheckedLabel(label)].threadSafeLabel;
    return safe != kMemTempLabels ? safe : label;
}

void* MemorySystem::Allocate(size_t size, size_t alignment, MemoryLabel label, AllocationOptions options,
                             const char* file, int line)
{
    if (size == 0)
        size = 1;
    if (SizeOverflows(size, alignment, options))
        return nullptr;
    size_t effective = EffectiveAlignment(alignment);
    if (!IsActive())
        return m_FallbackAllocator->Allocate(size, static_cast<int>(effective));

    label = CheckedLabel(label);
    if (label == kMemTempAlloc)
    {
        if (m_ThreadAllocator != nullptr)
        {
            void* block = m_ThreadAllocator->Allocate(size, static_cast<int>(effective));
            if (block != nullptr)
                return block;
        }
        // No stack allocator on this thread: temporary overflow memory.
        label = kMemTempOverflow;
    }
    void* block = GetAllocator(label)->Allocate(size, static_cast<int>(effective));
    if (block != nullptr || (options & kAllocateOptionReturnNullIfOutOfMemory))
        return block;
    ReportOutOfMemory(size, effective, label, line, file);
    return nullptr;
}

void* MemorySystem::AllocationFailed(size_t size, const FailedRequest& request)
{
    if (!(request.options & kAllocateOptionReturnNullIfOutOfMemory))
        TheMemorySystem().ReportOutOfMemory(size, EffectiveAlignment(request.alignment), request.label, request.line,
                                            request.file);
    return nullptr;
}

namespace
{
// MemorySystem::Allocate for the entry points, out of line and with their
// arguments, so that it can be reached by a jump.
__attribute__((noinline)) void* AllocateTheGeneralWay(size_t size, size_t alignment, MemoryLabel label,
                                                      AllocationOptions options, const char* file, int line)
{
    return TheMemorySystem().Allocate(size, alignment, label, options, file, line);
}

// MemorySystem::Deallocate for DeallocateInline, out of line so that the quick
// path keeps its registers.
__attribute__((noinline)) void DeallocateTheGeneralWay(void* pointer, MemoryLabel label)
{
    TheMemorySystem().Deallocate(pointer, label);
}

// MemorySystem::FreeByOwner for DeallocateInline, out of line likewise.
__attribute__((noinline)) void FreeByOwnerTheGeneralWay(void* pointer)
{
    TheMemorySystem().FreeByOwner(pointer);
}
} // namespace

inline __attribute__((always_inline)) void* MemorySystem::AllocateDirect(DefaultAllocator* allocator, size_t size,
                                                                         size_t alignment, MemoryLabel label,
                                                                         AllocationOptions options, const char* file,
                                                                         int line)
{
    // Allocate's steps for a label with a direct route (so an active system).
    size += size == 0;
    if (SizeOverflows(size, alignment, options))
        return nullptr;
    // The alignment as the allocator's interface passes it.
    size_t effective = static_cast<size_t>(static_cast<int>(EffectiveAlignment(alignment)));
    // What only a failure needs waits in memory, not in registers kept across
    // the allocator's call.
    FailedRequest request{label, options, file, line, alignment};
    __asm__ __volatile__("" : : "m"(request));
    void* block = allocator->AllocateBlock(size, effective);
    if (__builtin_expect(block != nullptr, 1))
        return block;
    return AllocationFailed(size, request);
}

inline __attribute__((always_inline)) void* MemorySystem::AllocateThroughTableInline(size_t size, size_t alignment,
                                                                                     MemoryLabel label,
                                                                                     AllocationOptions options,
                                                                                     const char* file, int line)
{
    // Allocate's steps for an active system and a label in range.
    if (size == 0)
        size = 1;
    if (SizeOverflows(size, alignment, options))
        return nullptr;
    size_t effective = EffectiveAlignment(alignment);
    FailedRequest request{label, options, file, line, alignment};
    __asm__ __volatile__("" : : "m"(request));
    if (label == kMemTempAlloc)
    {
        if (m_ThreadAllocator != nullptr)
        {
            void* block = m_ThreadAllocator->Allocate(size, static_cast<int>(effective));
            if (block != nullptr)
                return block;
        }
        // No stack allocator on this thread: temporary overflow memory.
        label = kMemTempOverflow;
        request.label = label;
    }
    void* block = GetAllocator(label)->Allocate(size, static_cast<int>(effective));
    if (__builtin_expect(block != nullptr, 1))
        return block;
    return AllocationFailed(size, request);
}

void* MemorySystem::ReallocateTemporary(void* pointer, size_t size, size_t alignment, MemoryLabel label,
                                        AllocationOptions options, const char* file, int line)
{
    int effective = static_cast<int>(EffectiveAlignment(alignment));
    void* block = nullptr;
    if (label == kMemTempAlloc)
    {
        if (m_ThreadAllocator != nullptr)
            block = m_ThreadAllocator->Reallocate(pointer, size, effective);
    }
    else
    {
        block = GetAllocator(label)->Reallocate(pointer, size, effective);
    }
    if (block != nullptr)
        return block;
    if (label != kMemTempOverflow)
    {
        // Retry once under "TempOverflow" (the block of a thread without a
        // stack allocator lives there). Its allocator must own the block:
        // another allocator's block is never handed to it.
        BaseAllocator* overflow = GetAllocator(kMemTempOverflow);
        if (overflow->Contains(pointer))
            block = overflow->Reallocate(pointer, size, effective);
        if (block != nullptr)
            return block;
    }
    if (options & kAllocateOptionReturnNullIfOutOfMemory)
        return nullptr;
    ReportOutOfMemory(size, effective, kMemTempOverflow, line, file);
    return nullptr;
}

void* MemorySystem::Reallocate(void* pointer, size_t size, size_t alignment, MemoryLabel label,
                               AllocationOptions options, const char* file, int line)
{
    if (pointer == nullptr)
        return Allocate(size, alignment, label, options, file, line);
    if (size == 0)
    {
        Deallocate(pointer, label);
        return nullptr;
    }
    if (SizeOverflows(size, alignment, options))
        return nullptr;
    size_t effective = EffectiveAlignment(alignment);
    if (!IsActive())
    {
        BaseAllocator* owner = m_RetiredAllocatorCount > 0 ? FindOwningAllocator(pointer) : nullptr;
        if (owner == nullptr || owner == m_FallbackAllocator)
            return m_FallbackAllocator->Reallocate(pointer, size, static_cast<int>(effective));
        // A retired allocator's block moves to the fallback allocator.
        void* block = m_FallbackAllocator->Allocate(size, static_cast<int>(effective));
        if (block == nullptr)
            return nullptr;
        const size_t oldSize = owner->GetPtrSize(pointer);
        memcpy(block, pointer, oldSize < size ? oldSize : size);
        owner->Deallocate(pointer);
        return block;
    }

    label = CheckedLabel(label);
    if (label < kMemRegularLabels)
        return ReallocateTemporary(pointer, size, alignment, label, options, file, line);

    BaseAllocator* allocator = GetAllocator(label);
    if (allocator->Contains(pointer))
    {
        void* block = allocator->Reallocate(pointer, size, static_cast<int>(effective));
        if (block != nullptr || (options & kAllocateOptionReturnNullIfOutOfMemory))
            return block;
        ReportOutOfMemory(size, effective, label, line, file);
        return nullptr;
    }

    // The block came from another allocator: move it over.
    void* block = Allocate(size, alignment, label, options, file, line);
    if (block == nullptr)
        return nullptr;
    BaseAllocator* owner = FindOwningAllocator(pointer);
    // With no owner the block is the C library's (it is freed with free).
    size_t oldSize = owner != nullptr ? owner->GetPtrSize(pointer) : malloc_usable_size(pointer);
    memcpy(block, pointer, oldSize < size ? oldSize : size);
    FreeByOwner(pointer);
    return block;
}

inline __attribute__((always_inline)) void MemorySystem::DeallocateInline(void* pointer, MemoryLabel label)
{
    // A block its label's default allocator frees on the spot; the general
    // path does the rest (and asks the same allocator again). Other
    // temporary labels go straight to their step of the general path.
    if (pointer == nullptr)
        return;
    if (DefaultAllocator* direct = DirectRoute(label))
    {
        if (__builtin_expect(direct->TryDeallocateInCachedLeaf(pointer), 1))
            return;
        // Outside the cached leaf: the table walk, without the general path's
        // second look at the cached leaf.
        if (direct->TryDeallocateByWalk(pointer))
            return;
        // Not this allocator's block (made before start-up, or by another
        // allocator): its owner frees it.
        FreeByOwnerTheGeneralWay(pointer);
        return;
    }
    else if (static_cast<UInt32>(label) < static_cast<UInt32>(kMemRegularLabels))
    {
        // Without a memory system yet, the general path makes one.
        MemorySystem* system = __atomic_load_n(&s_MemorySystem, __ATOMIC_ACQUIRE);
        if (system != nullptr && system->IsActive())
        {
            system->DeallocateTemporary(pointer, label);
            return;
        }
    }
    DeallocateTheGeneralWay(pointer, label);
}

void MemorySystem::Deallocate(void* pointer, MemoryLabel label)
{
    if (pointer == nullptr)
        return;
    if (!IsActive())
    {
        FreeByOwner(pointer);
        return;
    }
    label = CheckedLabel(label);
    if (label >= kMemRegularLabels)
    {
        // A block made before start-up, or by another allocator, is freed by
        // its owner.
        if (!GetAllocator(label)->TryDeallocate(pointer))
            FreeByOwner(pointer);
        return;
    }
    DeallocateTemporary(pointer, label);
}

void MemorySystem::DeallocateTemporary(void* pointer, MemoryLabel label)
{
    if (label == kMemTempAlloc)
    {
        if (m_ThreadAllocator != nullptr && m_ThreadAllocator->TryDeallocate(pointer))
            return;
        label = kMemTempOverflow;
    }
    // A block made before start-up (or by another allocator) is freed by its
    // owner rather than handed to an allocator that did not make it.
    BaseAllocator* allocator = GetAllocator(label);
    if (allocator->Contains(pointer))
        allocator->Deallocate(pointer);
    else
        FreeByOwner(pointer);
}

BaseAllocator* MemorySystem::FindOwningAllocator(const void* pointer)
{
    for (int i = 0; i < m_AllocatorCount; ++i)
    {
        BaseAllocator* allocator = m_Allocators[i];
        if (allocator->IsAvailable() && allocator->Contains(pointer))
            return allocator;
    }
    if (m_FallbackAllocator->Contains(pointer))
        return m_FallbackAllocator;
    for (int i = 0; i < m_RetiredAllocatorCount; ++i)
    {
        BaseAllocator* allocator = m_RetiredAllocators[i];
        if (allocator->IsAvailable() && allocator->Contains(pointer))
            return allocator;
    }
    return nullptr;
}

void MemorySystem::FreeByOwner(void* pointer)
{
    if (pointer == nullptr)
        return;
    if (BaseAllocator* owner = FindOwningAllocator(pointer))
    {
        owner->Deallocate(pointer);
        return;
    }
    if (IsActive())
        free(pointer);
}

void MemorySystem::ReportOutOfMemory(size_t size, size_t alignment, MemoryLabel label, int line, const char* file)
{
    static const char kHeadline[] = "Could not allocate memory: System out of memory!\n";
    // A report made while this thread reports (its buffer or its log line
    // ran out of memory too, or a log handler did) only prints the headline:
    // the log would call the same handlers again.
    static thread_local bool reporting = false;
    if (reporting)
    {
        PrintToConsole("%s", kHeadline);
        return;
    }
    reporting = true;
    const size_t kBufferSize = 32768;
    char stackBuffer[512];
    char* buffer =
        static_cast<char*>(Allocate(kBufferSize, 16, kMemTempAlloc, kAllocateOptionReturnNullIfOutOfMemory, "", 0));
    size_t capacity = kBufferSize;
    bool onStack = buffer == nullptr;
    if (onStack)
    {
        buffer = stackBuffer;
        capacity = sizeof(stackBuffer);
    }

    int length = snprintf(buffer, capacity,
                          "%sTrying to allocate: %zuB with %zu alignment. MemoryLabel: %s\n"
                          "Allocation happened at: Line:%d in %s\n",
                          kHeadline, size, alignment, GetMemoryLabelName(label), line, file ? file : "");
    if (length < 0 || static_cast<size_t>(length) >= capacity)
    {
        PrintToConsole("%s", kHeadline);
        LogMessage(kHeadline, 0, "", 0, kLogModeError | kLogModeFatal | kLogModeReportBug, 0);
    }
    else if (!onStack)
    {
        size_t used = static_cast<size_t>(length);
        if (capacity - used >= 18)
        {
            used += snprintf(buffer + used, capacity - used, "Memory overview\n\n");
            for (int i = 0; i < m_AllocatorCount; ++i)
            {
                BaseAllocator* allocator = m_Allocators[i];
                char line256[256];
                int lineLength =
                    snprintf(line256, sizeof(line256), "[ %s ] used: %zuB | peak: %zuB | reserved: %zuB \n",
                             allocator->GetName(), allocator->GetAllocatedMemorySize(),
                             allocator->GetPeakAllocatedMemorySize(), allocator->GetReservedMemorySize());
                if (lineLength < 0 || lineLength >= static_cast<int>(sizeof(line256)))
                    continue;
                if (used + lineLength >= capacity)
                    break;
                memcpy(buffer + used, line256, lineLength + 1);
                used += lineLength;
            }
        }
        PrintToConsole("%s", buffer);
        LogMessage(buffer, 0, "", 0, kLogModeError | kLogModeFatal | kLogModeReportBug, 0);
    }
    else
    {
        PrintToConsole("%s", buffer);
        LogMessage(buffer, 0, "", 0, kLogModeError | kLogModeFatal | kLogModeReportBug, 0);
    }
    if (!onStack)
        Deallocate(buffer, kMemTempAlloc);
    reporting = false;
}

void MemoryThreadCleanup()
{
    GetMemorySystem().ThreadCleanup();
}

namespace
{
[[noreturn]] void EndForOutOfMemory(const char* text)
{
    PrintToConsole("%s\n", text);
    LogMessage(text, 0, "", 0, kLogModeError | kLogModeFatal, 0);
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(1);
}

// Stands for an allocator that has run out of memory: from request number
// firstFailing on, failingCount requests fail; the others go on to the
// label's own allocator.
class FailingAllocator final : public BaseAllocator
{
public:
    FailingAllocator() : BaseAllocator("ALLOC_FAILING") {}
    void* Allocate(size_t size, int alignment) override
    {
        return Passes() ? m_PassTo->Allocate(size, alignment) : nullptr;
    }
    void* Reallocate(void* pointer, size_t size, int alignment) override
    {
        return Passes() ? m_PassTo->Reallocate(pointer, size, alignment) : nullptr;
    }
    void Deallocate(void*) override {}
    bool Contains(const void*) override { return false; }
    size_t GetPtrSize(const void*) override { return 0; }

    void Arm(BaseAllocator* passTo, int firstFailing, int failingCount)
    {
        m_PassTo = passTo;
        m_FirstFailing = firstFailing;
        m_EndFailing = int64_t(firstFailing) + failingCount;
        m_Requests.store(0, std::memory_order_relaxed);
    }

private:
    bool Passes()
    {
        const int64_t request = m_Requests.fetch_add(1, std::memory_order_relaxed);
        return m_PassTo != nullptr && (request < m_FirstFailing || request >= m_EndFailing);
    }

    BaseAllocator* m_PassTo = nullptr;
    int64_t m_FirstFailing = 0;
    int64_t m_EndFailing = 0;
    std::atomic<int64_t> m_Requests{0};
};

struct FailingLabels
{
    BaseAllocator* saved[kMemLabelCount];
    BaseAllocator* savedThreadAllocator;
    bool tempAllocFails;
};

FailingLabels& TheFailingLabels()
{
    static FailingLabels labels;
    return labels;
}
} // namespace

void MemorySystem::SetLabelFailsForTests(MemoryLabel label, bool fail, int passedFirst, int failingCount)
{
    static FailingAllocator failingOf[kMemLabelCount];
    FailingLabels& state = TheFailingLabels();
    if (!IsActive() || m_UseDebugAllocator || static_cast<UInt32>(label) >= static_cast<UInt32>(kMemLabelCount))
        return;
    if (label == kMemTempAlloc)
    {
        // Its requests go to the thread's stack allocator first, then to
        // "TempOverflow": with no thread allocator they fail there.
        if (fail == state.tempAllocFails)
            return;
        state.tempAllocFails = fail;
        if (fail)
        {
            state.savedThreadAllocator = m_ThreadAllocator;
            m_ThreadAllocator = nullptr;
        }
        else
            m_ThreadAllocator = static_cast<TLSAllocator<StackAllocator>*>(state.savedThreadAllocator);
        SetLabelFailsForTests(kMemTempOverflow, fail, passedFirst, failingCount);
        return;
    }
    FailingAllocator& failing = failingOf[label];
    if (fail && m_Labels[label].allocator != &failing)
    {
        state.saved[label] = m_Labels[label].allocator;
        failing.Arm(state.saved[label], passedFirst, failingCount);
        m_Labels[label].allocator = &failing;
        __atomic_store_n(&s_DirectRoutes[label], nullptr, __ATOMIC_RELEASE);
    }
    else if (!fail && m_Labels[label].allocator == &failing)
    {
        m_Labels[label].allocator = state.saved[label];
        PublishDirectRoutes();
    }
}

void DynamicArrayGrowthFailed(size_t elements, size_t elementSize)
{
    char text[160];
    snprintf(text, sizeof(text), "Could not grow an array to %zu elements of %zu bytes: out of memory", elements,
             elementSize);
    EndForOutOfMemory(text);
}

void RequiredAllocationFailed(const char* what)
{
    char text[256];
    snprintf(text, sizeof(text), "Could not allocate memory for %s: out of memory", what);
    EndForOutOfMemory(text);
}

void* ZeroAllocateGuarded(size_t count, size_t size)
{
    if (count != 0 && size > ~size_t(0) / count)
    {
        LogMessage("Overflow in memory allocator.", 0, "", 0, kLogModeError, 0);
        return nullptr;
    }
    return calloc(count, size);
}

void* AllocateWithLabel(size_t size, size_t alignment, MemoryLabel label, AllocationOptions options, const char* file,
                        int line)
{
    if (MemorySystem::DefaultAllocator* direct = MemorySystem::DirectRoute(label))
        return MemorySystem::AllocateDirect(direct, size, alignment, label, options, file, line);
    // Without a memory system yet, the general path makes one.
    MemorySystem* system = __atomic_load_n(&s_MemorySystem, __ATOMIC_ACQUIRE);
    if (system != nullptr && system->IsActive() && static_cast<UInt32>(label) < static_cast<UInt32>(kMemLabelCount))
        return system->AllocateThroughTableInline(size, alignment, label, options, file, line);
    return AllocateTheGeneralWay(size, alignment, label, options, file, line);
}

void* AllocateWithLabelNoOptions(size_t size, MemoryLabel label, size_t alignment, const char* file, int line)
{
    return AllocateWithLabel(size, alignment, label, kAllocateOptionNone, file, line);
}

void* ReallocateWithLabel(void* ptr, size_t size, size_t alignment, MemoryLabel label, AllocationOptions options,
                          const char* file, int line)
{
    return GetMemorySystem().Reallocate(ptr, size, alignment, label, options, file, line);
}

void FreeWithLabel(void* ptr, MemoryLabel label)
{
    MemorySystem::DeallocateInline(ptr, label);
}

void FreeWithLabelNoThrow(void* ptr, MemoryLabel label) noexcept
{
    FreeWithLabel(ptr, label);
}
