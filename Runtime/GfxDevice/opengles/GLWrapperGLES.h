#pragma once

#include <string>
#include <thread>
#include <vector>

#include "Runtime/GfxDevice/opengles/EnumTablesGLES.h"
#include "Runtime/GfxDevice/opengles/GLFunctions.h"
#include "Runtime/core/strings/CoreString.h"

class ContextMapGLES;

// Identity of a GL context; kNoGLContext when none is current.
typedef UInt64 GLContextIdentity;
enum : UInt64
{
    kNoGLContext = 0xDEADDEADDEADDEADull
};
enum : UInt32
{
    kGLInvalidName = 0xFFFFFFFFu
};

// A framebuffer or vertex-array name with the context that owns it.
struct PerContextName
{
    UInt32 name = 0;
    GLContextIdentity context = GLContextIdentity(-1);
    bool operator==(const PerContextName& o) const { return name == o.name && context == o.context; }
};
inline PerContextName DeletedPerContextName()
{
    return {kGLInvalidName, kNoGLContext};
}

// Every GL call of the back end goes through here: the entry-point table, and
// a cache of the current context's state that skips redundant calls.
class GLWrapperGLES
{
public:
    enum
    {
        kMaxTextureUnits = 32,
        kBufferSlotCount = 106,
        kMaxVertexAttributes = 15
    };

    GLWrapperGLES();
    // A destroyed wrapper stops being the current one.
    ~GLWrapperGLES();

    void Init(ContextMapGLES* contextMap, int level);
    static void LoadEntryPoints(GLFunctions& gl, int level, bool (*hasExtension)(const char*));
    void LoadEntryPoints(int level);
    void Reset(ContextMapGLES* contextMap);

    bool SetCurrentContext(GLContextIdentity identity);
    GLContextIdentity GetContext() const { return m_Context; }

    bool HasExtension(const char* name) const;
    core::string GetExtensionString() const;
    core::string GetDriverString(int kind) const;
    int GetInteger(UInt32 name) const;
    void Submit(int mode);

    void Enable(GLEnableCap cap);
    void Disable(GLEnableCap cap);
    void UseProgram(UInt32 program, bool hasTessellation);

    // Shaders and programs. Stages: 0 vertex, 1 tessellation control,
    // 2 tessellation evaluation, 3 geometry, 4 fragment, 5 compute. A failed
    // check logs the driver's message, deletes the object and marks its name
    // kGLInvalidName.
    UInt32 CreateShader(int stage, const char* source);
    bool CheckShader(UInt32& shader);
    void DeleteShader(UInt32& shader);
    UInt32 CreateGraphicsProgram(UInt32 vertex, UInt32 tessControl, UInt32 tessEvaluation, UInt32 geometry,
                                 UInt32 fragment);
    UInt32 CreateComputeProgram(UInt32 compute);
    void LinkProgram(UInt32 program);
    bool CheckProgram(UInt32& program);
    void DeleteProgram(UInt32& program);

    PerContextName GenFramebuffer();
    void BindFramebuffer(int which, const PerContextName& handle);
    void DeleteFramebuffer(PerContextName& handle, const PerContextName& fallback);
    const PerContextName& GetFramebufferBinding(int which) const
    {
        return which ? m_ReadFramebuffer : m_DrawFramebuffer;
    }

    // Renderbuffers and framebuffer-level operations. The renderbuffer
    // binding is not cached: it is always left at 0.
    UInt32 CreateRenderbuffer(int samples, int row, int width, int height);
    void DeleteRenderbuffer(UInt32& name);
    // Whether 'handle' is complete; with 'log' an incomplete one is described
    // attachment by attachment in an error message.
    bool CheckFramebufferStatus(const PerContextName& handle, bool log);
    void DrawBuffers(int count, const UInt32* buffers);
    // Red, green, blue, alpha, depth and stencil bits of the bound
    // framebuffer, then samples and sample buffers, then the coverage pair;
    // what the device cannot answer is 0.
    void QueryFramebufferBits(int bits[10]);
    // kind: 0 colour, 1 depth, 2 stencil, 3 colour and depth. readBuffer is
    // a read/draw buffer index (0 none, 2 back, 3-10 colour attachments; 1
    // leaves the read buffer alone). 'temporary' is a single-sample target
    // the size of the source, used when the driver cannot resolve and scale
    // in one step.
    void BlitFramebuffer(const PerContextName& source, int readBuffer, const PerContextName& destination,
                         const PerContextName& temporary, const GfxRect& sourceRect, const GfxRect& destinationRect,
                         int kind);
    void Blit(const PerContextName& source, int readBuffer, const PerContextName& destination, int width, int height,
              int kind);

