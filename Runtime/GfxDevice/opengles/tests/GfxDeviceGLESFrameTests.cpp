/*
 * Runs a real GLES device through whole frames on a small display and checks the outcome by
 * reading pixels back, querying GL state and counting the calls that reach the driver. The fixture
 * builds the device and display, hands out render surfaces and remembers them for tear-down, while
 * its helpers bind a target, clear it and read it. Where a test must see or alter a single GL
 * call, it swaps an entry of the wrapper's function table for a hook that works on file-level
 * globals. Those globals are shared, so a test saves the real pointer before it installs a hook,
 * resets the counter before the measured step and restores the table before it ends.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Runtime/GfxDevice/opengles/FramebufferStateGLES.h"
#include "Runtime/GfxDevice/opengles/RenderSurfaceGLES.h"
#include "Runtime/GfxDevice/opengles/TextureRecordGLES.h"
#include "Runtime/GfxDevice/opengles/tests/GLESDeviceTest.h"
#include "Runtime/Graphics/Image/ImageReference.h"
#include "Runtime/core/memory/MemorySystem.h"
#include "platform/gles/EAGLContext.h"
#include "tests/support/LogCapture.h"

// Kept apart from the other test files of its executable (jumbo units).
namespace gfx_device_gles_frame_tests
{
namespace
{
// The two sides differ, so a swap of width and height would show in the frame, viewport and
// screenshot checks.
const int kDisplayWidth = 64;
const int kDisplayHeight = 32;

// 8-bit value of a colour channel as the GPU stores it.
int ToByte(float c)
{
    // Adding 0.5 before the cast rounds to nearest, since the cast truncates: 0.5 gives 127.5 +
    // 0.5 = 128 and 0.25 gives 63.75 + 0.5, cut to 64. The input is taken to lie in 0 to 1;
    // nothing is clamped.
    return int(c * 255.0f + 0.5f);
}

// Holds a copy of the latest frame delivered to KeepFrame. The count tells a frame that never came
// (0) from one presented twice (2), which the pixels alone could not.
struct Frame
{
    std::vector<UInt8> pixels;
    int width = 0, height = 0, count = 0;
};
// Frame sink for the context. The user pointer is the one given to SetFrameSink and must point to
// a Frame that outlives the registration.
void KeepFrame(const std::uint8_t* rgba, int width, int height, void* user)
{
    Frame* frame = static_cast<Frame*>(user);
    // The bytes are copied, so the frame can be examined after the callback has returned. The
    // size_t cast comes first so that the whole product is computed in size_t; a 64x32 frame takes
    // 8192 bytes.
    frame->pixels.assign(rgba, rgba + size_t(width) * height * 4);
    frame->width = width;
    frame->height = height;
    ++frame->count;
}

int gBlitCalls = 0;
// Must be set before CountBlit goes into the table, as the hook calls through it without a null
// check. The same holds for the other saved pointers below.
decltype(GLFunctions::glBlitFramebuffer) gRealBlit = nullptr;
// Counts the call and then passes it on unchanged, so the blit still happens and the pixels can be
// checked along with the count.
void GL_APIENTRY CountBlit(GLint a, GLint b, GLint c, GLint d, GLint e, GLint f, GLint g, GLint h, GLbitfield mask,
                           GLenum filter)
{
    ++gBlitCalls;
    gRealBlit(a, b, c, d, e, f, g, h, mask, filter);
}
// Shared by the blend function and colour mask hooks, so a value of 0 after a state change proves
// that neither call was made.
int gStateCalls = 0;
decltype(GLFunctions::glBlendFuncSeparate) gRealBlendFunc = nullptr;
void GL_APIENTRY CountBlendFunc(GLenum a, GLenum b, GLenum c, GLenum d)
{
    ++gStateCalls;
    gRealBlendFunc(a, b, c, d);
}
decltype(GLFunctions::glColorMask) gRealColorMask = nullptr;
void GL_APIENTRY CountColorMask(GLboolean a, GLboolean b, GLboolean c, GLboolean d)
{
    ++gStateCalls;
    gRealColorMask(a, b, c, d);
}
decltype(GLFunctions::glDisable) gRealDisable = nullptr;
// Keeps each disabled capability in call order, duplicates included, so that a redundant second
// glDisable can be told from a single one.
std::vector<GLenum> gDisabled;
void GL_APIENTRY RecordDisable(GLenum cap)
{
    gDisabled.push_back(cap);
    gRealDisable(cap);
}
decltype(GLFunctions::glFrontFace) gRealFrontFace = nullptr;
// Last winding sent to GL. It starts at 0, which is neither GL_CW nor GL_CCW, so a missing call
// fails the comparison.
GLenum gFrontFace = 0;
void GL_APIENTRY RecordFrontFace(GLenum mode)
{
    gFrontFace = mode;
    gRealFrontFace(mode);
}
} // namespace

// The device on a 64x32 display, with render textures made through the
// engine's surface calls and pixels read back from the driver.
class GLESDeviceFrame : public GLESDeviceTest
{
protected:
    // Brings up the base fixture first, then gives the context's display its storage and tells the
    // device the same size. The two sizes have to agree, because viewport, read-back and presented
    // frame are all compared with the same constants.
    void SetUp() override
    {
        GLESDeviceTest::SetUp();
        // A fatal assertion inside the base SetUp returns from that function only. Without this
        // check the code below would go on with a device that may not exist.
        ASSERT_FALSE(HasFatalFailure());
        // The cast is unchecked and relies on the master context being an eagl::Context, as it is
        // on this platform layer.
        context = static_cast<eagl::Context*>(GetDefaultMasterContext());
        ASSERT_NE(context, nullptr);
        ASSERT_TRUE(context->RenderbufferStorage(kDisplayWidth, kDisplayHeight));
        device->SetBackBufferSize(kDisplayWidth, kDisplayHeight);
    }
    // GoogleTest runs this even when SetUp failed, hence the test for a null device. Surfaces go
    // first because destroying them needs the device, which the base fixture looks after.
    void TearDown() override
    {
        if (device)
            for (RenderSurfaceHandle& h : surfaces)
                device->DestroyRenderSurface(h);
        GLESDeviceTest::TearDown();
    }

    // Creates a colour surface and records it for TearDown. With texture false an invalid
    // TextureID is passed, which gives a surface backed by a renderbuffer, as the multisample test
    // checks. A test that destroys such a surface itself must also take it out of the list, or
    // TearDown would destroy it a second time.
    RenderSurfaceHandle ColorRT(int width, int height, int format = 0, int samples = 1, bool texture = true,
                                UInt32 flags = 0)
    {
        RenderSurfaceHandle h = device->CreateRenderColorSurface(texture ? device->CreateTextureID() : TextureID(),
                                                                 width, height, samples, 1, kTexDim2D, format, flags);
        surfaces.push_back(h);
        return h;
    }
    // Has no texture id either, so the depth surface lives in a renderbuffer; the naming test
    // finds its label there.
    RenderSurfaceHandle DepthRT(int width, int height)
    {
        RenderSurfaceHandle h =
            device->CreateRenderDepthSurface(TextureID(), width, height, 1, 1, kTexDim2D, 2 /* depth-stencil */, 0);
        surfaces.push_back(h);
        return h;
    }
    // Requests one colour target with an optional depth surface; the default handle means no
    // depth. The request can stay pending until something needs the target, so tests clear, read
    // or call BeforeDrawCall before they judge what the bind did.
    void SetTarget(RenderSurfaceHandle color, RenderSurfaceHandle depth = RenderSurfaceHandle(), int mip = 0)
    {
        GfxRenderTargetSetup setup;
        FramebufferStateGLES::InitRenderTargetSetup(setup, color.object, depth.object);
        // Set after the setup has been filled in from the two surfaces. For a level above 0 the
        // surface must have been made with mips, and the readable area halves per level: level 1
        // of a 16x16 target is 8x8.
        setup.mipLevel = mip;
        device->SetRenderTargets(setup);
    }
    void SetBackBuffer() { SetTarget(device->GetBackBufferColorSurface(), device->GetBackBufferDepthSurface()); }
    // With the default flags value of 1 the colour is cleared, which is what most callers read
    // back. Depth 1.0 and stencil 0 are passed along in any case and matter when the flags ask for
    // them.
    void ClearColor(float r, float g, float b, float a, int flags = 1)
    {
        const float color[4] = {r, g, b, a};
        device->Clear(flags, color, 1.0f, 0);
    }
    // The current target read back as RGBA32.
    std::vector<UInt8> Read(int width, int height)
    {
        // The 0xCD fill makes a pixel that the read-back skipped show up as 205 instead of passing
        // for black or transparent.
        std::vector<UInt8> pixels(size_t(width) * height * 4, 0xCD);
        // Rows are packed with no padding, so the pitch is width * 4 and ExpectAll can walk the
        // buffer in steps of four bytes.
        ImageReference image(4, width, height, width * 4, pixels.data());
        // This has to be EXPECT: a fatal ASSERT returns without a value and cannot be used in a
        // function that returns the pixels.
        EXPECT_TRUE(device->ReadbackImage(image, 0, 0, width, height, 0, 0));
        return pixels;
    }
    // Checks that an RGBA32 buffer holds a single colour. ASSERT leaves at the first wrong pixel,
    // so a bad image gives one message instead of thousands, but it leaves only this helper and
    // the calling test goes on. An empty buffer passes. The default tolerance of 1 allows for
    // rounding to 8 bits.
    static void ExpectAll(const std::vector<UInt8>& pixels, int r, int g, int b, int a, int tolerance = 1)
    {
        for (size_t i = 0; i < pixels.size(); i += 4)
        {
            // The message gives a pixel index, not a position: on the 64-wide display, pixel 70 is
            // column 6 of row 1.
            ASSERT_NEAR(pixels[i + 0], r, tolerance) << "pixel " << i / 4;
            ASSERT_NEAR(pixels[i + 1], g, tolerance) << "pixel " << i / 4;
            ASSERT_NEAR(pixels[i + 2], b, tolerance) << "pixel " << i / 4;
            ASSERT_NEAR(pixels[i + 3], a, tolerance) << "pixel " << i / 4;
        }
    }

    // Borrowed from the platform layer; the fixture does not free it.
    eagl::Context* context = nullptr;
    // Surfaces still to be destroyed by TearDown.
    std::vector<RenderSurfaceHandle> surfaces;
};

