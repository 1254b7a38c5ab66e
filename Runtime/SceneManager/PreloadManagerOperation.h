#pragma once

#include <atomic>

#include "Runtime/core/Types.h"
#include "Runtime/core/strings/CoreString.h"
#include "Runtime/core/utilities/AsyncOperation.h"

// Monotonic clock ticks of the loading code (nanoseconds).
UInt64 GetPreloadTicks();
double PreloadTicksToMilliseconds(UInt64 ticks);

// The base of every operation the preload manager runs: Perform on the
// loading thread, then IntegrateTimeSliced / IntegrateMainThread on the main
// thread. The state is published with a full barrier so that the main thread
// only finishes an operation on a step that began after Perform returned.
class PreloadManagerOperation : public AsyncOperation
{
public:
    enum State
    {
        kQueued = 0,
        kPerformed = 1,
        kDone = 2,
    };

    PreloadManagerOperation();
    ~PreloadManagerOperation() override;

    bool IsDone() override { return GetState() == kDone; }
    float GetProgress() override { return m_Progress.load(); }
    int GetPriority() override { return m_Priority.load(); }
    void SetPriority(int priority) override { m_Priority.store(priority); }

    // Main thread, when the operation completes (all in milliseconds).
    virtual void ReportTimings(float performMs, float finalIntegrationMs, float totalIntegrationMs, float sinceStartMs)
    {
        (void)performMs;
        (void)finalIntegrationMs;
        (void)totalIntegrationMs;
        (void)sinceStartMs;
    }
    // Loading thread: the expensive part.
    virtual void Perform() = 0;
    // Main thread, each step while the operation is first in line; true when
    // its part of the integration is finished.
    virtual bool IntegrateTimeSliced(int budgetMs)
    {
        (void)budgetMs;
        return true;
    }
    // Main thread, once, when the operation completes.
    virtual void IntegrateMainThread() {}
    // True makes the next update wait for every queued operation.
    virtual bool MustCompleteNextFrame() { return false; }
    // False keeps the loading thread from taking another operation until this
    // one has been integrated.
    virtual bool AllowParallelExecution() { return true; }
    virtual core::string GetDebugName() { return core::string(); }

    // For operations with nothing to load: progress 1, performed, done.
    void MarkDoneImmediately();

    int GetState() const { return m_State.load(std::memory_order_seq_cst); }
    void SetState(int state)
    {
        std::atomic_thread_fence(std::memory_order_seq_cst);
        m_State.store(state, std::memory_order_seq_cst);
    }
    void SetProgress(float progress) { m_Progress.store(progress); }
    // The progress field, for load-progress records that write it directly.
    std::atomic<float>* GetProgressField() { return &m_Progress; }

private:
    friend class PreloadManager;

    std::atomic<int> m_State;
    UInt64 m_StartTime;
    UInt64 m_IntegrationTime;
    UInt64 m_PerformTime;
    std::atomic<int> m_Priority;
    std::atomic<float> m_Progress;
};
