#pragma once

#include <cstddef>
#include <cstring>
#include <map>
#include <set>
#include <unordered_map>
#include <utility>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/opengles/ConstantBufferSetGLES.h"
#include "Runtime/GfxDevice/opengles/ContextMapGLES.h"
#include "Runtime/GfxDevice/opengles/GLWrapperGLES.h"
#include "Runtime/core/containers/dynamic_array.h"

class FramebufferStateGLES;
class GlslGpuProgramGLES;
class VertexDeclarationCacheGLES;
struct ComputeBufferGLES;
struct ComputeStateGLES;
struct RenderSurfaceGLES;

// Device state objects in GL terms; one per distinct description.
struct DepthStateGLES
{
    UInt8 depthWrite;
    UInt8 compare;
    UInt16 glCompare;
};
struct RasterStateGLES
{
    int cullMode;
    int depthBias;
    float slopeBias;
};

// The OpenGL ES device: always driven directly on the thread that owns its
// master context. Render targets go through the framebuffer state of the
// current context; every GL call goes through the wrapper.
class GfxDeviceGLES : public GfxThreadableDevice
{
public:
    GfxDeviceGLES();
    ~GfxDeviceGLES() override;

    // Creates the master context at 'level' and fills the capabilities.
    virtual bool Init(int level);

    void InvalidateState() override;
    void BeginPluginEvent() override;
    void EndPluginEvent() override;
    int GetNativeRenderingContext() override { return m_Level; }
    void Clear(int clearFlags, const float color[4], float depth, int stencil) override;
    void SetInvertProjectionMatrix(bool) override {}
    void RenderTargetBarrier() override;
    const DeviceBlendState* CreateBlendState(const GfxBlendState& state) override;
    const DeviceDepthState* CreateDepthState(const GfxDepthState& state) override;
    const DeviceStencilState* CreateStencilState(const GfxStencilState& state) override;
    const DeviceRasterState* CreateRasterState(const GfxRasterState& state) override;
    void SetBlendState(const DeviceBlendState* state) override;
    void SetRasterState(const DeviceRasterState* state) override;
    void SetDepthState(const DeviceDepthState* state) override;
    void SetStencilState(const DeviceStencilState* state, int stencilRef) override;
    void SetSRGBWrite(bool enable) override;
    bool GetSRGBWrite() override;
    void SetUserBackfaceMode(bool enable) override;
    void SetForceCullMode(int cullMode) override;
    void SetGlobalDepthBias(float bias, float slopeBias) override;
    void SetWireframe(bool) override {}
    bool GetWireframe() const override { return false; }
    void SetWorldMatrix(const Matrix4x4f& matrix) override;
    void UpdateViewProjectionMatrix() override;
    void SetNegativeScale(bool negative) override;
    void SetViewport(const GfxRect& rect) override;
    GfxRect GetViewport() const override { return m_Viewport; }
    void SetScissorRect(const GfxRect& rect) override;
    void DisableScissor() override;
    bool IsScissorEnabled() const override { return m_ScissorEnabled; }
    GfxRect GetScissorRect() const override { return m_Scissor; }
    void SetTextures(int shaderType, int count, const GfxTextureParam* textures) override;
    void SetTextureParams(TextureID texture, TextureDimension texDim, TextureFilterMode filter, TextureWrapMode wrap,
                          int anisoLevel, float mipBias, bool hasMipMap, int colorSpace,
                          int shadowSamplingMode) override;
    void SetShaderPropertiesShared(const ShaderPropertySheet* properties) override;
    bool IsShaderActive(int shaderType) const override;
    void DestroySubProgram(SubProgram* subProgram) override;
    void SetShadersThreadable(GpuProgram* const programs[6], const GpuProgramParameters* const params[6],
                              const UInt8* const preparedValues[6]) override;
    void UpdateConstantBuffer(int id, size_t size, const void* data) override;
    GfxBuffer* CreateBuffer(const GfxBufferDesc& desc, const void* initialData, UInt32 flags) override;
    void UpdateBuffer(GfxBuffer* buffer, const void* data, UInt32 flags) override;
    void* BeginBufferWrite(GfxBuffer* buffer, size_t offset, size_t size) override;
    void EndBufferWrite(GfxBuffer* buffer, size_t bytesWritten) override;
    void DeleteBuffer(GfxBuffer* buffer) override;
    void* GetNativeVertexBufferPointer(GfxBuffer* buffer) override;
    void* GetNativeIndexBufferPointer(GfxBuffer* buffer) override;
    void SetBufferName(GfxBuffer* buffer, const char* name) override;
    void SetGpuProgramName(GpuProgram* program, const char* name) override;

