#pragma once

#include "Runtime/core/Types.h"

// A contiguous slice of items for one job of a split.
struct JobRange
{
    UInt64 start;
    UInt64 count;
    UInt64 totalRanges;
};

// No split makes more ranges than this.
const int kMaxJobRanges = 16;

// How many jobs to split itemCount items into, with at least minimumPerJob
// items each: 1 without workers, else min(2 x workers + 2, ceil(n / m), 16).
int GetJobRangeCount(int itemCount, int minimumPerJob);
// Fills up to kMaxJobRanges ranges and returns their number (0 for no
// items): every range holds ceil(n / count) items but the last, which holds
// the rest.
int SplitIntoJobRanges(JobRange* ranges, int itemCount, int minimumPerJob);

// An index block of a job that works over a list of blocks.
struct BlockRange
{
    SInt32 start;
    SInt64 count;
};

// Appends the items start..start+itemCount-1 to the ranges in blocks of at
// most maximumPerJob items: the last range is topped up first when the items
// follow on from it. Returns the new range count.
int AppendBlockRanges(BlockRange* ranges, int rangeCount, SInt32 start, SInt64 itemCount, SInt64 maximumPerJob);
// One past the last index of the last non-empty range (0 when all are empty).
SInt32 GetRangesEnd(const BlockRange* ranges, int rangeCount);
// Takes one index off the back of the last non-empty range whose position in
// the array is above `position`: the index, or -1 when there is none. Lets a
// job that finished its own range take work from the ranges after it.
SInt32 TakeLastRangeIndex(BlockRange* ranges, int rangeCount, int position);