namespace
{
// A copy of the whole function table taken before the sparse hooks go in. The hooks forward
// through it; going through the wrapper's table instead would make them call themselves.
GLFunctions gSparseReal;
// Mip level of each tile upload that got as far as GL, in call order. A refused tile leaves no
// entry.
std::vector<int> gSubImageLevels;
// Answers 4 to whatever is asked, so tiles come out as 4x4 texels. It writes a single value and
// ignores the count argument.
void GL_APIENTRY TileOf4(GLenum, GLenum, GLenum, GLsizei, GLint* params)
{
    *params = 4;
}
// Swallows one parameter and forwards the rest. The driver has no sparse textures, so passing this
// one on could leave a GL error for the check at the end of the test.
void GL_APIENTRY SkipSparseFlag(GLenum target, GLenum name, GLint value)
{
    if (name != 0x91A6)
        gSparseReal.glTexParameteri(target, name, value);
}
// Answers one query itself with 1 and leaves the others to the driver.
void GL_APIENTRY OneSparseLevel(GLenum target, GLenum name, GLint* value)
{
    if (name == 0x91AA)
        *value = 1;
    else
        gSparseReal.glGetTexParameteriv(target, name, value);
}
void GL_APIENTRY RecordSubImage(GLenum target, GLint level, GLint x, GLint y, GLsizei w, GLsizei h, GLenum format,
                                GLenum type, const void* data)
{
    gSubImageLevels.push_back(level);
    gSparseReal.glTexSubImage2D(target, level, x, y, w, h, format, type, data);
}
} // namespace

// A driver with sparse textures (stood in here): tiles go only into the
// texture's own levels and inside them; a level past the last is refused
// instead of shifting the size by more than its bits.
TEST_F(GLESDeviceFrame, SparseTilesOutsideTheTexturesLevelsAreRefused)
{
    // The capabilities are global and outlive the test, so the changed field is saved here and put
    // back at the end.
    GraphicsCaps& caps = GetGraphicsCaps();
    const UInt8 saved = caps.supportsSparseTextures;
    caps.supportsSparseTextures = 1;
    // Has to come before the assignments below, or the copy would contain the hooks and both the
    // forwarding and the restoring would go wrong.
    gSparseReal = wrapper->gl;
    wrapper->gl.glGetInternalformativ = &TileOf4;
    wrapper->gl.glTexParameteri = &SkipSparseFlag;
    wrapper->gl.glGetTexParameteriv = &OneSparseLevel;
    wrapper->gl.glTexSubImage2D = &RecordSubImage;
    const TextureID sparse = device->CreateTextureID();
    // The texture is 16x16 with two levels: level 0 holds 4x4 tiles of 4 texels, and level 1, at
    // 8x8, holds 2x2 tiles.
    const GfxDevice::SparseTextureInfo info = device->CreateSparseTexture(sparse, 16, 16, kTexFormatRGBA32, 2, 0);
    EXPECT_EQ(info.tileWidth, 4);
    const std::vector<UInt8> tile(4 * 4 * 4, 7);
    // Cleared after the texture has been created, so that the list covers the tile uploads alone.
    gSubImageLevels.clear();
    // Positions count in tiles, not texels. Tile (0,0) of level 1 fits. Levels 2 and 40 do not
    // exist. Tile (4,0) of level 0 would start at texel 16 of 16, and tile (0,2) of level 1 at
    // texel 8 of 8. Tile (3,3) of level 0 covers texels 12 to 15 and is the last one that fits.
    // That leaves uploads to levels 1 and 0, in that order.
    const struct
    {
        int x, y, level;
    } tiles[] = {{0, 0, 1}, {0, 0, 2}, {0, 0, 40}, {4, 0, 0}, {0, 2, 1}, {3, 3, 0}};
    for (const auto& t : tiles)
        device->UploadSparseTextureTile(sparse, t.x, t.y, t.level, tile.data(), int(tile.size()), 4 * 4);
    EXPECT_EQ(gSubImageLevels, (std::vector<int>{1, 0}));
    device->DeleteTexture(sparse);
    wrapper->gl.glGetInternalformativ = gSparseReal.glGetInternalformativ;
    wrapper->gl.glTexParameteri = gSparseReal.glTexParameteri;
    wrapper->gl.glGetTexParameteriv = gSparseReal.glGetTexParameteriv;
    wrapper->gl.glTexSubImage2D = gSparseReal.glTexSubImage2D;
    caps.supportsSparseTextures = saved;
    // Also shows that the refused tiles left no GL error behind.
    EXPECT_TRUE(wrapper->CheckGLError(nullptr, __FILE__, __LINE__));
}

// Follows one back buffer frame from clear to presentation and compares three views of it: what
// the sink received, the screenshot and the image read-back.
TEST_F(GLESDeviceFrame, BackBufferFrameIsClearedAndPresented)
{
    Frame frame;
    context->SetFrameSink(&KeepFrame, &frame);
    device->BeginFrame();
    EXPECT_TRUE(device->IsInsideFrame());
    EXPECT_TRUE(device->IsCurrentTargetBackBuffer());
    ClearColor(0.2f, 0.4f, 0.6f, 1.0f, 7);
    device->EndFrame();
    device->PresentFrame();
    // The sink holds the address of a local variable, so it is removed before that variable goes
    // out of scope.
    context->SetFrameSink(nullptr, nullptr);
    EXPECT_FALSE(device->IsInsideFrame());

    // Fatal, because the size and pixel checks that follow mean nothing if no frame or more than
    // one was delivered.
    ASSERT_EQ(frame.count, 1);
    ASSERT_EQ(frame.width, kDisplayWidth);
    ASSERT_EQ(frame.height, kDisplayHeight);
    ExpectAll(frame.pixels, ToByte(0.2f), ToByte(0.4f), ToByte(0.6f), 255);

    // The same frame through the device's own read-backs.
    std::vector<UInt8> shot(size_t(kDisplayWidth) * kDisplayHeight * 4);
    ASSERT_TRUE(device->CaptureScreenshot(0, 0, kDisplayWidth, kDisplayHeight, shot.data()));
    // Compared byte for byte with no tolerance: both copies come from the same stored pixels, so
    // row order and channel order must match as well.
    EXPECT_EQ(shot, frame.pixels);
    ExpectAll(Read(kDisplayWidth, kDisplayHeight), ToByte(0.2f), ToByte(0.4f), ToByte(0.6f), 255);
    GLint viewport[4] = {};
    // Asked of the driver through the real table, so this is the state GL holds and not what the
    // wrapper remembers.
    realGL.glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], kDisplayWidth);
    EXPECT_EQ(viewport[3], kDisplayHeight);
    EXPECT_TRUE(wrapper->CheckGLError(nullptr, __FILE__, __LINE__));
}

// A depth-only target takes no colour writes; a blend state set after
// switching from it to a colour target, before the next draw binds that
// target, writes colour again.
TEST_F(GLESDeviceFrame, BlendStateSetAfterLeavingADepthOnlyTargetWritesColour)
{
    // The colour slot of a depth-only target is filled by a surface that carries the create-failed
    // flag and has no texture; that is what makes the device treat the target as having no colour.
    RenderSurfaceHandle placeholder = ColorRT(16, 8, 0, 1, false, kSurfaceCreateFailed);
    RenderSurfaceHandle shadow = DepthRT(16, 8);
    RenderSurfaceHandle rt = ColorRT(16, 8);
    RenderSurfaceHandle depth = DepthRT(16, 8);
    GfxBlendState opaque;
    for (GfxBlendTargetDesc& t : opaque.targets)
        t = GfxBlendTargetDesc{15, 1, 0, 1, 0, 0, 0, 0};
    const DeviceBlendState* state = device->CreateBlendState(opaque);
    device->BeginFrame();
    SetTarget(placeholder, shadow);
    // A clear needs its target bound, so the depth-only target is in effect by the time the blend
    // state is set.
    ClearColor(1.0f, 1.0f, 1.0f, 1.0f, 2);
    device->SetBlendState(state);
    // Starts as the opposite of the expected result, so a query that wrote nothing would fail the
    // check. The second query below starts from the zeros left by this one, which serves the same
    // purpose.
    GLboolean mask[4] = {1, 1, 1, 1};
    ::glGetBooleanv(GL_COLOR_WRITEMASK, mask);
    EXPECT_FALSE(mask[0] || mask[1] || mask[2] || mask[3]);

    SetTarget(rt, depth);
    // The same state object is set again on purpose. Under the depth-only target its colour writes
    // were held back, so a shortcut that skips an already requested state would leave colour
    // masked off here.
    device->SetBlendState(state);
    EXPECT_EQ(device->GetCurrentBlendState(), AsBlendStateGLES(state));
    ::glGetBooleanv(GL_COLOR_WRITEMASK, mask);
    EXPECT_TRUE(mask[0] && mask[1] && mask[2] && mask[3]);
    device->EndFrame();
}

