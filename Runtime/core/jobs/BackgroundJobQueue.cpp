/*
 * Runs long background work on its own job queue and hands callbacks back to be run by whoever
 * calls ExecuteMainThreadJobs. Callbacks travel in nodes that move from a free stack to a queue
 * and back, so memory is allocated only when the stack is empty. One process-wide instance is
 * published through an atomic pointer, which is null before creation and after destruction.
 */
#include "Runtime/core/jobs/BackgroundJobQueue.h"

#include <atomic>
#include <new>

#include "Runtime/core/jobs/JobQueue.h"
#include "Runtime/core/memory/MemorySystem.h"
#include "Runtime/core/threads/AtomicQueue.h"
#include "Runtime/core/threads/AtomicStack.h"
#include "Runtime/core/threads/Thread.h"

namespace
{
std::atomic<BackgroundJobQueue*> s_BackgroundQueue{nullptr};

// Started as long-running work needs them: a player may never use most.
const int kBackgroundWorkerCount = 16;
const UInt64 kBackgroundTempAllocatorSize = 32768;
} // namespace

BackgroundJobQueue::BackgroundJobQueue()
    : m_Queue(RequireAllocation(NewWithLabel<JobQueue>(kMemJobScheduler, kBackgroundWorkerCount,
                                                       kBackgroundTempAllocatorSize, -1, "BackgroundWorker",
                                                       "BackgroundWorker", true),
                                "the background job queue")),
      m_MainThreadCallbacks(RequireAllocation(AtomicQueue::Create(), "the background job queue")),
      m_FreeNodes(RequireAllocation(AtomicStack::Create(), "the background job queue"))
{
    m_Queue->SetThreadPriority(kLowPriority);
}

BackgroundJobQueue::~BackgroundJobQueue()
{
    // The workers stop first, because a job that is still running may queue callbacks; the loop
    // below then finds those too.
    m_Queue->Shutdown(JobQueue::kQuitWhenIdle);
    DeleteWithLabel(m_Queue, kMemJobScheduler);
    m_Queue = nullptr;
    while (AtomicNode* node = m_MainThreadCallbacks->Dequeue())
    {
        // A callback left over here is not run. Only its release function, if it has one, gets the
        // user data, so that it can be disposed of.
        JobFunc release = reinterpret_cast<JobFunc>(node->data[2]);
        void* userData = node->data[1];
        m_FreeNodes->Push(node);
        if (release != nullptr)
            release(userData);
    }
    // The drain above put its nodes on this stack, so one loop frees them, with the label they
    // were allocated under.
    while (AtomicNode* node = m_FreeNodes->Pop())
        FreeWithLabel(node, kMemThread);
    AtomicQueue::Destroy(m_MainThreadCallbacks);
    AtomicStack::Destroy(m_FreeNodes);
}

JobFence BackgroundJobQueue::ScheduleJob(JobFunc function, void* userData, const JobFence& dependency)
{
    JobRecord* record;
    // A job without a dependency is tied to the queue's root fence instead.
    JobFence effective = dependency.IsEmpty() ? m_Queue->GetRootFence() : dependency;
    JobGroup* group = m_Queue->CreateJobGroup(1, effective, &record);
    record->Set(reinterpret_cast<void*>(function), userData, group, 0);
    return m_Queue->ScheduleGroup(group, kJobScheduleDeferred);
}

void BackgroundJobQueue::QueueMainThreadCallback(JobFunc function, void* userData, JobFunc release)
{
    AtomicNode* node = m_FreeNodes->Pop();
    if (node == nullptr)
        node = new (RequireAllocation(AllocateWithLabel(sizeof(AtomicNode), 16, kMemThread), "a main-thread callback"))
            AtomicNode();
    node->data[0] = reinterpret_cast<void*>(function);
    node->data[1] = userData;
    node->data[2] = reinterpret_cast<void*>(release);
    // The enqueue publishes the payload (release) to the dequeuing thread.
    m_MainThreadCallbacks->Enqueue(node);
}

void BackgroundJobQueue::ExecuteMainThreadJobs()
{
    // Runs until the queue is empty, so a callback queued by another callback runs in the same
    // call. The release function is not called on this path.
    while (AtomicNode* node = m_MainThreadCallbacks->Dequeue())
    {
        JobFunc function = reinterpret_cast<JobFunc>(node->data[0]);
        void* userData = node->data[1];
        // The payload is copied out first because a pushed node can be reused at once, even by the
        // callback about to run.
        m_FreeNodes->Push(node);
        function(userData);
    }
}

void CreateBackgroundJobQueue()
{
    // A further call while the queue exists does nothing.
    if (s_BackgroundQueue.load(std::memory_order_acquire) != nullptr)
        return;
    s_BackgroundQueue.store(RequireAllocation(NewWithLabel<BackgroundJobQueue>(kMemThread), "the background job queue"),
                            std::memory_order_release);
}

BackgroundJobQueue* GetBackgroundJobQueue()
{
    // The acquire pairs with the release store at creation, so a caller that sees the pointer also
    // sees the finished object.
    return s_BackgroundQueue.load(std::memory_order_acquire);
}

void DestroyBackgroundJobQueue()
{
    BackgroundJobQueue* queue = s_BackgroundQueue.load(std::memory_order_acquire);
    if (queue == nullptr)
        return;
    // Cleared only after the workers stopped: the work they finish may still
    // post callbacks through it.
    DeleteWithLabel(queue, kMemThread);
    // With the pointer null again, a later create call builds a new queue.
    s_BackgroundQueue.store(nullptr, std::memory_order_release);
}
