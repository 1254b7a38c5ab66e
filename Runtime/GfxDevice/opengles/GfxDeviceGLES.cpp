/*
 * Drives one OpenGL or OpenGL ES device: it translates state descriptions into interned GL state
 * objects and sends GL the differences between the object last applied and the next. Init must
 * succeed before rendering; it creates the context, the display surfaces and the fallback states
 * that replace a caller's state when a target failed to be created. Target switches, viewports and
 * clears go to the framebuffer state of the current context, which calls back through hooks for
 * the clear itself and for mip generation. The m_Current pointers and unit records mirror what GL
 * holds, so they are dropped together with the wrapper's cache whenever a context changes or
 * foreign code has run. Teardown goes the other way round: GL objects first, then contexts, then
 * the master context.
 */
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/GenericDynamicVBO.h"

#include <algorithm>

#include "Runtime/GfxDevice/GfxShellServices.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxDevice/opengles/BufferGLES.h"
#include "Runtime/GfxDevice/opengles/ComputeGLES.h"
#include "Runtime/GfxDevice/opengles/DataBufferPoolGLES.h"
#include "Runtime/GfxDevice/opengles/FramebufferStateGLES.h"
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"
#include "Runtime/GfxDevice/opengles/RenderSurfaceGLES.h"
#include "Runtime/GfxDevice/opengles/SparseTextureGLES.h"
#include "Runtime/GfxDevice/opengles/TextureRecordGLES.h"
#include "Runtime/GfxDevice/opengles/VertexDeclarationGLES.h"
#include "Runtime/core/callbacks/GfxDeviceEvents.h"
#include "Runtime/core/callbacks/GlobalCallbacks.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/memory/MemorySystem.h"
#include "platform/gles/EAGLContext.h"

namespace
{
// The context levels by their names.
const char* LevelName(int level)
{
    // Indexed directly by level, so the order has to follow the level constants, with the last
    // entry belonging to kGLLevelGL45, the upper bound tested below.
    static const char* const kNames[] = {"uninitialised",     "OpenGL ES 2.0", "OpenGL ES 3.0", "OpenGL ES 3.1",
                                         "OpenGL ES 3.1 AEP", "OpenGL 3.2",    "OpenGL 3.3",    "OpenGL 4.0",
                                         "OpenGL 4.1",        "OpenGL 4.2",    "OpenGL 4.3",    "OpenGL 4.4",
                                         "OpenGL 4.5"};
    return level >= 0 && level <= kGLLevelGL45 ? kNames[level] : "Unknown";
}

// The framebuffer state knows the device as an opaque user pointer. SetActiveContext stores this
// there, and these four functions cast it back, so user must be a GfxDeviceGLES.
void FramebufferClearHook(void* user, int flags, const float color[4], float depth, int stencil)
{
    static_cast<GfxDeviceGLES*>(user)->ClearWithStatesGLES(flags, color, depth, stencil);
}
// Unlike the plain clear, this one ends in PreClearGLES, which puts the states of the waiting draw
// back afterwards.
void FramebufferPreClearHook(void* user, int flags, const float color[4], float depth, int stencil)
{
    static_cast<GfxDeviceGLES*>(user)->PreClearGLES(flags, color, depth, stencil);
}
void QueueMipHook(void* user, RenderSurfaceBase* surface)
{
    static_cast<GfxDeviceGLES*>(user)->QueuePendingMipGLES(surface);
}
void RunMipsHook(void* user)
{
    static_cast<GfxDeviceGLES*>(user)->RunPendingMipsGLES();
}
} // namespace

// No context exists at this point; Init creates it and sets m_Initialized, which the destructor
// tests before it touches GL objects.
GfxDeviceGLES::GfxDeviceGLES()
    : GfxThreadableDevice(kMemGfxDevice), m_VertexDeclarations(new VertexDeclarationCacheGLES()),
      m_Compute(new ComputeStateGLES())
{
}

// The order matters: whatever owns GL names goes while a context is current, buffers go back to
// the pool before the pool is destroyed, and the contexts go after the objects made in them.
GfxDeviceGLES::~GfxDeviceGLES()
{
    SetGLSLGpuProgramFactory(nullptr);
    if (m_Initialized)
    {
        // Deleting GL objects needs a current context, and the thread running this may not have
        // one. The shutdown event follows, so listeners can still use GL when they free their own
        // objects.
        GetGfxShellServices().makeMasterContextCurrent();
        DispatchGfxDeviceEvent(GetRenderer(), kGfxDeviceEventShutdown);
    }
    ReleaseSharedResources();
    // Pooled buffers go while the wrapper and its context still exist.
    m_ConstantBuffers.Destroy();
    // The loop relies on DestroyComputeBuffer taking the entry out of the map. begin() is read
    // afresh each round because an iterator to an erased entry is no longer valid.
    while (!m_Compute->buffers.empty())
        DestroyComputeBuffer(m_Compute->buffers.begin()->first);
    // These are borrowed from the pool, so they are handed back here rather than deleted, before
    // DataBufferPoolGLES::Destroy runs.
    for (auto& entry : m_Compute->constantBuffers)
        DataBufferPoolGLES::Get().Release(entry.second);
    if (m_Compute->sharedCounters)
        DataBufferPoolGLES::Get().Release(m_Compute->sharedCounters);
    delete m_Compute;
    delete m_VertexDeclarations;
    ReleaseDynamicVBO();
    DataBufferPoolGLES::Destroy();
    ClearSparseTexturesGLES();
    // If Init failed there is no context to delete names in, so textures and samplers are left
    // alone.
    if (m_Initialized)
    {
        ReleaseAllTextureRecordsGLES(&m_GL);
        for (UInt32& sampler : m_DefaultSamplers)
            m_GL.DeleteSampler(sampler);
    }
    m_Contexts.DestroyAll();
    for (RenderSurfaceGLES* surface : {m_DisplayColor, m_DisplayDepth})
        if (surface)
        {
            // The shared count is an allocation of its own, reached through the surface; it has to
            // be freed before the surface that points to it.
            if (surface->sharedCount)
                DeleteWithLabel(surface->sharedCount, kMemGfxDevice);
            DeallocRenderSurface(surface);
        }
    // Both handles still point at the surfaces just freed, so they are emptied.
    m_BackBufferColor = m_BackBufferDepth = RenderSurfaceHandle();
    if (m_Initialized)
        GetGfxShellServices().releaseMasterContext();
}

