#include <gtest/gtest.h>
#include <limits>

#include <vector>

#include "Runtime/GfxDevice/metal/MetalRenderSurfaces.h"
#include "Runtime/GfxDevice/metal/tests/MetalDeviceTest.h"
#include "Runtime/GfxDevice/opengles/tests/GLESDeviceTest.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"
#include "Runtime/Graphics/Texture/GraphicsCopyTexture.h"
#include "Runtime/Graphics/Texture/RenderBufferManager.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/ShaderForm/ShaderFormPass.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"
#include "managed/engine/Graphics.h"
#include "managed/engine/RenderBuffer.h"
#include "managed/engine/Texture.h"
#include "managed/engine/tests/EngineTestWorld.h"
#include "platform/ro2ded/InternalCalls.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "tests/support/LogCapture.h"
#include "tests/support/MesaRendering.h"

namespace render_texture_bindings_tests
{
using DazazEngine::Color;

// Scripts clear the active target through the immediate-mode call.
ro2ded::InternalCall<void(bool, bool, Color*, float)> s_Clear(
    "DazazEngine.GL::INTERNAL_CALL_Internal_Clear(System.Boolean,System.Boolean,DazazEngine.Color&,System.Single)");
using ManagedRenderTexture = DazazEngine::RenderTexture;

// The managed world over the real device on the Mesa context.
class RenderTextureBindingsTest : public EngineWorldTest
{
protected:
    void SetUp() override
    {
        m_Device.SetUpDevice();
        ASSERT_FALSE(HasFatalFailure());
        EngineWorldTest::SetUp();
    }
    void TearDown() override
    {
        ManagedRenderTexture::set_active(nullptr);
        RenderTexture::ReleaseAll();
        EngineWorldTest::TearDown();
        m_Device.TearDownDevice();
    }

    static ::RenderTexture* Native(ManagedRenderTexture* texture)
    {
        return static_cast<::RenderTexture*>(GetCachedNativePtr(texture));
    }
    GfxDevice& Device() { return *m_Device.Get(); }

    static void ClearActive(Color color) { s_Clear(true, true, &color, 1.0f); }

    // Runs body on the GLES device, then again through the device client in
    // front of it (in its direct mode: the calls reach the device at once).
    template <class Body> void OnTheDeviceAndThroughTheClient(Body body)
    {
        auto& gles = static_cast<GfxDeviceGLES&>(Device());
        for (bool throughClient : {false, true})
        {
            SCOPED_TRACE(throughClient ? "through the client" : "on the device");
            // The client takes the device over and destroys it at the end.
            if (throughClient)
                SetGfxDevice(CreateGfxDeviceClient(&gles, false));
            body(gles);
            // Surfaces go on the device that made them.
            ManagedRenderTexture::set_active(nullptr);
            RenderTexture::ReleaseAll();
        }
    }

