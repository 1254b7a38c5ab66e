/*
 * Handles render target selection, surface creation and resolves, screenshots and readback, and
 * texture upload and copy for the OpenGL ES device. Setting a target normally just records a
 * request in the framebuffer state; resolves, screenshots, readback and grabs call Prepare first,
 * so that a pending request is applied before they read or blit. Questions about the active target
 * are answered from the pending request when there is one. Textures are looked up by TextureID in
 * records holding the GL name, target, size and write stamp, and uploads and resolves issue a
 * barrier against that stamp before GL touches the storage.
 */
#include <algorithm>

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/ComputeGLES.h"
#include "Runtime/GfxDevice/opengles/FramebufferKeyGLES.h"
#include "Runtime/GfxDevice/opengles/FramebufferStateGLES.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/RenderSurfaceGLES.h"
#include "Runtime/GfxDevice/opengles/SparseTextureGLES.h"
#include "Runtime/GfxDevice/opengles/TextureRecordGLES.h"
#include "Runtime/GfxDevice/opengles/TextureUploadGLES.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/strings/FormatString.h"

namespace
{
// A handle counts as attached when it has a surface object whose creation was not flagged as
// failed. The flag is also set on purpose for the colour surface of a depth-only texture, so such
// a surface exists but is treated here as no target.
bool Attached(const RenderSurfaceHandle& h)
{
    return h.object != nullptr && (h.object->flags & kSurfaceCreateFailed) == 0;
}

// What decides whether two setups name the same target.
struct SetupComparison
{
    // GL names are compared instead of surface pointers, so two surface objects that wrap the same
    // texture and renderbuffer are equal. Slots without a surface stay zero. Load actions and
    // setup flags are left out, which is why SetRenderTargetsImpl deals with both separately.
    int colorCount = 0;
    UInt32 color[kMaxSupportedRenderTargets][2] = {};
    bool hasDepth = false;
    UInt32 depth[3] = {};
    int mipLevel = 0, cubemapFace = 0, depthSlice = 0;

    explicit SetupComparison(const GfxRenderTargetSetup& s)
    {
        // Clamped because the colour array has a fixed number of slots; a larger count would write
        // past its end.
        colorCount = std::min<int>(s.colorCount, kMaxSupportedRenderTargets);
        // One unattached colour surface means depth-only rendering, so it is folded into the
        // no-colour case: a setup with colorCount 1 and a storage-less surface equals one with
        // colorCount 0 if depth and the mip, face and slice match. With two or more colours the
        // count is kept as given.
        if (colorCount == 1 && !Attached(s.color[0]))
            colorCount = 0;
        for (int i = 0; i < colorCount; ++i)
            if (const RenderSurfaceGLES* c = AsSurfaceGLES(s.color[i]))
            {
                color[i][0] = c->textureID.m_ID;
                color[i][1] = c->renderBuffer;
            }
        // The depth names are read only for an attached surface, so a null depth handle and one
        // whose creation failed compare as equal. Stencil has its own renderbuffer name and takes
        // part too, since two setups can share depth and still differ there.
        hasDepth = Attached(s.depth);
        if (hasDepth)
        {
            const RenderSurfaceGLES* d = AsSurfaceGLES(s.depth);
            depth[0] = d->textureID.m_ID;
            depth[1] = d->renderBuffer;
            depth[2] = d->stencilRenderBuffer;
        }
        mipLevel = s.mipLevel;
        cubemapFace = s.cubemapFace;
        depthSlice = s.depthSlice;
    }
    bool operator==(const SetupComparison& o) const
    {
        // The counts are checked first, so the loop below can use this object's colorCount for
        // both sides.
        if (colorCount != o.colorCount || hasDepth != o.hasDepth || mipLevel != o.mipLevel ||
            cubemapFace != o.cubemapFace || depthSlice != o.depthSlice)
            return false;
        for (int i = 0; i < colorCount; ++i)
            if (color[i][0] != o.color[i][0] || color[i][1] != o.color[i][1])
                return false;
        return !hasDepth || (depth[0] == o.depth[0] && depth[1] == o.depth[1] && depth[2] == o.depth[2]);
    }
};

enum
{
    // Bit tested in the flags of a setup. It makes SetRenderTargetsImpl treat the setup as changed
    // even when it names the current target, and bind it at once instead of leaving it pending.
    kSetupApplyNow = 0x10
};
} // namespace

