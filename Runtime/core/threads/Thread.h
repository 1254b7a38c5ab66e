#pragma once

#include <atomic>
#include <pthread.h>

#include "Runtime/core/Types.h"

typedef pthread_t ThreadID;

// Engine thread priorities.
enum ThreadPriority
{
    kLowPriority = 0,
    kBelowNormalPriority = 1,
    kNormalPriority = 2,
    kHighPriority = 4,
};

// The object every engine worker runs in. Owned by the subsystem that starts
// the worker; may be run again after WaitForExit.
class Thread
{
public:
    typedef void* (*EntryFunction)(void* userData);

    Thread();
    ~Thread();
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    // Starts the thread. stackSize 0 takes the platform's default; the
    // processor preference (-1 = any) has no effect on this platform. False
    // (with a line) when the platform gives no thread.
    bool Run(EntryFunction entry, void* userData, UInt32 stackSize = 0, int processor = -1);
    // Tests only: the next count thread starts fail as the platform's
    // refusal would.
    static void SetNextStartsFailForTests(int count);
    // Sets the quit flag when asked to (and the thread runs), then joins.
    void WaitForExit(bool signalQuit = true);
    void SignalQuit();

    bool IsRunning() const { return m_Running.load(std::memory_order_seq_cst); }
    // Worker loops poll this.
    bool IsQuitSignaled() const { return m_QuitRequested.load(std::memory_order_seq_cst); }

    void SetPriority(int priority);
    int GetPriority() const { return m_Priority; }
    // The name the platform thread gets when it starts (borrowed, not copied).
    void SetName(const char* name) { m_Name = name; }
    void SetTempAllocatorSize(UInt64 size) { m_TempAllocatorSize = size; }
    UInt64 GetTempAllocatorSize() const { return m_TempAllocatorSize; }

    static ThreadID GetCurrentThreadID() { return pthread_self(); }
    static void SetCurrentThreadAsMain();
    static ThreadID GetMainThreadID() { return mainThreadId; }
    static bool CurrentThreadIsMainThread();
    static bool EqualsCurrentThreadID(ThreadID id) { return pthread_equal(id, pthread_self()) != 0; }

    // Sleeps with microsecond resolution; negative times return at once.
    static void Sleep(double seconds);

    // The entry of every platform thread: sets up the thread's temporary
    // allocator and name, runs the user entry and tears the allocator down.
    static void* RunThreadWrapper(void* thread);

    // Called on every engine thread after its set-up and before its
    // tear-down. The managed runtime installs them so that engine threads may
    // touch managed objects; null hooks are skipped.
    typedef void (*LifetimeHook)();
    static void SetLifetimeHooks(LifetimeHook onStart, LifetimeHook onEnd);

    // The name as the platform takes it: Linux allows 15 characters, so a
    // longer name keeps its first 8 and last 7 characters
    // ("BatchDeleteObjects" -> "BatchDelObjects").
    static const int kPlatformNameSize = 16;
    static void GetPlatformThreadName(const char* name, char (&out)[kPlatformNameSize]);

    static ThreadID mainThreadId;

private:
    void ApplyPriority();

    ThreadID m_Thread;
    bool m_HasThread;
    int m_DefaultPriority;
    int m_Processor;
    void* m_UserData;
    EntryFunction m_EntryPoint;
    std::atomic<bool> m_Running;
    std::atomic<bool> m_QuitRequested;
    int m_Priority;
    UInt64 m_TempAllocatorSize;
    const char* m_Name;
};

// Thread::Sleep(0.01).
void SleepTenMilliseconds();
