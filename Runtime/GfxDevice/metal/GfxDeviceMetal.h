/*
 * Declares the engine's graphics device for Metal, the callback table an app shell fills in, and
 * the keys of the device's state caches. State setters record the engine's values in members; a
 * draw combines them into a pipeline key and a depth-stencil key, finds or makes the matching
 * Metal objects in the maps, and encodes into the render pass of the core's current command
 * buffer. A command buffer therefore has to exist before a pass, and a pass before a draw. Dirty
 * flags, applied values and binding caches describe one encoder, so a new pass makes them stale.
 */
#pragma once

#include <cstring>
#include <map>
#include <vector>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/metal/MetalDeviceCore.h"
#include "Runtime/GfxDevice/metal/MetalRenderSurfaces.h"
#include "Runtime/GfxDevice/metal/MetalTextures.h"

class GpuProgramMetal;
namespace mtl
{
// Pointers and references are enough for these classes here. CommandQueue, CommandBuffer, Function
// and RenderCommandEncoder are used below without a declaration in this list, so the included
// headers have to supply them.
class Buffer;
class Device;
class DepthStencilState;
class RenderPipelineState;
class ComputePipelineState;
class Texture;
} // namespace mtl

// What the Metal device asks of the app shell. Until the shell installs its
// own, the device takes the platform's default device, makes its own
// command queue and renders into display surfaces of its own
// (SetDefaultDisplaySize).
struct MetalShellServices
{
    bool (*initMainDisplayRendering)();          // before the device is made
    mtl::Device* (*getDevice)();                 // not retained by the caller
    void* (*getBundle)();                        // the framework bundle the shell loaded
    mtl::CommandQueue* (*getCommandQueue)();     // null: the device's own
    RenderSurfaceBase* (*getMainColorSurface)(); // null: the device's own
    RenderSurfaceBase* (*getMainDepthSurface)();
    void (*startFrameRendering)();
    void (*endFrameRendering)(); // presents the drawable
    void (*present)(const GfxDeviceStats& stats);
};
// The table comes back by non-const reference, so a shell installs a callback by assigning the
// member, and the new pointer is seen by whoever reads the table next.
MetalShellServices& GetMetalShellServices();
void ResetMetalShellServices();

// Engine state objects as the Metal device keeps them: the engine's own
// descriptions, one record per distinct value.
struct DeviceBlendState
{
    // Pipeline keys hold the address of this record and not its contents. Two equal blend states
    // share a pipeline because equal descriptions share one record, so a record has to stay at its
    // address while a key in m_Pipelines names it.
    GfxBlendState desc;
};
struct DeviceDepthState
{
    GfxDepthState desc;
};
struct DeviceStencilState
{
    GfxStencilState desc;
};
struct DeviceRasterState
{
    // No cache key below refers to a raster record. Metal takes cull mode, fill mode and depth
    // bias on the encoder, so a raster change needs m_RasterDirty raised but no other pipeline.
    GfxRasterState desc;
};

