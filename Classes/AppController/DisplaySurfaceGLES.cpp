/*
 * Builds, rebuilds and presents one screen's GL ES framebuffers and keeps the engine device's
 * cached GL state in step with them. A frame may pass through a multisampled framebuffer, a target
 * of the rendering size and a system one of the screen's size before it reaches the context's
 * surface; where none is needed, the engine draws straight into the layer. The screen surface is
 * built first, then the render target, the depth buffer and the engine wrappers, since each step
 * reads what the earlier ones set. PreparePresentGLES then finishes a frame and PresentScreenGLES
 * shows it. Framebuffer binds go through the device in gEngineContext, else straight to GL.
 */
#include "Classes/AppController/DisplaySurfaceGLES.h"

#include <GLES3/gl3.h>

#include <cstring>
#include <initializer_list>

#include "Classes/AppController/DazazAppController.h"
#include "Classes/AppController/DisplayRenderSurfaces.h"
#include "Classes/AppController/RenderPluginDelegate.h"
#include "Classes/AppController/ShellInputFeeds.h"
#include "Classes/AppController/VideoTextureCache.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/opengles/EnumTablesGLES.h"
#include "Runtime/GfxDevice/opengles/FramebufferStateGLES.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/RenderSurfaceGLES.h"
#include "Runtime/Shell/ScreenManagerIPhone.h"
#include "Runtime/core/log/LogMessage.h"
#include "platform/gles/EAGLContext.h"
#include "platform/ios/ScreenshotQueue.h"

namespace
{
const GLenum kRGBA8 = 0x8058;
const GLenum kDepth24Stencil8 = 0x88F0;
const GLenum kDepthComponent24 = 0x81A6;

bool ContextIsES3(const DazazDisplaySurfaceGLES* surface)
{
    // A surface without a context counts as ES 3.
    return surface->glContext == nullptr || surface->glContext->API() == eagl::kRenderingAPIOpenGLES3;
}

bool Multisampled(const DazazDisplaySurfaceGLES* surface)
{
    // Both the capability and more than one sample are needed: a count of 0 or 1 is plain
    // rendering, and so is 4 where multisampling is not supported.
    return GetDisplayCapsGLES().msaaSupported && surface->sampleCount > 1;
}

// The stand-in's contexts are all ES 2 or 3 over one driver whose core
// calls serve both; the ES 2 extension paths use the same entry points.
void MultisampleStorage(GLsizei samples, GLenum format, GLsizei width, GLsizei height)
{
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, format, width, height);
}

void Discard(GLenum target, std::initializer_list<GLenum> attachments)
{
    const GLenum* list = attachments.begin();
    glInvalidateFramebuffer(target, GLsizei(attachments.size()), list);
}

GfxDeviceGLES* ActiveDeviceGLES()
{
    if (!IsGfxDeviceActive())
        return nullptr;
    // Null for a device of another API, so callers leave out the engine's part instead of casting
    // wrongly.
    return dynamic_cast<GfxDeviceGLES*>(&GetGfxDevice());
}

void DestroyHandle(RenderSurfaceHandle& handle)
{
    DestroyWrappedRenderSurface(handle);
}

// Borrowed, not owned. It is compared with the current context to decide whether a GL call must go
// through the device.
eagl::Context* gEngineContext = nullptr;

// The device of the current context when it is the engine's, whose cached
// GL state the shell's calls must keep true.
GfxDeviceGLES* EngineDeviceOfCurrentContext()
{
    if (gEngineContext == nullptr || eagl::CurrentContext() != gEngineContext)
        return nullptr;
    return ActiveDeviceGLES();
}

// Blits ignore everything but the scissor test: it is off for the shell's.
class ScissorOffScope
{
public:
    // The state is read from GL and put back as found, so the device's cached scissor state still
    // holds afterwards.
    ScissorOffScope() : m_Was(glIsEnabled(GL_SCISSOR_TEST))
    {
        if (m_Was)
            glDisable(GL_SCISSOR_TEST);
    }
    ~ScissorOffScope()
    {
        if (m_Was)
            glEnable(GL_SCISSOR_TEST);
    }

private:
    GLboolean m_Was;
};

// The device's framebuffer state no longer knows what is bound.
void ForgetEngineBindings()
{
    // Does nothing in another context: bindings belong to a context, and the device's cache
    // describes the engine's only.
    if (GfxDeviceGLES* device = EngineDeviceOfCurrentContext())
        device->GetFramebufferState().InvalidateState();
}

