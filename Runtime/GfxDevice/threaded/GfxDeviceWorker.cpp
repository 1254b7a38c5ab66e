#include "Runtime/GfxDevice/threaded/GfxDeviceWorker.h"

#include <cstdio>
#include <cstring>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"
#include "Runtime/GfxDevice/threaded/ThreadedDisplayList.h"
#include "Runtime/GfxDevice/threaded/ThreadedResources.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/memory/MemorySystem.h"
#include "Runtime/core/threads/AtomicQueue.h"
#include "Runtime/core/threads/Thread.h"

using namespace gfx_stream;

namespace gfx_device_worker
{
template <class Record> const typename std::remove_pointer<decltype(Record::real)>::type* RealState(void* record)
{
    return record != nullptr ? static_cast<Record*>(record)->real : nullptr;
}

Matrix4x4f ReadMatrix(ThreadedStreamBuffer& s)
{
    Matrix4x4f m;
    std::memcpy(m.GetPtr(), s.GetReadDataPointer(64, 4), 64);
    return m;
}
} // namespace gfx_device_worker

using namespace gfx_device_worker;

const char* gfx_stream::ReadName(ThreadedStreamBuffer& s)
{
    const UInt32 length = ReadU32(s);
    const char* name = static_cast<const char*>(s.GetReadDataPointer(length, 4));
    return length > 0 ? name : "";
}

void gfx_stream::WriteName(ThreadedStreamBuffer& s, const char* name)
{
    const UInt32 length = UInt32(std::strlen(name) + 1);
    WriteU32(s, length);
    std::memcpy(s.GetWriteDataPointer(length, 4), name, length);
}

GfxDeviceWorker::GfxDeviceWorker(int replayDepthLimit, ThreadedStreamBuffer* liveStream)
    : m_CurrentStream(liveStream), m_LiveStream(liveStream),
      m_ReplayDepthLimit(replayDepthLimit < int(kGfxReplayDepthLimit) ? replayDepthLimit : int(kGfxReplayDepthLimit))
{
    for (int i = 0; i < m_ReplayDepthLimit; ++i)
        m_ReplayStreams[i] =
            RequireAllocation(NewWithLabel<ThreadedStreamBuffer>(kMemGfxThread), "a display list replay stream");
    m_ProgramRequests = AtomicQueue::Create();
}

GfxDeviceWorker::~GfxDeviceWorker()
{
    if (m_Thread != nullptr)
    {
        m_Thread->WaitForExit(true);
        DeleteWithLabel(m_Thread, kMemGfxThread);
        m_Thread = nullptr;
        if (m_RealDevice != nullptr)
            m_RealDevice->AcquireThreadOwnership();
    }
    if (m_RealDevice != nullptr)
    {
        SetRealGfxDeviceThreadOwner();
        if (IsGfxDeviceActive() && &GetRealGfxDevice() == m_RealDevice)
            DestroyRealGfxDevice();
        else
            DeleteWithLabel(m_RealDevice, kMemGfxDevice);
        m_RealDevice = nullptr;
    }
    for (int i = 0; i < m_ReplayDepthLimit; ++i)
        DeleteWithLabel(m_ReplayStreams[i], kMemGfxThread);
    while (AtomicNode* node = m_ProgramRequests->Dequeue())
        FreeWithLabel(node, kMemThread);
    AtomicQueue::Destroy(m_ProgramRequests);
}

void GfxDeviceWorker::ReportUnknownCommand(int lastCommand, int command)
{
    char text[96];
    std::snprintf(text, sizeof(text), "Gfx command not handled: %d (Last command: %d)", command, lastCommand);
    ErrorString(text);
}

void* GfxDeviceWorker::ThreadEntry(void* data)
{
    GfxDeviceWorker* worker = static_cast<GfxDeviceWorker*>(data);
    worker->m_RealDevice->AcquireThreadOwnership();
    SetRealGfxDeviceThreadOwner();
    worker->m_RealDevice->SetRunningOnWorkerThread(true);
    worker->RunCommandLoop();
    // The context goes back to whoever destroys the device.
    worker->m_RealDevice->ReleaseThreadOwnership();
    return nullptr;
}

bool GfxDeviceWorker::StartThread()
{
    if (m_Thread != nullptr)
        return true;
    if (m_RealDevice == nullptr)
        return false;
    m_RealDevice->ReleaseThreadOwnership();
    m_Thread = RequireAllocation(NewWithLabel<Thread>(kMemGfxThread), "the graphics device worker thread");
    m_Thread->SetName("DazazGfxDeviceWorker");
    m_Thread->SetTempAllocatorSize(0x40000);
    m_Thread->SetPriority(GetThreadPriority());
    if (m_Thread->Run(&GfxDeviceWorker::ThreadEntry, this, 0, GetThreadAffinityMask()))
        return true;
    DeleteWithLabel(m_Thread, kMemGfxThread);
    m_Thread = nullptr;
    m_RealDevice->AcquireThreadOwnership();
    return false;
}

void GfxDeviceWorker::RunCommandLoop()
{
    const bool ring = m_CurrentStream->GetMode() == ThreadedStreamBuffer::kModeThreaded;
    int counter = 0;
    while (!m_Quit)
    {
        ExecuteCommand(*m_CurrentStream);
        if (ring && ++counter == 128)
        {
            m_CurrentStream->ReadReleaseData();
            counter = 0;
        }
    }
}