void GfxDeviceGLES::SetRenderTargetsImpl(const GfxRenderTargetSetup& setup)
{
    FramebufferStateGLES& fb = GetFramebufferState();
    // The comparison is against the latest request, not against what GL has bound. If A is bound,
    // B is pending and A is asked for again, A differs from B and is requested; comparing with the
    // bound setup would wrongly drop the call and leave B to be applied.
    const GfxRenderTargetSetup& current = fb.IsSetupPending() ? fb.GetRequestedSetup() : fb.GetBoundSetup();
    const bool same = SetupComparison(setup) == SetupComparison(current) && !(setup.flags & kSetupApplyNow);
    // A "don't care" load the setup carries is kept on its surface, where
    // binding the framebuffer reads it; a repeat of the bound setup binds
    // nothing, so its load would otherwise wait for a later bind that asked
    // to keep the contents.
    if (!same || fb.IsSetupPending())
    {
        // The setup is const but its handles point at shared surfaces, so the load action written
        // here outlives this call. Only "don't care" is ever written; a request to keep the
        // contents does not clear an earlier mark.
        const int count = std::min(setup.colorCount, int(kMaxSupportedRenderTargets));
        for (int i = 0; i < count; ++i)
        {
            if (setup.colorLoadAction[i] == kSurfaceLoadDontCare && setup.color[i].object != nullptr)
                setup.color[i].object->loadAction = kSurfaceLoadDontCare;
        }
        if (setup.depthLoadAction == kSurfaceLoadDontCare && setup.depth.object != nullptr)
            setup.depth.object->loadAction = kSurfaceLoadDontCare;
    }
    // Leaving here still keeps the load actions stored above when the matching setup is pending,
    // because that setup has yet to be bound and will read them then. The change counter is not
    // raised for a repeat.
    if (same)
        return;
    ++m_Stats.Counter(GfxDeviceStats::kRenderTargetChanges);
    fb.RequestSetup(setup);
    // Without the flag the bind is put off until something calls Prepare, so several target
    // changes in a row with no work between them can end in a single bind of the last one.
    if (setup.flags & kSetupApplyNow)
        fb.Prepare();
}

RenderSurfaceHandle GfxDeviceGLES::GetActiveRenderColorSurface(int index) const
{
    const FramebufferStateGLES& fb = GetFramebufferState();
    const GfxRenderTargetSetup& s = fb.IsSetupPending() ? fb.GetRequestedSetup() : fb.GetBoundSetup();
    // The index is checked against both the setup's count and the array size, since colorCount is
    // stored as the caller gave it. An index outside either range, including a negative one, gives
    // an empty handle instead of an error.
    return index >= 0 && index < s.colorCount && index < kMaxSupportedRenderTargets ? s.color[index]
                                                                                    : RenderSurfaceHandle();
}

RenderSurfaceHandle GfxDeviceGLES::GetActiveRenderDepthSurface() const
{
    const FramebufferStateGLES& fb = GetFramebufferState();
    return (fb.IsSetupPending() ? fb.GetRequestedSetup() : fb.GetBoundSetup()).depth;
}

int GfxDeviceGLES::GetActiveRenderTargetCount() const
{
    const FramebufferStateGLES& fb = GetFramebufferState();
    return (fb.IsSetupPending() ? fb.GetRequestedSetup() : fb.GetBoundSetup()).colorCount;
}

