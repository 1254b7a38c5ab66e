// The device information facade over the device services: reachability
// texts, storage in KiB, the hardware address text and the device id, which
// never reaches the log.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "game/Platform/DeviceInfo.h"
#include "game/Platform/DeviceServices.h"
#include "platform/ios/NetworkInterfaces.h"
#include "platform/ro2ded/ClassOf.h"
#include "platform/ro2ded/Invoke.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/RuntimeClass.h"
#include "platform/ro2ded/System/String.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScriptWorld.h"

namespace device_info_tests
{
std::string U(System::String* text)
{
    return text == nullptr ? "<null>" : text->ToUtf8();
}

int32_t gReachability = 0;
double gFreeBytes = 0.0;
std::vector<std::string> gAddresses;

class DeviceInfoTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(ScriptWorld::StartRuntime("gameplatform_tests")); }
    void SetUp() override
    {
        DeviceInfo::reachabilitySource = [] { return gReachability; };
        DeviceInfo::freeStorageSource = [] { return gFreeBytes; };
    }
    void TearDown() override
    {
        DeviceInfo::reachabilitySource = nullptr;
        DeviceInfo::freeStorageSource = nullptr;
        DeviceInfo::physicalAddressSource = nullptr;
    }
};

TEST_F(DeviceInfoTest, ReachabilityNamesNoneLocalAreaAndOtherwiseTheCarrier)
{
    const struct
    {
        int32_t value;
        const char* text;
    } cases[] = {{0, DeviceInfo::kNotReachableText},
                 {1, DeviceInfo::kCarrierText},
                 {2, DeviceInfo::kLocalAreaText},
                 {3, DeviceInfo::kCarrierText},
                 {-1, DeviceInfo::kCarrierText}};
    for (const auto& c : cases)
    {
        gReachability = c.value;
        EXPECT_EQ(c.text, U(DeviceInfo::GetReachabilityText())) << c.value;
    }
}

TEST_F(DeviceInfoTest, FreeStorageIsShownInWholeKiB)
{
    const struct
    {
        double bytes;
        int64_t kib;
    } cases[] = {{1048575.0, 1023}, {1048576.0, 1024}, {1023.0, 0}, {0.0, 0}, {5.0e12, 4882812500}};
    for (const auto& c : cases)
    {
        gFreeBytes = c.bytes;
        EXPECT_EQ(c.kib, DeviceInfo::GetFreeStorageKiB()) << c.bytes;
        EXPECT_EQ(DeviceInfo::kFreeStoragePrefix + std::to_string(c.kib), U(DeviceInfo::GetFreeStorageText()));
    }
}

TEST_F(DeviceInfoTest, TheFirstInterfaceWithAnAddressIsWrittenInPairs)
{
    const struct
    {
        std::vector<std::string> addresses;
        const char* text;
    } cases[] = {
        {{"", "A1B2C3D4E5F6", "111111111111"}, "A1:B2:C3:D4:E5:F6"},
        {{"ABCDE"}, "A:BC:DE"},
        {{"AB"}, "AB"},
        {{"", ""}, DeviceInfo::kMacFallback},
        {{}, DeviceInfo::kMacFallback},
    };
    for (const auto& c : cases)
    {
        gAddresses = c.addresses;
        DeviceInfo::physicalAddressSource = [] { return gAddresses; };
        EXPECT_EQ(c.text, U(DeviceInfo::GetMacAddress()));
    }
    // The system's own interfaces: loopback has no address, so none is empty
    // only by being all zeros.
    for (const std::string& hex : ios::InterfaceHardwareAddresses())
        EXPECT_TRUE(hex.empty() || hex.find_first_not_of("0123456789ABCDEF") == std::string::npos) << hex;
}

TEST_F(DeviceInfoTest, TheDeviceIdIsReturnedButNotLogged)
{
    LogCapture capture;
    const std::string id = U(DeviceInfo::GetDeviceId());
    ASSERT_FALSE(id.empty());
    for (const auto& message : capture.messages)
        EXPECT_EQ(std::string::npos, message.text.find(id)) << message.text;
    EXPECT_EQ(1, capture.CountMessages("device id", kLogTypeLog));
}