// While the main thread owns the device it replays display lists through
// this worker's replay state (ExecuteDisplayListInline: the current stream,
// the replay depth, the last command), so the worker thread touches none of
// it until the device comes back: it reads the live stream alone, whose next
// command hands the device back or quits.
void GfxDeviceWorker::WaitForOwnership()
{
    ThreadedStreamBuffer& live = *m_LiveStream;
    int last = kGfxCmd_ReleaseThreadOwnership;
    for (;;)
    {
        const UInt32 id = ReadU32(live);
        if (!PerformCommand(id, live))
            ReportUnknownCommand(last, int(id));
        last = int(id);
        if (id == kGfxCmd_AcquireThreadOwnership || m_Quit)
            return;
    }
}

void GfxDeviceWorker::CopyStatsTo(GfxDeviceStats& target)
{
    ScopedMutexLock lock(m_StatsMutex);
    m_Stats.CopyCountersTo(target);
}

void GfxDeviceWorker::PushProgramRequest(CreateGpuProgramRequest* request)
{
    // The requester waits until the worker has served the request.
    AtomicNode* node = static_cast<AtomicNode*>(
        RequireAllocation(AllocateWithLabel(sizeof(AtomicNode), 16, kMemThread), "a shader program request"));
    node->next.store(nullptr);
    node->data[0] = request;
    m_ProgramRequests->Enqueue(node);
}

void GfxDeviceWorker::ServeProgramRequests()
{
    while (AtomicNode* node = m_ProgramRequests->Dequeue())
    {
        CreateGpuProgramRequest* request = static_cast<CreateGpuProgramRequest*>(node->data[0]);
        FreeWithLabel(node, kMemThread);
        *request->result = m_RealDevice->CreateGpuProgram(request->programType, request->source, request->metadata);
        request->done.Signal();
    }
}

const UInt8* GfxDeviceWorker::ReadDataBlock(ThreadedStreamBuffer& stream, UInt32 size, bool byAddress)
{
    if (byAddress)
    {
        const UInt8* data = ReadPtr<const UInt8>(stream);
        stream.ReadReleaseData();
        return data;
    }
    if (size > 0 && m_ReplayDepth == 0)
    {
        m_Scratch.resize_uninitialized(size);
        stream.ReadStreamingData(m_Scratch.data(), size, 4, kGfxLargeBlockChunk);
        return m_Scratch.data();
    }
    stream.ReadReleaseData();
    return size > 0 ? static_cast<const UInt8*>(stream.GetReadDataPointer(size, 4)) : nullptr;
}

void GfxDeviceWorker::ReleasePendingScratch()
{
    if (m_ScratchReleasePending)
        m_Scratch.clear_dealloc();
    m_ScratchReleasePending = false;
}

void GfxDeviceWorker::BeginReplay(ThreadedDisplayList* list)
{
    if (m_ReplayDepth < 0 || m_ReplayDepth >= m_ReplayDepthLimit)
    {
        char text[128];
        std::snprintf(text, sizeof(text), "Display lists nested deeper than %d cannot be executed", m_ReplayDepthLimit);
        ErrorString(text);
        ThreadSharedObject::Release(list, kMemGfxDevice);
        return;
    }
    m_ReplayLists[m_ReplayDepth] = list;
    ThreadedStreamBuffer* stream = m_ReplayStreams[m_ReplayDepth];
    stream->CreateReadOnly(list->GetData(), list->GetSize());
    m_CurrentStream = stream;
    ++m_ReplayDepth;
}

void GfxDeviceWorker::EndReplay()
{
    if (m_ReplayDepth <= 0)
    {
        ErrorString("End of a display list outside a display list");
        return;
    }
    --m_ReplayDepth;
    if (ThreadedDisplayList* list = m_ReplayLists[m_ReplayDepth])
        ThreadSharedObject::Release(list, kMemGfxDevice);
    m_ReplayLists[m_ReplayDepth] = nullptr;
    m_CurrentStream = m_ReplayDepth > 0 ? m_ReplayStreams[m_ReplayDepth - 1] : m_LiveStream;
    // Inline replays run on the thread that owns the device while the render
    // thread waits in the live stream: its reads are not this thread's to
    // publish.
    if (m_ReplayDepth == 0 && !m_InlineReplay && m_CurrentStream != nullptr &&
        m_CurrentStream->GetMode() == ThreadedStreamBuffer::kModeThreaded)
        m_CurrentStream->ReadReleaseData();
}

void GfxDeviceWorker::ExecuteDisplayListInline(ThreadedDisplayList* list)
{
    list->Retain();
    const int depthBefore = m_ReplayDepth;
    ThreadedStreamBuffer* streamBefore = m_CurrentStream;
    BeginReplay(list);
    if (m_ReplayDepth == depthBefore)
        return;
    const bool wasInline = m_InlineReplay;
    m_InlineReplay = true;
    while (m_ReplayDepth > depthBefore && !m_Quit)
        ExecuteCommand(*m_CurrentStream);
    m_InlineReplay = wasInline;
    m_CurrentStream = streamBefore;
}

void GfxDeviceWorker::ExecuteCommand(ThreadedStreamBuffer& stream)
{
    const UInt32 id = ReadU32(stream);
    if (!PerformCommand(id, stream))
        ReportUnknownCommand(m_LastCommand, int(id));
    m_LastCommand = int(id);
}

bool GfxDeviceWorker::PerformCommand(UInt32 id, ThreadedStreamBuffer& s)
{
    switch (id)
    {
#define GFX_COMMAND_CASE(name, value)                                                                                  \
    case value:                                                                                                        \
        Read##name(s);                                                                                                 \
        return true;
        GFX_COMMANDS(GFX_COMMAND_CASE)
#undef GFX_COMMAND_CASE
    }
    return false;
}

void GfxDeviceWorker::ReadInvalidateState(ThreadedStreamBuffer&)
{
    GfxThreadableDevice& d = *m_RealDevice;
    d.InvalidateState();
}