// Returns false when the shell cannot make a context; m_Initialized then stays false and the
// device can only be deleted. The steps build on each other: context, wrapper, caps, display
// surfaces, active context, then the device's own states.
bool GfxDeviceGLES::Init(int level)
{
    m_RequestedLevel = level;
    GfxShellServices& shell = GetGfxShellServices();
    // ES 2.0 asks for a version 2 context; every other level, desktop ones included, asks for
    // version 3.
    if (!shell.createMasterGraphicsContext(level == kGLLevelES20 ? 2 : 3))
        return false;
    m_Renderer = level == kGLLevelES20     ? kGfxRendererOpenGLES20
                 : IsGLLevelDesktop(level) ? kGfxRendererOpenGLCore
                                           : kGfxRendererOpenGLES3x;
    m_GL.SetTransformDirtyFlag(&m_TransformDirty);
    m_GL.Init(&m_Contexts, level);
    // Read back from the caps once the wrapper is set up, since the level obtained may differ from
    // the one asked for, which m_RequestedLevel keeps.
    m_Level = GetGraphicsCaps().gles.level;
    m_MaxBufferedFrames = 1;
    SetGLSLGpuProgramFactory(&CreateGlslGpuProgramGLES);
    CreateTextureIdMap();
    CreateDisplaySurfaces();
    // Has to come after CreateDisplaySurfaces, because it hands the back buffer surfaces to the
    // framebuffer state of the master context.
    SetActiveContext(reinterpret_cast<void*>(std::uintptr_t(ContextMapGLES::kMasterContext)));

    const GraphicsCaps& caps = GetGraphicsCaps();
    PrintToConsole("OPENGL LOG: Creating OpenGL%s%d.%d graphics device ; Context level %s ; Context handle %d\n",
                   IsGLLevelES(m_Level) ? " ES " : " ", caps.gles.majorVersion, caps.gles.minorVersion,
                   LevelName(m_Level), int(shell.currentGLContext()));

    // The device's own states: no depth buffer, and no colour output. No GPU
    // here needs the colour-mask workaround, so masks of 0 do the job.
    GfxDepthState noDepth;
    noDepth.depthWrite = 0;
    noDepth.depthFunc = 0;
    // Kept for SetDepthState, which swaps it in when the depth surface failed to be created. Until
    // this and m_NoColorBlend are set, the setters test them for null and leave the caller's state
    // as it is.
    m_NoDepth = AsDepthStateGLES(CreateDepthState(noDepth));
    GfxBlendState noColor;
    for (GfxBlendTargetDesc& t : noColor.targets)
        t = GfxBlendTargetDesc{0, 1, 0, 1, 0, 0, 0, 0};
    m_NoColorBlend = AsBlendStateGLES(CreateBlendState(noColor));

    // Setup has already gone through the wrapper and the state records. Forgetting them makes the
    // first states of the first frame go out in full.
    InvalidateState();
    m_Initialized = true;
    m_GlobalDepthBias = m_GlobalSlopeDepthBias = 0.0f;
    // Sent last, with m_Initialized set, so listeners meet a device that is ready for use.
    DispatchGfxDeviceEvent(GetRenderer(), kGfxDeviceEventInitialize);
    return true;
}

void GfxDeviceGLES::CreateDisplaySurfaces()
{
    // The display is framebuffer 0: RGBA8 with a packed depth-stencil buffer.
    int width = 0, height = 0;
    if (const eagl::Context* context = static_cast<const eagl::Context*>(GetDefaultMasterContext()))
    {
        // The size comes from the context's own surface when the shell has one to offer.
        width = context->SurfaceWidth();
        height = context->SurfaceHeight();
    }
    else
    {
        // GL starts a context's viewport at the size of the surface it is first made current with,
        // so elements 2 and 3 stand in for the display size. The array is zeroed so that a query
        // that writes nothing gives 0 by 0.
        GLint viewport[4] = {};
        m_GL.gl.glGetIntegerv(GL_VIEWPORT, viewport);
        width = viewport[2];
        height = viewport[3];
    }
    m_DisplayColor = CreateExternalSurfaceGLES(*this, true, width, height, true);
    m_DisplayDepth = CreateExternalSurfaceGLES(*this, false, width, height, true);
    // Clearing the flags also clears kSurfaceCreateFailed, so the state setters do not treat the
    // display as a failed target and silence it.
    m_DisplayColor->flags = m_DisplayDepth->flags = 0;
    m_DisplayColor->format = kGLFormatRGBA8;
    m_DisplayDepth->format = m_GL.GetEnumTables().GetDepthFormatRow(2);
    // Must name the same depth format row as the surface above; SetDisplayFramebuffer updates it
    // when the host supplies another framebuffer.
    GetGraphicsCaps().backBufferDepthFormat = 2;
    m_BackBufferColor = RenderSurfaceHandle(m_DisplayColor);
    m_BackBufferDepth = RenderSurfaceHandle(m_DisplayDepth);
}

// Resizes the display surfaces in place, so handles to them stay valid, and then passes them on to
// the current context's framebuffer state.
void GfxDeviceGLES::SetBackBufferSize(int width, int height)
{
    for (RenderSurfaceGLES* s : {m_DisplayColor, m_DisplayDepth})
        if (s)
        {
            s->width = width;
            s->height = height;
        }
    FramebufferStateGLES& fb = GetFramebufferState();
    // Read before the surfaces are replaced below, since the test compares the bound colour
    // surface with the framebuffer state's present back buffer by address.
    const bool wasBackBuffer = fb.GetBoundSetup().color[0].object == &fb.GetBackBufferColor();
    fb.SetBackBufferSurfaces(m_DisplayColor, m_DisplayDepth, GetDisplayFramebuffer());
    // Requesting the setup again makes the next bind pick up the new size and framebuffer; without
    // it a bound back buffer would go on with the old ones.
    if (wasBackBuffer || fb.IsSetupPending())
        fb.RequestSetup(fb.GetBackBufferSetup());
}

void GfxDeviceGLES::SetDisplayFramebuffer(UInt32 framebuffer, UInt32 resolved, int width, int height, int samples,
                                          int depthFormat)
{
    // The caps, both framebuffer names and the sample count are stored before SetBackBufferSize,
    // which reads the name through GetDisplayFramebuffer and passes the surfaces on.
    GetGraphicsCaps().backBufferDepthFormat = depthFormat;
    m_DisplayFramebuffer = framebuffer;
    m_DisplayResolveFramebuffer = resolved;
    if (m_DisplayColor)
        m_DisplayColor->samples = samples > 1 ? samples : 1;
    SetBackBufferSize(width, height);
}

