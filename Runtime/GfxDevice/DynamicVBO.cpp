/*
 * Runs the life of a dynamic geometry chunk: AcquireChunk hands out memory to write, FinishChunk
 * records the counts really written and commits them, and DrawChunk turns byte ranges into device
 * draw ranges. Memory, per-chunk state and the draw itself come from virtual functions of the back
 * end. Handles are stamped from one of two process-wide counter sets and expire once that set
 * moves to another frame. Where quads are emulated, their indices wait in m_QuadScratch between
 * acquire and finish, and the chunk is an indexed triangle list from then on.
 */
#include "Runtime/GfxDevice/DynamicVBO.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/core/memory/MemorySystem.h"
#include "Runtime/core/threads/Thread.h"

namespace dynamic_vbo
{
// The two process-wide counter sets, shared by every instance.
struct CounterSet
{
    // Goes back to 0 at each frame change, so a chunk id identifies a chunk only together with its
    // frame number.
    std::atomic<UInt32> chunk{0};
    std::atomic<UInt32> frame{0};
};
CounterSet gMainCounters;
CounterSet gRenderCounters;

CounterSet& Counters(bool renderThread)
{
    return renderThread ? gRenderCounters : gMainCounters;
}

// Draw ranges up to this count are converted on the stack.
const int kStackRanges = 62;

// Quad (a, b, c, d) -> triangles (a, b, c) and (a, c, d).
void ConvertQuadsToTriangleIndices(const UInt16* corners, UInt32 quads, UInt16* out)
{
    // Corners 4, 5, 6, 7 become 4, 5, 6, 4, 6, 7, both triangles wound like the quad. out needs
    // room for six indices per quad and must not overlap corners, because out[3] is written before
    // corners[3] is read.
    for (UInt32 q = 0; q < quads; ++q, corners += 4, out += 6)
    {
        out[0] = corners[0];
        out[1] = corners[1];
        out[2] = corners[2];
        out[3] = corners[0];
        out[4] = corners[2];
        out[5] = corners[3];
    }
}
} // namespace dynamic_vbo

DynamicVBO::DynamicVBO(int counterSet) : m_QuadScratch(kMemTempAlloc)
{
    // The thread is looked at once, here; later calls use the chosen set whatever thread they run
    // on.
    if (counterSet == kCounterSetByThread)
        m_RenderThreadCounters = !Thread::CurrentThreadIsMainThread();
    else
        m_RenderThreadCounters = counterSet == kCounterSetRenderThread;
}

DynamicVBO::~DynamicVBO() {}

UInt32 DynamicVBO::AdvanceMainFrame()
{
    dynamic_vbo::gMainCounters.chunk.store(0);
    // fetch_add returns the old value: at frame 7 the caller gets 7, the counter becomes 8, and
    // handles stamped 7 are no longer valid.
    return dynamic_vbo::gMainCounters.frame.fetch_add(1);
}

UInt32 DynamicVBO::GetMainFrame()
{
    return dynamic_vbo::gMainCounters.frame.load();
}

DynamicVBOHandle DynamicVBO::NewHandle()
{
    dynamic_vbo::CounterSet& set = dynamic_vbo::Counters(m_RenderThreadCounters);
    DynamicVBOHandle handle;
    handle.chunkId = set.chunk.fetch_add(1);
    // Bit 31 is cleared in the frame number before it is reused as the origin flag; frame 5 of the
    // render set is stored as 0x80000005.
    handle.frame = (set.frame.load() & ~UInt32(DynamicVBOHandle::kRenderThreadFrameBit)) |
                   (m_RenderThreadCounters ? UInt32(DynamicVBOHandle::kRenderThreadFrameBit) : 0u);
    return handle;
}

bool DynamicVBO::IsHandleValid(const DynamicVBOHandle& handle) const
{
    // A default handle has frame 0 and would match during frame 0, so the chunk id has to be
    // tested first.
    if (handle.chunkId == DynamicVBOHandle::kInvalidChunk)
        return false;
    // Masking both sides keeps the origin flag, and a counter that has itself reached bit 31, from
    // spoiling the comparison.
    const UInt32 mask = ~UInt32(DynamicVBOHandle::kRenderThreadFrameBit);
    return (handle.frame & mask) == (dynamic_vbo::Counters(m_RenderThreadCounters).frame.load() & mask);
}

