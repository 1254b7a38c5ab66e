/*
 * Builds and drives the textures behind a Metal display: a layer texture for the screen, an
 * optional separate colour target, an optional multisample target and a depth and stencil pair.
 * The build steps fill the surface's texture fields, and the wrap step then hands those textures
 * to the engine as surface records; a null field means that the target is not in use, and later
 * steps choose their path by it. In a frame, a drawable is begun over the layer texture, the
 * separate target is copied into it if there is one, and it is presented and ended. Each step that
 * takes a surface holds its recordLock, and some call another such step while holding it, so the
 * same thread must be able to take that lock twice.
 */
#include "Classes/AppController/DisplaySurfaceMTL.h"

#include "Classes/AppController/DazazAppController.h"
#include "Classes/AppController/DisplayManager.h"
#include "Classes/AppController/DisplaySurfaceGLES.h"
#include "Classes/AppController/RenderPluginDelegate.h"
#include "Classes/AppController/VideoTextureCache.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"
#include "Runtime/GfxDevice/metal/MetalRenderSurfaces.h"
#include "Runtime/core/memory/MemorySystem.h"
#include "platform/metal/MetalCommands.h"

namespace display_surface_mtl
{
// Stays false until StartMetalRendering has asked the runtime, so textures described before that
// call get no explicit usage.
bool gTextureUsageSupported = false;

// Gives up the surface's reference and nulls the field, so a later release or a null test never
// meets a stale pointer.
void Drop(mtl::Texture*& t)
{
    mtl::Release(t);
    t = nullptr;
}

// The caller owns the returned texture and gives it back through Drop. Null when there is no
// device.
mtl::Texture* NewTexture(DazazDisplaySurfaceMTL* s, mtl::TextureDescriptor& d)
{
    return s->metalDevice != nullptr ? s->metalDevice->newTextureWithDescriptor(&d) : nullptr;
}

// Returns a descriptor the caller owns; the callers hand it to Ref::Adopt, which takes over that
// reference without adding one.
mtl::TextureDescriptor* Describe(std::uint32_t type, std::uint32_t width, std::uint32_t height, std::uint32_t format,
                                 std::uint32_t samples, std::uint32_t usage)
{
    mtl::TextureDescriptor* d = new mtl::TextureDescriptor();
    d->textureType = type;
    d->width = width;
    d->height = height;
    d->depth = 1;
    d->pixelFormat = format;
    d->arrayLength = 1;
    d->mipmapLevelCount = 1;
    d->sampleCount = samples;
    // The property is set only where the runtime's descriptor class has it; elsewhere the
    // descriptor keeps its default.
    if (gTextureUsageSupported)
        d->usage = usage;
    return d;
}

// A sample count the device rejects becomes 4 (a device that cannot be asked
// supports 1 and 4).
std::uint32_t SupportedSamples(const mtl::Device& device, std::int32_t wanted)
{
    // Callers pass counts above 1 only. On a device that cannot be asked, 2 or 8 becomes 4, while
    // 4 stays 4.
    const std::uint32_t samples = std::uint32_t(wanted);
    const bool ok = device.respondsToSupportsTextureSampleCount() ? device.supportsTextureSampleCount(samples)
                                                                  : (samples == 1 || samples == 4);
    return ok ? samples : 4;
}

// Null unless the active device is a Metal one. The renderer is checked before the cast, and the
// real device is used because a threaded front device is not a GfxDeviceMetal.
GfxDeviceMetal* MetalDevice()
{
    if (!IsGfxDeviceActive() || GetRealGfxDevice().GetRenderer() != kGfxRendererMetal)
        return nullptr;
    return static_cast<GfxDeviceMetal*>(&GetRealGfxDevice());
}

// The engine surface record around a texture of the shell (retained by the
// record); a placeholder without textures when 'texture' is null.
RenderSurfaceHandle Wrap(RenderSurfaceHandle existing, bool color, mtl::Texture* texture, mtl::Texture* second,
                         const MetalNativeSurfaceDesc& desc)
{
    // Without a Metal device the record is handed back untouched, so callers can assign the result
    // unconditionally.
    GfxDeviceMetal* device = MetalDevice();
    if (device == nullptr)
        return existing;
    // A re-wrapped record keeps the id its texture is sampled under; a
    // placeholder has no texture to sample, so its old id goes.
    const TextureID oldID = existing.object != nullptr ? existing.object->textureID : TextureID();
    // Through the device in front (the render thread's queue when threaded).
    if (texture == nullptr && oldID.m_ID != 0)
        GetGfxDevice().DeleteTexture(oldID);
    // With a null texture and an old id of 7, id 7 has just been deleted, and the record is set up
    // with an empty id and kSurfaceCreateFailed. With a texture, id 7 is passed on and the flag is
    // 0.
    RenderSurfaceBase* s =
        InitMetalSurfaceFromNative(*device, existing.object, color, 2, texture != nullptr ? oldID : TextureID(),
                                   texture != nullptr ? 0 : kSurfaceCreateFailed, desc);
    // The record takes its own references, so the surface can drop its texture fields while the
    // record still points at the textures.
    auto* native = static_cast<MetalRenderSurface*>(device->GetNativeRenderSurfacePointer(RenderSurfaceHandle(s)));
    native->texture = mtl::Retain(texture);
    native->resolveOrStencil = mtl::Retain(second);
    // Registration may settle on an id, so both views of the record are given the one it returns.
    const TextureID id = RegisterMetalSurfaceTexture(native, texture);
    s->textureID = native->textureID = id;
    return RenderSurfaceHandle(s);
}

// The records are plain device memory: they go even after the device.
void Destroy(RenderSurfaceHandle& h)
{
    if (h.object == nullptr)
        return;
    // The id can be deleted only while a device is up; the textures and the memory below are
    // released either way.
    if (MetalDevice() != nullptr && h.object->textureID.m_ID != 0)
        GetGfxDevice().DeleteTexture(h.object->textureID);
    ClearMetalSurfaceTextures(static_cast<MetalRenderSurface*>(h.object));
    FreeWithLabel(h.object, kMemGfxDevice);
    h.object = nullptr;
}
} // namespace display_surface_mtl

