#pragma once

#include <cstring>

#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/core/threads/ThreadedStreamBuffer.h"

// The commands of the render stream between the device client and its worker,
// one row each: name, id and reply. Both sides are this program; nothing of
// the format leaves the process. A row's writer is the client code that
// starts the command with WriteCommand(kGfxCmd_<name>) (or writes the id
// itself) and then its arguments; its reader is GfxDeviceWorker::Read<name>,
// defined right after the writer, which reads the same arguments in the same
// order. The reply is what the worker's dispatch does after the reader; the
// writer's ending must fit it:
//   None         the worker gives nothing back; the room returns with the
//                next command that publishes (or every 128 commands). The
//                writer neither submits nor waits.
//   Publish      the worker gives the read room back at once. A writer that
//                submits needs this (it may want the room next); one that
//                does not loses nothing by it.
//   Acknowledge  the worker publishes and signals the acknowledge semaphore;
//                the writer submits and waits for it (a result written
//                through a pointer, the device handed over), and a writer
//                that waits has this row. A replayed display list signals
//                nothing: its writer was recording.
// Readers write no reply of their own. The worker's dispatch is made from
// this list, so a row without a reader fails to link, and an id with no row
// is reported as not handled. Rows stay in id order.
#define GFX_COMMANDS(X)                                                                                                \
    X(InvalidateState, 10001, None)                                                                                    \
    X(SetMaxBufferedFrames, 10002, None)                                                                               \
    X(Clear, 10003, Publish)                                                                                           \
    X(SetUserBackfaceMode, 10004, None)                                                                                \
    X(SetForceCullMode, 10005, None)                                                                                   \
    X(SetInvertProjectionMatrix, 10006, None)                                                                          \
    X(RenderTargetBarrier, 10007, None)                                                                                \
    X(CreateBlendState, 10008, Publish)                                                                                \
    X(CreateDepthState, 10009, Publish)                                                                                \
    X(CreateStencilState, 10010, Publish)                                                                              \
    X(CreateRasterState, 10011, Publish)                                                                               \
    X(SetBlendState, 10012, None)                                                                                      \
    X(SetDepthState, 10013, None)                                                                                      \
    X(SetStencilState, 10014, None)                                                                                    \
    X(SetRasterState, 10015, None)                                                                                     \
    X(SetSRGBWrite, 10016, None)                                                                                       \
    X(SetWorldMatrix, 10017, None)                                                                                     \
    X(SetViewMatrix, 10018, None)                                                                                      \
    X(SetProjectionMatrix, 10019, None)                                                                                \
    X(UpdateViewProjectionMatrix, 10020, None)                                                                         \
    X(SetNegativeScale, 10025, None)                                                                                   \
    X(SetViewport, 10026, None)                                                                                        \
    X(SetScissorRect, 10029, None)                                                                                     \
    X(DisableScissor, 10030, None)                                                                                     \
    X(SetTextures, 10031, None)                                                                                        \
    X(SetTextureParams, 10032, Publish)                                                                                \
    X(SetShaderPropertiesShared, 10033, None)                                                                          \
    X(SetShaderPropertiesCopied, 10034, None)                                                                          \
    X(SetShaders, 10035, Publish)                                                                                      \
    X(DestroySubProgram, 10036, None)                                                                                  \
    X(UpdateConstantBuffer, 10037, Publish)                                                                            \
    X(SyncAllAsyncWrites, 10039, Publish)                                                                              \
    X(SyncAsyncWrite, 10040, None)                                                                                     \
    X(BeginDynamicBatching, 10044, None)                                                                               \
    X(DynamicBatchMesh, 10045, Publish)                                                                                \
    X(EndDynamicBatching, 10046, Publish)                                                                              \
    X(AddBatchingStats, 10047, None)                                                                                   \
    X(ReleaseSharedMeshData, 10048, None)                                                                              \
    X(ReleaseSharedTextureData, 10049, None)                                                                           \
    X(ReleaseAsyncCommandArg, 10050, None)                                                                             \
    X(CreateGPUSkinPoseBuffer, 10051, Publish)                                                                         \
    X(DeleteGPUSkinPoseBuffer, 10052, Publish)                                                                         \
    X(UpdateSkinPoseBuffer, 10053, Publish)                                                                            \
    X(SkinOnGPU, 10054, Publish)                                                                                       \
    X(CreateColorRenderSurfacePlatform, 10055, Publish)                                                                \
    X(CreateDepthRenderSurfacePlatform, 10056, Publish)                                                                \
    X(RetainRenderSurfacePlatform, 10057, Publish)                                                                     \
    X(DestroyRenderSurfacePlatform, 10058, Publish)                                                                    \
    X(DiscardContents, 10059, Publish)                                                                                 \
    X(SetRenderTargets, 10060, Publish)                                                                                \
    X(ResolveColorSurface, 10061, Publish)                                                                             \
    X(ResolveDepthIntoTexture, 10062, Publish)                                                                         \
    X(SetBackBufferColorDepthSurface, 10063, Publish)                                                                  \
    X(SetRenderTargetsMemorylessHint, 10064, Publish)                                                                  \
    X(GenerateRenderSurfaceMips, 10065, Publish)                                                                       \
    X(RegisterNativeTexture, 10066, Publish)                                                                           \
    X(UnregisterNativeTexture, 10067, Publish)                                                                         \
    X(UploadTexture2D, 10068, Publish)                                                                                 \
    X(UploadTextureSubData2D, 10069, Publish)                                                                          \
    X(UploadTextureCube, 10070, Publish)                                                                               \
    X(UploadTexture3D, 10071, Publish)                                                                                 \
    X(UploadTexture2DArray, 10072, Publish)                                                                            \
    X(UploadTextureCubeArray, 10073, Publish)                                                                          \
    X(DeleteTexture, 10074, Publish)                                                                                   \
    X(CreateSparseTexture, 10075, Acknowledge)                                                                         \
    X(UploadSparseTextureTile, 10076, Publish)                                                                         \
    X(CopyTexture, 10077, Publish)                                                                                     \
    X(CopyTextureElement, 10078, Publish)                                                                              \
    X(CopyTextureRegion, 10079, Publish)                                                                               \
    X(BeginFrame, 10080, None)                                                                                         \
    X(EndFrame, 10081, None)                                                                                           \
    X(PresentFrame, 10082, Publish)                                                                                    \
    X(HandleInvalidState, 10083, Acknowledge)                                                                          \
    X(Flush, 10084, Publish)                                                                                           \
    X(FinishRendering, 10085, Acknowledge)                                                                             \
    X(InsertCPUFence, 10086, Publish)                                                                                  \
    X(ImmediateVertex, 10087, Publish)                                                                                 \
    X(ImmediateNormal, 10088, Publish)                                                                                 \
    X(ImmediateColor, 10089, Publish)                                                                                  \
    X(ImmediateTexCoordAll, 10090, Publish)                                                                            \
    X(ImmediateTexCoord, 10091, Publish)                                                                               \
    X(ImmediateBegin, 10092, Publish)                                                                                  \
    X(ImmediateEnd, 10093, Publish)                                                                                    \
    X(CaptureScreenshot, 10094, Acknowledge)                                                                           \
    X(ReadbackImage, 10095, Acknowledge)                                                                               \
    X(GrabIntoRenderTexture, 10096, Publish)                                                                           \
    X(SetActiveContext, 10097, Acknowledge)                                                                            \
    X(ResetFrameStats, 10098, None)                                                                                    \
    X(BeginFrameStats, 10099, None)                                                                                    \
    X(EndFrameStats, 10100, None)                                                                                      \
    X(SaveStats, 10101, None)                                                                                          \
    X(RestoreStats, 10102, None)                                                                                       \
    X(SynchronizeStats, 10103, None)                                                                                   \
    X(SetGlobalDepthBias, 10104, Publish)                                                                              \
    X(SetWireframe, 10105, None)                                                                                       \
    X(Quit, 10106, Acknowledge)                                                                                        \
    X(CreateBuffer, 10107, Publish)                                                                                    \
    X(DeleteBuffer, 10108, Publish)                                                                                    \
    X(UpdateBuffer, 10109, Publish)                                                                                    \
    X(EndBufferWrite, 10110, Publish)                                                                                  \
    X(DrawBuffers, 10112, Publish)                                                                                     \
    X(DrawBuffersIndirect, 10113, Publish)                                                                             \
    X(DynVBOChunk, 10114, Publish)                                                                                     \
    X(DynVBODraw, 10115, Publish)                                                                                      \
    X(SwapDynamicVBOBuffers, 10116, Publish)                                                                           \
    X(DisplayList, 10117, None)                                                                                        \
    X(DisplayListEnd, 10118, None)                                                                                     \
    X(AllocRenderSurface, 10127, Publish)                                                                              \
    X(AliasRenderSurfacePlatform, 10128, Publish)                                                                      \
    X(DeallocRenderSurface, 10129, Publish)                                                                            \
    X(AcquireThreadOwnership, 10130, Acknowledge)                                                                      \
    X(ReleaseThreadOwnership, 10131, Acknowledge)                                                                      \
    X(InvokeNativePluginCallbacks, 10141, None)                                                                        \
    X(IssuePluginEvent, 10142, None)                                                                                   \
    X(SetComputeBufferData, 10143, None)                                                                               \
    X(GetComputeBufferData, 10144, Acknowledge)                                                                        \
    X(SetComputeBufferCounterValue, 10145, None)                                                                       \
    X(CopyComputeBufferCount, 10146, None)                                                                             \
    X(SetRandomWriteTargetTexture, 10147, None)                                                                        \
    X(SetRandomWriteTargetBuffer, 10148, None)                                                                         \
    X(ClearRandomWriteTargets, 10149, None)                                                                            \
    X(CreateComputeProgram, 10150, None)                                                                               \
    X(DestroyComputeProgram, 10151, None)                                                                              \
    X(ResolveComputeProgramResources, 10152, Acknowledge)                                                              \
    X(CreateComputeConstantBuffers, 10153, Publish)                                                                    \
    X(DestroyComputeConstantBuffers, 10154, Publish)                                                                   \
    X(CreateComputeBuffer, 10155, None)                                                                                \
    X(DestroyComputeBuffer, 10156, None)                                                                               \
    X(UpdateComputeConstantBuffers, 10157, None)                                                                       \
    X(SetComputeProgram, 10158, None)                                                                                  \
    X(UpdateComputeResources, 10159, Publish)                                                                          \
    X(DispatchComputeProgram, 10160, None)                                                                             \
    X(DispatchComputeProgramIndirect, 10161, None)                                                                     \
    X(DrawNullGeometry, 10162, None)                                                                                   \
    X(DrawNullGeometryIndirect, 10163, None)                                                                           \
    X(DrawIndexedNullGeometry, 10164, None)                                                                            \
    X(DrawIndexedNullGeometryIndirect, 10165, None)                                                                    \
    X(DestroyGpuProgram, 10167, None)                                                                                  \
    X(SetStereoTarget, 10168, None)                                                                                    \
    X(InvalidateActiveDepthStencil, 10169, None)                                                                       \
    X(SetSinglePassStereo, 10170, None)                                                                                \
    X(ForwardToVRModule, 10171, None)                                                                                  \
    X(ServeProgramRequests, 10175, None)                                                                               \
    X(SetTextureName, 10176, None)                                                                                     \
    X(SetRenderSurfaceName, 10177, None)                                                                               \
    X(SetBufferName, 10178, None)                                                                                      \
    X(SetGpuProgramName, 10179, None)                                                                                  \
    X(SetActiveDisplay, 10180, Publish)                                                                                \
    X(AsyncResourceUpload, 10181, Publish)                                                                             \
    X(SyncAsyncResourceUpload, 10182, Publish)

