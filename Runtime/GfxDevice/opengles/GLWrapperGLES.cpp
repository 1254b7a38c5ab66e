/*
 * Loads the GL entry points of a context and then stands between the renderer and GL, dropping
 * calls that would set state already in place. Init loads functions, fills the capabilities and
 * prepares the enum tables; Reset then brings GL and the cached copies to one known state and
 * turns caching on. From there the setters compare with the cache, record the new value and call
 * GL. The cache holds only as long as state changes go through this class, so code that calls GL
 * directly has to be followed by Reset. Framebuffer names carry the context that made them.
 */
#include "Runtime/GfxDevice/opengles/GLWrapperGLES.h"

#include <cstring>

#include "Runtime/GfxDevice/GfxShellServices.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/ContextMapGLES.h"
#include "Runtime/GfxDevice/opengles/GLESCapsInit.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/utilities/CommandLine.h"
#include "platform/gles/EAGLContext.h"

namespace
{
// Not owned. It also lets the plain function pointer handed to the static loader reach an object,
// since such a pointer cannot carry one.
GLWrapperGLES* gCurrentWrapper = nullptr;

GLContextIdentity PlatformCurrentContext()
{
    // A zero handle means that no context is current and is mapped to kNoGLContext, so callers
    // have one value to test for.
    const UInt64 context = GetGfxShellServices().currentGLContext();
    return context ? context : kNoGLContext;
}

template <typename T> void Load(T& slot, const char* name, bool extension = false)
{
    // Overwrites the slot whatever it held, even with null when the lookup fails. Use it where the
    // new name must win, and Fallback where an earlier result must be kept.
    slot = reinterpret_cast<T>(eagl::GetProcAddress(name, extension));
}

// Fills 'slot' from the first name that resolves, when it is still empty.
template <typename T> void Fallback(T& slot, const char* name, bool extension = true)
{
    if (!slot)
        Load(slot, name, extension);
}

bool WrapperHasExtension(const char* name)
{
    // Answers false when there is no wrapper, so a load without one simply finds no extensions.
    return gCurrentWrapper && gCurrentWrapper->HasExtension(name);
}
} // namespace

GLWrapperGLES* GetCurrentGLWrapper()
{
    return gCurrentWrapper;
}

GLWrapperGLES::GLWrapperGLES() : m_OwnerThread(std::this_thread::get_id())
{
    // Filling with 0xFF gives each entry the largest unsigned value, which differs from the 0 that
    // means nothing bound. The first bind, even of 0, is therefore not mistaken for a repeat.
    std::memset(m_BufferBindings, 0xFF, sizeof(m_BufferBindings));
    std::memset(m_UnitTextures, 0, sizeof(m_UnitTextures));
    std::memset(m_UnitTargets, 0, sizeof(m_UnitTargets));
    std::memset(m_UnitSamplers, 0xFF, sizeof(m_UnitSamplers));
    // Name 0 with a context of -1 stands for the default framebuffer without tying it to a
    // particular context.
    m_DrawFramebuffer = m_ReadFramebuffer = PerContextName{0, GLContextIdentity(-1)};
}