// The key of a render pipeline state; compared as raw bytes, so it is
// zero-filled before use.
struct MetalPipelineKey
{
    // The first byte of the key, so it outranks the other members in the memcmp order: keys with 0
    // here sort before keys with 1. With 8-byte pointers, seven padding bytes follow, and the
    // comparison reads those as well.
    UInt8 failed;
    // Programs, layout and blend state are compared by address. An entry whose program has been
    // destroyed must not stay in the map, or a new program at the same address would match the old
    // pipeline.
    const GpuProgramMetal* vertex;
    const GpuProgramMetal* fragment;
    const VertexChannelsLayout* layout;
    const DeviceBlendState* blend;
    UInt32 channelMask;
    // Strides belong in the key because a Metal pipeline fixes its vertex buffer layout when it is
    // built. One byte for each of four streams gives a range of 0 to 255.
    UInt8 strides[4];
    // Attachment formats and the sample count must match the render pass the pipeline is used in,
    // so the same shaders drawn into another target format need a separate entry. Eight is Metal's
    // limit on colour attachments.
    UInt64 colorFormats[8];
    UInt64 depthFormat;
    UInt64 stencilFormat;
    SInt32 sampleCount;
    UInt8 depthWrite;
    UInt8 hasStencil;
    UInt8 usesDefaultStream;
    // One padding byte precedes this member, and four follow it where pointers take 8 bytes: it
    // then sits at offset 136, and the struct rounds up from 140 to 144 bytes. A member added
    // anywhere may move the padding, which is harmless as long as the whole struct is zeroed
    // first.
    UInt32 firstVertexBufferIndex;
};
struct MetalPipelineKeyLess
{
    bool operator()(const MetalPipelineKey& a, const MetalPipelineKey& b) const
    {
        // The order serves only the map and says nothing about the values: on a little-endian
        // machine a channelMask of 256 (bytes 00 01) sorts before 1 (bytes 01 00). Two keys with
        // equal members but different padding bytes would count as different and lead to a second
        // pipeline for the same state.
        return std::memcmp(&a, &b, sizeof(MetalPipelineKey)) < 0;
    }
};
// Compared member by member, unlike the pipeline key, so padding has no effect and zero-filling is
// not needed. A new member must be added to operator< too, or states that differ only in it would
// share one Metal object.
struct MetalDepthStencilKey
{
    const DeviceDepthState* depth;
    const DeviceStencilState* stencil;
    // Metal depth-stencil states cannot be changed once made, so a change in one of these flags
    // has to select another object. With values of 0 and 1, one pair of depth and stencil records
    // can lead to at most 2 x 2 x 2 = 8 entries. The stencil reference is left out because Metal
    // sets it on the encoder.
    UInt8 invertProjection, hasDepth, hasStencil;
    bool operator<(const MetalDepthStencilKey& o) const
    {
        // The first member that differs decides, and later ones are looked at only on a tie. Keys
        // are equivalent, and share a state, when all five members agree.
        if (depth != o.depth)
            return depth < o.depth;
        if (stencil != o.stencil)
            return stencil < o.stencil;
        if (invertProjection != o.invertProjection)
            return invertProjection < o.invertProjection;
        if (hasDepth != o.hasDepth)
            return hasDepth < o.hasDepth;
        return hasStencil < o.hasStencil;
    }
};

// A compute kernel of the Metal device.
struct ComputeProgramMetal
{
    mtl::ComputePipelineState* pipeline = nullptr;
    UInt32 threads[3] = {1, 1, 1};
};

// The Metal GfxDevice over the command recording of MetalDeviceCore: frames
// and render passes, states and pipelines, draws and constants, the blit and
// clear shaders, texture copies, render surfaces, uploads and read-back.
class GfxDeviceMetal : public GfxThreadableDevice
{
public:
    enum
    {
        kMaxBufferedFrames = 4,
        // Metal's buffer argument table has 31 entries per stage, so valid indices run from 0 to
        // 30. m_Bindings has rows of this length.
        kBindingSlots = 31
    };
    explicit GfxDeviceMetal(mtl::Device* device);
    ~GfxDeviceMetal() override;

    // Frames and passes.
    void InvalidateState() override;
    void Clear(int clearFlags, const float color[4], float depth, int stencil) override;
    void SetInvertProjectionMatrix(bool invert) override;
    void BeginFrame() override;
    void EndFrame() override;
    void PresentFrame() override;
    // Empty, so a caller gets no wait for the GPU from this call.
    void FinishRendering() override {}
    // A constant answer: callers that test for a lost device do not enter their recovery path on
    // this back end.
    bool IsValidState() override { return true; }
    bool IsValidFrameState() override { return true; }
    void OnDeviceCreated() override {}
    void SetRunningOnWorkerThread(bool) override {}
    // The thread that owns the device makes and frees the texture entries.
    void AcquireThreadOwnership() override;
    // Nothing is handed over on release; the change of owner rests on the acquire made by the next
    // thread.
    void ReleaseThreadOwnership() override {}
    void* ReservedNullQuery() override { return nullptr; }
    // The argument is ignored, so a request for display 2 also returns 0.
    int SetActiveDisplay(int) override { return 0; }

