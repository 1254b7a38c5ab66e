/*
 * Makes, describes and releases the textures behind render surface records. Creation builds a
 * descriptor from the record, makes the main texture if there is none, then derives the resolve,
 * stencil and copy textures from that descriptor. A record with kSurfaceCreateFailed gets no
 * textures, and its format queries answer 0. Surfaces whose textures come from elsewhere only have
 * their records filled here, twice when the current device and the Metal device keep separate
 * ones.
 */
#include "Runtime/GfxDevice/metal/MetalRenderSurfaces.h"

#include <algorithm>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/metal/MetalCommandContext.h"
#include "Runtime/GfxDevice/metal/MetalFrameCounters.h"
#include "Runtime/GfxDevice/metal/MetalPixelFormats.h"
#include "Runtime/GfxDevice/metal/MetalTextures.h"
#include "platform/metal/MetalDescriptors.h"
#include "platform/metal/MetalDevice.h"
#include "platform/metal/MetalResources.h"

namespace metal_render_surfaces
{
// Levels down to a single texel along the largest side: 256x128 halves eight times and gives 9.
// Sizes of 1 or less give 1.
int MipCount(int width, int height, int depth)
{
    int size = std::max(std::max(width, height), depth);
    int count = 1;
    while (size > 1)
    {
        size >>= 1;
        ++count;
    }
    return count;
}

// The caller owns the result. Null when no device is set, so callers test it before using the
// texture.
mtl::Texture* NewTexture(const mtl::TextureDescriptor& d)
{
    mtl::Device* device = GetMetalDeviceObject();
    return device != nullptr ? device->newTextureWithDescriptor(&d) : nullptr;
}

// Copied so that a variant can change its format or sample count without touching the caller's
// descriptor. A field that Describe starts to set must be added here too, or the derived textures
// will lack it.
mtl::TextureDescriptor* CopyDescriptor(const mtl::TextureDescriptor& d)
{
    mtl::TextureDescriptor* copy = new mtl::TextureDescriptor();
    copy->textureType = d.textureType;
    copy->pixelFormat = d.pixelFormat;
    copy->width = d.width;
    copy->height = d.height;
    copy->depth = d.depth;
    copy->mipmapLevelCount = d.mipmapLevelCount;
    copy->arrayLength = d.arrayLength;
    copy->sampleCount = d.sampleCount;
    copy->usage = d.usage;
    copy->storageMode = d.storageMode;
    return copy;
}

// Takes the field by reference so that it is nulled with the release and cannot be released a
// second time.
void Drop(mtl::Texture*& t)
{
    mtl::Release(t);
    t = nullptr;
}
} // namespace metal_render_surfaces

// The depth functions write members that lie past the end of MetalRenderSurface, so a depth record
// must be allocated with the larger size.
int MetalRenderSurfaceSize(bool colorSurface)
{
    return colorSurface ? int(sizeof(MetalRenderSurface)) : int(sizeof(MetalDepthSurface));
}

