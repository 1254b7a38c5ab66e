#pragma once

#include <cstdint>
#include <memory>

#include "Classes/AppController/FrameDriver.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

namespace eagl
{
class Context;
}
namespace cv
{
class TextureCache;
class CacheTexture;
class PixelBuffer;
} // namespace cv

// What a display surface is (re)built with; values 0 or less for the size
// mean the screen's own.
struct RenderingSurfaceParams
{
    std::int32_t sampleCount = 0;
    std::int32_t requestedWidth = -1;
    std::int32_t requestedHeight = -1;
    std::int32_t sRGBEnabled = 0;
    std::int32_t noDepthAndStencil = 0;
    std::int32_t useTextureCache = 0;
};

// The common head of every display surface record.
struct DazazDisplaySurfaceBase
{
    RenderSurfaceHandle engineColorBuffer, engineDepthBuffer;
    RenderSurfaceHandle systemColorBuffer, systemDepthBuffer;
    std::shared_ptr<cv::TextureCache> videoTextureCache;
    std::shared_ptr<cv::CacheTexture> cacheTexture;
    std::shared_ptr<cv::PixelBuffer> cachePixelBuffer;
    std::uint32_t targetWidth = 0, targetHeight = 0;
    std::uint32_t systemWidth = 0, systemHeight = 0;
    std::int32_t sampleCount = 0;
    std::int32_t useTextureCache = 0;
    std::int32_t sRGBEnabled = 0;
    std::int32_t noDepthAndStencil = 0;
    std::int32_t captureScreenshots = 0;
    std::int32_t api = 0;
};

// The drawable layer of a view: the size its storage gets. The stand-in's
// layer has no pixels of its own; the screen's renderbuffer takes its size.
struct DrawableLayer
{
    std::uint32_t width = 0, height = 0;
};

// A GLES display: the screen's colour renderbuffer, an optional rendering
// target of another size, an optional multisample framebuffer and one shared
// depth/stencil renderbuffer.
struct DazazDisplaySurfaceGLES : DazazDisplaySurfaceBase
{
    DrawableLayer* drawLayer = nullptr;
    eagl::Context* glContext = nullptr;
    std::uint32_t systemFramebuffer = 0;
    std::uint32_t systemColorRenderbuffer = 0;
    std::uint32_t targetFramebuffer = 0;
    std::uint32_t targetColorTexture = 0;
    std::uint32_t msaaFramebuffer = 0;
    std::uint32_t msaaColorRenderbuffer = 0;
    RenderSurfaceHandle resolveTargetBuffer;
    std::uint32_t depthRenderbuffer = 0;
    std::uint32_t colorPixelFormat = 0;
    std::uint32_t depthPixelFormat = 0;
    // The screen is the context's own drawable (framebuffer 0, with its own
    // depth and stencil), with no renderbuffers of the shell: so it is on
    // the context the engine renders on, at the screen's size without
    // multisampling or a cache.
    bool systemIsLayer = false;
};

// Capabilities probed once when the graphics device is up.
struct DisplayCapsGLES
{
    bool discardSupported = false;
    bool msaaSupported = false;
    bool packedDepthStencilSupported = false;
};
DisplayCapsGLES& GetDisplayCapsGLES();
// Sets the capabilities for 'api' (2 or 3) from the engine's GL extension
// query; any other api is an internal error.
void InitRenderingGLES(std::int32_t api);

// The engine's GL extension query (whole names; none with -no-extensions);
// false before the engine's GLES device is up.
bool HasGLExtension(const char* name);

// Tells the engine's GLES device which context is current now, so that its
// GL state cache keys what it makes to that context. False without a GLES
// device, and for no context (the layer's no-context marker is refused and
// the stored context kept).
bool NotifyCurrentGLContext(eagl::Context* context);

