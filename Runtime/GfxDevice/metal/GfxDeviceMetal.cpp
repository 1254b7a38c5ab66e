/*
 * Records the engine's rendering into Metal command buffers, frame after frame, and keeps render
 * targets, the open pass and the cached encoder state in step. Setting targets only notes them; a
 * pass opens at Clear or EnsureRenderPass, and EndRenderPass closes it, makes mips, runs pending
 * resolves and returns to the back buffer. PresentFrame submits the frame and at once starts the
 * next. Device, queue and display surfaces come from a process-wide table of shell hooks, which
 * may be null. Buffer calls go on to m_Core and texture uploads to m_Textures.
 */
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"

#include <algorithm>

#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/ImmediateModeState.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxDevice/metal/GpuProgramMetal.h"
#include "Runtime/GfxDevice/metal/MetalCapsInit.h"
#include "Runtime/GfxDevice/metal/MetalFrameCounters.h"
#include "Runtime/core/callbacks/GfxDeviceEvents.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/memory/MemorySystem.h"
#include "Runtime/core/strings/FormatString.h"
#include "platform/metal/MetalCommands.h"

namespace gfx_device_metal
{
// The platform's default device, made once it is available (kept for the
// process, as the platform keeps its own).
mtl::Device* DefaultDevice()
{
    static mtl::Device* device = nullptr;
    if (!mtl::IsSystemDeviceEnabled())
        return nullptr;
    // A failed creation is not remembered: the pointer stays null and the next call tries again.
    if (device == nullptr)
        device = mtl::CreateSystemDefaultDevice();
    return device;
}

// The framework is always there to load, as on the platform.
void* DefaultBundle()
{
    return const_cast<char*>(mtl::kFrameworkPath);
}

MetalShellServices Defaults()
{
    // Value initialisation leaves the other hooks null, which is why the code below tests a hook
    // before calling it.
    MetalShellServices s = {};
    s.getDevice = &DefaultDevice;
    s.getBundle = &DefaultBundle;
    return s;
}

MetalShellServices gServices = Defaults();
// The live device, set near the end of the constructor and cleared by the destructor.
// CurrentMetalCommandBuffer answers null while it is unset.
GfxDeviceMetal* gRealMetalDevice = nullptr;

// The engine's load request of an attachment: 1 clear, 2 don't care, else load.
enum
{
    kRequestClear = 1,
    kRequestDontCare = 2
};
// The id the placeholder is bound under for textures without a Metal texture.
const UInt32 kMissingTextureID = 0x7FFFFFF0u;
} // namespace gfx_device_metal

MetalShellServices& GetMetalShellServices()
{
    // Returned by reference so that a shell can fill in single hooks. The device and its queue are
    // read when the device is created; the frame and surface hooks are read anew in every frame.
    return gfx_device_metal::gServices;
}

void ResetMetalShellServices()
{
    gfx_device_metal::gServices = gfx_device_metal::Defaults();
}

GfxDevice* CreateGfxDeviceMetal()
{
    // The lookup must come first, because the check below reads the class table it fills.
    LookUpMetalClasses();
    // Without the framework's classes no pipeline, pass or texture could be
    // described: no device rather than one that fails at its first draw.
    if (GetMetalClasses().textureDescriptor == nullptr || GetMetalClasses().renderPipelineDescriptor == nullptr)
    {
        ErrorString("GfxDeviceMetal: the Metal framework bundle has no descriptor classes; no Metal device");
        return nullptr;
    }
    const MetalShellServices& shell = GetMetalShellServices();
    // The shell gets the chance to set up its display before it is asked for the device.
    if (shell.initMainDisplayRendering != nullptr)
        shell.initMainDisplayRendering();
    mtl::Device* device = shell.getDevice != nullptr ? shell.getDevice() : nullptr;
    if (device == nullptr)
        return nullptr;
    // The caps are filled before the constructor runs, since that already starts the first frame
    // and reads the feature sets there.
    InitMetalCaps(GetGraphicsCaps(), *device);
    return NewWithLabel<GfxDeviceMetal>(kMemGfxDevice, device);
}

mtl::CommandBuffer* CurrentMetalCommandBuffer()
{
    return gfx_device_metal::gRealMetalDevice != nullptr ? gfx_device_metal::gRealMetalDevice->CurrentCommandBuffer()
                                                         : nullptr;
}