void GfxDeviceWorker::ReadSetMaxBufferedFrames(ThreadedStreamBuffer& s)
{
    GfxThreadableDevice& d = *m_RealDevice;
    d.SetMaxBufferedFrames(ReadI32(s));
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
    s.ReadReleaseData();
}

void GfxDeviceWorker::ReadSetUserBackfaceMode(ThreadedStreamBuffer& s)
{
    GfxThreadableDevice& d = *m_RealDevice;
    d.SetUserBackfaceMode(ReadU32(s) != 0);
}

void GfxDeviceWorker::ReadSetForceCullMode(ThreadedStreamBuffer& s)
{
    GfxThreadableDevice& d = *m_RealDevice;
    d.SetForceCullMode(ReadI32(s));
}

void GfxDeviceWorker::ReadSetInvertProjectionMatrix(ThreadedStreamBuffer& s)
{
    GfxThreadableDevice& d = *m_RealDevice;
    d.SetInvertProjectionMatrix(ReadU32(s) != 0);
}

void GfxDeviceWorker::ReadRenderTargetBarrier(ThreadedStreamBuffer&)
{
    GfxThreadableDevice& d = *m_RealDevice;
    d.RenderTargetBarrier();
}

void GfxDeviceWorker::ReadCreateBlendState(ThreadedStreamBuffer& s)
{
    GfxThreadableDevice& d = *m_RealDevice;
    BlendStateRecord* r = ReadPtr<BlendStateRecord>(s);
    r->real = d.CreateBlendState(r->description);
    s.ReadReleaseData();
}

void GfxDeviceWorker::ReadCreateDepthState(ThreadedStreamBuffer& s)
{
    GfxThreadableDevice& d = *m_RealDevice;
    DepthStateRecord* r = ReadPtr<DepthStateRecord>(s);
    r->real = d.CreateDepthState(r->description);
    s.ReadReleaseData();
}

void GfxDeviceWorker::ReadCreateStencilState(ThreadedStreamBuffer& s)
{
    GfxThreadableDevice& d = *m_RealDevice;
    StencilStateRecord* r = ReadPtr<StencilStateRecord>(s);
    r->real = d.CreateStencilState(r->description);
    s.ReadReleaseData();
}

void GfxDeviceWorker::ReadCreateRasterState(ThreadedStreamBuffer& s)
{
    GfxThreadableDevice& d = *m_RealDevice;
    RasterStateRecord* r = ReadPtr<RasterStateRecord>(s);
    r->real = d.CreateRasterState(r->description);
    s.ReadReleaseData();
}

void GfxDeviceWorker::ReadSetBlendState(ThreadedStreamBuffer& s)
{
    GfxThreadableDevice& d = *m_RealDevice;
    d.SetBlendState(RealState<BlendStateRecord>(ReadPtr<void>(s)));
}

void GfxDeviceWorker::ReadSetDepthState(ThreadedStreamBuffer& s)
{
    GfxThreadableDevice& d = *m_RealDevice;
    d.SetDepthState(RealState<DepthStateRecord>(ReadPtr<void>(s)));
}

void GfxDeviceWorker::ReadSetStencilState(ThreadedStreamBuffer& s)
{
    GfxThreadableDevice& d = *m_RealDevice;
    const DeviceStencilState* state = RealState<StencilStateRecord>(ReadPtr<void>(s));
    d.SetStencilState(state, ReadI32(s));
}

void GfxDeviceWorker::ReadSetRasterState(ThreadedStreamBuffer& s)
{
    GfxThreadableDevice& d = *m_RealDevice;
    d.SetRasterState(RealState<RasterStateRecord>(ReadPtr<void>(s)));
}

void GfxDeviceWorker::ReadSetSRGBWrite(ThreadedStreamBuffer& s)
{
    GfxThreadableDevice& d = *m_RealDevice;
    d.SetSRGBWrite(ReadU32(s) != 0);
}

void GfxDeviceWorker::ReadSetWorldMatrix(ThreadedStreamBuffer& s)
{
    GfxThreadableDevice& d = *m_RealDevice;
    d.SetWorldMatrix(ReadMatrix(s));
}

void GfxDeviceWorker::ReadSetViewMatrix(ThreadedStreamBuffer& s)
{
    GfxThreadableDevice& d = *m_RealDevice;
    d.SetViewMatrix(ReadMatrix(s));
}

void GfxDeviceWorker::ReadSetProjectionMatrix(ThreadedStreamBuffer& s)
{
    GfxThreadableDevice& d = *m_RealDevice;
    d.SetProjectionMatrix(ReadMatrix(s));
}

void GfxDeviceWorker::ReadUpdateViewProjectionMatrix(ThreadedStreamBuffer&)
{
    GfxThreadableDevice& d = *m_RealDevice;
    d.UpdateViewProjectionMatrix();
}

void GfxDeviceWorker::ReadSetNegativeScale(ThreadedStreamBuffer& s)
{
    GfxThreadableDevice& d = *m_RealDevice;
    d.SetNegativeScale((ReadU32(s) & 0xFF) != 0);
}

void GfxDeviceWorker::ReadSetViewport(ThreadedStreamBuffer& s)
{
    GfxThreadableDevice& d = *m_RealDevice;
    d.SetViewport(ReadRecord4<GfxRect>(s));
}

void GfxDeviceWorker::ReadSetScissorRect(ThreadedStreamBuffer& s)
{
    GfxThreadableDevice& d = *m_RealDevice;
    d.SetScissorRect(ReadRecord4<GfxRect>(s));
}

