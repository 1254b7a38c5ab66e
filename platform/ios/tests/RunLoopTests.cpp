/*
 * Drives NSRunLoop and CADisplayLink, mostly on a virtual clock that a run moves forward by
 * itself, so due times can be checked exactly without waiting for them. A test puts blocks or
 * links on the fixture's loop, advances it with runFor, runUntil or runDueItems, and compares what
 * was recorded with now(). The last two tests leave their loop on real time and therefore hold
 * times only to bounds. Each link is declared after the object its callback writes to, so the link
 * is destroyed first.
 */
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <limits>
#include <thread>
#include <vector>

#include "platform/ios/CADisplayLink.h"
#include "platform/ios/NSRunLoop.h"

namespace
{
class VirtualRunLoopTest : public ::testing::Test
{
protected:
    VirtualRunLoopTest() { m_Loop.setVirtualTime(true); }
    NSRunLoop m_Loop;
};

TEST_F(VirtualRunLoopTest, PostedBlocksRunInDueOrderAtTheirTimes)
{
    // The number is the expected place in the run order, not the order of posting. Both blocks
    // without a delay are due at once and keep their posting order.
    std::vector<std::pair<int, double>> ran;
    const double start = m_Loop.now();
    m_Loop.post([&] { ran.push_back({3, m_Loop.now()}); }, 0.5);
    m_Loop.post([&] { ran.push_back({1, m_Loop.now()}); });
    m_Loop.post([&] { ran.push_back({4, m_Loop.now()}); }, 2.0);
    m_Loop.post([&] { ran.push_back({2, m_Loop.now()}); });
    EXPECT_TRUE(m_Loop.runFor(1.0));
    ASSERT_EQ(3u, ran.size());
    EXPECT_EQ(1, ran[0].first);
    EXPECT_EQ(2, ran[1].first);
    EXPECT_EQ(3, ran[2].first);
    EXPECT_DOUBLE_EQ(start + 0.5, ran[2].second);
    EXPECT_DOUBLE_EQ(start + 1.0, m_Loop.now());
    // A run counts from the present virtual time: this one spans start + 1 to start + 6 and so
    // reaches the block the first run left queued.
    m_Loop.runFor(5.0);
    ASSERT_EQ(4u, ran.size());
    EXPECT_DOUBLE_EQ(start + 2.0, ran[3].second);
}

TEST_F(VirtualRunLoopTest, BlockPostedByABlockRunsInTheSameRun)
{
    int count = 0;
    m_Loop.post(
        [&]
        {
            ++count;
            m_Loop.post([&] { ++count; });
        });
    // The count includes the nested block, which is already due when it is posted.
    EXPECT_EQ(2, m_Loop.runDueItems());
    EXPECT_EQ(2, count);
}

TEST_F(VirtualRunLoopTest, StopEndsTheRunEarly)
{
    int after = 0;
    const double start = m_Loop.now();
    m_Loop.post([&] { m_Loop.stop(); }, 1.0);
    m_Loop.post([&] { ++after; }, 2.0);
    // False tells a stopped run from one that reached its end. The clock stays at the stopping
    // block's time instead of moving on to start + 10.
    EXPECT_FALSE(m_Loop.runFor(10.0));
    EXPECT_DOUBLE_EQ(start + 1.0, m_Loop.now());
    EXPECT_EQ(0, after);
}

void CountTick(void* target, CADisplayLink* link)
{
    // The target comes back as the untyped pointer given to the link's constructor, so CountTick
    // fits only links made with a std::vector<double>.
    static_cast<std::vector<double>*>(target)->push_back(link->timestamp());
}

TEST_F(VirtualRunLoopTest, DisplayLinkTicksAtTheRefreshRateDividedByTheInterval)
{
    // The base rate is 60 per second, so interval 3 gives 60 / 3 = 20 ticks. Zero and negative
    // intervals act as 1.
    struct Case
    {
        int interval;
        int expectedPerSecond;
    } cases[] = {{1, 60}, {2, 30}, {3, 20}, {0, 60}, {-4, 60}};
    for (const Case& c : cases)
    {
        std::vector<double> ticks;
        CADisplayLink link(&ticks, CountTick);
        link.setFrameInterval(c.interval);
        double start = m_Loop.now();
        link.addToRunLoop(m_Loop);
        // The extra nanosecond keeps the last tick, due at start + 1, inside the run if adding up
        // the periods rounds slightly past it.
        m_Loop.runFor(1.0 + 1e-9);
        ASSERT_EQ((size_t)c.expectedPerSecond, ticks.size()) << c.interval;
        for (size_t i = 0; i < ticks.size(); ++i)
            EXPECT_NEAR(start + (i + 1) / (double)c.expectedPerSecond, ticks[i], 1e-9);
    }
}

TEST_F(VirtualRunLoopTest, PausedOrInvalidatedLinksDoNotFire)
{
    std::vector<double> ticks;
    CADisplayLink link(&ticks, CountTick);
    link.addToRunLoop(m_Loop);
    link.setPaused(true);
    m_Loop.runFor(1.0);
    EXPECT_TRUE(ticks.empty());
    link.setPaused(false);
    // Half a second at 60 per second gives 30 ticks; those missed during the pause are not made
    // up.
    m_Loop.runFor(0.5 + 1e-9);
    EXPECT_EQ(30u, ticks.size());
    link.invalidate();
    EXPECT_FALSE(link.isValid());
    m_Loop.runFor(1.0);
    EXPECT_EQ(30u, ticks.size());
}

// Suspended links (an application in the background) do not fire; resumed,
// a link fires once for the time that passed, then keeps its period.
TEST_F(VirtualRunLoopTest, SuspendedLinksDoNotFireAndResumeWithoutABurst)
{
    std::vector<double> ticks;
    CADisplayLink link(&ticks, CountTick);
    link.addToRunLoop(m_Loop);
    m_Loop.setDisplayLinksSuspended(true);
    m_Loop.post([] {}, 2.0);
    m_Loop.runFor(3.0);
    EXPECT_TRUE(ticks.empty());
    const double resumed = m_Loop.now();
    m_Loop.setDisplayLinksSuspended(false);
    m_Loop.runFor(0.5 + 1e-9);
    // One tick at the moment of resuming plus 0.5 * 60 = 30 regular ones.
    ASSERT_EQ(31u, ticks.size());
    EXPECT_DOUBLE_EQ(resumed, ticks.front());
    EXPECT_NEAR(resumed + 0.5, ticks.back(), 1e-9);
}

// With nothing scheduled at all, a run without end neither moves the
// virtual clock nor spins: it reports the idle state once and then sleeps
// until another thread posts.
TEST_F(VirtualRunLoopTest, ARunWithNothingScheduledReportsIdleAndSleepsUntilAPost)
{
    std::vector<double> ticks;
    CADisplayLink link(&ticks, CountTick);
    link.addToRunLoop(m_Loop);
    m_Loop.setDisplayLinksSuspended(true);
    std::atomic<int> idle{0};
    m_Loop.setIdleHandler([&] { ++idle; });
    const double start = m_Loop.now();
    std::thread poster(
        [&]
        {
            // Posting only after the idle report makes sure the loop had nothing scheduled. The
            // further 20 ms give a spinning loop time to report idle again, which would break the
            // count of 1.
            while (idle.load() == 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            m_Loop.post([&] { m_Loop.stop(); });
        });
    EXPECT_FALSE(m_Loop.runUntil(std::numeric_limits<double>::infinity()));
    poster.join();
    EXPECT_EQ(1, idle.load());
    EXPECT_DOUBLE_EQ(start, m_Loop.now());
    EXPECT_TRUE(ticks.empty());
}

struct SelfInvalidating
{
    int fired = 0;
    static void Tick(void* target, CADisplayLink* link)
    {
        auto* self = static_cast<SelfInvalidating*>(target);
        if (++self->fired == 3)
            link->invalidate();
    }
};

TEST_F(VirtualRunLoopTest, LinkInvalidatedFromItsCallbackStops)
{
    SelfInvalidating target;
    CADisplayLink link(&target, SelfInvalidating::Tick);
    link.addToRunLoop(m_Loop);
    m_Loop.runFor(1.0);
    EXPECT_EQ(3, target.fired);
}

TEST_F(VirtualRunLoopTest, DestroyingALinkRemovesIt)
{
    std::vector<double> ticks;
    {
        CADisplayLink link(&ticks, CountTick);
        link.addToRunLoop(m_Loop);
    }
    m_Loop.runFor(1.0);
    EXPECT_TRUE(ticks.empty());
}

TEST(RealRunLoopTest, PostFromAnotherThreadWakesTheLoop)
{
    NSRunLoop loop;
    std::atomic<int> ran{0};
    std::thread poster(
        [&]
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            loop.post(
                [&]
                {
                    ++ran;
                    loop.stop();
                });
        });
    EXPECT_FALSE(loop.runFor(10.0));
    poster.join();
    EXPECT_EQ(1, ran.load());
    // The clock is compared with a plain 5.0, so a new loop's real time has to start near zero.
    EXPECT_LT(loop.now(), 5.0);
}

TEST(RealRunLoopTest, DisplayLinkFiresInRealTime)
{
    NSRunLoop loop;
    std::vector<double> ticks;
    CADisplayLink link(&ticks, CountTick);
    link.setFrameInterval(2);
    link.addToRunLoop(loop);
    loop.runFor(0.2);
    // About 6 ticks in 0.2 s at 30 per second; a loaded machine may fire fewer.
    EXPECT_GE(ticks.size(), 2u);
    EXPECT_LE(ticks.size(), 7u);
    // Late ticks may widen a gap, but two ticks never come closer than the period of 2 / 60 s,
    // less a little for rounding.
    for (size_t i = 1; i < ticks.size(); ++i)
        EXPECT_GE(ticks[i] - ticks[i - 1], 2.0 / 60.0 - 1e-6);
}
} // namespace
