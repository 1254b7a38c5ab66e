#pragma once

#include <cstring>

#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/core/threads/ThreadedStreamBuffer.h"

// Ids of the render command stream between the device client and its worker.
// Both sides are this program; nothing of the format leaves the process.
enum GfxCommand : UInt32
{
    kGfxCmd_InvalidateState = 10001,
    kGfxCmd_SetMaxBufferedFrames = 10002,
    kGfxCmd_Clear = 10003,
    kGfxCmd_SetUserBackfaceMode = 10004,
    kGfxCmd_SetForceCullMode = 10005,
    kGfxCmd_SetInvertProjectionMatrix = 10006,
    kGfxCmd_RenderTargetBarrier = 10007,
    kGfxCmd_CreateBlendState = 10008,
    kGfxCmd_CreateDepthState = 10009,
    kGfxCmd_CreateStencilState = 10010,
    kGfxCmd_CreateRasterState = 10011,
    kGfxCmd_SetBlendState = 10012,
    kGfxCmd_SetDepthState = 10013,
    kGfxCmd_SetStencilState = 10014,
    kGfxCmd_SetRasterState = 10015,
    kGfxCmd_SetSRGBWrite = 10016,
    kGfxCmd_SetWorldMatrix = 10017,
    kGfxCmd_SetViewMatrix = 10018,
    kGfxCmd_SetProjectionMatrix = 10019,
    kGfxCmd_UpdateViewProjectionMatrix = 10020,
    kGfxCmd_SetNegativeScale = 10025,
    kGfxCmd_SetViewport = 10026,
    kGfxCmd_SetScissorRect = 10029,
    kGfxCmd_DisableScissor = 10030,
    kGfxCmd_SetTextures = 10031,
    kGfxCmd_SetTextureParams = 10032,
    kGfxCmd_SetShaderPropertiesShared = 10033,
    kGfxCmd_SetShaderPropertiesCopied = 10034,
    kGfxCmd_SetShaders = 10035,
    kGfxCmd_DestroySubProgram = 10036,
    kGfxCmd_UpdateConstantBuffer = 10037,
    kGfxCmd_SyncAllAsyncWrites = 10039,
    kGfxCmd_SyncAsyncWrite = 10040,
    kGfxCmd_BeginDynamicBatching = 10044,
    kGfxCmd_DynamicBatchMesh = 10045,
    kGfxCmd_EndDynamicBatching = 10046,
    kGfxCmd_AddBatchingStats = 10047,
    kGfxCmd_ReleaseSharedMeshData = 10048,
    kGfxCmd_ReleaseSharedTextureData = 10049,
    kGfxCmd_ReleaseAsyncCommandArg = 10050,
    kGfxCmd_CreateGPUSkinPoseBuffer = 10051,
    kGfxCmd_DeleteGPUSkinPoseBuffer = 10052,
    kGfxCmd_UpdateSkinPoseBuffer = 10053,
    kGfxCmd_SkinOnGPU = 10054,
    kGfxCmd_CreateColorRenderSurfacePlatform = 10055,
    kGfxCmd_CreateDepthRenderSurfacePlatform = 10056,
    kGfxCmd_RetainRenderSurfacePlatform = 10057,
    kGfxCmd_DestroyRenderSurfacePlatform = 10058,
    kGfxCmd_DiscardContents = 10059,
    kGfxCmd_SetRenderTargets = 10060,
    kGfxCmd_ResolveColorSurface = 10061,
    kGfxCmd_ResolveDepthIntoTexture = 10062,
    kGfxCmd_SetBackBufferColorDepthSurface = 10063,
    kGfxCmd_SetRenderTargetsMemorylessHint = 10064,
    kGfxCmd_GenerateRenderSurfaceMips = 10065,
    kGfxCmd_RegisterNativeTexture = 10066,
    kGfxCmd_UnregisterNativeTexture = 10067,
    kGfxCmd_UploadTexture2D = 10068,
    kGfxCmd_UploadTextureSubData2D = 10069,
    kGfxCmd_UploadTextureCube = 10070,
    kGfxCmd_UploadTexture3D = 10071,
    kGfxCmd_UploadTexture2DArray = 10072,
    kGfxCmd_UploadTextureCubeArray = 10073,
    kGfxCmd_DeleteTexture = 10074,
    kGfxCmd_CreateSparseTexture = 10075,
    kGfxCmd_UploadSparseTextureTile = 10076,
    kGfxCmd_CopyTexture = 10077,
    kGfxCmd_CopyTextureElement = 10078,
    kGfxCmd_CopyTextureRegion = 10079,
    kGfxCmd_BeginFrame = 10080,
    kGfxCmd_EndFrame = 10081,
    kGfxCmd_PresentFrame = 10082,
    kGfxCmd_HandleInvalidState = 10083,
    kGfxCmd_Flush = 10084,
    kGfxCmd_FinishRendering = 10085,
    kGfxCmd_InsertCPUFence = 10086,
    kGfxCmd_ImmediateVertex = 10087,
    kGfxCmd_ImmediateNormal = 10088,
    kGfxCmd_ImmediateColor = 10089,
    kGfxCmd_ImmediateTexCoordAll = 10090,
    kGfxCmd_ImmediateTexCoord = 10091,
    kGfxCmd_ImmediateBegin = 10092,
    kGfxCmd_ImmediateEnd = 10093,
    kGfxCmd_CaptureScreenshot = 10094,
    kGfxCmd_ReadbackImage = 10095,
    kGfxCmd_GrabIntoRenderTexture = 10096,
    kGfxCmd_SetActiveContext = 10097,
    kGfxCmd_ResetFrameStats = 10098,
    kGfxCmd_BeginFrameStats = 10099,
    kGfxCmd_EndFrameStats = 10100,
    kGfxCmd_SaveStats = 10101,
    kGfxCmd_RestoreStats = 10102,
    kGfxCmd_SynchronizeStats = 10103,
    kGfxCmd_SetGlobalDepthBias = 10104,
    kGfxCmd_SetWireframe = 10105,
    kGfxCmd_Quit = 10106,
    kGfxCmd_CreateBuffer = 10107,
    kGfxCmd_DeleteBuffer = 10108,
    kGfxCmd_UpdateBuffer = 10109,
    kGfxCmd_EndBufferWrite = 10110,
    kGfxCmd_DrawBuffers = 10112,
    kGfxCmd_DrawBuffersIndirect = 10113,
    kGfxCmd_DynVBOChunk = 10114,
    kGfxCmd_DynVBODraw = 10115,
    kGfxCmd_SwapDynamicVBOBuffers = 10116,
    kGfxCmd_DisplayList = 10117,
    kGfxCmd_DisplayListEnd = 10118,
    kGfxCmd_AllocRenderSurface = 10127,
    kGfxCmd_AliasRenderSurfacePlatform = 10128,
    kGfxCmd_DeallocRenderSurface = 10129,
    kGfxCmd_AcquireThreadOwnership = 10130,
    kGfxCmd_ReleaseThreadOwnership = 10131,
    kGfxCmd_InvokeNativePluginCallbacks = 10141,
    kGfxCmd_IssuePluginEvent = 10142,
    kGfxCmd_SetComputeBufferData = 10143,
    kGfxCmd_GetComputeBufferData = 10144,
    kGfxCmd_SetComputeBufferCounterValue = 10145,
    kGfxCmd_CopyComputeBufferCount = 10146,
    kGfxCmd_SetRandomWriteTargetTexture = 10147,
    kGfxCmd_SetRandomWriteTargetBuffer = 10148,
    kGfxCmd_ClearRandomWriteTargets = 10149,
    kGfxCmd_CreateComputeProgram = 10150,
    kGfxCmd_DestroyComputeProgram = 10151,
    kGfxCmd_ResolveComputeProgramResources = 10152,
    kGfxCmd_CreateComputeConstantBuffers = 10153,
    kGfxCmd_DestroyComputeConstantBuffers = 10154,
    kGfxCmd_CreateComputeBuffer = 10155,
    kGfxCmd_DestroyComputeBuffer = 10156,
    kGfxCmd_UpdateComputeConstantBuffers = 10157,
    kGfxCmd_SetComputeProgram = 10158,
    kGfxCmd_UpdateComputeResources = 10159,
    kGfxCmd_DispatchComputeProgram = 10160,
    kGfxCmd_DispatchComputeProgramIndirect = 10161,
    kGfxCmd_DrawNullGeometry = 10162,
    kGfxCmd_DrawNullGeometryIndirect = 10163,
    kGfxCmd_DrawIndexedNullGeometry = 10164,
    kGfxCmd_DrawIndexedNullGeometryIndirect = 10165,
    kGfxCmd_DestroyGpuProgram = 10167,
    kGfxCmd_SetStereoTarget = 10168,
    kGfxCmd_InvalidateActiveDepthStencil = 10169,
    kGfxCmd_SetSinglePassStereo = 10170,
    kGfxCmd_ForwardToVRModule = 10171,
    kGfxCmd_ServeProgramRequests = 10175,
    kGfxCmd_SetTextureName = 10176,
    kGfxCmd_SetRenderSurfaceName = 10177,
    kGfxCmd_SetBufferName = 10178,
    kGfxCmd_SetGpuProgramName = 10179,
    kGfxCmd_SetActiveDisplay = 10180,
    kGfxCmd_AsyncResourceUpload = 10181,
    kGfxCmd_SyncAsyncResourceUpload = 10182,