    // States (blend, depth, stencil, raster) and pipelines.
    const DeviceBlendState* CreateBlendState(const GfxBlendState& state) override;
    const DeviceDepthState* CreateDepthState(const GfxDepthState& state) override;
    const DeviceStencilState* CreateStencilState(const GfxStencilState& state) override;
    const DeviceRasterState* CreateRasterState(const GfxRasterState& state) override;
    // Raises no dirty flag, because the blend record is part of the pipeline key: the next draw's
    // key differs and so finds another pipeline. The pointer is kept as given, so the record must
    // outlive its use by draws.
    void SetBlendState(const DeviceBlendState* state) override { m_Blend = state; }
    void SetRasterState(const DeviceRasterState* state) override;
    void SetDepthState(const DeviceDepthState* state) override;
    void SetStencilState(const DeviceStencilState* state, int stencilRef) override;
    void SetSRGBWrite(bool enable) override { m_SRGBWrite = enable; }
    bool GetSRGBWrite() override { return m_SRGBWrite; }
    void SetUserBackfaceMode(bool enable) override;
    void SetForceCullMode(int cullMode) override;
    void SetWireframe(bool wire) override;
    bool GetWireframe() const override { return m_Wireframe; }
    void SetNegativeScale(bool negative) override;
    void SetGlobalDepthBias(float bias, float slopeBias) override;

    void SetViewport(const GfxRect& rect) override;
    GfxRect GetViewport() const override { return m_Viewport; }
    void SetScissorRect(const GfxRect& rect) override;
    void DisableScissor() override;
    bool IsScissorEnabled() const override { return m_ScissorEnabled; }
    // Returns the stored rectangle even while the scissor is off; ask IsScissorEnabled before
    // relying on it.
    GfxRect GetScissorRect() const override { return m_Scissor; }

    // Textures.
    void SetTextures(int shaderType, int count, const GfxTextureParam* textures) override;
    void SetTextureParams(TextureID texture, TextureDimension texDim, TextureFilterMode filter, TextureWrapMode wrap,
                          int anisoLevel, float mipBias, bool hasMipMap, int colorSpace,
                          int shadowSamplingMode) override;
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
    void SetTextureName(TextureID texture, const char* name) override;
    void* GetNativeTexturePointer(TextureID texture) override;

    // Shaders, draws and compute.
    void SetShaderPropertiesShared(const ShaderPropertySheet* properties) override;
    bool IsShaderActive(int shaderType) const override;
    void DestroySubProgram(SubProgram* subProgram) override;
    void DestroyGpuProgram(GpuProgram* program) override;
    // The three arrays run in parallel, with entry i of each belonging to shader type i. The size
    // in the brackets is not checked by the compiler, so callers must pass six entries.
    void SetShadersThreadable(GpuProgram* const programs[6], const GpuProgramParameters* const params[6],
                              const UInt8* const preparedValues[6]) override;
    void SetGpuProgramName(GpuProgram* program, const char* name) override;
    void BeforeDrawCall() override;
    void DrawBuffers(GfxBuffer* indexBuffer, const GfxVertexStream* streams, int streamCount,
                     const GfxDrawRange* ranges, int rangeCount, VertexDeclaration* decl, UInt32 channelMask) override;
    void DrawBuffersIndirect(GfxBuffer* indexBuffer, const GfxVertexStream* streams, int streamCount,
                             VertexDeclaration* decl, UInt32 channelMask, GfxPrimitiveType topology,
                             ComputeBufferID argsBuffer, UInt32 argsOffset) override;
    void DrawNullGeometry(GfxPrimitiveType topology, int vertexCount, int instanceCount) override;
    void DrawNullGeometryIndirect(GfxPrimitiveType topology, ComputeBufferID args, UInt32 offset) override;
    void DrawIndexedNullGeometry(GfxPrimitiveType topology, GfxBuffer* indexBuffer, int indexCount, int instanceCount,
                                 int baseVertex) override;
    void DrawIndexedNullGeometryIndirect(GfxPrimitiveType topology, GfxBuffer* indexBuffer, ComputeBufferID args,
                                         UInt32 offset) override;
    ComputeProgram* CreateComputeProgram(const UInt8* code, size_t size) override;
    // The pointer is taken by reference, which lets the method change the caller's own variable
    // and not just a copy of it.
    void DestroyComputeProgram(ComputeProgram*& program) override;
    void SetComputeProgram(ComputeProgram* program) override;
    // The lists are the device interface's compute records (ComputeResourceLists.h).
    void UpdateComputeConstantBuffers(unsigned count, const ComputeBufferID* buffers, UInt32 dirtyMask, size_t dataSize,
                                      const UInt8* data, const UInt32* sizes, const UInt32* offsets,
                                      const int* bindings) override;
    void UpdateComputeResources(const ComputeTextureList* textures, const void* samplers,
                                const ComputeBufferList* buffers, const ComputeBufferList* randomWriteTargets) override;
    void DispatchComputeProgram(ComputeProgram* program, unsigned x, unsigned y, unsigned z) override;
    void DispatchComputeProgramIndirect(ComputeProgram* program, ComputeBufferID args, UInt32 offset) override;
    void SetRandomWriteTargetTexture(int index, TextureID texture) override;
    void SetRandomWriteTargetBuffer(int index, ComputeBufferID id) override;
    void ClearRandomWriteTargets() override;
    // -1 is an index no slot has, so a target in slot 0 alone still counts: the highest index is
    // then 0, which differs from -1.
    bool HasRandomWriteTargets() const override { return m_RandomWriteHighest != -1; }

