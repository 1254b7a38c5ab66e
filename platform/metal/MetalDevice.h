#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <set>
#include <string>

#include "platform/metal/MetalDescriptors.h"
#include "platform/metal/MetalObject.h"
#include "platform/metal/MetalResources.h"

namespace mtl
{
class CommandQueue;

class Function : public Object
{
public:
    explicit Function(std::string name) : m_Name(std::move(name)) {}
    const std::string& name() const { return m_Name; }

private:
    std::string m_Name;
};

// A "compiled" library: there is no compiler, so a function exists when its
// name occurs in the source.
class Library : public Object
{
public:
    explicit Library(std::string source) : m_Source(std::move(source)) {}
    Function* newFunctionWithName(const String* name) const;
    Function* newFunctionWithName(const char* name) const;
    const std::string& source() const { return m_Source; }

private:
    std::string m_Source;
};

class RenderPipelineState : public Object
{
public:
    explicit RenderPipelineState(const RenderPipelineDescriptor& d);
    ~RenderPipelineState() override;
    Function* vertexFunction() const { return m_Vertex; }
    Function* fragmentFunction() const { return m_Fragment; }
    std::uint32_t colorPixelFormat(int index) const { return m_ColorFormats[index]; }
    std::uint32_t colorWriteMask(int index) const { return m_WriteMasks[index]; }
    // Attribute 'index' of the vertex descriptor: format, offset, buffer.
    struct Attribute
    {
        std::uint32_t format = 0, offset = 0, bufferIndex = 0;
    };
    const Attribute& attribute(int index) const { return m_Attributes[index]; }
    std::uint32_t layoutStride(int index) const { return m_Strides[index]; }
    std::uint32_t sampleCount() const { return m_SampleCount; }
    bool isAlphaToCoverageEnabled() const { return m_AlphaToCoverage; }

private:
    Function* m_Vertex;
    Function* m_Fragment;
    std::uint32_t m_SampleCount;
    bool m_AlphaToCoverage;
    std::uint32_t m_ColorFormats[8];
    std::uint32_t m_WriteMasks[8];
    Attribute m_Attributes[4];
    std::uint32_t m_Strides[4];
};

class ComputePipelineState : public Object
{
public:
    explicit ComputePipelineState(Function* f) : m_Function(Retain(f)) {}
    ~ComputePipelineState() override { Release(m_Function); }
    std::uint32_t maxTotalThreadsPerThreadgroup() const { return 512; }
    Function* function() const { return m_Function; }

private:
    Function* m_Function;
};

class DepthStencilState : public Object
{
public:
    explicit DepthStencilState(const DepthStencilDescriptor& d)
        : depthCompareFunction(d.depthCompareFunction), depthWriteEnabled(d.depthWriteEnabled)
    {
    }
    const std::uint32_t depthCompareFunction;
    const bool depthWriteEnabled;
};

// The device. What the platform decides (name, feature sets, sample
// counts, failures) is set by tests before the back end asks.
class Device : public Object
{
public:
    Device();

    const std::string& name() const { return m_Name; }
    bool supportsFeatureSet(int featureSet) const;
    // Whether the device answers supportsTextureSampleCount: at all (older
    // systems lack the selector).
    bool respondsToSupportsTextureSampleCount() const { return m_AnswersSampleCounts; }
    bool supportsTextureSampleCount(std::uint32_t count) const;

    // Null with '*error' set when creation is made to fail; a library may
    // also come back with an error object (warnings).
    Library* newLibraryWithSource(const String* source, const CompileOptions* options, Error** error);
    RenderPipelineState* newRenderPipelineStateWithDescriptor(const RenderPipelineDescriptor* d, Error** error);
    // Options and reflection are not modelled: no reflection is handed out.
    ComputePipelineState* newComputePipelineStateWithDescriptor(const ComputePipelineDescriptor* d,
                                                                std::uint32_t options, Object** reflection,
                                                                Error** error);
    DepthStencilState* newDepthStencilStateWithDescriptor(const DepthStencilDescriptor* d);
    Buffer* newBufferWithLength(std::size_t length, std::uint32_t options);
    Buffer* newBufferWithBytes(const void* bytes, std::size_t length, std::uint32_t options);
    Texture* newTextureWithDescriptor(const TextureDescriptor* d);
    SamplerState* newSamplerStateWithDescriptor(const SamplerDescriptor* d);
    CommandQueue* newCommandQueue();

    // Test settings.
    void SetName(std::string name) { m_Name = std::move(name); }
    void SetFeatureSets(std::set<int> sets) { m_FeatureSets = std::move(sets); }
    void SetAnswersSampleCounts(bool answers) { m_AnswersSampleCounts = answers; }
    void SetSupportedSampleCounts(std::set<std::uint32_t> counts) { m_SampleCounts = std::move(counts); }
    // The next library compile gives this error; 'keepLibrary': a library
    // comes back with it (a warning).
    void SetLibraryError(std::string description, std::string reason, bool keepLibrary);
    void SetPipelineError(std::string description, std::string reason);
    // Buffers (0 = none) and textures fail from now on.
    void SetBufferCreationFails(bool fails) { m_BufferFails = fails; }

    // Counters for tests.
    int buffersCreated() const { return m_BuffersCreated; }

private:
    std::string m_Name = "Stand-in GPU";
    std::set<int> m_FeatureSets{1, 4, 7};
    bool m_AnswersSampleCounts = true;
    std::set<std::uint32_t> m_SampleCounts{1, 2, 4, 8};
    std::mutex m_Mutex;
    bool m_LibraryFails = false, m_LibraryKept = false;
    std::string m_LibraryDescription, m_LibraryReason;
    bool m_PipelineFails = false;
    std::string m_PipelineDescription, m_PipelineReason;
    bool m_BufferFails = false, m_TextureFails = false;
    int m_BuffersCreated = 0, m_SamplersCreated = 0, m_LibrariesCompiled = 0;
};

// The platform's default device: null ("no device") unless enabled, as Linux
// has no Metal. The switch is for tests and for the stand-in's own runs.
Device* CreateSystemDefaultDevice();
void SetSystemDeviceEnabled(bool enabled);
bool IsSystemDeviceEnabled();
} // namespace mtl
