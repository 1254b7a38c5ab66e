#pragma once

#include <cstring>

#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/core/threads/ThreadedStreamBuffer.h"

// The commands of the render stream between the device client and its worker,
// one row each: name and id. Both sides are this program; nothing of the
// format leaves the process. A row's writer is the client code that starts
// the command with WriteCommand(kGfxCmd_<name>) (or writes the id itself)
// and then its arguments; its reader is GfxDeviceWorker::Read<name>, defined
// right after the writer, which reads the same arguments in the same order.
// The worker's dispatch is made
// from this list, so a row without a reader fails to link, and an id with no
// row is reported as not handled. Rows stay in id order.
#define GFX_COMMANDS(X)                                                                                                \
    X(InvalidateState, 10001)                                                                                          \
    X(SetMaxBufferedFrames, 10002)                                                                                     \
    X(Clear, 10003)                                                                                                    \
    X(SetUserBackfaceMode, 10004)                                                                                      \
    X(SetForceCullMode, 10005)                                                                                         \
    X(SetInvertProjectionMatrix, 10006)                                                                                \
    X(RenderTargetBarrier, 10007)                                                                                      \
    X(CreateBlendState, 10008)                                                                                         \
    X(CreateDepthState, 10009)                                                                                         \
    X(CreateStencilState, 10010)                                                                                       \
    X(CreateRasterState, 10011)                                                                                        \
    X(SetBlendState, 10012)                                                                                            \
    X(SetDepthState, 10013)                                                                                            \
    X(SetStencilState, 10014)                                                                                          \
    X(SetRasterState, 10015)                                                                                           \
    X(SetSRGBWrite, 10016)                                                                                             \
    X(SetWorldMatrix, 10017)                                                                                           \
    X(SetViewMatrix, 10018)                                                                                            \
    X(SetProjectionMatrix, 10019)                                                                                      \
    X(UpdateViewProjectionMatrix, 10020)                                                                               \
    X(SetNegativeScale, 10025)                                                                                         \
    X(SetViewport, 10026)                                                                                              \
    X(SetScissorRect, 10029)                                                                                           \
    X(DisableScissor, 10030)                                                                                           \
    X(SetTextures, 10031)                                                                                              \
    X(SetTextureParams, 10032)                                                                                         \
    X(SetShaderPropertiesShared, 10033)                                                                                \
    X(SetShaderPropertiesCopied, 10034)                                                                                \
    X(SetShaders, 10035)                                                                                               \
    X(DestroySubProgram, 10036)                                                                                        \
    X(UpdateConstantBuffer, 10037)                                                                                     \
    X(SyncAllAsyncWrites, 10039)                                                                                       \
    X(SyncAsyncWrite, 10040)                                                                                           \
    X(BeginDynamicBatching, 10044)                                                                                     \
    X(DynamicBatchMesh, 10045)                                                                                         \
    X(EndDynamicBatching, 10046)                                                                                       \
    X(AddBatchingStats, 10047)                                                                                         \
    X(ReleaseSharedMeshData, 10048)                                                                                    \
    X(ReleaseSharedTextureData, 10049)                                                                                 \
    X(ReleaseAsyncCommandArg, 10050)                                                                                   \
    X(CreateGPUSkinPoseBuffer, 10051)                                                                                  \
    X(DeleteGPUSkinPoseBuffer, 10052)                                                                                  \
    X(UpdateSkinPoseBuffer, 10053)                                                                                     \
    X(SkinOnGPU, 10054)                                                                                                \
    X(CreateColorRenderSurfacePlatform, 10055)                                                                         \
    X(CreateDepthRenderSurfacePlatform, 10056)                                                                         \
    X(RetainRenderSurfacePlatform, 10057)                                                                              \
    X(DestroyRenderSurfacePlatform, 10058)                                                                             \
    X(DiscardContents, 10059)                                                                                          \
    X(SetRenderTargets, 10060)                                                                                         \
    X(ResolveColorSurface, 10061)                                                                                      \
    X(ResolveDepthIntoTexture, 10062)                                                                                  \
    X(SetBackBufferColorDepthSurface, 10063)                                                                           \
    X(SetRenderTargetsMemorylessHint, 10064)                                                                           \
    X(GenerateRenderSurfaceMips, 10065)                                                                                \
    X(RegisterNativeTexture, 10066)                                                                                    \
    X(UnregisterNativeTexture, 10067)                                                                                  \
    X(UploadTexture2D, 10068)                                                                                          \
    X(UploadTextureSubData2D, 10069)                                                                                   \
    X(UploadTextureCube, 10070)                                                                                        \
    X(UploadTexture3D, 10071)                                                                                          \
    X(UploadTexture2DArray, 10072)                                                                                     \
    X(UploadTextureCubeArray, 10073)                                                                                   \
    X(DeleteTexture, 10074)                                                                                            \
    X(CreateSparseTexture, 10075)                                                                                      \
    X(UploadSparseTextureTile, 10076)                                                                                  \
    X(CopyTexture, 10077)                                                                                              \
    X(CopyTextureElement, 10078)                                                                                       \
    X(CopyTextureRegion, 10079)                                                                                        \
    X(BeginFrame, 10080)                                                                                               \
    X(EndFrame, 10081)                                                                                                 \
    X(PresentFrame, 10082)                                                                                             \
    X(HandleInvalidState, 10083)                                                                                       \
    X(Flush, 10084)                                                                                                    \
    X(FinishRendering, 10085)                                                                                          \
    X(InsertCPUFence, 10086)                                                                                           \
    X(ImmediateVertex, 10087)                                                                                          \
    X(ImmediateNormal, 10088)                                                                                          \
    X(ImmediateColor, 10089)                                                                                           \
    X(ImmediateTexCoordAll, 10090)                                                                                     \
    X(ImmediateTexCoord, 10091)                                                                                        \
    X(ImmediateBegin, 10092)                                                                                           \
    X(ImmediateEnd, 10093)                                                                                             \
    X(CaptureScreenshot, 10094)                                                                                        \
    X(ReadbackImage, 10095)                                                                                            \
    X(GrabIntoRenderTexture, 10096)                                                                                    \
    X(SetActiveContext, 10097)                                                                                         \
    X(ResetFrameStats, 10098)                                                                                          \
    X(BeginFrameStats, 10099)                                                                                          \
    X(EndFrameStats, 10100)                                                                                            \
    X(SaveStats, 10101)                                                                                                \
    X(RestoreStats, 10102)                                                                                             \
    X(SynchronizeStats, 10103)                                                                                         \
    X(SetGlobalDepthBias, 10104)                                                                                       \
    X(SetWireframe, 10105)                                                                                             \
    X(Quit, 10106)                                                                                                     \
    X(CreateBuffer, 10107)                                                                                             \
    X(DeleteBuffer, 10108)                                                                                             \
    X(UpdateBuffer, 10109)                                                                                             \
    X(EndBufferWrite, 10110)                                                                                           \
    X(DrawBuffers, 10112)                                                                                              \
    X(DrawBuffersIndirect, 10113)                                                                                      \
    X(DynVBOChunk, 10114)                                                                                              \
    X(DynVBODraw, 10115)                                                                                               \
    X(SwapDynamicVBOBuffers, 10116)                                                                                    \
    X(DisplayList, 10117)                                                                                              \
    X(DisplayListEnd, 10118)                                                                                           \
    X(AllocRenderSurface, 10127)                                                                                       \
    X(AliasRenderSurfacePlatform, 10128)                                                                               \
    X(DeallocRenderSurface, 10129)                                                                                     \
    X(AcquireThreadOwnership, 10130)                                                                                   \
    X(ReleaseThreadOwnership, 10131)                                                                                   \
    X(InvokeNativePluginCallbacks, 10141)                                                                              \
    X(IssuePluginEvent, 10142)                                                                                         \
    X(SetComputeBufferData, 10143)                                                                                     \
    X(GetComputeBufferData, 10144)                                                                                     \
    X(SetComputeBufferCounterValue, 10145)                                                                             \
    X(CopyComputeBufferCount, 10146)                                                                                   \
    X(SetRandomWriteTargetTexture, 10147)                                                                              \
    X(SetRandomWriteTargetBuffer, 10148)                                                                               \
    X(ClearRandomWriteTargets, 10149)                                                                                  \
    X(CreateComputeProgram, 10150)                                                                                     \
    X(DestroyComputeProgram, 10151)                                                                                    \
    X(ResolveComputeProgramResources, 10152)                                                                           \
    X(CreateComputeConstantBuffers, 10153)                                                                             \
    X(DestroyComputeConstantBuffers, 10154)                                                                            \
    X(CreateComputeBuffer, 10155)                                                                                      \
    X(DestroyComputeBuffer, 10156)                                                                                     \
    X(UpdateComputeConstantBuffers, 10157)                                                                             \
    X(SetComputeProgram, 10158)                                                                                        \
    X(UpdateComputeResources, 10159)                                                                                   \
    X(DispatchComputeProgram, 10160)                                                                                   \
    X(DispatchComputeProgramIndirect, 10161)                                                                           \
    X(DrawNullGeometry, 10162)                                                                                         \
    X(DrawNullGeometryIndirect, 10163)                                                                                 \
    X(DrawIndexedNullGeometry, 10164)                                                                                  \
    X(DrawIndexedNullGeometryIndirect, 10165)                                                                          \
    X(DestroyGpuProgram, 10167)                                                                                        \
    X(SetStereoTarget, 10168)                                                                                          \
    X(InvalidateActiveDepthStencil, 10169)                                                                             \
    X(SetSinglePassStereo, 10170)                                                                                      \
    X(ForwardToVRModule, 10171)                                                                                        \
    X(ServeProgramRequests, 10175)                                                                                     \
    X(SetTextureName, 10176)                                                                                           \
    X(SetRenderSurfaceName, 10177)                                                                                     \
    X(SetBufferName, 10178)                                                                                            \
    X(SetGpuProgramName, 10179)                                                                                        \
    X(SetActiveDisplay, 10180)                                                                                         \
    X(AsyncResourceUpload, 10181)                                                                                      \
    X(SyncAsyncResourceUpload, 10182)