// Makes a context current for a scope and puts the previous one back,
// telling the engine each time.
class CurrentContextScope
{
public:
    explicit CurrentContextScope(eagl::Context* wanted);
    explicit CurrentContextScope(const DazazDisplaySurfaceBase* surface);
    ~CurrentContextScope();
    CurrentContextScope(const CurrentContextScope&) = delete;
    CurrentContextScope& operator=(const CurrentContextScope&) = delete;

private:
    eagl::Context* m_Old = nullptr;
    eagl::Context* m_New = nullptr;
};

eagl::Context* CreateSharedContext(eagl::Context* share);
// Gives the context the layer as its drawable (the stand-in's screen: the
// context's own surface, framebuffer 0) when the layer's size is new.
void AttachLayerStorage(eagl::Context* context, const DrawableLayer* layer);

// The context the engine's GLES device renders on (the main display's),
// null when the device renders elsewhere. The device caches that context's
// GL state, so the shell binds framebuffers there through the device.
void SetEngineRenderingContext(eagl::Context* context);
eagl::Context* GetEngineRenderingContext();
// Binds a framebuffer (GL_FRAMEBUFFER, GL_DRAW_FRAMEBUFFER or
// GL_READ_FRAMEBUFFER) through the device's state cache when the current
// context is the engine's, else directly.
void BindEngineFramebuffer(std::uint32_t target, std::uint32_t framebuffer);
// Registers a display's colour and depth pair with the engine's GLES device
// as rendering into that framebuffer of the current context: the device
// binds it for the pair instead of making a framebuffer of its own. Nothing
// without a GLES device, and nothing for the layer's framebuffer 0 (the
// device's back buffer).
void RegisterDisplayFramebuffer(RenderSurfaceHandle color, RenderSurfaceHandle depth, std::uint32_t framebuffer);
// The framebuffer the engine renders into, and the one holding the
// resolved image.
std::uint32_t RenderingFramebufferGLES(const DazazDisplaySurfaceGLES* surface);
std::uint32_t ResolvedFramebufferGLES(const DazazDisplaySurfaceGLES* surface);
// Makes the surface's engine buffers the device's back buffer and its
// target; the screen takes the rendering size.
void SetBackBufferFromSurface(DazazDisplaySurfaceGLES* surface);

// Whether the surface's screen buffers exist (its own or the layer's), and
// whether they should be the layer's with the surface's current settings.
bool HasScreenSurfaceGLES(const DazazDisplaySurfaceGLES* surface);
bool WantsLayerAsScreenGLES(const DazazDisplaySurfaceGLES* surface);

// Surface steps, in build order system, rendering, depth, engine buffers.
void BuildScreenSurfaceGLES(DazazDisplaySurfaceGLES* surface);
void ReleaseScreenSurfaceGLES(DazazDisplaySurfaceGLES* surface);
void BuildRenderTargetGLES(DazazDisplaySurfaceGLES* surface);
void ReleaseRenderTargetGLES(DazazDisplaySurfaceGLES* surface);
void BuildDepthBufferGLES(DazazDisplaySurfaceGLES* surface);
void ReleaseDepthBufferGLES(DazazDisplaySurfaceGLES* surface);
// Engine wrappers are made only while a GLES graphics device is active.
void WrapEngineBuffersGLES(DazazDisplaySurfaceGLES* surface);
void ReleaseEngineBuffersGLES(DazazDisplaySurfaceGLES* surface);
// Resolve, screenshot, scaled copy to the screen and discard.
void PreparePresentGLES(DazazDisplaySurfaceGLES* surface);
// Shows the screen's renderbuffer: the stand-in copies it into the
// context's display surface and presents that.
void PresentScreenGLES(DazazDisplaySurfaceGLES* surface);

// Counts of GL calls the surface steps made, for checks of what a rebuild
// or present did.
struct DisplaySurfaceGLESCounters
{
    int framebuffersMade = 0;
    int renderbuffersMade = 0;
    int texturesMade = 0;
    int resolves = 0;
    int scaledCopies = 0;
};
DisplaySurfaceGLESCounters& GetDisplaySurfaceGLESCounters();
