/*
 * Builds and caches framebuffer objects and decides when GL really binds them. A request stores a
 * setup, looks up or creates its framebuffer at once and marks it pending; the binding, viewport
 * and scissor reach GL later, in Prepare, which Clear calls first. Requested and bound state are
 * kept as separate copies, and the bound copy mirrors what GL was last told, so redundant viewport
 * and scissor calls are skipped. Load and discard marks sit on the surfaces themselves and are
 * consumed once, on binding a target or on leaving it. When a surface goes away, cached
 * framebuffers that use it are deleted and the state falls back to the back buffer.
 */
#include "Runtime/GfxDevice/opengles/FramebufferStateGLES.h"

#include <cstring>

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/RenderSurfaceGLES.h"
#include "Runtime/GfxDevice/opengles/TextureRecordGLES.h"
#include "Runtime/core/log/LogMessage.h"

namespace
{
enum : UInt32
{
    // Flag bits tested on a surface. kSurfaceAutoMips is two bits, 2 | 128 = 130, and Prepare
    // compares the masked flags with the whole value, so a surface with only one of them set does
    // not qualify.
    kSurfaceMultiview = 1u << 9,
    kSurfaceAutoMips = (1u << 1) | (1u << 7)
};

// The size comes from the first colour surface, or from the depth surface when there is no colour
// or its handle is empty. With neither, the default rectangle is returned.
GfxRect FullRectOf(const GfxRenderTargetSetup& setup)
{
    const RenderSurfaceBase* s = setup.colorCount > 0 ? setup.color[0].object : nullptr;
    if (s == nullptr)
        s = setup.depth.object;
    GfxRect r;
    if (s != nullptr)
    {
        r.width = s->width;
        r.height = s->height;
    }
    return r;
}

bool SameRect(const GfxRect& a, const GfxRect& b)
{
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}
} // namespace

FramebufferStateGLES::FramebufferStateGLES(GLWrapperGLES& wrapper, ContextRecordGLES* context) : m_GL(wrapper)
{
    // The binding is read from GL rather than assumed, since the context may already have a
    // framebuffer bound when this object is made.
    m_BoundFramebuffer = m_GL.GetFramebufferBinding(0);
}

FramebufferStateGLES::~FramebufferStateGLES()
{
    Destroy();
}

// The setup is reset first, so nothing of its earlier contents survives. A null colour gives
// colorCount 0, which makes FullRectOf and GetFramebuffer treat the setup as depth only.
void FramebufferStateGLES::InitRenderTargetSetup(GfxRenderTargetSetup& setup, RenderSurfaceBase* color,
                                                 RenderSurfaceBase* depth)
{
    setup = GfxRenderTargetSetup{};
    setup.color[0] = RenderSurfaceHandle(color);
    setup.depth = RenderSurfaceHandle(depth);
    setup.colorCount = color != nullptr ? 1 : 0;
    setup.mipLevel = 0;
    // No face is chosen: AttachTexture turns any negative face into the positive X face.
    setup.cubemapFace = -1;
    setup.depthSlice = 0;
}

