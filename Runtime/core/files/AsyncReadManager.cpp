/*
 * Carries file read commands from any thread to one worker and reports each result through the
 * command's status. Request appends to m_Pending and signals; WorkerLoop copies the whole queue
 * out, reads each command through the shared file cache and hands the outcome to Complete.
 * m_QueueMutex guards the queue and the waiting handshake, while m_FileCacheMutex guards the open
 * files. If the thread fails to start, Request does the same read and Complete inline.
 */
#include "Runtime/core/files/AsyncReadManager.h"

#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/memory/MemorySystem.h"

AsyncReadManager::AsyncReadManager() : m_Pending(kMemFile), m_UseCounter(0)
{
    m_Pending.reserve(16);
    m_Thread.SetName("AsyncReadManager");
    if (!m_Thread.Run(&AsyncReadManager::WorkerEntry, this))
    {
        // Nothing would ever complete a queued read.
        ErrorString("AsyncReadManager: the read thread could not be started; reads are done on the requesting thread");
        m_ReadsOnCaller = true;
    }
}

AsyncReadManager::~AsyncReadManager()
{
    // The quit flag is set before the wake-up, so the woken worker sees it. Joining before the
    // queue is drained keeps the worker from completing the same commands.
    m_Thread.SignalQuit();
    m_WakeWorker.Signal();
    m_Thread.WaitForExit(false);
    dynamic_array<AsyncReadCommand*> abandoned(kMemFile);
    {
        ScopedMutexLock lock(m_QueueMutex);
        abandoned.swap(m_Pending);
    }
    // Complete takes m_QueueMutex itself, so it runs after the swap's lock is released.
    for (AsyncReadCommand* command : abandoned)
        Complete(*command, false);
    ScopedMutexLock lock(m_FileCacheMutex);
    for (CachedFile& cached : m_Files)
    {
        cached.file.Close();
        cached.path.clear();
        cached.stamp = 0;
    }
}

void* AsyncReadManager::WorkerEntry(void* self)
{
    static_cast<AsyncReadManager*>(self)->WorkerLoop();
    return nullptr;
}

void AsyncReadManager::WorkerLoop()
{
    dynamic_array<AsyncReadCommand*> batch(kMemFile);
    batch.reserve(16);
    while (true)
    {
        m_WakeWorker.Wait();
        // Tested just after a wake, so a batch already taken is read to its end; commands still in
        // m_Pending are left to the destructor.
        if (m_Thread.IsQuitSignaled())
            break;
        {
            ScopedMutexLock lock(m_QueueMutex);
            // One pass takes everything queued: after three requests, the first wake may read all
            // three and later wakes find an empty batch, which is harmless.
            batch.assign(m_Pending.begin(), m_Pending.end());
            m_Pending.clear();
        }
        for (AsyncReadCommand* command : batch)
            Complete(*command, ReadThroughCache(*command));
        batch.clear();
    }
}

void AsyncReadManager::Request(AsyncReadCommand& command)
{
    if (m_ReadsOnCaller)
    {
        command.status.store(kAsyncReadQueued);
        Complete(command, ReadThroughCache(command));
        return;
    }
    {
        ScopedMutexLock lock(m_QueueMutex);
        // Set under the lock that the worker needs to take the command; otherwise this store could
        // overwrite a finished status.
        command.status.store(kAsyncReadQueued);
        m_Pending.push_back(&command);
    }
    m_WakeWorker.Signal();
}

void AsyncReadManager::WaitForCompletion(AsyncReadCommand& command)
{
    if (command.status.load() != kAsyncReadQueued)
        return;
    {
        ScopedMutexLock lock(m_QueueMutex);
        // Complete changes the status under this lock, so either the end is seen here or waiting
        // is set in time for Complete to signal.
        if (command.status.load() != kAsyncReadQueued)
            return;
        command.waiting = true;
    }
    command.semaphore.Wait();
    // Complete signals while holding this lock, so taking it here keeps the caller from freeing
    // the command before Complete has finished with it.
    ScopedMutexLock lock(m_QueueMutex);
    command.waiting = false;
}