    // Render targets and texture operations.
    void ResolveColorSurface(RenderSurfaceHandle source, RenderSurfaceHandle destination) override;
    void ResolveDepthIntoTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth) override;
    void DiscardContents(RenderSurfaceHandle& handle) override;
    RenderSurfaceHandle GetActiveRenderColorSurface(int index) const override;
    RenderSurfaceHandle GetActiveRenderDepthSurface() const override;
    int GetActiveRenderTargetCount() const override;
    void SetBackBufferColorDepthSurface(RenderSurfaceBase* color, RenderSurfaceBase* depth) override;
    int RenderSurfaceStructMemorySize(bool colorSurface) override;
    bool CreateColorRenderSurfacePlatform(RenderSurfaceBase* rs, RenderTextureFormat format) override;
    bool CreateDepthRenderSurfacePlatform(RenderSurfaceBase* rs, DepthBufferFormat format) override;
    void DestroyRenderSurfacePlatform(RenderSurfaceBase* rs) override;
    void RetainRenderSurfacePlatform(RenderSurfaceBase* rs, TextureID previous) override;
    void RegisterNativeTexture(TextureID texture, std::intptr_t nativeTex, TextureDimension dim) override;
    void UnregisterNativeTexture(TextureID texture) override;
    void UploadTexture2D(TextureID texture, TextureDimension dim, const UInt8* data, int dataSize, int width,
                         int height, TextureFormat format, int mipCount, UInt32 uploadFlags, int extra,
                         int colorSpace) override;
    void UploadTextureSubData2D(TextureID texture, const UInt8* data, int dataSize, int mipLevel, int x, int y,
                                int width, int height, TextureFormat format, int colorSpace) override;
    void UploadTextureCube(TextureID texture, const UInt8* data, int dataSize, int faceDataSize, int size,
                           TextureFormat format, int mipCount, UInt32 uploadFlags, int colorSpace) override;
    void UploadTexture3D(TextureID texture, const UInt8* data, int dataSize, int width, int height, int depth,
                         TextureFormat format, int mipCount, UInt32 uploadFlags) override;
    void UploadTexture2DArray(TextureID texture, const UInt8* data, UInt64 sliceDataSize, int width, int height,
                              int sliceCount, TextureFormat format, int mipCount, UInt32 uploadFlags,
                              int colorSpace) override;
    void UploadTextureCubeArray(TextureID texture, const UInt8* data, UInt64 faceDataSize, int width, int cubeCount,
                                TextureFormat format, int mipCount, UInt32 uploadFlags, int colorSpace) override;
    void DeleteTexture(TextureID texture) override;
    void GenerateRenderSurfaceMips(RenderSurfaceHandle rs) override;
    void CopyTexture(TextureID source, TextureID destination) override;
    void CopyTextureElement(TextureID source, int sourceElement, int sourceMip, int sourceMipCount,
                            TextureID destination, int destinationElement, int destinationMip,
                            int destinationMipCount) override;
    void CopyTextureRegion(TextureID source, int sourceElement, int sourceMip, int sourceMipCount, int sourceX,
                           int sourceY, int width, int height, TextureID destination, int destinationElement,
                           int destinationMip, int destinationMipCount, int destinationX, int destinationY) override;
    SparseTextureInfo CreateSparseTexture(TextureID texture, int width, int height, TextureFormat format, int mipCount,
                                          int colorSpace) override;
    void UploadSparseTextureTile(TextureID texture, int tileX, int tileY, int mip, const UInt8* data, int dataSize,
                                 int rowPitch) override;
    bool CaptureScreenshot(int x, int y, int width, int height, UInt8* rgba32) override;
    bool ReadbackImage(ImageReference& image, int x, int y, int width, int height, int destX, int destY) override;
    void GrabIntoRenderTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth, int x, int y, int width,
                               int height) override;
    void SetStereoTarget(int eye) override;
    void InvalidateActiveDepthStencil(int flags) override;
    void SetRenderTargetsImpl(const GfxRenderTargetSetup& setup) override;

    // Frames.
    bool IsValidState() override { return true; }
    void BeginFrame() override;
    void EndFrame() override;
    void PresentFrame() override;
    bool IsValidFrameState() override { return true; }
    bool HandleInvalidState() override;
    void Flush() override;
    void FinishRendering() override;
    void AcquireThreadOwnership() override;
    void ReleaseThreadOwnership() override;
    void BeforeDrawCall() override;
    void SetActiveContext(void* context) override;
    void SetTextureName(TextureID texture, const char* name) override;
    void SetRenderSurfaceName(RenderSurfaceHandle rs, const char* name) override;
    void OnDeviceCreated() override;
    RenderTextureFormat GetDefaultRTFormat(bool linear) override { return 0; }
    RenderTextureFormat GetDefaultHDRRTFormat(bool linear) override;
    void* GetNativeTexturePointer(TextureID texture) override;
    DynamicVBO* CreateDynamicVBO() override;

    // The clear the framebuffer state and the shell use; flags 1 colour,
    // 2 depth, 4 stencil.
    void ClearWithStatesGLES(int flags, const float color[4], float depth, int stencil);
    // The same for the clear made when a target is bound; restores the
    // states the caller had set.
    void PreClearGLES(int flags, const float color[4], float depth, int stencil);
    // Render surfaces whose mips are regenerated after rendering.
    void QueuePendingMipGLES(RenderSurfaceBase* surface);
    void RunPendingMipsGLES();
    void RemovePendingMipGLES(RenderSurfaceBase* surface);
    size_t GetPendingMipCount() const { return m_PendingMips.size(); }

    // Reused memory for pixel transfers (fresh pages cost more than the copy).
    dynamic_array<UInt8>& GetScratchBuffer() { return m_Scratch; }

    // The display surface changed size: the back buffer follows.
    void SetBackBufferSize(int width, int height);
    // A display surface of the shell becomes the back buffer: the engine
    // renders into 'framebuffer' (a name of the current context; 0 is the
    // context's own surface) of that size and sample count, and screenshots
    // read 'resolved', into which a multisampled back buffer is resolved
    // first.
    // 'depthFormat': the display's depth buffer (0 none, 1 16-bit, 2 24-bit
    // with stencil).
    void SetDisplayFramebuffer(UInt32 framebuffer, UInt32 resolved, int width, int height, int samples,
                               int depthFormat);
    // The framebuffer the engine renders into as its back buffer.
    PerContextName GetDisplayFramebuffer() const;

    // The GL texture name of an engine texture, 0 when none.
    UInt32 GetGLTexture(TextureID texture) const;
    // Makes a program current with its tessellation and clip-plane state.
    void SetProgramState(UInt32 program, bool hasTessellation, int patchVertices, UInt32 clipPlanes);
    // Set when the transform-related bindings (program, element buffer) changed.
    bool IsTransformDirty() const { return m_TransformDirty != 0; }
    void ClearTransformDirty() { m_TransformDirty = 0; }

    // Binds a texture for sampling on a unit through the device-level cache.
    void BindTextureState(UInt32 name, UInt32 target, int unit, int samplerKind);

    // Draws and vertex input.
    VertexDeclaration* GetVertexDeclaration(const VertexChannelsLayout& layout) override;
    void DrawBuffers(GfxBuffer* indexBuffer, const GfxVertexStream* streams, int streamCount,
                     const GfxDrawRange* ranges, int rangeCount, VertexDeclaration* decl, UInt32 channelMask) override;
    void DrawNullGeometry(GfxPrimitiveType topology, int vertexCount, int instanceCount) override;
    void DrawIndexedNullGeometry(GfxPrimitiveType topology, GfxBuffer* indexBuffer, int indexCount, int instanceCount,
                                 int baseVertex) override;
    void DrawBuffersIndirect(GfxBuffer* indexBuffer, const GfxVertexStream* streams, int streamCount,
                             VertexDeclaration* decl, UInt32 channelMask, GfxPrimitiveType topology,
                             ComputeBufferID argsBuffer, UInt32 argsOffset) override;
    void DrawNullGeometryIndirect(GfxPrimitiveType topology, ComputeBufferID args, UInt32 offset) override;
    void DrawIndexedNullGeometryIndirect(GfxPrimitiveType topology, GfxBuffer* indexBuffer, ComputeBufferID args,
                                         UInt32 offset) override;
    // Points the attributes of the channels in 'channelMask' at the streams;
    // locations are dense in channel order.
    void BindVertexAttributesGLES(UInt32 channelMask, VertexDeclaration* decl, const GfxVertexStream* streams,
                                  int baseVertex, int streamCount, int defaultStreamSize);

    // Compute, random-write targets and memory barriers.
    void* GetNativeComputeBufferPointer(ComputeBufferID id) override;
    void SetComputeBufferData(ComputeBufferID id, const void* data, size_t size) override;
    void GetComputeBufferData(ComputeBufferID id, void* destination, size_t size) override;
    void SetComputeBufferCounterValue(ComputeBufferID id, UInt32 value) override;
    void CopyComputeBufferCount(ComputeBufferID source, ComputeBufferID destination, UInt32 offset) override;
    void ResolveComputeProgramResources(ComputeProgram* program, ComputeKernelResources* kernel,
                                        ComputeConstantBufferLayouts* constantBuffers, ComputeUniformList* uniforms,
                                        bool merge) override;
    void CreateComputeConstantBuffers(unsigned count, const UInt32* sizes, ComputeBufferID* outIDs) override;
    void DestroyComputeConstantBuffers(unsigned count, ComputeBufferID* ids) override;
    void UpdateComputeConstantBuffers(unsigned count, const ComputeBufferID* buffers, UInt32 dirtyMask, size_t dataSize,
                                      const UInt8* data, const UInt32* sizes, const UInt32* offsets,
                                      const int* bindings) override;
    void DispatchComputeProgramIndirect(ComputeProgram* program, ComputeBufferID args, UInt32 offset) override;
    void SetRandomWriteTargetTexture(int index, TextureID texture) override;
    void SetRandomWriteTargetBuffer(int index, ComputeBufferID id) override;
    void ClearRandomWriteTargets() override;
    bool HasRandomWriteTargets() const override;
    ComputeProgram* CreateComputeProgram(const UInt8* code, size_t size) override;
    void DestroyComputeProgram(ComputeProgram*& program) override;
    void CreateComputeBuffer(ComputeBufferID id, size_t count, size_t stride, UInt32 flags) override;
    void DestroyComputeBuffer(ComputeBufferID id) override;
    void SetComputeUniform(ComputeProgram* program, const void* parameter, size_t size, const void* data) override;
    void UpdateComputeResources(const ComputeTextureList* textures, const void* samplers,
                                const ComputeBufferList* buffers, const ComputeBufferList* randomWriteTargets) override;
    void DispatchComputeProgram(ComputeProgram* program, unsigned x, unsigned y, unsigned z) override;
    // Barrier bookkeeping: a use of a resource written at 'stamp'; an
    // immediate barrier before the CPU touches it; the barrier point of the
    // next draw or dispatch.
    void CheckBarrierGLES(int kind, SInt64 stamp);
    void ImmediateBarrierGLES(int kind, SInt64 stamp);
    void IssuePendingBarriers();

    // The GLSL program bound by the last SetShadersThreadable, or null.
    GlslGpuProgramGLES* GetActiveProgram() const { return m_ActiveProgram; }
    // A program being destroyed stops being the active one.
    void ForgetProgramGLES(const GlslGpuProgramGLES* program)
    {
        if (m_ActiveProgram == program)
            m_ActiveProgram = nullptr;
    }
    // Linked programs by type and text. The stages of a pass carry one text
    // and one linked program serves them all, so a text asked for again
    // takes the program made for it; each user releases it through
    // DestroyGpuProgram, and the last release destroys it.
    GlslGpuProgramGLES* AcquireSharedProgramGLES(int programType, const core::string& source);
    void ShareProgramGLES(int programType, const core::string& source, GlslGpuProgramGLES* program);
    void DestroyGpuProgram(GpuProgram* program) override;
    size_t GetSharedProgramCountGLES() const { return m_SharedPrograms.size(); }
    // Binds a compute buffer to a program's storage binding (with its counter).
    void BindProgramBufferGLES(SInt32 binding, SInt32 counterBinding, SInt32 counterOffset, ComputeBufferID id);

    GLWrapperGLES& GetGL() { return m_GL; }
    ConstantBufferSetGLES& GetConstantBuffers() { return m_ConstantBuffers; }
    ContextMapGLES& GetContextMap() { return m_Contexts; }
    // The framebuffer state of the current context.
    FramebufferStateGLES& GetFramebufferState() const { return *m_Contexts.CurrentFramebufferState(); }
    int GetLevel() const { return m_Level; }
    const BlendStateGLES* GetCurrentBlendState() const { return m_CurrentBlend; }
    const DepthStateGLES* GetCurrentDepthState() const { return m_CurrentDepth; }
    const RasterStateGLES* GetCurrentRasterState() const { return m_CurrentRaster; }
    // The state objects in force (and the stencil reference), for work that
    // draws outside the frame's own order and puts them back after.
    struct StateObjects
    {
        const BlendStateGLES* blend;
        const DepthStateGLES* depth;
        const StencilStateGLES* stencil;
        int stencilRef;
        const RasterStateGLES* raster;
    };
    StateObjects GetStateObjects() const
    {
        return {m_CurrentBlend, m_CurrentDepth, m_CurrentStencil, m_StencilRef, m_CurrentRaster};
    }
    void SetStateObjects(const StateObjects& states);