void GfxDeviceGLES::SetBackBufferColorDepthSurface(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    // The framebuffer state is handed the caller's surfaces themselves, while the base class call
    // below updates the device's own display records from them.
    GetFramebufferState().SetBackBufferSurfacesCreate(color, depth);
    // The display records take the given surfaces' fields but keep their own
    // shared count: they never release those GL objects, and a copied count
    // would be freed with its surface and again with the device.
    RenderSurfaceGLES* display[2] = {static_cast<RenderSurfaceGLES*>(m_BackBufferColor.object),
                                     static_cast<RenderSurfaceGLES*>(m_BackBufferDepth.object)};
    // The pointers have to be saved before the base class call, which overwrites the sharedCount
    // fields, and put back right after it. A null display record is skipped in both loops.
    int* ownCounts[2] = {};
    for (int i = 0; i < 2; ++i)
        if (display[i] != nullptr)
            ownCounts[i] = display[i]->sharedCount;
    GfxDevice::SetBackBufferColorDepthSurface(color, depth);
    for (int i = 0; i < 2; ++i)
        if (display[i] != nullptr)
            display[i]->sharedCount = ownCounts[i];
}

int GfxDeviceGLES::RenderSurfaceStructMemorySize(bool)
{
    return int(sizeof(RenderSurfaceGLES));
}

bool GfxDeviceGLES::CreateColorRenderSurfacePlatform(RenderSurfaceBase* rs, RenderTextureFormat format)
{
    // The sRGB flag of the surface takes part in the lookup, so it must be set before creation;
    // the same format can give a different row with and without it.
    const int row = m_GL.GetEnumTables().GetRenderTextureFormatRow(format, (rs->flags & kSurfaceSRGB) != 0);
    // A surface marked as needing no storage (the colour surface of a
    // depth-only texture) is set up without any; otherwise a format this
    // context cannot render to leaves the surface unattached.
    const bool noStorage = (rs->flags & kSurfaceCreateFailed) != 0;
    if (row <= kGLFormatNone && !noStorage)
        return false;
    // A row below kGLFormatNone can get here only for a surface without storage, and is raised to
    // kGLFormatNone so that a negative lookup result is not kept as a format.
    CreateRenderSurfaceGLES(*this, static_cast<RenderSurfaceGLES*>(rs), row < kGLFormatNone ? kGLFormatNone : row,
                            false);
    return true;
}

bool GfxDeviceGLES::CreateDepthRenderSurfacePlatform(RenderSurfaceBase* rs, DepthBufferFormat format)
{
    CreateRenderSurfaceGLES(*this, static_cast<RenderSurfaceGLES*>(rs), m_GL.GetEnumTables().GetDepthFormatRow(format),
                            true);
    return true;
}

void GfxDeviceGLES::DestroyRenderSurfacePlatform(RenderSurfaceBase* rs)
{
    if (!rs)
        return;
    // The order matters: the contexts, the pending mip work and the framebuffer state are told
    // while the surface is still intact, and its GL objects are released last. Releasing first
    // would leave those three holding a surface whose GL names are gone.
    m_Contexts.NotifySurfaceDestroyed(rs);
    RemovePendingMipGLES(rs);
    GetFramebufferState().OnRenderSurfaceDestroyed(rs);
    ReleaseRenderSurfaceGLES(*this, static_cast<RenderSurfaceGLES*>(rs));
}

void GfxDeviceGLES::RetainRenderSurfacePlatform(RenderSurfaceBase* rs, TextureID previous)
{
    RetainRenderSurfaceGLES(static_cast<RenderSurfaceGLES*>(rs), previous);
}

void GfxDeviceGLES::DiscardContents(RenderSurfaceHandle& handle)
{
    // This marks the surface in the framebuffer state and issues no GL call here. An empty handle
    // is ignored.
    if (handle.object)
        GetFramebufferState().MarkDiscard(handle.object);
}