    // Buffers (the core's).
    GfxBuffer* CreateBuffer(const GfxBufferDesc& desc, const void* initialData, UInt32 flags) override;
    void UpdateBuffer(GfxBuffer* buffer, const void* data, UInt32 flags) override;
    void* BeginBufferWrite(GfxBuffer* buffer, size_t offset, size_t size) override;
    void EndBufferWrite(GfxBuffer* buffer, size_t bytesWritten) override;
    void DeleteBuffer(GfxBuffer* buffer) override;
    void SetBufferName(GfxBuffer* buffer, const char* name) override;
    VertexDeclaration* GetVertexDeclaration(const VertexChannelsLayout& layout) override;
    DynamicVBO* CreateDynamicVBO() override;
    // Hands out the device pointer without adding a reference; a user that keeps it beyond the
    // device's life must retain it.
    void* GetNativeGfxDevice() override { return m_Device; }
    void* GetNativeVertexBufferPointer(GfxBuffer* buffer) override;
    void* GetNativeIndexBufferPointer(GfxBuffer* buffer) override;
    void* GetNativeComputeBufferPointer(ComputeBufferID id) override;
    void CreateComputeBuffer(ComputeBufferID id, size_t count, size_t stride, UInt32 flags) override;
    void DestroyComputeBuffer(ComputeBufferID id) override;
    void SetComputeBufferData(ComputeBufferID id, const void* data, size_t size) override;
    void GetComputeBufferData(ComputeBufferID id, void* destination, size_t size) override;
    void SetComputeBufferCounterValue(ComputeBufferID id, UInt32 value) override;
    void CopyComputeBufferCount(ComputeBufferID source, ComputeBufferID destination, UInt32 offset) override;