// The draw then the read binding: the device binds both with the first.
void BindDrawAndRead(GLuint draw, GLuint read)
{
    BindEngineFramebuffer(GL_DRAW_FRAMEBUFFER, draw);
    BindEngineFramebuffer(GL_READ_FRAMEBUFFER, read);
}

// The pending screenshot, read from the resolved image of the surface.
void TakeScreenshotOf(DazazDisplaySurfaceGLES* surface)
{
    // Taken before the callback is made and captured by value, so the callback does not depend on
    // the surface pointer.
    const GLuint resolved = ResolvedFramebufferGLES(surface);
    CaptureQueuedScreenshot(int(surface->targetWidth), int(surface->targetHeight),
                            [resolved](unsigned char* rgba, int width, int height)
                            {
                                // In the engine's context the device reads the pixels itself;
                                // elsewhere the resolved framebuffer is bound and read directly.
                                if (GfxDeviceGLES* device = EngineDeviceOfCurrentContext())
                                    return device->CaptureScreenshot(0, 0, width, height, rgba);
                                BindEngineFramebuffer(GL_READ_FRAMEBUFFER, resolved);
                                // Rows are packed without padding, whatever alignment was set
                                // before: a 100 pixel row takes 400 bytes.
                                glPixelStorei(GL_PACK_ALIGNMENT, 1);
                                glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
                                return true;
                            });
}
} // namespace

void SetEngineRenderingContext(eagl::Context* context)
{
    gEngineContext = context;
}

eagl::Context* GetEngineRenderingContext()
{
    return gEngineContext;
}

void RegisterDisplayFramebuffer(RenderSurfaceHandle color, RenderSurfaceHandle depth, std::uint32_t framebuffer)
{
    // The layer's own framebuffer (0) is the device's back buffer, which the
    // device registers itself.
    GfxDeviceGLES* device = ActiveDeviceGLES();
    if (device == nullptr || color.object == nullptr || framebuffer == 0)
        return;
    GfxRenderTargetSetup setup;
    FramebufferStateGLES::InitRenderTargetSetup(setup, color.object, depth.object);
    // Framebuffer objects are not shared between contexts, so the name is registered together with
    // the context it belongs to. Later binds of this colour and depth pair can then find the
    // shell's framebuffer.
    device->GetFramebufferState().RegisterFramebuffer(setup, PerContextName{framebuffer, device->GetGL().GetContext()});
}

void BindEngineFramebuffer(std::uint32_t target, std::uint32_t framebuffer)
{
    GfxDeviceGLES* device = EngineDeviceOfCurrentContext();
    if (device == nullptr)
    {
        glBindFramebuffer(target, framebuffer);
        return;
    }
    GLWrapperGLES& gl = device->GetGL();
    const PerContextName handle{framebuffer, gl.GetContext()};
    // Without separate targets the device's one binding serves both.
    const bool separate = gl.GetEnumTables().GetFramebufferTarget(0) != GL_FRAMEBUFFER;
    // With separate targets, GL_FRAMEBUFFER passes both tests and sets the draw and the read
    // binding, as it does in GL; GL_DRAW_FRAMEBUFFER passes only the first and GL_READ_FRAMEBUFFER
    // only the second.
    if (target != GL_READ_FRAMEBUFFER || !separate)
        gl.BindFramebuffer(0, handle);
    if (separate && target != GL_DRAW_FRAMEBUFFER)
        gl.BindFramebuffer(1, handle);
}

std::uint32_t RenderingFramebufferGLES(const DazazDisplaySurfaceGLES* surface)
{
    // The first framebuffer of the chain that exists, as the engine draws at its start. With
    // multisampling and a scaled target this is the multisampled one; with neither it is the
    // system one, which is 0 when the layer is the screen.
    return surface->msaaFramebuffer     ? surface->msaaFramebuffer
           : surface->targetFramebuffer ? surface->targetFramebuffer
                                        : surface->systemFramebuffer;
}

std::uint32_t ResolvedFramebufferGLES(const DazazDisplaySurfaceGLES* surface)
{
    // The multisampled framebuffer is left out, because its pixels can't be read or sampled before
    // the resolve. Without a scaled target the resolve goes straight to the system framebuffer.
    return surface->targetFramebuffer ? surface->targetFramebuffer : surface->systemFramebuffer;
}