namespace metal_render_surfaces
{
mtl::TextureDescriptor* Describe(const MetalRenderSurface* s, int pixelFormat)
{
    // The copy request overrides the sample count: with 4 samples and the bit set, the result is a
    // plain 2D descriptor with one sample.
    const int samples = (s->resolveRequest & kMetalResolveRequestCopy) ? 1 : s->samples;
    mtl::TextureDescriptor* d = new mtl::TextureDescriptor();
    d->arrayLength = 1;
    d->depth = 1;
    // The record's depth field means depth for a 3D surface and slice count for an array; the
    // other kinds keep both at 1.
    switch (s->dim)
    {
    case 2:
        d->textureType = samples > 1 ? mtl::TextureType2DMultisample : mtl::TextureType2D;
        break;
    case 3:
        d->textureType = mtl::TextureType3D;
        d->depth = UInt32(std::max(s->depth, 1));
        break;
    case 4:
        d->textureType = mtl::TextureTypeCube;
        break;
    case 5:
        d->textureType = mtl::TextureType2DArray;
        d->arrayLength = UInt32(std::max(s->depth, 1));
        break;
    default:
        break;
    }
    // Sizes (and depth and slices above) below 1 are raised to 1: a
    // descriptor with a zero or negative (wrapped) size makes no texture.
    d->width = UInt32(std::max(s->width, 1));
    d->height = UInt32(std::max(s->height, 1));
    d->pixelFormat = UInt32(pixelFormat);
    // Only a 3D surface counts its depth, since array slices do not shrink from level to level:
    // 256x256 with 2048 slices still has 9 levels.
    d->mipmapLevelCount = (s->flags & kMetalSurfaceMipMaps)
                              ? UInt32(metal_render_surfaces::MipCount(s->width, s->height, s->dim == 3 ? s->depth : 1))
                              : 1;
    d->sampleCount = UInt32(std::clamp(samples, 1, 4));
    // Without this capability the descriptor keeps its default usage.
    if (GetGraphicsCaps().metal.metalTextureUsage)
        d->usage = 7;
    return d;
}
} // namespace metal_render_surfaces

// An existing texture is kept even if the record's size or format has changed since, so it must be
// cleared first to be made anew. The caller owns the descriptor in either case.
mtl::TextureDescriptor* BuildMetalSurfaceDescriptor(MetalRenderSurface* s, int pixelFormat)
{
    mtl::TextureDescriptor* d = metal_render_surfaces::Describe(s, pixelFormat);
    if (s->texture == nullptr)
    {
        s->texture = metal_render_surfaces::NewTexture(*d);
        // Only a texture made here is registered, and only under an id the record already has; no
        // id is created.
        if (s->texture != nullptr && s->textureID.m_ID != 0)
            RegisterMetalNativeTexture(s->textureID, s->texture);
    }
    return d;
}

mtl::Texture* CreateMetalResolveTexture(MetalRenderSurface* s, const mtl::TextureDescriptor& descriptor)
{
    mtl::Ref<mtl::TextureDescriptor> d =
        mtl::Ref<mtl::TextureDescriptor>::Adopt(metal_render_surfaces::CopyDescriptor(descriptor));
    // Count and type change together, because a multisample type does not go with a single sample.
    // Size, format and mip levels stay those of the source.
    d->sampleCount = 1;
    d->textureType = mtl::TextureType2D;
    mtl::Texture* t = metal_render_surfaces::NewTexture(*d);
    // A surface texture labelled Shadow gets a resolve texture labelled "Shadow resolved".
    if (t != nullptr && s->texture != nullptr && !s->texture->label().empty())
        t->setLabel(s->texture->label() + " resolved");
    return t;
}

void CreateMetalColorSurface(MetalRenderSurface* s, int renderTextureFormat)
{
    if (s == nullptr || (s->flags & kSurfaceCreateFailed))
        return;
    const int format = GetMetalPixelFormatForRenderTexture(renderTextureFormat, (s->flags & kMetalSurfaceSRGB) != 0);
    // Adopt takes over the caller's reference, so the descriptor lives until the end of the
    // function, after the resolve texture has been made from it.
    mtl::Ref<mtl::TextureDescriptor> d =
        mtl::Ref<mtl::TextureDescriptor>::Adopt(BuildMetalSurfaceDescriptor(s, format));
    // Dropped whatever the sample count, so a surface that went from 4 samples to 1 does not keep
    // an old resolve texture that reads would prefer.
    metal_render_surfaces::Drop(s->resolveOrStencil);
    if (s->samples >= 2)
        s->resolveOrStencil = CreateMetalResolveTexture(s, *d);
}

