// Display surfaces and the display manager on Mesa's real EGL and GLES:
// which GL objects a surface gets, what present resolves and copies, when a
// rebuild or a resolution request takes effect, and the screens' list.

#include <gtest/gtest.h>

#include <GLES3/gl3.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "Classes/AppController/DazazAppController.h"
#include "Classes/AppController/DisplayList.h"
#include "Classes/AppController/DisplayManager.h"
#include "Classes/AppController/DisplayRenderSurfaces.h"
#include "Classes/AppController/DisplaySurfaceGLES.h"
#include "Classes/AppController/FrameDriver.h"
#include "Classes/AppController/RenderPluginDelegate.h"
#include "Classes/AppController/VideoPlayer.h"
#include "Classes/AppController/VideoTextureCache.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GfxShellServices.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/FramebufferStateGLES.h"
#include "Runtime/GfxDevice/opengles/RenderSurfaceGLES.h"
#include "Runtime/GfxDevice/opengles/TextureRecordGLES.h"
#include "Runtime/GfxDevice/opengles/tests/GLESDeviceTest.h"
#include "Runtime/Graphics/Image/ImageDecoder.h"
#include "Runtime/Graphics/Texture/LowerResBlitTexture.h"
#include "Runtime/Shell/DeferredShellEvents.h"
#include "Runtime/Shell/ScreenManagerIPhone.h"
#include "Runtime/core/object/InternalCallRegistration.h"
#include "Runtime/core/utilities/CommandLine.h"
#include "platform/gles/EAGLContext.h"
#include "platform/ios/ScreenshotQueue.h"
#include "platform/ios/UIApplication.h"
#include "platform/ios/UIScreen.h"
#include "platform/media/MediaQueue.h"
#include "platform/ro2ded/InternalCalls.h"
#include "tests/support/MediaClipWriter.h"
#include "tests/support/ObjectWorld.h"
#include "tests/support/TempFolder.h"

namespace display_surface_on_mesa_tests
{
// Fixture that drives a single surface straight through its build, present and release functions,
// with no display manager in between. The surface borrows both the layer and the master context by
// pointer, so the release functions have to run in TearDown before either of them goes.
class DisplaySurfaceOnMesa : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Each step depends on the one before: the EGL display, a context on it, then that context
        // made current. A failed ASSERT returns from SetUp at once, and gtest then skips the test
        // body.
        ASSERT_TRUE(eagl::InitializeDisplay());
        m_Master = eagl::CreateContext(eagl::kRenderingAPIOpenGLES3);
        ASSERT_NE(m_Master, nullptr);
        ASSERT_TRUE(eagl::SetCurrentContext(m_Master));
        InitRenderingGLES(apiOpenGLES3);
        // The counters are reached through a global accessor and outlive a test, so they start
        // from zero here; otherwise a test would also count objects made by the tests that ran
        // before it.
        GetDisplaySurfaceGLESCounters() = DisplaySurfaceGLESCounters();
        m_Layer.width = 64;
        m_Layer.height = 32;
        m_Surface.drawLayer = &m_Layer;
        m_Surface.glContext = m_Master;
        m_Surface.api = apiOpenGLES3;
    }
    void TearDown() override
    {
        // GL names are deleted in whichever context is current, so the surface's objects are
        // released while the master is still bound. The context is then unbound before it is
        // destroyed.
        ReleaseScreenSurfaceGLES(&m_Surface);
        ReleaseRenderTargetGLES(&m_Surface);
        ReleaseDepthBufferGLES(&m_Surface);
        eagl::SetCurrentContext(nullptr);
        eagl::DestroyContext(m_Master);
    }

    // The build of a connection's rebuild, for a surface of the layer's size.
    void Build(int samples, int width, int height, int noDepth, int cache)
    {
        m_Surface.systemWidth = m_Layer.width;
        m_Surface.systemHeight = m_Layer.height;
        // The sign is tested before the cast: a request of -1 falls back to the layer's 64, where
        // a plain cast to 32 unsigned bits would give 4294967295. A request of 32 is taken as it
        // stands.
        m_Surface.targetWidth = width > 0 ? std::uint32_t(width) : m_Layer.width;
        m_Surface.targetHeight = height > 0 ? std::uint32_t(height) : m_Layer.height;
        m_Surface.sampleCount = samples;
        m_Surface.noDepthAndStencil = noDepth;
        m_Surface.useTextureCache = cache;
        // The settings above are written first because the builders take them from the surface. A
        // test may call Build repeatedly without releasing, so each builder also has to drop what
        // the new settings no longer need, such as the depth buffer of the previous case.
        BuildScreenSurfaceGLES(&m_Surface);
        BuildRenderTargetGLES(&m_Surface);
        BuildDepthBufferGLES(&m_Surface);
    }

    // Clears the framebuffer the engine renders into.
    void ClearRendering(float r, float g, float b)
    {
        // The multisampled framebuffer comes first: when it exists, present resolves it over
        // whatever lies below, so a clear of the target or of the screen would be lost. The
        // smaller target comes next, and the system framebuffer is what remains when neither was
        // built.
        const GLuint renders = m_Surface.msaaFramebuffer     ? m_Surface.msaaFramebuffer
                               : m_Surface.targetFramebuffer ? m_Surface.targetFramebuffer
                                                             : m_Surface.systemFramebuffer;
        glBindFramebuffer(GL_FRAMEBUFFER, renders);
        glClearColor(r, g, b, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }

    // Returns the screen's pixels as tightly packed RGBA, 64 * 32 * 4 = 8192 bytes, with GL's
    // bottom row first. It leaves the system framebuffer bound, so a caller that goes on drawing
    // has to bind its own again.
    std::vector<std::uint8_t> ReadSystem()
    {
        std::vector<std::uint8_t> pixels(std::size_t(m_Layer.width) * m_Layer.height * 4);
        glBindFramebuffer(GL_FRAMEBUFFER, m_Surface.systemFramebuffer);
        glReadPixels(0, 0, GLsizei(m_Layer.width), GLsizei(m_Layer.height), GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }

    eagl::Context* m_Master = nullptr;
    DrawableLayer m_Layer;
    DazazDisplaySurfaceGLES m_Surface;
};

// Runs all the settings through one and the same surface, so that each case also checks the change
// from the case before it, for example that depth goes away when noDepth follows a case that had
// it.
TEST_F(DisplaySurfaceOnMesa, BuildsTheObjectsItsSettingsNeed)
{
    // The first four numbers are what Build is given. The three flags say whether the matching GL
    // name must be non-zero, and the two counts are what a single present must add to the
    // counters.
    struct Case
    {
        const char* name;
        int samples, width, height, noDepth;
        bool target, msaa, depth;
        int copies, resolves;
    };
    // With 4 samples at 32x16 the image is resolved into the target and then scaled onto the 64x32
    // screen, hence one resolve and one copy. With 4 samples at 64x32 the resolve reaches the
    // screen directly, so there is no target and no copy.
    const Case cases[] = {
        {"screen size, no MSAA", 0, 64, 32, 0, false, false, true, 0, 0},
        {"one sample is none", 1, 64, 32, 0, false, false, true, 0, 0},
        {"MSAA without a target", 4, 64, 32, 0, false, true, true, 0, 1},
        {"no depth and stencil", 0, 64, 32, 1, false, false, false, 0, 0},
        {"-1 x -1 is the screen size", 0, -1, -1, 0, false, false, true, 0, 0},
        {"smaller target", 0, 32, 16, 0, true, false, true, 1, 0},
        {"smaller target with MSAA", 4, 32, 16, 0, true, true, true, 1, 1},
    };
    for (const Case& c : cases)
    {
        // Reset for each case, because the expected counts are for one present and not a running
        // total over the table.
        GetDisplaySurfaceGLESCounters() = DisplaySurfaceGLESCounters();
        Build(c.samples, c.width, c.height, c.noDepth, 0);
        EXPECT_EQ(c.target, m_Surface.targetFramebuffer != 0) << c.name;
        EXPECT_EQ(c.msaa, m_Surface.msaaFramebuffer != 0) << c.name;
        EXPECT_EQ(c.depth, m_Surface.depthRenderbuffer != 0) << c.name;
        ClearRendering(1, 0, 0);
        EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError()) << c.name;
        PreparePresentGLES(&m_Surface);
        EXPECT_EQ(c.copies, GetDisplaySurfaceGLESCounters().scaledCopies) << c.name;
        EXPECT_EQ(c.resolves, GetDisplaySurfaceGLESCounters().resolves) << c.name;
        // With neither a copy nor a resolve, ClearRendering has drawn into the system framebuffer
        // itself, so reading it back would say nothing about present.
        if (c.copies > 0 || c.resolves > 0)
        {
            // The rendered colour reached every corner of the screen.
            const std::vector<std::uint8_t> pixels = ReadSystem();
            // Byte 0 starts pixel (0, 0), and byte 8192 - 4 = 8188 starts pixel (63, 31), the
            // opposite corner. A copy that filled just a 32x16 part of the screen would miss the
            // second one.
            for (std::size_t at : {std::size_t(0), pixels.size() - 4})
            {
                EXPECT_EQ(255, pixels[at]) << c.name;
                EXPECT_EQ(0, pixels[at + 1]) << c.name;
            }
        }
        EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError()) << c.name;
    }
}