// Attaches one texture to the framebuffer currently bound, choosing the GL call by texture
// dimension and by the entry points the device has. The caller must have bound the framebuffer
// already, as GetFramebuffer does.
void FramebufferStateGLES::AttachTexture(UInt32 target, UInt32 attachment, UInt32 name,
                                         const RenderSurfaceBase& surface, const GfxRenderTargetSetup& setup)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    int level = setup.mipLevel;
    if (level != 0 && !caps.gles.hasFboRenderMipmap)
    {
        LogMessage("Warning: Rendering to mipmap levels other than zero is not supported on this device", 0, __FILE__,
                   147, kLogModeScriptingWarning, 0);
        // The attachment still succeeds, but drawing then lands in level 0 rather than the
        // requested level.
        level = 0;
    }
    const GLFunctions& gl = m_GL.gl;
    const int slice = setup.depthSlice;
    // A slice of -1 asks for all layers at once. That needs glFramebufferTexture; where the entry
    // point is absent, array and 3D textures fall back to layer 0 and cubemaps to a single face.
    const bool layered = slice == -1 && gl.glFramebufferTexture != nullptr;
    switch (surface.dim)
    {
    case kTexDimCUBE:
    {
        if (layered)
        {
            gl.glFramebufferTexture(target, attachment, name, level);
            break;
        }
        const int face = setup.cubemapFace;
        // Out-of-range faces are clamped: -1 gives positive X and 7 gives negative Z. Face 3 gives
        // GL_TEXTURE_CUBE_MAP_POSITIVE_X + 3, which is negative Y, because the GL face enums are
        // consecutive.
        const UInt32 faceTarget = face < 0   ? GL_TEXTURE_CUBE_MAP_POSITIVE_X
                                  : face > 5 ? GL_TEXTURE_CUBE_MAP_NEGATIVE_Z
                                             : GL_TEXTURE_CUBE_MAP_POSITIVE_X + UInt32(face);
        gl.glFramebufferTexture2D(target, attachment, faceTarget, name, level);
        break;
    }
    case kTexDim2DArray:
        // Multiview attaches surface.depth layers starting at layer 0, one per view. If any
        // condition fails, the array is handled below like a 3D texture.
        if (slice == -1 && (surface.flags & kSurfaceMultiview) && caps.gles.hasMultiview &&
            gl.glFramebufferTextureMultiviewOVR != nullptr)
        {
            const UInt32 views[2] = {attachment, GL_DEPTH_STENCIL_ATTACHMENT};
            // For the stencil attachment the loop runs twice, attaching the same views at the
            // stencil point and then at the combined depth-stencil point. Other attachments take
            // one pass.
            const int viewCount = attachment == GL_STENCIL_ATTACHMENT ? 2 : 1;
            for (int v = 0; v < viewCount; ++v)
            {
                if (surface.samples > 1 && gl.glFramebufferTextureMultisampleMultiviewOVR != nullptr)
                    gl.glFramebufferTextureMultisampleMultiviewOVR(GL_DRAW_FRAMEBUFFER, views[v], name, level,
                                                                   surface.samples, 0, surface.depth);
                else
                    gl.glFramebufferTextureMultiviewOVR(GL_DRAW_FRAMEBUFFER, views[v], name, level, 0, surface.depth);
            }
            break;
        }
        [[fallthrough]];
    case kTexDim3D:
    case kTexDimCubeArray:
        if (layered)
            gl.glFramebufferTexture(target, attachment, name, level);
        else
            gl.glFramebufferTextureLayer(target, attachment, name, level, slice == -1 ? 0 : slice);
        break;
    default:
        // Multisampled rendering into a single-sample texture, resolved implicitly by the driver,
        // is used only when the surface asks for more than one sample and both the capability and
        // the entry point are present.
        if (surface.samples > 1 && caps.supportsMultisampleAutoResolve &&
            gl.glFramebufferTexture2DMultisampleEXT != nullptr)
            gl.glFramebufferTexture2DMultisampleEXT(target, attachment, GL_TEXTURE_2D, name, level, surface.samples);
        else
            gl.glFramebufferTexture2D(target, attachment, GL_TEXTURE_2D, name, level);
        break;
    }
}

// Compares the debug labels of all attached surfaces. Colour "Shadow" with depth "Shadow" names
// the framebuffer "Shadow"; colour "Shadow" with an unlabelled depth leaves it unnamed, because
// the empty label counts as a difference.
void FramebufferStateGLES::LabelFramebuffer(UInt32 framebuffer, const FramebufferKeyGLES& key,
                                            const GfxRenderTargetSetup& setup)
{
    enum
    {
        kMaxLabel = 128
    };
    char first[kMaxLabel + 1] = {};
    bool haveFirst = false, allEqual = true;
    auto read = [&](const RenderSurfaceGLES* s)
    {
        char label[kMaxLabel + 1] = {};
        int length = 0;
        // The surface holds the engine's texture ID, so the GL name has to be looked up. A surface
        // with neither texture nor renderbuffer keeps the empty label.
        const UInt32 texture = FindGLTextureGLES(s->textureID);
        if (texture != 0)
            m_GL.GetObjectLabel(7, texture, kMaxLabel + 1, &length, label);
        else if (s->renderBuffer != 0)
            m_GL.GetObjectLabel(8, s->renderBuffer, kMaxLabel + 1, &length, label);
        // strcmp below needs a terminator even if the label fills the whole buffer.
        label[kMaxLabel] = 0;
        if (!haveFirst)
        {
            std::memcpy(first, label, sizeof(first));
            haveFirst = true;
        }
        else if (std::strcmp(first, label) != 0)
            allEqual = false;
    };
    for (UInt32 i = 0; i < key.colorCount; ++i)
        if (IsSurfaceAttached(setup.color[i]))
            read(AsSurfaceGLES(setup.color[i]));
    if (key.hasDepth)
        read(AsSurfaceGLES(setup.depth));
    if (haveFirst && allEqual && first[0] != 0)
        m_GL.ObjectLabel(9, framebuffer, first);
}