// Works on any table and asks about extensions only through 'has', so it needs no wrapper object.
// Order matters throughout: plain names go first, then suffixed names fill what is still null, and
// among several suffixes the first that resolves stays.
void GLWrapperGLES::LoadEntryPoints(GLFunctions& t, int level, bool (*has)(const char*))
{
#define GLES_LOAD(name) Load(t.name, #name);
#define GLES_LOAD_TYPED(name, type) Load(t.name, #name);
    GLES_CORE_ENTRY_POINTS(GLES_LOAD)
    GLES_TYPED_ENTRY_POINTS(GLES_LOAD_TYPED)
#undef GLES_LOAD
#undef GLES_LOAD_TYPED

    // An extension-suffixed name is asked of the driver only when the
    // extension is advertised, so no stub replaces a missing function.
    if (has("GL_ARB_draw_buffers_blend"))
    {
        Fallback(t.glBlendFuncSeparatei, "glBlendFuncSeparateiARB");
        Fallback(t.glBlendEquationi, "glBlendEquationiARB");
        Fallback(t.glBlendEquationSeparatei, "glBlendEquationSeparateiARB");
    }
    // The multisample, timer-query and texture-buffer names are tried
    // whatever the extension list says: a driver that exports one gets it.
    {
        // The lookup goes into a local first, because loading straight into the slot would wipe
        // the core pointer when the EXT name is missing. When it is found it replaces the core
        // function, since storage meant for multisampled render-to-texture has to be allocated
        // through the EXT call.
        decltype(t.glRenderbufferStorageMultisample) ext = nullptr;
        Load(ext, "glRenderbufferStorageMultisampleEXT", has("GL_EXT_multisampled_render_to_texture"));
        if (ext)
            t.glRenderbufferStorageMultisample = ext;
    }
    Load(t.glFramebufferTexture2DMultisampleEXT, "glFramebufferTexture2DMultisampleEXT",
         has("GL_EXT_multisampled_render_to_texture"));
    const bool img = has("GL_IMG_multisampled_render_to_texture");
    // The IMG names fill only what EXT and core left empty, so a driver offering both keeps the
    // EXT functions.
    Fallback(t.glRenderbufferStorageMultisample, "glRenderbufferStorageMultisampleIMG", img);
    Fallback(t.glFramebufferTexture2DMultisampleEXT, "glFramebufferTexture2DMultisampleIMG", img);
    const bool apple = has("GL_APPLE_framebuffer_multisample");
    Fallback(t.glRenderbufferStorageMultisample, "glRenderbufferStorageMultisampleAPPLE", apple);
    Fallback(t.glResolveMultisampleFramebufferAPPLE, "glResolveMultisampleFramebufferAPPLE", apple);
    Fallback(t.glRenderbufferStorageMultisample, "glRenderbufferStorageMultisampleNV",
             has("GL_NV_framebuffer_multisample"));

    // On ES the KHR_debug functions carry a KHR suffix, while desktop GL exports them without one.
    if (level >= kGLLevelES20 && level <= kGLLevelES31AEP)
    {
        const bool khr = has("GL_KHR_debug");
        Fallback(t.glDebugMessageControl, "glDebugMessageControlKHR", khr);
        Fallback(t.glDebugMessageCallback, "glDebugMessageCallbackKHR", khr);
        Fallback(t.glDebugMessageInsert, "glDebugMessageInsertKHR", khr);
        Fallback(t.glObjectLabel, "glObjectLabelKHR", khr);
        Fallback(t.glGetObjectLabel, "glGetObjectLabelKHR", khr);
        Fallback(t.glPushDebugGroup, "glPushDebugGroupKHR", khr);
        Fallback(t.glPopDebugGroup, "glPopDebugGroupKHR", khr);
    }
    else
    {
        Load(t.glDebugMessageControl, "glDebugMessageControl");
        Load(t.glDebugMessageCallback, "glDebugMessageCallback");
        Load(t.glDebugMessageInsert, "glDebugMessageInsert");
        Load(t.glObjectLabel, "glObjectLabel");
        Load(t.glGetObjectLabel, "glGetObjectLabel");
        Load(t.glPushDebugGroup, "glPushDebugGroup");
        Load(t.glPopDebugGroup, "glPopDebugGroup");
    }
    Load(t.glPushGroupMarkerEXT, "glPushGroupMarkerEXT", has("GL_EXT_debug_marker"));
    Load(t.glPopGroupMarkerEXT, "glPopGroupMarkerEXT", has("GL_EXT_debug_marker"));
    Load(t.glLabelObjectEXT, "glLabelObjectEXT", has("GL_EXT_debug_label"));
    Load(t.glGetObjectLabelEXT, "glGetObjectLabelEXT", has("GL_EXT_debug_label"));

    // Only the 64-bit result query differs in name between the two extensions. EXT goes first and
    // so wins when both resolve, and core query functions that are already loaded are left alone.
    const char* queryNames[2] = {"glGetQueryObjectui64vEXT", "glGetQueryObjectui64vNV"};
    const bool queryExtensions[2] = {has("GL_EXT_disjoint_timer_query"), has("GL_NV_timer_query")};
    for (int i = 0; i < 2; ++i)
    {
        Fallback(t.glGenQueries, "glGenQueriesEXT", queryExtensions[i]);
        Fallback(t.glDeleteQueries, "glDeleteQueriesEXT", queryExtensions[i]);
        Fallback(t.glBeginQuery, "glBeginQueryEXT", queryExtensions[i]);
        Fallback(t.glEndQuery, "glEndQueryEXT", queryExtensions[i]);
        Fallback(t.glGetQueryObjectui64v, queryNames[i], queryExtensions[i]);
    }

    if (level >= kGLLevelES31 && level <= kGLLevelES31AEP)
    {
        // ES 3.2 has the call in core; the suffixed name is for 3.1 contexts
        // (on a 3.2 context the driver may answer it with a stub that does
        // nothing).
        GLint major = 0, minor = 0;
        // Without glGetIntegerv the version stays 0.0 and the suffixed name is used. The version
        // is read from the context because the level alone does not tell 3.1 from 3.2: a 3.2
        // context running at the 3.1 level takes glTexBuffer, a 3.1 context takes glTexBufferEXT.
        if (t.glGetIntegerv)
        {
            t.glGetIntegerv(GL_MAJOR_VERSION, &major);
            t.glGetIntegerv(GL_MINOR_VERSION, &minor);
        }
        if (major > 3 || (major == 3 && minor >= 2))
            Load(t.glTexBuffer, "glTexBuffer");
        else
            Load(t.glTexBuffer, "glTexBufferEXT", has("GL_EXT_texture_buffer"));
    }
    else if (level >= kGLLevelGL43)
        Load(t.glTexBuffer, "glTexBuffer");

    if (has("GL_OES_texture_3D"))
    {
        Fallback(t.glTexImage3D, "glTexImage3DOES");
        Fallback(t.glTexSubImage3D, "glTexSubImage3DOES");
    }
    if (has("GL_OES_vertex_array_object"))
    {
        Fallback(t.glBindVertexArray, "glBindVertexArrayOES");
        Fallback(t.glDeleteVertexArrays, "glDeleteVertexArraysOES");
        Fallback(t.glGenVertexArrays, "glGenVertexArraysOES");
    }
    if (has("GL_EXT_draw_buffers"))
        Fallback(t.glDrawBuffers, "glDrawBuffersEXT");
    else if (has("GL_NV_draw_buffers"))
        Fallback(t.glDrawBuffers, "glDrawBuffersNV");
    if (has("GL_NV_read_buffer"))
        Fallback(t.glReadBuffer, "glReadBufferNV");
    if (has("GL_NV_framebuffer_blit"))
        Fallback(t.glBlitFramebuffer, "glBlitFramebufferNV");
    // glDiscardFramebufferEXT takes the same target, count and attachment list as
    // glInvalidateFramebuffer, so callers can use the slot without knowing which one it holds.
    if (has("GL_EXT_discard_framebuffer"))
        Fallback(t.glInvalidateFramebuffer, "glDiscardFramebufferEXT");
    if (has("GL_EXT_map_buffer_range"))
    {
        Fallback(t.glMapBufferRange, "glMapBufferRangeEXT");
        Fallback(t.glFlushMappedBufferRange, "glFlushMappedBufferRangeEXT");
        // EXT_map_buffer_range builds on the OES unmap function, so that name is tried before the
        // EXT one.
        Fallback(t.glUnmapBuffer, "glUnmapBufferOES");
        Fallback(t.glUnmapBuffer, "glUnmapBufferEXT");
    }
    if (has("GL_OES_mapbuffer"))
    {
        Load(t.glMapBufferOES, "glMapBufferOES", true);
        Fallback(t.glUnmapBuffer, "glUnmapBufferOES");
    }
    if (has("GL_OES_get_program_binary"))
    {
        Fallback(t.glGetProgramBinary, "glGetProgramBinaryOES");
        Fallback(t.glProgramBinary, "glProgramBinaryOES");
    }
    if (has("GL_OES_copy_image"))
        Fallback(t.glCopyImageSubData, "glCopyImageSubDataOES");
    else if (has("GL_EXT_copy_image"))
        Fallback(t.glCopyImageSubData, "glCopyImageSubDataEXT");
    if (has("GL_OES_tessellation_shader"))
        Fallback(t.glPatchParameteri, "glPatchParameteriOES");
    else if (has("GL_EXT_tessellation_shader"))
        Fallback(t.glPatchParameteri, "glPatchParameteriEXT");
    if (has("GL_OES_draw_elements_base_vertex"))
    {
        Fallback(t.glDrawElementsBaseVertex, "glDrawElementsBaseVertexOES");
        Fallback(t.glDrawElementsInstancedBaseVertex, "glDrawElementsInstancedBaseVertexOES");
    }
    else if (has("GL_EXT_draw_elements_base_vertex"))
    {
        Fallback(t.glDrawElementsBaseVertex, "glDrawElementsBaseVertexEXT");
        Fallback(t.glDrawElementsInstancedBaseVertex, "glDrawElementsInstancedBaseVertexEXT");
    }
    if (has("GL_ARB_sparse_texture"))
        Load(t.glTexPageCommitment, "glTexPageCommitmentARB", true);
    else if (has("GL_EXT_sparse_texture"))
        Load(t.glTexPageCommitment, "glTexPageCommitmentEXT", true);
    if (has("GL_EXT_texture_storage"))
    {
        Fallback(t.glTexStorage2D, "glTexStorage2DEXT");
        Fallback(t.glTexStorage3D, "glTexStorage3DEXT");
    }
    if (has("GL_KHR_blend_equation_advanced"))
        Load(t.glBlendBarrier, "glBlendBarrierKHR", true);
    else if (has("GL_NV_blend_equation_advanced"))
        Load(t.glBlendBarrier, "glBlendBarrierNV", true);
    // The multisampled variant is looked up only inside the plain multiview case, so whenever it
    // is set the level and the base extension have been checked as well.
    if (level >= kGLLevelES30 && level <= kGLLevelES31AEP && has("GL_OVR_multiview"))
    {
        Load(t.glFramebufferTextureMultiviewOVR, "glFramebufferTextureMultiviewOVR", true);
        if (has("GL_OVR_multiview_multisampled_render_to_texture"))
            Load(t.glFramebufferTextureMultisampleMultiviewOVR, "glFramebufferTextureMultisampleMultiviewOVR", true);
    }
    if (has("GL_ARB_direct_state_access"))
        Fallback(t.glGetTextureParameteriv, "glGetTextureParameteriv");
}

