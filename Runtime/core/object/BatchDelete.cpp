#include "Runtime/core/object/BatchDelete.h"

#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/memory/MemorySystem.h"
#include "Runtime/core/object/Object.h"
#include "Runtime/core/object/PersistentManager.h"
#include "Runtime/core/threads/Thread.h"
#include "Runtime/core/threads/ThreadedStreamBuffer.h"

namespace
{
const UInt32 kStreamSize = 0x100000;
const int kBatchDeleteThreadPriority = 1;
const MemoryLabel kBatchDeleteLabel = kMemGarbageCollector;

// The thread and its stream in one allocation.
struct BatchDeleteChannel
{
    Thread thread;
    ThreadedStreamBuffer stream;

    BatchDeleteChannel() : stream(ThreadedStreamBuffer::kModeThreaded, kStreamSize, kBatchDeleteLabel) {}
};

BatchDeleteChannel* gChannel = nullptr;

void* BatchDeleteWorker(void* userData)
{
    ThreadedStreamBuffer& stream = *static_cast<ThreadedStreamBuffer*>(userData);
    for (;;)
    {
        SInt32 count = stream.ReadValueType<SInt32>();
        if (count <= 0)
        {
            stream.ReadReleaseData();
            return nullptr;
        }
        Object* const* objects =
            static_cast<Object* const*>(stream.GetReadDataPointer(static_cast<UInt32>(count) * sizeof(Object*), 8));
        for (SInt32 i = 0; i < count; ++i)
        {
            if (objects[i] != nullptr)
                Object::DeleteUnregistered(objects[i]);
        }
        stream.ReadReleaseData();
    }
}
} // namespace

void StartBatchDeleteThread()
{
    if (gChannel != nullptr)
        return;
    gChannel = NewWithLabel<BatchDeleteChannel>(kBatchDeleteLabel);
    if (gChannel == nullptr)
        return;
    gChannel->thread.SetName("BatchDeleteObjects");
    if (!gChannel->thread.Run(&BatchDeleteWorker, &gChannel->stream))
    {
        // Nothing would delete what is queued, and a full queue would wait:
        // batches are deleted on the committing thread, as without the thread.
        ErrorString("BatchDeleteObjects: the deletion thread could not be started; objects are deleted where they are "
                    "committed");
        DeleteWithLabel(gChannel, kBatchDeleteLabel);
        gChannel = nullptr;
        return;
    }
    gChannel->thread.SetPriority(kBatchDeleteThreadPriority);
}

void StopBatchDeleteThread()
{
    if (gChannel == nullptr)
        return;
    gChannel->stream.WriteValueType<SInt32>(0);
    gChannel->stream.WriteSubmitData();
    gChannel->thread.WaitForExit(false);
    DeleteWithLabel(gChannel, kBatchDeleteLabel);
    gChannel = nullptr;
}

bool IsBatchDeleteThreadRunning()
{
    return gChannel != nullptr;
}

void BeginBatchDelete(BatchDelete& batch, UInt32 count)
{
    UInt32 capacity = count < BatchDelete::kMaxObjectsPerMessage ? count : BatchDelete::kMaxObjectsPerMessage;
    batch.reservedSize = capacity;
    batch.objectCount = 0;
    batch.objects = nullptr;
    // A message of count 0 would stop the thread: an empty block sends nothing.
    if (capacity == 0)
        return;
    // Without the thread (before start-up, after shutdown) the slots live in
    // a temporary array and the objects are deleted at commit on this thread.
    if (gChannel != nullptr)
    {
        gChannel->stream.WriteValueType<SInt32>(static_cast<SInt32>(capacity));
        batch.objects = static_cast<Object**>(gChannel->stream.GetWriteDataPointer(capacity * sizeof(Object*), 8));
    }
    else
    {
        batch.objects = static_cast<Object**>(AllocateWithLabel(capacity * sizeof(Object*), 16, kMemTempAlloc));
        // Out of memory (the allocator reported it): no slots; objects added
        // are deleted at once.
        if (batch.objects == nullptr)
            batch.reservedSize = 0;
    }
}

