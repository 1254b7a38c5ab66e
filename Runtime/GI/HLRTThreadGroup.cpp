/*
 * Runs batches of kit tasks on a fixed set of persistent threads, with one slot per thread. Start
 * builds the slots and threads, RunTasks hands each slot a task and blocks until all have reported
 * back, and Stop ends the threads and frees both. A slot's start semaphore wakes its worker and
 * its done semaphore answers the caller, so the task pointer changes hands without a lock.
 */
#include "Runtime/GI/HLRTThreadGroup.h"

#include <algorithm>

#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/memory/MemorySystem.h"
#include "Runtime/core/threads/DispatchSemaphore.h"
#include "Runtime/core/threads/Thread.h"

void RunEnlightenWorkerTask(const Enlighten::WorkerTask& task)
{
    if (task.function == nullptr)
        return;
    // Cancellation is looked at only between calls, so the function runs at least once even when
    // already cancelled.
    while (task.function(task.context, task.argument))
    {
        if (task.cancel != nullptr && task.cancel->IsCancelled())
            break;
    }
}

HLRTThreadGroup::HLRTThreadGroup(SInt32 threadCount) : m_ThreadCount(threadCount < 1 ? 1 : threadCount) {}

HLRTThreadGroup* HLRTThreadGroup::Create(SInt32 threadCount)
{
    return NewWithLabel<HLRTThreadGroup>(kMemGI, threadCount);
}

void HLRTThreadGroup::Release()
{
    DeleteWithLabel(this, kMemGI);
}

HLRTThreadGroup::~HLRTThreadGroup()
{
    Stop();
}

SInt32 HLRTThreadGroup::ComputeWorkerCount(int processorCount, int cpuUsagePercent)
{
    const double usage = std::clamp(cpuUsagePercent / 100.0, 0.0, 1.0);
    // The product is truncated: 8 processors at 30 percent give 2.4, hence 2, while 10 percent
    // gives 0 and is raised to 1 below.
    const int count = std::min(processorCount, int(processorCount * usage));
    return count < 2 ? 1 : count;
}

void* HLRTThreadGroup::WorkerEntry(void* userData)
{
    WorkerSlot* slot = static_cast<WorkerSlot*>(userData);
    slot->thread->SetPriority(kBelowNormalPriority);
    PrintToConsole("  Thread -> id: %llx -> priority: %d \n",
                   static_cast<unsigned long long>(Thread::GetCurrentThreadID()), slot->thread->GetPriority());
    while (!slot->thread->IsQuitSignaled())
    {
        slot->start->Wait();
        // Stop wakes a waiting worker with the quit flag already set; this second check keeps it
        // from taking that wake-up for work.
        if (slot->thread->IsQuitSignaled())
            break;
        if (slot->task != nullptr)
            RunEnlightenWorkerTask(*slot->task);
        // Cleared before the signal, because the caller may store the next task as soon as done is
        // signalled.
        slot->task = nullptr;
        slot->done->Signal();
    }
    return nullptr;
}

void HLRTThreadGroup::Start()
{
    Stop();
    if (!m_Threads.resize_initialized(size_t(m_ThreadCount), nullptr) ||
        !m_Slots.resize_initialized(size_t(m_ThreadCount), nullptr))
    {
        m_Threads.clear();
        m_Slots.clear();
        return;
    }
    for (SInt32 i = 0; i < m_ThreadCount; ++i)
    {
        m_Threads[i] = RequireAllocation(NewWithLabel<Thread>(kMemGI), "a GI worker thread");
        WorkerSlot* slot = RequireAllocation(NewWithLabel<WorkerSlot>(kMemGI), "a GI worker slot");
        slot->start = RequireAllocation(NewWithLabel<DispatchSemaphore>(kMemGI), "a GI worker semaphore");
        slot->done = RequireAllocation(NewWithLabel<DispatchSemaphore>(kMemGI), "a GI worker semaphore");
        slot->done->Create();
        m_Slots[i] = slot;
    }
    PrintToConsole("Setting up %d worker threads for Enlighten.\n", m_ThreadCount);
    // A worker reads its slot as soon as it runs, so the slot is completed before Run.
    for (SInt32 i = 0; i < m_ThreadCount; ++i)
    {
        WorkerSlot* slot = m_Slots[i];
        slot->task = nullptr;
        slot->thread = m_Threads[i];
        slot->start->Create();
        slot->thread->SetName("EnlightenWorker");
        slot->thread->Run(&WorkerEntry, slot);
    }
}

void HLRTThreadGroup::Stop()
{
    for (size_t i = 0; i < m_Threads.size(); ++i)
    {
        if (m_Threads[i] == nullptr)
            continue;
        m_Threads[i]->SignalQuit();
        if (m_Slots[i] != nullptr)
            m_Slots[i]->start->Signal();
        m_Threads[i]->WaitForExit(true);
    }
    // Slots are freed only after the threads have exited, since a worker uses its slot's
    // semaphores until then.
    for (size_t i = 0; i < m_Threads.size(); ++i)
    {
        DeleteWithLabel(m_Threads[i], kMemGI);
        if (WorkerSlot* slot = m_Slots[i])
        {
            DeleteWithLabel(slot->start, kMemGI);
            DeleteWithLabel(slot->done, kMemGI);
            DeleteWithLabel(slot, kMemGI);
        }
    }
    m_Threads.clear();
    m_Slots.clear();
}

// Needs one entry per slot; a null entry is allowed, and its worker still signals done.
void HLRTThreadGroup::RunTasks(Enlighten::WorkerTask* const* tasks)
{
    const size_t count = m_Slots.size();
    for (size_t i = 0; i < count; ++i)
    {
        m_Slots[i]->task = tasks[i];
        m_Slots[i]->done->Create();
        m_Slots[i]->start->Signal();
    }
    for (size_t i = 0; i < count; ++i)
        m_Slots[i]->done->Wait();
}