private:
    // State sets ordered by the bytes of the translated records.
    template <typename T, size_t Bytes = sizeof(T)> struct BytewiseLess
    {
        bool operator()(const T& a, const T& b) const { return std::memcmp(&a, &b, Bytes) < 0; }
    };
    typedef BytewiseLess<BlendStateGLES, offsetof(BlendStateGLES, enabled) + 1> BlendLess;

    struct UnitState
    {
        UInt32 name = kGLInvalidName;
        int samplerKind = 4;
        UInt32 target = 0;
    };

    const BlendStateGLES* InternBlend(const BlendStateGLES& state);
    const RasterStateGLES* InternRaster(const RasterStateGLES& state);
    void ApplyBlendState(const BlendStateGLES* state);
    void ApplyRasterState(const RasterStateGLES* requested);
    void ResetDeviceState();
    void ForgetAppliedState();
    void ApplyFrontFace();
    void CreateDisplaySurfaces();
    void UploadWithRecord(TextureID texture, TextureDimension dim, TextureFormat format, const UInt8* data,
                          size_t dataSize, size_t faceStride, int width, int height, int depthOrLayers, int mipCount,
                          bool sRGB);
    void CopyTextureImpl(TextureID source, int sourceElement, int sourceMip, int sourceX, int sourceY, int width,
                         int height, TextureID destination, int destinationElement, int destinationMip,
                         int destinationX, int destinationY, bool wholeTexture);

    GLWrapperGLES m_GL;
    ContextMapGLES m_Contexts;
    int m_Level = 0;
    int m_RequestedLevel = 0;
    bool m_SRGBWrite = false;
    bool m_SRGBWriteEnabled = false;
    int m_NegativeScale = 0;
    bool m_ScissorEnabled = false;
    GfxRect m_Viewport;
    GfxRect m_Scissor;

    std::set<BlendStateGLES, BlendLess> m_BlendStates;
    std::set<DepthStateGLES, BytewiseLess<DepthStateGLES>> m_DepthStates;
    std::set<StencilStateGLES, BytewiseLess<StencilStateGLES>> m_StencilStates;
    std::set<RasterStateGLES, BytewiseLess<RasterStateGLES>> m_RasterStates;
    const BlendStateGLES* m_NoColorBlend = nullptr;
    const DepthStateGLES* m_NoDepth = nullptr;
    // What GL has; null means unknown, so the next state is sent whole.
    const BlendStateGLES* m_CurrentBlend = nullptr;
    const DepthStateGLES* m_CurrentDepth = nullptr;
    const StencilStateGLES* m_CurrentStencil = nullptr;
    const RasterStateGLES* m_CurrentRaster = nullptr;
    // What the caller asked for, re-applied when the forced cull mode changes.
    const RasterStateGLES* m_RequestedRaster = nullptr;
    int m_StencilRef = 0;

    dynamic_array<RenderSurfaceBase*> m_PendingMips{kMemGfxDevice};
    dynamic_array<UInt8> m_Scratch = dynamic_array<UInt8>(kMemGfxDevice);
    RenderSurfaceGLES* m_DisplayColor = nullptr;
    RenderSurfaceGLES* m_DisplayDepth = nullptr;
    UInt32 m_DisplayFramebuffer = 0;
    UInt32 m_DisplayResolveFramebuffer = 0;

    UnitState m_Units[GLWrapperGLES::kMaxTextureUnits];
    int m_ActiveUnit = -1;
    int m_HighestUnit = 0;
    UInt32 m_DefaultSamplers[4] = {0, 0, 0, 0};
    UInt8 m_TransformDirty = 0;
    ConstantBufferSetGLES m_ConstantBuffers;
    void SendBuiltinMatrix(int slot, const Matrix4x4f& matrix);
    void BindRandomWriteTargets();
    void BindComputeBuffer(ComputeBufferID id, SInt32 binding, bool used, bool write, SInt32 counterBinding = -1,
                           SInt32 counterOffset = -1);
    void BindBufferAsTexture(ComputeBufferGLES& buffer, SInt32 binding);
    // Binds a texture as a write-only image at 'unit'; it counts as written.
    void BindImageGLES(TextureID texture, int unit);
    void TakeCounterSlot(ComputeBufferID id, ComputeBufferGLES& buffer, SInt32 counterBinding, SInt32 counterOffset);
    void ReturnCounterSlot(ComputeBufferGLES& buffer);
    // The compute buffer under 'id' holding 'bytes' of indirect arguments at
    // 'offset', null when none (a bad range is reported); the barrier mask
    // becomes the indirect one and the command barrier is checked for it.
    ComputeBufferGLES* FindIndirectArguments(ComputeBufferID id, UInt32 offset, UInt32 bytes);
    // The topology checks and point-size cap around one draw, and the
    // bookkeeping after a draw.
    bool BeginTopologyGLES(GfxPrimitiveType topology);
    void EndTopologyGLES(bool points);
    void FinishDrawGLES(GfxBuffer* indexBuffer, const GfxVertexStream* streams, int streamCount);

    struct SharedProgramGLES
    {
        GlslGpuProgramGLES* program;
        int users;
    };
    typedef std::map<std::pair<int, core::string>, SharedProgramGLES> SharedProgramMap;

    GlslGpuProgramGLES* m_ActiveProgram = nullptr;
    SharedProgramMap m_SharedPrograms;
    std::unordered_map<const GpuProgram*, SharedProgramMap::iterator> m_SharedProgramKeys;
    VertexDeclarationCacheGLES* m_VertexDeclarations;
    ComputeStateGLES* m_Compute;
    dynamic_array<UInt8> m_SheetValues = dynamic_array<UInt8>(kMemGfxDevice);
};

inline const BlendStateGLES* AsBlendStateGLES(const DeviceBlendState* s)
{
    return reinterpret_cast<const BlendStateGLES*>(s);
}
inline const DepthStateGLES* AsDepthStateGLES(const DeviceDepthState* s)
{
    return reinterpret_cast<const DepthStateGLES*>(s);
}
inline const StencilStateGLES* AsStencilStateGLES(const DeviceStencilState* s)
{
    return reinterpret_cast<const StencilStateGLES*>(s);
}
inline const RasterStateGLES* AsRasterStateGLES(const DeviceRasterState* s)
{
    return reinterpret_cast<const RasterStateGLES*>(s);
}

// Makes and initialises the OpenGL ES device; null when start-up fails.
GfxDeviceGLES* CreateGfxDeviceGLES();
