/*
 * Hands out write memory for short-lived vertex and index chunks, then draws those chunks from
 * device buffers. A chunk goes through AllocateVertexMemory and AllocateIndexMemory, which pick a
 * buffer and open a write, then CommitChunk, which records offsets and closes the write, then
 * DrawChunkRanges, which rebases the ranges onto the buffer. The calls are linked by a
 * GenericDynamicChunkState found through the handle, while each BufferList keeps its write
 * position between chunks. ResetFrameCounters rewinds both lists so that existing buffers are
 * filled again.
 */
#include "Runtime/GfxDevice/GenericDynamicVBO.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"

namespace generic_dynamic_vbo
{
// Doubles from 1 until v is reached, so 0 gives 1 and 100 gives 128. Doubling stops at 0x80000000,
// where another shift would wrap to 0 and never end; a larger v comes back unchanged.
UInt32 NextPowerOfTwo(UInt32 v)
{
    UInt32 p = 1;
    while (p < v && p != 0x80000000u)
        p <<= 1;
    return p < v ? v : p;
}

// Vertex channels the device's default buffers stand in for.
const UInt32 kColorChannel = 1u << 2;
const UInt32 kNormalTangentChannels = (1u << 1) | (1u << 7);
} // namespace generic_dynamic_vbo

GenericDynamicVBO::GenericDynamicVBO(GfxDevice& device, int usageMode, UInt32 minimumVertexBytes,
                                     UInt32 minimumIndexBytes, int counterSet)
    : DynamicVBO(counterSet), m_Device(device), m_UsageMode(usageMode), m_Vertex(kMemDefault),
      m_Index(kMemDefault), m_States{dynamic_array<GenericDynamicChunkState>(kMemRenderer),
                                     dynamic_array<GenericDynamicChunkState>(kMemRenderer),
                                     dynamic_array<GenericDynamicChunkState>(kMemRenderer)}
{
    m_Vertex.buffers.reserve(8);
    m_Index.buffers.reserve(8);
    m_Vertex.minimumSize = minimumVertexBytes;
    m_Index.minimumSize = minimumIndexBytes;
    m_Vertex.target = 1;
    m_Index.target = 2;
    for (auto& table : m_States)
        table.reserve(64);
}

GenericDynamicVBO::~GenericDynamicVBO()
{
    DestroyBuffers(m_Vertex);
    DestroyBuffers(m_Index);
}

void GenericDynamicVBO::DestroyBuffers(BufferList& list)
{
    for (GfxBuffer* b : list.buffers)
        if (b != nullptr)
            m_Device.DeleteBuffer(b);
    list.buffers.clear_dealloc();
}

void GenericDynamicVBO::CompletePendingDynamicWrite()
{
    m_Device.FinishPendingDynamicGeometry();
}

GenericDynamicChunkState* GenericDynamicVBO::State(const DynamicVBOHandle& handle)
{
    return static_cast<GenericDynamicChunkState*>(GetChunkState(handle, false));
}

// The render-thread bit picks the table first, then frame parity, so main-thread frames 6 and 7
// use tables 0 and 1. An id past the end gives null unless create is set, which grows the table
// with default records. Growth can move the array, so don't keep a pointer across a creating call.
DynamicChunkState* GenericDynamicVBO::GetChunkState(const DynamicVBOHandle& handle, bool create)
{
    if (handle.chunkId == DynamicVBOHandle::kInvalidChunk)
        return nullptr;
    dynamic_array<GenericDynamicChunkState>& table =
        (handle.frame & DynamicVBOHandle::kRenderThreadFrameBit) ? m_States[2] : m_States[handle.frame & 1];
    if (handle.chunkId >= table.size())
    {
        if (!create)
            return nullptr;
        table.resize_initialized(size_t(handle.chunkId) + 1);
    }
    return &table[handle.chunkId];
}

