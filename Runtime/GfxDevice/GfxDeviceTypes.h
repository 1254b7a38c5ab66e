#pragma once

#include "Runtime/Shaders/TextureDimension.h"

#include <cstdint>

#include "Runtime/core/Types.h"

// Renderer codes kept by a device; they decide which GPU program types it takes.
enum GfxRendererCode : int
{
    kGfxRendererNull = 4,
    kGfxRendererOpenGLES20 = 8,
    kGfxRendererOpenGLES3x = 11,
    kGfxRendererMetal = 16,
    kGfxRendererOpenGLCore = 17
};

enum GfxPrimitiveType : int
{
    kPrimitiveTriangles = 0,
    kPrimitiveTriangleStrip = 1,
    kPrimitiveQuads = 2,
    kPrimitiveLines = 3,
    kPrimitiveLineStrip = 4,
    kPrimitivePoints = 5
};

// Primitives drawn from n vertices or indices.
inline int GetPrimitiveCount(int n, GfxPrimitiveType type)
{
    switch (type)
    {
    case kPrimitiveTriangles:
        return n / 3;
    case kPrimitiveTriangleStrip:
        return n - 2;
    case kPrimitiveQuads:
        return (n / 4) * 2;
    case kPrimitiveLines:
        return n / 2;
    case kPrimitiveLineStrip:
        return n - 1;
    case kPrimitivePoints:
        return n;
    }
    return 0;
}

enum TextureFilterMode : int
{
    kTexFilterNearest = 0,
    kTexFilterBilinear = 1,
    kTexFilterTrilinear = 2
};

enum TextureWrapMode : int
{
    kTexWrapRepeat = 0,
    kTexWrapClamp = 1,
    kTexWrapMirror = 2,
    kTexWrapMirrorOnce = 3
};

// The engine's texture identifier.
struct TextureID
{
    UInt32 m_ID = 0;
    TextureID() = default;
    explicit TextureID(UInt32 id) : m_ID(id) {}
    bool IsValid() const { return m_ID != 0; }
    bool operator==(const TextureID& o) const { return m_ID == o.m_ID; }
};

// A render surface record; the back end's own part follows it in memory.
struct RenderSurfaceBase
{
    TextureID textureID;
    int width;
    int height;
    int depth;
    int samples;
    UInt32 flags; // kSurfaceCreateFailed marks a failed platform creation
    int dim;
    int loadStoreFlags;
    UInt8 colorSurface;
    UInt8 backBuffer;
    // One-shot load and store actions for the next selection that uses the
    // surface (0 = default); selecting consumes them.
    UInt8 loadAction;
    UInt8 storeAction;
};
enum
{
    kSurfaceCreateFailed = 0x40
};

struct RenderSurfaceHandle
{
    RenderSurfaceBase* object = nullptr;
    RenderSurfaceHandle() = default;
    explicit RenderSurfaceHandle(RenderSurfaceBase* o) : object(o) {}
    bool IsValid() const { return object != nullptr; }
};

enum
{
    kMaxSupportedRenderTargets = 8
};

struct GfxRenderTargetSetup
{
    RenderSurfaceHandle color[kMaxSupportedRenderTargets];
    RenderSurfaceHandle depth;
    int colorCount = 0;
    int mipLevel = 0;
    int cubemapFace = -1;
    int depthSlice = 0;
    UInt32 flags = 0;
    UInt8 colorLoadAction[kMaxSupportedRenderTargets] = {};
    UInt8 colorStoreAction[kMaxSupportedRenderTargets] = {};
    UInt8 depthLoadAction = 0;
    UInt8 depthStoreAction = 0;
};

struct GfxRect
{
    int x = 0, y = 0, width = 0, height = 0;
};

// Description of a device buffer: byte size, then usage and target words.
struct GfxBufferDesc
{
    UInt32 size = 0;
    int usage = 0;
    int target = 0;
};

// A device buffer: the back ends derive their own.
class GfxBuffer
{
public:
    virtual ~GfxBuffer() {}
    const GfxBufferDesc& GetDesc() const { return m_Desc; }
    UInt32 GetBufferSize() const { return m_Desc.size; }

