/*
 * Tests how render target setups become GL framebuffer objects: how they are keyed and cached,
 * bound, cleared, blitted, invalidated and dropped. RequestSetup records a target, and Prepare or
 * a clear later binds it and applies viewport and scissor; the tests check the outcome with direct
 * GL queries and pixel reads. The first fixture runs its own state object on the device's wrapper
 * and registers textures under engine ids. A second one adds a render texture and back buffer
 * surfaces for the tests about switching between them. Some tests swap a GL entry or install a
 * hook to record calls.
 */
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include "Runtime/GfxDevice/opengles/FramebufferKeyGLES.h"
#include "Runtime/GfxDevice/opengles/FramebufferStateGLES.h"
#include "Runtime/GfxDevice/opengles/RenderSurfaceGLES.h"
#include "Runtime/GfxDevice/opengles/tests/GLESDeviceTest.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/log/LogRepeatBound.h"

namespace
{
const int kDepthStencilRow = 36; // depth 24 + stencil 8 on this driver

// Describes a plain single-sampled 2D colour surface; tests change fields from there. Texture id 0
// means no texture, as for renderbuffer and back buffer surfaces, and depth surfaces must clear
// colorSurface.
RenderSurfaceGLES MakeSurface(UInt32 textureId, int width, int height, int row)
{
    RenderSurfaceGLES s;
    s.textureID = TextureID(textureId);
    s.width = width;
    s.height = height;
    s.depth = 1;
    s.samples = 1;
    s.dim = kTexDim2D;
    s.format = row;
    s.colorSurface = 1;
    return s;
}
} // namespace

TEST(FramebufferKeyGLES, OrdersByAttachmentsAndLevel)
{
    // The two surfaces differ in nothing but their texture id, so the order of the keys has to
    // come from it.
    RenderSurfaceGLES a = MakeSurface(5, 4, 4, kGLFormatRGBA8);
    RenderSurfaceGLES b = MakeSurface(6, 4, 4, kGLFormatRGBA8);
    GfxRenderTargetSetup sa, sb;
    FramebufferStateGLES::InitRenderTargetSetup(sa, &a, nullptr);
    FramebufferStateGLES::InitRenderTargetSetup(sb, &b, nullptr);
    EXPECT_TRUE(MakeFramebufferKey(sa) == MakeFramebufferKey(sa));
    EXPECT_TRUE(MakeFramebufferKey(sa) < MakeFramebufferKey(sb));
    GfxRenderTargetSetup mip = sa;
    mip.mipLevel = 1;
    EXPECT_FALSE(MakeFramebufferKey(sa) == MakeFramebufferKey(mip));
    // Face -1 compares as the largest unsigned value.
    GfxRenderTargetSetup face = sa;
    face.cubemapFace = 0;
    EXPECT_TRUE(MakeFramebufferKey(face) < MakeFramebufferKey(sa));

    // A lone colour surface that failed creation is no attachment at all.
    a.flags = kSurfaceCreateFailed;
    // The setup points at the surface instead of copying it, so a flag set after
    // InitRenderTargetSetup still counts when the key is made.
    const FramebufferKeyGLES failed = MakeFramebufferKey(sa);
    EXPECT_EQ(failed.colorCount, 0u);
    EXPECT_FALSE(failed.UsesTexture(5));
    EXPECT_TRUE(MakeFramebufferKey(sb).UsesTexture(6));
}

class FramebufferStateGLESTest : public GLESDeviceTest
{
protected:
    void SetUp() override
    {
        GLESDeviceTest::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        state = new FramebufferStateGLES(*wrapper, nullptr);
    }
    void TearDown() override
    {
        // The state goes first, while the context and the textures its framebuffers refer to still
        // exist. The base teardown comes last because the loop needs both device and wrapper.
        delete state;
        for (auto& t : textures)
        {
            device->UnregisterNativeTexture(TextureID(t.first));
            wrapper->DeleteTexture(t.second);
        }
        GLESDeviceTest::TearDown();
    }
    // A GL texture registered under the engine id 'id'.
    UInt32 AddTexture(UInt32 id, int row, int mips, int size, UInt32 target = GL_TEXTURE_2D, int depth = 1)
    {
        const UInt32 name = wrapper->CreateTexture(target, row, mips, size, size, depth);
        // The id is registered as 2D whatever the GL target is; tests with cubes and arrays set
        // the dimension on the surface instead.
        device->RegisterNativeTexture(TextureID(id), std::intptr_t(name), kTexDim2D);
        textures.push_back({id, name});
        return name;
    }
    // Queries one attachment of fb and leaves fb bound for drawing, which some tests rely on for
    // the clear that follows. The value stays -1 if GL refuses the query.
    GLint AttachmentParam(const PerContextName& fb, GLenum attachment, GLenum pname)
    {
        wrapper->BindFramebuffer(0, fb);
        GLint value = -1;
        realGL.glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, attachment, pname, &value);
        return value;
    }
    void ClearColor(float r, float g, float b, float a)
    {
        const float color[4] = {r, g, b, a};
        wrapper->Clear(GL_COLOR_BUFFER_BIT, color, false, 1.0f, 0);
    }
    // Reads from what is bound for drawing.
    std::vector<UInt8> ReadPixels(int width, int height)
    {
        // glReadPixels takes its source from the read binding, so the draw framebuffer is bound
        // there first and stays bound.
        wrapper->BindFramebuffer(1, wrapper->GetFramebufferBinding(0));
        std::vector<UInt8> pixels(size_t(width) * height * 4, 0);
        realGL.glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }

    FramebufferStateGLES* state = nullptr;
    // Pairs of engine id and GL name, needed separately to unregister and to delete.
    std::vector<std::pair<UInt32, UInt32>> textures;
};

