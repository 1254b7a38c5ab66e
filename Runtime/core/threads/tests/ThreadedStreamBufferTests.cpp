#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "Runtime/core/threads/ThreadedStreamBuffer.h"
#include "Runtime/core/threads/tests/WaitFor.h"

namespace
{
// Exposes the state the tests look at and lets them spin less before sleeping.
class TestStream : public ThreadedStreamBuffer
{
public:
    using ThreadedStreamBuffer::ThreadedStreamBuffer;
    void SetSpinCount(int count) { m_SpinCount = count; }
    SInt32 WriterSleeping() const { return m_WriterSleeping.load(); }
    SInt32 ReaderSleeping() const { return m_ReaderSleeping.load(); }
    UInt8* Buffer() const { return m_WriteBuffer; }
    SInt32 PublishedWrite() const { return m_WritePosition.load(); }
    SInt32 PublishedRead() const { return m_ReadPosition.load(); }
};
} // namespace

TEST(ThreadedStreamBuffer, ConstructedEmptyAsAReadOnlyStream)
{
    ThreadedStreamBuffer stream;
    EXPECT_EQ(ThreadedStreamBuffer::kModeReadOnly, stream.GetMode());
    EXPECT_EQ(nullptr, stream.GetReadBuffer());
    EXPECT_EQ(0, stream.GetCurrentSize());
    EXPECT_EQ(0u, stream.GetMaxDirectWriteSize());
}

TEST(ThreadedStreamBuffer, RingSkipsTheEndOfALapOnBothSides)
{
    // 64 bytes, blocks of 24: the third block does not fit behind the second
    // and starts again at offset 0; the last 16 bytes of the lap are skipped.
    TestStream stream(ThreadedStreamBuffer::kModeThreaded, 64, kMemDefault);
    UInt8* base = stream.Buffer();
    ASSERT_NE(nullptr, base);
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(base) % 64);

    EXPECT_EQ(base + 0, stream.GetWriteDataPointer(24, 4));
    EXPECT_EQ(base + 24, stream.GetWriteDataPointer(24, 4));
    stream.WriteSubmitData();
    EXPECT_EQ(48, stream.PublishedWrite());
    EXPECT_EQ(base + 0, stream.GetReadDataPointer(24, 4));
    EXPECT_EQ(base + 24, stream.GetReadDataPointer(24, 4));
    stream.ReadReleaseData();
    EXPECT_EQ(48, stream.PublishedRead());

    void* third = stream.GetWriteDataPointer(24, 4);
    EXPECT_EQ(base + 0, third);
    memset(third, 0x5A, 24);
    stream.WriteSubmitData();
    // 64 for the finished lap plus the 24 bytes of the new one.
    EXPECT_EQ(88, stream.PublishedWrite());
    const UInt8* read = static_cast<const UInt8*>(stream.GetReadDataPointer(24, 4));
    EXPECT_EQ(base + 0, read);
    EXPECT_EQ(0x5A, read[23]);
    stream.ReadReleaseData();
    EXPECT_EQ(88, stream.PublishedRead());
}

TEST(ThreadedStreamBuffer, BlocksAreAlignedAndRoundedToFourBytes)
{
    ThreadedStreamBuffer stream(ThreadedStreamBuffer::kModeGrowable, 256, kMemDefault);
    UInt8* base = static_cast<UInt8*>(stream.GetWriteDataPointer(1, 1));
    EXPECT_EQ(4, stream.GetCurrentSize());
    EXPECT_EQ(base + 16, stream.GetWriteDataPointer(3, 16));
    EXPECT_EQ(32, stream.GetCurrentSize());
    EXPECT_EQ(base + 32, stream.GetWriteDataPointer(8, 8));
    EXPECT_EQ(40, stream.GetCurrentSize());
}