// Makes the slot at position hold at least size bytes and tells whether it does. Position may be
// at most the list's length, because a new slot is appended; AllocateMemory advances current one
// step at a time to keep this true. A failed creation still leaves a null slot, so the two stay in
// step.
bool GenericDynamicVBO::EnsureBuffer(BufferList& list, SInt64 position, UInt32 size)
{
    const UInt32 capacity = m_UsageMode == kUsageExactBuffers ? size : generic_dynamic_vbo::NextPowerOfTwo(size);
    GfxBufferDesc desc;
    desc.size = capacity;
    desc.target = list.target;
    desc.usage = m_UsageMode;
    if (position < SInt64(list.buffers.size()))
    {
        GfxBuffer*& existing = list.buffers[size_t(position)];
        const bool replace = existing == nullptr ||
                             (m_UsageMode == kUsageExactBuffers && existing->GetBufferSize() != size) ||
                             existing->GetBufferSize() < size;
        if (replace)
        {
            if (existing != nullptr)
                m_Device.DeleteBuffer(existing);
            existing = m_Device.CreateBuffer(desc, nullptr, 0);
        }
        return existing != nullptr && existing->GetBufferSize() >= size;
    }
    GfxBuffer* created = m_Device.CreateBuffer(desc, nullptr, 0);
    list.buffers.push_back(created);
    return created != nullptr && created->GetBufferSize() >= size;
}

void AddDefaultVertexStreams(GfxDevice& device, GfxVertexStream* streams, int& streamCount, UInt64 vertexEnd,
                             UInt32 requiredChannels, UInt32 availableChannels)
{
    // Channels the chunk already has, or the hardware doesn't support, get no stream. Normals and
    // tangents share one buffer, so either one missing is enough to add it.
    const UInt32 missing = requiredChannels & ~availableChannels & UInt32(GetGraphicsCaps().supportedVertexChannels);
    if (missing & generic_dynamic_vbo::kColorChannel)
    {
        const GfxDevice::DefaultVertexBuffer d =
            device.GetDefaultVertexBuffer(GfxDevice::kDefaultVertexBufferColors, int(vertexEnd));
        streams[streamCount++] = {d.buffer, d.stride};
    }
    if (missing & generic_dynamic_vbo::kNormalTangentChannels)
    {
        const GfxDevice::DefaultVertexBuffer d =
            device.GetDefaultVertexBuffer(GfxDevice::kDefaultVertexBufferNormalsTangents, int(vertexEnd));
        streams[streamCount++] = {d.buffer, d.stride};
    }
}

// The chunk's record must exist already, since State never creates one; without it the result is
// null. The write opened here stays open until CommitChunk ends it.
void* GenericDynamicVBO::AllocateMemory(BufferList& list, UInt32 bytes, DynamicVBOHandle& handle, bool vertex)
{
    GenericDynamicChunkState* state = State(handle);
    if (state == nullptr)
        return nullptr;
    if (m_UsageMode == kUsageExactBuffers)
    {
        list.current += 1;
        list.writeOffset = 0;
    }
    else if (list.current < 0)
        list.current = 0;
    else
    {
        // Offsets of both lists step in whole vertices of this chunk.
        if (state->stride != 0)
            list.writeOffset = UInt32((UInt64(list.writeOffset) + state->stride - 1) / state->stride * state->stride);
        GfxBuffer* current = list.current < SInt64(list.buffers.size()) ? list.buffers[size_t(list.current)] : nullptr;
        // A chunk stays only if it ends short of the buffer's end: with 4096 bytes and an offset
        // of 4000, 90 bytes stay and 96 start at offset 0 of the next slot.
        if (current == nullptr || UInt64(list.writeOffset) + bytes >= current->GetBufferSize())
        {
            list.current += 1;
            list.writeOffset = 0;
        }
    }
    // The minimum enlarges only the buffer; the write below still covers just the requested bytes.
    const UInt32 size = bytes > list.minimumSize ? bytes : list.minimumSize;
    if (!EnsureBuffer(list, list.current, size))
        return nullptr;
    GfxBuffer* buffer = list.buffers[size_t(list.current)];
    if (vertex)
        state->vertexBuffer = buffer;
    else
        state->indexBuffer = buffer;
    return m_Device.BeginBufferWrite(buffer, list.writeOffset, bytes);
}

void* GenericDynamicVBO::AllocateVertexMemory(UInt32 bytes, DynamicVBOHandle& handle)
{
    return AllocateMemory(m_Vertex, bytes, handle, true);
}

