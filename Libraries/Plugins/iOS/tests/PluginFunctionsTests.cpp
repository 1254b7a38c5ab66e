// The native plug-in functions over the iOS stand-in, and the SDK entry
// points with a bridge controller of the test's.
#include <gtest/gtest.h>

#include <sys/statvfs.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "Libraries/Plugins/iOS/DevicePlugins.h"
#include "Libraries/Plugins/iOS/LRKeychain.h"
#include "Libraries/Plugins/iOS/SdkBridgeController.h"
#include "Libraries/Plugins/iOS/SdkEntryPoints.h"
#include "Libraries/Plugins/iOS/iOSGlobalUserData.h"
#include "platform/ios/NSBundle.h"
#include "platform/ios/NSLog.h"
#include "platform/ios/NSSearchPaths.h"
#include "platform/ios/SecKeychain.h"
#include "platform/ios/UIApplication.h"
#include "platform/ios/UIDevice.h"
#include "platform/ios/UIPasteboard.h"
#include "tests/support/TempFolder.h"

namespace
{
// A returned text, freed.
std::string Take(char* text, bool* wasNull = nullptr)
{
    // The flag tells a null result from a real text that happens to read "<null>".
    if (wasNull != nullptr)
        *wasNull = text == nullptr;
    if (text == nullptr)
        return "<null>";
    // The entry points return malloc'd memory, so the text is copied first and then given back
    // with free.
    std::string copy = text;
    free(text);
    return copy;
}

int64_t MemInfoKB(const char* key)
{
    // Reads the kernel's own table, to have figures that do not come from the code under test. The
    // answer is in kB, or -1 when the key is not found.
    std::ifstream in("/proc/meminfo");
    std::string name;
    int64_t value = 0;
    std::string unit;
    // Each round takes a name, a number and a unit, so the loop loses step at a line without a
    // unit. The keys asked for here stand above such lines. The added colon makes the match exact:
    // "Inactive" does not match "Inactive(anon):".
    while (in >> name >> value >> unit)
        if (name == std::string(key) + ":")
            return value;
    return -1;
}

// Gives each test a temporary bundle with a known Info.plist. The plug-in state is process-wide,
// so it is reset both before and after a test to keep one from seeing what another left.
class PluginFunctionsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ios_plugins::Reset();
        NSLogClear();
        // The file holds three plain texts, one integer, one flag and one nested text, so a test
        // can ask for values of different kinds. A suffix such as ":integer" gives the type, and a
        // slash puts "Region" inside "Store".
        WriteTestFile(m_Bundle.path() + "/Info.plist", "CFBundleIdentifier = com.test.harbour\n"
                                                       "Greeting = hello\n"
                                                       "Build:integer = 12\n"
                                                       "Flag:bool = YES\n"
                                                       "Store/Region = north\n");
        NSBundle::setMainBundlePath(m_Bundle.path());
    }
    void TearDown() override
    {
        ios_plugins::Reset();
        NSBundle::setMainBundlePath("");
    }

    TempFolder m_Bundle{"plugin-bundle"};
};