namespace
{
// The engine's depth format of the buffer the engine renders with: none,
// depth only (1) or depth with stencil (2).
int DisplayDepthFormatGLES(const DazazDisplaySurfaceGLES* surface)
{
    if (surface->noDepthAndStencil)
        return 0;
    // Tested before the renderbuffer: a layer surface has no depth renderbuffer of its own, so the
    // next test would report no depth for it.
    if (surface->systemIsLayer && RenderingFramebufferGLES(surface) == 0)
        return 2; // the layer's own depth and stencil
    if (surface->depthRenderbuffer == 0)
        return 0;
    return surface->depthPixelFormat == kDepth24Stencil8 ? 2 : 1;
}
} // namespace

void SetBackBufferFromSurface(DazazDisplaySurfaceGLES* surface)
{
    if (surface == nullptr)
        return;
    if (GfxDeviceGLES* device = ActiveDeviceGLES())
    {
        // The framebuffer names are handed over with the engine's context current. While that
        // context is null the scope switches nothing.
        CurrentContextScope scope(gEngineContext);
        device->SetDisplayFramebuffer(RenderingFramebufferGLES(surface), ResolvedFramebufferGLES(surface),
                                      int(surface->targetWidth), int(surface->targetHeight), surface->sampleCount,
                                      DisplayDepthFormatGLES(surface));
    }
    // Done without a GLES device too, so the screen size follows the surface either way. It is the
    // rendering size, not the screen's.
    SetCurrentScreenSize(SInt32(surface->targetWidth), SInt32(surface->targetHeight));
}

void AttachLayerStorage(eagl::Context* context, const DrawableLayer* layer)
{
    // A layer that has no size yet gets no storage; the next screen surface build tries again.
    if (context == nullptr || layer == nullptr || layer->width == 0 || layer->height == 0)
        return;
    // Storage of the right size is kept, so a rebuild that changes only the sample count, say,
    // does not allocate it again.
    if (context->SurfaceWidth() == int(layer->width) && context->SurfaceHeight() == int(layer->height))
        return;
    if (!context->RenderbufferStorage(int(layer->width), int(layer->height)))
        LogMessage("The display surface could not take the layer's size", 0, __FILE__, __LINE__, kLogModeError, 0);
}

DisplayCapsGLES& GetDisplayCapsGLES()
{
    static DisplayCapsGLES caps;
    return caps;
}

DisplaySurfaceGLESCounters& GetDisplaySurfaceGLESCounters()
{
    static DisplaySurfaceGLESCounters counters;
    return counters;
}

void InitRenderingGLES(std::int32_t api)
{
    if (api != apiOpenGLES2 && api != apiOpenGLES3)
        ShellInternalError("api == apiOpenGLES2 || api == apiOpenGLES3");
    DisplayCapsGLES& caps = GetDisplayCapsGLES();
    const bool es3 = api == apiOpenGLES3;
    // ES 3 has all three in its core. For ES 2 the extensions decide, and HasGLExtension answers
    // false without a current GL wrapper, so there this has to run once the wrapper exists.
    caps.discardSupported = es3 || HasGLExtension("GL_EXT_discard_framebuffer");
    caps.msaaSupported = es3 || HasGLExtension("GL_APPLE_framebuffer_multisample");
    caps.packedDepthStencilSupported = es3 || HasGLExtension("GL_OES_packed_depth_stencil");
}

bool HasGLExtension(const char* name)
{
    const GLWrapperGLES* gl = GetCurrentGLWrapper();
    return gl != nullptr && gl->HasExtension(name);
}

bool NotifyCurrentGLContext(eagl::Context* context)
{
    GfxDeviceGLES* device = ActiveDeviceGLES();
    // False here means that no GLES device was there to be told, which is normal before the device
    // is made.
    if (device == nullptr)
        return false;
    // The GL layer's identity of a context: its pointer, none as the marker
    // the layer refuses.
    const GLContextIdentity identity = context != nullptr ? reinterpret_cast<std::uintptr_t>(context) : kNoGLContext;
    return device->GetGL().SetCurrentContext(identity);
}

CurrentContextScope::CurrentContextScope(eagl::Context* wanted) : m_Old(eagl::CurrentContext()), m_New(wanted)
{
    // A null context, or one that is current already, makes the scope empty. That lets the
    // functions here nest scopes freely without needless switches.
    if (m_New != nullptr && m_New != m_Old)
    {
        eagl::SetCurrentContext(m_New);
        NotifyCurrentGLContext(m_New);
    }
}

// The cast is valid for GL surfaces only, so a Metal surface is sorted out by its api first and
// gives an empty scope, as a null surface does.
CurrentContextScope::CurrentContextScope(const DazazDisplaySurfaceBase* surface)
    : CurrentContextScope(surface != nullptr && surface->api != apiMetal
                              ? static_cast<const DazazDisplaySurfaceGLES*>(surface)->glContext
                              : nullptr)
{
}