// Returns the cached framebuffer for the setup's key, or builds one on a miss. A miss issues GL
// calls, so the owning context must be current. The back buffer is registered under its own key,
// so its setup is found here instead of being built.
PerContextName FramebufferStateGLES::GetFramebuffer(const GfxRenderTargetSetup& setup)
{
    const FramebufferKeyGLES key = MakeFramebufferKey(setup);
    auto found = m_FramebufferCache.find(key);
    if (found != m_FramebufferCache.end())
        return found->second;

    const GraphicsCaps& caps = GetGraphicsCaps();
    const GLFunctions& gl = m_GL.gl;
    const PerContextName handle = m_GL.GenFramebuffer();
    // Building needs the new object bound, so the previous binding is saved here and restored at
    // the end; otherwise GL would no longer match m_BoundFramebuffer.
    const PerContextName saved = m_GL.GetFramebufferBinding(0);
    m_GL.BindFramebuffer(0, handle);
    const UInt32 target = caps.gles.framebufferTarget != 0 ? UInt32(caps.gles.framebufferTarget) : GL_FRAMEBUFFER;

    for (UInt32 i = 0; i < key.colorCount; ++i)
    {
        // An empty slot is skipped but keeps its index, so later colours stay at the attachment
        // number the shader outputs expect.
        if (!IsSurfaceAttached(setup.color[i]))
            continue;
        const RenderSurfaceGLES* s = AsSurfaceGLES(setup.color[i]);
        const UInt32 texture = FindGLTextureGLES(s->textureID);
        // A surface without a GL texture, or with format 0, is attached through its renderbuffer.
        if (texture != 0 && s->format != 0)
            AttachTexture(target, GL_COLOR_ATTACHMENT0 + i, texture, *s, setup);
        else
            gl.glFramebufferRenderbuffer(target, GL_COLOR_ATTACHMENT0 + i, GL_RENDERBUFFER, s->renderBuffer);
    }

    if (key.hasDepth)
    {
        const RenderSurfaceGLES* d = AsSurfaceGLES(setup.depth);
        const bool depthStencil = m_GL.GetEnumTables().IsDepthStencilFormat(d->format);
        const UInt32 texture = FindGLTextureGLES(d->textureID);
        if (texture != 0)
        {
            AttachTexture(target, GL_DEPTH_ATTACHMENT, texture, *d, setup);
            // A separate stencil renderbuffer wins over the stencil part of the depth texture. If
            // the format has no stencil, or noDepthCubemap is set, the stencil point is explicitly
            // emptied by attaching name 0.
            if (depthStencil && !caps.gles.noDepthCubemap)
            {
                if (d->stencilRenderBuffer != 0)
                    gl.glFramebufferRenderbuffer(target, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                                 d->stencilRenderBuffer);
                else
                    AttachTexture(target, GL_STENCIL_ATTACHMENT, texture, *d, setup);
            }
            else
                gl.glFramebufferTexture2D(target, GL_STENCIL_ATTACHMENT, GL_TEXTURE_2D, 0, 0);
        }
        else
        {
            gl.glFramebufferRenderbuffer(target, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, d->renderBuffer);
            // A packed depth-stencil renderbuffer serves both points unless the surface has its
            // own stencil buffer. A depth-only format yields 0, which detaches stencil.
            const UInt32 stencil =
                depthStencil ? (d->stencilRenderBuffer != 0 ? d->stencilRenderBuffer : d->renderBuffer) : 0;
            gl.glFramebufferRenderbuffer(target, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, stencil);
        }
    }

    // The draw-buffer list is stored by GL in the framebuffer object, so setting it once at
    // creation is enough. Entry i must be attachment i or GL_NONE: three colours with the middle
    // one empty give attachment 0, GL_NONE, attachment 2.
    if (setup.colorCount > 0 && caps.gles.hasDrawBuffers)
    {
        UInt32 buffers[kMaxSupportedRenderTargets];
        const int count =
            setup.colorCount > kMaxSupportedRenderTargets ? int(kMaxSupportedRenderTargets) : setup.colorCount;
        for (int i = 0; i < count; ++i)
            buffers[i] = IsSurfaceAttached(setup.color[i]) ? GL_COLOR_ATTACHMENT0 + UInt32(i) : UInt32(GL_NONE);
        m_GL.DrawBuffers(count, buffers);
    }
    else if (setup.colorCount <= 0 && caps.gles.depthOnlyNeedsDrawBufferNone)
    {
        const UInt32 none = GL_NONE;
        m_GL.DrawBuffers(1, &none);
    }

    if (caps.gles.hasDebugLabel)
        LabelFramebuffer(handle.name, key, setup);

    m_GL.BindFramebuffer(0, saved);
    // The key was just found missing, so emplace does insert. From here on the cache holds the
    // handle until DeleteFramebuffersWhere or Destroy drops it.
    m_FramebufferCache.emplace(key, handle);
    return handle;
}

// Colour alone makes a different key from the same colour paired with a depth surface, so the two
// do not share a framebuffer object.
PerContextName FramebufferStateGLES::FramebufferForSurface(RenderSurfaceBase* color)
{
    GfxRenderTargetSetup setup;
    InitRenderTargetSetup(setup, color, nullptr);
    return GetFramebuffer(setup);
}

PerContextName FramebufferStateGLES::DepthFramebufferForSurface(RenderSurfaceBase* depth)
{
    GfxRenderTargetSetup setup;
    InitRenderTargetSetup(setup, nullptr, depth);
    return GetFramebuffer(setup);
}

void FramebufferStateGLES::RegisterFramebuffer(const GfxRenderTargetSetup& setup, const PerContextName& framebuffer)
{
    // Overwrites any handle already stored under the key, which lets a new back-buffer framebuffer
    // replace the old one. The replaced object is not deleted here.
    m_FramebufferCache[MakeFramebufferKey(setup)] = framebuffer;
}

