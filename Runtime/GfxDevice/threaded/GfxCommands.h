#pragma once

#include <cstring>

#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/core/threads/ThreadedStreamBuffer.h"

// The commands of the render stream between the device client and its worker,
// one row each: name, id, reply, writer, recording and route. Both sides are
// this program; nothing of the format leaves the process. A row's writer is
// the client code that opens GfxDeviceClient::Command<kGfxCmd_<name>> and then
// writes its arguments; its reader is GfxDeviceWorker::Read<name>, defined
// right after the writer, which reads the same arguments in the same order.
// The writer takes everything but its arguments from the row (README.md):
//
// reply: what the worker's dispatch does after the reader.
//   None         the worker gives nothing back; the room returns with the
//                next command that publishes (or every 128 commands).
//   Publish      the worker gives the read room back at once.
//   Acknowledge  the worker publishes and signals the acknowledge semaphore.
//                A replayed display list signals nothing.
// writer: how the command ends when written.
//   Writes       neither submitted nor waited for: it goes with the next
//                submit.
//   Submits      published at once; the row publishes too, since the writer
//                may want the room next.
//   Waits        published, then waited for: the row acknowledges (a result
//                written through a pointer, the device handed over) and its
//                route is Live, since nothing acknowledges a recorded command.
//   Unwritten    the client never writes it; the worker still performs it.
// recording: what a display-list recording that meets the command becomes.
//   Replays      the list may be kept and replayed again and again.
//   Once         the command creates or frees an object behind a record, hands
//                over a reference or points at the caller's memory, which a
//                replay would do again: the recording takes effect once and
//                yields no list, whether the command was written into it or
//                went to the device at once.
// route: where the writer sends the command instead of calling the device.
//   Serializing  into the current stream (a recording's while one is open)
//                whenever the client serializes.
//   Threaded     into the current stream whenever a render thread runs, also
//                while recording or owning the device; without one the device
//                is called, even while recording.
//   Either       into the current stream unless the device is called directly
//                and nothing records.
//   Live         into the live stream, never into a recording, while a render
//                thread owns the device; otherwise the device answers at once.
// The worker's dispatch is made from this list, so a row without a reader
// fails to link, and an id with no row is reported as not handled. Rows stay
// in id order.
#define GFX_COMMANDS(X)                                                                                                \
    X(InvalidateState, 10001, None, Writes, Replays, Serializing)                                                      \
    X(SetMaxBufferedFrames, 10002, None, Writes, Replays, Serializing)                                                 \
    X(Clear, 10003, Publish, Submits, Replays, Serializing)                                                            \
    X(SetUserBackfaceMode, 10004, None, Writes, Replays, Serializing)                                                  \
    X(SetForceCullMode, 10005, None, Writes, Replays, Serializing)                                                     \
    X(SetInvertProjectionMatrix, 10006, None, Writes, Replays, Serializing)                                            \
    X(RenderTargetBarrier, 10007, None, Writes, Replays, Serializing)                                                  \
    X(CreateBlendState, 10008, Publish, Submits, Once, Serializing)                                                    \
    X(CreateDepthState, 10009, Publish, Submits, Once, Serializing)                                                    \
    X(CreateStencilState, 10010, Publish, Submits, Once, Serializing)                                                  \
    X(CreateRasterState, 10011, Publish, Submits, Once, Serializing)                                                   \
    X(SetBlendState, 10012, None, Writes, Replays, Serializing)                                                        \
    X(SetDepthState, 10013, None, Writes, Replays, Serializing)                                                        \
    X(SetStencilState, 10014, None, Writes, Replays, Serializing)                                                      \
    X(SetRasterState, 10015, None, Writes, Replays, Serializing)                                                       \
    X(SetSRGBWrite, 10016, None, Writes, Replays, Serializing)                                                         \
    X(SetWorldMatrix, 10017, None, Writes, Replays, Serializing)                                                       \
    X(SetViewMatrix, 10018, None, Writes, Replays, Serializing)                                                        \
    X(SetProjectionMatrix, 10019, None, Writes, Replays, Serializing)                                                  \
    X(UpdateViewProjectionMatrix, 10020, None, Writes, Replays, Serializing)                                           \
    X(SetNegativeScale, 10025, None, Writes, Replays, Serializing)                                                     \
    X(SetViewport, 10026, None, Writes, Replays, Serializing)                                                          \
    X(SetScissorRect, 10029, None, Writes, Replays, Serializing)                                                       \
    X(DisableScissor, 10030, None, Writes, Replays, Serializing)                                                       \
    X(SetTextures, 10031, None, Writes, Replays, Serializing)                                                          \
    X(SetTextureParams, 10032, Publish, Submits, Replays, Either)                                                      \
    X(SetShaderPropertiesShared, 10033, None, Writes, Replays, Serializing)                                            \
    X(SetShaderPropertiesCopied, 10034, None, Writes, Once, Serializing)                                               \
    X(SetShaders, 10035, Publish, Submits, Replays, Serializing)                                                       \
    X(DestroySubProgram, 10036, None, Writes, Once, Serializing)                                                       \
    X(UpdateConstantBuffer, 10037, Publish, Submits, Replays, Serializing)                                             \
    X(SyncAllAsyncWrites, 10039, Publish, Submits, Replays, Threaded)                                                  \
    X(SyncAsyncWrite, 10040, None, Writes, Replays, Threaded)                                                          \
    X(BeginDynamicBatching, 10044, None, Unwritten, Replays, Threaded)                                                 \
    X(DynamicBatchMesh, 10045, Publish, Unwritten, Replays, Threaded)                                                  \
    X(EndDynamicBatching, 10046, Publish, Unwritten, Replays, Threaded)                                                \
    X(AddBatchingStats, 10047, None, Writes, Replays, Threaded)                                                        \
    X(ReleaseSharedMeshData, 10048, None, Writes, Once, Threaded)                                                      \
    X(ReleaseSharedTextureData, 10049, None, Writes, Once, Threaded)                                                   \
    X(ReleaseAsyncCommandArg, 10050, None, Writes, Once, Threaded)                                                     \
    X(CreateGPUSkinPoseBuffer, 10051, Publish, Submits, Once, Threaded)                                                \
    X(DeleteGPUSkinPoseBuffer, 10052, Publish, Submits, Once, Threaded)                                                \
    X(UpdateSkinPoseBuffer, 10053, Publish, Submits, Once, Threaded)                                                   \
    X(SkinOnGPU, 10054, Publish, Submits, Replays, Threaded)                                                           \
    X(CreateColorRenderSurfacePlatform, 10055, Publish, Submits, Once, Serializing)                                    \
    X(CreateDepthRenderSurfacePlatform, 10056, Publish, Submits, Once, Serializing)                                    \
    X(RetainRenderSurfacePlatform, 10057, Publish, Submits, Once, Serializing)                                      \
    X(DestroyRenderSurfacePlatform, 10058, Publish, Submits, Once, Serializing)                                        \
    X(DiscardContents, 10059, Publish, Submits, Replays, Serializing)                                                  \
    X(SetRenderTargets, 10060, Publish, Submits, Replays, Serializing)                                                 \
    X(ResolveColorSurface, 10061, Publish, Submits, Replays, Serializing)                                              \
    X(ResolveDepthIntoTexture, 10062, Publish, Submits, Replays, Serializing)                                          \
    X(SetBackBufferColorDepthSurface, 10063, Publish, Submits, Replays, Serializing)                                   \
    X(SetRenderTargetsMemorylessHint, 10064, Publish, Submits, Replays, Serializing)                                   \
    X(GenerateRenderSurfaceMips, 10065, Publish, Submits, Replays, Serializing)                                        \
    X(RegisterNativeTexture, 10066, Publish, Submits, Replays, Serializing)                                            \
    X(UnregisterNativeTexture, 10067, Publish, Submits, Replays, Serializing)                                          \
    X(UploadTexture2D, 10068, Publish, Submits, Once, Either)                                                          \
    X(UploadTextureSubData2D, 10069, Publish, Submits, Once, Either)                                                   \
    X(UploadTextureCube, 10070, Publish, Submits, Once, Either)                                                        \
    X(UploadTexture3D, 10071, Publish, Submits, Once, Either)                                                          \
    X(UploadTexture2DArray, 10072, Publish, Submits, Once, Either)                                                     \
    X(UploadTextureCubeArray, 10073, Publish, Submits, Once, Either)                                                   \
    X(DeleteTexture, 10074, Publish, Submits, Once, Serializing)                                                       \
    X(CreateSparseTexture, 10075, Acknowledge, Waits, Once, Live)                                                      \
    X(UploadSparseTextureTile, 10076, Publish, Submits, Once, Serializing)                                             \
    X(CopyTexture, 10077, Publish, Submits, Once, Either)                                                              \
    X(CopyTextureElement, 10078, Publish, Submits, Once, Either)                                                       \
    X(CopyTextureRegion, 10079, Publish, Submits, Once, Either)                                                        \
    X(BeginFrame, 10080, None, Writes, Replays, Serializing)                                                           \
    X(EndFrame, 10081, None, Writes, Replays, Serializing)                                                             \
    X(PresentFrame, 10082, Publish, Submits, Once, Serializing)                                                        \
    X(HandleInvalidState, 10083, Acknowledge, Unwritten, Replays, Threaded)                                            \
    X(Flush, 10084, Publish, Submits, Replays, Serializing)                                                            \
    X(FinishRendering, 10085, Acknowledge, Waits, Replays, Live)                                                       \
    X(InsertCPUFence, 10086, Publish, Submits, Once, Threaded)                                                         \
    X(ImmediateVertex, 10087, Publish, Submits, Replays, Serializing)                                                  \
    X(ImmediateNormal, 10088, Publish, Writes, Replays, Serializing)                                                   \
    X(ImmediateColor, 10089, Publish, Writes, Replays, Serializing)                                                    \
    X(ImmediateTexCoordAll, 10090, Publish, Writes, Replays, Serializing)                                              \
    X(ImmediateTexCoord, 10091, Publish, Writes, Replays, Serializing)                                                 \
    X(ImmediateBegin, 10092, Publish, Submits, Replays, Serializing)                                                   \
    X(ImmediateEnd, 10093, Publish, Submits, Replays, Serializing)                                                     \
    X(CaptureScreenshot, 10094, Acknowledge, Waits, Replays, Live)                                                     \
    X(ReadbackImage, 10095, Acknowledge, Waits, Replays, Live)                                                         \
    X(GrabIntoRenderTexture, 10096, Publish, Submits, Replays, Serializing)                                            \
    X(SetActiveContext, 10097, Acknowledge, Waits, Replays, Live)                                                      \
    X(ResetFrameStats, 10098, None, Writes, Replays, Serializing)                                                      \
    X(BeginFrameStats, 10099, None, Writes, Replays, Serializing)                                                      \
    X(EndFrameStats, 10100, None, Writes, Replays, Serializing)                                                        \
    X(SaveStats, 10101, None, Writes, Replays, Serializing)                                                            \
    X(RestoreStats, 10102, None, Writes, Replays, Serializing)                                                         \
    X(SynchronizeStats, 10103, None, Writes, Replays, Threaded)                                                        \
    X(SetGlobalDepthBias, 10104, Publish, Writes, Replays, Serializing)                                                \
    X(SetWireframe, 10105, None, Writes, Replays, Serializing)                                                         \
    X(Quit, 10106, Acknowledge, Waits, Replays, Live)                                                                  \
    X(CreateBuffer, 10107, Publish, Submits, Once, Serializing)                                                        \
    X(DeleteBuffer, 10108, Publish, Submits, Once, Serializing)                                                        \
    X(UpdateBuffer, 10109, Publish, Submits, Replays, Serializing)                                                     \
    X(EndBufferWrite, 10110, Publish, Submits, Replays, Serializing)                                                   \
    X(DrawBuffers, 10112, Publish, Submits, Replays, Threaded)                                                         \
    X(DrawBuffersIndirect, 10113, Publish, Submits, Replays, Threaded)                                                 \
    X(DynVBOChunk, 10114, Publish, Submits, Replays, Serializing)                                                      \
    X(DynVBODraw, 10115, Publish, Submits, Replays, Serializing)                                                       \
    X(SwapDynamicVBOBuffers, 10116, Publish, Submits, Replays, Threaded)                                               \
    X(DisplayList, 10117, Publish, Submits, Replays, Serializing)                                                      \
    X(DisplayListEnd, 10118, None, Writes, Replays, Serializing)                                                       \
    X(AllocRenderSurface, 10127, Publish, Writes, Once, Serializing)                                                   \
    X(AliasRenderSurfacePlatform, 10128, Publish, Submits, Replays, Serializing)                                       \
    X(DeallocRenderSurface, 10129, Publish, Submits, Once, Serializing)                                                \
    X(AcquireThreadOwnership, 10130, Acknowledge, Waits, Replays, Live)                                                \
    X(ReleaseThreadOwnership, 10131, Acknowledge, Waits, Replays, Live)                                                \
    X(InvokeNativePluginCallbacks, 10141, None, Writes, Replays, Serializing)                                          \
    X(IssuePluginEvent, 10142, None, Writes, Replays, Serializing)                                                     \
    X(SetComputeBufferData, 10143, None, Writes, Once, Serializing)                                                    \
    X(GetComputeBufferData, 10144, Acknowledge, Waits, Replays, Live)                                                  \
    X(SetComputeBufferCounterValue, 10145, None, Writes, Replays, Serializing)                                         \
    X(CopyComputeBufferCount, 10146, None, Writes, Replays, Serializing)                                               \
    X(SetRandomWriteTargetTexture, 10147, None, Writes, Replays, Serializing)                                          \
    X(SetRandomWriteTargetBuffer, 10148, None, Writes, Replays, Serializing)                                           \
    X(ClearRandomWriteTargets, 10149, None, Writes, Replays, Serializing)                                              \
    X(CreateComputeProgram, 10150, None, Writes, Once, Serializing)                                                    \
    X(DestroyComputeProgram, 10151, None, Writes, Once, Serializing)                                                   \
    X(ResolveComputeProgramResources, 10152, Acknowledge, Waits, Replays, Live)                                        \
    X(CreateComputeConstantBuffers, 10153, Publish, Submits, Once, Serializing)                                        \
    X(DestroyComputeConstantBuffers, 10154, Publish, Submits, Once, Serializing)                                       \
    X(CreateComputeBuffer, 10155, None, Writes, Once, Serializing)                                                     \
    X(DestroyComputeBuffer, 10156, None, Writes, Once, Serializing)                                                    \
    X(UpdateComputeConstantBuffers, 10157, None, Writes, Replays, Serializing)                                         \
    X(SetComputeProgram, 10158, None, Writes, Replays, Serializing)                                                    \
    X(UpdateComputeResources, 10159, Publish, Submits, Replays, Serializing)                                           \
    X(DispatchComputeProgram, 10160, None, Writes, Replays, Serializing)                                               \
    X(DispatchComputeProgramIndirect, 10161, None, Writes, Replays, Serializing)                                       \
    X(DrawNullGeometry, 10162, None, Writes, Replays, Serializing)                                                     \
    X(DrawNullGeometryIndirect, 10163, None, Writes, Replays, Serializing)                                             \
    X(DrawIndexedNullGeometry, 10164, None, Writes, Replays, Serializing)                                              \
    X(DrawIndexedNullGeometryIndirect, 10165, None, Writes, Replays, Serializing)                                      \
    X(DestroyGpuProgram, 10167, None, Writes, Once, Threaded)                                                          \
    X(SetStereoTarget, 10168, None, Writes, Replays, Serializing)                                                      \
    X(InvalidateActiveDepthStencil, 10169, None, Writes, Replays, Serializing)                                         \
    X(SetSinglePassStereo, 10170, None, Writes, Replays, Serializing)                                                  \
    X(ForwardToVRModule, 10171, None, Writes, Replays, Serializing)                                                    \
    X(ServeProgramRequests, 10175, Publish, Submits, Replays, Live)                                                    \
    X(SetTextureName, 10176, None, Writes, Once, Serializing)                                                          \
    X(SetRenderSurfaceName, 10177, None, Writes, Once, Serializing)                                                    \
    X(SetBufferName, 10178, None, Writes, Once, Serializing)                                                           \
    X(SetGpuProgramName, 10179, None, Writes, Once, Serializing)                                                       \
    X(SetActiveDisplay, 10180, Publish, Submits, Replays, Serializing)                                                 \
    X(AsyncResourceUpload, 10181, Publish, Submits, Replays, Serializing)                                              \
    X(SyncAsyncResourceUpload, 10182, Publish, Submits, Once, Serializing)

