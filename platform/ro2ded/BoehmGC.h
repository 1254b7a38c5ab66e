#pragma once

// The collector's headers, for the runtime's own sources only: engine and
// managed code go through Heap.h, GcAllocator.h and GCHandle.h. Threads are
// registered explicitly, so the pthread redirections stay off.
#define GC_THREADS 1
#define GC_NO_THREAD_REDIRECTS 1
#include <gc/gc.h>