GLWrapperGLES::~GLWrapperGLES()
{
    // Another wrapper may have become current since, and its registration must survive the
    // destruction of this one.
    if (gCurrentWrapper == this)
        gCurrentWrapper = nullptr;
}

void GLWrapperGLES::LoadEntryPoints(int level)
{
    // WrapperHasExtension asks the current wrapper, so this one has to take that place during the
    // load. Afterwards the previous wrapper returns, or this one stays if there was none.
    GLWrapperGLES* previous = gCurrentWrapper;
    gCurrentWrapper = this;
    // Core names first: the extension query itself needs glGetString(i).
    Load(gl.glGetString, "glGetString");
    Load(gl.glGetStringi, "glGetStringi");
    Load(gl.glGetIntegerv, "glGetIntegerv");
    LoadEntryPoints(gl, level, &WrapperHasExtension);
    gCurrentWrapper = previous ? previous : this;
}

void GLWrapperGLES::Init(ContextMapGLES* contextMap, int level)
{
    // The context must already be current on this thread, as its identity is recorded here and the
    // calls below query it.
    m_Context = PlatformCurrentContext();
    m_Extensions.read = false;
    gCurrentWrapper = this;
    GraphicsCaps& caps = GetGraphicsCaps();
    // The level has to be stored before loading, because HasExtension reads it from the
    // capabilities to choose between the single extension string and the indexed names.
    caps.gles.level = level;
    LoadEntryPoints(level);
    InitGLESCaps(*this, caps, level);
    m_EnumTables.Init(caps, level);
    // The constructor left 0 here, which is no texture target. The real value comes from the enum
    // tables, so this has to wait until they are initialised with the settled level.
    for (UInt32& target : m_UnitTargets)
        target = m_EnumTables.GetTarget(kTexDim2D);
    InitGLESRenderTextureCaps(*this, caps);
}

