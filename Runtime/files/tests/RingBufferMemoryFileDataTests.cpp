/*
 * Checks a chunked in-memory stream buffer from both ends: how many bytes a write takes, what size
 * becomes visible and what can still be read. Two tests run the writer on its own thread, because
 * a bounded, blocking write stops inside the call until the test thread releases a chunk or turns
 * blocking off; the rest stay on one thread. Each test creates its object under kMemFile and gives
 * it up through MemoryFileData::Release, after any writer has been joined.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "Runtime/core/memory/MemorySystem.h"
#include "Runtime/core/memory/tests/MemorySystemTestSupport.h"
#include "Runtime/files/RingBufferMemoryFileData.h"
#include "tests/support/FailingLabel.h"
#include "tests/support/LogCapture.h"

namespace
{
const UInt64 kChunk = RingBufferMemoryFileData::kChunkSize;

// Waits (bounded) until condition holds.
template <class Condition> bool WaitFor(Condition condition)
{
    // Gives up after 2000 sleeps of at least one millisecond, so a condition that stays false
    // fails the caller's expectation instead of looping forever.
    for (int i = 0; i < 2000 && !condition(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Evaluated once more, so a condition that turned true during the last sleep still counts.
    return condition();
}
} // namespace

TEST(RingBufferMemoryFileData, BoundedWriterBlocksAtTheChunkBoundUntilReleased)
{
    RingBufferMemoryFileData* data = NewWithLabel<RingBufferMemoryFileData>(kMemFile, kMemFile);
    data->SetUnbounded(false);
    data->SetBlocking(true);
    // Five chunks against a bound of four, so releasing a single chunk is enough for the write to
    // complete.
    std::vector<UInt8> bytes(5 * kChunk);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<UInt8>(i * 13);
    std::atomic<UInt64> taken{0};
    std::atomic<bool> done{false};
    std::thread writer(
        [&]
        {
            taken = data->Write(0, bytes.size(), bytes.data());
            done = true;
        });
    // Four chunks are published, the fifth waits for a free one.
    EXPECT_TRUE(WaitFor([&] { return data->GetSize() == 4 * kChunk; }));
    // Gives a writer that ignored the bound time to set done; an immediate check could pass merely
    // because the thread had not got that far.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(done.load());
    std::vector<UInt8> first(kChunk);
    EXPECT_EQ(kChunk, data->Read(0, kChunk, first.data()));
    EXPECT_TRUE(std::equal(first.begin(), first.end(), bytes.begin()));
    data->ReleaseBefore(kChunk);
    EXPECT_TRUE(WaitFor([&] { return done.load(); }));
    writer.join();
    EXPECT_EQ(bytes.size(), taken.load());
    // The size counts everything published so far, not what is still held: the first chunk is
    // gone, yet five are reported.
    EXPECT_EQ(5 * kChunk, data->GetSize());
    // Released bytes can no longer be read.
    EXPECT_EQ(0u, data->Read(0, 16, first.data()));
    std::vector<UInt8> last(kChunk);
    // Offsets stay absolute after a release, so the fifth chunk is still found at 4 * kChunk.
    EXPECT_EQ(kChunk, data->Read(4 * kChunk, kChunk, last.data()));
    EXPECT_TRUE(std::equal(last.begin(), last.end(), bytes.begin() + 4 * kChunk));
    MemoryFileData::Release(data);
}

TEST(RingBufferMemoryFileData, SwitchingBlockingOffReleasesTheWriter)
{
    RingBufferMemoryFileData* data = NewWithLabel<RingBufferMemoryFileData>(kMemFile, kMemFile);
    data->SetUnbounded(false);
    data->SetBlocking(true);
    std::vector<UInt8> bytes(6 * kChunk, 1);
    std::atomic<UInt64> taken{0};
    std::thread writer([&] { taken = data->Write(0, bytes.size(), bytes.data()); });
    EXPECT_TRUE(WaitFor([&] { return data->GetSize() == 4 * kChunk; }));
    // No chunk is released in this test, so this call alone lets the waiting write return, with
    // four of its six chunks taken. If it did not, join would hang.
    data->SetBlocking(false);
    writer.join();
    EXPECT_EQ(4 * kChunk, taken.load());
    MemoryFileData::Release(data);
}

TEST(RingBufferMemoryFileData, FinishWritingPublishesTheRemainder)
{
    RingBufferMemoryFileData* data = NewWithLabel<RingBufferMemoryFileData>(kMemFile, kMemFile);
    std::vector<UInt8> bytes(kChunk + 100, 9);
    EXPECT_EQ(bytes.size(), data->Write(0, bytes.size(), bytes.data()));
    // The 100 bytes in the second chunk are taken but not yet visible; until FinishWriting only
    // full chunks count.
    EXPECT_EQ(kChunk, data->GetSize());
    data->FinishWriting();
    EXPECT_EQ(kChunk + 100, data->GetSize());
    EXPECT_EQ(0u, data->Write(0, 4, bytes.data()));
    // A reader asking beyond the finished end returns what there is once
    // released.
    data->SetBlocking(false);
    std::vector<UInt8> out(200);
    EXPECT_EQ(100u, data->Read(kChunk, 200, out.data()));
    MemoryFileData::Release(data);
}

// A chunk that cannot be had takes nothing and does not count against the
// bound: once memory is back, a bounded writer gets its chunks.
TEST(RingBufferMemoryFileData, AChunkThatCannotBeHadLeavesTheBoundFree)
{
    EnsureMemorySystemStarted();
    RingBufferMemoryFileData* data = NewWithLabel<RingBufferMemoryFileData>(kMemFile, kMemFile);
    data->SetUnbounded(false);
    data->SetBlocking(false);
    std::vector<UInt8> bytes(kChunk, 0x5A);
    {
        LogCapture log;
        // Starts after the object was created, since that allocation uses the same label.
        ScopedFailingLabel failing(kMemFile);
        // Four failures equal the bound. If each were counted as a held chunk, the bound would be
        // used up and the write after this scope would take 0.
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(0u, data->Write(0, bytes.size(), bytes.data()));
    }
    EXPECT_EQ(kChunk, data->Write(0, bytes.size(), bytes.data()));
    EXPECT_EQ(kChunk, data->GetSize());
    MemoryFileData::Release(data);
}

// Every byte a write took is published and readable, also when the chunk
// queue cannot grow at the moment a chunk fills.
TEST(RingBufferMemoryFileData, BytesTakenWhileTheQueueCannotGrowStayReadable)
{
    EnsureMemorySystemStarted();
    RingBufferMemoryFileData* data = NewWithLabel<RingBufferMemoryFileData>(kMemFile, kMemFile);
    data->SetBlocking(false);
    std::vector<UInt8> bytes(6 * kChunk);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<UInt8>(i * 7);
    // Four chunks fill the queue's first room; the fifth is half written.
    const UInt64 first = 4 * kChunk + kChunk / 2;
    ASSERT_EQ(first, data->Write(0, first, bytes.data()));
    UInt64 taken = 0;
    {
        LogCapture log;
        ScopedFailingLabel failing(kMemFile);
        // The first argument is 0 again, yet the comparison below expects these bytes directly
        // behind the earlier ones: writes append.
        taken = data->Write(0, bytes.size() - first, bytes.data() + first);
    }
    // The exact count is left open. One and a half chunks are offered, and any part may be taken
    // as long as the size and contents below agree with it.
    EXPECT_LE(taken, bytes.size() - first);
    data->FinishWriting();
    ASSERT_EQ(first + taken, data->GetSize());
    std::vector<UInt8> back(static_cast<size_t>(first + taken));
    EXPECT_EQ(first + taken, data->Read(0, back.size(), back.data()));
    EXPECT_TRUE(std::equal(back.begin(), back.end(), bytes.begin()));
    MemoryFileData::Release(data);
}