enum GfxCommand : UInt32
{
#define GFX_COMMAND_ID(name, id, reply, writer, recording, route) kGfxCmd_##name = id,
    GFX_COMMANDS(GFX_COMMAND_ID)
#undef GFX_COMMAND_ID
};

namespace gfx_commands
{
enum Reply : UInt8
{
    None,
    Publish,
    Acknowledge
};
// Numbered as the replies they need at least.
enum Writer : UInt8
{
    Writes,
    Submits,
    Waits,
    Unwritten
};
enum Recording : UInt8
{
    Replays,
    Once
};
enum Route : UInt8
{
    Serializing,
    Threaded,
    Either,
    Live
};
struct Row
{
    UInt32 id;
    Reply reply;
    Writer writer;
    Recording recording;
    Route route;
};
#define GFX_COMMAND_ROW(name, id, reply, writer, recording, route) Row{UInt32(id), reply, writer, recording, route},
inline constexpr Row kRows[] = {GFX_COMMANDS(GFX_COMMAND_ROW)};
#undef GFX_COMMAND_ROW
inline constexpr UInt32 kRowCount = UInt32(sizeof(kRows) / sizeof(kRows[0]));
inline constexpr UInt32 kFirstId = kRows[0].id;
inline constexpr UInt32 kLastId = kRows[kRowCount - 1].id;

// The row of an id, or kRowCount for an id without one.
constexpr UInt32 RowOf(UInt32 id)
{
    UInt32 low = 0, high = kRowCount;
    while (low < high)
    {
        const UInt32 middle = (low + high) / 2;
        if (kRows[middle].id < id)
            low = middle + 1;
        else
            high = middle;
    }
    return low < kRowCount && kRows[low].id == id ? low : kRowCount;
}

constexpr bool InIdOrder()
{
    for (UInt32 i = 1; i < kRowCount; ++i)
        if (kRows[i].id <= kRows[i - 1].id)
            return false;
    return true;
}
static_assert(InIdOrder(), "command rows are in id order, each id once");

// The writer's ending must fit the worker's reply: a wait is answered only by
// an acknowledging row and only on the live stream, and a submitting writer
// gets its room back at once.
constexpr bool EndingsFitReplies()
{
    for (const Row& row : kRows)
    {
        if ((row.writer == Waits) != (row.reply == Acknowledge) && row.writer != Unwritten)
            return false;
        if (row.writer == Waits && row.route != Live)
            return false;
        if (row.writer == Submits && row.reply != Publish)
            return false;
    }
    return true;
}
static_assert(EndingsFitReplies(), "every writer's ending fits its row's reply");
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