bool GLWrapperGLES::SetCurrentContext(GLContextIdentity identity)
{
    // Refuses a missing context and keeps the old identity. Otherwise only the identity changes:
    // no GL call is made and no cached state is dropped.
    if (identity == kNoGLContext)
        return false;
    m_Context = identity;
    return true;
}

bool GLWrapperGLES::HasExtension(const char* name) const
{
    if (HasCommandLineOption("no-extensions"))
        return false;
    const size_t length = std::strlen(name);
    if (GetGraphicsCaps().gles.level == kGLLevelES20)
    {
        const char* list = gl.glGetString ? reinterpret_cast<const char*>(gl.glGetString(GL_EXTENSIONS)) : nullptr;
        if (!list)
            return false;
        // A match must end the list or be followed by a blank: whole names only.
        for (const char* p = std::strstr(list, name); p; p = std::strstr(p + 1, name))
        {
            // Searching for GL_EXT_texture (14 characters) in "GL_EXT_texture_storage
            // GL_EXT_texture" first hits the longer name, where p[14] is '_', and moves on; the
            // second hit ends the list and counts.
            const bool starts = p == list || p[-1] == ' ';
            if (starts && (p[length] == '\0' || p[length] == ' '))
                return true;
        }
        return false;
    }
    if (!gl.glGetIntegerv || !gl.glGetStringi)
        return false;
    for (const std::string& extension : IndexedExtensions().names)
    {
        if (extension == name)
            return true;
    }
    return false;
}

const GLWrapperGLES::ExtensionList& GLWrapperGLES::IndexedExtensions() const
{
    // The platform is asked on each call instead of trusting m_Context, so a context switch made
    // elsewhere also refreshes the list. The two function pointers are part of the key, so
    // replacing either slot with a shim forces a new read. The returned reference shows the new
    // contents after a refresh.
    const GLContextIdentity context = PlatformCurrentContext();
    ExtensionList& list = m_Extensions;
    if (list.read && list.context == context && list.getStringi == gl.glGetStringi &&
        list.getIntegerv == gl.glGetIntegerv)
        return list;
    list.read = true;
    list.context = context;
    list.getStringi = gl.glGetStringi;
    list.getIntegerv = gl.glGetIntegerv;
    list.names.clear();
    GLint count = 0;
    gl.glGetIntegerv(GL_NUM_EXTENSIONS, &count);
    for (GLint i = 0; i < count; ++i)
    {
        // A name the driver does not give matches nothing, as before.
        const char* extension = reinterpret_cast<const char*>(gl.glGetStringi(GL_EXTENSIONS, i));
        if (extension != nullptr)
            list.names.emplace_back(extension);
    }
    return list;
}

