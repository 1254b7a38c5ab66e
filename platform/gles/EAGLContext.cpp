#include "platform/gles/EAGLContext.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES3/gl3.h>
#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

#include "platform/BackgroundStart.h"

namespace eagl
{
struct ShareGroup
{
    EGLContext root = EGL_NO_CONTEXT;
    int members = 0;
};

namespace
{
EGLDisplay gDisplay = EGL_NO_DISPLAY;
EGLConfig gConfig = nullptr;
bool gDisplayReady = false;
std::once_flag gDisplayOnce;
thread_local Context* tCurrent = nullptr;

void OpenDisplay()
{
    // The GL library is loaded globally so that entry points can be found by
    // name in the process, whatever the executable itself links.
    dlopen("libGLESv2.so.2", RTLD_NOW | RTLD_GLOBAL);

    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (getPlatformDisplay)
        gDisplay = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (gDisplay == EGL_NO_DISPLAY)
    {
        std::fprintf(stderr, "eagl: no surfaceless EGL display\n");
        return;
    }
    EGLint major = 0, minor = 0;
    if (!eglInitialize(gDisplay, &major, &minor) || !eglBindAPI(EGL_OPENGL_ES_API))
    {
        std::fprintf(stderr, "eagl: eglInitialize failed (0x%x)\n", eglGetError());
        return;
    }
    const EGLint attributes[] = {EGL_SURFACE_TYPE,
                                 EGL_PBUFFER_BIT,
                                 EGL_RENDERABLE_TYPE,
                                 EGL_OPENGL_ES3_BIT,
                                 EGL_RED_SIZE,
                                 8,
                                 EGL_GREEN_SIZE,
                                 8,
                                 EGL_BLUE_SIZE,
                                 8,
                                 EGL_ALPHA_SIZE,
                                 8,
                                 EGL_DEPTH_SIZE,
                                 24,
                                 EGL_STENCIL_SIZE,
                                 8,
                                 EGL_NONE};
    EGLint count = 0;
    if (!eglChooseConfig(gDisplay, attributes, &gConfig, 1, &count) || count < 1)
    {
        std::fprintf(stderr, "eagl: no RGBA8/D24S8 pbuffer config\n");
        return;
    }
    gDisplayReady = true;
}
int gMaxSurfaceWidth = 0;
int gMaxSurfaceHeight = 0;
std::once_flag gLimitsOnce;
// The GL limits need a current context. The one made for the query is kept
// and handed to the first CreateContext that can use it, so that start-up
// makes no context only to throw it away.
std::mutex gSpareMutex;
EGLContext gSpareContext = EGL_NO_CONTEXT;
const EGLint kSpareMajorVersion = 3;

void QueryLimits()
{
    EGLint width = 0;
    EGLint height = 0;
    eglGetConfigAttrib(gDisplay, gConfig, EGL_MAX_PBUFFER_WIDTH, &width);
    eglGetConfigAttrib(gDisplay, gConfig, EGL_MAX_PBUFFER_HEIGHT, &height);
    const EGLint contextAttributes[] = {EGL_CONTEXT_MAJOR_VERSION, kSpareMajorVersion, EGL_CONTEXT_MINOR_VERSION, 0,
                                        EGL_NONE};
    EGLContext context = eglCreateContext(gDisplay, gConfig, EGL_NO_CONTEXT, contextAttributes);
    // Made current without a surface where the driver allows it: a context
    // first made current on a surface takes that surface's size as its
    // viewport, and the kept one must take its display surface's.
    const char* extensions = eglQueryString(gDisplay, EGL_EXTENSIONS);
    const bool surfaceless = extensions != nullptr && std::strstr(extensions, "EGL_KHR_surfaceless_context") != nullptr;
    EGLSurface surface = EGL_NO_SURFACE;
    if (!surfaceless)
    {
        const EGLint surfaceAttributes[] = {EGL_WIDTH, 1, EGL_HEIGHT, 1, EGL_NONE};
        surface = eglCreatePbufferSurface(gDisplay, gConfig, surfaceAttributes);
    }
    const EGLContext previousContext = eglGetCurrentContext();
    const EGLSurface previousDraw = eglGetCurrentSurface(EGL_DRAW);
    const EGLSurface previousRead = eglGetCurrentSurface(EGL_READ);
    bool queried = false;
    if (context != EGL_NO_CONTEXT && (surfaceless || surface != EGL_NO_SURFACE) &&
        eglMakeCurrent(gDisplay, surface, surface, context))
    {
        GLint renderbuffer = 0;
        GLint viewport[2] = {0, 0};
        glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &renderbuffer);
        glGetIntegerv(GL_MAX_VIEWPORT_DIMS, viewport);
        for (EGLint* limit : {&width, &height})
        {
            if (renderbuffer > 0 && (*limit <= 0 || *limit > renderbuffer))
                *limit = renderbuffer;
        }
        if (viewport[0] > 0 && (width <= 0 || width > viewport[0]))
            width = viewport[0];
        if (viewport[1] > 0 && (height <= 0 || height > viewport[1]))
            height = viewport[1];
        eglMakeCurrent(gDisplay, previousDraw, previousRead, previousContext);
        queried = true;
    }
    if (queried && surfaceless)
    {
        std::lock_guard<std::mutex> lock(gSpareMutex);
        gSpareContext = context;
    }
    else
    {
        if (surface != EGL_NO_SURFACE)
            eglDestroySurface(gDisplay, surface);
        if (context != EGL_NO_CONTEXT)
            eglDestroyContext(gDisplay, context);
    }
    gMaxSurfaceWidth = width > 0 ? width : 0;
    gMaxSurfaceHeight = height > 0 ? height : 0;
}

// The limits query's context when it fits a new context outside any share
// group; null otherwise. Taken once. It fits either API version: the driver
// answers an ES 2 request with the same 3.x context as an ES 3 one.
EGLContext TakeSpareContext(bool shared)
{
    std::call_once(gLimitsOnce, QueryLimits);
    std::lock_guard<std::mutex> lock(gSpareMutex);
    if (gSpareContext == EGL_NO_CONTEXT || shared)
        return EGL_NO_CONTEXT;
    const EGLContext spare = gSpareContext;
    gSpareContext = EGL_NO_CONTEXT;
    return spare;
}
} // namespace

