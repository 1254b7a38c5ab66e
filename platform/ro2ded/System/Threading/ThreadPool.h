#pragma once

#include "platform/ro2ded/Ro2DedObject.h"

namespace System::Threading
{
// System.Threading.ThreadPool: work items run on a few attached worker
// threads, started on first use. The state object is held for the
// collector until its item has run. A managed exception that escapes an
// item goes to the domain's unhandled-exception event (logged when nobody
// subscribed) and is dropped: it must not end the worker.
struct ThreadPool
{
    typedef void (*WorkItem)(Ro2DedObject* state);

    static bool QueueUserWorkItem(WorkItem work, Ro2DedObject* state);
    // Waits until every queued item has run (tests and shut-down).
    static void WaitForIdle();
};
} // namespace System::Threading