    // As a plug-in reads a texture: its GL name attached to a framebuffer of
    // its own; the pixel at (3, 2).
    static void ReadAsPlugIn(GfxDeviceGLES& gles, GLuint name, UInt8 pixel[4])
    {
        const GLFunctions& gl = gles.GetGL().gl;
        GLint previous = 0;
        gl.glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
        GLuint framebuffer = 0;
        gl.glGenFramebuffers(1, &framebuffer);
        gl.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        gl.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, name, 0);
        EXPECT_EQ(GLenum(GL_FRAMEBUFFER_COMPLETE), gl.glCheckFramebufferStatus(GL_FRAMEBUFFER));
        gl.glReadPixels(3, 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
        gl.glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
        gl.glDeleteFramebuffers(1, &framebuffer);
    }

private:
    struct DeviceFixture : GLESDeviceTest
    {
        void TestBody() override {}
        void SetUpDevice() { SetUp(); }
        void TearDownDevice() { TearDown(); }
        GfxDevice* Get() { return device; }
    } m_Device;
};

TEST_F(RenderTextureBindingsTest, MadeActiveClearedAndReadBackOnTheDevice)
{
    ManagedRenderTexture* rt = ro2ded::New<ManagedRenderTexture>(8, 4, 24);
    ASSERT_NE(nullptr, Native(rt));
    EXPECT_EQ(8, rt->get_width());
    EXPECT_EQ(4, rt->get_height());
    EXPECT_EQ(24, rt->get_depth());
    EXPECT_FALSE(rt->IsCreated());

    ManagedRenderTexture::set_active(rt);
    EXPECT_TRUE(rt->IsCreated());
    EXPECT_EQ(rt, ManagedRenderTexture::get_active());
    ClearActive(Color{1.0f, 0.0f, 0.0f, 1.0f});

    const std::vector<UInt8> read = mesa_rendering::ReadBackActiveTarget(Device(), 8, 4);
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{7, 3}, std::pair{4, 2}})
    {
        const UInt8* pixel = mesa_rendering::PixelAt(read, 8, x, y);
        EXPECT_EQ(255, pixel[0]) << x << "," << y;
        EXPECT_EQ(0, pixel[1]) << x << "," << y;
        EXPECT_EQ(0, pixel[2]) << x << "," << y;
        EXPECT_EQ(255, pixel[3]) << x << "," << y;
    }

    // The same pixels through the managed API: copied into a readable
    // texture from the active target and read there.
    auto* copy = ro2ded::New<DazazEngine::Texture2D>(8, 4, DazazEngine::Texture2D::kFormatRGBA32, false);
    LogCapture readLog;
    copy->ReadPixels(DazazEngine::Rect{0, 0, 8, 4}, 0, 0);
    EXPECT_EQ(0, readLog.CountMessages("", kLogTypeError)) << readLog.ConsoleText();
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{7, 3}})
    {
        const Color pixel = copy->GetPixel(x, y);
        EXPECT_FLOAT_EQ(1.0f, pixel.r) << x << "," << y;
        EXPECT_FLOAT_EQ(0.0f, pixel.g) << x << "," << y;
    }
    // Any float a script passes is read safely: NaN as 0, values past the
    // integer range as its ends, which the reader then clamps.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    copy->SetPixel(0, 0, Color{0.0f, 0.0f, 1.0f, 1.0f});
    copy->ReadPixels(DazazEngine::Rect{nan, nan, 1e30f, 1e30f}, 0, 0);
    EXPECT_EQ(0, readLog.CountMessages("", kLogTypeError)) << readLog.ConsoleText();
    EXPECT_FLOAT_EQ(1.0f, copy->GetPixel(0, 0).r);
    EXPECT_FLOAT_EQ(1.0f, copy->GetPixel(7, 3).r);
    copy->SetPixel(0, 0, Color{0.0f, 0.0f, 1.0f, 1.0f});
    copy->ReadPixels(DazazEngine::Rect{-3e30f, 0, 8, -1e30f}, 0, 0);
    EXPECT_EQ(1, readLog.CountMessages("Negative read pixels rectangle height", kLogTypeError));
    EXPECT_FLOAT_EQ(0.0f, copy->GetPixel(0, 0).r);
    const DazazEngine::RenderBuffer colour = rt->RenderTextureGetColorBuffer();
    EXPECT_EQ(Native(rt)->GetInstanceID(), colour.m_RenderTextureInstanceID);
    EXPECT_NE(nullptr, colour.m_BufferPtr.m_value);
    EXPECT_TRUE(rt->get_isPowerOfTwo());

    ManagedRenderTexture::set_active(nullptr);
    EXPECT_EQ(nullptr, ManagedRenderTexture::get_active());
    rt->Release();
    EXPECT_FALSE(rt->IsCreated());
    // Released surfaces come back on demand with the same description.
    EXPECT_TRUE(rt->Create());
    EXPECT_EQ(8, rt->get_width());
}

// A script's read-back keeps the target's rows in the texture's order: the
// bottom row of what was drawn becomes row 0, the device flipping back what
// a target drawn with the projection inverted holds upside down.
void ExpectBottomRowReadFirst(DazazEngine::Texture2D& copy)
{
    for (int x : {0, 3})
    {
        EXPECT_FLOAT_EQ(1.0f, copy.GetPixel(x, 0).r) << x;
        EXPECT_FLOAT_EQ(0.0f, copy.GetPixel(x, 0).g) << x;
        EXPECT_FLOAT_EQ(0.0f, copy.GetPixel(x, 3).r) << x;
        EXPECT_FLOAT_EQ(1.0f, copy.GetPixel(x, 3).g) << x;
    }
}

