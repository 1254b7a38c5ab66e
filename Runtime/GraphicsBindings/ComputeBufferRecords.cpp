/*
 * Makes and frees the engine buffers behind script buffers and keeps a list of the live ones. On
 * the main thread, Create and Destroy first finish the destroys queued earlier, then do their own
 * work. A Destroy from another thread only queues the record under a lock, and it still counts as
 * live until the main thread drains the queue.
 */
#include "Runtime/GraphicsBindings/ComputeBufferRecords.h"

#include <algorithm>
#include <limits>
#include <mutex>
#include <vector>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/core/memory/MemorySystem.h"
#include "Runtime/core/threads/Thread.h"

namespace ComputeBufferRecords
{
namespace ComputeBufferRecordsDetail
{
// Records are made and destroyed on the main thread; the pending list is the
// one thing other threads touch.
std::vector<ComputeBuffer*> gLive;
std::mutex gPendingLock;
std::vector<ComputeBuffer*> gPending;

void DestroyNow(ComputeBuffer* record)
{
    // gLive has no lock, which is why this runs on the main thread only.
    gLive.erase(std::remove(gLive.begin(), gLive.end(), record), gLive.end());
    record->Release();
    DeleteWithLabel(record, kMemGfxDevice);
}
} // namespace ComputeBufferRecordsDetail
using namespace ComputeBufferRecordsDetail;

ComputeBuffer* RecordOf(ScriptingObjectPtr buffer)
{
    if (buffer == nullptr)
        return nullptr;
    return *reinterpret_cast<ComputeBuffer**>(reinterpret_cast<char*>(buffer) + 16);
}

ComputeBuffer* Create(int count, int stride, int type)
{
    // The sign tests come first, so the division never sees a zero stride. The last test caps the
    // byte size: 65536 x 32768 is 2147483648, one over the limit, and is refused.
    if (count <= 0 || stride <= 0 || size_t(count) > std::numeric_limits<size_t>::max() / size_t(stride) ||
        SInt64(count) * SInt64(stride) > SInt64(std::numeric_limits<SInt32>::max()))
        return nullptr;
    ProcessPendingDestroys();
    ComputeBuffer* record = NewWithLabel<ComputeBuffer>(kMemGfxDevice, UInt64(count), UInt64(stride), UInt32(type));
    // Out of memory (the allocator reported it): no buffer, as for bad sizes.
    if (record == nullptr)
        return nullptr;
    gLive.push_back(record);
    return record;
}

void Destroy(ComputeBuffer* record)
{
    if (record == nullptr)
        return;
    // While no main thread id is set (0), the caller is treated as the main thread and the record
    // is freed at once.
    if (Thread::GetMainThreadID() != 0 && !Thread::CurrentThreadIsMainThread())
    {
        std::lock_guard<std::mutex> lock(gPendingLock);
        gPending.push_back(record);
        return;
    }
    ProcessPendingDestroys();
    DestroyNow(record);
}

void ProcessPendingDestroys()
{
    // Swapping the list out keeps the lock short: records are released after it is dropped, so
    // other threads can go on queueing.
    std::vector<ComputeBuffer*> pending;
    {
        std::lock_guard<std::mutex> lock(gPendingLock);
        pending.swap(gPending);
    }
    for (ComputeBuffer* record : pending)
        DestroyNow(record);
}

size_t GetLiveCount()
{
    return gLive.size();
}
} // namespace ComputeBufferRecords