PerContextName GfxDeviceGLES::GetDisplayFramebuffer() const
{
    // 0 means that no framebuffer was supplied, so the context map's default is used. A supplied
    // name is paired with the current context, because GL does not share framebuffer objects
    // between contexts.
    if (m_DisplayFramebuffer == 0)
        return m_Contexts.DefaultFramebuffer();
    return PerContextName{m_DisplayFramebuffer, m_GL.GetContext()};
}

// The pointer is an identity, not an address to read through: it is turned into an integer and
// looked up in the context map. Caches are reset right after the switch, since what they recorded
// belongs to the previous context.
void GfxDeviceGLES::SetActiveContext(void* context)
{
    ContextRecordGLES* record =
        m_Contexts.MakeCurrent(m_GL, GLContextIdentity(reinterpret_cast<std::uintptr_t>(context)));
    ResetDeviceState();
    // Mips still queued from before the switch are generated now. It follows the reset, so the
    // texture binds it makes are not skipped on the strength of old records.
    RunPendingMipsGLES();
    FramebufferDeviceHooksGLES hooks;
    hooks.user = this;
    hooks.clear = &FramebufferClearHook;
    hooks.preClear = &FramebufferPreClearHook;
    hooks.queuePendingMip = &QueueMipHook;
    hooks.runPendingMips = &RunMipsHook;
    FramebufferStateGLES& fb = *record->framebuffer;
    // Each context record has its own framebuffer state, so hooks and back buffer are set on every
    // switch, before OnContextCurrent may need them.
    fb.SetDeviceHooks(hooks);
    fb.SetBackBufferSurfaces(m_BackBufferColor.object, m_BackBufferDepth.object, GetDisplayFramebuffer());
    fb.OnContextCurrent();
}

// The two resets belong together. If only the wrapper were reset, the setters would find their old
// pointers unchanged and return without sending what GL has lost.
void GfxDeviceGLES::ResetDeviceState()
{
    m_GL.Reset(&m_Contexts);
    ForgetAppliedState();
}

void GfxDeviceGLES::ForgetAppliedState()
{
    // GL holds the wrapper's defaults; the next state object goes whole.
    m_ScissorEnabled = false;
    // Front face has no applied record to clear: its setters return early when their flag is
    // unchanged, so the value must be sent here.
    ApplyFrontFace();
    // A null previous state makes the setters send every field instead of a difference.
    // m_RequestedRaster and m_StencilRef are kept, as they hold what the caller wanted, not what
    // GL has.
    m_CurrentBlend = nullptr;
    m_CurrentDepth = nullptr;
    m_CurrentStencil = nullptr;
    m_CurrentRaster = nullptr;
    for (UnitState& unit : m_Units)
        unit = UnitState();
    // -1 matches no unit, so the next texture bind selects its unit again.
    m_ActiveUnit = -1;
    m_HighestUnit = 0;
}

// For use when GL may have been changed behind the device's back. Matrices are marked dirty as
// well, so they are uploaded again at the next draw.
void GfxDeviceGLES::InvalidateState()
{
    GfxDevice::InvalidateState();
    m_TransformDirty = 1;
    ResetDeviceState();
    if (FramebufferStateGLES* fb = m_Contexts.CurrentFramebufferState())
        fb->InvalidateState();
}

void GfxDeviceGLES::BeginPluginEvent()
{
    // Lets the framebuffer state finish its outstanding work first, so that the plug-in finds the
    // target the renderer asked for.
    GetFramebufferState().Prepare();
    m_GL.CheckGLError("OPENGL NATIVE PLUG-IN ERROR", "Runtime/GfxDevice/opengles/GfxDeviceGLES", 383);
}

void GfxDeviceGLES::EndPluginEvent()
{
    m_GL.CheckGLError("OPENGL NATIVE PLUG-IN ERROR", "Runtime/GfxDevice/opengles/GfxDeviceGLES", 388);
    // A plug-in may leave bindings, states and programs changed, so none of the cached records can
    // be believed after it.
    InvalidateState();
}

void GfxDeviceGLES::Clear(int clearFlags, const float color[4], float depth, int stencil)
{
    // The framebuffer state decides how to clear and comes back through FramebufferClearHook to
    // ClearWithStatesGLES for the GL clear.
    GetFramebufferState().Clear(clearFlags, color, depth, stencil);
}

// GL clears obey the write masks, so each buffer named in flags first gets a state that lets
// writes through. Bit 1 is colour, 2 is depth and 4 is stencil: flags 5 changes the blend and
// stencil states and clears those two buffers. The changed states stay current afterwards;
// PreClearGLES is the variant that restores them.
void GfxDeviceGLES::ClearWithStatesGLES(int flags, const float color[4], float depth, int stencil)
{
    UInt32 bits = 0;
    if (flags & 1)
    {
        GfxBlendState all;
        for (GfxBlendTargetDesc& t : all.targets)
            t = GfxBlendTargetDesc{15, 1, 0, 1, 0, 0, 0, 0};
        // Going through SetBlendState keeps its check for a colour surface that failed to be
        // created, which gets masks of 0 even here.
        SetBlendState(CreateBlendState(all));
        bits |= GL_COLOR_BUFFER_BIT;
        if (GetGraphicsCaps().gles.hasNvCoverageSample)
            bits |= 0x8000;
    }
    if (flags & 2)
    {
        GfxDepthState writes;
        writes.depthWrite = 1;
        // Taking over the current compare function leaves the write flag as the one thing that can
        // differ, so often a single GL call is enough. 8 is used when no depth state is known.
        writes.depthFunc = m_CurrentDepth ? m_CurrentDepth->compare : 8;
        SetDepthState(CreateDepthState(writes));
        bits |= GL_DEPTH_BUFFER_BIT;
    }
    if (flags & 4)
    {
        // Copies the current stencil state and opens just its write mask, so comparison and
        // operations stay as they were.
        GfxStencilState stencilState = m_CurrentStencil ? m_CurrentStencil->source : GfxStencilState();
        stencilState.writeMask = 255;
        SetStencilState(CreateStencilState(stencilState), m_StencilRef);
        bits |= GL_STENCIL_BUFFER_BIT;
    }
    m_GL.Clear(bits, color, false, depth, stencil);
}