TEST_F(RenderTextureBindingsTest, ScriptReadPixelsKeepsTheRowsOfTheTarget)
{
    ManagedRenderTexture* rt = ro2ded::New<ManagedRenderTexture>(4, 4, 0);
    ManagedRenderTexture::set_active(rt);
    EXPECT_FALSE(Device().GetInvertProjectionMatrix());
    ClearActive(Color{0.0f, 1.0f, 0.0f, 1.0f});
    // The bottom row red, straight through the context.
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, 4, 1);
    glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    auto* copy = ro2ded::New<DazazEngine::Texture2D>(4, 4, DazazEngine::Texture2D::kFormatRGBA32, false);
    copy->ReadPixels(DazazEngine::Rect{0, 0, 4, 4}, 0, 0);
    ExpectBottomRowReadFirst(*copy);
}

// The managed world over the Metal device, whose render textures are drawn
// with the projection inverted: their first texture row (the top one) holds
// the bottom of what was drawn.
class MetalRenderTextureBindingsTest : public EngineWorldTest
{
protected:
    void SetUp() override
    {
        m_Device.SetUpDevice();
        ASSERT_FALSE(HasFatalFailure());
        EngineWorldTest::SetUp();
    }
    void TearDown() override
    {
        ManagedRenderTexture::set_active(nullptr);
        RenderTexture::ReleaseAll();
        EngineWorldTest::TearDown();
        m_Device.TearDownDevice();
    }
    GfxDevice& Device() { return *m_Device.Get(); }

private:
    MetalDeviceHolder m_Device;
};

TEST_F(MetalRenderTextureBindingsTest, ScriptReadPixelsKeepsTheRowsOfTheTarget)
{
    ManagedRenderTexture* rt = ro2ded::New<ManagedRenderTexture>(4, 4, 0);
    ManagedRenderTexture::set_active(rt);
    ASSERT_TRUE(Device().GetInvertProjectionMatrix());
    auto* surface = static_cast<MetalRenderSurface*>(
        static_cast<::RenderTexture*>(GetCachedNativePtr(rt))->GetColorSurfaceHandle().object);
    ASSERT_NE(nullptr, surface);
    ASSERT_NE(nullptr, surface->texture);
    // Green has the same bytes in RGBA and BGRA order; red's bytes follow the
    // texture's own order.
    const bool bgra = surface->texture->pixelFormat() == mtl::PixelFormatBGRA8Unorm ||
                      surface->texture->pixelFormat() == mtl::PixelFormatBGRA8Unorm_sRGB;
    const UInt8 red[4] = {UInt8(bgra ? 0 : 255), 0, UInt8(bgra ? 255 : 0), 255};
    const UInt8 green[4] = {0, 255, 0, 255};
    std::vector<UInt8> rows(4 * 4 * 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            std::memcpy(&rows[size_t(y * 4 + x) * 4], y == 0 ? red : green, 4);
    mtl::Region region;
    region.origin = {0, 0, 0};
    region.size = {4, 4, 1};
    surface->texture->replaceRegion(region, 0, rows.data(), 16);
    auto* copy = ro2ded::New<DazazEngine::Texture2D>(4, 4, DazazEngine::Texture2D::kFormatRGBA32, false);
    copy->ReadPixels(DazazEngine::Rect{0, 0, 4, 4}, 0, 0);
    ExpectBottomRowReadFirst(*copy);
}

// A script copies a texture's whole slice into a render texture on the GPU:
// read back from the target, after the script's restore hint, the pixels
// are the source's; a copy into a mip the target does not have is refused
// and copies nothing.
TEST_F(RenderTextureBindingsTest, ASliceTheScriptCopiesReadsBackFromTheTarget)
{
    auto* source = ro2ded::New<DazazEngine::Texture2D>(4, 4, DazazEngine::Texture2D::kFormatRGBA32, false);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            source->SetPixel(x, y, Color{x < 2 ? 1.0f : 0.0f, y < 2 ? 1.0f : 0.0f, 0.0f, 1.0f});
    source->Apply();
    ManagedRenderTexture* target = ro2ded::New<ManagedRenderTexture>(4, 4, 0);
    ASSERT_TRUE(target->Create());
    ManagedRenderTexture::set_active(target);
    ClearActive(Color{0.0f, 0.0f, 1.0f, 1.0f});

    LogCapture log;
    DazazEngine::Graphics::CopyTexture(source, 0, 0, target, 0, 3);
    EXPECT_EQ(1, log.CountMessages("", kLogTypeError)) << log.ConsoleText();
    DazazEngine::Graphics::CopyTexture(source, 0, 0, target, 0, 0);
    EXPECT_EQ(1, log.CountMessages("", kLogTypeError)) << log.ConsoleText();

    // The script's hint that the target is restored next keeps its pixels.
    target->MarkRestoreExpected();
    auto* read = ro2ded::New<DazazEngine::Texture2D>(4, 4, DazazEngine::Texture2D::kFormatRGBA32, false);
    read->ReadPixels(DazazEngine::Rect{0, 0, 4, 4}, 0, 0);
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{3, 0}, std::pair{0, 3}, std::pair{3, 3}})
    {
        const Color pixel = read->GetPixel(x, y);
        EXPECT_FLOAT_EQ(x < 2 ? 1.0f : 0.0f, pixel.r) << x << "," << y;
        EXPECT_FLOAT_EQ(y < 2 ? 1.0f : 0.0f, pixel.g) << x << "," << y;
        EXPECT_FLOAT_EQ(0.0f, pixel.b) << x << "," << y;
    }
    ManagedRenderTexture::set_active(nullptr);
    target->Release();
}