CurrentContextScope::~CurrentContextScope()
{
    // The same test as in the constructor, so the old context comes back exactly when it was
    // replaced. If none was current before, none is afterwards. The device is told of both
    // switches, or its cache would describe the wrong context.
    if (m_New != nullptr && m_New != m_Old)
    {
        eagl::SetCurrentContext(m_Old);
        NotifyCurrentGLContext(m_Old);
    }
}

eagl::Context* CreateSharedContext(eagl::Context* share)
{
    if (share == nullptr)
        return eagl::CreateContext(eagl::kRenderingAPIOpenGLES3);
    // The new context takes the API of the one it shares with and joins its share group, so both
    // see the same textures and renderbuffers. Framebuffers stay with the context that made them.
    return eagl::CreateContext(share->API(), share->GetShareGroup());
}

bool HasScreenSurfaceGLES(const DazazDisplaySurfaceGLES* surface)
{
    // A system framebuffer of 0 is ambiguous: nothing built yet, or drawing into the layer. The
    // flag tells the two apart.
    return surface->systemFramebuffer != 0 || surface->systemIsLayer;
}

bool WantsLayerAsScreenGLES(const DazazDisplaySurfaceGLES* surface)
{
    // Drawing straight into the layer needs the engine's own context, since the layer belongs to
    // that context, and a frame that needs no further step. A 1920x1080 target on a 1920x1080
    // screen qualifies; a 1280x720 one has to be scaled, a multisampled one resolved, and a cached
    // one must stay in its texture.
    return surface->glContext != nullptr && surface->glContext == gEngineContext && surface->drawLayer != nullptr &&
           surface->targetWidth == surface->systemWidth && surface->targetHeight == surface->systemHeight &&
           !surface->useTextureCache && !Multisampled(surface);
}

void BuildScreenSurfaceGLES(DazazDisplaySurfaceGLES* surface)
{
    // Releasing first makes this usable for a rebuild: no old name is overwritten while its object
    // still lives.
    ReleaseScreenSurfaceGLES(surface);
    CurrentContextScope scope(surface->glContext);
    AttachLayerStorage(surface->glContext, surface->drawLayer);
    surface->colorPixelFormat = kRGBA8;
    if (WantsLayerAsScreenGLES(surface))
    {
        // No GL objects are made: the system framebuffer stays 0, and this flag gives that 0 its
        // meaning in the functions below.
        surface->systemIsLayer = true;
        return;
    }
    glGenRenderbuffers(1, &surface->systemColorRenderbuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, surface->systemColorRenderbuffer);
    // The layer's storage: the screen's size in pixels.
    const GLsizei width = surface->drawLayer ? GLsizei(surface->drawLayer->width) : GLsizei(surface->systemWidth);
    const GLsizei height = surface->drawLayer ? GLsizei(surface->drawLayer->height) : GLsizei(surface->systemHeight);
    // A side of 0 becomes 1, so the renderbuffer has storage and the framebuffer can be complete
    // even before the layer has a size.
    glRenderbufferStorage(GL_RENDERBUFFER, kRGBA8, width > 0 ? width : 1, height > 0 ? height : 1);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glGenFramebuffers(1, &surface->systemFramebuffer);
    BindEngineFramebuffer(GL_FRAMEBUFFER, surface->systemFramebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, surface->systemColorRenderbuffer);
    // The binds above changed what the device's framebuffer state believes is bound. Without this
    // it could skip a bind that the engine's next pass needs.
    ForgetEngineBindings();
    GetDisplaySurfaceGLESCounters().framebuffersMade++;
    GetDisplaySurfaceGLESCounters().renderbuffersMade++;
}

void ReleaseScreenSurfaceGLES(DazazDisplaySurfaceGLES* surface)
{
    CurrentContextScope scope(surface->glContext);
    // Unbound before the deletes, so that no deleted name stays a current binding.
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    BindEngineFramebuffer(GL_FRAMEBUFFER, 0);
    ForgetEngineBindings();
    if (surface->systemColorRenderbuffer != 0)
    {
        glDeleteRenderbuffers(1, &surface->systemColorRenderbuffer);
        surface->systemColorRenderbuffer = 0;
    }
    // The depth buffer hangs on the system framebuffer when nothing else renders.
    if (surface->targetFramebuffer == 0 && surface->msaaFramebuffer == 0 && surface->depthRenderbuffer != 0)
    {
        glDeleteRenderbuffers(1, &surface->depthRenderbuffer);
        surface->depthRenderbuffer = 0;
    }
    if (surface->systemFramebuffer != 0)
    {
        glDeleteFramebuffers(1, &surface->systemFramebuffer);
        surface->systemFramebuffer = 0;
    }
    surface->systemIsLayer = false;
}

