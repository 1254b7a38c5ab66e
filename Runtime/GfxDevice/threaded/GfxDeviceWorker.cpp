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
bool IsUnassigned(UInt32 id)
{
    if (id - kGfxCmd_First >= UInt32(kGfxCmd_Count))
        return true;
    return (id >= 10021 && id <= 10024) || id == 10027 || id == 10028 || id == 10038 || id == 10043 || id == 10111 ||
           (id >= 10119 && id <= 10126) || (id >= 10132 && id <= 10140) || id == 10166 || id == 10174;
}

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
        if (IsUnassigned(id) || !PerformCommand(id, live))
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
    if (IsUnassigned(id) || !PerformCommand(id, stream))
        ReportUnknownCommand(m_LastCommand, int(id));
    m_LastCommand = int(id);
}

bool GfxDeviceWorker::PerformCommand(UInt32 id, ThreadedStreamBuffer& s)
{
    GfxThreadableDevice& d = *m_RealDevice;
    switch (id)
    {
    case kGfxCmd_InvalidateState:
        d.InvalidateState();
        return true;
    case kGfxCmd_SetMaxBufferedFrames:
        d.SetMaxBufferedFrames(ReadI32(s));
        return true;
    case kGfxCmd_Clear:
    {
        const UInt32 flags = ReadU32(s);
        float color[4];
        for (float& c : color)
            c = ReadF32(s);
        const float depth = ReadF32(s);
        const UInt32 stencil = ReadU32(s);
        d.Clear(int(flags), color, depth, int(stencil));
        s.ReadReleaseData();
        return true;
    }
    case kGfxCmd_SetUserBackfaceMode:
        d.SetUserBackfaceMode(ReadU32(s) != 0);
        return true;
    case kGfxCmd_SetForceCullMode:
        d.SetForceCullMode(ReadI32(s));
        return true;
    case kGfxCmd_SetInvertProjectionMatrix:
        d.SetInvertProjectionMatrix(ReadU32(s) != 0);
        return true;
    case kGfxCmd_RenderTargetBarrier:
        d.RenderTargetBarrier();
        return true;
    case kGfxCmd_CreateBlendState:
    {
        BlendStateRecord* r = ReadPtr<BlendStateRecord>(s);
        r->real = d.CreateBlendState(r->description);
        s.ReadReleaseData();
        return true;
    }
    case kGfxCmd_CreateDepthState:
    {
        DepthStateRecord* r = ReadPtr<DepthStateRecord>(s);
        r->real = d.CreateDepthState(r->description);
        s.ReadReleaseData();
        return true;
    }
    case kGfxCmd_CreateStencilState:
    {
        StencilStateRecord* r = ReadPtr<StencilStateRecord>(s);
        r->real = d.CreateStencilState(r->description);
        s.ReadReleaseData();
        return true;
    }
    case kGfxCmd_CreateRasterState:
    {
        RasterStateRecord* r = ReadPtr<RasterStateRecord>(s);
        r->real = d.CreateRasterState(r->description);
        s.ReadReleaseData();
        return true;
    }
    case kGfxCmd_SetBlendState:
        d.SetBlendState(RealState<BlendStateRecord>(ReadPtr<void>(s)));
        return true;
    case kGfxCmd_SetDepthState:
        d.SetDepthState(RealState<DepthStateRecord>(ReadPtr<void>(s)));
        return true;
    case kGfxCmd_SetStencilState:
    {
        const DeviceStencilState* state = RealState<StencilStateRecord>(ReadPtr<void>(s));
        d.SetStencilState(state, ReadI32(s));
        return true;
    }
    case kGfxCmd_SetRasterState:
        d.SetRasterState(RealState<RasterStateRecord>(ReadPtr<void>(s)));
        return true;
    case kGfxCmd_SetSRGBWrite:
        d.SetSRGBWrite(ReadU32(s) != 0);
        return true;
    case kGfxCmd_SetWorldMatrix:
        d.SetWorldMatrix(ReadMatrix(s));
        return true;
    case kGfxCmd_SetViewMatrix:
        d.SetViewMatrix(ReadMatrix(s));
        return true;
    case kGfxCmd_SetProjectionMatrix:
        d.SetProjectionMatrix(ReadMatrix(s));
        return true;
    case kGfxCmd_UpdateViewProjectionMatrix:
        d.UpdateViewProjectionMatrix();
        return true;
    case kGfxCmd_SetNegativeScale:
        d.SetNegativeScale((ReadU32(s) & 0xFF) != 0);
        return true;
    case kGfxCmd_SetViewport:
        d.SetViewport(ReadRecord4<GfxRect>(s));
        return true;
    case kGfxCmd_SetScissorRect:
        d.SetScissorRect(ReadRecord4<GfxRect>(s));
        return true;
    case kGfxCmd_DisableScissor:
        d.DisableScissor();
        return true;
    case kGfxCmd_SetTextures:
    {
        const int stage = ReadI32(s);
        const UInt32 count = ReadU32(s);
        const GfxTextureParam* textures =
            count > 0 ? static_cast<const GfxTextureParam*>(s.GetReadDataPointer(count * sizeof(GfxTextureParam), 4))
                      : nullptr;
        d.SetTextures(stage, int(count), textures);
        return true;
    }
    case kGfxCmd_SetTextureParams:
    {
        const GfxCmdTextureParams p = ReadRecord4<GfxCmdTextureParams>(s);
        d.SetTextureParams(TextureID(p.texture), TextureDimension(p.dimension), TextureFilterMode(p.filter),
                           TextureWrapMode(p.wrap), int(p.aniso), p.mipBias, (p.hasMips & 0xFF) != 0, int(p.colorSpace),
                           int(p.shadowSampling));
        s.ReadReleaseData();
        return true;
    }
    case kGfxCmd_SetShaderPropertiesShared:
    {
        const UInt64 size = ReadU64(s);
        const UInt8* bytes = static_cast<const UInt8*>(s.GetReadDataPointer(UInt32(size), 4));
        ShaderPropertySheet sheet(kMemGfxThread);
        if (sheet.DeserializeFrom(bytes, size_t(size)))
            d.SetShaderPropertiesShared(&sheet);
        return true;
    }
    case kGfxCmd_SetShaderPropertiesCopied:
    {
        ShaderPropertySheet* sheet = ReadPtr<ShaderPropertySheet>(s);
        d.SetShaderPropertiesCopied(sheet);
        ThreadSharedObject::Release(sheet, kMemShader);
        return true;
    }
    case kGfxCmd_SetShaders:
    {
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
        return true;
    }
    case kGfxCmd_DestroySubProgram:
        d.DestroySubProgram(ReadPtr<SubProgram>(s));
        return true;
    case kGfxCmd_UpdateConstantBuffer:
    {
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
        return true;
    }
    case kGfxCmd_SyncAllAsyncWrites:
        d.SyncAllAsyncWrites();
        s.ReadReleaseData();
        return true;
    case kGfxCmd_SyncAsyncWrite:
        d.SyncAsyncWrite(int(ReadU32(s)));
        return true;
    case kGfxCmd_AddBatchingStats:
        d.AddBatchingStats();
        return true;
    case kGfxCmd_ReleaseSharedMeshData:
        d.ReleaseSharedMeshData(ReadPtr<SharedMeshData>(s));
        return true;
    case kGfxCmd_ReleaseSharedTextureData:
        d.ReleaseSharedTextureData(ReadPtr<SharedTextureData>(s));
        return true;
    case kGfxCmd_ReleaseAsyncCommandArg:
        d.ReleaseAsyncCommandArg(ReadPtr<void>(s));
        return true;
    case kGfxCmd_BeginFrame:
        d.BeginFrame();
        return true;
    case kGfxCmd_EndFrame:
        d.EndFrame();
        return true;
    case kGfxCmd_PresentFrame:
    {
        const GfxCmdPresent p = ReadRecord4<GfxCmdPresent>(s);
        if (p.target == -1)
            d.PresentFrame();
        else
            d.PresentFrameFromWorker(p.target);
        if (p.signal & 0xFF)
            m_PresentSemaphore.Signal();
        ReleasePendingScratch();
        s.ReadReleaseData();
        return true;
    }
    case kGfxCmd_HandleInvalidState:
    {
        UInt8* result = ReadPtr<UInt8>(s);
        *result = d.HandleInvalidState() ? 1 : 0;
        Acknowledge();
        return true;
    }
    case kGfxCmd_Flush:
        d.Flush();
        s.ReadReleaseData();
        return true;
    case kGfxCmd_FinishRendering:
        d.FinishRendering();
        Acknowledge();
        return true;
    case kGfxCmd_InsertCPUFence:
    {
        s.ReadReleaseData();
        m_CompletedFence.store(GfxDeviceClient::AdvanceFence(m_CompletedFence.load()));
        m_FenceSemaphore.Signal();
        return true;
    }
    case kGfxCmd_CaptureScreenshot:
    {
        const GfxCmdScreenshot r = ReadRecord8<GfxCmdScreenshot>(s);
        *r.result = d.CaptureScreenshot(int(r.x), int(r.y), int(r.width), int(r.height), r.destination) ? 1 : 0;
        s.ReadReleaseData();
        Acknowledge();
        return true;
    }
    case kGfxCmd_ReadbackImage:
    {
        const GfxCmdReadback r = ReadRecord8<GfxCmdReadback>(s);
        *r.result =
            d.ReadbackImage(*r.image, int(r.x), int(r.y), int(r.width), int(r.height), int(r.destX), int(r.destY)) ? 1
                                                                                                                   : 0;
        Acknowledge();
        return true;
    }
    case kGfxCmd_ResetFrameStats:
        d.ResetFrameStats();
        return true;
    case kGfxCmd_BeginFrameStats:
        d.GetFrameStats().BeginTiming();
        s.ResetWaitSeconds();
        return true;
    case kGfxCmd_EndFrameStats:
        d.GetFrameStats().EndTiming();
        d.GetFrameStats().SubtractFrameTime(float(s.GetReaderWaitSeconds()));
        return true;
    case kGfxCmd_SaveStats:
        d.SaveStats();
        return true;
    case kGfxCmd_RestoreStats:
        d.RestoreStats();
        return true;
    case kGfxCmd_SynchronizeStats:
    {
        ScopedMutexLock lock(m_StatsMutex);
        d.GetFrameStats().CopyCountersTo(m_Stats);
        return true;
    }
    case kGfxCmd_SetGlobalDepthBias:
    {
        const float bias = ReadF32(s);
        d.SetGlobalDepthBias(bias, ReadF32(s));
        s.ReadReleaseData();
        return true;
    }
    case kGfxCmd_SetWireframe:
        d.SetWireframe(ReadU32(s) != 0);
        return true;
    case kGfxCmd_Quit:
        m_Quit = true;
        Acknowledge();
        return true;
    case kGfxCmd_SwapDynamicVBOBuffers:
        d.SwapDynamicVBOBuffers(ReadI32(s));
        s.ReadReleaseData();
        return true;
    case kGfxCmd_DisplayList:
    {
        ThreadedDisplayList* list = ReadPtr<ThreadedDisplayList>(s);
        list->ReadPatchValues(s);
        // A list replayed from inside another holds its own reference for
        // each replay; the recorded one stays with the outer list.
        if (m_ReplayDepth > 0)
            list->Retain();
        BeginReplay(list);
        return true;
    }
    case kGfxCmd_DisplayListEnd:
        EndReplay();
        return true;
    case kGfxCmd_AcquireThreadOwnership:
        d.AcquireThreadOwnership();
        SetRealGfxDeviceThreadOwner();
        Acknowledge();
        return true;
    case kGfxCmd_ReleaseThreadOwnership:
        d.ReleaseThreadOwnership();
        Acknowledge();
        if (m_Thread != nullptr)
            WaitForOwnership();
        return true;
    case kGfxCmd_InvokeNativePluginCallbacks:
        d.InvokeNativePluginCallbacks(reinterpret_cast<void*>(uintptr_t(ReadU32(s))));
        return true;
    case kGfxCmd_IssuePluginEvent:
    {
        void (*callback)(int) = reinterpret_cast<void (*)(int)>(ReadPtr<void>(s));
        d.IssuePluginEvent(callback, ReadI32(s));
        return true;
    }
    case kGfxCmd_DestroyGpuProgram:
        d.DestroyGpuProgram(ReadPtr<GpuProgram>(s));
        return true;
    case kGfxCmd_SetStereoTarget:
        d.SetStereoTarget(ReadI32(s));
        return true;
    case kGfxCmd_InvalidateActiveDepthStencil:
        d.InvalidateActiveDepthStencil(ReadI32(s));
        return true;
    case kGfxCmd_SetSinglePassStereo:
        d.SetSinglePassStereo(ReadI32(s));
        return true;
    case kGfxCmd_ServeProgramRequests:
        ServeProgramRequests();
        return true;
    case kGfxCmd_SetActiveDisplay:
        d.SetActiveDisplay(ReadI32(s));
        s.ReadReleaseData();
        return true;
    case kGfxCmd_DrawNullGeometry:
    {
        const UInt32 topology = ReadU32(s);
        const UInt32 vertices = ReadU32(s);
        d.DrawNullGeometry(GfxPrimitiveType(topology), int(vertices), int(ReadU32(s)));
        return true;
    }
    case kGfxCmd_DrawIndexedNullGeometry:
    {
        const UInt32 topology = ReadU32(s);
        GfxBuffer* ib = RealBuffer(ReadPtr<GfxBuffer>(s));
        const UInt32 count = ReadU32(s);
        const UInt32 instances = ReadU32(s);
        d.DrawIndexedNullGeometry(GfxPrimitiveType(topology), ib, int(count), int(instances), int(ReadU32(s)));
        return true;
    }
    }
    return PerformResourceCommand(id, s);
}

