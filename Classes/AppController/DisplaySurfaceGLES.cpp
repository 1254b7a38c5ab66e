#include "Classes/AppController/DisplaySurfaceGLES.h"

#include <GLES3/gl3.h>

#include <cstring>
#include <initializer_list>

#include "Classes/AppController/DazazAppController.h"
#include "Classes/AppController/DisplayRenderSurfaces.h"
#include "Classes/AppController/RenderPluginDelegate.h"
#include "Classes/AppController/VideoTextureCache.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/RenderSurfaceGLES.h"
#include "platform/gles/EAGLContext.h"

namespace
{
const GLenum kRGBA8 = 0x8058;
const GLenum kDepth24Stencil8 = 0x88F0;
const GLenum kDepthComponent24 = 0x81A6;

bool ContextIsES3(const DazazDisplaySurfaceGLES* surface)
{
    return surface->glContext == nullptr || surface->glContext->API() == eagl::kRenderingAPIOpenGLES3;
}

bool HasExtension(const char* name)
{
    const char* all = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    if (all == nullptr)
        return false;
    const std::size_t length = std::strlen(name);
    for (const char* p = std::strstr(all, name); p != nullptr; p = std::strstr(p + 1, name))
        if ((p == all || p[-1] == ' ') && (p[length] == 0 || p[length] == ' '))
            return true;
    return false;
}

bool Multisampled(const DazazDisplaySurfaceGLES* surface)
{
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
    return dynamic_cast<GfxDeviceGLES*>(&GetGfxDevice());
}

void DestroyHandle(RenderSurfaceHandle& handle)
{
    DestroyWrappedRenderSurface(handle);
}
} // namespace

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
    caps.discardSupported = es3 || HasExtension("GL_EXT_discard_framebuffer");
    caps.msaaSupported = es3 || HasExtension("GL_APPLE_framebuffer_multisample");
    caps.packedDepthStencilSupported = es3 || HasExtension("GL_OES_packed_depth_stencil");
}

CurrentContextScope::CurrentContextScope(eagl::Context* wanted) : m_Old(eagl::CurrentContext()), m_New(wanted)
{
    if (m_New != nullptr && m_New != m_Old)
        eagl::SetCurrentContext(m_New);
}

CurrentContextScope::CurrentContextScope(const DazazDisplaySurfaceBase* surface)
    : CurrentContextScope(surface != nullptr && surface->api != apiMetal
                              ? static_cast<const DazazDisplaySurfaceGLES*>(surface)->glContext
                              : nullptr)
{
}

CurrentContextScope::~CurrentContextScope()
{
    if (m_New != nullptr && m_New != m_Old)
        eagl::SetCurrentContext(m_Old);
}

eagl::Context* CreateSharedContext(eagl::Context* share)
{
    if (share == nullptr)
        return eagl::CreateContext(eagl::kRenderingAPIOpenGLES3);
    return eagl::CreateContext(share->API(), share->GetShareGroup());
}

void BuildScreenSurfaceGLES(DazazDisplaySurfaceGLES* surface)
{
    ReleaseScreenSurfaceGLES(surface);
    CurrentContextScope scope(surface->glContext);
    surface->colorPixelFormat = kRGBA8;
    glGenRenderbuffers(1, &surface->systemColorRenderbuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, surface->systemColorRenderbuffer);
    // The layer's storage: the screen's size in pixels.
    const GLsizei width = surface->drawLayer ? GLsizei(surface->drawLayer->width) : GLsizei(surface->systemWidth);
    const GLsizei height = surface->drawLayer ? GLsizei(surface->drawLayer->height) : GLsizei(surface->systemHeight);
    glRenderbufferStorage(GL_RENDERBUFFER, kRGBA8, width > 0 ? width : 1, height > 0 ? height : 1);
    glGenFramebuffers(1, &surface->systemFramebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, surface->systemFramebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, surface->systemColorRenderbuffer);
    GetDisplaySurfaceGLESCounters().framebuffersMade++;
    GetDisplaySurfaceGLESCounters().renderbuffersMade++;
}

