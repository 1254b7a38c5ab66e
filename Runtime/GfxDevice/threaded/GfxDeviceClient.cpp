/*
 * Carries graphics device calls from the calling thread to a worker that owns the real device. A
 * queued client method makes a Command; if that tests false the call goes straight to the real
 * device with client records swapped for real objects, otherwise its arguments go into a byte
 * stream, and the matching Read method of the worker takes them out in the same order and type.
 * Resources are handed out as client records whose real pointer is filled when their create
 * command is performed, so later commands in the stream can rely on it. A second, growable stream
 * takes the same commands while a display list is recorded. Thread ownership, recording depth and
 * m_Serializing together decide which route a call takes, so they have to change in step.
 */
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"

#include <cstdio>
#include <cstring>

#include "Runtime/GfxDevice/GfxAsyncWrites.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceWorker.h"
#include "Runtime/GfxDevice/threaded/ShaderValuePatches.h"
#include "Runtime/GfxDevice/threaded/ThreadedDynamicVBO.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/memory/MemorySystem.h"

using namespace gfx_stream;

namespace gfx_device_client
{
// Orders state descriptions by their raw bytes, which gives the state maps a strict ordering
// without knowing the fields. Padding bytes take part in the comparison, so two descriptions share
// a cached record only when every byte of them matches.
template <class T> bool BytesLess(const T& a, const T& b)
{
    return std::memcmp(&a, &b, sizeof(T)) < 0;
}

// The cast is unchecked: it holds only for surfaces that began as client records from
// NewSurfaceRecord. Passing a surface of the real device here would read client fields past the
// end of the base object.
ClientRenderSurface* Surface(RenderSurfaceBase* rs)
{
    return static_cast<ClientRenderSurface*>(rs);
}

// Null passes through as null, and a record whose create command has not yet been performed also
// gives null. Callers that need a surface in each case, such as the render target code, therefore
// have to supply a fallback themselves.
RenderSurfaceBase* RealSurface(RenderSurfaceBase* rs)
{
    return rs != nullptr ? Surface(rs)->real : nullptr;
}

RenderSurfaceHandle RealHandle(RenderSurfaceHandle h)
{
    return RenderSurfaceHandle(RealSurface(h.object));
}

// Builds the record in zeroed raw memory without running a constructor, so it has to be given back
// with FreeWithLabel under the same label and not with DeleteWithLabel. Zeroing leaves real null,
// the size 0 and the load state 0; only the fields set below start with another value. A member
// that needs a constructor could not be added to ClientRenderSurface without changing this.
ClientRenderSurface* NewSurfaceRecord(bool color, MemoryLabel label)
{
    void* memory = RequireAllocation(AllocateWithLabel(sizeof(ClientRenderSurface), 16, label), "a render surface");
    std::memset(memory, 0, sizeof(ClientRenderSurface));
    ClientRenderSurface* rs = static_cast<ClientRenderSurface*>(memory);
    rs->samples = 1;
    rs->dim = 2;
    rs->colorSurface = color ? 1 : 0;
    return rs;
}

// Missing player settings count as jobs being off, so callers take the simpler path when the
// settings have not been loaded.
bool GraphicsJobsOff()
{
    PlayerSettings* settings = GetPlayerSettingsPointer();
    return settings == nullptr || !settings->graphicsJobs;
}

// The worker side.
template <class Record> const typename std::remove_pointer<decltype(Record::real)>::type* RealState(void* record)
{
    // Reads real at the moment the command is performed, not when it was queued. That is what lets
    // a caller create a state and bind it right away: by the time the bind is read, the create
    // before it in the stream has filled the field.
    return record != nullptr ? static_cast<Record*>(record)->real : nullptr;
}

// Takes the 64 bytes (16 floats of 4 bytes) that the matrix setters write with 4-byte alignment.
// Copying into a local matrix avoids asking the stream for a stricter alignment than the writer
// used.
Matrix4x4f ReadMatrix(ThreadedStreamBuffer& s)
{
    Matrix4x4f m;
    std::memcpy(m.GetPtr(), s.GetReadDataPointer(64, 4), 64);
    return m;
}
} // namespace gfx_device_client

using namespace gfx_device_client;

// Prepares a level for its next recording. EndRecording has to take the bytes, patches and flags
// it wants into the display list before calling this, since they are cleared here.
void RecordingLevel::Reset()
{
    stencilRefBits = 0;
    notReusable = shadersSet = false;
    std::memset(stageActive, 0, sizeof(stageActive));
    // Only a growable stream may be rewound. The main stream of a threaded client is a ring that
    // the worker may still be reading, and the main stream of an unthreaded client is not created
    // at all.
    if (stream != nullptr && stream->GetMode() == ThreadedStreamBuffer::kModeGrowable)
        stream->ResetGrowable();
    patches.Clear();
}

// Sets up both recording levels, the worker and the back buffer records. The real device is not
// known yet: AttachRealDevice supplies it later, and until then the back buffer records have a
// null real pointer.
GfxDeviceClient::GfxDeviceClient(MemoryLabel label, bool threaded, int creationFlags, UInt32 streamSize)
    : GfxDevice(label), m_CreationFlags(creationFlags), m_Threaded(threaded), m_Serializing(threaded),
      m_BlendStates(&BytesLess<GfxBlendState>), m_DepthStates(&BytesLess<GfxDepthState>),
      m_StencilStates(&BytesLess<GfxStencilState>), m_RasterStates(&BytesLess<GfxRasterState>)
{
    // Level 0 is the stream shared with the worker. The object exists for an unthreaded client
    // too, because the worker is given its address below, but only a threaded client gives it a
    // buffer.
    m_Levels[0].stream =
        RequireAllocation(NewWithLabel<ThreadedStreamBuffer>(kMemGfxThread), "the graphics command stream");
    if (threaded)
        m_Levels[0].stream->Create(ThreadedStreamBuffer::kModeThreaded, streamSize, label);
    m_Levels[1].stream =
        RequireAllocation(NewWithLabel<ThreadedStreamBuffer>(kMemGfxThread), "the graphics command stream");
    m_Levels[1].stream->Create(ThreadedStreamBuffer::kModeGrowable, 0, kMemGfxThread);
    m_CurrentLevel = &m_Levels[0];
    m_CurrentStream = m_Levels[0].stream;
    ResetIdentityMatrices();
    // If either bit of 0x28 is set, no worker is made. For example 0x08 or 0x20 alone is enough,
    // while 0x10 still gets one. The methods that wait on the worker therefore test m_Worker for
    // null first.
    if (!(creationFlags & 0x28))
        m_Worker = RequireAllocation(
            NewWithLabel<GfxDeviceWorker>(kMemNewDelete, int(kGfxReplayDepthLimit), m_Levels[0].stream),
            "the graphics device worker");
    // These two records stand for the back buffer for the whole life of the client. They come from
    // raw memory, so the destructor frees them without a destructor call.
    ClientRenderSurface* color = NewSurfaceRecord(true, kMemGfxThread);
    ClientRenderSurface* depth = NewSurfaceRecord(false, kMemGfxThread);
    color->backBuffer = depth->backBuffer = 1;
    m_BackBufferColor = RenderSurfaceHandle(color);
    m_BackBufferDepth = RenderSurfaceHandle(depth);
    ThreadedVertexDeclarationCache::Acquire();
}

// The order matters. Work that may still queue commands runs first, then the quit command is sent,
// then the worker goes, and only after that the streams and the records its commands could point
// to.
GfxDeviceClient::~GfxDeviceClient()
{
    if (ThreadedVertexDeclarationCache* cache = ThreadedVertexDeclarationCache::Get())
        cache->MergePendingDeclarations();
    ThreadedVertexDeclarationCache::Release();
    SyncAllAsyncWrites();
    ReleaseDynamicVBO();
    ReleaseSharedResources();
    // Quit is sent only if a real device was attached. A client whose worker thread failed to
    // start is destroyed before attaching, and no thread would be there to read the command.
    if (m_Threaded && m_RealDevice != nullptr)
    {
        Command<kGfxCmd_Quit> quit(*this, kOpenAlways);
    }
    // The worker reads the main stream until it is gone.
    GfxDeviceWorker* worker = m_Worker;
    // The member is cleared before the delete, so that a wait attempted during the worker's
    // destruction finds no worker and returns at once.
    m_Worker = nullptr;
    if (worker != nullptr)
        DeleteWithLabel(worker, kMemNewDelete);
    for (RecordingLevel& level : m_Levels)
        DeleteWithLabel(level.stream, kMemGfxThread);
    m_CurrentStream = nullptr;
    m_CurrentLevel = nullptr;
    // The maps hold plain pointers to records that CreateState made, so they are deleted here by
    // hand. Worker commands refer to these records by address, which is why this waits until the
    // worker is gone.
    for (auto& e : m_BlendStates)
        DeleteWithLabel(e.second, kMemGfxDevice);
    for (auto& e : m_DepthStates)
        DeleteWithLabel(e.second, kMemGfxDevice);
    for (auto& e : m_StencilStates)
        DeleteWithLabel(e.second, kMemGfxDevice);
    for (auto& e : m_RasterStates)
        DeleteWithLabel(e.second, kMemGfxDevice);
    FreeWithLabel(m_BackBufferColor.object, kMemGfxThread);
    FreeWithLabel(m_BackBufferDepth.object, kMemGfxThread);
}

void GfxDeviceWorker::ReadQuit(ThreadedStreamBuffer&)
{
    // Only raises the flag; the worker thread leaves its loop by itself, after the commands
    // written before this one have been performed.
    m_Quit = true;
}

// Caches what the client answers without asking the worker, and links the back buffer records to
// the device's own surfaces. Passing null detaches the device but leaves the cached values and the
// surface links as they were.
void GfxDeviceClient::AttachRealDevice(GfxThreadableDevice* real)
{
    m_RealDevice = real;
    if (real == nullptr)
        return;
    m_Renderer = real->GetRenderer();
    m_FrameResourceKey = real->GetFrameResourceKey();
    Surface(m_BackBufferColor.object)->real = real->GetBackBufferColorSurface().object;
    Surface(m_BackBufferDepth.object)->real = real->GetBackBufferDepthSurface().object;
}

void GfxDeviceClient::ResetIdentityMatrices()
{
    m_WorldMatrix.SetIdentity();
    m_ProjectionMatrix.SetIdentity();
    m_WorldViewMatrix.SetIdentity();
    m_Builtins.matrices[BuiltinShaderParamValues::kMatView].SetIdentity();
    m_Builtins.matrices[BuiltinShaderParamValues::kMatProj].SetIdentity();
    m_Builtins.matrices[BuiltinShaderParamValues::kMatViewProj].SetIdentity();
    m_WorldViewStale = false;
}

// Flushing has to come before the wait: the worker can only acknowledge a command it has been told
// about, so waiting first could block both threads. Without a worker there is nothing to wait for.
void GfxDeviceClient::WaitForAcknowledge()
{
    if (m_Worker == nullptr)
        return;
    NoteWriterEnding(gfx_commands::Acknowledge);
    m_Worker->GetAcknowledgeSemaphore().Wait();
}

// Sends a block in one of three ways: by address, in chunks, or as one copy. The size and the
// byAddress flag are not written here, so the reader has to derive the same two values from the
// command's own record, or it would continue from the wrong position in the stream.
void GfxDeviceClient::WriteDataBlock(const void* data, UInt32 size, bool byAddress)
{
    if (byAddress)
    {
        // Only the address goes into the stream, so the caller's memory has to stay valid and
        // unchanged until the worker has used it. A display list replayed later could not count on
        // that, hence the recording is marked as usable once only.
        MarkNotReusable();
        WritePtr(S(), data);
    }
    else if (m_RecordingDepth == 0 && size > S().GetMaxDirectWriteSize())
    {
        // Blocks above the direct limit go through in pieces, so they may be larger than the free
        // space in the ring, with the worker draining it meanwhile. A recording has no such reader
        // while it is being made, so it takes the copy below whatever the size.
        S().WriteStreamingData(data, size, 4, kGfxLargeBlockChunk);
    }
    else
    {
        Submit();
        // A size of 0 writes nothing, and data may then be null, since memcpy is not reached.
        if (size > 0)
            std::memcpy(S().GetWriteDataPointer(size, 4), data, size);
    }
}

// ---------------------------------------------------------------- state

void GfxDeviceClient::InvalidateState()
{
    GfxDevice::InvalidateState();
    ResetIdentityMatrices();
    Command<kGfxCmd_InvalidateState> command(*this);
    if (!command)
        return Real().InvalidateState();
}

void GfxDeviceWorker::ReadInvalidateState(ThreadedStreamBuffer&)
{
    m_RealDevice->InvalidateState();
}

// Asks the device directly, without a command and without taking ownership; 0 is the answer while
// no device is attached.
int GfxDeviceClient::GetNativeRenderingContext()
{
    return m_RealDevice != nullptr ? m_RealDevice->GetNativeRenderingContext() : 0;
}

void GfxDeviceClient::SetMaxBufferedFrames(int count)
{
    GfxDevice::SetMaxBufferedFrames(count);
    Command<kGfxCmd_SetMaxBufferedFrames> command(*this);
    if (!command)
        return Real().SetMaxBufferedFrames(count);
    WriteI32(S(), count);
}

void GfxDeviceWorker::ReadSetMaxBufferedFrames(ThreadedStreamBuffer& s)
{
    m_RealDevice->SetMaxBufferedFrames(ReadI32(s));
}

// The load states of the bound surfaces are updated on the calling thread before the command is
// written, so that later calls here see the clear in call order. The stream holds the flags, four
// color floats, the depth and the stencil, eight values of 4 bytes, that is 32 bytes of arguments.
void GfxDeviceClient::Clear(int clearFlags, const float color[4], float depth, int stencil)
{
    ApplyClearLoadStates(clearFlags);
    Command<kGfxCmd_Clear> command(*this);
    if (!command)
        return Real().Clear(clearFlags, color, depth, stencil);
    WriteU32(S(), UInt32(clearFlags));
    for (int i = 0; i < 4; ++i)
        WriteF32(S(), color[i]);
    WriteF32(S(), depth);
    WriteU32(S(), UInt32(stencil));
}

void GfxDeviceWorker::ReadClear(ThreadedStreamBuffer& s)
{
    GfxThreadableDevice& d = *m_RealDevice;
    const UInt32 flags = ReadU32(s);
    float color[4];
    for (float& c : color)
        c = ReadF32(s);
    const float depth = ReadF32(s);
    const UInt32 stencil = ReadU32(s);
    d.Clear(int(flags), color, depth, int(stencil));
}

void GfxDeviceClient::SetInvertProjectionMatrix(bool invert)
{
    // Compares with the client's own value, so an unchanged setting costs no command. This needs
    // the base class value to follow each change, which the next call takes care of.
    if (invert == m_InvertProjectionMatrix)
        return;
    GfxDevice::SetInvertProjectionMatrix(invert);
    Command<kGfxCmd_SetInvertProjectionMatrix> command(*this);
    if (!command)
        return Real().SetInvertProjectionMatrix(invert);
    WriteU32(S(), invert);
}

void GfxDeviceWorker::ReadSetInvertProjectionMatrix(ThreadedStreamBuffer& s)
{
    m_RealDevice->SetInvertProjectionMatrix(ReadU32(s) != 0);
}

void GfxDeviceClient::RenderTargetBarrier()
{
    Command<kGfxCmd_RenderTargetBarrier> command(*this);
    if (!command)
        return Real().RenderTargetBarrier();
}

void GfxDeviceWorker::ReadRenderTargetBarrier(ThreadedStreamBuffer&)
{
    m_RealDevice->RenderTargetBarrier();
}

// Answers are needed at once, so queries like this go to the real device from the calling thread
// instead of through the stream.
int GfxDeviceClient::GetAsyncCommandJobCount()
{
    return Real().GetAsyncCommandJobCount();
}

int GfxDeviceClient::GetMinItemsPerAsyncJob()
{
    return Real().GetMinItemsPerAsyncJob();
}