// The saved pointers stay usable across the clear because state objects are interned and kept.
// Where no state was current before, the one set for the clear remains.
void GfxDeviceGLES::PreClearGLES(int flags, const float color[4], float depth, int stencil)
{
    // Binding a target happens at the first draw into it: the draw keeps the
    // blend, depth and stencil states it was given.
    const BlendStateGLES* blend = m_CurrentBlend;
    const DepthStateGLES* depthState = m_CurrentDepth;
    const StencilStateGLES* stencilState = m_CurrentStencil;
    ClearWithStatesGLES(flags, color, depth, stencil);
    // Uses ApplyBlendState and not SetBlendState: the saved pointer has already been through the
    // checks on the target, and the target is being switched at this moment.
    if (blend != nullptr)
        ApplyBlendState(blend);
    if (depthState != nullptr && depthState != m_CurrentDepth)
    {
        const DepthStateGLES* clearState = m_CurrentDepth;
        m_CurrentDepth = depthState;
        // The clear took over the compare function, so usually the mask alone differs. A draw with
        // compare 4 and writes off was cleared with compare 4 and writes on, and gets back one
        // glDepthMask(GL_FALSE).
        if (!clearState || clearState->compare != depthState->compare)
            m_GL.gl.glDepthFunc(depthState->glCompare);
        if (!clearState || clearState->depthWrite != depthState->depthWrite)
            m_GL.gl.glDepthMask(depthState->depthWrite ? GL_TRUE : GL_FALSE);
    }
    if (stencilState != nullptr && stencilState != m_CurrentStencil)
    {
        m_CurrentStencil = stencilState;
        m_GL.SetStencilState(stencilState, m_StencilRef);
    }
}

void GfxDeviceGLES::RenderTargetBarrier()
{
    // Needed just where advanced blending exists without coherence: there, overlapping draws see
    // each other's results only after a barrier. The entry point may be null, so it is tested too.
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (caps.supportsAdvancedBlend && !caps.supportsAdvancedBlendCoherent && m_GL.gl.glBlendBarrier)
        m_GL.gl.glBlendBarrier();
}

// ---- State objects ----

const DeviceBlendState* GfxDeviceGLES::CreateBlendState(const GfxBlendState& state)
{
    return reinterpret_cast<const DeviceBlendState*>(InternBlend(m_GL.GetEnumTables().TranslateBlendState(state)));
}

// Equal states give back the same element, so the setters can compare states by pointer. The
// container must therefore keep its elements in place as it grows.
const BlendStateGLES* GfxDeviceGLES::InternBlend(const BlendStateGLES& state)
{
    return &*m_BlendStates.insert(state).first;
}

const DeviceDepthState* GfxDeviceGLES::CreateDepthState(const GfxDepthState& state)
{
    DepthStateGLES d;
    // Nonzero values are folded to 1 so that equal meanings intern to one object.
    d.depthWrite = state.depthWrite ? 1 : 0;
    d.compare = state.depthFunc;
    d.glCompare = UInt16(m_GL.GetEnumTables().GetCompareFunction(state.depthFunc));
    return reinterpret_cast<const DeviceDepthState*>(&*m_DepthStates.insert(d).first);
}

const DeviceStencilState* GfxDeviceGLES::CreateStencilState(const GfxStencilState& state)
{
    return reinterpret_cast<const DeviceStencilState*>(
        &*m_StencilStates.insert(m_GL.GetEnumTables().TranslateStencilState(state)).first);
}

const DeviceRasterState* GfxDeviceGLES::CreateRasterState(const GfxRasterState& state)
{
    return reinterpret_cast<const DeviceRasterState*>(
        InternRaster(RasterStateGLES{state.cullMode, state.depthBias, state.slopeScaledDepthBias}));
}

const RasterStateGLES* GfxDeviceGLES::InternRaster(const RasterStateGLES& state)
{
    return &*m_RasterStates.insert(state).first;
}

// Picks the state that suits the target and leaves the GL calls to ApplyBlendState. Null is
// ignored, and the current state stays.
void GfxDeviceGLES::SetBlendState(const DeviceBlendState* requested)
{
    const BlendStateGLES* state = AsBlendStateGLES(requested);
    if (!state)
        return;
    // The target the next draw goes to: a switch waiting for that draw
    // counts, or leaving a depth-only target would keep its silenced state.
    const FramebufferStateGLES* fb = m_Contexts.CurrentFramebufferState();
    const GfxRenderTargetSetup* setup = fb == nullptr          ? nullptr
                                        : fb->IsSetupPending() ? &fb->GetRequestedSetup()
                                                               : &fb->GetBoundSetup();
    // Stays null with no setup or no colour surfaces, which skips the check for a failed surface.
    const RenderSurfaceBase* color = setup && setup->colorCount > 0 ? setup->color[0].object : nullptr;
    if (color && (color->flags & kSurfaceCreateFailed))
    {
        // The surface has no usable storage, so colour writes are switched off for every target
        // while the other blend settings are kept.
        BlendStateGLES silent = *state;
        for (GfxBlendTargetDesc& t : silent.source.targets)
            t.writeMask = 0;
        // Interning the silenced copy gives the same pointer for the same input, so repeating the
        // call costs no GL calls.
        state = InternBlend(m_GL.GetEnumTables().TranslateBlendState(silent.source));
    }
    else if (state->source.targets[0].writeMask == 0 && m_NoColorBlend)
        state = m_NoColorBlend;
    ApplyBlendState(state);
}

