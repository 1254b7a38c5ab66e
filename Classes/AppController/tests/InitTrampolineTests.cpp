#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "Classes/AppController/EngineEntryPoints.h"
#include "Runtime/Shell/DeviceSettings.h"
#include "platform/ios/UIDevice.h"

namespace
{
struct VersionCase
{
    const char* version;
    bool atLeast7_0, atLeast8_0, atLeast9_0, atLeast9_1;
};

class SystemVersionFlagsTest : public ::testing::TestWithParam<VersionCase>
{
protected:
    void TearDown() override { UIDevice::currentDevice().ResetOverrides(); }
};
} // namespace

// The flags compare version texts numerically, part by part: "9.10" is later
// than "9.1", "10" later than "9.1".
TEST_P(SystemVersionFlagsTest, FlagsFollowTheNumericComparison)
{
    const VersionCase& c = GetParam();
    UIDevice::currentDevice().SetSystemVersion(std::string(c.version));
    InitTrampoline();
    EXPECT_EQ(c.atLeast7_0, gSystemVersionAtLeast7_0);
    EXPECT_EQ(c.atLeast8_0, gSystemVersionAtLeast8_0);
    EXPECT_EQ(c.atLeast9_0, gSystemVersionAtLeast9_0);
    EXPECT_EQ(c.atLeast9_1, gSystemVersionAtLeast9_1);
}

INSTANTIATE_TEST_SUITE_P(
    Versions, SystemVersionFlagsTest,
    ::testing::Values(VersionCase{"6.1.3", false, false, false, false}, VersionCase{"7", true, false, false, false},
                      VersionCase{"8.4", true, true, false, false}, VersionCase{"9.0.2", true, true, true, false},
                      VersionCase{"9.1", true, true, true, true}, VersionCase{"9.10", true, true, true, true},
                      VersionCase{"10.0", true, true, true, true}));

// The readers of the gyroscope and stylus features ask the device settings.
TEST(ProgramFeaturesTest, RegistrationEnablesTheShellFeatures)
{
    RegisterProgramFeatures();
    EXPECT_TRUE(IsGyroscopeFeatureEnabled());
    EXPECT_TRUE(IsStylusDataFeatureEnabled());
}