// Makes or finds the record for a description. The pointer it returns is really a client record
// disguised as a device state, so it may only go back to the Set methods of this client, which
// convert it. The same description returns the same pointer, and callers can compare states by
// address.
template <GfxCommand id, class Record, class Desc, class Device>
const Device* GfxDeviceClient::CreateState(std::map<Desc, Record*, bool (*)(const Desc&, const Desc&)>& cache,
                                           const Desc& desc, const Device* (GfxDevice::*create)(const Desc&))
{
    // A hit returns even if the worker has not yet created the real state. That is enough, because
    // a command using the record comes after the create command in the stream.
    auto found = cache.find(desc);
    if (found != cache.end())
        return reinterpret_cast<const Device*>(found->second);
    // Device states are handles their users keep and never check.
    Record* record = RequireAllocation(NewWithLabel<Record>(kMemGfxDevice), "a device state");
    // The description is stored in the record because the worker reads it from there; only the
    // record's address travels in the stream. Map and record must therefore live until the worker
    // is gone.
    record->description = desc;
    cache.emplace(desc, record);
    Command<id> command(*this, kOpenLater);
    if (!command)
    {
        record->real = (Real().*create)(desc);
    }
    else
    {
        command.Open();
        // After this the worker owns the writing of real. The calling thread must not read the
        // field on the queued path, as nothing here waits for the create to be performed.
        WritePtr(S(), record);
        command.End();
    }
    return reinterpret_cast<const Device*>(record);
}

const DeviceBlendState* GfxDeviceClient::CreateBlendState(const GfxBlendState& state)
{
    return CreateState<kGfxCmd_CreateBlendState, BlendStateRecord>(m_BlendStates, state, &GfxDevice::CreateBlendState);
}

void GfxDeviceWorker::ReadCreateBlendState(ThreadedStreamBuffer& s)
{
    GfxThreadableDevice& d = *m_RealDevice;
    BlendStateRecord* r = ReadPtr<BlendStateRecord>(s);
    r->real = d.CreateBlendState(r->description);
}

const DeviceDepthState* GfxDeviceClient::CreateDepthState(const GfxDepthState& state)
{
    return CreateState<kGfxCmd_CreateDepthState, DepthStateRecord>(m_DepthStates, state, &GfxDevice::CreateDepthState);
}

void GfxDeviceWorker::ReadCreateDepthState(ThreadedStreamBuffer& s)
{
    GfxThreadableDevice& d = *m_RealDevice;
    DepthStateRecord* r = ReadPtr<DepthStateRecord>(s);
    r->real = d.CreateDepthState(r->description);
}

const DeviceStencilState* GfxDeviceClient::CreateStencilState(const GfxStencilState& state)
{
    return CreateState<kGfxCmd_CreateStencilState, StencilStateRecord>(m_StencilStates, state,
                                                                       &GfxDevice::CreateStencilState);
}

void GfxDeviceWorker::ReadCreateStencilState(ThreadedStreamBuffer& s)
{
    GfxThreadableDevice& d = *m_RealDevice;
    StencilStateRecord* r = ReadPtr<StencilStateRecord>(s);
    r->real = d.CreateStencilState(r->description);
}

const DeviceRasterState* GfxDeviceClient::CreateRasterState(const GfxRasterState& state)
{
    return CreateState<kGfxCmd_CreateRasterState, RasterStateRecord>(m_RasterStates, state,
                                                                     &GfxDevice::CreateRasterState);
}

void GfxDeviceWorker::ReadCreateRasterState(ThreadedStreamBuffer& s)
{
    GfxThreadableDevice& d = *m_RealDevice;
    RasterStateRecord* r = ReadPtr<RasterStateRecord>(s);
    r->real = d.CreateRasterState(r->description);
}

// Null is allowed and reaches the device as null on both routes. On the queued route the client
// record's address is written unconverted, since its real state may not exist yet.
void GfxDeviceClient::SetBlendState(const DeviceBlendState* state)
{
    Command<kGfxCmd_SetBlendState> command(*this);
    if (!command)
        return Real().SetBlendState(state ? reinterpret_cast<const BlendStateRecord*>(state)->real : nullptr);
    WritePtr(S(), state);
}

void GfxDeviceWorker::ReadSetBlendState(ThreadedStreamBuffer& s)
{
    m_RealDevice->SetBlendState(RealState<BlendStateRecord>(ReadPtr<void>(s)));
}

void GfxDeviceClient::SetRasterState(const DeviceRasterState* state)
{
    Command<kGfxCmd_SetRasterState> command(*this);
    if (!command)
        return Real().SetRasterState(state ? reinterpret_cast<const RasterStateRecord*>(state)->real : nullptr);
    WritePtr(S(), state);
}

void GfxDeviceWorker::ReadSetRasterState(ThreadedStreamBuffer& s)
{
    m_RealDevice->SetRasterState(RealState<RasterStateRecord>(ReadPtr<void>(s)));
}

void GfxDeviceClient::SetDepthState(const DeviceDepthState* state)
{
    Command<kGfxCmd_SetDepthState> command(*this);
    if (!command)
        return Real().SetDepthState(state ? reinterpret_cast<const DepthStateRecord*>(state)->real : nullptr);
    WritePtr(S(), state);
}

void GfxDeviceWorker::ReadSetDepthState(ThreadedStreamBuffer& s)
{
    m_RealDevice->SetDepthState(RealState<DepthStateRecord>(ReadPtr<void>(s)));
}

void GfxDeviceClient::SetStencilState(const DeviceStencilState* state, int stencilRef)
{
    Command<kGfxCmd_SetStencilState> command(*this);
    if (!command)
        return Real().SetStencilState(state ? reinterpret_cast<const StencilStateRecord*>(state)->real : nullptr,
                                      stencilRef);
    WritePtr(S(), state);
    WriteI32(S(), stencilRef);
}

// The pointer is read into a local first. Two reads in one argument list could run in either
// order, because C++ does not fix the order in which arguments are evaluated, and the stream has
// to be read in the order it was written.
void GfxDeviceWorker::ReadSetStencilState(ThreadedStreamBuffer& s)
{
    GfxThreadableDevice& d = *m_RealDevice;
    const DeviceStencilState* state = RealState<StencilStateRecord>(ReadPtr<void>(s));
    d.SetStencilState(state, ReadI32(s));
}

// No command is written: the bits are kept by the base class and in the current recording level.
// EndRecording copies them from the level into the display list, so a list carries the last value
// set while it was recorded.
void GfxDeviceClient::SetStencilRefBits(int bits)
{
    GfxDevice::SetStencilRefBits(bits);
    m_CurrentLevel->stencilRefBits = bits;
}

void GfxDeviceClient::SetSRGBWrite(bool enable)
{
    m_SRGBWrite = enable;
    Command<kGfxCmd_SetSRGBWrite> command(*this);
    if (!command)
        return Real().SetSRGBWrite(enable);
    WriteU32(S(), enable);
}

void GfxDeviceWorker::ReadSetSRGBWrite(ThreadedStreamBuffer& s)
{
    m_RealDevice->SetSRGBWrite(ReadU32(s) != 0);
}

void GfxDeviceClient::SetUserBackfaceMode(bool enable)
{
    m_UserBackfaceMode = enable;
    Command<kGfxCmd_SetUserBackfaceMode> command(*this);
    if (!command)
        return Real().SetUserBackfaceMode(enable);
    WriteU32(S(), enable);
}

void GfxDeviceWorker::ReadSetUserBackfaceMode(ThreadedStreamBuffer& s)
{
    m_RealDevice->SetUserBackfaceMode(ReadU32(s) != 0);
}

void GfxDeviceClient::SetForceCullMode(int cullMode)
{
    m_ForceCullMode = cullMode;
    Command<kGfxCmd_SetForceCullMode> command(*this);
    if (!command)
        return Real().SetForceCullMode(cullMode);
    WriteI32(S(), cullMode);
}

void GfxDeviceWorker::ReadSetForceCullMode(ThreadedStreamBuffer& s)
{
    m_RealDevice->SetForceCullMode(ReadI32(s));
}

void GfxDeviceClient::SetWireframe(bool wire)
{
    m_Wireframe = wire;
    Command<kGfxCmd_SetWireframe> command(*this);
    if (!command)
        return Real().SetWireframe(wire);
    WriteU32(S(), wire);
}

void GfxDeviceWorker::ReadSetWireframe(ThreadedStreamBuffer& s)
{
    m_RealDevice->SetWireframe(ReadU32(s) != 0);
}

// The base class keeps its own copy so that matrix queries can be answered on the calling thread;
// the 64 bytes written here keep the worker's device in step with it.
void GfxDeviceClient::SetWorldMatrix(const Matrix4x4f& matrix)
{
    GfxDevice::SetWorldMatrix(matrix);
    Command<kGfxCmd_SetWorldMatrix> command(*this);
    if (!command)
        return Real().SetWorldMatrix(matrix);
    WriteRecord(S(), matrix.GetPtr(), 64, false);
}

void GfxDeviceWorker::ReadSetWorldMatrix(ThreadedStreamBuffer& s)
{
    m_RealDevice->SetWorldMatrix(ReadMatrix(s));
}

void GfxDeviceClient::SetViewMatrix(const Matrix4x4f& matrix)
{
    GfxDevice::SetViewMatrix(matrix);
    Command<kGfxCmd_SetViewMatrix> command(*this);
    if (!command)
        return Real().SetViewMatrix(matrix);
    WriteRecord(S(), matrix.GetPtr(), 64, false);
}

void GfxDeviceWorker::ReadSetViewMatrix(ThreadedStreamBuffer& s)
{
    m_RealDevice->SetViewMatrix(ReadMatrix(s));
}

void GfxDeviceClient::SetProjectionMatrix(const Matrix4x4f& matrix)
{
    GfxDevice::SetProjectionMatrix(matrix);
    Command<kGfxCmd_SetProjectionMatrix> command(*this);
    if (!command)
        return Real().SetProjectionMatrix(matrix);
    WriteRecord(S(), matrix.GetPtr(), 64, false);
}

void GfxDeviceWorker::ReadSetProjectionMatrix(ThreadedStreamBuffer& s)
{
    m_RealDevice->SetProjectionMatrix(ReadMatrix(s));
}

void GfxDeviceClient::UpdateViewProjectionMatrix()
{
    GfxDevice::UpdateViewProjectionMatrix();
    Command<kGfxCmd_UpdateViewProjectionMatrix> command(*this);
    if (!command)
        return Real().UpdateViewProjectionMatrix();
}

void GfxDeviceWorker::ReadUpdateViewProjectionMatrix(ThreadedStreamBuffer&)
{
    m_RealDevice->UpdateViewProjectionMatrix();
}

void GfxDeviceClient::SetNegativeScale(bool negative)
{
    Command<kGfxCmd_SetNegativeScale> command(*this);
    if (!command)
        return Real().SetNegativeScale(negative);
    WriteU32(S(), negative ? 1u : 0u);
}

void GfxDeviceWorker::ReadSetNegativeScale(ThreadedStreamBuffer& s)
{
    m_RealDevice->SetNegativeScale((ReadU32(s) & 0xFF) != 0);
}

// The rectangle is remembered first and then written from the member, so the client's viewport and
// the one the worker applies are the same bytes.
void GfxDeviceClient::SetViewport(const GfxRect& rect)
{
    m_Viewport = rect;
    Command<kGfxCmd_SetViewport> command(*this);
    if (!command)
        return Real().SetViewport(rect);
    WriteRecord(S(), &m_Viewport, sizeof(GfxRect), false);
}

void GfxDeviceWorker::ReadSetViewport(ThreadedStreamBuffer& s)
{
    m_RealDevice->SetViewport(ReadRecord4<GfxRect>(s));
}

// The rectangle and the enabled state are kept separately: DisableScissor clears only the state,
// and the last rectangle remains stored in m_Scissor.
void GfxDeviceClient::SetScissorRect(const GfxRect& rect)
{
    m_Scissor = rect;
    m_ScissorState = 1;
    Command<kGfxCmd_SetScissorRect> command(*this);
    if (!command)
        return Real().SetScissorRect(rect);
    WriteRecord(S(), &m_Scissor, sizeof(GfxRect), false);
}

void GfxDeviceWorker::ReadSetScissorRect(ThreadedStreamBuffer& s)
{
    m_RealDevice->SetScissorRect(ReadRecord4<GfxRect>(s));
}

void GfxDeviceClient::DisableScissor()
{
    m_ScissorState = 0;
    Command<kGfxCmd_DisableScissor> command(*this);
    if (!command)
        return Real().DisableScissor();
}

void GfxDeviceWorker::ReadDisableScissor(ThreadedStreamBuffer&)
{
    m_RealDevice->DisableScissor();
}

// The parameters are copied into the stream, so the caller's array may go as soon as this returns.
// With a count of 0 no array bytes follow, and the reader passes a null pointer after testing the
// same condition.
void GfxDeviceClient::SetTextures(int shaderType, int count, const GfxTextureParam* textures)
{
    Command<kGfxCmd_SetTextures> command(*this);
    if (!command)
        return Real().SetTextures(shaderType, count, textures);
    WriteU32(S(), UInt32(shaderType));
    WriteU32(S(), UInt32(count));
    if (count > 0)
        WriteRecord(S(), textures, UInt32(sizeof(GfxTextureParam)) * UInt32(count), false);
}

void GfxDeviceWorker::ReadSetTextures(ThreadedStreamBuffer& s)
{
    GfxThreadableDevice& d = *m_RealDevice;
    const int stage = ReadI32(s);
    const UInt32 count = ReadU32(s);
    const GfxTextureParam* textures =
        count > 0 ? static_cast<const GfxTextureParam*>(s.GetReadDataPointer(count * sizeof(GfxTextureParam), 4))
                  : nullptr;
    d.SetTextures(stage, int(count), textures);
}

// Nine values of 4 bytes make one record of 36 bytes. Writer and worker share the struct type, so
// a new field needs no separate change to the reading order, but the reader still has to pass it
// on.
void GfxDeviceClient::SetTextureParams(TextureID texture, TextureDimension texDim, TextureFilterMode filter,
                                       TextureWrapMode wrap, int anisoLevel, float mipBias, bool hasMipMap,
                                       int colorSpace, int shadowSamplingMode)
{
    Command<kGfxCmd_SetTextureParams> command(*this);
    if (!command)
        return Real().SetTextureParams(texture, texDim, filter, wrap, anisoLevel, mipBias, hasMipMap, colorSpace,
                                       shadowSamplingMode);
    const GfxCmdTextureParams record = {texture.m_ID,        UInt32(texDim),     UInt32(filter),
                                        UInt32(wrap),        UInt32(anisoLevel), mipBias,
                                        hasMipMap ? 1u : 0u, UInt32(colorSpace), UInt32(shadowSamplingMode)};
    WriteRecord(S(), &record, sizeof(record), false);
}

void GfxDeviceWorker::ReadSetTextureParams(ThreadedStreamBuffer& s)
{
    GfxThreadableDevice& d = *m_RealDevice;
    const GfxCmdTextureParams p = ReadRecord4<GfxCmdTextureParams>(s);
    d.SetTextureParams(TextureID(p.texture), TextureDimension(p.dimension), TextureFilterMode(p.filter),
                       TextureWrapMode(p.wrap), int(p.aniso), p.mipBias, (p.hasMips & 0xFF) != 0, int(p.colorSpace),
                       int(p.shadowSampling));
}

// Checks that a block which has to lie in the stream in one piece can do so. Call it before
// opening the command: once the command id is written, giving up would leave the worker waiting
// for arguments that do not come.
bool GfxDeviceClient::FitsInline(UInt64 size, const char* what)
{
    const ThreadedStreamBuffer& s = S();
    // Half the ring: the other half may still hold what the worker reads.
    if (s.GetMode() != ThreadedStreamBuffer::kModeThreaded || size <= s.GetBufferSize() / 2)
        return true;
    char text[160];
    std::snprintf(text, sizeof(text), "%s: %llu bytes are more than the command stream can carry at once", what,
                  static_cast<unsigned long long>(size));
    ErrorString(text);
    return false;
}