TEST_F(DeviceInfoTest, TheSwitchFlipsAndTheEmptyTextIsEmpty)
{
    DeviceInfo::SwitchOn();
    EXPECT_TRUE(DeviceInfo::switchOn);
    DeviceInfo::SwitchOff();
    EXPECT_FALSE(DeviceInfo::switchOn);
    EXPECT_EQ("", U(DeviceInfo::GetEmptyText()));
    EXPECT_EQ(100, DeviceInfo::defaultLevel);
}
// The members that do nothing here are in the class record, so scripts
// that call them get their fixed answers.
TEST_F(DeviceInfoTest, StubsAnswerScriptsWithTheirFixedResults)
{
    struct Case
    {
        const char* name;
        const char* text; // null: a null result (or none)
        int logged;
    };
    const Case cases[] = {
        {"LogStubText", "", 1},         {"LogStubNull", nullptr, 1},      {"LogStubOtherNull", nullptr, 1},
        {"LogStub", nullptr, 1},        {"PlatformStub1", nullptr, 0},    {"PlatformStub2", nullptr, 0},
        {"PlatformStub3", nullptr, 0},  {"PlatformStub4", nullptr, 0},    {"PlatformStub5", nullptr, 0},
        {"PlatformStub6", nullptr, 0},  {"PlatformStub7", nullptr, 0},    {"PlatformStub8", nullptr, 0},
        {"PlatformStub9", nullptr, 0},  {"PlatformStub10", nullptr, 0},   {"PlatformStub11", nullptr, 0},
        {"PlatformStub12", nullptr, 0}, {"PlatformStubNull", nullptr, 0},
    };
    for (const Case& c : cases)
    {
        const ro2ded::MethodInfo* method = ro2ded::FindMethod(ro2ded::ClassOf<DeviceInfo>(), c.name, 0);
        ASSERT_NE(nullptr, method) << c.name;
        LogCapture capture;
        Ro2DedObject* exception = nullptr;
        Ro2DedObject* result = ro2ded::RuntimeInvoke(method, nullptr, nullptr, &exception);
        EXPECT_EQ(nullptr, exception) << c.name;
        if (c.text != nullptr)
            EXPECT_EQ(c.text, U(reinterpret_cast<System::String*>(result))) << c.name;
        else
            EXPECT_EQ(nullptr, result) << c.name;
        EXPECT_EQ(c.logged, static_cast<int>(capture.messages.size())) << c.name;
    }
    for (const auto& [name, value] :
         {std::pair{"PlatformStubLevel", 100}, {"PlatformStubZero", 0}, {"PlatformStubOtherZero", 0}})
    {
        const ro2ded::MethodInfo* method = ro2ded::FindMethod(ro2ded::ClassOf<DeviceInfo>(), name, 0);
        ASSERT_NE(nullptr, method) << name;
        Ro2DedObject* exception = nullptr;
        EXPECT_EQ(value, ro2ded::Unbox<int32_t>(ro2ded::RuntimeInvoke(method, nullptr, nullptr, &exception))) << name;
    }
}

// The device services' readings reach scripts by name: memory in KiB, the
// battery and the advertising id.
TEST_F(DeviceInfoTest, ScriptsReadTheDeviceServicesByName)
{
    auto call = [](const char* name)
    {
        const ro2ded::MethodInfo* method = ro2ded::FindMethod(ro2ded::ClassOf<DeviceInfo>(), name, 0);
        EXPECT_NE(nullptr, method) << name;
        Ro2DedObject* exception = nullptr;
        Ro2DedObject* result =
            method != nullptr ? ro2ded::RuntimeInvoke(method, nullptr, nullptr, &exception) : nullptr;
        EXPECT_EQ(nullptr, exception) << name;
        return result;
    };
    // Free memory moves between two readings: it lies within the machine's.
    const uint32_t freeKiB = ro2ded::Unbox<uint32_t>(call("GetFreeMemory"));
    EXPECT_GT(freeKiB, 0u);
    EXPECT_LE(static_cast<uint64_t>(freeKiB), ro2ded::Unbox<uint64_t>(call("GetPhysicalMemory")));
    EXPECT_EQ(static_cast<uint64_t>(DeviceServices::GetPhysicalMemoryKB()),
              ro2ded::Unbox<uint64_t>(call("GetPhysicalMemory")));
    EXPECT_EQ(DeviceServices::GetBatteryLevel(), ro2ded::Unbox<int32_t>(call("GetBatteryLevel")));
    EXPECT_EQ(DeviceServices::IsBatteryCharging(), ro2ded::Unbox<bool>(call("IsCharging")));
    EXPECT_EQ(U(DeviceServices::GetAdvertisingId()), U(reinterpret_cast<System::String*>(call("GetAdvertisingId"))));
}
} // namespace device_info_tests