void GfxDeviceGLES::ResolveColorSurface(RenderSurfaceHandle sourceHandle, RenderSurfaceHandle destinationHandle)
{
    RenderSurfaceGLES* source = AsSurfaceGLES(sourceHandle);
    RenderSurfaceGLES* destination = AsSurfaceGLES(destinationHandle);
    // Both ends must be colour surfaces. From here on the source has to own a multisampled
    // renderbuffer and the destination a GL texture; a source with samples of 0 or 1 has nothing
    // to resolve and gets the second warning.
    if (!source || !destination || !source->colorSurface || !destination->colorSurface)
    {
        WarningString("RenderTexture: Resolving non-color surfaces.");
        return;
    }
    const TextureRecordGLES* record = FindTextureRecordGLES(destination->textureID);
    if (!record || record->name == 0 || source->renderBuffer == 0 || source->samples <= 1)
    {
        WarningString("RenderTexture: Resolving NULL buffers.");
        return;
    }
    // The destination may still be written by a shader as an image.
    ImmediateBarrierGLES(kBarrierFramebuffer, SInt64(record->writeStamp));
    FramebufferStateGLES& fb = GetFramebufferState();
    // A requested target is bound before the blits, so that work already asked for is not mixed up
    // with the framebuffers used by the resolve.
    fb.Prepare();
    // The ES 2.0 level takes its own resolve path and returns before the scaling logic, so source
    // and destination sizes are not compared there.
    if (GetGraphicsCaps().gles.level == kGLLevelES20)
    {
        ResolveMultisampleFramebufferGLES(m_GL, fb.FramebufferForSurface(source),
                                          fb.FramebufferForSurface(destination));
        return;
    }
    // The source is read through its own framebuffer, bound or not; a
    // resolve that also scales goes through a single-sample copy of the
    // source when the driver cannot do both at once.
    const GfxRect from{0, 0, source->width, source->height};
    const GfxRect to{0, 0, destination->width, destination->height};
    const bool scaled = from.width != to.width || from.height != to.height;
    // The temporary has the source's size and format with one sample, so the multisample resolve
    // is one to one and the scaling happens in a second step. For example, 1024x1024 into 512x512
    // without hasBlitScaled resolves to a 1024x1024 temporary first. With equal sizes, or with
    // hasBlitScaled, it stays null and an empty framebuffer name is passed.
    RenderSurfaceGLES* temporary = nullptr;
    if (scaled && !GetGraphicsCaps().gles.hasBlitScaled)
    {
        temporary = static_cast<RenderSurfaceGLES*>(AllocRenderSurface(true));
        temporary->width = source->width;
        temporary->height = source->height;
        temporary->depth = 1;
        temporary->samples = 1;
        temporary->dim = kTexDim2D;
        CreateRenderSurfaceGLES(*this, temporary, source->format, false);
    }
    if (GetGraphicsCaps().gles.hasBlitFramebuffer)
        m_GL.BlitFramebuffer(fb.FramebufferForSurface(source), 3, fb.FramebufferForSurface(destination),
                             temporary ? fb.FramebufferForSurface(temporary) : PerContextName{}, from, to, 0);
    if (temporary)
    {
        // The surface goes through the normal destroy path, so the framebuffer state that handed
        // out a framebuffer for it is told before its GL objects are released. The struct itself
        // is freed separately and must come last.
        DestroyRenderSurfacePlatform(temporary);
        DeallocRenderSurface(temporary);
    }
}

void GfxDeviceGLES::ResolveDepthIntoTexture(RenderSurfaceHandle, RenderSurfaceHandle depthHandle)
{
    // Depth is taken from the framebuffer that is bound once Prepare has run, not from the first
    // handle, so the caller must have the source set as the active target. A depth surface without
    // a texture record, or a context without framebuffer blits, makes this a silent no-op.
    RenderSurfaceGLES* depth = AsSurfaceGLES(depthHandle);
    const TextureRecordGLES* record = depth ? FindTextureRecordGLES(depth->textureID) : nullptr;
    if (!record || !GetGraphicsCaps().gles.hasBlitFramebuffer)
        return;
    ImmediateBarrierGLES(kBarrierFramebuffer, SInt64(record->writeStamp));
    FramebufferStateGLES& fb = GetFramebufferState();
    fb.Prepare();
    m_GL.Blit(fb.GetBoundFramebuffer(), 1, fb.DepthFramebufferForSurface(depth), depth->width, depth->height, 1);
}