// The cache objects go once however often the target is released; the
// target's texture is the cache texture, which the cache keeps.
TEST_F(DisplaySurfaceOnMesa, ACacheBackedTargetIsReleasedOnce)
{
    // The last argument turns the texture cache on. The size is the screen's and there are no
    // samples, so the cache is the sole reason for a target here.
    Build(0, -1, -1, 0, 1);
    EXPECT_NE(0u, m_Surface.targetFramebuffer) << "a cache-backed target even at screen size";
    ASSERT_NE(nullptr, m_Surface.cacheTexture);
    ASSERT_NE(nullptr, m_Surface.cachePixelBuffer);
    const GLuint name = m_Surface.targetColorTexture;
    EXPECT_EQ(name, m_Surface.cacheTexture->Name());
    // The colour texture is borrowed from the cache, so it must not count as one the surface made.
    // Were it treated as the surface's own, its name could be deleted by two owners.
    EXPECT_EQ(0, GetDisplaySurfaceGLESCounters().texturesMade);
    // Weak pointers watch the texture and the cache without keeping them alive. They expire when
    // the release drops the last shared reference, so a reference left behind in the surface would
    // show up here.
    const std::weak_ptr<cv::CacheTexture> texture = m_Surface.cacheTexture;
    const std::weak_ptr<cv::TextureCache> cache = m_Surface.videoTextureCache;
    ReleaseRenderTargetGLES(&m_Surface);
    EXPECT_TRUE(texture.expired());
    EXPECT_TRUE(cache.expired());
    EXPECT_FALSE(glIsTexture(name));
    // The second release finds its fields already cleared and has to do nothing. TearDown releases
    // the same surface a third time.
    ReleaseRenderTargetGLES(&m_Surface);
    EXPECT_EQ(0u, m_Surface.targetColorTexture);
    EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
}

// Follows one pixel from the buffer's memory through the cache into GL, then changes it and
// flushes. Along the way it checks that the base address is given out just while the buffer is
// locked.
TEST_F(DisplaySurfaceOnMesa, APixelBufferBecomesATextureOfItsPixels)
{
    std::shared_ptr<cv::TextureCache> cache = NewVideoTextureCache();
    ASSERT_NE(nullptr, cache);
    std::shared_ptr<cv::PixelBuffer> buffer = MakeCachePixelBuffer(3, 2);
    ASSERT_NE(nullptr, buffer);
    EXPECT_EQ(nullptr, buffer->BaseAddress()) << "unlocked";
    // Three pixels of four bytes need 12 bytes, yet a row takes 64. Code that walks the rows has
    // to step by BytesPerRow and not by width * 4.
    EXPECT_EQ(64u, buffer->BytesPerRow());
    ASSERT_EQ(cv::kReturnSuccess, buffer->Lock());
    std::uint8_t* pixels = buffer->BaseAddress();
    for (int i = 0; i < 4; ++i)
        pixels[i] = std::uint8_t(10 + i); // B G R A of the first pixel
    buffer->Unlock();
    std::shared_ptr<cv::CacheTexture> texture = MakeCacheTextureFromImage(cache.get(), buffer, 3, 2);
    ASSERT_NE(nullptr, texture);
    EXPECT_TRUE(IsCacheTextureFlipped(texture.get()));
    GLuint fb = 0;
    glGenFramebuffers(1, &fb);
    glBindFramebuffer(GL_FRAMEBUFFER, fb);
    // GLES has no call that reads a texture back directly, so the texture is attached to a
    // framebuffer and read through that.
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture->Name(), 0);
    std::uint8_t rgba[4] = {};
    glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    // The bytes 10, 11, 12, 13 were written as B, G, R, A and are read as R, G, B, A, which gives
    // 12, 11, 10, 13: red and blue trade places while green and alpha stay.
    EXPECT_EQ(12, rgba[0]);
    EXPECT_EQ(11, rgba[1]);
    EXPECT_EQ(10, rgba[2]);
    EXPECT_EQ(13, rgba[3]);
    // A flush takes the buffer's new pixels.
    buffer->Lock();
    // Byte 2 of a BGRA pixel is its red, so the new value is expected in rgba[0] below. The
    // texture stays attached throughout, which shows that the flush updates the same GL texture
    // and does not replace it.
    buffer->BaseAddress()[2] = 200;
    buffer->Unlock();
    FlushVideoTextureCache(cache.get());
    glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    EXPECT_EQ(200, rgba[0]);
    glDeleteFramebuffers(1, &fb);
    // An image of 4x2 over a buffer of 3x2 has to be refused with null and a message. Stdout is
    // captured around the call so that the message can be checked; GetCapturedStdout ends the
    // capture.
    testing::internal::CaptureStdout();
    EXPECT_EQ(nullptr, MakeCacheTextureFromImage(cache.get(), buffer, 4, 2));
    EXPECT_NE(std::string::npos,
              testing::internal::GetCapturedStdout().find("Error at CVOpenGLESTextureCacheCreateTextureFromImage: "));
}

namespace
{
// The player needs a delegate to report to, but these tests look at its state directly, so the
// callbacks do nothing. The delegate is declared before the player in each test and therefore
// outlives it.
struct QuietPlayerUser : VideoPlayerDelegate
{
    void onPlayerReady() override {}
    void onPlayerDidFinishPlayingVideo() override {}
    void onPlayerError(const std::string&) override {}
};
} // namespace

