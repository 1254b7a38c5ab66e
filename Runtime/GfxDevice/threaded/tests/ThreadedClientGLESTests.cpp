/*
 * Draws small frames through a GfxDeviceClient, with and without a render thread, and checks the
 * pixels read back. Three tests first draw the frame on the OpenGL ES device itself and keep the
 * result as the reference; MakeClient then gives that device to a client, and the same RenderFrame
 * must return equal bytes. The other tests compare with computed colours, or watch through globals
 * which thread a present or an upload sync arrives on. MakeClient clears the fixture's device
 * pointer, so direct drawing has to come first and a second round in one test needs another SetUp.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <thread>
#include <vector>

#include "Runtime/GfxDevice/GfxShellServices.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/opengles/BufferGLES.h"
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"
#include "Runtime/GfxDevice/opengles/tests/GLESDeviceTest.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"
#include "Runtime/Graphics/Image/ImageReference.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/core/threads/Thread.h"
#include "platform/gles/EAGLContext.h"
#include "tests/support/LogCapture.h"

namespace threaded_client_gles_tests
{
// A row is 32 * 4 = 128 bytes and an image 2048. The quad's left half is columns 0 to 15, so the
// last pixel of a row shows the clear colour.
const int kWidth = 32;
const int kHeight = 16;

// The fields lie at bytes 0, 4, 8 and 12, 16 bytes in all. RenderFrame repeats the 12 and the
// component counts by hand in its vertex layout, so a change here needs the same change there.
struct Vertex
{
    float x, y, z;
    UInt8 rgba[4];
};

// One source serves both stages, picked by VERTEX and FRAGMENT. The literals are joined without
// separators, so each directive needs its own \n. The quad's vertices are white, which makes the
// output equal to _Color.
const char* kProgram = "#version 300 es\n"
                       "#ifdef VERTEX\n"
                       "in highp vec4 _glesVertex;\nin lowp vec4 _glesColor;\nout lowp vec4 c;\n"
                       "void main() { gl_Position = _glesVertex; c = _glesColor; }\n"
                       "#endif\n"
                       "#ifdef FRAGMENT\n"
                       "in lowp vec4 c;\nout lowp vec4 o;\nuniform lowp vec4 _Color;\n"
                       "void main() { o = c * _Color; }\n"
                       "#endif\n";

// The one step that differs between a direct frame and a client frame; keeping the rest of
// RenderFrame shared is what makes the two results comparable.
typedef std::function<void(GfxDevice&, GpuProgram*, const ShaderPropertySheet&)> ShaderSetter;

// One frame: a render texture cleared to black, a quad over its left half
// drawn with a GLSL program and a sheet colour, the texture read back.
std::vector<UInt8> RenderFrame(GfxDevice& device, const ShaderSetter& setShaders)
{
    device.BeginFrame();
    GfxDepthState depth;
    depth.depthWrite = 0;
    depth.depthFunc = 8;
    device.SetDepthState(device.CreateDepthState(depth));
    GfxRasterState raster;
    raster.cullMode = 0;
    device.SetRasterState(device.CreateRasterState(raster));

    RenderSurfaceHandle color =
        device.CreateRenderColorSurface(device.CreateTextureID(), kWidth, kHeight, 1, 1, kTexDim2D, 0, 0);
    RenderSurfaceHandle depthRT = device.CreateRenderDepthSurface(TextureID(), kWidth, kHeight, 1, 1, kTexDim2D, 2, 0);
    GfxRenderTargetSetup setup;
    setup.color[0] = color;
    setup.depth = depthRT;
    setup.colorCount = 1;
    device.SetRenderTargets(setup);
    // The quad leaves the right half untouched, so this clear decides those pixels. Without it
    // they would be undefined and two frames could not be compared byte by byte.
    const float black[4] = {0, 0, 0, 1};
    device.Clear(1, black, 1.0f, 0);

    SubProgram record;
    GpuProgram* program = device.CreateGpuProgram(4, core::string(kProgram), &record);
    // An ASSERT macro returns without a value and does not compile in a function that returns
    // pixels, so EXPECT records the failure and the frame goes on.
    EXPECT_NE(program, nullptr);
    ShaderPropertySheet sheet;
    sheet.SetVector(FastPropertyName("_Color"), Vector4f(1.0f, 0.5f, 0.0f, 1.0f));
    setShaders(device, program, sheet);

    // In clip space x runs from -1 to 0 and y from -1 to 1, which is the left 16 of 32 columns at
    // full height. The indices below split it into two triangles that share the edge from corner 0
    // to corner 2.
    const Vertex v[4] = {{-1, -1, 0, {255, 255, 255, 255}},
                         {0, -1, 0, {255, 255, 255, 255}},
                         {0, 1, 0, {255, 255, 255, 255}},
                         {-1, 1, 0, {255, 255, 255, 255}}};
    const UInt16 idx[6] = {0, 1, 2, 0, 2, 3};
    GfxBufferDesc desc;
    desc.size = sizeof(v);
    desc.target = kGfxBufferKindVertex;
    desc.usage = kGfxBufferModeImmutable;
    GfxBuffer* vb = device.CreateBuffer(desc, v, 0);
    desc.size = sizeof(idx);
    desc.target = kGfxBufferKindIndex;
    GfxBuffer* ib = device.CreateBuffer(desc, idx, 0);
    // Channel 0 is the position, three floats from byte 0; OpenGL ES fills the missing w of the
    // vec4 input with 1. Channel 2 is the colour, four bytes from byte 12. The other channels stay
    // zeroed by the braces.
    VertexChannelsLayout layout{};
    layout.channels[0] = VertexChannelInfo{0, 0, 0, 3};
    layout.channels[2] = VertexChannelInfo{0, 12, 2, 4};
    GfxVertexStream stream;
    stream.buffer = vb;
    stream.stride = sizeof(Vertex);
    GfxDrawRange range;
    range.indexCount = 6;
    range.vertexCount = 4;
    range.instanceCount = 1;
    device.DrawBuffers(ib, &stream, 1, &range, 1, device.GetVertexDeclaration(layout), record.channelMask);

    // The fill value 205 matches neither the drawn 255 nor the black clear, so a readback that
    // writes nothing cannot pass for a rendered image. The image reference below points into this
    // vector, which is how the pixels reach the caller.
    std::vector<UInt8> pixels(size_t(kWidth) * kHeight * 4, 0xCD);
    ImageReference image(4, kWidth, kHeight, kWidth * 4, pixels.data());
    EXPECT_TRUE(device.ReadbackImage(image, 0, 0, kWidth, kHeight, 0, 0));
    device.EndFrame();

    // The back buffer becomes the target before the surfaces are destroyed, so that none of them
    // is still bound when it goes.
    GfxRenderTargetSetup backBuffer;
    backBuffer.color[0] = device.GetBackBufferColorSurface();
    backBuffer.depth = device.GetBackBufferDepthSurface();
    backBuffer.colorCount = 1;
    device.SetRenderTargets(backBuffer);
    device.DeleteBuffer(vb);
    device.DeleteBuffer(ib);
    device.DestroyRenderSurface(color);
    device.DestroyRenderSurface(depthRT);
    device.DestroyGpuProgram(program);
    return pixels;
}

// Packs the sheet's values into bytes laid out by the program's parameters, then passes program,
// parameters and bytes as three parallel arrays. Only slot 0 is used; the braces set the other
// five to null. The byte array is local, so it has to last until the device call returns.
void SetShadersDirect(GfxDevice& device, GpuProgram* program, const ShaderPropertySheet& sheet)
{
    const GpuProgramParameters& params = static_cast<GlslGpuProgramGLES*>(program)->GetParams();
    dynamic_array<UInt8> values(kMemTempAlloc);
    PrepareValues(params, &sheet, nullptr, values, nullptr);
    GpuProgram* programs[6] = {program};
    const GpuProgramParameters* ps[6] = {&params};
    const UInt8* prepared[6] = {values.data()};
    static_cast<GfxThreadableDevice&>(device).SetShadersThreadable(programs, ps, prepared);
}

// Passes the sheet itself instead of packed bytes, leaving the packing to the device behind the
// call. The static_cast is unchecked, so the program must be a GlslGpuProgramGLES even when a
// client created it.
void SetShadersThroughClient(GfxDevice& device, GpuProgram* program, const ShaderPropertySheet& sheet)
{
    GpuProgram* programs[6] = {program};
    const GpuProgramParameters* ps[6] = {&static_cast<GlslGpuProgramGLES*>(program)->GetParams()};
    device.SetShadersMainThread(programs, ps, &sheet);
}

class ThreadedClientGLES : public GLESDeviceTest
{
protected:
    void SetUp() override
    {
        FastPropertyName::InitializeNameTable();
        GLESDeviceTest::SetUp();
        // A fatal failure inside the base SetUp leaves only that function. Without this check the
        // next line would register a device that may not have been created.
        ASSERT_FALSE(HasFatalFailure());
        SetRealGfxDevice(device);
    }
    // The client takes over the device; its worker destroys it at the end.
    GfxDeviceClient* MakeClient(bool threaded)
    {
        // The wrapper is changed and let go before the client exists, because from then on the
        // device may be in use on another thread. Clearing device afterwards keeps a test from
        // drawing on it directly.
        wrapper->gl = realGL;
        wrapper = nullptr;
        GfxDeviceClient* client = CreateGfxDeviceClient(device, threaded);
        SetGfxDevice(client);
        device = nullptr;
        return client;
    }
};

TEST_F(ThreadedClientGLES, AFrameThroughTheRenderThreadGivesTheDirectPixels)
{
    // This has to run before MakeClient, which sets device to null. The checks below prove that
    // the reference holds a real image: 1.0 gives 255, 0.5 gives 127.5 and so 127 or 128, and
    // pixel 31 of the first row lies outside the quad and stays 0. Two blank frames would
    // otherwise count as equal.
    const std::vector<UInt8> direct = RenderFrame(*device, &SetShadersDirect);
    ASSERT_NEAR(direct[0], 255, 2);
    ASSERT_NEAR(direct[1], 128, 2);
    ASSERT_NEAR(direct[(kWidth - 1) * 4], 0, 2);
    GfxDeviceClient* client = MakeClient(true);
    const std::vector<UInt8> threaded = RenderFrame(*client, &SetShadersThroughClient);
    EXPECT_TRUE(threaded == direct);
    // The client still works after handing the context back and forth.
    client->AcquireThreadOwnership();
    client->ReleaseThreadOwnership();
    EXPECT_TRUE(RenderFrame(*client, &SetShadersThroughClient) == direct);
}

// A render thread the platform refuses would leave the stream unread and
// the first wait without end: the client runs the device on this thread.
TEST_F(ThreadedClientGLES, ARefusedRenderThreadRunsTheDeviceOnTheCallingThread)
{
    const std::vector<UInt8> direct = RenderFrame(*device, &SetShadersDirect);
    // The capture starts before the client is made, since the error is logged while the thread is
    // being started.
    LogCapture log;
    Thread::SetNextStartsFailForTests(1);
    GfxDeviceClient* client = MakeClient(true);
    // Resets the count, so that a failure not used up by MakeClient cannot hit a thread started
    // later.
    Thread::SetNextStartsFailForTests(0);
    ASSERT_FALSE(client->IsThreaded());
    EXPECT_EQ(1, log.CountMessages("Could not start the graphics device worker thread", kLogTypeError));
    EXPECT_TRUE(RenderFrame(*client, &SetShadersThroughClient) == direct);
    // With no worker there is no command stream to read, so a null read buffer shows that the
    // calls went straight to the device.
    EXPECT_EQ(client->GetMainStream().GetReadBuffer(), nullptr);
}

TEST_F(ThreadedClientGLES, WithoutARenderThreadTheCallsReachTheDeviceAtOnce)
{
    const std::vector<UInt8> direct = RenderFrame(*device, &SetShadersDirect);
    GfxDeviceClient* client = MakeClient(false);
    EXPECT_TRUE(RenderFrame(*client, &SetShadersThroughClient) == direct);
    EXPECT_EQ(client->GetMainStream().GetReadBuffer(), nullptr);
}
// RecordPresent stores the thread id first and increments this counter second. The id is a plain
// variable, but a reader that loads the new count first also sees the id, so both orders have to
// stay as they are.
std::atomic<int> gPresents{0};
std::thread::id gPresentThread;

void RecordPresent(const GfxDeviceStats&)
{
    gPresentThread = std::this_thread::get_id();
    ++gPresents;
}

// A multisampled target resolved and read back, then the frame presented:
// through the render thread the present reaches the shell there, without
// one on the calling thread.
TEST_F(ThreadedClientGLES, AResolveReadsBackItsPixelsAndThePresentReachesTheShellOnTheDevicesThread)
{
    ASSERT_TRUE(GetGraphicsCaps().supportsMultisample);
    for (bool threaded : {true, false})
    {
        SCOPED_TRACE(threaded);
        if (device == nullptr) // the first round's client and device are gone
        {
            SetUp();
            ASSERT_FALSE(HasFatalFailure());
        }
        GfxShellServices& shell = GetGfxShellServices();
        // The shell is held by reference and changed in place, so a copy is kept and put back once
        // the client has finished its work.
        const GfxShellServices saved = shell;
        shell.presentFrame = &RecordPresent;
        gPresents = 0;
        gPresentThread = std::thread::id();
        GfxDeviceClient* client = MakeClient(threaded);
        ASSERT_EQ(client->IsThreaded(), threaded);
        client->BeginFrame();
        RenderSurfaceHandle msaa =
            client->CreateRenderColorSurface(TextureID(), kWidth, kHeight, 4, 1, kTexDim2D, 0, 0);
        // The depth surface gets the same 4 as the colour surface, because OpenGL ES treats a
        // framebuffer with mixed sample counts as incomplete. The resolved pair uses 1 for both.
        RenderSurfaceHandle msaaDepth =
            client->CreateRenderDepthSurface(TextureID(), kWidth, kHeight, 4, 1, kTexDim2D, 2, 0);
        RenderSurfaceHandle resolved =
            client->CreateRenderColorSurface(client->CreateTextureID(), kWidth, kHeight, 1, 1, kTexDim2D, 0, 0);
        RenderSurfaceHandle depth =
            client->CreateRenderDepthSurface(TextureID(), kWidth, kHeight, 1, 1, kTexDim2D, 2, 0);
        GfxRenderTargetSetup setup;
        setup.color[0] = msaa;
        setup.depth = msaaDepth;
        setup.colorCount = 1;
        client->SetRenderTargets(setup);
        // As bytes this is 0, 0.6 * 255 = 153 and 0.2 * 255 = 51, the values the loop below
        // expects within 2; alpha must be exactly 255.
        const float green[4] = {0.0f, 0.6f, 0.2f, 1.0f};
        client->Clear(1, green, 1.0f, 0);
        client->ResolveColorSurface(msaa, resolved);
        setup.color[0] = resolved;
        setup.depth = depth;
        client->SetRenderTargets(setup);
        std::vector<UInt8> pixels(size_t(kWidth) * kHeight * 4, 0xCD);
        ImageReference image(4, kWidth, kHeight, kWidth * 4, pixels.data());
        EXPECT_TRUE(client->ReadbackImage(image, 0, 0, kWidth, kHeight, 0, 0));
        int wrong = 0;
        for (size_t i = 0; i < pixels.size(); i += 4)
            wrong += std::abs(pixels[i] - 0) > 2 || std::abs(pixels[i + 1] - 153) > 2 ||
                     std::abs(pixels[i + 2] - 51) > 2 || pixels[i + 3] != 255;
        EXPECT_EQ(wrong, 0) << int(pixels[0]) << "," << int(pixels[1]) << "," << int(pixels[2]);
        client->EndFrame();
        client->PresentFrame();
        // Through the render thread, PresentFrame may return before the shell is called. The count
        // can be checked only after this wait.
        client->FinishRendering();
        EXPECT_EQ(gPresents.load(), 1);
        EXPECT_EQ(gPresentThread == std::this_thread::get_id(), !threaded);

        GfxRenderTargetSetup backBuffer;
        backBuffer.color[0] = client->GetBackBufferColorSurface();
        backBuffer.depth = client->GetBackBufferDepthSurface();
        backBuffer.colorCount = 1;
        client->SetRenderTargets(backBuffer);
        for (RenderSurfaceHandle h : {msaa, msaaDepth, resolved, depth})
            client->DestroyRenderSurface(h);
        client->FinishRendering();
        shell = saved;
        // The round with a render thread comes first and is destroyed here, which lets the next
        // round's SetUp build a new device. Changing the order of the list means changing this
        // condition too.
        if (threaded)
            DestroyGfxDevice();
    }
}

std::atomic<int> gSyncedStopID{0};

TEST_F(ThreadedClientGLES, AnUploadSyncReachesTheRenderThreadWithoutALaterSubmit)
{
    GfxAsyncUploadHandlers handlers;
    // The address check accepts the sync only when it is given the real device, not the client.
    // The id 42 differs from the starting 0, which means not yet called.
    handlers.sync = [](GfxDevice& d, int stopID, void*, int, int)
    {
        if (&d == &GetRealGfxDevice())
            gSyncedStopID = stopID;
    };
    SetGfxAsyncUploadHandlers(handlers);
    gSyncedStopID = 0;
    GfxDeviceClient* client = MakeClient(true);
    client->SyncAsyncResourceUpload(42, nullptr, 1, 4);
    // Nothing else is written: the worker sees the command only if it was published.
    for (int i = 0; i < 1000 && gSyncedStopID.load() == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // The loop waits at most 1000 * 5 ms, about 5 seconds. FinishRendering is not used to wait, as
    // it could itself publish the command and hide what is being tested.
    EXPECT_EQ(42, gSyncedStopID.load());
    SetGfxAsyncUploadHandlers(GfxAsyncUploadHandlers());
}

// A triangle over the whole target from the vertex ids alone.
const char* kNullGeometryProgram = "#version 300 es\n"
                                   "#ifdef VERTEX\n"
                                   "void main() { gl_Position = vec4(float((gl_VertexID & 1) * 4 - 1),\n"
                                   "    float((gl_VertexID >> 1) * 4 - 1), 0.0, 1.0); }\n"
                                   "#endif\n"
                                   "#ifdef FRAGMENT\n"
                                   "out lowp vec4 o;\nuniform lowp vec4 _Color;\n"
                                   "void main() { o = _Color; }\n"
                                   "#endif\n";

// The same triangle coloured by integer uniforms, in 255ths.
const char* kIntegerUniformProgram = "#version 300 es\n"
                                     "#ifdef VERTEX\n"
                                     "void main() { gl_Position = vec4(float((gl_VertexID & 1) * 4 - 1),\n"
                                     "    float((gl_VertexID >> 1) * 4 - 1), 0.0, 1.0); }\n"
                                     "#endif\n"
                                     "#ifdef FRAGMENT\n"
                                     "out lowp vec4 o;\nuniform highp ivec2 _Steps;\nuniform highp int _Count;\n"
                                     "void main() { o = vec4(float(_Steps.x), float(_Steps.y), float(_Count), "
                                     "255.0) / 255.0; }\n"
                                     "#endif\n";

// Pixels of a colour surface, the surface made the target for the read.
std::vector<UInt8> ReadSurface(GfxDevice& device, RenderSurfaceHandle color, RenderSurfaceHandle depth, int w, int h)
{
    // The surface stays the current target after the read, so callers set their own target again
    // before the next clear or draw.
    GfxRenderTargetSetup setup;
    setup.color[0] = color;
    setup.depth = depth;
    setup.colorCount = 1;
    device.SetRenderTargets(setup);
    std::vector<UInt8> pixels(size_t(w) * h * 4, 0xCD);
    ImageReference image(4, w, h, w * 4, pixels.data());
    EXPECT_TRUE(device.ReadbackImage(image, 0, 0, w, h, 0, 0));
    return pixels;
}

// How many pixels differ from the colour by more than the rounding.
int WrongPixels(const std::vector<UInt8>& pixels, int r, int g, int b)
{
    // Bytes are promoted to int before the subtraction, so a difference may be negative: 150
    // against 153 gives 3 and counts. A pixel counts once however many channels differ, alpha is
    // ignored, and an empty vector gives 0.
    int wrong = 0;
    for (size_t i = 0; i + 3 < pixels.size(); i += 4)
        wrong += std::abs(pixels[i] - r) > 2 || std::abs(pixels[i + 1] - g) > 2 || std::abs(pixels[i + 2] - b) > 2;
    return wrong;
}

// Copies between textures and mips, the back buffer moved onto engine
// surfaces, draws without vertex buffers and the native names reach the
// OpenGL ES device through the client, with and without the render thread.
TEST_F(ThreadedClientGLES, CopiesMipsBackBuffersAndNullGeometryReachTheDeviceThroughTheClient)
{
    for (bool threaded : {true, false})
    {
        SCOPED_TRACE(threaded);
        if (device == nullptr)
        {
            SetUp();
            ASSERT_FALSE(HasFatalFailure());
        }
        GfxDeviceClient* client = MakeClient(threaded);
        GfxDevice& d = *client;
        LogCapture log;
        d.BeginFrame();
        GfxDepthState depthState;
        depthState.depthWrite = 0;
        depthState.depthFunc = 8;
        d.SetDepthState(d.CreateDepthState(depthState));
        GfxRasterState raster;
        raster.cullMode = 0;
        d.SetRasterState(d.CreateRasterState(raster));

        const TextureID source = d.CreateTextureID();
        const TextureID copy = d.CreateTextureID();
        const TextureID mipCopy = d.CreateTextureID();
        // 0x02: the colour texture has a mip chain.
        RenderSurfaceHandle a = d.CreateRenderColorSurface(source, 16, 16, 1, 1, kTexDim2D, 0, 0x02);
        RenderSurfaceHandle b = d.CreateRenderColorSurface(copy, 16, 16, 1, 1, kTexDim2D, 0, 0);
        // 8x8 is the size of mip 1 of a 16x16 texture, so that mip fits this surface exactly.
        RenderSurfaceHandle c = d.CreateRenderColorSurface(mipCopy, 8, 8, 1, 1, kTexDim2D, 0, 0);
        RenderSurfaceHandle depth16 = d.CreateRenderDepthSurface(TextureID(), 16, 16, 1, 1, kTexDim2D, 2, 0);
        RenderSurfaceHandle depth8 = d.CreateRenderDepthSurface(TextureID(), 8, 8, 1, 1, kTexDim2D, 2, 0);
        GfxRenderTargetSetup setup;
        setup.color[0] = a;
        setup.depth = depth16;
        setup.colorCount = 1;
        d.SetRenderTargets(setup);
        const float red[4] = {1, 0, 0, 1};
        d.Clear(1, red, 1.0f, 0);
        d.RenderTargetBarrier();
        d.GenerateRenderSurfaceMips(a);
        d.CopyTexture(source, copy);
        d.CopyTextureElement(source, 0, 1, 5, mipCopy, 0, 0, 1);
        d.Flush();
        EXPECT_EQ(0, WrongPixels(ReadSurface(d, b, depth16, 16, 16), 255, 0, 0));
        // Mip 1 holds the red only once the chain was generated.
        EXPECT_EQ(0, WrongPixels(ReadSurface(d, c, depth8, 8, 8), 255, 0, 0));

        // A target that makes its own mips (0x82) gets them when it is left.
        const TextureID autoID = d.CreateTextureID();
        RenderSurfaceHandle autoMips = d.CreateRenderColorSurface(autoID, 16, 16, 1, 1, kTexDim2D, 0, 0x82);
        setup.color[0] = autoMips;
        d.SetRenderTargets(setup);
        const float blue[4] = {0, 0, 1, 1};
        d.Clear(1, blue, 1.0f, 0);
        // Moving to another target is the event that should build the mips. The copy surface still
        // holds red from the earlier check, so blue there can only come from the new mip 1.
        setup.color[0] = b;
        d.SetRenderTargets(setup);
        d.Clear(1, red, 1.0f, 0);
        d.CopyTextureElement(autoID, 0, 1, 5, mipCopy, 0, 0, 1);
        EXPECT_EQ(0, WrongPixels(ReadSurface(d, c, depth8, 8, 8), 0, 0, 255));
        d.DestroyRenderSurface(autoMips);

        // Null geometry, indexed and not, coloured by the sheet.
        SubProgram record;
        GpuProgram* program = d.CreateGpuProgram(4, core::string(kNullGeometryProgram), &record);
        ASSERT_NE(program, nullptr);
        ShaderPropertySheet sheet;
        sheet.SetVector(FastPropertyName("_Color"), Vector4f(0.0f, 1.0f, 0.0f, 1.0f));
        SetShadersThroughClient(d, program, sheet);
        setup.color[0] = b;
        d.SetRenderTargets(setup);
        // Ids 0, 1 and 2 give the corners (-1, -1), (3, -1) and (-1, 3). That triangle contains
        // the whole clip square, so all 256 pixels must turn green.
        d.DrawNullGeometry(kPrimitiveTriangles, 3, 1);
        EXPECT_EQ(0, WrongPixels(ReadSurface(d, b, depth16, 16, 16), 0, 255, 0));
        const UInt16 indices[3] = {0, 1, 2};
        GfxBufferDesc desc;
        desc.size = sizeof(indices);
        desc.target = kGfxBufferKindIndex;
        desc.usage = kGfxBufferModeImmutable;
        GfxBuffer* ib = d.CreateBuffer(desc, indices, 0);
        sheet.SetVector(FastPropertyName("_Color"), Vector4f(0.0f, 0.0f, 1.0f, 1.0f));
        SetShadersThroughClient(d, program, sheet);
        // This surface still holds the red clear and the earlier draw was green, so blue proves
        // that both the indexed draw and the new sheet colour arrived.
        setup.color[0] = a;
        d.SetRenderTargets(setup);
        d.DrawIndexedNullGeometry(kPrimitiveTriangles, ib, 3, 1, 0);
        EXPECT_EQ(0, WrongPixels(ReadSurface(d, a, depth16, 16, 16), 0, 0, 255));

        // Integer uniforms take the sheet's values.
        SubProgram intRecord;
        GpuProgram* intProgram = d.CreateGpuProgram(4, core::string(kIntegerUniformProgram), &intRecord);
        ASSERT_NE(intProgram, nullptr);
        ShaderPropertySheet steps;
        // The sheet stores floats while the shader declares integers, so the values must be
        // converted: 51.0 has to arrive as 51, which the shader divides by 255 to give byte 51.
        // Raw float bits would be a huge integer and saturate to 255.
        steps.SetVector(FastPropertyName("_Steps"), Vector4f(51.0f, 102.0f, 0.0f, 0.0f));
        steps.SetFloat(FastPropertyName("_Count"), 204.0f);
        SetShadersThroughClient(d, intProgram, steps);
        setup.color[0] = b;
        d.SetRenderTargets(setup);
        d.DrawNullGeometry(kPrimitiveTriangles, 3, 1);
        EXPECT_EQ(0, WrongPixels(ReadSurface(d, b, depth16, 16, 16), 51, 102, 204));
        d.DestroyGpuProgram(intProgram);

        // The device's GL names, asked for from the main thread.
        EXPECT_NE(nullptr, d.GetNativeTexturePointer(source));
        EXPECT_NE(d.GetNativeTexturePointer(source), d.GetNativeTexturePointer(copy));
        EXPECT_NE(nullptr, d.GetNativeIndexBufferPointer(ib));

        // The back buffer becomes the engine's 8x8 surface: clearing it
        // clears that surface.
        d.SetBackBufferColorDepthSurface(c.object, depth8.object);
        GfxRenderTargetSetup backBuffer;
        backBuffer.color[0] = d.GetBackBufferColorSurface();
        backBuffer.depth = d.GetBackBufferDepthSurface();
        backBuffer.colorCount = 1;
        d.SetRenderTargets(backBuffer);
        // The width tells the surfaces apart: 8 is the new back buffer, 16 the target used before.
        EXPECT_EQ(8, d.GetCurrentTargetWidth());
        const float white[4] = {1, 1, 1, 1};
        d.Clear(1, white, 1.0f, 0);
        // Only depth and stencil contents are given up here; the white colour must survive for the
        // read that follows.
        d.InvalidateActiveDepthStencil(0);
        EXPECT_EQ(0, WrongPixels(ReadSurface(d, c, depth8, 8, 8), 255, 255, 255));
        d.EndFrame();
        // Errors raised on the render thread may come late, so the work is finished before the log
        // is counted.
        d.FinishRendering();
        EXPECT_EQ(0, log.CountMessages("", kLogTypeError)) << log.ConsoleText();

        d.DeleteBuffer(ib);
        d.DestroyGpuProgram(program);
        for (RenderSurfaceHandle* h : {&a, &b, &c, &depth16, &depth8})
            d.DestroyRenderSurface(*h);
        d.FinishRendering();
        if (threaded)
            DestroyGfxDevice();
    }
}
} // namespace threaded_client_gles_tests
