/*
 * Holds the command recording state for the Metal device and the table of descriptor classes it
 * makes objects from. A command buffer is begun and enqueued, encoders are opened on it one after
 * another, and Commit sends it and forgets it. The encoder and buffer pointers double as state:
 * null means nothing is open, and the End methods and Commit test for that, so repeating them is
 * harmless. Commit also runs the hook through which the device core drops its constant memory.
 */
#include "Runtime/GfxDevice/metal/MetalCommandContext.h"

#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"
#include "platform/metal/MetalCommands.h"
#include "platform/metal/MetalDescriptors.h"

namespace
{
// Zero-initialised, so every class reads as null until LookUpMetalClasses has run.
MetalClasses gClasses = {};
}

void LookUpMetalClasses()
{
    // Slots and names are paired by index alone, so a class added to or moved in one array must be
    // put at the same place in the other.
    const mtl::Class** slots[] = {&gClasses.depthStencilDescriptor,
                                  &gClasses.stencilDescriptor,
                                  &gClasses.renderPipelineDescriptor,
                                  &gClasses.computePipelineDescriptor,
                                  &gClasses.renderPipelineColorAttachmentDescriptor,
                                  &gClasses.renderPassDescriptor,
                                  &gClasses.renderPassAttachmentDescriptor,
                                  &gClasses.renderPassColorAttachmentDescriptor,
                                  &gClasses.renderPassDepthAttachmentDescriptor,
                                  &gClasses.renderPassStencilAttachmentDescriptor,
                                  &gClasses.samplerDescriptor,
                                  &gClasses.vertexDescriptor,
                                  &gClasses.vertexAttributeDescriptor,
                                  &gClasses.vertexBufferLayoutDescriptor,
                                  &gClasses.textureDescriptor,
                                  &gClasses.compileOptions};
    const char* names[] = {"MTLDepthStencilDescriptor",
                           "MTLStencilDescriptor",
                           "MTLRenderPipelineDescriptor",
                           "MTLComputePipelineDescriptor",
                           "MTLRenderPipelineColorAttachmentDescriptor",
                           "MTLRenderPassDescriptor",
                           "MTLRenderPassAttachmentDescriptor",
                           "MTLRenderPassColorAttachmentDescriptor",
                           "MTLRenderPassDepthAttachmentDescriptor",
                           "MTLRenderPassStencilAttachmentDescriptor",
                           "MTLSamplerDescriptor",
                           "MTLVertexDescriptor",
                           "MTLVertexAttributeDescriptor",
                           "MTLVertexBufferLayoutDescriptor",
                           "MTLTextureDescriptor",
                           "MTLCompileOptions"};
    // From the framework bundle the shell loaded when it chose Metal.
    const MetalShellServices& shell = GetMetalShellServices();
    void* bundle = shell.getBundle != nullptr ? shell.getBundle() : nullptr;
    // The bound is the length of names; a slot without a name at its index would never be filled.
    for (size_t i = 0; i < sizeof(names) / sizeof(names[0]); ++i)
        *slots[i] = mtl::BundleClassNamed(bundle, names[i]);
}

const MetalClasses& GetMetalClasses()
{
    return gClasses;
}

MetalCommandContext::~MetalCommandContext()
{
    // An enqueued buffer that is never committed would hold its queue up:
    // what was recorded is sent.
    EndRenderEncoding();
    // The hook is dropped before the commit because its user may be partly gone: MetalDeviceCore
    // declares its context ahead of its scratch memory and constant block, so those are destroyed
    // before this runs.
    m_EndHook = nullptr;
    if (m_CommandBuffer != nullptr)
        Commit(false);
}

// A buffer still held is released here, not committed, so callers make sure none is open first, as
// MetalDeviceCore does.
void MetalCommandContext::BeginCommandBuffer(mtl::CommandQueue& queue)
{
    mtl::CommandBuffer* buffer = queue.commandBuffer();
    mtl::Release(m_CommandBuffer);
    m_CommandBuffer = buffer;
    if (m_CommandBuffer != nullptr)
        m_CommandBuffer->enqueue();
}

void MetalCommandContext::EndComputeEncoding()
{
    if (m_ComputeEncoder != nullptr)
    {
        m_ComputeEncoder->endEncoding();
        m_ComputeEncoder->release();
    }
    m_ComputeEncoder = nullptr;
}

// Order matters: Metal wants every encoder ended before its buffer is committed, and the hook runs
// even when there is no buffer to send. Afterwards the context holds no buffer until
// BeginCommandBuffer is called again.
void MetalCommandContext::Commit(bool wait)
{
    EndComputeEncoding();
    if (m_EndHook != nullptr)
        m_EndHook(m_EndHookUser);
    if (m_CommandBuffer == nullptr)
        return;
    m_CommandBuffer->commit();
    if (wait)
        m_CommandBuffer->waitUntilCompleted();
    m_CommandBuffer->release();
    m_CommandBuffer = nullptr;
}

// An earlier encoder is only released here, not ended, so EndRenderEncoding has to come first.
// Without a command buffer the encoder stays null, and users of GetRenderEncoder must test for
// that.
void MetalCommandContext::BeginRenderEncoding(mtl::RenderPassDescriptor* pass)
{
    mtl::Assign(m_PassDescriptor, pass);
    mtl::RenderCommandEncoder* encoder =
        m_CommandBuffer != nullptr ? m_CommandBuffer->renderCommandEncoderWithDescriptor(pass) : nullptr;
    mtl::Release(m_RenderEncoder);
    m_RenderEncoder = encoder;
}

void MetalCommandContext::EndRenderEncoding()
{
    mtl::Release(m_PassDescriptor);
    m_PassDescriptor = nullptr;
    if (m_RenderEncoder != nullptr)
    {
        m_RenderEncoder->endEncoding();
        m_RenderEncoder->release();
    }
    m_RenderEncoder = nullptr;
}

// Leaves an open render encoder alone; the caller ends it first, since Metal allows one open
// encoder per command buffer. Returns null when there is no command buffer to encode into.
mtl::ComputeCommandEncoder* MetalCommandContext::EnsureComputeEncoder()
{
    if (m_ComputeEncoder == nullptr && m_CommandBuffer != nullptr)
        m_ComputeEncoder = m_CommandBuffer->computeCommandEncoder();
    return m_ComputeEncoder;
}