void BuildRenderTargetGLES(DazazDisplaySurfaceGLES* surface)
{
    ReleaseRenderTargetGLES(surface);
    CurrentContextScope scope(surface->glContext);
    DisplaySurfaceGLESCounters& counters = GetDisplaySurfaceGLESCounters();
    // A separate colour texture is needed only when the sizes differ, such as 1280x720 on a
    // 1920x1080 screen, or when the frame has to live in a texture of the video cache. Otherwise
    // targetFramebuffer stays 0 and later steps take the system framebuffer.
    if (surface->targetWidth != surface->systemWidth || surface->targetHeight != surface->systemHeight ||
        surface->useTextureCache)
    {
        if (surface->useTextureCache)
            surface->videoTextureCache = NewVideoTextureCache();
        if (surface->videoTextureCache != nullptr)
        {
            surface->cacheTexture = MakeCacheBackedRenderTexture(surface->videoTextureCache.get(), surface->targetWidth,
                                                                 surface->targetHeight, surface->cachePixelBuffer);
            surface->targetColorTexture = GetGLTextureFromCVTextureCache(surface->cacheTexture.get());
        }
        // A name from the cache already has its storage. If the cache gave none, a texture is made
        // here and gets its storage from glTexImage2D below.
        const bool fromCache = surface->targetColorTexture != 0;
        if (!fromCache)
        {
            glGenTextures(1, &surface->targetColorTexture);
            counters.texturesMade++;
        }
        // The binding is put back after the set-up, because the device caches its texture bindings
        // and is not told of this one.
        GLint oldTexture = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &oldTexture);
        glBindTexture(GL_TEXTURE_2D, surface->targetColorTexture);
        // Only level 0 exists, so the default mipmapping filter would leave the texture
        // incomplete. Linear filtering also smooths the scaled copy, and ES 2 requires clamping
        // for sizes that are not powers of two.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        if (!fromCache)
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, GLsizei(surface->targetWidth), GLsizei(surface->targetHeight), 0,
                         GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glGenFramebuffers(1, &surface->targetFramebuffer);
        BindEngineFramebuffer(GL_FRAMEBUFFER, surface->targetFramebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, surface->targetColorTexture, 0);
        glBindTexture(GL_TEXTURE_2D, GLuint(oldTexture));
        counters.framebuffersMade++;
    }
    if (Multisampled(surface))
    {
        glGenRenderbuffers(1, &surface->msaaColorRenderbuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, surface->msaaColorRenderbuffer);
        glGenFramebuffers(1, &surface->msaaFramebuffer);
        BindEngineFramebuffer(GL_FRAMEBUFFER, surface->msaaFramebuffer);
        // The format is the one BuildScreenSurfaceGLES set, with RGBA8 standing in before that has
        // run. The size is the target's, so that the resolve can copy between equal rectangles.
        MultisampleStorage(surface->sampleCount, surface->colorPixelFormat ? surface->colorPixelFormat : kRGBA8,
                           GLsizei(surface->targetWidth), GLsizei(surface->targetHeight));
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                  surface->msaaColorRenderbuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        counters.framebuffersMade++;
        counters.renderbuffersMade++;
    }
    ForgetEngineBindings();
}

void ReleaseRenderTargetGLES(DazazDisplaySurfaceGLES* surface)
{
    CurrentContextScope scope(surface->glContext);
    // A texture from the video cache belongs to cacheTexture and goes when that is reset; only one
    // made here is deleted by name.
    if (surface->targetColorTexture != 0 && surface->cacheTexture == nullptr)
        glDeleteTextures(1, &surface->targetColorTexture);
    surface->targetColorTexture = 0;
    // Both bindings go back to 0 before the framebuffers are deleted.
    BindDrawAndRead(0, 0);
    ForgetEngineBindings();
    // The texture goes with the last reference to it, then its buffer and cache.
    surface->cacheTexture.reset();
    surface->cachePixelBuffer.reset();
    surface->videoTextureCache.reset();
    if (surface->targetFramebuffer != 0)
        glDeleteFramebuffers(1, &surface->targetFramebuffer);
    if (surface->msaaColorRenderbuffer != 0)
        glDeleteRenderbuffers(1, &surface->msaaColorRenderbuffer);
    if (surface->msaaFramebuffer != 0)
        glDeleteFramebuffers(1, &surface->msaaFramebuffer);
    // Zero means not there to every function that picks a framebuffer, so stale names must not
    // remain.
    surface->targetFramebuffer = surface->msaaColorRenderbuffer = surface->msaaFramebuffer = 0;
}

