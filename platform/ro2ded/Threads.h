#pragma once

#include <cstdint>

#include "platform/ro2ded/Ro2DedObject.h"

// Threads and the runtime. The collector scans the stacks of attached
// threads only, and collecting from a thread it does not know aborts; so
// every thread that touches managed objects attaches itself first and
// detaches before it ends. std::thread and raw pthreads are not attached by
// themselves; engine threads attach through their thread wrapper.

namespace ro2ded
{
// Attaches the calling thread (nested calls are counted). False when the
// runtime's heap is not running.
bool AttachCurrentThread();
// Undoes one AttachCurrentThread; the last one unregisters the thread.
void DetachCurrentThread();
bool IsCurrentThreadAttached();
// The thread that started the runtime.
bool IsMainThread();
// Lets the calling thread's timed sleeps end as close to their time as the
// system can: by default Linux may stretch each by 50 us to group wake-ups,
// which a thread sleeping 1 ms at a time pays on every sleep.
void UsePreciseTimedSleeps();

// Attaches for the lifetime of a scope.
class ThreadAttachScope
{
public:
    ThreadAttachScope() : m_Attached(AttachCurrentThread()) {}
    ~ThreadAttachScope()
    {
        if (m_Attached)
            DetachCurrentThread();
    }
    ThreadAttachScope(const ThreadAttachScope&) = delete;
    ThreadAttachScope& operator=(const ThreadAttachScope&) = delete;
    bool IsAttached() const { return m_Attached; }

private:
    bool m_Attached;
};
} // namespace ro2ded