// The active buffers a script reads are the active target's colour and
// depth surfaces; with the back buffer active they name no render texture.
TEST_F(RenderTextureBindingsTest, ActiveBuffersAScriptReadsAreTheActiveTargetsSurfaces)
{
    ManagedRenderTexture* rt = ro2ded::New<ManagedRenderTexture>(8, 4, 24);
    ManagedRenderTexture::set_active(rt);
    const DazazEngine::RenderBuffer colour = DazazEngine::Graphics::GraphicsActiveColorBuffer();
    const DazazEngine::RenderBuffer depth = DazazEngine::Graphics::GraphicsActiveDepthBuffer();
    EXPECT_EQ(Native(rt)->GetInstanceID(), colour.m_RenderTextureInstanceID);
    EXPECT_EQ(Native(rt)->GetInstanceID(), depth.m_RenderTextureInstanceID);
    EXPECT_EQ(rt->RenderTextureGetColorBuffer().m_BufferPtr.m_value, colour.m_BufferPtr.m_value);
    EXPECT_NE(nullptr, depth.m_BufferPtr.m_value);
    EXPECT_NE(colour.m_BufferPtr.m_value, depth.m_BufferPtr.m_value);
    ManagedRenderTexture::set_active(nullptr);
    EXPECT_EQ(0, DazazEngine::Graphics::GraphicsActiveDepthBuffer().m_RenderTextureInstanceID);
    rt->Release();
}

TEST_F(RenderTextureBindingsTest, DescriptionChangesOnlyWithoutSurfaces)
{
    ManagedRenderTexture* rt = ro2ded::New<ManagedRenderTexture>(16, 16, 0);
    EXPECT_EQ(0, rt->get_depth());
    rt->set_width(32);
    rt->set_antiAliasing(2);
    rt->set_depth(16);
    EXPECT_EQ(32, rt->get_width());
    EXPECT_EQ(2, rt->get_antiAliasing());
    EXPECT_EQ(16, rt->get_depth());
    ASSERT_TRUE(rt->Create());

    LogCapture log;
    rt->set_width(64);
    rt->set_height(8);
    EXPECT_EQ(32, rt->get_width());
    EXPECT_EQ(16, rt->get_height());
    EXPECT_EQ(1, log.CountMessages("Setting width of already created render texture is not supported!", kLogTypeError));
    EXPECT_EQ(1,
              log.CountMessages("Setting height of already created render texture is not supported!", kLogTypeError));
}