namespace
{
// The display's start on a helper thread.
BackgroundStart& GetDisplayStart()
{
    static BackgroundStart start;
    return start;
}

void JoinDisplayStart()
{
    GetDisplayStart().Wait();
}

bool MaxSurfaceSizeOfDisplay(int& width, int& height)
{
    width = 0;
    height = 0;
    std::call_once(gDisplayOnce, OpenDisplay);
    if (!gDisplayReady)
        return false;
    std::call_once(gLimitsOnce, QueryLimits);
    width = gMaxSurfaceWidth;
    height = gMaxSurfaceHeight;
    return true;
}
} // namespace

bool MaxSurfaceSize(int& width, int& height)
{
    JoinDisplayStart();
    return MaxSurfaceSizeOfDisplay(width, height);
}

bool InitializeDisplay()
{
    JoinDisplayStart();
    std::call_once(gDisplayOnce, OpenDisplay);
    return gDisplayReady;
}

void WaitForDisplayStart()
{
    JoinDisplayStart();
}

void StartDisplayInBackground()
{
    GetDisplayStart().Start(
        []
        {
            int width = 0;
            int height = 0;
            MaxSurfaceSizeOfDisplay(width, height);
        });
}

Context* CreateContext(RenderingAPI api, ShareGroup* share)
{
    if (!InitializeDisplay())
        return nullptr;
    // ES 3.0 semantics are asked for either way: Mesa answers an ES 2 request
    // with a 3.x context too.
    const EGLint majorVersion = api == kRenderingAPIOpenGLES2 ? 2 : 3;
    const EGLint attributes[] = {EGL_CONTEXT_MAJOR_VERSION, majorVersion, EGL_CONTEXT_MINOR_VERSION, 0, EGL_NONE};
    EGLContext native = TakeSpareContext(share != nullptr);
    if (native == EGL_NO_CONTEXT)
    {
        native = eglCreateContext(gDisplay, gConfig, share ? share->root : EGL_NO_CONTEXT, attributes);
    }
    if (native == EGL_NO_CONTEXT)
        return nullptr;
    Context* context = new Context();
    context->m_API = api;
    context->m_Native = native;
    if (share)
        context->m_ShareGroup = share;
    else
    {
        context->m_ShareGroup = new ShareGroup();
        context->m_ShareGroup->root = native;
    }
    context->m_ShareGroup->members++;
    if (!context->RenderbufferStorage(16, 16))
    {
        DestroyContext(context);
        return nullptr;
    }
    return context;
}