TEST(ThreadedStreamBuffer, AFullRingPutsTheWriterToSleepUntilTheReaderReleases)
{
    TestStream stream(ThreadedStreamBuffer::kModeThreaded, 64, kMemDefault);
    stream.SetSpinCount(10);
    std::atomic<int> written{0};
    std::thread writer(
        [&]
        {
            for (int i = 0; i < 3; ++i)
            {
                *static_cast<SInt32*>(stream.GetWriteDataPointer(32, 4)) = i;
                stream.WriteSubmitData();
                written++;
            }
        });
    ASSERT_TRUE(WaitFor([&] { return written.load() == 2 && stream.WriterSleeping() == 1; }));
    EXPECT_EQ(2, written.load());

    EXPECT_EQ(0, *static_cast<const SInt32*>(stream.GetReadDataPointer(32, 4)));
    stream.ReadReleaseData();
    writer.join();
    EXPECT_EQ(3, written.load());
    EXPECT_EQ(0, stream.WriterSleeping());
    EXPECT_GT(stream.GetWriterWaitSeconds(), 0.0);
    EXPECT_EQ(1, *static_cast<const SInt32*>(stream.GetReadDataPointer(32, 4)));
    EXPECT_EQ(2, *static_cast<const SInt32*>(stream.GetReadDataPointer(32, 4)));
}

TEST(ThreadedStreamBuffer, AReaderWaitsForSubmittedDataOnly)
{
    TestStream stream(ThreadedStreamBuffer::kModeThreaded, 128, kMemDefault);
    stream.SetSpinCount(10);
    std::atomic<SInt32> value{-1};
    std::thread reader(
        [&]
        {
            value = *static_cast<const SInt32*>(stream.GetReadDataPointer(4, 4));
            stream.ReadReleaseData();
        });
    *static_cast<SInt32*>(stream.GetWriteDataPointer(4, 4)) = 77;
    // Written but not submitted: the reader keeps waiting.
    ASSERT_TRUE(WaitFor([&] { return stream.ReaderSleeping() == 1; }));
    EXPECT_EQ(-1, value.load());
    stream.WriteSubmitData();
    reader.join();
    EXPECT_EQ(77, value.load());
    EXPECT_EQ(0, stream.ReaderSleeping());
}

namespace
{
// What the wait callbacks were told, per side, in order.
std::mutex gWaitLogLock;
std::vector<bool> gReaderWaits;
std::vector<bool> gWriterWaits;
void NoteReaderWait(bool sleeping)
{
    std::lock_guard<std::mutex> lock(gWaitLogLock);
    gReaderWaits.push_back(sleeping);
}
void NoteWriterWait(bool sleeping)
{
    std::lock_guard<std::mutex> lock(gWaitLogLock);
    gWriterWaits.push_back(sleeping);
}
std::vector<bool> WaitLog(const std::vector<bool>& log)
{
    std::lock_guard<std::mutex> lock(gWaitLogLock);
    return log;
}
} // namespace