// Flattens the sheet into the stream, so the worker gets its own copy and the caller may change or
// drop the sheet afterwards. An empty or null sheet does nothing. A sheet too large for the ring
// is reported and not applied.
void GfxDeviceClient::SetShaderPropertiesShared(const ShaderPropertySheet* properties)
{
    if (properties == nullptr || properties->GetPropertyCount() == 0)
        return;
    Command<kGfxCmd_SetShaderPropertiesShared> command(*this, kOpenLater);
    if (!command)
        return Real().SetShaderPropertiesShared(properties);
    const UInt64 size = properties->GetSerializedSize();
    if (!FitsInline(size, "SetShaderPropertiesShared"))
        return;
    command.Open();
    WriteU64(S(), size);
    properties->SerializeTo(static_cast<UInt8*>(S().GetWriteDataPointer(UInt32(size), 4)));
}

void GfxDeviceWorker::ReadSetShaderPropertiesShared(ThreadedStreamBuffer& s)
{
    GfxThreadableDevice& d = *m_RealDevice;
    const UInt64 size = ReadU64(s);
    const UInt8* bytes = static_cast<const UInt8*>(s.GetReadDataPointer(UInt32(size), 4));
    ShaderPropertySheet sheet(kMemGfxThread);
    // The bytes were already taken from the stream above, so a sheet that cannot be rebuilt is
    // skipped and the next command still starts at the right position.
    if (sheet.DeserializeFrom(bytes, size_t(size)))
        d.SetShaderPropertiesShared(&sheet);
}

// Unlike the shared variant, this sends the address of the sheet and no copy of its contents. The
// caller must leave the sheet's contents alone until the worker has applied it.
void GfxDeviceClient::SetShaderPropertiesCopied(const ShaderPropertySheet* properties)
{
    if (properties == nullptr || properties->GetPropertyCount() == 0)
        return;
    Command<kGfxCmd_SetShaderPropertiesCopied> command(*this);
    if (!command)
        return Real().SetShaderPropertiesCopied(properties);
    // This reference belongs to the queued command and keeps the sheet alive if the caller
    // releases its own first. ReadSetShaderPropertiesCopied gives it back after use, so the two
    // must stay paired; the direct route above takes none.
    const_cast<ShaderPropertySheet*>(properties)->Retain();
    WritePtr(S(), properties);
}

void GfxDeviceWorker::ReadSetShaderPropertiesCopied(ThreadedStreamBuffer& s)
{
    GfxThreadableDevice& d = *m_RealDevice;
    ShaderPropertySheet* sheet = ReadPtr<ShaderPropertySheet>(s);
    d.SetShaderPropertiesCopied(sheet);
    ThreadSharedObject::Release(sheet, kMemShader);
}

// Creates a program and waits for it, since the caller needs the object at once. The work runs
// directly when there is no worker, the client is unthreaded, or this thread already holds the
// device; in that last case the worker could not use the device to serve the request.
GpuProgram* GfxDeviceClient::CreateGpuProgram(int programType, const core::string& source, void* metadata)
{
    if (!m_Threaded || IsRealGfxDeviceThreadOwner() || m_Worker == nullptr)
        return Real().CreateGpuProgram(programType, source, metadata);
    GpuProgram* result = nullptr;
    CreateGpuProgramRequest* request =
        RequireAllocation(NewWithLabel<CreateGpuProgramRequest>(kMemTempJobAlloc), "a shader program request");
    request->programType = programType;
    request->source = source;
    request->metadata = metadata;
    // The worker stores its answer in this local variable. It stays valid because the function
    // does not return before the request is done.
    request->result = &result;
    // The request is queued before the command that makes the worker look for requests; in the
    // other order the worker could find an empty queue and this thread would wait for good.
    m_Worker->PushProgramRequest(request);
    {
        // The inner scope ends the command before the wait below. A command still open at that
        // point might not have reached the worker, and the wait would not finish.
        Command<kGfxCmd_ServeProgramRequests> command(*this, kOpenAlways);
    }
    request->done.Wait();
    DeleteWithLabel(request, kMemTempJobAlloc);
    return result;
}

void GfxDeviceWorker::ReadServeProgramRequests(ThreadedStreamBuffer&)
{
    ServeProgramRequests();
}

// Binds up to six shader stages and prepares their parameter values on the calling thread, so the
// worker needs neither property sheet. A slot counts only if it has both a program and parameters;
// the others are passed on as null. Depending on the route, the values go to the device directly
// or into the stream.
void GfxDeviceClient::SetShadersMainThread(GpuProgram* const programs[6], const GpuProgramParameters* const params[6],
                                           const ShaderPropertySheet* properties,
                                           const ShaderPropertySheet* globalProperties)
{
    RecordingLevel& level = *m_CurrentLevel;
    std::memset(level.stageActive, 0, sizeof(level.stageActive));
    GpuProgram* kept[6] = {};
    const GpuProgramParameters* keptParams[6] = {};
    for (int i = 0; i < 6; ++i)
    {
        if (programs[i] == nullptr || params[i] == nullptr)
            continue;
        kept[i] = programs[i];
        keptParams[i] = params[i];
        // A program may report another stage than the slot it sits in, and the slot is then not
        // marked active by itself. Stage type 6 marks slots 1 and 2 instead: such a program in
        // slot 1 first sets that entry to false, then both to true. A program in slot 2 is looked
        // at later and can set its entry again.
        const int stageType = GetGpuProgramStageType(*programs[i], i);
        level.stageActive[i] = stageType == i;
        if (stageType == 6)
            level.stageActive[1] = level.stageActive[2] = true;
    }
    // Noted outside any command because EndRecording copies it into the display list, together
    // with the active stages.
    level.shadersSet = true;

    Command<kGfxCmd_SetShaders> command(*this, kOpenLater);
    const bool callsDevice = !command;
    // A device that is not yet initialized gets the whole job, property sheets included, through
    // its main thread entry point instead of prepared values.
    if (callsDevice && !Real().IsInitialized())
    {
        Real().SetShadersMainThread(kept, keptParams, properties, globalProperties);
        Real().ClearDirtyMask();
        return;
    }
    if (callsDevice)
    {
        // One array per stage, because the device call receives pointers into all of them at once.
        // The streamed route below needs only a single array, as each stage's bytes are copied out
        // before the next stage is prepared.
        dynamic_array<UInt8> values[6] = {dynamic_array<UInt8>(kMemTempAlloc), dynamic_array<UInt8>(kMemTempAlloc),
                                          dynamic_array<UInt8>(kMemTempAlloc), dynamic_array<UInt8>(kMemTempAlloc),
                                          dynamic_array<UInt8>(kMemTempAlloc), dynamic_array<UInt8>(kMemTempAlloc)};
        const UInt8* prepared[6] = {};
        for (int i = 0; i < 6; ++i)
            if (kept[i] != nullptr)
            {
                PrepareValues(*keptParams[i], properties, globalProperties, values[i], nullptr);
                prepared[i] = values[i].data();
            }
        Real().SetShadersThreadable(kept, keptParams, prepared);
        Real().ClearDirtyMask();
        return;
    }

    command.Open();
    struct
    {
        GpuProgram* programs[6];
        const GpuProgramParameters* params[6];
    } header;
    // Kept arrays are written, not the caller's, so null in the header reliably means that no
    // value block follows for that slot. The worker uses exactly this test to decide how many
    // blocks to read.
    std::memcpy(header.programs, kept, sizeof(kept));
    std::memcpy(header.params, keptParams, sizeof(keptParams));
    WriteRecord8(S(), header);
    dynamic_array<UInt8> values(kMemTempAlloc);
    for (int i = 0; i < 6; ++i)
    {
        if (kept[i] == nullptr)
            continue;
        // Patches are collected only while recording. They let a display list be run later with
        // other property values, by rewriting places inside the recorded value blocks.
        ShaderValuePatchCollector collector;
        PrepareValuesWithPatches(*keptParams[i], properties, globalProperties, values,
                                 m_RecordingDepth > 0 ? &collector : nullptr);
        const UInt32 size = UInt32(values.size());
        WriteU32(S(), size);
        UInt8* at = static_cast<UInt8*>(S().GetWriteDataPointer(size, 4));
        std::memcpy(at, values.data(), size);
        if (m_RecordingDepth > 0)
        {
            // Patch positions have to count from the start of the recorded stream, not from this
            // value block. If the block begins 256 bytes into the recording, base is 256, and a
            // value 16 bytes into the block lies at 272. The offset is used because a growable
            // buffer may move while more is written.
            const UInt64 base = UInt64(at - static_cast<UInt8*>(S().GetReadBuffer()));
            // If the patches cannot be stored, a later run could not update the values, so the
            // recording is limited to its first use.
            if (!collector.AppendTo(level.patches, base))
                MarkNotReusable();
        }
    }
}

// The local struct must have the same layout as the one the client writes: twelve pointers, 96
// bytes where pointers take 8. Value pointers lead straight into the stream and are valid only
// during this call, so the device has to be done with them on return.
void GfxDeviceWorker::ReadSetShaders(ThreadedStreamBuffer& s)
{
    GfxThreadableDevice& d = *m_RealDevice;
    struct
    {
        GpuProgram* programs[6];
        const GpuProgramParameters* params[6];
    } header;
    std::memcpy(&header, s.GetReadDataPointer(sizeof(header), 8), sizeof(header));
    const UInt8* values[6] = {};
    for (int i = 0; i < 6; ++i)
    {
        if (header.programs[i] == nullptr)
            continue;
        const UInt32 size = ReadU32(s);
        values[i] = static_cast<const UInt8*>(s.GetReadDataPointer(size, 4));
    }
    d.SetShadersThreadable(header.programs, header.params, values);
    d.ClearDirtyMask();
}

// Answers from the client's own level without asking the device. An index outside 0 to 5 gives
// false, and during a recording the answer is that of the recording.
bool GfxDeviceClient::IsShaderActive(int shaderType) const
{
    return shaderType >= 0 && shaderType < 6 && m_CurrentLevel->stageActive[shaderType];
}

void GfxDeviceClient::DestroySubProgram(SubProgram* subProgram)
{
    Command<kGfxCmd_DestroySubProgram> command(*this);
    if (!command)
        return Real().DestroySubProgram(subProgram);
    WritePtr(S(), subProgram);
}

void GfxDeviceWorker::ReadDestroySubProgram(ThreadedStreamBuffer& s)
{
    m_RealDevice->DestroySubProgram(ReadPtr<SubProgram>(s));
}

// The command is opened late so that nothing has been written if this thread turns out to hold the
// device. The program pointer is passed as it is, since programs have no client record, and the
// caller must not use it afterwards.
void GfxDeviceClient::DestroyGpuProgram(GpuProgram* program)
{
    // The thread that holds the device destroys at once.
    Command<kGfxCmd_DestroyGpuProgram> command(*this, kOpenLater);
    if (!command || IsRealGfxDeviceThreadOwner())
        return Real().DestroyGpuProgram(program);
    command.Open();
    WritePtr(S(), program);
}

void GfxDeviceWorker::ReadDestroyGpuProgram(ThreadedStreamBuffer& s)
{
    m_RealDevice->DestroyGpuProgram(ReadPtr<GpuProgram>(s));
}

// Copies the data into the stream, so the caller may reuse it at once. Null data is passed on as
// null with its size and skips the size check, because no bytes follow the record.
void GfxDeviceClient::UpdateConstantBuffer(int id, size_t size, const void* data)
{
    Command<kGfxCmd_UpdateConstantBuffer> command(*this, kOpenLater);
    if (!command)
        return Real().UpdateConstantBuffer(id, size, data);
    if (data != nullptr && !FitsInline(size, "UpdateConstantBuffer"))
        return;
    command.Open();
    // The padding is spelled out so that no unset bytes enter the stream and the layout is plain:
    // 4 + 4 + 8 + 1 + 7 = 24 bytes. ReadUpdateConstantBuffer declares the same struct again, and
    // the two have to be changed together.
    struct
    {
        SInt32 id, padding;
        UInt64 size;
        UInt8 hasData, padding2[7];
    } record = {id, 0, size, UInt8(data != nullptr ? 1 : 0), {}};
    WriteRecord8(S(), record);
    if (data != nullptr && size > 0)
        std::memcpy(S().GetWriteDataPointer(UInt32(size), 4), data, size);
}

void GfxDeviceWorker::ReadUpdateConstantBuffer(ThreadedStreamBuffer& s)
{
    GfxThreadableDevice& d = *m_RealDevice;
    struct
    {
        SInt32 id, padding;
        UInt64 size;
        UInt8 hasData, padding2[7];
    } record;
    std::memcpy(&record, s.GetReadDataPointer(sizeof(record), 8), sizeof(record));
    // Mirrors the writer's condition for sending bytes. Data given with size 0 sets hasData but
    // adds nothing to the stream, and the device then receives null.
    const void* data = record.hasData && record.size > 0 ? s.GetReadDataPointer(UInt32(record.size), 4) : nullptr;
    d.UpdateConstantBuffer(record.id, size_t(record.size), data);
}

// ---------------------------------------------------------------- buffers

GfxBuffer* GfxDeviceClient::CreateBuffer(const GfxBufferDesc& desc, const void* initialData, UInt32 flags)
{
    ThreadedBuffer* buffer = NewWithLabel<ThreadedBuffer>(kMemGfxThread, desc);
    // Out of memory (reported by the allocator): no buffer, as when the
    // device cannot make one.
    if (buffer == nullptr)
        return nullptr;
    RegisterBuffer(buffer);
    Command<kGfxCmd_CreateBuffer> command(*this, kOpenLater);
    if (!command)
    {
        buffer->real = Real().CreateBuffer(desc, initialData, flags);
        return buffer;
    }
    command.Open();
    WritePtr(S(), buffer);
    WriteU32(S(), initialData != nullptr ? 1u : 0u);
    // The flags are written ahead of the data because bit 0 tells the reader whether an address or
    // the bytes themselves follow. With that bit set the caller's data has to outlive this call.
    WriteU32(S(), flags);
    if (initialData != nullptr)
        WriteDataBlock(command, initialData, desc.size, (flags & 1) != 0);
    return buffer;
}

void GfxDeviceWorker::ReadCreateBuffer(ThreadedStreamBuffer& s)
{
    GfxThreadableDevice& d = *m_RealDevice;
    ThreadedBuffer* buffer = ReadPtr<ThreadedBuffer>(s);
    const bool hasData = (ReadU32(s) & 0xFF) != 0;
    const UInt32 flags = ReadU32(s);
    // The byte count comes from the description in the record, which is the same number the client
    // used when writing the block.
    const UInt8* data = hasData ? ReadDataBlock(s, buffer->GetBufferSize(), (flags & 1) != 0) : nullptr;
    buffer->real = d.CreateBuffer(buffer->GetDesc(), data, flags);
}

// Replaces the contents of the whole buffer: the amount of data is taken from the buffer's own
// size, so the caller must supply at least that many bytes. As in CreateBuffer, bit 0 of the flags
// sends only the address.
void GfxDeviceClient::UpdateBuffer(GfxBuffer* buffer, const void* data, UInt32 flags)
{
    Command<kGfxCmd_UpdateBuffer> command(*this);
    if (!command)
        return Real().UpdateBuffer(RealBuffer(buffer), data, flags);
    const GfxCmdBufferUpdate record = {buffer, flags, data != nullptr ? 1u : 0u};
    WriteRecord8(S(), record);
    if (data != nullptr)
        WriteDataBlock(command, data, buffer->GetBufferSize(), (flags & 1) != 0);
}

void GfxDeviceWorker::ReadUpdateBuffer(ThreadedStreamBuffer& s)
{
    GfxThreadableDevice& d = *m_RealDevice;
    const GfxCmdBufferUpdate r = ReadRecord8<GfxCmdBufferUpdate>(s);
    ThreadedBuffer* buffer = static_cast<ThreadedBuffer*>(r.buffer);
    const UInt8* data = r.hasData ? ReadDataBlock(s, buffer->GetBufferSize(), (r.flags & 1) != 0) : nullptr;
    d.UpdateBuffer(buffer->real, data, r.flags);
}