// Sends the difference between the previous and the new state. Factors and equations are sent only
// while blending is enabled, so a state applied with blending off leaves older ones in GL.
void GfxDeviceGLES::ApplyBlendState(const BlendStateGLES* state)
{
    const BlendStateGLES* previous = m_CurrentBlend;
    if (state == previous)
        return;
    m_CurrentBlend = state;
    const GLFunctions& gl = m_GL.gl;
    const bool wasEnabled = previous && previous->enabled;
    // Flag bit 1 asks for separate settings per target. Without the indexed entry points, target
    // 0's settings are used for all.
    const bool perTarget = (state->source.flags & 1) && gl.glColorMaski && gl.glBlendFuncSeparatei;
    const bool wasPerTarget = previous && (previous->source.flags & 1);
    auto maskOf = [](const BlendStateGLES* s, int t) { return s->source.targets[t].writeMask; };
    auto applyMask = [&](int t, bool indexed)
    {
        const UInt8 m = state->source.targets[t].writeMask;
        // Mask bits run from red at 8 down to alpha at 1: 15 writes everything, 8 red alone, 7
        // green, blue and alpha.
        if (indexed)
            gl.glColorMaski(t, (m & 8) != 0, (m & 4) != 0, (m & 2) != 0, (m & 1) != 0);
        else
            gl.glColorMask((m & 8) != 0, (m & 4) != 0, (m & 2) != 0, (m & 1) != 0);
    };
    if (state->enabled)
    {
        if (!wasEnabled)
            m_GL.Enable(kGLCapBlend);
        // In these cases previous does not describe what GL holds. With blending off, its factors
        // were not sent; after a shared setting, all targets carry target 0's values, whatever
        // previous lists for target 1. Everything is then sent again.
        const bool force = !previous || !wasEnabled || perTarget != wasPerTarget;
        const int targets = perTarget ? kMaxSupportedRenderTargets : 1;
        for (int t = 0; t < targets; ++t)
        {
            const UInt16* v = state->values[t];
            // Null only when there is no previous state, and force is then true, so the conditions
            // below stop before reading p or previous.
            const UInt16* p = previous ? previous->values[t] : nullptr;
            if (force || maskOf(previous, t) != maskOf(state, t))
                applyMask(t, perTarget);
            // The first four values are the blend factors for colour and alpha, source and
            // destination; values 4 and 5 are the colour and alpha equations, compared further
            // down.
            if (force || std::memcmp(v, p, 4 * sizeof(UInt16)) != 0)
            {
                if (perTarget)
                    gl.glBlendFuncSeparatei(t, v[0], v[1], v[2], v[3]);
                else
                    gl.glBlendFuncSeparate(v[0], v[1], v[2], v[3]);
            }
            if (force || v[4] != p[4] || v[5] != p[5])
            {
                if (perTarget)
                {
                    // One call serves when colour and alpha share an equation and the shorter
                    // entry point exists.
                    if (v[4] == v[5] && gl.glBlendEquationi)
                        gl.glBlendEquationi(t, v[4]);
                    else
                        gl.glBlendEquationSeparatei(t, v[4], v[5]);
                }
                else if (v[4] == v[5])
                    gl.glBlendEquation(v[4]);
                else
                    gl.glBlendEquationSeparate(v[4], v[5]);
            }
        }
    }
    else
    {
        if (wasEnabled || !previous)
            m_GL.Disable(kGLCapBlend);
        // With blending off, only the mask affects the output. After a per-target state the
        // targets may hold different masks, so the unindexed call is made even if target 0's mask
        // is unchanged; it sets them all.
        if (!previous || wasPerTarget || maskOf(previous, 0) != maskOf(state, 0))
            applyMask(0, false);
    }
    // Alpha to coverage, flag bit 2, works independently of blending, so it is set on both paths.
    if (state->source.flags & 2)
        m_GL.Enable(kGLCapAlphaToCoverage);
    else
        m_GL.Disable(kGLCapAlphaToCoverage);
}

void GfxDeviceGLES::SetDepthState(const DeviceDepthState* requested)
{
    const DepthStateGLES* state = AsDepthStateGLES(requested);
    if (!state)
        return;
    const FramebufferStateGLES* fb = m_Contexts.CurrentFramebufferState();
    const RenderSurfaceBase* depth = fb ? fb->GetBoundSetup().depth.object : nullptr;
    // A depth surface that failed to be created gets the device's own state without depth writes,
    // in place of the caller's.
    if (depth && (depth->flags & kSurfaceCreateFailed) && m_NoDepth)
        state = m_NoDepth;
    const DepthStateGLES* previous = m_CurrentDepth;
    if (state == previous)
        return;
    m_CurrentDepth = state;
    // Two different objects may still share a field, so the fields are compared one by one and
    // just the changed ones are sent.
    if (!previous || previous->compare != state->compare)
        m_GL.gl.glDepthFunc(state->glCompare);
    if (!previous || previous->depthWrite != state->depthWrite)
        m_GL.gl.glDepthMask(state->depthWrite ? GL_TRUE : GL_FALSE);
}

void GfxDeviceGLES::SetStencilState(const DeviceStencilState* requested, int stencilRef)
{
    const StencilStateGLES* state = AsStencilStateGLES(requested);
    // The reference value is not part of the interned object: the same state with another
    // reference has to be sent again.
    if (!state || (state == m_CurrentStencil && stencilRef == m_StencilRef))
        return;
    m_CurrentStencil = state;
    m_StencilRef = stencilRef;
    m_GL.SetStencilState(state, stencilRef);
}

void GfxDeviceGLES::SetStateObjects(const StateObjects& states)
{
    // Null where nothing was set yet: that one stays as it is.
    if (states.blend != nullptr)
        SetBlendState(reinterpret_cast<const DeviceBlendState*>(states.blend));
    if (states.depth != nullptr)
        SetDepthState(reinterpret_cast<const DeviceDepthState*>(states.depth));
    if (states.stencil != nullptr)
        SetStencilState(reinterpret_cast<const DeviceStencilState*>(states.stencil), states.stencilRef);
    if (states.raster != nullptr)
        SetRasterState(reinterpret_cast<const DeviceRasterState*>(states.raster));
}

void GfxDeviceGLES::SetRasterState(const DeviceRasterState* requested)
{
    const RasterStateGLES* state = AsRasterStateGLES(requested);
    if (!state)
        return;
    // Remembered without bias or cull override, so that a later change of either starts from the
    // caller's state.
    m_RequestedRaster = state;
    ApplyRasterState(state);
}

// Adds the global bias and the forced cull mode to a copy of the requested state, then applies the
// result. Starting from the request each time keeps the bias from adding up over repeated calls.
void GfxDeviceGLES::ApplyRasterState(const RasterStateGLES* requested)
{
    RasterStateGLES derived = *requested;
    bool changed = false;
    if (m_GlobalDepthBias != 0.0f || m_GlobalSlopeDepthBias != 0.0f)
    {
        // The constant bias is a whole number, so the fraction is cut off: a state bias of 2 with
        // a global 1.5 gives 3. The slope part is added in full.
        derived.depthBias += int(m_GlobalDepthBias);
        derived.slopeBias += m_GlobalSlopeDepthBias;
        changed = true;
    }
    // -1 stands for no override.
    if (m_ForceCullMode != -1)
    {
        derived.cullMode = m_ForceCullMode;
        changed = true;
    }
    // The derived state is interned as well, so the pointer comparison below also works for it.
    const RasterStateGLES* state = changed ? InternRaster(derived) : requested;
    const RasterStateGLES* previous = m_CurrentRaster;
    if (state == previous)
        return;
    m_CurrentRaster = state;
    if (!previous || previous->cullMode != state->cullMode)
        m_GL.SetCullMode(state->cullMode);
    if (!previous || previous->depthBias != state->depthBias || previous->slopeBias != state->slopeBias)
    {
        // GL takes the slope factor first and the constant units second. The test is enabled only
        // if one of them is nonzero after the global bias was added.
        m_GL.gl.glPolygonOffset(state->slopeBias, float(state->depthBias));
        if (state->depthBias != 0 || state->slopeBias != 0.0f)
            m_GL.Enable(kGLCapPolygonOffsetFill);
        else
            m_GL.Disable(kGLCapPolygonOffsetFill);
    }
}