// Sets up the permanent objects, then publishes the device and starts the first frame, so a new
// device is ready to record without a PresentFrame before it. The device reference retained here
// is given back as the destructor's last step.
GfxDeviceMetal::GfxDeviceMetal(mtl::Device* device)
    : GfxThreadableDevice(kMemGfxDevice), m_Device(mtl::Retain(device)), m_Core(this, m_Stats),
      m_Textures(&m_Core.GetContext())
{
    SetMetalDeviceObject(m_Device);
    m_Renderer = kGfxRendererMetal;
    m_MaxBufferedFrames = kMaxBufferedFrames;
    // 24-bit depth with stencil for surfaces that carry no depth kind.
    m_DefaultDepthKind = 2;
    // The display's buffers are taken at the first frame; the shell's have
    // depth and stencil.
    GetGraphicsCaps().backBufferDepthFormat = 2;
    // Shaders loaded from now on make their Metal programs on this device.
    RegisterMetalGpuProgramFactory();
    mtl::CommandQueue* queue =
        GetMetalShellServices().getCommandQueue != nullptr ? GetMetalShellServices().getCommandQueue() : nullptr;
    // A queue from the shell is used without taking it over. One made here is kept in m_OwnQueue
    // as well, so that the destructor releases it.
    if (queue == nullptr)
    {
        m_OwnQueue = m_Device->newCommandQueue();
        queue = m_OwnQueue;
    }
    m_Core.SetCommandQueue(queue);
    // Lets the core end the pass through EndRenderPass, so that mips, pending resolves and the
    // return to the back buffer are not skipped when the core closes an encoder by itself.
    m_Core.SetEndRenderPassHook(&GfxDeviceMetal::OnEndRenderPass, this);
    std::memset(m_Bindings, 0, sizeof(m_Bindings));

    // These two records represent the back buffer for the device's whole life.
    // FetchDisplaySurfaces copies the display's current surfaces into them, so targets can go on
    // pointing at the same records while the textures behind them change.
    m_BackBufferColorRecord = static_cast<MetalRenderSurface*>(AllocRenderSurface(true));
    m_BackBufferColorRecord->backBuffer = 1;
    m_BackBufferColorRecord->dim = 2;
    m_BackBufferDepthRecord = static_cast<MetalRenderSurface*>(AllocRenderSurface(false));
    m_BackBufferDepthRecord->backBuffer = 1;
    m_BackBufferDepthRecord->dim = 2;
    m_BackBufferColor.object = m_BackBufferColorRecord;
    m_BackBufferDepth.object = m_BackBufferDepthRecord;

    ClearRandomWriteTargets();
    // The memset left zeros in the binding caches, and an offset of 0 could pass for a real
    // binding; this sets the offsets to -1.
    InvalidateState();
    m_Stats.ResetFrame();
    const float ones[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    m_DummyVertexBuffer = CreateMetalBuffer(ones, sizeof(ones));
    gfx_device_metal::gRealMetalDevice = this;
    // The constructing thread becomes the owner of the textures before StartFrame works off the
    // pending registrations. AcquireThreadOwnership repeats this pair of steps when another thread
    // takes over.
    SetMetalTextureOwnerThread();
    m_Initialized = true;
    StartFrame();
    // Sent last, so that listeners meet a device whose first frame has begun.
    DispatchGfxDeviceEvent(kGfxRendererMetal, kGfxDeviceEventInitialize);
}

GfxDeviceMetal::~GfxDeviceMetal()
{
    // Sent first, while the device, its command buffer and its textures still exist for the
    // listeners.
    DispatchGfxDeviceEvent(kGfxRendererMetal, kGfxDeviceEventShutdown);
    SetMetalGpuProgramFactory(nullptr);
    EndRenderPass();
    // The test keeps the pointer of another device that may have been created in the meantime.
    if (gfx_device_metal::gRealMetalDevice == this)
        gfx_device_metal::gRealMetalDevice = nullptr;
    // Recorded work goes to the GPU before the objects it names go.
    GetContext().EndRenderEncoding();
    if (GetContext().GetCommandBuffer() != nullptr)
        GetContext().Commit(true);
    ReleaseSharedResources();
    ReleaseDynamicVBO();
    for (auto& e : m_BlendStates)
        DeleteWithLabel(e.second, kMemGfxDevice);
    for (auto& e : m_DepthStates)
        DeleteWithLabel(e.second, kMemGfxDevice);
    for (auto& e : m_StencilStates)
        DeleteWithLabel(e.second, kMemGfxDevice);
    for (auto& e : m_RasterStates)
        DeleteWithLabel(e.second, kMemGfxDevice);
    // From here on the map values are Metal objects, released by reference count, unlike the state
    // records above, which were allocated with the engine's memory label and are deleted with it.
    for (auto& e : m_Pipelines)
        mtl::Release(e.second);
    for (auto& e : m_DepthStencilStates)
        mtl::Release(e.second);
    for (auto& e : m_ComputePipelines)
        mtl::Release(e.second);
    if (m_ClearVertex != nullptr)
        DeleteWithLabel(m_ClearVertex, kMemGfxDevice);
    if (m_ClearFragment != nullptr)
        DeleteWithLabel(m_ClearFragment, kMemGfxDevice);
    if (m_ClearVertexParams != nullptr)
        DeleteWithLabel(m_ClearVertexParams, kMemGfxDevice);
    if (m_ClearFragmentParams != nullptr)
        DeleteWithLabel(m_ClearFragmentParams, kMemGfxDevice);
    mtl::Release(m_BlitShader.vertex);
    mtl::Release(m_BlitShader.fragment);
    mtl::Release(m_BlitShader.vertices);
    mtl::Release(m_BlitShader.indices);
    mtl::Release(m_BlitShader.pipeline);
    mtl::Release(m_BlitShader.target);
    mtl::Release(m_DummyVertexBuffer);
    // The back-buffer records alias textures they do not own.
    m_BackBufferColorRecord->texture = m_BackBufferColorRecord->resolveOrStencil = nullptr;
    m_BackBufferDepthRecord->texture = m_BackBufferDepthRecord->resolveOrStencil = nullptr;
    // Aliasing a depth surface copies the whole depth structure, so the two copy textures in this
    // record are borrowed too and must be dropped in the same way.
    static_cast<MetalDepthSurface*>(m_BackBufferDepthRecord)->depthCopy = nullptr;
    static_cast<MetalDepthSurface*>(m_BackBufferDepthRecord)->stencilCopy = nullptr;
    DeallocRenderSurface(m_BackBufferColorRecord);
    DeallocRenderSurface(m_BackBufferDepthRecord);
    // Unlike the back-buffer records, these surfaces own their textures, so the textures are
    // released before the records are freed.
    for (MetalRenderSurface* own : {m_OwnDisplayColor, m_OwnDisplayDepth})
        if (own != nullptr)
        {
            ClearMetalSurfaceTextures(own);
            DeallocRenderSurface(own);
        }
    UnregisterMetalNativeTexture(TextureID(gfx_device_metal::kMissingTextureID));
    m_Textures.ReleaseSamplers();
    ClearMetalTextureOwnerThread();
    mtl::Release(m_OwnQueue);
    // The shared device pointer is cleared only if it still names this device, and before the
    // reference behind it is released.
    if (GetMetalDeviceObject() == m_Device)
        SetMetalDeviceObject(nullptr);
    mtl::Release(m_Device);
}

// ---- frames ---------------------------------------------------------------

void GfxDeviceMetal::EnsureCommandBuffer()
{
    m_Core.EnsureCommandBuffer();
}

// Replaces the device's own display surfaces, which serve when the shell supplies none. A width or
// height of zero or less just removes them. The pass ends first, because it may be rendering into
// the surfaces that are about to go.
void GfxDeviceMetal::SetDefaultDisplaySize(int width, int height)
{
    EndRenderPass();
    // The reference wrappers make the loop variable refer to the members themselves, so that
    // setting it to null below clears them and not a copy.
    for (MetalRenderSurface*& own : {std::ref(m_OwnDisplayColor), std::ref(m_OwnDisplayDepth)})
        if (own != nullptr)
        {
            ClearMetalSurfaceTextures(own);
            DeallocRenderSurface(own);
            own = nullptr;
        }
    if (width <= 0 || height <= 0)
        return;
    m_OwnDisplayColor = static_cast<MetalRenderSurface*>(AllocRenderSurface(true));
    m_OwnDisplayDepth = static_cast<MetalRenderSurface*>(AllocRenderSurface(false));
    for (MetalRenderSurface* s : {m_OwnDisplayColor, m_OwnDisplayDepth})
    {
        s->width = width;
        s->height = height;
        s->depth = 1;
        s->samples = 1;
        s->dim = 2;
        s->backBuffer = 1;
    }
    mtl::Ref<mtl::TextureDescriptor> d =
        mtl::Ref<mtl::TextureDescriptor>::Adopt(BuildMetalSurfaceDescriptor(m_OwnDisplayColor, 80)); // BGRA8
    CreateMetalDepthSurface(static_cast<MetalDepthSurface*>(m_OwnDisplayDepth), 2, true);
    // Forgets that this frame's surfaces were fetched, so the next BeginFrame copies the new pair
    // into the back-buffer records even within the same frame.
    m_SurfacesFetchedFrame = -1;
    SetBackBufferColorDepthSurface(m_OwnDisplayColor, m_OwnDisplayDepth);
    ResetToBackBuffer();
}

// Brings the display's surfaces into the back-buffer records, at most once per frame number. The
// shell's start hook runs first, before its surfaces are asked for. Colour and depth are chosen
// separately, so a shell may supply one and leave the other to the device's own surface.
void GfxDeviceMetal::FetchDisplaySurfaces()
{
    const MetalShellServices& shell = GetMetalShellServices();
    if (m_SurfacesFetchedFrame == MetalFrameNumber())
        return;
    if (shell.startFrameRendering != nullptr)
        shell.startFrameRendering();
    RenderSurfaceBase* color = shell.getMainColorSurface != nullptr ? shell.getMainColorSurface() : nullptr;
    RenderSurfaceBase* depth = shell.getMainDepthSurface != nullptr ? shell.getMainDepthSurface() : nullptr;
    if (color == nullptr)
        color = m_OwnDisplayColor;
    if (depth == nullptr)
        depth = m_OwnDisplayDepth;
    if (color != nullptr)
        AliasRenderSurfacePlatform(m_BackBufferColorRecord, color);
    if (depth != nullptr)
    {
        AliasRenderSurfacePlatform(m_BackBufferDepthRecord, depth);
        // The display's depth lives in the depth texture, its stencil in a
        // second one. Threaded, this runs on the render thread while scripts
        // read the format: it is written only when the display changes it.
        const int format = m_BackBufferDepthRecord->texture == nullptr            ? 0
                           : m_BackBufferDepthRecord->resolveOrStencil == nullptr ? 1
                                                                                  : 2;
        if (GetGraphicsCaps().backBufferDepthFormat != format)
            GetGraphicsCaps().backBufferDepthFormat = format;
    }
    // Noted at the end, after both records are filled; further BeginFrame calls in the same frame
    // then return early.
    m_SurfacesFetchedFrame = MetalFrameNumber();
}

void GfxDeviceMetal::BeginFrame()
{
    // Fetching comes before any pass of the frame, since the passes take their textures from the
    // records it fills.
    FetchDisplaySurfaces();
    EnsureCommandBuffer();
    m_InsideFrame = true;
}

void GfxDeviceMetal::AcquireThreadOwnership()
{
    SetMetalTextureOwnerThread();
    ProcessPendingMetalTextureRegistrations();
}

void GfxDeviceMetal::EndFrame()
{
    // Nothing is submitted here; that is left to PresentFrame.
    m_InsideFrame = false;
}

void GfxDeviceMetal::PresentFrame()
{
    // Ending the pass first closes the encoder and records the pending resolves, so the shell
    // presents finished pixels. Both shell hooks run before SubmitFrame, while the frame's command
    // buffer has not been handed over yet.
    EndRenderPass();
    const MetalShellServices& shell = GetMetalShellServices();
    if (shell.present != nullptr)
        shell.present(m_Stats);
    InvalidateState();
    if (shell.endFrameRendering != nullptr)
        shell.endFrameRendering();
    SubmitFrame();
    StartFrame();
}

void GfxDeviceMetal::SubmitFrame()
{
    // At most four frames in flight: the fifth waits here for a completion.
    m_Core.EndFrame();
}

// Opens the next frame: the core begins it, textures registered from other threads are taken in,
// and the targets return to the back buffer. It runs from the constructor and after each submit.
void GfxDeviceMetal::StartFrame()
{
    m_Core.BeginFrame();
    ProcessPendingMetalTextureRegistrations();
    const MetalShellServices& shell = GetMetalShellServices();
    RenderSurfaceBase* color = shell.getMainColorSurface != nullptr ? shell.getMainColorSurface() : nullptr;
    RenderSurfaceBase* depth = shell.getMainDepthSurface != nullptr ? shell.getMainDepthSurface() : nullptr;
    SetBackBufferColorDepthSurface(color != nullptr ? color : m_OwnDisplayColor,
                                   depth != nullptr ? depth : m_OwnDisplayDepth);
    // A load request lasts for one pass: BeginRenderPass uses it and sets it back to 0.
    m_BackBufferColorRecord->loadAction = gfx_device_metal::kRequestClear;
    m_BackBufferDepthRecord->loadAction = gfx_device_metal::kRequestClear;
    // Resolve requests on the back buffer are dropped at each frame start on these GPUs. Otherwise
    // they last, as AliasRenderSurfacePlatform keeps them while the surface stays the same.
    if (GetGraphicsCaps().metal.metalFeatureSet3v1)
        m_BackBufferColorRecord->resolveRequest = m_BackBufferDepthRecord->resolveRequest = 0;
    ResetToBackBuffer();
    m_ConstantSetSize = 0;
}

void GfxDeviceMetal::SetBackBufferColorDepthSurface(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    GfxDevice::SetBackBufferColorDepthSurface(color, depth);
    // An open pass may be rendering into the surfaces just replaced, so it is ended and the next
    // one looks them up again.
    EndRenderPass();
}

// ---- render passes --------------------------------------------------------

MetalRenderSurface* GfxDeviceMetal::ActiveColor(int index) const
{
    // Slots past colorCount give null, so callers need not check the count. A negative index is
    // not caught and must not be passed.
    return index < m_Targets.colorCount ? static_cast<MetalRenderSurface*>(m_Targets.color[index].object) : nullptr;
}

MetalRenderSurface* GfxDeviceMetal::ActiveDepth() const
{
    return static_cast<MetalRenderSurface*>(m_Targets.depth.object);
}

namespace gfx_device_metal
{
// Chooses the mip level and the layer an attachment renders into. The level is held within the
// texture's own chain: for a texture of 5 levels a request for 7 becomes 4. Which field takes the
// layer depends on the dimension: a volume uses depthPlane, an array and a cube use slice, and a
// cube's face is held to 0-5, so the face value -1 becomes 0.
void PlaceAttachment(mtl::RenderPassAttachmentDescriptor& a, const MetalRenderSurface& s,
                     const GfxRenderTargetSetup& setup, mtl::Texture* texture)
{
    const int levels = texture != nullptr ? int(texture->mipmapLevelCount()) : 1;
    a.level = UInt32(std::clamp(setup.mipLevel, 0, std::max(levels - 1, 0)));
    a.slice = 0;
    a.depthPlane = 0;
    if (s.dim == 3)
        a.depthPlane = UInt32(std::max(setup.depthSlice, 0));
    else if (s.dim == 5)
        a.slice = UInt32(std::max(setup.depthSlice, 0));
    else if (s.dim == 4)
        a.slice = UInt32(std::clamp(setup.cubemapFace, 0, 5));
}

// The request made with the target setup wins over the one stored on the surface; 0 means that
// none was made. With setup 0 and surface 2 the answer is 2, with setup 1 and surface 2 it is 1.
int Request(UInt8 setupAction, UInt8 surfaceAction)
{
    return setupAction != 0 ? setupAction : surfaceAction;
}
} // namespace gfx_device_metal

// Describes a pass over the current targets and opens its encoder. In clearFlags bit 1 stands for
// colour, 2 for depth and 4 for stencil; a set bit clears whatever the load requests say. Requests
// on the setup and on the surfaces are used up here, so the next pass loads and stores unless
// asked again.
void GfxDeviceMetal::BeginRenderPass(int clearFlags, const float color[4], int stencil, float depth)
{
    using namespace gfx_device_metal;
    const MetalCaps& caps = GetGraphicsCaps().metal;
    mtl::Ref<mtl::RenderPassDescriptor> pass =
        mtl::Ref<mtl::RenderPassDescriptor>::Adopt(mtl::RenderPassDescriptor::renderPassDescriptor());
    for (int i = 0; i < m_Targets.colorCount && i < kMaxSupportedRenderTargets; ++i)
    {
        MetalRenderSurface* s = ActiveColor(i);
        // A slot without a texture is left out, and the others keep their index, so shader outputs
        // still meet their own targets.
        if (s == nullptr || s->texture == nullptr)
            continue;
        mtl::RenderPassColorAttachmentDescriptor& a = *pass->colorAttachment(i);
        mtl::Texture* texture = s->texture;
        // The field has two meanings: on a multisampled colour surface it is the resolve texture,
        // on a depth surface the stencil texture. The sample count keeps single-sampled surfaces
        // from resolving.
        mtl::Texture* resolve = s->samples >= 2 ? s->resolveOrStencil : nullptr;
        // When the GPU cannot both store and resolve, a requested copy is met by rendering
        // straight into the single-sampled texture, and then there is nothing left to resolve.
        if (resolve != nullptr && (s->resolveRequest & kMetalResolveRequestCopy) && !caps.metalFeatureSet3v2)
        {
            texture = resolve;
            resolve = nullptr;
        }
        a.setTexture(texture);
        PlaceAttachment(a, *s, m_Targets, texture);
        a.clearColor = {color[0], color[1], color[2], color[3]};
        const int load = Request(m_Targets.colorLoadAction[i], s->loadAction);
        a.loadAction = (clearFlags & 1)           ? mtl::LoadActionClear
                       : load == kRequestDontCare ? mtl::LoadActionDontCare
                       : load == kRequestClear    ? mtl::LoadActionClear
                                                  : mtl::LoadActionLoad;
        // Here 1 means that the contents may be dropped, which takes precedence over a resolve.
        // With any other value a multisampled target is resolved, and its samples are kept too
        // where the GPU can do both.
        const int store = Request(m_Targets.colorStoreAction[i], s->storeAction);
        if (store == 1)
            a.storeAction = mtl::StoreActionDontCare;
        else if (resolve != nullptr)
            a.storeAction = caps.metalFeatureSet3v2 ? mtl::StoreActionStoreAndMultisampleResolve
                                                    : mtl::StoreActionMultisampleResolve;
        else
            a.storeAction = mtl::StoreActionStore;
        a.setResolveTexture(resolve);
        s->loadAction = 0;
        s->storeAction = 0;
    }
    if (MetalRenderSurface* d = ActiveDepth())
    {
        const int load = Request(m_Targets.depthLoadAction, d->loadAction);
        int store = Request(m_Targets.depthStoreAction, d->storeAction);
        // Without store-and-resolve a requested copy is where a multisampled
        // depth target renders; it is made by the first pass that needs it.
        const bool intoCopies = (d->resolveRequest & kMetalResolveRequestCopy) && !caps.metalFeatureSet3v2;
        auto* depthSurface = static_cast<MetalDepthSurface*>(d);
        if (d->samples > 1)
        {
            if (intoCopies && depthSurface->depthCopy == nullptr)
                CreateMetalDepthCopies(depthSurface,
                                       depthSurface->depthFormat != 0 ? depthSurface->depthFormat : m_DefaultDepthKind);
            store = 1;
        }
        mtl::Texture* depthTexture =
            intoCopies && depthSurface->depthCopy != nullptr ? depthSurface->depthCopy : d->texture;
        if (depthTexture != nullptr)
        {
            mtl::RenderPassDepthAttachmentDescriptor& a = *pass->depthAttachment();
            a.setTexture(depthTexture);
            PlaceAttachment(a, *d, m_Targets, depthTexture);
            // A depth of 1.0 from the caller is therefore cleared to 0.0, and 0.25 to 0.75.
            a.clearDepth = 1.0 - double(depth); // reversed depth range
            a.loadAction = ((clearFlags & 2) || load == kRequestClear) ? mtl::LoadActionClear
                           : load == kRequestDontCare                  ? mtl::LoadActionDontCare
                                                                       : mtl::LoadActionLoad;
            a.storeAction = store == 1 ? mtl::StoreActionDontCare : mtl::StoreActionStore;
            mtl::Texture* resolve = MetalSurfaceResolveTexture(*d);
            // A multisampled depth target was set to drop its samples above. On GPUs of this range
            // they are resolved into the surface's resolve texture at the end of the pass instead.
            if (resolve != nullptr && !intoCopies && caps.metalFeatureSet3v1 && !caps.metalFeatureSet3v2 &&
                d->samples > 1)
            {
                a.storeAction = mtl::StoreActionMultisampleResolve;
                a.setResolveTexture(resolve);
            }
        }
        mtl::Texture* stencilTexture = MetalSurfaceStencilTexture(*d);
        if (intoCopies && depthSurface->stencilCopy != nullptr)
            stencilTexture = depthSurface->stencilCopy;
        if (stencilTexture != nullptr)
        {
            mtl::RenderPassStencilAttachmentDescriptor& a = *pass->stencilAttachment();
            a.setTexture(stencilTexture);
            PlaceAttachment(a, *d, m_Targets, stencilTexture);
            a.clearStencil = UInt32(stencil);
            a.loadAction = ((clearFlags & 4) || load == kRequestClear) ? mtl::LoadActionClear
                           : load == kRequestDontCare                  ? mtl::LoadActionDontCare
                                                                       : mtl::LoadActionLoad;
            // The copy holds nothing worth loading on a GPU that resolves depth.
            if (intoCopies && stencilTexture == depthSurface->stencilCopy && caps.metalFeatureSet3v1)
                a.loadAction = mtl::LoadActionClear;
            a.storeAction = store == 1 ? mtl::StoreActionDontCare : mtl::StoreActionStore;
        }
        d->loadAction = 0;
        d->storeAction = 0;
    }
    for (int i = 0; i < kMaxSupportedRenderTargets; ++i)
        m_Targets.colorLoadAction[i] = m_Targets.colorStoreAction[i] = 0;
    m_Targets.depthLoadAction = m_Targets.depthStoreAction = 0;

    EnsureCommandBuffer();
    // Without a command buffer m_RenderPassOpen stays false, so the next call tries to open a pass
    // again.
    if (GetContext().GetCommandBuffer() == nullptr)
        return;
    GetContext().BeginRenderEncoding(pass.get());
    // A new encoder starts with none of the state set on the last one, so the caches must not
    // claim otherwise. The viewport and scissor are sent again below for the same reason.
    InvalidateState();
    m_RenderPassOpen = true;
    ApplyViewportAndScissor();
}

// Opens a pass without clear flags, so the targets are loaded unless a request says otherwise. The
// values passed matter only when a request asks for a clear: transparent black, stencil 0 and
// depth 1, which is 0 in the reversed range.
void GfxDeviceMetal::EnsureRenderPass()
{
    if (m_RenderPassOpen)
        return;
    const float black[4] = {0, 0, 0, 0};
    BeginRenderPass(0, black, 0, 1.0f);
}

// Plain function for the core's hook; the pointer is the device given to SetEndRenderPassHook.
void GfxDeviceMetal::OnEndRenderPass(void* device)
{
    static_cast<GfxDeviceMetal*>(device)->EndRenderPass();
}

// Closes the pass and finishes its targets. Afterwards m_Targets names the back buffer again, so a
// caller that wants other targets must set them after this call, as SetRenderTargetsImpl does.
// With no pass open the targets stay as they are and just the pending resolves run.
void GfxDeviceMetal::EndRenderPass()
{
    // Steps below may come back here through the core's hook; the flag turns such a nested call
    // into nothing.
    if (m_InEndPass)
        return;
    if (!m_RenderPassOpen)
    {
        // A copy or a dispatch ended the encoder; the targets' pixels are final.
        ResolvePendingSurfaces();
        return;
    }
    m_InEndPass = true;
    GetContext().EndRenderEncoding();
    for (int i = 0; i < m_Targets.colorCount && i < kMaxSupportedRenderTargets; ++i)
    {
        MetalRenderSurface* s = ActiveColor(i);
        // Both flags must be set: a surface with mips but without automatic generation is skipped
        // and waits for GenerateRenderSurfaceMips.
        if (s == nullptr || s->texture == nullptr ||
            (s->flags & (kMetalSurfaceMipMaps | kMetalSurfaceAutoMips)) !=
                (kMetalSurfaceMipMaps | kMetalSurfaceAutoMips))
            continue;
        if (mtl::CommandBuffer* commands = GetContext().GetCommandBuffer())
        {
            mtl::BlitCommandEncoder* blit = commands->blitCommandEncoder();
            blit->generateMipmapsForTexture(MetalSurfaceReadTexture(*s));
            blit->endEncoding();
            blit->release();
        }
    }
    m_RenderPassOpen = false;
    // This walks m_Targets for pending resolves, so it has to run before the reset below replaces
    // them.
    ResolvePendingSurfaces();
    ResetToBackBuffer();
    m_InEndPass = false;
}

// Points the targets at the back-buffer records without opening a pass. The viewport and scissor
// become the full surface, which needs no flip because a full rectangle mirrors onto itself.
void GfxDeviceMetal::ResetToBackBuffer()
{
    GfxRenderTargetSetup back;
    back.color[0].object = m_BackBufferColorRecord;
    back.depth.object = m_BackBufferDepthRecord;
    back.colorCount = 1;
    m_Targets = back;
    m_CurrentMipLevel = 0;
    m_CurrentCubeFace = -1;
    m_CurrentDepthSlice = 0;
    GfxRect full;
    full.width = m_BackBufferColorRecord->width;
    full.height = m_BackBufferColorRecord->height;
    m_Viewport = m_AppliedViewport = full;
    m_Scissor = m_AppliedScissor = full;
}

namespace gfx_device_metal
{
// The depth slice comes from scripts and command buffers: it must name a
// slice (2D array) or depth plane (volume) that every layered target has.
bool DepthSliceFits(const GfxRenderTargetSetup& setup, int& slices)
{
    // Slice 0 and negative values pass unchecked; PlaceAttachment raises negative ones to 0.
    if (setup.depthSlice <= 0)
        return true;
    auto fits = [&](const RenderSurfaceBase* s)
    {
        if (s == nullptr || (s->dim != kTexDim3D && s->dim != kTexDim2DArray))
            return true;
        // On failure this holds the slice count of the target that refused, for the caller's
        // message. An array of 6 slices takes 0 to 5 and refuses 6; a depth of 0 counts as one
        // slice.
        slices = std::max(s->depth, 1);
        return setup.depthSlice < slices;
    };
    for (int i = 0; i < setup.colorCount && i < kMaxSupportedRenderTargets; ++i)
        if (!fits(setup.color[i].object))
            return false;
    return fits(setup.depth.object);
}
} // namespace gfx_device_metal

void GfxDeviceMetal::SetRenderTargetsImpl(const GfxRenderTargetSetup& requested)
{
    // Worked on as a copy, because a slice that does not fit is corrected in it.
    GfxRenderTargetSetup setup = requested;
    int slices = 0;
    if (!gfx_device_metal::DepthSliceFits(setup, slices))
    {
        ErrorString(FormatString("Metal: render target depth slice %d is outside its target of %d slices; slice 0 "
                                 "is used",
                                 setup.depthSlice, slices)
                        .c_str());
        setup.depthSlice = 0;
    }
    // Compares surfaces and mip level. When they match, the open pass is kept, which avoids
    // storing and loading the same pixels again.
    bool same = setup.colorCount == m_Targets.colorCount && setup.depth.object == m_Targets.depth.object &&
                setup.mipLevel == m_Targets.mipLevel;
    for (int i = 0; i < kMaxSupportedRenderTargets && same; ++i)
        same = setup.color[i].object == m_Targets.color[i].object;
    if (same)
    {
        // Load and store requests still apply to the next pass.
        for (int i = 0; i < kMaxSupportedRenderTargets; ++i)
        {
            // A request of 0 leaves an earlier request in place, so repeating a call without
            // requests does not cancel one still waiting for its pass.
            if (setup.colorLoadAction[i] != 0)
                m_Targets.colorLoadAction[i] = setup.colorLoadAction[i];
            if (setup.colorStoreAction[i] != 0)
                m_Targets.colorStoreAction[i] = setup.colorStoreAction[i];
        }
        if (setup.depthLoadAction != 0)
            m_Targets.depthLoadAction = setup.depthLoadAction;
        if (setup.depthStoreAction != 0)
            m_Targets.depthStoreAction = setup.depthStoreAction;
        m_Targets.cubemapFace = setup.cubemapFace;
        m_Targets.depthSlice = setup.depthSlice;
        return;
    }
    ++m_Stats.Counter(GfxDeviceStats::kRenderTargetChanges);
    InvalidateState();
    // Without store-and-resolve and depth resolve, a copy request lasts only
    // while its surface stays where it is among the targets.
    if (GetGraphicsCaps().metal.metalBeforeGeneration3)
        ClearMetalResolveRequests(m_Targets, setup, false);
    // Must come before the new setup is stored: it finishes the old targets through m_Targets and
    // then resets that to the back buffer, which would overwrite the new setup.
    EndRenderPass();
    m_Targets = setup;
    m_CurrentMipLevel = setup.mipLevel;
    m_CurrentCubeFace = setup.cubemapFace;
    m_CurrentDepthSlice = setup.depthSlice;
    GfxRect full;
    // The viewport takes the size of the chosen mip level of the first colour target, or of the
    // depth target when there is no colour. A 1024 x 512 surface at level 3 gives 128 x 64, and
    // small levels stop at 1.
    if (RenderSurfaceBase* first = setup.colorCount > 0 ? setup.color[0].object : setup.depth.object)
    {
        full.width = std::max(first->width >> std::max(setup.mipLevel, 0), 1);
        full.height = std::max(first->height >> std::max(setup.mipLevel, 0), 1);
    }
    m_Viewport = m_AppliedViewport = full;
    m_Scissor = m_AppliedScissor = full;
}

RenderSurfaceHandle GfxDeviceMetal::GetActiveRenderColorSurface(int index) const
{
    // An index outside the array gives an empty handle. Inside it the slot is returned as stored,
    // without regard to colorCount.
    return index >= 0 && index < kMaxSupportedRenderTargets ? m_Targets.color[index] : RenderSurfaceHandle();
}

RenderSurfaceHandle GfxDeviceMetal::GetActiveRenderDepthSurface() const
{
    return m_Targets.depth;
}

// ---- viewport and scissor -------------------------------------------------

GfxRect GfxDeviceMetal::FlipForBackBuffer(const GfxRect& rect) const
{
    // Only the back buffer is flipped, so the result depends on the targets bound at this moment.
    // That holds together because a change of targets also resets both rectangles to full size.
    MetalRenderSurface* color = ActiveColor(0);
    if (color == nullptr || !color->backBuffer)
        return rect;
    return FlipRectY(rect, color->height);
}

void GfxDeviceMetal::ApplyViewportAndScissor()
{
    mtl::RenderCommandEncoder* encoder = GetContext().GetRenderEncoder();
    // Without an open pass the values just stay stored; BeginRenderPass calls this again once
    // there is an encoder.
    if (!m_RenderPassOpen || encoder == nullptr)
        return;
    const GfxRect& v = m_AppliedViewport;
    encoder->setViewport({double(v.x), double(v.y), double(v.width), double(v.height), 0.0, 1.0});
    if (m_ScissorEnabled)
    {
        const GfxRect& s = m_AppliedScissor;
        // The fields are unsigned, so a negative value would turn into one near 4 billion; -5
        // becomes 0 instead.
        encoder->setScissorRect({UInt32(std::max(s.x, 0)), UInt32(std::max(s.y, 0)), UInt32(std::max(s.width, 0)),
                                 UInt32(std::max(s.height, 0))});
    }
}

void GfxDeviceMetal::SetViewport(const GfxRect& rect)
{
    // The caller's rectangle is kept as given, next to the possibly flipped one that the encoder
    // receives.
    m_Viewport = rect;
    m_AppliedViewport = FlipForBackBuffer(rect);
    ApplyViewportAndScissor();
}

void GfxDeviceMetal::SetScissorRect(const GfxRect& rect)
{
    m_Scissor = rect;
    m_AppliedScissor = FlipForBackBuffer(rect);
    m_ScissorEnabled = true;
    ApplyViewportAndScissor();
}

// Metal has no switch that turns the scissor test off, so an open encoder gets a rectangle over
// the whole target instead. Later passes skip the scissor call, because the flag is off.
void GfxDeviceMetal::DisableScissor()
{
    m_ScissorEnabled = false;
    MetalRenderSurface* color = ActiveColor(0);
    GfxRect full;
    if (color != nullptr)
    {
        full.width = color->width;
        full.height = color->height;
    }
    m_AppliedScissor = full;
    if (mtl::RenderCommandEncoder* encoder = m_RenderPassOpen ? GetContext().GetRenderEncoder() : nullptr)
        encoder->setScissorRect({0, 0, UInt32(full.width), UInt32(full.height)});
}

// ---- clears and state -----------------------------------------------------

void GfxDeviceMetal::Clear(int clearFlags, const float color[4], float depth, int stencil)
{
    // With no pass open the clear becomes the load action of a new pass, which costs no draw. Load
    // actions are fixed once a pass has begun, so inside one a quad is drawn over the targets.
    if (!m_RenderPassOpen)
        BeginRenderPass(clearFlags, color, stencil, depth);
    else
        ClearWithQuad(clearFlags, color, depth, stencil);
}

// Forgets what the encoder is believed to hold, not what the engine asked for. Null pointers and
// -1 match no real binding or stencil reference, so the next comparison finds a difference and
// sets the state again.
void GfxDeviceMetal::InvalidateState()
{
    m_RasterDirty = true;
    m_DepthStencilDirty = true;
    m_TexturesDirty = true;
    for (auto& stage : m_Bindings)
        for (BindingCache& b : stage)
        {
            b.buffer = nullptr;
            b.offset = -1;
        }
    m_LastPipeline = nullptr;
    m_LastComputePipeline = nullptr;
    m_AppliedStencilRef = -1;
}

void GfxDeviceMetal::SetInvertProjectionMatrix(bool invert)
{
    // An unchanged value returns early, so the caches stay valid. A change affects both the raster
    // and the depth-stencil state, so both are marked.
    if (invert == m_InvertProjectionMatrix)
        return;
    GfxDevice::SetInvertProjectionMatrix(invert);
    m_RasterDirty = m_DepthStencilDirty = true;
}

void GfxDeviceMetal::SetUserBackfaceMode(bool enable)
{
    // The comparison must come before the assignment, as in the setters below; the dirty flag is
    // raised on a real change and never lowered here.
    if (enable != m_UserBackfaceMode)
        m_RasterDirty = true;
    m_UserBackfaceMode = enable;
}

void GfxDeviceMetal::SetForceCullMode(int cullMode)
{
    if (cullMode != m_ForceCullMode)
        m_RasterDirty = true;
    m_ForceCullMode = cullMode;
}

void GfxDeviceMetal::SetWireframe(bool wire)
{
    if (wire != m_Wireframe)
        m_RasterDirty = true;
    m_Wireframe = wire;
}

void GfxDeviceMetal::SetNegativeScale(bool negative)
{
    if (negative != m_NegativeScale)
        m_RasterDirty = true;
    m_NegativeScale = negative;
}

void GfxDeviceMetal::SetGlobalDepthBias(float bias, float slopeBias)
{
    GfxDevice::SetGlobalDepthBias(bias, slopeBias);
    // Marked without a comparison, so repeating the same bias also makes the raster state dirty.
    m_RasterDirty = true;
}

// ---- textures -------------------------------------------------------------

void GfxDeviceMetal::SetTextures(int shaderType, int count, const GfxTextureParam* textures)
{
    if (shaderType < 0 || shaderType > 5 || textures == nullptr)
        return;
    mtl::RenderCommandEncoder* encoder = m_RenderPassOpen ? GetContext().GetRenderEncoder() : nullptr;
    for (int i = 0; i < count; ++i)
    {
        const GfxTextureParam& t = textures[i];
        if (t.textureUnit < 0 || t.textureUnit >= 32)
            continue;
        TextureBinding& cached = m_BoundTextures[shaderType][t.textureUnit];
        // Taken before the cache is overwritten, since afterwards the two would always match.
        const bool same = cached.id == t.textureID && cached.sampler == t.samplerUnit;
        cached.id = t.textureID;
        cached.sampler = t.samplerUnit;
        // Without a pass the binding waits for the next draw.
        if ((same && !m_TexturesDirty) || (encoder == nullptr && shaderType != 0))
            continue;
        BindTextureOrBlack(shaderType, t.textureUnit, t.samplerUnit, t.textureID, encoder);
    }
}

void GfxDeviceMetal::BindTextureOrBlack(int stage, int unit, int sampler, TextureID id,
                                        mtl::RenderCommandEncoder* encoder)
{
    if (m_Textures.BindTexture(stage, unit, sampler, id, encoder))
        return;
    // A texture that has no Metal texture reads as the 4 x 4 placeholder.
    const TextureID black(gfx_device_metal::kMissingTextureID);
    // The placeholder is made the first time it is needed and then stays registered under its
    // reserved id until the device is destroyed.
    if (GetMetalNativeTexture(black) == nullptr)
        SetMetalPlaceholderTexture(black);
    m_Textures.BindTexture(stage, unit, sampler, black, encoder);
}

void GfxDeviceMetal::SetTextureParams(TextureID texture, TextureDimension, TextureFilterMode filter,
                                      TextureWrapMode wrap, int anisoLevel, float, bool hasMipMap, int, int)
{
    // The arguments without a name have no effect on Metal's side; filter, wrap, anisotropy and
    // the presence of mips do.
    SetMetalTextureParams(texture, int(filter), int(wrap), anisoLevel, hasMipMap);
}

void GfxDeviceMetal::RegisterNativeTexture(TextureID texture, std::intptr_t nativeTex, TextureDimension)
{
    // The integer has to be a pointer to a Metal texture, as it is cast without a check.
    RegisterMetalNativeTexture(texture, reinterpret_cast<mtl::Texture*>(nativeTex));
}

void GfxDeviceMetal::UnregisterNativeTexture(TextureID texture)
{
    UnregisterMetalNativeTexture(texture);
}

void GfxDeviceMetal::DeleteTexture(TextureID texture)
{
    m_Textures.DeleteTexture(texture);
}

void GfxDeviceMetal::SetTextureName(TextureID texture, const char* name)
{
    // A texture without a Metal object is passed over, and the name is not kept for later. A null
    // name becomes an empty label.
    if (mtl::Texture* t = GetMetalNativeTexture(texture))
        t->setLabel(name != nullptr ? name : "");
}

void* GfxDeviceMetal::GetNativeTexturePointer(TextureID texture)
{
    return GetMetalNativeTexture(texture);
}

// ---- buffers --------------------------------------------------------------

GfxBuffer* GfxDeviceMetal::CreateBuffer(const GfxBufferDesc& desc, const void* initialData, UInt32)
{
    // This and the calls down to CopyComputeBufferCount hand the work to m_Core. The usage hints
    // without a name are not passed on.
    return m_Core.CreateBuffer(desc, initialData);
}
void GfxDeviceMetal::UpdateBuffer(GfxBuffer* buffer, const void* data, UInt32)
{
    m_Core.UpdateBuffer(buffer, data);
}
void* GfxDeviceMetal::BeginBufferWrite(GfxBuffer* buffer, size_t offset, size_t size)
{
    return m_Core.BeginBufferWrite(buffer, offset, size);
}
void GfxDeviceMetal::EndBufferWrite(GfxBuffer* buffer, size_t)
{
    m_Core.EndBufferWrite(buffer);
}
void GfxDeviceMetal::DeleteBuffer(GfxBuffer* buffer)
{
    m_Core.DeleteBuffer(buffer);
}
void GfxDeviceMetal::SetBufferName(GfxBuffer* buffer, const char* name)
{
    m_Core.SetBufferName(buffer, name);
}
VertexDeclaration* GfxDeviceMetal::GetVertexDeclaration(const VertexChannelsLayout& layout)
{
    return m_Core.GetVertexDeclaration(layout);
}
DynamicVBO* GfxDeviceMetal::CreateDynamicVBO()
{
    return m_Core.CreateDynamicVBO(*this);
}
void* GfxDeviceMetal::GetNativeVertexBufferPointer(GfxBuffer* buffer)
{
    // Vertex and index buffers go through the same lookup in the core, which makes no distinction
    // between them here.
    return m_Core.GetNativeBufferPointer(buffer);
}
void* GfxDeviceMetal::GetNativeIndexBufferPointer(GfxBuffer* buffer)
{
    return m_Core.GetNativeBufferPointer(buffer);
}
void* GfxDeviceMetal::GetNativeComputeBufferPointer(ComputeBufferID id)
{
    return m_Core.GetNativeComputeBufferPointer(id);
}
void GfxDeviceMetal::CreateComputeBuffer(ComputeBufferID id, size_t count, size_t stride, UInt32 flags)
{
    // Compute buffers are addressed by id, not by pointer; the core finds the buffer behind the id
    // in each of these calls.
    m_Core.CreateComputeBuffer(id, count, stride, flags);
}
void GfxDeviceMetal::DestroyComputeBuffer(ComputeBufferID id)
{
    m_Core.DestroyComputeBuffer(id);
}
void GfxDeviceMetal::SetComputeBufferData(ComputeBufferID id, const void* data, size_t size)
{
    m_Core.SetComputeBufferData(id, data, size);
}
void GfxDeviceMetal::GetComputeBufferData(ComputeBufferID id, void* destination, size_t size)
{
    m_Core.GetComputeBufferData(id, destination, size);
}
void GfxDeviceMetal::SetComputeBufferCounterValue(ComputeBufferID id, UInt32 value)
{
    m_Core.SetComputeBufferCounterValue(id, value);
}
void GfxDeviceMetal::CopyComputeBufferCount(ComputeBufferID source, ComputeBufferID destination, UInt32 offset)
{
    m_Core.CopyComputeBufferCount(source, destination, offset);
}

// ---- render surfaces ------------------------------------------------------

int GfxDeviceMetal::RenderSurfaceStructMemorySize(bool colorSurface)
{
    // Depth records carry additional members, such as the two copy textures, so the size depends
    // on the kind. AliasRenderSurfacePlatform copies exactly this number of bytes, so record and
    // source must be of the same kind.
    return MetalRenderSurfaceSize(colorSurface);
}

bool GfxDeviceMetal::CreateColorRenderSurfacePlatform(RenderSurfaceBase* rs, RenderTextureFormat format)
{
    CreateMetalColorSurface(static_cast<MetalRenderSurface*>(rs), int(format));
    return true;
}

bool GfxDeviceMetal::CreateDepthRenderSurfacePlatform(RenderSurfaceBase* rs, DepthBufferFormat format)
{
    CreateMetalDepthSurface(static_cast<MetalDepthSurface*>(rs), int(format),
                            GetGraphicsCaps().metal.metalFeatureSet3v1 != 0);
    return true;
}

void GfxDeviceMetal::DestroyRenderSurfacePlatform(RenderSurfaceBase* rs)
{
    if (rs == nullptr)
        return;
    // All slots are compared, not just those below colorCount, so no entry of m_Targets is left
    // naming the freed record.
    bool active = m_Targets.depth.object == rs;
    for (int i = 0; i < kMaxSupportedRenderTargets; ++i)
        active = active || m_Targets.color[i].object == rs;
    if (active)
    {
        // The pass ends with the surface's pixels final. A pass a copy or a
        // dispatch already ended leaves the targets as they were, so they
        // go back to the back buffer here: the record is freed below, and
        // the next pass's end would read its pending resolve.
        EndRenderPass();
        ResetToBackBuffer();
    }
    // The id is still needed from the record here, so the registered texture goes before the
    // surface is destroyed. An id of 0 means that there is none.
    if (rs->textureID.m_ID != 0)
        DeleteTexture(rs->textureID);
    DestroyMetalSurface(static_cast<MetalRenderSurface*>(rs));
}

void GfxDeviceMetal::AliasRenderSurfacePlatform(RenderSurfaceBase* rs, RenderSurfaceBase* source)
{
    if (rs == nullptr || source == nullptr || rs == source)
        return;
    MetalRenderSurface* to = static_cast<MetalRenderSurface*>(rs);
    const MetalRenderSurface* from = static_cast<const MetalRenderSurface*>(source);
    // Compared before the copy below, which would make the two records equal.
    const bool sameSurface = to->textureID == from->textureID && to->width == from->width && to->height == from->height;
    const UInt32 keptResolveRequest = to->resolveRequest;
    const int keptSamples = to->samples;
    const UInt8 keptBackBuffer = to->backBuffer;
    // The record's own pending resolve holds a reference, which would be lost when the copy
    // overwrites the pointer.
    mtl::Release(to->resolveInto);
    // Aliases share the textures without owning them.
    std::memcpy(rs, source, size_t(RenderSurfaceStructMemorySize(source->colorSurface != 0)));
    // The copied pointer belongs to the source. Kept here, it would be resolved and released
    // twice.
    to->resolveInto = nullptr;
    // Fetching the same display surface again, as happens frame after frame, must not lose the
    // resolve request made on the record, nor the sample count of a depth record. A different
    // surface brings its own values.
    if (sameSurface)
    {
        to->resolveRequest = keptResolveRequest;
        if (!to->colorSurface)
            to->samples = keptSamples;
    }
    // A record marked as back buffer stays one, whatever the source says, so FlipForBackBuffer
    // keeps working on it.
    to->backBuffer = keptBackBuffer | from->backBuffer;
}

void GfxDeviceMetal::ResolveColorSurface(RenderSurfaceHandle source, RenderSurfaceHandle destination)
{
    MetalRenderSurface* s = static_cast<MetalRenderSurface*>(source.object);
    MetalRenderSurface* d = static_cast<MetalRenderSurface*>(destination.object);
    if (s == nullptr || d == nullptr || s == d || !s->colorSurface || !d->colorSurface || s->texture == nullptr ||
        d->texture == nullptr)
        return;
    // A surface still being rendered resolves when its pass ends: its samples
    // are resolved by the pass's store action, and only then are its pixels
    // final. Ending the pass here would leave samples the store action did not
    // keep for the next draw to load.
    for (int i = 0; i < m_Targets.colorCount && i < kMaxSupportedRenderTargets; ++i)
        if (ActiveColor(i) == s && m_RenderPassOpen)
        {
            // The record holds its own reference to the destination until ResolvePendingSurfaces
            // gives it back, so the texture outlives its surface if that is destroyed first.
            mtl::Assign(s->resolveInto, d->texture);
            return;
        }
    ResolveSurfaceInto(*s, *d->texture);
}

void GfxDeviceMetal::ResolveSurfaceInto(MetalRenderSurface& source, mtl::Texture& destination)
{
    // A multisampled surface's pixels are in its resolve texture.
    mtl::Texture* from = MetalSurfaceReadTexture(source);
    if (from == nullptr || from == &destination)
        return;
    // A blit needs its own encoder, and a command buffer takes one encoder at a time. The targets
    // are left alone, so the next EnsureRenderPass continues on them in a new pass.
    GetContext().EndRenderEncoding();
    m_RenderPassOpen = false;
    EnsureCommandBuffer();
    mtl::CommandBuffer* commands = GetContext().GetCommandBuffer();
    if (commands == nullptr)
        return;
    // The copy covers what both textures have, from the origin and without scaling: 1920 x 1080
    // into 1024 x 1024 copies 1024 x 1024.
    const UInt32 width = std::min(from->width(), destination.width());
    const UInt32 height = std::min(from->height(), destination.height());
    mtl::BlitCommandEncoder* blit = commands->blitCommandEncoder();
    blit->copyFromTexture(from, 0, 0, {0, 0, 0}, {width, height, 1}, &destination, 0, 0, {0, 0, 0});
    blit->endEncoding();
    blit->release();
}

void GfxDeviceMetal::ResolvePendingSurfaces()
{
    for (int i = 0; i < m_Targets.colorCount && i < kMaxSupportedRenderTargets; ++i)
    {
        MetalRenderSurface* s = ActiveColor(i);
        if (s == nullptr || s->resolveInto == nullptr)
            continue;
        mtl::Texture* destination = s->resolveInto;
        // Cleared before the copy, so that a nested call finds nothing pending. The local pointer
        // carries the reference until the copy is recorded.
        s->resolveInto = nullptr;
        ResolveSurfaceInto(*s, *destination);
        mtl::Release(destination);
    }
}

// Copies the depth target bound now, not the one named by the first argument, into the texture
// registered for the second. The whole surface is copied without clamping, so the destination must
// be at least as large. Nothing is copied when either texture is absent, but the encoder is ended
// all the same.
void GfxDeviceMetal::ResolveDepthIntoTexture(RenderSurfaceHandle, RenderSurfaceHandle depthHandle)
{
    MetalRenderSurface* depth = ActiveDepth();
    MetalRenderSurface* target = static_cast<MetalRenderSurface*>(depthHandle.object);
    mtl::Texture* destination = target != nullptr ? GetMetalNativeTexture(target->textureID) : nullptr;
    GetContext().EndRenderEncoding();
    if (depth != nullptr && depth->texture != nullptr && destination != nullptr)
        if (mtl::CommandBuffer* commands = GetContext().GetCommandBuffer())
        {
            mtl::BlitCommandEncoder* blit = commands->blitCommandEncoder();
            blit->copyFromTexture(depth->texture, 0, 0, {0, 0, 0}, {UInt32(depth->width), UInt32(depth->height), 1},
                                  destination, 0, 0, {0, 0, 0});
            blit->endEncoding();
            blit->release();
        }
    m_RenderPassOpen = false;
}

void GfxDeviceMetal::DiscardContents(RenderSurfaceHandle& handle)
{
    // Nothing is discarded yet: the next pass on the surface reads this mark, and a clear or a
    // request in the target setup overrides it.
    if (handle.object != nullptr)
        handle.object->loadAction = gfx_device_metal::kRequestDontCare;
}

void GfxDeviceMetal::SetRenderTargetsMemorylessHint(RenderSurfaceBase* rs, int flags)
{
    MetalRenderSurface* s = static_cast<MetalRenderSurface*>(rs);
    if (s == nullptr)
        return;
    // A surface being rendered cannot switch to its copies mid-pass.
    if ((flags & kMetalResolveRequestCopy) && !GetGraphicsCaps().metal.metalFeatureSet3v2)
    {
        // Only the copy bit is taken out for a bound surface, and the other flags still apply.
        // Without that, the next pass would render into another texture than the last and miss its
        // pixels.
        bool active = m_Targets.depth.object == rs;
        for (int i = 0; i < m_Targets.colorCount && i < kMaxSupportedRenderTargets; ++i)
            active = active || m_Targets.color[i].object == rs;
        if (active)
            flags &= ~kMetalResolveRequestCopy;
    }
    SetMetalResolveRequest(s, UInt32(flags));
}

void GfxDeviceMetal::GenerateRenderSurfaceMips(RenderSurfaceHandle rs)
{
    MetalRenderSurface* s = static_cast<MetalRenderSurface*>(rs.object);
    // The mip flag is enough here; the automatic flag is needed only for the generation in
    // EndRenderPass.
    if (s == nullptr || !(s->flags & kMetalSurfaceMipMaps) || s->texture == nullptr)
        return;
    GetContext().EndRenderEncoding();
    EnsureCommandBuffer();
    if (mtl::CommandBuffer* commands = GetContext().GetCommandBuffer())
    {
        mtl::BlitCommandEncoder* blit = commands->blitCommandEncoder();
        blit->generateMipmapsForTexture(MetalSurfaceReadTexture(*s));
        blit->endEncoding();
        blit->release();
    }
    // The encoder was closed above without EndRenderPass, so the flag has to follow by hand. The
    // targets stay bound and a later draw opens a new pass on them.
    m_RenderPassOpen = false;
}

void GfxDeviceMetal::SetRenderSurfaceName(RenderSurfaceHandle rs, const char* name)
{
    MetalRenderSurface* s = static_cast<MetalRenderSurface*>(rs.object);
    if (s == nullptr || (s->flags & kSurfaceCreateFailed))
        return;
    const std::string label = name != nullptr ? name : "";
    for (mtl::Texture* t : {s->texture, s->resolveOrStencil})
        if (t != nullptr)
            t->setLabel(label);
    // The copies exist only in depth records, so the cast is valid only after this test.
    if (!s->colorSurface)
    {
        MetalDepthSurface* d = static_cast<MetalDepthSurface*>(s);
        for (mtl::Texture* t : {d->depthCopy, d->stencilCopy})
            if (t != nullptr)
                t->setLabel(label);
    }
}

// ---- texture uploads ------------------------------------------------------

void GfxDeviceMetal::UploadTexture2D(TextureID texture, TextureDimension dim, const UInt8* data, int dataSize,
                                     int width, int height, TextureFormat format, int mipCount, UInt32, int,
                                     int colorSpace)
{
    if (width == 0 || height == 0)
        return;
    // Dimension 5 is kept as an array and everything else is uploaded as plain 2D. The size is
    // raised to 0 before the conversion, because -1 would become the largest 64-bit number and
    // defeat any check against it.
    m_Textures.UploadTexture(texture, int(dim) == 5 ? 5 : 2, format, data, UInt64(std::max(dataSize, 0)), 0, width,
                             height, 1, mipCount, colorSpace);
}

void GfxDeviceMetal::UploadTextureSubData2D(TextureID texture, const UInt8* data, int dataSize, int mipLevel, int x,
                                            int y, int width, int height, TextureFormat format, int colorSpace)
{
    // Here too a negative size becomes 0, not a huge unsigned one.
    m_Textures.UploadTextureSubData2D(texture, data, UInt64(std::max(dataSize, 0)), mipLevel, x, y, width, height,
                                      format, colorSpace);
}

void GfxDeviceMetal::UploadTextureCube(TextureID texture, const UInt8* data, int dataSize, int faceDataSize, int size,
                                       TextureFormat format, int mipCount, UInt32, int colorSpace)
{
    // Cube faces are square, so one size serves as width and height. The size of a face is passed
    // next to the total, so that the faces can be found in the data.
    m_Textures.UploadTexture(texture, 4, format, data, UInt64(std::max(dataSize, 0)), UInt64(std::max(faceDataSize, 0)),
                             size, size, 1, mipCount, colorSpace);
}

void GfxDeviceMetal::UploadTexture3D(TextureID texture, const UInt8* data, int dataSize, int width, int height,
                                     int depth, TextureFormat format, int mipCount, UInt32)
{
    // Volumes come without a colour space argument, so 0 is passed for it.
    m_Textures.UploadTexture(texture, 3, format, data, UInt64(std::max(dataSize, 0)), 0, width, height, depth, mipCount,
                             0);
}

void GfxDeviceMetal::UploadTexture2DArray(TextureID texture, const UInt8* data, UInt64 sliceDataSize, int width,
                                          int height, int sliceCount, TextureFormat format, int mipCount, UInt32,
                                          int colorSpace)
{
    // The total is worked out from the slices: 4 slices of 1000 bytes make 4000. A negative count
    // gives a total of 0.
    m_Textures.UploadTexture(texture, 5, format, data, sliceDataSize * UInt64(std::max(sliceCount, 0)), sliceDataSize,
                             width, height, sliceCount, mipCount, colorSpace);
}

void GfxDeviceMetal::UploadTextureCubeArray(TextureID texture, const UInt8* data, UInt64 faceDataSize, int width,
                                            int cubeCount, TextureFormat format, int mipCount, UInt32, int colorSpace)
{
    // Each cube has 6 faces, so 3 cubes with faces of 1000 bytes make 18000 bytes. The count
    // handed on is that of cubes, not of faces.
    m_Textures.UploadTexture(texture, 6, format, data, faceDataSize * 6 * UInt64(std::max(cubeCount, 0)), faceDataSize,
                             width, width, cubeCount, mipCount, colorSpace);
}