void GfxDeviceWorker::ReadDisableScissor(ThreadedStreamBuffer&)
{
    GfxThreadableDevice& d = *m_RealDevice;
    d.DisableScissor();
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

void GfxDeviceWorker::ReadSetTextureParams(ThreadedStreamBuffer& s)
{
    GfxThreadableDevice& d = *m_RealDevice;
    const GfxCmdTextureParams p = ReadRecord4<GfxCmdTextureParams>(s);
    d.SetTextureParams(TextureID(p.texture), TextureDimension(p.dimension), TextureFilterMode(p.filter),
                       TextureWrapMode(p.wrap), int(p.aniso), p.mipBias, (p.hasMips & 0xFF) != 0, int(p.colorSpace),
                       int(p.shadowSampling));
    s.ReadReleaseData();
}

void GfxDeviceWorker::ReadSetShaderPropertiesShared(ThreadedStreamBuffer& s)
{
    GfxThreadableDevice& d = *m_RealDevice;
    const UInt64 size = ReadU64(s);
    const UInt8* bytes = static_cast<const UInt8*>(s.GetReadDataPointer(UInt32(size), 4));
    ShaderPropertySheet sheet(kMemGfxThread);
    if (sheet.DeserializeFrom(bytes, size_t(size)))
        d.SetShaderPropertiesShared(&sheet);
}

void GfxDeviceWorker::ReadSetShaderPropertiesCopied(ThreadedStreamBuffer& s)
{
    GfxThreadableDevice& d = *m_RealDevice;
    ShaderPropertySheet* sheet = ReadPtr<ShaderPropertySheet>(s);
    d.SetShaderPropertiesCopied(sheet);
    ThreadSharedObject::Release(sheet, kMemShader);
}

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

void GfxDeviceWorker::ReadDestroySubProgram(ThreadedStreamBuffer& s)
{
    GfxThreadableDevice& d = *m_RealDevice;
    d.DestroySubProgram(ReadPtr<SubProgram>(s));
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
    const void* data = record.hasData && record.size > 0 ? s.GetReadDataPointer(UInt32(record.size), 4) : nullptr;
    d.UpdateConstantBuffer(record.id, size_t(record.size), data);
    s.ReadReleaseData();
}

void GfxDeviceWorker::ReadSyncAllAsyncWrites(ThreadedStreamBuffer& s)
{
    GfxThreadableDevice& d = *m_RealDevice;
    d.SyncAllAsyncWrites();
    s.ReadReleaseData();
}

void GfxDeviceWorker::ReadSyncAsyncWrite(ThreadedStreamBuffer& s)
{
    GfxThreadableDevice& d = *m_RealDevice;
    d.SyncAsyncWrite(int(ReadU32(s)));
}

void GfxDeviceWorker::ReadBeginDynamicBatching(ThreadedStreamBuffer& s)
{
    GfxThreadableDevice& d = *m_RealDevice;
    const GfxCmdBeginDynamicBatching r = ReadRecord8<GfxCmdBeginDynamicBatching>(s);
    d.BeginDynamicBatching(r.drawChannels, r.availableChannels, r.stride,
                           GetRealVertexDeclaration(d, static_cast<VertexDeclaration*>(r.declaration)),
                           size_t(r.vertexCapacity), size_t(r.indexCapacity), GfxPrimitiveType(r.topology));
}

void GfxDeviceWorker::ReadDynamicBatchMesh(ThreadedStreamBuffer& s)
{
    const GfxCmdDynamicBatchMesh r = ReadRecord8<GfxCmdDynamicBatchMesh>(s);
    Matrix4x4f matrix;
    std::memcpy(matrix.GetPtr(), r.matrix, sizeof(r.matrix));
    m_RealDevice->DynamicBatchMesh(matrix, r.meshData, r.firstVertex, r.vertexCount, r.indices, r.indexCount,
                                   r.flagA != 0, r.flagB != 0);
    s.ReadReleaseData();
}

void GfxDeviceWorker::ReadEndDynamicBatching(ThreadedStreamBuffer& s)
{
    m_RealDevice->EndDynamicBatching(ReadI32(s));
    s.ReadReleaseData();
}

void GfxDeviceWorker::ReadAddBatchingStats(ThreadedStreamBuffer&)
{
    GfxThreadableDevice& d = *m_RealDevice;
    d.AddBatchingStats();
}

void GfxDeviceWorker::ReadReleaseSharedMeshData(ThreadedStreamBuffer& s)
{
    GfxThreadableDevice& d = *m_RealDevice;
    d.ReleaseSharedMeshData(ReadPtr<SharedMeshData>(s));
}

void GfxDeviceWorker::ReadReleaseSharedTextureData(ThreadedStreamBuffer& s)
{
    GfxThreadableDevice& d = *m_RealDevice;
    d.ReleaseSharedTextureData(ReadPtr<SharedTextureData>(s));
}

void GfxDeviceWorker::ReadReleaseAsyncCommandArg(ThreadedStreamBuffer& s)
{
    GfxThreadableDevice& d = *m_RealDevice;
    d.ReleaseAsyncCommandArg(ReadPtr<void>(s));
}

void GfxDeviceWorker::ReadBeginFrame(ThreadedStreamBuffer&)
{
    GfxThreadableDevice& d = *m_RealDevice;
    d.BeginFrame();
}

void GfxDeviceWorker::ReadEndFrame(ThreadedStreamBuffer&)
{
    GfxThreadableDevice& d = *m_RealDevice;
    d.EndFrame();
}

void GfxDeviceWorker::ReadPresentFrame(ThreadedStreamBuffer& s)
{
    GfxThreadableDevice& d = *m_RealDevice;
    const GfxCmdPresent p = ReadRecord4<GfxCmdPresent>(s);
    if (p.target == -1)
        d.PresentFrame();
    else
        d.PresentFrameFromWorker(p.target);
    if (p.signal & 0xFF)
        m_PresentSemaphore.Signal();
    ReleasePendingScratch();
    s.ReadReleaseData();
}

void GfxDeviceWorker::ReadHandleInvalidState(ThreadedStreamBuffer& s)
{
    GfxThreadableDevice& d = *m_RealDevice;
    UInt8* result = ReadPtr<UInt8>(s);
    *result = d.HandleInvalidState() ? 1 : 0;
    Acknowledge();
}

void GfxDeviceWorker::ReadFlush(ThreadedStreamBuffer& s)
{
    GfxThreadableDevice& d = *m_RealDevice;
    d.Flush();
    s.ReadReleaseData();
}

void GfxDeviceWorker::ReadFinishRendering(ThreadedStreamBuffer&)
{
    GfxThreadableDevice& d = *m_RealDevice;
    d.FinishRendering();
    Acknowledge();
}

void GfxDeviceWorker::ReadInsertCPUFence(ThreadedStreamBuffer& s)
{
    s.ReadReleaseData();
    m_CompletedFence.store(GfxDeviceClient::AdvanceFence(m_CompletedFence.load()));
    m_FenceSemaphore.Signal();
}

void GfxDeviceWorker::ReadCaptureScreenshot(ThreadedStreamBuffer& s)
{
    GfxThreadableDevice& d = *m_RealDevice;
    const GfxCmdScreenshot r = ReadRecord8<GfxCmdScreenshot>(s);
    *r.result = d.CaptureScreenshot(int(r.x), int(r.y), int(r.width), int(r.height), r.destination) ? 1 : 0;
    s.ReadReleaseData();
    Acknowledge();
}

void GfxDeviceWorker::ReadReadbackImage(ThreadedStreamBuffer& s)
{
    GfxThreadableDevice& d = *m_RealDevice;
    const GfxCmdReadback r = ReadRecord8<GfxCmdReadback>(s);
    *r.result =
        d.ReadbackImage(*r.image, int(r.x), int(r.y), int(r.width), int(r.height), int(r.destX), int(r.destY)) ? 1 : 0;
    Acknowledge();
}

void GfxDeviceWorker::ReadResetFrameStats(ThreadedStreamBuffer&)
{
    GfxThreadableDevice& d = *m_RealDevice;
    d.ResetFrameStats();
}

void GfxDeviceWorker::ReadBeginFrameStats(ThreadedStreamBuffer& s)
{
    GfxThreadableDevice& d = *m_RealDevice;
    d.GetFrameStats().BeginTiming();
    s.ResetWaitSeconds();
}

void GfxDeviceWorker::ReadEndFrameStats(ThreadedStreamBuffer& s)
{
    GfxThreadableDevice& d = *m_RealDevice;
    d.GetFrameStats().EndTiming();
    d.GetFrameStats().SubtractFrameTime(float(s.GetReaderWaitSeconds()));
}

void GfxDeviceWorker::ReadSaveStats(ThreadedStreamBuffer&)
{
    GfxThreadableDevice& d = *m_RealDevice;
    d.SaveStats();
}

void GfxDeviceWorker::ReadRestoreStats(ThreadedStreamBuffer&)
{
    GfxThreadableDevice& d = *m_RealDevice;
    d.RestoreStats();
}

void GfxDeviceWorker::ReadSynchronizeStats(ThreadedStreamBuffer&)
{
    GfxThreadableDevice& d = *m_RealDevice;
    ScopedMutexLock lock(m_StatsMutex);
    d.GetFrameStats().CopyCountersTo(m_Stats);
}

void GfxDeviceWorker::ReadSetGlobalDepthBias(ThreadedStreamBuffer& s)
{
    GfxThreadableDevice& d = *m_RealDevice;
    const float bias = ReadF32(s);
    d.SetGlobalDepthBias(bias, ReadF32(s));
    s.ReadReleaseData();
}

void GfxDeviceWorker::ReadSetWireframe(ThreadedStreamBuffer& s)
{
    GfxThreadableDevice& d = *m_RealDevice;
    d.SetWireframe(ReadU32(s) != 0);
}

void GfxDeviceWorker::ReadQuit(ThreadedStreamBuffer&)
{
    m_Quit = true;
    Acknowledge();
}

void GfxDeviceWorker::ReadSwapDynamicVBOBuffers(ThreadedStreamBuffer& s)
{
    GfxThreadableDevice& d = *m_RealDevice;
    d.SwapDynamicVBOBuffers(ReadI32(s));
    s.ReadReleaseData();
}

void GfxDeviceWorker::ReadDisplayList(ThreadedStreamBuffer& s)
{
    ThreadedDisplayList* list = ReadPtr<ThreadedDisplayList>(s);
    list->ReadPatchValues(s);
    // A list replayed from inside another holds its own reference for
    // each replay; the recorded one stays with the outer list.
    if (m_ReplayDepth > 0)
        list->Retain();
    BeginReplay(list);
}

void GfxDeviceWorker::ReadDisplayListEnd(ThreadedStreamBuffer&)
{
    EndReplay();
}

void GfxDeviceWorker::ReadAcquireThreadOwnership(ThreadedStreamBuffer&)
{
    GfxThreadableDevice& d = *m_RealDevice;
    d.AcquireThreadOwnership();
    SetRealGfxDeviceThreadOwner();
    Acknowledge();
}

void GfxDeviceWorker::ReadReleaseThreadOwnership(ThreadedStreamBuffer&)
{
    GfxThreadableDevice& d = *m_RealDevice;
    d.ReleaseThreadOwnership();
    Acknowledge();
    if (m_Thread != nullptr)
        WaitForOwnership();
}

void GfxDeviceWorker::ReadInvokeNativePluginCallbacks(ThreadedStreamBuffer& s)
{
    GfxThreadableDevice& d = *m_RealDevice;
    d.InvokeNativePluginCallbacks(reinterpret_cast<void*>(uintptr_t(ReadU32(s))));
}

void GfxDeviceWorker::ReadIssuePluginEvent(ThreadedStreamBuffer& s)
{
    GfxThreadableDevice& d = *m_RealDevice;
    void (*callback)(int) = reinterpret_cast<void (*)(int)>(ReadPtr<void>(s));
    d.IssuePluginEvent(callback, ReadI32(s));
}

void GfxDeviceWorker::ReadDestroyGpuProgram(ThreadedStreamBuffer& s)
{
    GfxThreadableDevice& d = *m_RealDevice;
    d.DestroyGpuProgram(ReadPtr<GpuProgram>(s));
}

void GfxDeviceWorker::ReadSetStereoTarget(ThreadedStreamBuffer& s)
{
    GfxThreadableDevice& d = *m_RealDevice;
    d.SetStereoTarget(ReadI32(s));
}

void GfxDeviceWorker::ReadInvalidateActiveDepthStencil(ThreadedStreamBuffer& s)
{
    GfxThreadableDevice& d = *m_RealDevice;
    d.InvalidateActiveDepthStencil(ReadI32(s));
}

void GfxDeviceWorker::ReadSetSinglePassStereo(ThreadedStreamBuffer& s)
{
    GfxThreadableDevice& d = *m_RealDevice;
    d.SetSinglePassStereo(ReadI32(s));
}

void GfxDeviceWorker::ReadServeProgramRequests(ThreadedStreamBuffer&)
{
    ServeProgramRequests();
}

void GfxDeviceWorker::ReadSetActiveDisplay(ThreadedStreamBuffer& s)
{
    GfxThreadableDevice& d = *m_RealDevice;
    d.SetActiveDisplay(ReadI32(s));
    s.ReadReleaseData();
}

void GfxDeviceWorker::ReadDrawNullGeometry(ThreadedStreamBuffer& s)
{
    GfxThreadableDevice& d = *m_RealDevice;
    const UInt32 topology = ReadU32(s);
    const UInt32 vertices = ReadU32(s);
    d.DrawNullGeometry(GfxPrimitiveType(topology), int(vertices), int(ReadU32(s)));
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

void GfxDeviceWorker::ReadCreateBuffer(ThreadedStreamBuffer& s)
{
    GfxThreadableDevice& d = *m_RealDevice;
    ThreadedBuffer* buffer = ReadPtr<ThreadedBuffer>(s);
    const bool hasData = (ReadU32(s) & 0xFF) != 0;
    const UInt32 flags = ReadU32(s);
    const UInt8* data = hasData ? ReadDataBlock(s, buffer->GetBufferSize(), (flags & 1) != 0) : nullptr;
    buffer->real = d.CreateBuffer(buffer->GetDesc(), data, flags);
}

void GfxDeviceWorker::ReadDeleteBuffer(ThreadedStreamBuffer& s)
{
    GfxThreadableDevice& d = *m_RealDevice;
    ThreadedBuffer* buffer = ReadPtr<ThreadedBuffer>(s);
    if (buffer->real != nullptr)
        d.DeleteBuffer(buffer->real);
    DeleteWithLabel(buffer, kMemGfxThread);
    s.ReadReleaseData();
}

void GfxDeviceWorker::ReadUpdateBuffer(ThreadedStreamBuffer& s)
{
    GfxThreadableDevice& d = *m_RealDevice;
    const GfxCmdBufferUpdate r = ReadRecord8<GfxCmdBufferUpdate>(s);
    ThreadedBuffer* buffer = static_cast<ThreadedBuffer*>(r.buffer);
    const UInt8* data = r.hasData ? ReadDataBlock(s, buffer->GetBufferSize(), (r.flags & 1) != 0) : nullptr;
    d.UpdateBuffer(buffer->real, data, r.flags);
}

void GfxDeviceWorker::ReadEndBufferWrite(ThreadedStreamBuffer& s)
{
    GfxThreadableDevice& d = *m_RealDevice;
    const GfxCmdBufferWrite r = ReadRecord8<GfxCmdBufferWrite>(s);
    const UInt8* data = ReadDataBlock(s, UInt32(r.size), false);
    GfxBuffer* real = static_cast<ThreadedBuffer*>(r.buffer)->real;
    const UInt64 size = real != nullptr ? real->GetBufferSize() : 0;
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

void GfxDeviceWorker::ReadDrawBuffers(ThreadedStreamBuffer& s)
{
    GfxThreadableDevice& d = *m_RealDevice;
    const GfxCmdDrawBuffers r = ReadRecord8<GfxCmdDrawBuffers>(s);
    GfxVertexStream streams[8];
    const int streamCount = ReadRealVertexStreams(s, r.streamCount, streams);
    const GfxDrawRange* ranges =
        r.rangeCount > 0
            ? static_cast<const GfxDrawRange*>(s.GetReadDataPointer(r.rangeCount * sizeof(GfxDrawRange), 4))
            : nullptr;
    d.DrawBuffers(RealBuffer(static_cast<GfxBuffer*>(r.indexBuffer)), streams, streamCount, ranges, int(r.rangeCount),
                  GetRealVertexDeclaration(d, static_cast<VertexDeclaration*>(r.declaration)), r.channelMask);
    s.ReadReleaseData();
}

void GfxDeviceWorker::ReadDynVBOChunk(ThreadedStreamBuffer& s)
{
    GfxThreadableDevice& d = *m_RealDevice;
    GfxCmdDynVBOChunk r = ReadRecord8<GfxCmdDynVBOChunk>(s);
    bool acquired = false;
    DynamicVBO* vbo = d.IsValidFrameState() ? d.TryGetDynamicVBO() : nullptr;
    if (vbo != nullptr)
        acquired = vbo->AcquireChunk(r.stride, r.vertexCount, r.indexCount, GfxPrimitiveType(r.topology), r.chunk);
    if (!acquired)
        r.chunk.vertexData = r.chunk.indexData = nullptr;
    // The blocks are always consumed, so the stream stays in step.
    if (r.vertexCount > 0)
        s.ReadStreamingData(r.chunk.vertexData, r.stride * r.vertexCount, 4, kGfxLargeBlockChunk);
    if (r.indexCount > 0)
        s.ReadStreamingData(r.chunk.indexData, 2 * r.indexCount, 4, kGfxLargeBlockChunk);
    // A chunk the real VBO could not give draws nothing, not the one
    // before it.
    m_DynamicChunk = DynamicVBOHandle();
    if (acquired)
    {
        vbo->FinishChunk(r.chunk, r.vertexCount, r.indexCount);
        m_DynamicChunk = r.chunk;
    }
    s.ReadReleaseData();
}

void GfxDeviceWorker::ReadDynVBODraw(ThreadedStreamBuffer& s)
{
    GfxThreadableDevice& d = *m_RealDevice;
    const GfxCmdDynVBODraw r = ReadRecord8<GfxCmdDynVBODraw>(s);
    const DynamicDrawRange* ranges =
        r.rangeCount > 0
            ? static_cast<const DynamicDrawRange*>(s.GetReadDataPointer(r.rangeCount * sizeof(DynamicDrawRange), 4))
            : nullptr;
    if (m_DynamicChunk.chunkId != DynamicVBOHandle::kInvalidChunk && d.IsValidFrameState())
        if (DynamicVBO* vbo = d.TryGetDynamicVBO())
            vbo->DrawChunk(m_DynamicChunk, r.first, r.second,
                           GetRealVertexDeclaration(d, static_cast<VertexDeclaration*>(r.declaration)), ranges,
                           int(r.rangeCount));
    s.ReadReleaseData();
}

void GfxDeviceWorker::ReadCreateGPUSkinPoseBuffer(ThreadedStreamBuffer& s)
{
    GfxThreadableDevice& d = *m_RealDevice;
    ThreadedGPUSkinPoseBuffer* pose = ReadPtr<ThreadedGPUSkinPoseBuffer>(s);
    pose->real = d.CreateGPUSkinPoseBuffer();
    s.ReadReleaseData();
}

void GfxDeviceWorker::ReadDeleteGPUSkinPoseBuffer(ThreadedStreamBuffer& s)
{
    GfxThreadableDevice& d = *m_RealDevice;
    ThreadedGPUSkinPoseBuffer* pose = ReadPtr<ThreadedGPUSkinPoseBuffer>(s);
    if (pose->real != nullptr)
        d.DeleteGPUSkinPoseBuffer(pose->real);
    DeleteWithLabel(pose, kMemGfxThread);
    s.ReadReleaseData();
}

void GfxDeviceWorker::ReadUpdateSkinPoseBuffer(ThreadedStreamBuffer& s)
{
    GfxThreadableDevice& d = *m_RealDevice;
    ThreadedGPUSkinPoseBuffer* pose = ReadPtr<ThreadedGPUSkinPoseBuffer>(s);
    const void* data = ReadPtr<const void>(s);
    d.UpdateSkinPoseBuffer(pose->real, data);
    s.ReadReleaseData();
}

void GfxDeviceWorker::ReadAllocRenderSurface(ThreadedStreamBuffer& s)
{
    GfxThreadableDevice& d = *m_RealDevice;
    ClientRenderSurface* rs = ReadPtr<ClientRenderSurface>(s);
    rs->real = d.AllocRenderSurface((ReadU32(s) & 0xFF) != 0);
    s.ReadReleaseData();
}

void GfxDeviceWorker::ReadDeallocRenderSurface(ThreadedStreamBuffer& s)
{
    GfxThreadableDevice& d = *m_RealDevice;
    ClientRenderSurface* rs = ReadPtr<ClientRenderSurface>(s);
    if (rs->real != nullptr)
        d.DeallocRenderSurface(rs->real);
    FreeWithLabel(rs, kMemGfxThread);
    s.ReadReleaseData();
}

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
    s.ReadReleaseData();
}

void GfxDeviceWorker::ReadCreateColorRenderSurfacePlatform(ThreadedStreamBuffer& s)
{
    ReadCreateRenderSurfacePlatform(kGfxCmd_CreateColorRenderSurfacePlatform, s);
}

void GfxDeviceWorker::ReadCreateDepthRenderSurfacePlatform(ThreadedStreamBuffer& s)
{
    ReadCreateRenderSurfacePlatform(kGfxCmd_CreateDepthRenderSurfacePlatform, s);
}

void GfxDeviceWorker::ReadRetainRenderSurfacePlatform(ThreadedStreamBuffer& s)
{
    GfxThreadableDevice& d = *m_RealDevice;
    ClientRenderSurface* rs = ReadPtr<ClientRenderSurface>(s);
    const UInt32 previous = ReadU32(s);
    CopySurfaceBaseFields(*rs->real, *rs);
    d.RetainRenderSurfacePlatform(rs->real, TextureID(previous));
    s.ReadReleaseData();
}

void GfxDeviceWorker::ReadDestroyRenderSurfacePlatform(ThreadedStreamBuffer& s)
{
    GfxThreadableDevice& d = *m_RealDevice;
    d.DestroyRenderSurfacePlatform(RealSurface(ReadPtr<void>(s)));
    s.ReadReleaseData();
}

void GfxDeviceWorker::ReadDiscardContents(ThreadedStreamBuffer& s)
{
    GfxThreadableDevice& d = *m_RealDevice;
    RenderSurfaceHandle real(RealSurface(ReadPtr<void>(s)));
    d.DiscardContents(real);
    s.ReadReleaseData();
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
    s.ReadReleaseData();
}

void GfxDeviceWorker::ReadResolveColorSurface(ThreadedStreamBuffer& s)
{
    GfxThreadableDevice& d = *m_RealDevice;
    RenderSurfaceHandle source(RealSurface(ReadPtr<void>(s)));
    RenderSurfaceHandle destination(RealSurface(ReadPtr<void>(s)));
    d.ResolveColorSurface(source, destination);
    s.ReadReleaseData();
}

void GfxDeviceWorker::ReadResolveDepthIntoTexture(ThreadedStreamBuffer& s)
{
    GfxThreadableDevice& d = *m_RealDevice;
    RenderSurfaceHandle color(RealSurface(ReadPtr<void>(s)));
    RenderSurfaceHandle depth(RealSurface(ReadPtr<void>(s)));
    d.ResolveDepthIntoTexture(color, depth);
    s.ReadReleaseData();
}

void GfxDeviceWorker::ReadSetBackBufferColorDepthSurface(ThreadedStreamBuffer& s)
{
    GfxThreadableDevice& d = *m_RealDevice;
    RenderSurfaceBase* color = RealSurface(ReadPtr<void>(s));
    d.SetBackBufferColorDepthSurface(color, RealSurface(ReadPtr<void>(s)));
}

void GfxDeviceWorker::ReadAliasRenderSurfacePlatform(ThreadedStreamBuffer& s)
{
    GfxThreadableDevice& d = *m_RealDevice;
    RenderSurfaceBase* to = RealSurface(ReadPtr<void>(s));
    d.AliasRenderSurfacePlatform(to, RealSurface(ReadPtr<void>(s)));
    s.ReadReleaseData();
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
    s.ReadReleaseData();
}

void GfxDeviceWorker::ReadUploadTexture2D(ThreadedStreamBuffer& s)
{
    GfxThreadableDevice& d = *m_RealDevice;
    const GfxCmdUploadTexture2D r = ReadRecord4<GfxCmdUploadTexture2D>(s);
    const UInt8* data = ReadDataBlock(s, r.size, (r.uploadFlags & 1) != 0);
    d.UploadTexture2D(TextureID(r.texture), TextureDimension(r.dimension), data, int(r.size), int(r.width),
                      int(r.height), TextureFormat(r.format), int(r.mipCount), r.uploadFlags, int(r.extra),
                      int(r.colorSpace));
    s.ReadReleaseData();
    ReleaseScratchAfterUpload();
}

void GfxDeviceWorker::ReadUploadTextureSubData2D(ThreadedStreamBuffer& s)
{
    GfxThreadableDevice& d = *m_RealDevice;
    const GfxCmdUploadTextureSubData2D r = ReadRecord4<GfxCmdUploadTextureSubData2D>(s);
    const UInt8* data = ReadDataBlock(s, r.size, false);
    d.UploadTextureSubData2D(TextureID(r.texture), data, int(r.size), int(r.mip), int(r.x), int(r.y), int(r.width),
                             int(r.height), TextureFormat(r.format), int(r.colorSpace));
    s.ReadReleaseData();
    ReleaseScratchAfterUpload();
}

void GfxDeviceWorker::ReadUploadTextureCube(ThreadedStreamBuffer& s)
{
    GfxThreadableDevice& d = *m_RealDevice;
    UInt32 r[8];
    std::memcpy(r, s.GetReadDataPointer(sizeof(r), 4), sizeof(r));
    const UInt8* data = ReadDataBlock(s, r[1], (r[6] & 1) != 0);
    d.UploadTextureCube(TextureID(r[0]), data, int(r[1]), int(r[2]), int(r[3]), TextureFormat(r[4]), int(r[5]), r[6],
                        int(r[7]));
    s.ReadReleaseData();
    ReleaseScratchAfterUpload();
}

void GfxDeviceWorker::ReadUploadTexture3D(ThreadedStreamBuffer& s)
{
    GfxThreadableDevice& d = *m_RealDevice;
    UInt32 r[8];
    std::memcpy(r, s.GetReadDataPointer(sizeof(r), 4), sizeof(r));
    const UInt8* data = ReadDataBlock(s, r[1], (r[7] & 1) != 0);
    d.UploadTexture3D(TextureID(r[0]), data, int(r[1]), int(r[2]), int(r[3]), int(r[4]), TextureFormat(r[5]), int(r[6]),
                      r[7]);
    s.ReadReleaseData();
    ReleaseScratchAfterUpload();
}

void GfxDeviceWorker::ReadDeleteTexture(ThreadedStreamBuffer& s)
{
    GfxThreadableDevice& d = *m_RealDevice;
    d.DeleteTexture(TextureID(ReadU32(s)));
    s.ReadReleaseData();
}

void GfxDeviceWorker::ReadCopyTexture(ThreadedStreamBuffer& s)
{
    GfxThreadableDevice& d = *m_RealDevice;
    const UInt32 source = ReadU32(s);
    d.CopyTexture(TextureID(source), TextureID(ReadU32(s)));
    s.ReadReleaseData();
}

void GfxDeviceWorker::ReadSetTextureName(ThreadedStreamBuffer& s)
{
    GfxThreadableDevice& d = *m_RealDevice;
    const UInt32 texture = ReadU32(s);
    d.SetTextureName(TextureID(texture), ReadName(s));
}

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

void GfxDeviceWorker::ReadSetBufferName(ThreadedStreamBuffer& s)
{
    ReadObjectName(kGfxCmd_SetBufferName, s);
}

void GfxDeviceWorker::ReadSetGpuProgramName(ThreadedStreamBuffer& s)
{
    ReadObjectName(kGfxCmd_SetGpuProgramName, s);
}
