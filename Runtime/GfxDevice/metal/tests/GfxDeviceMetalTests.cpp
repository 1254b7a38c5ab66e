#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "Runtime/GfxDevice/ComputeResourceLists.h"
#include "Runtime/GfxDevice/GfxAsyncWrites.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/metal/BufferMetal.h"
#include "Runtime/GfxDevice/metal/MetalDynamicVBO.h"
#include "Runtime/GfxDevice/metal/tests/MetalDeviceTest.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "platform/metal/MetalDevice.h"
#include "tests/support/LogCapture.h"

namespace gfx_device_metal_tests
{
using Frames = MetalDeviceTest;

TEST_F(Frames, DeviceSelectionMakesTheMetalDeviceOnlyWhenThePlatformHasOne)
{
    EXPECT_EQ(device->GetRenderer(), kGfxRendererMetal);
    EXPECT_EQ(device->GetNativeGfxDevice(), standIn.get());
    // The same four is the number of presents that get through in
    // TheFifthPresentWaitsUntilACompletionHandlerRan while no completion handler has run.
    EXPECT_EQ(device->GetMaxBufferedFrames(), 4);

    ResetMetalShellServices();
    mtl::SetSystemDeviceEnabled(false);
    EXPECT_EQ(CreateRealGfxDevice(kGfxRendererMetal, 0), nullptr);
}

// The descriptor classes come from the bundle the shell loaded: from
// another bundle there are none, and no device is made rather than one that
// cannot describe a pipeline.
TEST_F(Frames, DescriptorClassesComeFromTheShellsFrameworkBundle)
{
    // The expected classes are looked up by bundle path and name, so the comparison shows which
    // bundle they came from, not merely that they are non-null.
    const MetalClasses& classes = GetMetalClasses();
    EXPECT_EQ(classes.textureDescriptor, mtl::BundleClassNamed(mtl::kFrameworkPath, "MTLTextureDescriptor"));
    EXPECT_EQ(classes.compileOptions, mtl::BundleClassNamed(mtl::kFrameworkPath, "MTLCompileOptions"));
    ASSERT_NE(classes.samplerDescriptor, nullptr);

    // The running device goes first, because the classes are looked up again while a device is
    // made; the failed creation below leaves them null.
    DestroyGfxDevice();
    static const char kOther[] = "/System/Library/Frameworks/QuartzCore.framework";
    // The lambda captures nothing and can still name kOther because that array is static. The cast
    // is needed since the hook returns a plain void pointer.
    GetMetalShellServices().getBundle = [] { return static_cast<void*>(const_cast<char*>(kOther)); };
    LogCapture log;
    EXPECT_EQ(CreateGfxDeviceMetal(), nullptr);
    EXPECT_TRUE(log.Contains("the Metal framework bundle has no descriptor classes")) << log.ConsoleText();
    // A failed lookup clears the classes found earlier, so nothing can go on using those of the
    // first bundle.
    EXPECT_EQ(GetMetalClasses().textureDescriptor, nullptr);

    ResetMetalShellServices();
    GetMetalShellServices().getDevice = [] { return StandIn(); };
    MakeDevice();
    EXPECT_NE(GetMetalClasses().textureDescriptor, nullptr);
}

// The back buffer's depth format follows the depth buffer the shell hands
// over for the frame: none, depth alone or depth with its stencil texture.
TEST_F(Frames, TheBackBuffersDepthFormatIsTheShellsDepthBuffers)
{
    // Before a hook for the depth surface is installed, the device reports the format of its own
    // depth buffer.
    EXPECT_EQ(2, GetGraphicsCaps().backBufferDepthFormat) << "the device's own display";
    // Static, so that the captureless hook can read it. The loop changes what the shell hands over
    // by assigning this pointer and leaves the hook in place.
    static RenderSurfaceBase* shellDepth = nullptr;
    GetMetalShellServices().getMainDepthSurface = [] { return shellDepth; };
    // The last row repeats the first on purpose: after a depth buffer with stencil, the reported
    // format has to fall back to 0 and not stay at the highest value seen.
    const struct
    {
        DepthBufferFormat format; // 0 none, 1 16-bit, 2 24-bit with stencil
        int expected;
    } cases[] = {{0, 0}, {1, 1}, {2, 2}, {0, 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(int(c.format));
        // Format 0 still gives a valid handle, so the "none" rows hand over a real surface object
        // without depth, not a null pointer.
        RenderSurfaceHandle depth = device->CreateRenderDepthSurface(TextureID(), 16, 8, 1, 1, kTexDim2D, c.format, 0);
        ASSERT_TRUE(depth.IsValid());
        shellDepth = depth.object;
        // A new display size makes the device take the display's buffers again.
        device->SetDefaultDisplaySize(16, 8);
        // The capability is read after BeginFrame(), since that is where the device picks up the
        // buffers of the frame.
        device->BeginFrame();
        EXPECT_EQ(c.expected, GetGraphicsCaps().backBufferDepthFormat);
        device->EndFrame();
        device->EndRenderPass();
        // Cleared before the surface is destroyed, so the hook cannot return a dangling pointer
        // between two rounds.
        shellDepth = nullptr;
        device->DestroyRenderSurface(depth);
    }
}

// A command buffer ahead of the device's frames on their queue whose
// completion handler waits until the test lets it go: the GPU runs nothing
// after it until then.
struct HeldQueue
{
    // Guards 'released', which the completion handler reads on its own thread while the test
    // thread sets it.
    std::mutex mutex;
    std::condition_variable changed;
    bool released = false;
    mtl::Ref<mtl::CommandQueue> queue;
    // Makes the queue and puts the blocking command buffer on it. This has to happen before a
    // device uses the queue, or the device's frames would lie ahead of the blocker and complete
    // without waiting.
    void Hold(mtl::Device& device)
    {
        queue = mtl::Ref<mtl::CommandQueue>::Adopt(device.newCommandQueue());
        mtl::CommandBuffer* blocker = queue->commandBuffer();
        // Enqueuing reserves the buffer's place in the queue's order at once, ahead of whatever is
        // committed to the queue later.
        blocker->enqueue();
        // Metal takes completion handlers only before the commit. The handler captures 'this', so
        // the struct has to outlive the handler's run.
        blocker->addCompletedHandler(
            [this](mtl::CommandBuffer*)
            {
                std::unique_lock<std::mutex> lock(mutex);
                // The predicate covers both orders of events: a wake-up without a release goes
                // back to waiting, and a Release() that came before the wait lets the handler pass
                // at once.
                changed.wait(lock, [&] { return released; });
            });
        blocker->commit();
        blocker->release();
    }
    // Lets the handler return. The flag changes under the mutex, so the change cannot fall between
    // the handler's test of the flag and its sleep, where the notification would be lost.
    void Release()
    {
        std::lock_guard<std::mutex> lock(mutex);
        released = true;
        changed.notify_all();
    }
};

// The getCommandQueue hook is a lambda without captures, so it reaches the test's local HeldQueue
// through this pointer. It has to be set before MakeDevice() asks for the queue.
HeldQueue* gHeld = nullptr;

// Fills the device's four buffered frames while the GPU is held, then shows that a fifth present
// blocks until the queue moves again.
TEST_F(Frames, TheFifthPresentWaitsUntilACompletionHandlerRan)
{
    // The fixture's device already has its queue, so it is replaced by one made after the hook is
    // in place.
    DestroyGfxDevice();
    HeldQueue held;
    held.Hold(*standIn);
    gHeld = &held;
    GetMetalShellServices().getCommandQueue = [] { return gHeld->queue.get(); };
    CreateTextureIdMap();
    MakeDevice();

    // These four run on the test thread: if one of them blocked, the test would hang here, because
    // nothing releases the queue until later.
    for (int i = 0; i < 4; ++i)
    {
        device->BeginFrame();
        device->EndFrame();
        device->PresentFrame();
    }
    // Atomic, because the test thread reads it while the fifth frame is still running on the other
    // thread.
    std::atomic<bool> presented{false};
    // The fifth frame needs its own thread, as the test thread must stay free to release the queue
    // that frame waits for.
    std::thread fifth(
        [&]
        {
            device->BeginFrame();
            device->EndFrame();
            device->PresentFrame();
            presented = true;
        });
    // Gives the thread time to go through the frame; a present that did not wait would have set
    // the flag by now.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(presented.load());
    // Has to come before the join, since the thread cannot finish while the blocker's handler is
    // still waiting.
    held.Release();
    fifth.join();
    EXPECT_TRUE(presented.load());
    // A lower bound and not an exact number: the wait needs one finished frame, and handlers of
    // later frames may or may not have run by now.
    EXPECT_GE(MetalCompletedFrameNumber(), 1);
    gHeld = nullptr;
}

// One row of the table: the rectangle given to SetViewport() and the four reals Metal should
// receive, for the back buffer or for a render texture.
struct ViewportCase
{
    bool backBuffer;
    GfxRect engine;
    double x, y, width, height;
};

// Combines the device fixture with the table's rows, so each row starts with a fresh fixture.
class Viewports : public MetalDeviceTest, public ::testing::WithParamInterface<ViewportCase>
{
};

// Sets the viewport while no pass is open; the clear then opens one, and the viewport recorded
// there is compared with the row's numbers.
TEST_P(Viewports, TheBackBufferIsFlippedAndRenderTexturesAreNot)
{
    const ViewportCase c = GetParam();
    // The height of 200 is what the flipped rows of the table are worked out from.
    device->SetDefaultDisplaySize(100, 200);
    RenderSurfaceHandle texture = device->CreateRenderColorSurface(TextureID(), 100, 200, 1, 1, kTexDim2D, 7, 0);
    if (!c.backBuffer)
    {
        GfxRenderTargetSetup setup;
        setup.color[0] = texture;
        setup.colorCount = 1;
        device->SetRenderTargets(setup);
    }
    device->SetViewport(c.engine);
    const float black[4] = {};
    device->Clear(1, black, 1.0f, 0);
    mtl::RenderCommandEncoder* pass = LastPass();
    ASSERT_NE(pass, nullptr);
    const mtl::RecordedCall* v = pass->LastCall("setViewport:");
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->reals[0], c.x);
    EXPECT_EQ(v->reals[1], c.y);
    EXPECT_EQ(v->reals[2], c.width);
    EXPECT_EQ(v->reals[3], c.height);
    // The flip applies to what Metal is told. The getter still returns the engine's own y, so code
    // that saves and restores the viewport does not flip it twice.
    EXPECT_EQ(device->GetViewport().y, c.engine.y);
    device->EndRenderPass();
    device->DestroyRenderSurface(texture);
}

// Flipped y is display height minus y minus height: 200 - 0 - 50 = 150 for the first row and 200 -
// 150 - 50 = 0 for the second. The third row targets a render texture, where y stays 0.
INSTANTIATE_TEST_SUITE_P(Table, Viewports,
                         ::testing::Values(ViewportCase{true, {0, 0, 100, 50}, 0, 150, 100, 50},
                                           ViewportCase{true, {10, 150, 20, 50}, 10, 0, 20, 50},
                                           ViewportCase{false, {0, 0, 100, 50}, 0, 0, 100, 50}));

using Passes = MetalDeviceTest;

// At the start of a pass the attachments can be cleared by their load actions, which costs no
// draw. The test checks the pass descriptor first and then the pixels that result.
TEST_F(Passes, AClearWithNoOpenPassOnlySetsLoadActions)
{
    const float color[4] = {0.25f, 0.5f, 0.75f, 1.0f};
    // Mask 3 asks for colour and depth together, so both attachments must carry the clear action.
    device->Clear(3, color, 0.25f, 0);
    mtl::RenderCommandEncoder* pass = LastPass();
    ASSERT_NE(pass, nullptr);
    EXPECT_EQ(pass->pass().colorAttachment(0)->loadAction, UInt32(mtl::LoadActionClear));
    EXPECT_EQ(pass->pass().colorAttachment(0)->clearColor.green, 0.5);
    EXPECT_EQ(pass->pass().depthAttachment()->loadAction, UInt32(mtl::LoadActionClear));
    // The depth range is reversed.
    EXPECT_EQ(pass->pass().depthAttachment()->clearDepth, 0.75);
    EXPECT_EQ(pass->CountCalls("drawPrimitives:vertexStart:vertexCount:instanceCount:baseInstance:"), 0);

    // The stand-in executes the load action.
    Finish();
    UInt8 pixel[4];
    mtl::Region r;
    r.size = {1, 1, 1};
    // Reads the single pixel at the region's default origin, with 4 bytes per row, which is enough
    // for one pixel of this format.
    static_cast<MetalRenderSurface*>(device->GetBackBufferColorSurface().object)->texture->getBytes(pixel, 4, r, 0);
    // 0.5 * 255 = 127.5 is rounded up to 128, and blue is 0.75 * 255 = 191.25, rounded down to
    // 191.
    EXPECT_EQ(pixel[1], 128); // BGRA: green
    EXPECT_EQ(pixel[0], 191);
}

// Once a pass holds a draw, load actions come too late, so the clear has to be a draw in the same
// encoder, with its own pipeline, depth-stencil state and stencil reference.
TEST_F(Passes, AClearInsideAnOpenPassDrawsAQuadAtTheRequestedDepthAndReplacesStencil)
{
    BindPrograms();
    // Opens the pass and gives it content, which is what separates this case from the load-action
    // case above.
    DrawTriangle();
    mtl::RenderCommandEncoder* pass = LastPass();
    ASSERT_NE(pass, nullptr);
    const float color[4] = {1, 0, 0, 1};
    device->Clear(7, color, 0.25f, 5);
    // The clear must not end the pass and begin another one.
    EXPECT_EQ(LastPass(), pass);
    const mtl::RecordedCall* draw =
        pass->LastCall("drawPrimitives:vertexStart:vertexCount:instanceCount:baseInstance:");
    ASSERT_NE(draw, nullptr);
    const mtl::RecordedCall* pipelineCall = pass->LastCall("setRenderPipelineState:");
    ASSERT_NE(pipelineCall, nullptr);
    auto* pipeline = static_cast<mtl::RenderPipelineState*>(pipelineCall->objects[0]);
    EXPECT_EQ(pipeline->fragmentFunction()->name(), "mtlClearFragmentShader");
    // All four write-mask bits are set, whatever mask the triangle before it used.
    EXPECT_EQ(pipeline->colorWriteMask(0), 15u);

    const mtl::RecordedCall* ds = pass->LastCall("setDepthStencilState:");
    ASSERT_NE(ds, nullptr);
    auto* state = static_cast<mtl::DepthStencilState*>(ds->objects[0]);
    // The quad has to write depth and pass against any stored value; with another compare function
    // the old depth would survive in places.
    EXPECT_TRUE(state->depthWriteEnabled);
    EXPECT_EQ(state->depthCompareFunction, 7u); // always
    const mtl::RecordedCall* ref = pass->LastCall("setStencilReferenceValue:");
    ASSERT_NE(ref, nullptr);
    // The clear's stencil value travels as the reference value, for the stencil operation to write
    // it.
    EXPECT_EQ(ref->ints[0], 5);

    // The quad's vertices lie at the requested depth.
    const mtl::RecordedCall* vb = nullptr;
    // Keeps the last match, as the triangle may have bound a buffer at the same index earlier in
    // the pass. The index is taken from the clear pipeline's own attribute 0.
    for (const mtl::RecordedCall& c : pass->calls())
        if (c.name == "setVertexBuffer:offset:atIndex:" && c.ints[1] == pipeline->attribute(0).bufferIndex)
            vb = &c;
    ASSERT_NE(vb, nullptr);
    auto* buffer = static_cast<mtl::Buffer*>(vb->objects[0]);
    float z;
    // Starts at the binding's offset and skips 8 bytes, the floats x and y, to reach z of the
    // first vertex. The requested 0.25 is 1 - 0.25 = 0.75 in the reversed range.
    std::memcpy(&z, static_cast<UInt8*>(buffer->contents()) + vb->ints[0] + 8, 4);
    EXPECT_FLOAT_EQ(z, 0.75f);

    // The clear's colour reaches the back buffer through the stand-in.
    Finish();
    UInt8 pixel[4];
    mtl::Region r;
    r.size = {1, 1, 1};
    static_cast<MetalRenderSurface*>(device->GetBackBufferColorSurface().object)->texture->getBytes(pixel, 4, r, 0);
    // In BGRA order byte 2 is red and byte 1 is green, so a red clear reads 255 and 0.
    EXPECT_EQ(pixel[2], 255);
    EXPECT_EQ(pixel[1], 0);
}

// Setting an identical setup again must be recognised as no change, so it adds nothing to the
// frame's counter.
TEST_F(Passes, TheSameSetupTwiceIsOneRenderTargetChange)
{
    RenderSurfaceHandle texture = device->CreateRenderColorSurface(TextureID(), 16, 16, 1, 1, kTexDim2D, 7, 0);
    GfxRenderTargetSetup setup;
    setup.color[0] = texture;
    setup.colorCount = 1;
    // The counter is compared with its value at this point, so changes made earlier in the frame
    // do not matter.
    const UInt32 before = device->GetFrameStats().Counter(GfxDeviceStats::kRenderTargetChanges);
    device->SetRenderTargets(setup);
    device->SetRenderTargets(setup);
    EXPECT_EQ(device->GetFrameStats().Counter(GfxDeviceStats::kRenderTargetChanges), before + 1);
    EXPECT_EQ(device->GetActiveRenderColorSurface(0).object, texture.object);
    device->DestroyRenderSurface(texture);
}

// Shows how face and slice turn into the attachment's 'slice' or 'depthPlane': cubes and arrays
// use the slice, volumes the plane, and the other one stays 0.
TEST_F(Passes, CubeFacesAndDepthSlicesChooseTheAttachmentSlice)
{
    struct Case
    {
        // A face of -1 stands for no cube face, which the array and volume rows use.
        int dim, face, slice;
        UInt32 expectSlice, expectPlane;
    };
    // Row by row: cube face 7 is limited to the last face, 5; face 2 stays 2; array slice -3
    // becomes 0; array slice 3 stays 3; slice 2 of a volume becomes depth plane 2 with slice 0.
    for (const Case c :
         {Case{4, 7, 0, 5, 0}, Case{4, 2, 0, 2, 0}, Case{5, -1, -3, 0, 0}, Case{5, -1, 3, 3, 0}, Case{3, -1, 2, 0, 2}})
    {
        RenderSurfaceHandle t =
            device->CreateRenderColorSurface(TextureID(), 8, 8, 1, 4, TextureDimension(c.dim), 7, 0);
        GfxRenderTargetSetup setup;
        setup.color[0] = t;
        setup.colorCount = 1;
        setup.cubemapFace = c.face;
        setup.depthSlice = c.slice;
        device->SetRenderTargets(setup);
        const float black[4] = {};
        // Attachments are described when a pass opens, so a clear is needed before there is a
        // descriptor to look at.
        device->Clear(1, black, 1, 0);
        mtl::RenderCommandEncoder* pass = LastPass();
        ASSERT_NE(pass, nullptr);
        EXPECT_EQ(pass->pass().colorAttachment(0)->slice, c.expectSlice) << c.dim << " " << c.face;
        EXPECT_EQ(pass->pass().colorAttachment(0)->depthPlane, c.expectPlane) << c.dim;
        device->EndRenderPass();
        device->DestroyRenderSurface(t);
    }
}

// A slice too large for the target must not reach Metal: it is logged as an error and slice 0 is
// used. This differs from a negative slice, which becomes 0 in the test above.
TEST_F(Passes, ADepthSliceBeyondTheTargetIsRefusedForSliceZero)
{
    struct Case
    {
        int dim, slice;
        UInt32 expectSlice, expectPlane;
        bool refused;
    };
    // The targets have 4 slices, so 3 is the last good one and 4 the first refused. The 2D row
    // passes 9 and expects no error, as the slice is ignored for that dimension.
    for (const Case c : {Case{5, 3, 3, 0, false}, Case{5, 4, 0, 0, true}, Case{3, 1000, 0, 0, true},
                         Case{3, 3, 0, 3, false}, Case{2, 9, 0, 0, false}})
    {
        RenderSurfaceHandle t =
            device->CreateRenderColorSurface(TextureID(), 8, 8, 1, 4, TextureDimension(c.dim), 7, 0);
        GfxRenderTargetSetup setup;
        setup.color[0] = t;
        setup.colorCount = 1;
        setup.depthSlice = c.slice;
        // A new capture per round, so that the count belongs to this case alone.
        LogCapture log;
        device->SetRenderTargets(setup);
        EXPECT_EQ(log.CountMessages("depth slice", kLogTypeError), c.refused ? 1 : 0) << c.dim << " " << c.slice;
        const float black[4] = {};
        device->Clear(1, black, 1, 0);
        mtl::RenderCommandEncoder* pass = LastPass();
        ASSERT_NE(pass, nullptr);
        EXPECT_EQ(pass->pass().colorAttachment(0)->slice, c.expectSlice) << c.dim << " " << c.slice;
        EXPECT_EQ(pass->pass().colorAttachment(0)->depthPlane, c.expectPlane) << c.dim << " " << c.slice;
        device->EndRenderPass();
        device->DestroyRenderSurface(t);
    }
}

using States = MetalDeviceTest;

// A failed pipeline takes a place in the cache like a good one. Without that, each later draw with
// the same state would compile again and log the same error.
TEST_F(States, AFailingPipelineIsCachedAsNullAndNotTriedAgain)
{
    BindPrograms();
    // Set before the first draw, since the pipeline is made while drawing.
    standIn->SetPipelineError("bad", "reason");
    LogCapture log;
    DrawTriangle();
    DrawTriangle();
    // The failed pipeline counts as one entry, and the second draw found it there.
    EXPECT_EQ(device->GetRenderPipelineCount(), 1u);
    const std::string console = log.ConsoleText();
    const size_t first = console.find("Metal: Error creating pipeline state");
    ASSERT_NE(first, std::string::npos);
    // Searching on from just behind the first hit shows that two draws logged the error once.
    EXPECT_EQ(console.find("Metal: Error creating pipeline state", first + 1), std::string::npos);
    mtl::RenderCommandEncoder* pass = LastPass();
    ASSERT_NE(pass, nullptr);
    // The pass was opened, but a draw without a pipeline is dropped and not recorded.
    EXPECT_EQ(pass->CountCalls("drawPrimitives:vertexStart:vertexCount:instanceCount:baseInstance:"), 0);
}

// Depth write is part of what tells pipelines apart, while depth-stencil states are shared by
// equal descriptions. The two caches are counted separately.
TEST_F(States, DepthWriteMakesItsOwnPipelineAndEqualDescriptionsShareOneDepthStencilState)
{
    BindPrograms();
    GfxDepthState write;
    write.depthWrite = 1;
    GfxDepthState noWrite;
    noWrite.depthWrite = 0;
    device->SetDepthState(device->CreateDepthState(write));
    DrawTriangle();
    device->SetDepthState(device->CreateDepthState(noWrite));
    DrawTriangle();
    EXPECT_EQ(device->GetRenderPipelineCount(), 2u);

    // Equal descriptions give the same pointer, so callers can compare states by address.
    EXPECT_EQ(device->CreateDepthState(write), device->CreateDepthState(write));
    // Taken after both descriptions were drawn with, so a further draw with the first one must
    // find its state and leave the count as it is.
    const size_t states = device->GetDepthStencilStateCount();
    device->SetDepthState(device->CreateDepthState(write));
    DrawTriangle();
    EXPECT_EQ(device->GetDepthStencilStateCount(), states);
}

// A pipeline is named after the shader its fragment program belongs to; a
// program without a name leaves the pipeline unnamed.
TEST_F(States, PipelinesAreNamedAfterTheirFragmentProgram)
{
    for (const char* name : {"Harbour/Lit", ""})
    {
        SCOPED_TRACE(name);
        BindPrograms();
        // For the empty name the call is left out altogether, so the second round covers a program
        // that was never named.
        if (*name != 0)
            device->SetGpuProgramName(programs.back(), name);
        DrawTriangle();
        std::vector<mtl::RenderCommandEncoder*> passes = RenderPasses();
        ASSERT_FALSE(passes.empty());
        const mtl::RecordedCall* set = passes.back()->LastCall("setRenderPipelineState:");
        ASSERT_NE(nullptr, set);
        // The recorded object is held by its base type; the dynamic cast gives null, and a clear
        // failure, if it is something other than a pipeline.
        auto* state = dynamic_cast<mtl::RenderPipelineState*>(set->objects.at(0));
        ASSERT_NE(nullptr, state);
        EXPECT_EQ(std::string(name), state->label());
    }
}

// The engine's number for a compare function and the Metal number expected in the depth-stencil
// state.
struct CompareCase
{
    UInt8 engine;
    UInt32 metal;
};

class DepthCompares : public MetalDeviceTest, public ::testing::WithParamInterface<CompareCase>
{
};

// Depth d is stored as 1 - d, so a < b turns into 1 - a > 1 - b and ordered comparisons swap
// direction: engine 2 becomes Metal 4 (greater) and engine 5 becomes 1 (less). Equality, engine 3,
// is its own mirror and stays "equal", and engine 0 and 8 both become 7.
TEST_P(DepthCompares, AreMirroredForTheReversedDepthRange)
{
    BindPrograms();
    GfxDepthState d;
    d.depthFunc = GetParam().engine;
    device->SetDepthState(device->CreateDepthState(d));
    DrawTriangle();
    mtl::RenderCommandEncoder* pass = LastPass();
    ASSERT_NE(pass, nullptr);
    const mtl::RecordedCall* call = pass->LastCall("setDepthStencilState:");
    ASSERT_NE(call, nullptr);
    EXPECT_EQ(static_cast<mtl::DepthStencilState*>(call->objects[0])->depthCompareFunction, GetParam().metal);
}

// Metal: never 0, less 1, equal 2, less-equal 3, greater 4, not-equal 5,
// greater-equal 6, always 7.
INSTANTIATE_TEST_SUITE_P(Table, DepthCompares,
                         ::testing::Values(CompareCase{2, 4}, CompareCase{4, 6}, CompareCase{5, 1}, CompareCase{0, 7},
                                           CompareCase{8, 7}, CompareCase{3, 2}));

// Coverage needs both the flag and more than one sample. The three rows are flag and samples,
// samples without the flag, and the flag on a single-sampled target.
TEST_F(States, AlphaToCoverageFollowsTheBlendFlagOnMultisampledTargetsOnly)
{
    struct Case
    {
        int samples;
        UInt32 flags;
        bool coverage;
    };
    BindPrograms();
    for (const Case c : {Case{4, 2, true}, Case{4, 0, false}, Case{1, 2, false}})
    {
        RenderSurfaceHandle target =
            device->CreateRenderColorSurface(TextureID(), 16, 16, c.samples, 1, kTexDim2D, 7, 0);
        GfxRenderTargetSetup setup;
        setup.color[0] = target;
        setup.colorCount = 1;
        device->SetRenderTargets(setup);
        GfxBlendState blend;
        blend.flags = c.flags;
        device->SetBlendState(device->CreateBlendState(blend));
        DrawTriangle();
        mtl::RenderPipelineState* pipeline = device->GetLastPipeline();
        ASSERT_NE(pipeline, nullptr);
        // The pipeline takes its sample count from the target that is set, so the same programs
        // give different pipelines in the rounds.
        EXPECT_EQ(pipeline->sampleCount(), UInt32(c.samples));
        EXPECT_EQ(pipeline->isAlphaToCoverageEnabled(), c.coverage) << c.samples << " " << c.flags;
        device->EndRenderPass();
        device->DestroyRenderSurface(target);
    }
}

TEST_F(States, AMaskWithoutAlphaTurnsBlendingOnAndMissingChannelsReadTheConstantStream)
{
    BindPrograms();
    GfxBlendState blend;
    blend.targets[0].writeMask = 7;
    device->SetBlendState(device->CreateBlendState(blend));
    // The shader reads colour (channel 2) that the mesh lacks.
    programs[0]->SetChannelAttribute(2, 1);
    GfxVertexStream stream;
    // Nine floats make three vertices of 12 bytes, matching the stride.
    const float positions[9] = {};
    GfxBuffer* buffer = device->CreateBuffer(GfxBufferDesc{sizeof(positions), 0, 1}, positions, 0);
    stream.buffer = buffer;
    stream.stride = 12;
    VertexChannelsLayout layout;
    layout.channels[0] = {0, 0, 0, 3};
    GfxDrawRange range;
    range.vertexCount = 3;
    // The last argument is a mask of the channels the shader wants: bit 0 for positions and bit 2
    // for the colour the mesh does not have.
    device->DrawBuffers(nullptr, &stream, 1, &range, 1, device->GetVertexDeclaration(layout), 1 | 4);
    mtl::RenderPipelineState* pipeline = device->GetLastPipeline();
    ASSERT_NE(pipeline, nullptr);
    // The blend state's write mask reaches the pipeline as the same number.
    EXPECT_EQ(pipeline->colorWriteMask(0), 7u);
    // First vertex buffer index 1 (the program's constant buffer is 0): the
    // constant stream is layout 5, beyond what the stand-in keeps, so the
    // binding shows it.
    mtl::RenderCommandEncoder* pass = LastPass();
    // Set when a buffer is bound at index 5 whose first four floats begin and end with 1. If no
    // such binding exists it stays false and the test fails.
    bool dummyBound = false;
    for (const mtl::RecordedCall& c : pass->calls())
        if (c.name == "setVertexBuffer:offset:atIndex:" && c.ints[1] == 5)
        {
            auto* b = static_cast<mtl::Buffer*>(c.objects[0]);
            float v[4];
            std::memcpy(v, b->contents(), 16);
            dummyBound = v[0] == 1.0f && v[3] == 1.0f;
        }
    EXPECT_TRUE(dummyBound);
    device->DeleteBuffer(buffer);
}

using Draws = MetalDeviceTest;

// The GPU reads constants when it runs the pass, long after both draws were recorded. If the
// second draw reused the first one's memory, both would see the later values, so each needs its
// own offset even for equal constants.
TEST_F(Draws, TwoDrawsWithTheSameConstantsBindTwoOffsets)
{
    BindPrograms();
    DrawTriangle();
    DrawTriangle();
    mtl::RenderCommandEncoder* pass = LastPass();
    ASSERT_NE(pass, nullptr);
    std::vector<std::int64_t> offsets;
    for (const mtl::RecordedCall& c : pass->calls())
    {
        // A binding can be recorded in two ways: with the buffer, or as a new offset for the
        // buffer already bound. Both put the offset in ints[0] and the index in ints[1], and index
        // 0 is the constant buffer here.
        if (c.name == "setVertexBuffer:offset:atIndex:" && c.ints[1] == 0)
            offsets.push_back(c.ints[0]);
        if (c.name == "setVertexBufferOffset:atIndex:" && c.ints[1] == 0)
            offsets.push_back(c.ints[0]);
    }
    ASSERT_EQ(offsets.size(), 2u);
    EXPECT_NE(offsets[0], offsets[1]);
    EXPECT_EQ(pass->CountCalls("drawPrimitives:vertexStart:vertexCount:instanceCount:baseInstance:"), 2);
    EXPECT_EQ(device->GetFrameStats().Counter(GfxDeviceStats::kDrawCalls), 2u);
}

// Neither way of handing over an empty sheet may open a pass, since an opened pass would carry out
// load actions with nothing to draw.
TEST_F(Draws, OnlyAPropertySheetWithValuesOpensAPass)
{
    // The names have to be set up before a FastPropertyName is made from a string, as happens for
    // _Tint below.
    FastPropertyName::InitializeNameTable();
    ShaderPropertySheet sheet(kMemTempAlloc);
    device->SetShaderPropertiesShared(&sheet);
    device->SetShaderPropertiesCopied(&sheet);
    EXPECT_TRUE(RenderPasses().empty());
    sheet.SetVector(FastPropertyName("_Tint"), Vector4f(1, 2, 3, 4));
    device->SetShaderPropertiesShared(&sheet);
    EXPECT_EQ(RenderPasses().size(), 1u);
}

// The write job of the async test: fills the vertex part of the output with 7 and skips it when
// the request gave no vertex memory.
void FillSevens(void* userData)
{
    GfxAsyncWriteOutput* out = static_cast<GfxAsyncWriteOutput*>(userData);
    if (out->vertexData != nullptr)
        std::memset(out->vertexData, 7, size_t(out->vertexSize));
}

// A buffer's native pointer, as a mesh or a compute buffer hands it to a
// plug-in, is its Metal buffer, whose memory holds the bytes given; none
// for no buffer.
TEST_F(Draws, NativeBufferPointersAreTheMetalBuffers)
{
    const UInt8 bytes[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    GfxBuffer* vertices = device->CreateBuffer(GfxBufferDesc{16, 0, 1}, bytes, 0);
    GfxBuffer* indices = device->CreateBuffer(GfxBufferDesc{16, 0, 2}, bytes, 0);
    ASSERT_NE(vertices, nullptr);
    ASSERT_NE(indices, nullptr);
    for (GfxBuffer* buffer : {vertices, indices})
    {
        // The two kinds have separate getters, but the result is checked the same way for both.
        void* native = buffer == vertices ? device->GetNativeVertexBufferPointer(buffer)
                                          : device->GetNativeIndexBufferPointer(buffer);
        const ScratchAllocation& s = static_cast<BufferMetal*>(buffer)->GetStorage();
        // The native pointer is the whole Metal buffer. The engine's buffer may be a part of it
        // that begins at s.offset, so the bytes are looked up behind that offset; byte 11 holds
        // 12.
        ASSERT_EQ(static_cast<void*>(s.buffer), native);
        EXPECT_EQ(12, static_cast<const UInt8*>(s.buffer->contents())[s.offset + 11]);
    }
    EXPECT_EQ(nullptr, device->GetNativeVertexBufferPointer(nullptr));
    const ComputeBufferID compute = 79;
    device->CreateComputeBuffer(compute, 4, 4, 0);
    EXPECT_NE(nullptr, device->GetNativeComputeBufferPointer(compute));
    EXPECT_EQ(nullptr, device->GetNativeComputeBufferPointer(ComputeBufferID(12345)));
    device->DestroyComputeBuffer(compute);
    device->DeleteBuffer(vertices);
    device->DeleteBuffer(indices);
}

// Geometry written by a job goes straight into the Metal buffer's memory,
// at the request's offset, and the write ends when its handle is synced.
TEST_F(Draws, AnAsyncWriteFillsTheBufferAtItsOffset)
{
    GfxBuffer* buffer = device->CreateBuffer(GfxBufferDesc{64, 0, 1}, nullptr, 0);
    ASSERT_NE(buffer, nullptr);
    const int handle = device->AllocateAsyncWriteHandle();
    // Has to stay alive until the sync, because the job reaches its memory through this structure.
    GfxAsyncWriteOutput out{};
    // Asks for 32 bytes of vertices at offset 16, which covers bytes 16 to 47 of the 64; no index
    // buffer is given.
    GfxAsyncWriteRequest request{handle, &out, buffer, 16, 32, nullptr, 0, 0};
    // The job is passed as an untyped pointer, so its signature has to match what the device
    // calls: one void* with the output structure.
    device->WriteBuffersAsync(reinterpret_cast<void*>(&FillSevens), &request, 1);
    // The output pointer is filled in by the call itself, so it can be checked before the sync.
    ASSERT_NE(out.vertexData, nullptr);
    // The bytes may be read from here on; before the sync the job could still be writing them.
    device->SyncAsyncWrite(handle);
    const ScratchAllocation& s = static_cast<BufferMetal*>(buffer)->GetStorage();
    const UInt8* bytes = static_cast<const UInt8*>(s.buffer->contents()) + s.offset;
    // Bytes 15 and 48 lie just outside the request and 16 and 47 just inside, which pins down both
    // the offset and the size.
    EXPECT_EQ(bytes[15], 0);
    EXPECT_EQ(bytes[16], 7);
    EXPECT_EQ(bytes[47], 7);
    EXPECT_EQ(bytes[48], 0);
    device->DeleteBuffer(buffer);
}

// Several ranges in one draw call share their stream bindings as long as the base vertex stays the
// same.
TEST_F(Draws, SubDrawsRebindTheStreamsWhenTheBaseVertexChanges)
{
    BindPrograms();
    DrawTriangle();
    GfxVertexStream stream;
    stream.buffer = triangle;
    stream.stride = 12;
    GfxDrawRange ranges[3];
    // The first two are equal and the third differs, so one rebind is expected between the ranges,
    // not two.
    const UInt32 bases[3] = {0, 0, 24};
    for (int i = 0; i < 3; ++i)
    {
        ranges[i].vertexCount = 3;
        ranges[i].baseVertex = bases[i];
    }
    mtl::RenderCommandEncoder* pass = LastPass();
    const int before =
        pass->CountCalls("setVertexBuffer:offset:atIndex:") + pass->CountCalls("setVertexBufferOffset:atIndex:");
    // Drops what the device remembers as bound, so the first of the three ranges has to bind its
    // stream again.
    device->InvalidateState();
    device->DrawBuffers(nullptr, &stream, 1, ranges, 3, declaration, 1);
    int streamBinds = 0;
    for (const mtl::RecordedCall& c : pass->calls())
        if ((c.name == "setVertexBuffer:offset:atIndex:" || c.name == "setVertexBufferOffset:atIndex:") &&
            c.ints[1] == 1)
            ++streamBinds;
    // Index 1 is the stream, as index 0 holds the constants. DrawTriangle() gives one binding, the
    // first range one after the invalidation, the second none, and the third one for its new base:
    // 1 + 2 = 3.
    EXPECT_EQ(streamBinds, 1 + 2); // the first draw's, then two
    EXPECT_GT(pass->CountCalls("setVertexBuffer:offset:atIndex:") + pass->CountCalls("setVertexBufferOffset:atIndex:"),
              before);
}

TEST_F(Draws, DynamicChunksAreDrawnFromTheirOwnPlaceInTheSharedBuffer)
{
    BindPrograms();
    DynamicVBO& vbo = device->GetDynamicVBO();
    // Two chunks of each kind: the second ones lie behind the first.
    DynamicVBOHandle plain[2], indexed[2];
    for (DynamicVBOHandle& h : plain)
    {
        // Three vertices of 12 bytes and no indices; the loop below asks for six indices as well.
        ASSERT_TRUE(vbo.AcquireChunk(12, 3, 0, kPrimitiveTriangles, h));
        vbo.FinishChunk(h, 3, 0);
    }
    for (DynamicVBOHandle& h : indexed)
    {
        ASSERT_TRUE(vbo.AcquireChunk(12, 3, 6, kPrimitiveTriangles, h));
        vbo.FinishChunk(h, 3, 6);
    }
    auto record = [&](const DynamicVBOHandle& h)
    { return static_cast<MetalDynamicVBOChunk*>(vbo.GetChunkState(h, false)); };
    const MetalDynamicVBOChunk* p = record(plain[1]);
    const MetalDynamicVBOChunk* q = record(indexed[1]);
    ASSERT_TRUE(p != nullptr && q != nullptr);
    // The offsets must not be zero, or a draw that ignored the chunk's place would pass the checks
    // below.
    ASSERT_GT(p->vertices.offset, 0u);
    ASSERT_GT(q->indices.offset, 0u);

    // Where the GPU starts reading: the stream's binding offset plus the
    // first vertex (or base vertex) in vertices, the index buffer offset.
    auto streamOffset = [&](mtl::RenderCommandEncoder* pass)
    {
        // Stays -1 when the stream was never bound. Otherwise the last binding or offset change
        // wins, which is the one in force for the latest draw.
        SInt64 offset = -1;
        for (const mtl::RecordedCall& c : pass->calls())
            if (c.name == "setVertexBuffer:offset:atIndex:" && c.ints[1] == 1)
                offset = c.ints[0];
            else if (c.name == "setVertexBufferOffset:atIndex:" && c.ints[1] == 1)
                offset = c.ints[0];
        return offset;
    };
    vbo.DrawChunk(plain[1], 1, 1, nullptr, nullptr, 0);
    mtl::RenderCommandEncoder* pass = LastPass();
    const mtl::RecordedCall* draw =
        pass->LastCall("drawPrimitives:vertexStart:vertexCount:instanceCount:baseInstance:");
    ASSERT_NE(draw, nullptr);
    // The device may put the chunk's place in the binding offset, in the first vertex, or partly
    // in both. The sum in bytes, with 12 per vertex, is what has to match.
    EXPECT_EQ(streamOffset(pass) + draw->ints[1] * 12, SInt64(p->vertices.offset));

    vbo.DrawChunk(indexed[1], 1, 1, nullptr, nullptr, 0);
    // Fetched again, so the check does not rely on both draws sharing one pass.
    pass = LastPass();
    const mtl::RecordedCall* indexedDraw = pass->LastCall(
        "drawIndexedPrimitives:indexCount:indexType:indexBuffer:indexBufferOffset:instanceCount:baseVertex:"
        "baseInstance:");
    ASSERT_NE(indexedDraw, nullptr);
    // Indices and vertices lie at separate offsets, so each is compared with its own part of the
    // chunk's record.
    EXPECT_EQ(indexedDraw->ints[3], SInt64(q->indices.offset));
    EXPECT_EQ(streamOffset(pass), SInt64(q->vertices.offset));
}

TEST_F(Draws, TheBuiltinMatricesAProgramDeclaresAreWrittenForEveryDraw)
{
    FastPropertyName::InitializeNameTable();
    BindPrograms();
    // A vertex program whose buffer at index 0 holds the world matrix, its
    // inverse, the view matrix, its inverse and the projection.
    GpuProgramParameters* vp = NewWithLabel<GpuProgramParameters>(kMemGfxDevice);
    // Appended behind the parameters BindPrograms() made, so parameters[1] below is still the
    // fragment program's.
    parameters.push_back(vp);
    // 320 bytes are five matrices of 64 bytes; matrix i is declared at offset 64 * i.
    const int cb =
        vp->AddConstantBuffer(FastPropertyName("PerDraw").index, 320, 0, GpuProgramParameters::kBufferOrdinary);
    const char* names[5] = {"dazaz_ObjectToWorld", "dazaz_WorldToObject", "dazaz_MatrixV", "dazaz_MatrixInvV",
                            "glstate_matrix_projection"};
    for (int i = 0; i < 5; ++i)
        vp->AddMatrixParameter(FastPropertyName(names[i]).index, 64 * i, 0, 0, 4, 4, cb);
    // Both arrays are indexed by stage: 1 is the vertex program and 2 the fragment program, and
    // the other stages are empty.
    GpuProgram* p[6] = {nullptr, programs[0], programs[1], nullptr, nullptr, nullptr};
    const GpuProgramParameters* pp[6] = {nullptr, vp, parameters[1], nullptr, nullptr, nullptr};
    device->SetShadersThreadable(p, pp, nullptr);
    Matrix4x4f view, world;
    // The matrices are set after the programs and before the draw, so the values must be fetched
    // when the draw is made, not when the programs are bound.
    view.SetTranslate(Vector3f(0, 0, -10));
    device->SetViewMatrix(view);
    world.SetTranslate(Vector3f(1, 2, 3));
    device->SetWorldMatrix(world);
    DrawTriangle();

    mtl::RenderCommandEncoder* pass = LastPass();
    ASSERT_NE(pass, nullptr);
    // Buffer and offset are followed separately, because a later change of offset alone names no
    // buffer and applies to the one bound before.
    mtl::Buffer* buffer = nullptr;
    SInt64 offset = -1;
    for (const mtl::RecordedCall& c : pass->calls())
        if (c.name == "setVertexBuffer:offset:atIndex:" && c.ints[1] == 0)
        {
            buffer = static_cast<mtl::Buffer*>(c.objects[0]);
            offset = c.ints[0];
        }
        else if (c.name == "setVertexBufferOffset:atIndex:" && c.ints[1] == 0)
            offset = c.ints[0];
    ASSERT_TRUE(buffer != nullptr && offset >= 0);
    float written[80];
    std::memcpy(written, static_cast<const UInt8*>(buffer->contents()) + offset, sizeof(written));
    Matrix4x4f inverse, inverseView;
    // The expected inverses come from the same matrix function, which lets the floats be compared
    // exactly.
    world.InvertAffine(inverse);
    view.InvertAffine(inverseView);
    const Matrix4x4f* expected[5] = {&world, &inverse, &view, &inverseView, &device->GetDeviceProjectionMatrix()};
    for (int m = 0; m < 5; ++m)
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(written[16 * m + i], expected[m]->GetPtr()[i]) << names[m] << " " << i;
    // Translations lie in elements 12 to 14. The inverse world matrix starts at float 16, so its x
    // is at 28: moving by 1 is undone by -1. The inverse view starts at 48, and its z turns -10
    // into 10.
    EXPECT_EQ(written[16 + 12], -1.0f); // the inverse translation
    EXPECT_EQ(written[48 + 14], 10.0f); // the inverse view's
}

// Covers devices without indirect draws: the arguments are read from the buffer while recording,
// and an ordinary draw is issued with them.
TEST_F(Draws, IndirectArgumentsAreReadOnTheCpuAndCheckedAgainstTheBuffer)
{
    // Turned off before any indirect draw, as this value decides between the two paths.
    GetGraphicsCaps().metal.metalIndirectSupport = 0;
    BindPrograms();
    DrawTriangle();
    const ComputeBufferID args = 77;
    device->CreateComputeBuffer(args, 4, 4, 0);
    // The record is vertex count 6, instance count 2, then first vertex and base instance. The
    // recorded draw must show 6 and 2 in ints[2] and ints[3].
    const UInt32 values[4] = {6, 2, 0, 0};
    device->SetComputeBufferData(args, values, sizeof(values));
    mtl::RenderCommandEncoder* pass = LastPass();
    GfxVertexStream stream;
    stream.buffer = triangle;
    stream.stride = 12;
    device->DrawBuffersIndirect(nullptr, &stream, 1, declaration, 1, kPrimitiveTriangles, args, 0);
    pass = LastPass();
    const mtl::RecordedCall* draw =
        pass->LastCall("drawPrimitives:vertexStart:vertexCount:instanceCount:baseInstance:");
    ASSERT_NE(draw, nullptr);
    EXPECT_EQ(draw->ints[2], 6);
    EXPECT_EQ(draw->ints[3], 2);
    const int draws = pass->CountCalls("drawPrimitives:vertexStart:vertexCount:instanceCount:baseInstance:");
    // A record is 16 bytes, so one at offset 8 would end at 24 in a buffer of 16 and must not be
    // read.
    device->DrawBuffersIndirect(nullptr, &stream, 1, declaration, 1, kPrimitiveTriangles, args, 8); // past the end
    EXPECT_EQ(LastPass()->CountCalls("drawPrimitives:vertexStart:vertexCount:instanceCount:baseInstance:"), draws);
    device->DestroyComputeBuffer(args);
}

TEST_F(Draws, WithIndirectSupportTheGpuReadsTheArgumentsWhereTheyLie)
{
    // Arguments a compute pass or a counter copy writes earlier in the same
    // command buffer exist only once the GPU has run it.
    ASSERT_EQ(GetGraphicsCaps().metal.metalIndirectSupport, 1);
    BindPrograms();
    DrawTriangle();
    const ComputeBufferID args = 78;
    device->CreateComputeBuffer(args, 8, 4, 0); // 32 bytes of data
    mtl::Buffer* storage = device->GetCore().FindComputeBuffer(args)->GetStorage().buffer;
    // The data begins 4 bytes into the buffer's storage, so offsets passed to Metal are the
    // storage offset plus 4 plus the caller's offset.
    const size_t dataStart = device->GetCore().FindComputeBuffer(args)->GetStorage().offset + 4;
    GfxVertexStream stream;
    stream.buffer = triangle;
    stream.stride = 12;
    // Counted beforehand, since DrawTriangle() already recorded a direct draw; the number must not
    // grow when the GPU reads the arguments.
    const int cpuDraws = LastPass()->CountCalls("drawPrimitives:vertexStart:vertexCount:instanceCount:baseInstance:");
    // The two calls fill the buffer exactly to its end: a plain record of 16 bytes at 16 and an
    // indexed one of 20 bytes at 12 both stop at 32.
    device->DrawBuffersIndirect(nullptr, &stream, 1, declaration, 1, kPrimitiveTriangles, args, 16);
    device->DrawBuffersIndirect(triangle, &stream, 1, declaration, 1, kPrimitiveTriangles, args, 12);
    device->DrawNullGeometryIndirect(kPrimitivePoints, args, 0);
    mtl::RenderCommandEncoder* pass = LastPass();
    EXPECT_EQ(pass->CountCalls("drawPrimitives:vertexStart:vertexCount:instanceCount:baseInstance:"), cpuDraws);
    ASSERT_EQ(pass->CountCalls("drawPrimitives:indirectBuffer:indirectBufferOffset:"), 2);
    const mtl::RecordedCall* indexed = pass->LastCall(
        "drawIndexedPrimitives:indexType:indexBuffer:indexBufferOffset:indirectBuffer:indirectBufferOffset:");
    ASSERT_NE(indexed, nullptr);
    // The first object is the index buffer and the second the one with the arguments.
    EXPECT_EQ(indexed->objects[1], storage);
    EXPECT_EQ(indexed->ints[3], SInt64(dataStart + 12));
    const mtl::RecordedCall* points = pass->LastCall("drawPrimitives:indirectBuffer:indirectBufferOffset:");
    EXPECT_EQ(points->ints[0], SInt64(mtl::PrimitiveTypePoint));
    EXPECT_EQ(points->ints[1], SInt64(dataStart));

    // A record that does not fit behind the offset draws nothing.
    LogCapture log;
    // Here 20 + 16 = 36 passes the 32 bytes of data, so the count stays at 2 and one error is
    // logged.
    device->DrawBuffersIndirect(nullptr, &stream, 1, declaration, 1, kPrimitiveTriangles, args, 20);
    EXPECT_EQ(LastPass()->CountCalls("drawPrimitives:indirectBuffer:indirectBufferOffset:"), 2);
    EXPECT_EQ(log.CountMessages("lie outside their buffer", kLogTypeError), 1);

    GetGraphicsCaps().supportsComputeShaders = 1;
    // The program's data is the kernel text followed directly by three UInt32 values, the
    // threadgroup size in x, y and z.
    const std::string kernel = "kernel void computeMain();";
    std::vector<UInt8> blob(kernel.begin(), kernel.end());
    const UInt32 threads[3] = {8, 8, 1};
    blob.insert(blob.end(), reinterpret_cast<const UInt8*>(threads), reinterpret_cast<const UInt8*>(threads) + 12);
    ComputeProgram* program = device->CreateComputeProgram(blob.data(), blob.size());
    ASSERT_NE(program, nullptr);
    device->DispatchComputeProgramIndirect(program, args, 4);
    // The dispatch needs a compute encoder, so the newest encoder is no longer the render pass;
    // the cast gives null if it were.
    auto* compute = dynamic_cast<mtl::ComputeCommandEncoder*>(device->CurrentCommandBuffer()->encoders().back());
    ASSERT_NE(compute, nullptr);
    EXPECT_EQ(compute->CountCalls("dispatchThreadgroups:threadsPerThreadgroup:"), 0);
    const mtl::RecordedCall* dispatch =
        compute->LastCall("dispatchThreadgroupsWithIndirectBuffer:indirectBufferOffset:threadsPerThreadgroup:");
    ASSERT_NE(dispatch, nullptr);
    EXPECT_EQ(dispatch->objects[0], storage);
    EXPECT_EQ(dispatch->ints[0], SInt64(dataStart + 4));
    // The threadgroup size still comes from the program's data; the buffer supplies just the
    // number of groups.
    EXPECT_EQ(dispatch->ints[1], 8);
    device->DestroyComputeProgram(program);
    device->DestroyComputeBuffer(args);
}

// The product of the three sizes counts, not one of them alone: 32 * 32 * 2 = 2048 is refused with
// an error and no program, while 8 * 8 * 8 = 512 is accepted and can be dispatched.
TEST_F(Draws, ComputeKernelsAboveTheThreadgroupLimitAreRefused)
{
    GetGraphicsCaps().supportsComputeShaders = 1;
    struct Case
    {
        UInt32 x, y, z;
        bool made;
    };
    for (const Case c : {Case{32, 32, 2, false}, Case{8, 8, 8, true}})
    {
        std::string blob = "kernel void computeMain();";
        const UInt32 threads[3] = {c.x, c.y, c.z};
        blob.append(reinterpret_cast<const char*>(threads), 12);
        LogCapture log;
        ComputeProgram* program =
            device->CreateComputeProgram(reinterpret_cast<const UInt8*>(blob.data()), blob.size());
        EXPECT_EQ(program != nullptr, c.made);
        // Ties the message to the refusal in both directions: it must appear for the refused
        // kernel and be absent for the accepted one.
        EXPECT_EQ(log.ConsoleText().find("Metal: Compute shader has 2048 threads") != std::string::npos, !c.made);
        if (program != nullptr)
        {
            device->SetComputeProgram(program);
            device->DispatchComputeProgram(program, 2, 3, 4);
            mtl::CommandBuffer* commands = device->CurrentCommandBuffer();
            ASSERT_NE(commands, nullptr);
            auto* compute = dynamic_cast<mtl::ComputeCommandEncoder*>(commands->encoders().back());
            ASSERT_NE(compute, nullptr);
            EXPECT_EQ(compute->CountCalls("dispatchThreadgroups:threadsPerThreadgroup:"), 1);
            // The pipeline was described with the kernel's entry point.
            const mtl::RecordedCall* set = compute->LastCall("setComputePipelineState:");
            ASSERT_NE(set, nullptr);
            auto* pipeline = static_cast<mtl::ComputePipelineState*>(set->objects.at(0));
            ASSERT_NE(pipeline, nullptr);
            ASSERT_NE(pipeline->function(), nullptr);
            EXPECT_EQ(pipeline->function()->name(), "computeMain");
            device->DestroyComputeProgram(program);
        }
    }
}

// A texture id without a native texture must still leave something bound at its index, since the
// kernel will read from there.
TEST_F(Draws, AKernelTextureWithoutAMetalTextureReadsThePlaceholder)
{
    GetGraphicsCaps().supportsComputeShaders = 1;
    std::string blob = "kernel void computeMain();";
    const UInt32 threads[3] = {8, 1, 1};
    blob.append(reinterpret_cast<const char*>(threads), 12);
    ComputeProgram* program = device->CreateComputeProgram(reinterpret_cast<const UInt8*>(blob.data()), blob.size());
    ASSERT_NE(program, nullptr);
    device->SetComputeProgram(program);
    std::vector<UInt8> pixels(4 * 4 * 4, 9);
    const TextureID known(1201), unknown(1202);
    device->UploadTexture2D(known, kTexDim2D, pixels.data(), int(pixels.size()), 4, 4, 4, 1, 0, 0, 0);
    // The known texture goes to index 0 and the unknown one to index 1, the positions looked up in
    // 'bound' below.
    const ComputeTextureBinding bindings[2] = {{known, 0, 2, 0}, {unknown, 1, 2, 0}};
    const ComputeTextureList textures{2, bindings};
    device->UpdateComputeResources(&textures, nullptr, nullptr, nullptr);
    auto* compute = dynamic_cast<mtl::ComputeCommandEncoder*>(device->CurrentCommandBuffer()->encoders().back());
    ASSERT_NE(compute, nullptr);
    // Filled from the recorded calls; an index that was never bound stays null, which the check on
    // bound[1] would catch.
    mtl::Texture* bound[2] = {};
    for (const mtl::RecordedCall& c : compute->calls())
        if (c.name == "setTexture:atIndex:" && c.ints[0] >= 0 && c.ints[0] < 2)
            bound[c.ints[0]] = static_cast<mtl::Texture*>(c.objects[0]);
    EXPECT_EQ(bound[0], GetMetalNativeTexture(known));
    ASSERT_NE(bound[1], nullptr);
    EXPECT_EQ(bound[1]->width(), 4u);
    EXPECT_EQ(bound[1]->pixelFormat(), 70u);
    device->DeleteTexture(known);
    device->DestroyComputeProgram(program);
}

// Follows one kernel from its constants and buffers through the dispatch to the read of its
// output, which has to wait for the GPU.
TEST_F(Draws, AKernelGetsItsConstantsAndBuffersAndItsOutputIsWaitedForBeforeACpuRead)
{
    GetGraphicsCaps().supportsComputeShaders = 1;
    std::string blob = "kernel void computeMain();";
    const UInt32 threads[3] = {8, 1, 1};
    blob.append(reinterpret_cast<const char*>(threads), 12);
    ComputeProgram* program = device->CreateComputeProgram(reinterpret_cast<const UInt8*>(blob.data()), blob.size());
    ASSERT_NE(program, nullptr);
    const ComputeBufferID in = 41, out = 42;
    device->CreateComputeBuffer(in, 4, 4, 0);
    device->CreateComputeBuffer(out, 4, 4, 0);
    device->SetComputeProgram(program);
    const float values[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    // The 32 bytes of values are split into two constant buffers of 16 bytes, at offsets 0 and 16.
    // The second has binding -1, meaning the kernel does not use it, so it must not be bound.
    const UInt32 sizes[2] = {16, 16};
    const UInt32 offsets[2] = {0, 16};
    const int bindings[2] = {0, -1};
    device->UpdateComputeConstantBuffers(2, nullptr, 3, sizeof(values), reinterpret_cast<const UInt8*>(values), sizes,
                                         offsets, bindings);
    // A buffer said to lie past the data is not read.
    const UInt32 badOffsets[1] = {64};
    const int badBindings[1] = {1};
    device->UpdateComputeConstantBuffers(1, nullptr, 1, sizeof(values), reinterpret_cast<const UInt8*>(values), sizes,
                                         badOffsets, badBindings);
    ComputeBufferBinding inBinding{2, in};
    ComputeBufferBinding outBinding{3, out};
    const ComputeBufferList ins{1, &inBinding};
    const ComputeBufferList outs{1, &outBinding};
    device->UpdateComputeResources(nullptr, nullptr, &ins, &outs);
    mtl::CommandBuffer* commands = device->CurrentCommandBuffer();
    ASSERT_NE(commands, nullptr);
    auto* compute = dynamic_cast<mtl::ComputeCommandEncoder*>(commands->encoders().back());
    ASSERT_NE(compute, nullptr);
    std::vector<std::int64_t> indices;
    const mtl::RecordedCall* constants = nullptr;
    for (const mtl::RecordedCall& c : compute->calls())
        if (c.name == "setBuffer:offset:atIndex:")
        {
            indices.push_back(c.ints[1]);
            if (c.ints[1] == 0)
                constants = &c;
        }
    // The constants at 0, then input and output at 2 and 3. An entry of -1 or 1 would mean that
    // one of the two skipped buffers was bound after all.
    EXPECT_EQ(indices, (std::vector<std::int64_t>{0, 2, 3}));
    ASSERT_NE(constants, nullptr);
    float first;
    // Reads from the recorded offset, because the constants may lie anywhere in a shared buffer; 1
    // is the first of the values.
    std::memcpy(&first,
                static_cast<UInt8*>(static_cast<mtl::Buffer*>(constants->objects[0])->contents()) + constants->ints[0],
                4);
    EXPECT_EQ(first, 1.0f);
    device->DispatchComputeProgram(program, 1, 1, 1);
    // Reading the output sends the recorded work first and waits for it.
    UInt32 result[4];
    device->GetComputeBufferData(out, result, sizeof(result));
    // The recorded work was sent off, so its command buffer can no longer be the current one.
    EXPECT_NE(device->CurrentCommandBuffer(), commands);
    device->DestroyComputeProgram(program);
    device->DestroyComputeBuffer(in);
    device->DestroyComputeBuffer(out);
}

// With no pass open there is no encoder to bind to, so the textures have to be remembered and
// bound when the draw opens one.
TEST_F(Draws, TexturesSetBeforeAPassOpensAreBoundByTheNextDraw)
{
    const UInt8 pixel[4] = {1, 2, 3, 4};
    device->UploadTexture2D(TextureID(990), kTexDim2D, pixel, 4, 1, 1, 4, 1, 0, 0, 0);
    GfxTextureParam t;
    t.textureUnit = 3;
    t.textureID = TextureID(990);
    t.samplerUnit = 3;
    // Stage 2 is the fragment stage, which is why the binding is looked for as a fragment texture.
    device->SetTextures(2, 1, &t);
    BindPrograms();
    DrawTriangle();
    mtl::RenderCommandEncoder* pass = LastPass();
    ASSERT_NE(pass, nullptr);
    const mtl::RecordedCall* bound = pass->LastCall("setFragmentTexture:atIndex:");
    ASSERT_NE(bound, nullptr);
    EXPECT_EQ(bound->objects[0], GetMetalNativeTexture(TextureID(990)));
    EXPECT_EQ(bound->ints[0], 3);
    // An id without a texture binds the placeholder instead.
    t.textureID = TextureID(991);
    // The pass is open now, so the new texture is bound at once, without another draw.
    device->SetTextures(2, 1, &t);
    bound = pass->LastCall("setFragmentTexture:atIndex:");
    ASSERT_NE(bound, nullptr);
    EXPECT_NE(bound->objects[0], nullptr);
    // Rules out the earlier binding: if the second call had recorded nothing, the last call would
    // still show the texture of id 990 and the null check alone would pass.
    EXPECT_NE(bound->objects[0], GetMetalNativeTexture(TextureID(990)));
    device->DeleteTexture(TextureID(990));
}

// Valid indices are 0 to 7. Index 8 is the first one refused; it must leave no target behind,
// while index 2 registers one until the targets are cleared.
TEST_F(Draws, ARandomWriteIndexPastSevenIsReportedAndChangesNothing)
{
    LogCapture log;
    device->SetRandomWriteTargetBuffer(8, 3);
    EXPECT_FALSE(device->HasRandomWriteTargets());
    EXPECT_EQ(log.CountMessages("Random write target index out of bounds", kLogTypeWarning), 1);
    device->SetRandomWriteTargetTexture(2, TextureID(5));
    EXPECT_TRUE(device->HasRandomWriteTargets());
    device->ClearRandomWriteTargets();
    EXPECT_FALSE(device->HasRandomWriteTargets());
}
} // namespace gfx_device_metal_tests