void GfxDeviceGLES::SetSRGBWrite(bool enable)
{
    const bool changed = m_SRGBWrite != enable;
    // The wish is stored even where GL offers no control over it; GetSRGBWrite then reports false
    // all the same.
    m_SRGBWrite = enable;
    if (changed && GetGraphicsCaps().gles.hasFramebufferSRGBControl)
    {
        if (enable)
            m_GL.Enable(kGLCapFramebufferSRGB);
        else
            m_GL.Disable(kGLCapFramebufferSRGB);
        m_SRGBWriteEnabled = enable;
    }
}

bool GfxDeviceGLES::GetSRGBWrite()
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    return caps.supportsSRGB && caps.gles.hasFramebufferSRGBControl && m_SRGBWrite;
}

void GfxDeviceGLES::SetUserBackfaceMode(bool enable)
{
    if (m_UserBackfaceMode == enable)
        return;
    m_UserBackfaceMode = enable;
    ApplyFrontFace();
}

void GfxDeviceGLES::SetNegativeScale(bool negative)
{
    if (m_NegativeScale == int(negative))
        return;
    m_NegativeScale = negative ? 1 : 0;
    ApplyFrontFace();
}

void GfxDeviceGLES::ApplyFrontFace()
{
    // Negative scale mirrors triangles and so reverses their winding, and the user mode reverses
    // it once more. Neither or both gives GL_CW; exactly one gives GL_CCW.
    m_GL.gl.glFrontFace(m_NegativeScale == int(m_UserBackfaceMode) ? GL_CW : GL_CCW);
}

void GfxDeviceGLES::SetForceCullMode(int cullMode)
{
    m_ForceCullMode = cullMode;
    // Reapplies the requested state, not the current one, which may already contain the old
    // override. Before the first raster state there is nothing to reapply.
    if (m_RequestedRaster)
        ApplyRasterState(m_RequestedRaster);
}

// The bias reaches GL at once, not with the next raster state.
void GfxDeviceGLES::SetGlobalDepthBias(float bias, float slopeBias)
{
    // The base class goes first, since ApplyRasterState reads the bias members.
    GfxDevice::SetGlobalDepthBias(bias, slopeBias);
    if (m_RequestedRaster)
        ApplyRasterState(m_RequestedRaster);
}

void GfxDeviceGLES::SetWorldMatrix(const Matrix4x4f& matrix)
{
    GfxDevice::SetWorldMatrix(matrix);
    m_TransformDirty = 1;
}

void GfxDeviceGLES::UpdateViewProjectionMatrix()
{
    // The product is projection times view, written straight into the built-in slot, so both
    // inputs must be up to date before this runs.
    Matrix4x4f& viewProj = m_Builtins.matrices[BuiltinShaderParamValues::kMatViewProj];
    MultiplyMatrices4x4(m_Builtins.matrices[BuiltinShaderParamValues::kMatProj],
                        m_Builtins.matrices[BuiltinShaderParamValues::kMatView], viewProj);
}

// ---- Viewport, scissor, textures ----

void GfxDeviceGLES::SetViewport(const GfxRect& rect)
{
    m_Viewport = rect;
    GetFramebufferState().SetViewport(rect);
}

void GfxDeviceGLES::SetScissorRect(const GfxRect& rect)
{
    // The test is switched on once and then left on; later calls just move the rectangle.
    // ForgetAppliedState clears the flag, so it is enabled again after a reset.
    if (!m_ScissorEnabled)
    {
        m_GL.Enable(kGLCapScissorTest);
        m_ScissorEnabled = true;
    }
    m_Scissor = rect;
    GetFramebufferState().SetScissor(rect);
}

void GfxDeviceGLES::DisableScissor()
{
    if (!m_ScissorEnabled)
        return;
    m_GL.Disable(kGLCapScissorTest);
    m_ScissorEnabled = false;
}

void GfxDeviceGLES::SetTextures(int, int count, const GfxTextureParam* textures)
{
    const UInt32 target2D = m_GL.GetEnumTables().GetTarget(kTexDim2D);
    for (int i = 0; i < count; ++i)
    {
        const GfxTextureParam& t = textures[i];
        // Units outside the table, negative ones included, are skipped, since BindTextureState
        // indexes m_Units without a check of its own.
        if (t.textureUnit < 0 || t.textureUnit >= GLWrapperGLES::kMaxTextureUnits)
            continue;
        if (const TextureRecordGLES* record = FindTextureRecordGLES(t.textureID))
        {
            // A texture written by a shader is fetched only after a barrier.
            CheckBarrierGLES(kBarrierTextureFetch, SInt64(record->writeStamp));
            // Sampler kind 4 is outside the default samplers, so sampler 0 is bound and the
            // texture's own parameters apply. An unknown texture gets name 0 below, which keeps
            // the unit from sampling whatever was bound before.
            BindTextureState(record->name, record->target, t.textureUnit, 4);
        }
        else
            BindTextureState(0, target2D, t.textureUnit, 4);
    }
}

void GfxDeviceGLES::SetTextureParams(TextureID texture, TextureDimension texDim, TextureFilterMode filter,
                                     TextureWrapMode wrap, int anisoLevel, float mipBias, bool hasMipMap,
                                     int colorSpace, int shadowSamplingMode)
{
    if (texDim < kTexDim2D || texDim > kTexDimCubeArray)
        return;
    TextureRecordGLES* record = GetOrCreateTextureRecordGLES(m_GL, texture, m_GL.GetEnumTables().GetTarget(texDim));
    // Texture parameters are set through the target of the active unit, so the texture must be
    // bound first; unit 0 is used for that.
    BindTextureState(record->name, record->target, 0, 4);
    // Trilinear filtering reads between mip levels; without mips the texture would be incomplete,
    // so it drops to bilinear.
    const TextureFilterMode effective = !hasMipMap && filter == kTexFilterTrilinear ? kTexFilterBilinear : filter;
    // Colour space 1 is an sRGB texture, sampled decoded; any other is read
    // as it is stored.
    const int skipDecode = colorSpace == 1 ? 0 : 1;
    m_GL.SetSamplerParams(record->target, effective, wrap, anisoLevel, hasMipMap, shadowSamplingMode, mipBias,
                          skipDecode);
}

