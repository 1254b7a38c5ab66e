#pragma once

#include <condition_variable>
#include <map>
#include <mutex>

#include "Runtime/GfxDevice/GfxDeviceStats.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/metal/BufferMetal.h"
#include "Runtime/GfxDevice/metal/GpuProgramMetal.h"
#include "Runtime/GfxDevice/metal/MetalCommandContext.h"
#include "Runtime/GfxDevice/metal/MetalScratchBuffer.h"

class GfxDevice;
class DynamicVBO;
namespace mtl
{
class CommandQueue;
}

// The Metal device's own state below its draw state: command recording,
// the shared scratch memory, buffers, compute buffers and vertex
// declarations, with the bodies of the device's buffer slots. The device
// owns one and forwards its slots to it.
class MetalDeviceCore
{
public:
    // 'owner' (may be null in tests) keeps the list of live buffers;
    // 'stats' receives the upload counters.
    MetalDeviceCore(GfxDevice* owner, GfxDeviceStats& stats);
    ~MetalDeviceCore();

    void SetCommandQueue(mtl::CommandQueue* queue);
    MetalCommandContext& GetContext() { return m_Context; }
    MetalScratchBuffer& GetScratchBuffer() { return m_Scratch; }
    VertexDeclarationCacheMetal& GetVertexDeclarations() { return m_Declarations; }
    // Begins a command buffer on the queue unless one is open.
    void EnsureCommandBuffer();
    // Ends the open render pass (the device's pass bookkeeping, when set).
    void EndRenderPass();
    void SetEndRenderPassHook(void (*hook)(void*), void* user)
    {
        m_EndPassHook = hook;
        m_EndPassUser = user;
    }

    // Frame start: a new command buffer (the frame number steps), a first
    // 256 KiB block of per-draw constant memory, the scratch buffer's frame
    // and the retired chunks that are done. Frame end: at most 4 frames in
    // flight; the commit's completion handler records the frame as completed.
    void BeginFrame();
    void EndFrame();
    int GetFramesInFlight() const;

    // The per-draw constant memory: ReserveConstantMemory makes room for one
    // draw of 'bytes' (rounded up to 64) and points drawOffset at it; false
    // when no memory could be had.
    MetalConstantMemory& GetConstantMemory() { return m_Constants; }
    bool ReserveConstantMemory(UInt32 bytes);
    // The block the constant memory lies in (its buffer and offset).
    const ScratchAllocation& GetConstantBlock() const { return m_ConstantBlock; }

    GfxBuffer* CreateBuffer(const GfxBufferDesc& desc, const void* initialData);
    void UpdateBuffer(GfxBuffer* buffer, const void* data);
    void* BeginBufferWrite(GfxBuffer* buffer, size_t offset, size_t size);
    void EndBufferWrite(GfxBuffer* buffer);
    void DeleteBuffer(GfxBuffer* buffer);
    void SetBufferName(GfxBuffer* buffer, const char* name);
    VertexDeclaration* GetVertexDeclaration(const VertexChannelsLayout& layout);
    // The platform buffer of a buffer (its use is stamped), null for none.
    void* GetNativeBufferPointer(GfxBuffer* buffer);
    void* GetNativeComputeBufferPointer(ComputeBufferID id);
    // A dynamic VBO over the device's scratch memory.
    DynamicVBO* CreateDynamicVBO(GfxDevice& device);

    void CreateComputeBuffer(ComputeBufferID id, size_t count, size_t stride, UInt32 flags);
    void DestroyComputeBuffer(ComputeBufferID id);
    void SetComputeBufferData(ComputeBufferID id, const void* data, size_t size);
    void GetComputeBufferData(ComputeBufferID id, void* destination, size_t size);
    void SetComputeBufferCounterValue(ComputeBufferID id, UInt32 value);
    void CopyComputeBufferCount(ComputeBufferID source, ComputeBufferID destination, UInt32 offset);
    ComputeBufferMetal* FindComputeBuffer(ComputeBufferID id) const;
    // Binds the buffer on the vertex stage (1) or the fragment stage (any
    // other) of the open render encoder; unknown ids bind nothing.
    void BindComputeBuffer(ComputeBufferID id, int bindIndex, int stage);
    // Marks a compute buffer written by the current command buffer (the
    // device's dispatch does this for its outputs).
    void MarkWrittenByCurrentCommands(ComputeBufferMetal& buffer);

private:
    void CountUpload(const BufferMetal& buffer, size_t bytes);
    static void ReleaseConstantBlock(void* core);
    void WaitForWriter(ComputeBufferMetal& buffer, mtl::CommandBuffer*& writer);

    GfxDevice* m_Owner;
    GfxDeviceStats& m_Stats;
    mtl::CommandQueue* m_Queue = nullptr;
    MetalCommandContext m_Context;
    MetalRetiredChunks m_Retired;
    MetalScratchBuffer m_Scratch;
    VertexDeclarationCacheMetal m_Declarations;
    std::map<ComputeBufferID, ComputeBufferMetal*> m_ComputeBuffers;
    MetalConstantMemory m_Constants;
    ScratchAllocation m_ConstantBlock;
    UInt32 m_ConstantUsed = 0;
    mutable std::mutex m_FrameMutex;
    std::condition_variable m_FrameDone;
    int m_FramesInFlight = 0;
    void (*m_EndPassHook)(void*) = nullptr;
    void* m_EndPassUser = nullptr;
};