    kGfxCmd_First = 10001,
    kGfxCmd_Count = 182
};

enum
{
    // Data blocks travel in chunks this large, each followed by the marker.
    kGfxLargeBlockChunk = 4096,
    // Fixed room of the worker's per-command lists (compute buffers and
    // resources).
    kGfxMaxCommandListEntries = 16,
    // Longest object name, zero included, that travels in the stream: an item
    // must fit the ring whole, and device labels are far shorter.
    kGfxMaxStreamNameLength = 65536,
    // Nested display-list replays the worker has streams for.
    kGfxReplayDepthLimit = 4
};

// The writing and reading helpers both sides use, so the two agree on the
// placement of every item.
namespace gfx_stream
{
inline void WriteU32(ThreadedStreamBuffer& s, UInt32 v)
{
    s.WriteValueType<UInt32>(v);
}
inline void WriteI32(ThreadedStreamBuffer& s, SInt32 v)
{
    s.WriteValueType<SInt32>(v);
}
inline void WriteF32(ThreadedStreamBuffer& s, float v)
{
    s.WriteValueType<float>(v);
}
// Pointers and 64-bit values start at a multiple of 8.
inline void WritePtr(ThreadedStreamBuffer& s, const void* p)
{
    s.WriteValueType<const void*>(p);
}
inline void WriteU64(ThreadedStreamBuffer& s, UInt64 v)
{
    s.WriteValueType<UInt64>(v);
}
// A fixed record copied whole; 'aligned8' records start at a multiple of 8.
inline void WriteRecord(ThreadedStreamBuffer& s, const void* data, UInt32 size, bool aligned8)
{
    std::memcpy(s.GetWriteDataPointer(size, aligned8 ? 8 : 4), data, size);
}
template <class T> inline void WriteRecord8(ThreadedStreamBuffer& s, const T& record)
{
    static_assert(sizeof(T) % 8 == 0, "8-aligned records are whole 8-byte words");
    WriteRecord(s, &record, sizeof(T), true);
}
// A name: length with its zero, then the bytes padded to 4.
void WriteName(ThreadedStreamBuffer& s, const char* name);

inline UInt32 ReadU32(ThreadedStreamBuffer& s)
{
    return s.ReadValueType<UInt32>();
}
inline SInt32 ReadI32(ThreadedStreamBuffer& s)
{
    return s.ReadValueType<SInt32>();
}
inline float ReadF32(ThreadedStreamBuffer& s)
{
    return s.ReadValueType<float>();
}
template <class T> inline T* ReadPtr(ThreadedStreamBuffer& s)
{
    return static_cast<T*>(const_cast<void*>(s.ReadValueType<const void*>()));
}
inline UInt64 ReadU64(ThreadedStreamBuffer& s)
{
    return s.ReadValueType<UInt64>();
}
template <class T> inline T ReadRecord8(ThreadedStreamBuffer& s)
{
    T record;
    std::memcpy(&record, s.GetReadDataPointer(sizeof(T), 8), sizeof(T));
    return record;
}
template <class T> inline T ReadRecord4(ThreadedStreamBuffer& s)
{
    T record;
    std::memcpy(&record, s.GetReadDataPointer(sizeof(T), 4), sizeof(T));
    return record;
}
// Reads a name written by WriteName; points into the stream.
const char* ReadName(ThreadedStreamBuffer& s);
} // namespace gfx_stream

