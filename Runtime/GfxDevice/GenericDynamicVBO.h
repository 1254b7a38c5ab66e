#pragma once

#include "Runtime/GfxDevice/DynamicVBO.h"

class GfxDevice;
class GfxBuffer;

// Appends streams of the device's default vertex data (colours, normals and
// tangents) for channels the shader reads and the chunk lacks, covering
// vertices below 'vertexEnd'; 'streams' has room for two more.
void AddDefaultVertexStreams(GfxDevice& device, GfxVertexStream* streams, int& streamCount, UInt64 vertexEnd,
                             UInt32 requiredChannels, UInt32 availableChannels);

// A chunk's state with where its vertices and indices went.
struct GenericDynamicChunkState : DynamicChunkState
{
    GfxBuffer* vertexBuffer = nullptr;
    GfxBuffer* indexBuffer = nullptr;
    UInt32 vertexByteOffset = 0;
    UInt32 indexByteOffset = 0;
};

// The dynamic VBO over plain device buffers. Usage mode 1 gives every chunk of
// a frame its own buffer of exactly its size (the k-th chunk reuses the k-th
// buffer, recreated when its size changes); mode 2 carves chunks out of large
// buffers at stride-aligned offsets, growing them to powers of two.
class GenericDynamicVBO : public DynamicVBO
{
public:
    enum
    {
        kUsageExactBuffers = 1,
        kUsageSharedBuffers = 2
    };

    GenericDynamicVBO(GfxDevice& device, int usageMode, UInt32 minimumVertexBytes, UInt32 minimumIndexBytes,
                      int counterSet = kCounterSetByThread);
    ~GenericDynamicVBO() override;

    void ResetFrameCounters(UInt32 frame) override;
    DynamicChunkState* GetChunkState(const DynamicVBOHandle& handle, bool create) override;
    void* AllocateVertexMemory(UInt32 bytes, DynamicVBOHandle& handle) override;
    UInt16* AllocateIndexMemory(UInt32 bytes, DynamicVBOHandle& handle) override;
    void DrawChunkRanges(const DynamicVBOHandle& handle, UInt32 requiredChannels, UInt32 availableChannels,
                         VertexDeclaration* vertexDeclaration, const GfxDrawRange* ranges, int rangeCount,
                         UInt32 stride) override;
    void CommitChunk(DynamicVBOHandle& handle, UInt32 vertexCount, UInt32 indexCount) override;

    int GetUsageMode() const { return m_UsageMode; }
    const dynamic_array<GfxBuffer*>& GetVertexBuffers() const { return m_Vertex.buffers; }

protected:
    void CompletePendingDynamicWrite() override;

private:
    // One of the two buffer lists with its write position.
    struct BufferList
    {
        explicit BufferList(MemoryLabel label) : buffers(label) {}
        dynamic_array<GfxBuffer*> buffers;
        UInt32 writeOffset = 0;
        SInt64 current = -1;
        UInt32 minimumSize = 0;
        int target = 1;
    };

    GenericDynamicChunkState* State(const DynamicVBOHandle& handle);
    void* AllocateMemory(BufferList& list, UInt32 bytes, DynamicVBOHandle& handle, bool vertex);
    bool EnsureBuffer(BufferList& list, SInt64 position, UInt32 size);
    void DestroyBuffers(BufferList& list);

    GfxDevice& m_Device;
    int m_UsageMode;
    BufferList m_Vertex;
    BufferList m_Index;
    // Main-thread states by frame parity, then render-thread states.
    dynamic_array<GenericDynamicChunkState> m_States[3];
};
