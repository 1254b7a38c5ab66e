/*
 * Stands in for a graphics device so that tests can watch what the device base class does. The
 * fake device answers its operations with fixed values, counters or switches, and hands out a
 * dynamic VBO that records instead of drawing. Vertices travel from AcquireChunk, which lends out
 * staging memory, through FinishChunk, which copies the filled part into a record, to DrawChunk,
 * which marks the newest record. Buffers are plain byte arrays in main memory, so a test can read
 * their contents back. Tests flip the public switches before a call and read the public counters
 * and vectors after it.
 */
#pragma once

#include <cstring>
#include <utility>
#include <vector>

#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/core/memory/MemorySystem.h"

// A dynamic VBO that keeps every chunk's vertices and what was drawn.
class RecordingDynamicVBO : public DynamicVBO
{
public:
    // One finished chunk, copied out of the staging memory so that it outlives the next
    // AcquireChunk.
    struct Committed
    {
        std::vector<unsigned char> bytes;
        UInt32 vertexCount;
        // Stays false when a chunk is finished but no DrawChunk follows, which is how tests tell
        // committed from drawn.
        bool drawn = false;
        std::vector<UInt16> indices;
        // The device's world matrix when the chunk was drawn.
        Matrix4x4f world = Matrix4x4f::identity;
    };

    RecordingDynamicVBO() : DynamicVBO(kCounterSetMain) {}

    // Lends out the single staging area, so only one chunk can be open at a time: a second acquire
    // refills the same vectors and overwrites or invalidates the pointers given out before.
    bool AcquireChunk(UInt32 stride, UInt32 vertexCount, UInt32 indexCount, GfxPrimitiveType,
                      DynamicVBOHandle& out) override
    {
        // A failure returns before the handle or the staging memory is touched, so earlier
        // contents stay as they were.
        if (failAcquire)
            return false;
        // FinishChunk gets no stride of its own and relies on this one to turn vertices into
        // bytes.
        m_Stride = stride;
        // The count is widened before the multiplication, and the memory is zeroed, so nothing of
        // the previous chunk shows through in vertices the caller leaves unwritten.
        m_Storage.assign(size_t(stride) * vertexCount, 0);
        m_Indices.assign(indexCount, 0);
        out.vertexData = m_Storage.data();
        // A chunk without indices gets a null pointer, whatever data() of an empty vector would
        // return.
        out.indexData = indexCount ? m_Indices.data() : nullptr;
        out.chunkId = 0;
        // Stamped with the frame as the device's own chunks are: the frame
        // counters are the process's, and earlier tests may have moved them.
        out.frame = NewHandle().frame;
        return true;
    }
    // Keeps only the part that was used. With a stride of 88 and 768 vertices acquired, finishing
    // with 234 copies 234 * 88 = 20592 bytes. The counts must not exceed those acquired, since the
    // copies run from the start of the staging vectors.
    void FinishChunk(DynamicVBOHandle& chunk, UInt32 vertexCount, UInt32 indexCount) override
    {
        Committed& chunkCopy = committed.emplace_back();
        chunkCopy.bytes.assign(m_Storage.begin(), m_Storage.begin() + vertexCount * m_Stride);
        chunkCopy.vertexCount = vertexCount;
        chunkCopy.indices.assign(m_Indices.begin(), m_Indices.begin() + indexCount);
    }
    // Ignores the handle and takes the newest record as the chunk drawn, so a FinishChunk must
    // have come first; on an empty list back() is undefined.
    void DrawChunk(const DynamicVBOHandle&, UInt32 channelMask, UInt32, VertexDeclaration*,
                   const DynamicDrawRange* ranges, int rangeCount) override
    {
        committed.back().drawn = true;
        // The recorder can be used with no device active; the matrix then keeps its identity
        // default.
        if (IsGfxDeviceActive())
            committed.back().world = GetGfxDevice().GetWorldMatrix();
        lastChannelMask = channelMask;
        // Null ranges or a count of zero or less give an empty list, yet the call still adds an
        // entry, so the size of drawCalls is the number of draws.
        drawCalls.emplace_back(ranges, ranges != nullptr && rangeCount > 0 ? ranges + rangeCount : ranges);
    }
    // Records the frame index instead of resetting anything, which lets a test count the buffer
    // swaps.
    void ResetFrameCounters(UInt32 frameIndex) override { swaps.push_back(int(frameIndex)); }
    void* AllocateVertexMemory(UInt32, DynamicVBOHandle&) override { return nullptr; }
    UInt16* AllocateIndexMemory(UInt32, DynamicVBOHandle&) override { return nullptr; }
    void DrawChunkRanges(const DynamicVBOHandle&, UInt32, UInt32, VertexDeclaration*, const GfxDrawRange*, int,
                         UInt32) override
    {
    }
    void CommitChunk(DynamicVBOHandle&, UInt32, UInt32) override {}