// A target whose contents are not needed is cleared when the first draw binds
// it; that draw keeps the blend and depth states it was given.
TEST_F(GLESDeviceFrame, FirstDrawIntoADiscardedTargetKeepsItsStates)
{
    GfxBlendState alpha;
    for (GfxBlendTargetDesc& t : alpha.targets)
        t = GfxBlendTargetDesc{15, 5, 10, 1, 10, 0, 0, 0}; // src alpha, one minus src alpha
    const DeviceBlendState* blend = device->CreateBlendState(alpha);
    GfxDepthState readOnly;
    // glClear obeys the depth write mask, so clearing a discarded depth buffer under this state
    // means opening the mask for a moment. The checks below prove it is closed again afterwards.
    readOnly.depthWrite = 0;
    readOnly.depthFunc = 4;
    const DeviceDepthState* depth = device->CreateDepthState(readOnly);
    device->BeginFrame(); // the back buffer's contents are not needed
    device->SetBlendState(blend);
    device->SetDepthState(depth);
    // Does the preparation for a draw, including the bind and the clear of the discarded target,
    // without needing a program or geometry.
    device->BeforeDrawCall();
    // The device's record and the driver's state are checked separately: if the clear changed GL
    // but not the record, later state changes would be wrongly filtered out.
    EXPECT_EQ(device->GetCurrentBlendState(), AsBlendStateGLES(blend));
    EXPECT_EQ(device->GetCurrentDepthState(), AsDepthStateGLES(depth));
    EXPECT_TRUE(::glIsEnabled(GL_BLEND));
    // Starts at GL_TRUE, the opposite of what is expected, so an unanswered query cannot pass.
    GLboolean depthMask = GL_TRUE;
    ::glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
    EXPECT_FALSE(depthMask);
    GLint source = 0;
    ::glGetIntegerv(GL_BLEND_SRC_RGB, &source);
    EXPECT_EQ(source, GL_SRC_ALPHA);
    device->EndFrame();
}

// Of two targets bound together only the one whose contents are not needed is
// pre-cleared; the other keeps what it holds.
TEST_F(GLESDeviceFrame, PreClearOfOneOfTwoTargetsKeepsTheOther)
{
    RenderSurfaceHandle first = ColorRT(8, 8);
    RenderSurfaceHandle second = ColorRT(8, 8);
    // Filled in by hand because SetTarget takes a single colour surface.
    GfxRenderTargetSetup both;
    both.color[0] = first;
    both.color[1] = second;
    both.colorCount = 2;
    device->BeginFrame();
    SetTarget(first);
    // Each target gets its own colour while bound alone, so that a later loss can be traced to the
    // right surface.
    ClearColor(0.0f, 1.0f, 0.0f, 1.0f);
    SetTarget(second);
    ClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    device->DiscardContents(first);
    device->SetRenderTargets(both);
    // A plain glClear covers all enabled draw buffers, so with both targets attached it would turn
    // the second one black too. The red read back below shows that the clear reached the first
    // target alone.
    device->BeforeDrawCall();
    SetTarget(second);
    ExpectAll(Read(8, 8), 255, 0, 0, 255);
    SetTarget(first);
    // The green is gone: the pre-clear leaves opaque black.
    ExpectAll(Read(8, 8), 0, 0, 0, 255);
    device->EndFrame();
}

// Asking again for the bound target with "contents not needed" binds nothing;
// a later bind of it that keeps its contents finds them.
TEST_F(GLESDeviceFrame, RepeatedTargetRequestLeavesNoLoadForALaterBind)
{
    RenderSurfaceHandle rt = ColorRT(8, 8);
    RenderSurfaceHandle other = ColorRT(8, 8);
    device->BeginFrame();
    SetTarget(rt);
    ClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    GfxRenderTargetSetup again;
    FramebufferStateGLES::InitRenderTargetSetup(again, rt.object, nullptr);
    // This load action would permit a clear if the request led to a bind. As the surface is
    // already the bound target, no bind takes place.
    again.colorLoadAction[0] = kSurfaceLoadDontCare;
    device->SetRenderTargets(again);
    // Moving to another target forces a true bind when rt is requested again.
    SetTarget(other);
    ClearColor(0.0f, 1.0f, 0.0f, 1.0f);
    // Had the earlier load action been kept for later, this bind would clear the surface and the
    // red would read back as black.
    SetTarget(rt);
    device->BeforeDrawCall();
    ExpectAll(Read(8, 8), 255, 0, 0, 255);
    device->EndFrame();
}

// Clears the display to black and then a corner of it to white, so a clear that ignored the
// scissor would whiten everything.
TEST_F(GLESDeviceFrame, ScissoredClearLeavesTheRestAlone)
{
    device->BeginFrame();
    ClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    device->SetScissorRect(GfxRect{0, 0, 8, 4});
    ClearColor(1.0f, 1.0f, 1.0f, 1.0f);
    // Turned off before the read-back and the end of the frame, so the rectangle does not carry
    // over into later work.
    device->DisableScissor();
    const std::vector<UInt8> pixels = Read(kDisplayWidth, kDisplayHeight);
    // Compares the red byte of each pixel. Pixel (7,3) lies at byte (3 * 64 + 7) * 4 = 796 and
    // must be 255, while (8,3) next to it must be 0. The rectangle's origin and the first row read
    // back are the same corner.
    for (int y = 0; y < kDisplayHeight; ++y)
        for (int x = 0; x < kDisplayWidth; ++x)
            ASSERT_EQ(pixels[(size_t(y) * kDisplayWidth + x) * 4], x < 8 && y < 4 ? 255 : 0) << x << "," << y;
    device->EndFrame();
}

// Takes one cleared render texture through several read-back formats, then through requests that
// have to be refused.
TEST_F(GLESDeviceFrame, RenderTextureIsClearedAndReadBackInSeveralFormats)
{
    RenderSurfaceHandle rt = ColorRT(16, 8);
    RenderSurfaceHandle depth = DepthRT(16, 8);
    ASSERT_EQ(rt.object->flags & kSurfaceCreateFailed, 0u);
    ASSERT_NE(device->GetGLTexture(rt.object->textureID), 0u);
    // Names reach the texture, or the renderbuffer of a surface without one.
    device->SetRenderSurfaceName(rt, "color target");
    device->SetRenderSurfaceName(depth, "depth target");
    char label[32] = {};
    int length = 0;
    wrapper->GetObjectLabel(7, device->GetGLTexture(rt.object->textureID), sizeof(label), &length, label);
    EXPECT_STREQ(label, "color target");
    wrapper->GetObjectLabel(8, AsSurfaceGLES(depth)->renderBuffer, sizeof(label), &length, label);
    EXPECT_STREQ(label, "depth target");
    device->BeginFrame();
    SetTarget(rt, depth);
    EXPECT_EQ(device->GetActiveRenderColorSurface(0).object, rt.object);
    EXPECT_FALSE(device->IsCurrentTargetBackBuffer());
    // The four channels get different values, so a swapped or dropped channel shows in each of the
    // formats below.
    ClearColor(1.0f, 0.5f, 0.25f, 0.75f, 7);
    ExpectAll(Read(16, 8), 255, ToByte(0.5f), ToByte(0.25f), ToByte(0.75f));

    // A narrower rectangle into RGB24 goes through the temporary buffer and
    // lands at the destination position only.
    std::vector<UInt8> rgb(size_t(10) * 4 * 3, 7);
    // Ten pixels of three bytes make a pitch of 30. The fill value 7 differs from the 255 and 64
    // that are read back, so it marks what must stay untouched.
    ImageReference image(3, 10, 4, 30, rgb.data());
    // Reads 4x2 pixels from (2,2) and writes them at (5,1), which covers columns 5 to 8 of rows 1
    // and 2.
    ASSERT_TRUE(device->ReadbackImage(image, 2, 2, 4, 2, 5, 1));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 10; ++x)
        {
            const UInt8* p = &rgb[(y * 10 + x) * 3];
            const bool inside = x >= 5 && x < 9 && y >= 1 && y < 3;
            EXPECT_EQ(p[0], inside ? 255 : 7) << x << "," << y;
            EXPECT_EQ(p[2], inside ? ToByte(0.25f) : 7) << x << "," << y;
        }
    // Alpha8 and ARGB32 come out of the same conversion.
    UInt8 alpha[4] = {};
    ImageReference alphaImage(1, 4, 1, 4, alpha);
    ASSERT_TRUE(device->ReadbackImage(alphaImage, 0, 0, 4, 1, 0, 0));
    // The last of the four pixels is checked, so the whole row must have been converted: 0.75
    // becomes 191.
    EXPECT_EQ(alpha[3], ToByte(0.75f));
    UInt8 argb[4] = {};
    ImageReference argbImage(5, 1, 1, 4, argb);
    ASSERT_TRUE(device->ReadbackImage(argbImage, 0, 0, 1, 1, 0, 0));
    // In ARGB32 alpha is the first byte, so 191 comes before the red value 255.
    EXPECT_EQ(argb[0], ToByte(0.75f));
    EXPECT_EQ(argb[1], 255);

    // Formats without a read-back and rectangles outside the image fail.
    UInt8 small[16] = {};
    ImageReference unsupported(10, 2, 2, 8, small);
    EXPECT_FALSE(device->ReadbackImage(unsupported, 0, 0, 2, 2, 0, 0));
    ImageReference tooSmall(4, 2, 2, 8, small);
    // A width of 2 placed at column 1 ends at column 3 of an image 2 wide.
    EXPECT_FALSE(device->ReadbackImage(tooSmall, 0, 0, 2, 2, 1, 0));
    device->EndFrame();
    // The refused requests must not leave a GL error either.
    EXPECT_TRUE(wrapper->CheckGLError(nullptr, __FILE__, __LINE__));
}

