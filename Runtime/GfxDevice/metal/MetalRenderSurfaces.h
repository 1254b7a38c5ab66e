#pragma once

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

class GfxDevice;
namespace mtl
{
class Texture;
class TextureDescriptor;
} // namespace mtl

// Creation flags of a render surface the Metal textures follow.
enum
{
    kMetalSurfaceMipMaps = 2,
    kMetalSurfaceSRGB = 4,
    kMetalSurfaceAutoMips = 128,
    // Resolve request: a single-sample copy of this multisampled surface
    // is wanted. The engine asks for it as the memoryless hint: a GPU
    // without memoryless targets renders into the single-sample copies.
    kMetalResolveRequestCopy = 4,
    kMetalSurfaceMemoryless = kMetalResolveRequestCopy
};

// A render surface on Metal: the texture rendered into and, when it is
// multisampled, its single-sample resolve texture. Depth surfaces keep a
// separate stencil texture and single-sample copies of both.
struct MetalRenderSurface : RenderSurfaceBase
{
    mtl::Texture* texture;          // retained
    mtl::Texture* resolveOrStencil; // colour: resolve texture; depth: stencil texture
    UInt32 resolveRequest;
    // Retained: the texture a resolve asked for while this surface was being
    // rendered goes to once its pass has ended.
    mtl::Texture* resolveInto;
};
struct MetalDepthSurface : MetalRenderSurface
{
    int depthFormat;
    mtl::Texture* depthCopy;   // retained, single sample
    mtl::Texture* stencilCopy; // retained, single sample
};

inline mtl::Texture* MetalSurfaceResolveTexture(const MetalRenderSurface& s)
{
    return s.colorSurface ? s.resolveOrStencil : static_cast<const MetalDepthSurface&>(s).depthCopy;
}
inline mtl::Texture* MetalSurfaceStencilTexture(const MetalRenderSurface& s)
{
    return s.colorSurface ? nullptr : s.resolveOrStencil;
}
// The texture reads take: the resolve texture when there is one.
inline mtl::Texture* MetalSurfaceReadTexture(const MetalRenderSurface& s)
{
    mtl::Texture* r = s.colorSurface ? s.resolveOrStencil : nullptr;
    return r != nullptr ? r : s.texture;
}

// Size of the record for a colour or a depth surface.
int MetalRenderSurfaceSize(bool colorSurface);

// The surface's texture (and resolve texture when multisampled, with 8
// samples made as 4); registered under its texture id.
void CreateMetalColorSurface(MetalRenderSurface* surface, int renderTextureFormat);
// Depth32Float, with a Stencil8 texture for depth format 2; single-sample
// copies follow when the device cannot resolve depth.
void CreateMetalDepthSurface(MetalDepthSurface* surface, int depthFormat, bool depthResolveSupported);
void CreateMetalDepthCopies(MetalDepthSurface* surface, int depthFormat);
void DestroyMetalSurface(MetalRenderSurface* surface);
// The texture descriptor of the surface (+1), making its texture when it has
// none.
mtl::TextureDescriptor* BuildMetalSurfaceDescriptor(MetalRenderSurface* surface, int pixelFormat);
// A single-sample 2D texture like the descriptor's (+1), labelled after the
// surface's texture.
mtl::Texture* CreateMetalResolveTexture(MetalRenderSurface* surface, const mtl::TextureDescriptor& descriptor);
void SetMetalResolveRequest(MetalRenderSurface* surface, UInt32 request);
void ClearMetalResolveRequests(const GfxRenderTargetSetup& current, const GfxRenderTargetSetup& next, bool force);
// The id the surface's texture is registered under (a new one when it had
// none); 0 without a texture.
TextureID RegisterMetalSurfaceTexture(MetalRenderSurface* surface, mtl::Texture* texture);
UInt32 GetMetalSurfacePixelFormat(const MetalRenderSurface* surface);
UInt32 GetMetalSurfaceStencilPixelFormat(const MetalRenderSurface* surface);
// The size and kind of a surface the app shell supplies the textures of.
struct MetalNativeSurfaceDesc
{
    int width = 0, height = 0, depth = 1, samples = 1;
    bool backBuffer = true;
};
// Fills (or first allocates through 'device') the record of a surface whose
// textures come from elsewhere, and the Metal device's native record behind
// it (GfxDevice::GetNativeRenderSurfacePointer: the render thread's record
// behind the threaded client); samples 0 become 1, above 4 become 4. With
// flag 0x40 the records are an empty surface. The caller then stores the
// textures (retained) in the native record and registers them.
RenderSurfaceBase* InitMetalSurfaceFromNative(GfxDevice& device, RenderSurfaceBase* surface, bool colorSurface,
                                              int dimension, TextureID textureID, UInt32 flags,
                                              const MetalNativeSurfaceDesc& desc);
// A new empty (flag 0x40) record of the current device, without textures.
RenderSurfaceBase* CreateMetalDummySurface(GfxDevice& device, bool colorSurface, const MetalNativeSurfaceDesc& desc);
// Releases the surface's textures and forgets them (aliases do not own).
void ClearMetalSurfaceTextures(MetalRenderSurface* surface);
