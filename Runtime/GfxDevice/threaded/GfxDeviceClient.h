/*
 * Declares the client side of a command stream between calling threads and a real graphics device,
 * together with the compile-time machinery its writers share. A writer makes a Command for one id;
 * that id's row in the command table decides whether the device is called directly or the id and
 * arguments go into a stream, and whether the end submits or also waits. State getters answer from
 * mirrored members, so they need no round trip. The current stream, current level and open command
 * id are shared by the writers and carry no lock here, so commands are written one after another.
 * The stream, level and real device pointers start null and have to be set before a writer uses
 * them.
 */
#pragma once

#include <map>
#include <vector>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/threaded/GfxCommands.h"
#include "Runtime/GfxDevice/threaded/ThreadedDisplayList.h"
#include "Runtime/GfxDevice/threaded/ThreadedResources.h"
#include "Runtime/core/containers/dynamic_array.h"

class GfxDeviceWorker;
class ThreadedDynamicVBO;

// One recording level of the client: level 0 writes the main stream, level 1
// an open display-list recording.
struct RecordingLevel
{
    // Starts null, while GetMainStream and S() dereference their stream without a check, so a
    // level needs its stream before anything is written to it.
    ThreadedStreamBuffer* stream = nullptr;
    DisplayListPatchTables patches;
    // Set through MarkNotReusable on whichever level is current. Nothing in this header clears it,
    // so one unrepeatable command marks the whole recording, however many repeatable ones follow.
    bool notReusable = false;
    bool shadersSet = false;
    // Six entries, the same count as the program and parameter arrays that SetShadersMainThread
    // takes.
    bool stageActive[6] = {};
    int stencilRefBits = 0;

    void Reset();
};

// The device all main-thread code talks to when rendering goes through a
// client: threaded, it turns operations into commands for the worker's
// render thread and mirrors what callers read back; direct, it calls the real
// device at once after the same bookkeeping.
class GfxDeviceClient : public GfxDevice
{
public:
    enum
    {
        // 0x800000 is 8 * 1024 * 1024 = 8,388,608. It is the stream size a client gets when the
        // constructor's last argument is left out.
        kDefaultStreamSize = 0x800000
    };
    GfxDeviceClient(MemoryLabel label, bool threaded, int creationFlags, UInt32 streamSize = kDefaultStreamSize);
    ~GfxDeviceClient() override;

    // Links the real device: its renderer, frame key and back-buffer surfaces.
    void AttachRealDevice(GfxThreadableDevice* real);
    // Null until a real device has been linked, so callers that may run before that have to test
    // the result.
    GfxThreadableDevice* GetRealDevice() const { return m_RealDevice; }
    GfxDeviceWorker* GetWorker() const { return m_Worker; }
    // How the writers of a command ended so far, the strongest ending seen,
    // numbered as the row's writer column (GfxCommands.h): 0 written only, 1
    // submitted, 2 waited for the worker; -1 while none wrote it.
    int WriterEnding(GfxCommand command) const
    {
        // The subtraction is unsigned, so an id below kFirstId wraps to a huge slot and the single
        // comparison below rejects ids on both sides of the range. An id one below the first gives
        // 0xFFFFFFFF.
        const UInt32 slot = UInt32(command) - gfx_commands::kFirstId;
        // Entries are stored one higher than the ending so that zeroed memory means "not written":
        // a stored 0 reads back as -1, 1 as 0 (written only) and 3 as 2 (waited). An id outside
        // the table also gives -1.
        return slot < kCommandSlots ? int(m_WriterEndings[slot]) - 1 : -1;
    }
    bool IsThreaded() const { return m_Threaded; }
    bool IsSerializing() const { return m_Serializing; }
    // The result can change while a command is open: a command on the Live route points the
    // current stream at the main one until it ends. Don't keep the reference across commands.
    ThreadedStreamBuffer& GetCurrentStream() { return *m_CurrentStream; }
    ThreadedStreamBuffer& GetMainStream() { return *m_Levels[0].stream; }
    RecordingLevel& GetCurrentLevel() { return *m_CurrentLevel; }

