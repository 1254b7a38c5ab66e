/*
 * Runs operations in two halves: a loading thread moves one from the load queue to the integration
 * list and performs it, and the main thread steps the head of that list until it completes. One
 * mutex guards both lists, while the atomic operation state tells the main thread when the first
 * half is over. One semaphore wakes the thread for work; a second holds it back after an operation
 * that refuses parallel execution. The queue's reference is dropped at completion, or in Stop for
 * operations never taken.
 */
#include "Runtime/SceneManager/PreloadManager.h"

#include <atomic>
#include <mutex>

#include "Runtime/core/callbacks/GlobalCallbacks.h"
#include "Runtime/core/memory/MemorySystem.h"

namespace
{
// Background jobs that finish a load queue their operation from a worker, and
// that may be the first use: creation is serialised, so that two first users
// cannot each make a manager and queue work on one nobody runs.
std::atomic<PreloadManager*> gPreloadManager{nullptr};
std::mutex gPreloadManagerLock;

UInt64 ElapsedTicks(UInt64 start)
{
    return GetPreloadTicks() - start;
}
} // namespace

PreloadManager& GetPreloadManager()
{
    // The fast path takes no lock: this acquire load pairs with the release store below, so a
    // thread that sees the pointer also sees a fully constructed manager.
    if (PreloadManager* manager = gPreloadManager.load(std::memory_order_acquire))
        return *manager;
    std::lock_guard<std::mutex> lock(gPreloadManagerLock);
    PreloadManager* manager = gPreloadManager.load(std::memory_order_relaxed);
    if (manager == nullptr)
    {
        manager = RequireAllocation(NewWithLabel<PreloadManager>(kMemNewDelete), "preload manager");
        gPreloadManager.store(manager, std::memory_order_release);
    }
    return *manager;
}

void StopPreloadManager()
{
    if (PreloadManager* manager = gPreloadManager.load(std::memory_order_acquire))
        manager->Stop();
}

void DestroyPreloadManager()
{
    // The pointer is cleared under the lock but the manager is deleted outside it. Its destructor
    // runs Stop, which integrates operations, and one that called GetPreloadManager would
    // otherwise block on this mutex.
    PreloadManager* manager;
    {
        std::lock_guard<std::mutex> lock(gPreloadManagerLock);
        manager = gPreloadManager.exchange(nullptr, std::memory_order_acq_rel);
    }
    if (manager != nullptr)
        DeleteWithLabel(manager, kMemNewDelete);
}

PreloadManager::PreloadManager() : m_LoadQueue(kMemDynamicArray), m_IntegrationList(kMemDynamicArray)
{
    m_Thread.SetName("DazazPreload");
    m_Thread.SetTempAllocatorSize(kTempAllocatorSize);
    m_Thread.SetPriority(kBelowNormalPriority);
}

PreloadManager::~PreloadManager()
{
    Stop();
}

int PreloadManager::GetBudgetForPriority(int priority)
{
    switch (priority)
    {
    case 0:
        return 2;
    case 1:
        return 4;
    case 2:
        return 10;
    case 3:
        return 4;
    case 4:
        return 50;
    default:
        return 4;
    }
}

void PreloadManager::AddToQueue(PreloadManagerOperation* operation)
{
    if (operation == nullptr)
        return;
    {
        ScopedMutexLock lock(m_QueueMutex);
        // The reference is taken before the lock is let go, because afterwards the operation may
        // be performed, completed and released at any moment.
        operation->Retain();
        m_LoadQueue.push_back(operation);
    }
    m_WorkSemaphore.Signal();
}

bool PreloadManager::IsLoadingOrQueued()
{
    ScopedMutexLock lock(m_QueueMutex);
    return !m_LoadQueue.empty() || !m_IntegrationList.empty();
}

void* PreloadManager::ThreadEntry(void* userData)
{
    static_cast<PreloadManager*>(userData)->Run();
    return nullptr;
}

void PreloadManager::Run()
{
    for (;;)
    {
        m_WorkSemaphore.Wait();
        GetGlobalCallbacks().preloadThreadStep.Invoke();
        // Quit is checked before any work is taken, so the extra signal from Stop ends the thread
        // and queued operations stay unperformed.
        if (m_Thread.IsQuitSignaled())
            return;
        ProcessSingleOperation();
        GetMemorySystem().ThreadFrameMaintenance();
    }
}

// The move between the lists happens under one lock, so IsLoadingOrQueued cannot miss the
// operation and end a wait early. With queued priorities 1, 3, 3 the second entry is taken.
PreloadManagerOperation* PreloadManager::PopNextOperation()
{
    ScopedMutexLock lock(m_QueueMutex);
    if (m_LoadQueue.empty())
        return nullptr;
    size_t best = 0;
    int bestPriority = m_LoadQueue[0]->GetPriority();
    for (size_t i = 1; i < m_LoadQueue.size(); ++i)
    {
        // Only a strictly higher priority wins: the earliest queued of equals.
        const int priority = m_LoadQueue[i]->GetPriority();
        if (priority > bestPriority)
        {
            best = i;
            bestPriority = priority;
        }
    }
    PreloadManagerOperation* operation = m_LoadQueue[best];
    m_LoadQueue.erase(m_LoadQueue.begin() + best);
    m_IntegrationList.push_back(operation);
    return operation;
}