// Finishes the target being left, then records the new one without binding it. The framebuffer
// itself is looked up or created now, not in Prepare.
void FramebufferStateGLES::RequestSetup(const GfxRenderTargetSetup& setup)
{
    // Store actions of the setup being left: contents nobody will read again.
    UInt8 mask[kMaxSupportedRenderTargets] = {};
    bool any = false, depth = false;
    const int boundCount = m_BoundSetup.colorCount > kMaxSupportedRenderTargets ? int(kMaxSupportedRenderTargets)
                                                                                : m_BoundSetup.colorCount;
    for (int i = 0; i < boundCount; ++i)
    {
        // This walks the bound setup, not the requested one, because Invalidate acts on the
        // framebuffer GL has bound. It has to happen before Prepare switches to the new target.
        RenderSurfaceGLES* s = AsSurfaceGLES(m_BoundSetup.color[i]);
        if (s != nullptr && s->discardPending == 1)
        {
            // The mark is cleared so that the contents are discarded once only, not each time this
            // surface is left.
            s->discardPending = 0;
            mask[i] = 1;
            any = true;
        }
    }
    if (RenderSurfaceGLES* d = AsSurfaceGLES(m_BoundSetup.depth); d != nullptr && d->discardPending == 1)
    {
        d->discardPending = 0;
        any = depth = true;
    }
    if (any)
        Invalidate(mask, depth);

    m_RequestedSetup = setup;
    m_SetupPending = 1;
    m_RequestedValid = 1;
    // Every request resets viewport and scissor to the full target, so a caller wanting a smaller
    // rectangle must set it after the request.
    m_RequestedViewport = m_RequestedScissor = FullRectOf(setup);
    m_RequestedFramebuffer = GetFramebuffer(setup);
}

// Sends the viewport only when it differs from the last one sent. Code that changes it in GL
// directly must call InvalidateState, or a needed call may be skipped here.
void FramebufferStateGLES::ApplyViewport()
{
    if (SameRect(m_BoundViewport, m_RequestedViewport))
        return;
    m_BoundViewport = m_RequestedViewport;
    m_GL.gl.glViewport(m_BoundViewport.x, m_BoundViewport.y, m_BoundViewport.width, m_BoundViewport.height);
}

void FramebufferStateGLES::ApplyScissor()
{
    if (SameRect(m_BoundScissor, m_RequestedScissor))
        return;
    m_BoundScissor = m_RequestedScissor;
    m_GL.gl.glScissor(m_BoundScissor.x, m_BoundScissor.y, m_BoundScissor.width, m_BoundScissor.height);
}

// Makes the requested target the bound one and handles what its surfaces say about their old
// contents. Without a pending request it returns at once, so calling it before every draw is
// cheap.
void FramebufferStateGLES::Prepare()
{
    if (!m_SetupPending)
        return;
    m_BoundSetup = m_RequestedSetup;
    m_BoundFramebuffer = m_RequestedFramebuffer;
    m_BoundValid = 1;
    m_GL.BindFramebuffer(0, m_BoundFramebuffer);
    ApplyViewport();
    ApplyScissor();

    // Mips queued by earlier targets are run before this target's own surfaces are queued below,
    // so the new ones wait for a later run, after they have been drawn to.
    if (m_Hooks.runPendingMips != nullptr)
        m_Hooks.runPendingMips(m_Hooks.user);

    // Attachments whose contents are not needed are not loaded.
    UInt8 mask[kMaxSupportedRenderTargets] = {};
    bool anyColor = false;
    const int count = m_BoundSetup.colorCount > kMaxSupportedRenderTargets ? int(kMaxSupportedRenderTargets)
                                                                           : m_BoundSetup.colorCount;
    for (int i = 0; i < count; ++i)
    {
        RenderSurfaceGLES* s = AsSurfaceGLES(m_BoundSetup.color[i]);
        if (s == nullptr)
            continue;
        if (s->loadAction == kSurfaceLoadDontCare)
        {
            // The action goes back to keep as soon as it is read. Otherwise a second Prepare on
            // the same target, for example after InvalidateState, would throw away what had been
            // drawn since.
            s->loadAction = kSurfaceLoadKeep;
            mask[i] = 1;
            anyColor = true;
        }
        if ((s->flags & kSurfaceAutoMips) == kSurfaceAutoMips && m_Hooks.queuePendingMip != nullptr)
            m_Hooks.queuePendingMip(m_Hooks.user, s);
    }
    bool depthDontCare = false;
    if (RenderSurfaceGLES* d = AsSurfaceGLES(m_BoundSetup.depth))
    {
        depthDontCare = d->loadAction == kSurfaceLoadDontCare;
        d->loadAction = kSurfaceLoadKeep;
    }
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (caps.gles.isAdrenoGpuCopy)
        Invalidate(mask, depthDontCare);
    // Reset before the clear below, so that a clear hook which ends up in Prepare returns
    // immediately, and one that sets a viewport has it applied directly.
    m_SetupPending = 0;
    // A tiler would otherwise load contents nobody needs.
    if (caps.gles.isTileBasedGpu && (anyColor || depthDontCare))
    {
        // A colour clear reaches every draw buffer: with several targets of
        // which only some are not needed, the others are left out of the
        // draw-buffer list for it, so that their contents stay.
        bool partial = false;
        for (int i = 0; i < count; ++i)
            partial = partial || (anyColor && !mask[i] && IsSurfaceAttached(m_BoundSetup.color[i]));
        const bool narrow = partial && caps.gles.hasDrawBuffers;
        // Without draw-buffer control a colour clear would also wipe the targets to be kept, so it
        // is dropped. An unneeded depth buffer is still cleared.
        if (partial && !narrow)
            anyColor = false;
        UInt32 buffers[kMaxSupportedRenderTargets];
        if (narrow)
        {
            // With three colours of which only the second is not needed, the list is GL_NONE,
            // attachment 1, GL_NONE, and the clear touches that one alone.
            for (int i = 0; i < count; ++i)
                buffers[i] = mask[i] ? GL_COLOR_ATTACHMENT0 + UInt32(i) : UInt32(GL_NONE);
            m_GL.DrawBuffers(count, buffers);
        }
        static const float kOpaqueBlack[4] = {0.0f, 0.0f, 0.0f, 1.0f};
        // Unneeded depth alone gives flags 2 | 4 = 6, and with colour 7. If the colour clear was
        // dropped and depth is kept the flags are 0, and DeviceClear does nothing.
        DeviceClear((anyColor ? 1 : 0) | (depthDontCare ? 2 | 4 : 0), kOpaqueBlack, 1.0f, 0, true);
        if (narrow)
        {
            // The narrowed list would stay with the framebuffer object and silence the other
            // targets in later draws, so the full list is put back.
            for (int i = 0; i < count; ++i)
                buffers[i] =
                    IsSurfaceAttached(m_BoundSetup.color[i]) ? GL_COLOR_ATTACHMENT0 + UInt32(i) : UInt32(GL_NONE);
            m_GL.DrawBuffers(count, buffers);
        }
    }
}