void DestroyContext(Context* context)
{
    if (!context)
        return;
    if (tCurrent == context)
    {
        // Fences of a context not current go with its share group.
        for (void* fence : context->m_PresentFences)
            glDeleteSync(static_cast<GLsync>(fence));
        SetCurrentContext(nullptr);
    }
    if (context->m_Surface)
        eglDestroySurface(gDisplay, context->m_Surface);
    eglDestroyContext(gDisplay, context->m_Native);
    if (--context->m_ShareGroup->members == 0)
        delete context->m_ShareGroup;
    delete context;
}

bool SetCurrentContext(Context* context)
{
    if (!InitializeDisplay())
        return false;
    bool ok = context ? eglMakeCurrent(gDisplay, context->m_Surface, context->m_Surface, context->m_Native)
                      : eglMakeCurrent(gDisplay, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (ok)
        tCurrent = context;
    return ok;
}

Context* CurrentContext()
{
    // Someone may have cleared the context behind our back.
    if (tCurrent && eglGetCurrentContext() != tCurrent->NativeContext())
        tCurrent = nullptr;
    return tCurrent;
}

bool Context::RenderbufferStorage(int width, int height)
{
    if (width < 1 || height < 1)
        return false;
    // The driver accepts larger pbuffers but fails on them later, inside a
    // frame.
    int maxWidth = 0;
    int maxHeight = 0;
    if (!MaxSurfaceSize(maxWidth, maxHeight) || (maxWidth > 0 && width > maxWidth) ||
        (maxHeight > 0 && height > maxHeight))
        return false;
    const EGLint attributes[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
    EGLSurface surface = eglCreatePbufferSurface(gDisplay, gConfig, attributes);
    if (surface == EGL_NO_SURFACE)
        return false;
    EGLSurface old = m_Surface;
    m_Surface = surface;
    m_Width = width;
    m_Height = height;
    if (tCurrent == this)
        eglMakeCurrent(gDisplay, surface, surface, m_Native);
    if (old)
        eglDestroySurface(gDisplay, old);
    return true;
}

bool Context::PresentRenderbuffer()
{
    if (CurrentContext() != this)
        return false;
    if (m_FrameSink && m_FrameFilter && !m_FrameFilter(m_FrameSinkData))
    {
        // A frame that is not read back gives the read-back buffer (a screen of
        // pixels) back: between frames written every so often it is not used.
        std::vector<std::uint8_t>().swap(m_FramePixels);
        m_FrameSink(nullptr, m_Width, m_Height, m_FrameSinkData);
    }
    else if (m_FrameSink)
    {
        m_FramePixels.resize(static_cast<size_t>(m_Width) * m_Height * 4);
        GLint readFramebuffer = 0;
        glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readFramebuffer);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, m_Width, m_Height, GL_RGBA, GL_UNSIGNED_BYTE, m_FramePixels.data());
        glBindFramebuffer(GL_READ_FRAMEBUFFER, readFramebuffer);
        m_FrameSink(m_FramePixels.data(), m_Width, m_Height, m_FrameSinkData);
    }
    eglSwapBuffers(gDisplay, m_Surface); // no-op on a pbuffer, kept for the frame boundary
    ++m_PresentedFrames;
    if (GLsync fence = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0))
        m_PresentFences.push_back(fence);
    glFlush();
    while (m_PresentFences.size() > kFramesInFlight)
    {
        GLsync oldest = static_cast<GLsync>(m_PresentFences.front());
        glClientWaitSync(oldest, GL_SYNC_FLUSH_COMMANDS_BIT, GL_TIMEOUT_IGNORED);
        glDeleteSync(oldest);
        m_PresentFences.erase(m_PresentFences.begin());
    }
    return true;
}

void* GetProcAddress(const char* name, bool extensionAdvertised)
{
    static void* process = dlopen(nullptr, RTLD_LAZY | RTLD_LOCAL);
    if (void* found = process ? dlsym(process, name) : nullptr)
        return found;
    if (!extensionAdvertised)
        return nullptr;
    return reinterpret_cast<void*>(eglGetProcAddress(name));
}
} // namespace eagl
