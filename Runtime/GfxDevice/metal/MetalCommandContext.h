#pragma once

namespace mtl
{
class Class;
class CommandQueue;
class CommandBuffer;
class RenderCommandEncoder;
class ComputeCommandEncoder;
class RenderPassDescriptor;
} // namespace mtl

// The descriptor classes the device makes its objects of, looked up once by
// name when the device is created (a missing one stays null, and objects of
// it cannot be made).
struct MetalClasses
{
    const mtl::Class* depthStencilDescriptor;
    const mtl::Class* stencilDescriptor;
    const mtl::Class* renderPipelineDescriptor;
    const mtl::Class* computePipelineDescriptor;
    const mtl::Class* renderPipelineColorAttachmentDescriptor;
    const mtl::Class* renderPassDescriptor;
    const mtl::Class* renderPassAttachmentDescriptor;
    const mtl::Class* renderPassColorAttachmentDescriptor;
    const mtl::Class* renderPassDepthAttachmentDescriptor;
    const mtl::Class* renderPassStencilAttachmentDescriptor;
    const mtl::Class* samplerDescriptor;
    const mtl::Class* vertexDescriptor;
    const mtl::Class* vertexAttributeDescriptor;
    const mtl::Class* vertexBufferLayoutDescriptor;
    const mtl::Class* textureDescriptor;
    const mtl::Class* compileOptions;
};
void LookUpMetalClasses();
const MetalClasses& GetMetalClasses();

// The command buffer being recorded with its one open render encoder and
// one open compute encoder. Used by the thread that executes device
// commands only.
class MetalCommandContext
{
public:
    MetalCommandContext() = default;
    ~MetalCommandContext();
    MetalCommandContext(const MetalCommandContext&) = delete;
    MetalCommandContext& operator=(const MetalCommandContext&) = delete;

    // A new command buffer of 'queue', enqueued at once so that its place in
    // the queue is fixed from the start.
    void BeginCommandBuffer(mtl::CommandQueue& queue);
    // Ends the compute encoder, lets the device give back its per-draw
    // memory, commits (and waits when asked) and lets the buffer go. The
    // caller ends an open render encoder first.
    void Commit(bool wait);
    void EndComputeEncoding();
    void BeginRenderEncoding(mtl::RenderPassDescriptor* pass);
    void EndRenderEncoding();

    mtl::CommandBuffer* GetCommandBuffer() const { return m_CommandBuffer; }
    mtl::RenderCommandEncoder* GetRenderEncoder() const { return m_RenderEncoder; }
    mtl::ComputeCommandEncoder* GetComputeEncoder() const { return m_ComputeEncoder; }
    // Opens the compute encoder when none is open (the device's compute
    // binding).
    mtl::ComputeCommandEncoder* EnsureComputeEncoder();

    // The device's end-of-buffer bookkeeping, run by Commit.
    void SetEndCommandBufferHook(void (*hook)(void*), void* user)
    {
        m_EndHook = hook;
        m_EndHookUser = user;
    }

private:
    mtl::CommandBuffer* m_CommandBuffer = nullptr;
    mtl::RenderCommandEncoder* m_RenderEncoder = nullptr;
    mtl::ComputeCommandEncoder* m_ComputeEncoder = nullptr;
    mtl::RenderPassDescriptor* m_PassDescriptor = nullptr;
    void (*m_EndHook)(void*) = nullptr;
    void* m_EndHookUser = nullptr;
};