    void InvalidateState() override;
    // Plugin event brackets do nothing on the client: neither a command nor a device call results
    // from them.
    void BeginPluginEvent() override {}
    void EndPluginEvent() override {}
    int GetNativeRenderingContext() override;
    void SetMaxBufferedFrames(int count) override;
    void Clear(int clearFlags, const float color[4], float depth, int stencil) override;
    void SetInvertProjectionMatrix(bool invert) override;
    void RenderTargetBarrier() override;
    int GetAsyncCommandJobCount() override;
    int GetMinItemsPerAsyncJob() override;
    const DeviceBlendState* CreateBlendState(const GfxBlendState& state) override;
    const DeviceDepthState* CreateDepthState(const GfxDepthState& state) override;
    const DeviceStencilState* CreateStencilState(const GfxStencilState& state) override;
    const DeviceRasterState* CreateRasterState(const GfxRasterState& state) override;
    void SetBlendState(const DeviceBlendState* state) override;
    void SetRasterState(const DeviceRasterState* state) override;
    void SetDepthState(const DeviceDepthState* state) override;
    void SetStencilState(const DeviceStencilState* state, int stencilRef) override;
    void SetStencilRefBits(int bits) override;
    void SetSRGBWrite(bool enable) override;
    // Answered from the member on the calling side. Asking the real device instead could return an
    // older value, since commands already written may not have been executed yet.
    bool GetSRGBWrite() override { return m_SRGBWrite; }
    void SetUserBackfaceMode(bool enable) override;
    void SetForceCullMode(int cullMode) override;
    void SetWireframe(bool wire) override;
    bool GetWireframe() const override { return m_Wireframe; }
    void SetWorldMatrix(const Matrix4x4f& matrix) override;
    void SetViewMatrix(const Matrix4x4f& matrix) override;
    void SetProjectionMatrix(const Matrix4x4f& matrix) override;
    void UpdateViewProjectionMatrix() override;
    void SetNegativeScale(bool negative) override;
    void SetViewport(const GfxRect& rect) override;
    GfxRect GetViewport() const override { return m_Viewport; }
    void SetScissorRect(const GfxRect& rect) override;
    void DisableScissor() override;
    // The state has more than two values: it starts at -1, and only 1 counts as enabled, so a
    // client whose scissor was never set reports false here.
    bool IsScissorEnabled() const override { return m_ScissorState == 1; }
    GfxRect GetScissorRect() const override { return m_Scissor; }
    void SetTextures(int shaderType, int count, const GfxTextureParam* textures) override;
    void SetTextureParams(TextureID texture, TextureDimension texDim, TextureFilterMode filter, TextureWrapMode wrap,
                          int anisoLevel, float mipBias, bool hasMipMap, int colorSpace,
                          int shadowSamplingMode) override;
    void SetShaderPropertiesShared(const ShaderPropertySheet* properties) override;
    void SetShaderPropertiesCopied(const ShaderPropertySheet* properties) override;
    GpuProgram* CreateGpuProgram(int programType, const core::string& source, void* metadata) override;
    void SetShadersMainThread(GpuProgram* const programs[6], const GpuProgramParameters* const params[6],
                              const ShaderPropertySheet* properties,
                              const ShaderPropertySheet* globalProperties = nullptr) override;
    bool IsShaderActive(int shaderType) const override;
    void DestroySubProgram(SubProgram* subProgram) override;
    void DestroyGpuProgram(GpuProgram* program) override;
    void UpdateConstantBuffer(int id, size_t size, const void* data) override;
    GfxBuffer* CreateBuffer(const GfxBufferDesc& desc, const void* initialData, UInt32 flags) override;
    void UpdateBuffer(GfxBuffer* buffer, const void* data, UInt32 flags) override;
    void* BeginBufferWrite(GfxBuffer* buffer, size_t offset, size_t size) override;
    void EndBufferWrite(GfxBuffer* buffer, size_t bytesWritten) override;
    void DeleteBuffer(GfxBuffer* buffer) override;
    VertexDeclaration* GetVertexDeclaration(const VertexChannelsLayout& layout) override;
    void DrawBuffers(GfxBuffer* indexBuffer, const GfxVertexStream* streams, int streamCount,
                     const GfxDrawRange* ranges, int rangeCount, VertexDeclaration* decl, UInt32 channelMask) override;
    void SyncAsyncWrite(int writeFence) override;
    void SyncAllAsyncWrites() override;
    void AddBatchingStats() override;
    void ReleaseSharedMeshData(SharedMeshData* data) override;
    void ReleaseSharedTextureData(SharedTextureData* data) override;
    void ReleaseAsyncCommandArg(void* arg) override;
    GPUSkinPoseBuffer* CreateGPUSkinPoseBuffer() override;
    void DeleteGPUSkinPoseBuffer(GPUSkinPoseBuffer* buffer) override;
    void UpdateSkinPoseBuffer(GPUSkinPoseBuffer* buffer, const void* poseData) override;
    void ResolveColorSurface(RenderSurfaceHandle source, RenderSurfaceHandle destination) override;
    void ResolveDepthIntoTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth) override;
    void DiscardContents(RenderSurfaceHandle& handle) override;
    void IgnoreNextUnresolveOnCurrentRenderTarget() override;
    void IgnoreNextUnresolveOnRS(RenderSurfaceHandle handle) override;
    RenderSurfaceHandle GetActiveRenderColorSurface(int index) const override;
    // The handle is the client's own record of the bound depth target, so it is available without
    // waiting for the worker to bind anything.
    RenderSurfaceHandle GetActiveRenderDepthSurface() const override { return m_ActiveDepth; }
    int GetActiveRenderTargetCount() const override { return m_ActiveColorCount; }
    int GetCurrentTargetWidth() const override;
    int GetCurrentTargetHeight() const override;
    bool IsCurrentTargetBackBuffer() const override;
    void SetBackBufferColorDepthSurface(RenderSurfaceBase* color, RenderSurfaceBase* depth) override;
    // The bool is ignored: colour and depth surfaces report the same 48 bytes, so code that
    // reserves memory by this figure can treat both kinds alike.
    int RenderSurfaceStructMemorySize(bool) override { return 48; }
    RenderSurfaceBase* AllocRenderSurface(bool colorSurface) override;
    void DeallocRenderSurface(RenderSurfaceBase* rs) override;
    bool CreateColorRenderSurfacePlatform(RenderSurfaceBase* rs, RenderTextureFormat format) override;
    bool CreateDepthRenderSurfacePlatform(RenderSurfaceBase* rs, DepthBufferFormat format) override;
    void DestroyRenderSurfacePlatform(RenderSurfaceBase* rs) override;
    void AliasRenderSurfacePlatform(RenderSurfaceBase* rs, RenderSurfaceBase* source) override;
    void RetainRenderSurfacePlatform(RenderSurfaceBase* rs, TextureID previous) override;
    bool IsRenderTargetSizeSupported(int width, int height, RenderTextureFormat format,
                                     DepthBufferFormat depthFormat) override;
    void UploadTexture2D(TextureID texture, TextureDimension dim, const UInt8* data, int dataSize, int width,
                         int height, TextureFormat format, int mipCount, UInt32 uploadFlags, int extra,
                         int colorSpace) override;
    void UploadTextureSubData2D(TextureID texture, const UInt8* data, int dataSize, int mipLevel, int x, int y,
                                int width, int height, TextureFormat format, int colorSpace) override;
    void UploadTextureCube(TextureID texture, const UInt8* data, int dataSize, int faceDataSize, int size,
                           TextureFormat format, int mipCount, UInt32 uploadFlags, int colorSpace) override;
    void UploadTexture3D(TextureID texture, const UInt8* data, int dataSize, int width, int height, int depth,
                         TextureFormat format, int mipCount, UInt32 uploadFlags) override;
    void DeleteTexture(TextureID texture) override;
    void CopyTexture(TextureID source, TextureID destination) override;
    bool IsValidState() override;
    void ReleaseVertexDeclarations() override;
    void BeginFrame() override;
    void EndFrame() override;
    // Presenting without a target is the same path with -1 passed, so any change to present
    // handling belongs in PresentFrameFromWorker and serves both entry points.
    void PresentFrame() override { PresentFrameFromWorker(-1); }
    void PresentFrameFromWorker(int target) override;
    void SwapDynamicVBOBuffers(int frameIndex) override;
    bool IsValidFrameState() override;
    bool HandleInvalidState() override;
    void ResetDynamicResources() override;
    void Flush() override;
    void FinishRendering() override;
    UInt32 InsertCPUFence() override;
    UInt32 GetNextCPUFence() override;
    void WaitOnCPUFence(UInt32 fence) override;
    void AcquireThreadOwnership() override;
    void ReleaseThreadOwnership() override;
    bool CaptureScreenshot(int x, int y, int width, int height, UInt8* rgba32) override;
    bool ReadbackImage(ImageReference& image, int x, int y, int width, int height, int destX, int destY) override;
    void GrabIntoRenderTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth, int x, int y, int width,
                               int height) override;
    void BeforeDrawCall() override;
    void ResetFrameStats() override;
    void BeginFrameStats() override;
    void EndFrameStats() override;
    void SaveStats() override;
    void RestoreStats() override;
    void SynchronizeStats() override;
    void SetGlobalDepthBias(float bias, float slopeBias) override;
    void SetTextureName(TextureID texture, const char* name) override;
    void SetRenderSurfaceName(RenderSurfaceHandle rs, const char* name) override;
    void SetBufferName(GfxBuffer* buffer, const char* name) override;
    void SetGpuProgramName(GpuProgram* program, const char* name) override;
    void OnDeviceCreated() override {}
    void SubmitCommands() override;
    RenderTextureFormat GetDefaultRTFormat(bool linear) override;
    RenderTextureFormat GetDefaultHDRRTFormat(bool linear) override;
    void* GetNativeGfxDevice() override;
    void* GetNativeTexturePointer(TextureID texture) override;
    void* GetNativeVertexBufferPointer(GfxBuffer* buffer) override;
    void* GetNativeIndexBufferPointer(GfxBuffer* buffer) override;
    void* GetNativeComputeBufferPointer(ComputeBufferID id) override;
    void* GetNativeRenderSurfacePointer(RenderSurfaceHandle rs) override;
    void InvokeNativePluginCallbacks(void* argument) override;
    void IssuePluginEvent(void (*callback)(int), int eventID) override;
    void SetComputeBufferData(ComputeBufferID id, const void* data, size_t size) override;
    void GetComputeBufferData(ComputeBufferID id, void* destination, size_t size) override;
    void CreateComputeBuffer(ComputeBufferID id, size_t count, size_t stride, UInt32 flags) override;
    void DestroyComputeBuffer(ComputeBufferID id) override;
    bool HasRandomWriteTargets() const override;
    ComputeProgram* CreateComputeProgram(const UInt8* code, size_t size) override;
    void DestroyComputeProgram(ComputeProgram*& program) override;
    void CreateComputeConstantBuffers(unsigned count, const UInt32* sizes, ComputeBufferID* outIDs) override;
    void DestroyComputeConstantBuffers(unsigned count, ComputeBufferID* ids) override;
    void UpdateComputeConstantBuffers(unsigned count, const ComputeBufferID* buffers, UInt32 dirtyMask, size_t dataSize,
                                      const UInt8* data, const UInt32* sizes, const UInt32* offsets,
                                      const int* bindings) override;
    void SetComputeProgram(ComputeProgram* program) override;
    void DispatchComputeProgram(ComputeProgram* program, unsigned x, unsigned y, unsigned z) override;
    void DrawNullGeometry(GfxPrimitiveType topology, int vertexCount, int instanceCount) override;
    void DrawIndexedNullGeometry(GfxPrimitiveType topology, GfxBuffer* indexBuffer, int indexCount, int instanceCount,
                                 int baseVertex) override;
    void SetStereoTarget(int eye) override;
    void InvalidateActiveDepthStencil(int flags) override;
    void SetSinglePassStereo(int mode) override;
    bool ReservedTrueQuery() override;
    // Returns the stored key without touching the device. It reads 0 until a key has been stored.
    UInt64 GetFrameResourceKey() override { return m_FrameResourceKey; }
    int SetActiveDisplay(int display) override;
    bool SwapsDynamicVBOAfterRender() const override;
    void CopyState(const GfxDevice& source) override;
    RenderSurfaceHandle CreateRenderSurfaceProxy() override;
    void AliasRenderSurfaceProxy(RenderSurfaceHandle& handle, RenderSurfaceBase* rs) override;
    void ReleaseRenderSurfaceProxy(RenderSurfaceHandle& handle) override;
    DynamicVBO* CreateDynamicVBO() override;
    void SetRenderTargetsImpl(const GfxRenderTargetSetup& setup) override;

    // The fence after 'fence'; 0 is never a fence.
    static UInt32 AdvanceFence(UInt32 fence) { return fence == 0xFFFFFFFFu ? 1u : fence + 1; }

    // Slots served by GfxDeviceClientMore.cpp.
    void SkinOnGPU(const GfxVertexStream& source, GfxBuffer* skin, GPUSkinPoseBuffer* pose, GfxBuffer* output,
                   int vertexCount, int bonesPerVertex, UInt32 channels, bool flush) override;
    void SetRenderTargetsMemorylessHint(RenderSurfaceBase* rs, int flags) override;
    void GenerateRenderSurfaceMips(RenderSurfaceHandle rs) override;
    void RegisterNativeTexture(TextureID texture, std::intptr_t nativeTex, TextureDimension dim) override;
    void UnregisterNativeTexture(TextureID texture) override;
    void UploadTexture2DArray(TextureID texture, const UInt8* data, UInt64 sliceDataSize, int width, int height,
                              int sliceCount, TextureFormat format, int mipCount, UInt32 uploadFlags,
                              int colorSpace) override;
    void UploadTextureCubeArray(TextureID texture, const UInt8* data, UInt64 faceDataSize, int width, int cubeCount,
                                TextureFormat format, int mipCount, UInt32 uploadFlags, int colorSpace) override;
    SparseTextureInfo CreateSparseTexture(TextureID texture, int width, int height, TextureFormat format, int mipCount,
                                          int colorSpace) override;
    void UploadSparseTextureTile(TextureID texture, int tileX, int tileY, int mip, const UInt8* data, int dataSize,
                                 int rowPitch) override;
    void CopyTextureElement(TextureID source, int sourceElement, int sourceMip, int sourceMipCount,
                            TextureID destination, int destinationElement, int destinationMip,
                            int destinationMipCount) override;
    void CopyTextureRegion(TextureID source, int sourceElement, int sourceMip, int sourceMipCount, int sourceX,
                           int sourceY, int width, int height, TextureID destination, int destinationElement,
                           int destinationMip, int destinationMipCount, int destinationX, int destinationY) override;
    void ImmediateVertex(float x, float y, float z) override;
    void ImmediateNormal(float x, float y, float z) override;
    void ImmediateColor(float r, float g, float b, float a) override;
    void ImmediateTexCoordAll(float x, float y, float z) override;
    void ImmediateTexCoord(int unit, float x, float y, float z) override;
    void ImmediateBegin(GfxPrimitiveType type, int channelMask) override;
    void ImmediateEnd() override;
    void SetActiveContext(void* context) override;
    void DrawBuffersIndirect(GfxBuffer* indexBuffer, const GfxVertexStream* streams, int streamCount,
                             VertexDeclaration* decl, UInt32 channelMask, GfxPrimitiveType topology,
                             ComputeBufferID argsBuffer, UInt32 argsOffset) override;
    void SetComputeBufferCounterValue(ComputeBufferID id, UInt32 value) override;
    void CopyComputeBufferCount(ComputeBufferID source, ComputeBufferID destination, UInt32 offset) override;
    void SetRandomWriteTargetTexture(int index, TextureID texture) override;
    void SetRandomWriteTargetBuffer(int index, ComputeBufferID id) override;
    void ClearRandomWriteTargets() override;
    void ResolveComputeProgramResources(ComputeProgram* program, ComputeKernelResources* kernel,
                                        ComputeConstantBufferLayouts* constantBuffers, ComputeUniformList* uniforms,
                                        bool merge) override;
    void UpdateComputeResources(const ComputeTextureList* textures, const void* samplers,
                                const ComputeBufferList* buffers, const ComputeBufferList* randomWriteTargets) override;
    void DispatchComputeProgramIndirect(ComputeProgram* program, ComputeBufferID args, UInt32 offset) override;
    void DrawNullGeometryIndirect(GfxPrimitiveType topology, ComputeBufferID args, UInt32 offset) override;
    void DrawIndexedNullGeometryIndirect(GfxPrimitiveType topology, GfxBuffer* indexBuffer, ComputeBufferID args,
                                         UInt32 offset) override;
    void ForwardToVRModule(void* a, void* b) override;
    void AsyncResourceUpload(int timeSliceMs, int bufferSizeMB, int stopID) override;
    void SyncAsyncResourceUpload(int stopID, void* request, int targetState, int bufferSizeMB) override;

    // Display-list recording: one recording at a time.
    virtual bool BeginRecording();
    // The list is handed back through outList. A level marked notReusable gives none, so a caller
    // has to be ready to go on without a list.
    virtual bool EndRecording(ThreadedDisplayList** outList, const ShaderPropertySheet* properties);