void ReleaseDepthBufferGLES(DazazDisplaySurfaceGLES* surface)
{
    CurrentContextScope scope(surface->glContext);
    if (surface->depthRenderbuffer != 0)
        glDeleteRenderbuffers(1, &surface->depthRenderbuffer);
    surface->depthRenderbuffer = 0;
}

void BuildDepthBufferGLES(DazazDisplaySurfaceGLES* surface)
{
    // Call this after the screen surface and the render target are built: the choice of
    // framebuffer, the size and the sample count all come from them.
    ReleaseDepthBufferGLES(surface);
    // The layer has its own depth and stencil.
    if (surface->noDepthAndStencil || (surface->systemIsLayer && RenderingFramebufferGLES(surface) == 0))
        return;
    CurrentContextScope scope(surface->glContext);
    // Without packed formats there is depth but no stencil, and DisplayDepthFormatGLES then
    // reports 1 instead of 2.
    const bool packed = GetDisplayCapsGLES().packedDepthStencilSupported;
    surface->depthPixelFormat = packed ? kDepth24Stencil8 : kDepthComponent24;
    glGenRenderbuffers(1, &surface->depthRenderbuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, surface->depthRenderbuffer);
    // The sample count has to match the colour buffer's, or the framebuffer is incomplete: with 4
    // samples of colour, depth has 4 as well.
    if (!Multisampled(surface))
        glRenderbufferStorage(GL_RENDERBUFFER, surface->depthPixelFormat, GLsizei(surface->targetWidth),
                              GLsizei(surface->targetHeight));
    else
        MultisampleStorage(surface->sampleCount, surface->depthPixelFormat, GLsizei(surface->targetWidth),
                           GLsizei(surface->targetHeight));
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    // Depth goes only to the framebuffer the engine draws into; the later ones in the chain just
    // receive copies.
    BindEngineFramebuffer(GL_FRAMEBUFFER, RenderingFramebufferGLES(surface));
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, surface->depthRenderbuffer);
    // The same packed renderbuffer serves as depth and as stencil, so one delete frees both.
    if (packed)
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, surface->depthRenderbuffer);
    ForgetEngineBindings();
    GetDisplaySurfaceGLESCounters().renderbuffersMade++;
}

