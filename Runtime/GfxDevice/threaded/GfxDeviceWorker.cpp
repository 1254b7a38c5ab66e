/*
 * Reads commands from a stream and performs them on the real device. ExecuteCommand takes an id,
 * PerformCommand sends it to its reader and then gives the reply that the command's row asks for.
 * A display list is replayed by pushing a read-only stream on a small stack, so the current stream
 * moves from the live stream into the list and back when the list ends. The real device has to be
 * set before StartThread, which moves the device's context to the new thread. Program requests
 * travel beside the stream, in a queue of their own.
 */
#include "Runtime/GfxDevice/threaded/GfxDeviceWorker.h"

#include <cstdio>
#include <cstring>
#include <utility>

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

// The result points at the stream's own data, not at a copy. The stored length counts the
// terminator, so "abc" arrives as length 4 and can be used as a C string; a length of 0 gives an
// empty string instead of a pointer to no bytes.
const char* gfx_stream::ReadName(ThreadedStreamBuffer& s)
{
    const UInt32 length = ReadU32(s);
    const char* name = static_cast<const char*>(s.GetReadDataPointer(length, 4));
    return length > 0 ? name : "";
}

// Must mirror ReadName: the length first, then the bytes aligned to 4. An empty name still writes
// length 1 for its terminator, and a null name is not allowed because of strlen.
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
    // Each nesting level gets its own stream, since an outer list must keep its read position
    // while an inner one plays. The limit was clamped to the size of the array.
    for (int i = 0; i < m_ReplayDepthLimit; ++i)
        m_ReplayStreams[i] =
            RequireAllocation(NewWithLabel<ThreadedStreamBuffer>(kMemGfxThread), "a display list replay stream");
    m_ProgramRequests = AtomicQueue::Create();
}

GfxDeviceWorker::~GfxDeviceWorker()
{
    // The thread has to be gone before the device is destroyed, as its loop uses the device until
    // m_Quit is set. ThreadEntry gives the context up on its way out, so this thread can take it
    // for the destruction below.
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
    // Only the nodes belong to the queue; the request that a node points to belongs to whoever
    // pushed it.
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

// The context is acquired before the first command runs, since the readers call the device
// directly. It is released on this same thread after the loop, so that another thread can acquire
// it.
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

// Calling it again while a thread exists changes nothing and returns true. Without a real device
// there is no context to hand over, so it returns false.
bool GfxDeviceWorker::StartThread()
{
    if (m_Thread != nullptr)
        return true;
    if (m_RealDevice == nullptr)
        return false;
    // Released before Run, because the new thread acquires the context as soon as it starts.
    m_RealDevice->ReleaseThreadOwnership();
    m_Thread = RequireAllocation(NewWithLabel<Thread>(kMemGfxThread), "the graphics device worker thread");
    m_Thread->SetName("DazazGfxDeviceWorker");
    m_Thread->SetTempAllocatorSize(0x40000);
    m_Thread->SetPriority(GetThreadPriority());
    if (m_Thread->Run(&GfxDeviceWorker::ThreadEntry, this, 0, GetThreadAffinityMask()))
        return true;
    // No thread took the context, so the caller takes it back, and a null m_Thread lets a later
    // call try again.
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
        // Commands with the reply None do not release what was read in Reply, so a long run of
        // them could keep the writer short of space. Commands 1 to 127 only count; the 128th
        // releases and the count starts over.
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
    // Kept in a local because m_LastCommand belongs to the inline replays of the other thread for
    // now. It starts as the command that led into this wait.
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

// The queue carries only the pointer, so the request has to stay alive until its semaphore is
// signalled.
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
        // Signalled last: the result is already stored, and the requester may destroy the request
        // as soon as it wakes, so nothing here may touch it afterwards.
        request->done.Signal();
    }
}

// The tests here must come out as they did for the writer, or the rest of the stream is misread. A
// block comes as an address, in chunks gathered in m_Scratch, or in place. Were the largest direct
// write 1000 bytes, a live block of 1001 would be chunked and one of 1000 read in place. Inside a
// list a block without an address is read in place whatever its size.
const UInt8* GfxDeviceWorker::ReadDataBlock(ThreadedStreamBuffer& stream, UInt32 size, bool byAddress)
{
    if (byAddress)
    {
        const UInt8* data = ReadPtr<const UInt8>(stream);
        stream.ReadReleaseData();
        return data;
    }
    if (size > stream.GetMaxDirectWriteSize() && m_ReplayDepth == 0)
    {
        // The returned pointer lasts until the next chunked block resizes the scratch or
        // ReleasePendingScratch frees it.
        m_Scratch.resize_uninitialized(size);
        stream.ReadStreamingData(m_Scratch.data(), size, 4, kGfxLargeBlockChunk);
        return m_Scratch.data();
    }
    // Released before the block is fetched, so that the block itself is not given back to the
    // writer while the caller still uses it. An empty block gives null.
    stream.ReadReleaseData();
    return size > 0 ? static_cast<const UInt8*>(stream.GetReadDataPointer(size, 4)) : nullptr;
}

