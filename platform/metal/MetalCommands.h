#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "platform/metal/MetalDescriptors.h"
#include "platform/metal/MetalDevice.h"
#include "platform/metal/MetalObject.h"
#include "platform/metal/MetalResources.h"

namespace mtl
{
class CommandBuffer;

// One call an encoder received: its selector name, its numbers and the
// objects it named (retained until the command buffer goes).
struct RecordedCall
{
    std::string name;
    std::vector<std::int64_t> ints;
    std::vector<double> reals;
    std::vector<Object*> objects;
};

class CommandEncoder : public Object
{
public:
    explicit CommandEncoder(CommandBuffer& buffer) : m_Buffer(&buffer) {}
    ~CommandEncoder() override;
    void endEncoding();
    const std::vector<RecordedCall>& calls() const { return m_Calls; }
    // Number of recorded calls of 'name'.
    int CountCalls(const std::string& name) const;
    // The last recorded call of 'name', null when none.
    const RecordedCall* LastCall(const std::string& name) const;

protected:
    void Record(const char* name, std::vector<std::int64_t> ints, std::vector<Object*> objects = {},
                std::vector<double> reals = {});
    CommandBuffer* m_Buffer;
    std::vector<RecordedCall> m_Calls;
    bool m_Ended = false;
};

class RenderCommandEncoder : public CommandEncoder
{
public:
    RenderCommandEncoder(CommandBuffer& buffer, const RenderPassDescriptor& pass);
    ~RenderCommandEncoder() override;
    const RenderPassDescriptor& pass() const { return *m_Pass; }

    void setRenderPipelineState(RenderPipelineState* state);
    void setDepthStencilState(DepthStencilState* state);
    void setVertexBuffer(Buffer* buffer, std::size_t offset, std::uint32_t index);
    void setVertexBufferOffset(std::size_t offset, std::uint32_t index);
    void setFragmentBuffer(Buffer* buffer, std::size_t offset, std::uint32_t index);
    void setFragmentBufferOffset(std::size_t offset, std::uint32_t index);
    void setVertexTexture(Texture* texture, std::uint32_t index);
    void setFragmentTexture(Texture* texture, std::uint32_t index);
    void setVertexSamplerState(SamplerState* sampler, std::uint32_t index);
    void setFragmentSamplerState(SamplerState* sampler, std::uint32_t index);
    void setViewport(const Viewport& viewport);
    void setScissorRect(const ScissorRect& rect);
    void setCullMode(std::uint32_t mode);
    void setFrontFacingWinding(std::uint32_t winding);
    void setTriangleFillMode(std::uint32_t mode);
    void setDepthBias(float bias, float slopeScale, float clamp);
    void setStencilReferenceValue(std::uint32_t value);
    void drawPrimitives(std::uint32_t type, std::uint32_t vertexStart, std::uint32_t vertexCount,
                        std::uint32_t instanceCount = 1, std::uint32_t baseInstance = 0);
    void drawIndexedPrimitives(std::uint32_t type, std::uint32_t indexCount, std::uint32_t indexType,
                               Buffer* indexBuffer, std::size_t indexBufferOffset, std::uint32_t instanceCount = 1,
                               std::int64_t baseVertex = 0, std::uint32_t baseInstance = 0);
    // The GPU reads {vertex count, instance count, first vertex, first
    // instance} or {index count, instance count, first index, base vertex,
    // first instance} from the buffer when the draw runs.
    void drawPrimitivesIndirect(std::uint32_t type, Buffer* indirectBuffer, std::size_t indirectOffset);
    void drawIndexedPrimitivesIndirect(std::uint32_t type, std::uint32_t indexType, Buffer* indexBuffer,
                                       std::size_t indexBufferOffset, Buffer* indirectBuffer,
                                       std::size_t indirectOffset);

private:
    RenderPassDescriptor* m_Pass;
};

class ComputeCommandEncoder : public CommandEncoder
{
public:
    explicit ComputeCommandEncoder(CommandBuffer& buffer) : CommandEncoder(buffer) {}
    void setComputePipelineState(ComputePipelineState* state);
    void setBuffer(Buffer* buffer, std::size_t offset, std::uint32_t index);
    void setTexture(Texture* texture, std::uint32_t index);
    void setSamplerState(SamplerState* sampler, std::uint32_t index);
    void dispatchThreadgroups(Size groups, Size threadsPerGroup);
    void dispatchThreadgroupsWithIndirectBuffer(Buffer* buffer, std::size_t offset, Size threadsPerGroup);
};

class BlitCommandEncoder : public CommandEncoder
{
public:
    explicit BlitCommandEncoder(CommandBuffer& buffer) : CommandEncoder(buffer) {}
    void copyFromBuffer(Buffer* source, std::size_t sourceOffset, Buffer* destination, std::size_t destinationOffset,
                        std::size_t size);
    void copyFromTexture(Texture* source, std::uint32_t sourceSlice, std::uint32_t sourceLevel, Origin sourceOrigin,
                         Size sourceSize, Texture* destination, std::uint32_t destinationSlice,
                         std::uint32_t destinationLevel, Origin destinationOrigin);
    void generateMipmapsForTexture(Texture* texture);
};

// Command buffers run in the order they were enqueued on their queue, on
// the stand-in's GPU thread, once committed.
class CommandQueue : public Object
{
public:
    explicit CommandQueue(Device& device);
    ~CommandQueue() override;
    CommandBuffer* commandBuffer();

private:
    friend class CommandBuffer;
    friend struct GpuThread;
    Device* m_Device;
    std::vector<CommandBuffer*> m_Enqueued; // retained, in enqueue order
};

class CommandBuffer : public Object
{
public:
    typedef std::function<void(CommandBuffer*)> Handler;

    explicit CommandBuffer(CommandQueue& queue);
    ~CommandBuffer() override;

    std::uint32_t status() const;
    void enqueue();
    void commit();
    void waitUntilCompleted();
    void addCompletedHandler(Handler handler);
    // The drawable is presented once this buffer's work has run; a
    // committed buffer takes no more.
    void presentDrawable(Drawable* drawable);

    // Each opens an encoder owned by the caller (+1); the buffer keeps its
    // own reference for execution.
    RenderCommandEncoder* renderCommandEncoderWithDescriptor(const RenderPassDescriptor* pass);
    ComputeCommandEncoder* computeCommandEncoder();
    BlitCommandEncoder* blitCommandEncoder();

    const std::vector<CommandEncoder*>& encoders() const { return m_Encoders; }

private:
    friend struct GpuThread;
    friend class CommandEncoder;
    void Execute();
    void SetStatus(std::uint32_t status);

    CommandQueue* m_Queue;
    std::vector<CommandEncoder*> m_Encoders;
    std::vector<Handler> m_Handlers;
    std::vector<Drawable*> m_Presents; // retained
    mutable std::mutex m_Mutex;
    std::condition_variable m_Changed;
    std::uint32_t m_Status = CommandBufferStatusNotEnqueued;
    bool m_HandlersRun = false;
};

// True when the calling thread is the stand-in's GPU thread.
bool IsGpuThread();
} // namespace mtl