TEST_F(RenderTextureBindingsTest, TemporaryTexturesComeFromThePoolAndGoBack)
{
    RenderBufferManager& pool = GetRenderBufferManager();
    const size_t takenBefore = pool.GetTakenCount();
    ManagedRenderTexture* temp = ManagedRenderTexture::GetTemporary(20, 10, 24);
    ASSERT_NE(nullptr, temp);
    EXPECT_EQ(20, temp->get_width());
    EXPECT_EQ(10, temp->get_height());
    EXPECT_EQ(24, temp->get_depth());
    EXPECT_EQ(1, temp->get_antiAliasing());
    EXPECT_EQ(takenBefore + 1, pool.GetTakenCount());
    ManagedRenderTexture::ReleaseTemporary(temp);
    EXPECT_EQ(takenBefore, pool.GetTakenCount());
    // The same description is served from the free list.
    EXPECT_EQ(temp, ManagedRenderTexture::GetTemporary(20, 10, 24));
}

// A script's temporary texture gets its surfaces when first rendered into.
TEST_F(RenderTextureBindingsTest, TemporaryTexturesAreCreatedWhenFirstActivated)
{
    ManagedRenderTexture* temp = ManagedRenderTexture::GetTemporary(12, 6, 0);
    ASSERT_NE(nullptr, temp);
    EXPECT_FALSE(temp->IsCreated());
    ManagedRenderTexture::set_active(temp);
    EXPECT_TRUE(temp->IsCreated());
    ManagedRenderTexture::set_active(nullptr);
    ManagedRenderTexture::ReleaseTemporary(temp);
}

// Scripts count depth bits; the texture keeps one of three depth formats.
// Scripts hand a created target's native pointer to plug-ins: it is the GL
// name of the target's own texture, holding what was drawn into it.
// The same through the device client in front of it (in its direct mode): it
// answers the real device's GL texture, not a handle of its own.
TEST_F(RenderTextureBindingsTest, TheNativePointerOfACreatedTargetIsItsGLTexture)
{
    OnTheDeviceAndThroughTheClient(
        [](GfxDeviceGLES& gles)
        {
            ManagedRenderTexture* first = ro2ded::New<ManagedRenderTexture>(8, 4, 0);
            ManagedRenderTexture* second = ro2ded::New<ManagedRenderTexture>(8, 4, 0);
            const struct
            {
                ManagedRenderTexture* target;
                Color color;
                UInt8 red, blue;
            } cases[] = {{first, Color{1.0f, 0.0f, 0.0f, 1.0f}, 255, 0},
                         {second, Color{0.0f, 0.0f, 1.0f, 1.0f}, 0, 255}};
            for (const auto& c : cases)
            {
                ManagedRenderTexture::set_active(c.target);
                ClearActive(c.color);
            }
            ManagedRenderTexture::set_active(nullptr);
            EXPECT_NE(first->GetNativeTexturePtr().m_value, second->GetNativeTexturePtr().m_value);

            for (const auto& c : cases)
            {
                const GLuint name = GLuint(std::uintptr_t(c.target->GetNativeTexturePtr().m_value));
                ASSERT_NE(0u, name);
                UInt8 pixel[4] = {};
                ReadAsPlugIn(gles, name, pixel);
                EXPECT_EQ(c.red, pixel[0]);
                EXPECT_EQ(c.blue, pixel[2]);
            }
        });
}