TEST_F(FramebufferStateGLESTest, RenderTextureIsClearedThroughItsFramebuffer)
{
    const UInt32 tex = AddTexture(101, kGLFormatRGBA8, 1, 16);
    RenderSurfaceGLES color = MakeSurface(101, 16, 16, kGLFormatRGBA8);
    GfxRenderTargetSetup setup;
    FramebufferStateGLES::InitRenderTargetSetup(setup, &color, nullptr);

    // The framebuffer object exists as soon as the setup is requested, but binding waits for
    // Prepare, so a request that is replaced before any draw costs no bind.
    state->RequestSetup(setup);
    const PerContextName fb = state->GetRequestedFramebuffer();
    ASSERT_NE(fb.name, 0u);
    EXPECT_TRUE(state->IsSetupPending());
    // Nothing is bound until the target is needed.
    EXPECT_FALSE(wrapper->GetFramebufferBinding(0) == fb);
    state->Prepare();
    EXPECT_FALSE(state->IsSetupPending());
    EXPECT_TRUE(wrapper->GetFramebufferBinding(0) == fb);
    EXPECT_TRUE(wrapper->CheckFramebufferStatus(fb, true));
    EXPECT_EQ(AttachmentParam(fb, GL_COLOR_ATTACHMENT0, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME), GLint(tex));

    // With no viewport asked for, Prepare takes the full size of the target. Entries 2 and 3 are
    // width and height.
    GLint viewport[4] = {};
    realGL.glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 16);
    EXPECT_EQ(viewport[3], 16);

    ClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    const std::vector<UInt8> pixels = ReadPixels(16, 16);
    for (size_t i = 0; i < pixels.size(); i += 4)
    {
        ASSERT_EQ(pixels[i + 0], 255) << i;
        ASSERT_EQ(pixels[i + 1], 0) << i;
        ASSERT_EQ(pixels[i + 2], 0) << i;
        ASSERT_EQ(pixels[i + 3], 255) << i;
    }
}

TEST_F(FramebufferStateGLESTest, SameSetupReusesOneObjectAndAnotherMipMakesAnother)
{
    const UInt32 tex = AddTexture(102, kGLFormatRGBA8, 3, 16);
    RenderSurfaceGLES color = MakeSurface(102, 16, 16, kGLFormatRGBA8);
    GfxRenderTargetSetup setup;
    FramebufferStateGLES::InitRenderTargetSetup(setup, &color, nullptr);

    const PerContextName first = state->GetFramebuffer(setup);
    const PerContextName again = state->GetFramebuffer(setup);
    EXPECT_TRUE(first == again);
    EXPECT_EQ(state->GetCachedFramebufferCount(), 1u);

    // The mip level is part of the cache key, so the same texture at level 1 needs a second
    // object.
    GfxRenderTargetSetup mip1 = setup;
    mip1.mipLevel = 1;
    const PerContextName second = state->GetFramebuffer(mip1);
    EXPECT_NE(second.name, first.name);
    EXPECT_EQ(state->GetCachedFramebufferCount(), 2u);
    EXPECT_EQ(AttachmentParam(second, GL_COLOR_ATTACHMENT0, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME), GLint(tex));
    EXPECT_EQ(AttachmentParam(second, GL_COLOR_ATTACHMENT0, GL_FRAMEBUFFER_ATTACHMENT_TEXTURE_LEVEL), 1);
    EXPECT_EQ(AttachmentParam(first, GL_COLOR_ATTACHMENT0, GL_FRAMEBUFFER_ATTACHMENT_TEXTURE_LEVEL), 0);

    // Level 1 cleared green, level 0 blue: each framebuffer reaches its own level.
    wrapper->BindFramebuffer(0, first);
    realGL.glViewport(0, 0, 16, 16);
    ClearColor(0.0f, 0.0f, 1.0f, 1.0f);
    // Both levels are cleared before either is read. If the two framebuffers shared a level, this
    // green would overwrite the blue and the last read would fail.
    wrapper->BindFramebuffer(0, second);
    ClearColor(0.0f, 1.0f, 0.0f, 1.0f);
    std::vector<UInt8> level1 = ReadPixels(8, 8);
    EXPECT_EQ(level1[0], 0);
    EXPECT_EQ(level1[1], 255);
    EXPECT_EQ(level1[2], 0);
    wrapper->BindFramebuffer(0, first);
    std::vector<UInt8> level0 = ReadPixels(16, 16);
    EXPECT_EQ(level0[1], 0);
    EXPECT_EQ(level0[2], 255);
}

