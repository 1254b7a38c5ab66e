/*
 * Carries geometry rebuilt for a draw from the thread that fills it to the render thread. While
 * the client serializes, AcquireChunk lends out staging arrays, FinishChunk puts a record and the
 * filled bytes into the current stream, and DrawChunk adds a second record; the two
 * GfxDeviceWorker readers take them back in the same order and act on the real device's VBO.
 * Stride, topology and written counts stay in members between the calls, so a chunk has to be
 * acquired, finished and drawn before the next one is acquired. Outside serializing, the public
 * calls pass straight to the real VBO.
 */
#include "Runtime/GfxDevice/threaded/ThreadedDynamicVBO.h"

#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceWorker.h"

using namespace gfx_stream;

DynamicVBO& ThreadedDynamicVBO::RealVBO()
{
    return m_Client.GetRealDevice()->GetDynamicVBO();
}

// Sizes the staging arrays for the largest chunk the caller may write. Stride 12 with 3 vertices
// gives 36 bytes, which FinishChunk later uses as the limit. A count of zero leaves that pointer
// of the handle as NewHandle set it.
bool ThreadedDynamicVBO::AcquireChunk(UInt32 stride, UInt32 vertexCount, UInt32 indexCount, GfxPrimitiveType type,
                                      DynamicVBOHandle& out)
{
    if (!m_Client.IsSerializing())
        return RealVBO().AcquireChunk(stride, vertexCount, indexCount, type, out);
    m_Stride = stride;
    m_Topology = UInt32(type);
    // Numbered from the main-thread counters like any chunk taken on this
    // thread; the worker takes its own chunk of the real VBO.
    out = NewHandle();
    bool ok = true;
    if (vertexCount > 0)
    {
        m_VertexStaging.resize_uninitialized(size_t(stride) * vertexCount);
        out.vertexData = m_VertexStaging.data();
        ok = out.vertexData != nullptr;
    }
    if (indexCount > 0)
    {
        m_IndexStaging.resize_uninitialized(indexCount);
        out.indexData = m_IndexStaging.data();
        ok = ok && out.indexData != nullptr;
    }
    return ok;
}

// Sends what was written and then gives the staging memory back, so on the serializing path the
// pointers in the handle are dead once this returns.
void ThreadedDynamicVBO::FinishChunk(DynamicVBOHandle& chunk, UInt32 vertexCount, UInt32 indexCount)
{
    GfxDeviceClient::Command<kGfxCmd_DynVBOChunk> command(m_Client, GfxDeviceClient::kOpenLater);
    if (!command)
        return RealVBO().FinishChunk(chunk, vertexCount, indexCount);
    m_VerticesWritten = vertexCount;
    m_IndicesWritten = indexCount;
    // Counts beyond the acquired room would read past the staging memory.
    const bool fits = size_t(vertexCount) * m_Stride <= m_VertexStaging.size() && indexCount <= m_IndexStaging.size();
    // Sends nothing for an empty chunk, or for one acquired with index room but finished without
    // indices. With 36 bytes staged at stride 12, a count of 4 needs 48 bytes and fails the fit
    // test.
    if (fits && vertexCount != 0 && !(indexCount == 0 && !m_IndexStaging.empty()))
    {
        command.Open();
        ThreadedStreamBuffer& s = m_Client.GetCurrentStream();
        const GfxCmdDynVBOChunk record = {m_Stride, vertexCount, indexCount, m_Topology, chunk};
        WriteRecord8(s, record);
        s.WriteStreamingData(m_VertexStaging.data(), m_Stride * vertexCount, 4, kGfxLargeBlockChunk);
        if (indexCount > 0)
            s.WriteStreamingData(m_IndexStaging.data(), 2 * indexCount, 4, kGfxLargeBlockChunk);
    }
    else if (!fits)
    {
        // Makes a later DrawChunk without ranges return early instead of drawing a chunk that was
        // not sent.
        m_VerticesWritten = 0;
    }
    m_VertexStaging.clear_dealloc();
    m_IndexStaging.clear_dealloc();
}