void BuildScreenSurfaceMTL(DazazDisplaySurfaceMTL* s)
{
    ScopedMutexLock lock(s->recordLock);
    using namespace display_surface_mtl;
    // The old drawable's texture belongs to the layer texture being replaced, so it goes too.
    Drop(s->drawableTexture);
    s->colorPixelFormat = s->sRGBEnabled ? 81 : 80;
    Drop(s->layerTexture);
    // A zero size or a missing device leaves layerTexture null, and BeginDrawableMTL then skips
    // the frame.
    if (s->metalDevice != nullptr && s->systemWidth > 0 && s->systemHeight > 0)
    {
        mtl::Ref<mtl::TextureDescriptor> d = mtl::Ref<mtl::TextureDescriptor>::Adopt(
            Describe(mtl::TextureType2D, s->systemWidth, s->systemHeight, s->colorPixelFormat, 1, 5));
        s->layerTexture = NewTexture(s, *d);
    }
}

void ReleaseScreenSurfaceMTL(DazazDisplaySurfaceMTL* s)
{
    ScopedMutexLock lock(s->recordLock);
    display_surface_mtl::Drop(s->drawableTexture);
    display_surface_mtl::Drop(s->layerTexture);
}

// Expects the target and system sizes to be set already. With equal sizes, no cache and a sample
// count of 1 or less it makes nothing, and the engine renders straight into the drawable.
void BuildRenderTargetMTL(DazazDisplaySurfaceMTL* s)
{
    ScopedMutexLock lock(s->recordLock);
    using namespace display_surface_mtl;
    // Clearing first matters because later steps test these fields: going from 4 samples to 1 must
    // leave targetAAColorRT null, or WrapEngineBuffersMTL would still pick it.
    ReleaseRenderTargetMTL(s);
    const std::uint32_t format = s->sRGBEnabled ? 81 : 80;
    // A 1280x720 target on a 1920x1080 screen needs its own texture, which PrepareScreenMTL later
    // copies to the screen. A texture cache forces one even at equal sizes.
    if (s->targetWidth != s->systemWidth || s->targetHeight != s->systemHeight || s->useTextureCache)
    {
        if (s->useTextureCache)
            s->videoTextureCache = NewVideoTextureCache();
        if (s->videoTextureCache != nullptr)
        {
            s->cacheTexture = MakeCacheBackedRenderTexture(s->videoTextureCache.get(), s->targetWidth, s->targetHeight,
                                                           s->cachePixelBuffer);
            // The cache's texture is only borrowed here, so it is retained to let Drop treat it
            // like a texture made by NewTexture.
            if (s->cacheTexture != nullptr)
                s->targetColorRT = mtl::Retain(GetMetalTextureFromCVTextureCache(s->cacheTexture.get()));
        }
        // Without a cache (or its texture) a plain texture serves.
        if (s->targetColorRT == nullptr)
        {
            mtl::Ref<mtl::TextureDescriptor> d = mtl::Ref<mtl::TextureDescriptor>::Adopt(
                Describe(mtl::TextureType2D, s->targetWidth, s->targetHeight, format, 1, 7));
            s->targetColorRT = NewTexture(s, *d);
        }
        if (s->targetColorRT != nullptr)
            s->targetColorRT->setLabel("targetColorRT");
    }
    if (s->sampleCount > 1 && s->metalDevice != nullptr)
    {
        mtl::Ref<mtl::TextureDescriptor> d = mtl::Ref<mtl::TextureDescriptor>::Adopt(
            Describe(mtl::TextureType2DMultisample, s->targetWidth, s->targetHeight, format,
                     SupportedSamples(*s->metalDevice, s->sampleCount), 5));
        s->targetAAColorRT = NewTexture(s, *d);
        if (s->targetAAColorRT != nullptr)
            s->targetAAColorRT->setLabel("targetAAColorRT");
        // A multisample target needs a single-sample texture to resolve into. When the sizes
        // matched, none was made above, so the same descriptor is turned into a plain 2D one at
        // the target size.
        if (s->targetColorRT == nullptr)
        {
            d->textureType = mtl::TextureType2D;
            d->sampleCount = 1;
            s->targetColorRT = NewTexture(s, *d);
        }
    }
}