// Pins down when the framebuffer cache grows and when a target change is counted: a repeated
// request does neither, a forced one is counted, and another mip level does both.
TEST_F(GLESDeviceFrame, SameTargetReusesOneFramebufferAndAnotherMipMakesAnother)
{
    RenderSurfaceHandle rt = ColorRT(16, 16, 0, 1, true, kSurfaceHasMips);
    FramebufferStateGLES& fb = device->GetFramebufferState();
    SetTarget(rt);
    // Taken as a baseline instead of a fixed number, since other framebuffers may already be
    // cached.
    const size_t afterFirst = fb.GetCachedFramebufferCount();
    const UInt32 changes = device->GetFrameStats().Counter(GfxDeviceStats::kRenderTargetChanges);
    SetTarget(rt);
    EXPECT_EQ(fb.GetCachedFramebufferCount(), afterFirst);
    EXPECT_EQ(device->GetFrameStats().Counter(GfxDeviceStats::kRenderTargetChanges), changes);
    // "Apply now" counts as a change and binds at once.
    GfxRenderTargetSetup now;
    FramebufferStateGLES::InitRenderTargetSetup(now, rt.object, nullptr);
    now.flags = 0x10;
    device->SetRenderTargets(now);
    EXPECT_FALSE(fb.IsSetupPending());
    EXPECT_EQ(device->GetFrameStats().Counter(GfxDeviceStats::kRenderTargetChanges), changes + 1);
    SetTarget(rt, RenderSurfaceHandle(), 1);
    // Checked before the clear, so the framebuffer for level 1 is made when the target is
    // requested.
    EXPECT_EQ(fb.GetCachedFramebufferCount(), afterFirst + 1);
    EXPECT_EQ(device->GetFrameStats().Counter(GfxDeviceStats::kRenderTargetChanges), changes + 2);
    ClearColor(0.0f, 1.0f, 0.0f, 1.0f);
    // Level 1 of the 16x16 surface is 8x8, which is the size to read.
    ExpectAll(Read(8, 8), 0, 255, 0, 255);
    // The mip chain is regenerated before the next target is bound.
    SetBackBuffer();
    // The clear makes the back buffer the bound target, which is the point where outstanding mip
    // work has to be finished. The count must be 0 after it.
    ClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    EXPECT_EQ(device->GetPendingMipCount(), 0u);
    EXPECT_TRUE(wrapper->CheckGLError(nullptr, __FILE__, __LINE__));
}

// Covers both ways of grabbing, a copy from the back buffer and a draw from a render texture, and
// checks that the current target survives the second one.
TEST_F(GLESDeviceFrame, GrabCopiesTheBackBufferAndDrawsTextures)
{
    device->BeginFrame();
    ClearColor(0.0f, 0.0f, 1.0f, 1.0f);
    RenderSurfaceHandle fromBackBuffer = ColorRT(8, 8);
    device->GrabIntoRenderTexture(fromBackBuffer, RenderSurfaceHandle(), 4, 4, 8, 8);

    // A render texture as the source is drawn with the blit program.
    RenderSurfaceHandle source = ColorRT(8, 8);
    SetTarget(source);
    ClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    RenderSurfaceHandle fromTexture = ColorRT(4, 4);
    device->GrabIntoRenderTexture(fromTexture, RenderSurfaceHandle(), 2, 2, 4, 4);
    // The draw into the destination leaves the source target's viewport.
    GLint viewport[4] = {};
    realGL.glGetIntegerv(GL_VIEWPORT, viewport);
    // The destination is 4x4, so a viewport that was not put back would report 4 here.
    EXPECT_EQ(viewport[2], 8);
    EXPECT_EQ(viewport[3], 8);
    EXPECT_EQ(device->GetActiveRenderColorSurface(0).object, source.object);

    SetTarget(fromBackBuffer);
    ExpectAll(Read(8, 8), 0, 0, 255, 255);
    SetTarget(fromTexture);
    // The tolerance is 2 because these pixels went through a sampling draw and not a straight
    // copy.
    ExpectAll(Read(4, 4), 255, 0, 0, 255, 2);
    device->EndFrame();
    EXPECT_TRUE(wrapper->CheckGLError(nullptr, __FILE__, __LINE__));
}

// Resolves a four-sample renderbuffer at equal and at doubled size, counting the blits, and then
// checks the two warnings for surfaces that cannot be resolved.
TEST_F(GLESDeviceFrame, MultisampledSurfaceResolvesIntoTextures)
{
    ASSERT_TRUE(GetGraphicsCaps().supportsMultisample);
    // The counts below depend on this: with a scaled multisample blit at hand, the 32x32 case
    // would not need its extra step.
    ASSERT_FALSE(GetGraphicsCaps().gles.hasBlitScaled);
    RenderSurfaceHandle msaa = ColorRT(16, 16, 0, 4, false);
    ASSERT_NE(AsSurfaceGLES(msaa)->renderBuffer, 0u);
    EXPECT_EQ(msaa.object->samples, 4);
    SetTarget(msaa);
    ClearColor(0.0f, 0.6f, 0.2f, 1.0f);

    // Saved right before the hook is installed, since CountBlit forwards through this pointer.
    gRealBlit = wrapper->gl.glBlitFramebuffer;
    wrapper->gl.glBlitFramebuffer = &CountBlit;
    struct Case
    {
        int size;
        int blits;
    } cases[] = {{16, 1}, {32, 2}}; // a scaled resolve goes through a single-sample copy first
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.size);
        RenderSurfaceHandle destination = ColorRT(c.size, c.size);
        // Reset after the destination is created, so that setup work is not counted.
        gBlitCalls = 0;
        device->ResolveColorSurface(msaa, destination);
        EXPECT_EQ(gBlitCalls, c.blits);
        SetTarget(destination);
        ExpectAll(Read(c.size, c.size), 0, ToByte(0.6f), ToByte(0.2f), 255);
        // Returns to the multisampled target, so the next case starts from the same binding.
        SetTarget(msaa);
    }
    // Restored before the warning checks, which need no counting.
    wrapper->gl.glBlitFramebuffer = gRealBlit;

    // Capturing starts here, so the warnings counted are those of the two calls below. Each must
    // appear exactly once.
    LogCapture log;
    device->ResolveColorSurface(msaa, DepthRT(4, 4));
    EXPECT_EQ(log.CountMessages("RenderTexture: Resolving non-color surfaces.", kLogTypeWarning), 1);
    // A single-sample surface with a texture does not qualify as a resolve source and is reported
    // as a NULL buffer.
    RenderSurfaceHandle single = ColorRT(4, 4);
    device->ResolveColorSurface(single, ColorRT(4, 4));
    EXPECT_EQ(log.CountMessages("RenderTexture: Resolving NULL buffers.", kLogTypeWarning), 1);
    EXPECT_TRUE(wrapper->CheckGLError(nullptr, __FILE__, __LINE__));
}