// Both skips also ask the GL wrapper: the wrapper moves without this record
// (deleting a texture unbinds it from every unit and GL hands the freed name
// out again; a unit bound for a delete stays active), and a matching record
// alone would then skip a bind that is needed.
void GfxDeviceGLES::BindTextureState(UInt32 name, UInt32 target, int unit, int samplerKind)
{
    if (m_ActiveUnit != unit || m_GL.GetActiveUnit() != unit)
    {
        m_ActiveUnit = unit;
        m_GL.ActiveTexture(unit);
    }
    UnitState& state = m_Units[unit];
    if (samplerKind != state.samplerKind && GetGraphicsCaps().supportsComputeShaders)
    {
        // Kinds 0 to 3 choose a default sampler by bits: 1 gives bilinear, 2 gives repeat, so kind
        // 3 is bilinear with repeat and kind 0 nearest with clamp. Each is created at first use
        // and deleted in the destructor. Other kinds bind 0, which hands filtering back to the
        // texture.
        UInt32 sampler = 0;
        if (samplerKind >= 0 && samplerKind < 4)
        {
            if (!m_DefaultSamplers[samplerKind])
                m_DefaultSamplers[samplerKind] =
                    m_GL.CreateSampler(samplerKind & 1 ? kTexFilterBilinear : kTexFilterNearest,
                                       samplerKind & 2 ? kTexWrapRepeat : kTexWrapClamp, 0);
            sampler = m_DefaultSamplers[samplerKind];
        }
        m_GL.BindSampler(unit, sampler);
        state.samplerKind = samplerKind;
    }
    // A unit at or above the highest one used is bound without comparing: unit 3 with
    // m_HighestUnit at 0 raises it to 4. Below that, the bind is skipped when both records agree
    // on the name.
    if (unit >= m_HighestUnit)
        m_HighestUnit = unit + 1;
    else if (state.name == name && m_GL.GetUnitTexture(unit) == name)
        return;
    m_GL.BindTextureOnActiveUnit(name, target);
    state.name = name;
    state.target = target;
}

void GfxDeviceGLES::SetProgramState(UInt32 program, bool hasTessellation, int patchVertices, UInt32 clipPlanes)
{
    // GL keeps uniforms per program, and a program made current may never
    // have had the built-in matrices: they all go at the next draw. The same
    // program still holds them; their dirty marks say what changed since.
    if (m_GL.GetCurrentProgram() != program || !m_GL.IsCaching())
    {
        m_GL.UseProgram(program, hasTessellation);
        m_TransformDirty = 1;
        m_DirtyMask |= kGfxDirtyViewMatrix | kGfxDirtyProjectionMatrix;
    }
    // Patch size means something only to tessellation, and its GL call exists only where the caps
    // report support.
    if (hasTessellation && GetGraphicsCaps().gles.hasTessellationShaders)
        m_GL.SetPatchVertices(patchVertices);
    m_GL.SetClipPlanes(clipPlanes);
}

UInt32 GfxDeviceGLES::GetGLTexture(TextureID texture) const
{
    return FindGLTextureGLES(texture);
}

void* GfxDeviceGLES::GetNativeTexturePointer(TextureID texture)
{
    // The pointer carries the GL name as an integer; it is to be cast back, not read through.
    return reinterpret_cast<void*>(std::uintptr_t(FindGLTextureGLES(texture)));
}

RenderTextureFormat GfxDeviceGLES::GetDefaultHDRRTFormat(bool linear)
{
    return GetGraphicsCaps().supportsRenderTextureFormat[2] ? 2 : GetDefaultRTFormat(linear);
}

// ---- Buffers ----

void GfxDeviceGLES::UpdateConstantBuffer(int id, size_t size, const void* data)
{
    // Empty updates and sizes above 65,535 bytes are dropped without a report: 65,535 passes,
    // 65,536 does not. The limit also makes the casts to int lossless.
    if (!data || size == 0 || size > 0xFFFF)
        return;
    // Buffers are looked up by id and size together; a negative index means there is none, and the
    // data is ignored.
    const int index = m_ConstantBuffers.Find(id, int(size));
    if (index >= 0)
        m_ConstantBuffers.Update(index, 0, data, int(size));
}

DynamicVBO* GfxDeviceGLES::CreateDynamicVBO()
{
    if (GetGraphicsCaps().hasSharedDynamicVBO)
        return NewWithLabel<GenericDynamicVBO>(kMemGfxDevice, *this, int(GenericDynamicVBO::kUsageSharedBuffers),
                                               0x100000u, 0x10000u);
    return NewWithLabel<GenericDynamicVBO>(kMemGfxDevice, *this, int(GenericDynamicVBO::kUsageExactBuffers), 0u, 0u);
}

GfxBuffer* GfxDeviceGLES::CreateBuffer(const GfxBufferDesc& desc, const void* initialData, UInt32)
{
    BufferGLES* buffer = NewWithLabel<BufferGLES>(kMemGfxDevice, desc, initialData);
    // Registration is undone in DeleteBuffer, so the buffer has to be released through there and
    // not deleted directly.
    RegisterBuffer(buffer);
    return buffer;
}

void GfxDeviceGLES::UpdateBuffer(GfxBuffer* buffer, const void* data, UInt32)
{
    if (buffer != nullptr)
        static_cast<BufferGLES*>(buffer)->Update(data);
}

void* GfxDeviceGLES::BeginBufferWrite(GfxBuffer* buffer, size_t offset, size_t size)
{
    // A write opened here is closed by EndBufferWrite, which is told how many bytes were really
    // written. A null buffer gives null, so callers must test the result.
    return buffer != nullptr ? static_cast<BufferGLES*>(buffer)->BeginWrite(offset, size) : nullptr;
}

void GfxDeviceGLES::EndBufferWrite(GfxBuffer* buffer, size_t bytesWritten)
{
    if (buffer != nullptr)
        static_cast<BufferGLES*>(buffer)->EndWrite(bytesWritten);
}

void GfxDeviceGLES::DeleteBuffer(GfxBuffer* buffer)
{
    if (!buffer)
        return;
    // Unregistered first, so that the register does not hold a pointer to freed memory.
    UnregisterBuffer(buffer);
    DeleteWithLabel(static_cast<BufferGLES*>(buffer), kMemGfxDevice);
}

void* GfxDeviceGLES::GetNativeVertexBufferPointer(GfxBuffer* buffer)
{
    return buffer != nullptr ? reinterpret_cast<void*>(std::uintptr_t(static_cast<BufferGLES*>(buffer)->GetGLName()))
                             : nullptr;
}