TEST_F(PluginFunctionsTest, InfoPlistValuesPassOnlyAsTexts)
{
    // A dot in the asked key steps into a dictionary, so "Store.Region" finds "north". A number, a
    // flag, a dictionary and a missing key each answer the empty text.
    const std::pair<const char*, const char*> cases[] = {
        {"Greeting", "hello"}, {"Store.Region", "north"}, {"Build", ""}, {"Flag", ""}, {"Store", ""}, {"Missing", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.second, Take(_GetInfoPlistValue(c.first))) << c.first;
    // Starts as true so that the check below fails unless Take really saw a non-null result. A
    // null key answers an empty text, not null.
    bool wasNull = true;
    EXPECT_EQ("", Take(_GetInfoPlistValue(nullptr), &wasNull));
    EXPECT_FALSE(wasNull);
    EXPECT_EQ("com.test.harbour", Take(_GetBundleId()));
}

TEST_F(PluginFunctionsTest, PasteboardAndKeychainHoldWhatWasLastPut)
{
    _CopyToPasteboard("copied");
    EXPECT_EQ("copied", UIPasteboard::generalPasteboard().string());
    // A null text empties the pasteboard; it does not leave "copied" in place.
    _CopyToPasteboard(nullptr);
    EXPECT_EQ("", UIPasteboard::generalPasteboard().string());

    bool wasNull = false;
    EXPECT_EQ("<null>", Take(_GetKeychainValue("token"), &wasNull));
    EXPECT_TRUE(wasNull);
    // The second put under the same key must replace the first. The item count of 1 below shows
    // that no second item was added.
    _SetKeychainValue("token", "first");
    _SetKeychainValue("token", "second");
    EXPECT_EQ("second", Take(_GetKeychainValue("token")));
    // One generic-password item, its service and account both the key.
    EXPECT_EQ(1u, SecKeychain::defaultKeychain().count());
    std::vector<uint8_t> data;
    EXPECT_EQ(SecKeychain::errSecSuccess, SecKeychain::defaultKeychain().copyMatching("token", "token", data));
    LRKeychain::deleteKeychainDataForKey("token");
    EXPECT_EQ("<null>", Take(_GetKeychainValue("token")));
    // The values never reach the system log.
    EXPECT_EQ(std::string::npos, NSLogText().find("second"));
}

TEST_F(PluginFunctionsTest, MemoryAndDiskComeFromTheSystem)
{
    // Both sides are in kB. Available memory is expected to be the free plus the inactive pages.
    const int64_t free = MemInfoKB("MemFree");
    const int64_t inactive = MemInfoKB("Inactive");
    ASSERT_GT(free, 0);
    // Memory moves while the test runs: within a quarter of the figure.
    const double available = static_cast<double>(_GetAvailableMemory());
    // With 4,000,000 kB free and inactive, an answer from 3,000,000 to 5,000,000 passes. The total
    // on the next line does not move, so it is compared exactly.
    EXPECT_NEAR(static_cast<double>(free + inactive), available, 0.25 * static_cast<double>(free + inactive));
    EXPECT_EQ(static_cast<uint64_t>(MemInfoKB("MemTotal")), _GetPhysicalMemory());
    struct statvfs fs;
    ASSERT_EQ(0, statvfs(NSHomeDirectory().c_str(), &fs));
    // The size in bytes is multiplied in double and narrowed to float once, at the end, to match
    // the float the function returns.
    EXPECT_FLOAT_EQ(static_cast<float>(static_cast<double>(fs.f_blocks) * fs.f_frsize), _GetDiskSize());
    // Free space changes while the test runs, so it is only bounded: above zero and no more than
    // the whole disk.
    EXPECT_GT(_GetDiskFreeSize(), 0.0f);
    EXPECT_LE(_GetDiskFreeSize(), _GetDiskSize());
}

TEST_F(PluginFunctionsTest, BatteryAndBrightnessFollowTheDevice)
{
    UIDevice& device = UIDevice::currentDevice();
    struct Case
    {
        float level;
        UIDevice::BatteryState state;
        float reported;
        bool charging;
    };
    // The rows cover two rules: the level is reported times 100, with the unknown level -1
    // becoming -100, and a full battery does not count as charging.
    const Case cases[] = {
        {1.0f, UIDevice::UIDeviceBatteryStateFull, 100.0f, false},
        {0.5f, UIDevice::UIDeviceBatteryStateCharging, 50.0f, true},
        {0.25f, UIDevice::UIDeviceBatteryStateUnplugged, 25.0f, false},
        {-1.0f, UIDevice::UIDeviceBatteryStateUnknown, -100.0f, false},
    };
    for (const Case& c : cases)
    {
        device.SetBattery(c.level, c.state);
        // Switched off before the queries, so that finding it on afterwards proves that they
        // turned it on themselves.
        device.setBatteryMonitoringEnabled(false);
        EXPECT_FLOAT_EQ(c.reported, _GetBatteryLevel()) << c.level;
        EXPECT_EQ(c.charging, _IsBatteryCharging()) << c.level;
        EXPECT_TRUE(device.isBatteryMonitoringEnabled());
        // The class operation answers the same in double precision.
        device.setBatteryMonitoringEnabled(false);
        // The levels 1, 0.5, 0.25 and -1 are exact in binary, so widening to double and
        // multiplying by 100 brings in no rounding.
        EXPECT_DOUBLE_EQ(double(c.reported), iOSGlobalUserData::batteryLevel()) << c.level;
        EXPECT_TRUE(device.isBatteryMonitoringEnabled());
    }
    _SetBrightness(0.25f);
    EXPECT_FLOAT_EQ(0.25f, _GetBrightness());
}

TEST_F(PluginFunctionsTest, OnlyAnExistingImageIsSaved)
{
    const std::string text = m_Bundle.path() + "/notes.txt";
    const std::string image = m_Bundle.path() + "/shot.png";
    WriteTestFile(text, "not an image");
    // The length is passed explicitly: eight signature bytes and four filler bytes make 12. The
    // text file differs in both name and content, so the test does not tell which of them gets it
    // refused.
    WriteTestFile(image, std::string("\x89PNG\r\n\x1A\n....", 12));
    EXPECT_EQ(0, _SaveImageToAlbum((m_Bundle.path() + "/missing.png").c_str()));
    EXPECT_NE(std::string::npos, NSLogText().find("###### Early exit - file doesn't exist"));
    EXPECT_EQ(0, _SaveImageToAlbum(text.c_str()));
    // Has to be checked before the good image is saved, because that save writes this very line to
    // the log.
    EXPECT_EQ(std::string::npos, NSLogText().find("###### Trying to write image"));
    EXPECT_EQ(1, _SaveImageToAlbum(image.c_str()));
    EXPECT_NE(std::string::npos, NSLogText().find("###### Trying to write image"));
    // One saved image after three calls: the two refused ones added nothing.
    EXPECT_EQ(1, ios_plugins::SavedImageCount());
}

// The identifiers reach the caller, never the log.
TEST_F(PluginFunctionsTest, IdentifiersStayOutOfTheLog)
{
    const std::string advertising = Take(_GetAdId());
    const std::string vendor = Take(_GetIdfv());
    // The usual text form of a UUID, 32 hex digits and 4 hyphens. Asking again must give the same
    // one.
    EXPECT_EQ(36u, advertising.size());
    EXPECT_EQ(advertising, Take(_GetAdId()));
    EXPECT_EQ(UIDevice::currentDevice().identifierForVendor(), vendor);
    const std::string log = NSLogText();
    // The calls leave their labels in the log, while the two checks after these make sure that the
    // values do not follow them.
    EXPECT_NE(std::string::npos, log.find("_GetAdId="));
    EXPECT_NE(std::string::npos, log.find("_GetIdfv="));
    EXPECT_EQ(std::string::npos, log.find(advertising));
    EXPECT_EQ(std::string::npos, log.find(vendor));
    bool wasNull = false;
    // With no shortcut item set the answer is null, not an empty text.
    Take(_GetShortcutType(), &wasNull);
    EXPECT_TRUE(wasNull);
    ios_plugins::SetShortcutItemType("open.shop");
    EXPECT_EQ("open.shop", Take(_GetShortcutType()));
}

// A delegate that is also a bridge controller, recording the requests.
struct RecordingBridge : UIApplicationDelegate, SdkBridgeController
{
    // Belongs to the fixture; the bridge just appends to it, so the list has to outlive the
    // bridge's last call.
    std::vector<std::string>* calls;
    explicit RecordingBridge(std::vector<std::string>* record) : calls(record) {}
    void initsdk() override { calls->push_back("initsdk"); }
    void login() override { calls->push_back("login"); }
    void logout() override { calls->push_back("logout"); }
    void bindAccount() override { calls->push_back("bindAccount"); }
    void userCenter() override { calls->push_back("userCenter"); }
    // The text is recorded behind a prefix, so comparing the lists checks the payload together
    // with the order of the calls.
    void submitRoleData(const std::string& json) override { calls->push_back("role " + json); }
    void showFeedBack(const std::string& json) override { calls->push_back("feedback " + json); }
};

// Adds an application delegate that records what the entry points forward. The stored controller
// outlives a test, so it is cleared on both sides; otherwise a test of calls before __spsdk_init
// could reach the bridge of an earlier one.
class SdkEntryPointsTest : public PluginFunctionsTest
{
protected:
    void SetUp() override
    {
        PluginFunctionsTest::SetUp();
        sdk_entry_points::ResetStoredController();
        UIApplication::sharedApplication().reset();
        UIApplication::sharedApplication().setDelegate(new RecordingBridge(&m_Calls));
    }
    void TearDown() override
    {
        sdk_entry_points::ResetStoredController();
        UIApplication::sharedApplication().reset();
        // The base class goes last, undoing the set-up in reverse order.
        PluginFunctionsTest::TearDown();
    }

    std::vector<std::string> m_Calls;
};

TEST_F(SdkEntryPointsTest, RequestsBeforeInitAreDroppedAndAfterItForwarded)
{
    __spsdk_login();
    __spsdk_logout();
    __spsdk_submitRoleData("{}");
    __feedBack("{\"gameUserID\":\"u-77\"}");
    EXPECT_TRUE(m_Calls.empty());
    // The feedback still logs that it came, not what it says.
    EXPECT_NE(std::string::npos, NSLogText().find("__feedBack json="));
    EXPECT_EQ(std::string::npos, NSLogText().find("u-77"));

    __spsdk_init();
    EXPECT_NE(std::string::npos, NSLogText().find("IOS SDK __spsdk_init"));
    // Text beyond ASCII, to show that UTF-8 reaches the controller byte for byte.
    const std::string role = "{\"roleName\":\"港口之王\"}";
    __spsdk_login();
    __spsdk_logout();
    __spsdk_bindAccount();
    __spsdk_userCenter();
    __spsdk_submitRoleData(role.c_str());
    __feedBack("{}");
    // A second init is forwarded again, so "initsdk" both opens and closes the expected list. None
    // of the four calls made before the first init may appear in it.
    __spsdk_init();
    const std::vector<std::string> expected = {"initsdk",    "login",        "logout",      "bindAccount",
                                               "userCenter", "role " + role, "feedback {}", "initsdk"};
    EXPECT_EQ(expected, m_Calls);
}

TEST_F(SdkEntryPointsTest, NullTextsAreIgnoredWithALogLine)
{
    __spsdk_init();
    // Drops the "initsdk" record and the log so far, so that what is checked below can come only
    // from the two null calls.
    m_Calls.clear();
    NSLogClear();
    __spsdk_submitRoleData(nullptr);
    __feedBack(nullptr);
    EXPECT_TRUE(m_Calls.empty());
    EXPECT_NE(std::string::npos, NSLogText().find("__spsdk_submitRoleData: no role data text"));
    EXPECT_NE(std::string::npos, NSLogText().find("__feedBack: no feedback text"));
}

TEST_F(SdkEntryPointsTest, NameQueriesAnswerFreshHeapTexts)
{
    // The sub-channel is an empty but non-null text, whereas a missing display name is null;
    // callers have to handle both.
    bool wasNull = true;
    EXPECT_EQ("", Take(__spsdk_getSubChannel(), &wasNull));
    EXPECT_FALSE(wasNull);
    // The Info.plist of the base fixture has neither channel key, so the defaults answer.
    EXPECT_EQ(sdk_entry_points::kDefaultChannelName, Take(__spsdk_getChannelName()));
    EXPECT_EQ(sdk_entry_points::kDefaultPlatformChannelName, Take(__spsdk_getPlatformChannelName()));
    EXPECT_EQ("<null>", Take(__spsdk_getDisplayName(), &wasNull));
    EXPECT_TRUE(wasNull);
    WriteTestFile(m_Bundle.path() + "/Info.plist",
                  "CFBundleDisplayName = Harbour\nSdkChannelName = tide\nSdkPlatformChannelName = ios2\n");
    // The path is set again after the file is rewritten, and the queries below must then give the
    // new values.
    NSBundle::setMainBundlePath(m_Bundle.path());
    EXPECT_EQ("Harbour", Take(__spsdk_getDisplayName()));
    EXPECT_EQ("tide", Take(__spsdk_getChannelName()));
    EXPECT_EQ("ios2", Take(__spsdk_getPlatformChannelName()));
    EXPECT_EQ(0, __spsdk_stubQuery1());
    EXPECT_EQ(0, __spsdk_stubQuery2());
}
} // namespace
