#include "platform/metal/MetalDevice.h"

#include <atomic>

#include "platform/metal/MetalCommands.h"

namespace mtl
{
Function* Library::newFunctionWithName(const String* name) const
{
    return name == nullptr ? nullptr : newFunctionWithName(name->UTF8String());
}

Function* Library::newFunctionWithName(const char* name) const
{
    if (name == nullptr || *name == '\0' || m_Source.find(name) == std::string::npos)
        return nullptr;
    return new Function(name);
}

RenderPipelineState::RenderPipelineState(const RenderPipelineDescriptor& d)
    : m_Vertex(Retain(d.vertexFunction())), m_Fragment(Retain(d.fragmentFunction())), m_SampleCount(d.sampleCount),
      m_AlphaToCoverage(d.alphaToCoverageEnabled)
{
    setLabel(d.label());
    for (int i = 0; i < 8; ++i)
    {
        m_ColorFormats[i] = d.colorAttachment(i)->pixelFormat;
        m_WriteMasks[i] = d.colorAttachment(i)->writeMask;
    }
    for (int i = 0; i < 4; ++i)
    {
        const VertexDescriptor* v = d.vertexDescriptor();
        if (v != nullptr)
        {
            m_Attributes[i] = {v->attribute(i)->format, v->attribute(i)->offset, v->attribute(i)->bufferIndex};
            m_Strides[i] = v->layout(i)->stride;
        }
        else
            m_Strides[i] = 0;
    }
    setLabel(d.label());
}

RenderPipelineState::~RenderPipelineState()
{
    Release(m_Vertex);
    Release(m_Fragment);
}

Device::Device() = default;

bool Device::supportsFeatureSet(int featureSet) const
{
    return m_FeatureSets.count(featureSet) != 0;
}

bool Device::supportsTextureSampleCount(std::uint32_t count) const
{
    return m_SampleCounts.count(count) != 0;
}

void Device::SetLibraryError(std::string description, std::string reason, bool keepLibrary)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_LibraryFails = true;
    m_LibraryKept = keepLibrary;
    m_LibraryDescription = std::move(description);
    m_LibraryReason = std::move(reason);
}

void Device::SetPipelineError(std::string description, std::string reason)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_PipelineFails = true;
    m_PipelineDescription = std::move(description);
    m_PipelineReason = std::move(reason);
}

Library* Device::newLibraryWithSource(const String* source, const CompileOptions*, Error** error)
{
    if (error != nullptr)
        *error = nullptr;
    std::lock_guard<std::mutex> lock(m_Mutex);
    ++m_LibrariesCompiled;
    if (m_LibraryFails)
    {
        m_LibraryFails = false;
        if (error != nullptr)
            *error = new Error(m_LibraryDescription, m_LibraryReason);
        if (!m_LibraryKept)
            return nullptr;
    }
    return source == nullptr ? nullptr : new Library(source->text());
}

RenderPipelineState* Device::newRenderPipelineStateWithDescriptor(const RenderPipelineDescriptor* d, Error** error)
{
    if (error != nullptr)
        *error = nullptr;
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (m_PipelineFails || d == nullptr || d->vertexFunction() == nullptr)
    {
        if (error != nullptr)
            *error = m_PipelineFails ? new Error(m_PipelineDescription, m_PipelineReason)
                                     : new Error("No vertex function was set.", "");
        m_PipelineFails = false;
        return nullptr;
    }
    return new RenderPipelineState(*d);
}

ComputePipelineState* Device::newComputePipelineStateWithDescriptor(const ComputePipelineDescriptor* d, std::uint32_t,
                                                                    Object** reflection, Error** error)
{
    if (error != nullptr)
        *error = nullptr;
    if (reflection != nullptr)
        *reflection = nullptr;
    Function* f = d != nullptr ? d->computeFunction() : nullptr;
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (m_PipelineFails || f == nullptr)
    {
        if (error != nullptr)
            *error = m_PipelineFails ? new Error(m_PipelineDescription, m_PipelineReason)
                                     : new Error("No compute function was set.", "");
        m_PipelineFails = false;
        return nullptr;
    }
    return new ComputePipelineState(f);
}

DepthStencilState* Device::newDepthStencilStateWithDescriptor(const DepthStencilDescriptor* d)
{
    return d == nullptr ? nullptr : new DepthStencilState(*d);
}

Buffer* Device::newBufferWithLength(std::size_t length, std::uint32_t)
{
    return newBufferWithBytes(nullptr, length, 0);
}

Buffer* Device::newBufferWithBytes(const void* bytes, std::size_t length, std::uint32_t)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (m_BufferFails || length == 0)
        return nullptr;
    ++m_BuffersCreated;
    return new Buffer(length, bytes);
}

Texture* Device::newTextureWithDescriptor(const TextureDescriptor* d)
{
    if (d == nullptr || m_TextureFails || GetPixelFormatLayout(d->pixelFormat).bytesPerBlock == 0)
        return nullptr;
    return new Texture(*d);
}

SamplerState* Device::newSamplerStateWithDescriptor(const SamplerDescriptor* d)
{
    if (d == nullptr)
        return nullptr;
    std::lock_guard<std::mutex> lock(m_Mutex);
    ++m_SamplersCreated;
    return new SamplerState(*d);
}

CommandQueue* Device::newCommandQueue()
{
    return new CommandQueue(*this);
}

namespace
{
std::atomic<bool> gSystemDeviceEnabled{false};
}

Device* CreateSystemDefaultDevice()
{
    return gSystemDeviceEnabled.load() ? new Device() : nullptr;
}
void SetSystemDeviceEnabled(bool enabled)
{
    gSystemDeviceEnabled.store(enabled);
}
bool IsSystemDeviceEnabled()
{
    return gSystemDeviceEnabled.load();
}
} // namespace mtl