// Copies a whole texture, then a region, and finally tries two copies that must be refused with an
// error.
TEST_F(GLESDeviceFrame, CopyTextureCopiesWithinAFormatGroupOnly)
{
    RenderSurfaceHandle a = ColorRT(8, 8);
    RenderSurfaceHandle b = ColorRT(8, 8);
    RenderSurfaceHandle half = ColorRT(8, 8, 2); // RGBA half: 8-byte blocks
    SetTarget(a);
    ClearColor(0.5f, 0.0f, 1.0f, 1.0f);
    SetTarget(b);
    ClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    device->CopyTexture(a.object->textureID, b.object->textureID);
    // The destination is still the target bound before the copy, so this also shows that copying
    // leaves the target binding alone.
    ExpectAll(Read(8, 8), ToByte(0.5f), 0, 255, 255);

    // One region into another place of the destination.
    SetTarget(a);
    // The source gets a new colour, so the region can be told from what the first copy left
    // behind.
    ClearColor(0.0f, 1.0f, 0.0f, 1.0f);
    // Takes 2x2 pixels from the origin of the source and puts them at (6,6), which fills the far
    // corner of the 8x8 destination.
    device->CopyTextureRegion(a.object->textureID, 0, 0, 1, 0, 0, 2, 2, b.object->textureID, 0, 0, 1, 6, 6);
    SetTarget(b);
    const std::vector<UInt8> pixels = Read(8, 8);
    // Pixel (7,7) is the last one, at byte offset 252. It must be green, while pixel (0,0) keeps
    // the 128 red of the first copy.
    EXPECT_EQ(pixels[(7 * 8 + 7) * 4 + 1], 255);
    EXPECT_EQ(pixels[(7 * 8 + 7) * 4 + 0], 0);
    EXPECT_EQ(pixels[0], ToByte(0.5f));

    LogCapture log;
    // The source has 4-byte texels and the destination 8-byte ones, so their blocks cannot be
    // copied one to one.
    device->CopyTexture(a.object->textureID, half.object->textureID);
    EXPECT_EQ(log.CountMessages("Graphics.CopyTexture can only copy between same texture format groups", kLogTypeError),
              1);
    // No texture was registered under this id, so the lookup of the source fails before GL is
    // involved.
    device->CopyTexture(TextureID(999999), b.object->textureID);
    EXPECT_EQ(log.CountMessages("could not find source GL texture object", kLogTypeError), 1);
    EXPECT_TRUE(wrapper->CheckGLError(nullptr, __FILE__, __LINE__));
}

TEST_F(GLESDeviceFrame, DestroyingTheActiveRenderTextureFallsBackToTheBackBuffer)
{
    device->BeginFrame();
    ClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    RenderSurfaceHandle rt = ColorRT(8, 8);
    // Kept aside because the surface object must not be touched once it has been destroyed.
    const TextureID id = rt.object->textureID;
    SetTarget(rt);
    ClearColor(1.0f, 1.0f, 1.0f, 1.0f);
    {
        LogCapture log;
        device->DestroyRenderSurface(rt);
        // The list held this one surface. Leaving it there would make TearDown destroy it again.
        surfaces.clear();
        EXPECT_EQ(log.CountMessages("RenderTexture warning: Destroying active render texture. Switching to main "
                                    "context.",
                                    kLogTypeError),
                  1);
    }
    EXPECT_EQ(device->GetGLTexture(id), 0u);
    EXPECT_TRUE(device->IsCurrentTargetBackBuffer());
    // No target is set in between: the clear and the read-back work on whatever the device fell
    // back to, which proves that the display is bound and not merely reported as current.
    ClearColor(0.0f, 1.0f, 1.0f, 1.0f);
    ExpectAll(Read(kDisplayWidth, kDisplayHeight), 0, 255, 255, 255);
    device->EndFrame();
    EXPECT_TRUE(wrapper->CheckGLError(nullptr, __FILE__, __LINE__));
}

// Two surface records share one GL texture under two ids. Releasing one record must end its own id
// while the texture lives on for the other.
TEST_F(GLESDeviceFrame, RetainedAliasKeepsTheTextureUntilTheLastRelease)
{
    RenderSurfaceHandle rt = ColorRT(4, 4);
    RenderSurfaceGLES* alias = static_cast<RenderSurfaceGLES*>(device->AllocRenderSurface(true));
    *alias = *static_cast<RenderSurfaceGLES*>(rt.object);
    // Assigned after the whole record was copied, or the alias would still carry the original's
    // id.
    alias->textureID = device->CreateTextureID();
    // Makes the alias another holder of the texture and lets its new id resolve to the same GL
    // name.
    device->RetainRenderSurfacePlatform(alias, rt.object->textureID);
    const UInt32 name = device->GetGLTexture(rt.object->textureID);
    EXPECT_EQ(device->GetGLTexture(alias->textureID), name);

    ReleaseRenderSurfaceGLES(*device, alias);
    EXPECT_EQ(device->GetGLTexture(alias->textureID), 0u);
    // The original surface still holds the texture, so GL must still know the name.
    EXPECT_TRUE(::glIsTexture(name));
    // Releasing ended the alias's hold on the texture; the record's own memory is returned
    // separately.
    device->DeallocRenderSurface(alias);
    device->DestroyRenderSurface(rt);
    surfaces.clear();
    // The last holder is gone, so now the texture itself must have been deleted.
    EXPECT_FALSE(::glIsTexture(name));
}

// Checks that equal descriptions give the same object, that repeated settings are filtered out,
// and that device-wide overrides for culling, depth bias and winding act on top of the state
// objects.
TEST_F(GLESDeviceFrame, StateObjectsAreSharedAndOnlyChangesReachGL)
{
    GfxBlendState additive;
    for (GfxBlendTargetDesc& t : additive.targets)
        t = GfxBlendTargetDesc{15, 1, 1, 1, 1, 0, 0, 0};
    const DeviceBlendState* a = device->CreateBlendState(additive);
    // Comparing pointers is enough, as an equal description returns the existing object.
    EXPECT_EQ(device->CreateBlendState(additive), a);
    GfxDepthState depth;
    EXPECT_EQ(device->CreateDepthState(depth), device->CreateDepthState(depth));

    gRealBlendFunc = wrapper->gl.glBlendFuncSeparate;
    gRealColorMask = wrapper->gl.glColorMask;
    wrapper->gl.glBlendFuncSeparate = &CountBlendFunc;
    wrapper->gl.glColorMask = &CountColorMask;
    gStateCalls = 0;
    device->SetBlendState(a);
    // Asks for more than zero and not an exact number, because how many calls one blend state
    // needs is not fixed here. What matters is that the repeat below makes none.
    EXPECT_GT(gStateCalls, 0);
    gStateCalls = 0;
    device->SetBlendState(a);
    EXPECT_EQ(gStateCalls, 0);
    wrapper->gl.glBlendFuncSeparate = gRealBlendFunc;
    wrapper->gl.glColorMask = gRealColorMask;

    // A first write mask of 0 means the device's no-colour-output state.
    GfxBlendState masked = additive;
    // Only the first target's mask is cleared and the others keep 15. The first one alone decides,
    // and the entire state is replaced.
    masked.targets[0].writeMask = 0;
    GfxBlendState none;
    for (GfxBlendTargetDesc& t : none.targets)
        t = GfxBlendTargetDesc{0, 1, 0, 1, 0, 0, 0, 0};
    device->SetBlendState(device->CreateBlendState(masked));
    // Creating the colourless description again yields the shared object, so its address can be
    // compared with the current state.
    EXPECT_EQ(device->GetCurrentBlendState(), AsBlendStateGLES(device->CreateBlendState(none)));
    GLboolean mask[4] = {1, 1, 1, 1};
    ::glGetBooleanv(GL_COLOR_WRITEMASK, mask);
    EXPECT_FALSE(mask[0] || mask[1] || mask[2] || mask[3]);

    // A forced cull mode wins over every raster state until it is lifted.
    GfxRasterState back;
    back.cullMode = 2;
    device->SetRasterState(device->CreateRasterState(back));
    // Forcing mode 0 switches culling off although the state just set asks for mode 2.
    device->SetForceCullMode(0);
    EXPECT_EQ(device->GetCurrentRasterState()->cullMode, 0);
    EXPECT_FALSE(realGL.glIsEnabled(GL_CULL_FACE));
    // A value of -1 lifts the override, and the mode of the state set earlier returns without that
    // state being set again.
    device->SetForceCullMode(-1);
    EXPECT_EQ(device->GetCurrentRasterState()->cullMode, 2);
    EXPECT_TRUE(realGL.glIsEnabled(GL_CULL_FACE));

    // A global depth bias reaches GL at once, and so does its end.
    device->SetGlobalDepthBias(1.0f, 2.0f);
    EXPECT_EQ(device->GetCurrentRasterState()->depthBias, 1);
    EXPECT_TRUE(realGL.glIsEnabled(GL_POLYGON_OFFSET_FILL));
    GLfloat factor = 0.0f, units = 0.0f;
    ::glGetFloatv(GL_POLYGON_OFFSET_FACTOR, &factor);
    ::glGetFloatv(GL_POLYGON_OFFSET_UNITS, &units);
    // The order differs between the two interfaces: the first argument of SetGlobalDepthBias (1)
    // arrives as the units and the second (2) as the factor.
    EXPECT_EQ(2.0f, factor);
    EXPECT_EQ(1.0f, units);
    device->SetGlobalDepthBias(0.0f, 0.0f);
    EXPECT_EQ(device->GetCurrentRasterState()->depthBias, 0);
    EXPECT_FALSE(realGL.glIsEnabled(GL_POLYGON_OFFSET_FILL));

    gRealFrontFace = wrapper->gl.glFrontFace;
    wrapper->gl.glFrontFace = &RecordFrontFace;
    // Negative scale and user backface mode each turn the winding round. The first gives
    // counter-clockwise, and both together cancel out to clockwise.
    device->SetNegativeScale(true);
    EXPECT_EQ(gFrontFace, GLenum(GL_CCW));
    device->SetUserBackfaceMode(true);
    EXPECT_EQ(gFrontFace, GLenum(GL_CW));
    wrapper->gl.glFrontFace = gRealFrontFace;

    // The scissor test must be on first, so that the first of the two disables below is a real
    // change.
    device->SetScissorRect(GfxRect{0, 0, 4, 4});
    gRealDisable = wrapper->gl.glDisable;
    wrapper->gl.glDisable = &RecordDisable;
    gDisabled.clear();
    device->DisableScissor();
    device->DisableScissor();
    wrapper->gl.glDisable = gRealDisable;
    // Counts the scissor entries only, since other capabilities may be disabled by the same calls.
    // The second request must not reach GL.
    EXPECT_EQ(std::count(gDisabled.begin(), gDisabled.end(), GLenum(GL_SCISSOR_TEST)), 1);

    // An unknown texture binds name 0.
    const UInt8 pixel[4] = {1, 2, 3, 4};
    const TextureID id = device->CreateTextureID();
    device->UploadTexture2D(id, kTexDim2D, pixel, 4, 1, 1, 4, 1, 0, 0, 0);
    GfxTextureParam params[2];
    params[0].textureUnit = 1;
    params[0].textureID = id;
    params[1].textureUnit = 2;
    params[1].textureID = TextureID(987654);
    device->SetTextures(0, 2, params);
    EXPECT_EQ(wrapper->GetUnitTexture(1), device->GetGLTexture(id));
    EXPECT_EQ(wrapper->GetUnitTexture(2), 0u);
    device->DeleteTexture(id);
    // Once the texture is deleted, its id no longer leads to a GL name.
    EXPECT_EQ(device->GetNativeTexturePointer(id), nullptr);
    EXPECT_TRUE(wrapper->CheckGLError(nullptr, __FILE__, __LINE__));
}