core::string GLWrapperGLES::GetExtensionString() const
{
    // Outside ES 2.0 each name gets a blank in front, so the text starts with a blank. The
    // no-extensions option and the cached list play no part here.
    core::string text;
    if (GetGraphicsCaps().gles.level == kGLLevelES20)
    {
        const char* list = gl.glGetString ? reinterpret_cast<const char*>(gl.glGetString(GL_EXTENSIONS)) : nullptr;
        if (list)
            text = list;
        return text;
    }
    if (!gl.glGetIntegerv || !gl.glGetStringi)
        return text;
    GLint count = 0;
    gl.glGetIntegerv(GL_NUM_EXTENSIONS, &count);
    for (GLint i = 0; i < count; ++i)
    {
        text.append(" ");
        text.append(reinterpret_cast<const char*>(gl.glGetStringi(GL_EXTENSIONS, i)));
    }
    return text;
}

core::string GLWrapperGLES::GetDriverString(int kind) const
{
    const char* s = gl.glGetString ? reinterpret_cast<const char*>(gl.glGetString(0x1F00 + kind)) : nullptr;
    return core::string(s ? s : "");
}

int GLWrapperGLES::GetInteger(UInt32 name) const
{
    // Stays 0 when the function is missing or GL rejects the name. There is room for one integer
    // only, so a name that returns several, such as GL_VIEWPORT, must not be passed.
    GLint value = 0;
    if (gl.glGetIntegerv)
        gl.glGetIntegerv(name, &value);
    return value;
}

void GLWrapperGLES::Submit(int mode)
{
    // Flush hands the queued commands to the driver and returns, while finish blocks until they
    // are done. Other modes do nothing.
    if (mode == 0)
        gl.glFlush();
    else if (mode == 1)
        gl.glFinish();
}

void GLWrapperGLES::Enable(GLEnableCap cap)
{
    // Each capability owns one bit of the mask, so its index must stay below the width of the
    // mask.
    const UInt32 bit = 1u << cap;
    if (m_Caching && (m_EnabledCaps & bit))
        return;
    m_EnabledCaps |= bit;
    gl.glEnable(m_EnumTables.GetEnableCap(cap));
}

void GLWrapperGLES::Disable(GLEnableCap cap)
{
    const UInt32 bit = 1u << cap;
    if (m_Caching && !(m_EnabledCaps & bit))
        return;
    m_EnabledCaps &= ~bit;
    gl.glDisable(m_EnumTables.GetEnableCap(cap));
}

void GLWrapperGLES::UseProgram(UInt32 program, bool hasTessellation)
{
    // A repeated program returns before the tessellation flag is stored, so the flag must be the
    // same each time a given program is passed.
    if (m_Caching && m_CurrentProgram == program)
        return;
    m_CurrentProgram = program;
    m_ProgramHasTessellation = hasTessellation;
    gl.glUseProgram(program);
}

PerContextName GLWrapperGLES::GenFramebuffer()
{
    GLuint name = 0;
    gl.glGenFramebuffers(1, &name);
    // Framebuffer objects are not shared between contexts, so the name is stored with the context
    // that made it.
    return {name, m_Context};
}

void GLWrapperGLES::BindFramebuffer(int which, const PerContextName& handle)
{
    PerContextName& cached = which ? m_ReadFramebuffer : m_DrawFramebuffer;
    // Name 0 counts as equal whatever context it carries. This test does not look at m_Caching, so
    // a bind can be skipped even while the other setters send everything.
    if ((handle.name == 0 && cached.name == 0) || cached == handle)
        return;
    const UInt32 target = m_EnumTables.GetFramebufferTarget(which);
    // GL_FRAMEBUFFER binds for drawing and reading at once, so both cached values have to follow.
    if (target == GL_FRAMEBUFFER)
        m_DrawFramebuffer = m_ReadFramebuffer = handle;
    else
        cached = handle;
    // Another context's object is sent as an invalid name, so GL reports it.
    const UInt32 name = handle.name != 0 && handle.context != m_Context ? kGLInvalidName : handle.name;
    gl.glBindFramebuffer(target, name);
}