bool DynamicVBO::EmulatesQuads() const
{
    return GetGraphicsCaps().hasNativeQuad == 0;
}

void DynamicVBO::CompletePendingDynamicWrite()
{
    if (IsGfxDeviceActive())
        GetRealGfxDevice().FinishPendingDynamicGeometry();
}

bool DynamicVBO::AcquireChunk(UInt32 stride, UInt32 vertexCount, UInt32 indexCount, GfxPrimitiveType topology,
                              DynamicVBOHandle& handle)
{
    CompletePendingDynamicWrite();
    // A handle that is still valid keeps its chunk id, so acquiring with it again in the same
    // frame describes the same chunk anew.
    if (!IsHandleValid(handle))
        handle = NewHandle();
    DynamicChunkState* state = GetChunkState(handle, true);
    // The base GetChunkState returns null, so a back end without chunk states can still hand out
    // memory.
    if (state != nullptr)
    {
        state->stride = stride;
        state->vertexCount = vertexCount;
        state->indexCount = indexCount;
        state->topology = topology;
        state->indexed = indexCount != 0 ? 1 : 0;
    }

    // Sizes in 64 bits: a wrapped product would hand out less memory than
    // the caller goes on to write.
    const UInt64 vertexBytes = UInt64(stride) * vertexCount;
    UInt64 indexBytes = UInt64(indexCount) * 2;
    // The allocators take 32-bit sizes. A stride of 65536 with 65536 vertices is 2^32 bytes, which
    // would wrap to 0 in 32 bits; here it fails instead.
    bool failed = vertexBytes > 0xFFFFFFFFull || indexBytes > 0xFFFFFFFFull;

    // Cleared first because a part of zero bytes is not allocated below, and a reused handle would
    // otherwise keep its old pointer.
    handle.vertexData = nullptr;
    handle.indexData = nullptr;
    if (!failed && topology == kPrimitiveQuads && EmulatesQuads())
    {
        // The caller's indices wait in the scratch; GPU indices are written
        // once the quads become triangles.
        m_QuadScratch.resize_uninitialized(indexCount);
        handle.indexData = indexCount != 0 ? m_QuadScratch.data() : nullptr;
        indexBytes = 0;
        failed = indexCount != 0 && m_QuadScratch.data() == nullptr;
    }
    if (!failed && vertexBytes != 0)
    {
        handle.vertexData = AllocateVertexMemory(UInt32(vertexBytes), handle);
        failed = handle.vertexData == nullptr;
    }
    if (!failed && indexBytes != 0)
    {
        handle.indexData = AllocateIndexMemory(UInt32(indexBytes), handle);
        failed = handle.indexData == nullptr;
    }
    if (failed)
    {
        // Vertex memory may already be allocated when the index allocation fails, so the chunk is
        // still committed, with nothing in it.
        CommitChunk(handle, 0, 0);
        handle.vertexData = nullptr;
        handle.indexData = nullptr;
        // Zero counts make a later DrawChunk with this handle return early.
        if (state != nullptr)
            state->vertexCount = state->indexCount = 0;
        return false;
    }
    return true;
}

void DynamicVBO::FinishChunk(DynamicVBOHandle& handle, UInt32 actualVertexCount, UInt32 actualIndexCount)
{
    // Without a state there is nothing to finish, and CommitChunk is not called either.
    DynamicChunkState* state = GetChunkState(handle, false);
    if (state == nullptr)
        return;
    state->vertexCount = actualVertexCount;
    state->indexCount = actualIndexCount;
    // Conversion has to come before the commit, which takes its counts from the state because the
    // index count changes here. Afterwards the topology is triangles, so finishing again does not
    // convert twice.
    if (state->topology == kPrimitiveQuads && EmulatesQuads())
    {
        ConvertQuadChunk(handle, *state);
        m_QuadScratch.clear_dealloc();
    }
    CommitChunk(handle, state->vertexCount, state->indexCount);
}

