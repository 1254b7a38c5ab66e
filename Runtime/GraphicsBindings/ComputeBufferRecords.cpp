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
std::vector<ComputeBufferRecord*> gLive;
std::mutex gPendingLock;
std::vector<ComputeBufferRecord*> gPending;

void DestroyNow(ComputeBufferRecord* record)
{
    gLive.erase(std::remove(gLive.begin(), gLive.end(), record), gLive.end());
    if (record->handle != 0 && IsGfxDeviceActive())
    {
        GetGfxDevice().DestroyComputeBuffer(record->handle);
        GetGfxDevice().ReleaseComputeBufferID(record->handle);
    }
    DeleteWithLabel(record, kMemGfxDevice);
}
} // namespace ComputeBufferRecordsDetail
using namespace ComputeBufferRecordsDetail;

ComputeBufferRecord* RecordOf(ScriptingObjectPtr buffer)
{
    if (buffer == nullptr)
        return nullptr;
    return *reinterpret_cast<ComputeBufferRecord**>(reinterpret_cast<char*>(buffer) + 16);
}

ComputeBufferRecord* Create(int count, int stride, int type)
{
    if (count <= 0 || stride <= 0 || size_t(count) > std::numeric_limits<size_t>::max() / size_t(stride) ||
        SInt64(count) * SInt64(stride) > SInt64(std::numeric_limits<SInt32>::max()))
        return nullptr;
    ProcessPendingDestroys();
    ComputeBufferRecord* record = NewWithLabel<ComputeBufferRecord>(kMemGfxDevice);
    record->count = count;
    record->stride = stride;
    record->type = type;
    if (IsGfxDeviceActive())
    {
        record->handle = GetGfxDevice().CreateComputeBufferID();
        GetGfxDevice().CreateComputeBuffer(record->handle, size_t(count), size_t(stride), UInt32(type));
    }
    gLive.push_back(record);
    return record;
}

void Destroy(ComputeBufferRecord* record)
{
    if (record == nullptr)
        return;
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
    std::vector<ComputeBufferRecord*> pending;
    {
        std::lock_guard<std::mutex> lock(gPendingLock);
        pending.swap(gPending);
    }
    for (ComputeBufferRecord* record : pending)
        DestroyNow(record);
}

size_t GetLiveCount()
{
    return gLive.size();
}

size_t TransferBytes(const ComputeBufferRecord& record, int elementSize, int elementCount)
{
    if (elementSize <= 0 || elementCount <= 0 || record.stride <= 0)
        return 0;
    const size_t given = size_t(elementSize) * size_t(elementCount);
    const size_t held = size_t(record.count) * size_t(record.stride);
    const size_t bytes = std::min(given, held);
    return bytes - bytes % size_t(record.stride);
}
} // namespace ComputeBufferRecords