bool GfxDeviceGLES::CaptureScreenshot(int x, int y, int width, int height, UInt8* rgba32)
{
    // The buffer must hold width * height * 4 bytes; its size cannot be checked here. A null
    // buffer or an empty rectangle returns false before any GL call.
    if (!rgba32 || width <= 0 || height <= 0)
        return false;
    FramebufferStateGLES& fb = GetFramebufferState();
    fb.Prepare();
    PerContextName read = GetDisplayFramebuffer();
    if (m_DisplayFramebuffer != 0 && m_DisplayResolveFramebuffer != m_DisplayFramebuffer)
    {
        // A multisampled display is read from its resolved image.
        const PerContextName resolved{m_DisplayResolveFramebuffer, m_GL.GetContext()};
        // The scissor test also clips framebuffer blits, so if left on, only part of the image
        // would be resolved. It is turned off for the copy and restored only if it was on.
        const GLboolean scissor = m_GL.gl.glIsEnabled(GL_SCISSOR_TEST);
        if (scissor)
            m_GL.gl.glDisable(GL_SCISSOR_TEST);
        // Target 0 is the one the blit writes and target 1 the one it reads. The same numbering
        // applies below, where glReadPixels reads whatever is bound to target 1.
        m_GL.BindFramebuffer(0, resolved);
        m_GL.BindFramebuffer(1, read);
        // The whole display is resolved, not just the requested rectangle, because x and y are
        // applied only later in glReadPixels. The requested size serves as a fallback when no
        // display colour surface is known.
        const GLint w = m_DisplayColor ? m_DisplayColor->width : width,
                    h = m_DisplayColor ? m_DisplayColor->height : height;
        m_GL.gl.glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        if (scissor)
            m_GL.gl.glEnable(GL_SCISSOR_TEST);
        read = resolved;
        // The blit changed the bindings behind the framebuffer state's back, so its tracked state
        // is dropped; otherwise a later bind could be skipped as already done.
        fb.InvalidateState();
    }
    m_GL.BindFramebuffer(1, read);
    // Rows must be tightly packed to match the caller's buffer. At width 3 a row is 12 bytes; a
    // leftover alignment of 8 would step 16 bytes per row and run past the end.
    m_GL.gl.glPixelStorei(GL_PACK_ALIGNMENT, 1);
    m_GL.gl.glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba32);
    return true;
}

bool GfxDeviceGLES::ReadbackImage(ImageReference& image, int x, int y, int width, int height, int destX, int destY)
{
    // Pixels are read from the active target, so a setup that is still pending has to be bound
    // first.
    GetFramebufferState().Prepare();
    return ReadbackImageGLES(*this, image, x, y, width, height, destX, destY);
}

void GfxDeviceGLES::GrabIntoRenderTexture(RenderSurfaceHandle color, RenderSurfaceHandle, int x, int y, int width,
                                          int height)
{
    RenderSurfaceGLES* destination = AsSurfaceGLES(color);
    // The back buffer is not a valid destination for a grab and is skipped without a message, as
    // is an empty handle.
    if (!destination || destination->backBuffer)
        return;
    GetFramebufferState().Prepare();
    GrabIntoRenderTextureGLES(*this, destination, x, y, width, height);
}

void GfxDeviceGLES::SetStereoTarget(int eye)
{
    // An eye value other than 1 selects the same buffer as eye 0, so there is no invalid input.
    const UInt32 buffer = eye == 1 ? 0x403u : 0x402u;
    m_GL.DrawBuffers(1, &buffer);
}

void GfxDeviceGLES::InvalidateActiveDepthStencil(int)
{
    GetFramebufferState().DiscardBackBufferDepth(false);
}

