#pragma once

#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/core/containers/dynamic_array.h"

class GfxDeviceClient;

// The client's dynamic VBO: while the client writes commands, chunks are
// main-thread staging memory whose written part travels to the render thread,
// where the worker copies it into a chunk of the real device's dynamic VBO;
// otherwise every operation goes to the real device's.
class ThreadedDynamicVBO : public DynamicVBO
{
public:
    explicit ThreadedDynamicVBO(GfxDeviceClient& client) : m_Client(client) {}
    bool AcquireChunk(UInt32 stride, UInt32 vertexCount, UInt32 indexCount, GfxPrimitiveType type,
                      DynamicVBOHandle& out) override;
    void FinishChunk(DynamicVBOHandle& chunk, UInt32 vertexCount, UInt32 indexCount) override;
    void DrawChunk(const DynamicVBOHandle& chunk, UInt32 channelMask, UInt32 availableChannels,
                   VertexDeclaration* declaration, const DynamicDrawRange* ranges, int rangeCount) override;
    void ResetFrameCounters(UInt32 frame) override;

protected:
    void* AllocateVertexMemory(UInt32 bytes, DynamicVBOHandle& handle) override;
    UInt16* AllocateIndexMemory(UInt32 bytes, DynamicVBOHandle& handle) override;
    void DrawChunkRanges(const DynamicVBOHandle& handle, UInt32 requiredChannels, UInt32 availableChannels,
                         VertexDeclaration* vertexDeclaration, const GfxDrawRange* ranges, int rangeCount,
                         UInt32 stride) override;
    void CommitChunk(DynamicVBOHandle& handle, UInt32 vertexCount, UInt32 indexCount) override;

private:
    DynamicVBO& RealVBO();
    GfxDeviceClient& m_Client;
    dynamic_array<UInt8> m_VertexStaging = dynamic_array<UInt8>(kMemDynamicGeometry);
    dynamic_array<UInt16> m_IndexStaging = dynamic_array<UInt16>(kMemDynamicGeometry);
    UInt32 m_VerticesWritten = 0, m_IndicesWritten = 0;
    UInt32 m_Stride = 0, m_Topology = 0;
};
