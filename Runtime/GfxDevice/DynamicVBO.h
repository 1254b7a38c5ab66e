#pragma once

#include <atomic>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/core/containers/dynamic_array.h"

// A caller's name for one chunk of the per-frame dynamic vertex/index memory.
// It expires at the next frame boundary; an expired one is silently renewed
// by the next acquisition.
struct DynamicVBOHandle
{
    enum : UInt32
    {
        kInvalidChunk = 0xFFFFFFFFu,
        kRenderThreadFrameBit = 0x80000000u
    };
    void* vertexData = nullptr;
    UInt16* indexData = nullptr;
    UInt32 chunkId = kInvalidChunk;
    // Bits 0-30: frame of the counter set that issued it; bit 31: the
    // render-thread set issued it.
    UInt32 frame = 0;

    bool HasChunk() const { return chunkId != kInvalidChunk; }
};

// What a dynamic VBO knows of one chunk.
struct DynamicChunkState
{
    UInt8 indexed = 0;
    UInt32 stride = 0;
    UInt32 vertexCount = 0;
    UInt32 indexCount = 0;
    SInt32 topology = -1;
};

// One range of a chunk to draw; the offsets are bytes from the chunk's start.
struct DynamicDrawRange
{
    UInt32 stride;
    UInt32 vertexByteOffset;
    UInt32 vertexCount;
    UInt32 indexByteOffset;
    UInt32 indexCount;
};

// The device's streaming buffer for geometry the CPU builds for one frame:
// acquire a chunk, write it, finish it with the counts written, draw it any
// number of times until the frame ends. The base keeps the chunk protocol,
// the frame counters and the emulation of quads; a back end owns the memory.
class DynamicVBO
{
public:
    // Chooses the render-thread counter set when constructed off the main
    // thread (or when forced).
    explicit DynamicVBO(int counterSet = kCounterSetByThread);
    virtual ~DynamicVBO();

    enum
    {
        kCounterSetByThread = -1,
        kCounterSetMain = 0,
        kCounterSetRenderThread = 1
    };

    virtual bool AcquireChunk(UInt32 stride, UInt32 vertexCount, UInt32 indexCount, GfxPrimitiveType topology,
                              DynamicVBOHandle& handle);
    virtual void FinishChunk(DynamicVBOHandle& handle, UInt32 actualVertexCount, UInt32 actualIndexCount);
    virtual void DrawChunk(const DynamicVBOHandle& handle, UInt32 requiredChannels, UInt32 availableChannels,
                           VertexDeclaration* vertexDeclaration, const DynamicDrawRange* ranges, int rangeCount);
    virtual void ResetFrameCounters(UInt32 frame);
    virtual DynamicChunkState* GetChunkState(const DynamicVBOHandle& handle, bool create)
    {
        (void)handle;
        (void)create;
        return nullptr;
    }
    virtual void* AllocateVertexMemory(UInt32 bytes, DynamicVBOHandle& handle) = 0;
    virtual UInt16* AllocateIndexMemory(UInt32 bytes, DynamicVBOHandle& handle) = 0;
    virtual void DrawChunkRanges(const DynamicVBOHandle& handle, UInt32 requiredChannels, UInt32 availableChannels,
                                 VertexDeclaration* vertexDeclaration, const GfxDrawRange* ranges, int rangeCount,
                                 UInt32 stride) = 0;
    virtual void CommitChunk(DynamicVBOHandle& handle, UInt32 vertexCount, UInt32 indexCount) = 0;

    // Rewinds the main-thread chunk counter and returns the frame number that
    // ends, then moves to the next one. Called once per frame after rendering.
    static UInt32 AdvanceMainFrame();
    DynamicVBOHandle NewHandle();
    bool IsHandleValid(const DynamicVBOHandle& handle) const;

    // The current frame number of each counter set (tests and diagnostics).
    static UInt32 GetMainFrame();

protected:
    // The device cannot draw quads: they become indexed triangles at finish.
    virtual bool EmulatesQuads() const;
    // Completes the device's pending asynchronous geometry write, if any.
    virtual void CompletePendingDynamicWrite();
    void ConvertQuadChunk(DynamicVBOHandle& handle, DynamicChunkState& state);

    dynamic_array<UInt16> m_QuadScratch;
    bool m_RenderThreadCounters;
};

// The frame index the next dynamic-VBO swap uses: the main-thread frame that
// ends (DynamicVBO::AdvanceMainFrame).
int GetNextDynamicVBOFrameIndex();
