#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "Classes/AppController/EngineEntryPoints.h"
#include "Runtime/Shell/DeviceSettings.h"
#include "Runtime/core/log/LogMessage.h"
#include "platform/ios/NSLog.h"
#include "platform/ios/UIDevice.h"
#include "platform/ios/UIView.h"
#include "platform/ios/iPhoneInput.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TouchFeed.h"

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
    // Each case starts from fresh touch slots: below 9.0 a slot keeps the
    // type it last held.
    void SetUp() override { iPhoneInput::Reset(); }
    void TearDown() override
    {
        UIDevice::currentDevice().ResetOverrides();
        iPhoneInput::Reset();
    }
};
} // namespace

// The flags compare version texts the platform's numeric way: runs of digits
// by value ("9.10" is later than "9.1", "10" later than "9.1"), other
// characters as they are, and a text that ends first orders before ("9"
// before "9.0").
TEST_P(SystemVersionFlagsTest, FlagsFollowTheNumericComparison)
{
    const VersionCase& c = GetParam();
    UIDevice::currentDevice().SetSystemVersion(std::string(c.version));
    InitTrampoline();
    EXPECT_EQ(c.atLeast7_0, gSystemVersionAtLeast7_0);
    EXPECT_EQ(c.atLeast8_0, gSystemVersionAtLeast8_0);
    EXPECT_EQ(c.atLeast9_0, gSystemVersionAtLeast9_0);
    EXPECT_EQ(c.atLeast9_1, gSystemVersionAtLeast9_1);

    // Touch processing takes the same flags: the touch type from 9.0, the
    // radius from 8.0.
    iPhoneInput::ResetInputState();
    UIView view(CGRectMake(0, 0, 375, 667));
    touch_feed::Finger finger(&view);
    finger.touch()->type = UITouch::kIndirect;
    finger.touch()->majorRadius = 12.0;
    iPhoneInput::ProcessTouchEvent({finger.At(0, 100, 600)}, {finger.touch()});
    iPhoneInput::UpdateTouches();
    iPhoneTouchValue t;
    ASSERT_TRUE(iPhoneInput::GetTouch(0, t));
    EXPECT_EQ(c.atLeast9_0 ? int(UITouch::kIndirect) : int(UITouch::kDirect), t.type);
    EXPECT_FLOAT_EQ(c.atLeast8_0 ? 12.0f : 0.0f, t.radius);
}

INSTANTIATE_TEST_SUITE_P(
    Versions, SystemVersionFlagsTest,
    ::testing::Values(VersionCase{"6.1.3", false, false, false, false}, VersionCase{"7", false, false, false, false},
                      VersionCase{"7.0", true, false, false, false}, VersionCase{"8.4", true, true, false, false},
                      VersionCase{"9", true, true, false, false}, VersionCase{"9.0.2", true, true, true, false},
                      VersionCase{"9.1", true, true, true, true}, VersionCase{"9.10", true, true, true, true},
                      VersionCase{"9.a", true, true, true, true}, VersionCase{"10.0", true, true, true, true}));

// The readers of the gyroscope and stylus features ask the device settings.
TEST(ProgramFeaturesTest, RegistrationEnablesTheShellFeatures)
{
    RegisterProgramFeatures();
    EXPECT_TRUE(IsGyroscopeFeatureEnabled());
    EXPECT_TRUE(IsStylusDataFeatureEnabled());
}

namespace init_trampoline_tests
{
// Runs the trampoline with standard output on the given descriptor, prints
// one console line and answers whether the system log received it.
bool ConsoleLineReachesSystemLog(int descriptor)
{
    std::fflush(stdout);
    const int saved = dup(fileno(stdout));
    dup2(descriptor, fileno(stdout));
    SetConsoleHook(nullptr);
    NSLogClear();
    InitTrampoline();
    PrintToConsole("console line %d\n", 7);
    std::fflush(stdout);
    dup2(saved, fileno(stdout));
    close(saved);
    SetConsoleHook(nullptr);
    const std::vector<std::string> lines = NSLogLines();
    NSLogClear();
    return std::find(lines.begin(), lines.end(), "console line 7") != lines.end();
}
} // namespace init_trampoline_tests

// Output that is not a file (here a pipe) gets the system-log console hook;
// output into a file does not.
TEST(InitTrampoline, ConsoleLinesReachTheSystemLogOnlyWhenOutputIsNoFile)
{
    using namespace init_trampoline_tests;
    int pipeEnds[2];
    ASSERT_EQ(0, pipe(pipeEnds));
    EXPECT_TRUE(ConsoleLineReachesSystemLog(pipeEnds[1]));
    close(pipeEnds[1]);
    close(pipeEnds[0]);

    TempFolder folder;
    const std::string path = folder.path() + "/out.txt";
    const int file = open(path.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0600);
    ASSERT_GE(file, 0);
    EXPECT_FALSE(ConsoleLineReachesSystemLog(file));
    close(file);
}