// Gives the caller memory to fill. On the queued route it is a staging block owned by the record,
// which EndBufferWrite sends and frees, so each call needs its matching end before the next begin
// on the same buffer; the record has room for one block only.
void* GfxDeviceClient::BeginBufferWrite(GfxBuffer* buffer, size_t offset, size_t size)
{
    if (!m_Serializing)
        return Real().BeginBufferWrite(RealBuffer(buffer), offset, size);
    ThreadedBuffer* tb = static_cast<ThreadedBuffer*>(buffer);
    // Offset 0 with size 0 is shorthand for the whole buffer. For a buffer of 256 bytes, (0, 0)
    // becomes a write of 256 bytes, while (64, 0) stays an empty write.
    if (offset == 0 && size == 0)
        size = tb->GetBufferSize();
    tb->stagingData = static_cast<UInt8*>(
        RequireAllocation(AllocateWithLabel(size > 0 ? size : 1, 32, kMemGfxThread), "a buffer write"));
    tb->stagingOffset = offset;
    tb->stagingSize = size;
    return tb->stagingData;
}

// Sends only the bytes actually written, at the offset given to the begin call. After
// BeginBufferWrite(buffer, 64, 256) and 100 bytes written, the record says offset 64, size 100.
// With 0 bytes no command is queued, but the staging block is still freed.
void GfxDeviceClient::EndBufferWrite(GfxBuffer* buffer, size_t bytesWritten)
{
    Command<kGfxCmd_EndBufferWrite> command(*this, kOpenLater);
    if (!command)
        return Real().EndBufferWrite(RealBuffer(buffer), bytesWritten);
    ThreadedBuffer* tb = static_cast<ThreadedBuffer*>(buffer);
    if (bytesWritten != 0 && tb->stagingData != nullptr)
    {
        command.Open();
        const GfxCmdBufferWrite record = {buffer, tb->stagingOffset, UInt64(bytesWritten)};
        WriteRecord8(S(), record);
        // The block is copied and not sent by address, because the staging memory is freed a few
        // lines below, possibly before the worker gets to the command.
        WriteDataBlock(command, tb->stagingData, UInt32(bytesWritten), false);
        command.End();
    }
    if (tb->stagingData != nullptr)
        FreeWithLabel(tb->stagingData, kMemGfxThread);
    tb->stagingData = nullptr;
    tb->stagingOffset = tb->stagingSize = 0;
}

// The data block is read before the range check, so an illegal write is dropped with its bytes
// consumed and the stream position stays right. A buffer without a real object has size 0 here,
// which makes any write with bytes fail the check.
void GfxDeviceWorker::ReadEndBufferWrite(ThreadedStreamBuffer& s)
{
    GfxThreadableDevice& d = *m_RealDevice;
    const GfxCmdBufferWrite r = ReadRecord8<GfxCmdBufferWrite>(s);
    const UInt8* data = ReadDataBlock(s, UInt32(r.size), false);
    GfxBuffer* real = static_cast<ThreadedBuffer*>(r.buffer)->real;
    const UInt64 size = real != nullptr ? real->GetBufferSize() : 0;
    // The two later tests catch a sum that wraps around 64 bits. With an offset 16 below 2^64 and
    // a size of 32 the sum is 16, which could pass the first test, but the offset alone is larger
    // than any buffer.
    if (r.offset + r.size > size || r.offset > size || r.size > size)
    {
        ErrorString("Illegal offset/size in BeginBufferWrite()");
        return;
    }
    if (void* to = d.BeginBufferWrite(real, size_t(r.offset), size_t(r.size)))
    {
        std::memcpy(to, data, size_t(r.size));
        d.EndBufferWrite(real, size_t(r.size));
    }
}

// Hands the record over to the worker on the queued route. The calling thread must not touch the
// buffer after this, since the worker deletes the record once the commands before this one, which
// may still refer to it, are done.
void GfxDeviceClient::DeleteBuffer(GfxBuffer* buffer)
{
    if (buffer == nullptr)
        return;
    UnregisterBuffer(buffer);
    Command<kGfxCmd_DeleteBuffer> command(*this, kOpenLater);
    if (!command)
    {
        ThreadedBuffer* tb = static_cast<ThreadedBuffer*>(buffer);
        if (tb->real != nullptr)
            Real().DeleteBuffer(tb->real);
        DeleteWithLabel(tb, kMemGfxThread);
        return;
    }
    command.Open();
    WritePtr(S(), buffer);
}

void GfxDeviceWorker::ReadDeleteBuffer(ThreadedStreamBuffer& s)
{
    GfxThreadableDevice& d = *m_RealDevice;
    ThreadedBuffer* buffer = ReadPtr<ThreadedBuffer>(s);
    if (buffer->real != nullptr)
        d.DeleteBuffer(buffer->real);
    DeleteWithLabel(buffer, kMemGfxThread);
}

// Needs no command: the client's declarations come from a shared cache, and the device's own
// version is looked up by GetRealVertexDeclaration when the draw is performed.
VertexDeclaration* GfxDeviceClient::GetVertexDeclaration(const VertexChannelsLayout& layout)
{
    return ThreadedVertexDeclarationCache::Get()->GetVertexDeclaration(layout);
}

void GfxDeviceClient::DrawBuffers(GfxBuffer* indexBuffer, const GfxVertexStream* streams, int streamCount,
                                  const GfxDrawRange* ranges, int rangeCount, VertexDeclaration* decl,
                                  UInt32 channelMask)
{
    // Runs before the command is made so that the load states of the bound targets change in call
    // order on this thread, on both routes.
    BeforeDrawCall();
    Command<kGfxCmd_DrawBuffers> command(*this, kOpenLater);
    if (!command)
    {
        // The direct route swaps each stream's buffer for the real one in a local copy, at most
        // eight of them. The caller's array is const and goes on naming the client records.
        GfxVertexStream real[8];
        const int n = streamCount < 8 ? streamCount : 8;
        for (int i = 0; i < n; ++i)
        {
            real[i] = streams[i];
            real[i].buffer = RealBuffer(streams[i].buffer);
        }
        return Real().DrawBuffers(RealBuffer(indexBuffer), real, n, ranges, rangeCount,
                                  GetRealVertexDeclaration(Real(), decl), channelMask);
    }
    command.Open();
    // Both counts go into the fixed record first, because the reader needs them to know how many
    // streams and ranges follow. The streams come before the ranges and the reader takes them in
    // that order.
    const GfxCmdDrawBuffers record = {indexBuffer, UInt32(streamCount), UInt32(rangeCount), decl, channelMask, 0};
    WriteRecord8(S(), record);
    for (int i = 0; i < streamCount; ++i)
    {
        const GfxCmdVertexStream s = {streams[i].buffer, streams[i].stride, 0};
        WriteRecord(S(), &s, sizeof(s), true);
    }
    if (rangeCount > 0)
        WriteRecord(S(), ranges, UInt32(sizeof(GfxDrawRange)) * UInt32(rangeCount), false);
}

void GfxDeviceWorker::ReadDrawBuffers(ThreadedStreamBuffer& s)
{
    GfxThreadableDevice& d = *m_RealDevice;
    const GfxCmdDrawBuffers r = ReadRecord8<GfxCmdDrawBuffers>(s);
    GfxVertexStream streams[8];
    // Stream records are turned into real ones here, at the time of the draw, and the count passed
    // to the device is the one this returns.
    const int streamCount = ReadRealVertexStreams(s, r.streamCount, streams);
    const GfxDrawRange* ranges =
        r.rangeCount > 0
            ? static_cast<const GfxDrawRange*>(s.GetReadDataPointer(r.rangeCount * sizeof(GfxDrawRange), 4))
            : nullptr;
    d.DrawBuffers(RealBuffer(static_cast<GfxBuffer*>(r.indexBuffer)), streams, streamCount, ranges, int(r.rangeCount),
                  GetRealVertexDeclaration(d, static_cast<VertexDeclaration*>(r.declaration)), r.channelMask);
}

// A handle that is no longer live is ignored without a command. For a live one the base class
// settles the client's side first, then the worker does the same for the device.
void GfxDeviceClient::SyncAsyncWrite(int writeFence)
{
    Command<kGfxCmd_SyncAsyncWrite> command(*this, kOpenLater);
    if (!command)
        return Real().SyncAsyncWrite(writeFence);
    if (!IsAsyncWriteHandleLive(writeFence))
        return;
    GfxDevice::SyncAsyncWrite(writeFence);
    command.Open();
    // Only the low 24 bits are sent: 0x05000012 arrives as 0x00000012. The client has already used
    // the full handle for its own check above.
    WriteU32(S(), UInt32(writeFence) & 0xFFFFFFu);
}

void GfxDeviceWorker::ReadSyncAsyncWrite(ThreadedStreamBuffer& s)
{
    m_RealDevice->SyncAsyncWrite(int(ReadU32(s)));
}

// Has to cope with a half-built or half-destroyed client, since the destructor calls it whether or
// not a device was attached. The client's own writes are settled in any case on the queued route;
// the command follows only if there is a device to perform it.
void GfxDeviceClient::SyncAllAsyncWrites()
{
    Command<kGfxCmd_SyncAllAsyncWrites> command(*this, kOpenLater);
    if (!command)
    {
        if (m_RealDevice != nullptr)
            Real().SyncAllAsyncWrites();
        return;
    }
    GfxDevice::SyncAllAsyncWrites();
    if (m_CurrentStream == nullptr || m_RealDevice == nullptr)
        return;
    command.Open();
}

void GfxDeviceWorker::ReadSyncAllAsyncWrites(ThreadedStreamBuffer& s)
{
    GfxThreadableDevice& d = *m_RealDevice;
    d.SyncAllAsyncWrites();
}

void GfxDeviceClient::AddBatchingStats()
{
    Command<kGfxCmd_AddBatchingStats> command(*this);
    if (!command)
        return Real().AddBatchingStats();
}

void GfxDeviceWorker::ReadAddBatchingStats(ThreadedStreamBuffer&)
{
    m_RealDevice->AddBatchingStats();
}

// Passes the data on by address, and whatever the device does to release it happens at this point
// in the stream, after the draws queued earlier that use it. The caller gives up its claim with
// the call.
void GfxDeviceClient::ReleaseSharedMeshData(SharedMeshData* data)
{
    Command<kGfxCmd_ReleaseSharedMeshData> command(*this);
    if (!command)
        return Real().ReleaseSharedMeshData(data);
    WritePtr(S(), data);
}

void GfxDeviceWorker::ReadReleaseSharedMeshData(ThreadedStreamBuffer& s)
{
    m_RealDevice->ReleaseSharedMeshData(ReadPtr<SharedMeshData>(s));
}

void GfxDeviceClient::ReleaseSharedTextureData(SharedTextureData* data)
{
    Command<kGfxCmd_ReleaseSharedTextureData> command(*this);
    if (!command)
        return Real().ReleaseSharedTextureData(data);
    WritePtr(S(), data);
}

void GfxDeviceWorker::ReadReleaseSharedTextureData(ThreadedStreamBuffer& s)
{
    m_RealDevice->ReleaseSharedTextureData(ReadPtr<SharedTextureData>(s));
}

void GfxDeviceClient::ReleaseAsyncCommandArg(void* arg)
{
    Command<kGfxCmd_ReleaseAsyncCommandArg> command(*this);
    if (!command)
        return Real().ReleaseAsyncCommandArg(arg);
    WritePtr(S(), arg);
}

void GfxDeviceWorker::ReadReleaseAsyncCommandArg(ThreadedStreamBuffer& s)
{
    m_RealDevice->ReleaseAsyncCommandArg(ReadPtr<void>(s));
}

// Follows the pattern of CreateBuffer: the record is returned at once and its real buffer appears
// when the command is performed. Null means only that the record itself could not be allocated.
GPUSkinPoseBuffer* GfxDeviceClient::CreateGPUSkinPoseBuffer()
{
    ThreadedGPUSkinPoseBuffer* pose = NewWithLabel<ThreadedGPUSkinPoseBuffer>(kMemGfxThread);
    // Out of memory (reported by the allocator): no pose buffer, as when
    // the device has none.
    if (pose == nullptr)
        return nullptr;
    Command<kGfxCmd_CreateGPUSkinPoseBuffer> command(*this, kOpenLater);
    if (!command)
    {
        pose->real = Real().CreateGPUSkinPoseBuffer();
    }
    else
    {
        command.Open();
        WritePtr(S(), pose);
        command.End();
    }
    return reinterpret_cast<GPUSkinPoseBuffer*>(pose);
}

void GfxDeviceWorker::ReadCreateGPUSkinPoseBuffer(ThreadedStreamBuffer& s)
{
    GfxThreadableDevice& d = *m_RealDevice;
    ThreadedGPUSkinPoseBuffer* pose = ReadPtr<ThreadedGPUSkinPoseBuffer>(s);
    pose->real = d.CreateGPUSkinPoseBuffer();
}

// The worker frees both the real buffer and the record, so an update queued earlier still finds
// the record alive. A record whose device buffer was not made is freed without a device call.
void GfxDeviceClient::DeleteGPUSkinPoseBuffer(GPUSkinPoseBuffer* buffer)
{
    if (buffer == nullptr)
        return;
    ThreadedGPUSkinPoseBuffer* pose = reinterpret_cast<ThreadedGPUSkinPoseBuffer*>(buffer);
    Command<kGfxCmd_DeleteGPUSkinPoseBuffer> command(*this, kOpenLater);
    if (!command)
    {
        if (pose->real != nullptr)
            Real().DeleteGPUSkinPoseBuffer(pose->real);
        DeleteWithLabel(pose, kMemGfxThread);
        return;
    }
    command.Open();
    WritePtr(S(), pose);
}

void GfxDeviceWorker::ReadDeleteGPUSkinPoseBuffer(ThreadedStreamBuffer& s)
{
    GfxThreadableDevice& d = *m_RealDevice;
    ThreadedGPUSkinPoseBuffer* pose = ReadPtr<ThreadedGPUSkinPoseBuffer>(s);
    if (pose->real != nullptr)
        d.DeleteGPUSkinPoseBuffer(pose->real);
    DeleteWithLabel(pose, kMemGfxThread);
}

// The pose data is sent by address and without a size. The caller has to keep it valid and
// unchanged until the worker has performed the update.
void GfxDeviceClient::UpdateSkinPoseBuffer(GPUSkinPoseBuffer* buffer, const void* poseData)
{
    ThreadedGPUSkinPoseBuffer* pose = reinterpret_cast<ThreadedGPUSkinPoseBuffer*>(buffer);
    Command<kGfxCmd_UpdateSkinPoseBuffer> command(*this);
    if (!command)
        return Real().UpdateSkinPoseBuffer(pose->real, poseData);
    WritePtr(S(), pose);
    WritePtr(S(), poseData);
}

void GfxDeviceWorker::ReadUpdateSkinPoseBuffer(ThreadedStreamBuffer& s)
{
    GfxThreadableDevice& d = *m_RealDevice;
    ThreadedGPUSkinPoseBuffer* pose = ReadPtr<ThreadedGPUSkinPoseBuffer>(s);
    const void* data = ReadPtr<const void>(s);
    d.UpdateSkinPoseBuffer(pose->real, data);
}

// ---------------------------------------------------------------- surfaces

void GfxDeviceClient::ResolveColorSurface(RenderSurfaceHandle source, RenderSurfaceHandle destination)
{
    Command<kGfxCmd_ResolveColorSurface> command(*this);
    if (!command)
        return Real().ResolveColorSurface(RealHandle(source), RealHandle(destination));
    WritePtr(S(), source.object);
    WritePtr(S(), destination.object);
}

// Each handle is read into its own local, source first, as written. With both reads inside the
// device call their order would be up to the compiler, and source and destination could change
// places.
void GfxDeviceWorker::ReadResolveColorSurface(ThreadedStreamBuffer& s)
{
    GfxThreadableDevice& d = *m_RealDevice;
    RenderSurfaceHandle source(RealSurface(ReadPtr<void>(s)));
    RenderSurfaceHandle destination(RealSurface(ReadPtr<void>(s)));
    d.ResolveColorSurface(source, destination);
}