// Records whose layout the stream fixes.
struct GfxCmdTextureParams
{
    UInt32 texture, dimension, filter, wrap, aniso;
    float mipBias;
    UInt32 hasMips; // one byte used
    UInt32 colorSpace, shadowSampling;
};
static_assert(sizeof(GfxCmdTextureParams) == 36, "texture parameters are 36 bytes");

struct GfxCmdUploadTexture2D
{
    UInt32 texture, dimension, size, width, height, format, mipCount, uploadFlags, extra, colorSpace;
};
static_assert(sizeof(GfxCmdUploadTexture2D) == 40, "2D uploads are 40 bytes");

struct GfxCmdUploadTextureSubData2D
{
    UInt32 texture, size, mip, x, y, width, height, format, colorSpace;
};
static_assert(sizeof(GfxCmdUploadTextureSubData2D) == 36, "sub-data uploads are 36 bytes");

struct GfxCmdPresent
{
    UInt32 signal; // one byte used
    SInt32 target;
    UInt32 presentCount;
};
static_assert(sizeof(GfxCmdPresent) == 12, "presents are 12 bytes");

struct GfxCmdBufferUpdate
{
    void* buffer;
    UInt32 flags;
    UInt32 hasData;
};
static_assert(sizeof(GfxCmdBufferUpdate) == 16, "buffer updates are 16 bytes");