// An owner's wait callbacks hear from their own side only: true just before
// it sleeps (the data it waits for is not there yet) and false once woken.
TEST(ThreadedStreamBuffer, WaitCallbacksTellEachSideWhenItSleepsAndWakes)
{
    gReaderWaits.clear();
    gWriterWaits.clear();
    TestStream stream(ThreadedStreamBuffer::kModeThreaded, 64, kMemDefault);
    stream.SetSpinCount(10);
    stream.SetReaderWaitCallback(&NoteReaderWait);
    stream.SetWriterWaitCallback(&NoteWriterWait);
    const std::vector<bool> kAsleep = {true};
    const std::vector<bool> kSleptAndWoke = {true, false};

    // The reader waits on an empty ring.
    std::atomic<SInt32> value{-1};
    std::thread reader(
        [&]
        {
            value = *static_cast<const SInt32*>(stream.GetReadDataPointer(32, 4));
            stream.ReadReleaseData();
        });
    ASSERT_TRUE(WaitFor([&] { return WaitLog(gReaderWaits) == kAsleep; }));
    EXPECT_EQ(-1, value.load());
    *static_cast<SInt32*>(stream.GetWriteDataPointer(32, 4)) = 5;
    stream.WriteSubmitData();
    reader.join();
    EXPECT_EQ(5, value.load());
    EXPECT_EQ(kSleptAndWoke, WaitLog(gReaderWaits));
    EXPECT_TRUE(WaitLog(gWriterWaits).empty());

    // The writer waits on a full ring: 64 bytes hold two 32-byte blocks.
    std::atomic<int> written{0};
    std::thread writer(
        [&]
        {
            for (int i = 0; i < 3; ++i)
            {
                *static_cast<SInt32*>(stream.GetWriteDataPointer(32, 4)) = 10 + i;
                stream.WriteSubmitData();
                written++;
            }
        });
    ASSERT_TRUE(WaitFor([&] { return WaitLog(gWriterWaits) == kAsleep; }));
    EXPECT_EQ(2, written.load());
    EXPECT_EQ(10, *static_cast<const SInt32*>(stream.GetReadDataPointer(32, 4)));
    stream.ReadReleaseData();
    writer.join();
    EXPECT_EQ(3, written.load());
    EXPECT_EQ(kSleptAndWoke, WaitLog(gWriterWaits));
    EXPECT_EQ(kSleptAndWoke, WaitLog(gReaderWaits));
    EXPECT_EQ(11, *static_cast<const SInt32*>(stream.GetReadDataPointer(32, 4)));
    EXPECT_EQ(12, *static_cast<const SInt32*>(stream.GetReadDataPointer(32, 4)));
}

TEST(ThreadedStreamBuffer, StreamingDataLayoutAndEmptyBlocks)
{
    // Growable mode shows the exact bytes the streaming functions place.
    TestStream stream(ThreadedStreamBuffer::kModeGrowable, 0, kMemDefault);
    std::vector<UInt8> data(10000);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<UInt8>(i * 7);
    stream.WriteStreamingData(data.data(), 10000, 4, 4096);
    EXPECT_EQ(4 + (4096 + 4) + (4096 + 4) + (1808 + 4), stream.GetCurrentSize());
    const UInt8* bytes = stream.Buffer();
    SInt32 word;
    memcpy(&word, bytes, 4);
    EXPECT_EQ(10000, word);
    memcpy(&word, bytes + 4 + 4096, 4);
    EXPECT_EQ(1234, word);

    stream.WriteStreamingData(nullptr, 0, 4, 4096);
    EXPECT_EQ(10016 + 4, stream.GetCurrentSize());

    std::vector<UInt8> back(10000);
    stream.ReadStreamingData(back.data(), 10000, 4, 4096);
    EXPECT_EQ(data, back);
    stream.ReadStreamingData(nullptr, 0, 4, 4096);
    *static_cast<SInt32*>(stream.GetWriteDataPointer(4, 4)) = 99;
    EXPECT_EQ(99, stream.ReadValueType<SInt32>());
}

TEST(ThreadedStreamBuffer, GrowableBufferGrowsByTheStepOrTheBlock)
{
    ThreadedStreamBuffer stream;
    stream.Create(ThreadedStreamBuffer::kModeGrowable, 0, kMemDefault);
    stream.GetWriteDataPointer(10, 4);
    EXPECT_EQ(8192u, stream.GetBufferSize());
    memset(stream.GetWriteDataPointer(10000, 4), 1, 10000);
    EXPECT_EQ(18192u, stream.GetBufferSize());
    EXPECT_EQ(12 + 10000, stream.GetCurrentSize());

    // A block whose alignment pushes it past the old end still fits.
    ThreadedStreamBuffer odd;
    odd.Create(ThreadedStreamBuffer::kModeGrowable, 100, kMemDefault);
    odd.GetWriteDataPointer(100, 4);
    UInt8* block = static_cast<UInt8*>(odd.GetWriteDataPointer(8200, 64));
    memset(block, 2, 8200);
    EXPECT_GE(odd.GetBufferSize(), static_cast<UInt32>(block + 8200 - static_cast<UInt8*>(odd.GetReadBuffer())));

    stream.ResetGrowable();
    EXPECT_EQ(0, stream.GetCurrentSize());
    EXPECT_EQ(18192u, stream.GetBufferSize());
}