void GfxDeviceClient::ResolveDepthIntoTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth)
{
    Command<kGfxCmd_ResolveDepthIntoTexture> command(*this);
    if (!command)
        return Real().ResolveDepthIntoTexture(RealHandle(color), RealHandle(depth));
    WritePtr(S(), color.object);
    WritePtr(S(), depth.object);
}

void GfxDeviceWorker::ReadResolveDepthIntoTexture(ThreadedStreamBuffer& s)
{
    GfxThreadableDevice& d = *m_RealDevice;
    RenderSurfaceHandle color(RealSurface(ReadPtr<void>(s)));
    RenderSurfaceHandle depth(RealSurface(ReadPtr<void>(s)));
    d.ResolveDepthIntoTexture(color, depth);
}

// The load state is changed on the record at once, before the worker sees the command, so queries
// on this thread already treat the contents as gone. On the direct route the device gets a
// temporary handle, and the caller's handle stays as it was.
void GfxDeviceClient::DiscardContents(RenderSurfaceHandle& handle)
{
    if (handle.object == nullptr)
        return;
    ClientRenderSurface* rs = Surface(handle.object);
    rs->loadState = kClientSurfaceLoadNone;
    rs->loadStoreFlags = 2;
    Command<kGfxCmd_DiscardContents> command(*this, kOpenLater);
    if (!command)
    {
        RenderSurfaceHandle real(rs->real);
        Real().DiscardContents(real);
        return;
    }
    command.Open();
    WritePtr(S(), rs);
}

void GfxDeviceWorker::ReadDiscardContents(ThreadedStreamBuffer& s)
{
    GfxThreadableDevice& d = *m_RealDevice;
    RenderSurfaceHandle real(RealSurface(ReadPtr<void>(s)));
    d.DiscardContents(real);
}

// Touches only the client record and queues nothing. A null handle is ignored, which lets callers
// walk over all target slots without checking which are in use.
void GfxDeviceClient::SetSurfaceLoadState(RenderSurfaceHandle handle, int state)
{
    if (handle.object != nullptr)
        Surface(handle.object)->loadState = state;
}

void GfxDeviceClient::IgnoreNextUnresolveOnCurrentRenderTarget()
{
    for (RenderSurfaceHandle& h : m_ActiveColor)
        SetSurfaceLoadState(h, kClientSurfaceLoadNone);
    SetSurfaceLoadState(m_ActiveDepth, kClientSurfaceLoadNone);
}

void GfxDeviceClient::IgnoreNextUnresolveOnRS(RenderSurfaceHandle handle)
{
    SetSurfaceLoadState(handle, kClientSurfaceLoadNone);
}

RenderSurfaceHandle GfxDeviceClient::GetActiveRenderColorSurface(int index) const
{
    return index >= 0 && index < kMaxSupportedRenderTargets ? m_ActiveColor[index] : RenderSurfaceHandle();
}

// Uses the record's width, or the real surface's if the record still holds 0. A back buffer record
// starts zeroed and stays 0 wide until SetBackBufferColorDepthSurface fills it; a device surface
// 1280 wide then gives 1280. Without a target or a real surface the result is 0.
int GfxDeviceClient::GetCurrentTargetWidth() const
{
    const RenderSurfaceBase* rs = m_ActiveColor[0].object;
    if (rs == nullptr)
        return 0;
    if (rs->width != 0)
        return rs->width;
    const RenderSurfaceBase* real = static_cast<const ClientRenderSurface*>(rs)->real;
    return real != nullptr ? real->width : 0;
}

int GfxDeviceClient::GetCurrentTargetHeight() const
{
    const RenderSurfaceBase* rs = m_ActiveColor[0].object;
    if (rs == nullptr)
        return 0;
    if (rs->height != 0)
        return rs->height;
    const RenderSurfaceBase* real = static_cast<const ClientRenderSurface*>(rs)->real;
    return real != nullptr ? real->height : 0;
}

bool GfxDeviceClient::IsCurrentTargetBackBuffer() const
{
    return m_ActiveColor[0].object != nullptr && m_ActiveColor[0].object->backBuffer != 0;
}

// Does two things: tells the device which surfaces to use as its back buffer, and copies the
// description of those surfaces into the client's permanent back buffer records, which callers may
// already hold.
void GfxDeviceClient::SetBackBufferColorDepthSurface(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    Command<kGfxCmd_SetBackBufferColorDepthSurface> command(*this, kOpenLater);
    if (!command)
    {
        Real().SetBackBufferColorDepthSurface(RealSurface(color), RealSurface(depth));
    }
    else
    {
        // On the queued route the records are written unresolved, so a surface that was only just
        // allocated can be given here.
        command.Open();
        WritePtr(S(), color);
        WritePtr(S(), depth);
        command.End();
    }
    RenderSurfaceBase* given[2] = {color, depth};
    RenderSurfaceBase* own[2] = {m_BackBufferColor.object, m_BackBufferDepth.object};
    for (int i = 0; i < 2; ++i)
    {
        // A null surface leaves the matching record as it was, so color and depth can be replaced
        // separately on the client side.
        if (given[i] == nullptr)
            continue;
        ClientRenderSurface* to = Surface(own[i]);
        CopySurfaceBaseFields(*to, *given[i]);
        to->aliasWord = Surface(given[i])->aliasWord;
        to->loadState = Surface(given[i])->loadState;
        // Set after the copy, so the record stays marked as a back buffer whatever the copied
        // fields held. The link to the real surface is not copied and remains as AttachRealDevice
        // set it.
        to->backBuffer = 1;
    }
}

void GfxDeviceWorker::ReadSetBackBufferColorDepthSurface(ThreadedStreamBuffer& s)
{
    GfxThreadableDevice& d = *m_RealDevice;
    RenderSurfaceBase* color = RealSurface(ReadPtr<void>(s));
    d.SetBackBufferColorDepthSurface(color, RealSurface(ReadPtr<void>(s)));
}

// The record is usable as a handle right away, but it holds neither a size nor a format yet. Its
// memory goes back through DeallocRenderSurface, which uses the same label.
RenderSurfaceBase* GfxDeviceClient::AllocRenderSurface(bool colorSurface)
{
    ClientRenderSurface* rs = NewSurfaceRecord(colorSurface, kMemGfxThread);
    Command<kGfxCmd_AllocRenderSurface> command(*this, kOpenLater);
    if (!command)
    {
        rs->real = Real().AllocRenderSurface(colorSurface);
        return rs;
    }
    command.Open();
    WritePtr(S(), rs);
    WriteU32(S(), colorSurface ? 1u : 0u);
    return rs;
}

void GfxDeviceWorker::ReadAllocRenderSurface(ThreadedStreamBuffer& s)
{
    GfxThreadableDevice& d = *m_RealDevice;
    ClientRenderSurface* rs = ReadPtr<ClientRenderSurface>(s);
    rs->real = d.AllocRenderSurface((ReadU32(s) & 0xFF) != 0);
}

void GfxDeviceClient::DeallocRenderSurface(RenderSurfaceBase* rs)
{
    if (rs == nullptr)
        return;
    Command<kGfxCmd_DeallocRenderSurface> command(*this, kOpenLater);
    if (!command)
    {
        if (Surface(rs)->real != nullptr)
            Real().DeallocRenderSurface(Surface(rs)->real);
        FreeWithLabel(rs, kMemGfxThread);
        return;
    }
    command.Open();
    WritePtr(S(), rs);
}

void GfxDeviceWorker::ReadDeallocRenderSurface(ThreadedStreamBuffer& s)
{
    GfxThreadableDevice& d = *m_RealDevice;
    ClientRenderSurface* rs = ReadPtr<ClientRenderSurface>(s);
    if (rs->real != nullptr)
        d.DeallocRenderSurface(rs->real);
    FreeWithLabel(rs, kMemGfxThread);
}

// On the queued route true only means that the request was accepted. If the device fails later,
// the worker sets kSurfaceCreateFailed in the record's flags, so callers who need the outcome have
// to look there once the command has been performed.
bool GfxDeviceClient::CreateColorRenderSurfacePlatform(RenderSurfaceBase* rs, RenderTextureFormat format)
{
    Command<kGfxCmd_CreateColorRenderSurfacePlatform> command(*this, kOpenLater);
    if (!command)
    {
        // The real surface learns its size and other settings from the client record just before
        // it is created. The real pointer is used without a check, so AllocRenderSurface must have
        // succeeded first.
        CopySurfaceBaseFields(*Surface(rs)->real, *rs);
        return Real().CreateColorRenderSurfacePlatform(Surface(rs)->real, format);
    }
    command.Open();
    WritePtr(S(), rs);
    WriteU32(S(), UInt32(format));
    return true;
}

// Serves both the color and the depth command, whose arguments are laid out alike; only the type
// of the format differs. The record's fields are copied now and not when the command was queued,
// so they must not be changed in between.
void GfxDeviceWorker::ReadCreateRenderSurfacePlatform(GfxCommand id, ThreadedStreamBuffer& s)
{
    GfxThreadableDevice& d = *m_RealDevice;
    ClientRenderSurface* rs = ReadPtr<ClientRenderSurface>(s);
    const UInt32 format = ReadU32(s);
    CopySurfaceBaseFields(*rs->real, *rs);
    const bool ok = id == kGfxCmd_CreateColorRenderSurfacePlatform
                        ? d.CreateColorRenderSurfacePlatform(rs->real, RenderTextureFormat(format))
                        : d.CreateDepthRenderSurfacePlatform(rs->real, DepthBufferFormat(format));
    if (!ok)
    {
        // Callers see the failure on the record they hold.
        rs->real->flags |= kSurfaceCreateFailed;
        rs->flags |= kSurfaceCreateFailed;
    }
}

void GfxDeviceWorker::ReadCreateColorRenderSurfacePlatform(ThreadedStreamBuffer& s)
{
    ReadCreateRenderSurfacePlatform(kGfxCmd_CreateColorRenderSurfacePlatform, s);
}

bool GfxDeviceClient::CreateDepthRenderSurfacePlatform(RenderSurfaceBase* rs, DepthBufferFormat format)
{
    Command<kGfxCmd_CreateDepthRenderSurfacePlatform> command(*this, kOpenLater);
    if (!command)
    {
        CopySurfaceBaseFields(*Surface(rs)->real, *rs);
        return Real().CreateDepthRenderSurfacePlatform(Surface(rs)->real, format);
    }
    command.Open();
    WritePtr(S(), rs);
    WriteU32(S(), UInt32(format));
    return true;
}

void GfxDeviceWorker::ReadCreateDepthRenderSurfacePlatform(ThreadedStreamBuffer& s)
{
    ReadCreateRenderSurfacePlatform(kGfxCmd_CreateDepthRenderSurfacePlatform, s);
}

void GfxDeviceClient::DestroyRenderSurfacePlatform(RenderSurfaceBase* rs)
{
    Command<kGfxCmd_DestroyRenderSurfacePlatform> command(*this);
    if (!command)
        return Real().DestroyRenderSurfacePlatform(RealSurface(rs));
    WritePtr(S(), rs);
}

void GfxDeviceWorker::ReadDestroyRenderSurfacePlatform(ThreadedStreamBuffer& s)
{
    GfxThreadableDevice& d = *m_RealDevice;
    d.DestroyRenderSurfacePlatform(RealSurface(ReadPtr<void>(s)));
}

// Makes the first surface describe the same thing as the source. The client records are brought in
// line at once, so this thread sees the new size before the worker has aliased the real surfaces.
void GfxDeviceClient::AliasRenderSurfacePlatform(RenderSurfaceBase* rs, RenderSurfaceBase* source)
{
    ClientRenderSurface* to = Surface(rs);
    const ClientRenderSurface* from = Surface(source);
    CopySurfaceBaseFields(*to, *from);
    to->aliasWord = from->aliasWord;
    to->loadState = from->loadState;
    Command<kGfxCmd_AliasRenderSurfacePlatform> command(*this);
    if (!command)
        return Real().AliasRenderSurfacePlatform(to->real, from->real);
    WritePtr(S(), rs);
    WritePtr(S(), source);
}

void GfxDeviceWorker::ReadAliasRenderSurfacePlatform(ThreadedStreamBuffer& s)
{
    GfxThreadableDevice& d = *m_RealDevice;
    RenderSurfaceBase* to = RealSurface(ReadPtr<void>(s));
    d.AliasRenderSurfacePlatform(to, RealSurface(ReadPtr<void>(s)));
}

// Writes the record's address and the id of the previous texture. The description is copied to the
// real surface when the command is performed, so changes made to the record up to then are
// included.
void GfxDeviceClient::RetainRenderSurfacePlatform(RenderSurfaceBase* rs, TextureID previous)
{
    Command<kGfxCmd_RetainRenderSurfacePlatform> command(*this, kOpenLater);
    if (!command)
    {
        CopySurfaceBaseFields(*Surface(rs)->real, *rs);
        return Real().RetainRenderSurfacePlatform(Surface(rs)->real, previous);
    }
    command.Open();
    WritePtr(S(), rs);
    WriteU32(S(), previous.m_ID);
}

void GfxDeviceWorker::ReadRetainRenderSurfacePlatform(ThreadedStreamBuffer& s)
{
    GfxThreadableDevice& d = *m_RealDevice;
    ClientRenderSurface* rs = ReadPtr<ClientRenderSurface>(s);
    const UInt32 previous = ReadU32(s);
    CopySurfaceBaseFields(*rs->real, *rs);
    d.RetainRenderSurfacePlatform(rs->real, TextureID(previous));
}

bool GfxDeviceClient::IsRenderTargetSizeSupported(int width, int height, RenderTextureFormat format,
                                                  DepthBufferFormat depthFormat)
{
    return Real().IsRenderTargetSizeSupported(width, height, format, depthFormat);
}

// Records the new targets on the client, then passes them on. The active slots keep client
// records, as the queries and load states here work on those; real surfaces are put in only for
// the device call.
void GfxDeviceClient::SetRenderTargetsImpl(const GfxRenderTargetSetup& setup)
{
    // While frame timing is active, surfaces that are being unbound are marked as left. A surface
    // counts as kept only in the same slot: moving it from slot 0 to slot 1 marks it as left too.
    // State 0 is not changed.
    if (m_Stats.IsTimingActive())
    {
        for (int i = 0; i < kMaxSupportedRenderTargets; ++i)
        {
            ClientRenderSurface* old = Surface(m_ActiveColor[i].object);
            const bool kept = i < setup.colorCount && setup.color[i].object == old;
            if (old != nullptr && !kept && old->loadState != 0)
                old->loadState = kClientSurfaceLoadLeft;
        }
        ClientRenderSurface* oldDepth = Surface(m_ActiveDepth.object);
        if (oldDepth != nullptr && setup.depth.object != oldDepth && oldDepth->loadState != 0)
            oldDepth->loadState = kClientSurfaceLoadLeft;
    }
    // Limits the loops to the slots that exist: a count of -1 becomes 0, and one above the maximum
    // becomes the maximum. Slots from there on are cleared, so no old target stays bound in them.
    const int count = setup.colorCount < 0                            ? 0
                      : setup.colorCount > kMaxSupportedRenderTargets ? int(kMaxSupportedRenderTargets)
                                                                      : setup.colorCount;
    for (int i = 0; i < kMaxSupportedRenderTargets; ++i)
        m_ActiveColor[i] = i < count ? setup.color[i] : RenderSurfaceHandle();
    m_ActiveDepth = setup.depth;
    m_ActiveColorCount = setup.colorCount;

    const RenderSurfaceBase* color0 = m_ActiveColor[0].object;
    const RenderSurfaceBase* depth = m_ActiveDepth.object;
    // Only reports the mismatch; the targets are still bound. A back buffer as color target is
    // exempt, and so is a setup without depth.
    if (color0 != nullptr && !color0->backBuffer && depth != nullptr &&
        (color0->width != depth->width || color0->height != depth->height))
        ErrorString("Dimensions of color surface does not match dimensions of depth surface");

    Command<kGfxCmd_SetRenderTargets> command(*this, kOpenLater);
    if (command)
    {
        command.Open();
        // The whole setup is sent with client records in it. The worker replaces them itself,
        // because a surface allocated just before may have no real counterpart until then.
        WriteRecord8(S(), setup);
        return;
    }
    GfxRenderTargetSetup real = setup;
    for (int i = 0; i < count; ++i)
    {
        RenderSurfaceBase* r = RealSurface(setup.color[i].object);
        // A slot within the count that has no real surface falls back to the device's own back
        // buffer. Null handles thus select the back buffer, for color as well as for depth.
        real.color[i] = r != nullptr ? RenderSurfaceHandle(r) : Real().GetBackBufferColorSurface();
    }
    RenderSurfaceBase* rd = RealSurface(setup.depth.object);
    real.depth = rd != nullptr ? RenderSurfaceHandle(rd) : Real().GetBackBufferDepthSurface();
    Real().SetRenderTargets(real);
}