// The video player's frames reach GL textures of their own pixels: each
// fetch shows the first frame later than the player's clock.
TEST_F(DisplaySurfaceOnMesa, VideoFramesBecomeTexturesOfTheirColours)
{
    TempFolder folder("videoframes");
    const std::string path = folder.path() + "/clip.dzmv";
    ASSERT_TRUE(media_test::WriteClipFile(path, media_test::RedGreenBlueClip()));
    QuietPlayerUser user;
    VideoPlayer player(&user);
    ASSERT_TRUE(player.loadVideo(path));
    // The test has no run loop, so it empties the main queue by hand. It repeats until a call
    // returns zero, which also covers work that was queued during an earlier round.
    while (media::DrainMainQueue() != 0)
    {
    }
    ASSERT_TRUE(player.playToTexture());
    GLuint fb = 0;
    glGenFramebuffers(1, &fb);
    glBindFramebuffer(GL_FRAMEBUFFER, fb);
    const struct
    {
        // The advances add up: the clock stands at 0.1 for the green frame and at 0.4 for the blue
        // one. Red is not expected, as it is no longer later than the clock at 0.1. A further 0.3
        // brings the clock to 0.7, past the last frame.
        double advance;
        std::uint8_t r, g, b;
    } frames[] = {{0.1, 0, 255, 0}, {0.3, 0, 0, 255}};
    for (const auto& f : frames)
    {
        player.player()->Advance(f.advance);
        const std::intptr_t texture = player.curFrameTexture();
        ASSERT_NE(0, texture);
        // A second fetch with the clock unmoved must give the same texture, so fetching again
        // within one engine frame does not step the video on.
        EXPECT_EQ(texture, player.curFrameTexture());
        // Attached anew for each frame, since the player may return another texture name once the
        // clock has moved.
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, GLuint(texture), 0);
        std::uint8_t rgba[4] = {};
        glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        EXPECT_EQ((std::vector<int>{f.r, f.g, f.b, 255}), (std::vector<int>{rgba[0], rgba[1], rgba[2], rgba[3]}))
            << f.advance;
    }
    // Past the last frame: no texture.
    player.player()->Advance(0.3);
    EXPECT_EQ(0, player.curFrameTexture());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &fb);
    player.unloadPlayer();
    EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
}

// A frame's texture is sampled linearly and clamped at its edges, and making
// it leaves the caller's texture bound.
TEST_F(DisplaySurfaceOnMesa, VideoFrameTexturesAreFilteredLinearlyAndClamped)
{
    // The filtering follows the application's rendering choice.
    DazazAppController* controller = new DazazAppController();
    // The delegate is shared by the whole process, so it is set back to null at the end of the
    // test. Selecting the API through it comes before the video is loaded, so that the choice
    // exists when the frame textures are made.
    UIApplication::sharedApplication().setDelegate(controller);
    controller->selectRenderingAPI();
    ASSERT_NE(0, DazazSelectedRenderingAPI());
    TempFolder folder("videofilter");
    const std::string path = folder.path() + "/clip.dzmv";
    ASSERT_TRUE(media_test::WriteClipFile(path, media_test::RedGreenBlueClip()));
    QuietPlayerUser user;
    VideoPlayer player(&user);
    ASSERT_TRUE(player.loadVideo(path));
    while (media::DrainMainQueue() != 0)
    {
    }
    ASSERT_TRUE(player.playToTexture());
    GLuint callers = 0;
    glGenTextures(1, &callers);
    // Stands for a texture the caller is in the middle of using. Making the video texture has to
    // bind that one for its setup, so the old binding must be put back, which the query below
    // checks.
    glBindTexture(GL_TEXTURE_2D, callers);
    player.player()->Advance(0.1);
    const std::intptr_t texture = player.curFrameTexture();
    ASSERT_NE(0, texture);
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(GLint(callers), bound);
    glBindTexture(GL_TEXTURE_2D, GLuint(texture));
    // None of these four can be left to GL's defaults: a new texture repeats at its edges, and its
    // default minifying filter reads mipmaps, without which a single-level texture is incomplete
    // and samples as black.
    const struct
    {
        GLenum name;
        GLint value;
    } params[] = {{GL_TEXTURE_MIN_FILTER, GL_LINEAR},
                  {GL_TEXTURE_MAG_FILTER, GL_LINEAR},
                  {GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE},
                  {GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE}};
    for (const auto& p : params)
    {
        GLint value = 0;
        glGetTexParameteriv(GL_TEXTURE_2D, p.name, &value);
        EXPECT_EQ(p.value, value) << std::hex << p.name;
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    glDeleteTextures(1, &callers);
    player.unloadPlayer();
    EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
    UIApplication::sharedApplication().setDelegate(nullptr);
}

// The manager over the stand-in's screens.
class DisplayManagerOnMesa : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(eagl::InitializeDisplay());
        m_Master = eagl::CreateContext(eagl::kRenderingAPIOpenGLES3);
        ASSERT_NE(m_Master, nullptr);
        ASSERT_TRUE(eagl::SetCurrentContext(m_Master));
        InitRenderingGLES(apiOpenGLES3);
        // The display list and the manager are global. Both are cleared before Initialize, so that
        // a test does not start with the screens or connections of the one before it.
        ClearDisplayList();
        DisplayManager::Destroy();
        DisplayManager::Initialize();
        DisplayManager::Instance().setMasterContext(m_Master);
    }
    void TearDown() override
    {
        // Runs whether the test left the second screen connected or has already disconnected it.
        // The screen is a member of the fixture, so it must be off the screen list before the
        // fixture is destroyed.
        UIScreen::disconnectScreen(&m_Second);
        // The manager goes while the master context is still current and alive, then the deferred
        // events that this left behind are run, and the context is destroyed last.
        DisplayManager::Destroy();
        ClearDisplayList();
        ProcessDeferredShellEvents();
        eagl::SetCurrentContext(nullptr);
        eagl::DestroyContext(m_Master);
    }

    eagl::Context* m_Master = nullptr;
    UIScreen m_Second{320, 240, 1};
};

TEST_F(DisplayManagerOnMesa, ListsTheMainScreenFirstAsScreensComeAndGo)
{
    DisplayManager& manager = DisplayManager::Instance();
    // Publishes the list once by hand. After that the test makes no further call: connecting and
    // disconnecting a screen has to update both the manager's count and the list the engine reads.
    manager.updateDisplayListInDazaz();
    EXPECT_EQ(2, UIScreen::mainScreen().overscanCompensation()) << "no compensation";
    EXPECT_EQ(1u, manager.displayCount());
    ASSERT_EQ(1, GetDisplayEntryCount());
    UIScreen::connectScreen(&m_Second);
    EXPECT_EQ(2u, manager.displayCount());
    ASSERT_EQ(2, GetDisplayEntryCount());
    EXPECT_EQ(static_cast<void*>(&UIScreen::mainScreen()), GetDisplayEntry(0)->screen);
    EXPECT_EQ(static_cast<void*>(&m_Second), GetDisplayEntry(1)->screen);
    UIScreen::disconnectScreen(&m_Second);
    EXPECT_EQ(1u, manager.displayCount());
    EXPECT_FALSE(IsDisplayAvailable(&m_Second));
    // The entry of the screen that left is gone, and an index past the end answers null.
    EXPECT_EQ(nullptr, GetDisplayEntry(1));
}