void DynamicVBO::ConvertQuadChunk(DynamicVBOHandle& handle, DynamicChunkState& state)
{
    const UInt32 n = state.indexed ? state.indexCount : state.vertexCount;
    if (n == 0)
        return;
    // Corners left over after the last whole quad are dropped: 10 give 2 quads.
    const UInt32 quads = n / 4;
    UInt16* out = nullptr;
    if (quads > 0)
    {
        // Six 16-bit indices per quad make 12 bytes.
        out = AllocateIndexMemory(quads * 12, handle);
        handle.indexData = out;
    }
    // No index memory: the chunk keeps no indices and draws nothing, rather
    // than writing through a null pointer.
    const UInt32 converted = out != nullptr ? quads : 0;
    if (converted > 0)
    {
        if (state.indexed)
        {
            // Only the scratch's own entries: a count finished above the
            // acquired one is cut.
            const UInt32 available = UInt32(m_QuadScratch.size()) / 4;
            const UInt32 q = converted < available ? converted : available;
            dynamic_vbo::ConvertQuadsToTriangleIndices(m_QuadScratch.data(), q, out);
            state.indexCount = q * 6;
        }
        else
        {
            UInt16 corners[4];
            for (UInt32 q = 0; q < converted; ++q)
            {
                // Without caller indices the corners follow the vertex order: quad 1 has corners 4
                // to 7 and gives 4, 5, 6, 4, 6, 7.
                for (UInt32 c = 0; c < 4; ++c)
                    corners[c] = UInt16(q * 4 + c);
                dynamic_vbo::ConvertQuadsToTriangleIndices(corners, 1, out + q * 6);
            }
            state.indexCount = converted * 6;
        }
    }
    else
        state.indexCount = 0;
    // Set even when nothing was converted: an indexed chunk with no indices is what DrawChunk
    // skips, whereas an unindexed one would still be drawn from its vertices.
    state.topology = kPrimitiveTriangles;
    state.indexed = 1;
}

void DynamicVBO::DrawChunk(const DynamicVBOHandle& handle, UInt32 requiredChannels, UInt32 availableChannels,
                           VertexDeclaration* vertexDeclaration, const DynamicDrawRange* ranges, int rangeCount)
{
    CompletePendingDynamicWrite();
    DynamicChunkState* state = GetChunkState(handle, false);
    if (state == nullptr)
        return;
    if ((state->indexed && state->indexCount == 0) || state->vertexCount == 0)
        return;
    // Stands in when the caller passes no ranges and covers the chunk with its finished counts.
    DynamicDrawRange whole = {state->stride, 0, state->vertexCount, 0, state->indexCount};
    if (ranges == nullptr || rangeCount <= 0)
    {
        ranges = &whole;
        rangeCount = 1;
    }
    GfxDrawRange onStack[dynamic_vbo::kStackRanges];
    GfxDrawRange* converted = onStack;
    if (rangeCount > dynamic_vbo::kStackRanges)
        converted =
            static_cast<GfxDrawRange*>(AllocateWithLabel(sizeof(GfxDrawRange) * size_t(rangeCount), 4, kMemTempAlloc));
    // Out of memory (the allocator reported it): the chunk is not drawn.
    if (converted == nullptr)
        return;
    for (int i = 0; i < rangeCount; ++i)
    {
        GfxDrawRange r;
        r.topology = GfxPrimitiveType(state->topology);
        r.vertexCount = ranges[i].vertexCount;
        // Offsets are passed on in bytes, not divided by the stride. An indexed draw carries its
        // vertex offset in baseVertex, an unindexed one in firstVertex.
        if (state->indexed)
        {
            r.indexStart = ranges[i].indexByteOffset;
            r.indexCount = ranges[i].indexCount;
            r.baseVertex = ranges[i].vertexByteOffset;
            r.firstVertex = 0;
        }
        else
        {
            r.firstVertex = ranges[i].vertexByteOffset;
        }
        converted[i] = r;
    }
    // One stride serves the whole call, so all ranges have to share that of the first.
    DrawChunkRanges(handle, requiredChannels, availableChannels, vertexDeclaration, converted, rangeCount,
                    ranges[0].stride);
    // The pointer tells whether the array came from the allocator. It is gone after this, so
    // DrawChunkRanges must not keep it.
    if (converted != onStack)
        FreeWithLabel(converted, kMemTempAlloc);
}

void DynamicVBO::ResetFrameCounters(UInt32 frame)
{
    dynamic_vbo::gRenderCounters.chunk.store(0);
    // Takes the number of the frame that ended, as AdvanceMainFrame returns it: 7 sets the render
    // set to 8, level with the main set.
    dynamic_vbo::gRenderCounters.frame.store(frame + 1);
}

int GetNextDynamicVBOFrameIndex()
{
    // Each call ends a main-thread frame and expires its handles, so this is no plain getter.
    return int(DynamicVBO::AdvanceMainFrame());
}
