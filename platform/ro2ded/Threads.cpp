/*
 * Keeps a per-thread attach count and registers threads with the Boehm collector. The outermost
 * attach registers a thread that the collector does not know yet, and the matching last detach
 * undoes it. A thread registered by other means is counted but left registered.
 */
#include "platform/ro2ded/Threads.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <pthread.h>
#if defined(__linux__)
#include <sys/prctl.h>
#endif

#include "Runtime/core/log/LogMessage.h"
#include "platform/ro2ded/BoehmGC.h"
#include "platform/ro2ded/Heap.h"
#include "platform/ro2ded/RuntimeInternal.h"

namespace ro2ded
{
thread_local int tThreadAttachCount = 0;

namespace
{
// Whether this thread's registration with the collector is ours to undo (the
// main thread is registered by the collector's start-up and stays).
thread_local bool tRegisteredByAttach = false;
// Meaningful only once gHasMainThread is true; the release store and IsMainThread's acquire load
// keep that order.
pthread_t gMainThread;
std::atomic<bool> gHasMainThread{false};
} // namespace

void MarkMainThread()
{
    gMainThread = pthread_self();
    gHasMainThread.store(true, std::memory_order_release);
    // Starts at 1 with no attach to match, so balanced attach and detach pairs never bring the
    // main thread to 0.
    tThreadAttachCount = 1;
}

void FatalUnattachedThread()
{
    const char* message = "RO2DED: managed code ran on a thread that is not attached to the runtime\n";
    PrintConsoleError("%s", message);
    fputs(message, stderr);
    abort();
}

bool AttachCurrentThread()
{
    if (!IsHeapInitialized())
        return false;
    if (tThreadAttachCount++ == 0 && !GC_thread_is_registered())
    {
        GC_stack_base stackBase;
        if (GC_get_stack_base(&stackBase) != GC_SUCCESS || GC_register_my_thread(&stackBase) != GC_SUCCESS)
        {
            // A failed attach must not count, or the thread would pass for attached.
            tThreadAttachCount = 0;
            return false;
        }
        tRegisteredByAttach = true;
    }
    return true;
}

void DetachCurrentThread()
{
    if (tThreadAttachCount == 0)
        return;
    // Two attaches need two detaches: the count goes 2, 1, 0, and only the step to 0 unregisters.
    if (--tThreadAttachCount == 0 && tRegisteredByAttach)
    {
        GC_unregister_my_thread();
        tRegisteredByAttach = false;
    }
}

bool IsCurrentThreadAttached()
{
    return tThreadAttachCount != 0;
}

bool IsMainThread()
{
    return gHasMainThread.load(std::memory_order_acquire) && pthread_equal(gMainThread, pthread_self()) != 0;
}

void UsePreciseTimedSleeps()
{
#if defined(__linux__)
    // 1 ns: the smallest slack (0 would restore the default).
    prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
#endif
}
} // namespace ro2ded