void GfxDeviceWorker::ReleasePendingScratch()
{
    if (m_ScratchReleasePending)
        m_Scratch.clear_dealloc();
    m_ScratchReleasePending = false;
}

// Takes over one reference to the list: it is dropped here when the nesting is too deep, otherwise
// by EndReplay. With a limit of 2, depths 0 and 1 use slots 0 and 1, and a third nested list is
// refused.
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
    // Lowered first, so that it indexes the slot of the list that ends. Going from depth 2 to 1
    // releases the list in slot 1 and makes the stream of slot 0 current again; going to 0 returns
    // to the live stream.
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
    // BeginReplay uses up a reference whether it accepts the list or not, so the caller's own is
    // left alone.
    list->Retain();
    const int depthBefore = m_ReplayDepth;
    ThreadedStreamBuffer* streamBefore = m_CurrentStream;
    BeginReplay(list);
    // An unchanged depth means the list was refused and its reference already dropped.
    if (m_ReplayDepth == depthBefore)
        return;
    const bool wasInline = m_InlineReplay;
    m_InlineReplay = true;
    // Nested lists raise the depth further, so the loop ends only when this list's own end brings
    // it back, or on quit.
    while (m_ReplayDepth > depthBefore && !m_Quit)
        ExecuteCommand(*m_CurrentStream);
    // Restored rather than cleared, so that an inline replay started within another leaves the
    // outer one marked as inline.
    m_InlineReplay = wasInline;
    m_CurrentStream = streamBefore;
}

void GfxDeviceWorker::ExecuteCommand(ThreadedStreamBuffer& stream)
{
    const UInt32 id = ReadU32(stream);
    if (!PerformCommand(id, stream))
        ReportUnknownCommand(m_LastCommand, int(id));
    // Stored for unknown ids as well, so the next report names the id that really came before.
    m_LastCommand = int(id);
}

bool GfxDeviceWorker::PerformCommand(UInt32 id, ThreadedStreamBuffer& s)
{
    // A reader that handed the device to the main thread asks for the wait;
    // the request is taken before the reply, since the reply lets the main
    // thread go on, and it may replay lists through this very function.
    bool awaiting = false;
    // Each row of GFX_COMMANDS becomes one case. A reader has to consume exactly what its writer
    // wrote, since the next word is taken as the next id.
    switch (id)
    {
#define GFX_COMMAND_CASE(name, value, reply, writer, recording, route)                                                 \
    case value:                                                                                                        \
        Read##name(s);                                                                                                 \
        awaiting = std::exchange(m_AwaitingOwnership, false);                                                          \
        Reply(gfx_commands::reply, s);                                                                                 \
        break;
        GFX_COMMANDS(GFX_COMMAND_CASE)
#undef GFX_COMMAND_CASE
    default:
        return false;
    }
    if (awaiting)
        WaitForOwnership();
    return true;
}

void GfxDeviceWorker::Reply(gfx_commands::Reply reply, ThreadedStreamBuffer& s)
{
    if (reply == gfx_commands::None)
        return;
    // Released before the signal, so a writer that wakes up finds the command's data already given
    // back.
    s.ReadReleaseData();
    // Only the live stream's writer waits: a replayed list's was recording.
    if (reply == gfx_commands::Acknowledge && &s == m_LiveStream)
        m_AckSemaphore.Signal();
}

// Commands the client does not write (it batches and handles invalid state
// itself); the worker still performs them.
void GfxDeviceWorker::ReadBeginDynamicBatching(ThreadedStreamBuffer& s)
{
    GfxThreadableDevice& d = *m_RealDevice;
    // The record carries the client's vertex declaration, which is exchanged for the real device's
    // one before the call.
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
}

void GfxDeviceWorker::ReadEndDynamicBatching(ThreadedStreamBuffer& s)
{
    m_RealDevice->EndDynamicBatching(ReadI32(s));
}

void GfxDeviceWorker::ReadHandleInvalidState(ThreadedStreamBuffer& s)
{
    GfxThreadableDevice& d = *m_RealDevice;
    // The answer is written straight to the address in the command, so that byte has to stay valid
    // until the command has run.
    UInt8* result = ReadPtr<UInt8>(s);
    *result = d.HandleInvalidState() ? 1 : 0;
}