void* GfxDeviceGLES::GetNativeIndexBufferPointer(GfxBuffer* buffer)
{
    // GL buffers share one set of names whatever they are used for, so the vertex path serves
    // index buffers too.
    return GetNativeVertexBufferPointer(buffer);
}

void GfxDeviceGLES::SetBufferName(GfxBuffer* buffer, const char* name)
{
    if (buffer != nullptr && GetGraphicsCaps().gles.hasDebugLabel)
        if (UInt32 gl = static_cast<BufferGLES*>(buffer)->GetGLName())
            m_GL.ObjectLabel(0, gl, name);
}

void GfxDeviceGLES::SetGpuProgramName(GpuProgram* program, const char* name)
{
    // The kind has to be checked before the static_cast below, as other program types can arrive
    // through the same base pointer; null is ruled out before the kind is read.
    if (program != nullptr && program->m_ImplementationKind == GlslGpuProgramGLES::kImplementationKind &&
        GetGraphicsCaps().gles.hasDebugLabel)
        if (UInt32 gl = static_cast<GlslGpuProgramGLES*>(program)->GetGLProgram())
            m_GL.ObjectLabel(2, gl, name);
}

// ---- Frames and contexts ----

void GfxDeviceGLES::BeginFrame()
{
    m_InsideFrame = true;
    GetFramebufferState().BeginFrame();
}

void GfxDeviceGLES::EndFrame()
{
    // Depth is not needed once the frame is done, and discarding it spares tile-based GPUs writing
    // it to memory.
    GetFramebufferState().DiscardBackBufferDepth(true);
    DataBufferPoolGLES::Get().OnFrameEnd();
    m_InsideFrame = false;
}

void GfxDeviceGLES::PresentFrame()
{
    GetGfxShellServices().presentFrame(GetFrameStats());
}

bool GfxDeviceGLES::HandleInvalidState()
{
    bool lost = false;
    // lost starts as false, so a query that fails counts as a context that still lives. In that
    // case just the cached state is dropped; a real loss rebuilds the resources first.
    if (GetGfxShellServices().isContextLost(&lost) && lost)
        OnDeviceCreated();
    InvalidateState();
    GetFramebufferState().OnContextCurrent();
    return true;
}

// After a context loss the old GL names mean nothing. Pooled and dynamic buffers are dropped
// before resources are reloaded, so that the reload cannot be given one of them.
void GfxDeviceGLES::OnDeviceCreated()
{
    DataBufferPoolGLES::Get().Clear();
    ReleaseDynamicVBO();
    ReloadResources(7);
    SetActiveContext(reinterpret_cast<void*>(std::uintptr_t(ContextMapGLES::kMasterContext)));
    InvalidateState();
}

void GfxDeviceGLES::Flush()
{
    m_GL.gl.glFlush();
}

void GfxDeviceGLES::FinishRendering()
{
    m_GL.gl.glFinish();
}

// A GL context is current on one thread at a time. This takes it over after another thread has let
// go through ReleaseThreadOwnership.
void GfxDeviceGLES::AcquireThreadOwnership()
{
    GetGfxShellServices().makeMasterContextCurrent();
    m_Contexts.MakeCurrent(m_GL, ContextMapGLES::kMasterContext);
    // Making the context current put the wrapper back to GL's defaults: the
    // device's applied states and bound target are no longer known.
    ForgetAppliedState();
    if (FramebufferStateGLES* fb = m_Contexts.CurrentFramebufferState())
        fb->InvalidateState();
}

void GfxDeviceGLES::ReleaseThreadOwnership()
{
    // The flush must come before the context is cleared, as GL calls need a current one. It pushes
    // queued commands out before another thread carries on.
    if (IsValidFrameState())
        m_GL.gl.glFlush();
    GetGfxShellServices().clearCurrentContext();
}

void GfxDeviceGLES::SetTextureName(TextureID texture, const char* name)
{
    if (UInt32 gl = GetGLTexture(texture))
        m_GL.ObjectLabel(7, gl, name);
}

void GfxDeviceGLES::SetRenderSurfaceName(RenderSurfaceHandle rs, const char* name)
{
    const RenderSurfaceGLES* s = AsSurfaceGLES(rs);
    // A surface that failed to be created has no GL object to name.
    if (!s || !GetGraphicsCaps().gles.hasDebugLabel || (s->flags & kSurfaceCreateFailed))
        return;
    // The texture is preferred; a surface without one is labelled through its render buffer, if it
    // has that.
    if (UInt32 texture = GetGLTexture(s->textureID))
        m_GL.ObjectLabel(7, texture, name);
    else if (s->renderBuffer)
        m_GL.ObjectLabel(8, s->renderBuffer, name);
}

// ---- Pending mips ----

void GfxDeviceGLES::QueuePendingMipGLES(RenderSurfaceBase* surface)
{
    // The list borrows the pointer, so RemovePendingMipGLES has to be called before a queued
    // surface is freed. Duplicates are kept and generate their mips twice.
    m_PendingMips.push_back(surface);
}

void GfxDeviceGLES::RunPendingMipsGLES()
{
    // Textures are looked up now and not when queued, so one deleted in between is skipped.
    for (size_t i = 0; i < m_PendingMips.size(); ++i)
        if (const TextureRecordGLES* record = FindTextureRecordGLES(m_PendingMips[i]->textureID))
            if (record->name)
                m_GL.GenerateMipmap(record->name, record->target);
    m_PendingMips.clear();
}

void GfxDeviceGLES::RemovePendingMipGLES(RenderSurfaceBase* surface)
{
    // Closes the gaps in place and keeps the order: removing A from A, B, A, C moves B and C to
    // the front and leaves kept at 2. All entries for the surface go, duplicates included.
    size_t kept = 0;
    for (size_t i = 0; i < m_PendingMips.size(); ++i)
        if (m_PendingMips[i] != surface)
            m_PendingMips[kept++] = m_PendingMips[i];
    // kept never exceeds the old size, so this only shrinks the list and exposes no unset entries.
    m_PendingMips.resize_uninitialized(kept);
}

GfxDeviceGLES* CreateGfxDeviceGLES()
{
    GfxDeviceGLES* device = NewWithLabel<GfxDeviceGLES>(kMemGfxDevice);
    // Out of memory (reported by the allocator): no device, as when the
    // context cannot be had.
    if (device == nullptr)
        return nullptr;
    // ES 3.0 semantics, as on the devices this runs on.
    if (!device->Init(kGLLevelES30))
    {
        // The destructor copes with a device whose Init failed: m_Initialized is false, so it
        // leaves out the steps that need a context.
        DeleteWithLabel(device, kMemGfxDevice);
        return nullptr;
    }
    return device;
}