namespace
{
// Pixel (x, y) of one face, layer or slice of a texture, read through a
// framebuffer of its own.
std::vector<UInt8> ReadTexel(GLWrapperGLES& gl, UInt32 name, TextureDimension dim, int layer, int width, int height)
{
    // A framebuffer of its own leaves the attachments of the device's framebuffers untouched.
    PerContextName fb = gl.GenFramebuffer();
    // Slot 0 is the draw binding and slot 1 the read binding. Both are needed: attaching through
    // GL_FRAMEBUFFER goes to the draw binding, while glReadPixels takes its pixels from the read
    // binding.
    gl.BindFramebuffer(0, fb);
    gl.BindFramebuffer(1, fb);
    // The cube face targets are consecutive values starting at positive X, so adding the layer
    // selects the face: layer 5 is negative Z.
    if (dim == kTexDimCUBE)
        gl.gl.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_CUBE_MAP_POSITIVE_X + layer, name,
                                     0);
    else if (dim == kTexDim3D || dim == kTexDim2DArray)
        gl.gl.glFramebufferTextureLayer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, name, 0, layer);
    else
        gl.gl.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, name, 0);
    // The filler is 205, far above the largest value the upload test writes (10 * 5 + 4 = 54), so
    // a failed read cannot pass.
    std::vector<UInt8> pixels(size_t(width) * height * 4, 0xCD);
    gl.gl.glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    gl.DeleteFramebuffer(fb, PerContextName{0, gl.GetContext()});
    return pixels;
}
} // namespace

// A texture in sRGB colour space (1) is sampled with sRGB decoding; a linear
// one (0) is read as stored.
TEST_F(GLESDeviceFrame, SRGBTexturesAreSampledDecoded)
{
    if (!GetGraphicsCaps().gles.hasSRGBDecode)
        GTEST_SKIP() << "no sRGB decode control";
    const UInt8 pixel[4] = {128, 128, 128, 255};
    for (int colorSpace : {1, 0})
    {
        const TextureID id = device->CreateTextureID();
        device->UploadTexture2D(id, kTexDim2D, pixel, 4, 1, 1, 4, 1, 0, 0, colorSpace);
        device->SetTextureParams(id, kTexDim2D, kTexFilterBilinear, kTexWrapClamp, 1, 0.0f, false, colorSpace, 2);
        // The initial 0 matches neither expected token. The query goes to whatever is bound to the
        // 2D target of the active unit, so it relies on SetTextureParams having left this texture
        // bound there.
        GLint decode = 0;
        ::glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SRGB_DECODE_EXT, &decode);
        EXPECT_EQ(decode, colorSpace == 1 ? GL_DECODE_EXT : GL_SKIP_DECODE_EXT) << "colour space " << colorSpace;
        device->DeleteTexture(id);
    }
}

// Uploads small textures of each dimension with known bytes and reads each image back through a
// framebuffer, so a face, layer or slice in the wrong place shows up.
TEST_F(GLESDeviceFrame, UploadsFillEveryFaceLayerAndSliceWithConversions)
{
    // Two 2x2 RGBA32 images per face/layer/slice, pixel value = 10 * image + channel.
    struct Case
    {
        const char* name;
        TextureDimension dim;
        int images;
        int format;
    } cases[] = {{"2D", kTexDim2D, 1, 4},
                 {"2D ARGB32", kTexDim2D, 1, 5},
                 {"cube", kTexDimCUBE, 6, 4},
                 {"3D", kTexDim3D, 2, 4},
                 {"2D array", kTexDim2DArray, 3, 4}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // One 2x2 image of 4-byte texels takes 16 bytes, and the images follow each other without
        // gaps.
        std::vector<UInt8> data(size_t(c.images) * 16);
        // The first image holds 1 to 4 in its channels, the second 11 to 14, the sixth 51 to 54.
        // No value is 0 and no two images share one, so a missing or misplaced image cannot go
        // unnoticed.
        for (int image = 0; image < c.images; ++image)
            for (int p = 0; p < 4; ++p)
                for (int ch = 0; ch < 4; ++ch)
                    data[image * 16 + p * 4 + ch] = UInt8(10 * image + ch + 1);
        const TextureID id = device->CreateTextureID();
        switch (c.dim)
        {
        case kTexDimCUBE:
            // The cube call takes the size of one face, 16 bytes, besides the total, which lets it
            // tell whether six faces are present.
            device->UploadTextureCube(id, data.data(), int(data.size()), 16, 2, c.format, 1, 0, 0);
            break;
        case kTexDim3D:
            device->UploadTexture3D(id, data.data(), int(data.size()), 2, 2, c.images, c.format, 1, 0);
            break;
        case kTexDim2DArray:
            device->UploadTexture2DArray(id, data.data(), 16, 2, 2, c.images, c.format, 1, 0, 0);
            break;
        default:
            device->UploadTexture2D(id, kTexDim2D, data.data(), int(data.size()), 2, 2, c.format, 1, 0, 0, 0);
            break;
        }
        const UInt32 name = device->GetGLTexture(id);
        ASSERT_NE(name, 0u);
        for (int image = 0; image < c.images; ++image)
        {
            const std::vector<UInt8> texel = ReadTexel(*wrapper, name, c.dim, image, 2, 2);
            for (int ch = 0; ch < 4; ++ch)
            {
                // ARGB32 arrives as RGBA: the first byte is alpha.
                const int source = c.format == 5 ? (ch + 1) % 4 : ch;
                // For ARGB32 the expected red is source byte 1 and the expected alpha is byte 0,
                // so the first image reads back as 2, 3, 4, 1.
                EXPECT_EQ(texel[ch], 10 * image + source + 1) << "image " << image << " channel " << ch;
            }
        }
        device->DeleteTexture(id);
        EXPECT_TRUE(wrapper->CheckGLError(nullptr, __FILE__, __LINE__));
    }

    // Data shorter than six faces need is refused and leaves no texture.
    LogCapture log;
    const TextureID id = device->CreateTextureID();
    // Six faces of 16 bytes need 96 bytes; this buffer has 80.
    std::vector<UInt8> five(5 * 16, 1);
    device->UploadTextureCube(id, five.data(), int(five.size()), 16, 2, 4, 1, 0, 0);
    // The refusal must happen before anything is registered, so the id still resolves to 0.
    EXPECT_EQ(device->GetGLTexture(id), 0u);
    EXPECT_EQ(log.CountMessages("smaller than", kLogTypeError), 1);
}

