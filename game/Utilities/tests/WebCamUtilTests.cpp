// Opening a camera texture on the device's cameras.
#include <gtest/gtest.h>

#include "game/Utilities/WebCamUtil.h"
#include "game/Utilities/tests/UtilityWorldTest.h"
#include "managed/engine/WebCamTexture.h"
#include "platform/ios/AVCaptureDevice.h"
#include "platform/ro2ded/System/String.h"

namespace webcam_util_tests
{
// The device list is cached in a static, so both the simulated cameras and the cache are cleared
// before and after a test. Resetting just one would let another test's cameras show through.
class WebCamUtilTest : public UtilityWorldTest
{
protected:
    void SetUp() override
    {
        UtilityWorldTest::SetUp();
        AVCaptureDevice::Reset();
        WebCamUtil::devices = nullptr;
    }
    void TearDown() override
    {
        WebCamUtil::devices = nullptr;
        AVCaptureDevice::Reset();
        UtilityWorldTest::TearDown();
    }
};

TEST_F(WebCamUtilTest, TheRearCameraIsTheFirstNotFrontFacingOne)
{
    struct Case
    {
        bool rear;
        const char* device;
    };
    // The flag marks a front-facing camera. The rear one is listed second, so taking the first
    // entry regardless of its flag fails the rear case.
    AVCaptureDevice::SetVideoDevices({{"Front", true}, {"Back", false}});
    for (const Case& c : {Case{false, "Front"}, Case{true, "Back"}})
    {
        DazazEngine::WebCamTexture* texture = WebCamUtil::Open(0, 0, c.rear, 0);
        ASSERT_NE(texture, nullptr) << c.rear;
        EXPECT_EQ(texture->get_deviceName()->ToUtf8(), c.device);
    }
}

TEST_F(WebCamUtilTest, OnlyAFrontCameraGivesNoRearTextureAndTheListIsKept)
{
    AVCaptureDevice::SetVideoDevices({{"Front", true}});
    // This first query fills the cached list. With a single front camera, asking for the rear
    // gives null and does not fall back to the front.
    EXPECT_TRUE(WebCamUtil::HasCamera());
    EXPECT_EQ(WebCamUtil::Open(640, 480, true, 15), nullptr);
    // Cameras connected later are not seen.
    AVCaptureDevice::SetVideoDevices({{"Front", true}, {"Back", false}});
    EXPECT_EQ(WebCamUtil::GetDevices()->get_Length(), 1);
    EXPECT_EQ(WebCamUtil::Open(640, 480, true, 15), nullptr);
}

TEST_F(WebCamUtilTest, SizesOfZeroKeepTheDefaultsAndARateOfZeroAsksFor30)
{
    AVCaptureDevice::SetVideoDevices({{"Back", false}});
    struct Case
    {
        int32_t width, height, fps;
        int32_t wantWidth, wantHeight;
        float wantFps;
    };
    // Width and height are passed on independently, so 320 by 0 stays as it is. A rate of 0 or
    // below becomes 30.
    const Case cases[] = {{0, 0, 0, 0, 0, 30.0f}, {640, 480, 15, 640, 480, 15.0f}, {320, 0, -1, 320, 0, 30.0f}};
    for (const Case& c : cases)
    {
        DazazEngine::WebCamTexture* texture = WebCamUtil::Open(c.width, c.height, false, c.fps);
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->get_requestedWidth(), c.wantWidth);
        EXPECT_EQ(texture->get_requestedHeight(), c.wantHeight);
        EXPECT_EQ(texture->get_requestedFPS(), c.wantFps);
    }
    AVCaptureDevice::Reset();
    // The cache must go too; otherwise the removed camera would still be reported.
    WebCamUtil::devices = nullptr;
    EXPECT_FALSE(WebCamUtil::HasCamera());
    EXPECT_EQ(WebCamUtil::Open(0, 0, false, 0), nullptr);
}
} // namespace webcam_util_tests