TEST_F(FramebufferStateGLESTest, DepthStencilTextureIsAttachedAtBothPoints)
{
    const UInt32 depthTex = AddTexture(103, kDepthStencilRow, 1, 8);
    ASSERT_TRUE(wrapper->GetEnumTables().IsDepthStencilFormat(kDepthStencilRow));
    // A colour surface that failed creation is dropped from the setup, which leaves a framebuffer
    // with depth and stencil alone.
    RenderSurfaceGLES failedColor = MakeSurface(0, 8, 8, kGLFormatRGBA8);
    failedColor.flags = kSurfaceCreateFailed;
    RenderSurfaceGLES depth = MakeSurface(103, 8, 8, kDepthStencilRow);
    depth.colorSurface = 0;
    GfxRenderTargetSetup setup;
    FramebufferStateGLES::InitRenderTargetSetup(setup, &failedColor, &depth);

    const PerContextName fb = state->GetFramebuffer(setup);
    EXPECT_EQ(AttachmentParam(fb, GL_DEPTH_ATTACHMENT, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME), GLint(depthTex));
    EXPECT_EQ(AttachmentParam(fb, GL_STENCIL_ATTACHMENT, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME), GLint(depthTex));
    EXPECT_EQ(AttachmentParam(fb, GL_COLOR_ATTACHMENT0, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE), GL_NONE);
    wrapper->BindFramebuffer(0, fb);
    // With no colour attachment the draw buffer has to be switched off as well; a new framebuffer
    // object starts with it at colour attachment 0.
    GLint drawBuffer = -1;
    realGL.glGetIntegerv(GL_DRAW_BUFFER0, &drawBuffer);
    EXPECT_EQ(drawBuffer, GL_NONE);
    EXPECT_TRUE(wrapper->CheckFramebufferStatus(fb, true));
}