void ReleaseRenderTargetMTL(DazazDisplaySurfaceMTL* s)
{
    ScopedMutexLock lock(s->recordLock);
    display_surface_mtl::Drop(s->targetColorRT);
    display_surface_mtl::Drop(s->targetAAColorRT);
    // The cache's texture goes before the pixel buffer and the cache it was made from.
    s->cacheTexture.reset();
    s->cachePixelBuffer.reset();
    s->videoTextureCache.reset();
}

void BuildDepthBufferMTL(DazazDisplaySurfaceMTL* s)
{
    ScopedMutexLock lock(s->recordLock);
    using namespace display_surface_mtl;
    ReleaseDepthBufferMTL(s);
    if (s->metalDevice == nullptr)
        return;
    // Uses the same rounding as the colour target, so both attachments agree: a request for 3 that
    // the device rejects gives 4 in each.
    const std::uint32_t samples = s->sampleCount > 1 ? SupportedSamples(*s->metalDevice, s->sampleCount) : 1;
    const std::uint32_t type = samples > 1 ? mtl::TextureType2DMultisample : mtl::TextureType2D;
    mtl::Ref<mtl::TextureDescriptor> depth =
        mtl::Ref<mtl::TextureDescriptor>::Adopt(Describe(type, s->targetWidth, s->targetHeight, 252, samples, 4));
    s->depthTexture = NewTexture(s, *depth);
    mtl::Ref<mtl::TextureDescriptor> stencil =
        mtl::Ref<mtl::TextureDescriptor>::Adopt(Describe(type, s->targetWidth, s->targetHeight, 253, samples, 4));
    s->stencilTexture = NewTexture(s, *stencil);
}

