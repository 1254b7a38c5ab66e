/*
 * Lets jobs fill graphics buffers and dynamic geometry while the caller goes on, and ends the
 * writes once those jobs are over. Buffer writes go by handle: AllocateAsyncWriteHandle gives an
 * id, WriteBuffersAsync maps buffers and schedules a job on that id's entry, and SyncAsyncWrite
 * waits, ends the writes and frees the id. Dynamic geometry has a single slot:
 * WriteDynamicGeometryAsync lays its items out in one chunk, which FinishPendingDynamicGeometry
 * later completes. Both keep their state in one GfxAsyncWriteState, created on first use.
 */
#include <numeric>

#include "Runtime/GfxDevice/GfxAsyncWrites.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/core/jobs/JobBatchDispatcher.h"
#include "Runtime/core/jobs/JobSystem.h"

namespace gfx_device_async_writes
{
// A handle holds the id in its low 24 bits and the low 7 bits of the generation above them, so the
// sign bit stays clear.
const UInt32 kIdMask = 0xFFFFFFu;

// Uses division because strides need not be powers of two: position 36 with stride 16 gives 51 /
// 16 * 16 = 48. A zero stride leaves the position as it is.
size_t AlignUp(size_t position, size_t stride)
{
    return stride == 0 ? position : (position + stride - 1) / stride * stride;
}

void GrowEntries(GfxAsyncWriteState& s, size_t count)
{
    if (s.entries.size() < count)
        s.entries.resize_initialized(count, GfxAsyncWriteState::Entry{});
}

void FinishEntry(GfxDevice& device, GfxAsyncWriteState::Entry& e)
{
    // The write job runs even when no buffer could be mapped (it gets null
    // pointers) and writes its output: it must be over before the handle is
    // given back.
    if (!e.fence.IsEmpty())
        SyncJobFence(e.fence);
    // Only buffers that were really mapped are recorded in the entry. Clearing them below keeps a
    // second call from ending the same write twice.
    if (e.vertexBuffer == nullptr && e.indexBuffer == nullptr)
        return;
    if (e.vertexBuffer != nullptr)
        device.EndBufferWrite(e.vertexBuffer, size_t(e.vertexBytes));
    if (e.indexBuffer != nullptr)
        device.EndBufferWrite(e.indexBuffer, size_t(e.indexBytes));
    e.vertexBuffer = e.indexBuffer = nullptr;
}
} // namespace gfx_device_async_writes

// Packs items one after another, each starting at a multiple of its own stride. The chunk stride
// is the least common multiple of all strides, and vertexCount is in units of it, not in item
// vertices. Three vertices of stride 12 and two of stride 16 take bytes 0-36 and 48-80; the chunk
// stride is 48 and vertexCount (80 + 47) / 48 = 2.
UInt32 ComputeDynamicGeometryLayout(const GfxDynamicGeometryItem* items, int count, UInt32& vertexCount,
                                    UInt32& indexCount)
{
    using namespace gfx_device_async_writes;
    UInt64 chunkStride = 1;
    UInt64 indices = 0;
    size_t position = 0;
    for (int i = 0; i < count; ++i)
    {
        const size_t stride = size_t(items[i].vertexStride > 0 ? items[i].vertexStride : 0);
        // One item without a stride turns the result to 0, and it stays 0 for the rest of the
        // loop.
        chunkStride = stride == 0 || chunkStride == 0 ? 0 : std::lcm(chunkStride, UInt64(stride));
        position = AlignUp(position, stride) + stride * size_t(items[i].vertexCount > 0 ? items[i].vertexCount : 0);
        indices += UInt64(items[i].indexCount > 0 ? items[i].indexCount : 0);
    }
    if (count == 0)
        chunkStride = 0;
    vertexCount = chunkStride == 0 ? 0 : UInt32((position + chunkStride - 1) / chunkStride);
    indexCount = UInt32(indices);
    return UInt32(chunkStride);
}

GfxAsyncWriteState& GfxDevice::GetAsyncWriteState()
{
    if (m_AsyncWrites == nullptr)
        m_AsyncWrites = new GfxAsyncWriteState();
    return *m_AsyncWrites;
}

