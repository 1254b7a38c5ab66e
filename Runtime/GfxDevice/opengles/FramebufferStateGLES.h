#pragma once

#include <map>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/opengles/BlitProgramGLES.h"
#include "Runtime/GfxDevice/opengles/FramebufferKeyGLES.h"
#include "Runtime/GfxDevice/opengles/GLWrapperGLES.h"
#include "Runtime/GfxDevice/opengles/RenderSurfaceGLES.h"
#include "Runtime/core/containers/dynamic_array.h"

struct ContextRecordGLES;

// One per GL context: caches a framebuffer object per distinct set of
// attachments, tracks the requested and the bound render-target setup, and
// defers binding, viewport and scissor until something needs the target.
// What the device does for the framebuffer state: its clear routine (flags
// 1 colour, 2 depth, 4 stencil) and its list of render textures whose mips
// are regenerated after rendering. Without a clear routine the wrapper clears.
struct FramebufferDeviceHooksGLES
{
    void* user = nullptr;
    void (*clear)(void* user, int flags, const float color[4], float depth, int stencil) = nullptr;
    // The clear of contents nobody needs, made when a target is bound: it
    // leaves the states the caller set for its draw as they were. Without
    // it 'clear' serves.
    void (*preClear)(void* user, int flags, const float color[4], float depth, int stencil) = nullptr;
    void (*queuePendingMip)(void* user, RenderSurfaceBase* surface) = nullptr;
    void (*runPendingMips)(void* user) = nullptr;
};

class FramebufferStateGLES
{
public:
    void SetDeviceHooks(const FramebufferDeviceHooksGLES& hooks) { m_Hooks = hooks; }
    FramebufferStateGLES(GLWrapperGLES& wrapper, ContextRecordGLES* context);
    ~FramebufferStateGLES();

    static void InitRenderTargetSetup(GfxRenderTargetSetup& setup, RenderSurfaceBase* color, RenderSurfaceBase* depth);

    PerContextName GetFramebuffer(const GfxRenderTargetSetup& setup);
    PerContextName FramebufferForSurface(RenderSurfaceBase* color);
    PerContextName DepthFramebufferForSurface(RenderSurfaceBase* depth);
    // Stores a framebuffer made elsewhere under the setup's key.
    void RegisterFramebuffer(const GfxRenderTargetSetup& setup, const PerContextName& framebuffer);

    // The back buffer: its framebuffer (0 for the window system's) and the
    // surfaces describing it; fresh records when none are given.
    void SetBackBuffer(const PerContextName& framebuffer);
    void SetBackBufferSurfaces(RenderSurfaceBase* color, RenderSurfaceBase* depth, const PerContextName& framebuffer);
    void SetBackBufferSurfacesCreate(RenderSurfaceBase* color, RenderSurfaceBase* depth);
    const GfxRenderTargetSetup& GetBackBufferSetup() const { return m_BackBufferSetup; }
    const PerContextName& GetBackBufferFramebuffer() const { return m_BackBufferFramebuffer; }
    RenderSurfaceGLES& GetBackBufferColor() { return m_BackBufferColor; }
    RenderSurfaceGLES& GetBackBufferDepth() { return m_BackBufferDepth; }

    void RequestSetup(const GfxRenderTargetSetup& setup);
    // Requests the back buffer with its old contents not needed.
    void BeginFrame();
    void DiscardBackBufferDepth(bool onlyWhenBound);
    void Prepare();
    // flags: 1 colour, 2 depth, 4 stencil; clears what the target has.
    void Clear(int flags, const float color[4], float depth, int stencil);
    void SetViewport(const GfxRect& rect);
    void SetScissor(const GfxRect& rect);
    void MarkDiscard(RenderSurfaceBase* surface);
    void Invalidate(const UInt8* colorMask, bool withDepth);
    // Next Prepare sends binding, viewport and scissor again.
    void InvalidateState();
    // The context became current again: forget what GL had, and delete the
    // framebuffers of surfaces destroyed while it was not current.
    void OnContextCurrent();
    // A surface is going away while this context is current: its cached
    // framebuffers are deleted and a target that used it falls back to the
    // back buffer. The caller then frees the surface's GL objects.
    void OnRenderSurfaceDestroyed(RenderSurfaceBase* surface);
    // The same for a context that is not current: only remembered.
    void RemoveSurface(RenderSurfaceBase* surface);
    // Forgets the cached framebuffers without GL calls and frees the blit
    // program.
    void Destroy();
    // This context's copy program, built on first use.
    BlitProgramGLES& GetBlitProgram();

    bool IsSetupPending() const { return m_SetupPending != 0; }
    const PerContextName& GetRequestedFramebuffer() const { return m_RequestedFramebuffer; }
    const PerContextName& GetBoundFramebuffer() const { return m_BoundFramebuffer; }
    const GfxRenderTargetSetup& GetBoundSetup() const { return m_BoundSetup; }
    const GfxRenderTargetSetup& GetRequestedSetup() const { return m_RequestedSetup; }
    const GfxRect& GetRequestedViewport() const { return m_RequestedViewport; }
    const GfxRect& GetRequestedScissor() const { return m_RequestedScissor; }
    size_t GetCachedFramebufferCount() const { return m_FramebufferCache.size(); }

private:
    void BindChosen(const GfxRenderTargetSetup& setup, const PerContextName& framebuffer);
    void Reactivate();
    void BuildBackBufferSetup();
    // Deletes every cached framebuffer whose key 'uses' says so; true when
    // 'watch' was one of them.
    template <typename Uses> bool DeleteFramebuffersWhere(const Uses& uses, const PerContextName& watch);
    void AttachTexture(UInt32 target, UInt32 attachment, UInt32 name, const RenderSurfaceBase& surface,
                       const GfxRenderTargetSetup& setup);
    // The framebuffer takes its surfaces' label when they all agree.
    void LabelFramebuffer(UInt32 framebuffer, const FramebufferKeyGLES& key, const GfxRenderTargetSetup& setup);
    void DeviceClear(int flags, const float color[4], float depth, int stencil, bool preClear = false);
    void ApplyViewport();
    void ApplyScissor();

    GLWrapperGLES& m_GL;
    FramebufferDeviceHooksGLES m_Hooks;
    BlitProgramGLES m_BlitProgram;
    std::map<FramebufferKeyGLES, PerContextName> m_FramebufferCache;
    GfxRenderTargetSetup m_BackBufferSetup;
    RenderSurfaceGLES m_BackBufferColor;
    RenderSurfaceGLES m_BackBufferDepth;
    PerContextName m_BackBufferFramebuffer;
    dynamic_array<UInt32> m_PendingTextureIds = dynamic_array<UInt32>(kMemGfxDevice);
    dynamic_array<UInt32> m_PendingRenderbuffers = dynamic_array<UInt32>(kMemGfxDevice);
    GfxRenderTargetSetup m_RequestedSetup;
    GfxRenderTargetSetup m_BoundSetup;
    PerContextName m_RequestedFramebuffer;
    PerContextName m_BoundFramebuffer;
    GfxRect m_RequestedViewport, m_RequestedScissor;
    GfxRect m_BoundViewport, m_BoundScissor;
    UInt8 m_SetupPending = 0;
    UInt8 m_RequestedValid = 0;
    UInt8 m_BoundValid = 0;
};