void PreloadManager::ProcessSingleOperation()
{
    PreloadManagerOperation* operation = PopNextOperation();
    if (operation == nullptr)
        return;
    operation->m_StartTime = GetPreloadTicks();
    operation->Perform();
    operation->m_PerformTime = ElapsedTicks(operation->m_StartTime);
    // Read before the state is published: once kPerformed is visible the main thread may complete
    // and release the operation, so this thread must not touch it again. The perform time is
    // stored earlier for the same reason.
    const bool parallel = operation->AllowParallelExecution();
    operation->SetState(PreloadManagerOperation::kPerformed);
    if (!parallel)
        m_IntegratedSemaphore.Wait();
}

namespace preload_manager_hooks
{
void (*gUpdateStepHook)() = nullptr;
void (*gProceduralStepHook)(bool) = nullptr;
void (*gSleep)(double) = nullptr;
void (*gFirstSceneWaitHook)(double) = nullptr;

void Sleep(double seconds)
{
    if (gSleep != nullptr)
        gSleep(seconds);
    else
        Thread::Sleep(seconds);
}

// The waiting loops' 10 ms pause.
void SleepTenMilliseconds()
{
    if (gSleep != nullptr)
        gSleep(static_cast<double>(0.01f));
    else
        ::SleepTenMilliseconds();
}
} // namespace preload_manager_hooks

void PreloadManager::SetSleepForTests(void (*sleep)(double seconds))
{
    preload_manager_hooks::gSleep = sleep;
}

void PreloadManager::SetFirstSceneWaitHook(void (*hook)(double seconds))
{
    preload_manager_hooks::gFirstSceneWaitHook = hook;
}

void PreloadManager::SetUpdateStepHook(void (*hook)())
{
    preload_manager_hooks::gUpdateStepHook = hook;
}

void PreloadManager::SetProceduralStepHook(void (*hook)(bool))
{
    preload_manager_hooks::gProceduralStepHook = hook;
}

bool PreloadManager::UpdatePreloadingSingleStep(int flags, int budgetMs)
{
    if (preload_manager_hooks::gUpdateStepHook != nullptr)
        preload_manager_hooks::gUpdateStepHook();
    if (preload_manager_hooks::gProceduralStepHook != nullptr)
        preload_manager_hooks::gProceduralStepHook((flags & kStepSynchronous) != 0);
    // The thread starts on the first asynchronous step that finds something queued. A synchronous
    // step, as Stop uses, must not start it again.
    if ((flags & kStepSynchronous) == 0 && !m_Thread.IsRunning())
    {
        bool queued;
        {
            ScopedMutexLock lock(m_QueueMutex);
            queued = !m_LoadQueue.empty();
        }
        if (queued)
            m_Thread.Run(&PreloadManager::ThreadEntry, this, kStackSize);
    }

    PreloadManagerOperation* operation;
    {
        ScopedMutexLock lock(m_QueueMutex);
        if (m_IntegrationList.empty())
            return false;
        // Only the head is stepped, so an unfinished one holds back the rest. The pointer stays
        // valid outside the lock because entries are erased only further down in this method.
        operation = m_IntegrationList[0];
    }

    // Sampled before the slice: if Perform returns while the slice runs, the slice may have missed
    // its last results, and another one is needed.
    const int state = operation->GetState();
    const UInt64 integrateStart = GetPreloadTicks();
    const bool finished = operation->IntegrateTimeSliced(budgetMs);
    operation->m_IntegrationTime += ElapsedTicks(integrateStart);
    if (!finished)
        return false;

    // With activation held, an ordinary step leaves the operation at the head and everything
    // behind it waits too. The two flags override this; otherwise Stop and the full wait could
    // loop without end.
    if (state != PreloadManagerOperation::kPerformed ||
        ((flags & (kStepSynchronous | kStepWaitingForAll)) == 0 && !operation->GetAllowSceneActivation()))
        return false;

    {
        ScopedMutexLock lock(m_QueueMutex);
        m_IntegrationList.erase(m_IntegrationList.begin());
    }
    const UInt64 finalStart = GetPreloadTicks();
    operation->IntegrateMainThread();
    const UInt64 finalTicks = ElapsedTicks(finalStart);
    // Pairs with the wait in ProcessSingleOperation, so AllowParallelExecution must answer the
    // same at both calls; a mismatch would leave the thread blocked or a stray signal behind.
    if (!operation->AllowParallelExecution())
        m_IntegratedSemaphore.Signal();
    operation->ReportTimings(static_cast<float>(PreloadTicksToMilliseconds(operation->m_PerformTime)),
                             static_cast<float>(PreloadTicksToMilliseconds(finalTicks)),
                             static_cast<float>(PreloadTicksToMilliseconds(operation->m_IntegrationTime)),
                             static_cast<float>(PreloadTicksToMilliseconds(ElapsedTicks(operation->m_StartTime))));
    // Done is set before InvokeCoroutine so that IsDone is already true for whatever it resumes.
    // The release comes last because it may destroy the operation.
    operation->SetState(PreloadManagerOperation::kDone);
    operation->InvokeCoroutine();
    operation->Release();
    return true;
}