void AsyncReadManager::SyncRead(AsyncReadCommand& command)
{
    command.status.store(ReadThroughCache(command) ? kAsyncReadDone : kAsyncReadFailed);
}

void AsyncReadManager::Complete(AsyncReadCommand& command, bool succeeded)
{
    ScopedMutexLock lock(m_QueueMutex);
    // Read before the status changes: a requester that polls the status and
    // sees it end may let the command go at once. One that waits cannot
    // leave before the signal.
    const bool waiting = command.waiting;
    command.status.store(succeeded ? kAsyncReadDone : kAsyncReadFailed);
    if (waiting)
        command.semaphore.Signal();
}

bool AsyncReadManager::ReadThroughCache(AsyncReadCommand& command)
{
    // Held through the read, because the returned accessor lives in a slot that another thread
    // could otherwise close or reuse.
    ScopedMutexLock lock(m_FileCacheMutex);
    FileAccessor* file = GetCachedFile(command.path);
    if (file == nullptr)
        return false;
    // An empty read succeeds once the file opens, even with a null buffer.
    if (command.size == 0)
        return true;
    if (command.buffer == nullptr)
        return false;
    UInt64 bytesRead = 0;
    // A short read fails the command: the buffer is not the requested range.
    return file->ReadAt(command.offset, command.size, command.buffer, bytesRead) && bytesRead == command.size;
}

FileAccessor* AsyncReadManager::GetCachedFile(const core::string& path)
{
    ++m_UseCounter;
    int victim = 0;
    for (int i = 0; i < kCachedFileCount; ++i)
    {
        CachedFile& cached = m_Files[i];
        if (!cached.path.empty() && cached.path == path)
        {
            cached.stamp = m_UseCounter;
            return &cached.file;
        }
        // Free slots have stamp 0 and live ones at least 1, so free slots go first, then the
        // oldest. With stamps 5, 0, 3, 0 and larger ones after, slot 1 wins, as ties keep the
        // lower index.
        if (cached.stamp < m_Files[victim].stamp)
            victim = i;
    }
    CachedFile& slot = m_Files[victim];
    slot.file.Close();
    if (!slot.file.Open(path.c_str(), kFileOpenRead, 0))
    {
        core::string message("Could not open file ");
        message += path;
        message += " for read";
        ErrorString(message.c_str());
        // The old file is already closed, so its path must go too, or a later lookup would match a
        // closed accessor.
        slot.path.clear();
        slot.stamp = 0;
        return nullptr;
    }
    slot.path = path;
    slot.stamp = m_UseCounter;
    return &slot.file;
}

void AsyncReadManager::CloseCachedFile(const core::string& path)
{
    ScopedMutexLock lock(m_FileCacheMutex);
    for (CachedFile& cached : m_Files)
    {
        if (!cached.path.empty() && cached.path == path)
        {
            cached.file.Close();
            cached.path.clear();
            cached.stamp = 0;
        }
    }
}

core::string AsyncReadManager::GetCachedPath(int slot)
{
    ScopedMutexLock lock(m_FileCacheMutex);
    return slot >= 0 && slot < kCachedFileCount ? m_Files[slot].path : core::string();
}

namespace
{
std::atomic<AsyncReadManager*> gAsyncReadManager{nullptr};
}

void CreateAsyncReadManager()
{
    if (gAsyncReadManager.load() == nullptr)
        gAsyncReadManager.store(RequireAllocation(NewWithLabel<AsyncReadManager>(kMemFile), "the AsyncReadManager"));
}

void DestroyAsyncReadManager()
{
    // The pointer becomes null before deletion starts, so a repeated call does nothing.
    if (AsyncReadManager* manager = gAsyncReadManager.exchange(nullptr))
        DeleteWithLabel(manager, kMemFile);
}

AsyncReadManager* GetAsyncReadManagerPtr()
{
    return gAsyncReadManager.load();
}

// Dereferences without a check, so call it between creation and destruction;
// GetAsyncReadManagerPtr allows testing for null.
AsyncReadManager& GetAsyncReadManager()
{
    return *gAsyncReadManager.load();
}