void GfxDeviceWorker::ReadSetRenderTargets(ThreadedStreamBuffer& s)
{
    GfxThreadableDevice& d = *m_RealDevice;
    GfxRenderTargetSetup setup = ReadRecord8<GfxRenderTargetSetup>(s);
    const int count =
        setup.colorCount < int(kMaxSupportedRenderTargets) ? setup.colorCount : int(kMaxSupportedRenderTargets);
    for (int i = 0; i < count; ++i)
    {
        RenderSurfaceBase* real = RealSurface(setup.color[i].object);
        setup.color[i] = real != nullptr ? RenderSurfaceHandle(real) : d.GetBackBufferColorSurface();
    }
    RenderSurfaceBase* depth = RealSurface(setup.depth.object);
    setup.depth = depth != nullptr ? RenderSurfaceHandle(depth) : d.GetBackBufferDepthSurface();
    d.SetRenderTargets(setup);
}

// A proxy is a record that is later pointed at some existing surface by AliasRenderSurfaceProxy.
// It is allocated under kMemGfxDevice, unlike records from AllocRenderSurface, so it has to be
// freed by ReleaseRenderSurfaceProxy and not by DeallocRenderSurface.
RenderSurfaceHandle GfxDeviceClient::CreateRenderSurfaceProxy()
{
    return RenderSurfaceHandle(NewSurfaceRecord(true, kMemGfxDevice));
}

// The given surface becomes the record's real surface directly, so it must be one of the device
// and not another client record. Nothing is queued, and the change applies to commands that are
// already waiting in the stream with this proxy as well.
void GfxDeviceClient::AliasRenderSurfaceProxy(RenderSurfaceHandle& handle, RenderSurfaceBase* rs)
{
    ClientRenderSurface* record = Surface(handle.object);
    if (record == nullptr || rs == nullptr)
        return;
    CopySurfaceBaseFields(*record, *rs);
    record->real = rs;
    record->loadState = 0;
}

// Frees the record at once and without a command, so no queued command may still refer to the
// proxy. The surface it pointed to is not touched. Clearing the handle makes a second call
// harmless.
void GfxDeviceClient::ReleaseRenderSurfaceProxy(RenderSurfaceHandle& handle)
{
    if (handle.object != nullptr)
        FreeWithLabel(handle.object, kMemGfxDevice);
    handle.object = nullptr;
}

// Bit 1 of the flags marks the color targets; either bit of 6 marks the depth target. Flags of 7
// mark both, flags of 4 only the depth target. Outside frame timing the load states are left
// alone.
void GfxDeviceClient::ApplyClearLoadStates(int clearFlags)
{
    if (!m_Stats.IsTimingActive())
        return;
    if (clearFlags & 1)
        for (RenderSurfaceHandle& h : m_ActiveColor)
            SetSurfaceLoadState(h, kClientSurfaceLoadCleared);
    if (clearFlags & 6)
        SetSurfaceLoadState(m_ActiveDepth, kClientSurfaceLoadCleared);
}

void GfxDeviceClient::BeforeDrawCall()
{
    if (!m_Stats.IsTimingActive())
        return;
    for (RenderSurfaceHandle& h : m_ActiveColor)
        SetSurfaceLoadState(h, kClientSurfaceLoadDrawn);
    SetSurfaceLoadState(m_ActiveDepth, kClientSurfaceLoadDrawn);
}

// ---------------------------------------------------------------- textures

void GfxDeviceClient::UploadTexture2D(TextureID texture, TextureDimension dim, const UInt8* data, int dataSize,
                                      int width, int height, TextureFormat format, int mipCount, UInt32 uploadFlags,
                                      int extra, int colorSpace)
{
    Command<kGfxCmd_UploadTexture2D> command(*this);
    if (!command)
        return Real().UploadTexture2D(texture, dim, data, dataSize, width, height, format, mipCount, uploadFlags, extra,
                                      colorSpace);
    const GfxCmdUploadTexture2D record = {texture.m_ID,   UInt32(dim),       UInt32(dataSize), UInt32(width),
                                          UInt32(height), UInt32(format),    UInt32(mipCount), uploadFlags,
                                          UInt32(extra),  UInt32(colorSpace)};
    WriteRecord(S(), &record, sizeof(record), false);
    WriteDataBlock(command, data, UInt32(dataSize), (uploadFlags & 1) != 0);
}

void GfxDeviceWorker::ReadUploadTexture2D(ThreadedStreamBuffer& s)
{
    GfxThreadableDevice& d = *m_RealDevice;
    const GfxCmdUploadTexture2D r = ReadRecord4<GfxCmdUploadTexture2D>(s);
    const UInt8* data = ReadDataBlock(s, r.size, (r.uploadFlags & 1) != 0);
    d.UploadTexture2D(TextureID(r.texture), TextureDimension(r.dimension), data, int(r.size), int(r.width),
                      int(r.height), TextureFormat(r.format), int(r.mipCount), r.uploadFlags, int(r.extra),
                      int(r.colorSpace));
    // Comes after the device call, because the pixels just uploaded may lie in the scratch memory
    // that this gives back.
    ReleaseScratchAfterUpload();
}

// This upload has no flags, so its pixels are copied into the stream and the caller may free them
// on return.
void GfxDeviceClient::UploadTextureSubData2D(TextureID texture, const UInt8* data, int dataSize, int mipLevel, int x,
                                             int y, int width, int height, TextureFormat format, int colorSpace)
{
    Command<kGfxCmd_UploadTextureSubData2D> command(*this);
    if (!command)
        return Real().UploadTextureSubData2D(texture, data, dataSize, mipLevel, x, y, width, height, format,
                                             colorSpace);
    const GfxCmdUploadTextureSubData2D record = {texture.m_ID,   UInt32(dataSize), UInt32(mipLevel),
                                                 UInt32(x),      UInt32(y),        UInt32(width),
                                                 UInt32(height), UInt32(format),   UInt32(colorSpace)};
    WriteRecord(S(), &record, sizeof(record), false);
    WriteDataBlock(command, data, UInt32(dataSize), false);
}

void GfxDeviceWorker::ReadUploadTextureSubData2D(ThreadedStreamBuffer& s)
{
    GfxThreadableDevice& d = *m_RealDevice;
    const GfxCmdUploadTextureSubData2D r = ReadRecord4<GfxCmdUploadTextureSubData2D>(s);
    const UInt8* data = ReadDataBlock(s, r.size, false);
    d.UploadTextureSubData2D(TextureID(r.texture), data, int(r.size), int(r.mip), int(r.x), int(r.y), int(r.width),
                             int(r.height), TextureFormat(r.format), int(r.colorSpace));
    ReleaseScratchAfterUpload();
}

void GfxDeviceClient::UploadTextureCube(TextureID texture, const UInt8* data, int dataSize, int faceDataSize, int size,
                                        TextureFormat format, int mipCount, UInt32 uploadFlags, int colorSpace)
{
    Command<kGfxCmd_UploadTextureCube> command(*this);
    if (!command)
        return Real().UploadTextureCube(texture, data, dataSize, faceDataSize, size, format, mipCount, uploadFlags,
                                        colorSpace);
    // The values travel as a plain array, so their meaning hangs on position alone. The upload
    // flags are at index 6 here but at index 7 for a 3D texture; the reader needs the right one to
    // tell an address from pixel data.
    const UInt32 record[8] = {texture.m_ID,   UInt32(dataSize), UInt32(faceDataSize), UInt32(size),
                              UInt32(format), UInt32(mipCount), uploadFlags,          UInt32(colorSpace)};
    WriteRecord(S(), record, sizeof(record), false);
    WriteDataBlock(command, data, UInt32(dataSize), (uploadFlags & 1) != 0);
}

void GfxDeviceWorker::ReadUploadTextureCube(ThreadedStreamBuffer& s)
{
    GfxThreadableDevice& d = *m_RealDevice;
    UInt32 r[8];
    std::memcpy(r, s.GetReadDataPointer(sizeof(r), 4), sizeof(r));
    const UInt8* data = ReadDataBlock(s, r[1], (r[6] & 1) != 0);
    d.UploadTextureCube(TextureID(r[0]), data, int(r[1]), int(r[2]), int(r[3]), TextureFormat(r[4]), int(r[5]), r[6],
                        int(r[7]));
    ReleaseScratchAfterUpload();
}

void GfxDeviceClient::UploadTexture3D(TextureID texture, const UInt8* data, int dataSize, int width, int height,
                                      int depth, TextureFormat format, int mipCount, UInt32 uploadFlags)
{
    Command<kGfxCmd_UploadTexture3D> command(*this);
    if (!command)
        return Real().UploadTexture3D(texture, data, dataSize, width, height, depth, format, mipCount, uploadFlags);
    const UInt32 record[8] = {texture.m_ID,  UInt32(dataSize), UInt32(width),    UInt32(height),
                              UInt32(depth), UInt32(format),   UInt32(mipCount), uploadFlags};
    WriteRecord(S(), record, sizeof(record), false);
    WriteDataBlock(command, data, UInt32(dataSize), (uploadFlags & 1) != 0);
}

void GfxDeviceWorker::ReadUploadTexture3D(ThreadedStreamBuffer& s)
{
    GfxThreadableDevice& d = *m_RealDevice;
    UInt32 r[8];
    std::memcpy(r, s.GetReadDataPointer(sizeof(r), 4), sizeof(r));
    // Index 1 is the byte count and index 7 the upload flags, as UploadTexture3D wrote them. A
    // wrong index here would misread the data block and each command after it.
    const UInt8* data = ReadDataBlock(s, r[1], (r[7] & 1) != 0);
    d.UploadTexture3D(TextureID(r[0]), data, int(r[1]), int(r[2]), int(r[3]), int(r[4]), TextureFormat(r[5]), int(r[6]),
                      r[7]);
    ReleaseScratchAfterUpload();
}

// Resources of asynchronous writes are released first, on the active device if there is one and
// otherwise on this client, before the texture they may be writing to goes.
void GfxDeviceClient::DeleteTexture(TextureID texture)
{
    (IsGfxDeviceActive() ? GetGfxDevice() : *this).ReleaseAsyncWriteResources();
    Command<kGfxCmd_DeleteTexture> command(*this);
    if (!command)
        return Real().DeleteTexture(texture);
    WriteU32(S(), texture.m_ID);
}

void GfxDeviceWorker::ReadDeleteTexture(ThreadedStreamBuffer& s)
{
    GfxThreadableDevice& d = *m_RealDevice;
    d.DeleteTexture(TextureID(ReadU32(s)));
}

void GfxDeviceClient::CopyTexture(TextureID source, TextureID destination)
{
    Command<kGfxCmd_CopyTexture> command(*this);
    if (!command)
        return Real().CopyTexture(source, destination);
    WriteU32(S(), source.m_ID);
    WriteU32(S(), destination.m_ID);
}

void GfxDeviceWorker::ReadCopyTexture(ThreadedStreamBuffer& s)
{
    GfxThreadableDevice& d = *m_RealDevice;
    const UInt32 source = ReadU32(s);
    d.CopyTexture(TextureID(source), TextureID(ReadU32(s)));
}

// The length includes the closing zero. If the limit were 256, a name of 255 characters would pass
// and one of 256 would be refused; the warning gives both numbers without the zero. A refused name
// is dropped, not shortened.
bool GfxDeviceClient::NameFitsStream(const char* operation, const char* name)
{
    const size_t length = std::strlen(name) + 1;
    if (length <= size_t(kGfxMaxStreamNameLength))
        return true;
    char text[192];
    std::snprintf(text, sizeof(text),
                  "%s: a name of %zu bytes is longer than the %d a device name may have; it is not given", operation,
                  length - 1, int(kGfxMaxStreamNameLength) - 1);
    WarningString(text);
    return false;
}

// Returns false only when the caller has to name the object on the device itself. A name that is
// too long also returns true, as the matter is then settled with a warning and the caller must do
// no more.
template <GfxCommand id> bool GfxDeviceClient::WriteNamedRecord(void* object, const char* name)
{
    static const char* const operations[] = {"SetRenderSurfaceName", "SetBufferName", "SetGpuProgramName"};
    Command<id> command(*this, kOpenLater);
    if (!command)
        return false;
    // The text is found by distance from the first id, so the three naming commands must have
    // consecutive ids in the order of the table. A new command between them would shift the texts
    // or read past the end.
    if (!NameFitsStream(operations[id - kGfxCmd_SetRenderSurfaceName], name))
        return true;
    command.Open();
    const UInt32 length = UInt32(std::strlen(name) + 1);
    const GfxCmdNamedObject record = {object, length, 0};
    WriteRecord8(S(), record);
    std::memcpy(S().GetWriteDataPointer(length, 4), name, length);
    return true;
}

// Textures are named by id and need no record, so this does not share WriteNamedRecord. The name
// is copied into the stream, and the caller's string may go after the call.
void GfxDeviceClient::SetTextureName(TextureID texture, const char* name)
{
    Command<kGfxCmd_SetTextureName> command(*this, kOpenLater);
    if (!command)
        return Real().SetTextureName(texture, name);
    if (!NameFitsStream("SetTextureName", name))
        return;
    command.Open();
    WriteU32(S(), texture.m_ID);
    WriteName(S(), name);
}

void GfxDeviceWorker::ReadSetTextureName(ThreadedStreamBuffer& s)
{
    GfxThreadableDevice& d = *m_RealDevice;
    const UInt32 texture = ReadU32(s);
    d.SetTextureName(TextureID(texture), ReadName(s));
}

void GfxDeviceClient::SetRenderSurfaceName(RenderSurfaceHandle rs, const char* name)
{
    if (!WriteNamedRecord<kGfxCmd_SetRenderSurfaceName>(rs.object, name))
        Real().SetRenderSurfaceName(RealHandle(rs), name);
}

// Surfaces and buffers are client records and are replaced by their real objects here; programs
// are passed on unchanged, as the client hands out the device's own. The name points into the
// stream and is valid only until the next command is read.
void GfxDeviceWorker::ReadObjectName(GfxCommand id, ThreadedStreamBuffer& s)
{
    GfxThreadableDevice& d = *m_RealDevice;
    const GfxCmdNamedObject r = ReadRecord8<GfxCmdNamedObject>(s);
    const char* name = static_cast<const char*>(s.GetReadDataPointer(r.length, 4));
    if (id == kGfxCmd_SetRenderSurfaceName)
        d.SetRenderSurfaceName(RenderSurfaceHandle(RealSurface(r.object)), name);
    else if (id == kGfxCmd_SetBufferName)
        d.SetBufferName(RealBuffer(static_cast<GfxBuffer*>(r.object)), name);
    else
        d.SetGpuProgramName(static_cast<GpuProgram*>(r.object), name);
}

void GfxDeviceWorker::ReadSetRenderSurfaceName(ThreadedStreamBuffer& s)
{
    ReadObjectName(kGfxCmd_SetRenderSurfaceName, s);
}

void GfxDeviceClient::SetBufferName(GfxBuffer* buffer, const char* name)
{
    if (!WriteNamedRecord<kGfxCmd_SetBufferName>(buffer, name))
        Real().SetBufferName(RealBuffer(buffer), name);
}

void GfxDeviceWorker::ReadSetBufferName(ThreadedStreamBuffer& s)
{
    ReadObjectName(kGfxCmd_SetBufferName, s);
}