void ReleaseDepthBufferMTL(DazazDisplaySurfaceMTL* s)
{
    ScopedMutexLock lock(s->recordLock);
    display_surface_mtl::Drop(s->depthTexture);
    display_surface_mtl::Drop(s->stencilTexture);
}

// Runs after the textures are built, since it picks the engine's colour record by which of them
// exist: the multisample target with its resolve texture, then the plain target, then a
// placeholder. The screen records start as placeholders, and BeginDrawableMTL puts the frame's
// texture into the colour one.
void WrapEngineBuffersMTL(DazazDisplaySurfaceMTL* s)
{
    ScopedMutexLock lock(s->recordLock);
    using namespace display_surface_mtl;
    MetalNativeSurfaceDesc rendering;
    rendering.width = int(s->targetWidth);
    rendering.height = int(s->targetHeight);
    rendering.samples = s->sampleCount > 1 ? s->sampleCount : 1;
    MetalNativeSurfaceDesc system;
    system.width = int(s->systemWidth);
    system.height = int(s->systemHeight);
    if (s->targetAAColorRT != nullptr)
        s->engineColorBuffer = Wrap(s->engineColorBuffer, true, s->targetAAColorRT, s->targetColorRT, rendering);
    else if (s->targetColorRT != nullptr)
        s->engineColorBuffer = Wrap(s->engineColorBuffer, true, s->targetColorRT, nullptr, rendering);
    else
        s->engineColorBuffer = Wrap(s->engineColorBuffer, true, nullptr, nullptr, system);
    // The stencil texture travels in the slot that a colour record uses for its resolve texture.
    s->engineDepthBuffer = Wrap(s->engineDepthBuffer, false, s->depthTexture, s->stencilTexture, rendering);
    s->systemColorBuffer = Wrap(s->systemColorBuffer, true, nullptr, nullptr, system);
    s->systemDepthBuffer = Wrap(s->systemDepthBuffer, false, nullptr, nullptr, system);
}

void ReleaseEngineBuffersMTL(DazazDisplaySurfaceMTL* s)
{
    ScopedMutexLock lock(s->recordLock);
    using namespace display_surface_mtl;
    Destroy(s->engineColorBuffer);
    Destroy(s->systemColorBuffer);
    Destroy(s->engineDepthBuffer);
    Destroy(s->systemDepthBuffer);
}

void BeginDrawableMTL(DazazDisplaySurfaceMTL* s)
{
    ScopedMutexLock lock(s->recordLock);
    using namespace display_surface_mtl;
    // Ends a drawable left from the previous frame, so its references are released before the
    // fields are overwritten.
    EndDrawableMTL(s);
    if (s->layerTexture == nullptr)
        return; // no drawable: this display skips the frame
    s->frameDrawable = new mtl::Drawable(s->layerTexture);
    // The texture is retained apart from the drawable, and EndDrawableMTL releases both.
    s->drawableTexture = mtl::Retain(s->frameDrawable->texture());
    MetalNativeSurfaceDesc system;
    system.width = int(s->systemWidth);
    system.height = int(s->systemHeight);
    s->systemColorBuffer = Wrap(s->systemColorBuffer, true, s->drawableTexture, nullptr, system);
    // The engine's colour record must be wrapped again each frame here, because its texture is the
    // new drawable's.
    if (s->targetColorRT == nullptr)
    {
        // The engine renders straight into the drawable.
        MetalNativeSurfaceDesc rendering = system;
        rendering.samples = s->targetAAColorRT != nullptr ? s->sampleCount : 1;
        s->engineColorBuffer = s->targetAAColorRT != nullptr
                                   ? Wrap(s->engineColorBuffer, true, s->targetAAColorRT, s->drawableTexture, rendering)
                                   : Wrap(s->engineColorBuffer, true, s->drawableTexture, nullptr, rendering);
    }
}

void EndDrawableMTL(DazazDisplaySurfaceMTL* s)
{
    ScopedMutexLock lock(s->recordLock);
    display_surface_mtl::Drop(s->drawableTexture);
    mtl::Release(s->frameDrawable);
    s->frameDrawable = nullptr;
}

