/*
 * Checks the range arithmetic against values worked out by hand and, over many splits, against the
 * rule that ranges join without gaps and add up to the item count. Most tests of the even split
 * first start a main queue of a chosen size, because the worker count enters the result; one
 * leaves it out to reach the case without workers. The block range tests need no job system and
 * carry one array from step to step, so the order of their checks matters.
 */
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/core/jobs/JobRanges.h"
#include "Runtime/core/jobs/JobSystem.h"
#include "Runtime/core/jobs/tests/JobTestSupport.h"

using namespace jobtest;

namespace job_ranges_tests
{
// One row of the table: the inputs and the range count they must give.
struct RangeCountCase
{
    int workers;
    int items;
    int minimumPerJob;
    int expected;
};

class JobRangeCount : public JobSystemFixture, public ::testing::WithParamInterface<RangeCountCase>
{
};

// Expected values worked out by hand: min(2 x workers + 2, ceil(n / m), 16).
TEST_P(JobRangeCount, FollowsWorkersItemsAndTheCap)
{
    const RangeCountCase& c = GetParam();
    StartMainQueue(c.workers);
    // Ends the test if the queue came up with another size, since the expected count holds only
    // for this one.
    ASSERT_EQ(c.workers, GetJobWorkerThreadCount());
    EXPECT_EQ(c.expected, GetJobRangeCount(c.items, c.minimumPerJob));
}

INSTANTIATE_TEST_SUITE_P(Table, JobRangeCount,
                         ::testing::Values(RangeCountCase{3, 100, 10, 8},   // min(8, 10, 16)
                                           RangeCountCase{3, 5, 10, 1},     // ceil(0.5)
                                           RangeCountCase{3, 71, 10, 8},    // ceil(7.1) = 8
                                           RangeCountCase{3, 61, 10, 7},    // ceil(6.1) = 7
                                           RangeCountCase{3, 1000, 1, 8},   // 2 x 3 + 2
                                           RangeCountCase{10, 1000, 1, 16}, // 22 capped at 16
                                           RangeCountCase{10, 30, 2, 15},   // ceil(15)
                                           RangeCountCase{1, 100, 1, 4},    // 2 x 1 + 2
                                           RangeCountCase{3, 0, 10, 0},     // nothing to split
                                           RangeCountCase{3, 40, 0, 8}));   // minimum 0 taken as 1

class JobRangeSplit : public JobSystemFixture
{
};

TEST_F(JobRangeSplit, HundredItemsAtLeastTenEachWithThreeWorkers)
{
    StartMainQueue(3);
    JobRange ranges[kMaxJobRanges];
    ASSERT_EQ(8, SplitIntoJobRanges(ranges, 100, 10));
    // per = ceil(100 / 8) = 13: seven ranges of 13 and one of 9.
    const UInt64 starts[8] = {0, 13, 26, 39, 52, 65, 78, 91};
    const UInt64 counts[8] = {13, 13, 13, 13, 13, 13, 13, 9};
    for (int i = 0; i < 8; ++i)
    {
        EXPECT_EQ(starts[i], ranges[i].start) << i;
        EXPECT_EQ(counts[i], ranges[i].count) << i;
        EXPECT_EQ(8u, ranges[i].totalRanges) << i;
    }
}

TEST_F(JobRangeSplit, FewerItemsThanTheMinimumGiveOneRange)
{
    StartMainQueue(3);
    JobRange ranges[kMaxJobRanges];
    // ceil(5 / 10) = 1 job, so perRange is 5 and the only range is also the last: 5 - 0 items.
    ASSERT_EQ(1, SplitIntoJobRanges(ranges, 5, 10));
    EXPECT_EQ(0u, ranges[0].start);
    EXPECT_EQ(5u, ranges[0].count);
    EXPECT_EQ(1u, ranges[0].totalRanges);
    // Zero items return before any division and leave the array untouched.
    EXPECT_EQ(0, SplitIntoJobRanges(ranges, 0, 10));
}

TEST_F(JobRangeSplit, FewerRangesThanJobsWhenTheRoundingLeavesNoneForTheLast)
{
    // 3 workers, 9 items, 1 each: 8 jobs asked, per = ceil(9 / 8) = 2, so
    // ceil(9 / 2) = 5 ranges: 2, 2, 2, 2, 1.
    StartMainQueue(3);
    JobRange ranges[kMaxJobRanges];
    ASSERT_EQ(5, SplitIntoJobRanges(ranges, 9, 1));
    EXPECT_EQ(8u, ranges[4].start);
    EXPECT_EQ(1u, ranges[4].count);
    EXPECT_EQ(5u, ranges[0].totalRanges);
}

TEST_F(JobRangeSplit, EverySplitCoversTheItemsOnceWithinTheCap)
{
    // Seven workers give 2 x 7 + 2 = 16, exactly the cap, so only the item count and the minimum
    // can lower it. For 700 items a minimum of 64 gives 11 ranges, ten of 64 and one of 60; a
    // minimum of 1000 gives one range.
    StartMainQueue(7);
    JobRange ranges[kMaxJobRanges];
    for (int items = 1; items <= 700; items += 3)
    {
        for (int minimum : {1, 2, 7, 64, 1000})
        {
            int count = SplitIntoJobRanges(ranges, items, minimum);
            ASSERT_GE(count, 1);
            ASSERT_LE(count, kMaxJobRanges);
            // Where the next range must start: equality at each step rules out gaps and overlaps,
            // and the comparison after the loop rules out lost items.
            UInt64 next = 0;
            for (int i = 0; i < count; ++i)
            {
                ASSERT_EQ(next, ranges[i].start) << items << "/" << minimum;
                ASSERT_GE(ranges[i].count, 1u);
                ASSERT_EQ(static_cast<UInt64>(count), ranges[i].totalRanges);
                next += ranges[i].count;
            }
            ASSERT_EQ(static_cast<UInt64>(items), next) << items << "/" << minimum;
        }
    }
}

TEST_F(JobRangeSplit, WithoutWorkersEverythingIsOneRange)
{
    // The result below holds only while no main queue exists; with workers, 1000 items would be
    // cut into several ranges.
    ASSERT_FALSE(JobSystemExists());
    EXPECT_EQ(1, GetJobRangeCount(1000, 1));
    JobRange ranges[kMaxJobRanges];
    ASSERT_EQ(1, SplitIntoJobRanges(ranges, 1000, 1));
    EXPECT_EQ(1000u, ranges[0].count);
}

TEST(BlockRanges, AppendCutsIntoBlocksAndTopsUpAContiguousLastRange)
{
    BlockRange ranges[16];
    int count = AppendBlockRanges(ranges, 0, 0, 10, 4);
    ASSERT_EQ(3, count); // 4, 4, 2
    EXPECT_EQ(0, ranges[0].start);
    EXPECT_EQ(4, ranges[0].count);
    EXPECT_EQ(8, ranges[2].start);
    EXPECT_EQ(2, ranges[2].count);

    // Items 10..14 follow on: the last range is filled to 4 first.
    count = AppendBlockRanges(ranges, count, 10, 5, 4);
    ASSERT_EQ(4, count);
    EXPECT_EQ(4, ranges[2].count);
    EXPECT_EQ(12, ranges[3].start);
    EXPECT_EQ(3, ranges[3].count);

    // A gap starts a new range.
    count = AppendBlockRanges(ranges, count, 100, 1, 4);
    ASSERT_EQ(5, count);
    EXPECT_EQ(100, ranges[4].start);
    EXPECT_EQ(1, ranges[4].count);
    // Index 101 follows on from {100, 1}, yet zero items return before the top-up, so the count
    // stays 5.
    EXPECT_EQ(5, AppendBlockRanges(ranges, count, 101, 0, 4));
}

TEST(BlockRanges, EndAndTakingFromTheBack)
{
    BlockRange ranges[4] = {{0, 3}, {3, 2}, {5, 0}, {9, 0}};
    // The two empty ranges at the back are skipped, although {9, 0} starts higher: 3 + 2 = 5.
    EXPECT_EQ(5, GetRangesEnd(ranges, 4));
    EXPECT_EQ(0, GetRangesEnd(ranges, 0));

    // Ranges above position 0: range 1 is the last non-empty one.
    EXPECT_EQ(4, TakeLastRangeIndex(ranges, 4, 0));
    EXPECT_EQ(3, TakeLastRangeIndex(ranges, 4, 0));
    // Two takes have emptied range 1; range 0 still holds 3 items but is not above position 0.
    EXPECT_EQ(-1, TakeLastRangeIndex(ranges, 4, 0));
    EXPECT_EQ(0, ranges[1].count);
    // Range 0 is only reachable from below it.
    EXPECT_EQ(2, TakeLastRangeIndex(ranges, 4, -1));
    // Taking index 2 left range 0 as {0, 2}, so the end moves down with it.
    EXPECT_EQ(2, GetRangesEnd(ranges, 4));
}
} // namespace job_ranges_tests