TEST_F(FramebufferStateGLESTest, RenderbufferSurfaceIsUsedWithoutTexture)
{
    // Not const: DeleteRenderbuffer overwrites the variable with the invalid name, and that is
    // what makes the second delete below harmless.
    UInt32 rb = wrapper->CreateRenderbuffer(1, kGLFormatRGBA8, 8, 8);
    ASSERT_NE(rb, 0u);
    RenderSurfaceGLES color = MakeSurface(0, 8, 8, kGLFormatRGBA8);
    color.renderBuffer = rb;
    const PerContextName fb = state->FramebufferForSurface(&color);
    EXPECT_EQ(AttachmentParam(fb, GL_COLOR_ATTACHMENT0, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE), GL_RENDERBUFFER);
    EXPECT_EQ(AttachmentParam(fb, GL_COLOR_ATTACHMENT0, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME), GLint(rb));
    realGL.glViewport(0, 0, 8, 8);
    // The attachment queries left fb bound for drawing, so this clear and the read after it act on
    // the renderbuffer.
    ClearColor(0.0f, 0.0f, 1.0f, 0.0f);
    const std::vector<UInt8> pixels = ReadPixels(8, 8);
    EXPECT_EQ(pixels[2], 255);
    EXPECT_EQ(pixels[3], 0);

    wrapper->DeleteRenderbuffer(rb);
    EXPECT_EQ(rb, UInt32(kGLInvalidName));
    wrapper->DeleteRenderbuffer(rb); // a second delete is ignored
    EXPECT_EQ(realGL.glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(FramebufferStateGLESTest, IncompleteFramebufferIsReportedAndBindingKept)
{
    // A new framebuffer with nothing attached is incomplete. The status check has to bind it to
    // ask GL, and must put the earlier binding back even when the answer is a failure.
    PerContextName empty = wrapper->GenFramebuffer();
    const PerContextName before = wrapper->GetFramebufferBinding(0);
    EXPECT_FALSE(wrapper->CheckFramebufferStatus(empty, true));
    EXPECT_TRUE(wrapper->GetFramebufferBinding(0) == before);
    wrapper->DeleteFramebuffer(empty, before);
}

TEST_F(FramebufferStateGLESTest, ViewportAndScissorFollowTheBoundTarget)
{
    AddTexture(104, kGLFormatRGBA8, 1, 32);
    // The surface says 32 by 24 although the texture is 32 by 32, so the scissor check below shows
    // that the size comes from the surface.
    RenderSurfaceGLES color = MakeSurface(104, 32, 24, kGLFormatRGBA8);
    GfxRenderTargetSetup setup;
    FramebufferStateGLES::InitRenderTargetSetup(setup, &color, nullptr);
    state->RequestSetup(setup);
    GfxRect small;
    small.x = 2;
    small.y = 3;
    small.width = 4;
    small.height = 5;
    // While pending, the rectangle waits for Prepare.
    state->SetViewport(small);
    GLint viewport[4] = {};
    realGL.glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_NE(viewport[2], 4);
    // Applies the stored viewport after binding. The scissor was not set, so it falls back to the
    // full target.
    state->Prepare();
    realGL.glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[0], 2);
    EXPECT_EQ(viewport[1], 3);
    EXPECT_EQ(viewport[2], 4);
    EXPECT_EQ(viewport[3], 5);
    GLint scissor[4] = {};
    realGL.glGetIntegerv(GL_SCISSOR_BOX, scissor);
    EXPECT_EQ(scissor[2], 32);
    EXPECT_EQ(scissor[3], 24);

    // Once bound, a new rectangle goes to GL at once.
    state->SetScissor(small);
    realGL.glGetIntegerv(GL_SCISSOR_BOX, scissor);
    EXPECT_EQ(scissor[0], 2);
    EXPECT_EQ(scissor[3], 5);
}

namespace
{
int gBlitCalls = 0;
PFNGLBLITFRAMEBUFFERPROC gRealBlit = nullptr;
void GL_APIENTRY CountingBlit(GLint a, GLint b, GLint c, GLint d, GLint e, GLint f, GLint g, GLint h, GLbitfield m,
                              GLenum filter)
{
    // Counts, then forwards through gRealBlit, which must be set before this function is
    // installed.
    ++gBlitCalls;
    gRealBlit(a, b, c, d, e, f, g, h, m, filter);
}
} // namespace

TEST_F(FramebufferStateGLESTest, BlitScalesIntoALargerTarget)
{
    AddTexture(105, kGLFormatRGBA8, 1, 8);
    AddTexture(106, kGLFormatRGBA8, 1, 16);
    RenderSurfaceGLES src = MakeSurface(105, 8, 8, kGLFormatRGBA8);
    RenderSurfaceGLES dst = MakeSurface(106, 16, 16, kGLFormatRGBA8);
    const PerContextName srcFb = state->FramebufferForSurface(&src);
    const PerContextName dstFb = state->FramebufferForSurface(&dst);
    wrapper->BindFramebuffer(0, srcFb);
    realGL.glViewport(0, 0, 16, 16);
    ClearColor(1.0f, 1.0f, 0.0f, 1.0f);
    wrapper->BindFramebuffer(0, dstFb);
    // The destination starts as zeros, so a blit that copied 8 by 8 without scaling would leave
    // most of it failing the check.
    ClearColor(0.0f, 0.0f, 0.0f, 0.0f);

    const PerContextName before = wrapper->GetFramebufferBinding(0);
    GfxRect from, to;
    from.width = from.height = 8;
    to.width = to.height = 16;
    // An empty temporary framebuffer is enough here, as a single-sampled source can be scaled in
    // one blit.
    wrapper->BlitFramebuffer(srcFb, 3, dstFb, PerContextName{}, from, to, 0);
    EXPECT_TRUE(wrapper->GetFramebufferBinding(0) == before);
    EXPECT_EQ(realGL.glGetError(), GLenum(GL_NO_ERROR));
    const std::vector<UInt8> pixels = ReadPixels(16, 16);
    for (size_t i = 0; i < pixels.size(); i += 4)
    {
        ASSERT_EQ(pixels[i + 0], 255) << i;
        ASSERT_EQ(pixels[i + 1], 255) << i;
        ASSERT_EQ(pixels[i + 2], 0) << i;
    }
}

TEST_F(FramebufferStateGLESTest, ScaledResolveGoesThroughTheTemporaryTarget)
{
    // OpenGL ES does not scale while resolving multisampled pixels. Without the driver's own
    // support the wrapper resolves 8 by 8 into the temporary at the same size, then scales that to
    // 16 by 16, hence two blits.
    if (GetGraphicsCaps().gles.hasBlitScaled)
        GTEST_SKIP() << "the driver scales multisampled sources itself";
    UInt32 msaa = wrapper->CreateRenderbuffer(4, kGLFormatRGBA8, 8, 8);
    RenderSurfaceGLES src = MakeSurface(0, 8, 8, kGLFormatRGBA8);
    src.renderBuffer = msaa;
    src.samples = 4;
    AddTexture(107, kGLFormatRGBA8, 1, 8);
    AddTexture(108, kGLFormatRGBA8, 1, 16);
    RenderSurfaceGLES temp = MakeSurface(107, 8, 8, kGLFormatRGBA8);
    RenderSurfaceGLES dst = MakeSurface(108, 16, 16, kGLFormatRGBA8);
    const PerContextName srcFb = state->FramebufferForSurface(&src);
    const PerContextName tempFb = state->FramebufferForSurface(&temp);
    const PerContextName dstFb = state->FramebufferForSurface(&dst);
    wrapper->BindFramebuffer(0, srcFb);
    GLint samples = 0;
    // The driver picks the real sample count. With a single sample there would be nothing to
    // resolve and the test would prove nothing.
    realGL.glGetIntegerv(GL_SAMPLES, &samples);
    ASSERT_GT(samples, 1);
    realGL.glViewport(0, 0, 16, 16);
    ClearColor(0.0f, 1.0f, 0.0f, 1.0f);

    gBlitCalls = 0;
    gRealBlit = realGL.glBlitFramebuffer;
    wrapper->gl.glBlitFramebuffer = CountingBlit;
    GfxRect from, to;
    from.width = from.height = 8;
    to.width = to.height = 16;
    wrapper->BlitFramebuffer(srcFb, 3, dstFb, tempFb, from, to, 0);
    // The driver's entry goes back at once, so the later calls are not counted.
    wrapper->gl.glBlitFramebuffer = realGL.glBlitFramebuffer;
    EXPECT_EQ(gBlitCalls, 2);
    EXPECT_EQ(realGL.glGetError(), GLenum(GL_NO_ERROR));

    wrapper->BindFramebuffer(0, dstFb);
    const std::vector<UInt8> pixels = ReadPixels(16, 16);
    EXPECT_EQ(pixels[0], 0);
    EXPECT_EQ(pixels[1], 255);
    // Green of the last pixel: 1024 - 3 = 1021 = 255 * 4 + 1. The far corner is reached only if
    // the blit scaled.
    EXPECT_EQ(pixels[pixels.size() - 3], 255);
    wrapper->DeleteRenderbuffer(msaa);
}

TEST_F(FramebufferStateGLESTest, FramebufferBitsOfARenderTexture)
{
    AddTexture(109, kGLFormatRGBA8, 1, 8);
    RenderSurfaceGLES color = MakeSurface(109, 8, 8, kGLFormatRGBA8);
    wrapper->BindFramebuffer(0, state->FramebufferForSurface(&color));
    // Left uninitialised, so the query has to write all ten entries, including the zeros for what
    // this target lacks.
    int bits[10];
    wrapper->QueryFramebufferBits(bits);
    const int expected[10] = {8, 8, 8, 8, 0, 0, 0, 0, 0, 0};
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(bits[i], expected[i]) << i;
}

namespace
{
std::string gConsole;
// Collects console lines in gConsole so that tests can search them; a line over 1023 characters is
// cut.
bool RecordConsole(int, const char* format, va_list args)
{
    char line[1024];
    std::vsnprintf(line, sizeof(line), format, args);
    gConsole += line;
    return false;
}

int gInvalidateCalls = 0;
std::vector<GLenum> gInvalidated;
// Stands in for the driver's function without forwarding, so no contents are lost. The list is
// replaced on each call and shows the last one alone, while the counter covers all of them.
void GL_APIENTRY RecordInvalidate(GLenum, GLsizei count, const GLenum* attachments)
{
    ++gInvalidateCalls;
    gInvalidated.assign(attachments, attachments + count);
}
} // namespace

// Adds a bindable render texture and a window framebuffer with its surfaces, for tests that switch
// between the two.
class FramebufferLifetimeGLESTest : public FramebufferStateGLESTest
{
protected:
    void SetUp() override
    {
        FramebufferStateGLESTest::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        AddTexture(201, kGLFormatRGBA8, 1, 8);
        rt = MakeSurface(201, 8, 8, kGLFormatRGBA8);
        // 64 by 32 against the render texture's 8 by 8, so the viewport tells which of the two is
        // bound.
        back = MakeSurface(0, 64, 32, kGLFormatRGBA8);
        backDepth = MakeSurface(0, 64, 32, kDepthStencilRow);
        backDepth.colorSurface = 0;
        // Name 0 is GL's default framebuffer; it is never created or deleted as an object.
        windowFb = PerContextName{0, wrapper->GetContext()};
        state->SetBackBufferSurfaces(&back, &backDepth, windowFb);
        FramebufferStateGLES::InitRenderTargetSetup(rtSetup, &rt, nullptr);
        gConsole.clear();
        // The console lines a test expects are not held back as repeats of
        // an earlier test's.
        ResetLogRepeats();
    }
    void TearDown() override
    {
        // Removed here too, in case a fatal assertion left a test while its hook was installed.
        SetConsoleHook(nullptr);
        FramebufferStateGLESTest::TearDown();
    }
    // GL reports a generated name as a framebuffer only once it has been bound, so tests call
    // Prepare before they rely on this.
    bool IsFramebuffer(const PerContextName& fb) { return ::glIsFramebuffer(fb.name) == GL_TRUE; }

    RenderSurfaceGLES rt, back, backDepth;
    GfxRenderTargetSetup rtSetup;
    PerContextName windowFb;
};

TEST_F(FramebufferLifetimeGLESTest, DestroyingTheRequestedTargetFallsBackToTheBackBuffer)
{
    state->RequestSetup(rtSetup);
    state->Prepare();
    const PerContextName rtFb = state->GetBoundFramebuffer();
    ASSERT_NE(rtFb.name, 0u);
    const size_t cached = state->GetCachedFramebufferCount();

    SetConsoleHook(&RecordConsole);
    // The surface is both requested and bound. The state has to warn, leave the framebuffer before
    // deleting it, drop its cache entry and request the back buffer, all within this call.
    state->OnRenderSurfaceDestroyed(&rt);
    SetConsoleHook(nullptr);
    EXPECT_NE(gConsole.find("RenderTexture warning: Destroying active render texture. Switching to main context."),
              std::string::npos)
        << gConsole;
    EXPECT_FALSE(IsFramebuffer(rtFb));
    EXPECT_EQ(state->GetCachedFramebufferCount(), cached - 1);
    EXPECT_EQ(wrapper->GetFramebufferBinding(0).name, 0u);

    // The next draw goes to the back buffer.
    state->Prepare();
    EXPECT_EQ(state->GetBoundFramebuffer().name, 0u);
    EXPECT_EQ(state->GetBoundSetup().color[0].object, &state->GetBackBufferColor());
    GLint viewport[4] = {};
    realGL.glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 64);
    EXPECT_EQ(viewport[3], 32);
    EXPECT_EQ(realGL.glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(FramebufferLifetimeGLESTest, SurfaceRemovedFromAnotherContextIsDeletedWhenCurrentAgain)
{
    state->RequestSetup(rtSetup);
    state->Prepare();
    const PerContextName rtFb = state->GetBoundFramebuffer();

    // Unlike OnRenderSurfaceDestroyed, this makes no GL delete: the object is set aside until
    // OnContextCurrent, when GL calls for that context are allowed again.
    state->RemoveSurface(&rt);
    EXPECT_TRUE(IsFramebuffer(rtFb)); // not this thread's context to touch yet
    state->OnContextCurrent();
    EXPECT_FALSE(IsFramebuffer(rtFb));
    // The removed surface was still the requested one, so the request must have moved to the back
    // buffer as well.
    state->Prepare();
    EXPECT_EQ(state->GetBoundFramebuffer().name, 0u);
    EXPECT_EQ(state->GetBoundSetup().color[0].object, &state->GetBackBufferColor());
    EXPECT_EQ(realGL.glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(FramebufferLifetimeGLESTest, DiscardedTargetIsInvalidatedWhenLeft)
{
    if (!GetGraphicsCaps().gles.hasInvalidateFramebuffer)
        GTEST_SKIP() << "no invalidate on this driver";
    state->RequestSetup(rtSetup);
    state->Prepare();
    // Marks the surface in two ways: its contents need not be loaded at the next bind, and an
    // invalidate is due when the target is left.
    state->MarkDiscard(&rt);
    EXPECT_EQ(rt.loadAction, kSurfaceLoadDontCare);
    EXPECT_EQ(rt.discardPending, 1);

    gInvalidateCalls = 0;
    gInvalidated.clear();
    // Installed after Prepare, so the recorder sees nothing but the calls made by BeginFrame.
    wrapper->gl.glInvalidateFramebuffer = RecordInvalidate;
    // Starting a frame switches to the back buffer. Leaving the render texture turns its pending
    // mark into one invalidate and resets the mark.
    state->BeginFrame();
    wrapper->gl.glInvalidateFramebuffer = realGL.glInvalidateFramebuffer;
    EXPECT_EQ(gInvalidateCalls, 1);
    EXPECT_EQ(gInvalidated, std::vector<GLenum>({GL_COLOR_ATTACHMENT0}));
    EXPECT_EQ(rt.discardPending, 0);

    // The back buffer is requested with its contents not needed; binding it
    // takes the marks back.
    EXPECT_EQ(state->GetBackBufferColor().loadAction, kSurfaceLoadDontCare);
    state->Prepare();
    EXPECT_EQ(state->GetBackBufferColor().loadAction, kSurfaceLoadKeep);
    EXPECT_EQ(state->GetBackBufferDepth().loadAction, kSurfaceLoadKeep);

    // End of frame: depth and stencil of the window framebuffer.
    wrapper->gl.glInvalidateFramebuffer = RecordInvalidate;
    state->DiscardBackBufferDepth(true);
    wrapper->gl.glInvalidateFramebuffer = realGL.glInvalidateFramebuffer;
    // The default framebuffer takes GL_DEPTH and GL_STENCIL here; the attachment-point names used
    // for the render texture above apply to framebuffer objects.
    EXPECT_EQ(gInvalidated, std::vector<GLenum>({GL_DEPTH, GL_STENCIL}));
}

TEST_F(FramebufferStateGLESTest, FramebufferTakesTheLabelItsSurfacesShare)
{
    if (!GetGraphicsCaps().gles.hasDebugLabel)
        GTEST_SKIP() << "no debug labels on this driver";
    const UInt32 a = AddTexture(110, kGLFormatRGBA8, 1, 8);
    const UInt32 b = AddTexture(111, kGLFormatRGBA8, 1, 8);
    wrapper->ObjectLabel(7, a, "Shadow");
    wrapper->ObjectLabel(7, b, "Shadow");
    RenderSurfaceGLES sa = MakeSurface(110, 8, 8, kGLFormatRGBA8);
    RenderSurfaceGLES sb = MakeSurface(111, 8, 8, kGLFormatRGBA8);
    GfxRenderTargetSetup two;
    FramebufferStateGLES::InitRenderTargetSetup(two, &sa, nullptr);
    two.color[1] = RenderSurfaceHandle(&sb);
    // Set by hand, as InitRenderTargetSetup was given just one colour surface.
    two.colorCount = 2;
    char label[129] = {};
    int length = 0;
    // The label is worked out when the framebuffer is created, from the labels its textures carry
    // at that moment.
    wrapper->GetObjectLabel(9, state->GetFramebuffer(two).name, sizeof(label), &length, label);
    EXPECT_STREQ(label, "Shadow");

    // Surfaces that disagree leave the framebuffer unnamed.
    wrapper->ObjectLabel(7, b, "Bloom");
    two.mipLevel = 0;
    two.depthSlice = 1; // another key, so another framebuffer
    // Wipes the earlier answer, so a query that writes nothing for an unnamed object does not read
    // as the old label.
    label[0] = 0;
    wrapper->GetObjectLabel(9, state->GetFramebuffer(two).name, sizeof(label), &length, label);
    EXPECT_STREQ(label, "");
}

TEST_F(FramebufferStateGLESTest, MipLevelWithoutDriverSupportFallsBackToLevelZero)
{
    // The texture does have a level 2, so the fallback is down to the missing capability alone.
    AddTexture(112, kGLFormatRGBA8, 3, 16);
    RenderSurfaceGLES color = MakeSurface(112, 16, 16, kGLFormatRGBA8);
    GfxRenderTargetSetup setup;
    FramebufferStateGLES::InitRenderTargetSetup(setup, &color, nullptr);
    setup.mipLevel = 2;
    GetGraphicsCaps().gles.hasFboRenderMipmap = 0;
    // The base fixture does not empty the console text, so output from an earlier test could
    // otherwise satisfy the search.
    gConsole.clear();
    SetConsoleHook(&RecordConsole);
    const PerContextName fb = state->GetFramebuffer(setup);
    SetConsoleHook(nullptr);
    EXPECT_NE(gConsole.find("Rendering to mipmap levels other than zero is not supported on this device"),
              std::string::npos)
        << gConsole;
    EXPECT_EQ(AttachmentParam(fb, GL_COLOR_ATTACHMENT0, GL_FRAMEBUFFER_ATTACHMENT_TEXTURE_LEVEL), 0);
}

namespace
{
struct ClearRecord
{
    int flags;
    float color[4];
};
// Records the clears the state passes on, with depth and stencil values left out. The colour is
// copied, as the pointer belongs to the caller.
void RecordClear(void* user, int flags, const float color[4], float, int)
{
    ClearRecord r{flags, {color[0], color[1], color[2], color[3]}};
    static_cast<std::vector<ClearRecord>*>(user)->push_back(r);
}
} // namespace

TEST_F(FramebufferLifetimeGLESTest, ClearReachesOnlyWhatTheTargetHas)
{
    state->RequestSetup(rtSetup);
    const float green[4] = {0.0f, 1.0f, 0.0f, 1.0f};
    // Clear binds the pending request itself, so no Prepare is needed. Of the bits for colour (1),
    // depth (2) and stencil (4), the last two are dropped for this target.
    state->Clear(1 | 2 | 4, green, 1.0f, 0); // no depth surface: colour only, and no GL error
    EXPECT_EQ(realGL.glGetError(), GLenum(GL_NO_ERROR));
    const std::vector<UInt8> pixels = ReadPixels(8, 8);
    EXPECT_EQ(pixels[0], 0);
    EXPECT_EQ(pixels[1], 255);
    EXPECT_EQ(pixels[pixels.size() - 3], 255);

    std::vector<ClearRecord> clears;
    FramebufferDeviceHooksGLES hooks;
    hooks.user = &clears;
    hooks.clear = RecordClear;
    // From here on clears go to the hook instead of GL, so the flags that are left after masking
    // can be read.
    state->SetDeviceHooks(hooks);
    // Nothing is left once depth and stencil are masked off, and the hook must not be called with
    // an empty mask.
    state->Clear(2 | 4, green, 1.0f, 0);
    ASSERT_EQ(clears.size(), 0u);

    // The back buffer has stencil even without a depth-stencil format row.
    state->GetBackBufferDepth().format = 35;
    state->RequestSetup(state->GetBackBufferSetup());
    state->Clear(4, green, 1.0f, 0);
    ASSERT_EQ(clears.size(), 1u);
    EXPECT_EQ(clears[0].flags, 4);
}

TEST_F(FramebufferLifetimeGLESTest, TilerPreClearsOnlyWhenTheClearDoesNotCoverTheTarget)
{
    GetGraphicsCaps().gles.isTileBasedGpu = 1;
    std::vector<ClearRecord> clears;
    FramebufferDeviceHooksGLES hooks;
    hooks.user = &clears;
    hooks.clear = RecordClear;
    state->SetDeviceHooks(hooks);
    const float red[4] = {1.0f, 0.0f, 0.0f, 1.0f};

    rt.loadAction = kSurfaceLoadDontCare;
    state->RequestSetup(rtSetup);
    // This clear covers the whole 8 by 8 target, so a separate one for the unneeded contents would
    // be wasted. The depth bit goes because there is no depth surface.
    state->Clear(1 | 2, red, 1.0f, 0);
    ASSERT_EQ(clears.size(), 1u);
    EXPECT_EQ(clears[0].flags, 1);
    EXPECT_EQ(clears[0].color[0], 1.0f);

    clears.clear();
    // The bind above took the mark back to keep, so it has to be set again, with a new request,
    // for the second case.
    rt.loadAction = kSurfaceLoadDontCare;
    state->RequestSetup(rtSetup);
    GfxRect part;
    part.width = 4;
    part.height = 4;
    state->SetViewport(part);
    // The viewport covers 4 by 4 of 8 by 8. The rest of the target would hold undefined pixels, so
    // the state first clears everything to opaque black and then does the clear that was asked
    // for.
    state->Clear(1, red, 1.0f, 0);
    ASSERT_EQ(clears.size(), 2u);
    EXPECT_EQ(clears[0].flags, 1); // the pre-clear to opaque black
    EXPECT_EQ(clears[0].color[0], 0.0f);
    EXPECT_EQ(clears[0].color[3], 1.0f);
    EXPECT_EQ(clears[1].color[0], 1.0f);
    EXPECT_EQ(rt.loadAction, kSurfaceLoadKeep);
}

TEST_F(FramebufferStateGLESTest, BlitProgramIsBuiltOnceOnFirstUse)
{
    const UInt32 program = state->GetBlitProgram().GetProgram();
    EXPECT_NE(program, 0u);
    EXPECT_EQ(&state->GetBlitProgram(), &state->GetBlitProgram());
    EXPECT_EQ(state->GetBlitProgram().GetProgram(), program);
    // Becoming current again keeps it; only destroying the state frees it.
    state->OnContextCurrent();
    EXPECT_EQ(state->GetBlitProgram().GetProgram(), program);
    EXPECT_EQ(::glIsProgram(program), GL_TRUE);
    // Frees the program while the context is still current, so GL can be asked about the name.
    // TearDown deletes the same state afterwards, so the destructor has to cope with a destroyed
    // one.
    state->Destroy();
    EXPECT_EQ(::glIsProgram(program), GL_FALSE);
}

TEST_F(FramebufferStateGLESTest, CubeFacesAndArraySlicesAreAttachedAsAsked)
{
    AddTexture(120, kGLFormatRGBA8, 1, 8, GL_TEXTURE_CUBE_MAP, 1);
    AddTexture(121, kGLFormatRGBA8, 1, 8, GL_TEXTURE_2D_ARRAY, 4);
    struct Case
    {
        UInt32 id;
        int dim, face, slice;
        GLenum pname;
        GLint expected;
    };
    // Faces run +X, -X, +Y, -Y, +Z, -Z from 0, so 3 is -Y. Values outside that range are clamped:
    // -1 gives face 0 and 9 gives face 5, where a modulo would give 3. A slice of -1 attaches the
    // whole texture as layered, while slice 2 picks that one layer.
    const Case cases[] = {
        {120, kTexDimCUBE, 3, 0, GL_FRAMEBUFFER_ATTACHMENT_TEXTURE_CUBE_MAP_FACE, GL_TEXTURE_CUBE_MAP_NEGATIVE_Y},
        {120, kTexDimCUBE, -1, 0, GL_FRAMEBUFFER_ATTACHMENT_TEXTURE_CUBE_MAP_FACE, GL_TEXTURE_CUBE_MAP_POSITIVE_X},
        {120, kTexDimCUBE, 9, 0, GL_FRAMEBUFFER_ATTACHMENT_TEXTURE_CUBE_MAP_FACE, GL_TEXTURE_CUBE_MAP_NEGATIVE_Z},
        {120, kTexDimCUBE, 0, -1, GL_FRAMEBUFFER_ATTACHMENT_LAYERED, GL_TRUE},
        {121, kTexDim2DArray, -1, 2, GL_FRAMEBUFFER_ATTACHMENT_TEXTURE_LAYER, 2},
        {121, kTexDim2DArray, -1, -1, GL_FRAMEBUFFER_ATTACHMENT_LAYERED, GL_TRUE},
    };
    for (const Case& c : cases)
    {
        RenderSurfaceGLES color = MakeSurface(c.id, 8, 8, kGLFormatRGBA8);
        // The attachment follows the surface's dimension, as AddTexture registered both ids as 2D.
        color.dim = c.dim;
        color.depth = 4;
        GfxRenderTargetSetup setup;
        FramebufferStateGLES::InitRenderTargetSetup(setup, &color, nullptr);
        setup.cubemapFace = c.face;
        setup.depthSlice = c.slice;
        // Face and slice belong to the key, so every case gets a framebuffer of its own instead of
        // an earlier one from the cache.
        const PerContextName fb = state->GetFramebuffer(setup);
        EXPECT_EQ(AttachmentParam(fb, GL_COLOR_ATTACHMENT0, c.pname), c.expected)
            << "texture " << c.id << " face " << c.face << " slice " << c.slice;
        EXPECT_TRUE(wrapper->CheckFramebufferStatus(fb, true));
    }
    EXPECT_EQ(realGL.glGetError(), GLenum(GL_NO_ERROR));
}