    UInt32 BindBuffer(UInt32 name, GLBufferKind kind);
    void UnbindBuffer(GLBufferKind kind);
    void BindElementArrayBuffer(UInt32 name);
    void BindUniformBuffer(int index, UInt32 name);
    void BindTransformFeedbackBuffer(int index, UInt32 name);
    void BindShaderStorageBuffer(int index, UInt32 name);
    void BindAtomicCounterBuffer(int index, UInt32 name);
    UInt32 CreateBuffer(GLBufferKind kind, size_t size, const void* data, UInt32 usage);
    void DeleteBuffer(UInt32& name);
    void BufferData(UInt32 name, GLBufferKind kind, size_t size, const void* data, UInt32 usage);
    void BufferSubData(UInt32 name, GLBufferKind kind, size_t offset, size_t size, const void* data);
    void* MapBuffer(UInt32 name, GLBufferKind kind, size_t offset, size_t length, UInt32 access);
    void UnmapBuffer(UInt32 name, GLBufferKind kind);
    void FlushMappedBuffer(UInt32 name, GLBufferKind kind, size_t offset, size_t length);
    void CopyBufferSubData(UInt32 source, UInt32 destination, size_t sourceOffset, size_t destinationOffset,
                           size_t size);
    void ClearBuffer(UInt32 name, GLBufferKind kind, size_t offset, size_t length);

    PerContextName GenVertexArray();
    void BindVertexArray(const PerContextName& handle);
    bool IsVertexArray(const PerContextName& handle);
    // Attribute kinds: 0 float, 1 normalised, 2 integer. Data types 0-4:
    // float, half, unsigned byte, byte, unsigned int.
    void SetVertexAttribute(int index, UInt32 buffer, int kind, int components, int dataType, int stride,
                            UInt64 offset);
    void DisableVertexAttribute(int index);

    // The state object is one per distinct description, so identity decides.
    void SetStencilState(const StencilStateGLES* state, int ref);
    void SetWireframe(bool on);
    void SetCullMode(int mode);
    void SetClipPlanes(UInt32 mask);
    void SetPatchVertices(int count);

    void DrawArrays(GfxPrimitiveType primitive, int first, int count, int instances);
    void DrawElements(GfxPrimitiveType primitive, UInt64 offset, int count, int baseVertex, int instances);
    void DrawCapture(GfxPrimitiveType primitive, int count);
    void DrawArraysIndirect(GfxPrimitiveType primitive, UInt32 buffer, UInt64 offset);
    void DrawElementsIndirect(GfxPrimitiveType primitive, UInt32 buffer, UInt64 offset);
    void DispatchIndirect(UInt32 buffer, UInt64 offset);
    void DispatchCompute(int x, int y, int z);

    // The device's transform-dirty byte, set when the element buffer changes.
    void SetTransformDirtyFlag(UInt8* flag) { m_TransformDirty = flag; }

    void ActiveTexture(int unit);
    void BindTexture(int unit, UInt32 name, UInt32 target);
    void BindTextureOnActiveUnit(UInt32 name, UInt32 target);
    void BindSampler(int unit, UInt32 sampler);
    void DeleteTexture(UInt32& name);

    void Clear(UInt32 flags, const float color[4], bool alphaOnly, float depth, int stencil);

    // Textures and samplers.
    UInt32 GenTexture();
    UInt32 CreateTexture(UInt32 target, int row, int mipCount, int width, int height, int depth);
    int AllocateTexture(UInt32 name, UInt32 target, int row, int mipCount, int width, int height, int depth);
    void UploadTexture(UInt32 name, UInt32 target, int faceOrSlice, int row, int level, int width, int height,
                       int depth, int imageSize, const void* data);
    void UploadTextureSubData(UInt32 name, UInt32 target, int row, int level, int x, int y, int z, int width,
                              int height, int depth, int imageSize, const void* data);
    void GenerateMipmap(UInt32 name, UInt32 target);
    bool CopyTextureImage(UInt32 srcName, UInt32 srcTarget, int srcSlice, int srcLevel, int srcX, int srcY, int srcZ,
                          UInt32 dstName, UInt32 dstTarget, int dstLevel, int dstX, int dstY, int dstZ, int width,
                          int height, int depth, int mipCount, int layerCount);
    void SetTextureSwizzle(UInt32 target, int swizzleRow);
    void CreateTextureBuffer(UInt32 name, int row, UInt32 buffer);
    struct SparseTextureResult
    {
        bool ok;
        int tileWidth, tileHeight, sparseLevels;
    };
    SparseTextureResult CreateSparseTexture(UInt32 target, int row, int mipCount, int width, int height);
    void CommitSparsePages(UInt32 target, int level, int x, int y, int z, int width, int height, int depth,
                           bool commit);
    void SetSamplerParams(UInt32 target, TextureFilterMode filter, TextureWrapMode wrap, int aniso, bool hasMips,
                          int compareMode, float mipBias, int srgbDecode);
    UInt32 CreateSampler(TextureFilterMode filter, TextureWrapMode wrap, int aniso);
    void DeleteSampler(UInt32& sampler);
    UInt32 QueryTextureTarget(TextureDimension dim, UInt32 name) const;

