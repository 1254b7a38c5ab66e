/*
 * Keeps the memory of dynamic geometry chunks and turns their draws into ordinary buffer draws. A
 * chunk record is created through GetChunkState, filled by the vertex and index allocations from
 * the shared scratch buffer, and read by DrawChunkRanges. Records live in three static arrays,
 * picked by the handle's frame value, and hold references to scratch buffers until
 * ResetFrameCounters releases them. Drawing wraps that memory in temporary buffer objects and
 * rewrites the ranges to count from the start of the shared buffer.
 */
#include "Runtime/GfxDevice/metal/MetalDynamicVBO.h"

#include "Runtime/GfxDevice/GenericDynamicVBO.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceStats.h"
#include "Runtime/GfxDevice/metal/BufferMetal.h"
#include "platform/metal/MetalResources.h"

namespace metal_dynamic_vbo
{
// Main-thread records by frame parity, then the render thread's; shared by
// every instance and used by the thread that executes device commands only.
dynamic_array<MetalDynamicVBOChunk>& Records(int array)
{
    static dynamic_array<MetalDynamicVBOChunk> records[3] = {dynamic_array<MetalDynamicVBOChunk>(kMemDynamicArray),
                                                             dynamic_array<MetalDynamicVBOChunk>(kMemDynamicArray),
                                                             dynamic_array<MetalDynamicVBOChunk>(kMemDynamicArray)};
    return records[array];
}

// Both pointers are cleared after the release, so releasing the same record again does not drop a
// reference twice.
void ReleaseRecord(MetalDynamicVBOChunk& record)
{
    mtl::Release(record.vertices.buffer);
    mtl::Release(record.indices.buffer);
    record.vertices.buffer = record.indices.buffer = nullptr;
}

// The references must go before the resize, which only forgets the records. The array's memory is
// kept for the next frame.
void ReleaseArray(dynamic_array<MetalDynamicVBOChunk>& records)
{
    for (MetalDynamicVBOChunk& record : records)
        ReleaseRecord(record);
    records.resize_uninitialized(0);
}
} // namespace metal_dynamic_vbo

MetalDynamicVBO::MetalDynamicVBO(GfxDevice& device, MetalScratchBuffer& scratch, GfxDeviceStats& stats)
    : DynamicVBO(kCounterSetRenderThread), m_Device(device), m_Scratch(scratch), m_Stats(stats)
{
    for (int i = 0; i < 3; ++i)
    {
        metal_dynamic_vbo::Records(i).set_memory_label(kMemRenderer);
        metal_dynamic_vbo::Records(i).reserve(64);
    }
}

MetalDynamicVBO::~MetalDynamicVBO()
{
    for (int i = 0; i < 3; ++i)
    {
        metal_dynamic_vbo::ReleaseArray(metal_dynamic_vbo::Records(i));
        metal_dynamic_vbo::Records(i).clear_dealloc();
    }
}

// The render thread bit wins over parity: with it the handle goes to array 2, without it frame 6
// goes to array 0 and frame 7 to array 1.
int MetalDynamicVBO::RecordArrayOf(const DynamicVBOHandle& handle)
{
    return (handle.frame & DynamicVBOHandle::kRenderThreadFrameBit) ? 2 : int(handle.frame & 1);
}

size_t MetalDynamicVBO::GetRecordCount(int array)
{
    return metal_dynamic_vbo::Records(array).size();
}

// The chunk id is the index into the array. With create set the array grows to reach it, which may
// move all records, so a returned pointer must not be kept across a later creating call.
MetalDynamicVBOChunk* MetalDynamicVBO::Record(const DynamicVBOHandle& handle, bool create)
{
    if (handle.chunkId == DynamicVBOHandle::kInvalidChunk)
        return nullptr;
    dynamic_array<MetalDynamicVBOChunk>& records = metal_dynamic_vbo::Records(RecordArrayOf(handle));
    if (handle.chunkId >= records.size())
    {
        // A handle of an earlier frame finds no record rather than one past
        // the array.
        if (!create)
            return nullptr;
        const size_t wanted = size_t(handle.chunkId) + 1;
        // Doubling keeps repeated growth cheap: with capacity 64, chunk id 64 reserves 128, while
        // id 200 needs 201 and gets exactly that.
        if (records.capacity() < wanted)
            records.reserve(std::max(records.capacity() * 2, wanted));
        const size_t old = records.size();
        records.resize_initialized(wanted);
        // Resets every new record, including those for skipped ids, so that their buffer pointers
        // can be tested and released.
        for (size_t i = old; i < wanted; ++i)
            records[i] = MetalDynamicVBOChunk();
    }
    return &records[handle.chunkId];
}

DynamicChunkState* MetalDynamicVBO::GetChunkState(const DynamicVBOHandle& handle, bool create)
{
    return Record(handle, create);
}