TEST_F(DisplayManagerOnMesa, AResolutionRequestAppliesAfterTheNextPresent)
{
    UIScreen::connectScreen(&m_Second);
    int width = 0, height = 0;
    // The first query sets the never-shown screen up.
    GetDisplayRenderingResolution(&m_Second, &width, &height);
    EXPECT_EQ(320, width);
    EXPECT_EQ(240, height);
    DisplayConnection* connection = DisplayManager::Instance().display(&m_Second);
    ASSERT_NE(nullptr, connection);
    RenderingSurfaceParams params;
    // Three settings that differ from a plain surface. The later change of resolution must carry
    // them over, although the request names just a width and a height.
    params.sampleCount = 4;
    params.sRGBEnabled = 1;
    params.noDepthAndStencil = 1;
    connection->recreateSurface(params);

    // Stores the request and leaves the surface alone, which is why the query after it still
    // answers 320. The present is what rebuilds the surface at 160x120.
    SetDisplayRenderingResolution(&m_Second, 160, 120);
    GetDisplayRenderingResolution(&m_Second, &width, &height);
    EXPECT_EQ(320, width) << "applied before the present";
    connection->present();
    GetDisplayRenderingResolution(&m_Second, &width, &height);
    EXPECT_EQ(160, width);
    EXPECT_EQ(120, height);
    EXPECT_EQ(160, connection->requestedRenderingSize().width);
    const DazazDisplaySurfaceGLES* surface = connection->surfaceGLES();
    EXPECT_EQ(4, surface->sampleCount);
    EXPECT_EQ(1, surface->sRGBEnabled);
    EXPECT_EQ(1, surface->noDepthAndStencil);
    // 160x120 is smaller than the 320x240 screen, so there must be a target, and the 4 samples
    // kept from before call for a multisampled framebuffer beside it.
    EXPECT_NE(0u, surface->targetFramebuffer);
    EXPECT_NE(0u, surface->msaaFramebuffer);
}

TEST_F(DisplayManagerOnMesa, ARebuildWithUnchangedSettingsRebuildsNothing)
{
    UIScreen::connectScreen(&m_Second);
    int width = 0, height = 0;
    GetDisplayRenderingResolution(&m_Second, &width, &height);
    DisplayConnection* connection = DisplayManager::Instance().display(&m_Second);
    ASSERT_NE(nullptr, connection);
    // Copied by value, because the connection rebuilds its surface in place: through a pointer,
    // the comparison at the end would set the new names against themselves.
    const DazazDisplaySurfaceGLES before = *connection->surfaceGLES();
    GetDisplaySurfaceGLESCounters() = DisplaySurfaceGLESCounters();
    // Asks for the screen's own 320x240 in numbers, where the first setup had no request. Both
    // come to the same rendering size, so nothing may be made anew. The depth setting is taken
    // from the surface so that it cannot differ either.
    RenderingSurfaceParams same;
    same.requestedWidth = 320;
    same.requestedHeight = 240;
    same.noDepthAndStencil = before.noDepthAndStencil;
    connection->recreateSurface(same);
    EXPECT_EQ(0, GetDisplaySurfaceGLESCounters().framebuffersMade);
    EXPECT_EQ(0, GetDisplaySurfaceGLESCounters().renderbuffersMade);
    EXPECT_EQ(before.systemFramebuffer, connection->surfaceGLES()->systemFramebuffer);
}

// The engine's view of a display: wrappers over the shell's GL objects made
// with the engine's own device.
class DisplayEngineBuffersOnMesa : public GLESDeviceTest
{
protected:
    void SetUp() override
    {
        GLESDeviceTest::SetUp();
        // A fatal assertion inside the base SetUp returns from that function alone, so the failure
        // has to be looked for here before its device and context are used.
        ASSERT_FALSE(HasFatalFailure());
        InitRenderingGLES(apiOpenGLES3);
        ClearDisplayList();
        DisplayManager::Destroy();
        DisplayManager::Initialize();
        // The manager's master is the context the device already renders on, so the shell's GL
        // objects and the engine's wrappers over them are valid in the same place.
        DisplayManager::Instance().setMasterContext(eagl::CurrentContext());
        // The device renders on the master context, which the main display
        // draws with.
        SetEngineRenderingContext(eagl::CurrentContext());
        main = DisplayManager::Instance().mainDisplay();
        ASSERT_NE(nullptr, main);
        main->createWithLayerSize(64, 32);
    }
    void TearDown() override
    {
        SetRenderPluginDelegate(nullptr);
        SetEngineRenderingContext(nullptr);
        ReleaseFinalBlit();
        // Fetched before Destroy, as the manager can no longer be asked afterwards. It is made
        // current again so that the base TearDown finds the device's context bound when it
        // destroys the device.
        eagl::Context* master = DisplayManager::Instance().masterContext();
        DisplayManager::Destroy();
        eagl::SetCurrentContext(master);
        ClearDisplayList();
        ProcessDeferredShellEvents();
        GLESDeviceTest::TearDown();
    }
    // Belongs to the manager and is valid until TearDown destroys it. The surface pointers that
    // tests take from it have the same lifetime.
    DisplayConnection* main = nullptr;
};

TEST_F(DisplayEngineBuffersOnMesa, NoDepthGivesAPlaceholderAndAResetKeepsItsRecord)
{
    RenderingSurfaceParams params;
    params.noDepthAndStencil = 1;
    main->recreateSurface(params);
    const DazazDisplaySurfaceGLES* surface = main->surfaceGLES();
    ASSERT_NE(nullptr, surface->engineColorBuffer.object);
    ASSERT_NE(nullptr, surface->engineDepthBuffer.object);
    EXPECT_EQ(0u, surface->depthRenderbuffer);
    EXPECT_EQ(nullptr, surface->systemColorBuffer.object) << "the engine renders into the system buffers";
    // At the screen's size without samples there is nothing between the engine and the screen, so
    // the engine's colour record wraps the screen's own renderbuffer.
    EXPECT_EQ(surface->systemColorRenderbuffer, AsSurfaceGLES(surface->engineColorBuffer)->renderBuffer);

    SurfaceSizeDesc desc;
    desc.width = 16;
    desc.height = 8;
    RenderSurfaceBase* before = surface->engineDepthBuffer.object;
    // Passing an existing handle resets its record in place: the object stays the same while its
    // width becomes 16, its samples 0 and its flags those of a failed surface. Pointers to the
    // record held elsewhere therefore stay valid.
    const RenderSurfaceHandle reset = CreatePlaceholderRenderSurface(*device, surface->engineDepthBuffer, false, desc);
    EXPECT_EQ(before, reset.object);
    EXPECT_EQ(16, reset.object->width);
    EXPECT_EQ(0, reset.object->samples);
    EXPECT_EQ(UInt32(kSurfaceCreateFailed), reset.object->flags);
}

TEST_F(DisplayEngineBuffersOnMesa, ASmallerTargetWrapsTheScreenToo)
{
    RenderingSurfaceParams params;
    params.requestedWidth = 32;
    params.requestedHeight = 16;
    params.sampleCount = 4;
    main->recreateSurface(params);
    const DazazDisplaySurfaceGLES* surface = main->surfaceGLES();
    // The engine's record has the target's 32 pixels and 4 samples, while the screen's has 64
    // pixels. The two differ, so the screen needs records of its own for the final copy, and the
    // samples need a resolve target.
    EXPECT_EQ(32, surface->engineColorBuffer.object->width);
    EXPECT_EQ(4, surface->engineColorBuffer.object->samples);
    ASSERT_NE(nullptr, surface->systemColorBuffer.object);
    EXPECT_EQ(64, surface->systemColorBuffer.object->width);
    ASSERT_NE(nullptr, surface->systemDepthBuffer.object);
    ASSERT_NE(nullptr, surface->resolveTargetBuffer.object);
    // The same rebuild again wraps nothing anew.
    const RenderSurfaceBase* color = surface->engineColorBuffer.object;
    main->recreateSurface(params);
    // The same address means the record was kept. A wrapper made anew on each rebuild would leave
    // the engine holding an old one.
    EXPECT_EQ(color, main->surfaceGLES()->engineColorBuffer.object);
    DestroyEngineBuffersOnAllDisplays();
    EXPECT_EQ(nullptr, main->surfaceGLES()->engineColorBuffer.object);
    EXPECT_NE(0u, main->surfaceGLES()->msaaColorRenderbuffer) << "the shell's objects stay";
}