// With depth resolve supported, the single-sample copies are made here for multisampled surfaces.
// Without it they are left to CreateMetalDepthCopies, which makes them only when the copy request
// is set.
void CreateMetalDepthSurface(MetalDepthSurface* s, int depthFormat, bool depthResolveSupported)
{
    if (s == nullptr)
        return;
    if (!(s->flags & kSurfaceCreateFailed))
    {
        mtl::Ref<mtl::TextureDescriptor> d = mtl::Ref<mtl::TextureDescriptor>::Adopt(
            BuildMetalSurfaceDescriptor(s, GetMetalDepthPixelFormat(depthFormat)));
        // The derived textures are remade on each call, unlike the main one, so the old ones are
        // released before their fields are written.
        metal_render_surfaces::Drop(s->resolveOrStencil);
        metal_render_surfaces::Drop(s->depthCopy);
        metal_render_surfaces::Drop(s->stencilCopy);
        if (s->samples >= 2 && depthResolveSupported)
            s->depthCopy = CreateMetalResolveTexture(s, *d);
        if (depthFormat == 2)
        {
            // Starts from the depth descriptor so that size and sample count agree, as attachments
            // of one pass must; only the pixel format differs.
            mtl::Ref<mtl::TextureDescriptor> sd =
                mtl::Ref<mtl::TextureDescriptor>::Adopt(metal_render_surfaces::CopyDescriptor(*d));
            sd->pixelFormat = UInt32(GetMetalStencilPixelFormat(depthFormat));
            s->resolveOrStencil = metal_render_surfaces::NewTexture(*sd);
            if (s->samples >= 2 && depthResolveSupported)
                s->stencilCopy = CreateMetalResolveTexture(s, *sd);
        }
    }
    // Stored for a failed surface as well, so the record still tells which format was asked for.
    s->depthFormat = depthFormat;
    if (!depthResolveSupported)
        CreateMetalDepthCopies(s, depthFormat);
}

void CreateMetalDepthCopies(MetalDepthSurface* s, int depthFormat)
{
    if (s == nullptr)
        return;
    s->depthFormat = depthFormat;
    // Without the request bit nothing is made, and copies from an earlier call stay in place.
    if ((s->flags & kSurfaceCreateFailed) || !(s->resolveRequest & kMetalResolveRequestCopy))
        return;
    // The request bit makes the descriptor single-sample. Describe alone, not
    // the builder: the surface's own texture exists and is not made again.
    mtl::Texture* own = s->texture;
    mtl::Ref<mtl::TextureDescriptor> d = mtl::Ref<mtl::TextureDescriptor>::Adopt(
        metal_render_surfaces::Describe(s, GetMetalDepthPixelFormat(depthFormat)));
    metal_render_surfaces::Drop(s->depthCopy);
    s->depthCopy = metal_render_surfaces::NewTexture(*d);
    // The copy takes the label unchanged, without the suffix that resolve textures get.
    if (s->depthCopy != nullptr && own != nullptr && !own->label().empty())
        s->depthCopy->setLabel(own->label());
    if (depthFormat == 2)
    {
        // The descriptor can be reused because the depth copy has already been made from it; a
        // later change does not reach that texture.
        d->pixelFormat = UInt32(GetMetalStencilPixelFormat(depthFormat));
        metal_render_surfaces::Drop(s->stencilCopy);
        s->stencilCopy = metal_render_surfaces::NewTexture(*d);
        if (s->stencilCopy != nullptr && s->resolveOrStencil != nullptr && !s->resolveOrStencil->label().empty())
            s->stencilCopy->setLabel(s->resolveOrStencil->label());
    }
}

// Needs a non-null record whose colorSurface is already right, since that flag decides the cast to
// the depth record. The texture id and its registration are left alone, so a caller that retires
// the id must unregister it itself.
void ClearMetalSurfaceTextures(MetalRenderSurface* s)
{
    metal_render_surfaces::Drop(s->texture);
    metal_render_surfaces::Drop(s->resolveOrStencil);
    metal_render_surfaces::Drop(s->resolveInto);
    if (!s->colorSurface)
    {
        MetalDepthSurface* d = static_cast<MetalDepthSurface*>(s);
        metal_render_surfaces::Drop(d->depthCopy);
        metal_render_surfaces::Drop(d->stencilCopy);
    }
}