UInt16* GenericDynamicVBO::AllocateIndexMemory(UInt32 bytes, DynamicVBOHandle& handle)
{
    return static_cast<UInt16*>(AllocateMemory(m_Index, bytes, handle, false));
}

// Ends the writes with the bytes really used, which may be fewer than were reserved, and advances
// the offsets by the same amount so that a shared buffer loses no room. Each offset is stored
// before it is advanced, because the record must name this chunk's start.
void GenericDynamicVBO::CommitChunk(DynamicVBOHandle& handle, UInt32 vertexCount, UInt32 indexCount)
{
    GenericDynamicChunkState* state = State(handle);
    if (state == nullptr)
        return;
    const UInt64 vertexBytes = UInt64(state->stride) * vertexCount;
    const UInt64 indexBytes = UInt64(indexCount) * 2;
    state->vertexByteOffset = m_Vertex.writeOffset;
    m_Vertex.writeOffset = UInt32(m_Vertex.writeOffset + vertexBytes);
    state->indexByteOffset = m_Index.writeOffset;
    m_Index.writeOffset = UInt32(m_Index.writeOffset + indexBytes);
    if (state->vertexBuffer != nullptr)
        m_Device.EndBufferWrite(state->vertexBuffer, size_t(vertexBytes));
    if (state->indexBuffer != nullptr)
        m_Device.EndBufferWrite(state->indexBuffer, size_t(indexBytes));
}

void GenericDynamicVBO::DrawChunkRanges(const DynamicVBOHandle& handle, UInt32 requiredChannels,
                                        UInt32 availableChannels, VertexDeclaration* vertexDeclaration,
                                        const GfxDrawRange* ranges, int rangeCount, UInt32 stride)
{
    GenericDynamicChunkState* state = State(handle);
    if (state == nullptr || stride == 0 || rangeCount <= 0)
        return;
    GfxVertexStream streams[3];
    int streamCount = 0;
    streams[streamCount++] = {state->vertexBuffer, stride};

    GfxDrawRange onStack[8];
    dynamic_array<GfxDrawRange> heap(kMemTempAlloc);
    GfxDrawRange* out = onStack;
    if (rangeCount > 8)
    {
        heap.resize_uninitialized(size_t(rangeCount));
        out = heap.data();
    }
    UInt64 vertexEnd = 0;
    for (int i = 0; i < rangeCount; ++i)
    {
        GfxDrawRange r = ranges[i];
        if (state->indexBuffer != nullptr)
        {
            // The device counts the first index in indices, not bytes.
            r.indexStart = (r.indexStart + state->indexByteOffset) / 2;
            // Rounds up to a whole vertex: an offset of 120 with stride 12 and an incoming 0 gives
            // 131 / 12 = 10.
            r.baseVertex = (stride - 1 + state->vertexByteOffset + r.baseVertex) / stride;
        }
        else
            r.firstVertex = (stride - 1 + state->vertexByteOffset + r.firstVertex) / stride;
        // Measured after rebasing, because the default streams are read with the same vertex
        // numbers as the chunk's buffer and must reach just as far.
        const UInt64 end = UInt64(r.firstVertex) + r.baseVertex + r.vertexCount;
        if (end > vertexEnd)
            vertexEnd = end;
        out[i] = r;
    }
    AddDefaultVertexStreams(m_Device, streams, streamCount, vertexEnd, requiredChannels, availableChannels);
    m_Device.DrawBuffers(state->indexBuffer, streams, streamCount, out, rangeCount, vertexDeclaration,
                         requiredChannels);
}

// Emptying the tables makes old handles of this parity, and of the render thread, resolve to null
// until their ids are created again, so those chunks must have been drawn by now. A list that was
// never used keeps its -1.
void GenericDynamicVBO::ResetFrameCounters(UInt32 frame)
{
    DynamicVBO::ResetFrameCounters(frame);
    m_States[frame & 1].resize_uninitialized(0);
    m_States[2].resize_uninitialized(0);
    for (BufferList* list : {&m_Vertex, &m_Index})
    {
        // Exact buffers: the first chunk of the next frame takes position 0
        // again, so the k-th chunk of every frame reuses the k-th buffer.
        if (list->current != -1)
            list->current = m_UsageMode == kUsageExactBuffers ? -1 : 0;
        list->writeOffset = 0;
    }
}