// The engine's pair of a display renders into the display's own
// framebuffer: the device binds the one the shell built for the pair (the
// multisampled one, else the smaller target), and the screen's pair the
// screen's, rather than making framebuffers of its own.
TEST_F(DisplayEngineBuffersOnMesa, TheEnginesPairsAreRegisteredWithTheirDisplaysFramebuffers)
{
    struct Case
    {
        const char* name;
        int width, height, samples;
        bool multisampled; // else the smaller target renders
    };
    // A sample count of 1 builds no multisampled framebuffer, so in the second row the 32x16
    // target itself renders. In the third row the size alone needs no target, and the samples are
    // what give the display a framebuffer apart from the screen's.
    const Case kCases[] = {
        {"smaller and multisampled", 32, 16, 4, true},
        {"smaller", 32, 16, 1, false},
        {"screen-sized and multisampled", 64, 32, 4, true},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        RenderingSurfaceParams params;
        params.requestedWidth = c.width;
        params.requestedHeight = c.height;
        params.sampleCount = c.samples;
        main->recreateSurface(params);
        const DazazDisplaySurfaceGLES* surface = main->surfaceGLES();
        const GLuint renders = c.multisampled ? surface->msaaFramebuffer : surface->targetFramebuffer;
        ASSERT_NE(0u, renders);
        FramebufferStateGLES& fb = device->GetFramebufferState();
        GfxRenderTargetSetup setup;
        FramebufferStateGLES::InitRenderTargetSetup(setup, surface->engineColorBuffer.object,
                                                    surface->engineDepthBuffer.object);
        // GetFramebuffer looks the pair up by its colour and depth records. For a pair that was
        // not registered, the device would have to make a framebuffer itself, and its name would
        // differ from the shell's.
        EXPECT_EQ(renders, fb.GetFramebuffer(setup).name);
        ASSERT_NE(nullptr, surface->systemColorBuffer.object);
        // The name is 0 when the screen is the layer itself; there is then no framebuffer object
        // of the shell's to compare with.
        if (surface->systemFramebuffer != 0)
        {
            FramebufferStateGLES::InitRenderTargetSetup(setup, surface->systemColorBuffer.object,
                                                        surface->systemDepthBuffer.object);
            EXPECT_EQ(surface->systemFramebuffer, fb.GetFramebuffer(setup).name);
        }
    }

    // A second screen's pair renders into that display's own framebuffer,
    // on that display's context.
    UIScreen second{48, 24, 1};
    UIScreen::connectScreen(&second);
    DisplayConnection* external = DisplayManager::Instance().display(&second);
    ASSERT_NE(nullptr, external);
    RenderingSurfaceParams params;
    params.sampleCount = 4;
    external->recreateSurface(params);
    const DazazDisplaySurfaceGLES* surface = external->surfaceGLES();
    ASSERT_NE(0u, surface->msaaFramebuffer);
    {
        // Framebuffer objects are not shared between contexts, so a name means something just in
        // the context that made it. The lookup runs with the second display's context current, and
        // the scope puts the previous one back at the end of the block.
        CurrentContextScope onItsContext(surface);
        GfxRenderTargetSetup setup;
        FramebufferStateGLES::InitRenderTargetSetup(setup, surface->engineColorBuffer.object,
                                                    surface->engineDepthBuffer.object);
        EXPECT_EQ(surface->msaaFramebuffer, device->GetFramebufferState().GetFramebuffer(setup).name);
    }
    // The screen is a local variable, so it has to leave the screen list before the test returns.
    UIScreen::disconnectScreen(&second);
}

TEST_F(DisplayEngineBuffersOnMesa, TheRenderDelegateMayChangeTheMainSurfacesSampleCount)
{
    auto delegate = std::make_shared<RenderPluginArrayDelegate>();
    auto plugin = std::make_shared<RenderPluginDelegate>();
    bool after = false;
    // The hook gets a pointer to the settings before the surface is rebuilt from them, so what it
    // writes takes effect in this same rebuild. The second hook sets a local variable by reference
    // and may run just while this test body does.
    plugin->onBeforeMainDisplaySurfaceRecreate = [](RenderingSurfaceParams* p) { p->sampleCount = 4; };
    plugin->onAfterMainDisplaySurfaceRecreate = [&after] { after = true; };
    delegate->delegateArray = {plugin};
    SetRenderPluginDelegate(delegate);
    RecreateMainDisplaySurface();
    EXPECT_TRUE(after);
    EXPECT_EQ(4, main->surfaceGLES()->sampleCount);
    EXPECT_NE(0u, main->surfaceGLES()->msaaFramebuffer);
}

// Scripts ask for stencil on the back buffer by a null render texture: the
// answer follows the depth buffer the shell made for the display, also when
// the engine renders into the layer itself.
TEST_F(DisplayEngineBuffersOnMesa, ANullRenderTextureAsksTheDisplaysDepthForStencil)
{
    // The expected answers alternate, so a value remembered from the previous rebuild would fail
    // on each row after the first. A width of -1 means the screen's size, where the engine renders
    // into the layer; 32 goes with a height of 16.
    const struct
    {
        int noDepth;
        int requestedWidth;
        bool stencil;
    } cases[] = {{1, 32, false}, {0, 32, true}, {1, -1, false}, {0, -1, true}, {1, 32, false}};
    // The call a script's RenderTexture.SupportsStencil(null) reaches.
    if (GetScriptingInternalCallCount() == 0)
        RegisterAllInternalCalls();
    using SupportsStencilCall = bool (*)(void*);
    // The call is found by name and comes back as an untyped pointer, so the cast has to match the
    // registered function's signature exactly. Nothing checks it at run time.
    const auto supportsStencil = reinterpret_cast<SupportsStencilCall>(
        const_cast<void*>(ro2ded::ResolveInternalCall("DazazEngine.RenderTexture::SupportsStencil")));
    ASSERT_NE(nullptr, supportsStencil);
    auto delegate = std::make_shared<RenderPluginArrayDelegate>();
    auto plugin = std::make_shared<RenderPluginDelegate>();
    delegate->delegateArray = {plugin};
    SetRenderPluginDelegate(delegate);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << "no depth " << c.noDepth << ", width " << c.requestedWidth);
        plugin->onBeforeMainDisplaySurfaceRecreate = [&c](RenderingSurfaceParams* p)
        {
            p->noDepthAndStencil = c.noDepth;
            p->requestedWidth = c.requestedWidth;
            p->requestedHeight = c.requestedWidth > 0 ? 16 : -1;
        };
        RecreateMainDisplaySurface();
        EXPECT_EQ(c.stencil, supportsStencil(nullptr));
    }
    // The hook holds a reference to a row of the loop above, which has now ended, and the plugin
    // is still installed until TearDown. Clearing the hook keeps a later rebuild from using that
    // reference.
    plugin->onBeforeMainDisplaySurfaceRecreate = nullptr;
}

// The engine's copy of a smaller target to the screen and the cameras that
// a display going away must give up.
class DisplayScreenCopyOnMesa : public DisplayEngineBuffersOnMesa
{
protected:
    void SetUp() override
    {
        DisplayEngineBuffersOnMesa::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        // Cameras and the blit texture are engine objects and need the object world. It is started
        // after the device and stopped before it, so that objects holding GPU resources go while
        // the device still exists.
        StartObjectWorld([](TypeRegistry&) {});
        RenderingSurfaceParams params;
        params.requestedWidth = 32;
        params.requestedHeight = 16;
        main->recreateSurface(params);
        surface = main->surfaceGLES();
        ASSERT_NE(0u, surface->targetFramebuffer);
    }
    void TearDown() override
    {
        StopObjectWorld();
        DisplayEngineBuffersOnMesa::TearDown();
    }
    const DazazDisplaySurfaceGLES* surface = nullptr;
};