    // Render targets and surfaces.
    void SetRenderTargetsImpl(const GfxRenderTargetSetup& setup) override;
    void ResolveColorSurface(RenderSurfaceHandle source, RenderSurfaceHandle destination) override;
    void ResolveDepthIntoTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth) override;
    void DiscardContents(RenderSurfaceHandle& handle) override;
    RenderSurfaceHandle GetActiveRenderColorSurface(int index) const override;
    RenderSurfaceHandle GetActiveRenderDepthSurface() const override;
    int GetActiveRenderTargetCount() const override { return m_Targets.colorCount; }
    void SetBackBufferColorDepthSurface(RenderSurfaceBase* color, RenderSurfaceBase* depth) override;
    int RenderSurfaceStructMemorySize(bool colorSurface) override;
    bool CreateColorRenderSurfacePlatform(RenderSurfaceBase* rs, RenderTextureFormat format) override;
    bool CreateDepthRenderSurfacePlatform(RenderSurfaceBase* rs, DepthBufferFormat format) override;
    void DestroyRenderSurfacePlatform(RenderSurfaceBase* rs) override;
    void AliasRenderSurfacePlatform(RenderSurfaceBase* rs, RenderSurfaceBase* source) override;
    void SetRenderTargetsMemorylessHint(RenderSurfaceBase* rs, int flags) override;
    void GenerateRenderSurfaceMips(RenderSurfaceHandle rs) override;
    void SetRenderSurfaceName(RenderSurfaceHandle rs, const char* name) override;

    // Copies and read-back.
    void CopyTexture(TextureID source, TextureID destination) override;
    void CopyTextureElement(TextureID source, int sourceElement, int sourceMip, int sourceMipCount,
                            TextureID destination, int destinationElement, int destinationMip,
                            int destinationMipCount) override;
    void CopyTextureRegion(TextureID source, int sourceElement, int sourceMip, int sourceMipCount, int sourceX,
                           int sourceY, int width, int height, TextureID destination, int destinationElement,
                           int destinationMip, int destinationMipCount, int destinationX, int destinationY) override;
    bool CaptureScreenshot(int x, int y, int width, int height, UInt8* rgba32) override;
    bool ReadbackImage(ImageReference& image, int x, int y, int width, int height, int destX, int destY) override;
    void GrabIntoRenderTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth, int x, int y, int width,
                               int height) override;
    // The grab's answer: false when nothing was copied.
    bool GrabIntoRenderTextureChecked(RenderSurfaceHandle color, int x, int y, int width, int height);

    // Internal operations of the back end (the shell and plug-ins use some).
    mtl::Device* GetMetalDevice() const { return m_Device; }
    MetalDeviceCore& GetCore() { return m_Core; }
    MetalCommandContext& GetContext() { return m_Core.GetContext(); }
    // Asks the context each time and keeps no copy. Metal command buffers are used once, so
    // callers should ask again after a submit and not hold on to the pointer.
    mtl::CommandBuffer* CurrentCommandBuffer() { return m_Core.GetContext().GetCommandBuffer(); }
    void EnsureCommandBuffer();
    // Stencil comes before depth here, the reverse of Clear and ClearWithQuad. Both convert
    // silently, so a swap compiles: depth 0.5 and stencil 1 passed in Clear's order would arrive
    // as stencil 0 and depth 1.0.
    void BeginRenderPass(int clearFlags, const float color[4], int stencil, float depth);
    void EnsureRenderPass();
    // Metal allows one open encoder per command buffer, so copies and compute work can be encoded
    // only once the render encoder has ended.
    void EndRenderPass();
    // Sizes the device's own display surfaces (used while the shell supplies
    // none): BGRA8 colour with Depth32Float and Stencil8.
    void SetDefaultDisplaySize(int width, int height);
    // Failed pipelines are held as null entries and are counted too: three built and one failed
    // give 4.
    size_t GetRenderPipelineCount() const { return m_Pipelines.size(); }
    size_t GetDepthStencilStateCount() const { return m_DepthStencilStates.size(); }
    // The pipeline the last successful draw preparation set (tests).
    mtl::RenderPipelineState* GetLastPipeline() const { return m_LastPipeline; }
    // The key a draw with this layout and mask would use.
    MetalPipelineKey MakePipelineKey(const VertexChannelsLayout* layout, const GfxVertexStream* streams,
                                     int streamCount, UInt32 channelMask) const;
    mtl::RenderPipelineState* GetRenderPipeline(const MetalPipelineKey& key);
    mtl::DepthStencilState* GetDepthStencilState(const MetalDepthStencilKey& key);
    mtl::ComputePipelineState* GetComputePipeline(mtl::Function* function);
    // The Final Blit shader drawing 'source' into the target; false when it
    // cannot (no pipeline, no view of the source).
    bool PrepareBlit(mtl::Texture* target);
    // Takes no target texture, just its slice and level. The target comes from the preceding
    // PrepareBlit, so the two calls belong together and in that order.
    bool Blit(mtl::Texture* source, int sourceSlice, int sourceLevel, int targetSlice, int targetLevel);