void ReleaseScreenSurfaceGLES(DazazDisplaySurfaceGLES* surface)
{
    CurrentContextScope scope(surface->glContext);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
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
}

void BuildRenderTargetGLES(DazazDisplaySurfaceGLES* surface)
{
    ReleaseRenderTargetGLES(surface);
    CurrentContextScope scope(surface->glContext);
    DisplaySurfaceGLESCounters& counters = GetDisplaySurfaceGLESCounters();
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
        const bool fromCache = surface->targetColorTexture != 0;
        if (!fromCache)
        {
            glGenTextures(1, &surface->targetColorTexture);
            counters.texturesMade++;
        }
        GLint oldTexture = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &oldTexture);
        glBindTexture(GL_TEXTURE_2D, surface->targetColorTexture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        if (!fromCache)
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, GLsizei(surface->targetWidth), GLsizei(surface->targetHeight), 0,
                         GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glGenFramebuffers(1, &surface->targetFramebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, surface->targetFramebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, surface->targetColorTexture, 0);
        glBindTexture(GL_TEXTURE_2D, GLuint(oldTexture));
        counters.framebuffersMade++;
    }
    if (Multisampled(surface))
    {
        glGenRenderbuffers(1, &surface->msaaColorRenderbuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, surface->msaaColorRenderbuffer);
        glGenFramebuffers(1, &surface->msaaFramebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, surface->msaaFramebuffer);
        MultisampleStorage(surface->sampleCount, surface->colorPixelFormat ? surface->colorPixelFormat : kRGBA8,
                           GLsizei(surface->targetWidth), GLsizei(surface->targetHeight));
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                  surface->msaaColorRenderbuffer);
        counters.framebuffersMade++;
        counters.renderbuffersMade++;
    }
}

void ReleaseRenderTargetGLES(DazazDisplaySurfaceGLES* surface)
{
    CurrentContextScope scope(surface->glContext);
    if (surface->targetColorTexture != 0 && surface->cacheTexture == nullptr)
        glDeleteTextures(1, &surface->targetColorTexture);
    surface->targetColorTexture = 0;
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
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
    ReleaseDepthBufferGLES(surface);
    if (surface->noDepthAndStencil)
        return;
    CurrentContextScope scope(surface->glContext);
    const bool packed = GetDisplayCapsGLES().packedDepthStencilSupported;
    surface->depthPixelFormat = packed ? kDepth24Stencil8 : kDepthComponent24;
    glGenRenderbuffers(1, &surface->depthRenderbuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, surface->depthRenderbuffer);
    if (!Multisampled(surface))
        glRenderbufferStorage(GL_RENDERBUFFER, surface->depthPixelFormat, GLsizei(surface->targetWidth),
                              GLsizei(surface->targetHeight));
    else
        MultisampleStorage(surface->sampleCount, surface->depthPixelFormat, GLsizei(surface->targetWidth),
                           GLsizei(surface->targetHeight));
    const GLuint renders = surface->msaaFramebuffer     ? surface->msaaFramebuffer
                           : surface->targetFramebuffer ? surface->targetFramebuffer
                                                        : surface->systemFramebuffer;
    glBindFramebuffer(GL_FRAMEBUFFER, renders);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, surface->depthRenderbuffer);
    if (packed)
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, surface->depthRenderbuffer);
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
    rendering.samples = std::uint32_t(surface->sampleCount > 1 ? surface->sampleCount : 1);
    system.width = surface->systemWidth;
    system.height = surface->systemHeight;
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
    if (surface->msaaFramebuffer != 0 || surface->targetFramebuffer != 0)
    {
        surface->systemColorBuffer =
            WrapGLESRenderSurface(*device, surface->systemColorBuffer, true, 0, surface->systemColorRenderbuffer,
                                  surface->colorPixelFormat, system);
        surface->systemDepthBuffer = CreatePlaceholderRenderSurface(*device, surface->systemDepthBuffer, false, system);
    }
    else
    {
        DestroyHandle(surface->systemColorBuffer);
        DestroyHandle(surface->systemDepthBuffer);
    }
    if (surface->msaaFramebuffer != 0 && surface->targetFramebuffer != 0)
        surface->resolveTargetBuffer =
            WrapGLESRenderSurface(*device, surface->resolveTargetBuffer, true, surface->targetColorTexture, 0,
                                  surface->colorPixelFormat, rendering);
    else
        DestroyHandle(surface->resolveTargetBuffer);
}