TEST_F(DisplayScreenCopyOnMesa, TheTargetIsDrawnScaledOverTheWholeScreen)
{
    // Framebuffers are per context: this one's own over the shared images.
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, surface->targetColorTexture, 0);
    glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    // The target is now red. The same framebuffer is pointed at the screen, which is cleared to
    // blue, so a pixel the copy does not reach stays blue and is caught below.
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, surface->systemColorRenderbuffer);
    glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    // The calls above changed the framebuffer binding behind the device's back. Without this its
    // state cache could take its own binding for current, skip the bind and draw into the wrong
    // framebuffer.
    device->GetFramebufferState().InvalidateState();

    LowerResBlitTexture* blit = CreateObject<LowerResBlitTexture>();
    CopyTargetToScreen(*blit, surface->engineColorBuffer, surface->systemColorBuffer, surface->systemDepthBuffer);
    EXPECT_EQ(32, blit->GetDataWidth());
    EXPECT_EQ(16, blit->GetDataHeight());
    // The blit texture takes over the target's GL name, so the copy samples the target itself and
    // no pixels are duplicated first.
    EXPECT_EQ(surface->targetColorTexture, FindGLTextureGLES(blit->GetTextureID())) << "the blit aliases the target";

    // The copy has bound the device's own framebuffer. This one still has the screen's
    // renderbuffer attached, so binding it again is enough to read the result.
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    std::vector<std::uint8_t> pixels(64 * 32 * 4);
    glReadPixels(0, 0, 64, 32, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // Pixel indices in the 64 pixel wide screen: 0 is the first, 31 * 64 + 63 = 2047 the last and
    // 16 * 64 + 32 = 1056 the middle. Each is multiplied by 4 to reach its bytes.
    for (const int at : {0, 31 * 64 + 63, 16 * 64 + 32})
    {
        EXPECT_EQ(255, pixels[at * 4]) << at;
        EXPECT_EQ(0, pixels[at * 4 + 2]) << at << ": the screen's own colour shows";
    }
    glDeleteFramebuffers(1, &framebuffer);
}

TEST_F(DisplayScreenCopyOnMesa, CamerasOnTheDisplaysBuffersGoBackToTheBackBuffer)
{
    struct Case
    {
        bool onColor, onDepth, detached;
    };
    // One matching buffer is enough to detach the camera, and it then gives up both, so that it is
    // not left with a mixed pair. The third camera uses the screen's records, which were not
    // passed in, and must keep them.
    for (const Case c : {Case{true, false, true}, Case{false, true, true}, Case{false, false, false}})
    {
        Camera* camera = CreateObject<Camera>();
        const RenderSurfaceHandle color = c.onColor ? surface->engineColorBuffer : surface->systemColorBuffer;
        const RenderSurfaceHandle depth = c.onDepth ? surface->engineDepthBuffer : surface->systemDepthBuffer;
        RenderTexture* const textures[1] = {nullptr};
        camera->SetTargetBuffersInternal(nullptr, 1, &color, depth, textures);
        ASSERT_EQ(color.object, camera->GetTargetColorBuffers()[0].object);
        DetachCamerasFromDisplayBuffers(surface->engineColorBuffer, surface->engineDepthBuffer);
        EXPECT_EQ(c.detached, camera->GetTargetColorBuffers()[0].object != color.object) << c.onColor << c.onDepth;
        EXPECT_EQ(c.detached, camera->GetTargetDepthBuffer().object != depth.object) << c.onColor << c.onDepth;
        DestroyObjectByInstanceID(camera->GetInstanceID());
    }
}

TEST_F(DisplayScreenCopyOnMesa, ACameraOnADisconnectedScreenGoesBackToTheBackBuffer)
{
    UIScreen second(40, 30, 1);
    UIScreen::connectScreen(&second);
    RenderSurfaceHandle color, depth;
    GetDisplayRenderingBuffers(&second, &color, &depth);
    ASSERT_NE(nullptr, color.object);
    Camera* camera = CreateObject<Camera>();
    RenderTexture* const textures[1] = {nullptr};
    camera->SetTargetBuffersInternal(nullptr, 1, &color, depth, textures);
    ASSERT_EQ(color.object, camera->GetTargetColorBuffers()[0].object);
    UIScreen::disconnectScreen(&second);
    // The record may already be freed by now, so its old address is compared and not followed.
    EXPECT_NE(color.object, camera->GetTargetColorBuffers()[0].object) << "not the freed surface";
    EXPECT_NE(depth.object, camera->GetTargetDepthBuffer().object);
    DestroyObjectByInstanceID(camera->GetInstanceID());
}

// The main screen through its display, as the shell's graphics hooks set it
// up: the engine's device renders on the main display's own context into a
// half-size, 4x multisampled target; present resolves it, takes the pending
// screenshot from the resolved image, draws it scaled over the screen and
// shows the screen.
namespace
{
// The device's hooks are plain functions without a user argument, so the master context reaches
// them through this global. The fixture sets it before the device is made and clears it after
// destroying the context.
eagl::Context* gMainMaster = nullptr;
// Called while InitializeGfxDevice runs. It gives the main display its own context from the
// master, then names that context as the engine's and makes it current, so the device comes up on
// the display's context and not on the master.
bool CreateOnMainDisplay(int)
{
    ResetFinalBlit();
    DisplayManager::Instance().mainDisplay()->initRendering(gMainMaster);
    SetEngineRenderingContext(MainDisplayGLESContext());
    return eagl::SetCurrentContext(MainDisplayGLESContext());
}
bool MainDisplayCurrent()
{
    return eagl::SetCurrentContext(GetEngineRenderingContext());
}
// Serves as both the clear and the release hook. It unbinds and forgets the context but destroys
// nothing; the fixture's TearDown takes care of that.
void NoDisplayCurrent()
{
    SetEngineRenderingContext(nullptr);
    eagl::SetCurrentContext(nullptr);
}

// An image as tightly packed RGBA, used both for what the screen showed and for the decoded
// screenshot. The at method does no range check: for a width of 64, at(2, 1) is byte (64 + 2) * 4
// = 264.
struct Frame
{
    std::vector<std::uint8_t> rgba;
    int width = 0, height = 0;
    const std::uint8_t* at(int x, int y) const { return &rgba[(std::size_t(y) * width + x) * 4]; }
};
// Frame sink that copies the pixels, so that the test can look at them after present has returned.
// The user pointer must be a Frame that lives as long as the sink is set.
void KeepFrame(const std::uint8_t* rgba, int width, int height, void* user)
{
    Frame& frame = *static_cast<Frame*>(user);
    frame.rgba.assign(rgba, rgba + std::size_t(width) * height * 4);
    frame.width = width;
    frame.height = height;
}

// Returns false for a missing or empty file and for data the decoder does not accept, before the
// frame is touched. The source points into bytes, which therefore has to stay alive until Decode
// is done.
bool ReadPNG(const std::string& path, Frame& frame)
{
    std::ifstream file(path, std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    MemoryImageSource source{bytes.data(), bytes.size()};
    PngDecoder decoder;
    if (bytes.empty() || !decoder.SetSource(&source, &MemoryImageRead))
        return false;
    frame.width = decoder.GetWidth();
    frame.height = decoder.GetHeight();
    frame.rgba.resize(std::size_t(frame.width) * frame.height * 4);
    return decoder.Decode(frame.rgba.data(), frame.width * 4, true, kTexFormatRGBA32);
}
} // namespace

class MainDisplayOnMesa : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(eagl::InitializeDisplay());
        gMainMaster = eagl::CreateContext(eagl::kRenderingAPIOpenGLES3);
        ASSERT_NE(nullptr, gMainMaster);
        ClearDisplayList();
        DisplayManager::Destroy();
        DisplayManager::Initialize();
        DisplayManager::Instance().setMasterContext(gMainMaster);
        main = DisplayManager::Instance().mainDisplay();
        // The manager, its master and the main display's size have to be in place before
        // InitializeGfxDevice below, because the hooks it calls ask the manager for the main
        // display.
        main->createWithLayerSize(64, 32);
        ResetGraphicsCaps();
        ResetGfxShellServices();
        GfxShellServices& services = GetGfxShellServices();
        services.createMasterGraphicsContext = &CreateOnMainDisplay;
        services.makeMasterContextCurrent = &MainDisplayCurrent;
        services.clearCurrentContext = &NoDisplayCurrent;
        services.releaseMasterContext = &NoDisplayCurrent;
        device = static_cast<GfxDeviceGLES*>(InitializeGfxDevice(0));
        ASSERT_NE(nullptr, device);
        InitRenderingGLES(apiOpenGLES3);
        StartObjectWorld([](TypeRegistry&) {});
        screen = CreateScreenManagerIPhone(kMemManager);
        GetScreenState() = ScreenState();
        GetDisplaySurfaceGLESCounters() = DisplaySurfaceGLESCounters();
    }
    void TearDown() override
    {
        // Removes a request that a failed test may have left in the queue, so that the next test's
        // present does not serve it. The two members exist to receive what is taken out.
        ScreenshotQueue::Take(path, superSize);
        if (MainDisplayGLESContext() != nullptr)
            MainDisplayGLESContext()->SetFrameSink(nullptr, nullptr);
        ReleaseScreenManagerIPhone(screen, kMemManager);
        StopObjectWorld();
        // The engine's wrappers and the final blit are released while the device still exists. The
        // manager with the shell's own GL objects follows the device, and the master context comes
        // last.
        DestroyEngineBuffersOnAllDisplays();
        ReleaseFinalBlit();
        DestroyGfxDevice();
        DisplayManager::Destroy();
        ResetGfxShellServices();
        ResetGraphicsCaps();
        GetScreenState() = ScreenState();
        eagl::SetCurrentContext(nullptr);
        eagl::DestroyContext(gMainMaster);
        gMainMaster = nullptr;
        ClearDisplayList();
        ProcessDeferredShellEvents();
    }

    DisplayConnection* main = nullptr;
    GfxDeviceGLES* device = nullptr;
    ScreenManagerIPhone* screen = nullptr;
    std::string path;
    int superSize = 0;
};