// ---- Textures ----

void GfxDeviceGLES::RegisterNativeTexture(TextureID texture, std::intptr_t nativeTex, TextureDimension dim)
{
    // An existing record is reused and just its name and target change, so its size, format and
    // mip count keep their old values. A new record starts from defaults, and nothing here fills
    // in those fields.
    TextureRecordGLES* record = FindTextureRecordGLES(texture);
    if (!record)
        record = RegisterTextureRecordGLES(texture, TextureRecordGLES());
    record->name = UInt32(nativeTex);
    record->target = m_GL.QueryTextureTarget(dim, record->name);
}

void GfxDeviceGLES::UnregisterNativeTexture(TextureID texture)
{
    // This drops the record alone. The GL texture is not deleted, unlike in DeleteTexture, since
    // it was created outside the device.
    ForgetTextureRecordGLES(texture);
}

void GfxDeviceGLES::UploadWithRecord(TextureID texture, TextureDimension dim, TextureFormat format, const UInt8* data,
                                     size_t dataSize, size_t faceStride, int width, int height, int depthOrLayers,
                                     int mipCount, bool sRGB)
{
    // This has to be asked before the next line, which creates a missing record. It separates a
    // refused first upload, which is cleaned up, from a refused upload to an existing texture,
    // whose record is kept.
    const bool existed = FindTextureRecordGLES(texture) != nullptr;
    TextureRecordGLES* record = GetOrCreateTextureRecordGLES(m_GL, texture, m_GL.GetEnumTables().GetTarget(dim));
    // Shader writes to the texture come before the new contents.
    ImmediateBarrierGLES(kBarrierTextureUpdate, SInt64(record->writeStamp));
    const size_t uploaded = UploadTextureGLES(*this, *record, format, data, dataSize, faceStride, width, height,
                                              depthOrLayers, mipCount, dim, sRGB);
    // A refused first upload leaves no texture behind.
    if (uploaded == 0 && !existed)
        DeleteTexture(texture);
}

void GfxDeviceGLES::UploadTexture2D(TextureID texture, TextureDimension dim, const UInt8* data, int dataSize, int width,
                                    int height, TextureFormat format, int mipCount, UInt32, int, int colorSpace)
{
    // An unspecified dimension is uploaded as a plain 2D texture; other values pass through
    // unchanged.
    const TextureDimension d = dim == kTexDimNone || dim == kTexDimAny ? kTexDim2D : dim;
    // Negative sizes are clamped to 0 before the cast, because size_t(-1) would become the largest
    // possible size and defeat a check for too little data. The face stride of 0 goes with data
    // that is not split into faces or slices.
    UploadWithRecord(texture, d, format, data, size_t(std::max(dataSize, 0)), 0, width, height, 1, mipCount,
                     colorSpace == 1);
}

void GfxDeviceGLES::UploadTextureCube(TextureID texture, const UInt8* data, int dataSize, int faceDataSize, int size,
                                      TextureFormat format, int mipCount, UInt32, int colorSpace)
{
    UploadWithRecord(texture, kTexDimCUBE, format, data, size_t(std::max(dataSize, 0)),
                     size_t(std::max(faceDataSize, 0)), size, size, 1, mipCount, colorSpace == 1);
}

void GfxDeviceGLES::UploadTexture3D(TextureID texture, const UInt8* data, int dataSize, int width, int height,
                                    int depth, TextureFormat format, int mipCount, UInt32)
{
    UploadWithRecord(texture, kTexDim3D, format, data, size_t(std::max(dataSize, 0)), 0, width, height, depth, mipCount,
                     false);
}