// The device may look up and use a texture that was made elsewhere, but unregistering it must
// leave the GL object alive.
TEST_F(GLESDeviceFrame, OutsideTexturesAreRegisteredButNeverOwned)
{
    // Made through the wrapper and not the device, so the test itself has to delete it at the end.
    const UInt32 outside = wrapper->CreateTexture(GL_TEXTURE_2D, kGLFormatRGBA8, 1, 4, 4, 1);
    const TextureID id = device->CreateTextureID();
    device->RegisterNativeTexture(id, std::intptr_t(outside), kTexDim2D);
    EXPECT_EQ(device->GetNativeTexturePointer(id), reinterpret_cast<void*>(std::uintptr_t(outside)));
    // Drops the device's record only; the GL name stays valid, as the next line checks.
    device->UnregisterNativeTexture(id);
    EXPECT_TRUE(::glIsTexture(outside));
    device->DeleteTexture(id); // no longer registered: nothing happens
    EXPECT_TRUE(::glIsTexture(outside));

    // A shell surface over the same texture gets an id of its own.
    RenderSurfaceGLES* shell =
        SetupExternalSurfaceGLES(*device, nullptr, true, kTexDim2D, TextureID(), 0, kGLFormatRGBA8, 0, 4, 4, false);
    const TextureID shellId = RegisterExternalTextureGLES(*device, shell, outside);
    EXPECT_TRUE(shellId.IsValid());
    EXPECT_EQ(device->GetGLTexture(shellId), outside);
    // The size in the new record comes from the shell surface, which was set up as 4x4.
    EXPECT_EQ(FindTextureRecordGLES(shellId)->width, 4);
    device->UnregisterNativeTexture(shellId);
    // The shell is not released through the usual surface path, so its shared count is freed by
    // hand. It is reached through the shell and therefore has to go first.
    DeleteWithLabel(shell->sharedCount, kMemGfxDevice);
    device->DeallocRenderSurface(shell);
    // The test owns this texture and deletes it last, once no record refers to it. DeleteTexture
    // gets a modifiable copy because the original is const.
    UInt32 name = outside;
    wrapper->DeleteTexture(name);

    // Texture parameters outside the 2D..cube-array dimensions are ignored.
    const TextureID params = device->CreateTextureID();
    device->SetTextureParams(params, kTexDimBuffer, kTexFilterBilinear, kTexWrapClamp, 0, 0.0f, false, 0, 0);
    EXPECT_EQ(FindTextureRecordGLES(params), nullptr);
    // The same id with a supported dimension does create a texture, so the earlier refusal was due
    // to the dimension and not the id.
    device->SetTextureParams(params, kTexDim2D, kTexFilterBilinear, kTexWrapClamp, 0, 0.0f, false, 0, 0);
    EXPECT_NE(device->GetGLTexture(params), 0u);
    device->DeleteTexture(params);

    // This driver has no sparse textures: one-texel tiles, and tile uploads
    // change nothing.
    const TextureID sparse = device->CreateTextureID();
    const GfxDevice::SparseTextureInfo info = device->CreateSparseTexture(sparse, 256, 256, 4, 1, 0);
    EXPECT_EQ(info.tileWidth, 1);
    EXPECT_EQ(info.tileHeight, 1);
    const UInt8 tile[4] = {1, 2, 3, 4};
    // A single RGBA texel fits the reported tile size, yet the upload must pass without a GL
    // error.
    device->UploadSparseTextureTile(sparse, 0, 0, 0, tile, 4, 4);
    device->DeleteTexture(sparse);
    EXPECT_TRUE(wrapper->CheckGLError(nullptr, __FILE__, __LINE__));
}

namespace
{
// The float texels of level 0 of a 2D texture, read through a framebuffer.
std::vector<float> ReadFloatTexels(GLWrapperGLES& gl, UInt32 name, int width, int height)
{
    PerContextName fb = gl.GenFramebuffer();
    gl.BindFramebuffer(0, fb);
    gl.BindFramebuffer(1, fb);
    gl.gl.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, name, 0);
    // The expected channels lie between 0 and 1, so a value of -1 marks a texel that was not read.
    std::vector<float> texels(size_t(width) * height * 4, -1.0f);
    gl.gl.glReadPixels(0, 0, width, height, GL_RGBA, GL_FLOAT, texels.data());
    gl.DeleteFramebuffer(fb, PerContextName{0, gl.GetContext()});
    return texels;
}
} // namespace

TEST_F(GLESDeviceFrame, FloatARGBPixelsKeepTheirChannelOrderBothWays)
{
    // Four floats stored as a, r, g, b; the device has no such format and
    // uploads them as float RGBA.
    ASSERT_EQ(GetGraphicsCaps().supportsTextureFormat[6], 0);
    ASSERT_NE(GetGraphicsCaps().supportsTextureFormat[20], 0);
    std::vector<float> argb;
    for (int p = 0; p < 4; ++p)
        argb.insert(argb.end(), {1.0f, 0.25f, 0.5f, 0.75f});
    const TextureID id = device->CreateTextureID();
    device->UploadTexture2D(id, kTexDim2D, reinterpret_cast<const UInt8*>(argb.data()), int(argb.size() * 4), 2, 2, 6,
                            1, 0, 0, 0);
    // In a, r, g, b order this is alpha 0.125, red 1, green 0 and blue 0.5, unlike the other
    // pixels in every channel.
    const float corner[4] = {0.125f, 1.0f, 0.0f, 0.5f};
    // Replaces the single pixel at (1,1), which is index 3 of the 2x2 texture, using 16 bytes of
    // source data. The partial upload has to convert the channel order too.
    device->UploadTextureSubData2D(id, reinterpret_cast<const UInt8*>(corner), 16, 0, 1, 1, 1, 1, 6, 0);
    const UInt32 name = device->GetGLTexture(id);
    ASSERT_NE(name, 0u);
    const std::vector<float> texels = ReadFloatTexels(*wrapper, name, 2, 2);
    for (int p = 0; p < 4; ++p)
    {
        // The first three pixels were uploaded with equal values, so the first one serves as the
        // reference for them all.
        const float* expected = p == 3 ? corner : argb.data();
        for (int ch = 0; ch < 4; ++ch)
            EXPECT_FLOAT_EQ(texels[p * 4 + ch], expected[(ch + 1) % 4]) << "pixel " << p << " channel " << ch;
    }
    device->DeleteTexture(id);

    // Read back into such an image, the channels go back to a, r, g, b.
    device->BeginFrame();
    ClearColor(0.2f, 0.4f, 0.6f, 1.0f);
    std::vector<float> image(2 * 2 * 4, -1.0f);
    // A pixel of four floats takes 16 bytes, so the pitch of two pixels is 32.
    ImageReference reference(6, 2, 2, 2 * 16, reinterpret_cast<UInt8*>(image.data()));
    ASSERT_TRUE(device->ReadbackImage(reference, 0, 0, 2, 2, 0, 0));
    // Alpha comes first. The display stores 8 bits per channel, hence the tolerance of one step,
    // 1/255, below.
    const float back[4] = {1.0f, 0.2f, 0.4f, 0.6f};
    for (int p = 0; p < 4; ++p)
        for (int ch = 0; ch < 4; ++ch)
            EXPECT_NEAR(image[p * 4 + ch], back[ch], 1.0f / 255.0f) << "pixel " << p << " channel " << ch;
    device->EndFrame();
    EXPECT_TRUE(wrapper->CheckGLError(nullptr, __FILE__, __LINE__));
}

namespace
{
// Used by both the sample count hook and the resolve hook below, so a test that installs either
// one must set it first.
decltype(GLFunctions::glGetIntegerv) gRealGetIntegerv = nullptr;
// Lets the driver answer first and then replaces the sample count alone, so the device takes its
// single-sample display for a multisampled one.
void GL_APIENTRY MultisampledBackBuffer(GLenum name, GLint* value)
{
    gRealGetIntegerv(name, value);
    if (name == GL_SAMPLES)
        *value = 4;
}
decltype(GLFunctions::glTexStorage2D) gRealTexStorage2D = nullptr;
// Internal format of each texture storage allocation, in call order.
std::vector<GLenum> gStorageFormats;
void GL_APIENTRY RecordTexStorage2D(GLenum target, GLsizei levels, GLenum format, GLsizei width, GLsizei height)
{
    gStorageFormats.push_back(format);
    gRealTexStorage2D(target, levels, format, width, height);
}
// Framebuffer names seen at the time of the resolve call. They start at -1, which cannot be a
// name, so a hook that never ran is easy to tell.
struct ResolveBindings
{
    GLint read = -1, draw = -1;
    int calls = 0;
} gAppleResolve;
// Notes which framebuffers are bound for reading and drawing, then does the resolve with a blit
// between them. The rectangle is fixed at 16x16, so the surfaces used must have that size. It
// calls the saved blit directly and so does not add to gBlitCalls.
void GL_APIENTRY RecordAppleResolve()
{
    gRealGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &gAppleResolve.read);
    gRealGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &gAppleResolve.draw);
    ++gAppleResolve.calls;
    gRealBlit(0, 0, 16, 16, 0, 0, 16, 16, GL_COLOR_BUFFER_BIT, GL_NEAREST);
}
} // namespace