    // Links of the device's list of live buffers.
    GfxBuffer* m_ListPrev = nullptr;
    GfxBuffer* m_ListNext = nullptr;
    bool IsInList() const { return m_ListNext != nullptr; }

protected:
    explicit GfxBuffer(const GfxBufferDesc& desc) : m_Desc(desc) {}
    GfxBufferDesc m_Desc;
};

// One vertex channel of a layout: stream, byte offset, format, dimension.
struct VertexChannelInfo
{
    UInt8 stream = 0;
    UInt8 offset = 0;
    UInt8 format = 0;
    UInt8 dimension = 0; // 0: channel absent
};

enum
{
    kShaderChannelCount = 8
};

// A vertex layout: the key of the vertex declaration cache (32 bytes).
struct VertexChannelsLayout
{
    VertexChannelInfo channels[kShaderChannelCount];
};
static_assert(sizeof(VertexChannelsLayout) == 32, "vertex layout keys are compared as 32 bytes");

class VertexDeclaration
{
public:
    virtual ~VertexDeclaration() {}
};

// Device-side state objects, one per distinct description.
// The engine's blend description: per colour target write mask, the four
// factors, two operations and a spare byte; flags bit 0: targets differ.
struct GfxBlendTargetDesc
{
    UInt8 writeMask = 15;
    UInt8 srcColor = 1, dstColor = 0, srcAlpha = 1, dstAlpha = 0;
    UInt8 colorOp = 0, alphaOp = 0;
    UInt8 unused = 0;
};
struct GfxBlendState
{
    GfxBlendTargetDesc targets[8];
    UInt32 flags = 0;
};
// The engine's stencil description (12 bytes).
struct GfxStencilFaceDesc
{
    UInt8 func = 8, passOp = 0, failOp = 0, depthFailOp = 0;
};
struct GfxStencilState
{
    UInt8 enabled = 0, readMask = 255, writeMask = 255, unused = 0;
    GfxStencilFaceDesc front, back;
};
static_assert(sizeof(GfxStencilState) == 12, "stencil descriptions are 12 bytes");
// The engine's depth description: write flag and compare code (0 disabled,
// 1 never ... 8 always).
struct GfxDepthState
{
    UInt8 depthWrite = 1;
    UInt8 depthFunc = 4;
};
// The engine's raster description: cull mode (0 off, 1 front, 2 back) and
// the two depth biases.
struct GfxRasterState
{
    int cullMode = 2;
    int depthBias = 0;
    float slopeScaledDepthBias = 0.0f;
};
struct DeviceBlendState;
struct DeviceDepthState;
struct DeviceStencilState;
struct DeviceRasterState;
// One texture binding of a draw: the unit, the engine texture and the
// sampler settings the shader asked for.
struct GfxTextureParam
{
    int textureUnit = 0;
    TextureID textureID;
    int samplerUnit = -1;
    UInt32 samplerSettings = 0;
};
// One range of a DrawBuffers call; an instance count of 0 means 1.
struct GfxDrawRange
{
    GfxPrimitiveType topology = kPrimitiveTriangles;
    UInt32 indexStart = 0;
    UInt32 indexCount = 0;
    UInt32 baseVertex = 0;
    UInt32 firstVertex = 0;
    UInt32 vertexCount = 0;
    UInt32 instanceCount = 0;
    UInt32 reserved = 0;
};
struct GfxVertexStream
{
    GfxBuffer* buffer = nullptr;
    UInt32 stride = 0;
};
class ShaderPropertySheet;
class GpuProgram;
class GpuProgramParameters;
struct GpuProgramPreparedValues;
struct SubProgram;
class DynamicVBO;
struct DynamicVBOHandle;
typedef DynamicVBOHandle DynamicVBOChunk;
struct JobFence;
struct ComputeProgram;
struct ImageReference;
struct SharedMeshData;
class SharedTextureData;
struct GPUSkinPoseBuffer;
typedef int RenderTextureFormat;
typedef int TextureFormat;
typedef int DepthBufferFormat;
typedef UInt32 ComputeBufferID;