void ReleaseEngineBuffersGLES(DazazDisplaySurfaceGLES* surface)
{
    DestroyHandle(surface->engineColorBuffer);
    DestroyHandle(surface->systemColorBuffer);
    DestroyHandle(surface->engineDepthBuffer);
    DestroyHandle(surface->systemDepthBuffer);
    DestroyHandle(surface->resolveTargetBuffer);
}

void PreparePresentGLES(DazazDisplaySurfaceGLES* surface)
{
    const DisplayCapsGLES& caps = GetDisplayCapsGLES();
    DisplaySurfaceGLESCounters& counters = GetDisplaySurfaceGLESCounters();
    CurrentContextScope scope(surface->glContext);
    const GLuint resolved = surface->targetFramebuffer ? surface->targetFramebuffer : surface->systemFramebuffer;
    if (Multisampled(surface) && surface->msaaFramebuffer != 0)
    {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, surface->msaaFramebuffer);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolved);
        if (ContextIsES3(surface) || caps.discardSupported)
            Discard(GL_READ_FRAMEBUFFER, {GL_DEPTH_ATTACHMENT, GL_STENCIL_ATTACHMENT});
        const GLint w = GLint(surface->targetWidth), h = GLint(surface->targetHeight);
        glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        counters.resolves++;
    }
    if (RenderPluginDelegate* delegate = GetRenderPluginDelegate())
        if (delegate->onFrameResolved)
            delegate->onFrameResolved();
    if (surface->targetColorTexture != 0)
    {
        // The scaled copy of the rendering target onto the screen.
        if (surface->systemFramebuffer == 0)
            ShellInternalError("surface->systemColorBuffer != 0 && surface->systemDepthBuffer != 0");
        glBindFramebuffer(GL_READ_FRAMEBUFFER, surface->targetFramebuffer);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, surface->systemFramebuffer);
        glBlitFramebuffer(0, 0, GLint(surface->targetWidth), GLint(surface->targetHeight), 0, 0,
                          GLint(surface->systemWidth), GLint(surface->systemHeight), GL_COLOR_BUFFER_BIT, GL_LINEAR);
        counters.scaledCopies++;
    }
    if (caps.discardSupported)
    {
        if (surface->msaaFramebuffer != 0)
        {
            glBindFramebuffer(GL_READ_FRAMEBUFFER, surface->msaaFramebuffer);
            Discard(GL_READ_FRAMEBUFFER, {GL_COLOR_ATTACHMENT0, GL_DEPTH_ATTACHMENT, GL_STENCIL_ATTACHMENT});
        }
        if (surface->targetFramebuffer != 0)
        {
            glBindFramebuffer(GL_FRAMEBUFFER, surface->targetFramebuffer);
            Discard(GL_FRAMEBUFFER, {GL_COLOR_ATTACHMENT0, GL_DEPTH_ATTACHMENT, GL_STENCIL_ATTACHMENT});
        }
        glBindFramebuffer(GL_FRAMEBUFFER, surface->systemFramebuffer);
        Discard(GL_FRAMEBUFFER, {GL_DEPTH_ATTACHMENT, GL_STENCIL_ATTACHMENT});
    }
}

void PresentScreenGLES(DazazDisplaySurfaceGLES* surface)
{
    if (surface->glContext == nullptr || surface->systemColorRenderbuffer == 0)
        return;
    CurrentContextScope scope(surface->glContext);
    eagl::Context& context = *surface->glContext;
    if (context.SurfaceWidth() > 0 && context.SurfaceHeight() > 0)
    {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, surface->systemFramebuffer);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, GLint(surface->systemWidth), GLint(surface->systemHeight), 0, 0, context.SurfaceWidth(),
                          context.SurfaceHeight(), GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, surface->systemFramebuffer);
        context.PresentRenderbuffer();
    }
}