void PreloadManager::UpdatePreloading()
{
    bool mustComplete = false;
    {
        ScopedMutexLock lock(m_QueueMutex);
        for (PreloadManagerOperation* operation : m_LoadQueue)
            mustComplete = mustComplete || operation->MustCompleteNextFrame();
        for (PreloadManagerOperation* operation : m_IntegrationList)
            mustComplete = mustComplete || operation->MustCompleteNextFrame();
    }
    if (mustComplete)
    {
        WaitForAllAsyncOperationsToComplete();
        return;
    }

    const int budget = GetBudgetForPriority(GetThreadPriority());
    const UInt64 start = GetPreloadTicks();
    int remaining = budget;
    while (UpdatePreloadingSingleStep(0, remaining))
    {
        // Elapsed time is cut to whole milliseconds: with a budget of 10, 3.7 ms counts as 3 and
        // the next step gets 7. A step that completes nothing also ends the loop.
        const SInt64 elapsedMs = static_cast<SInt64>(ElapsedTicks(start) / 1000000);
        remaining = static_cast<int>(budget - elapsedMs);
        if (remaining < 1)
            break;
    }
    // A first scene loaded frame by frame has no wait to spend.
    m_FirstSceneIntegrated = false;
}

void PreloadManager::WaitForAllAsyncOperationsToComplete()
{
    // The old priority has to be put back at the end because it also selects the per-frame budget.
    const int priority = GetThreadPriority();
    SetThreadPriority(kHighPriority);
    while (IsLoadingOrQueued())
    {
        UpdatePreloadingSingleStep(kStepWaitingForAll, 0x7FFFFFFF);
        // The sleeps give the thread time between steps; after the step
        // that completed the last operation there is nothing to wait for
        // (a blocking scene load would otherwise hold its caller 11 ms more).
        if (!IsLoadingOrQueued())
            break;
        const bool spendRound = m_FirstSceneIntegrated && preload_manager_hooks::gFirstSceneWaitHook != nullptr;
        m_FirstSceneIntegrated = false;
        if (!spendRound)
        {
            preload_manager_hooks::SleepTenMilliseconds();
            preload_manager_hooks::Sleep(0.001);
            continue;
        }
        // The round keeps its length: the hook's time comes out of its
        // sleeps, first the 10 ms, then the 1 ms.
        const UInt64 roundStart = GetPreloadTicks();
        preload_manager_hooks::gFirstSceneWaitHook(0.011);
        const double spent = PreloadTicksToMilliseconds(ElapsedTicks(roundStart)) / 1000.0;
        // With 4 ms spent the sleeps are 6 ms and 1 ms; with 10.4 ms only 0.6 ms is left; from 11
        // ms on there is none.
        if (spent < 0.010)
            preload_manager_hooks::Sleep(0.010 - spent);
        const double rest = spent < 0.010 ? 0.001 : 0.011 - spent;
        if (rest > 0.0)
            preload_manager_hooks::Sleep(rest);
    }
    m_FirstSceneIntegrated = false;
    SetThreadPriority(priority);
}

void PreloadManager::Stop()
{
    m_Thread.SignalQuit();
    m_WorkSemaphore.Signal();
    for (;;)
    {
        bool integrating;
        {
            ScopedMutexLock lock(m_QueueMutex);
            integrating = !m_IntegrationList.empty();
        }
        if (!m_Thread.IsRunning() && !integrating)
            break;
        // The thread may be blocked until its last operation is integrated, so the main thread
        // keeps stepping while it waits for the exit.
        UpdatePreloadingSingleStep(kStepSynchronous, 0x7FFFFFFF);
        preload_manager_hooks::SleepTenMilliseconds();
    }
    m_Thread.WaitForExit(false);
    m_WorkSemaphore.Create();

    dynamic_array<PreloadManagerOperation*> left(kMemDynamicArray);
    {
        ScopedMutexLock lock(m_QueueMutex);
        left.swap(m_LoadQueue);
    }
    for (PreloadManagerOperation* operation : left)
    {
        operation->CleanupCoroutine();
        operation->Release();
    }
}