private:
    friend class ThreadedDisplayList;
    friend class ThreadedDynamicVBO;
    // Looks the stream up on each call instead of caching it, so arguments written through it
    // follow the open command even when that command was redirected to the main stream.
    ThreadedStreamBuffer& S() { return *m_CurrentStream; }
    // Whether an inline item of size bytes fits the current stream: one the
    // ring cannot hold would wait for room forever (refused with a line).
    bool FitsInline(UInt64 size, const char* what);

    template <GfxCommand id> static constexpr gfx_commands::Row RowFor()
    {
        // Turns an id missing from the table into a build error. Without it the lookup below would
        // index past the last row.
        static_assert(gfx_commands::RowOf(id) < gfx_commands::kRowCount, "every command has a row");
        return gfx_commands::kRows[gfx_commands::RowOf(id)];
    }
    // Whether the writer of 'id' calls the device instead of writing the
    // command, as its row's route says; a recording that meets a command whose
    // row replays it once is marked either way.
    template <GfxCommand id> bool CallsDevice()
    {
        constexpr gfx_commands::Row row = RowFor<id>();
        // The mark is made while testing, before the route is looked at. A replay-once command
        // that ends up calling the device would leave no trace in the stream, yet a list recorded
        // around it would still lack its effect.
        if constexpr (row.recording == gfx_commands::Once)
            MarkNotReusable();
        // The row picks the flags that matter. With m_Threaded true, m_Serializing false and
        // m_OwnershipNesting 1, a Serializing row calls the device, Threaded and Either rows
        // write, and a row with another route calls the device because ownership is held. With
        // nesting back at 0, that last kind writes too.
        if constexpr (row.route == gfx_commands::Serializing)
            return !m_Serializing;
        else if constexpr (row.route == gfx_commands::Threaded)
            return !m_Threaded;
        else if constexpr (row.route == gfx_commands::Either)
            return !m_Serializing && !m_Threaded;
        else
            return !m_Threaded || m_OwnershipNesting > 0;
    }
    // The writer of command 'id', which names its id here alone. Made, it
    // tests false when the row's route has the writer call the device
    // instead (CallsDevice), and then writes nothing:
    //     Command<kGfxCmd_X> command(*this);
    //     if (!command)
    //         return Real().X(...);
    // Otherwise the command is open at once: the id goes to the stream the
    // row's route names, the arguments follow through S(), and the command
    // ends as the row's writer says when this goes out of scope (or at End).
    // A writer with work between the test and the command (a size check, a
    // wait) makes it with kOpenLater and opens it there; one written whatever
    // the route (the worker's own commands: quitting, ownership, fences, a
    // recording's end) is made with kOpenAlways. A result the worker writes
    // through a pointer is read after the end.
    enum CommandStart
    {
        // Only the route is tested at construction. If the writer then returns early, say because
        // an item does not fit, no id has been written and the destructor has nothing to end.
        kOpenLater,
        // Skips the route test altogether, so such a command goes into the stream even on a client
        // that otherwise calls the device at once.
        kOpenAlways
    };
    // One command has to end before the next one opens on the same client: m_OpenCommand holds a
    // single id, and the endings are credited to whatever id it holds at that moment.
    template <GfxCommand id> class Command
    {
        // The row is a compile-time constant, so the branches on route, recording and writer below
        // are settled per id and cost nothing at run time.
        static constexpr gfx_commands::Row kRow = RowFor<id>();
        // Catches a writer added for a row that the table still lists as unwritten; the table's
        // writer column has to be changed along with the code.
        static_assert(kRow.writer != gfx_commands::Unwritten, "a row no one writes has no writer");

    public:
        explicit Command(GfxDeviceClient& client)
            : m_Client(client), m_Before(client.m_CurrentStream), m_Writes(!client.CallsDevice<id>())
        {
            // When the device is to be called, nothing is opened and m_Open stays false, so the
            // destructor leaves the stream and the recorded endings alone.
            if (m_Writes)
                Open();
        }
        // With kOpenAlways the || stops before CallsDevice runs, so the mark that CallsDevice
        // would make on a recording has to come from Open instead.
        Command(GfxDeviceClient& client, CommandStart start)
            : m_Client(client), m_Before(client.m_CurrentStream),
              m_Writes(start == kOpenAlways || !client.CallsDevice<id>())
        {
            if (start == kOpenAlways)
                Open();
        }
        // Ends the command on each way out of the writer's scope, early returns included. A writer
        // that needs the worker's result before the scope closes calls End itself, and this second
        // call then does nothing.
        ~Command() { End(); }
        // A copy would carry m_Open with it, and both destructors would then submit and wait for
        // the same command.
        Command(const Command&) = delete;
        Command& operator=(const Command&) = delete;

        // False when the writer calls the device instead.
        explicit operator bool() const { return m_Writes; }
        // Does not look at m_Writes or m_Open, so a writer using kOpenLater has to test the object
        // first and open it once; a second call would put a second id into the stream.
        void Open()
        {
            GfxDeviceClient& client = m_Client;
            // Read again here because a kOpenLater writer does work between construction and
            // opening, and End has to restore the stream that was current just before the id was
            // written.
            m_Before = client.m_CurrentStream;
            // A Live command goes to level 0 even while a recording is open, so it takes effect
            // now and does not become part of the list. Only the stream is switched;
            // m_CurrentLevel still names the recording.
            if constexpr (kRow.route == gfx_commands::Live)
                client.m_CurrentStream = client.m_Levels[0].stream;
            // Needed for kOpenAlways, where CallsDevice never ran. For the other starts it repeats
            // a mark already made, which changes nothing.
            if constexpr (kRow.recording == gfx_commands::Once)
                client.MarkNotReusable();
            // Has to come before NoteWriterEnding, which takes the slot from this member; in the
            // other order the ending would be booked on the previous command.
            client.m_OpenCommand = id;
            client.NoteWriterEnding(gfx_commands::None);
            // The id leads and the arguments follow it, so nothing may be written through S() for
            // this command before this line, and the reader has to consume the arguments in the
            // order they were written.
            gfx_stream::WriteU32(*client.m_CurrentStream, id);
            m_Open = true;
        }
        void End()
        {
            // Makes End harmless for a command that never opened and for one already ended by
            // hand.
            if (!m_Open)
                return;
            m_Open = false;
            // Covers both the submitting and the waiting writers. It has to run while
            // m_CurrentStream is still the command's own stream, since Submit publishes whichever
            // stream is current.
            if constexpr (kRow.writer != gfx_commands::Writes)
                m_Client.Submit();
            // Comes after the submit, because the worker cannot acknowledge a command that has not
            // been published to it; waiting first would never finish.
            if constexpr (kRow.writer == gfx_commands::Waits)
                m_Client.WaitForAcknowledge();
            // Last on purpose: after a Live command inside a recording, this sends the following
            // commands back to the recording's stream.
            m_Client.m_CurrentStream = m_Before;
        }

    private:
        GfxDeviceClient& m_Client;
        ThreadedStreamBuffer* m_Before;
        // Holds the route decision taken at construction. Later changes to the client's flags or
        // ownership nesting don't alter what the bool test answers.
        bool m_Writes;
        bool m_Open = false;
    };
    void Submit()
    {
        // Books the ending on the open command's id, so a writer that submits partway through its
        // command is recorded as submitting even if its row says it only writes.
        NoteWriterEnding(gfx_commands::Publish);
        m_CurrentStream->WriteSubmitData();
    }
    void NoteWriterEnding(gfx_commands::Reply ending)
    {
        // Same wrapped subtraction as in WriterEnding: an id outside the table gives a slot that
        // the bound check drops.
        const UInt32 slot = UInt32(m_OpenCommand) - gfx_commands::kFirstId;
        // Entries only ever rise. A command that once submitted holds 2; its next Open notes None,
        // which would store 1, and 2 < 1 fails, so the stronger ending stays.
        if (slot < kCommandSlots && m_WriterEndings[slot] < ending + 1)
            m_WriterEndings[slot] = UInt8(ending + 1);
    }
    // Waits until the worker acknowledged the command just submitted.
    void WaitForAcknowledge();
    // A recording so marked yields no list: it met a command whose row
    // replays it once, or arguments a replay cannot repeat (a block by
    // address, shader values it cannot patch). (Outside a recording the mark
    // is never read.)
    void MarkNotReusable() { m_CurrentLevel->notReusable = true; }
    // A data block of a command that submits: its inline form is published
    // before it, so the worker's room comes back first.
    template <GfxCommand id> void WriteDataBlock(const Command<id>&, const void* data, UInt32 size, bool byAddress)
    {
        // The unnamed Command parameter lets the compiler deduce the id and check its row, so a
        // block cannot be attached to a command that writes only or one that waits.
        static_assert(RowFor<id>().writer == gfx_commands::Submits, "data blocks belong to commands that submit");
        WriteDataBlock(data, size, byAddress);
    }
    // The unchecked form: it has no command id to test, so callers with a Command in hand should
    // pass it and go through the template above.
    void WriteDataBlock(const void* data, UInt32 size, bool byAddress);
    // Dereferences without a check, so the direct path of a writer needs a linked device.
    GfxThreadableDevice& Real() { return *m_RealDevice; }
    void ApplyClearLoadStates(int clearFlags);
    void SetSurfaceLoadState(RenderSurfaceHandle handle, int state);
    // Writes an object's name; false when the writer calls the device instead.
    template <GfxCommand id> bool WriteNamedRecord(void* object, const char* name);
    // A name too long to pass through the stream is not given, with a warning.
    bool NameFitsStream(const char* operation, const char* name);
    void ResetIdentityMatrices();
    // One body can serve blend, depth, stencil and raster states, since their caches differ only
    // in description and record type. The last parameter names the device method that makes the
    // real object for a description not yet known.
    template <GfxCommand id, class Record, class Desc, class Device>
    const Device* CreateState(std::map<Desc, Record*, bool (*)(const Desc&, const Desc&)>& cache, const Desc& desc,
                              const Device* (GfxDevice::*create)(const Desc&));

    int m_CreationFlags;
    GfxDeviceWorker* m_Worker = nullptr;
    GfxThreadableDevice* m_RealDevice = nullptr;
    bool m_Threaded;
    bool m_Serializing;
    int m_RecordingDepth = 0;
    // Both end ids are included, hence the + 1: ids 100 to 104 would need 104 - 100 + 1 = 5 slots.
    // Commands added outside the first and last id get no slot.
    static constexpr UInt32 kCommandSlots = gfx_commands::kLastId - gfx_commands::kFirstId + 1;
    // Keeps the last opened id after that command ends; it is not reset, so it doesn't tell
    // whether a command is open now.
    GfxCommand m_OpenCommand = GfxCommand(0);
    // Per command id, 1 + the strongest ending of its writers; 0: not written.
    UInt8 m_WriterEndings[kCommandSlots] = {};
    // Kept apart from m_CurrentLevel because a Live command moves the stream for its duration
    // while marks must still reach the level being recorded.
    ThreadedStreamBuffer* m_CurrentStream = nullptr;
    RecordingLevel m_Levels[2];
    RecordingLevel* m_CurrentLevel = nullptr;
    // The comparator is a plain function pointer, so each of these maps has to be constructed with
    // its comparison function. A default-constructed one would hold a null pointer and fail at the
    // first comparison.
    std::map<GfxBlendState, BlendStateRecord*, bool (*)(const GfxBlendState&, const GfxBlendState&)> m_BlendStates;
    std::map<GfxDepthState, DepthStateRecord*, bool (*)(const GfxDepthState&, const GfxDepthState&)> m_DepthStates;
    std::map<GfxStencilState, StencilStateRecord*, bool (*)(const GfxStencilState&, const GfxStencilState&)>
        m_StencilStates;
    std::map<GfxRasterState, RasterStateRecord*, bool (*)(const GfxRasterState&, const GfxRasterState&)> m_RasterStates;
    GfxRect m_Viewport;
    GfxRect m_Scissor;
    // -1 at the start matches neither an enabled nor a plain 0 state, which lets a first call be
    // told apart from a repeated one.
    int m_ScissorState = -1;
    RenderSurfaceHandle m_ActiveColor[kMaxSupportedRenderTargets];
    RenderSurfaceHandle m_ActiveDepth;
    // Starts at one colour target, so a count read before any target is set is 1 and not 0.
    int m_ActiveColorCount = 1;
    bool m_RandomWriteBound = false;
    // Above 0, CallsDevice sends rows of the ownership-dependent route straight to the device even
    // on a threaded client. A count and not a flag, so an inner release does not end an outer
    // acquire.
    int m_OwnershipNesting = 0;
    // 0 means no fence yet. AdvanceFence turns 0 into 1, and 0xFFFFFFFF also into 1, so the wrap
    // never yields the reserved value.
    UInt32 m_LastCPUFence = 0;
    UInt64 m_FrameResourceKey = 0;
    UInt32 m_PresentCount = 0;
    bool m_PresentPending = false;
    bool m_Wireframe = false;
    bool m_SRGBWrite = false;
    // Compute constant buffers handed out by id (index + 1).
    std::vector<ComputeConstantBufferCell*> m_ConstantBufferCells;
    // Ids are one above the vector index: id 1 is element 0 and id 3 is element 2, which leaves id
    // 0 free to mean no buffer.
    ComputeConstantBufferCell* ConstantBufferCell(ComputeBufferID id) const;
};

// Builds a client over a real device: mode 1 starts the worker's render
// thread, which takes the device's context; mode 2 calls the device at once.
GfxDeviceClient* CreateGfxDeviceClient(GfxThreadableDevice* real, bool threaded, int creationFlags = 0);