void WrapEngineBuffersGLES(DazazDisplaySurfaceGLES* surface)
{
    GfxDeviceGLES* device = ActiveDeviceGLES();
    if (device == nullptr)
        return;
    SurfaceSizeDesc rendering, system;
    rendering.width = surface->targetWidth;
    rendering.height = surface->targetHeight;
    // Sample counts of 0 and 1 both mean single-sampled and are passed on as 1.
    rendering.samples = std::uint32_t(surface->sampleCount > 1 ? surface->sampleCount : 1);
    system.width = surface->systemWidth;
    system.height = surface->systemHeight;
    if (surface->systemIsLayer && RenderingFramebufferGLES(surface) == 0)
    {
        // The engine draws into the layer: its buffers are the device's back
        // buffer, which placeholders without GL objects stand for.
        surface->engineColorBuffer =
            CreatePlaceholderRenderSurface(*device, surface->engineColorBuffer, true, rendering);
        surface->engineDepthBuffer =
            CreatePlaceholderRenderSurface(*device, surface->engineDepthBuffer, false, rendering);
        // Wrappers left from an earlier set-up with more framebuffers are dropped; empty handles
        // are passed over.
        DestroyHandle(surface->systemColorBuffer);
        DestroyHandle(surface->systemDepthBuffer);
        DestroyHandle(surface->resolveTargetBuffer);
        return;
    }
    // The engine's colour buffer is what it draws into: the multisampled renderbuffer if there is
    // one, else the target texture, else the system renderbuffer. With 4 samples at 1280x720 on a
    // 1920x1080 screen, the engine gets the multisampled renderbuffer, the resolve target is the
    // 1280x720 texture and the system buffer is the 1920x1080 renderbuffer.
    GLuint colorTexture = 0, colorRenderbuffer = surface->systemColorRenderbuffer;
    if (surface->msaaFramebuffer != 0)
        colorRenderbuffer = surface->msaaColorRenderbuffer;
    else if (surface->targetFramebuffer != 0)
        colorTexture = surface->targetColorTexture, colorRenderbuffer = 0;
    surface->engineColorBuffer = WrapGLESRenderSurface(*device, surface->engineColorBuffer, true, colorTexture,
                                                       colorRenderbuffer, surface->colorPixelFormat, rendering);
    surface->engineDepthBuffer =
        surface->depthRenderbuffer != 0
            ? WrapGLESRenderSurface(*device, surface->engineDepthBuffer, false, 0, surface->depthRenderbuffer,
                                    surface->depthPixelFormat, rendering)
            : CreatePlaceholderRenderSurface(*device, surface->engineDepthBuffer, false, rendering);
    RegisterDisplayFramebuffer(surface->engineColorBuffer, surface->engineDepthBuffer,
                               RenderingFramebufferGLES(surface));
    // The screen needs wrappers of its own only when the engine draws elsewhere; otherwise the
    // engine buffers already stand for it.
    if (surface->msaaFramebuffer != 0 || surface->targetFramebuffer != 0)
    {
        surface->systemColorBuffer =
            WrapGLESRenderSurface(*device, surface->systemColorBuffer, true, 0, surface->systemColorRenderbuffer,
                                  surface->colorPixelFormat, system);
        surface->systemDepthBuffer = CreatePlaceholderRenderSurface(*device, surface->systemDepthBuffer, false, system);
        RegisterDisplayFramebuffer(surface->systemColorBuffer, surface->systemDepthBuffer, surface->systemFramebuffer);
    }
    else
    {
        DestroyHandle(surface->systemColorBuffer);
        DestroyHandle(surface->systemDepthBuffer);
    }
    // Needed only when a frame is both resolved and scaled. With a target alone, the engine's
    // colour buffer is that texture; with multisampling alone, the resolve ends in the system
    // framebuffer.
    if (surface->msaaFramebuffer != 0 && surface->targetFramebuffer != 0)
        surface->resolveTargetBuffer =
            WrapGLESRenderSurface(*device, surface->resolveTargetBuffer, true, surface->targetColorTexture, 0,
                                  surface->colorPixelFormat, rendering);
    else
        DestroyHandle(surface->resolveTargetBuffer);
}

void ReleaseEngineBuffersGLES(DazazDisplaySurfaceGLES* surface)
{
    // An empty handle is skipped and a destroyed one is emptied, so calling this twice does no
    // harm. The GL objects themselves stay until the release functions above.
    DestroyHandle(surface->engineColorBuffer);
    DestroyHandle(surface->systemColorBuffer);
    DestroyHandle(surface->engineDepthBuffer);
    DestroyHandle(surface->systemDepthBuffer);
    DestroyHandle(surface->resolveTargetBuffer);
}