bool GfxDeviceWorker::PerformResourceCommand(UInt32 id, ThreadedStreamBuffer& s)
{
    GfxThreadableDevice& d = *m_RealDevice;
    switch (id)
    {
    case kGfxCmd_CreateBuffer:
    {
        ThreadedBuffer* buffer = ReadPtr<ThreadedBuffer>(s);
        const bool hasData = (ReadU32(s) & 0xFF) != 0;
        const UInt32 flags = ReadU32(s);
        const UInt8* data = hasData ? ReadDataBlock(s, buffer->GetBufferSize(), (flags & 1) != 0) : nullptr;
        buffer->real = d.CreateBuffer(buffer->GetDesc(), data, flags);
        return true;
    }
    case kGfxCmd_DeleteBuffer:
    {
        ThreadedBuffer* buffer = ReadPtr<ThreadedBuffer>(s);
        if (buffer->real != nullptr)
            d.DeleteBuffer(buffer->real);
        DeleteWithLabel(buffer, kMemGfxThread);
        s.ReadReleaseData();
        return true;
    }
    case kGfxCmd_UpdateBuffer:
    {
        const GfxCmdBufferUpdate r = ReadRecord8<GfxCmdBufferUpdate>(s);
        ThreadedBuffer* buffer = static_cast<ThreadedBuffer*>(r.buffer);
        const UInt8* data = r.hasData ? ReadDataBlock(s, buffer->GetBufferSize(), (r.flags & 1) != 0) : nullptr;
        d.UpdateBuffer(buffer->real, data, r.flags);
        return true;
    }
    case kGfxCmd_EndBufferWrite:
    {
        const GfxCmdBufferWrite r = ReadRecord8<GfxCmdBufferWrite>(s);
        const UInt8* data = ReadDataBlock(s, UInt32(r.size), false);
        GfxBuffer* real = static_cast<ThreadedBuffer*>(r.buffer)->real;
        const UInt64 size = real != nullptr ? real->GetBufferSize() : 0;
        if (r.offset + r.size > size || r.offset > size || r.size > size)
        {
            ErrorString("Illegal offset/size in BeginBufferWrite()");
            return true;
        }
        if (void* to = d.BeginBufferWrite(real, size_t(r.offset), size_t(r.size)))
        {
            std::memcpy(to, data, size_t(r.size));
            d.EndBufferWrite(real, size_t(r.size));
        }
        return true;
    }
    case kGfxCmd_DrawBuffers:
    {
        const GfxCmdDrawBuffers r = ReadRecord8<GfxCmdDrawBuffers>(s);
        GfxVertexStream streams[8];
        const int streamCount = ReadRealVertexStreams(s, r.streamCount, streams);
        const GfxDrawRange* ranges =
            r.rangeCount > 0
                ? static_cast<const GfxDrawRange*>(s.GetReadDataPointer(r.rangeCount * sizeof(GfxDrawRange), 4))
                : nullptr;
        d.DrawBuffers(RealBuffer(static_cast<GfxBuffer*>(r.indexBuffer)), streams, streamCount, ranges,
                      int(r.rangeCount), GetRealVertexDeclaration(d, static_cast<VertexDeclaration*>(r.declaration)),
                      r.channelMask);
        s.ReadReleaseData();
        return true;
    }
    case kGfxCmd_DynVBOChunk:
    {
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
        return true;
    }
    case kGfxCmd_DynVBODraw:
    {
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
        return true;
    }
    case kGfxCmd_CreateGPUSkinPoseBuffer:
    {
        ThreadedGPUSkinPoseBuffer* pose = ReadPtr<ThreadedGPUSkinPoseBuffer>(s);
        pose->real = d.CreateGPUSkinPoseBuffer();
        s.ReadReleaseData();
        return true;
    }
    case kGfxCmd_DeleteGPUSkinPoseBuffer:
    {
        ThreadedGPUSkinPoseBuffer* pose = ReadPtr<ThreadedGPUSkinPoseBuffer>(s);
        if (pose->real != nullptr)
            d.DeleteGPUSkinPoseBuffer(pose->real);
        DeleteWithLabel(pose, kMemGfxThread);
        s.ReadReleaseData();
        return true;
    }
    case kGfxCmd_UpdateSkinPoseBuffer:
    {
        ThreadedGPUSkinPoseBuffer* pose = ReadPtr<ThreadedGPUSkinPoseBuffer>(s);
        const void* data = ReadPtr<const void>(s);
        d.UpdateSkinPoseBuffer(pose->real, data);
        s.ReadReleaseData();
        return true;
    }
    case kGfxCmd_AllocRenderSurface:
    {
        ClientRenderSurface* rs = ReadPtr<ClientRenderSurface>(s);
        rs->real = d.AllocRenderSurface((ReadU32(s) & 0xFF) != 0);
        s.ReadReleaseData();
        return true;
    }
    case kGfxCmd_DeallocRenderSurface:
    {
        ClientRenderSurface* rs = ReadPtr<ClientRenderSurface>(s);
        if (rs->real != nullptr)
            d.DeallocRenderSurface(rs->real);
        FreeWithLabel(rs, kMemGfxThread);
        s.ReadReleaseData();
        return true;
    }
    case kGfxCmd_CreateColorRenderSurfacePlatform:
    case kGfxCmd_CreateDepthRenderSurfacePlatform:
    {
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
        return true;
    }
    case kGfxCmd_RetainRenderSurfacePlatform:
    {
        ClientRenderSurface* rs = ReadPtr<ClientRenderSurface>(s);
        const UInt32 previous = ReadU32(s);
        CopySurfaceBaseFields(*rs->real, *rs);
        d.RetainRenderSurfacePlatform(rs->real, TextureID(previous));
        s.ReadReleaseData();
        return true;
    }
    case kGfxCmd_DestroyRenderSurfacePlatform:
        d.DestroyRenderSurfacePlatform(RealSurface(ReadPtr<void>(s)));
        s.ReadReleaseData();
        return true;
    case kGfxCmd_DiscardContents:
    {
        RenderSurfaceHandle real(RealSurface(ReadPtr<void>(s)));
        d.DiscardContents(real);
        s.ReadReleaseData();
        return true;
    }
    case kGfxCmd_SetRenderTargets:
    {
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
        return true;
    }
    case kGfxCmd_ResolveColorSurface:
    {
        RenderSurfaceHandle source(RealSurface(ReadPtr<void>(s)));
        RenderSurfaceHandle destination(RealSurface(ReadPtr<void>(s)));
        d.ResolveColorSurface(source, destination);
        s.ReadReleaseData();
        return true;
    }
    case kGfxCmd_ResolveDepthIntoTexture:
    {
        RenderSurfaceHandle color(RealSurface(ReadPtr<void>(s)));
        RenderSurfaceHandle depth(RealSurface(ReadPtr<void>(s)));
        d.ResolveDepthIntoTexture(color, depth);
        s.ReadReleaseData();
        return true;
    }
    case kGfxCmd_SetBackBufferColorDepthSurface:
    {
        RenderSurfaceBase* color = RealSurface(ReadPtr<void>(s));
        d.SetBackBufferColorDepthSurface(color, RealSurface(ReadPtr<void>(s)));
        return true;
    }
    case kGfxCmd_AliasRenderSurfacePlatform:
    {
        RenderSurfaceBase* to = RealSurface(ReadPtr<void>(s));
        d.AliasRenderSurfacePlatform(to, RealSurface(ReadPtr<void>(s)));
        s.ReadReleaseData();
        return true;
    }
    case kGfxCmd_GrabIntoRenderTexture:
    {
        struct
        {
            void* color;
            void* depth;
            SInt32 x, y, width, height;
        } r;
        std::memcpy(&r, s.GetReadDataPointer(sizeof(r), 8), sizeof(r));
        d.GrabIntoRenderTexture(RenderSurfaceHandle(RealSurface(r.color)), RenderSurfaceHandle(RealSurface(r.depth)),
                                r.x, r.y, r.width, r.height);
        s.ReadReleaseData();
        return true;
    }
    case kGfxCmd_UploadTexture2D:
    {
        const GfxCmdUploadTexture2D r = ReadRecord4<GfxCmdUploadTexture2D>(s);
        const UInt8* data = ReadDataBlock(s, r.size, (r.uploadFlags & 1) != 0);
        d.UploadTexture2D(TextureID(r.texture), TextureDimension(r.dimension), data, int(r.size), int(r.width),
                          int(r.height), TextureFormat(r.format), int(r.mipCount), r.uploadFlags, int(r.extra),
                          int(r.colorSpace));
        s.ReadReleaseData();
        ReleaseScratchAfterUpload();
        return true;
    }
    case kGfxCmd_UploadTextureSubData2D:
    {
        const GfxCmdUploadTextureSubData2D r = ReadRecord4<GfxCmdUploadTextureSubData2D>(s);
        const UInt8* data = ReadDataBlock(s, r.size, false);
        d.UploadTextureSubData2D(TextureID(r.texture), data, int(r.size), int(r.mip), int(r.x), int(r.y), int(r.width),
                                 int(r.height), TextureFormat(r.format), int(r.colorSpace));
        s.ReadReleaseData();
        ReleaseScratchAfterUpload();
        return true;
    }
    case kGfxCmd_UploadTextureCube:
    {
        UInt32 r[8];
        std::memcpy(r, s.GetReadDataPointer(sizeof(r), 4), sizeof(r));
        const UInt8* data = ReadDataBlock(s, r[1], (r[6] & 1) != 0);
        d.UploadTextureCube(TextureID(r[0]), data, int(r[1]), int(r[2]), int(r[3]), TextureFormat(r[4]), int(r[5]),
                            r[6], int(r[7]));
        s.ReadReleaseData();
        ReleaseScratchAfterUpload();
        return true;
    }
    case kGfxCmd_UploadTexture3D:
    {
        UInt32 r[8];
        std::memcpy(r, s.GetReadDataPointer(sizeof(r), 4), sizeof(r));
        const UInt8* data = ReadDataBlock(s, r[1], (r[7] & 1) != 0);
        d.UploadTexture3D(TextureID(r[0]), data, int(r[1]), int(r[2]), int(r[3]), int(r[4]), TextureFormat(r[5]),
                          int(r[6]), r[7]);
        s.ReadReleaseData();
        ReleaseScratchAfterUpload();
        return true;
    }
    case kGfxCmd_DeleteTexture:
        d.DeleteTexture(TextureID(ReadU32(s)));
        s.ReadReleaseData();
        return true;
    case kGfxCmd_CopyTexture:
    {
        const UInt32 source = ReadU32(s);
        d.CopyTexture(TextureID(source), TextureID(ReadU32(s)));
        s.ReadReleaseData();
        return true;
    }
    case kGfxCmd_SetTextureName:
    {
        const UInt32 texture = ReadU32(s);
        d.SetTextureName(TextureID(texture), ReadName(s));
        return true;
    }
    case kGfxCmd_SetRenderSurfaceName:
    case kGfxCmd_SetBufferName:
    case kGfxCmd_SetGpuProgramName:
    {
        const GfxCmdNamedObject r = ReadRecord8<GfxCmdNamedObject>(s);
        const char* name = static_cast<const char*>(s.GetReadDataPointer(r.length, 4));
        if (id == kGfxCmd_SetRenderSurfaceName)
            d.SetRenderSurfaceName(RenderSurfaceHandle(RealSurface(r.object)), name);
        else if (id == kGfxCmd_SetBufferName)
            d.SetBufferName(RealBuffer(static_cast<GfxBuffer*>(r.object)), name);
        else
            d.SetGpuProgramName(static_cast<GpuProgram*>(r.object), name);
        return true;
    }
    }
    return PerformComputeCommand(id, s);
}
