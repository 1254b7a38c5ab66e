/*
 * Hands out fixed-size blocks and keeps returned ones in one shared pool, where a repeating timer
 * ages them and frees those idle too long. Release starts the timer and Tick deletes it once the
 * pool is empty; Acquire leaves it running even when it takes the last block. The methods reach
 * the pool through GetPool and touch it under its lock, while a new block is allocated after the
 * lock is let go.
 */
#include "Runtime/Video/VideoBufferPool.h"

#include <atomic>
#include <deque>
#include <mutex>

#include "Runtime/core/init/StaticObjectHolder.h"
#include "Runtime/core/memory/MemorySystem.h"
#include "Runtime/core/threads/DispatchSemaphore.h"
#include "platform/media/MediaQueue.h"

namespace
{
// Uncontended locking costs one atomic operation; waiters sleep on the
// semaphore.
class PoolLock
{
public:
    PoolLock() { m_Semaphore.Create(); }
    void Lock()
    {
        // The count includes the holder, so an old value above zero means the lock is taken.
        if (m_Count.fetch_add(1) > 0)
            m_Semaphore.Wait();
    }
    void Unlock()
    {
        // An old value above 1 means another thread is counted in; the signal hands the lock to
        // one of them.
        if (m_Count.fetch_sub(1) > 1)
            m_Semaphore.Signal();
    }

private:
    std::atomic<int> m_Count{0};
    DispatchSemaphore m_Semaphore;
};

struct FreeBlock
{
    void* block;
    int idleTicks;
};

struct Pool
{
    ~Pool()
    {
        if (timer != nullptr)
        {
            timer->Cancel();
            DeleteWithLabel(timer, kMemVideo);
        }
        for (const FreeBlock& entry : blocks)
            FreeWithLabel(entry.block, kMemVideo);
    }

    PoolLock lock;
    std::deque<FreeBlock> blocks;
    // Null while no timer runs.
    media::RepeatingTimer* timer = nullptr;
};

StaticObjectHolder<Pool> gPool(kMemVideo, "", "", kStaticObjectCreateOnAccess, 0);

Pool& GetPool()
{
    static std::once_flag created;
    std::call_once(created, [] { gPool.GetOrCreate(); });
    return *gPool.Get();
}

class PoolGuard
{
public:
    explicit PoolGuard(Pool& pool) : m_Pool(pool) { m_Pool.lock.Lock(); }
    ~PoolGuard() { m_Pool.lock.Unlock(); }

private:
    Pool& m_Pool;
};
} // namespace

void* VideoBufferPool::Acquire()
{
    Pool& pool = GetPool();
    {
        PoolGuard guard(pool);
        if (!pool.blocks.empty())
        {
            void* block = pool.blocks.back().block;
            pool.blocks.pop_back();
            return block;
        }
    }
    return RequireAllocation(AllocateWithLabel(kBlockSize, 16, kMemVideo), "a video data block");
}

void VideoBufferPool::Release(void* block)
{
    if (block == nullptr)
        return;
    Pool& pool = GetPool();
    PoolGuard guard(pool);
    pool.blocks.push_back({block, 0});
    // A lone block can find the timer still running, when Acquire emptied the pool since the last
    // tick.
    if (pool.blocks.size() == 1 && pool.timer == nullptr)
    {
        pool.timer = NewWithLabel<media::RepeatingTimer>(kMemVideo);
        pool.timer->Start(1.0, &VideoBufferPool::Tick);
    }
}

void VideoBufferPool::Tick()
{
    Pool& pool = GetPool();
    PoolGuard guard(pool);
    const int count = int(pool.blocks.size());
    // More than ten idle blocks give a negative limit: all go.
    const int limit = count == 10 ? 1 : 10 - count;
    // Survivors are packed to the front in place; kept never passes the entry being read. With one
    // block the limit is 9: the ninth tick sees 8 and keeps it, the tenth sees 9 and frees it.
    size_t kept = 0;
    for (FreeBlock& entry : pool.blocks)
    {
        if (entry.idleTicks < limit)
            pool.blocks[kept++] = {entry.block, entry.idleTicks + 1};
        else
            FreeWithLabel(entry.block, kMemVideo);
    }
    pool.blocks.resize(kept);
    if (pool.blocks.empty() && pool.timer != nullptr)
    {
        pool.timer->Cancel();
        DeleteWithLabel(pool.timer, kMemVideo);
        pool.timer = nullptr;
    }
}

size_t VideoBufferPool::GetIdleBlockCount()
{
    Pool& pool = GetPool();
    PoolGuard guard(pool);
    return pool.blocks.size();
}

bool VideoBufferPool::IsTimerRunning()
{
    Pool& pool = GetPool();
    PoolGuard guard(pool);
    return pool.timer != nullptr;
}