enum GfxCommand : UInt32
{
#define GFX_COMMAND_ID(name, id, reply) kGfxCmd_##name = id,
    GFX_COMMANDS(GFX_COMMAND_ID)
#undef GFX_COMMAND_ID
};

namespace gfx_commands
{
#define GFX_COMMAND_VALUE(name, id, reply) UInt32(id),
inline constexpr UInt32 kIds[] = {GFX_COMMANDS(GFX_COMMAND_VALUE)};
#undef GFX_COMMAND_VALUE

enum Reply : UInt8
{
    None,
    Publish,
    Acknowledge
};
#define GFX_COMMAND_REPLY(name, id, reply) reply,
inline constexpr Reply kReplies[] = {GFX_COMMANDS(GFX_COMMAND_REPLY)};
#undef GFX_COMMAND_REPLY
inline constexpr UInt32 kRowCount = UInt32(sizeof(kIds) / sizeof(kIds[0]));
inline constexpr UInt32 kFirstId = kIds[0];
inline constexpr UInt32 kLastId = kIds[kRowCount - 1];

// The row of an id, or kRowCount for an id without one.
constexpr UInt32 RowOf(UInt32 id)
{
    UInt32 low = 0, high = kRowCount;
    while (low < high)
    {
        const UInt32 middle = (low + high) / 2;
        if (kIds[middle] < id)
            low = middle + 1;
        else
            high = middle;
    }
    return low < kRowCount && kIds[low] == id ? low : kRowCount;
}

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
