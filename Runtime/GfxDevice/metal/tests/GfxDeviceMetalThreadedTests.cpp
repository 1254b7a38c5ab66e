#include <gtest/gtest.h>

#include <mutex>
#include <vector>

#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/metal/BufferMetal.h"
#include "Runtime/GfxDevice/metal/MetalRenderSurfaces.h"
#include "Runtime/GfxDevice/metal/tests/MetalDeviceTest.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"
#include "Runtime/GfxDevice/threaded/ThreadedResources.h"
#include "Runtime/Shaders/FastPropertyName.h"

namespace gfx_device_metal_threaded_tests
{
// What each presented frame's command buffer holds, seen by the present
// callback on the thread that runs the device.
struct FrameRecord
{
    int renderPasses = 0;
    int draws = 0;
    // Counts render passes whose first colour attachment starts with a clear. A clear folded into
    // the pass that draws shows up here without adding to renderPasses.
    int clearLoads = 0;
    // Holds every call whose name starts with "draw", in encoding order across the frame's passes,
    // so tests can index it by the order in which they issued the draws.
    std::vector<mtl::RecordedCall> drawCalls;
};
// Guards gFrames, which the present callback appends to on the device's thread while the test
// thread reads it.
std::mutex gMutex;
std::vector<FrameRecord> gFrames;
// Non-owning pointer to the fixture's device. The getDevice lambda captures nothing, so it has to
// reach the device through a global; TearDown sets it back to null.
mtl::Device* gStandIn = nullptr;

void RecordPresentedFrame(const GfxDeviceStats&)
{
    FrameRecord r;
    auto* device = static_cast<GfxDeviceMetal*>(&GetRealGfxDevice());
    // Without a current command buffer the record keeps its zeros but is still pushed, so the size
    // of gFrames equals the number of presents.
    if (mtl::CommandBuffer* commands = device->CurrentCommandBuffer())
        for (mtl::CommandEncoder* e : commands->encoders())
            if (auto* pass = dynamic_cast<mtl::RenderCommandEncoder*>(e))
            {
                ++r.renderPasses;
                // Matches one exact selector, the direct non-indexed draw. Indexed and indirect
                // draws don't count here and are found in drawCalls instead.
                r.draws += pass->CountCalls("drawPrimitives:vertexStart:vertexCount:instanceCount:baseInstance:");
                r.clearLoads += pass->pass().colorAttachment(0)->loadAction == mtl::LoadActionClear ? 1 : 0;
                // rfind with position 0 is a prefix test: "drawIndexedPrimitives:..." is kept,
                // while a call that merely contains "draw" further in is not.
                for (const mtl::RecordedCall& c : pass->calls())
                    if (c.name.rfind("draw", 0) == 0)
                        r.drawCalls.push_back(c);
            }
    std::lock_guard<std::mutex> lock(gMutex);
    gFrames.push_back(r);
}

class MetalBehindTheClient : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The services, caps, name table and frame numbers are global to the process, so they are
        // reset before anything is installed; resetting after the assignments below would undo
        // them.
        FastPropertyName::InitializeNameTable();
        ResetGraphicsCaps();
        ResetGfxShellServices();
        ResetMetalShellServices();
        ResetMetalFrameNumbers();
        standIn = mtl::Ref<mtl::Device>::Adopt(new mtl::Device());
        gStandIn = standIn.get();
        GetMetalShellServices().getDevice = [] { return gStandIn; };
        GetMetalShellServices().present = &RecordPresentedFrame;
        GetGfxShellServices().getSelectedGraphicsApi = [] { return 4; };
        // The mode must be requested before InitializeGfxDevice, which is why each test creates
        // its device itself; a test may still override the request first.
        SetRequestedGfxThreadingMode(kGfxThreadingModeThreaded);
        // Frames from an earlier test would otherwise break the exact frame counts that the tests
        // assert.
        gFrames.clear();
    }
    void TearDown() override
    {
        DestroyGfxDevice();
        SetActiveGfxThreadingMode(0);
        SetRequestedGfxThreadingMode(kGfxThreadingModeAuto);
        ResetMetalShellServices();
        ResetGfxShellServices();
        ResetGraphicsCaps();
        gStandIn = nullptr;
    }
    mtl::Ref<mtl::Device> standIn;
};

