#pragma once

#include "Runtime/core/Types.h"
#include "Runtime/core/object/InstanceID.h"

class Object;

// Deleting many objects: the calling thread unregisters them (under the
// object lock, so no lookup can find them afterwards) and the background
// thread "BatchDeleteObjects" runs their destructors and frees them. Objects
// travel in messages of at most 256 slots through a 1 MiB stream with one
// writer (the main thread) and one reader.
//
//   BatchDelete batch;
//   BeginBatchDelete(batch, count);
//   for (...) AddObjectToBatchDelete(object, batch);
//   CommitBatchDelete(batch);
struct BatchDelete
{
    static constexpr UInt32 kMaxObjectsPerMessage = 256;

    UInt32 reservedSize; // capacity of the message
    UInt32 objectCount;  // slots filled
    Object** objects;    // the slots, inside the stream
};

// Engine start-up and shutdown. Stopping sends the stop message and waits for
// the thread to finish what was sent before.
void StartBatchDeleteThread();
void StopBatchDeleteThread();
bool IsBatchDeleteThreadRunning();

// Reserves a message for min(count, 256) objects.
void BeginBatchDelete(BatchDelete& batch, UInt32 count);
// Appends an object (a persistent one is first dropped from its file); a
// full block is committed and a new block of 256 begun.
void AddObjectToBatchDelete(Object* object, BatchDelete& batch);
// Unregisters the block's objects and hands them to the thread.
void CommitBatchDelete(BatchDelete& batch);

// Deletes the live objects among the ids in messages of at most 256 slots;
// ids not in the InstanceIDMap are skipped (nothing is loaded).
void BatchDeleteObjects(const InstanceID* ids, size_t count);