    // Errors and labels.
    bool CheckGLError(const char* label, const char* file, int line);
    void ObjectLabel(int kind, UInt32 name, const char* text);
    void GetObjectLabel(int kind, UInt32 name, int bufferSize, int* length, char* buffer);

    const EnumTablesGLES& GetEnumTables() const { return m_EnumTables; }
    bool IsCaching() const { return m_Caching != 0; }
    int GetActiveUnit() const { return m_ActiveUnit; }
    UInt32 GetUnitTexture(int unit) const { return m_UnitTextures[unit]; }
    UInt32 GetBufferBinding(int slot) const { return m_BufferBindings[slot]; }
    UInt32 GetCurrentProgram() const { return m_CurrentProgram; }
    // The vertex attributes the wrapper has enabled (bit per location).
    UInt32 GetEnabledAttributeMask() const { return m_EnabledAttributes; }

    // The table itself; public so that tests can put shims in its slots.
    GLFunctions gl;

private:
    // Binds 'name' on the active unit; returns what to restore afterwards.
    struct SavedBinding
    {
        UInt32 name, target;
    };
    SavedBinding BindForEdit(UInt32 name, UInt32 target);
    void RestoreBinding(const SavedBinding& saved);

    struct AttributeRecord
    {
        UInt64 offset;
        int stride;
        UInt32 buffer;
        UInt8 key;
        bool operator==(const AttributeRecord& o) const
        {
            return offset == o.offset && stride == o.stride && buffer == o.buffer && key == o.key;
        }
    };
    UInt32 PrimitiveMode(GfxPrimitiveType primitive) const;

    EnumTablesGLES m_EnumTables;
    PerContextName m_VertexArray;
    PerContextName m_DefaultVertexArray;
    AttributeRecord m_Attributes[kMaxVertexAttributes] = {};
    UInt32 m_EnabledAttributes = 0;
    const StencilStateGLES* m_StencilState = nullptr;
    int m_StencilRef = 0;
    bool m_Wireframe = false;
    UInt32 m_ClipPlanes = 0;
    int m_PatchVertices = -1;
    UInt8* m_TransformDirty = nullptr;
    UInt32 m_CurrentProgram = 0;
    int m_ProgramHasTessellation = 0;
    PerContextName m_DrawFramebuffer;
    PerContextName m_ReadFramebuffer;
    UInt32 m_BufferBindings[kBufferSlotCount];
    UInt32 m_EnabledCaps = 0;
    int m_CullMode = -1;
    int m_ActiveUnit = -1;
    UInt32 m_UnitTextures[kMaxTextureUnits];
    UInt32 m_UnitTargets[kMaxTextureUnits];
    UInt32 m_UnitSamplers[kMaxTextureUnits];
    GLContextIdentity m_Context = kNoGLContext;
    std::thread::id m_OwnerThread;
    UInt8 m_Caching = 0;

    // The indexed extension names as the driver listed them for one
    // context: it answers the same list each time, and asking it name by
    // name costs a driver call per extension on every query. Read again for
    // another context or another table of entry points.
    struct ExtensionList
    {
        bool read = false;
        GLContextIdentity context = kNoGLContext;
        decltype(&::glGetStringi) getStringi = nullptr;
        decltype(&::glGetIntegerv) getIntegerv = nullptr;
        std::vector<std::string> names;
    };
    const ExtensionList& IndexedExtensions() const;
    mutable ExtensionList m_Extensions;
};

// The wrapper of the device that is running.
GLWrapperGLES* GetCurrentGLWrapper();

// " <OpenGL ES 3.0>" and the like, for the start-up log line.
const char* GetRendererNameSuffix(int level);
