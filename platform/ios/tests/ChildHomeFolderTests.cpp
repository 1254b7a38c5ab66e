#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/ios/NSUserDefaults.h"
#include "tests/support/ChildExit.h"
#include "tests/support/PreferenceHome.h"

namespace child_home_folder_tests
{
// The child's home folders (and their stores) that start with the prefix.
int CountFolders(const std::filesystem::path& folder, const std::string& prefix)
{
    int count = 0;
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        if (it->path().filename().string().compare(0, prefix.size(), prefix) == 0)
            ++count;
    return count;
}

// A home made in a death test's child, which ends without its destructors.
[[noreturn]] void EndInAHomeOfItsOwn(bool byAbort)
{
    PreferenceHome home("home-in-child");
    NSUserDefaults::standardUserDefaults().setString("left", "behind");
    NSUserDefaults::standardUserDefaults().synchronize();
    if (byAbort)
        std::abort();
    test_support::ExitChildProcess(0);
}

// Whatever way the child ends, its home goes with the test that ran it, and
// only there: the test process's other folders stay.
TEST(ChildHomeFolder, GoesWithTheTestThatRanTheChild)
{
    const struct
    {
        const char* style;
        bool byAbort;
    } cases[] = {{"fast", false}, {"threadsafe", false}, {"threadsafe", true}};
    const std::filesystem::path children = test_support::ChildFoldersOf(getpid());
    const std::filesystem::path temp = std::filesystem::temp_directory_path();
    const int topLevelBefore = CountFolders(temp, "home-in-child-");
    const TempFolder own("home-of-the-test");
    for (const auto& c : cases)
    {
        GTEST_FLAG_SET(death_test_style, c.style);
        if (c.byAbort)
            EXPECT_EXIT(EndInAHomeOfItsOwn(true), ::testing::KilledBySignal(SIGABRT), "") << c.style;
        else
            EXPECT_EXIT(EndInAHomeOfItsOwn(false), ::testing::ExitedWithCode(0), "") << c.style;
        EXPECT_EQ(1, CountFolders(children, "home-in-child-")) << c.style << c.byAbort;
        EXPECT_EQ(topLevelBefore, CountFolders(temp, "home-in-child-")) << c.style << c.byAbort;
        test_support::RemoveChildFolders();
        EXPECT_FALSE(std::filesystem::exists(children)) << c.style << c.byAbort;
        EXPECT_TRUE(std::filesystem::is_directory(own.path())) << c.style << c.byAbort;
    }
}
} // namespace child_home_folder_tests