enum GfxCommand : UInt32
{
#define GFX_COMMAND_ID(name, id) kGfxCmd_##name = id,
    GFX_COMMANDS(GFX_COMMAND_ID)
#undef GFX_COMMAND_ID
};

namespace gfx_commands
{
#define GFX_COMMAND_VALUE(name, id) UInt32(id),
inline constexpr UInt32 kIds[] = {GFX_COMMANDS(GFX_COMMAND_VALUE)};
#undef GFX_COMMAND_VALUE

constexpr bool InIdOrder()
{
    for (size_t i = 1; i < sizeof(kIds) / sizeof(kIds[0]); ++i)
        if (kIds[i] <= kIds[i - 1])
            return false;
    return true;
}
static_assert(InIdOrder(), "command rows are in id order, each id once");
} // namespace gfx_commands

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

struct GfxCmdBeginDynamicBatching
{
    UInt32 drawChannels, availableChannels, stride, padding;
    void* declaration;
    UInt64 vertexCapacity, indexCapacity;
    UInt32 topology, padding2;
};
static_assert(sizeof(GfxCmdBeginDynamicBatching) == 48, "batch starts are 48 bytes");

// The mesh's vertex data record only passes through.
struct GfxCmdDynamicBatchMesh
{
    float matrix[16];
    alignas(8) UInt8 meshData[96];
    UInt32 firstVertex, vertexCount;
    const UInt16* indices;
    UInt32 indexCount, flagA, flagB, padding;
};
static_assert(sizeof(GfxCmdDynamicBatchMesh) == 192, "batched meshes are 192 bytes");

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
