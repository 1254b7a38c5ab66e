/*
 * Tests a webcam capture from start to stop, with the test feeding in the device list and the
 * frames itself. StartWebCamCapture finds a camera by name and hands back a record whose
 * controller takes pushed frames. A pushed frame waits on the main run loop, and only when the
 * test runs that loop does it reach the recording graphics device and the record. The device list
 * and the run loop outlive a single test, so the fixture clears them around each one.
 */
#include <gtest/gtest.h>

#include <limits>

#include "Runtime/Graphics/Texture/WebCamCapture.h"
#include "Runtime/Graphics/Texture/tests/TextureTestSupport.h"
#include "platform/ios/AVCaptureDevice.h"
#include "platform/ios/NSRunLoop.h"
#include "tests/support/LogCapture.h"

namespace webcam_capture_tests
{
class WebCamCaptureTest : public TextureTest
{
protected:
    void SetUp() override
    {
        TextureTest::SetUp();
        AVCaptureDevice::Reset();
        NSRunLoop::mainRunLoop().bindToCurrentThread();
        // Runs what an earlier test left queued, so that a stale item cannot fire in the middle of
        // this one.
        NSRunLoop::mainRunLoop().runDueItems();
    }
    void TearDown() override
    {
        AVCaptureDevice::Reset();
        TextureTest::TearDown();
    }
};

// The rate reaches the camera as a whole number; one that is not a number
// or beyond an int asks for none or the largest.
TEST_F(WebCamCaptureTest, TheRequestedRateIsTruncatedWithinAnInt)
{
    AVCaptureDevice::SetVideoDevices({{"Back", false}});
    const struct
    {
        float fps;
        int passed;
    } cases[] = {
        {29.9f, 29}, {std::numeric_limits<float>::quiet_NaN(), 0}, {1e20f, 2147483647}, {-1e20f, -2147483647 - 1}};
    for (const auto& c : cases)
    {
        WebCamCaptureRecord* record = StartWebCamCapture("Back", 64, 32, c.fps, TextureID(5));
        ASSERT_NE(nullptr, record);
        EXPECT_EQ(c.passed, record->controller->Fps()) << c.fps;
        // Stopped on each pass, so the next rate starts from a capture of its own.
        StopWebCamCapture(record);
    }
}

TEST_F(WebCamCaptureTest, FramesOfAStartedCaptureBecomeTheTexture)
{
    AVCaptureDevice::SetVideoDevices({{"Back", false}, {"Front", true}});
    WebCamCaptureRecord* record = StartWebCamCapture("Front", 640, 480, 29.9f, TextureID(77));
    ASSERT_NE(nullptr, record);
    ASSERT_EQ(1u, CameraCaptureController::Running().size());
    CameraCaptureController* controller = CameraCaptureController::Running()[0];
    EXPECT_EQ(record->controller, controller);
    // The device is passed as its index in the list, so Front, the second entry, is 1.
    EXPECT_EQ((std::vector<int>{1, 640, 480, 29}),
              (std::vector<int>{controller->Device(), controller->Width(), controller->Height(), controller->Fps()}));

    // Frames come from the camera's thread and arrive on the main thread.
    controller->PushFrame(0x1000);
    // Nothing is bound until the run loop has its turn.
    EXPECT_TRUE(device.nativeTextures.empty());
    NSRunLoop::mainRunLoop().runDueItems();
    using Native = TextureRecordingDevice::NativeTexture;
    EXPECT_EQ((std::vector<Native>{{77, 0x1000, kTexDim2D}}), device.nativeTextures);
    EXPECT_EQ(0x1000, record->frameTexture);
    EXPECT_TRUE(record->newFrame);
    // Set by hand to show that the next frame clears it.
    record->readBack = true;
    controller->PushFrame(0x2000);
    NSRunLoop::mainRunLoop().runDueItems();
    EXPECT_EQ(0x2000, record->frameTexture);
    EXPECT_FALSE(record->readBack);

    // A frame posted just before the capture stops is dropped.
    controller->PushFrame(0x3000);
    StopWebCamCapture(record);
    NSRunLoop::mainRunLoop().runDueItems();
    // Still the two frames from before; the third was queued but never bound.
    EXPECT_EQ(2u, device.nativeTextures.size());
    EXPECT_TRUE(CameraCaptureController::Running().empty());
}

TEST_F(WebCamCaptureTest, AMissingCameraStartsNothing)
{
    LogCapture log;
    EXPECT_EQ(nullptr, StartWebCamCapture("", 640, 480, 30.0f, TextureID(5)));
    AVCaptureDevice::SetVideoDevices({{"Back", false}});
    EXPECT_EQ(nullptr, StartWebCamCapture("Front", 640, 480, 30.0f, TextureID(5)));
    EXPECT_EQ(1, log.CountMessages("Cannot find webcam device Front.", kLogTypeError));
    EXPECT_TRUE(CameraCaptureController::Running().empty());
}
} // namespace webcam_capture_tests
