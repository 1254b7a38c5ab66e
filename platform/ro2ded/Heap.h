#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/ro2ded/Ro2DedObject.h"

// The collected heap: Boehm GC, conservative and non-moving. Managed objects
// are found from the stacks and registers of attached threads, from static
// data, from other managed objects, from GC-visible native memory
// (GcAllocator.h) and from GC handles (GCHandle.h).

namespace ro2ded
{
// Starts the collector once per process (first call wins): GC_INIT, thread
// registration of the calling thread as the main thread, finalization on
// demand, an initial heap of initialHeapBytes. False when the heap could not
// be set up.
bool InitializeHeap(size_t initialHeapBytes);
bool IsHeapInitialized();

// A full, stop-the-world collection.
void CollectGarbage();
// Holds off collections (nested: each disable needs its enable) while native
// code walks objects that only its own pointers keep.
void DisableCollection();
void EnableCollection();
int64_t GetCollectionCount();

// Marker threads of a collection, the collecting thread among them: at most
// this many, and no more than half the cores, unless the collector's own
// GC_MARKERS environment variable names the count. Markers start with the
// first attached thread; until then the count is 1.
constexpr unsigned kDefaultMarkerThreads = 2;
int GetMarkerThreadCount();

// Collections come due by allocation: once the collected bytes allocated
// since the last collection reach what that collection marked and scanned
// (the heap in use after it and the static data of the program and its
// libraries), and at least the budget, the allocating call collects first.
// Counted from the end of runtime start-up; a budget of 0 leaves collecting
// to the collector, which then fills the whole initial heap first.
constexpr size_t kDefaultCollectionBudget = 512u << 10;
void SetCollectionBudget(size_t bytes);
// The bytes of allocation after which a collection is now due (0 with a
// budget of 0).
size_t GetCollectionDue();
// Bytes in use on the managed heap (an estimate, as the collector sees it).
int64_t GetUsedHeapBytes();
int64_t GetHeapSize();

// Gives an object's memory back to the collector at once, for a temporary
// that native code made and only it ever saw (no managed reference, no
// handle, no monitor, no finalizer): its blocks serve the next allocations
// instead of waiting for a collection to find them dead.
void FreeUnshared(Ro2DedObject* obj);

// Finalizers never run on an arbitrary allocating thread: the collector only
// queues them, and this pump runs the queued ones; it does so on the main
// thread only (the player loop calls it each frame) and does nothing
// elsewhere. Managed exceptions raised by a finalizer are logged. Returns the
// number run.
int RunPendingFinalizers();
bool HasPendingFinalizers();
// Removes an object's finalization registration.
void SuppressFinalize(Ro2DedObject* obj);

} // namespace ro2ded
