/*
 * Checks how the reader turns stored, LZ4 and LZMA blocks into one continuous stream. The tests
 * build an archive, open it through OpenedReader and compare what Read returns with the builder's
 * own stream. They also use the decode and cached block counts to tell cached data from data
 * decoded again. Missing data ends a read early with success, while data that cannot be decoded
 * makes the read fail.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/Archive/ArchiveStorageReader.h"
#include "Runtime/Archive/tests/ArchiveTestBuilder.h"
#include "Runtime/Archive/tests/ArchiveTestFiles.h"
#include "Runtime/files/MemoryFile.h"
#include "Runtime/files/MultiBlocksMemoryFileData.h"
#include "tests/support/TempFolder.h"

namespace archive_reader_tests
{
using archive_test::Builder;
using archive_test::OpenedReader;

// Does not check its range: at + n must not exceed the size of v.
std::vector<uint8_t> Slice(const std::vector<uint8_t>& v, size_t at, size_t n)
{
    return std::vector<uint8_t>(v.begin() + at, v.begin() + at + n);
}

class ArchiveReaderTest : public ::testing::Test
{
protected:
    // Files with the same name replace each other, so a test that needs two at once must pass a
    // name.
    std::string Write(const std::vector<uint8_t>& bytes, const char* name = "a")
    {
        const std::string path = folder.path() + "/" + name;
        archive_test::WriteBytes(path, bytes);
        return path;
    }
    TempFolder folder;
};

TEST_F(ArchiveReaderTest, OneReadSpansStoredLz4AndLzmaBlocksInOrder)
{
    Builder b;
    b.Block(archive_test::kStored, archive_test::SampleBytes(1000, 1))
        .Block(archive_test::kLz4, archive_test::SampleBytes(20000, 2))
        .Block(archive_test::kLzma, archive_test::SampleBytes(30000, 3))
        .Block(archive_test::kLzmaStreamed, archive_test::SampleBytes(150000, 4));
    OpenedReader reader(Write(b.Build()));
    ASSERT_EQ(0, reader.result);
    EXPECT_EQ(b.stream.size(), reader->GetUncompressedSize());
    EXPECT_TRUE(reader->HasStreamedCompressedBlocks());
    bool ok = false;
    // The blocks end at 1000, 21000, 51000 and 201000. Reading 51000 bytes from 500 takes the last
    // 500 of the first, the next two whole, and 500 of the streamed one.
    EXPECT_TRUE(reader.Read(500, 51000, &ok) == Slice(b.stream, 500, 51000));
    EXPECT_TRUE(ok);
    EXPECT_TRUE(reader.Read(0, b.stream.size()) == b.stream);
    // Past the end: what is there.
    EXPECT_TRUE(reader.Read(b.stream.size() - 10, 100, &ok) == Slice(b.stream, b.stream.size() - 10, 10));
    EXPECT_TRUE(ok);
}

// The start position decides, not the size: 1000 is already outside a stream of 1000 bytes, while
// 999 is inside and may ask for nothing.
TEST_F(ArchiveReaderTest, ReadStartingAtTheStreamEndFailsEvenForZeroBytes)
{
    Builder b;
    b.Block(archive_test::kLz4, archive_test::SampleBytes(1000));
    OpenedReader reader(Write(b.Build()));
    ASSERT_EQ(0, reader.result);
    for (UInt64 size : {UInt64(0), UInt64(10)})
    {
        // Set to the opposite of what is expected, so the check shows that Read wrote it.
        bool ok = true;
        EXPECT_TRUE(reader.Read(1000, size, &ok).empty());
        EXPECT_FALSE(ok) << size;
    }
    bool ok = false;
    EXPECT_TRUE(reader.Read(999, 0, &ok).empty());
    EXPECT_TRUE(ok);
}

// A streamed block is decoded through a moving window. Reading on from 201000 continues the
// running decode, but position 10 lies behind it and forces a restart, which raises the count to
// 2.
TEST_F(ArchiveReaderTest, StreamedLzmaReadBackwardsDecodesTheBlockAgainFromItsStart)
{
    Builder b;
    b.Block(archive_test::kLzmaStreamed, archive_test::SampleBytes(300000));
    OpenedReader reader(Write(b.Build()));
    ASSERT_EQ(0, reader.result);
    EXPECT_TRUE(reader.Read(200000, 1000) == Slice(b.stream, 200000, 1000));
    EXPECT_EQ(1u, reader->GetDecodeCount());
    // Forward from the current window: no new decode.
    EXPECT_TRUE(reader.Read(201000, 5000) == Slice(b.stream, 201000, 5000));
    EXPECT_EQ(1u, reader->GetDecodeCount());
    EXPECT_TRUE(reader.Read(10, 100) == Slice(b.stream, 10, 100));
    EXPECT_EQ(2u, reader->GetDecodeCount());
}

TEST_F(ArchiveReaderTest, ConcurrentReadersOfOneLz4BlockDecodeItOnce)
{
    Builder b;
    // A block of 4 MiB takes a while to decode, which gives the other threads time to ask for it
    // meanwhile.
    b.Block(archive_test::kLz4, archive_test::SampleBytes(4 << 20));
    const std::string path = Write(b.Build());
    for (int round = 0; round < 5; ++round)
    {
        // A new reader for each round, so the cache is empty and the race happens again.
        OpenedReader reader(path);
        ASSERT_EQ(0, reader.result);
        std::atomic<int> ready{0};
        // Sized before the threads start, so each one writes its own element and no lock is
        // needed.
        std::vector<std::vector<uint8_t>> results(4);
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t)
        {
            threads.emplace_back(
                [&, t]
                {
                    ready.fetch_add(1);
                    // Holds the threads until the four have started, so their reads begin close
                    // together.
                    while (ready.load() < 4)
                    {
                    }
                    results[t] = reader.Read(1000 + t * 100000, 5000);
                });
        }
        for (std::thread& t : threads)
            t.join();
        for (int t = 0; t < 4; ++t)
            EXPECT_TRUE(results[t] == Slice(b.stream, 1000 + t * 100000, 5000));
        EXPECT_EQ(1u, reader->GetDecodeCount());
        EXPECT_EQ(1u, reader->GetCachedBlockCount());
    }
}

TEST_F(ArchiveReaderTest, LastCloseEmptiesTheCacheAndTheNextOpenDecodesAgain)
{
    Builder b;
    b.Block(archive_test::kLz4, archive_test::SampleBytes(10000));
    OpenedReader reader(Write(b.Build()));
    ASSERT_EQ(0, reader.result);
    // A second open on top of the helper's, so the first CloseFile below is not the last and must
    // leave the cache alone.
    ASSERT_TRUE(reader->OpenFile());
    EXPECT_TRUE(reader.Read(10, 10) == Slice(b.stream, 10, 10));
    EXPECT_EQ(1u, reader->GetCachedBlockCount());
    reader->CloseFile();
    EXPECT_EQ(1u, reader->GetCachedBlockCount());
    reader->CloseFile();
    // The closes went straight to the reader, so the helper's own flag has to be kept in step by
    // hand, here and after the next open.
    reader.open = false;
    EXPECT_EQ(0u, reader->GetCachedBlockCount());
    ASSERT_TRUE(reader->OpenFile());
    reader.open = true;
    EXPECT_TRUE(reader.Read(20, 10) == Slice(b.stream, 20, 10));
    // The count goes on across closing and opening, so 2 means that the block was decoded once for
    // each open.
    EXPECT_EQ(2u, reader->GetDecodeCount());
}

TEST_F(ArchiveReaderTest, DamagedBlocksFailTheReadAndAreTriedAgain)
{
    Builder b;
    b.Block(archive_test::kStored, archive_test::SampleBytes(100))
        .Block(archive_test::kLz4, archive_test::SampleBytes(50000));
    std::vector<uint8_t> bytes = b.Build();
    // Spoil the LZ4 data (the last bytes of the file).
    for (size_t i = bytes.size() - 200; i < bytes.size(); ++i)
        bytes[i] = 0xFF;
    OpenedReader reader(Write(bytes));
    ASSERT_EQ(0, reader.result);
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        bool ok = true;
        // Starts in the stored block and runs into the damaged one. The 50 good bytes do not save
        // the read, unlike with truncated data.
        reader.Read(50, 1000, &ok);
        EXPECT_FALSE(ok);
    }
    // A failed decode is not remembered, so the second attempt decodes again.
    EXPECT_EQ(2u, reader->GetDecodeCount());
    // The stored block before it still reads.
    EXPECT_TRUE(reader.Read(0, 100) == Slice(b.stream, 0, 100));
}

TEST_F(ArchiveReaderTest, TruncatedDataGivesTheBytesBeforeTheMissingBlock)
{
    Builder b;
    b.Block(archive_test::kStored, archive_test::SampleBytes(100))
        .Block(archive_test::kLz4, archive_test::SampleBytes(50000));
    std::vector<uint8_t> bytes = b.Build();
    // The block info lies ahead of the data, so the archive still opens. The LZ4 block lacks its
    // last 10 bytes and is treated as missing as a whole.
    bytes.resize(bytes.size() - 10);
    OpenedReader reader(Write(bytes));
    ASSERT_EQ(0, reader.result);
    // Reads that end inside the missing block, reach its end exactly, or ask
    // for that block alone: the bytes before it, and success.
    for (const uint64_t size : {uint64_t(1000), uint64_t(50100)})
    {
        bool ok = false;
        EXPECT_TRUE(reader.Read(0, size, &ok) == Slice(b.stream, 0, 100)) << size;
        EXPECT_TRUE(ok) << size;
    }
    bool ok = false;
    EXPECT_TRUE(reader.Read(100, 50000, &ok).empty());
    EXPECT_TRUE(ok);
}

TEST_F(ArchiveReaderTest, ShortBlockEndsTheReadSoLaterBytesKeepTheirPlace)
{
    // A stored block whose record claims 50 bytes more than it stores: the
    // block after it must not be delivered where the missing bytes belong.
    Builder b;
    b.Block(archive_test::kStored, archive_test::SampleBytes(100))
        .Block(archive_test::kStored, archive_test::SampleBytes(50, 11));
    std::vector<uint8_t> bytes = b.Build();
    // The header's 46 bytes, 16 reserved ones and the block count put the first block record at
    // 66. It begins with the uncompressed size.
    const size_t firstRecordAt = 8 + 4 + 6 + 8 + 8 + 4 + 4 + 4 + 16 + 4;
    archive_test::SetU32(bytes, firstRecordAt, 150);
    OpenedReader reader(Write(bytes));
    ASSERT_EQ(0, reader.result);
    bool ok = false;
    // The first block now claims 0 to 150 and the second 150 to 200. The read stops after the 100
    // bytes that exist, although the second block is intact.
    EXPECT_TRUE(reader.Read(0, 200, &ok) == Slice(b.stream, 0, 100));
    EXPECT_TRUE(ok);
    // The later block still reads at its own place.
    EXPECT_TRUE(reader.Read(150, 50) == Slice(b.stream, 100, 50));
}

TEST_F(ArchiveReaderTest, DataStartPastTheEndOfAMemoryFileIsTruncated)
{
    Builder b;
    b.Block(archive_test::kStored, archive_test::SampleBytes(300)).Node("CAB-t", 0, 300);
    std::vector<uint8_t> bytes = b.BuildLegacyStream(false);
    // The header's own size, where the data starts, now lies past the bytes.
    constexpr size_t kHeaderSizeAt = 31;
    archive_test::SetU32(bytes, kHeaderSizeAt, uint32_t(bytes.size() + 16));
    MultiBlocksMemoryFileData* data = NewWithLabel<MultiBlocksMemoryFileData>(kMemFile, kMemFile, 8192);
    data->Write(0, bytes.size(), bytes.data());
    MemoryFile file(kMemFile, data, kFileOpenRead);
    MemoryFileData::Release(data);
    ArchiveStorageReader* reader = NewWithLabel<ArchiveStorageReader>(kMemFile);
    // No CloseFile follows, since a failed initialization leaves nothing open.
    EXPECT_EQ(1, reader->InitializeFromFile(&file, 0));
    ArchiveStorageReader::Release(reader);
}

TEST_F(ArchiveReaderTest, Lz4BlockWithEqualSizesIsServedAsStored)
{
    // A stored chunk flagged LZ4 with equal sizes: bytes that are not LZ4 data.
    const std::vector<uint8_t> data = archive_test::SampleBytes(3000);
    Builder b;
    b.Block(archive_test::kStored, data);
    std::vector<uint8_t> bytes = b.Build();
    const size_t flagsAt = 8 + 4 + 6 + 8 + 8 + 4 + 4 + 4 + 16 + 4 + 8;
    // The record holds two 4-byte sizes and then two bytes of flags, and the second of these
    // carries the compression type. Both sizes stay at 3000, which is what tells the reader to
    // copy instead of decode.
    bytes[flagsAt + 1] = 2;
    OpenedReader reader(Write(bytes));
    ASSERT_EQ(0, reader.result);
    EXPECT_TRUE(reader.Read(0, 3000) == data);
    EXPECT_TRUE(reader.Read(100, 50) == Slice(data, 100, 50));
}

TEST_F(ArchiveReaderTest, HostileBlockSizesAreRefusedBeforeAllocating)
{
    // An LZ4 block claiming 4 GiB from 100 stored bytes.
    Builder b;
    b.Block(archive_test::kLz4, archive_test::SampleBytes(1000));
    std::vector<uint8_t> bytes = b.Build();
    const size_t recordAt = 8 + 4 + 6 + 8 + 8 + 4 + 4 + 4 + 16 + 4;
    archive_test::SetU32(bytes, recordAt, 0xFFFFFFF0u);
    OpenedReader reader(Write(bytes));
    // The claimed size does not stop the archive from opening; the refusal comes when the block is
    // read.
    ASSERT_EQ(0, reader.result);
    bool ok = true;
    reader.Read(0, 100, &ok);
    EXPECT_FALSE(ok);
    // Asking for the full claimed size is refused just like asking for the first 100 bytes.
    reader.Read(0, 0xFFFFFFF0u, &ok);
    EXPECT_FALSE(ok);
}
} // namespace archive_reader_tests
