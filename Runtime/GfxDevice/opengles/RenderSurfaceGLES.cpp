/*
 * Gives render surfaces their GL storage, wraps storage made elsewhere, and counts the aliases
 * that share it. A single-sample surface with a texture id gets a texture, and others get
 * renderbuffers. Texture ids reach GL names through texture records, so the functions here write
 * size and format to the record as well as to the surface. Aliases share one heap-allocated count:
 * the release that brings it to zero deletes the GL objects, while earlier ones drop only their
 * own id's record.
 */
#include "Runtime/GfxDevice/opengles/RenderSurfaceGLES.h"

#include <algorithm>
#include <atomic>

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/TextureRecordGLES.h"
#include "Runtime/core/memory/MemorySystem.h"

namespace
{
// Counts levels down to size 1, halving the largest side and rounding down. For 100 x 30 x 1 the
// sides are 100, 50, 25, 12, 6, 3, 1, so the result is 7.
int FullMipCount(int width, int height, int depth)
{
    int size = std::max(width, std::max(height, depth));
    int count = 1;
    while (size > 1)
    {
        size >>= 1;
        ++count;
    }
    return count;
}

// Starts the count at 1 for the calling surface. An existing count is left alone, so setting up a
// surface again does not lose its aliases.
void AllocateSharedCount(RenderSurfaceGLES* surface)
{
    if (!surface->sharedCount)
    {
        surface->sharedCount = RequireAllocation(NewWithLabel<int>(kMemGfxDevice), "a render surface");
        *surface->sharedCount = 1;
    }
}
} // namespace