// The record must already exist, created through GetChunkState with its stride filled in;
// otherwise null is returned and nothing is counted.
void* MetalDynamicVBO::Allocate(UInt32 bytes, DynamicVBOHandle& handle, bool vertices)
{
    MetalDynamicVBOChunk* record = Record(handle, false);
    if (record == nullptr)
        return nullptr;
    ScratchAllocation allocation;
    // The record's stride is passed as the alignment, so vertex memory begins a whole number of
    // vertices into the shared buffer. DrawChunkRanges depends on this to express the offset as a
    // vertex count.
    void* memory = m_Scratch.Allocate(bytes, &allocation, record->stride);
    ScratchAllocation& slot = vertices ? record->vertices : record->indices;
    // A chunk that allocates again replaces its slot, and the reference to the earlier buffer has
    // to be dropped here or it would leak.
    mtl::Release(slot.buffer);
    slot = allocation;
    GfxDeviceStats::Uploads& u = m_Stats.GetUploads();
    if (vertices)
    {
        ++u.dynamicVertexCount;
        u.dynamicVertexBytes += bytes;
    }
    else
    {
        ++u.dynamicIndexCount;
        u.dynamicIndexBytes += bytes;
    }
    return memory;
}

void* MetalDynamicVBO::AllocateVertexMemory(UInt32 bytes, DynamicVBOHandle& handle)
{
    return Allocate(bytes, handle, true);
}

UInt16* MetalDynamicVBO::AllocateIndexMemory(UInt32 bytes, DynamicVBOHandle& handle)
{
    return static_cast<UInt16*>(Allocate(bytes, handle, false));
}

// Clears the array the new frame is about to use and the render thread's. Frame 7 empties array 1,
// so main-thread records of frame 6 in array 0 last one frame longer and go at frame 8.
void MetalDynamicVBO::ResetFrameCounters(UInt32 frame)
{
    DynamicVBO::ResetFrameCounters(frame);
    metal_dynamic_vbo::ReleaseArray(metal_dynamic_vbo::Records(int(frame & 1)));
    metal_dynamic_vbo::ReleaseArray(metal_dynamic_vbo::Records(2));
}

// Draws nothing for a handle without a record, a zero stride, which is divided by below, or an
// empty range list.
void MetalDynamicVBO::DrawChunkRanges(const DynamicVBOHandle& handle, UInt32 requiredChannels, UInt32 availableChannels,
                                      VertexDeclaration* vertexDeclaration, const GfxDrawRange* ranges, int rangeCount,
                                      UInt32 stride)
{
    MetalDynamicVBOChunk* record = Record(handle, false);
    if (record == nullptr || stride == 0 || rangeCount <= 0)
        return;
    const bool hasVertices = record->vertices.buffer != nullptr;
    const bool hasIndices = record->indices.buffer != nullptr;
    GfxBufferDesc desc;
    desc.size = hasVertices ? record->vertices.size : 0;
    // The wrappers live only for this call; the references to the buffers stay with the record.
    BufferMetal vertexWrapper(desc, BufferMetal::kBorrowsMemory);
    BufferMetal indexWrapper(desc, BufferMetal::kBorrowsMemory);
    // The converted ranges below address the chunk inside the shared buffer
    // (whole vertices from its start, the first index counted from its
    // start), so the wrappers begin at the buffer's start: the device adds
    // a wrapper's offset to every binding.
    ScratchAllocation vertexStorage = record->vertices, indexStorage = record->indices;
    vertexStorage.offset = indexStorage.offset = 0;
    vertexWrapper.SetStorage(vertexStorage);
    indexWrapper.SetStorage(indexStorage);

    // Only the first slot is filled here; the others leave room for the default streams added
    // below.
    GfxVertexStream streams[4];
    int streamCount = 0;
    streams[streamCount++] = {hasVertices ? &vertexWrapper : nullptr, stride};

    dynamic_array<GfxDrawRange> converted(kMemTempAlloc);
    converted.resize_uninitialized(size_t(rangeCount));
    if (converted.data() == nullptr)
        return;
    UInt64 vertexEnd = 0;
    for (int i = 0; i < rangeCount; ++i)
    {
        GfxDrawRange r = ranges[i];
        // The stride-aligned vertex offset is a whole vertex count; the
        // device counts the first index in indices, not bytes.
        if (hasIndices)
        {
            // With the indices at byte 4096, an indexStart of byte 12 becomes index (12 + 4096) /
            // 2 = 2054.
            r.indexStart = UInt32((UInt64(r.indexStart) + record->indices.offset) / 2);
            // With a stride of 24 and the vertices at byte 4800, a baseVertex of 0 becomes (4800 +
            // 23) / 24 = 200.
            r.baseVertex = UInt32((UInt64(record->vertices.offset) + r.baseVertex + stride - 1) / stride);
        }
        else
            r.firstVertex = UInt32((UInt64(record->vertices.offset) + r.firstVertex + stride - 1) / stride);
        // One past the last vertex of the range, counted from the start of the shared buffer and
        // summed in 64 bits so it cannot wrap. Base 200 with 4 vertices ends at 204; the largest
        // end over all ranges goes to the default streams.
        const UInt64 end = UInt64(r.baseVertex) + r.firstVertex + r.vertexCount;
        if (end > vertexEnd)
            vertexEnd = end;
        converted[size_t(i)] = r;
    }
    AddDefaultVertexStreams(m_Device, streams, streamCount, vertexEnd, requiredChannels, availableChannels);
    m_Device.DrawBuffers(hasIndices ? &indexWrapper : nullptr, streams, streamCount, converted.data(), rangeCount,
                         vertexDeclaration, requiredChannels);
}