void PreparePresentGLES(DazazDisplaySurfaceGLES* surface)
{
    // The order matters: resolve, screenshot, the delegate's call, scaled copy, discard. Each step
    // reads what the one before it left, and the discard makes contents undefined, so it comes
    // last.
    const DisplayCapsGLES& caps = GetDisplayCapsGLES();
    DisplaySurfaceGLESCounters& counters = GetDisplaySurfaceGLESCounters();
    const GLuint resolved = ResolvedFramebufferGLES(surface);
    {
        CurrentContextScope scope(surface->glContext);
        ScissorOffScope noScissor;
        if (Multisampled(surface) && surface->msaaFramebuffer != 0)
        {
            BindDrawAndRead(resolved, surface->msaaFramebuffer);
            // Depth and stencil are not needed past this point, so they are dropped before the
            // blit. The colour has to stay, as the blit reads it.
            if (ContextIsES3(surface) || caps.discardSupported)
                Discard(GL_READ_FRAMEBUFFER, {GL_DEPTH_ATTACHMENT, GL_STENCIL_ATTACHMENT});
            const GLint w = GLint(surface->targetWidth), h = GLint(surface->targetHeight);
            // A resolve needs equal source and target rectangles, so it works at the rendering
            // size; any scaling waits for the copy below.
            glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
            counters.resolves++;
        }
        ForgetEngineBindings();
        // Taken after the resolve, when single-sampled pixels exist, and before the scaled copy,
        // so the image has the rendering size.
        if (surface->captureScreenshots && ScreenshotQueue::HasPending())
            TakeScreenshotOf(surface);
    }
    // Called outside the scope, so the delegate runs in the caller's context.
    if (RenderPluginDelegate* delegate = GetRenderPluginDelegate())
        if (delegate->onFrameResolved)
            delegate->onFrameResolved();
    // Without a target texture the frame is already in the system framebuffer or the layer, and
    // there is nothing to copy.
    if (surface->targetColorTexture != 0)
    {
        // The scaled copy of the rendering target onto the screen: the
        // engine draws it where it renders, else a framebuffer blit.
        if (surface->systemFramebuffer == 0)
            ShellInternalError("surface->systemColorBuffer != 0 && surface->systemDepthBuffer != 0");
        if (gEngineContext != nullptr && ActiveDeviceGLES() != nullptr && surface->systemColorBuffer.object != nullptr)
        {
            CurrentContextScope scope(gEngineContext);
            if (surface->systemDepthBuffer.object == nullptr)
                ShellInternalError("surface->systemColorBuffer != 0 && surface->systemDepthBuffer != 0");
            // The copy samples a texture, which a multisampled renderbuffer doesn't have, so the
            // resolved texture is used where there is one.
            const RenderSurfaceHandle source =
                surface->resolveTargetBuffer.object ? surface->resolveTargetBuffer : surface->engineColorBuffer;
            CopyTargetToScreen(source, surface->systemColorBuffer, surface->systemDepthBuffer);
        }
        else
        {
            CurrentContextScope scope(surface->glContext);
            ScissorOffScope noScissor;
            BindDrawAndRead(surface->systemFramebuffer, surface->targetFramebuffer);
            // Linear filtering because the sizes can differ: 1280x720 is stretched to 1920x1080
            // here.
            glBlitFramebuffer(0, 0, GLint(surface->targetWidth), GLint(surface->targetHeight), 0, 0,
                              GLint(surface->systemWidth), GLint(surface->systemHeight), GL_COLOR_BUFFER_BIT,
                              GL_LINEAR);
            ForgetEngineBindings();
        }
        counters.scaledCopies++;
    }
    // The layer's depth is discarded with the device's own frame end.
    if (caps.discardSupported && !surface->systemIsLayer)
    {
        CurrentContextScope scope(surface->glContext);
        // Colour may go too for these two, since the frame has been copied onwards. The system
        // framebuffer below loses only depth and stencil: PresentScreenGLES still reads its
        // colour.
        if (surface->msaaFramebuffer != 0)
        {
            BindEngineFramebuffer(GL_READ_FRAMEBUFFER, surface->msaaFramebuffer);
            Discard(GL_READ_FRAMEBUFFER, {GL_COLOR_ATTACHMENT0, GL_DEPTH_ATTACHMENT, GL_STENCIL_ATTACHMENT});
        }
        if (surface->targetFramebuffer != 0)
        {
            BindEngineFramebuffer(GL_FRAMEBUFFER, surface->targetFramebuffer);
            Discard(GL_FRAMEBUFFER, {GL_COLOR_ATTACHMENT0, GL_DEPTH_ATTACHMENT, GL_STENCIL_ATTACHMENT});
        }
        BindEngineFramebuffer(GL_FRAMEBUFFER, surface->systemFramebuffer);
        Discard(GL_FRAMEBUFFER, {GL_DEPTH_ATTACHMENT, GL_STENCIL_ATTACHMENT});
        ForgetEngineBindings();
    }
}

void PresentScreenGLES(DazazDisplaySurfaceGLES* surface)
{
    // Run after PreparePresentGLES, which brings the frame into the system framebuffer. A surface
    // that is not built yet is passed over.
    if (surface->glContext == nullptr || !HasScreenSurfaceGLES(surface))
        return;
    CurrentContextScope scope(surface->glContext);
    eagl::Context& context = *surface->glContext;
    if (surface->systemIsLayer)
    {
        // The frame is in the layer already.
        context.PresentRenderbuffer();
        ForgetEngineBindings();
        return;
    }
    // A context without storage has nothing to show the frame on, so the frame is dropped.
    if (context.SurfaceWidth() > 0 && context.SurfaceHeight() > 0)
    {
        {
            ScissorOffScope noScissor;
            // Framebuffer 0 is the context's own surface, the one that is presented.
            BindDrawAndRead(0, surface->systemFramebuffer);
            glBlitFramebuffer(0, 0, GLint(surface->systemWidth), GLint(surface->systemHeight), 0, 0,
                              context.SurfaceWidth(), context.SurfaceHeight(), GL_COLOR_BUFFER_BIT, GL_NEAREST);
        }
        context.PresentRenderbuffer();
        // The system framebuffer is bound again, so that framebuffer 0 isn't left as the current
        // target after the present.
        BindEngineFramebuffer(GL_FRAMEBUFFER, surface->systemFramebuffer);
        ForgetEngineBindings();
    }
}