TEST_F(MainDisplayOnMesa, AHalfSizeMultisampledFrameIsShownScaledAndItsScreenshotIsThePresentedImage)
{
    EXPECT_EQ(MainDisplayGLESContext(), eagl::CurrentContext()) << "the device renders on the display's context";
    RenderingSurfaceParams params;
    params.sampleCount = 4;
    params.requestedWidth = 32;
    params.requestedHeight = 16;
    main->recreateSurface(params);
    DazazDisplaySurfaceGLES* surface = main->surfaceGLES();
    ASSERT_NE(0u, surface->msaaFramebuffer);
    ASSERT_NE(0u, surface->targetFramebuffer);
    // Makes the surface's engine pair the device's back buffer and its rendering size the
    // screen's. Without it the drawing below would not reach the display's multisampled
    // framebuffer.
    SetBackBufferFromSurface(surface);
    surface->captureScreenshots = 1;
    EXPECT_EQ(32, GetScreenState().currentWidth) << "the screen takes the rendering size";
    EXPECT_EQ(4, device->GetBackBufferColorSurface().object->samples) << "cameras see the sample count";

    // The frame: red on the left half, blue on the right, drawn through the
    // device into its back buffer.
    FramebufferStateGLES& fb = device->GetFramebufferState();
    fb.RequestSetup(fb.GetBackBufferSetup());
    EXPECT_EQ(surface->msaaFramebuffer, fb.GetBackBufferFramebuffer().name);
    device->SetViewport(GfxRect{0, 0, 32, 16});
    const float red[4] = {1, 0, 0, 1}, blue[4] = {0, 0, 1, 1};
    device->Clear(1, red, 1.0f, 0);
    // A clear respects the scissor, so the blue one covers x from 16 to 31 and leaves the left
    // half red. The scissor is switched off again afterwards so that it does not cut later
    // drawing.
    device->SetScissorRect(GfxRect{16, 0, 16, 16});
    device->Clear(1, blue, 1.0f, 0);
    device->DisableScissor();

    TempFolder folder;
    const std::string shot = folder.path() + "/shot.png";
    // Requested before the present, since present is what serves the queue. HasPending must be
    // false afterwards.
    ScreenshotQueue::Request(shot, 0);
    Frame presented;
    MainDisplayGLESContext()->SetFrameSink(&KeepFrame, &presented);
    DisplayManager::Instance().present();
    EXPECT_EQ(1, GetDisplaySurfaceGLESCounters().resolves);
    EXPECT_EQ(1, GetDisplaySurfaceGLESCounters().scaledCopies);
    EXPECT_FALSE(ScreenshotQueue::HasPending());

    ASSERT_EQ(64, presented.width) << "the screen's size";
    ASSERT_EQ(32, presented.height);
    Frame screenshot;
    ASSERT_TRUE(ReadPNG(shot, screenshot));
    ASSERT_EQ(32, screenshot.width) << "the rendering size";
    ASSERT_EQ(16, screenshot.height);
    // Away from the edge between the halves, each screenshot pixel is the
    // presented pixel it was scaled to.
    for (int y = 1; y < 15; ++y)
        for (const int x : {1, 7, 13, 18, 24, 30})
        {
            // The screen is twice the rendering size each way, so screenshot pixel (18, 5) is
            // compared with presented pixel (36, 10). The chosen columns stay clear of 15 and 16,
            // where scaling may mix red and blue.
            const std::uint8_t* shown = presented.at(2 * x, 2 * y);
            const std::uint8_t* shotPixel = screenshot.at(x, y);
            EXPECT_EQ(x < 16 ? 255 : 0, shown[0]) << x << "," << y;
            EXPECT_EQ(x < 16 ? 0 : 255, shown[2]) << x << "," << y;
            for (int c = 0; c < 3; ++c)
                EXPECT_EQ(shown[c], shotPixel[c]) << x << "," << y << " channel " << c;
        }
}

// A frame runs on the main display's context and gives back whatever was
// current before it.
TEST_F(MainDisplayOnMesa, AFrameRunsOnTheDisplaysContextAndGivesBackTheOneBefore)
{
    // Static, so that a lambda without captures can write to it. It is set to null before each
    // frame, so a context seen in an earlier round cannot pass for this one.
    static eagl::Context* seen = nullptr;
    ShellEngineCalls& calls = GetShellEngineCalls();
    calls.updateInputBeforeFrame = [] {};
    calls.runFrame = [](bool) { seen = eagl::CurrentContext(); };
    eagl::Context* display = MainDisplayGLESContext();
    ASSERT_NE(nullptr, display);
    eagl::Context* other = CreateSharedContext(display);
    ASSERT_NE(nullptr, other);
    // Three starting points: a foreign context, the display's own, where nothing needs to change,
    // and none at all, which must be none again after the frame. The cast gives the list a single
    // element type.
    for (eagl::Context* before : {other, display, static_cast<eagl::Context*>(nullptr)})
    {
        seen = nullptr;
        eagl::SetCurrentContext(before);
        RunFrameOnMainDisplay();
        EXPECT_EQ(display, seen);
        EXPECT_EQ(before, eagl::CurrentContext());
    }
    // The last round left no context current. The display's is bound again before the other one is
    // destroyed and for the teardown that follows.
    eagl::SetCurrentContext(display);
    eagl::DestroyContext(other);
    ResetShellEngineCalls();
}