void GLWrapperGLES::DeleteFramebuffer(PerContextName& handle, const PerContextName& fallback)
{
    if (handle.name == 0 || handle == DeletedPerContextName())
        return;
    // If the fallback is the very framebuffer being deleted, the default one takes its place.
    // Rebinding comes before the delete so that the cache never holds a dead name, which GL may
    // hand out again.
    const PerContextName replacement = fallback == handle ? PerContextName{0, GLContextIdentity(-1)} : fallback;
    if (m_DrawFramebuffer == handle)
        BindFramebuffer(0, replacement);
    if (m_ReadFramebuffer == handle)
        BindFramebuffer(1, replacement);
    const GLuint name = handle.context != m_Context ? kGLInvalidName : handle.name;
    gl.glDeleteFramebuffers(1, &name);
    // Marks the caller's handle, which makes a second delete return early.
    handle = DeletedPerContextName();
}

UInt32 GLWrapperGLES::BindBuffer(UInt32 name, GLBufferKind kind)
{
    // Without the Mali workarounds the requested kind is dropped and one general target serves all
    // buffers. An index buffer then goes through the copy-write or array target and leaves the
    // element binding alone. Callers must use the returned target for their next call, not the one
    // they expect from the kind.
    if (!GetGraphicsCaps().gles.hasMaliWorkarounds)
        kind = GLBufferKind(GetGraphicsCaps().bufferCopyLevel == 2 ? kGLBufferCopyWrite : kGLBufferArray);
    const UInt32 target = m_EnumTables.GetBufferTarget(kind);
    if (m_Caching && m_BufferBindings[kind] == name)
        return target;
    m_BufferBindings[kind] = name;
    gl.glBindBuffer(target, name);
    return target;
}

void GLWrapperGLES::SetCullMode(int mode)
{
    if (m_Caching && m_CullMode == mode)
        return;
    m_CullMode = mode;
    if (mode == 0)
        Disable(kGLCapCullFace);
    else if (mode == 1 || mode == 2)
    {
        // Mode 1 culls front faces and 2 back faces; 0 turns culling off. Any other value is
        // recorded without a GL call.
        gl.glCullFace(mode == 1 ? GL_FRONT : GL_BACK);
        Enable(kGLCapCullFace);
    }
}

void GLWrapperGLES::ActiveTexture(int unit)
{
    if (m_Caching && m_ActiveUnit == unit)
        return;
    m_ActiveUnit = unit;
    gl.glActiveTexture(GL_TEXTURE0 + unit);
}

void GLWrapperGLES::BindTexture(int unit, UInt32 name, UInt32 target)
{
    ActiveTexture(unit);
    BindTextureOnActiveUnit(name, target);
}

void GLWrapperGLES::BindTextureOnActiveUnit(UInt32 name, UInt32 target)
{
    // Before any unit has been selected the index is -1; GL itself starts with unit 0 active, so
    // that entry is used.
    const int unit = m_ActiveUnit < 0 ? 0 : m_ActiveUnit;
    if (m_Caching && m_UnitTextures[unit] == name)
        return;
    m_UnitTextures[unit] = name;
    // Kept so that DeleteTexture can later unbind from the target the texture was bound to.
    m_UnitTargets[unit] = target;
    gl.glBindTexture(target, name);
}

void GLWrapperGLES::BindSampler(int unit, UInt32 sampler)
{
    if (m_Caching && m_UnitSamplers[unit] == sampler)
        return;
    m_UnitSamplers[unit] = sampler;
    gl.glBindSampler(unit, sampler);
}

void GLWrapperGLES::DeleteTexture(UInt32& name)
{
    if (name == 0 || name == kGLInvalidName)
        return;
    const int previous = m_ActiveUnit;
    const int units = std::min<int>(GetGraphicsCaps().maxTextureUnits, kMaxTextureUnits);
    bool changed = false;
    for (int unit = 0; unit < units; ++unit)
    {
        // Units that still hold the texture are unbound through the cache. If the name stayed
        // there and GL gave it to a new texture, the first bind of that texture would be skipped
        // as a repeat.
        if (m_UnitTextures[unit] != name)
            continue;
        BindTexture(unit, 0, m_UnitTargets[unit]);
        changed = true;
    }
    // Unbinding moves the active unit, so the caller's unit is restored, unless none had been
    // selected yet.
    if ((changed || !m_Caching) && previous >= 0)
        ActiveTexture(previous);
    gl.glDeleteTextures(1, &name);
    name = kGLInvalidName;
}