TEST_F(MetalBehindTheClient, TheEngineRendersThreeFramesOnTheRenderThreadAndReadsTheBackgroundBack)
{
    GfxDevice* device = InitializeGfxDevice(0);
    ASSERT_NE(device, nullptr);
    // The cast proves that the device in front is the client. The pointer is also needed for the
    // ownership calls, which are not made through GfxDevice.
    auto* client = dynamic_cast<GfxDeviceClient*>(device);
    ASSERT_NE(client, nullptr);
    EXPECT_EQ(GetActiveGfxThreadingMode(), 1);
    auto* metal = static_cast<GfxDeviceMetal*>(&GetRealGfxDevice());
    ASSERT_EQ(metal->GetRenderer(), kGfxRendererMetal);
    client->AcquireThreadOwnership();
    // Sets the size that the capture below reads, 64 by 32. The call goes straight to the Metal
    // device, past the client, hence the ownership around it.
    metal->SetDefaultDisplaySize(64, 32);
    client->ReleaseThreadOwnership();

    // A camera's frame: the background, then five meshes.
    const std::string source = "vertex vertMain; fragment fragMain;";
    GpuProgramMetal* vertex = NewWithLabel<GpuProgramMetal>(kMemGfxDevice);
    GpuProgramMetal* fragment = NewWithLabel<GpuProgramMetal>(kMemGfxDevice);
    vertex->CreateFromSource(1, source.c_str(), source.size(), "vertMain");
    fragment->CreateFromSource(2, source.c_str(), source.size(), "fragMain");
    vertex->SetChannelAttribute(0, 0);
    GpuProgramParameters vp, fp;
    vp.AddConstantBuffer(-1, 64, 0, GpuProgramParameters::kBufferOrdinary);
    vp.FinalizeParameters();
    fp.FinalizeParameters();
    const float positions[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    // Three vertices of three floats make 36 bytes, which matches the stream stride of 12 used for
    // each draw.
    GfxBuffer* mesh = device->CreateBuffer(GfxBufferDesc{sizeof(positions), 0, 1}, positions, 0);
    VertexChannelsLayout layout;
    layout.channels[0] = {0, 0, 0, 3};
    VertexDeclaration* declaration = device->GetVertexDeclaration(layout);
    const float background[4] = {0.25f, 0.5f, 1.0f, 1.0f};
    for (int frame = 0; frame < 3; ++frame)
    {
        device->BeginFrame();
        device->Clear(7, background, 1.0f, 0);
        // Programs and parameters are parallel arrays: index 1 holds the vertex stage and index 2
        // the fragment stage in both, and unused stages stay null.
        GpuProgram* programs[6] = {nullptr, vertex, fragment, nullptr, nullptr, nullptr};
        const GpuProgramParameters* params[6] = {nullptr, &vp, &fp, nullptr, nullptr, nullptr};
        device->SetShadersMainThread(programs, params, nullptr);
        GfxVertexStream stream;
        stream.buffer = mesh;
        stream.stride = 12;
        GfxDrawRange range;
        range.vertexCount = 3;
        // Five separate calls with one range each, so the frame record must show five draws rather
        // than one draw with several ranges.
        for (int i = 0; i < 5; ++i)
            device->DrawBuffers(nullptr, &stream, 1, &range, 1, declaration, 1);
        device->EndFrame();
        device->PresentFrame();
    }
    std::vector<UInt8> rgba(64 * 32 * 4);
    // The capture is issued after the third present and its pixels are read as soon as it returns.
    // The test relies on that to have all three frames recorded before it counts them.
    EXPECT_TRUE(device->CaptureScreenshot(0, 0, 64, 32, rgba.data()));
    // The background converted to bytes: 0.25 * 255 = 63.75 gives 64, 0.5 * 255 = 127.5 gives 128,
    // and 1.0 gives 255. The last pixel is checked too, at index 8192 - 4, so the clear must have
    // covered the whole target.
    EXPECT_EQ(rgba[0], 64);
    EXPECT_EQ(rgba[1], 128);
    EXPECT_EQ(rgba[2], 255);
    EXPECT_EQ(rgba[rgba.size() - 4], 64);

    {
        std::lock_guard<std::mutex> lock(gMutex);
        ASSERT_EQ(gFrames.size(), 3u);
        for (const FrameRecord& r : gFrames)
        {
            // One pass with one clearing load and five draws means that the clear became the
            // pass's load action and that no draw split the pass.
            EXPECT_EQ(r.renderPasses, 1);
            EXPECT_EQ(r.draws, 5);
            EXPECT_EQ(r.clearLoads, 1);
        }
    }
    device->DeleteBuffer(mesh);
    // The programs were made directly by the test and not through the client, so they are
    // destroyed on the Metal device under ownership, while the mesh goes back through the client
    // that created it.
    client->AcquireThreadOwnership();
    metal->DestroyGpuProgram(vertex);
    metal->DestroyGpuProgram(fragment);
    client->ReleaseThreadOwnership();
}
// Draws without vertex streams reach the Metal device through the client's
// render thread: direct ones with their counts (vertex start 0, the index
// offset from the first index, no instances drawn as one), indirect ones
// reading the arguments where they lie in the compute buffer, after its
// counter; an index buffer travels as the client's handle and arrives as the
// device's own buffer.
TEST_F(MetalBehindTheClient, NullGeometryDrawsDirectAndIndirectReachTheMetalDevice)
{
    GfxDevice* device = InitializeGfxDevice(0);
    ASSERT_NE(device, nullptr);
    auto* client = dynamic_cast<GfxDeviceClient*>(device);
    ASSERT_NE(client, nullptr);
    auto* metal = static_cast<GfxDeviceMetal*>(&GetRealGfxDevice());
    const std::string source = "vertex vertMain; fragment fragMain;";
    GpuProgramMetal* vertex = NewWithLabel<GpuProgramMetal>(kMemGfxDevice);
    GpuProgramMetal* fragment = NewWithLabel<GpuProgramMetal>(kMemGfxDevice);
    vertex->CreateFromSource(1, source.c_str(), source.size(), "vertMain");
    fragment->CreateFromSource(2, source.c_str(), source.size(), "fragMain");
    GpuProgramParameters vp, fp;
    vp.FinalizeParameters();
    fp.FinalizeParameters();
    const UInt16 indices[12] = {0, 1, 2, 2, 1, 3, 4, 5, 6, 6, 5, 7};
    GfxBuffer* indexBuffer = device->CreateBuffer(GfxBufferDesc{sizeof(indices), 0, 2}, indices, 0);
    const ComputeBufferID args = 61;
    // Five elements of 4 bytes are 20 bytes, exactly the size of the values uploaded below.
    device->CreateComputeBuffer(args, 5, 4, 0);
    // Metal reads four words for a plain indirect draw and five for an indexed one, so this block
    // serves both: 6 vertices or indices, 3 instances, and zero for every start and base.
    const UInt32 values[5] = {6, 3, 0, 0, 0};
    device->SetComputeBufferData(args, values, sizeof(values));

    device->BeginFrame();
    GpuProgram* programs[6] = {nullptr, vertex, fragment, nullptr, nullptr, nullptr};
    const GpuProgramParameters* params[6] = {nullptr, &vp, &fp, nullptr, nullptr, nullptr};
    device->SetShadersMainThread(programs, params, nullptr);
    // The instance count of 0 is deliberate: the recorded call must show 1.
    device->DrawNullGeometry(kPrimitivePoints, 5, 0);
    // Asks for 6 indices, 2 instances and first index 3. With 16-bit indices that start lies 3 * 2
    // = 6 bytes into the buffer, the offset checked below.
    device->DrawIndexedNullGeometry(kPrimitiveTriangles, indexBuffer, 6, 2, 3);
    device->DrawNullGeometryIndirect(kPrimitiveLines, args, 0);
    device->DrawIndexedNullGeometryIndirect(kPrimitiveTriangles, indexBuffer, args, 0);
    device->EndFrame();
    device->PresentFrame();
    // The present callback runs on the render thread, so the test waits for the queued work before
    // it reads gFrames.
    device->FinishRendering();

    std::vector<mtl::RecordedCall> draws;
    {
        std::lock_guard<std::mutex> lock(gMutex);
        ASSERT_EQ(gFrames.size(), 1u);
        // Copied under the lock so that the checks below can run without holding it.
        draws = gFrames[0].drawCalls;
    }
    ASSERT_EQ(draws.size(), 4u);
    EXPECT_EQ(draws[0].name, "drawPrimitives:vertexStart:vertexCount:instanceCount:baseInstance:");
    // The integers follow the selector's order: primitive type, vertex start 0, vertex count 5,
    // instance count 1, base instance 0.
    EXPECT_EQ(draws[0].ints, (std::vector<std::int64_t>{mtl::PrimitiveTypePoint, 0, 5, 1, 0}));
    // Only the start of the selector is compared, which leaves open which indexed variant the
    // device picks.
    EXPECT_EQ(draws[1].name.rfind("drawIndexedPrimitives:indexCount:", 0), 0u);
    EXPECT_EQ(draws[1].ints[0], mtl::PrimitiveTypeTriangle);
    EXPECT_EQ(draws[1].ints[1], 6);
    EXPECT_EQ(draws[1].ints[4], 2);
    client->AcquireThreadOwnership();
    // RealBuffer turns the client's handle into the device's own buffer; the recorded calls name
    // Metal objects, so the handle itself could not be compared with them.
    auto* realIndices = static_cast<BufferMetal*>(RealBuffer(indexBuffer));
    ComputeBufferMetal* realArgs = metal->GetCore().FindComputeBuffer(args);
    ASSERT_NE(realIndices, nullptr);
    ASSERT_NE(realArgs, nullptr);
    EXPECT_EQ(draws[1].objects.at(0), realIndices->GetStorage().buffer);
    // The expected offset adds the storage's own offset, because a buffer need not begin at the
    // start of the Metal buffer that backs it.
    EXPECT_EQ(draws[1].ints[3], SInt64(realIndices->GetStorage().offset + 6));
    EXPECT_EQ(draws[2].name, "drawPrimitives:indirectBuffer:indirectBufferOffset:");
    EXPECT_EQ(draws[2].ints[0], mtl::PrimitiveTypeLine);
    EXPECT_EQ(draws[2].objects.at(0), realArgs->GetStorage().buffer);
    EXPECT_EQ(draws[2].ints[1], SInt64(realArgs->GetStorage().offset + ComputeBufferMetal::kDataOffset));
    EXPECT_EQ(draws[3].name,
              "drawIndexedPrimitives:indexType:indexBuffer:indexBufferOffset:indirectBuffer:indirectBufferOffset:");
    // Objects are recorded in selector order, the index buffer first and the indirect arguments
    // second.
    EXPECT_EQ(draws[3].objects.at(0), realIndices->GetStorage().buffer);
    EXPECT_EQ(draws[3].objects.at(1), realArgs->GetStorage().buffer);
    metal->DestroyGpuProgram(vertex);
    metal->DestroyGpuProgram(fragment);
    client->ReleaseThreadOwnership();
    device->DestroyComputeBuffer(args);
    device->DeleteBuffer(indexBuffer);
}

// The frame asks the device in front of the engine whether its state is
// valid: the Metal device always answers yes, and so does its client, from
// the real device when it runs it inline and by itself when threaded.
TEST_F(MetalBehindTheClient, TheDeviceStateIsValidInEveryThreadingMode)
{
    const struct
    {
        GfxThreadingMode mode;
        // Whether a GfxDeviceClient is expected in front; in direct mode the engine gets the Metal
        // device without one.
        bool client;
    } cases[] = {
        {kGfxThreadingModeDirect, false}, {kGfxThreadingModeNonThreaded, true}, {kGfxThreadingModeThreaded, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(int(c.mode));
        // Replaces the threaded mode that SetUp requested, before the device is created.
        SetRequestedGfxThreadingMode(c.mode);
        GfxDevice* device = InitializeGfxDevice(0);
        ASSERT_NE(device, nullptr);
        EXPECT_EQ(c.client, dynamic_cast<GfxDeviceClient*>(device) != nullptr);
        EXPECT_EQ(kGfxRendererMetal, GetRealGfxDevice().GetRenderer());
        EXPECT_TRUE(GetRealGfxDevice().IsValidState());
        EXPECT_TRUE(device->IsValidState());
        device->BeginFrame();
        EXPECT_TRUE(device->IsValidState());
        device->EndFrame();
        device->PresentFrame();
        // Each case needs a fresh device, since the mode is applied at creation. After the last
        // case TearDown calls DestroyGfxDevice again with no device left.
        DestroyGfxDevice();
        SetActiveGfxThreadingMode(0);
    }
}

// Copies, depth resolves, discards, memoryless hints and outside textures
// reach the Metal device through the client's render thread: the copies as
// blits of the device's own textures, the rest on its surface records.
TEST_F(MetalBehindTheClient, CopiesResolvesHintsAndOutsideTexturesReachTheMetalDevice)
{
    GfxDevice* device = InitializeGfxDevice(0);
    ASSERT_NE(device, nullptr);
    auto* client = dynamic_cast<GfxDeviceClient*>(device);
    ASSERT_NE(client, nullptr);
    auto* metal = static_cast<GfxDeviceMetal*>(&GetRealGfxDevice());
    // Follows a client handle to the Metal device's own surface record. It is called only while
    // the test holds thread ownership.
    auto real = [&](RenderSurfaceHandle h)
    { return static_cast<MetalRenderSurface*>(client->GetNativeRenderSurfacePointer(h)); };
    // Looks only at the current command buffer, so it has to run before the frame is presented;
    // with no command buffer the count is 0.
    auto countBlits = [&](const char* call)
    {
        int n = 0;
        if (mtl::CommandBuffer* commands = metal->CurrentCommandBuffer())
            for (mtl::CommandEncoder* e : commands->encoders())
                if (dynamic_cast<mtl::BlitCommandEncoder*>(e) != nullptr)
                    n += e->CountCalls(call);
        return n;
    };
    const char* kCopy = "copyFromTexture:sourceSlice:sourceLevel:sourceOrigin:sourceSize:toTexture:destinationSlice:"
                        "destinationLevel:destinationOrigin:";

    device->BeginFrame();
    const TextureID colorID = device->CreateTextureID();
    const TextureID copyID = device->CreateTextureID();
    const TextureID depthID = device->CreateTextureID();
    RenderSurfaceHandle color = device->CreateRenderColorSurface(colorID, 32, 16, 1, 1, kTexDim2D, 0, 0);
    RenderSurfaceHandle copy = device->CreateRenderColorSurface(copyID, 32, 16, 1, 1, kTexDim2D, 0, 0);
    // This depth surface has no texture id and serves as the render target; the next one has an id
    // and receives the depth resolve.
    RenderSurfaceHandle depth = device->CreateRenderDepthSurface(TextureID(), 32, 16, 1, 1, kTexDim2D, 2, 0);
    RenderSurfaceHandle depthTexture = device->CreateRenderDepthSurface(depthID, 32, 16, 1, 1, kTexDim2D, 2, 0);
    GfxRenderTargetSetup setup;
    setup.color[0] = color;
    setup.depth = depth;
    setup.colorCount = 1;
    device->SetRenderTargets(setup);
    const float grey[4] = {0.5f, 0.5f, 0.5f, 1.0f};
    device->Clear(7, grey, 1.0f, 0);
    // This copy and the depth resolve after it account for the two blits counted below.
    device->CopyTextureElement(colorID, 0, 0, 1, copyID, 0, 0, 1);
    device->ResolveDepthIntoTexture(color, depthTexture);
    // The hint is set before the discard and checked after it, so the discard must leave the
    // request in place.
    device->SetRenderTargetsMemorylessHint(copy.object, kMetalSurfaceMemoryless);
    device->DiscardContents(copy);
    // Waits inside the open frame, so the work has reached the device while its command buffer is
    // still the current one.
    device->FinishRendering();

    client->AcquireThreadOwnership();
    EXPECT_EQ(2, countBlits(kCopy));
    EXPECT_EQ(UInt32(kMetalSurfaceMemoryless), real(copy)->resolveRequest);
    // color was cleared and copy was discarded, so their load actions must differ; the test
    // doesn't pin either value.
    EXPECT_NE(real(color)->loadAction, real(copy)->loadAction);
    // An outside texture answers for its id until it is unregistered.
    mtl::Ref<mtl::TextureDescriptor> d = mtl::Ref<mtl::TextureDescriptor>::Adopt(
        mtl::TextureDescriptor::texture2DDescriptorWithPixelFormat(mtl::PixelFormatBGRA8Unorm, 8, 8, false));
    // The local reference keeps the texture alive past its unregistering, whatever the device does
    // with the registration.
    mtl::Ref<mtl::Texture> outside = mtl::Ref<mtl::Texture>::Adopt(standIn->newTextureWithDescriptor(d.get()));
    client->ReleaseThreadOwnership();
    const TextureID outsideID = device->CreateTextureID();
    device->RegisterNativeTexture(outsideID, std::intptr_t(outside.get()), kTexDim2D);
    EXPECT_EQ(static_cast<void*>(outside.get()), device->GetNativeTexturePointer(outsideID));
    device->UnregisterNativeTexture(outsideID);
    EXPECT_EQ(nullptr, device->GetNativeTexturePointer(outsideID));
    device->EndFrame();
    device->PresentFrame();

    // Binds the back buffer again first, so that none of the surfaces destroyed below is still a
    // render target.
    GfxRenderTargetSetup backBuffer;
    backBuffer.color[0] = device->GetBackBufferColorSurface();
    backBuffer.depth = device->GetBackBufferDepthSurface();
    backBuffer.colorCount = 1;
    device->SetRenderTargets(backBuffer);
    for (RenderSurfaceHandle* h : {&color, &copy, &depth, &depthTexture})
        device->DestroyRenderSurface(*h);
    device->FinishRendering();
}

// Behind the client the shell's surface records are the client's; the
// description reaches the render thread's record too, and a rebuilt surface
// drops the textures that record holds (not the client's own fields).
TEST_F(MetalBehindTheClient, NativeSurfaceRecordsReachTheRenderThreadsRecord)
{
    GfxDevice* device = InitializeGfxDevice(0);
    ASSERT_NE(device, nullptr);
    auto* client = dynamic_cast<GfxDeviceClient*>(device);
    ASSERT_NE(client, nullptr);
    // Maps the client's record to the render thread's counterpart, the one that holds the Metal
    // textures.
    auto nativeOf = [&](RenderSurfaceBase* s)
    { return static_cast<MetalRenderSurface*>(client->GetNativeRenderSurfacePointer(RenderSurfaceHandle(s))); };
    struct Step
    {
        const char* name;
        UInt32 flags;
        int width, height, samples;
        // Expected results, which can differ from the request: 0 samples become 1, 6 become 4, and
        // the surface flagged kSurfaceCreateFailed ends with 1 sample although 2 were asked for.
        int wantSamples, wantDim;
    };
    const Step steps[] = {
        {"made", 0, 64, 32, 0, 1, 3},
        {"rebuilt larger", 0, 128, 48, 6, 4, 3},
        {"emptied", kSurfaceCreateFailed, 16, 8, 2, 1, 2},
        {"filled again", 0, 20, 10, 1, 1, 3},
    };
    // Null on the first step, so a record is made; later steps pass the earlier result back in and
    // rebuild it.
    RenderSurfaceBase* record = nullptr;
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.name);
        MetalNativeSurfaceDesc desc;
        desc.width = step.width;
        desc.height = step.height;
        desc.samples = step.samples;
        record = InitMetalSurfaceFromNative(*client, record, true, 3, TextureID(), step.flags, desc);
        ASSERT_NE(nullptr, record);
        client->AcquireThreadOwnership();
        MetalRenderSurface* native = nativeOf(record);
        ASSERT_NE(nullptr, native);
        // The two must be distinct objects, otherwise the loop below would compare one record with
        // itself and prove nothing about the render thread's copy.
        EXPECT_NE(static_cast<RenderSurfaceBase*>(native), record);
        for (const RenderSurfaceBase* r :
             {static_cast<const RenderSurfaceBase*>(record), static_cast<const RenderSurfaceBase*>(native)})
        {
            EXPECT_EQ(step.width, r->width);
            EXPECT_EQ(step.height, r->height);
            EXPECT_EQ(step.wantSamples, r->samples);
            EXPECT_EQ(step.wantDim, r->dim);
            EXPECT_EQ(step.flags, r->flags);
            EXPECT_EQ(1, int(r->colorSurface));
        }
        // Each rebuild released the texture the shell stored last time.
        EXPECT_EQ(nullptr, native->texture);
        mtl::Ref<mtl::TextureDescriptor> d =
            mtl::Ref<mtl::TextureDescriptor>::Adopt(mtl::TextureDescriptor::texture2DDescriptorWithPixelFormat(
                mtl::PixelFormatBGRA8Unorm, UInt32(step.width), UInt32(step.height), false));
        // Stored without Adopt, so the record holds the reference that newTextureWithDescriptor
        // returns. The next step's rebuild has to drop it, which the null check above then sees.
        native->texture = standIn->newTextureWithDescriptor(d.get());
        client->ReleaseThreadOwnership();
    }
    client->AcquireThreadOwnership();
    // No rebuild follows the last step, so its texture is released here by hand before the record
    // is deallocated.
    ClearMetalSurfaceTextures(nativeOf(record));
    client->ReleaseThreadOwnership();
    client->DeallocRenderSurface(record);
}
} // namespace gfx_device_metal_threaded_tests
