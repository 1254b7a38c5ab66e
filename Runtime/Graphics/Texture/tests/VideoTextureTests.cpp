// Video and camera textures: the CPU copy and GPU texture of a live source,
// the list of live textures and its broadcasts, and camera capture through
// the shell's capture feed.
#include <gtest/gtest.h>

#include <thread>

#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxDevice/metal/MetalTextures.h"
#include "Runtime/GfxDevice/metal/tests/MetalTestDevice.h"
#include "Runtime/Graphics/Texture/BaseVideoTexture.h"
#include "Runtime/Graphics/Texture/WebCamCapture.h"
#include "Runtime/Graphics/Texture/WebCamTexture.h"
#include "Runtime/Graphics/Texture/tests/TextureTestSupport.h"
#include "platform/ios/AVCaptureDevice.h"
#include "platform/ios/NSRunLoop.h"
#include "platform/ios/WebCamDevices.h"
#include "platform/ios/iPhoneInput.h"
#include "tests/support/LogCapture.h"

namespace video_texture_tests
{
// Gives each test an empty camera list, a main run loop bound to its own thread, and deletion of
// the textures it makes. Work posted to the main thread waits until a test calls runDueItems, so a
// test decides when a frame arrives.
class VideoTextureTest : public TextureTest
{
protected:
    void SetUp() override
    {
        TextureTest::SetUp();
        AVCaptureDevice::Reset();
        // The test thread plays the main thread; items left over from before are then run, so they
        // cannot show up in this test's records.
        NSRunLoop::mainRunLoop().bindToCurrentThread();
        NSRunLoop::mainRunLoop().runDueItems();
    }
    void TearDown() override
    {
        // Textures go first, while the fake cameras, the run loop and the recording device are all
        // still in place. Whatever is still posted is run next, before the cameras are reset.
        for (WebCamTexture* texture : made)
            Object::Delete(texture);
        NSRunLoop::mainRunLoop().runDueItems();
        AVCaptureDevice::Reset();
        iPhoneInput::SetContentOrientationSource(nullptr);
        TextureTest::TearDown();
    }
    WebCamTexture* Make(const char* device = "", int width = 0, int height = 0, float fps = 0)
    {
        WebCamTexture* texture = WebCamTexture::Create(core::string(device), width, height, fps);
        made.push_back(texture);
        return texture;
    }
    // Every texture listed here is deleted in TearDown, so a test that deletes one itself must
    // also erase its entry or it would be deleted twice.
    std::vector<WebCamTexture*> made;
};

TEST_F(VideoTextureTest, ANewCameraTextureHoldsItsRequestAndNoCapture)
{
    WebCamTexture* texture = Make();
    // With no camera present, an empty name resolves to this text instead of staying empty.
    EXPECT_STREQ("no camera available.", texture->GetDevice().c_str());
    EXPECT_EQ(0, texture->GetRequestedWidth());
    EXPECT_EQ(0, texture->GetRequestedHeight());
    EXPECT_EQ(0.0f, texture->GetRequestedFPS());
    // The size before any video is 16, not the requested 0, so the texel size is 1 / 16 = 0.0625
    // and never divides by zero.
    EXPECT_EQ(16, texture->GetDataWidth());
    EXPECT_FLOAT_EQ(0.0625f, texture->GetTexelSize().x);
    EXPECT_TRUE(texture->KeepsCpuBuffer());
    EXPECT_FALSE(texture->IsCreated());
    EXPECT_FALSE(texture->IsPlaying());
    EXPECT_EQ(kTexFormatBGRA32, texture->GetBufferTextureFormat());
    EXPECT_EQ(1u, BaseVideoTexture::GetVideoTextureCount());
    AVCaptureDevice::SetVideoDevices({{"Back", false}});
    // An empty name picks the first camera at creation. A name that matches no camera, as in the
    // next check, is kept as given; looking it up is left to Play.
    EXPECT_STREQ("Back", Make("", 1, 2)->GetDevice().c_str());
    EXPECT_STREQ("Front", Make("Front")->GetDevice().c_str());
}

TEST_F(VideoTextureTest, DuplicateCameraNamesAreNumbered)
{
    AVCaptureDevice::SetVideoDevices({{"Camera", false}, {"Camera", true}});
    dynamic_array<WebCamDeviceRecord> devices;
    WebCamTexture::GetDevices(devices);
    ASSERT_EQ(2u, devices.size());
    EXPECT_STREQ("Camera", devices[0].name.c_str());
    // The first of two equal names stays as it is and the second gets a number, so a script can
    // tell them apart by name.
    EXPECT_STREQ("Camera 1", devices[1].name.c_str());
    EXPECT_EQ(1, devices[1].flags);
}

TEST_F(VideoTextureTest, VideoMemoryIsUploadedOpaqueBlack)
{
    WebCamTexture* texture = Make();
    // Drops whatever creating the texture recorded, so the counts below belong to InitVideoMemory
    // alone.
    device.Clear();
    LogCapture log;
    // Neither 100 nor 50 is a power of two, so the warning must appear; the checks after it show
    // that the upload still goes ahead at full size.
    GetGraphicsCaps().npotSupport = 0;
    texture->InitVideoMemory(100, 50);
    EXPECT_EQ(1, log.CountMessages("Warning! Video texture requires non-power-of-two-textures support in hardware.",
                                   kLogTypeWarning));
    EXPECT_EQ(100, texture->GetDataWidth());
    // One row out of 50 is 1 / 50 = 0.02.
    EXPECT_FLOAT_EQ(0.02f, texture->GetTexelSize().y);
    ASSERT_EQ(1u, device.uploads.size());
    EXPECT_EQ(100, device.uploads[0].width);
    EXPECT_EQ(kTexFormatBGRA32, device.uploads[0].format);
    EXPECT_EQ(0xFF000000u, texture->GetImageBuffer()[0]);
    // Index 4999 is the last pixel; checking both ends shows that the fill covers the whole
    // picture.
    EXPECT_EQ(0xFF000000u, texture->GetImageBuffer()[100 * 50 - 1]);
    // The allocation begins one spare row before the pixels, here 100 pixels or 400 bytes. Memory
    // must be freed from the block pointer, not from the image pointer.
    EXPECT_EQ(texture->GetImageBuffer() - 100, texture->GetImageBufferBlock());
    EXPECT_TRUE(texture->DidUpdateThisFrame());
    ASSERT_EQ(1u, device.params.size());
    EXPECT_EQ(kTexFilterBilinear, device.params[0].filter);
    EXPECT_EQ(kTexWrapClamp, device.params[0].wrap);
    // Gives 20000 bytes: the spare row is not counted.
    EXPECT_EQ(size_t(100 * 50 * 4), texture->GetExtraMemorySize());
}

TEST_F(VideoTextureTest, ReadingRotationBeforePlayLogsAndGivesZero)
{
    WebCamTexture* texture = Make();
    LogCapture log;
    // Each getter logs its own error and returns a fallback, so neither needs a running capture.
    EXPECT_EQ(0, texture->GetVideoRotationAngle());
    EXPECT_FALSE(texture->IsVideoVerticallyMirrored());
    EXPECT_EQ(1, log.CountMessages("Accesing WebCamTexture.videoRotationAngle before it is fully inited. Returning 0",
                                   kLogTypeError));
    EXPECT_EQ(1, log.CountMessages(
                     "Accesing WebCamTexture.videoVerticallyMirrored before it is fully inited. Returning false",
                     kLogTypeError));
}

TEST_F(VideoTextureTest, CameraFramesBecomeTheTextureAndAreCopiedOncePerFrame)
{
    AVCaptureDevice::SetVideoDevices({{"Back", false}, {"Front", true}});
    WebCamTexture* texture = Make("Front", 8, 4, 30.0f);
    EXPECT_EQ(8, texture->GetRequestedWidth());
    texture->Play();
    ASSERT_TRUE(texture->IsCreated());
    EXPECT_TRUE(texture->IsPlaying());
    // While a capture runs, the pixels live in the camera's native texture and a CPU copy is made
    // only when someone asks for one.
    EXPECT_FALSE(texture->KeepsCpuBuffer());
    CameraCaptureController* controller = CameraCaptureController::Running().at(0);
    // Devices are numbered by their place in the list, so "Front" is 1.
    EXPECT_EQ(1, controller->Device());

    controller->PushFrame(0xFF112233);
    // A pushed frame takes two steps to arrive: the run loop registers its native texture with the
    // device, then UpdateVideoTextures adopts its size and marks the texture as updated.
    NSRunLoop::mainRunLoop().runDueItems();
    ASSERT_EQ(1u, device.nativeTextures.size());
    EXPECT_EQ(int(texture->GetTextureID().m_ID), device.nativeTextures[0].id);
    BaseVideoTexture::UpdateVideoTextures();
    EXPECT_TRUE(texture->DidUpdateThisFrame());
    EXPECT_EQ(8, texture->GetDataWidth());
    EXPECT_EQ(4, texture->GetDataHeight());

    // The copy counter is shared by all captures, so the test compares against this starting value
    // instead of a fixed number.
    const int copies = CameraCaptureController::GetFrameCopyCount();
    UInt32* pixels = texture->GetImageBuffer();
    ASSERT_NE(nullptr, pixels);
    // Index 31 is the last pixel of an 8 by 4 frame.
    EXPECT_EQ(0xFF112233u, pixels[31]);
    // A second read without a new frame returns the same buffer, which is why the counter below
    // has risen by just one.
    EXPECT_EQ(pixels, texture->GetImageBuffer());
    EXPECT_EQ(copies + 1, CameraCaptureController::GetFrameCopyCount());
    // The copy made for a pixel read has the one layout of every CPU copy:
    // the Stop below frees it from its spare row.

    // The next frame is copied again; a frame of another size waits for the
    // update that adopts it.
    controller->PushFrame(0xFF445566);
    NSRunLoop::mainRunLoop().runDueItems();
    EXPECT_EQ(0xFF445566u, texture->GetImageBuffer()[0]);
    EXPECT_EQ(copies + 2, CameraCaptureController::GetFrameCopyCount());
    // 16 by 2 has the same 32 pixels as 8 by 4, so a check on the pixel count alone would miss
    // this change; width and height have to be compared.
    controller->SetCaptureSize(16, 2);
    controller->PushFrame(0xFF778899);
    NSRunLoop::mainRunLoop().runDueItems();
    // The new frame has arrived but its size is not adopted yet, so the read still gives the old
    // pixels.
    EXPECT_EQ(0xFF445566u, texture->GetImageBuffer()[0]);
    BaseVideoTexture::UpdateVideoTextures();
    EXPECT_EQ(16, texture->GetDataWidth());
    // The height is now 2, hence 1 / 2 = 0.5.
    EXPECT_FLOAT_EQ(0.5f, texture->GetTexelSize().y);
    EXPECT_EQ(0xFF778899u, texture->GetImageBuffer()[31]);

    texture->Stop();
    EXPECT_FALSE(texture->IsCreated());
    EXPECT_EQ(nullptr, texture->GetImageBufferBlock());
    EXPECT_TRUE(CameraCaptureController::Running().empty());
}

TEST_F(VideoTextureTest, AFrameFromTheCaptureThreadIsBoundOnTheMainThread)
{
    AVCaptureDevice::SetVideoDevices({{"Back", false}});
    // Starts a capture without a texture object; the ID 9 is just a value to find again in the
    // registration below.
    WebCamCaptureRecord* record = StartWebCamCapture("", 8, 4, 30.0f, TextureID(9));
    ASSERT_NE(nullptr, record);
    std::thread capture([record] { WebCamFrameArrived(0x4000, record); });
    // Joining first makes the checks repeatable: the worker has finished, and its writes are
    // visible here.
    capture.join();
    EXPECT_TRUE(record->newFrame.load());
    EXPECT_EQ(0x4000, record->frameTexture.load());
    // The device is touched only once the main thread runs.
    EXPECT_TRUE(device.nativeTextures.empty());
    NSRunLoop::mainRunLoop().runDueItems();
    using Native = TextureRecordingDevice::NativeTexture;
    EXPECT_EQ((std::vector<Native>{{9, 0x4000, kTexDim2D}}), device.nativeTextures);
    // No texture owns this record, so the test has to stop it itself; TearDown deletes textures
    // only.
    StopWebCamCapture(record);
}

TEST_F(VideoTextureTest, AFailedStartLeavesPlayingWithoutCapture)
{
    WebCamTexture* texture = Make("Nowhere");
    LogCapture log;
    texture->Play();
    // Playing records what the caller asked for, while created tells whether a capture exists.
    // After a failed start the two differ.
    EXPECT_TRUE(texture->IsPlaying());
    EXPECT_FALSE(texture->IsCreated());
    EXPECT_EQ(1, log.CountMessages("Cannot find webcam device Nowhere.", kLogTypeError));
    EXPECT_EQ(nullptr, texture->GetImageBuffer());
    // The update must cope with a listed texture that plays without a capture, and must not report
    // a new frame for it.
    BaseVideoTexture::UpdateVideoTextures();
    EXPECT_FALSE(texture->DidUpdateThisFrame());
}

TEST_F(VideoTextureTest, BroadcastsReachEveryListedTexture)
{
    AVCaptureDevice::SetVideoDevices({{"Back", false}});
    WebCamTexture* a = Make();
    WebCamTexture* b = Make();
    a->Play();
    b->Play();
    // Two textures on the same camera get a capture each rather than sharing one.
    EXPECT_EQ(2u, CameraCaptureController::Running().size());
    BaseVideoTexture::PauseVideoTextures();
    EXPECT_FALSE(a->IsPlaying());
    // Pausing keeps the capture alive; the stop broadcast below is what removes it.
    EXPECT_TRUE(a->IsCreated());
    BaseVideoTexture::StopVideoTextures();
    EXPECT_FALSE(b->IsCreated());
    EXPECT_TRUE(CameraCaptureController::Running().empty());
    // A destroyed texture leaves the list and deletes its GPU texture.
    device.Clear();
    // Read before the deletion, since the object cannot be asked afterwards.
    const UInt32 id = a->GetTextureID().m_ID;
    Object::Delete(a);
    // The first entry is the texture just deleted; without this TearDown would delete it again.
    made.erase(made.begin());
    EXPECT_EQ(1u, BaseVideoTexture::GetVideoTextureCount());
    EXPECT_EQ(std::vector<UInt32>{id}, device.deleted);
}

TEST_F(VideoTextureTest, APausedCaptureDeliversNothingAndPlayResumesTheSameCapture)
{
    AVCaptureDevice::SetVideoDevices({{"Back", false}});
    WebCamTexture* texture = Make("", 8, 4, 30.0f);
    texture->Play();
    CameraCaptureController* controller = CameraCaptureController::Running().at(0);
    EXPECT_TRUE(controller->IsCapturing());

    // A frame already posted when the capture pauses is dropped as well.
    controller->PushFrame(0x10);
    // The frame pushed above is still waiting in the run loop, so the pause has to be checked on
    // delivery as well as on arrival.
    texture->Pause();
    EXPECT_FALSE(texture->IsPlaying());
    EXPECT_TRUE(texture->IsCreated());
    EXPECT_FALSE(controller->IsCapturing());
    controller->PushFrame(0x20);
    NSRunLoop::mainRunLoop().runDueItems();
    // Covers both frames: 0x10, posted before the pause, and 0x20, pushed during it.
    EXPECT_TRUE(device.nativeTextures.empty());

    texture->Play();
    ASSERT_EQ(1u, CameraCaptureController::Running().size());
    // The same controller pointer shows that Play resumed the capture instead of starting a second
    // one.
    EXPECT_EQ(controller, CameraCaptureController::Running()[0]);
    EXPECT_TRUE(controller->IsCapturing());
    EXPECT_TRUE(texture->IsPlaying());
    controller->PushFrame(0x30);
    NSRunLoop::mainRunLoop().runDueItems();
    using Native = TextureRecordingDevice::NativeTexture;
    // Comparing the whole list shows that 0x30 is the only frame bound, so neither dropped frame
    // came back after resuming.
    EXPECT_EQ((std::vector<Native>{{int(texture->GetTextureID().m_ID), 0x30, kTexDim2D}}), device.nativeTextures);
}

// The orientation source is a plain function pointer without state of its own, so the test passes
// its value through this global.
int gContentOrientation = 0;
int ContentOrientation()
{
    return gContentOrientation;
}

TEST_F(VideoTextureTest, RotationFollowsTheContentOrientationAndTheCameraSide)
{
    AVCaptureDevice::SetVideoDevices({{"Back", false}, {"Front", true}});
    WebCamTexture* back = Make("Back");
    WebCamTexture* front = Make("Front");
    back->Play();
    front->Play();
    iPhoneInput::SetContentOrientationSource(&ContentOrientation);
    struct Case
    {
        // The angles expected from the back and the front camera for one orientation. They agree
        // for 1 and 2 but lie half a turn apart for 3 and 4: at 3 the back gives 0 and the front
        // 180.
        int orientation, back, front;
    };
    // 0: the shell has not reported an orientation yet.
    const Case cases[] = {{0, 0, 0}, {1, 90, 90}, {2, 270, 270}, {3, 0, 180}, {4, 180, 0}};
    for (const Case& c : cases)
    {
        gContentOrientation = c.orientation;
        EXPECT_EQ(c.back, back->GetVideoRotationAngle()) << "orientation " << c.orientation;
        EXPECT_EQ(c.front, front->GetVideoRotationAngle()) << "orientation " << c.orientation;
    }

    EXPECT_FALSE(front->IsVideoVerticallyMirrored());
    // Captures are listed in starting order, so index 1 is the front camera. The back one must
    // stay unaffected.
    CameraCaptureController::Running().at(1)->SetFlipped(true);
    EXPECT_TRUE(front->IsVideoVerticallyMirrored());
    EXPECT_FALSE(back->IsVideoVerticallyMirrored());
}

TEST_F(VideoTextureTest, OnOpenGLESAFrameRebindsTheTextureToUnitZeroBeforeItsSampler)
{
    AVCaptureDevice::SetVideoDevices({{"Back", false}});
    WebCamTexture* texture = Make("", 8, 4, 30.0f);
    texture->Play();
    const UInt32 id = texture->GetTextureID().m_ID;
    struct Case
    {
        GfxRendererCode renderer;
        bool rebinds;
    };
    const Case cases[] = {{kGfxRendererOpenGLES20, true}, {kGfxRendererOpenGLES3x, true}, {kGfxRendererMetal, false}};
    for (const Case& c : cases)
    {
        // Switches the renderer under a running capture, so the choice to rebind has to be made
        // for each frame rather than once at Play.
        device.SetRenderer(c.renderer);
        // Empties params as well, which makes the paramsBefore of 0 expected below mean that the
        // binding came ahead of this frame's sampler settings.
        device.Clear();
        CameraCaptureController::Running().at(0)->PushFrame(0x40);
        NSRunLoop::mainRunLoop().runDueItems();
        BaseVideoTexture::UpdateVideoTextures();
        EXPECT_TRUE(texture->DidUpdateThisFrame());
        using Binding = TextureRecordingDevice::Binding;
        // {0, id, 0} reads as unit 0, this texture, no settings before it. Under Metal the list
        // has to stay empty.
        const std::vector<Binding> expected = c.rebinds ? std::vector<Binding>{{0, id, 0}} : std::vector<Binding>{};
        EXPECT_EQ(expected, device.bindings) << "renderer " << c.renderer;
        ASSERT_EQ(c.rebinds ? 1u : 0u, device.params.size());
        if (c.rebinds)
        {
            EXPECT_EQ(kTexFilterBilinear, device.params[0].filter);
            EXPECT_EQ(kTexWrapClamp, device.params[0].wrap);
            EXPECT_EQ(1, device.params[0].aniso);
        }
    }
}

TEST_F(VideoTextureTest, UnderMetalARunningCaptureShowsThePlaceholderUntilItsFirstFrame)
{
    ScopedMetalDeviceObject metal;
    CreateTextureIdMap();
    AVCaptureDevice::SetVideoDevices({{"Back", false}});
    WebCamTexture* other = Make("", 8, 4, 30.0f);
    other->Play();
    // Play ran before the renderer was switched to Metal, so no placeholder was bound for this
    // texture.
    EXPECT_EQ(nullptr, GetMetalNativeTexture(other->GetTextureID()));

    device.SetRenderer(kGfxRendererMetal);
    WebCamTexture* texture = Make("", 8, 4, 30.0f);
    texture->Play();
    mtl::Texture* placeholder = GetMetalNativeTexture(texture->GetTextureID());
    ASSERT_NE(nullptr, placeholder);
    EXPECT_EQ(4u, placeholder->width());
    EXPECT_EQ(4u, placeholder->height());
    EXPECT_EQ(70u, placeholder->pixelFormat());
    // A failed start binds nothing.
    WebCamTexture* missing = Make("Nowhere");
    LogCapture log;
    missing->Play();
    // The renderer is Metal here too, so the missing placeholder comes from the failed start
    // alone.
    EXPECT_EQ(nullptr, GetMetalNativeTexture(missing->GetTextureID()));

    // The map entry goes before the placeholder it refers to, and the map itself goes last, since
    // unregistering still needs it.
    UnregisterMetalNativeTexture(texture->GetTextureID());
    ReleaseMetalPlaceholderTexture();
    DestroyTextureIdMap();
}

TEST_F(VideoTextureTest, TheSlotsAfterIsCreatedGiveFixedAnswers)
{
    WebCamTexture* a = Make();
    WebCamTexture* b = Make();
    EXPECT_EQ(0, a->GetReservedValue());
    a->ReservedNotify();
    const void* data = a->GetReservedData();
    ASSERT_NE(nullptr, data);
    EXPECT_EQ(data, a->GetReservedDataForRead());
    // Both textures return the same address, so the block is shared between instances and must not
    // be used for per-texture state.
    EXPECT_EQ(data, b->GetReservedData());
    // The block must be at least eight readable bytes long, all zero.
    EXPECT_EQ(0u, *static_cast<const UInt64*>(data));
}
} // namespace video_texture_tests