void GfxDeviceGLES::UploadTexture2DArray(TextureID texture, const UInt8* data, UInt64 sliceDataSize, int width,
                                         int height, int sliceCount, TextureFormat format, int mipCount, UInt32,
                                         int colorSpace)
{
    // The total size is the slice size times the slice count, so 8 slices of 4096 bytes give
    // 32768. The slice size is passed again as the stride from one slice to the next. A negative
    // count gives 0 bytes.
    UploadWithRecord(texture, kTexDim2DArray, format, data, size_t(sliceDataSize) * size_t(std::max(sliceCount, 0)),
                     size_t(sliceDataSize), width, height, sliceCount, mipCount, colorSpace == 1);
}

void GfxDeviceGLES::UploadTextureCubeArray(TextureID texture, const UInt8* data, UInt64 faceDataSize, int width,
                                           int cubeCount, TextureFormat format, int mipCount, UInt32, int colorSpace)
{
    // A cube array is addressed by face, so 4 cubes become 24 layers, and both the data size and
    // the layer count use that number.
    const int layers = 6 * std::max(cubeCount, 0);
    UploadWithRecord(texture, kTexDimCubeArray, format, data, size_t(faceDataSize) * size_t(layers),
                     size_t(faceDataSize), width, width, layers, mipCount, colorSpace == 1);
}

void GfxDeviceGLES::UploadTextureSubData2D(TextureID texture, const UInt8* data, int dataSize, int mipLevel, int x,
                                           int y, int width, int height, TextureFormat format, int colorSpace)
{
    TextureRecordGLES* record = FindTextureRecordGLES(texture);
    if (record != nullptr)
        ImmediateBarrierGLES(kBarrierTextureUpdate, SInt64(record->writeStamp));
    // A sub-upload never creates the texture: an unknown id or a record without a GL name is
    // refused. The null test must come first, since the later operands dereference the record.
    if (!record || record->name == 0 ||
        !UploadTextureSubDataGLES(*this, *record, format, data, size_t(std::max(dataSize, 0)), mipLevel, x, y, width,
                                  height, colorSpace == 1))
        ErrorString("Texture sub-upload to an unknown texture or with too little data");
}

void GfxDeviceGLES::DeleteTexture(TextureID texture)
{
    TextureRecordGLES* record = FindTextureRecordGLES(texture);
    if (!record)
        return;
    ForgetSparseTextureGLES(texture);
    // The name is copied out because forgetting the record below ends the use of the pointer,
    // while the GL delete still needs it. The units are cleared as GL may hand the same name to a
    // new texture, which a unit still remembering it would take as already bound.
    UInt32 name = record->name;
    for (UnitState& unit : m_Units)
        if (unit.name == name)
            unit = UnitState(); // the next bind of this unit is never skipped
    ForgetTextureRecordGLES(texture);
    m_GL.DeleteTexture(name);
}

void GfxDeviceGLES::GenerateRenderSurfaceMips(RenderSurfaceHandle rs)
{
    if (!rs.object)
        return;
    if (const TextureRecordGLES* record = FindTextureRecordGLES(rs.object->textureID))
        if (record->name)
            m_GL.GenerateMipmap(record->name, record->target);
}

void GfxDeviceGLES::CopyTexture(TextureID source, TextureID destination)
{
    // The zero rectangle is a placeholder: with wholeTexture set, the size comes from the source
    // record.
    CopyTextureImpl(source, 0, 0, 0, 0, 0, 0, destination, 0, 0, 0, 0, true);
}

void GfxDeviceGLES::CopyTextureElement(TextureID source, int sourceElement, int sourceMip, int, TextureID destination,
                                       int destinationElement, int destinationMip, int)
{
    const TextureRecordGLES* record = FindTextureRecordGLES(source);
    // Each mip halves the size but never goes below one texel: a 256x4 texture at mip 3 is 32x1,
    // as 4 >> 3 is 0. An unknown source uses 1x1 just to reach CopyTextureImpl, which reports the
    // error.
    const int w = record ? std::max(1, record->width >> sourceMip) : 1;
    const int h = record ? std::max(1, record->height >> sourceMip) : 1;
    CopyTextureImpl(source, sourceElement, sourceMip, 0, 0, w, h, destination, destinationElement, destinationMip, 0, 0,
                    false);
}

