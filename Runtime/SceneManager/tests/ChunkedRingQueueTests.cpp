/*
 * Pins down the queue's contract: elements of a fixed size come out in the order they were pushed,
 * while storage grows by blocks and shrinks again once blocks are read. Readers look at the oldest
 * element with Front and then give its slot back with Pop. Four tests work on a single thread; the
 * last one splits pushing and popping over two threads.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "Runtime/SceneManager/ChunkedRingQueue.h"

namespace
{
struct Record24
{
    UInt64 a;
    UInt64 b;
    UInt64 c;
};

Record24 MakeRecord(UInt64 i)
{
    // All three words depend on i, so a misplaced or half-copied record shows up: i = 2 gives a =
    // 2, b = ~2 and c = 15.
    return Record24{i, ~i, i * 7 + 1};
}
} // namespace

TEST(ChunkedRingQueue, KeepsOrderWhileGrowingAcrossBlocksWithGaps)
{
    // 24-byte records do not divide a 64-byte block: every wrap leaves a gap.
    ChunkedRingQueue queue(sizeof(Record24), 64, kMemSerialization);
    EXPECT_EQ(64u, queue.GetCapacity());
    UInt64 next = 0, expected = 0;
    // Interleave pushes and pops so that the ring wraps before it grows.
    for (int round = 0; round < 50; ++round)
    {
        // Rounds push 3, 4, 5 or 6 records but pop only 2, so the backlog grows: 223 pushes
        // against 100 pops leave 123 records for the drain loop.
        for (int i = 0; i < 3 + round % 4; ++i)
        {
            Record24 r = MakeRecord(next++);
            ASSERT_TRUE(queue.Push(&r));
        }
        for (int i = 0; i < 2; ++i)
        {
            const Record24* front = static_cast<const Record24*>(queue.Front());
            ASSERT_NE(nullptr, front);
            EXPECT_EQ(expected, front->a);
            EXPECT_EQ(~expected, front->b);
            EXPECT_EQ(expected * 7 + 1, front->c);
            queue.Pop();
            ++expected;
        }
    }
    while (const Record24* front = static_cast<const Record24*>(queue.Front()))
    {
        EXPECT_EQ(expected, front->a);
        queue.Pop();
        ++expected;
    }
    EXPECT_EQ(next, expected);
    EXPECT_EQ(0u, queue.GetBytesInUse());
    // Fully read blocks are released: only the last one remains.
    EXPECT_EQ(1, queue.GetBlockCount());
}

TEST(ChunkedRingQueue, CapacityDoublesWhenTheConsumerLags)
{
    ChunkedRingQueue queue(sizeof(UInt32), 16, kMemSerialization);
    for (UInt32 i = 0; i < 4; ++i)
        ASSERT_TRUE(queue.Push(&i));
    // The full block got a successor as large as the queue.
    EXPECT_EQ(32u, queue.GetCapacity());
    for (UInt32 i = 4; i < 12; ++i)
        ASSERT_TRUE(queue.Push(&i));
    // The first 32 bytes are full after eight values; the next block adds 32 more, and the last
    // four values take up 16 of those.
    EXPECT_EQ(64u, queue.GetCapacity());
    for (UInt32 i = 0; i < 12; ++i)
    {
        const UInt32* front = static_cast<const UInt32*>(queue.Front());
        ASSERT_NE(nullptr, front);
        EXPECT_EQ(i, *front);
        queue.Pop();
    }
    EXPECT_EQ(nullptr, queue.Front());
}

TEST(ChunkedRingQueue, FreedQueueRefusesPushes)
{
    ChunkedRingQueue queue(sizeof(UInt32), 16, kMemSerialization);
    UInt32 value = 5;
    ASSERT_TRUE(queue.Push(&value));
    queue.FreeAllBlocks();
    EXPECT_EQ(nullptr, queue.Front());
    EXPECT_FALSE(queue.Push(&value));
    EXPECT_EQ(0u, queue.GetCapacity());
}

TEST(ChunkedRingQueue, ByteLimitStopsGrowth)
{
    // The limit equals the first block, which holds four 4-byte values, so the fifth push fails
    // until a Pop frees a slot.
    ChunkedRingQueue queue(sizeof(UInt32), 16, kMemSerialization, 16);
    UInt32 value = 1;
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(queue.Push(&value));
    EXPECT_FALSE(queue.Push(&value));
    queue.Pop();
    EXPECT_TRUE(queue.Push(&value));
}

TEST(ChunkedRingQueue, OneProducerOneConsumerSeeEveryRecordInOrder)
{
    ChunkedRingQueue queue(sizeof(Record24), 256, kMemSerialization);
    const UInt64 count = 200000;
    std::thread producer(
        [&]
        {
            for (UInt64 i = 0; i < count; ++i)
            {
                Record24 r = MakeRecord(i);
                while (!queue.Push(&r))
                    std::this_thread::yield();
            }
        });
    UInt64 expected = 0;
    // Mismatches are collected, not asserted: an early return would destroy a thread that is still
    // joinable, which ends the program.
    bool ordered = true;
    while (expected < count)
    {
        const Record24* front = static_cast<const Record24*>(queue.Front());
        if (front == nullptr)
        {
            std::this_thread::yield();
            continue;
        }
        const Record24 want = MakeRecord(expected);
        ordered = ordered && front->a == want.a && front->b == want.b && front->c == want.c;
        queue.Pop();
        ++expected;
    }
    producer.join();
    EXPECT_TRUE(ordered);
    EXPECT_EQ(nullptr, queue.Front());
}
