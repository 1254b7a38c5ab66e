/*
 * Checks a block cache over a file: block contents, the number of reads issued, read-ahead and
 * behaviour when the file is missing or shorter than expected. Every case creates a scratch file
 * with a known pattern, locks blocks or reads directly, and compares the bytes with the copy kept
 * in memory. The fixture runs them all twice, with and without the asynchronous read manager, so
 * expected counts and messages must be the same in both modes.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "Runtime/core/files/AsyncReadManager.h"
#include "Runtime/core/files/FileUtilities.h"
#include "Runtime/core/streams/CachedStreamReader.h"
#include "Runtime/serialize/FileCacherRead.h"
#include "tests/support/LogCapture.h"

namespace
{
// File sizes below are chosen around this value: 10000 bytes, for example, make one full block and
// a second of 2832.
const UInt64 kBlock = 7168;

// A scratch file of known bytes (byte i is i * 7 mod 251) that the test
// removes.
class ScratchFile
{
public:
    explicit ScratchFile(size_t size)
    {
        // An array rather than a literal pointer, because mkstemp writes the generated name over
        // the X characters.
        char pattern[] = "/tmp/dazaz-cacher-XXXXXX";
        const int fd = mkstemp(pattern);
        // Only the unique name is needed; the content is written through the path below.
        close(fd);
        path = pattern;
        bytes.resize(size);
        // The pattern repeats after 251 bytes, which does not divide the block size. Block 0
        // starts with 0 and block 1 with 227, so data from the wrong block does not compare equal.
        for (size_t i = 0; i < size; ++i)
            bytes[i] = static_cast<UInt8>(i * 7 % 251);
        EXPECT_TRUE(WriteFileBytes(bytes.data(), bytes.size(), path.c_str()));
    }
    ~ScratchFile() { unlink(path.c_str()); }

    std::string path;
    std::vector<UInt8> bytes;
};

// Counts messages that contain the text, so several occurrences in one message count once.
size_t CountText(const LogCapture& log, const std::string& text)
{
    size_t count = 0;
    for (const LogCapture::Message& m : log.messages)
        count += m.text.find(text) != std::string::npos ? 1 : 0;
    return count;
}

// Every case runs with the process's asynchronous read manager (read-ahead on
// its thread) and without one (reads straight from the file).
class FileCacherReadTest : public ::testing::TestWithParam<bool>
{
protected:
    void SetUp() override
    {
        // The manager has to exist before the test body constructs its cacher. Cachers are locals
        // of the body, so they are gone again when TearDown destroys it.
        if (GetParam())
            CreateAsyncReadManager();
    }
    void TearDown() override { DestroyAsyncReadManager(); }
};
} // namespace

TEST_P(FileCacherReadTest, BlocksHoldTheFileBytesAndTheLastIsShort)
{
    ScratchFile file(10000);
    FileCacherRead cacher(kMemFile, file.path.c_str(), kBlock, false);
    EXPECT_EQ(10000u, cacher.GetFileLength());
    EXPECT_EQ(kBlock, cacher.GetCacheSize());

    char* start;
    char* end;
    cacher.LockCacheBlock(1, &start, &end);
    // 10000 - 7168 = 2832. This is an ASSERT because the comparison below reads that many bytes.
    ASSERT_EQ(2832, end - start);
    EXPECT_EQ(0, memcmp(start, file.bytes.data() + kBlock, 2832));
    cacher.UnlockCacheBlock(1);

    // Past the end nothing is loaded and nothing valid is handed out.
    const UInt64 reads = cacher.GetReadCount();
    cacher.LockCacheBlock(2, &start, &end);
    EXPECT_EQ(start, end);
    EXPECT_EQ(reads, cacher.GetReadCount());
}

TEST_P(FileCacherReadTest, WithoutReadAheadEveryNewBlockIsReadAgain)
{
    ScratchFile file(kBlock * 6);
    FileCacherRead cacher(kMemFile, file.path.c_str(), kBlock, false);
    char* start;
    char* end;
    // Returning to block 3 after block 4 costs a third read, so an earlier block is not kept once
    // another replaces it.
    for (int block : {3, 4, 3})
    {
        cacher.LockCacheBlock(block, &start, &end);
        EXPECT_EQ(0, memcmp(start, file.bytes.data() + block * kBlock, kBlock));
        cacher.UnlockCacheBlock(block);
    }
    EXPECT_EQ(3u, cacher.GetReadCount());
    cacher.LockCacheBlock(3, &start, &end);
    cacher.UnlockCacheBlock(3);
    // Block 3 is still the one held, so locking it again adds no read.
    EXPECT_EQ(3u, cacher.GetReadCount());
}

TEST_P(FileCacherReadTest, ReadAheadServesTheNextBlockWithoutAnotherRead)
{
    ScratchFile file(kBlock * 3);
    FileCacherRead cacher(kMemFile, file.path.c_str(), kBlock, true);
    char* start;
    char* end;
    cacher.LockCacheBlock(0, &start, &end);
    cacher.UnlockCacheBlock(0);
    // One read for block 0 and one for the read-ahead of block 1.
    EXPECT_EQ(2u, cacher.GetReadCount());
    cacher.LockCacheBlock(1, &start, &end);
    EXPECT_EQ(0, memcmp(start, file.bytes.data() + kBlock, kBlock));
    cacher.UnlockCacheBlock(1);
    // Locking block 1 queued block 2 only.
    EXPECT_EQ(3u, cacher.GetReadCount());
}

TEST_P(FileCacherReadTest, DirectReadPastTheEndIsClampedAndFlagged)
{
    ScratchFile file(1000);
    FileCacherRead cacher(kMemFile, file.path.c_str(), kBlock, false);
    LogCapture log;
    // Filled with 0xEE so that the zeros expected past the end cannot be mistaken for untouched
    // memory.
    std::vector<UInt8> out(100, 0xEE);
    cacher.DirectRead(out.data(), 950, 100);
    // From position 950 of 1000 only 50 of the 100 bytes exist. They are delivered, and the rest
    // is zeroed.
    EXPECT_EQ(1u, CountText(log, "m_FileSize - position < size"));
    EXPECT_EQ(0, memcmp(out.data(), file.bytes.data() + 950, 50));
    for (size_t i = 50; i < 100; ++i)
        ASSERT_EQ(0, out[i]) << i;
    EXPECT_TRUE(cacher.TakeReadFailure());
    // Taking the failure clears it, so a later success is not reported as failed.
    EXPECT_FALSE(cacher.TakeReadFailure());

    cacher.DirectRead(out.data(), 10, 100);
    EXPECT_FALSE(cacher.TakeReadFailure());
    EXPECT_EQ(0, memcmp(out.data(), file.bytes.data() + 10, 100));
}

// The file shrinks after the cacher took its size: the block read comes back
// short, which must yield zeros and an error, never the buffer's old bytes.
TEST_P(FileCacherReadTest, FailedBlockReadYieldsZerosAndSetsTheStreamError)
{
    ScratchFile file(kBlock * 2);
    FileCacherRead cacher(kMemFile, file.path.c_str(), kBlock, false);
    char* start;
    char* end;
    // Loads real bytes first, so stale content would be noticed if the failed read left it behind.
    cacher.LockCacheBlock(0, &start, &end);
    cacher.UnlockCacheBlock(0);
    ASSERT_EQ(0, truncate(file.path.c_str(), 100));

    LogCapture log;
    CachedStreamReader reader;
    reader.Init(cacher, kBlock, kBlock);
    // The error is already set after Init, before any value is read.
    EXPECT_TRUE(reader.HasError());
    EXPECT_EQ(1u, CountText(log, "Failed to read"));
    UInt32 value = 0xFFFFFFFF;
    reader.ReadValue(value);
    EXPECT_EQ(0u, value);
    reader.End();
}

TEST_P(FileCacherReadTest, MissingFileHasNoLengthAndReadsNothing)
{
    FileCacherRead cacher(kMemFile, "/tmp/dazaz-cacher-does-not-exist", kBlock, false);
    EXPECT_EQ(0u, cacher.GetFileLength());
    char* start;
    char* end;
    cacher.LockCacheBlock(0, &start, &end);
    EXPECT_EQ(start, end);
    EXPECT_EQ(0u, cacher.GetReadCount());
}

TEST_P(FileCacherReadTest, FailedReadAheadIsReadAgainWhenTheBlockIsLocked)
{
    ScratchFile file(kBlock * 3);
    FileCacherRead cacher(kMemFile, file.path.c_str(), kBlock, true);
    // The cacher has already taken the length of three blocks, so it still tries to read blocks
    // that are now gone.
    ASSERT_EQ(0, truncate(file.path.c_str(), 100));
    LogCapture log;
    char* start;
    char* end;
    cacher.LockCacheBlock(0, &start, &end);
    // Taking the flag here also resets it, so the second check can only report block 1.
    EXPECT_TRUE(cacher.TakeReadFailure());
    cacher.UnlockCacheBlock(0);
    // The read-ahead of block 1 failed quietly; locking it reads it again.
    cacher.LockCacheBlock(1, &start, &end);
    EXPECT_TRUE(cacher.TakeReadFailure());
    cacher.UnlockCacheBlock(1);
    // One message for each locked block; failed read-aheads add none.
    EXPECT_EQ(2u, CountText(log, "Failed to read"));
}

// The parameter decides whether SetUp creates the manager, and the lambda makes the mode readable
// in the test name.
INSTANTIATE_TEST_SUITE_P(Readers, FileCacherReadTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info)
                         { return info.param ? "AsyncReadManager" : "DirectFile"; });
