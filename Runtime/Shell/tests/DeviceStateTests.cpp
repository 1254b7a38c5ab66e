/*
 * Checks the conversions behind the reported device state: language codes, battery state, graphics
 * memory and system versions. Most cases call the converting function with fixed values.
 */
#include <gtest/gtest.h>

#include "Runtime/Shell/DeviceState.h"
#include "platform/ios/UIDevice.h"

namespace
{
// Longer prefixes win: "zh-Hans-CN" gives 40, while "zh-CN" falls back to "zh" and gives 6.
// Unknown, empty and null codes give 42.
TEST(DeviceStateTest, LanguageCodesMapByPrefixThenByTheirFirstTwoLetters)
{
    const struct
    {
        const char* code;
        int language;
    } cases[] = {
        {"pt-BR", 28}, {"zh-Hans-CN", 40}, {"zh-HK", 41}, {"zh-TW", 41}, {"zh-Hant", 41},
        {"zh", 6},     {"zh-CN", 6},       {"xx", 42},    {"", 42},      {"iw", 17},
        {"nb-NO", 26}, {"hr", 31},         {"sr", 31},    {"en-GB", 10}, {"vi", 39},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SystemLanguageFromCode(c.code), c.language) << c.code;
    EXPECT_EQ(SystemLanguageFromCode(nullptr), 42);
}

TEST(DeviceStateTest, BatteryStatesMapToTheEngineNumbering)
{
    UIDevice& device = UIDevice::currentDevice();
    device.SetBattery(-1.0f, UIDevice::UIDeviceBatteryStateUnknown);
    device.setBatteryMonitoringEnabled(false);
    EXPECT_EQ(GetBatteryStatus(), 0);
    EXPECT_EQ(GetBatteryLevel(), -1.0f);
    // Reading the battery turned monitoring back on.
    EXPECT_TRUE(device.isBatteryMonitoringEnabled());
    // Pairs of device state and expected status; 7 is no known state and gives 0.
    const int states[][2] = {{1, 2}, {2, 1}, {3, 4}, {7, 0}};
    for (const auto& s : states)
        EXPECT_EQ(BatteryStatusFromState(s[0]), s[1]) << s[0];
    // The device object is shared by the whole process.
    device.ResetOverrides();
}

TEST(DeviceStateTest, GraphicsMemoryIsAQuarterOfTheNextPowerOfTwo)
{
    // 3000 rounds up to 4096, a quarter of which is 1024; 2048 is already a power of two.
    EXPECT_EQ(GraphicsMemorySizeMBFor(3000), 1024);
    EXPECT_EQ(GraphicsMemorySizeMBFor(2048), 512);
    EXPECT_EQ(GraphicsMemorySizeMBFor(0), 0);
    EXPECT_GT(GetSystemMemorySizeMB(), 0);
    EXPECT_EQ(GetGraphicsMemorySizeMB(), GraphicsMemorySizeMBFor(GetSystemMemorySizeMB()));
}

TEST(DeviceStateTest, VersionsCompareNumerically)
{
    EXPECT_TRUE(CompareVersionsAtLeast("10.3", "9.1"));
    EXPECT_FALSE(CompareVersionsAtLeast("9.1", "10.3"));
    EXPECT_TRUE(CompareVersionsAtLeast("9.1", "9.1"));
    EXPECT_TRUE(CompareVersionsAtLeast("9.1.2", "9.1"));
    // A missing part makes the version lower.
    EXPECT_FALSE(CompareVersionsAtLeast("9", "9.1"));
    EXPECT_NE(GetProcessorTypeText(), "");
}
} // namespace