// A script's multisampled target is resolved into the texture it is sampled
// as when it stops being the active target, for the back buffer or another
// target: a plug-in reading that texture finds what was drawn last. The same
// through the device client in front of the device.
TEST_F(RenderTextureBindingsTest, AMultisampledTargetIsResolvedAsItStopsBeingActive)
{
    OnTheDeviceAndThroughTheClient(
        [](GfxDeviceGLES& gles)
        {
            ManagedRenderTexture* target = ro2ded::New<ManagedRenderTexture>(8, 4, 0);
            target->set_antiAliasing(4);
            ManagedRenderTexture* other = ro2ded::New<ManagedRenderTexture>(8, 4, 0);
            const struct
            {
                const char* leaving;
                ManagedRenderTexture* next;
                Color color;
                UInt8 green, blue;
            } cases[] = {{"for the back buffer", nullptr, Color{0.0f, 1.0f, 0.0f, 1.0f}, 255, 0},
                         {"for another target", other, Color{0.0f, 0.0f, 1.0f, 1.0f}, 0, 255}};
            for (const auto& c : cases)
            {
                SCOPED_TRACE(c.leaving);
                ManagedRenderTexture::set_active(target);
                ASSERT_GT(Native(target)->GetCreatedSamples(), 1) << "the device made no multisampled surface";
                ClearActive(c.color);
                ManagedRenderTexture::set_active(c.next);
                const GLuint name = GLuint(std::uintptr_t(target->GetNativeTexturePtr().m_value));
                ASSERT_NE(0u, name);
                UInt8 pixel[4] = {};
                ReadAsPlugIn(gles, name, pixel);
                EXPECT_EQ(0, pixel[0]);
                EXPECT_EQ(c.green, pixel[1]);
                EXPECT_EQ(c.blue, pixel[2]);
            }
        });
}

// Only the 24-bit format carries stencil.
TEST_F(RenderTextureBindingsTest, DepthBitsMapToTheThreeDepthFormats)
{
    struct Case
    {
        int32_t bits;
        int32_t read;
        bool stencil;
    };
    const Case cases[] = {{8, 16, false}, {16, 16, false}, {17, 24, true}, {24, 24, true},
                          {32, 24, true}, {0, 0, false},   {-1, 0, false}, {1, 16, false}};
    ManagedRenderTexture* rt = ro2ded::New<ManagedRenderTexture>(16, 16, 0);
    for (const Case& c : cases)
    {
        rt->set_depth(c.bits);
        EXPECT_EQ(c.read, rt->get_depth()) << c.bits;
        EXPECT_EQ(c.stencil, ManagedRenderTexture::SupportsStencil(rt)) << c.bits;
    }
}

TEST_F(RenderTextureBindingsTest, PowerOfTwoIsComputedAndDestroyedBuffersAreEmpty)
{
    struct Case
    {
        int32_t width;
        int32_t height;
        bool powerOfTwo;
    };
    const Case cases[] = {{256, 128, true}, {300, 256, false}, {1, 1, true}, {256, 96, false}};
    for (const Case& c : cases)
    {
        ManagedRenderTexture* rt = ro2ded::New<ManagedRenderTexture>(c.width, c.height, 0);
        rt->set_isPowerOfTwo(!c.powerOfTwo); // ignored
        EXPECT_EQ(c.powerOfTwo, rt->get_isPowerOfTwo()) << c.width << "x" << c.height;
    }

    ManagedRenderTexture* gone = ro2ded::New<ManagedRenderTexture>(8, 8, 16);
    Object::Delete(Native(gone));
    const DazazEngine::RenderBuffer colour = gone->RenderTextureGetColorBuffer();
    EXPECT_EQ(0, colour.m_RenderTextureInstanceID);
    EXPECT_EQ(nullptr, colour.m_BufferPtr.m_value);
}

// A script's SetGlobalShaderProperty makes the render texture the global
// texture of that name; a null name names no property and sets nothing.
TEST_F(RenderTextureBindingsTest, SetGlobalShaderPropertyBindsTheGlobalTextureOfThatName)
{
    ManagedRenderTexture* rt = ro2ded::New<ManagedRenderTexture>(16, 8, 0);
    rt->SetGlobalShaderProperty(System::String::New("_ScriptGrab"));
    const ShaderPropertySheet& globals = *ShaderPassContext::GetGlobal().properties;
    const int offset = globals.FindTextureOffset(FastPropertyName("_ScriptGrab"));
    ASSERT_GE(offset, 0);
    EXPECT_EQ(SInt32(Native(rt)->GetTextureID().m_ID), globals.GetTextureRecordAt(offset)->textureID);
    const size_t before = globals.GetSerializedSize();
    EXPECT_NO_THROW(rt->SetGlobalShaderProperty(nullptr));
    EXPECT_EQ(before, globals.GetSerializedSize());
}