void DestroyMetalSurface(MetalRenderSurface* s)
{
    if (s == nullptr)
        return;
    // Unregistered before the release, so that the id does not lead to a texture this record has
    // let go. The record's own memory is not freed here.
    if (s->textureID.m_ID != 0)
        UnregisterMetalNativeTexture(s->textureID);
    ClearMetalSurfaceTextures(s);
}

void SetMetalResolveRequest(MetalRenderSurface* s, UInt32 request)
{
    if (s != nullptr)
        s->resolveRequest = request;
}

// Drops the requests of surfaces that are leaving the render target, or of all current ones with
// force. Colours are compared slot by slot: going from A, B to A, C clears only B, but an A that
// moves to another slot counts as leaving.
void ClearMetalResolveRequests(const GfxRenderTargetSetup& current, const GfxRenderTargetSetup& next, bool force)
{
    for (int i = 0; i < current.colorCount && i < kMaxSupportedRenderTargets; ++i)
    {
        MetalRenderSurface* s = static_cast<MetalRenderSurface*>(current.color[i].object);
        if (s != nullptr && (force || next.color[i].object != s))
            s->resolveRequest = 0;
    }
    MetalRenderSurface* d = static_cast<MetalRenderSurface*>(current.depth.object);
    // A single-sampled depth surface keeps its request, even with force.
    if (d != nullptr && d->samples > 1 && (force || next.depth.object != d))
        d->resolveRequest = 0;
}

// A new id is only returned, not written to the record, so the caller has to store it. The surface
// may be null, in which case a new id is always wanted.
TextureID RegisterMetalSurfaceTexture(MetalRenderSurface* s, mtl::Texture* texture)
{
    TextureID id = s != nullptr ? s->textureID : TextureID();
    // Leaves any earlier registration of the surface's id as it was.
    if (texture == nullptr)
        return TextureID();
    // Without an active device no id can be made; the answer is then 0 and nothing is registered.
    if (id.m_ID == 0 && IsGfxDeviceActive())
        id = GetGfxDevice().CreateTextureID();
    if (id.m_ID != 0)
        RegisterMetalNativeTexture(id, texture);
    return id;
}

UInt32 GetMetalSurfacePixelFormat(const MetalRenderSurface* s)
{
    if (s == nullptr || (s->flags & kSurfaceCreateFailed) || s->texture == nullptr)
        return 0;
    // Asks the texture itself, because the record does not keep the pixel format it was created
    // with.
    return s->texture->pixelFormat();
}

UInt32 GetMetalSurfaceStencilPixelFormat(const MetalRenderSurface* s)
{
    // The colour test matters because a colour surface holds its resolve texture in the same
    // field, whose format would otherwise be answered as stencil.
    if (s == nullptr || s->colorSurface || (s->flags & kSurfaceCreateFailed) || s->resolveOrStencil == nullptr)
        return 0;
    return s->resolveOrStencil->pixelFormat();
}

