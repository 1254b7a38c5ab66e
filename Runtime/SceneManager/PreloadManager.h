#pragma once

#include "Runtime/SceneManager/PreloadManagerOperation.h"
#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/core/threads/DispatchSemaphore.h"
#include "Runtime/core/threads/Mutex.h"
#include "Runtime/core/threads/Thread.h"

// Runs every asynchronous load and unload: the "DazazPreload" thread performs
// queued operations one at a time, highest priority first (the earliest on a
// tie), and the main thread integrates them in a time slice once per frame,
// strictly in the order the thread took them.
class PreloadManager
{
public:
    // Flags of UpdatePreloadingSingleStep.
    enum StepFlags
    {
        // Do not start the thread; complete regardless of scene activation.
        kStepSynchronous = 1,
        // Waiting for every operation: complete regardless of scene activation.
        kStepWaitingForAll = 2,
    };

    static constexpr UInt32 kStackSize = 0x20000;
    static constexpr UInt64 kTempAllocatorSize = 0x40000;

    PreloadManager();
    ~PreloadManager();
    PreloadManager(const PreloadManager&) = delete;
    PreloadManager& operator=(const PreloadManager&) = delete;

    // Any thread: takes one reference and queues the operation.
    void AddToQueue(PreloadManagerOperation* operation);

    // Main thread, once per frame.
    void UpdatePreloading();
    // Runs at the start of every update step (the texture uploads of the
    // objects being integrated go on while a load runs).
    static void SetUpdateStepHook(void (*hook)());
    // Runs in every update step after the uploads: the procedural-texture
    // system's main-thread step when it has work, blocking in a synchronous
    // step.
    static void SetProceduralStepHook(void (*hook)(bool synchronous));
    // True when an operation completed in this step.
    bool UpdatePreloadingSingleStep(int flags, int budgetMs);
    // Steps until nothing is queued or integrating, sleeping between the
    // steps (10 ms, then 1 ms) while the thread works; the step that leaves
    // nothing returns at once.
    void WaitForAllAsyncOperationsToComplete();
    // The sleep of the waits (Thread::Sleep when null); tests record it.
    static void SetSleepForTests(void (*sleep)(double seconds));
    // Work for the main thread's idle time in the first scene's wait: run
    // with the seconds the round's sleeps last, once the scene's objects
    // are integrated (the round before it completes); it returns within
    // them, and the round sleeps what is left.
    static void SetFirstSceneWaitHook(void (*hook)(double seconds));
    // Main thread: the first scene's objects are integrated; the wait's next
    // round may run the hook.
    void NoteFirstSceneIntegrated() { m_FirstSceneIntegrated = true; }
    bool IsLoadingOrQueued();

    // The background-loading priority (0-4), which is also the thread's.
    int GetThreadPriority() const { return m_Thread.GetPriority(); }
    void SetThreadPriority(int priority) { m_Thread.SetPriority(priority); }
    // The main-thread budget of one update for a priority.
    static int GetBudgetForPriority(int priority);

    // Stops the thread after integrating what it took; operations still
    // queued are released with their completions cancelled.
    void Stop();

    bool IsThreadRunning() const { return m_Thread.IsRunning(); }

private:
    static void* ThreadEntry(void* userData);
    void Run();
    void ProcessSingleOperation();
    PreloadManagerOperation* PopNextOperation();

    Thread m_Thread;
    DispatchSemaphore m_WorkSemaphore;
    DispatchSemaphore m_IntegratedSemaphore;
    Mutex m_QueueMutex;
    dynamic_array<PreloadManagerOperation*> m_LoadQueue;
    dynamic_array<PreloadManagerOperation*> m_IntegrationList;
    bool m_FirstSceneIntegrated = false;
};

// Created on the first call.
PreloadManager& GetPreloadManager();
// At application quit: stops the thread when the manager exists.
void StopPreloadManager();
// At player clean-up: stops and deletes the manager.
void DestroyPreloadManager();