void GfxDeviceClient::SetGpuProgramName(GpuProgram* program, const char* name)
{
    if (!WriteNamedRecord<kGfxCmd_SetGpuProgramName>(program, name))
        Real().SetGpuProgramName(program, name);
}

void GfxDeviceWorker::ReadSetGpuProgramName(ThreadedStreamBuffer& s)
{
    ReadObjectName(kGfxCmd_SetGpuProgramName, s);
}

// ---------------------------------------------------------------- frames

bool GfxDeviceClient::IsValidState()
{
    return m_Threaded ? true : Real().IsValidState();
}

void GfxDeviceClient::ReleaseVertexDeclarations()
{
    if (ThreadedVertexDeclarationCache* cache = ThreadedVertexDeclarationCache::Get())
        cache->MergePendingDeclarations();
}

// Starts a frame and limits how far this thread can run ahead: if a present is still pending, it
// waits until the worker has performed the one that signals. The wait comes before the command is
// opened, so no half-written command is left in the stream meanwhile.
void GfxDeviceClient::BeginFrame()
{
    m_InsideFrame = true;
    Command<kGfxCmd_BeginFrame> command(*this, kOpenLater);
    if (command)
    {
        if (m_PresentPending && m_Worker != nullptr)
        {
            m_Worker->GetPresentSemaphore().Wait();
        }
        m_PresentPending = false;
        command.Open();
        command.End();
    }
    else
    {
        Real().BeginFrame();
    }
    if (m_RealDevice != nullptr)
        m_FrameResourceKey = m_RealDevice->GetFrameResourceKey();
}

void GfxDeviceWorker::ReadBeginFrame(ThreadedStreamBuffer&)
{
    m_RealDevice->BeginFrame();
}

// Does nothing outside a frame, so a second call in a row is ignored. HandleInvalidState relies on
// the flag when it closes and reopens a frame.
void GfxDeviceClient::EndFrame()
{
    if (!m_InsideFrame)
        return;
    m_InsideFrame = false;
    Command<kGfxCmd_EndFrame> command(*this);
    if (!command)
        Real().EndFrame();
    // Ends the command by hand, so that it is complete before the vertex declarations are merged
    // and not only when the function returns.
    command.End();
    if (GraphicsJobsOff())
        ReleaseVertexDeclarations();
}

void GfxDeviceWorker::ReadEndFrame(ThreadedStreamBuffer&)
{
    m_RealDevice->EndFrame();
}

// Both back buffer records go back to load state 0, because after a present their earlier contents
// no longer count. A target of -1 means an ordinary present; other values are passed to the device
// as they are.
void GfxDeviceClient::PresentFrameFromWorker(int target)
{
    Surface(m_BackBufferColor.object)->loadState = 0;
    Surface(m_BackBufferDepth.object)->loadState = 0;
    Command<kGfxCmd_PresentFrame> command(*this, kOpenLater);
    if (!command)
    {
        if (target == -1)
            Real().PresentFrame();
        else
            Real().PresentFrameFromWorker(target);
        return;
    }
    // Its row replays it once: a replayed present would signal the frame
    // pacing again.
    const bool wasPending = m_PresentPending;
    m_PresentPending = true;
    ++m_PresentCount;
    command.Open();
    // Only the first present since the last BeginFrame asks for a signal. With two presents in a
    // row the first record holds 1 and the second 0, so the single wait in BeginFrame meets a
    // single signal and none is left over to let a later frame through too early.
    const GfxCmdPresent record = {wasPending ? 0u : 1u, target, m_PresentCount};
    WriteRecord(S(), &record, sizeof(record), false);
}

void GfxDeviceWorker::ReadPresentFrame(ThreadedStreamBuffer& s)
{
    GfxThreadableDevice& d = *m_RealDevice;
    const GfxCmdPresent p = ReadRecord4<GfxCmdPresent>(s);
    if (p.target == -1)
        d.PresentFrame();
    else
        d.PresentFrameFromWorker(p.target);
    // Signalled after the device call, so BeginFrame on the other thread continues only once the
    // present has been handed to the device.
    if (p.signal & 0xFF)
        m_PresentSemaphore.Signal();
    ReleasePendingScratch();
}

void GfxDeviceClient::SwapDynamicVBOBuffers(int frameIndex)
{
    Command<kGfxCmd_SwapDynamicVBOBuffers> command(*this);
    if (!command)
        return Real().SwapDynamicVBOBuffers(frameIndex);
    WriteU32(S(), UInt32(frameIndex));
}

void GfxDeviceWorker::ReadSwapDynamicVBOBuffers(ThreadedStreamBuffer& s)
{
    GfxThreadableDevice& d = *m_RealDevice;
    d.SwapDynamicVBOBuffers(ReadI32(s));
}

bool GfxDeviceClient::IsValidFrameState()
{
    return m_RealDevice != nullptr ? m_RealDevice->IsValidFrameState() : true;
}

// Tries to recover a device that reports an invalid frame state. An open frame is closed first,
// the repair runs on this thread with the device taken over from the worker, and the frame is
// reopened only if that worked. After a failure the client is left outside a frame.
bool GfxDeviceClient::HandleInvalidState()
{
    if (IsValidFrameState())
        return true;
    SyncAllAsyncWrites();
    const bool wasInFrame = m_InsideFrame;
    if (wasInFrame)
        EndFrame();
    AcquireThreadOwnership();
    const bool ok = Real().HandleInvalidState();
    ReleaseThreadOwnership();
    if (wasInFrame && ok)
    {
        BeginFrame();
        return true;
    }
    return ok;
}

void GfxDeviceClient::ResetDynamicResources()
{
    GetRealGfxDevice().ResetDynamicResources();
}

void GfxDeviceClient::Flush()
{
    Command<kGfxCmd_Flush> command(*this);
    if (!command)
        return Real().Flush();
}

void GfxDeviceWorker::ReadFlush(ThreadedStreamBuffer& s)
{
    GfxThreadableDevice& d = *m_RealDevice;
    d.Flush();
}

void GfxDeviceClient::FinishRendering()
{
    Command<kGfxCmd_FinishRendering> command(*this);
    if (!command)
        return Real().FinishRendering();
}

void GfxDeviceWorker::ReadFinishRendering(ThreadedStreamBuffer&)
{
    GfxThreadableDevice& d = *m_RealDevice;
    d.FinishRendering();
}

// Puts a marker in the stream and returns its number, which WaitOnCPUFence can wait for. The
// number is not sent: client and worker both step their counters with AdvanceFence, one step per
// command, and so arrive at the same value.
UInt32 GfxDeviceClient::InsertCPUFence()
{
    if (!m_Threaded)
        return 0;
    // Its row replays it once: the worker counts fences as it meets them, and
    // a replayed one would run its count ahead of the fences handed out.
    {
        Command<kGfxCmd_InsertCPUFence> command(*this, kOpenAlways);
    }
    m_LastCPUFence = GetNextCPUFence();
    return m_LastCPUFence;
}

void GfxDeviceWorker::ReadInsertCPUFence(ThreadedStreamBuffer& s)
{
    // The count is stored before the signal, so a thread woken by it reads the new value and not
    // the old one.
    m_CompletedFence.store(GfxDeviceClient::AdvanceFence(m_CompletedFence.load()));
    m_FenceSemaphore.Signal();
}

UInt32 GfxDeviceClient::GetNextCPUFence()
{
    if (!m_Threaded)
        return 0;
    return AdvanceFence(m_LastCPUFence);
}

void GfxDeviceClient::WaitOnCPUFence(UInt32 fence)
{
    if (!m_Threaded)
        return;
    // The difference is taken as a signed number so that the comparison survives the counter
    // wrapping around. If the last fence is 1 and the one asked for is 0xFFFFFFFF, the difference
    // is -2, so the fence counts as older. A fence ahead of the last one handed out is refused,
    // since waiting for it might not end.
    if (SInt32(fence - m_LastCPUFence) > 0)
    {
        ErrorString("CPU fence is invalid or very old!");
        return;
    }
    if (m_Worker == nullptr)
        return;
    // Loops because each fence raises the semaphore, also those nobody waited for. A wait may
    // therefore return on an older signal, and the completed count has to be looked at again.
    while (SInt32(fence - m_Worker->GetCompletedFence()) > 0)
        m_Worker->GetFenceSemaphore().Wait();
}

// Moves the real device from the worker to this thread. Calls may be nested: with two acquires
// only the first moves the device, and only the second release gives it back. Each acquire needs
// its release, or the worker stays without its device.
void GfxDeviceClient::AcquireThreadOwnership()
{
    if (!m_Threaded)
        return;
    if (m_OwnershipNesting++ != 0)
        return;
    {
        // The inner scope completes the command before this thread takes the device below. The
        // worker has to let go first, as both threads must not hold it together.
        Command<kGfxCmd_ReleaseThreadOwnership> command(*this, kOpenAlways);
    }
    if (m_RealDevice != nullptr)
        m_RealDevice->AcquireThreadOwnership();
    SetRealGfxDeviceThreadOwner();
    // An open recording goes on recording.
    m_Serializing = m_RecordingDepth > 0;
}

void GfxDeviceWorker::ReadReleaseThreadOwnership(ThreadedStreamBuffer&)
{
    GfxThreadableDevice& d = *m_RealDevice;
    d.ReleaseThreadOwnership();
    // The wait for the device comes after the row's acknowledgement.
    m_AwaitingOwnership = m_Thread != nullptr;
}

void GfxDeviceClient::ReleaseThreadOwnership()
{
    if (!m_Threaded || m_OwnershipNesting == 0)
        return;
    if (--m_OwnershipNesting != 0)
        return;
    if (m_RealDevice != nullptr)
        m_RealDevice->ReleaseThreadOwnership();
    // The device was released above before the worker is told to take it back. Serializing is
    // switched on first, so that calls after this go through the stream again. A release without
    // an acquire was already turned away at the top.
    m_Serializing = true;
    Command<kGfxCmd_AcquireThreadOwnership> command(*this, kOpenAlways);
}

void GfxDeviceWorker::ReadAcquireThreadOwnership(ThreadedStreamBuffer&)
{
    GfxThreadableDevice& d = *m_RealDevice;
    d.AcquireThreadOwnership();
    SetRealGfxDeviceThreadOwner();
}

// The worker writes the pixels and the result into this caller's memory. The code depends on End
// returning only after the command was performed: result is a local variable, read right
// afterwards, and the pixel pointer belongs to the caller.
bool GfxDeviceClient::CaptureScreenshot(int x, int y, int width, int height, UInt8* rgba32)
{
    Command<kGfxCmd_CaptureScreenshot> command(*this, kOpenLater);
    if (!command)
        return Real().CaptureScreenshot(x, y, width, height, rgba32);
    UInt8 result = 0;
    {
        command.Open();
        const GfxCmdScreenshot record = {UInt32(x), UInt32(y), UInt32(width), UInt32(height), rgba32, &result};
        WriteRecord8(S(), record);
        command.End();
    }
    return result != 0;
}

void GfxDeviceWorker::ReadCaptureScreenshot(ThreadedStreamBuffer& s)
{
    GfxThreadableDevice& d = *m_RealDevice;
    const GfxCmdScreenshot r = ReadRecord8<GfxCmdScreenshot>(s);
    *r.result = d.CaptureScreenshot(int(r.x), int(r.y), int(r.width), int(r.height), r.destination) ? 1 : 0;
}

// Works like CaptureScreenshot: image and result are given to the worker by address, so both have
// to stay alive until the command has ended.
bool GfxDeviceClient::ReadbackImage(ImageReference& image, int x, int y, int width, int height, int destX, int destY)
{
    Command<kGfxCmd_ReadbackImage> command(*this, kOpenLater);
    if (!command)
        return Real().ReadbackImage(image, x, y, width, height, destX, destY);
    UInt8 result = 0;
    {
        command.Open();
        const GfxCmdReadback record = {&image,         UInt32(x),     UInt32(y),     UInt32(width),
                                       UInt32(height), UInt32(destX), UInt32(destY), &result};
        WriteRecord8(S(), record);
        command.End();
    }
    return result != 0;
}

void GfxDeviceWorker::ReadReadbackImage(ThreadedStreamBuffer& s)
{
    GfxThreadableDevice& d = *m_RealDevice;
    const GfxCmdReadback r = ReadRecord8<GfxCmdReadback>(s);
    *r.result =
        d.ReadbackImage(*r.image, int(r.x), int(r.y), int(r.width), int(r.height), int(r.destX), int(r.destY)) ? 1 : 0;
}

void GfxDeviceClient::GrabIntoRenderTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth, int x, int y,
                                            int width, int height)
{
    Command<kGfxCmd_GrabIntoRenderTexture> command(*this);
    if (!command)
        return Real().GrabIntoRenderTexture(RealHandle(color), RealHandle(depth), x, y, width, height);
    // The client records are written as plain pointers and resolved by the worker. The struct is
    // declared once more in the reader and must keep the same order of members there.
    struct
    {
        void* color;
        void* depth;
        SInt32 x, y, width, height;
    } record = {color.object, depth.object, x, y, width, height};
    WriteRecord8(S(), record);
}

void GfxDeviceWorker::ReadGrabIntoRenderTexture(ThreadedStreamBuffer& s)
{
    GfxThreadableDevice& d = *m_RealDevice;
    struct
    {
        void* color;
        void* depth;
        SInt32 x, y, width, height;
    } r;
    std::memcpy(&r, s.GetReadDataPointer(sizeof(r), 8), sizeof(r));
    d.GrabIntoRenderTexture(RenderSurfaceHandle(RealSurface(r.color)), RenderSurfaceHandle(RealSurface(r.depth)), r.x,
                            r.y, r.width, r.height);
}

// ---------------------------------------------------------------- statistics

void GfxDeviceClient::ResetFrameStats()
{
    m_Stats.ResetFrame();
    Command<kGfxCmd_ResetFrameStats> command(*this);
    if (!command)
        return Real().ResetFrameStats();
}

void GfxDeviceWorker::ReadResetFrameStats(ThreadedStreamBuffer&)
{
    m_RealDevice->ResetFrameStats();
}

// Starts timing on both sides. From here on draws, clears and target changes update the surface
// load states, which they leave alone while timing is off, so the back buffer records are first
// put back to 0.
void GfxDeviceClient::BeginFrameStats()
{
    Surface(m_BackBufferColor.object)->loadState = 0;
    Surface(m_BackBufferDepth.object)->loadState = 0;
    m_Stats.BeginTiming();
    Command<kGfxCmd_BeginFrameStats> command(*this, kOpenLater);
    if (!command)
        return Real().BeginFrameStats();
    S().ResetWaitSeconds();
    command.Open();
}

void GfxDeviceWorker::ReadBeginFrameStats(ThreadedStreamBuffer& s)
{
    GfxThreadableDevice& d = *m_RealDevice;
    d.GetFrameStats().BeginTiming();
    s.ResetWaitSeconds();
}

void GfxDeviceClient::EndFrameStats()
{
    m_Stats.EndTiming();
    Command<kGfxCmd_EndFrameStats> command(*this, kOpenLater);
    if (!command)
        return Real().EndFrameStats();
    // Time this thread spent waiting for room in the stream is taken off its frame time, so that a
    // slow worker does not appear as work done here. The worker takes off its own waiting time for
    // commands in ReadEndFrameStats.
    m_Stats.SubtractFrameTime(float(S().GetWriterWaitSeconds()));
    command.Open();
}

void GfxDeviceWorker::ReadEndFrameStats(ThreadedStreamBuffer& s)
{
    GfxThreadableDevice& d = *m_RealDevice;
    d.GetFrameStats().EndTiming();
    d.GetFrameStats().SubtractFrameTime(float(s.GetReaderWaitSeconds()));
}

void GfxDeviceClient::SaveStats()
{
    GfxDevice::SaveStats();
    Command<kGfxCmd_SaveStats> command(*this);
    if (!command)
        return Real().SaveStats();
}

void GfxDeviceWorker::ReadSaveStats(ThreadedStreamBuffer&)
{
    m_RealDevice->SaveStats();
}

