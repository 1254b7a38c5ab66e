#pragma once

#include <atomic>

#include "Runtime/core/Types.h"
#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/core/files/FileSystem.h"
#include "Runtime/core/strings/CoreString.h"
#include "Runtime/core/threads/DispatchSemaphore.h"
#include "Runtime/core/threads/Mutex.h"
#include "Runtime/core/threads/Thread.h"

enum AsyncReadStatus
{
    kAsyncReadDone = 0,
    kAsyncReadQueued = 1,
    kAsyncReadFailed = 2,
    kAsyncReadNotRequested = 3,
};

// One byte-range read. The caller owns it and keeps it alive until it
// completes; it may be requested again afterwards.
struct AsyncReadCommand
{
    core::string path{kMemString};
    // Destination of at least size bytes.
    void* buffer = nullptr;
    UInt64 size = 0;
    UInt64 offset = 0;
    // An AsyncReadStatus. Done only when exactly size bytes were read; the
    // buffer of a failed read holds nothing the caller may use.
    std::atomic<int> status{kAsyncReadNotRequested};
    void* userData = nullptr;
    // A thread is blocked in WaitForCompletion.
    bool waiting = false;
    DispatchSemaphore semaphore;

    AsyncReadCommand() = default;
    AsyncReadCommand(const AsyncReadCommand&) = delete;
    AsyncReadCommand& operator=(const AsyncReadCommand&) = delete;
};

// Reads byte ranges of files on one background thread, in request order,
// through a cache of ten open files replaced least-recently-used, so that
// block-by-block reads of one file do not reopen it. Synchronous reads go
// through the same cache. The queue lock and the file-cache lock are never
// held together; one read at a time runs through the cache.
class AsyncReadManager
{
public:
    enum
    {
        kCachedFileCount = 10
    };

    // Starts the worker thread.
    AsyncReadManager();
    // Stops and joins the worker, then closes every cached file. Commands
    // still queued are failed, so nobody waits for them forever.
    ~AsyncReadManager();
    AsyncReadManager(const AsyncReadManager&) = delete;
    AsyncReadManager& operator=(const AsyncReadManager&) = delete;

    // Queues the command (status 1) and returns at once.
    void Request(AsyncReadCommand& command);
    // Blocks until a queued command is done or failed; returns at once for
    // any other status.
    void WaitForCompletion(AsyncReadCommand& command);
    // Reads on the calling thread; the status is 0 or 2 on return.
    void SyncRead(AsyncReadCommand& command);
    // Closes the cached file of path, if any.
    void CloseCachedFile(const core::string& path);

    // The path of each cache slot ("" for a free one), for diagnostics.
    core::string GetCachedPath(int slot);

private:
    struct CachedFile
    {
        FileAccessor file;
        core::string path{kMemString};
        UInt32 stamp = 0;
    };

    static void* WorkerEntry(void* self);
    void WorkerLoop();
    // Under m_FileCacheMutex: the open file for path, or null.
    FileAccessor* GetCachedFile(const core::string& path);
    bool ReadThroughCache(AsyncReadCommand& command);
    void Complete(AsyncReadCommand& command, bool succeeded);

    dynamic_array<AsyncReadCommand*> m_Pending;
    Mutex m_QueueMutex;
    Thread m_Thread;
    DispatchSemaphore m_WakeWorker;
    CachedFile m_Files[kCachedFileCount];
    UInt32 m_UseCounter;
    Mutex m_FileCacheMutex;
    // The read thread could not start: each request is read at once on the
    // requesting thread.
    bool m_ReadsOnCaller = false;
};

// The process-wide manager: created at engine start, destroyed when the
// persistent manager is cleaned up. Null outside that time.
void CreateAsyncReadManager();
void DestroyAsyncReadManager();
AsyncReadManager* GetAsyncReadManagerPtr();
AsyncReadManager& GetAsyncReadManager();
