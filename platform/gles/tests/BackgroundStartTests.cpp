#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "platform/BackgroundStart.h"

namespace
{
// Every thread that waits while the work runs finds it done when its wait
// returns, not only the one that joins the helper.
TEST(BackgroundStart, EveryWaiterReturnsAfterTheWorkIsDone)
{
    for (int round = 0; round < 20; ++round)
    {
        BackgroundStart start;
        std::atomic<bool> done{false};
        std::atomic<int> seenUnfinished{0};
        start.Start(
            [&done]
            {
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
                done = true;
            });
        std::vector<std::thread> waiters;
        for (int i = 0; i < 4; ++i)
            waiters.emplace_back(
                [&]
                {
                    start.Wait();
                    if (!done)
                        ++seenUnfinished;
                });
        for (std::thread& waiter : waiters)
            waiter.join();
        EXPECT_EQ(seenUnfinished.load(), 0) << "round " << round;
    }
}

// The work may reach its own holder: a wait or a start from the helper
// returns at once instead of waiting for itself.
TEST(BackgroundStart, TheHelperReachingItsOwnHolderDoesNotWaitForItself)
{
    BackgroundStart start;
    std::atomic<int> runs{0};
    start.Start(
        [&]
        {
            ++runs;
            start.Wait();
            start.Start([&runs] { ++runs; });
        });
    start.Wait();
    EXPECT_EQ(runs.load(), 1);
}
} // namespace
