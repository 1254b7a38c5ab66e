#pragma once

#include <cstdint>
#include <string>

#include "platform/metal/MetalObject.h"
#include "platform/metal/MetalTypes.h"

namespace mtl
{
class Texture;
class Function;

// Descriptor objects: plain settings, made through their class (see
// ClassNamed) or directly. Defaults are the platform's.
class TextureDescriptor : public Object
{
public:
    static TextureDescriptor* texture2DDescriptorWithPixelFormat(std::uint32_t format, std::uint32_t width,
                                                                 std::uint32_t height, bool mipmapped);
    std::uint32_t textureType = TextureType2D;
    std::uint32_t pixelFormat = PixelFormatRGBA8Unorm;
    std::uint32_t width = 1, height = 1, depth = 1;
    std::uint32_t mipmapLevelCount = 1, arrayLength = 1, sampleCount = 1;
    std::uint32_t usage = 1; // shader read
    std::uint32_t storageMode = 0;
};

class SamplerDescriptor : public Object
{
public:
    std::uint32_t minFilter = SamplerMinMagFilterNearest, magFilter = SamplerMinMagFilterNearest;
    std::uint32_t mipFilter = SamplerMipFilterNotMipmapped;
    std::uint32_t maxAnisotropy = 1;
    std::uint32_t sAddressMode = SamplerAddressModeClampToEdge, tAddressMode = SamplerAddressModeClampToEdge,
                  rAddressMode = SamplerAddressModeClampToEdge;
};

class StencilDescriptor : public Object
{
public:
    std::uint32_t stencilCompareFunction = 7; // always
    std::uint32_t stencilFailureOperation = 0, depthFailureOperation = 0, depthStencilPassOperation = 0;
    std::uint32_t readMask = 0xFF, writeMask = 0xFF;
};

class DepthStencilDescriptor : public Object
{
public:
    DepthStencilDescriptor();
    ~DepthStencilDescriptor() override;
    std::uint32_t depthCompareFunction = 7; // always
    bool depthWriteEnabled = false;
    void setFrontFaceStencil(StencilDescriptor* s) { Assign(m_Front, s); }
    void setBackFaceStencil(StencilDescriptor* s) { Assign(m_Back, s); }

private:
    StencilDescriptor* m_Front = nullptr;
    StencilDescriptor* m_Back = nullptr;
};

class RenderPipelineColorAttachmentDescriptor : public Object
{
public:
    std::uint32_t pixelFormat = PixelFormatInvalid;
    bool blendingEnabled = false;
    std::uint32_t sourceRGBBlendFactor = 1, destinationRGBBlendFactor = 0, rgbBlendOperation = 0;
    std::uint32_t sourceAlphaBlendFactor = 1, destinationAlphaBlendFactor = 0, alphaBlendOperation = 0;
    std::uint32_t writeMask = 0xF;
};

class VertexAttributeDescriptor : public Object
{
public:
    std::uint32_t format = 0, offset = 0, bufferIndex = 0;
};
class VertexBufferLayoutDescriptor : public Object
{
public:
    std::uint32_t stride = 0, stepFunction = 1, stepRate = 1;
};

class VertexDescriptor : public Object
{
public:
    enum
    {
        kMaxAttributes = 31,
        kMaxLayouts = 31
    };
    VertexDescriptor();
    ~VertexDescriptor() override;
    VertexAttributeDescriptor* attribute(int index) const { return m_Attributes[index]; }
    VertexBufferLayoutDescriptor* layout(int index) const { return m_Layouts[index]; }

private:
    VertexAttributeDescriptor* m_Attributes[kMaxAttributes];
    VertexBufferLayoutDescriptor* m_Layouts[kMaxLayouts];
};

class RenderPipelineDescriptor : public Object
{
public:
    enum
    {
        kMaxColorAttachments = 8
    };
    RenderPipelineDescriptor();
    ~RenderPipelineDescriptor() override;
    Function* vertexFunction() const { return m_Vertex; }
    Function* fragmentFunction() const { return m_Fragment; }
    void setVertexFunction(Function* f);
    void setFragmentFunction(Function* f);
    VertexDescriptor* vertexDescriptor() const { return m_VertexDescriptor; }
    void setVertexDescriptor(VertexDescriptor* d) { Assign(m_VertexDescriptor, d); }
    RenderPipelineColorAttachmentDescriptor* colorAttachment(int index) const { return m_Colors[index]; }
    void setColorAttachment(int index, RenderPipelineColorAttachmentDescriptor* d) { Assign(m_Colors[index], d); }
    std::uint32_t depthAttachmentPixelFormat = 0, stencilAttachmentPixelFormat = 0, sampleCount = 1;
    bool alphaToCoverageEnabled = false;

private:
    Function* m_Vertex = nullptr;
    Function* m_Fragment = nullptr;
    VertexDescriptor* m_VertexDescriptor = nullptr;
    RenderPipelineColorAttachmentDescriptor* m_Colors[kMaxColorAttachments];
};

class ComputePipelineDescriptor : public Object
{
public:
    ~ComputePipelineDescriptor() override;
    void setComputeFunction(Function* f);
    Function* computeFunction() const { return m_Function; }

private:
    Function* m_Function = nullptr;
};

class RenderPassAttachmentDescriptor : public Object
{
public:
    ~RenderPassAttachmentDescriptor() override;
    Texture* texture() const { return m_Texture; }
    void setTexture(Texture* t);
    Texture* resolveTexture() const { return m_Resolve; }
    void setResolveTexture(Texture* t);
    std::uint32_t level = 0, slice = 0, depthPlane = 0;
    std::uint32_t resolveLevel = 0, resolveSlice = 0, resolveDepthPlane = 0;
    std::uint32_t loadAction = LoadActionDontCare, storeAction = StoreActionDontCare;

