#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A queue of operations run on worker threads, at most
// maxConcurrentOperationCount at once. Workers are made as operations arrive
// and stop when the queue is destroyed, after the operations already queued.
class NSOperationQueue
{
public:
    NSOperationQueue(std::string name, size_t maxConcurrentOperationCount);
    ~NSOperationQueue();
    NSOperationQueue(const NSOperationQueue&) = delete;
    NSOperationQueue& operator=(const NSOperationQueue&) = delete;

    void AddOperation(std::function<void()> operation);
    void WaitUntilAllOperationsAreFinished();

    size_t MaxConcurrentOperationCount() const { return m_MaxConcurrent; }

    // The process's number of active processors, at least 1.
    static size_t ActiveProcessorCount();

private:
    void Work();

    std::string m_Name;
    size_t m_MaxConcurrent;
    std::mutex m_Mutex;
    std::condition_variable m_Changed;
    std::deque<std::function<void()>> m_Pending;
    std::vector<std::thread> m_Workers;
    size_t m_Idle = 0;
    size_t m_Running = 0;
    bool m_Stopping = false;
};
