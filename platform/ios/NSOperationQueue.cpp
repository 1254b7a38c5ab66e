/*
 * Runs queued operations first in, first out on worker threads started on demand. One mutex guards
 * the pending list and the counters, and one condition variable serves both idle workers and
 * callers waiting for the queue to drain.
 */
#include "platform/ios/NSOperationQueue.h"

#include <algorithm>

// A count of 0 becomes 1, since no worker could ever start otherwise.
NSOperationQueue::NSOperationQueue(std::string name, size_t maxConcurrentOperationCount)
    : m_Name(std::move(name)), m_MaxConcurrent(std::max<size_t>(maxConcurrentOperationCount, 1))
{
}

NSOperationQueue::~NSOperationQueue()
{
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Stopping = true;
    }
    m_Changed.notify_all();
    for (auto& worker : m_Workers)
        worker.join();
}

void NSOperationQueue::AddOperation(std::function<void()> operation)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Pending.push_back(std::move(operation));
    if (m_Idle == 0 && m_Workers.size() < m_MaxConcurrent)
        m_Workers.emplace_back([this] { Work(); });
    else
        m_Changed.notify_all();
}

void NSOperationQueue::WaitUntilAllOperationsAreFinished()
{
    std::unique_lock<std::mutex> lock(m_Mutex);
    m_Changed.wait(lock, [this] { return m_Pending.empty() && m_Running == 0; });
}

size_t NSOperationQueue::ActiveProcessorCount()
{
    return std::max<size_t>(std::thread::hardware_concurrency(), 1);
}

void NSOperationQueue::Work()
{
    std::unique_lock<std::mutex> lock(m_Mutex);
    for (;;)
    {
        ++m_Idle;
        m_Changed.wait(lock, [this] { return m_Stopping || !m_Pending.empty(); });
        --m_Idle;
        if (m_Pending.empty())
            return; // stopping with nothing left
        std::function<void()> operation = std::move(m_Pending.front());
        m_Pending.pop_front();
        ++m_Running;
        // The lock is released so an operation can itself queue more without deadlock.
        lock.unlock();
        operation();
        lock.lock();
        --m_Running;
        // Workers and drain waiters share this condition, so notify_one could wake the wrong kind.
        m_Changed.notify_all();
    }
}