    // Copies every setting (not the clear value of a subclass).
    void CopySettingsFrom(const RenderPassAttachmentDescriptor& o);

private:
    Texture* m_Texture = nullptr;
    Texture* m_Resolve = nullptr;
};
class RenderPassColorAttachmentDescriptor : public RenderPassAttachmentDescriptor
{
public:
    ClearColor clearColor;
};
class RenderPassDepthAttachmentDescriptor : public RenderPassAttachmentDescriptor
{
public:
    double clearDepth = 1.0;
};
class RenderPassStencilAttachmentDescriptor : public RenderPassAttachmentDescriptor
{
public:
    std::uint32_t clearStencil = 0;
};

class RenderPassDescriptor : public Object
{
public:
    enum
    {
        kMaxColorAttachments = 8
    };
    RenderPassDescriptor();
    ~RenderPassDescriptor() override;
    static RenderPassDescriptor* renderPassDescriptor() { return new RenderPassDescriptor(); }
    RenderPassColorAttachmentDescriptor* colorAttachment(int index) const { return m_Colors[index]; }
    // Copies the settings of 'd' into attachment 'index' (the platform's
    // setObject:atIndexedSubscript:).
    void setColorAttachment(int index, const RenderPassColorAttachmentDescriptor& d);
    RenderPassDepthAttachmentDescriptor* depthAttachment() const { return m_Depth; }
    RenderPassStencilAttachmentDescriptor* stencilAttachment() const { return m_Stencil; }
    // A copy with its own attachment objects (an encoder keeps one).
    RenderPassDescriptor* Copy() const;

private:
    RenderPassColorAttachmentDescriptor* m_Colors[kMaxColorAttachments];
    RenderPassDepthAttachmentDescriptor* m_Depth;
    RenderPassStencilAttachmentDescriptor* m_Stencil;
};

class CompileOptions : public Object
{
public:
    bool fastMathEnabled = true;
};

// A descriptor class found by name: makes its objects and answers which
// properties its objects have.
class Class
{
public:
    Object* alloc_init() const { return m_Make(); }
    bool instancesRespondToProperty(const char* property) const;

    const char* m_Name;
    Object* (*m_Make)();
};
// One of the 16 descriptor classes the back end names ("MTLTextureDescriptor"
// ...), null for any other name.
const Class* ClassNamed(const char* name);
// Where the framework is loaded from; a bundle is its path (a C string).
extern const char kFrameworkPath[];
// classNamed: of a loaded bundle: the framework's classes only from the
// framework's own bundle, null from any other (or null) bundle.
const Class* BundleClassNamed(const void* bundle, const char* name);
// Tests: whether texture descriptors offer "usage" (older systems lack it).
void SetTextureDescriptorHasUsage(bool has);
} // namespace mtl