// Picks the most specific routine available: the pre-clear hook for clears made by Prepare, then
// the ordinary clear hook, then the wrapper with the flags translated to GL bits.
void FramebufferStateGLES::DeviceClear(int flags, const float color[4], float depth, int stencil, bool preClear)
{
    if (flags == 0)
        return;
    if (preClear && m_Hooks.preClear != nullptr)
    {
        m_Hooks.preClear(m_Hooks.user, flags, color, depth, stencil);
        return;
    }
    if (m_Hooks.clear != nullptr)
    {
        m_Hooks.clear(m_Hooks.user, flags, color, depth, stencil);
        return;
    }
    const UInt32 bits = ((flags & 1) ? UInt32(GL_COLOR_BUFFER_BIT) : 0u) |
                        ((flags & 2) ? UInt32(GL_DEPTH_BUFFER_BIT) : 0u) |
                        ((flags & 4) ? UInt32(GL_STENCIL_BUFFER_BIT) : 0u);
    m_GL.Clear(bits, color, false, depth, stencil);
}

void FramebufferStateGLES::Clear(int flags, const float color[4], float depth, int stencil)
{
    // These marks must be reset before Prepare, which would otherwise act on them and clear the
    // target once more just ahead of this clear. The check applies only while the requested
    // viewport covers the full target.
    if (GetGraphicsCaps().gles.isTileBasedGpu && m_SetupPending &&
        SameRect(m_RequestedViewport, FullRectOf(m_RequestedSetup)))
    {
        // The clear covers everything: nothing to discard or pre-clear.
        if (RenderSurfaceGLES* c = m_RequestedSetup.colorCount > 0 ? AsSurfaceGLES(m_RequestedSetup.color[0]) : nullptr)
            c->loadAction = kSurfaceLoadKeep;
        if (RenderSurfaceGLES* d = AsSurfaceGLES(m_RequestedSetup.depth))
            d->loadAction = kSurfaceLoadKeep;
    }
    Prepare();
    // Flags are reduced to what the target has. A request of 7 becomes 1 on a colour-only target
    // and 3 when the depth format has no stencil; back-buffer depth counts as having stencil
    // whatever its format.
    int effective = 0;
    const bool colorAttached = m_BoundSetup.colorCount > 0 && IsSurfaceAttached(m_BoundSetup.color[0]);
    const RenderSurfaceGLES* depthSurface =
        IsSurfaceAttached(m_BoundSetup.depth) ? AsSurfaceGLES(m_BoundSetup.depth) : nullptr;
    if ((flags & 1) && colorAttached)
        effective |= 1;
    if ((flags & 2) && depthSurface != nullptr)
        effective |= 2;
    if ((flags & 4) && depthSurface != nullptr &&
        (depthSurface->backBuffer || m_GL.GetEnumTables().IsDepthStencilFormat(depthSurface->format)))
        effective |= 4;
    DeviceClear(effective, color, depth, stencil);
}

void FramebufferStateGLES::SetViewport(const GfxRect& rect)
{
    // While a setup is pending only the value is kept, since GL still has the previous target
    // bound; Prepare sends it with the new binding.
    m_RequestedViewport = rect;
    if (!m_SetupPending)
        ApplyViewport();
}

void FramebufferStateGLES::SetScissor(const GfxRect& rect)
{
    m_RequestedScissor = rect;
    if (!m_SetupPending)
        ApplyScissor();
}