void GLWrapperGLES::Clear(UInt32 flags, const float color[4], bool alphaOnly, float depth, int stencil)
{
    if (flags == 0)
        return;
    // glClear obeys the color mask, so masking the other channels leaves RGB untouched. Afterwards
    // all four channels are switched on, whatever mask was set before.
    if (alphaOnly)
        gl.glColorMask(0, 0, 0, 1);
    if (flags & GL_COLOR_BUFFER_BIT)
        gl.glClearColor(color[0], color[1], color[2], color[3]);
    if (flags & GL_DEPTH_BUFFER_BIT)
    {
        // The float version also serves when the double one was not loaded, so a null pointer is
        // not called.
        if (GetGraphicsCaps().gles.hasFloatDepthClear || !gl.glClearDepth)
            gl.glClearDepthf(depth);
        else
            gl.glClearDepth(depth);
    }
    if (flags & GL_STENCIL_BUFFER_BIT)
        gl.glClearStencil(stencil);
    gl.glClear(flags);
    if (alphaOnly)
        gl.glColorMask(1, 1, 1, 1);
}

void GLWrapperGLES::Reset(ContextMapGLES* contextMap)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    const GLESCaps& gles = caps.gles;
    m_Context = PlatformCurrentContext();
    m_OwnerThread = std::this_thread::get_id();
    // With caching off, setters such as Enable and BindTexture send their calls even when the
    // cached value already matches, which is needed because the real GL state is unknown here.
    m_Caching = 0;
    m_Extensions.read = false;
    m_EnabledCaps = 0;

    Disable(kGLCapDepthTest);
    Disable(kGLCapBlend);
    Disable(kGLCapAlphaToCoverage);
    Disable(kGLCapStencilTest);
    Disable(kGLCapPolygonOffsetFill);
    Disable(kGLCapScissorTest);
    Enable(kGLCapDither);
    if (gles.isDesktopLevel && caps.supportsMultisample)
        Enable(kGLCapMultisample);
    if (gles.isDesktopContext)
        Enable(kGLCapCubeMapSeamless);

    // Leaves depth testing on with writes off and a test that always passes, so depth has no
    // effect until a draw state sets it.
    gl.glDepthMask(GL_FALSE);
    Enable(kGLCapDepthTest);
    gl.glDepthFunc(GL_ALWAYS);
    gl.glColorMask(1, 1, 1, 1);
    gl.glBlendFuncSeparate(GL_ONE, GL_ZERO, GL_ONE, GL_ZERO);
    gl.glBlendEquationSeparate(GL_FUNC_ADD, GL_FUNC_ADD);
    gl.glStencilFuncSeparate(GL_FRONT, GL_ALWAYS, 0, 255);
    gl.glStencilOpSeparate(GL_FRONT, GL_KEEP, GL_KEEP, GL_KEEP);
    gl.glStencilFuncSeparate(GL_BACK, GL_ALWAYS, 0, 255);
    gl.glStencilOpSeparate(GL_BACK, GL_KEEP, GL_KEEP, GL_KEEP);
    gl.glStencilMask(255);

    m_CullMode = -1;
    SetCullMode(2);
    gl.glFrontFace(GL_CW);
    if (gles.isDesktopLevel)
        SetWireframe(false);
    SetClipPlanes(0);
    m_StencilState = nullptr;

    const int units = std::min<int>(caps.maxTextureUnits, kMaxTextureUnits);
    // All entries become invalid first; those of usable units then go to 0 along with GL. Without
    // sampler objects they simply stay invalid.
    for (UInt32& sampler : m_UnitSamplers)
        sampler = kGLInvalidName;
    if (gles.hasSamplerObjects)
        for (int unit = 0; unit < units; ++unit)
        {
            m_UnitSamplers[unit] = 0;
            gl.glBindSampler(unit, 0);
        }

    // GL gets 0 bound below, yet the cache is marked invalid, so the next BindBuffer for a slot
    // reaches GL whatever name it passes.
    for (int slot = 0; slot < 6; ++slot)
        m_BufferBindings[slot] = kGLInvalidName;
    gl.glBindBuffer(GL_ARRAY_BUFFER, 0);
    gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    if (gles.hasDrawIndirect)
        gl.glBindBuffer(GL_DRAW_INDIRECT_BUFFER, 0);
    if (gles.hasCopyBuffer)
    {
        gl.glBindBuffer(GL_COPY_READ_BUFFER, 0);
        gl.glBindBuffer(GL_COPY_WRITE_BUFFER, 0);
    }
    // Indexed bindings follow the first 6 slots: uniform from 6, storage from 74 and atomic
    // counters from 98. Up to 68 uniform and 24 storage bindings therefore fit without running
    // into the next range.
    if (gles.hasUniformBuffers)
        for (int i = 0; i < gles.maxUniformBufferBindings; ++i)
        {
            m_BufferBindings[6 + i] = kGLInvalidName;
            gl.glBindBufferBase(GL_UNIFORM_BUFFER, i, 0);
        }
    if (caps.supportsComputeShaders)
    {
        for (int i = 0; i < gles.maxShaderStorageBufferBindings; ++i)
        {
            m_BufferBindings[74 + i] = kGLInvalidName;
            gl.glBindBufferBase(GL_SHADER_STORAGE_BUFFER, i, 0);
        }
        for (int i = 0; i < gles.maxAtomicCounterBufferBindings; ++i)
        {
            m_BufferBindings[98 + i] = kGLInvalidName;
            gl.glBindBufferBase(GL_ATOMIC_COUNTER_BUFFER, i, 0);
        }
        gl.glBindBuffer(GL_DISPATCH_INDIRECT_BUFFER, 0);
    }
    m_PatchVertices = -1;

    m_CurrentProgram = 0;
    m_ProgramHasTessellation = 0;
    gl.glUseProgram(0);

    m_ActiveUnit = -1;
    // Runs downwards so that unit 0 is the active one at the end.
    for (int unit = units - 1; unit >= 0; --unit)
    {
        m_UnitTextures[unit] = 0;
        BindTexture(unit, 0, m_EnumTables.GetTarget(kTexDim2D));
    }

    // ES 2.0 core does not know the row length parameter and would raise an error.
    if (gles.isDesktopLevel || IsGLLevelES3x(gles.level))
        gl.glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    // Rows are read and written without padding. With GL's default alignment of 4, a row of 5 RGB
    // pixels at 15 bytes would be taken as 16.
    gl.glPixelStorei(GL_PACK_ALIGNMENT, 1);
    gl.glPixelStorei(GL_UNPACK_ALIGNMENT, 1);

    // BindFramebuffer compares with these values even while caching is off, so the old ones are
    // replaced before the two binds.
    m_DrawFramebuffer = m_ReadFramebuffer = DeletedPerContextName();
    BindFramebuffer(0, contextMap ? contextMap->DefaultFramebuffer() : PerContextName{0, m_Context});
    BindFramebuffer(1, PerContextName{0, GLContextIdentity(-1)});

    m_DefaultVertexArray = contextMap ? contextMap->DefaultVertexArray() : PerContextName{0, GLContextIdentity(-1)};
    if (gles.hasLevel31Features)
    {
        m_VertexArray = DeletedPerContextName();
        BindVertexArray(m_DefaultVertexArray);
    }
    const int attributes = std::min<int>(gles.maxVertexAttributes, kMaxVertexAttributes);
    for (int i = 0; i < attributes; ++i)
        gl.glDisableVertexAttribArray(i);
    m_EnabledAttributes = 0;
    for (AttributeRecord& record : m_Attributes)
        record = AttributeRecord();
    // Comes last, once the calls above have brought GL and the cached values together; set
    // earlier, it would let stale values suppress them.
    m_Caching = 1;
}