int GfxDevice::AllocateAsyncWriteHandle()
{
    GfxAsyncWriteState& s = GetAsyncWriteState();
    UInt32 id;
    if (!s.freeIds.empty())
    {
        id = s.freeIds.back();
        s.freeIds.pop_back();
    }
    else
    {
        id = UInt32(s.generations.size());
        s.generations.push_back(0);
    }
    // Odd generations are live.
    s.generations[id] |= 1;
    // The odd generation sets bit 24, so a handle is never 0. Id 5 at generation 3 gives
    // 0x03000005.
    return int(((s.generations[id] & 0x7F) << 24) | id);
}

bool GfxDevice::IsAsyncWriteHandleLive(int handle) const
{
    if (m_AsyncWrites == nullptr)
        return false;
    const UInt32 id = UInt32(handle) & gfx_device_async_writes::kIdMask;
    const UInt32 generation = (UInt32(handle) >> 24) & 0x7F;
    // A released id has an even generation, and a reused one a different odd one: after one
    // release and reuse, a handle made at generation 1 meets generation 3 and is rejected.
    return id < m_AsyncWrites->generations.size() && (m_AsyncWrites->generations[id] & 1) &&
           (m_AsyncWrites->generations[id] & 0x7F) == generation;
}

void GfxDevice::WriteBuffersAsync(void* jobFunction, void* writes, int count)
{
    using namespace gfx_device_async_writes;
    GfxAsyncWriteState& s = GetAsyncWriteState();
    // The jobs of this call start together when the dispatcher goes.
    JobBatchDispatcher batch(0, JobBatchDispatcher::kKickManually);
    s.entries.reserve(128);
    GfxAsyncWriteRequest* requests = static_cast<GfxAsyncWriteRequest*>(writes);
    for (int i = 0; i < count; ++i)
    {
        GfxAsyncWriteRequest& r = requests[i];
        const size_t id = size_t(UInt32(r.handle) & kIdMask);
        GrowEntries(s, id + 1);
        GfxAsyncWriteState::Entry& e = s.entries[id];
        GfxAsyncWriteOutput out{nullptr, nullptr, r.vertexSize, r.indexSize};
        if (r.vertexBuffer != nullptr)
        {
            out.vertexData = BeginBufferWrite(r.vertexBuffer, size_t(r.vertexOffset), size_t(r.vertexSize));
            // The buffer is noted in the entry only when mapping succeeded, so that FinishEntry
            // ends just the writes that were begun.
            if (out.vertexData != nullptr)
            {
                e.vertexBuffer = r.vertexBuffer;
                e.vertexBytes = r.vertexSize;
            }
        }
        if (r.indexBuffer != nullptr)
        {
            out.indexData = BeginBufferWrite(r.indexBuffer, size_t(r.indexOffset), size_t(r.indexSize));
            if (out.indexData != nullptr)
            {
                e.indexBuffer = r.indexBuffer;
                e.indexBytes = r.indexSize;
            }
        }
        // The output must be filled before the job is scheduled, since the job gets this same
        // pointer as its data. It has to stay valid until the handle is synced.
        if (r.output != nullptr)
            *r.output = out;
        if (jobFunction != nullptr)
            batch.ScheduleJob(e.fence, reinterpret_cast<JobFunc>(jobFunction), r.output);
    }
    batch.KickJobs();
}

void GfxDevice::SyncAsyncWrite(int handle)
{
    // Makes a repeated sync of one handle harmless, and shows that the state exists before it is
    // dereferenced below.
    if (!IsAsyncWriteHandleLive(handle))
        return;
    GfxAsyncWriteState& s = *m_AsyncWrites;
    const UInt32 id = UInt32(handle) & gfx_device_async_writes::kIdMask;
    ++s.generations[id]; // even: free
    s.freeIds.push_back(id);
    // Entries grow only in WriteBuffersAsync, so a handle that was allocated but not used for a
    // write may have none.
    if (id < s.entries.size())
        gfx_device_async_writes::FinishEntry(*this, s.entries[id]);
}

void GfxDevice::ReleaseAsyncWriteResources()
{
    FinishPendingDynamicGeometry();
    // With graphics jobs the frame end leaves the declarations created by
    // jobs pending; they become permanent here, once the writes are over.
    const PlayerSettings* settings = GetPlayerSettingsPointer();
    if (settings != nullptr && settings->graphicsJobs)
        ReleaseVertexDeclarations();
}