// Marks the contents as not needed at two moments: the load action takes effect when the surface
// is next bound by Prepare, the pending discard when RequestSetup leaves the target. The second is
// set only if the surface is in the requested setup and the device can invalidate.
void FramebufferStateGLES::MarkDiscard(RenderSurfaceBase* surface)
{
    RenderSurfaceGLES* s = static_cast<RenderSurfaceGLES*>(surface);
    if (s == nullptr)
        return;
    s->loadAction = kSurfaceLoadDontCare;
    bool inRequested = m_RequestedSetup.depth.object == surface;
    for (int i = 0; i < m_RequestedSetup.colorCount && i < kMaxSupportedRenderTargets; ++i)
        inRequested = inRequested || m_RequestedSetup.color[i].object == surface;
    s->discardPending = inRequested && GetGraphicsCaps().gles.hasInvalidateFramebuffer ? 1 : 0;
}

// Tells GL that the chosen attachments of the bound framebuffer need not be preserved; their
// contents are undefined afterwards. It relies on m_BoundSetup and m_BoundFramebuffer describing
// what GL has bound. A null mask means no colour.
void FramebufferStateGLES::Invalidate(const UInt8* colorMask, bool withDepth)
{
    if (!GetGraphicsCaps().gles.hasInvalidateFramebuffer || m_GL.gl.glInvalidateFramebuffer == nullptr)
        return;
    // Framebuffer 0 has no attachment points, so GL expects GL_COLOR, GL_DEPTH and GL_STENCIL for
    // it. On an object, a mask of {0, 1} with depth gives colour attachment 1, depth and stencil,
    // three entries.
    const bool windowSystem = m_BoundFramebuffer.name == 0;
    // Room for each colour plus one depth and one stencil entry.
    UInt32 list[kMaxSupportedRenderTargets + 2];
    int n = 0;
    const int count = m_BoundSetup.colorCount > kMaxSupportedRenderTargets ? int(kMaxSupportedRenderTargets)
                                                                           : m_BoundSetup.colorCount;
    for (int i = 0; i < count; ++i)
        if (colorMask != nullptr && colorMask[i])
            list[n++] = windowSystem ? UInt32(GL_COLOR) : GL_COLOR_ATTACHMENT0 + UInt32(i);
    if (withDepth)
    {
        bool add = true;
        if (windowSystem)
        {
            const RenderSurfaceGLES* d = AsSurfaceGLES(m_BoundSetup.depth);
            add = d != nullptr && (m_GL.GetEnumTables().GetFormatDesc(d->format).flags & kGLFormatDepth) != 0;
        }
        if (add)
        {
            list[n++] = windowSystem ? UInt32(GL_DEPTH) : UInt32(GL_DEPTH_ATTACHMENT);
            list[n++] = windowSystem ? UInt32(GL_STENCIL) : UInt32(GL_STENCIL_ATTACHMENT);
        }
    }
    if (n > 0)
        m_GL.gl.glInvalidateFramebuffer(GL_FRAMEBUFFER, n, list);
}

// For use when GL state may have changed behind this class. The binding is read back and the
// mirrored rectangles are reset, so a real requested rectangle no longer matches them and is sent
// again.
void FramebufferStateGLES::InvalidateState()
{
    m_SetupPending = 1;
    m_BoundFramebuffer = m_GL.GetFramebufferBinding(0);
    m_BoundViewport = GfxRect{};
    m_BoundScissor = GfxRect{};
}

void FramebufferStateGLES::Destroy()
{
    m_FramebufferCache.clear();
    m_PendingTextureIds.clear();
    m_PendingRenderbuffers.clear();
    m_BlitProgram.Destroy();
}

namespace
{
// Compares surface pointers. A null surface would match a setup without depth, so the callers
// reject null first.
bool SetupUses(const GfxRenderTargetSetup& setup, const RenderSurfaceBase* surface)
{
    if (setup.depth.object == surface)
        return true;
    for (int i = 0; i < setup.colorCount && i < kMaxSupportedRenderTargets; ++i)
        if (setup.color[i].object == surface)
            return true;
    return false;
}

// Takes the surface out of a setup; true when the setup still describes a target.
bool RemoveFromSetup(GfxRenderTargetSetup& setup, const RenderSurfaceBase* surface)
{
    // True here means the surface was not in the setup and nothing changed. False means it was
    // taken out, even if other surfaces remain, and the callers then mark the setup invalid.
    if (!SetupUses(setup, surface))
        return true;
    int kept = 0;
    const int count =
        setup.colorCount > kMaxSupportedRenderTargets ? int(kMaxSupportedRenderTargets) : setup.colorCount;
    // Remaining colours close the gap: A, B, C without B becomes A, C with colorCount 2, and the
    // freed slot is emptied.
    for (int i = 0; i < count; ++i)
        if (setup.color[i].object != surface)
            setup.color[kept++] = setup.color[i];
    for (int i = kept; i < count; ++i)
        setup.color[i] = RenderSurfaceHandle();
    setup.colorCount = kept;
    if (setup.depth.object == surface)
        setup.depth = RenderSurfaceHandle();
    return false;
}
} // namespace