void GfxDeviceWorker::ReadDynVBOChunk(ThreadedStreamBuffer& s)
{
    GfxThreadableDevice& d = *m_RealDevice;
    GfxCmdDynVBOChunk r = ReadRecord8<GfxCmdDynVBOChunk>(s);
    bool acquired = false;
    DynamicVBO* vbo = d.IsValidFrameState() ? d.TryGetDynamicVBO() : nullptr;
    if (vbo != nullptr)
        acquired = vbo->AcquireChunk(r.stride, r.vertexCount, r.indexCount, GfxPrimitiveType(r.topology), r.chunk);
    // The chunk arrived with the client's staging pointers, which FinishChunk frees on its own
    // thread, so they must not stay as copy targets when the acquire fails.
    if (!acquired)
        r.chunk.vertexData = r.chunk.indexData = nullptr;
    // The blocks are always consumed, so the stream stays in step.
    if (r.vertexCount > 0)
        s.ReadStreamingData(r.chunk.vertexData, r.stride * r.vertexCount, 4, kGfxLargeBlockChunk);
    if (r.indexCount > 0)
        s.ReadStreamingData(r.chunk.indexData, 2 * r.indexCount, 4, kGfxLargeBlockChunk);
    // A chunk the real VBO could not give draws nothing, not the one
    // before it.
    m_DynamicChunk = DynamicVBOHandle();
    if (acquired)
    {
        vbo->FinishChunk(r.chunk, r.vertexCount, r.indexCount);
        m_DynamicChunk = r.chunk;
    }
}

// The record carries no geometry: it relies on the worker still holding the chunk that was
// finished last.
void ThreadedDynamicVBO::DrawChunk(const DynamicVBOHandle& chunk, UInt32 channelMask, UInt32 availableChannels,
                                   VertexDeclaration* declaration, const DynamicDrawRange* ranges, int rangeCount)
{
    GfxDeviceClient::Command<kGfxCmd_DynVBODraw> command(m_Client, GfxDeviceClient::kOpenLater);
    if (!command)
        return RealVBO().DrawChunk(chunk, channelMask, availableChannels,
                                   GetRealVertexDeclaration(*m_Client.GetRealDevice(), declaration), ranges,
                                   rangeCount);
    m_Client.BeforeDrawCall();
    if (ranges != nullptr && rangeCount > 0)
    {
        if (ranges[0].vertexCount == 0)
            return;
    }
    else if (m_VerticesWritten == 0)
    {
        return;
    }
    const int count = ranges != nullptr && rangeCount > 0 ? rangeCount : 0;
    command.Open();
    ThreadedStreamBuffer& s = m_Client.GetCurrentStream();
    const GfxCmdDynVBODraw record = {channelMask, availableChannels, declaration, chunk, UInt32(count), 0};
    WriteRecord8(s, record);
    if (count > 0)
        WriteRecord(s, ranges, UInt32(sizeof(DynamicDrawRange)) * UInt32(count), false);
}

void GfxDeviceWorker::ReadDynVBODraw(ThreadedStreamBuffer& s)
{
    GfxThreadableDevice& d = *m_RealDevice;
    const GfxCmdDynVBODraw r = ReadRecord8<GfxCmdDynVBODraw>(s);
    // Taken before the checks below, so that the stream moves past the ranges even when nothing is
    // drawn.
    const DynamicDrawRange* ranges =
        r.rangeCount > 0
            ? static_cast<const DynamicDrawRange*>(s.GetReadDataPointer(r.rangeCount * sizeof(DynamicDrawRange), 4))
            : nullptr;
    // Uses the worker's own chunk, since the handle in the record was numbered by the client and
    // does not belong to the real VBO.
    if (m_DynamicChunk.chunkId != DynamicVBOHandle::kInvalidChunk && d.IsValidFrameState())
        if (DynamicVBO* vbo = d.TryGetDynamicVBO())
            vbo->DrawChunk(m_DynamicChunk, r.first, r.second,
                           GetRealVertexDeclaration(d, static_cast<VertexDeclaration*>(r.declaration)), ranges,
                           int(r.rangeCount));
}

void ThreadedDynamicVBO::ResetFrameCounters(UInt32 frame)
{
    // The render thread swaps the real buffers when it performs the swap
    // command; in direct mode the real VBO swaps at once.
    if (!m_Client.IsSerializing())
        RealVBO().ResetFrameCounters(frame);
}

// Every public step is overridden above, so the base never reaches the
// back-end steps: staging memory is this class's own and the real VBO does
// the committing and drawing.
void* ThreadedDynamicVBO::AllocateVertexMemory(UInt32, DynamicVBOHandle&)
{
    return nullptr;
}

UInt16* ThreadedDynamicVBO::AllocateIndexMemory(UInt32, DynamicVBOHandle&)
{
    return nullptr;
}

void ThreadedDynamicVBO::DrawChunkRanges(const DynamicVBOHandle&, UInt32, UInt32, VertexDeclaration*,
                                         const GfxDrawRange*, int, UInt32)
{
}

void ThreadedDynamicVBO::CommitChunk(DynamicVBOHandle&, UInt32, UInt32) {}