// A native plug-in gets the device texture that holds the depth: the
// secondary texture when the depth is bound to it, else the texture's own.
TEST_F(RenderTextureBindingsTest, NativeDepthBufferIsTheTextureHoldingTheDepth)
{
    ManagedRenderTexture* withDepth = ro2ded::New<ManagedRenderTexture>(16, 16, 24);
    ManagedRenderTexture* depthOnly = ro2ded::New<ManagedRenderTexture>(16, 16, 24);
    depthOnly->set_format(1);
    for (ManagedRenderTexture* rt : {withDepth, depthOnly})
    {
        ASSERT_TRUE(rt->Create());
        const ::RenderTexture& native = *Native(rt);
        const TextureID holder =
            native.IsSecondaryTextureIDUsed() ? native.GetSecondaryTextureID() : native.GetTextureID();
        void* expected = Device().GetNativeTexturePointer(holder);
        EXPECT_NE(nullptr, expected);
        EXPECT_EQ(expected, rt->GetNativeDepthBufferPtr().m_value);
    }
}

// A script's pixels through the real device: written with SetPixels32,
// uploaded by Apply (the device copy is checked by copying it into a render
// texture and reading that back), encoded as PNG and decoded into another
// texture, unchanged all the way.
using TextureOnMesaTest = RenderTextureBindingsTest;
TEST_F(TextureOnMesaTest, SetPixels32ApplyPNGAndLoadImageKeepThePixels)
{
    using DazazEngine::Color32;
    const int w = 16, h = 8;
    auto* source = ro2ded::New<DazazEngine::Texture2D>(w, h, DazazEngine::Texture2D::kFormatRGBA32, false);
    auto* pixels = System::ArrayOf<Color32>::New(w * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            pixels->Data()[y * w + x] = Color32{uint8_t(x * 16), uint8_t(y * 32), uint8_t(255 - x * 8), 255};
    source->SetPixels32(pixels);
    source->Apply();

    RenderTexture* copy = mesa_rendering::MakeRenderTexture(w, h);
    ASSERT_TRUE(copy->Create());
    ASSERT_TRUE(Graphics::CopyTextureFull(GetNativeOrNull<::Texture2D>(source), copy));
    RenderTexture::SetActive(copy, 0, -1, 0, 0);
    const std::vector<UInt8> device = mesa_rendering::ReadBackActiveTarget(Device(), w, h);
    RenderTexture::SetActive(nullptr, 0, -1, 0, 0);
    Object::Delete(copy);

    System::ArrayOf<uint8_t>* png = source->EncodeToPNG();
    ASSERT_NE(nullptr, png);
    auto* loaded = ro2ded::New<DazazEngine::Texture2D>(2, 2);
    ASSERT_TRUE(loaded->LoadImage(png));
    ASSERT_EQ(w, loaded->get_width());
    ASSERT_EQ(h, loaded->get_height());
    System::ArrayOf<Color32>* back = loaded->GetPixels32();
    ASSERT_EQ(w * h, back->get_Length());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const Color32 want = pixels->Data()[y * w + x];
            const Color32 got = back->Data()[y * w + x];
            EXPECT_EQ(want.r, got.r) << x << "," << y;
            EXPECT_EQ(want.g, got.g) << x << "," << y;
            EXPECT_EQ(want.b, got.b) << x << "," << y;
            EXPECT_EQ(want.a, got.a) << x << "," << y;
            const UInt8* onDevice = mesa_rendering::PixelAt(device, w, x, y);
            EXPECT_EQ(want.r, onDevice[0]) << x << "," << y;
            EXPECT_EQ(want.g, onDevice[1]) << x << "," << y;
            EXPECT_EQ(want.b, onDevice[2]) << x << "," << y;
        }
}
} // namespace render_texture_bindings_tests