void FramebufferStateGLES::BuildBackBufferSetup()
{
    m_BackBufferColor.colorSurface = 1;
    m_BackBufferColor.backBuffer = 1;
    m_BackBufferDepth.colorSurface = 0;
    m_BackBufferDepth.backBuffer = 1;
    // The setup points at this object's own two records, so it is usable only as long as the
    // object lives.
    InitRenderTargetSetup(m_BackBufferSetup, &m_BackBufferColor, &m_BackBufferDepth);
}

void FramebufferStateGLES::SetBackBuffer(const PerContextName& framebuffer)
{
    SetBackBufferSurfaces(nullptr, nullptr, framebuffer);
}

void FramebufferStateGLES::SetBackBufferSurfaces(RenderSurfaceBase* color, RenderSurfaceBase* depth,
                                                 const PerContextName& framebuffer)
{
    // The surfaces are copied, so load and discard marks set later on the back buffer touch these
    // records and not the caller's. They are filled before registration because the cache key is
    // made from the setup that refers to them.
    m_BackBufferColor = color != nullptr ? *static_cast<RenderSurfaceGLES*>(color) : RenderSurfaceGLES();
    m_BackBufferDepth = depth != nullptr ? *static_cast<RenderSurfaceGLES*>(depth) : RenderSurfaceGLES();
    BuildBackBufferSetup();
    m_BackBufferFramebuffer = framebuffer;
    RegisterFramebuffer(m_BackBufferSetup, framebuffer);
}

void FramebufferStateGLES::SetBackBufferSurfacesCreate(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    m_BackBufferColor = color != nullptr ? *static_cast<RenderSurfaceGLES*>(color) : RenderSurfaceGLES();
    m_BackBufferDepth = depth != nullptr ? *static_cast<RenderSurfaceGLES*>(depth) : RenderSurfaceGLES();
    BuildBackBufferSetup();
    // Unlike the variant that is given a framebuffer, this one has it built from the surfaces'
    // attachments, or found in the cache, so the context must be current.
    m_BackBufferFramebuffer = GetFramebuffer(m_BackBufferSetup);
}

void FramebufferStateGLES::BeginFrame()
{
    // Set before the request so that the Prepare which binds the back buffer sees them.
    m_BackBufferColor.loadAction = kSurfaceLoadDontCare;
    m_BackBufferDepth.loadAction = kSurfaceLoadDontCare;
    RequestSetup(m_BackBufferSetup);
}

void FramebufferStateGLES::DiscardBackBufferDepth(bool onlyWhenBound)
{
    if (!GetGraphicsCaps().gles.hasInvalidateFramebuffer)
        return;
    // Two handles that both name 0 are taken as the same window-system framebuffer even when ==
    // tells them apart. With onlyWhenBound false no check is made, and the invalidation goes to
    // whichever framebuffer is bound.
    if (onlyWhenBound && !(m_BoundFramebuffer == m_BackBufferFramebuffer) &&
        !(m_BoundFramebuffer.name == 0 && m_BackBufferFramebuffer.name == 0))
        return;
    Invalidate(nullptr, true);
}

// Binds at once instead of waiting for Prepare, using the requested viewport and scissor as they
// stand. The pending flag is left alone.
void FramebufferStateGLES::BindChosen(const GfxRenderTargetSetup& setup, const PerContextName& framebuffer)
{
    m_BoundSetup = setup;
    m_BoundFramebuffer = framebuffer;
    m_BoundValid = 1;
    m_GL.BindFramebuffer(0, framebuffer);
    ApplyViewport();
    ApplyScissor();
}

// Repairs the state after a surface was removed. A valid request is kept and bound if the bound
// setup was lost; an invalid request is replaced by the back buffer.
void FramebufferStateGLES::Reactivate()
{
    if (m_BoundValid && m_RequestedValid)
        return;
    if (!m_BoundValid && m_RequestedValid)
    {
        BindChosen(m_RequestedSetup, m_RequestedFramebuffer);
        return;
    }
    // The bound setup is replaced before RequestSetup runs, because RequestSetup reads the
    // surfaces of the bound setup and one of them may be the surface going away.
    if (!m_BoundValid)
        BindChosen(m_BackBufferSetup, m_BackBufferFramebuffer);
    RequestSetup(m_BackBufferSetup);
}