void GfxDevice::FinishPendingDynamicGeometry()
{
    if (m_AsyncWrites == nullptr)
        return;
    GfxAsyncWriteState& s = *m_AsyncWrites;
    std::unique_lock<std::mutex> lock(s.mutex, std::defer_lock);
    if (RequiresJobLocking())
        lock.lock();
    SInt32 expected = 1;
    // Exactly one caller turns 1 into 0 and finishes the chunk; others find 0 and leave.
    if (!s.pending.compare_exchange_strong(expected, 0))
        return;
    // The jobs write into the chunk's memory, so they must end before FinishChunk takes it.
    if (!s.geometryFence.IsEmpty())
        SyncJobFence(s.geometryFence);
    if (s.chunk.HasChunk())
        if (DynamicVBO* vbo = TryGetDynamicVBO())
            vbo->FinishChunk(s.chunk, UInt32(s.chunkVertices), UInt32(s.chunkIndices));
    s.chunk = DynamicVBOChunk();
    s.chunkVertices = s.chunkIndices = 0;
}

void GfxDevice::SyncAllAsyncWrites()
{
    if (m_AsyncWrites == nullptr)
        return;
    GfxAsyncWriteState& s = *m_AsyncWrites;
    for (GfxAsyncWriteState::Entry& e : s.entries)
        gfx_device_async_writes::FinishEntry(*this, e);
    FinishPendingDynamicGeometry();
    for (size_t id = 0; id < s.generations.size(); ++id)
        if (s.generations[id] & 1)
        {
            ++s.generations[id];
            s.freeIds.push_back(UInt32(id));
        }
}

void GfxDevice::WriteDynamicGeometryAsync(void* job, void* secondJob, void* afterSchedule, void* itemsPointer,
                                          int count, GfxPrimitiveType topology, DynamicVBOChunk* outChunk)
{
    using namespace gfx_device_async_writes;
    GfxAsyncWriteState& s = GetAsyncWriteState();
    // There is one chunk and one fence for geometry, so the previous chunk must be completed
    // before its fields are overwritten.
    FinishPendingDynamicGeometry();
    GfxDynamicGeometryItem* items = static_cast<GfxDynamicGeometryItem*>(itemsPointer);
    UInt32 vertexCount = 0, indexCount = 0;
    const UInt32 chunkStride = ComputeDynamicGeometryLayout(items, count, vertexCount, indexCount);
    s.chunk = DynamicVBOChunk();
    if (vertexCount != 0 || indexCount != 0)
        if (DynamicVBO* vbo = TryGetDynamicVBO())
            if (!vbo->AcquireChunk(chunkStride, vertexCount, indexCount, topology, s.chunk))
                s.chunk = DynamicVBOChunk();
    if (outChunk != nullptr)
        *outChunk = s.chunk;
    const bool hasMemory = s.chunk.vertexData != nullptr || s.chunk.indexData != nullptr;
    size_t position = 0;
    size_t indicesBefore = 0;
    for (int i = 0; i < count; ++i)
    {
        GfxDynamicGeometryItem& item = items[i];
        const size_t stride = size_t(item.vertexStride > 0 ? item.vertexStride : 0);
        // This walk must repeat the steps of ComputeDynamicGeometryLayout exactly, or items would
        // run past the size that was acquired. In the example there, the second item starts at
        // byte 48.
        position = AlignUp(position, stride);
        item.vertexData = hasMemory && item.vertexCount > 0 && s.chunk.vertexData != nullptr
                              ? static_cast<UInt8*>(s.chunk.vertexData) + position
                              : nullptr;
        item.indexData = hasMemory && item.indexCount > 0 && s.chunk.indexData != nullptr
                             ? static_cast<UInt16*>(s.chunk.indexData) + indicesBefore
                             : nullptr;
        position += stride * size_t(item.vertexCount > 0 ? item.vertexCount : 0);
        indicesBefore += size_t(item.indexCount > 0 ? item.indexCount : 0);
    }
    // The data pointers are set by now, as the jobs read them from the items. Jobs are scheduled
    // even without chunk memory and must then cope with null pointers.
    if (job != nullptr && count > 0)
        ScheduleJobForEach(s.geometryFence, reinterpret_cast<JobForEachFunc>(job), items, count,
                           reinterpret_cast<JobFunc>(secondJob), 0);
    // Only a chunk with memory is marked pending. The counts are stored first because
    // FinishPendingDynamicGeometry passes them to FinishChunk.
    if (hasMemory)
    {
        s.chunkVertices = SInt32(vertexCount);
        s.chunkIndices = SInt32(indexCount);
        s.pending.store(1);
    }
    if (afterSchedule != nullptr)
        reinterpret_cast<GfxAfterScheduleFunc>(afterSchedule)(s.geometryFence);
}