UInt32 GLWrapperGLES::QueryTextureTarget(TextureDimension dim, UInt32) const
{
    // The second argument is ignored; the dimension alone decides the target.
    return m_EnumTables.GetTarget(dim);
}

const char* GetRendererNameSuffix(int level)
{
    static const char* const kPlain[13] = {
        " <OpenGL>",     " <OpenGL ES 2.0>", " <OpenGL ES 3.0>", " <OpenGL ES 3.1>", " <OpenGL ES 3.1 AEP>",
        " <OpenGL 3.2>", " <OpenGL 3.3>",    " <OpenGL 4.0>",    " <OpenGL 4.1>",    " <OpenGL 4.2>",
        " <OpenGL 4.3>", " <OpenGL 4.4>",    " <OpenGL 4.5>"};
    static const char* const kClamped[13] = {" <OpenGL>",
                                             " <OpenGL ES 2.0 (no extensions)>",
                                             " <OpenGL ES 3.0 (no extensions)>",
                                             " <OpenGL ES 3.1 (no extensions)>",
                                             " <OpenGL ES 3.1 AEP (no extensions)>",
                                             " <OpenGL 3.2 (no extensions)>",
                                             " <OpenGL 3.3 (no extensions)>",
                                             " <OpenGL 4.0 (no extensions)>",
                                             " <OpenGL 4.1 (no extensions)>",
                                             " <OpenGL 4.2 (no extensions)>",
                                             " <OpenGL 4.3 (no extensions)>",
                                             " <OpenGL 4.4 (no extensions)>",
                                             " <OpenGL 4.5 (no extensions)>"};
    // Level 0 and anything outside the 13 entries give the plain name, and the clamped form is not
    // used for them: 3 gives " <OpenGL ES 3.1>" and 13 gives " <OpenGL>". The strings are static,
    // so callers must not free them, and their leading blank lets them be appended directly to a
    // renderer name.
    if (level <= 0 || level > 12)
        return kPlain[0];
    return HasCommandLineOption("force-clamped") ? kClamped[level] : kPlain[level];
}
