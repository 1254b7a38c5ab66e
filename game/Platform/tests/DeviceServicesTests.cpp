// Device services on the iPhone player (the plug-in stand-ins) and their
// fallbacks on every other platform.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>

#include "Libraries/Plugins/iOS/DevicePlugins.h"
#include "game/Platform/DeviceServices.h"
#include "platform/ios/NSBundle.h"
#include "platform/ios/UIPasteboard.h"
#include "platform/ro2ded/System/String.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScriptWorld.h"
#include "tests/support/TempFolder.h"

namespace device_services_tests
{
System::String* S(const std::string& text)
{
    return System::String::New(text);
}

std::string U(System::String* text)
{
    return text == nullptr ? "<null>" : text->ToUtf8();
}

class DeviceServicesTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(ScriptWorld::StartRuntime("gameplatform_tests")); }
    void SetUp() override { ios_plugins::Reset(); }
    void TearDown() override
    {
        DeviceServices::platformSource = nullptr;
        ios_plugins::Reset();
    }
};

TEST_F(DeviceServicesTest, OnTheIPhonePlayerThePluginsAnswer)
{
    TempFolder bundle("device-bundle");
    std::ofstream(bundle.path() + "/Info.plist") << "CFBundleIdentifier = com.test.game\nGameKey = value text\n";
    NSBundle::setMainBundlePath(bundle.path());
    DeviceServices::platformSource = [] { return 8; };
    EXPECT_EQ("value text", U(DeviceServices::GetInfoPlistValue(S("GameKey"))));
    EXPECT_EQ("", U(DeviceServices::GetInfoPlistValue(S("Missing"))));
    EXPECT_EQ("", U(DeviceServices::GetInfoPlistValue(nullptr)));
    EXPECT_EQ("com.test.game", U(DeviceServices::GetBundleIdentifier()));
    EXPECT_EQ(100, DeviceServices::GetBatteryLevel());
    EXPECT_FALSE(DeviceServices::IsBatteryCharging());
    EXPECT_GT(DeviceServices::GetPhysicalMemoryKB(), 0);
    EXPECT_GT(DeviceServices::GetAvailableMemoryKB(), 0);
    EXPECT_GT(DeviceServices::GetDiskTotalSize(), 0.0);
    EXPECT_GE(DeviceServices::GetDiskTotalSize(), DeviceServices::GetDiskFreeSize());
    {
        LogCapture capture;
        DeviceServices::SetBrightness(128);
        EXPECT_NEAR(128.0f / 255.0f, _GetBrightness(), 1e-6f);
        EXPECT_EQ(128, DeviceServices::GetBrightness());
        EXPECT_EQ(2, capture.CountMessages("128", kLogTypeLog));
    }
    // Identifiers are UUID texts, stable for the run.
    std::string advertising = U(DeviceServices::GetAdvertisingId());
    EXPECT_EQ(36u, advertising.size());
    EXPECT_EQ(advertising, U(DeviceServices::GetAdvertisingId()));
    EXPECT_NE(advertising, U(DeviceServices::GetVendorId()));
    EXPECT_EQ(nullptr, DeviceServices::KeychainGet(S("token")));
    DeviceServices::KeychainSet(S("token"), S("secret"));
    EXPECT_EQ("secret", U(DeviceServices::KeychainGet(S("token"))));
    EXPECT_EQ(nullptr, DeviceServices::GetShortcutItemType());
    ios_plugins::SetShortcutItemType("open.shop");
    EXPECT_EQ("open.shop", U(DeviceServices::GetShortcutItemType()));
    DeviceServices::SetClipboardText(nullptr);
    EXPECT_STREQ("", UIPasteboard::generalPasteboard().string().c_str());
    DeviceServices::SetClipboardText(S("copied"));
    EXPECT_STREQ("copied", UIPasteboard::generalPasteboard().string().c_str());
    DeviceServices::NativeLog(S("to the system log"));
    EXPECT_STREQ("to the system log", ios_plugins::LastSystemLog());
    // Only an existing image reaches the album.
    DeviceServices::SaveImageToAlbum(S(bundle.path() + "/missing.png"));
    DeviceServices::SaveImageToAlbum(S(bundle.path() + "/Info.plist"));
    std::ofstream(bundle.path() + "/shot.png", std::ios::binary) << "\x89PNG\r\n\x1A\n....";
    DeviceServices::SaveImageToAlbum(S(bundle.path() + "/shot.png"));
    EXPECT_EQ(1, ios_plugins::SavedImageCount());
    NSBundle::setMainBundlePath("");
}

TEST_F(DeviceServicesTest, ElsewhereEveryOperationAnswersItsFallback)
{
    DeviceServices::platformSource = [] { return 11; };
    EXPECT_EQ(nullptr, DeviceServices::GetInfoPlistValue(S("GameKey")));
    EXPECT_EQ(100, DeviceServices::GetBatteryLevel());
    EXPECT_EQ(255, DeviceServices::GetBrightness());
    EXPECT_FALSE(DeviceServices::IsBatteryCharging());
    EXPECT_EQ(0, DeviceServices::GetAvailableMemoryKB());
    EXPECT_EQ(0, DeviceServices::GetPhysicalMemoryKB());
    EXPECT_EQ(0.0, DeviceServices::GetDiskTotalSize());
    EXPECT_EQ(0.0, DeviceServices::GetDiskFreeSize());
    for (System::String* text :
         {DeviceServices::GetBundleIdentifier(), DeviceServices::GetAdvertisingId(), DeviceServices::GetVendorId(),
          DeviceServices::KeychainGet(S("k")), DeviceServices::GetShortcutItemType()})
        EXPECT_EQ("", U(text));
    DeviceServices::SetBrightness(10);
    DeviceServices::SetClipboardText(S("nothing"));
    DeviceServices::KeychainSet(S("k"), S("v"));
    EXPECT_STREQ("", UIPasteboard::generalPasteboard().string().c_str());
    EXPECT_NEAR(1.0f, _GetBrightness(), 1e-6f);
    DeviceServices::platformSource = [] { return 8; };
    EXPECT_EQ(nullptr, DeviceServices::KeychainGet(S("k")));
}
int platformReads = 0;

// The calls meant for other platforms read the platform and touch nothing,
// here as on the iPhone player.
TEST_F(DeviceServicesTest, OtherPlatformCallsOnlyReadThePlatform)
{
    for (int platform : {8, 11})
    {
        platformReads = 0;
        DeviceServices::platformSource =
            platform == 8 ? +[] { return ++platformReads, 8; } : +[] { return ++platformReads, 11; };
        LogCapture capture;
        DeviceServices::ShowPlatformPrompt();
        DeviceServices::HidePlatformPrompt();
        DeviceServices::SetPlatformOption(true);
        DeviceServices::ShowPlatformToast(S("toast"));
        DeviceServices::OpenPlatformPage(S("page"));
        DeviceServices::SendPlatformEvent(nullptr);
        EXPECT_EQ(6, platformReads) << platform;
        EXPECT_EQ(0, capture.CountMessages("", kLogTypeLog)) << platform;
        EXPECT_STREQ("", UIPasteboard::generalPasteboard().string().c_str());
        EXPECT_STREQ("", ios_plugins::LastSystemLog());
    }
}
} // namespace device_services_tests
