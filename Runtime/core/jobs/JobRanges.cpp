/*
 * Cuts item counts into contiguous slices for jobs, writing into arrays the caller owns. The even
 * split depends on the job system's current worker count, so the same items can give other ranges
 * on another device or before the main queue exists. Block ranges form a growing list instead:
 * items join at the back, and single indices can be taken off the back again.
 */
#include "Runtime/core/jobs/JobRanges.h"

#include "Runtime/core/jobs/JobSystem.h"

int GetJobRangeCount(int itemCount, int minimumPerJob)
{
    int workers = GetJobWorkerThreadCount();
    if (workers <= 0)
        return 1;
    if (itemCount <= 0)
        return 0;
    // A minimum below one item would divide by zero or ask for no items.
    SInt64 minimum = minimumPerJob < 1 ? 1 : minimumPerJob;
    SInt64 count = workers * 2 + 2;
    // The sum is 64-bit because minimum is, so a large itemCount cannot overflow it.
    SInt64 needed = (itemCount + minimum - 1) / minimum;
    if (needed < count)
        count = needed;
    if (count > kMaxJobRanges)
        count = kMaxJobRanges;
    return static_cast<int>(count);
}

int SplitIntoJobRanges(JobRange* ranges, int itemCount, int minimumPerJob)
{
    if (itemCount <= 0)
        return 0;
    UInt64 total = static_cast<UInt64>(itemCount);
    UInt64 jobs = static_cast<UInt64>(GetJobRangeCount(itemCount, minimumPerJob));
    UInt64 perRange = (total + jobs - 1) / jobs;
    // Rounding perRange up can leave fewer ranges than jobs: 100 items for 16 jobs give 7 each,
    // which fills only 15 ranges. Looping over jobs instead would start the last range past the
    // end.
    UInt64 rangeCount = (total + perRange - 1) / perRange;
    for (UInt64 i = 0; i < rangeCount; ++i)
    {
        ranges[i].start = i * perRange;
        ranges[i].count = i + 1 < rangeCount ? perRange : total - i * perRange;
        ranges[i].totalRanges = rangeCount;
    }
    return static_cast<int>(rangeCount);
}

int AppendBlockRanges(BlockRange* ranges, int rangeCount, SInt32 start, SInt64 itemCount, SInt64 maximumPerJob)
{
    if (itemCount <= 0)
        return rangeCount;
    if (maximumPerJob < 1)
        maximumPerJob = 1;
    if (rangeCount > 0)
    {
        BlockRange& last = ranges[rangeCount - 1];
        // With at most 4 per block, {8, 2} followed by 5 items from 10 becomes {8, 4}, which
        // leaves {12, 3} to the loop.
        if (last.start + last.count == start && last.count < maximumPerJob)
        {
            SInt64 room = maximumPerJob - last.count;
            SInt64 taken = itemCount < room ? itemCount : room;
            last.count += taken;
            start += static_cast<SInt32>(taken);
            itemCount -= taken;
        }
    }
    while (itemCount > 0)
    {
        SInt64 taken = itemCount < maximumPerJob ? itemCount : maximumPerJob;
        ranges[rangeCount].start = start;
        ranges[rangeCount].count = taken;
        ++rangeCount;
        start += static_cast<SInt32>(taken);
        itemCount -= taken;
    }
    return rangeCount;
}

SInt32 GetRangesEnd(const BlockRange* ranges, int rangeCount)
{
    for (int i = rangeCount - 1; i >= 0; --i)
    {
        if (ranges[i].count > 0)
            return static_cast<SInt32>(ranges[i].start + ranges[i].count);
    }
    return 0;
}

SInt32 TakeLastRangeIndex(BlockRange* ranges, int rangeCount, int position)
{
    for (int i = rangeCount - 1; i > position && i >= 0; --i)
    {
        if (ranges[i].count > 0)
        {
            --ranges[i].count;
            // The count is already lowered, so this sum is the index just removed: {3, 2} becomes
            // {3, 1} and gives 4.
            return static_cast<SInt32>(ranges[i].start + ranges[i].count);
        }
    }
    return -1;
}
