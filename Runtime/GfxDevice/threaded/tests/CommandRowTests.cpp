/*
 * Checks the table of command rows against what the client does when its methods are called. Cases
 * pairs a command id with a small call that should write it; Walk builds a new client and a set of
 * Objects, makes that call with or without a render thread and a recording, and reports what it
 * saw in a Seen. The first test holds those reports against the row's writer, route and recording
 * columns, and the second covers the two commands that no device call writes. A new row that the
 * client writes needs a case here, or the first test fails.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceWorker.h"
#include "Runtime/GfxDevice/threaded/tests/RecordingGfxDevice.h"
#include "Runtime/Graphics/Image/ImageReference.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

namespace command_row_tests
{
// What the writers of the walk work on, made on each client before its case
// and given back after it; a case that frees one clears it.
struct Objects
{
    // Fills the object set through the same client that the case will use, so these calls write
    // commands of their own; Walk syncs after them. The ids given here are fixed because cases
    // refer to them by number, such as compute buffer 5 and texture 3.
    void Make(GfxDeviceClient& c)
    {
        GfxBufferDesc desc;
        desc.size = 64;
        buffer = c.CreateBuffer(desc, nullptr, 0);
        color = c.CreateRenderColorSurface(TextureID(3), 8, 8, 1, 1, kTexDim2D, 0, 0);
        depth = c.CreateRenderDepthSurface(TextureID(4), 8, 8, 1, 1, kTexDim2D, 2, 0);
        spareColor = c.AllocRenderSurface(true);
        spareDepth = c.AllocRenderSurface(false);
        pose = c.CreateGPUSkinPoseBuffer();
        program = c.CreateComputeProgram(bytes, 8);
        const UInt32 sizes[1] = {16};
        c.CreateComputeConstantBuffers(1, sizes, constantBuffers);
        c.CreateComputeBuffer(5, 4, 4, 0);
        sheet = NewWithLabel<ShaderPropertySheet>(kMemShader, kMemShader);
        sheet->SetFloat(FastPropertyName("_Walked"), 1.0f);
        // An empty recording should still yield a list, which the display list case executes
        // later. A failed ASSERT leaves only this function, so Walk would go on with the list
        // still null.
        ASSERT_TRUE(c.BeginRecording());
        list = nullptr;
        c.EndRecording(&list, nullptr);
    }
    // Gives back what is still held, both the objects of Make and those that a case made itself.
    // The buffer, surface and skin-pose members may be null here and are passed on as they are.
    void Free(GfxDeviceClient& c)
    {
        c.DeleteBuffer(buffer);
        c.DeleteBuffer(madeBuffer);
        for (RenderSurfaceBase* rs : {color.object, depth.object, spareColor, spareDepth, madeSurface})
            c.DeallocRenderSurface(rs);
        c.DeleteGPUSkinPoseBuffer(pose);
        c.DeleteGPUSkinPoseBuffer(madePose);
        c.DestroyComputeProgram(program);
        c.DestroyComputeProgram(madeProgram);
        // An id of 0 means that no constant buffer was made: madeConstantBuffers keeps it unless
        // the create case ran.
        for (ComputeBufferID* ids : {constantBuffers, madeConstantBuffers})
            if (ids[0] != 0)
                c.DestroyComputeConstantBuffers(1, ids);
        // The id 5 is fixed and cannot be cleared like a pointer, so a flag tells whether the
        // destroy case has already given the buffer back.
        if (computeBufferLive)
            c.DestroyComputeBuffer(5);
        c.DestroyComputeBuffer(madeComputeBuffer);
        ThreadSharedObject::Release(sheet, kMemShader);
        if (list != nullptr)
            ThreadSharedObject::Release(list, kMemGfxDevice);
    }

    // Shared scratch memory: it is the source for uploads, buffer updates and program code, and
    // the target for the screenshot and readback cases. It belongs to the Objects, which must
    // therefore outlive the commands that point into it; the syncs in Walk see to that.
    UInt8 bytes[256] = {};
    GfxBuffer* buffer = nullptr;
    GfxBuffer* madeBuffer = nullptr;
    RenderSurfaceHandle color, depth;
    RenderSurfaceBase* spareColor = nullptr;
    RenderSurfaceBase* spareDepth = nullptr;
    RenderSurfaceBase* madeSurface = nullptr;
    GPUSkinPoseBuffer* pose = nullptr;
    GPUSkinPoseBuffer* madePose = nullptr;
    ComputeProgram* program = nullptr;
    ComputeProgram* madeProgram = nullptr;
    ComputeBufferID constantBuffers[1] = {};
    ComputeBufferID madeConstantBuffers[1] = {};
    bool computeBufferLive = true;
    ComputeBufferID madeComputeBuffer = 0;
    ShaderPropertySheet* sheet = nullptr;
    ThreadedDisplayList* list = nullptr;
    DynamicVBOChunk chunk;
};

// A real function for the plugin event case, since the render thread may call the pointer it is
// given.
void IgnoreEvent(int) {}

// One call of a row's writer: 'before' runs first, outside any recording.
struct Case
{
    GfxCommand id;
    void (*call)(GfxDeviceClient&, Objects&);
    void (*before)(GfxDeviceClient&, Objects&) = nullptr;
    // The client answers it itself without a render thread: nothing is met.
    bool threadedOnly = false;
    // Where the row's command starts in a recording of the call.
    UInt32 offset = 0;
};

const float kBlack[4] = {0, 0, 0, 1};

GfxRect Rect(int x)
{
    GfxRect r;
    r.x = x;
    return r;
}

// Every row the client writes, each with one call of its writer.
const std::vector<Case>& Cases()
{
    using C = GfxDeviceClient;
    using O = Objects;
    // Static, so that the Case pointers the first test keeps in its map stay valid. An entry lists
    // the id, the call and, where needed, the 'before' step, threadedOnly and offset. The lambdas
    // become plain function pointers and so cannot capture; what a case keeps between steps goes
    // into Objects. An offset of 4 means that one 4-byte command word comes ahead of the row's
    // own, as when SetViewMatrix first writes the view-projection update.
    static const std::vector<Case> cases = {
        {kGfxCmd_InvalidateState, [](C& c, O&) { c.InvalidateState(); }},
        {kGfxCmd_SetMaxBufferedFrames, [](C& c, O&) { c.SetMaxBufferedFrames(2); }},
        {kGfxCmd_Clear, [](C& c, O&) { c.Clear(1, kBlack, 1.0f, 0); }},
        {kGfxCmd_SetUserBackfaceMode, [](C& c, O&) { c.SetUserBackfaceMode(true); }},
        {kGfxCmd_SetForceCullMode, [](C& c, O&) { c.SetForceCullMode(1); }},
        // Like the view and projection matrices, it first brings the
        // view-projection matrix up to date.
        {kGfxCmd_SetInvertProjectionMatrix, [](C& c, O&) { c.SetInvertProjectionMatrix(true); }, nullptr, false, 4},
        {kGfxCmd_RenderTargetBarrier, [](C& c, O&) { c.RenderTargetBarrier(); }},
        {kGfxCmd_CreateBlendState, [](C& c, O&) { c.CreateBlendState(GfxBlendState()); }},
        {kGfxCmd_CreateDepthState, [](C& c, O&) { c.CreateDepthState(GfxDepthState()); }},
        {kGfxCmd_CreateStencilState, [](C& c, O&) { c.CreateStencilState(GfxStencilState()); }},
        {kGfxCmd_CreateRasterState, [](C& c, O&) { c.CreateRasterState(GfxRasterState()); }},
        {kGfxCmd_SetBlendState, [](C& c, O&) { c.SetBlendState(nullptr); }},
        {kGfxCmd_SetDepthState, [](C& c, O&) { c.SetDepthState(nullptr); }},
        {kGfxCmd_SetStencilState, [](C& c, O&) { c.SetStencilState(nullptr, 1); }},
        {kGfxCmd_SetRasterState, [](C& c, O&) { c.SetRasterState(nullptr); }},
        {kGfxCmd_SetSRGBWrite, [](C& c, O&) { c.SetSRGBWrite(true); }},
        {kGfxCmd_SetWorldMatrix, [](C& c, O&) { c.SetWorldMatrix(Matrix4x4f::identity); }},
        {kGfxCmd_SetViewMatrix, [](C& c, O&) { c.SetViewMatrix(Matrix4x4f::identity); }, nullptr, false, 4},
        {kGfxCmd_SetProjectionMatrix, [](C& c, O&) { c.SetProjectionMatrix(Matrix4x4f::identity); }, nullptr, false,
         4},
        {kGfxCmd_UpdateViewProjectionMatrix, [](C& c, O&) { c.UpdateViewProjectionMatrix(); }},
        {kGfxCmd_SetNegativeScale, [](C& c, O&) { c.SetNegativeScale(true); }},
        {kGfxCmd_SetViewport, [](C& c, O&) { c.SetViewport(Rect(1)); }},
        {kGfxCmd_SetScissorRect, [](C& c, O&) { c.SetScissorRect(Rect(1)); }},
        {kGfxCmd_DisableScissor, [](C& c, O&) { c.DisableScissor(); }},
        {kGfxCmd_SetTextures,
         [](C& c, O&)
         {
             GfxTextureParam texture;
             texture.textureID = TextureID(14);
             c.SetTextures(1, 1, &texture);
         }},
        {kGfxCmd_SetTextureParams,
         [](C& c, O&)
         { c.SetTextureParams(TextureID(3), kTexDim2D, TextureFilterMode(1), TextureWrapMode(0), 1, 0, true, 0, 0); }},
        {kGfxCmd_SetShaderPropertiesShared, [](C& c, O& o) { c.SetShaderPropertiesShared(o.sheet); }},
        {kGfxCmd_SetShaderPropertiesCopied, [](C& c, O& o) { c.SetShaderPropertiesCopied(o.sheet); }},
        {kGfxCmd_SetShaders,
         [](C& c, O&)
         {
             GpuProgram* programs[6] = {};
             const GpuProgramParameters* params[6] = {};
             c.SetShadersMainThread(programs, params, nullptr);
         }},
        {kGfxCmd_DestroySubProgram, [](C& c, O&) { c.DestroySubProgram(nullptr); }},
        {kGfxCmd_UpdateConstantBuffer, [](C& c, O& o) { c.UpdateConstantBuffer(1, 16, o.bytes); }},
        {kGfxCmd_SyncAllAsyncWrites, [](C& c, O&) { c.SyncAllAsyncWrites(); }},
        {kGfxCmd_SyncAsyncWrite, [](C& c, O&) { c.SyncAsyncWrite(c.AllocateAsyncWriteHandle()); }},
        {kGfxCmd_AddBatchingStats, [](C& c, O&) { c.AddBatchingStats(); }},
        {kGfxCmd_ReleaseSharedMeshData, [](C& c, O&) { c.ReleaseSharedMeshData(nullptr); }},
        {kGfxCmd_ReleaseSharedTextureData, [](C& c, O&) { c.ReleaseSharedTextureData(nullptr); }},
        {kGfxCmd_ReleaseAsyncCommandArg, [](C& c, O& o) { c.ReleaseAsyncCommandArg(o.bytes); }},
        {kGfxCmd_CreateGPUSkinPoseBuffer, [](C& c, O& o) { o.madePose = c.CreateGPUSkinPoseBuffer(); }},
        {kGfxCmd_DeleteGPUSkinPoseBuffer,
         [](C& c, O& o)
         {
             c.DeleteGPUSkinPoseBuffer(o.pose);
             // Cleared so that Free does not delete the same skin-pose buffer a second time.
             o.pose = nullptr;
         }},
        {kGfxCmd_UpdateSkinPoseBuffer, [](C& c, O& o) { c.UpdateSkinPoseBuffer(o.pose, o.bytes); }},
        {kGfxCmd_SkinOnGPU,
         [](C& c, O& o)
         {
             GfxVertexStream source;
             source.buffer = o.buffer;
             source.stride = 40;
             c.SkinOnGPU(source, o.buffer, o.pose, o.buffer, 1, 4, 1, false);
         }},
        {kGfxCmd_CreateColorRenderSurfacePlatform, [](C& c, O& o) { c.CreateColorRenderSurfacePlatform(o.spareColor, 0); }},
        {kGfxCmd_CreateDepthRenderSurfacePlatform, [](C& c, O& o) { c.CreateDepthRenderSurfacePlatform(o.spareDepth, 0); }},
        {kGfxCmd_RetainRenderSurfacePlatform, [](C& c, O& o) { c.RetainRenderSurfacePlatform(o.color.object, TextureID(3)); }},
        {kGfxCmd_DestroyRenderSurfacePlatform, [](C& c, O& o) { c.DestroyRenderSurfacePlatform(o.spareColor); }},
        {kGfxCmd_DiscardContents, [](C& c, O& o) { c.DiscardContents(o.depth); }},
        {kGfxCmd_SetRenderTargets,
         [](C& c, O& o)
         {
             GfxRenderTargetSetup setup;
             setup.color[0] = o.color;
             setup.depth = o.depth;
             setup.colorCount = 1;
             c.SetRenderTargets(setup);
         }},
        {kGfxCmd_ResolveColorSurface, [](C& c, O& o) { c.ResolveColorSurface(o.color, o.color); }},
        {kGfxCmd_ResolveDepthIntoTexture, [](C& c, O& o) { c.ResolveDepthIntoTexture(o.color, o.depth); }},
        {kGfxCmd_SetBackBufferColorDepthSurface,
         [](C& c, O& o) { c.SetBackBufferColorDepthSurface(o.color.object, o.depth.object); }},
        {kGfxCmd_SetRenderTargetsMemorylessHint, [](C& c, O& o) { c.SetRenderTargetsMemorylessHint(o.depth.object, 3); }},
        {kGfxCmd_GenerateRenderSurfaceMips, [](C& c, O& o) { c.GenerateRenderSurfaceMips(o.color); }},
        {kGfxCmd_RegisterNativeTexture, [](C& c, O&) { c.RegisterNativeTexture(TextureID(10), 0x44, kTexDim2D); }},
        {kGfxCmd_UnregisterNativeTexture, [](C& c, O&) { c.UnregisterNativeTexture(TextureID(10)); }},
        {kGfxCmd_UploadTexture2D,
         [](C& c, O& o) { c.UploadTexture2D(TextureID(1), kTexDim2D, o.bytes, 16, 2, 2, 4, 1, 0, 0, 0); }},
        {kGfxCmd_UploadTextureSubData2D,
         [](C& c, O& o) { c.UploadTextureSubData2D(TextureID(1), o.bytes, 16, 0, 0, 0, 2, 2, 4, 0); }},
        {kGfxCmd_UploadTextureCube, [](C& c, O& o) { c.UploadTextureCube(TextureID(2), o.bytes, 96, 16, 2, 4, 1, 0, 0); }},
        {kGfxCmd_UploadTexture3D, [](C& c, O& o) { c.UploadTexture3D(TextureID(3), o.bytes, 32, 2, 2, 2, 4, 1, 0); }},
        {kGfxCmd_UploadTexture2DArray,
         [](C& c, O& o) { c.UploadTexture2DArray(TextureID(4), o.bytes, 16, 2, 2, 2, 4, 1, 0, 0); }},
        {kGfxCmd_UploadTextureCubeArray,
         [](C& c, O& o) { c.UploadTextureCubeArray(TextureID(11), o.bytes, 16, 2, 1, 4, 1, 0, 1); }},
        {kGfxCmd_DeleteTexture, [](C& c, O&) { c.DeleteTexture(TextureID(9)); }},
        {kGfxCmd_CreateSparseTexture, [](C& c, O&) { c.CreateSparseTexture(TextureID(21), 64, 32, 4, 3, 1); }},
        {kGfxCmd_UploadSparseTextureTile,
         [](C& c, O& o) { c.UploadSparseTextureTile(TextureID(21), 1, 0, 2, o.bytes, 6, 24); }},
        {kGfxCmd_CopyTexture, [](C& c, O&) { c.CopyTexture(TextureID(3), TextureID(9)); }},
        {kGfxCmd_CopyTextureElement,
         [](C& c, O&) { c.CopyTextureElement(TextureID(11), 1, 2, 3, TextureID(12), 4, 5, 6); }},
        {kGfxCmd_CopyTextureRegion,
         [](C& c, O&)
         { c.CopyTextureRegion(TextureID(11), 0, 0, 1, 0, 0, 2, 2, TextureID(12), 0, 0, 1, 1, 1); }},
        {kGfxCmd_BeginFrame, [](C& c, O&) { c.BeginFrame(); }},
        {kGfxCmd_EndFrame, [](C& c, O&) { c.EndFrame(); }, [](C& c, O&) { c.BeginFrame(); }},
        {kGfxCmd_PresentFrame, [](C& c, O&) { c.PresentFrame(); }},
        {kGfxCmd_Flush, [](C& c, O&) { c.Flush(); }},
        {kGfxCmd_FinishRendering, [](C& c, O&) { c.FinishRendering(); }},
        {kGfxCmd_InsertCPUFence, [](C& c, O&) { c.InsertCPUFence(); }, nullptr, true},
        {kGfxCmd_ImmediateVertex, [](C& c, O&) { c.ImmediateVertex(1, 2, 3); }},
        {kGfxCmd_ImmediateNormal, [](C& c, O&) { c.ImmediateNormal(0, 1, 0); }},
        {kGfxCmd_ImmediateColor, [](C& c, O&) { c.ImmediateColor(1, 0, 0, 1); }},
        {kGfxCmd_ImmediateTexCoordAll, [](C& c, O&) { c.ImmediateTexCoordAll(0, 1, 0); }},
        {kGfxCmd_ImmediateTexCoord, [](C& c, O&) { c.ImmediateTexCoord(1, 0, 1, 0); }},
        {kGfxCmd_ImmediateBegin, [](C& c, O&) { c.ImmediateBegin(kPrimitiveTriangles, 1); }},
        {kGfxCmd_ImmediateEnd, [](C& c, O&) { c.ImmediateEnd(); }},
        {kGfxCmd_CaptureScreenshot, [](C& c, O& o) { c.CaptureScreenshot(0, 0, 1, 1, o.bytes); }},
        {kGfxCmd_ReadbackImage,
         [](C& c, O& o)
         {
             // Wraps the shared bytes, so the pixels that are read back land in memory that
             // outlives this local image.
             ImageReference image(4, 1, 1, 4, o.bytes);
             c.ReadbackImage(image, 0, 0, 1, 1, 0, 0);
         }},
        {kGfxCmd_GrabIntoRenderTexture, [](C& c, O& o) { c.GrabIntoRenderTexture(o.color, o.depth, 1, 2, 6, 5); }},
        {kGfxCmd_SetActiveContext,
         [](C& c, O&) { c.SetActiveContext(reinterpret_cast<void*>(std::uintptr_t(0x99))); }},
        {kGfxCmd_ResetFrameStats, [](C& c, O&) { c.ResetFrameStats(); }},
        {kGfxCmd_BeginFrameStats, [](C& c, O&) { c.BeginFrameStats(); }},
        {kGfxCmd_EndFrameStats, [](C& c, O&) { c.EndFrameStats(); }, [](C& c, O&) { c.BeginFrameStats(); }},
        {kGfxCmd_SaveStats, [](C& c, O&) { c.SaveStats(); }},
        {kGfxCmd_RestoreStats, [](C& c, O&) { c.RestoreStats(); }, [](C& c, O&) { c.SaveStats(); }},
        {kGfxCmd_SynchronizeStats, [](C& c, O&) { c.SynchronizeStats(); }},
        {kGfxCmd_SetGlobalDepthBias, [](C& c, O&) { c.SetGlobalDepthBias(1, 2); }},
        {kGfxCmd_SetWireframe, [](C& c, O&) { c.SetWireframe(true); }},
        {kGfxCmd_CreateBuffer,
         [](C& c, O& o)
         {
             GfxBufferDesc desc;
             desc.size = 16;
             o.madeBuffer = c.CreateBuffer(desc, nullptr, 0);
         }},
        {kGfxCmd_DeleteBuffer,
         [](C& c, O& o)
         {
             c.DeleteBuffer(o.buffer);
             o.buffer = nullptr;
         }},
        {kGfxCmd_UpdateBuffer, [](C& c, O& o) { c.UpdateBuffer(o.buffer, o.bytes, 0); }},
        {kGfxCmd_EndBufferWrite,
         [](C& c, O& o)
         {
             // The write must be opened first, because EndBufferWrite closes the range that
             // BeginBufferWrite handed out. All 16 bytes are filled before the same count is
             // passed to the end call.
             std::memset(c.BeginBufferWrite(o.buffer, 0, 16), 7, 16);
             c.EndBufferWrite(o.buffer, 16);
         }},
        {kGfxCmd_DrawBuffers, [](C& c, O&) { c.DrawBuffers(nullptr, nullptr, 0, nullptr, 0, nullptr, 0); }},
        {kGfxCmd_DrawBuffersIndirect,
         [](C& c, O&) { c.DrawBuffersIndirect(nullptr, nullptr, 0, nullptr, 0, kPrimitiveTriangles, 9, 20); }},
        {kGfxCmd_DynVBOChunk,
         [](C& c, O& o)
         {
             // Both halves are needed: the acquire writes no command, and the finish is what sends
             // the chunk record with its 3 vertices of 12 bytes, 36 in all. Without a render
             // thread this holds only while a recording is open.
             DynamicVBO& vbo = c.GetDynamicVBO();
             ASSERT_TRUE(vbo.AcquireChunk(12, 3, 0, kPrimitiveTriangles, o.chunk));
             vbo.FinishChunk(o.chunk, 3, 0);
         }},
        // The draw needs a chunk the client's VBO sent; without a render
        // thread it sends one only while serializing.
        {kGfxCmd_DynVBODraw, [](C& c, O& o) { c.GetDynamicVBO().DrawChunk(o.chunk, 1, 1, nullptr, nullptr, 0); },
         [](C& c, O& o)
         {
             // The client's VBO notes how many vertices were written, and a draw without ranges
             // writes nothing when that is 0. On a client without a render thread and with no
             // recording open, the chunk would go to the real VBO and leave the count at 0.
             const bool record = !c.IsThreaded();
             if (record)
             {
                 ASSERT_TRUE(c.BeginRecording());
             }
             DynamicVBO& vbo = c.GetDynamicVBO();
             ASSERT_TRUE(vbo.AcquireChunk(12, 3, 0, kPrimitiveTriangles, o.chunk));
             vbo.FinishChunk(o.chunk, 3, 0);
             // No list is asked for: what the draw needs is the count left behind in the client's
             // VBO.
             if (record)
                 c.EndRecording(nullptr, nullptr);
         }},
        {kGfxCmd_SwapDynamicVBOBuffers, [](C& c, O&) { c.SwapDynamicVBOBuffers(1); }},
        {kGfxCmd_DisplayList, [](C&, O& o) { o.list->Execute(nullptr); }},
        {kGfxCmd_AllocRenderSurface, [](C& c, O& o) { o.madeSurface = c.AllocRenderSurface(true); }},
        {kGfxCmd_AliasRenderSurfacePlatform, [](C& c, O& o) { c.AliasRenderSurfacePlatform(o.spareColor, o.color.object); }},
        {kGfxCmd_DeallocRenderSurface,
         [](C& c, O& o)
         {
             c.DeallocRenderSurface(o.spareDepth);
             o.spareDepth = nullptr;
         }},
        // The device goes to the main thread and back: both are written.
        {kGfxCmd_AcquireThreadOwnership,
         [](C& c, O&)
         {
             // The pair is kept together so that the case does not end with the main thread still
             // holding the device. The next case makes the same calls but is judged by the release
             // command.
             c.AcquireThreadOwnership();
             c.ReleaseThreadOwnership();
         }},
        {kGfxCmd_ReleaseThreadOwnership,
         [](C& c, O&)
         {
             c.AcquireThreadOwnership();
             c.ReleaseThreadOwnership();
         }},
        {kGfxCmd_InvokeNativePluginCallbacks,
         [](C& c, O&) { c.InvokeNativePluginCallbacks(reinterpret_cast<void*>(std::uintptr_t(31))); }},
        {kGfxCmd_IssuePluginEvent, [](C& c, O&) { c.IssuePluginEvent(&IgnoreEvent, 32); }},
        {kGfxCmd_SetComputeBufferData, [](C& c, O& o) { c.SetComputeBufferData(5, o.bytes, 16); }},
        {kGfxCmd_GetComputeBufferData, [](C& c, O& o) { c.GetComputeBufferData(5, o.bytes, 16); }},
        {kGfxCmd_SetComputeBufferCounterValue, [](C& c, O&) { c.SetComputeBufferCounterValue(5, 6); }},
        {kGfxCmd_CopyComputeBufferCount, [](C& c, O&) { c.CopyComputeBufferCount(5, 22, 8); }},
        {kGfxCmd_SetRandomWriteTargetTexture, [](C& c, O&) { c.SetRandomWriteTargetTexture(1, TextureID(12)); }},
        {kGfxCmd_SetRandomWriteTargetBuffer, [](C& c, O&) { c.SetRandomWriteTargetBuffer(2, 5); }},
        {kGfxCmd_ClearRandomWriteTargets, [](C& c, O&) { c.ClearRandomWriteTargets(); }},
        {kGfxCmd_CreateComputeProgram, [](C& c, O& o) { o.madeProgram = c.CreateComputeProgram(o.bytes, 8); }},
        {kGfxCmd_DestroyComputeProgram, [](C& c, O& o) { c.DestroyComputeProgram(o.program); }},
        {kGfxCmd_ResolveComputeProgramResources,
         [](C& c, O& o) { c.ResolveComputeProgramResources(o.program, nullptr, nullptr, nullptr, false); }},
        {kGfxCmd_CreateComputeConstantBuffers,
         [](C& c, O& o)
         {
             const UInt32 sizes[1] = {32};
             c.CreateComputeConstantBuffers(1, sizes, o.madeConstantBuffers);
         }},
        {kGfxCmd_DestroyComputeConstantBuffers, [](C& c, O& o) { c.DestroyComputeConstantBuffers(1, o.constantBuffers); }},
        {kGfxCmd_CreateComputeBuffer,
         [](C& c, O& o)
         {
             o.madeComputeBuffer = 6;
             c.CreateComputeBuffer(6, 4, 4, 0);
         }},
        {kGfxCmd_DestroyComputeBuffer,
         [](C& c, O& o)
         {
             c.DestroyComputeBuffer(5);
             o.computeBufferLive = false;
         }},
        {kGfxCmd_UpdateComputeConstantBuffers,
         [](C& c, O& o)
         {
             const UInt32 sizes[1] = {16}, offsets[1] = {0};
             const int bindings[1] = {0};
             c.UpdateComputeConstantBuffers(1, o.constantBuffers, 1, 16, o.bytes, sizes, offsets, bindings);
         }},
        {kGfxCmd_SetComputeProgram, [](C& c, O& o) { c.SetComputeProgram(o.program); }},
        {kGfxCmd_UpdateComputeResources,
         [](C& c, O&)
         {
             ComputeBufferBinding target = {5, 13};
             const ComputeBufferList out{1, &target};
             c.UpdateComputeResources(nullptr, nullptr, nullptr, &out);
         }},
        {kGfxCmd_DispatchComputeProgram, [](C& c, O& o) { c.DispatchComputeProgram(o.program, 1, 1, 1); }},
        {kGfxCmd_DispatchComputeProgramIndirect,
         [](C& c, O& o) { c.DispatchComputeProgramIndirect(o.program, 5, 12); }},
        {kGfxCmd_DrawNullGeometry, [](C& c, O&) { c.DrawNullGeometry(kPrimitiveTriangles, 3, 1); }},
        {kGfxCmd_DrawNullGeometryIndirect, [](C& c, O&) { c.DrawNullGeometryIndirect(kPrimitiveTriangles, 5, 16); }},
        {kGfxCmd_DrawIndexedNullGeometry,
         [](C& c, O& o) { c.DrawIndexedNullGeometry(kPrimitiveLines, o.buffer, 12, 3, 5); }},
        {kGfxCmd_DrawIndexedNullGeometryIndirect,
         [](C& c, O& o) { c.DrawIndexedNullGeometryIndirect(kPrimitiveTriangles, o.buffer, 5, 4); }},
        {kGfxCmd_DestroyGpuProgram, [](C& c, O&) { c.DestroyGpuProgram(nullptr); }},
        {kGfxCmd_SetStereoTarget, [](C& c, O&) { c.SetStereoTarget(1); }},
        {kGfxCmd_InvalidateActiveDepthStencil, [](C& c, O&) { c.InvalidateActiveDepthStencil(2); }},
        {kGfxCmd_SetSinglePassStereo, [](C& c, O&) { c.SetSinglePassStereo(1); }},
        {kGfxCmd_ForwardToVRModule,
         [](C& c, O&)
         { c.ForwardToVRModule(reinterpret_cast<void*>(std::uintptr_t(7)), reinterpret_cast<void*>(std::uintptr_t(8))); }},
        {kGfxCmd_ServeProgramRequests, [](C& c, O&) { c.CreateGpuProgram(1, core::string("walked"), nullptr); }},
        {kGfxCmd_SetTextureName, [](C& c, O&) { c.SetTextureName(TextureID(3), "texture"); }},
        {kGfxCmd_SetRenderSurfaceName, [](C& c, O& o) { c.SetRenderSurfaceName(o.color, "surface"); }},
        {kGfxCmd_SetBufferName, [](C& c, O& o) { c.SetBufferName(o.buffer, "buffer"); }},
        {kGfxCmd_SetGpuProgramName, [](C& c, O&) { c.SetGpuProgramName(nullptr, "program"); }},
        {kGfxCmd_SetActiveDisplay, [](C& c, O&) { c.SetActiveDisplay(0); }},
        {kGfxCmd_AsyncResourceUpload, [](C& c, O&) { c.AsyncResourceUpload(1, 2, 3); }},
        {kGfxCmd_SyncAsyncResourceUpload, [](C& c, O&) { c.SyncAsyncResourceUpload(3, nullptr, 1, 2); }},
    };
    return cases;
}

// The rows whose command another step of the client writes, not a call of
// the device interface: the end of a recording and the client's going.
bool WrittenByTheClientItself(GfxCommand id)
{
    // These two get no case and are checked by the second test. Adding an id here excuses its row
    // from the need for a case.
    return id == kGfxCmd_DisplayListEnd || id == kGfxCmd_Quit;
}

// Indexed by a row's writer value in the trace message, so the order must follow that enum, with
// one name for each value.
const char* const kWriterNames[] = {"writes", "submits", "waits", "unwritten"};

// What one call did, watched from outside its writer.
struct Seen
{
    // Stays negative when the client did not write the command; otherwise it can be compared with
    // the row's writer value.
    int ending = -1;          // WriterEnding after the call
    bool inRecording = false; // the recording holds the row's command
    UInt32 recordedBytes = 0; // what the recording holds after the call
    bool kept = false;        // the recording yielded a list
    // Ids of rows marked as unwritten that the client wrote all the same; the test wants this
    // empty.
    std::vector<UInt32> unwrittenWritten;
};

// The device projection matrices come from the process's real device.
struct RealDeviceScope
{
    // Sets a process-wide pointer and clears it again when the scope ends, so two of these must
    // not overlap.
    explicit RealDeviceScope(GfxDevice* device) { SetRealGfxDevice(device); }
    ~RealDeviceScope() { SetRealGfxDevice(nullptr); }
};

// Performs one case on a client of its own, so nothing written by another case can count.
// 'threaded' chooses whether there is a render thread, 'recording' whether the call is made
// between BeginRecording and EndRecording. The order is set-up, sync, the call, sync, reading the
// results, and only then the clean-up.
Seen Walk(const Case& k, bool threaded, bool recording)
{
    RecordingClient r(threaded);
    // Declared after r, so it is destroyed first and the process-wide pointer is cleared before
    // the recording client goes.
    RealDeviceScope real(r.device);
    GfxDeviceClient& c = *r.client;
    // The device goes back to its render thread, which owns it again.
    c.AcquireThreadOwnership();
    c.ReleaseThreadOwnership();
    Objects o;
    o.Make(c);
    // Runs ahead of BeginRecording, so its commands do not end up at the start of the recording,
    // where the row's command is looked for.
    if (k.before != nullptr)
        k.before(c, o);
    // Lets the render thread finish the set-up, so that the call under test starts from a settled
    // client.
    r.Sync();
    Seen seen;
    if (recording)
    {
        // Walk returns a value, and the fatal ASSERT forms work only in functions that return
        // void, so EXPECT is used here.
        EXPECT_TRUE(c.BeginRecording());
        k.call(c, o);
        // Must be read before EndRecording, while the current stream is still the one being
        // recorded.
        ThreadedStreamBuffer& recorded = c.GetCurrentStream();
        seen.recordedBytes = UInt32(recorded.GetCurrentSize());
        UInt32 first = 0;
        // Picks out the word where the row's command should begin. With offset 4 at least 8 bytes
        // must be there, and bytes 4 to 7 are copied; a shorter recording leaves 'first' at 0.
        // memcpy makes no demand on the alignment of the bytes.
        if (seen.recordedBytes >= k.offset + 4)
            std::memcpy(&first, static_cast<const UInt8*>(recorded.GetReadBuffer()) + k.offset, 4);
        seen.inRecording = first == UInt32(k.id);
        ThreadedDisplayList* list = nullptr;
        seen.kept = c.EndRecording(&list, nullptr);
        EXPECT_EQ(seen.kept, list != nullptr);
        if (list != nullptr)
            ThreadSharedObject::Release(list, kMemGfxDevice);
    }
    else
    {
        k.call(c, o);
    }
    // The render thread may still be working on data of the call, such as o.bytes, so it has to
    // catch up before anything is judged or freed.
    r.Sync();
    // Read before Free, whose delete and destroy calls write commands too and could hide what the
    // case did.
    seen.ending = c.WriterEnding(k.id);
    for (const gfx_commands::Row& row : gfx_commands::kRows)
        if (row.writer == gfx_commands::Unwritten && c.WriterEnding(GfxCommand(row.id)) >= 0)
            seen.unwrittenWritten.push_back(row.id);
    o.Free(c);
    // Free may have queued commands, and the local Objects must stay alive until they are done.
    r.Sync();
    return seen;
}

// Every row the client writes has a case, and each writer, watched from
// outside, does what its row says: how it ends (with a render thread), which
// stream the command reaches and whether a recording that meets it is kept,
// with a render thread and without one. Rows no one writes stay unwritten.
TEST(CommandRows, EveryWriterDoesWhatItsRowSays)
{
    // Has to come before the first Walk, because Make builds a FastPropertyName.
    FastPropertyName::InitializeNameTable();
    std::map<UInt32, const Case*> byId;
    // emplace refuses a key that is already there, so a second case for one id shows up as a
    // failure here.
    for (const Case& k : Cases())
        EXPECT_TRUE(byId.emplace(UInt32(k.id), &k).second) << "two cases for " << k.id;
    for (const gfx_commands::Row& row : gfx_commands::kRows)
    {
        const bool written = row.writer != gfx_commands::Unwritten && !WrittenByTheClientItself(GfxCommand(row.id));
        // The equality works both ways: a written row without a case fails, and so does a case for
        // a row that is unwritten or listed in WrittenByTheClientItself.
        EXPECT_EQ(written, byId.count(row.id) == 1) << "row " << row.id;
    }
    for (const Case& k : Cases())
    {
        const UInt32 index = gfx_commands::RowOf(k.id);
        // An id that the table lacks must stop the test here, before the index is used.
        ASSERT_LT(index, gfx_commands::kRowCount);
        const gfx_commands::Row& row = gfx_commands::kRows[index];
        SCOPED_TRACE(testing::Message() << "row " << row.id << ", writer " << kWriterNames[row.writer]);
        // With a render thread the route matters in one way only: live commands go past an open
        // recording, the others go into it.
        const bool live = row.route == gfx_commands::Live;
        const bool replays = row.recording == gfx_commands::Replays;

        // With a render thread: the ending, also when a recording is open.
        const Seen plain = Walk(k, true, false);
        // The writer column and WriterEnding use the same numbering, so they are compared as
        // integers.
        EXPECT_EQ(int(row.writer), plain.ending);
        EXPECT_TRUE(plain.unwrittenWritten.empty());
        const Seen threaded = Walk(k, true, true);
        EXPECT_EQ(int(row.writer), threaded.ending);
        EXPECT_EQ(!live, threaded.inRecording);
        if (live)
        {
            // Tests the whole recording and not just its first word, so a live writer may not
            // leave a stray helper command there either.
            EXPECT_EQ(0u, threaded.recordedBytes);
        }
        EXPECT_EQ(replays, threaded.kept);

        // Without one: recorded when the route serializes, else done at once;
        // a recording that met a command replayed once is not kept either way.
        const Seen direct = Walk(k, false, true);
        // Without a render thread, rows of the other routes are carried out at once even though a
        // recording is open.
        const bool recordedDirect = row.route == gfx_commands::Serializing || row.route == gfx_commands::Either;
        // threadedOnly takes a case out of this: for InsertCPUFence the client writes nothing, so
        // the test expects no command in the recording, a kept list and an ending of -1, whatever
        // the row's columns say.
        EXPECT_EQ(recordedDirect && !k.threadedOnly, direct.inRecording);
        if (!recordedDirect)
        {
            EXPECT_EQ(0u, direct.recordedBytes);
        }
        // A command that was done at once still decides whether the recording is kept, so this
        // follows the recording column and not the route.
        EXPECT_EQ(replays || k.threadedOnly, direct.kept);
        // An ending is noted only when a command was written to a stream; work done at once leaves
        // -1.
        EXPECT_EQ(recordedDirect && !k.threadedOnly ? int(row.writer) : -1, direct.ending);
    }
}

// The end of a recording is written by EndRecording and stays in the list;
// the client's going writes its quit into the live stream, so a client that
// goes while it records still stops its render thread.
TEST(CommandRows, TheClientsOwnCommandsFollowTheirRows)
{
    {
        RecordingClient r(true);
        ASSERT_TRUE(r.client->BeginRecording());
        ThreadedDisplayList* list = nullptr;
        EXPECT_TRUE(r.client->EndRecording(&list, nullptr));
        ASSERT_NE(list, nullptr);
        UInt32 last = 0;
        // The end command is a bare word, so it fills the last 4 bytes: in a list of 12 bytes it
        // would be read from offset 8.
        std::memcpy(&last, list->GetData() + list->GetSize() - 4, 4);
        EXPECT_EQ(UInt32(kGfxCmd_DisplayListEnd), last);
        EXPECT_EQ(int(gfx_commands::kRows[gfx_commands::RowOf(kGfxCmd_DisplayListEnd)].writer),
                  r.client->WriterEnding(kGfxCmd_DisplayListEnd));
        r.Sync();
        ThreadSharedObject::Release(list, kMemGfxDevice);
    }
    RecordingGfxDevice* device = NewWithLabel<RecordingGfxDevice>(kMemGfxDevice);
    GfxDeviceClient* client = CreateGfxDeviceClient(device, true);
    // Stays open until the client is deleted, with one command in it, so the quit has a recording
    // it could wrongly land in.
    ASSERT_TRUE(client->BeginRecording());
    client->SetViewport(Rect(2));
    // There is no check after this: the test passes if the delete returns. A quit placed in the
    // open recording would not reach the render thread, which would then go on waiting.
    DeleteWithLabel(client, kMemGfxDevice);
}
} // namespace command_row_tests