void GfxDeviceClient::RestoreStats()
{
    GfxDevice::RestoreStats();
    Command<kGfxCmd_RestoreStats> command(*this);
    if (!command)
        return Real().RestoreStats();
}

void GfxDeviceWorker::ReadRestoreStats(ThreadedStreamBuffer&)
{
    m_RealDevice->RestoreStats();
}

// On the queued route this does not wait. It copies the counters the worker saved at an earlier
// call, then asks for a fresh copy, so the numbers lag behind: the second call gets what the
// worker stored for the first, if it has reached that command by then.
void GfxDeviceClient::SynchronizeStats()
{
    Command<kGfxCmd_SynchronizeStats> command(*this, kOpenLater);
    if (!command)
    {
        Real().GetFrameStats().CopyCountersTo(m_Stats);
        return;
    }
    if (m_Worker != nullptr)
        m_Worker->CopyStatsTo(m_Stats);
    command.Open();
}

void GfxDeviceWorker::ReadSynchronizeStats(ThreadedStreamBuffer&)
{
    GfxThreadableDevice& d = *m_RealDevice;
    // The lock keeps the calling thread from copying the saved counters while they are only partly
    // updated.
    ScopedMutexLock lock(m_StatsMutex);
    d.GetFrameStats().CopyCountersTo(m_Stats);
}

void GfxDeviceClient::SetGlobalDepthBias(float bias, float slopeBias)
{
    GfxDevice::SetGlobalDepthBias(bias, slopeBias);
    Command<kGfxCmd_SetGlobalDepthBias> command(*this);
    if (!command)
        return Real().SetGlobalDepthBias(bias, slopeBias);
    WriteF32(S(), bias);
    WriteF32(S(), slopeBias);
}

void GfxDeviceWorker::ReadSetGlobalDepthBias(ThreadedStreamBuffer& s)
{
    GfxThreadableDevice& d = *m_RealDevice;
    const float bias = ReadF32(s);
    d.SetGlobalDepthBias(bias, ReadF32(s));
}

// ---------------------------------------------------------------- queries

void GfxDeviceClient::SubmitCommands()
{
    S().SignalReader();
}

RenderTextureFormat GfxDeviceClient::GetDefaultRTFormat(bool linear)
{
    return Real().GetDefaultRTFormat(linear);
}

RenderTextureFormat GfxDeviceClient::GetDefaultHDRRTFormat(bool linear)
{
    return Real().GetDefaultHDRRTFormat(linear);
}

// Takes the device over for the duration of the query, so the worker is not using it meanwhile.
// The other native pointer queries below work the same way. Each such call stops the worker and
// starts it again, which makes it costly inside a frame.
void* GfxDeviceClient::GetNativeGfxDevice()
{
    AcquireThreadOwnership();
    void* answer = Real().GetNativeGfxDevice();
    ReleaseThreadOwnership();
    return answer;
}

void* GfxDeviceClient::GetNativeTexturePointer(TextureID texture)
{
    AcquireThreadOwnership();
    void* answer = Real().GetNativeTexturePointer(texture);
    ReleaseThreadOwnership();
    return answer;
}

// Null is answered before ownership is taken, which spares the exchange with the worker. The
// buffer's real pointer can be read here because the worker has performed the commands up to the
// ownership change, the create among them.
void* GfxDeviceClient::GetNativeVertexBufferPointer(GfxBuffer* buffer)
{
    if (buffer == nullptr)
        return nullptr;
    AcquireThreadOwnership();
    void* answer = Real().GetNativeVertexBufferPointer(RealBuffer(buffer));
    ReleaseThreadOwnership();
    return answer;
}

void* GfxDeviceClient::GetNativeIndexBufferPointer(GfxBuffer* buffer)
{
    if (buffer == nullptr)
        return nullptr;
    AcquireThreadOwnership();
    void* answer = Real().GetNativeIndexBufferPointer(RealBuffer(buffer));
    ReleaseThreadOwnership();
    return answer;
}

void* GfxDeviceClient::GetNativeComputeBufferPointer(ComputeBufferID id)
{
    if (id == 0)
        return nullptr;
    AcquireThreadOwnership();
    void* answer = Real().GetNativeComputeBufferPointer(id);
    ReleaseThreadOwnership();
    return answer;
}

// Reads the record without taking ownership or waiting. Right after an allocation was queued the
// answer can therefore still be null.
void* GfxDeviceClient::GetNativeRenderSurfacePointer(RenderSurfaceHandle rs)
{
    return RealSurface(rs.object);
}

void GfxDeviceClient::InvokeNativePluginCallbacks(void* argument)
{
    Command<kGfxCmd_InvokeNativePluginCallbacks> command(*this);
    if (!command)
        return Real().InvokeNativePluginCallbacks(argument);
    WriteU32(S(), UInt32(reinterpret_cast<uintptr_t>(argument)));
}

void GfxDeviceWorker::ReadInvokeNativePluginCallbacks(ThreadedStreamBuffer& s)
{
    m_RealDevice->InvokeNativePluginCallbacks(reinterpret_cast<void*>(uintptr_t(ReadU32(s))));
}

// The callback and its number are only stored here, and the device runs the event on the worker
// thread. The code the callback belongs to has to stay loaded until then.
void GfxDeviceClient::IssuePluginEvent(void (*callback)(int), int eventID)
{
    Command<kGfxCmd_IssuePluginEvent> command(*this);
    if (!command)
        return Real().IssuePluginEvent(callback, eventID);
    WritePtr(S(), reinterpret_cast<const void*>(callback));
    WriteI32(S(), eventID);
}

void GfxDeviceWorker::ReadIssuePluginEvent(ThreadedStreamBuffer& s)
{
    GfxThreadableDevice& d = *m_RealDevice;
    void (*callback)(int) = reinterpret_cast<void (*)(int)>(ReadPtr<void>(s));
    d.IssuePluginEvent(callback, ReadI32(s));
}

bool GfxDeviceClient::ReservedTrueQuery()
{
    return Real().ReservedTrueQuery();
}

// When queued, the device's own answer cannot be known yet, and 1 is returned in its place.
int GfxDeviceClient::SetActiveDisplay(int display)
{
    Command<kGfxCmd_SetActiveDisplay> command(*this);
    if (!command)
        return Real().SetActiveDisplay(display);
    WriteI32(S(), display);
    return 1;
}

void GfxDeviceWorker::ReadSetActiveDisplay(ThreadedStreamBuffer& s)
{
    GfxThreadableDevice& d = *m_RealDevice;
    d.SetActiveDisplay(ReadI32(s));
}

bool GfxDeviceClient::SwapsDynamicVBOAfterRender() const
{
    return GraphicsJobsOff();
}

// Takes over the base state of another device but not its render targets: the active slots are
// cleared, so targets have to be set on this client before its size queries give anything but 0.
// Copying from itself is ignored, since it would lose those targets.
void GfxDeviceClient::CopyState(const GfxDevice& source)
{
    if (&source == this)
        return;
    GfxDevice::CopyState(source);
    for (RenderSurfaceHandle& h : m_ActiveColor)
        h = RenderSurfaceHandle();
    m_ActiveDepth = RenderSurfaceHandle();
    m_ActiveColorCount = 0;
    if (const GfxDeviceClient* other = dynamic_cast<const GfxDeviceClient*>(&source))
        m_SRGBWrite = other->m_SRGBWrite;
}

DynamicVBO* GfxDeviceClient::CreateDynamicVBO()
{
    return NewWithLabel<ThreadedDynamicVBO>(kMemGfxDevice, *this);
}

void GfxDeviceClient::SetStereoTarget(int eye)
{
    Command<kGfxCmd_SetStereoTarget> command(*this);
    if (!command)
        return Real().SetStereoTarget(eye);
    WriteI32(S(), eye);
}

void GfxDeviceWorker::ReadSetStereoTarget(ThreadedStreamBuffer& s)
{
    m_RealDevice->SetStereoTarget(ReadI32(s));
}

void GfxDeviceClient::InvalidateActiveDepthStencil(int flags)
{
    Command<kGfxCmd_InvalidateActiveDepthStencil> command(*this);
    if (!command)
        return Real().InvalidateActiveDepthStencil(flags);
    WriteI32(S(), flags);
}

void GfxDeviceWorker::ReadInvalidateActiveDepthStencil(ThreadedStreamBuffer& s)
{
    m_RealDevice->InvalidateActiveDepthStencil(ReadI32(s));
}

// Skips the command if the mode is unchanged, judged by the client's own copy, which is updated
// before the command is made.
void GfxDeviceClient::SetSinglePassStereo(int mode)
{
    if (mode == m_SinglePassStereo)
        return;
    m_SinglePassStereo = mode;
    Command<kGfxCmd_SetSinglePassStereo> command(*this);
    if (!command)
        return Real().SetSinglePassStereo(mode);
    WriteI32(S(), mode);
}

void GfxDeviceWorker::ReadSetSinglePassStereo(ThreadedStreamBuffer& s)
{
    m_RealDevice->SetSinglePassStereo(ReadI32(s));
}

void GfxDeviceClient::DrawNullGeometry(GfxPrimitiveType topology, int vertexCount, int instanceCount)
{
    Command<kGfxCmd_DrawNullGeometry> command(*this);
    if (!command)
        return Real().DrawNullGeometry(topology, vertexCount, instanceCount);
    WriteU32(S(), UInt32(topology));
    WriteU32(S(), UInt32(vertexCount));
    WriteU32(S(), UInt32(instanceCount));
}

void GfxDeviceWorker::ReadDrawNullGeometry(ThreadedStreamBuffer& s)
{
    GfxThreadableDevice& d = *m_RealDevice;
    const UInt32 topology = ReadU32(s);
    const UInt32 vertices = ReadU32(s);
    d.DrawNullGeometry(GfxPrimitiveType(topology), int(vertices), int(ReadU32(s)));
}

// The index buffer is written as a client record between two 4-byte groups; the reader resolves it
// and must take it right after the topology.
void GfxDeviceClient::DrawIndexedNullGeometry(GfxPrimitiveType topology, GfxBuffer* indexBuffer, int indexCount,
                                              int instanceCount, int baseVertex)
{
    Command<kGfxCmd_DrawIndexedNullGeometry> command(*this);
    if (!command)
        return Real().DrawIndexedNullGeometry(topology, RealBuffer(indexBuffer), indexCount, instanceCount, baseVertex);
    WriteU32(S(), UInt32(topology));
    WritePtr(S(), indexBuffer);
    WriteU32(S(), UInt32(indexCount));
    WriteU32(S(), UInt32(instanceCount));
    WriteU32(S(), UInt32(baseVertex));
}

void GfxDeviceWorker::ReadDrawIndexedNullGeometry(ThreadedStreamBuffer& s)
{
    GfxThreadableDevice& d = *m_RealDevice;
    const UInt32 topology = ReadU32(s);
    GfxBuffer* ib = RealBuffer(ReadPtr<GfxBuffer>(s));
    const UInt32 count = ReadU32(s);
    const UInt32 instances = ReadU32(s);
    d.DrawIndexedNullGeometry(GfxPrimitiveType(topology), ib, int(count), int(instances), int(ReadU32(s)));
}

// ---------------------------------------------------------------- recording

bool GfxDeviceClient::BeginRecording()
{
    if (m_RecordingDepth != 0)
    {
        ErrorString("A display list is already being recorded");
        return false;
    }
    RecordingLevel& left = *m_CurrentLevel;
    ++m_RecordingDepth;
    m_Recording = true;
    m_CurrentLevel = &m_Levels[m_RecordingDepth];
    // The recording starts with the active stages of the outer level, so IsShaderActive keeps its
    // answer until shaders are set. The shadersSet flag starts false and tells later whether the
    // list itself set any.
    std::memcpy(m_CurrentLevel->stageActive, left.stageActive, sizeof(left.stageActive));
    m_CurrentLevel->shadersSet = false;
    m_CurrentLevel->stencilRefBits = 0;
    m_CurrentStream = m_CurrentLevel->stream;
    // Forced on even for an unthreaded client or while this thread holds the device, as the calls
    // have to be captured and not performed.
    m_Serializing = true;
    return true;
}

// Turns the recording into a display list, runs it once and hands it out if it may be run again.
// False with a null list means either that nothing was being recorded or that the list was good
// for one run only; in the second case its commands have still been executed.
bool GfxDeviceClient::EndRecording(ThreadedDisplayList** outList, const ShaderPropertySheet* properties)
{
    if (m_RecordingDepth == 0)
    {
        if (outList != nullptr)
            *outList = nullptr;
        return false;
    }
    RecordingLevel& level = *m_CurrentLevel;
    {
        // The end marker has to be in the stream before its bytes are taken, because the worker
        // stops the replay when it meets it. The inner scope makes sure the command is complete by
        // then.
        Command<kGfxCmd_DisplayListEnd> command(*this, kOpenAlways);
    }
    // Saved now, because the reset of the level below clears the flag.
    const bool notReusable = level.notReusable;
    ThreadedDisplayList* list =
        RequireAllocation(NewWithLabel<ThreadedDisplayList>(kMemGfxDevice, *this), "a display list");
    list->InitFromRecording(level.stream->GetReadBuffer(), UInt32(level.stream->GetCurrentSize()), level.patches);
    list->shadersSet = level.shadersSet;
    std::memcpy(list->stageActive, level.stageActive, sizeof(level.stageActive));
    list->stencilRefBits = level.stencilRefBits;
    level.Reset();

    --m_RecordingDepth;
    m_Recording = m_RecordingDepth > 0;
    // Goes back to the route that applied outside the recording: an unthreaded client calls
    // directly, a threaded one serializes unless this thread holds the device, that is unless the
    // nesting count is above 0.
    m_Serializing = m_RecordingDepth > 0 || (m_Threaded && m_OwnershipNesting == 0);
    m_CurrentLevel = &m_Levels[m_RecordingDepth];
    m_CurrentStream = m_CurrentLevel->stream;

    // Runs only after the level and stream have been switched back. Any earlier, the list would be
    // executed into the recording it was made from instead of the outer stream.
    list->Execute(properties);
    if (notReusable)
    {
        ThreadSharedObject::Release(list, kMemGfxDevice);
        list = nullptr;
    }
    // The caller receives the reference made here and has to release it. Without an outList that
    // reference is given up at once.
    if (outList != nullptr)
        *outList = list;
    else if (list != nullptr)
        ThreadSharedObject::Release(list, kMemGfxDevice);
    return !notReusable;
}

void GfxDeviceWorker::ReadDisplayListEnd(ThreadedStreamBuffer&)
{
    EndReplay();
}

// Builds a client around the real device. The worker gets the device and its thread before the
// client is attached, so that no command can be queued while nobody is there to read it.
GfxDeviceClient* CreateGfxDeviceClient(GfxThreadableDevice* real, bool threaded, int creationFlags)
{
    // The real device is handed over to the client here; it cannot go back.
    GfxDeviceClient* client =
        RequireAllocation(NewWithLabel<GfxDeviceClient>(kMemGfxDevice, kMemGfxDevice, threaded, creationFlags,
                                                        UInt32(GfxDeviceClient::kDefaultStreamSize)),
                          "the graphics device client");
    if (GfxDeviceWorker* worker = client->GetWorker())
    {
        worker->SetRealDevice(real);
        if (threaded && !worker->StartThread())
        {
            // Nothing would ever perform the command stream, and the first
            // wait on the render thread would never end: the device runs on
            // the calling thread instead.
            ErrorString("Could not start the graphics device worker thread; rendering runs on the main thread");
            // The worker is made to forget the device before the client is deleted, because the
            // same device is used again in the next call. That call passes threaded as false, so
            // it cannot come back here and the recursion ends after one step.
            worker->SetRealDevice(nullptr);
            DeleteWithLabel(client, kMemGfxDevice);
            return CreateGfxDeviceClient(real, false, creationFlags);
        }
    }
    client->AttachRealDevice(real);
    // Ownership is taken first so that the setting below is changed while the worker is not using
    // the device; the release then hands the device to the worker. For an unthreaded client both
    // calls return without doing anything.
    client->AcquireThreadOwnership();
    real->SetRunningOnWorkerThread(false);
    client->ReleaseThreadOwnership();
    return client;
}
