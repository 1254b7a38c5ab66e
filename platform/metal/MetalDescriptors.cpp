/*
 * Builds, copies and tears down the descriptor objects, and finds their classes by name. Composite
 * descriptors create their children in the constructor and release them in the destructor, so
 * callers configure children that already exist. Functions and textures are instead attached later
 * through Assign and released with the descriptor that names them. Name lookup runs from
 * BundleClassNamed through ClassNamed to one constant table, whose entries can create each listed
 * type. A process-wide atomic flag decides the single property query that can answer true.
 */
#include "platform/metal/MetalDescriptors.h"

#include <atomic>
#include <cstring>

#include "platform/metal/MetalDevice.h"
#include "platform/metal/MetalResources.h"

namespace mtl
{
// The caller receives a newly created descriptor and is responsible for its reference. Without
// mipmapped, the level count keeps the descriptor's default.
TextureDescriptor* TextureDescriptor::texture2DDescriptorWithPixelFormat(std::uint32_t format, std::uint32_t width,
                                                                         std::uint32_t height, bool mipmapped)
{
    TextureDescriptor* d = new TextureDescriptor();
    d->pixelFormat = format;
    d->width = width;
    d->height = height;
    if (mipmapped)
    {
        std::uint32_t levels = 1;
        // Counts halvings of the longer side until it reaches 1, so the shorter side never cuts
        // the chain short. For 300 x 200 the side goes 300, 150, 75, 37, 18, 9, 4, 2, 1: eight
        // halvings plus the base give 9 levels. A side of 0 or 1 skips the loop and gives 1.
        for (std::uint32_t side = width > height ? width : height; side > 1; side >>= 1)
            ++levels;
        d->mipmapLevelCount = levels;
    }
    return d;
}

DepthStencilDescriptor::DepthStencilDescriptor() : m_Front(new StencilDescriptor()), m_Back(new StencilDescriptor()) {}
DepthStencilDescriptor::~DepthStencilDescriptor()
{
    Release(m_Front);
    Release(m_Back);
}

VertexDescriptor::VertexDescriptor()
{
    // The loop variable must be a reference: a copy would take the new pointer and leave the array
    // slot unset for the destructor to release.
    for (auto& a : m_Attributes)
        a = new VertexAttributeDescriptor();
    for (auto& l : m_Layouts)
        l = new VertexBufferLayoutDescriptor();
}
VertexDescriptor::~VertexDescriptor()
{
    for (auto* a : m_Attributes)
        Release(a);
    for (auto* l : m_Layouts)
        Release(l);
}

RenderPipelineDescriptor::RenderPipelineDescriptor()
{
    for (auto& c : m_Colors)
        c = new RenderPipelineColorAttachmentDescriptor();
}
RenderPipelineDescriptor::~RenderPipelineDescriptor()
{
    Release(m_Vertex);
    Release(m_Fragment);
    Release(m_VertexDescriptor);
    for (auto* c : m_Colors)
        Release(c);
}
void RenderPipelineDescriptor::setVertexFunction(Function* f)
{
    Assign(m_Vertex, f);
}
void RenderPipelineDescriptor::setFragmentFunction(Function* f)
{
    Assign(m_Fragment, f);
}

ComputePipelineDescriptor::~ComputePipelineDescriptor()
{
    Release(m_Function);
}
void ComputePipelineDescriptor::setComputeFunction(Function* f)
{
    Assign(m_Function, f);
}

RenderPassAttachmentDescriptor::~RenderPassAttachmentDescriptor()
{
    Release(m_Texture);
    Release(m_Resolve);
}
void RenderPassAttachmentDescriptor::setTexture(Texture* t)
{
    Assign(m_Texture, t);
}
void RenderPassAttachmentDescriptor::setResolveTexture(Texture* t)
{
    Assign(m_Resolve, t);
}
// Covers only the settings common to every attachment kind; clear values belong to the derived
// types, so callers copy those separately. Textures go through the setters rather than plain
// pointer copies, because the destructor releases whatever these members hold.
void RenderPassAttachmentDescriptor::CopySettingsFrom(const RenderPassAttachmentDescriptor& o)
{
    setTexture(o.m_Texture);
    setResolveTexture(o.m_Resolve);
    level = o.level;
    slice = o.slice;
    depthPlane = o.depthPlane;
    resolveLevel = o.resolveLevel;
    resolveSlice = o.resolveSlice;
    resolveDepthPlane = o.resolveDepthPlane;
    loadAction = o.loadAction;
    storeAction = o.storeAction;
}

RenderPassDescriptor::RenderPassDescriptor()
    : m_Depth(new RenderPassDepthAttachmentDescriptor()), m_Stencil(new RenderPassStencilAttachmentDescriptor())
{
    for (auto& c : m_Colors)
        c = new RenderPassColorAttachmentDescriptor();
}
RenderPassDescriptor::~RenderPassDescriptor()
{
    for (auto* c : m_Colors)
        Release(c);
    Release(m_Depth);
    Release(m_Stencil);
}
// Writes into the existing child instead of replacing it, so a pointer to that attachment stays
// valid and sees the new values. The index is used directly and must lie between 0 and
// kMaxColorAttachments - 1.
void RenderPassDescriptor::setColorAttachment(int index, const RenderPassColorAttachmentDescriptor& d)
{
    m_Colors[index]->CopySettingsFrom(d);
    m_Colors[index]->clearColor = d.clearColor;
}
// The copy has its own attachment objects, so later changes to the source's attachments don't
// reach it, but both name the same textures. The constructor has already made the children, which
// is why they are only overwritten here.
RenderPassDescriptor* RenderPassDescriptor::Copy() const
{
    RenderPassDescriptor* c = new RenderPassDescriptor();
    for (int i = 0; i < kMaxColorAttachments; ++i)
        c->setColorAttachment(i, *m_Colors[i]);
    c->m_Depth->CopySettingsFrom(*m_Depth);
    c->m_Depth->clearDepth = m_Depth->clearDepth;
    c->m_Stencil->CopySettingsFrom(*m_Stencil);
    c->m_Stencil->clearStencil = m_Stencil->clearStencil;
    return c;
}

namespace
{
// Atomic so that one thread can switch the answer while another queries it, without a lock.
std::atomic<bool> gTextureUsage{true};

// Gives every descriptor type a creator with the same signature, so that all fit in one table; T
// must derive from Object and be default constructible.
template <typename T> Object* Make()
{
    return new T();
}

// Lookups hand out addresses of these entries, so the pointers stay valid for the life of the
// program and repeated lookups of a name give the same one.
const Class kClasses[] = {
    {"MTLDepthStencilDescriptor", &Make<DepthStencilDescriptor>},
    {"MTLStencilDescriptor", &Make<StencilDescriptor>},
    {"MTLRenderPipelineDescriptor", &Make<RenderPipelineDescriptor>},
    {"MTLComputePipelineDescriptor", &Make<ComputePipelineDescriptor>},
    {"MTLRenderPipelineColorAttachmentDescriptor", &Make<RenderPipelineColorAttachmentDescriptor>},
    {"MTLRenderPassDescriptor", &Make<RenderPassDescriptor>},
    {"MTLRenderPassAttachmentDescriptor", &Make<RenderPassAttachmentDescriptor>},
    {"MTLRenderPassColorAttachmentDescriptor", &Make<RenderPassColorAttachmentDescriptor>},
    {"MTLRenderPassDepthAttachmentDescriptor", &Make<RenderPassDepthAttachmentDescriptor>},
    {"MTLRenderPassStencilAttachmentDescriptor", &Make<RenderPassStencilAttachmentDescriptor>},
    {"MTLSamplerDescriptor", &Make<SamplerDescriptor>},
    {"MTLVertexDescriptor", &Make<VertexDescriptor>},
    {"MTLVertexAttributeDescriptor", &Make<VertexAttributeDescriptor>},
    {"MTLVertexBufferLayoutDescriptor", &Make<VertexBufferLayoutDescriptor>},
    {"MTLTextureDescriptor", &Make<TextureDescriptor>},
    {"MTLCompileOptions", &Make<CompileOptions>},
};
} // namespace

// Any other class and property pair answers false, even when the descriptor does have that
// property.
bool Class::instancesRespondToProperty(const char* property) const
{
    if (std::strcmp(m_Name, "MTLTextureDescriptor") == 0 && std::strcmp(property, "usage") == 0)
        return gTextureUsage.load();
    return false;
}

const Class* ClassNamed(const char* name)
{
    if (name == nullptr)
        return nullptr;
    for (const Class& c : kClasses)
        if (std::strcmp(c.m_Name, name) == 0)
            return &c;
    return nullptr;
}

const char kFrameworkPath[] = "/System/Library/Frameworks/Metal.framework";

// The opaque bundle handle is read as a null-terminated path and compared by content, so a
// different pointer to the same text also matches. A null name is left to ClassNamed, which
// returns null for it.
const Class* BundleClassNamed(const void* bundle, const char* name)
{
    if (bundle == nullptr || std::strcmp(static_cast<const char*>(bundle), kFrameworkPath) != 0)
        return nullptr;
    return ClassNamed(name);
}

// Changes only what later property queries report; class lookup and descriptor creation don't
// consult the flag.
void SetTextureDescriptorHasUsage(bool has)
{
    gTextureUsage.store(has);
}
} // namespace mtl
