/*
 * Writes archives with ArchiveStorageWriter into a temporary folder and checks the block records,
 * the CRC, the file bytes and the refusals. The calls follow the order Initialize, BeginBlock,
 * AddData and Finalise, with AddNode describing ranges of the uncompressed data. The layout test
 * runs for both places of the block info and reads its file back through ArchiveStorageReader; the
 * refusal tests stop before Finalise and compare logged messages.
 */
#include <gtest/gtest.h>

#include <zlib.h>

#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "Runtime/Archive/ArchiveStorageReader.h"
#include "Runtime/Archive/ArchiveStorageWriter.h"
#include "Runtime/Archive/tests/ArchiveTestBuilder.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

namespace archive_writer_tests
{
// A file that cannot be opened gives an empty vector.
std::vector<uint8_t> ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

uint64_t LoadU64(const std::vector<uint8_t>& b, size_t at)
{
    uint64_t v = 0;
    // Big-endian: the earlier bytes move up by 8 bits as the next one comes in.
    for (int i = 0; i < 8; ++i)
        v = (v << 8) | b[at + i];
    return v;
}

struct WriterCase
{
    bool blockInfoAtStart;
};

class ArchiveWriterLayout : public ::testing::TestWithParam<bool>
{
};

TEST_P(ArchiveWriterLayout, ChunksSizesCrcAndTotalSizeMatchTheBytesAdded)
{
    const bool atStart = GetParam();
    TempFolder folder;
    const std::string path = folder.path() + "/out.archive";
    const std::vector<uint8_t> data = archive_test::SampleBytes(300000);

    ArchiveStorageWriter writer;
    ASSERT_TRUE(writer.Initialize(path.c_str(), atStart));
    ASSERT_TRUE(writer.BeginBlock(false, kCompressionLz4, 1, 131072));
    ASSERT_TRUE(writer.AddData(data.data(), data.size()));
    ASSERT_TRUE(writer.AddNode("CAB-a", 4, 0, 200000));
    // The two nodes meet at 200000 without overlapping and together cover the 300000 bytes.
    ASSERT_TRUE(writer.AddNode("CAB-a.resS", 0, 200000, 100000));
    // Preset to a nonzero value, so the check below also shows that Finalise writes the CRC when
    // the block info is at the end, where 0 is expected.
    UInt32 crc = 1234;
    ASSERT_TRUE(writer.Finalise(&crc));

    const dynamic_array<ArchiveBlock>& blocks = writer.GetBlockInfo().blocks;
    ASSERT_EQ(3u, blocks.size());
    EXPECT_EQ(131072u, blocks[0].uncompressedSize);
    EXPECT_EQ(131072u, blocks[1].uncompressedSize);
    // 300000 - 2 * 131072 = 37856 bytes are left for the last chunk.
    EXPECT_EQ(37856u, blocks[2].uncompressedSize);
    for (const ArchiveBlock& b : blocks)
    {
        EXPECT_EQ(kCompressionLz4, b.GetCompression());
        EXPECT_LT(b.compressedSize, b.uncompressedSize);
    }
    EXPECT_EQ(atStart ? UInt32(crc32(0, data.data(), data.size())) : 0u, crc);

    const std::vector<uint8_t> file = ReadAll(path);
    // totalSize follows "DazazFS\0", the version and the two version strings.
    EXPECT_EQ(file.size(), LoadU64(file, 8 + 4 + 6 + 8));
    // No temporary file may be left beside the finished archive.
    EXPECT_FALSE(std::ifstream(path + ".tmp").good());

    // The reader serves the same bytes back.
    ArchiveStorageReader* reader = NewWithLabel<ArchiveStorageReader>(kMemFile);
    ASSERT_EQ(0, reader->Initialize(path.c_str(), 0));
    std::vector<uint8_t> back(data.size());
    UInt64 got = 0;
    ASSERT_TRUE(reader->Read(0, back.size(), back.data(), got));
    EXPECT_EQ(data.size(), got);
    EXPECT_TRUE(back == data);
    ASSERT_EQ(2u, reader->GetNodes().size());
    EXPECT_EQ("CAB-a.resS", std::string(reader->GetNodes()[1].path.c_str()));
    EXPECT_EQ(atStart, (reader->GetHeader().flags & kArchiveBlockInfoAtEnd) == 0);
    reader->CloseFile();
    ArchiveStorageReader::Release(reader);
}

INSTANTIATE_TEST_SUITE_P(BlockInfoAtStartOrEnd, ArchiveWriterLayout, ::testing::Bool());

TEST(ArchiveStorageWriter, IncompressibleChunkIsStoredRawAndStreamedBlocksKeepOneRecord)
{
    TempFolder folder;
    const std::string path = folder.path() + "/raw.archive";
    std::vector<uint8_t> noise(50000);
    std::mt19937 rng(3);
    for (uint8_t& b : noise)
        b = uint8_t(rng());

    ArchiveStorageWriter writer;
    ASSERT_TRUE(writer.Initialize(path.c_str(), false));
    ASSERT_TRUE(writer.BeginBlock(false, kCompressionLz4, 1, 65536));
    ASSERT_TRUE(writer.AddData(noise.data(), noise.size()));
    // The first block's 50000 bytes do not fill a 65536-byte chunk, so they must be written out as
    // a short chunk before the new block's data.
    ASSERT_TRUE(writer.BeginBlock(true, kCompressionNone, 1, 0xFFFFFFFFu));
    ASSERT_TRUE(writer.AddData(noise.data(), 1000));
    ASSERT_TRUE(writer.AddData(noise.data(), 2000));
    ASSERT_TRUE(writer.Finalise(nullptr));
    const dynamic_array<ArchiveBlock>& blocks = writer.GetBlockInfo().blocks;
    ASSERT_EQ(2u, blocks.size());
    EXPECT_EQ(0, blocks[0].GetCompression());
    EXPECT_EQ(50000u, blocks[0].compressedSize);
    EXPECT_EQ(50000u, blocks[0].uncompressedSize);
    // Streamed with no compression bits; the calls of 1000 and 2000 bytes share one record.
    EXPECT_EQ(0x40, blocks[1].flags);
    EXPECT_EQ(3000u, blocks[1].uncompressedSize);
    EXPECT_EQ(3000u, blocks[1].compressedSize);
}

// The nodes accepted here stay in the writer, so later cases are judged against the earlier ones.
// Node "d" would end at 150 + (2^64 - 1), which wraps to 149 in 64 bits and so looks like an end
// before the start.
TEST(ArchiveStorageWriter, RefusesDuplicateAndOverlappingNodesAndDataBeforeABlock)
{
    TempFolder folder;
    const std::string path = folder.path() + "/nodes.archive";
    ArchiveStorageWriter writer;
    ASSERT_TRUE(writer.Initialize(path.c_str(), false));
    LogCapture log;
    const char byte = 1;
    EXPECT_FALSE(writer.AddData(&byte, 1));
    EXPECT_EQ(1, log.CountMessages("BeginBlock must be called before adding any data to the archive '" + path + "'!",
                                   kLogTypeError));

    EXPECT_TRUE(writer.AddNode("a", 0, 0, 100));
    // Refused by name alone, as the range from 500 to 510 is free.
    EXPECT_FALSE(writer.AddNode("a", 0, 500, 10));
    EXPECT_EQ(1, log.CountMessages("Node 'a' already exists in the archive", kLogTypeError));
    EXPECT_FALSE(writer.AddNode("b", 0, 50, 100));
    EXPECT_EQ(1, log.CountMessages("Node 'b' overlaps with existing node 'a' in the archive", kLogTypeError));
    // Ranges exclude their end: "a" covers 0 to 99, so a node starting at 100 just touches it.
    EXPECT_TRUE(writer.AddNode("c", 0, 100, 100));
    // A range whose end would pass 2^64 still overlaps.
    EXPECT_FALSE(writer.AddNode("d", 0, 150, ~0ull));
    // Zero-size nodes overlap only a node that holds their offset inside it.
    EXPECT_TRUE(writer.AddNode("e", 0, 100, 0));
    EXPECT_TRUE(writer.AddNode("f", 0, 100, 0));
    EXPECT_TRUE(writer.AddNode("g", 0, 200, 0));
    // 150 lies inside "c" (100 to 199), while 100 and 200 above are its edges.
    EXPECT_FALSE(writer.AddNode("h", 0, 150, 0));
    EXPECT_EQ(1, log.CountMessages("Node 'h' overlaps with existing node 'c' in the archive", kLogTypeError));
}

TEST(ArchiveStorageWriter, UnsupportedCompressionFailsTheBlock)
{
    TempFolder folder;
    ArchiveStorageWriter writer;
    ASSERT_TRUE(writer.Initialize((folder.path() + "/x").c_str(), false));
    LogCapture log;
    // BeginBlock itself reports the format, before data is added.
    EXPECT_FALSE(writer.BeginBlock(false, kCompressionLzma, 1, 1024));
    EXPECT_EQ(1, log.CountMessages("Compressing this format (1) is not supported on this platform.", kLogTypeError));
}
} // namespace archive_writer_tests
