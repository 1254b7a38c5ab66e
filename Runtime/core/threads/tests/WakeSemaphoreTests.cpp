#include <atomic>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/core/threads/WakeSemaphore.h"

namespace
{
bool WaitForCount(const WakeSemaphore& semaphore, SInt32 count)
{
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (semaphore.GetCount() != count)
    {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    return true;
}

TEST(WakeSemaphore, BanksSignalsUpToItsMaximum)
{
    WakeSemaphore semaphore(3);
    semaphore.Signal(10);
    EXPECT_EQ(3, semaphore.GetCount());
    semaphore.Signal(1);
    EXPECT_EQ(3, semaphore.GetCount());
    // Three banked units: three waits return at once.
    semaphore.Wait();
    semaphore.Wait();
    semaphore.Wait();
    EXPECT_EQ(0, semaphore.GetCount());
    semaphore.Signal(0);
    semaphore.Signal(-4);
    EXPECT_EQ(0, semaphore.GetCount());
}

TEST(WakeSemaphore, WakesOneSleeperPerUnitRaisedBelowZero)
{
    WakeSemaphore semaphore(2);
    std::atomic<int> woken{0};
    std::vector<std::thread> sleepers;
    for (int i = 0; i < 3; ++i)
        sleepers.emplace_back(
            [&]
            {
                semaphore.Wait();
                woken.fetch_add(1);
            });
    ASSERT_TRUE(WaitForCount(semaphore, -3));
    EXPECT_EQ(0, woken.load());

    semaphore.Signal(1);
    ASSERT_TRUE(WaitForCount(semaphore, -2));
    EXPECT_TRUE(
        [&]
        {
            for (int i = 0; i < 10000 && woken.load() != 1; ++i)
                std::this_thread::sleep_for(std::chrono::microseconds(100));
            return woken.load() == 1;
        }());

    // From -2, five units raise the count to the maximum 2: both remaining
    // sleepers wake and two units stay banked.
    semaphore.Signal(5);
    for (std::thread& sleeper : sleepers)
        sleeper.join();
    EXPECT_EQ(3, woken.load());
    EXPECT_EQ(2, semaphore.GetCount());
}

TEST(WakeSemaphore, ASignalGivenBeforeTheWaitIsNotLost)
{
    WakeSemaphore semaphore(1);
    semaphore.Signal(1);
    std::thread late([&] { semaphore.Wait(); });
    late.join();
    EXPECT_EQ(0, semaphore.GetCount());
}
// Every unit signalled reaches a sleeper, whether it still polls or has
// blocked: waiters and signallers meet with gaps short and long. A lost
// wake-up leaves a waiter asleep for good, which the deadline turns into a
// failure.
TEST(WakeSemaphore, NoWakeUpIsLostBetweenPollingAndBlockedSleepers)
{
    const int kWaiters = 4;
    const int kWaitsEach = 3000;
    const int kSignallers = 2;
    WakeSemaphore semaphore(INT_MAX / 2); // no cap: every unit counts
    std::atomic<int> done{0};
    std::atomic<bool> finished{false};
    std::thread deadline(
        [&]
        {
            auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
            while (!finished.load())
            {
                if (std::chrono::steady_clock::now() > end)
                {
                    fprintf(stderr, "WakeSemaphore: %d of %d waits done, count %d\n", done.load(),
                            kWaiters * kWaitsEach, semaphore.GetCount());
                    std::abort();
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        });
    std::vector<std::thread> threads;
    for (int w = 0; w < kWaiters; ++w)
        threads.emplace_back(
            [&]
            {
                for (int i = 0; i < kWaitsEach; ++i)
                {
                    semaphore.Wait();
                    done.fetch_add(1);
                }
            });
    for (int s = 0; s < kSignallers; ++s)
        threads.emplace_back(
            [&, s]
            {
                std::mt19937 random(99 + s);
                int units = kWaiters * kWaitsEach / kSignallers;
                while (units > 0)
                {
                    int n = 1 + static_cast<int>(random() % 3);
                    if (n > units)
                        n = units;
                    semaphore.Signal(n);
                    units -= n;
                    // Mostly back to back; sometimes long enough for the
                    // sleepers to stop polling and block.
                    unsigned gap = random() % 64;
                    if (gap == 0)
                        std::this_thread::sleep_for(std::chrono::microseconds(150));
                    else if (gap < 8)
                        std::this_thread::sleep_for(std::chrono::microseconds(5));
                }
            });
    for (std::thread& thread : threads)
        thread.join();
    finished.store(true);
    deadline.join();
    EXPECT_EQ(kWaiters * kWaitsEach, done.load());
    EXPECT_EQ(0, semaphore.GetCount());
}
// Signals back to back that all find the same polling sleeper (as a queue's
// shutdown sends them, one per worker): the wake-ups it cannot take must
// still reach the blocked ones. The meeting is a race, so it is set up many
// times.
TEST(WakeSemaphore, SignalsMeetingOnePollerStillWakeTheBlockedSleepers)
{
    const int kBlocked = 3;
    for (int round = 0; round < 100; ++round)
    {
        WakeSemaphore semaphore(16);
        std::atomic<int> woken{0};
        std::vector<std::thread> threads;
        auto sleeper = [&]
        {
            semaphore.Wait();
            woken.fetch_add(1);
        };
        for (int i = 0; i < kBlocked; ++i)
            threads.emplace_back(sleeper);
        ASSERT_TRUE(WaitForCount(semaphore, -kBlocked));
        // Past the polling phase: these are blocked now.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        threads.emplace_back(sleeper);
        // Signal as soon as the new sleeper is in, while it still polls.
        while (semaphore.GetCount() != -kBlocked - 1)
        {
        }
        for (int i = 0; i <= kBlocked; ++i)
            semaphore.Signal(1);
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (woken.load() < kBlocked + 1 && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        if (woken.load() < kBlocked + 1)
        {
            // Release the stranded sleepers before failing.
            ADD_FAILURE() << "round " << round << ": " << (kBlocked + 1 - woken.load())
                          << " sleepers left without their wake-up";
            semaphore.Signal(kBlocked + 1);
        }
        for (std::thread& thread : threads)
            thread.join();
        if (HasFailure())
            return;
    }
}
// As a pool's shutdown meets it: sleepers in every phase (about to sleep,
// polling, just taking a wake-up, blocked) and one unit for each, sent back
// to back or with small gaps. Each sleeper waits once; every one must wake.
TEST(WakeSemaphore, OneUnitPerSleeperWakesEverySleeperWhateverItsPhase)
{
    const int kSleepers = 6;
    std::mt19937 random(4242);
    for (int round = 0; round < 400; ++round)
    {
        WakeSemaphore semaphore(kSleepers);
        std::atomic<int> woken{0};
        std::vector<std::thread> threads;
        for (int i = 0; i < kSleepers; ++i)
        {
            unsigned delay = random() % 4 == 0 ? static_cast<unsigned>(random() % 200) : 0;
            threads.emplace_back(
                [&, delay]
                {
                    if (delay > 0)
                        std::this_thread::sleep_for(std::chrono::microseconds(delay));
                    semaphore.Wait();
                    woken.fetch_add(1);
                });
        }
        if (random() % 2 == 0)
            std::this_thread::sleep_for(std::chrono::microseconds(random() % 300));
        for (int i = 0; i < kSleepers; ++i)
        {
            semaphore.Signal(1);
            if (random() % 3 == 0)
                std::this_thread::sleep_for(std::chrono::microseconds(random() % 50));
        }
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (woken.load() < kSleepers && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        if (woken.load() < kSleepers)
        {
            ADD_FAILURE() << "round " << round << ": " << (kSleepers - woken.load())
                          << " sleepers left without their wake-up";
            semaphore.Signal(kSleepers);
        }
        for (std::thread& thread : threads)
            thread.join();
        if (HasFailure())
            return;
    }
}
} // namespace
