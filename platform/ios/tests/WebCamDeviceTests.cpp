#include <gtest/gtest.h>

#include "platform/ios/AVCaptureDevice.h"
#include "platform/ios/WebCamDevices.h"
#include "tests/support/LogCapture.h"

namespace webcam_device_tests
{
class WebCamDeviceTest : public ::testing::Test
{
protected:
    void SetUp() override { AVCaptureDevice::Reset(); }
    void TearDown() override { AVCaptureDevice::Reset(); }
};

TEST_F(WebCamDeviceTest, RepeatedNamesAreMadeUniqueWithAccumulatingSuffixes)
{
    AVCaptureDevice::SetVideoDevices({{"N", false}, {"N", true}, {"N", false}, {"N 1", false}, {"Other", true}});
    dynamic_array<WebCamDeviceRecord> list;
    WebCamDeviceRecord stale;
    stale.name = "stale";
    list.push_back(stale);
    EnumerateWebCamDevices(list);
    std::vector<std::pair<std::string, int>> listed;
    for (const WebCamDeviceRecord& device : list)
        listed.push_back({std::string(device.name.c_str()), device.flags});
    EXPECT_EQ(
        (std::vector<std::pair<std::string, int>>{{"N", 0}, {"N 1", 1}, {"N 1 2", 0}, {"N 1 1", 0}, {"Other", 1}}),
        listed);
    EXPECT_TRUE(AVCaptureDevice::HasDevice(AVCaptureDevice::kMediaTypeVideo));
}

TEST_F(WebCamDeviceTest, SearchAnswersTheListedIndexOrLogsWhyNot)
{
    struct Case
    {
        std::vector<AVCaptureDevice::VideoDevice> devices;
        const char* name;
        int index;
        const char* error;
    } cases[] = {
        {{{"N", false}, {"N", true}, {"N", false}}, "N 1 2", 2, nullptr},
        {{{"N", false}, {"N", true}}, "N", 0, nullptr},
        {{{"Back", false}, {"Front", true}}, "", 0, nullptr},
        {{{"Back", false}}, "X", -1, "Cannot find webcam device X."},
        {{{"Back", false}}, "back", -1, "Cannot find webcam device back."},
        {{},
         "",
         -1,
         "No available webcams are found. Either there is no webcam connected, or they are all in use by other "
         "applications."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        AVCaptureDevice::SetVideoDevices(c.devices);
        LogCapture log;
        EXPECT_EQ(c.index, FindWebCamDevice(c.name));
        ASSERT_EQ(c.error != nullptr ? 1u : 0u, log.messages.size());
        if (c.error != nullptr)
        {
            EXPECT_EQ(c.error, log.messages[0].text);
            EXPECT_EQ(kLogTypeError, log.messages[0].type);
        }
    }
}
} // namespace webcam_device_tests