// Comes after the engine has rendered and before PresentScreenMTL. Without a separate target the
// image is already in the drawable and nothing is copied.
void PrepareScreenMTL(DazazDisplaySurfaceMTL* s)
{
    ScopedMutexLock lock(s->recordLock);
    GfxDeviceMetal* device = display_surface_mtl::MetalDevice();
    // PrepareBlit names the destination and Blit the source, so the copy runs only when the first
    // succeeds.
    if (s->targetColorRT != nullptr && s->drawableTexture != nullptr && device != nullptr &&
        device->PrepareBlit(s->drawableTexture))
        device->Blit(s->targetColorRT, 0, 0, 0, 0);
    RenderPluginDelegate* delegate = GetRenderPluginDelegate();
    // Called whether or not a copy was made, and with recordLock held.
    if (delegate != nullptr && delegate->onFrameResolved)
        delegate->onFrameResolved();
}

// Shows nothing when no drawable was begun or no command buffer is current. The drawable stays
// referenced until EndDrawableMTL.
void PresentScreenMTL(DazazDisplaySurfaceMTL* s)
{
    ScopedMutexLock lock(s->recordLock);
    mtl::CommandBuffer* buffer = CurrentMetalCommandBuffer();
    if (s->frameDrawable != nullptr && buffer != nullptr)
        buffer->presentDrawable(s->frameDrawable);
}

void StartMetalRendering()
{
    // Metal displays always multisample as asked (the device rounds counts it
    // lacks to 4), so a changed sample count rebuilds them.
    GetDisplayCapsGLES().msaaSupported = true;
    // The class is looked up at run time and tested for null before it is asked about the
    // property.
    display_surface_mtl::gTextureUsageSupported =
        mtl::ClassNamed("MTLTextureDescriptor") != nullptr &&
        mtl::ClassNamed("MTLTextureDescriptor")->instancesRespondToProperty("usage");
}

namespace display_surface_mtl
{
// Null while there is no main display; the getters below pass that on as null.
DazazDisplaySurfaceMTL* MainSurface()
{
    DisplayConnection* main = DisplayManager::Instance().mainDisplay();
    return main != nullptr ? main->surfaceMTL() : nullptr;
}
} // namespace display_surface_mtl

mtl::Device* GetShellMetalDevice()
{
    DazazAppController* controller = GetAppController();
    return controller != nullptr ? controller->shellMetalDevice() : nullptr;
}

void* GetMetalBundle()
{
    DazazAppController* controller = GetAppController();
    return controller != nullptr ? controller->metalBundle() : nullptr;
}

mtl::CommandQueue* GetMainDisplayCommandQueue()
{
    DazazDisplaySurfaceMTL* s = display_surface_mtl::MainSurface();
    return s != nullptr ? s->frameCommandQueue : nullptr;
}

// The lock covers only the reading of the pointer. The record still belongs to the surface, and
// ReleaseEngineBuffersMTL frees it, so callers must not keep it past that.
RenderSurfaceBase* GetEngineColorBufferMTL(DazazDisplaySurfaceMTL* s)
{
    ScopedMutexLock lock(s->recordLock);
    return s->engineColorBuffer.object;
}

RenderSurfaceBase* GetEngineDepthBufferMTL(DazazDisplaySurfaceMTL* s)
{
    ScopedMutexLock lock(s->recordLock);
    return s->engineDepthBuffer.object;
}

RenderSurfaceBase* GetMainDisplayColorBuffer()
{
    DazazDisplaySurfaceMTL* s = display_surface_mtl::MainSurface();
    return s != nullptr ? GetEngineColorBufferMTL(s) : nullptr;
}

RenderSurfaceBase* GetMainDisplayDepthBuffer()
{
    DazazDisplaySurfaceMTL* s = display_surface_mtl::MainSurface();
    return s != nullptr ? GetEngineDepthBufferMTL(s) : nullptr;
}