void GfxDeviceGLES::CopyTextureRegion(TextureID source, int sourceElement, int sourceMip, int, int sourceX, int sourceY,
                                      int width, int height, TextureID destination, int destinationElement,
                                      int destinationMip, int, int destinationX, int destinationY)
{
    CopyTextureImpl(source, sourceElement, sourceMip, sourceX, sourceY, width, height, destination, destinationElement,
                    destinationMip, destinationX, destinationY, false);
}

void GfxDeviceGLES::CopyTextureImpl(TextureID source, int sourceElement, int sourceMip, int sourceX, int sourceY,
                                    int width, int height, TextureID destination, int destinationElement,
                                    int destinationMip, int destinationX, int destinationY, bool wholeTexture)
{
    const TextureRecordGLES* from = FindTextureRecordGLES(source);
    const TextureRecordGLES* to = FindTextureRecordGLES(destination);
    if (!from || from->name == 0)
    {
        ErrorString("Graphics.CopyTexture could not find source GL texture object. Maybe it is a RenderTexture that "
                    "is not created yet?");
        return;
    }
    if (!to || to->name == 0)
    {
        ErrorString("Graphics.CopyTexture could not find destination GL texture object. Maybe it is a RenderTexture "
                    "that is not created yet?");
        return;
    }
    const EnumTablesGLES& tables = m_GL.GetEnumTables();
    const GLFormatDesc& a = tables.GetFormatDesc(int(from->format));
    const GLFormatDesc& b = tables.GetFormatDesc(int(to->format));
    // Formats may differ as long as their block sizes match, so two 4-byte formats can be copied
    // into each other while a 4-byte and an 8-byte one are refused. The bits are copied, not
    // converted.
    if (a.bytes != b.bytes)
    {
        ErrorString(FormatString("Graphics.CopyTexture can only copy between same texture format groups (OpenGL "
                                 "internal formats: src=%i, blockSize=%i ; dst=%i, blockSize=%i)",
                                 int(a.internalFormat), int(a.bytes), int(b.internalFormat), int(b.bytes))
                        .c_str());
        return;
    }
    if (wholeTexture)
    {
        const bool volume = tables.GetDimensionForTarget(to->target) == kTexDim3D;
        // Only levels present in both textures are copied: 9 and 5 mips give 5. A volume passes
        // its slices as depth with one layer, while other kinds pass depth 1 and the record's
        // depth as the layer count. A 64x64x32 volume thus gives depth 32 and 1 layer, a 6-layer
        // array depth 1 and 6 layers.
        const int mips = std::min(from->mipCount, to->mipCount);
        m_GL.CopyTextureImage(from->name, from->target, 0, 0, 0, 0, 0, to->name, to->target, 0, 0, 0, 0, from->width,
                              from->height, volume ? from->depth : 1, std::max(1, mips),
                              volume ? 1 : std::max(1, from->depth));
    }
    else
        m_GL.CopyTextureImage(from->name, from->target, sourceElement, sourceMip, sourceX, sourceY, 0, to->name,
                              to->target, destinationMip, destinationX, destinationY, destinationElement, width, height,
                              1, 1, 1);
}

GfxDevice::SparseTextureInfo GfxDeviceGLES::CreateSparseTexture(TextureID texture, int width, int height,
                                                                TextureFormat format, int mipCount, int colorSpace)
{
    SparseTextureInfo info;
    // The tile size is returned through the last two arguments, straight into the result; the
    // caller needs it to cut the data into tiles for UploadSparseTextureTile.
    CreateSparseTextureGLES(*this, texture, width, height, format, mipCount, colorSpace == 1, info.tileWidth,
                            info.tileHeight);
    return info;
}

void GfxDeviceGLES::UploadSparseTextureTile(TextureID texture, int tileX, int tileY, int mip, const UInt8* data,
                                            int dataSize, int)
{
    UploadSparseTileGLES(*this, texture, tileX, tileY, mip, data, dataSize);
}
