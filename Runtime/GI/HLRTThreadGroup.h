#pragma once

#include "Runtime/core/containers/dynamic_array.h"
#include "platform/gi/EnlightenKit.h"

class Thread;
class DispatchSemaphore;

// Runs one kit task on a GI worker: calls its function until no work
// remains, or its cancel query answers true.
void RunEnlightenWorkerTask(const Enlighten::WorkerTask& task);

// The engine's "EnlightenWorker" threads. RunTasks is a fork-join: thread i
// runs task i and the caller waits for all of them.
class HLRTThreadGroup : public Enlighten::IThreadGroup
{
public:
    struct WorkerSlot
    {
        Thread* thread = nullptr;
        const Enlighten::WorkerTask* task = nullptr;
        DispatchSemaphore* start = nullptr;
        DispatchSemaphore* done = nullptr;
    };

    explicit HLRTThreadGroup(SInt32 threadCount);
    static HLRTThreadGroup* Create(SInt32 threadCount);
    void Release() override;
    ~HLRTThreadGroup() override;

    void Start() override;
    void Stop() override;
    SInt32 GetThreadCount() const override { return m_ThreadCount; }
    void RunTasks(Enlighten::WorkerTask* const* tasks) override;

    // Workers for a processor count and a CPU share in percent: at least 1,
    // at most the processor count.
    static SInt32 ComputeWorkerCount(int processorCount, int cpuUsagePercent);

private:
    static void* WorkerEntry(void* slot);

    SInt32 m_ThreadCount;
    dynamic_array<Thread*> m_Threads{kMemDynamicArray};
    dynamic_array<WorkerSlot*> m_Slots{kMemDynamicArray};
};
