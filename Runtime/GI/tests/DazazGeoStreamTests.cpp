/*
 * Tests how DazazGeoStream turns small reads and writes into file accesses. A fake file handler
 * keeps its content in memory and logs the position and size of each positioned access, and the
 * fixture hooks it into a FileAccessor. The tests drive a stream over that accessor and compare
 * the logs with the expected block reads and write-backs, so they check the number of accesses as
 * well as the bytes.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/GI/DazazGeoStream.h"
#include "Runtime/core/files/FileSystem.h"
#include "tests/support/GIDataWriter.h"
#include "tests/support/TempFolder.h"

namespace
{
// Counts the reads and writes that reach the file.
class CountingFile : public FileAccessorHandler
{
public:
    std::vector<UInt8> bytes;
    std::vector<std::pair<UInt64, UInt64>> reads;
    std::vector<std::pair<UInt64, UInt64>> writes;

    bool Open(FileEntry&, int, int) override { return true; }
    bool ReadAt(FileEntry&, UInt64 position, UInt64 size, void* buffer, UInt64& bytesRead) override
    {
        reads.push_back({position, size});
        // Gives what is left from the position on, and zero past the end. With 6000 bytes, a
        // 4096-byte read at 4096 yields 1904 and still reports success, as a short read is not an
        // error at this level.
        bytesRead = position < bytes.size() ? std::min<UInt64>(size, bytes.size() - position) : 0;
        memcpy(buffer, bytes.data() + std::min<UInt64>(position, bytes.size()), size_t(bytesRead));
        return true;
    }
    // The sequential calls fail, so a stream that used them would not go unnoticed by the logs.
    bool Read(FileEntry&, UInt64, void*, UInt64&) override { return false; }
    bool WriteAt(FileEntry&, UInt64 position, UInt64 size, const void* data, UInt64& written) override
    {
        writes.push_back({position, size});
        // Grows the content to the end of the write; bytes skipped over become zero.
        if (bytes.size() < position + size)
            bytes.resize(size_t(position + size));
        memcpy(bytes.data() + position, data, size_t(size));
        written = size;
        return true;
    }
    bool Write(FileEntry&, UInt64, const void*, UInt64&) override { return false; }
    bool Close(FileEntry& file) override
    {
        file.nativeHandle = nullptr;
        return true;
    }
    UInt64 GetSize(const FileEntry&) override { return bytes.size(); }
};

class GeoStreamTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        handler.bytes = gi_data_writer::Filler(6000, 1);
        file.m_Entry.accessorHandler = &handler;
        // Any non-null pointer will do as the handle, since the handler never looks at it.
        file.m_Entry.nativeHandle = &handler;
    }
    // Drops the made-up handle so that the accessor does not end its life looking like an open
    // file.
    void TearDown() override { file.m_Entry.nativeHandle = nullptr; }

    // Declared before the accessor, so it is destroyed after it and the accessor's handler pointer
    // stays valid throughout.
    CountingFile handler;
    FileAccessor file;
};

TEST_F(GeoStreamTest, SmallReadsComeFromTheBlockAndCrossingReadsGoDirect)
{
    DazazGeoStream stream(file);
    UInt8 four[4];
    // Crosses the first block's end: read directly, no block fetched.
    ASSERT_TRUE(stream.Seek(4094));
    EXPECT_EQ(4u, stream.Read(four, 1, 4));
    ASSERT_EQ(1u, handler.reads.size());
    EXPECT_EQ(std::make_pair(UInt64(4094), UInt64(4)), handler.reads[0]);
    EXPECT_EQ(handler.bytes[4094], four[0]);

    handler.reads.clear();
    stream.Seek(0);
    EXPECT_EQ(1u, stream.Read(four, 4, 1));
    ASSERT_EQ(1u, handler.reads.size());
    EXPECT_EQ(std::make_pair(UInt64(0), UInt64(4096)), handler.reads[0]);
    stream.Seek(4094);
    // Bytes 4094 and 4095 are the last two of the block, so this read still fits in the buffer.
    EXPECT_EQ(2u, stream.Read(four, 1, 2));
    stream.Seek(10);
    EXPECT_EQ(1u, stream.Read(four, 2, 1));
    EXPECT_EQ(1u, handler.reads.size()) << "the buffered block serves later reads, also after a seek back";
    EXPECT_EQ(handler.bytes[10], four[0]);
    EXPECT_EQ(12u, stream.Tell());
    EXPECT_TRUE(stream.IsOk());
}

TEST_F(GeoStreamTest, AShortReadAtTheEndCountsWholeElementsAndFailsTheStream)
{
    DazazGeoStream stream(file);
    stream.Seek(5990);
    UInt32 words[8];
    // The last block holds 1904 bytes, fewer than the request needs.
    EXPECT_EQ(2u, stream.Read(words, 4, 8));
    EXPECT_FALSE(stream.IsOk());
    // The short read clears IsOk but does not set HasFailed, so the two are not opposites.
    EXPECT_FALSE(stream.HasFailed());
    uint64_t length = 0;
    EXPECT_TRUE(stream.GetLength(length));
    EXPECT_EQ(6000u, length);
}

TEST_F(GeoStreamTest, WritesGatherInTheBufferAndLeaveOnce)
{
    handler.bytes.clear();
    {
        DazazGeoStream stream(file);
        const std::vector<UInt8> hundred = gi_data_writer::Filler(100, 3);
        const std::vector<UInt8> ten(10, 0xEE);
        EXPECT_EQ(100u, stream.Write(hundred.data(), 1, 100));
        stream.Seek(50);
        EXPECT_EQ(1u, stream.Write(ten.data(), 10, 1));
        // The second write landed on bytes 50 to 59 of the buffered data, and the seek back did
        // not flush. The file is written when the stream is destroyed at the end of this scope.
        EXPECT_TRUE(handler.writes.empty());
    }
    ASSERT_EQ(1u, handler.writes.size());
    EXPECT_EQ(std::make_pair(UInt64(0), UInt64(100)), handler.writes[0]);
    EXPECT_EQ(0xEE, handler.bytes[55]);
    EXPECT_EQ(gi_data_writer::Filler(100, 3)[60], handler.bytes[60]);

    // A reading stream has nothing to write back.
    handler.writes.clear();
    {
        DazazGeoStream stream(file);
        UInt8 byte;
        stream.Read(&byte, 1, 1);
    }
    EXPECT_TRUE(handler.writes.empty());
}
} // namespace