// Binds each matching framebuffer in turn and does not restore the binding; callers do that
// themselves or leave it to Prepare. The result tells the caller whether the handle it saved may
// still be bound again.
template <typename Uses>
bool FramebufferStateGLES::DeleteFramebuffersWhere(const Uses& uses, const PerContextName& watch)
{
    bool watchDeleted = false;
    const UInt32 target = GetGraphicsCaps().gles.framebufferTarget != 0
                              ? UInt32(GetGraphicsCaps().gles.framebufferTarget)
                              : UInt32(GL_FRAMEBUFFER);
    for (auto it = m_FramebufferCache.begin(); it != m_FramebufferCache.end();)
    {
        if (!uses(it->first))
        {
            ++it;
            continue;
        }
        PerContextName handle = it->second;
        watchDeleted = watchDeleted || handle == watch;
        // The window system's framebuffer has nothing to detach or delete.
        if (handle.name != 0)
        {
            m_GL.BindFramebuffer(0, handle);
            // Attaching name 0 detaches whatever is at that point, texture or renderbuffer, so one
            // call per point is enough however it was attached.
            for (UInt32 i = 0; i < it->first.colorCount; ++i)
                m_GL.gl.glFramebufferTexture2D(target, GL_COLOR_ATTACHMENT0 + i, GL_TEXTURE_2D, 0, 0);
            if (it->first.hasDepth)
            {
                m_GL.gl.glFramebufferRenderbuffer(target, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, 0);
                m_GL.gl.glFramebufferRenderbuffer(target, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
            }
            m_GL.DeleteFramebuffer(handle, m_BackBufferFramebuffer);
        }
        // erase returns the next element, which keeps the loop valid while entries are removed.
        it = m_FramebufferCache.erase(it);
    }
    return watchDeleted;
}

void FramebufferStateGLES::OnRenderSurfaceDestroyed(RenderSurfaceBase* surface)
{
    RenderSurfaceGLES* s = static_cast<RenderSurfaceGLES*>(surface);
    if (s == nullptr)
        return;
    const PerContextName saved = m_GL.GetFramebufferBinding(0);
    // Keys are matched by engine texture ID, while renderbuffers are matched by their GL names.
    const UInt32 id = s->textureID.m_ID;
    const bool savedDeleted = DeleteFramebuffersWhere(
        [&](const FramebufferKeyGLES& key)
        {
            return key.UsesTexture(id) || key.UsesRenderBuffer(s->renderBuffer) ||
                   key.UsesRenderBuffer(s->stencilRenderBuffer);
        },
        saved);
    // Rebinding a deleted framebuffer must be avoided, so the old binding is restored only if it
    // survived.
    if (!savedDeleted)
        m_GL.BindFramebuffer(0, saved);

    // Read back from GL because the deletions may have changed the binding.
    m_BoundFramebuffer = m_GL.GetFramebufferBinding(0);
    const bool requestedUsed = SetupUses(m_RequestedSetup, surface);
    m_RequestedValid = requestedUsed ? 0 : 1;
    m_BoundValid = SetupUses(m_BoundSetup, surface) ? 0 : 1;
    if (requestedUsed)
        LogMessage("RenderTexture warning: Destroying active render texture. Switching to main context.", 0, __FILE__,
                   752, kLogModeError, 0);
    Reactivate();
}

// Makes no GL calls, as this context is not current. Only the IDs and names are stored, not the
// surface pointer, so the surface may be gone by the time OnContextCurrent uses them.
void FramebufferStateGLES::RemoveSurface(RenderSurfaceBase* surface)
{
    RenderSurfaceGLES* s = static_cast<RenderSurfaceGLES*>(surface);
    if (s == nullptr)
        return;
    if (!RemoveFromSetup(m_RequestedSetup, surface))
        m_RequestedValid = 0;
    if (!RemoveFromSetup(m_BoundSetup, surface))
        m_BoundValid = 0;
    if (s->textureID.m_ID != 0)
        m_PendingTextureIds.push_back(s->textureID.m_ID);
    if (s->renderBuffer != 0)
        m_PendingRenderbuffers.push_back(s->renderBuffer);
    if (s->stencilRenderBuffer != 0)
        m_PendingRenderbuffers.push_back(s->stencilRenderBuffer);
}

void FramebufferStateGLES::OnContextCurrent()
{
    // The back buffer's cache entry is put back first, since Reactivate may request that setup and
    // GetFramebuffer would otherwise build a new object for it.
    RegisterFramebuffer(m_BackBufferSetup, m_BackBufferFramebuffer);
    InvalidateState();
    Reactivate();
    if (m_PendingTextureIds.size() == 0 && m_PendingRenderbuffers.size() == 0)
        return;
    // Runs after Reactivate, so setups that lost a surface have already been replaced. The
    // deletions disturb the binding, but InvalidateState left the setup pending and the next
    // Prepare binds the right target. The empty watch handle is there because nothing needs
    // restoring.
    DeleteFramebuffersWhere(
        [&](const FramebufferKeyGLES& key)
        {
            for (size_t i = 0; i < m_PendingTextureIds.size(); ++i)
                if (key.UsesTexture(m_PendingTextureIds[i]))
                    return true;
            for (size_t i = 0; i < m_PendingRenderbuffers.size(); ++i)
                if (key.UsesRenderBuffer(m_PendingRenderbuffers[i]))
                    return true;
            return false;
        },
        PerContextName{});
    m_PendingTextureIds.clear();
    m_PendingRenderbuffers.clear();
}

BlitProgramGLES& FramebufferStateGLES::GetBlitProgram()
{
    // A program name of 0 means it has not been built yet, so the first call needs the context to
    // be current.
    if (m_BlitProgram.GetProgram() == 0)
        m_BlitProgram.Init(1, false);
    return m_BlitProgram;
}