// Makes the storage for a surface whose size, dimension, samples, flags and texture id are already
// set. With kSurfaceCreateFailed set, no texture storage or renderbuffer is made.
void CreateRenderSurfaceGLES(GfxDeviceGLES& device, RenderSurfaceGLES* surface, int row, bool depthSurface)
{
    GLWrapperGLES& gl = device.GetGL();
    const GraphicsCaps& caps = GetGraphicsCaps();
    AllocateSharedCount(surface);
    surface->format = row;
    // Keeps the count between 1 and the driver's limit: 8 with a limit of 4 becomes 4, and 0
    // becomes 1. It must precede the test below, which chooses between texture and renderbuffer by
    // this value.
    surface->samples = std::max(1, std::min(surface->samples, std::max(1, caps.gles.maxSamples)));

    // This context level has no multisampled textures: such surfaces keep
    // their samples in a renderbuffer and are resolved into textures.
    TextureRecordGLES* record = nullptr;
    const TextureDimension dim = surface->dim == kTexDimNone ? kTexDim2D : TextureDimension(surface->dim);
    const UInt32 target = gl.GetEnumTables().GetTarget(dim);
    if (surface->textureID.IsValid() && surface->renderBuffer == 0 && surface->samples <= 1)
    {
        record = GetOrCreateTextureRecordGLES(gl, surface->textureID, target);
        record->format = UInt32(row);
    }

    if (!(surface->flags & kSurfaceCreateFailed) && record && record->name != 0)
    {
        // The texture has to be bound first, since the sampler settings below act on the bound
        // texture of the target.
        device.BindTextureState(record->name, record->target, 0, 4);
        record->internalFormat = gl.GetEnumTables().GetFormatDesc(row).internalFormat;
        const int depth = dim == kTexDim3D || dim == kTexDim2DArray || dim == kTexDimCubeArray ? surface->depth : 1;
        // Only a 3D texture counts its depth here, because array layers do not shrink from one mip
        // level to the next.
        const int mips = (surface->flags & kSurfaceHasMips)
                             ? FullMipCount(surface->width, surface->height, dim == kTexDim3D ? depth : 1)
                             : 1;
        gl.AllocateTexture(record->name, record->target, row, mips, surface->width, surface->height, depth);
        record->width = surface->width;
        record->height = surface->height;
        // A cube is recorded with its six faces as depth, although it was allocated with a depth
        // of 1.
        record->depth = dim == kTexDimCUBE ? 6 : depth;
        record->mipCount = mips;
        if (dim == kTexDim2D)
            gl.SetSamplerParams(record->target, kTexFilterBilinear, kTexWrapClamp, 0, mips > 1, -1, 0.0f, 0);
    }
    else if (!record && !(surface->flags & kSurfaceCreateFailed))
    {
        // An existing renderbuffer is kept, so one that was supplied beforehand is not replaced.
        if (surface->renderBuffer == 0 && row != kGLFormatNone)
            surface->renderBuffer = gl.CreateRenderbuffer(surface->samples, row, surface->width, surface->height);
        if (surface->stencilRenderBuffer == 0 && !caps.gles.noDepthCubemap && !caps.gles.hasPackedDepthStencil &&
            gl.GetEnumTables().IsDepthStencilFormat(row))
            surface->stencilRenderBuffer = gl.CreateRenderbuffer(surface->samples, 37, surface->width, surface->height);
    }

    if (depthSurface && record && record->name != 0 && (surface->flags & kSurfaceShadowCompare) && surface->samples < 2)
    {
        // Binds again because the block above may have been skipped, and glTexParameteri changes
        // the bound texture.
        device.BindTextureState(record->name, record->target, 0, 4);
        gl.gl.glTexParameteri(record->target, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        // Sampling then yields a comparison result, which passes when the reference is at most the
        // stored depth.
        gl.gl.glTexParameteri(record->target, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    }
}

// Drops one alias's hold on the storage. The surface struct itself is not freed here; that is left
// to the caller.
void ReleaseRenderSurfaceGLES(GfxDeviceGLES& device, RenderSurfaceGLES* surface)
{
    if (!surface)
        return;
    GLWrapperGLES& gl = device.GetGL();
    // fetch_sub returns the value before the subtraction, so one more is taken off to get what is
    // left: a count of 2 leaves 1, and the storage stays. A surface without a count is treated as
    // the last holder.
    const int left = surface->sharedCount ? std::atomic_ref<int>(*surface->sharedCount).fetch_sub(1) - 1 : 0;
    if (left <= 0)
    {
        if (surface->sharedCount)
            DeleteWithLabel(surface->sharedCount, kMemGfxDevice);
        surface->sharedCount = nullptr;
        if (surface->textureID.IsValid())
            device.DeleteTexture(surface->textureID);
        gl.DeleteRenderbuffer(surface->renderBuffer);
        gl.DeleteRenderbuffer(surface->stencilRenderBuffer);
        // Cleared so that a second release or a new creation does not take the deleted names for
        // live ones.
        surface->renderBuffer = surface->stencilRenderBuffer = 0;
    }
    else
    {
        // Other aliases still use the texture; only this id goes.
        ForgetTextureRecordGLES(surface->textureID);
        // The count still belongs to the other aliases, so only this surface's pointer to it is
        // dropped.
        surface->sharedCount = nullptr;
    }
}

// Adds a holder to the surface's storage. The count is raised atomically, to match the subtraction
// in ReleaseRenderSurfaceGLES.
void RetainRenderSurfaceGLES(RenderSurfaceGLES* surface, TextureID id)
{
    if (!surface)
        return;
    if (surface->sharedCount)
        std::atomic_ref<int>(*surface->sharedCount).fetch_add(1);
    else
        AllocateSharedCount(surface);
    // When the surface has a different id from the one given, the given id's record is copied to
    // it, so both ids lead to the same GL texture.
    if (id.IsValid() && surface->textureID.IsValid() && !(id == surface->textureID))
        if (const TextureRecordGLES* record = FindTextureRecordGLES(id))
            RegisterTextureRecordGLES(surface->textureID, *record);
}

void InitExternalSurfaceGLES(RenderSurfaceGLES* surface, bool colorSurface, int width, int height, bool backBuffer)
{
    // Saved across the reset below, which would otherwise lose the count that aliases hold.
    int* count = surface->sharedCount;
    *static_cast<RenderSurfaceBase*>(surface) = RenderSurfaceBase{};
    surface->dim = kTexDim2D;
    surface->colorSurface = colorSurface ? 1 : 0;
    surface->width = width;
    surface->height = height;
    surface->depth = 1;
    surface->backBuffer = backBuffer ? 1 : 0;
    surface->samples = 1;
    // This flag also makes CreateRenderSurfaceGLES skip its allocations for the surface.
    surface->flags = kSurfaceCreateFailed; // its GL objects are the shell's
    surface->sharedCount = count;
    AllocateSharedCount(surface);
}

RenderSurfaceGLES* CreateExternalSurfaceGLES(GfxDevice& device, bool colorSurface, int width, int height,
                                             bool backBuffer)
{
    RenderSurfaceGLES* surface = static_cast<RenderSurfaceGLES*>(device.AllocRenderSurface(colorSurface));
    InitExternalSurfaceGLES(surface, colorSurface, width, height, backBuffer);
    return surface;
}

// Ties a GL texture name made elsewhere to a texture id and returns the id. The surface's own id
// is used if valid; otherwise a new one is made and stored in the surface. A zero name with no
// valid id registers nothing and returns an invalid id.
TextureID RegisterExternalTextureGLES(GfxDevice& device, RenderSurfaceGLES* surface, UInt32 name)
{
    TextureID id = surface ? surface->textureID : TextureID();
    if (name != 0 && !id.IsValid())
    {
        id = device.CreateTextureID();
        if (surface)
            surface->textureID = id;
    }
    if (!id.IsValid())
        return TextureID();
    TextureRecordGLES value;
    // Starts from the existing record so that the fields not set below keep their values.
    if (TextureRecordGLES* existing = FindTextureRecordGLES(id))
        value = *existing;
    value.name = name;
    value.format = surface ? UInt32(surface->format) : 3u;
    value.width = surface ? surface->width : 1;
    value.height = surface ? surface->height : 1;
    value.depth = 1;
    value.mipCount = 1;
    RegisterTextureRecordGLES(id, value);
    return id;
}

// Describes a surface over GL objects that the caller supplies, making the surface struct if none
// is given. No storage is allocated. With kSurfaceCreateFailed in the flags, the id, renderbuffer
// and row are ignored and only a bare external surface is set up.
RenderSurfaceGLES* SetupExternalSurfaceGLES(GfxDevice& device, RenderSurfaceGLES* surface, bool colorSurface,
                                            TextureDimension dim, TextureID id, UInt32 renderBuffer, int row,
                                            UInt32 flags, int width, int height, bool backBuffer)
{
    if (flags & kSurfaceCreateFailed)
    {
        if (!surface)
            return CreateExternalSurfaceGLES(device, colorSurface, width, height, backBuffer);
        InitExternalSurfaceGLES(surface, colorSurface, width, height, backBuffer);
        return surface;
    }
    if (!surface)
        surface = static_cast<RenderSurfaceGLES*>(device.AllocRenderSurface(colorSurface));
    surface->textureID = id;
    surface->flags = flags;
    surface->dim = dim;
    surface->width = width;
    surface->height = height;
    surface->depth = 1;
    surface->backBuffer = backBuffer ? 1 : 0;
    surface->colorSurface = colorSurface ? 1 : 0;
    surface->samples = std::max(1, std::min(surface->samples, std::max(1, GetGraphicsCaps().gles.maxSamples)));
    surface->renderBuffer = renderBuffer;
    surface->format = row;
    surface->stencilRenderBuffer = 0;
    AllocateSharedCount(surface);
    if (id.IsValid())
    {
        TextureRecordGLES value;
        // The GL name is not among the fields written below, so it must come from the record
        // already registered for the id.
        if (TextureRecordGLES* existing = FindTextureRecordGLES(id))
            value = *existing;
        value.format = UInt32(row);
        value.width = width;
        value.height = height;
        value.depth = 1;
        value.mipCount = 1;
        RegisterTextureRecordGLES(id, value);
    }
    return surface;
}

RenderSurfaceGLES* SetupExternalSurfaceGLES(GfxDeviceGLES& device, RenderSurfaceGLES* surface, bool colorSurface,
                                            TextureDimension dim, TextureID id, UInt32 renderBuffer,
                                            RenderTextureFormat format, bool sRGB, UInt32 flags, int width, int height,
                                            bool backBuffer)
{
    const int row = device.GetGL().GetEnumTables().GetRenderTextureFormatRow(int(format), sRGB);
    // A format without a table row takes the failed path of the other overload. The row passed on
    // is then 0, never a negative index.
    if (row < 0)
        flags |= kSurfaceCreateFailed;
    return SetupExternalSurfaceGLES(device, surface, colorSurface, dim, id, renderBuffer, row < 0 ? 0 : row, flags,
                                    width, height, backBuffer);
}
