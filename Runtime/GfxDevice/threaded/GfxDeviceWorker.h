#pragma once

#include "Runtime/GfxDevice/GfxDeviceStats.h"
#include "Runtime/GfxDevice/threaded/GfxCommands.h"
#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/core/strings/CoreString.h"
#include "Runtime/core/threads/DispatchSemaphore.h"
#include "Runtime/core/threads/Mutex.h"

class AtomicQueue;
class GfxThreadableDevice;
class GpuProgram;
class Thread;
class ThreadedDisplayList;

// A program the main thread asks the render thread to create.
struct CreateGpuProgramRequest
{
    int programType = 0;
    core::string source;
    void* metadata = nullptr;
    GpuProgram** result = nullptr;
    DispatchSemaphore done;
};

// Performs the commands of the render command stream on the real device:
// on the "DazazGfxDeviceWorker" thread when rendering is threaded, else only
// display lists on the calling thread.
class GfxDeviceWorker
{
public:
    GfxDeviceWorker(int replayDepthLimit, ThreadedStreamBuffer* liveStream);
    virtual ~GfxDeviceWorker();
    GfxDeviceWorker(const GfxDeviceWorker&) = delete;
    GfxDeviceWorker& operator=(const GfxDeviceWorker&) = delete;

    virtual void ReportUnknownCommand(int lastCommand, int command);
    virtual int GetThreadAffinityMask() const { return -1; }
    virtual int GetThreadPriority() const { return 2; }
    virtual void RunCommandLoop();

    void SetRealDevice(GfxThreadableDevice* device) { m_RealDevice = device; }
    GfxThreadableDevice* GetRealDevice() const { return m_RealDevice; }
    // Hands the device's context to a new render thread. False when the
    // thread could not be started: the context stays with the caller.
    bool StartThread();

    // Reads and performs exactly one command of the current stream.
    void ExecuteCommand(ThreadedStreamBuffer& stream);
    void ExecuteDisplayListInline(ThreadedDisplayList* list);
    void ServeProgramRequests();
    void PushProgramRequest(CreateGpuProgramRequest* request);
    // A data block of 'size' bytes in the form the writer chose.
    const UInt8* ReadDataBlock(ThreadedStreamBuffer& stream, UInt32 size, bool byAddress);

    ThreadedStreamBuffer& GetCurrentStream() { return *m_CurrentStream; }
    DispatchSemaphore& GetPresentSemaphore() { return m_PresentSemaphore; }
    DispatchSemaphore& GetFenceSemaphore() { return m_FenceSemaphore; }
    DispatchSemaphore& GetAcknowledgeSemaphore() { return m_AckSemaphore; }
    UInt32 GetCompletedFence() const { return m_CompletedFence.load(); }
    void CopyStatsTo(GfxDeviceStats& target);
    int GetReplayDepth() const { return m_ReplayDepth; }
    const dynamic_array<UInt8>& GetScratch() const { return m_Scratch; }

private:
    static void* ThreadEntry(void* worker);
    void BeginReplay(ThreadedDisplayList* list);
    void EndReplay();
    // False for an id without a row in GFX_COMMANDS; nothing is read then.
    bool PerformCommand(UInt32 id, ThreadedStreamBuffer& stream);
    // The row's reply after its reader (GfxCommands.h).
    void Reply(gfx_commands::Reply reply, ThreadedStreamBuffer& stream);
    void WaitForOwnership();
    // Upload data is held until the frame is presented, so that uploads of
    // one frame reuse the storage and a frame's end gives it back.
    void ReleaseScratchAfterUpload() { m_ScratchReleasePending = true; }
    void ReleasePendingScratch();
    // One reader per command row (GfxCommands.h), defined right after the
    // client code that writes the command; readers of commands without a
    // writer are in GfxDeviceWorker.cpp.
#define GFX_COMMAND_READER(name, id, reply, writer, recording, route) void Read##name(ThreadedStreamBuffer& stream);
    GFX_COMMANDS(GFX_COMMAND_READER)
#undef GFX_COMMAND_READER
    // Readers shared by commands of one layout.
    void ReadCreateRenderSurfacePlatform(GfxCommand id, ThreadedStreamBuffer& stream);
    void ReadObjectName(GfxCommand id, ThreadedStreamBuffer& stream);
    void ReadComputeConstantBuffers(GfxCommand id, ThreadedStreamBuffer& stream);
    void ReadImmediateVector3(GfxCommand id, ThreadedStreamBuffer& stream);

    dynamic_array<UInt8> m_Scratch = dynamic_array<UInt8>(kMemGfxThread);
    DispatchSemaphore m_PresentSemaphore;
    DispatchSemaphore m_FenceSemaphore;
    DispatchSemaphore m_AckSemaphore;
    Mutex m_StatsMutex;
    GfxDeviceStats m_Stats;
    int m_LastCommand = 0;
    GfxThreadableDevice* m_RealDevice = nullptr;
    Thread* m_Thread = nullptr;
    ThreadedStreamBuffer* m_CurrentStream;
    ThreadedStreamBuffer* m_LiveStream;
    ThreadedStreamBuffer* m_ReplayStreams[kGfxReplayDepthLimit] = {};
    ThreadedDisplayList* m_ReplayLists[kGfxReplayDepthLimit] = {};
    int m_ReplayDepth = 0;
    int m_ReplayDepthLimit;
    std::atomic<UInt32> m_CompletedFence{0};
    bool m_Quit = false;
    AtomicQueue* m_ProgramRequests = nullptr;
    // The real chunk of the last dynamic-VBO commit, which its draws use.
    DynamicVBOHandle m_DynamicChunk;
    bool m_ScratchReleasePending = false;
    bool m_InlineReplay = false;
    // The device was handed to the main thread: the worker waits for it back
    // once the command is acknowledged.
    bool m_AwaitingOwnership = false;
};