    // Grows by one for each FinishChunk and is not cleared here, so indices follow the order of
    // commits.
    std::vector<Committed> committed;
    std::vector<int> swaps;
    // The ranges of every DrawChunk call, in order.
    std::vector<std::vector<DynamicDrawRange>> drawCalls;
    UInt32 lastChannelMask = 0;
    bool failAcquire = false;

private:
    std::vector<unsigned char> m_Storage;
    std::vector<UInt16> m_Indices;
    UInt32 m_Stride = 0;
};

// A buffer whose contents live in a vector. It starts as zeros when no data is given; otherwise
// data must hold at least desc.size bytes, as that many are copied.
class FakeBuffer : public GfxBuffer
{
public:
    FakeBuffer(const GfxBufferDesc& desc, const void* data) : GfxBuffer(desc), bytes(desc.size)
    {
        if (data)
            std::memcpy(bytes.data(), data, desc.size);
    }
    std::vector<unsigned char> bytes;
};

// A device with every required operation answered trivially; what the base
// does on top of it is what the tests look at.
class FakeGfxDevice : public GfxThreadableDevice
{
public:
    FakeGfxDevice() : GfxThreadableDevice(kMemGfxDevice) {}
    // Called here rather than left to the base destructor, because virtual calls made once this
    // destructor has finished no longer reach the overrides of this class, DeleteBuffer among
    // them.
    ~FakeGfxDevice() override { ReleaseSharedResources(); }