TEST(ThreadedStreamBuffer, ReadOnlyViewReadsExactlyTheGivenBytes)
{
    const SInt32 values[3] = {5, 6, 7};
    ThreadedStreamBuffer stream;
    stream.CreateReadOnly(values, sizeof(values));
    EXPECT_EQ(values, stream.GetReadBuffer());
    for (SInt32 expected : values)
        EXPECT_EQ(expected, stream.ReadValueType<SInt32>());
    stream.Destroy();
    EXPECT_EQ(nullptr, stream.GetReadBuffer());
    EXPECT_EQ(5, values[0]);
}

TEST(ThreadedStreamBuffer, TwoThreadsStreamThroughASmallRingWithoutLosingAWakeUp)
{
    // A 1 KiB ring, blocks of varying size and alignment, large blocks in
    // chunks, and very short spinning so both sides sleep and wake all the
    // time. Each side publishes after every message, and a message with the
    // bytes a wrap skips stays well below the ring size: a side never waits
    // for the other while holding back what the other needs. A lost wake-up
    // hangs the test; the watchdog turns that into a failure.
    TestStream stream(ThreadedStreamBuffer::kModeThreaded, 1024, kMemDefault);
    stream.SetSpinCount(4);
    const int kMessages = 60000;
    std::atomic<bool> readerDone{false};
    std::atomic<int> mismatches{0};

    std::thread writer(
        [&]
        {
            UInt8 large[600];
            for (int i = 0; i < kMessages; ++i)
            {
                stream.WriteValueType<SInt32>(i);
                UInt32 size = static_cast<UInt32>(i % 61);
                UInt32 alignment = (i % 3 == 0) ? 16 : 4;
                UInt8* block = static_cast<UInt8*>(stream.GetWriteDataPointer(size, alignment));
                for (UInt32 b = 0; b < size; ++b)
                    block[b] = static_cast<UInt8>(i + b);
                if (i % 97 == 0)
                {
                    for (size_t b = 0; b < sizeof(large); ++b)
                        large[b] = static_cast<UInt8>(i ^ b);
                    stream.WriteStreamingData(large, sizeof(large), 4, 100);
                }
                stream.WriteSubmitData();
            }
            stream.WriteValueType<SInt32>(-1);
            stream.WriteSubmitData();
        });
    std::thread reader(
        [&]
        {
            UInt8 large[600];
            for (int i = 0;; ++i)
            {
                SInt32 value = stream.ReadValueType<SInt32>();
                if (value == -1)
                    break;
                if (value != i)
                    mismatches++;
                UInt32 size = static_cast<UInt32>(i % 61);
                UInt32 alignment = (i % 3 == 0) ? 16 : 4;
                const UInt8* block = static_cast<const UInt8*>(stream.GetReadDataPointer(size, alignment));
                for (UInt32 b = 0; b < size; ++b)
                    if (block[b] != static_cast<UInt8>(i + b))
                        mismatches++;
                if (i % 97 == 0)
                {
                    stream.ReadStreamingData(large, sizeof(large), 4, 100);
                    for (size_t b = 0; b < sizeof(large); ++b)
                        if (large[b] != static_cast<UInt8>(i ^ b))
                            mismatches++;
                }
                stream.ReadReleaseData();
            }
            stream.ReadReleaseData();
            readerDone = true;
        });

    bool finished = WaitFor([&] { return readerDone.load(); });
    if (!finished)
    {
        ADD_FAILURE() << "the stream stalled: a wake-up was lost";
        std::abort();
    }
    writer.join();
    reader.join();
    EXPECT_EQ(0, mismatches.load());
    EXPECT_EQ(stream.PublishedWrite(), stream.PublishedRead());
    // Both sides did sleep and were woken.
    EXPECT_GT(stream.GetReaderWaitSeconds(), 0.0);
    EXPECT_GT(stream.GetWriterWaitSeconds(), 0.0);
}