TEST_F(GLESDeviceFrame, BackBufferResolveCopyTakesTheDisplayFormat)
{
    // A multisampled display is read through a single-sample copy in the
    // display's own format and sRGB mode.
    struct Case
    {
        int backBufferFormat;
        bool sRGB;
        GLenum internalFormat;
    } cases[] = {{0, false, GL_RGBA8}, {0, true, GL_SRGB8_ALPHA8}, {4, false, GL_RGB565}};
    GraphicsCaps& caps = GetGraphicsCaps();
    ASSERT_TRUE(caps.supportsMultisample);
    // With automatic resolve the separate copy under test would not be needed.
    ASSERT_FALSE(caps.supportsMultisampleAutoResolve);
    const int savedFormat = caps.backBufferFormat;
    gRealGetIntegerv = realGL.glGetIntegerv;
    gRealTexStorage2D = realGL.glTexStorage2D;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.internalFormat);
        caps.backBufferFormat = c.backBufferFormat;
        device->BeginFrame();
        ClearColor(0.0f, 1.0f, 0.0f, 1.0f);
        // The framebuffer manager's own record of the display surface.
        RenderSurfaceBase* backBuffer = device->GetFramebufferState().GetBoundSetup().color[0].object;
        ASSERT_TRUE(backBuffer->backBuffer);
        // Sets or clears the sRGB bit and leaves the other flags as they are.
        backBuffer->flags = c.sRGB ? backBuffer->flags | kSurfaceSRGB : backBuffer->flags & ~UInt32(kSurfaceSRGB);
        // The hooks are in place just for the read-back, so the frame setup and the clear before
        // it still see the true sample count and add no recorded formats.
        wrapper->gl.glGetIntegerv = &MultisampledBackBuffer;
        wrapper->gl.glTexStorage2D = &RecordTexStorage2D;
        gStorageFormats.clear();
        std::vector<UInt8> pixels(4 * 4 * 4, 0xCD);
        ImageReference image(4, 4, 4, 16, pixels.data());
        EXPECT_TRUE(device->ReadbackImage(image, 0, 0, 4, 4, 0, 0));
        wrapper->gl.glGetIntegerv = realGL.glGetIntegerv;
        wrapper->gl.glTexStorage2D = realGL.glTexStorage2D;
        // Exactly one allocation is expected, the single-sample copy. The check is fatal because
        // the next line reads the first entry.
        ASSERT_EQ(gStorageFormats.size(), 1u);
        EXPECT_EQ(gStorageFormats[0], c.internalFormat);
        // Colours are compared for the plain RGBA8 case; the other two cases are about the storage
        // format.
        if (!c.sRGB && c.backBufferFormat == 0)
            ExpectAll(pixels, 0, 255, 0, 255);
        // The display's record outlives this case, so the bit must not stay set for the next one.
        backBuffer->flags &= ~UInt32(kSurfaceSRGB);
        device->EndFrame();
    }
    caps.backBufferFormat = savedFormat;
    EXPECT_TRUE(wrapper->CheckGLError(nullptr, __FILE__, __LINE__));
}

// On an ES 2.0 level device both the grab and the resolve have to use the driver's own resolve
// call, with the right framebuffers bound, and put the former bindings back.
TEST_F(GLESDeviceFrame, OpenGLES2ResolvesThroughTheDriversResolveCall)
{
    RenderSurfaceHandle msaa = ColorRT(16, 16, 0, 4, false);
    SetTarget(msaa);
    ClearColor(0.0f, 0.0f, 1.0f, 1.0f);
    RenderSurfaceHandle destination = ColorRT(16, 16);
    // Looked up before the level is lowered, to compare with the names the hook records.
    const PerContextName msaaFramebuffer = device->GetFramebufferState().FramebufferForSurface(AsSurfaceGLES(msaa));
    const PerContextName destinationFramebuffer =
        device->GetFramebufferState().FramebufferForSurface(AsSurfaceGLES(destination));

    GraphicsCaps& caps = GetGraphicsCaps();
    const int savedLevel = caps.gles.level;
    gRealGetIntegerv = realGL.glGetIntegerv;
    // The resolve hook blits through this pointer, so it must be set even though no blit is
    // expected through the table.
    gRealBlit = realGL.glBlitFramebuffer;
    wrapper->gl.glResolveMultisampleFramebufferAPPLE = &RecordAppleResolve;
    wrapper->gl.glBlitFramebuffer = &CountBlit;
    gBlitCalls = 0;
    gAppleResolve = ResolveBindings{};
    // Lowered only after the first two surfaces exist, so they are created at the device's real
    // level.
    caps.gles.level = kGLLevelES20;
    const PerContextName drawBefore = wrapper->GetFramebufferBinding(0);
    const PerContextName readBefore = wrapper->GetFramebufferBinding(1);
    // The multisampled surface is still the current target and therefore the source of the grab.
    device->GrabIntoRenderTexture(destination, RenderSurfaceHandle(), 0, 0, 16, 16);
    // The resolve slot takes the same call, reading the source's own framebuffer.
    RenderSurfaceHandle resolved = ColorRT(16, 16);
    // Copied out because the next resolve overwrites the same global. The call count is not reset
    // between them, hence 1 for the grab and 2 for the resolve.
    ResolveBindings grab = gAppleResolve;
    device->ResolveColorSurface(msaa, resolved);
    ResolveBindings slot = gAppleResolve;
    // Level and table are restored before the checks, so the read-backs further down run at the
    // normal level.
    caps.gles.level = savedLevel;
    wrapper->gl.glBlitFramebuffer = realGL.glBlitFramebuffer;
    wrapper->gl.glResolveMultisampleFramebufferAPPLE = realGL.glResolveMultisampleFramebufferAPPLE;

    EXPECT_EQ(grab.calls, 1);
    EXPECT_EQ(slot.calls, 2);
    // Neither path may fall back to a blit.
    EXPECT_EQ(gBlitCalls, 0);
    EXPECT_EQ(GLuint(grab.read), msaaFramebuffer.name);
    EXPECT_EQ(GLuint(grab.draw), destinationFramebuffer.name);
    EXPECT_EQ(GLuint(slot.read), msaaFramebuffer.name);
    EXPECT_EQ(GLuint(slot.draw), device->GetFramebufferState().FramebufferForSurface(AsSurfaceGLES(resolved)).name);
    // Both bindings must be what they were before the two operations, or the wrapper's next bind
    // would start from a wrong state.
    EXPECT_EQ(wrapper->GetFramebufferBinding(0).name, drawBefore.name);
    EXPECT_EQ(wrapper->GetFramebufferBinding(1).name, readBefore.name);
    for (RenderSurfaceHandle h : {destination, resolved})
    {
        SetTarget(h);
        ExpectAll(Read(16, 16), 0, 0, 255, 255);
    }
    EXPECT_TRUE(wrapper->CheckGLError(nullptr, __FILE__, __LINE__));
}

// A destination position so large that position plus size passes the largest
// int is refused, not written far outside the image.
TEST_F(GLESDeviceFrame, ReadbackRefusesDestinationsPastTheImage)
{
    std::vector<UInt8> pixels(8 * 8 * 4, 0xCD);
    ImageReference image(4, 8, 8, 8 * 4, pixels.data());
    device->BeginFrame();
    // INT_MAX - 4 plus a width of 8 does not fit in an int, so a check that adds the two first
    // could be fooled by a wrapped sum.
    EXPECT_FALSE(device->ReadbackImage(image, 0, 0, 8, 8, INT_MAX - 4, 0));
    EXPECT_FALSE(device->ReadbackImage(image, 0, 0, 8, 8, 0, INT_MAX - 4));
    // Misses by a single column: 1 + 8 = 9 in an image 8 wide.
    EXPECT_FALSE(device->ReadbackImage(image, 0, 0, 8, 8, 1, 0));
    // The same request at the origin fits exactly and must succeed, which shows that the
    // destination was the reason for the refusals.
    EXPECT_TRUE(device->ReadbackImage(image, 0, 0, 8, 8, 0, 0));
    device->EndFrame();
}

// Guards against writing the rows packed together when the image is wider than the area read.
TEST_F(GLESDeviceFrame, FloatReadbackIntoAPartOfAWiderImageKeepsThePitch)
{
    // Half-float and float RGBA render textures read into the middle of a
    // float RGBA image: every row lands at the image's pitch.
    for (int renderTextureFormat : {2, 11})
    {
        SCOPED_TRACE(renderTextureFormat);
        RenderSurfaceHandle target = ColorRT(2, 2, renderTextureFormat);
        SetTarget(target);
        // These values are exact in half and full float, so the results can be compared without a
        // tolerance for storage.
        ClearColor(0.25f, 0.5f, 0.75f, 1.0f);
        const int imageWidth = 4, imageHeight = 3;
        std::vector<float> image(size_t(imageWidth) * imageHeight * 4, -1.0f);
        // The pitch is 4 * 16 = 64 bytes. The first row lands at 64 + 16 = 80 and the second at
        // 144; with a packed pitch of 32 the second would land at 112, on the pixel at column 3 of
        // row 1.
        ImageReference reference(20, imageWidth, imageHeight, imageWidth * 16, reinterpret_cast<UInt8*>(image.data()));
        ASSERT_TRUE(device->ReadbackImage(reference, 0, 0, 2, 2, 1, 1));
        for (int y = 0; y < imageHeight; ++y)
            for (int x = 0; x < imageWidth; ++x)
            {
                // No upper bound is needed for y: the image has three rows, and the area read
                // fills rows 1 and 2.
                const bool inside = x >= 1 && x < 3 && y >= 1;
                const float expected[4] = {0.25f, 0.5f, 0.75f, 1.0f};
                for (int ch = 0; ch < 4; ++ch)
                    EXPECT_FLOAT_EQ(image[(size_t(y) * imageWidth + x) * 4 + ch], inside ? expected[ch] : -1.0f)
                        << "x " << x << " y " << y << " channel " << ch;
            }
    }
    EXPECT_TRUE(wrapper->CheckGLError(nullptr, __FILE__, __LINE__));
}
} // namespace gfx_device_gles_frame_tests