void AddObjectToBatchDelete(Object* object, BatchDelete& batch)
{
    if (object != nullptr && object->IsPersistent())
    {
        if (PersistentManager* manager = GetPersistentManagerPtr())
            manager->MakeObjectUnpersistent(object->GetInstanceID(), kDestroyFromFile);
    }
    if (batch.objectCount == batch.reservedSize)
    {
        CommitBatchDelete(batch);
        BeginBatchDelete(batch, BatchDelete::kMaxObjectsPerMessage);
    }
    if (batch.objects == nullptr)
    {
        // No slots to hold it: deleted here, as a commit without the thread
        // deletes it.
        if (object != nullptr)
        {
            {
                ScopedMutexLock lock(GetObjectLock());
                Object::PrepareForDelete(object);
            }
            Object::DeleteUnregistered(object);
        }
        return;
    }
    batch.objects[batch.objectCount++] = object;
}

void CommitBatchDelete(BatchDelete& batch)
{
    if (batch.reservedSize == 0 || batch.objects == nullptr)
        return;
    bool threaded = gChannel != nullptr;
    {
        ScopedMutexLock lock(GetObjectLock());
        for (UInt32 i = 0; i < batch.objectCount; ++i)
        {
            if (batch.objects[i] != nullptr)
                Object::PrepareForDelete(batch.objects[i]);
        }
    }
    for (UInt32 i = batch.objectCount; i < batch.reservedSize; ++i)
        batch.objects[i] = nullptr;

    if (threaded)
        gChannel->stream.WriteSubmitData();
    else
    {
        for (UInt32 i = 0; i < batch.objectCount; ++i)
            Object::DeleteUnregistered(batch.objects[i]);
        FreeWithLabel(batch.objects, kMemTempAlloc);
    }
    batch.objects = nullptr;
    batch.reservedSize = 0;
    batch.objectCount = 0;
}

void BatchDeleteObjects(const InstanceID* ids, size_t count)
{
    size_t done = 0;
    while (done < count)
    {
        size_t remaining = count - done;
        BatchDelete batch;
        BeginBatchDelete(batch, remaining > BatchDelete::kMaxObjectsPerMessage ? BatchDelete::kMaxObjectsPerMessage
                                                                               : static_cast<UInt32>(remaining));
        InstanceIDMap* map = GetInstanceIDMap();
        if (batch.objects == nullptr)
        {
            // No slots could be had (the allocator reported it): this chunk's
            // objects are deleted here, one by one, so the walk still ends.
            const size_t chunk =
                remaining < BatchDelete::kMaxObjectsPerMessage ? remaining : BatchDelete::kMaxObjectsPerMessage;
            for (size_t i = 0; i < chunk; ++i)
            {
                Object* object = nullptr;
                {
                    ScopedMutexLock lock(GetObjectLock());
                    object = map != nullptr ? map->FindObject(ids[done + i]) : nullptr;
                    if (object != nullptr)
                        Object::PrepareForDelete(object);
                }
                Object::DeleteUnregistered(object);
            }
            done += chunk;
            continue;
        }
        {
            ScopedMutexLock lock(GetObjectLock());
            for (UInt32 i = 0; i < batch.reservedSize; ++i)
            {
                Object* object = map != nullptr ? map->FindObject(ids[done + i]) : nullptr;
                // An id listed twice must not hand its object over twice.
                for (UInt32 j = 0; j < i && object != nullptr; ++j)
                {
                    if (batch.objects[j] == object)
                        object = nullptr;
                }
                batch.objects[i] = object;
            }
        }
        batch.objectCount = batch.reservedSize;
        done += batch.reservedSize;
        CommitBatchDelete(batch);
    }
}