struct GfxCmdBufferWrite
{
    void* buffer;
    UInt64 offset;
    UInt64 size;
};
static_assert(sizeof(GfxCmdBufferWrite) == 24, "buffer writes are 24 bytes");

struct GfxCmdDrawBuffers
{
    void* indexBuffer;
    UInt32 streamCount;
    UInt32 rangeCount;
    void* declaration;
    UInt32 channelMask;
    UInt32 padding;
};
static_assert(sizeof(GfxCmdDrawBuffers) == 32, "draw records are 32 bytes");

struct GfxCmdVertexStream
{
    void* buffer;
    UInt32 stride;
    UInt32 padding;
};
static_assert(sizeof(GfxCmdVertexStream) == 16, "vertex streams are 16 bytes");
static_assert(sizeof(GfxDrawRange) == 32, "draw ranges travel whole as 32 bytes");

struct GfxCmdDynVBOChunk
{
    UInt32 stride, vertexCount, indexCount, topology;
    DynamicVBOHandle chunk;
};
static_assert(sizeof(DynamicVBOHandle) == 24, "chunks are 24 bytes");
static_assert(sizeof(GfxCmdDynVBOChunk) == 40, "chunk commands are 40 bytes");

struct GfxCmdDynVBODraw
{
    UInt32 first, second;
    void* declaration;
    DynamicVBOHandle chunk;
    UInt32 rangeCount;
    UInt32 padding;
};
static_assert(sizeof(GfxCmdDynVBODraw) == 48, "chunk draws are 48 bytes");

struct GfxCmdScreenshot
{
    UInt32 x, y, width, height;
    UInt8* destination;
    UInt8* result;
};
static_assert(sizeof(GfxCmdScreenshot) == 32, "screenshots are 32 bytes");

struct GfxCmdReadback
{
    ImageReference* image;
    UInt32 x, y, width, height, destX, destY;
    UInt8* result;
};
static_assert(sizeof(GfxCmdReadback) == 40, "read-backs are 40 bytes");

struct GfxCmdNamedObject
{
    void* object;
    UInt32 length;
    UInt32 padding;
};
static_assert(sizeof(GfxCmdNamedObject) == 16, "named objects are 16 bytes");
static_assert(sizeof(GfxRenderTargetSetup) % 8 == 0, "render-target setups travel whole");
