// How many path threads a thread-count setting gives on a machine.
#include <gtest/gtest.h>

#include "plugins/pathfinding/AstarPath.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScriptWorld.h"

namespace thread_count_tests
{
using Pathfinding::AstarPath;

// Passes setting, core count and memory in MB to CalculateThreadCountFor, so the results do not
// depend on the machine running the tests. A positive setting is a fixed count up to a limit, 0
// gives none, and -1 and -2 work the count out from cores and memory.
TEST(ThreadCount, AutomaticSettingsFollowCoresAndMemory)
{
    ASSERT_TRUE(ScriptWorld::StartRuntime("pathfinding_tests"));
    struct Case
    {
        int32_t setting, cores, memory, threads;
    };
    // Setting -1 takes half the cores up to 6, so 16 cores give 6, not 8. Setting -2 takes all 8
    // cores at 1025 MB but only 2 at 1024 MB.
    const Case cases[] = {
        {-1, 8, 3000, 4}, {-1, 16, 3000, 6}, {-1, 8, 1024, 2},  {-1, 2, 3000, 1}, {-2, 8, 1024, 2},
        {-2, 8, 1025, 8}, {-2, 8, 512, 0},   {-1, 8, 512, 0},   {-2, 1, 4000, 0}, {-1, 0, 4000, 0},
        {3, 1, 100, 3},   {0, 8, 4000, 0},   {-3, 8, 4000, -3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.threads, AstarPath::CalculateThreadCountFor(c.setting, c.cores, c.memory))
            << c.setting << " " << c.cores << " " << c.memory;
    // An unreadable memory size is reported and taken as 1024 MB.
    LogCapture log;
    EXPECT_EQ(2, AstarPath::CalculateThreadCountFor(-2, 8, 0));
    EXPECT_EQ(1u, log.messages.size());
    EXPECT_EQ(kLogTypeError, log.messages[0].type);
}

// No setting, and no machine, starts more threads than pathfinding runs.
TEST(ThreadCount, CountsAreBoundedByTheThreadLimit)
{
    ASSERT_TRUE(ScriptWorld::StartRuntime("pathfinding_tests"));
    const int32_t most = AstarPath::kMostStoredPathThreads;
    LogCapture log;
    EXPECT_EQ(most, AstarPath::CalculateThreadCountFor(most, 8, 4000));
    EXPECT_TRUE(log.messages.empty());
    // Too large a setting is cut to the limit and logged as an error, while the limit itself
    // passes silently.
    EXPECT_EQ(most, AstarPath::CalculateThreadCountFor(1000000, 8, 4000));
    EXPECT_EQ(1, log.CountMessages("A path thread count of 1000000 is more than the 64", kLogTypeError));
    EXPECT_EQ(most, AstarPath::CalculateThreadCountFor(-2, 100000, 4000));
    EXPECT_EQ(6, AstarPath::CalculateThreadCountFor(-1, 100000, 4000));
}
} // namespace thread_count_tests