namespace metal_render_surfaces
{
// An empty surface: no texture, 2D, one sample, flag 0x40.
void MakeEmptySurface(RenderSurfaceBase* s, bool colorSurface, const MetalNativeSurfaceDesc& desc)
{
    s->colorSurface = colorSurface ? 1 : 0;
    s->backBuffer = desc.backBuffer ? 1 : 0;
    s->width = desc.width;
    s->height = desc.height;
    s->textureID = TextureID();
    s->depth = 0;
    s->dim = 2;
    s->samples = 1;
    s->flags = kSurfaceCreateFailed;
    s->loadStoreFlags = 0;
    s->loadAction = s->storeAction = 0;
}

// A record of the current device; the ownership calls let the thread that
// runs its commands see it (behind the threaded client they also wait until
// the render thread has made its own record).
RenderSurfaceBase* AllocSurface(GfxDevice& device, bool colorSurface)
{
    RenderSurfaceBase* s = device.AllocRenderSurface(colorSurface);
    device.AcquireThreadOwnership();
    device.ReleaseThreadOwnership();
    return s;
}

// The Metal device's own record behind the current device's one: the same
// record on the Metal device, the render thread's behind the threaded client.
MetalRenderSurface* NativeRecord(GfxDevice& device, RenderSurfaceBase* s)
{
    return static_cast<MetalRenderSurface*>(device.GetNativeRenderSurfacePointer(RenderSurfaceHandle(s)));
}

// Applies 'fill' to the record and, when it is another one, to the device's
// native record.
template <class Fill> void FillBothRecords(GfxDevice& device, RenderSurfaceBase* s, const Fill& fill)
{
    // The callback sees only the base type, since the current device's record need not be a Metal
    // one; Metal members have to be set on the native record separately.
    fill(*s);
    MetalRenderSurface* native = NativeRecord(device, s);
    // When both are the same record, the fill runs once.
    if (native != nullptr && native != s)
        fill(*native);
}

void MakeEmptyRecords(GfxDevice& device, RenderSurfaceBase* s, bool colorSurface, const MetalNativeSurfaceDesc& desc)
{
    FillBothRecords(device, s, [&](RenderSurfaceBase& r) { MakeEmptySurface(&r, colorSurface, desc); });
    // resolveRequest exists only in the native record, so the shared fill cannot reset it.
    if (MetalRenderSurface* native = NativeRecord(device, s))
        native->resolveRequest = 0;
}
} // namespace metal_render_surfaces

RenderSurfaceBase* CreateMetalDummySurface(GfxDevice& device, bool colorSurface, const MetalNativeSurfaceDesc& desc)
{
    RenderSurfaceBase* s = metal_render_surfaces::AllocSurface(device, colorSurface);
    metal_render_surfaces::MakeEmptyRecords(device, s, colorSurface, desc);
    return s;
}

// A null surface gets a new record; an existing one first loses the textures of its native record,
// so that new ones can be stored without leaking the old. With the failed flag either kind ends up
// empty.
RenderSurfaceBase* InitMetalSurfaceFromNative(GfxDevice& device, RenderSurfaceBase* s, bool colorSurface, int dimension,
                                              TextureID textureID, UInt32 flags, const MetalNativeSurfaceDesc& desc)
{
    using namespace metal_render_surfaces;
    if (s == nullptr && (flags & kSurfaceCreateFailed))
        return CreateMetalDummySurface(device, colorSurface, desc);
    if (s == nullptr)
        s = AllocSurface(device, colorSurface);
    // The textures live in the native record only.
    else if (MetalRenderSurface* native = NativeRecord(device, s))
        ClearMetalSurfaceTextures(native);
    // An existing record has already released its textures here, so emptying it loses no
    // reference.
    if (flags & kSurfaceCreateFailed)
    {
        MakeEmptyRecords(device, s, colorSurface, desc);
        return s;
    }
    // Unlike the empty case, this leaves the load and store fields and the resolve request as they
    // were.
    FillBothRecords(device, s,
                    [&](RenderSurfaceBase& r)
                    {
                        r.colorSurface = colorSurface ? 1 : 0;
                        r.backBuffer = desc.backBuffer ? 1 : 0;
                        r.width = desc.width;
                        r.height = desc.height;
                        r.textureID = textureID;
                        r.flags = flags;
                        r.dim = dimension;
                        r.depth = desc.depth;
                        r.samples = std::clamp(desc.samples, 1, 4);
                    });
    // This is the current device's record, which behind the threaded client is not the one that
    // holds the textures.
    return s;
}
