#pragma once

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

// A chunk of the per-frame dynamic vertex/index memory.
struct DynamicVBOChunk
{
    void* vertexData = nullptr;
    void* indexData = nullptr;
    int bookkeeping = -1; // -1 when empty
    int lastWord = 0;
};

// The device's dynamic vertex buffer (owned by the mesh code's layer): the
// operations the device calls.
class DynamicVBO
{
public:
    virtual ~DynamicVBO() {}
    virtual bool AcquireChunk(UInt32 stride, UInt32 vertexCount, UInt32 indexCount, GfxPrimitiveType type,
                              DynamicVBOChunk& out) = 0;
    virtual void CommitChunk(DynamicVBOChunk& chunk, UInt32 vertexCount, UInt32 indexCount) = 0;
    virtual void DrawCommittedChunk(const DynamicVBOChunk& chunk, UInt32 channelMask, UInt32 availableChannels,
                                    VertexDeclaration* declaration, const GfxDrawRange* ranges, int rangeCount) = 0;
    virtual void SwapBuffers(int frameIndex) = 0;
};

// The frame index the next dynamic-VBO swap uses (counts up from 1).
int GetNextDynamicVBOFrameIndex();