private:
    // The members have no initial values, so entries must be filled in before anything is compared
    // with them.
    struct BindingCache
    {
        mtl::Buffer* buffer;
        SInt64 offset;
    };
    void ApplyViewportAndScissor();
    // Works on a copy and changes no member, so m_Viewport and m_Scissor keep the values that the
    // getters return.
    GfxRect FlipForBackBuffer(const GfxRect& rect) const;
    void StartFrame();
    void SubmitFrame();
    void ResetToBackBuffer();
    // Copies the surface's resolved pixels into the texture (a blit, outside
    // any render pass).
    void ResolveSurfaceInto(MetalRenderSurface& source, mtl::Texture& destination);
    // Carries out the resolves the active colour surfaces were asked for.
    void ResolvePendingSurfaces();
    void FetchDisplaySurfaces();
    MetalRenderSurface* ActiveColor(int index) const;
    MetalRenderSurface* ActiveDepth() const;
    void BindBuffer(int stage, mtl::Buffer* buffer, size_t offset, int index);
    // Fills in the key for the caller, who passes it on to BindStreams so that the buffers land
    // where the chosen pipeline reads them. On false there is no usable pipeline setup, and the
    // draw has to be skipped.
    bool PrepareDraw(const VertexChannelsLayout* layout, const GfxVertexStream* streams, int streamCount,
                     UInt32 channelMask, MetalPipelineKey& key);
    void BindStreams(const MetalPipelineKey& key, const GfxVertexStream* streams, int streamCount, UInt32 baseVertex);
    void CountDraw(GfxPrimitiveType type, UInt32 count, UInt32 instances, bool firstOfCall);
    // Draws whose arguments the GPU reads from a compute buffer when the
    // draw runs (devices with indirect support).
    void EncodeIndirectDraw(GfxPrimitiveType topology, GfxBuffer* indexBuffer, ComputeBufferMetal& args, UInt32 offset);
    // Serves direct and indirect dispatches. The argument buffer is a pointer and not a reference,
    // as in EncodeIndirectDraw, because a direct dispatch has none and gives its counts in groups.
    void Dispatch(ComputeProgram* program, const unsigned groups[3], ComputeBufferMetal* args, UInt32 offset);
    void BindConstantBuffers();
    void CopyConstantsForward();
    void WriteBuiltinMatrices();
    // Metal has no clear command inside an open pass, and a load-action clear covers the whole
    // attachment. Drawing a quad is the way to clear in the middle of a pass or within a part of
    // the target.
    void ClearWithQuad(int clearFlags, const float color[4], float depth, int stencil);
    void PrepareClearShader();
    // x, y, width and height describe the source region, while the target origin comes last, after
    // forceView. An int converts to bool without an error, so an argument shifted by one place can
    // still compile.
    void CopyMetalTexture(TextureID source, int sourceSlice, int sourceMip, TextureID target, int targetSlice,
                          int targetMip, int x, int y, int width, int height, int sliceCount, int mipCount,
                          bool forceView, int targetX, int targetY);
    void SetResumeMarks();
    // Static with an untyped pointer so that it fits a plain function-pointer callback. Whoever
    // registers it must pass the pointer as the same type it is cast back to.
    static void OnEndRenderPass(void* device);
    void BindTextureOrBlack(int stage, int unit, int sampler, TextureID id, mtl::RenderCommandEncoder* encoder);
    void BindComputeStageBuffer(ComputeBufferID id, int binding, int counterBinding, bool written);
    // Here the index comes before the stage, whereas BindBuffer takes the stage first and the
    // index last. Both are ints, so the compiler does not catch a swap.
    static void BindBufferFromProgram(void* device, ComputeBufferID id, int bindIndex, int stage);

    // Members are constructed in declaration order and destroyed in reverse, whatever order an
    // initializer list uses. The device pointer is thus set before the core, and the core exists
    // before the textures and outlives them.
    mtl::Device* m_Device;
    MetalDeviceCore m_Core;
    MetalTextures m_Textures;
    mtl::CommandQueue* m_OwnQueue = nullptr;

    // Cached engine states and Metal objects.
    std::map<std::string, DeviceBlendState*> m_BlendStates;
    std::map<std::string, DeviceDepthState*> m_DepthStates;
    std::map<std::string, DeviceStencilState*> m_StencilStates;
    std::map<std::string, DeviceRasterState*> m_RasterStates;
    // Because null is a stored result, a lookup must compare the iterator with end() and not test
    // the pointer; otherwise a known failure looks like a missing entry and is built again on each
    // draw.
    std::map<MetalPipelineKey, mtl::RenderPipelineState*, MetalPipelineKeyLess> m_Pipelines; // null: failed
    std::map<MetalDepthStencilKey, mtl::DepthStencilState*> m_DepthStencilStates;
    // Keyed by the function's address, so a function must outlive its entry. If another function
    // took over the address, the lookup would return the old kernel's pipeline.
    std::map<mtl::Function*, mtl::ComputePipelineState*> m_ComputePipelines;

    // State for the next draw.
    GpuProgramMetal* m_Programs[6] = {};
    // Pointers and not copies, indexed like m_Programs: the parameters must stay alive and in
    // place until the draws that read them have been encoded.
    const GpuProgramParameters* m_Params[6] = {};
    const DeviceBlendState* m_Blend = nullptr;
    const DeviceRasterState* m_Raster = nullptr;
    const DeviceDepthState* m_Depth = nullptr;
    const DeviceStencilState* m_Stencil = nullptr;
    int m_StencilRef = 0;
    // Starts at a value no stencil reference has. The first comparison with m_StencilRef, 0
    // against -1, therefore differs, and the reference is sent even when it is 0.
    int m_AppliedStencilRef = -1;
    bool m_SRGBWrite = false;
    bool m_Wireframe = false;
    bool m_NegativeScale = false;
    // The three dirty flags start out true so that the first draw sends everything. A new Metal
    // encoder starts from default state, so they have to be raised again for each new pass even
    // when the engine's state has not changed.
    bool m_RasterDirty = true;
    bool m_DepthStencilDirty = true;
    bool m_TexturesDirty = true;
    mtl::RenderPipelineState* m_LastPipeline = nullptr;
    ComputeProgramMetal* m_ComputeProgram = nullptr;
    mtl::ComputePipelineState* m_LastComputePipeline = nullptr;
    // Three rows and not six as in m_Programs, so a shader type of 3 to 5 must not be used as the
    // row. Entries must be forgotten when an encoder ends: skipping a bind because of an old entry
    // would leave the new encoder's slot empty.
    BindingCache m_Bindings[3][kBindingSlots];
    struct TextureBinding
    {
        TextureID id;
        // Index 0 is a real sampler slot, so -1 stands for none.
        int sampler = -1;
    };
    // What each stage and unit was given; rebound on the next draw after an
    // invalidation (a new pass starts without bindings).
    TextureBinding m_BoundTextures[6][32];
    UInt32 m_ConstantSetSize = 0;
    std::vector<UInt8> m_ConstantCopy;

    GfxRect m_Viewport, m_Scissor;
    // What the encoder was last given, as opposed to what the engine asked for in m_Viewport and
    // m_Scissor. The match holds for one encoder only, so the values must be sent again in a new
    // pass even if the request is unchanged.
    GfxRect m_AppliedViewport, m_AppliedScissor;
    bool m_ScissorEnabled = false;
    struct RandomWriteTarget
    {
        TextureID texture;
        ComputeBufferID buffer = 0;
    };
    // Slots 0 to 7, each with room for a texture or a buffer. m_RandomWriteHighest therefore runs
    // from -1 to 7, and a loop up to and including it visits no slot when there are no targets.
    RandomWriteTarget m_RandomWrite[8];
    int m_RandomWriteHighest = -1;

    mtl::Buffer* m_DummyVertexBuffer = nullptr;

    // Render targets.
    GfxRenderTargetSetup m_Targets;
    bool m_RenderPassOpen = false;
    bool m_InEndPass = false;
    MetalRenderSurface* m_BackBufferColorRecord = nullptr;
    MetalRenderSurface* m_BackBufferDepthRecord = nullptr;
    // These two are the surfaces sized by SetDefaultDisplaySize. They are kept apart from the back
    // buffer records above, which can also refer to surfaces that belong to the shell and are not
    // the device's to destroy.
    MetalRenderSurface* m_OwnDisplayColor = nullptr;
    MetalRenderSurface* m_OwnDisplayDepth = nullptr;
    // With frames counted up from 0, -1 matches none of them, so the first check finds the
    // surfaces not yet fetched.
    int m_SurfacesFetchedFrame = -1;

    // The clear quad's programs and the Final Blit's objects.
    GpuProgramMetal* m_ClearVertex = nullptr;
    GpuProgramMetal* m_ClearFragment = nullptr;
    GpuProgramParameters* m_ClearVertexParams = nullptr;
    GpuProgramParameters* m_ClearFragmentParams = nullptr;
    struct BlitShader
    {
        mtl::Function* vertex = nullptr;
        mtl::Function* fragment = nullptr;
        mtl::Buffer* vertices = nullptr;
        mtl::Buffer* indices = nullptr;
        mtl::RenderPipelineState* pipeline = nullptr;
        // A Metal pipeline is tied to its colour format, so the pipeline above is valid only for
        // targets of this format. A target with another format needs a new pipeline, and both
        // members must change together.
        UInt32 targetFormat = 0;
        // Carries the target from PrepareBlit to Blit, so the texture has to stay alive between
        // the two calls.
        mtl::Texture* target = nullptr;
    };
    BlitShader m_BlitShader;
};

// The Metal device for device selection: null without a Metal device.
GfxDevice* CreateGfxDeviceMetal();
// The current command buffer of the render-thread Metal device, or null.
mtl::CommandBuffer* CurrentMetalCommandBuffer();
