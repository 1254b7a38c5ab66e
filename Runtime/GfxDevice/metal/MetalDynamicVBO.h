#pragma once

#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/metal/MetalScratchBuffer.h"

class GfxDevice;
class GfxDeviceStats;

// One chunk's record: the base's state, then where its vertices and
// 16-bit indices went in the scratch memory (one buffer reference each).
struct MetalDynamicVBOChunk : DynamicChunkState
{
    ScratchAllocation vertices;
    ScratchAllocation indices;
};

// Dynamic geometry in the device's scratch memory: every chunk of a frame
// shares the scratch buffer's chunks, drawn through wrappers that own no
// memory. Handles carry the render-thread frame tag.
class MetalDynamicVBO : public DynamicVBO
{
public:
    MetalDynamicVBO(GfxDevice& device, MetalScratchBuffer& scratch, GfxDeviceStats& stats);
    ~MetalDynamicVBO() override;

    void ResetFrameCounters(UInt32 frame) override;
    DynamicChunkState* GetChunkState(const DynamicVBOHandle& handle, bool create) override;
    void* AllocateVertexMemory(UInt32 bytes, DynamicVBOHandle& handle) override;
    UInt16* AllocateIndexMemory(UInt32 bytes, DynamicVBOHandle& handle) override;
    void DrawChunkRanges(const DynamicVBOHandle& handle, UInt32 requiredChannels, UInt32 availableChannels,
                         VertexDeclaration* vertexDeclaration, const GfxDrawRange* ranges, int rangeCount,
                         UInt32 stride) override;
    void CommitChunk(DynamicVBOHandle& handle, UInt32 vertexCount, UInt32 indexCount) override {}

    // The record array a handle's frame tag selects: 0 or 1 by parity, 2
    // for the render thread's tags.
    static int RecordArrayOf(const DynamicVBOHandle& handle);
    static size_t GetRecordCount(int array);

private:
    MetalDynamicVBOChunk* Record(const DynamicVBOHandle& handle, bool create);
    void* Allocate(UInt32 bytes, DynamicVBOHandle& handle, bool vertices);

    GfxDevice& m_Device;
    MetalScratchBuffer& m_Scratch;
    GfxDeviceStats& m_Stats;
};