    void Clear(int, const float[4], float, int) override {}
    const DeviceBlendState* CreateBlendState(const GfxBlendState&) override { return nullptr; }
    const DeviceDepthState* CreateDepthState(const GfxDepthState&) override { return nullptr; }
    const DeviceStencilState* CreateStencilState(const GfxStencilState&) override { return nullptr; }
    const DeviceRasterState* CreateRasterState(const GfxRasterState&) override { return nullptr; }
    void SetBlendState(const DeviceBlendState*) override {}
    void SetRasterState(const DeviceRasterState*) override {}
    void SetDepthState(const DeviceDepthState*) override {}
    void SetStencilState(const DeviceStencilState*, int) override {}
    void SetSRGBWrite(bool) override {}
    bool GetSRGBWrite() override { return false; }
    void SetUserBackfaceMode(bool enable) override { m_UserBackfaceMode = enable; }
    void SetForceCullMode(int) override {}
    void SetWireframe(bool) override {}
    bool GetWireframe() const override { return false; }
    void SetNegativeScale(bool) override {}
    void SetViewport(const GfxRect&) override {}
    GfxRect GetViewport() const override { return {}; }
    void SetScissorRect(const GfxRect&) override {}
    void DisableScissor() override {}
    bool IsScissorEnabled() const override { return false; }
    GfxRect GetScissorRect() const override { return {}; }
    void SetTextures(int, int, const GfxTextureParam*) override {}
    void SetTextureParams(TextureID, TextureDimension, TextureFilterMode, TextureWrapMode, int, float, bool, int,
                          int) override
    {
    }
    void SetShaderPropertiesShared(const ShaderPropertySheet*) override {}
    bool IsShaderActive(int) const override { return shaderActive; }
    // Takes ownership: the program is deleted with plain delete, so it must have been made with
    // plain new.
    void DestroySubProgram(SubProgram* subProgram) override { delete subProgram; }
    void SetShadersThreadable(GpuProgram* const[6], const GpuProgramParameters* const[6],
                              const UInt8* const[6]) override
    {
    }
    // The label has to match the one DeleteBuffer frees with.
    GfxBuffer* CreateBuffer(const GfxBufferDesc& desc, const void* data, UInt32) override
    {
        ++buffersCreated;
        return NewWithLabel<FakeBuffer>(kMemGfxDevice, desc, data);
    }
    // Leaves the bytes alone; a fake buffer changes only through its initial data and
    // BeginBufferWrite.
    void UpdateBuffer(GfxBuffer*, const void*, UInt32) override {}
    // Writes go straight into a fake buffer's bytes; ends are recorded.
    void* BeginBufferWrite(GfxBuffer* buffer, size_t offset, size_t size) override
    {
        FakeBuffer* b = static_cast<FakeBuffer*>(buffer);
        // A range may end exactly at the end of the buffer: with 8 bytes, offset 4 and size 4 is
        // granted, while size 5 gives null.
        if (b == nullptr || offset + size > b->bytes.size())
            return nullptr;
        return b->bytes.data() + offset;
    }
    void EndBufferWrite(GfxBuffer*, size_t bytesWritten) override { endedWrites.push_back(bytesWritten); }
    std::vector<size_t> endedWrites;
    // The cast holds only for a FakeBuffer allocated as CreateBuffer does it, not for one on the
    // stack.
    void DeleteBuffer(GfxBuffer* buffer) override
    {
        ++buffersDeleted;
        DeleteWithLabel(static_cast<FakeBuffer*>(buffer), kMemGfxDevice);
    }
    void ResolveColorSurface(RenderSurfaceHandle, RenderSurfaceHandle) override {}
    void DiscardContents(RenderSurfaceHandle&) override {}
    RenderSurfaceHandle GetActiveRenderColorSurface(int) const override { return activeColor; }
    RenderSurfaceHandle GetActiveRenderDepthSurface() const override { return {}; }
    int GetActiveRenderTargetCount() const override { return 1; }
    // The fake keeps no platform data behind the common record, so the base size is enough.
    int RenderSurfaceStructMemorySize(bool) override { return sizeof(RenderSurfaceBase); }
    bool CreateColorRenderSurfacePlatform(RenderSurfaceBase*, RenderTextureFormat) override { return platformOk; }
    bool CreateDepthRenderSurfacePlatform(RenderSurfaceBase*, DepthBufferFormat) override { return platformOk; }
    void DestroyRenderSurfacePlatform(RenderSurfaceBase*) override {}
    // Keeps the id that an alias was made from, for tests to compare.
    void RetainRenderSurfacePlatform(RenderSurfaceBase*, TextureID previous) override { retainedPrevious = previous; }
    TextureID retainedPrevious;
    void UploadTexture2D(TextureID, TextureDimension, const UInt8*, int, int, int, TextureFormat, int, UInt32, int,
                         int) override
    {
    }
    void UploadTextureSubData2D(TextureID, const UInt8*, int, int, int, int, int, int, TextureFormat, int) override {}
    void UploadTextureCube(TextureID, const UInt8*, int, int, int, TextureFormat, int, UInt32, int) override {}
    void UploadTexture3D(TextureID, const UInt8*, int, int, int, int, TextureFormat, int, UInt32) override {}
    void DeleteTexture(TextureID) override {}
    bool IsValidState() override { return true; }
    void BeginFrame() override {}
    void EndFrame() override {}
    void PresentFrame() override {}
    bool IsValidFrameState() override { return true; }
    void FinishRendering() override {}
    bool CaptureScreenshot(int, int, int, int, UInt8*) override { return false; }
    bool ReadbackImage(ImageReference&, int, int, int, int, int, int) override { return false; }
    void GrabIntoRenderTexture(RenderSurfaceHandle, RenderSurfaceHandle, int, int, int, int) override {}
    void BeforeDrawCall() override {}
    void OnDeviceCreated() override {}
    // VBO() casts to this exact type, so the two must change together.
    DynamicVBO* CreateDynamicVBO() override { return NewWithLabel<RecordingDynamicVBO>(kMemGfxDevice); }
    // Counts the setups that get past the checks of the base; a refused one does not arrive here.
    void SetRenderTargetsImpl(const GfxRenderTargetSetup&) override { ++renderTargetSets; }
    bool SwapsDynamicVBOAfterRender() const override { return swapsAfterRender; }
    void SetRandomWriteTargetBuffer(int index, ComputeBufferID id) override
    {
        randomWriteBuffers.emplace_back(index, id);
    }

    RecordingDynamicVBO& VBO() { return static_cast<RecordingDynamicVBO&>(GetDynamicVBO()); }
    // Lets a test make the device report another renderer without building another fake.
    void SetRenderer(GfxRendererCode code) { m_Renderer = code; }

    bool shaderActive = true;
    // When false, both surface creation hooks report failure.
    bool platformOk = true;
    bool swapsAfterRender = true;
    int buffersCreated = 0;
    int buffersDeleted = 0;
    int renderTargetSets = 0;
    RenderSurfaceHandle activeColor;
    std::vector<std::pair<int, ComputeBufferID>> randomWriteBuffers;
};
