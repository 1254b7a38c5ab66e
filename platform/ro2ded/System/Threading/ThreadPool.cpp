/*
 * Runs queued function pointers on four detached, runtime-attached threads that share one
 * first-in, first-out queue. QueueUserWorkItem wraps the state in a GC handle, starts the workers
 * on first use and wakes one of them. A worker takes an item under the lock but runs it outside,
 * so items can overlap and may queue more work. One mutex guards the queue, the running count and
 * the started flag.
 */
#include "platform/ro2ded/System/Threading/ThreadPool.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

#include "platform/ro2ded/GCHandle.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/System/AppDomain.h"
#include "platform/ro2ded/Threads.h"

namespace System::Threading
{
namespace thread_pool
{
constexpr int kWorkers = 4;

struct Pool
{
    std::mutex lock;
    std::condition_variable wake;
    std::condition_variable idle;
    // The second half is the state's GC handle, 0 when the state was null.
    std::deque<std::pair<ThreadPool::WorkItem, uint32_t>> queue;
    int running = 0;
    bool started = false;
};

Pool& Shared()
{
    // Never destroyed: workers outlive static destruction.
    static Pool* pool = new Pool();
    return *pool;
}

void Worker()
{
    ro2ded::ThreadAttachScope attach;
    Pool& pool = Shared();
    for (;;)
    {
        std::pair<ThreadPool::WorkItem, uint32_t> item;
        {
            std::unique_lock<std::mutex> guard(pool.lock);
            pool.wake.wait(guard, [&] { return !pool.queue.empty(); });
            item = pool.queue.front();
            pool.queue.pop_front();
            // Counted in the same hold that pops the item; otherwise WaitForIdle could see an
            // empty queue and no runner while the item was still to run.
            ++pool.running;
        }
        Ro2DedObject* state = item.second != 0 ? ro2ded::GCHandleGetTarget(item.second) : nullptr;
        try
        {
            item.first(state);
        }
        catch (const ro2ded::ManagedException& e)
        {
            System::AppDomain::ReportEscapedException(e);
        }
        // Freed before the count falls, so once WaitForIdle returns the finished items no longer
        // hold their states.
        if (item.second != 0)
            ro2ded::GCHandleFree(item.second);
        std::lock_guard<std::mutex> guard(pool.lock);
        --pool.running;
        if (pool.queue.empty() && pool.running == 0)
            pool.idle.notify_all();
    }
}
} // namespace thread_pool

bool ThreadPool::QueueUserWorkItem(WorkItem work, Ro2DedObject* state)
{
    if (work == nullptr)
        return false;
    thread_pool::Pool& pool = thread_pool::Shared();
    uint32_t handle = state != nullptr ? ro2ded::GCHandleNew(state) : 0;
    std::lock_guard<std::mutex> guard(pool.lock);
    if (!pool.started)
    {
        pool.started = true;
        for (int i = 0; i < thread_pool::kWorkers; ++i)
            std::thread(&thread_pool::Worker).detach();
    }
    pool.queue.emplace_back(work, handle);
    pool.wake.notify_one();
    return true;
}

// Not to be called from a work item: that item itself counts as running, so the wait could not
// end.
void ThreadPool::WaitForIdle()
{
    thread_pool::Pool& pool = thread_pool::Shared();
    std::unique_lock<std::mutex> guard(pool.lock);
    pool.idle.wait(guard, [&] { return pool.queue.empty() && pool.running == 0; });
}
} // namespace System::Threading