// A GLES 2 display takes its capabilities from the engine's extension
// query, so that -no-extensions turns them off for the shell as for the
// device; GLES 3 has them all in core.
TEST_F(MainDisplayOnMesa, AGLES2DisplaysCapsFollowTheEnginesExtensionQuery)
{
    // The order matters: entry i is compared with answer i in the loop below, so both arrays have
    // to be changed together.
    const char* names[] = {"GL_EXT_discard_framebuffer", "GL_APPLE_framebuffer_multisample",
                           "GL_OES_packed_depth_stencil"};
    bool anyAdvertised = false;
    for (const char* name : names)
        anyAdvertised |= device->GetGL().HasExtension(name);
    ASSERT_TRUE(anyAdvertised) << "Mesa advertises none of the three; the case below shows nothing";
    const char* argv[] = {"player", "-no-extensions"};
    // The run with extensions comes first, because the command line set for the second run stays
    // in force until it is cleared after the loop.
    for (const bool noExtensions : {false, true})
    {
        SCOPED_TRACE(noExtensions ? "-no-extensions" : "with extensions");
        if (noExtensions)
            InitCommandLine(2, argv);
        // The display caps are worked out here, so the call is repeated after each change of the
        // command line; caps from the earlier run would otherwise be compared.
        InitRenderingGLES(apiOpenGLES2);
        const DisplayCapsGLES& caps = GetDisplayCapsGLES();
        const bool answers[] = {caps.discardSupported, caps.msaaSupported, caps.packedDepthStencilSupported};
        for (int i = 0; i < 3; ++i)
        {
            EXPECT_EQ(HasGLExtension(names[i]), answers[i]) << names[i];
            if (noExtensions)
            {
                EXPECT_FALSE(answers[i]) << names[i];
            }
        }
    }
    // The command line and the display caps are global, so both are put back for the tests that
    // follow.
    InitCommandLine(0, nullptr);
    InitRenderingGLES(apiOpenGLES3);
    EXPECT_TRUE(GetDisplayCapsGLES().discardSupported);
}

// Each switch of a context guard tells the engine's device which context is
// current, so that what its state cache makes is keyed to that context:
// the frame's display context inside, the one before it afterwards. No
// context is the GL layer's refused marker: the device keeps what it had.
TEST_F(MainDisplayOnMesa, TheDeviceHearsOfEveryContextTheGuardMakesCurrent)
{
    static GLContextIdentity seen = 0;
    // The frame hook captures nothing and so cannot reach the fixture's device; this static copy
    // hands it over.
    static GfxDeviceGLES* frameDevice = nullptr;
    frameDevice = device;
    ShellEngineCalls& calls = GetShellEngineCalls();
    calls.updateInputBeforeFrame = [] {};
    calls.runFrame = [](bool) { seen = frameDevice->GetGL().GetContext(); };
    eagl::Context* display = MainDisplayGLESContext();
    ASSERT_NE(nullptr, display);
    eagl::Context* other = CreateSharedContext(display);
    ASSERT_NE(nullptr, other);
    // The device knows a context by a number, which is the context's address. It is compared and
    // not followed.
    const auto identity = [](eagl::Context* c) { return GLContextIdentity(reinterpret_cast<std::uintptr_t>(c)); };

    // Binding the context directly does not go through the guard, so the device is told
    // separately. The two then agree before the frame starts, and the guard has a known identity
    // to return to.
    eagl::SetCurrentContext(other);
    EXPECT_TRUE(NotifyCurrentGLContext(other));
    RunFrameOnMainDisplay();
    EXPECT_EQ(identity(display), seen);
    EXPECT_EQ(identity(other), device->GetGL().GetContext());

    eagl::SetCurrentContext(display);
    EXPECT_TRUE(NotifyCurrentGLContext(display));
    {
        CurrentContextScope scope(other);
        EXPECT_EQ(identity(other), device->GetGL().GetContext());
    }
    EXPECT_EQ(identity(display), device->GetGL().GetContext());
    // Null is refused with false, and the identity stays that of the display. If it were accepted,
    // later state would be filed under no context at all.
    EXPECT_FALSE(NotifyCurrentGLContext(nullptr));
    EXPECT_EQ(identity(display), device->GetGL().GetContext());

    eagl::DestroyContext(other);
    ResetShellEngineCalls();
}

TEST_F(MainDisplayOnMesa, AtTheScreensSizeTheEngineDrawsIntoTheLayerItself)
{
    // Default settings ask for no size and no samples, so nothing is needed between the engine and
    // the layer, and the surface makes no buffers of its own.
    main->recreateSurface(RenderingSurfaceParams());
    DazazDisplaySurfaceGLES* surface = main->surfaceGLES();
    EXPECT_TRUE(surface->systemIsLayer);
    EXPECT_EQ(0u, surface->systemColorRenderbuffer) << "no copy of the screen";
    EXPECT_EQ(0u, surface->depthRenderbuffer) << "the layer has its depth";
    ASSERT_NE(nullptr, surface->engineColorBuffer.object);
    SetBackBufferFromSurface(surface);
    FramebufferStateGLES& fb = device->GetFramebufferState();
    // Name 0 is the context's default framebuffer, here the layer's own. It is a valid place to
    // draw and does not mean that a framebuffer is missing.
    EXPECT_EQ(0u, fb.GetBackBufferFramebuffer().name);
    fb.RequestSetup(fb.GetBackBufferSetup());
    device->SetViewport(GfxRect{0, 0, 64, 32});
    const float green[4] = {0, 1, 0, 1};
    device->Clear(1, green, 1.0f, 0);
    Frame presented;
    MainDisplayGLESContext()->SetFrameSink(&KeepFrame, &presented);
    DisplayManager::Instance().present();
    ASSERT_EQ(64, presented.width);
    // Pixel (40, 20) lies outside a 32x16 image, so it is green just when the drawing covered the
    // layer at its full size.
    EXPECT_EQ(255, presented.at(40, 20)[1]);
    EXPECT_EQ(0, presented.at(40, 20)[0]);

    // A smaller rendering size gives the screen buffers of its own again.
    RenderingSurfaceParams half;
    half.requestedWidth = 32;
    half.requestedHeight = 16;
    main->recreateSurface(half);
    EXPECT_FALSE(surface->systemIsLayer);
    EXPECT_NE(0u, surface->systemFramebuffer);
    EXPECT_NE(0u, surface->depthRenderbuffer);
    // Going back must also free the buffers of the smaller size; the zero names below show that
    // none of them is left. The surface pointer stays usable through all three rebuilds.
    main->recreateSurface(RenderingSurfaceParams());
    EXPECT_TRUE(surface->systemIsLayer);
    EXPECT_EQ(0u, surface->systemFramebuffer);
    EXPECT_EQ(0u, surface->depthRenderbuffer);
}

// Needs no fixture, as these queries work without a GL context. Counts are held between 0 and 4,
// so 8 becomes 4, -3 becomes 0 and 2 is kept.
TEST(DisplaySettingsQueries, TheSampleCountIsClampedAndSRGBNeedsSettings)
{
    EXPECT_EQ(4, GetDesiredSampleCount(8));
    EXPECT_EQ(0, GetDesiredSampleCount(-3));
    EXPECT_EQ(2, GetDesiredSampleCount(2));
    EXPECT_FALSE(IsSRGBRequested());
}
} // namespace display_surface_on_mesa_tests
