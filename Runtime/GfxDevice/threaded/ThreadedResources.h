#pragma once

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/VertexDeclarationCache.h"
#include "Runtime/GfxDevice/threaded/GfxCommands.h"

class GfxDevice;

// Client records of the state objects: the description, then the real
// device's object, stored by whoever performs the creation.
template <class Desc, class Device> struct ClientStateRecord
{
    Desc description;
    const Device* real = nullptr;
};
typedef ClientStateRecord<GfxBlendState, DeviceBlendState> BlendStateRecord;
typedef ClientStateRecord<GfxDepthState, DeviceDepthState> DepthStateRecord;
typedef ClientStateRecord<GfxStencilState, DeviceStencilState> StencilStateRecord;
typedef ClientStateRecord<GfxRasterState, DeviceRasterState> RasterStateRecord;

// A render surface as the client hands it out: the base fields, then the real
// device's surface.
struct ClientRenderSurface : RenderSurfaceBase
{
    RenderSurfaceBase* real;
    SInt32 aliasWord;
    SInt32 loadState; // 0 nothing pending, 1 cleared, 2 drawn into, 3 left while pending
};
enum
{
    kClientSurfaceLoadNone = 0,
    kClientSurfaceLoadCleared = 1,
    kClientSurfaceLoadDrawn = 2,
    kClientSurfaceLoadLeft = 3
};
static_assert(sizeof(ClientRenderSurface) == 56, "client surface records");

// The real device's surface behind a client surface record read from the
// command stream (null stays null).
inline RenderSurfaceBase* RealSurface(void* record)
{
    return record != nullptr ? static_cast<ClientRenderSurface*>(record)->real : nullptr;
}

// Copies the base fields (not the real pointer) of one surface onto another.
inline void CopySurfaceBaseFields(RenderSurfaceBase& to, const RenderSurfaceBase& from)
{
    to = from;
}

// A buffer handed out by the client; the real one is made by the worker.
class ThreadedBuffer : public GfxBuffer
{
public:
    explicit ThreadedBuffer(const GfxBufferDesc& desc) : GfxBuffer(desc) {}
    UInt8* stagingData = nullptr;
    UInt64 stagingOffset = 0;
    UInt64 stagingSize = 0;
    GfxBuffer* real = nullptr;
};

// The real buffer of a client buffer, null for null.
inline GfxBuffer* RealBuffer(GfxBuffer* buffer)
{
    return buffer != nullptr ? static_cast<ThreadedBuffer*>(buffer)->real : nullptr;
}

// Reads a draw's vertex-stream records, keeping the real buffers of the first
// eight (the most a draw binds); answers how many were kept.
inline int ReadRealVertexStreams(ThreadedStreamBuffer& s, UInt32 count, GfxVertexStream (&streams)[8])
{
    for (UInt32 i = 0; i < count; ++i)
    {
        const GfxCmdVertexStream v = gfx_stream::ReadRecord8<GfxCmdVertexStream>(s);
        if (i < 8)
        {
            streams[i].buffer = RealBuffer(static_cast<GfxBuffer*>(v.buffer));
            streams[i].stride = v.stride;
        }
    }
    return int(count < 8 ? count : 8);
}

// A skin-pose buffer handed out by the client.
struct ThreadedGPUSkinPoseBuffer
{
    SInt32 boneCount = 0;
    GPUSkinPoseBuffer* real = nullptr;
};

// Cells of compute objects: the real program, or the real constant-buffer id
// and its size.
struct ComputeProgramCell
{
    ComputeProgram* program = nullptr;
};
struct ComputeConstantBufferCell
{
    UInt64 id = 0;
    SInt32 size = 0;
};

// Stands for the real declaration of one channel layout; the real one is made
// by whichever thread first draws with it.
class ThreadedVertexDeclaration : public VertexDeclaration
{
public:
    explicit ThreadedVertexDeclaration(const VertexChannelsLayout& l) : layout(l) {}
    VertexDeclaration* real = nullptr;
    VertexChannelsLayout layout;
};

// The real declaration of a proxy, made from its layout on first use.
VertexDeclaration* GetRealVertexDeclaration(GfxDevice& realDevice, VertexDeclaration* proxy);

// One per process, shared by every client with a reference count. Creating a
// proxy never touches the real device, and destroying one leaves the real
// declaration to the real device's own cache.
class ThreadedVertexDeclarationCache : public VertexDeclarationCache
{
public:
    ~ThreadedVertexDeclarationCache() override { DestroyAllDeclarations(); }
    VertexDeclaration* CreateVertexDeclaration(const VertexChannelsLayout& layout) override;
    void DestroyVertexDeclaration(VertexDeclaration* declaration) override;

    // The first client creates it; the last one deletes it.
    static ThreadedVertexDeclarationCache* Acquire();
    static void Release();
    static ThreadedVertexDeclarationCache* Get();
};
