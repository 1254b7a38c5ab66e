/*
 * Checks how archive headers, block info and directories are parsed, for the current layout and
 * the legacy ones. Most tests build a valid archive, overwrite single fields at known offsets,
 * open the result and compare the code returned. That code is 0 for an archive that opens, 1 for
 * one that is incomplete, and -1 for one that is refused as malformed. The offsets hold only for
 * the builder's exact layout, so a change to the builder's version strings or field order means
 * changing them too.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Archive/ArchiveFormat.h"
#include "Runtime/Archive/ArchiveStorageReader.h"
#include "Runtime/Archive/tests/ArchiveTestBuilder.h"
#include "Runtime/Archive/tests/ArchiveTestFiles.h"
#include "Runtime/core/memory/tests/MemorySystemTestSupport.h"
#include "Runtime/files/MemoryFile.h"
#include "Runtime/files/MultiBlocksMemoryFileData.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

namespace archive_format_tests
{
using archive_test::Builder;

// One LZ4 block of 5000 bytes with a single node that covers it exactly, so growing the node by
// one byte is enough to make it invalid.
std::vector<uint8_t> SmallArchive(bool atEnd = false, uint32_t version = 6)
{
    Builder b;
    b.Block(archive_test::kLz4, archive_test::SampleBytes(5000)).Node("CAB-1", 0, 5000);
    return b.Build(atEnd, false, version);
}

// Offsets in an archive made by SmallArchive (no extra strings).
constexpr size_t kVersionAt = 8;
// Signature with terminator 8 bytes, version 4, two version strings 6 and 8: the total size is at
// 26. The compressed and uncompressed block info sizes follow at 34 and 38, the flags at 42, and
// the header ends at 46.
constexpr size_t kTotalSizeAt = 8 + 4 + 6 + 8;
constexpr size_t kCompressedInfoAt = kTotalSizeAt + 8;
constexpr size_t kUncompressedInfoAt = kCompressedInfoAt + 4;

// One row of a table: the bytes to open and the code that opening must return. The name appears in
// a failure message, since the rows share one loop.
struct HeaderCase
{
    const char* name;
    std::vector<uint8_t> bytes;
    int expected;
};

TEST(ArchiveFormat, HeaderValuesAreAcceptedOrRefused)
{
    // Block info of 100 stored bytes cannot decode to 99, so the header contradicts itself and is
    // refused.
    std::vector<uint8_t> infoTooLarge = SmallArchive();
    archive_test::SetU32(infoTooLarge, kCompressedInfoAt, 100);
    archive_test::SetU32(infoTooLarge, kUncompressedInfoAt, 99);
    // Block info at the end is found by means of the total size. With 0 there, the reader cannot
    // locate it and reports the archive as incomplete.
    std::vector<uint8_t> atEndUnknownSize = SmallArchive(true);
    archive_test::SetU64(atEndUnknownSize, kTotalSizeAt, 0);
    std::vector<uint8_t> truncated = SmallArchive();
    // Cuts the file in the middle of the compressed size field, after 36 bytes.
    truncated.resize(kCompressedInfoAt + 2);
    std::vector<uint8_t> notArchive(40, 'x');
    std::vector<uint8_t> hugeBlockCount = SmallArchive();
    // The block count sits after the header and 16 reserved bytes.
    archive_test::SetU32(hugeBlockCount, kUncompressedInfoAt + 8 + 16, 0x10000000);
    std::vector<uint8_t> nodeOutsideStream = SmallArchive();
    // From the header's end at 46: 16 reserved bytes, the block count, one block record of 10
    // bytes, the node count and the node's offset put its size at 88. The node starts at 0, so
    // 5001 passes the end of the stream by one.
    const size_t nodeSizeAt = kUncompressedInfoAt + 8 + 16 + 4 + 10 + 4 + 8;
    archive_test::SetU64(nodeOutsideStream, nodeSizeAt, 5001);

    const HeaderCase cases[] = {
        {"version 6", SmallArchive(false, 6), 0},
        {"version 5", SmallArchive(false, 5), 0},
        {"version 7", SmallArchive(false, 7), -1},
        {"stored block info above its size", infoTooLarge, -1},
        {"block info at end, no total size", atEndUnknownSize, 1},
        {"block info at end", SmallArchive(true), 0},
        {"truncated header", truncated, 1},
        {"not an archive", notArchive, -1},
        {"block count beyond the block info", hugeBlockCount, -1},
        {"node beyond the stream", nodeOutsideStream, -1},
    };
    TempFolder folder;
    for (const HeaderCase& c : cases)
    {
        const std::string path = folder.path() + "/case";
        archive_test::WriteBytes(path, c.bytes);
        // Must exist before the reader, which opens the file while it is constructed and logs
        // then. The reader is destroyed at the end of the pass, before the next case overwrites
        // the same path.
        LogCapture log;
        archive_test::OpenedReader reader(path);
        EXPECT_EQ(c.expected, reader.result) << c.name;
        if (c.expected == -1)
        {
            // A refused archive logs exactly one error, naming the path. Incomplete archives are
            // not checked for messages.
            EXPECT_EQ(1, log.CountMessages("Unable to read header from archive file: " + path, kLogTypeError))
                << c.name;
        }
    }
}

TEST(ArchiveFormat, BlockInfoWithoutDirectoryGivesBlocksAndNoNodes)
{
    std::vector<uint8_t> bytes = SmallArchive();
    // Clear BlockInfoHasDirectory in the header flags.
    archive_test::SetU32(bytes, kUncompressedInfoAt + 4, 0);
    TempFolder folder;
    archive_test::WriteBytes(folder.path() + "/a", bytes);
    archive_test::OpenedReader reader(folder.path() + "/a");
    ASSERT_EQ(0, reader.result);
    EXPECT_EQ(1u, reader->GetBlockInfo().blocks.size());
    EXPECT_TRUE(reader->GetNodes().empty());
    // A missing directory counts as read, so callers do not wait for nodes that will not come.
    EXPECT_TRUE(reader->IsDirectoryRead());
}

TEST(ArchiveFormat, CompressedBlockInfoIsDecodedToItsStatedSize)
{
    Builder b;
    b.Block(archive_test::kStored, archive_test::SampleBytes(300)).Node("a", 0, 100).Node("b", 100, 200);
    std::vector<uint8_t> bytes = b.Build(false, true);
    TempFolder folder;
    archive_test::WriteBytes(folder.path() + "/a", bytes);
    {
        archive_test::OpenedReader reader(folder.path() + "/a");
        ASSERT_EQ(0, reader.result);
        EXPECT_EQ(2u, reader->GetNodes().size());
    }
    // A stated size the block info does not decode to is a short read.
    archive_test::SetU32(bytes, kUncompressedInfoAt, archive_test::LoadU32ForTest(bytes, kUncompressedInfoAt) + 1);
    archive_test::WriteBytes(folder.path() + "/b", bytes);
    archive_test::OpenedReader reader(folder.path() + "/b");
    EXPECT_EQ(1, reader.result);
}

TEST(ArchiveFormat, WebSignatureWithVersionSixReadsWithTheCurrentLayout)
{
    // The current layout behind the legacy signature, the header length
    // counted the web way (versions + 36) and the block info at the end.
    Builder b;
    b.Block(archive_test::kLz4, archive_test::SampleBytes(4000)).Node("CAB-w", 0, 4000);
    const std::vector<uint8_t> current = b.Build(true);
    std::vector<uint8_t> web;
    archive_test::PutString(web, "DazazWeb");
    // Copies the fields from the version at 8 up to the end of the uncompressed size at 42. The
    // flags are left out because new ones are written next.
    web.insert(web.end(), current.begin() + 8, current.begin() + kUncompressedInfoAt + 4);
    archive_test::PutU32(web, 0x40 | 0x80 | 0x100);
    const size_t headerLength = 5 + 7 + 36;
    // The bytes so far are 9 for the longer signature, 34 copied and 4 of flags, 47 in all. The
    // web count gives 48, so one zero byte is added, and without it the data would start a byte
    // early.
    web.resize(headerLength, 0);
    const size_t dataStart = kUncompressedInfoAt + 8;
    web.insert(web.end(), current.begin() + dataStart, current.end());
    // The longer signature moves the field by one byte. The size must be that of the new file,
    // because the block info at the end is located from it.
    archive_test::SetU64(web, kTotalSizeAt + 1, web.size());

    TempFolder folder;
    archive_test::WriteBytes(folder.path() + "/w", web);
    archive_test::OpenedReader reader(folder.path() + "/w");
    ASSERT_EQ(0, reader.result);
    // The reader reports the current signature although the file starts with the web one, so later
    // code sees a single layout.
    EXPECT_EQ(std::string(kArchiveSignatureFS), reader->GetHeader().signature.c_str());
    EXPECT_TRUE(reader.Read(0, 4000) == archive_test::SampleBytes(4000));
}

// The text after the last dot decides. No extension, an empty one ("a.") or a dot in a folder name
// ("dir.v2/file") gives 4, as do the two asset extensions; ".resS" and ".bak" give 0.
TEST(ArchiveFormat, LegacyNodeFlagsFollowTheExtension)
{
    const std::pair<const char*, UInt32> cases[] = {
        {"CAB-abc", 4}, {"level0.assets", 4}, {"x.sharedAssets", 4}, {"x.resS", 0}, {"dir.v2/file", 4},
        {"a.", 4},      {"x.assets.bak", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.second, GetLegacyNodeFlags(core::string(c.first))) << c.first;
}

TEST(ArchiveFormat, SignatureTestNeedsAnExactKnownSignature)
{
    TempFolder folder;
    // The lengths are passed because a plain literal would stop at the embedded zero. A signature
    // may end with a zero or with the file, and what follows the zero does not matter, but a
    // longer or shorter word fails.
    const std::pair<std::string, bool> cases[] = {
        {std::string("DazazArchive"), true},   {std::string("DazazFS\0", 8), true},
        {std::string("DazazFSx\0", 9), false}, {std::string("DazazWeb\0rest", 13), true},
        {std::string("Dazaz"), false},
    };
    for (const auto& c : cases)
    {
        const std::string path = folder.path() + "/sig";
        archive_test::WriteBytes(path, std::vector<uint8_t>(c.first.begin(), c.first.end()));
        FileAccessor file;
        ASSERT_TRUE(file.Open(path.c_str(), kFileOpenRead, 0));
        EXPECT_EQ(c.second, IsArchiveSignature(file)) << c.first;
    }
}

TEST(ArchiveFormat, LegacyLayoutsServeTheirNodesAndStream)
{
    Builder b;
    const std::vector<uint8_t> first = archive_test::SampleBytes(70000, 1);
    const std::vector<uint8_t> second = archive_test::SampleBytes(3000, 2);
    b.Block(archive_test::kLzma, first).Block(archive_test::kLz4, second);
    b.Node("CAB-one", 0, 70000).Node("CAB-one.resS", 70000, 3000, 0);

    TempFolder folder;
    archive_test::WriteBytes(folder.path() + "/archive", b.BuildDazazArchive());
    {
        archive_test::OpenedReader reader(folder.path() + "/archive");
        ASSERT_EQ(0, reader.result);
        ASSERT_EQ(2u, reader->GetNodes().size());
        EXPECT_EQ(0x40u, reader->GetHeader().flags);
        // Crosses the border between the blocks at 70000: 1000 bytes come from the LZMA block and
        // 1000 from the LZ4 block.
        EXPECT_TRUE(reader.Read(69000, 2000) ==
                    std::vector<uint8_t>(b.stream.begin() + 69000, b.stream.begin() + 71000));
    }
    const std::vector<uint8_t> legacyStream = b.LegacyStream();
    for (bool web : {true, false})
    {
        archive_test::WriteBytes(folder.path() + "/legacy", b.BuildLegacyStream(web));
        archive_test::OpenedReader reader(folder.path() + "/legacy");
        ASSERT_EQ(0, reader.result) << web;
        ASSERT_EQ(1u, reader->GetBlockInfo().blocks.size());
        // The legacy stream is one block whatever the builder was given, and the flags of the web
        // form differ from the raw form in the lowest bit.
        EXPECT_EQ(web ? 0x41 : 0x40, reader->GetBlockInfo().blocks[0].flags);
        // Web streams know their nodes once the start has been decoded.
        EXPECT_EQ(!web, reader->IsDirectoryRead());
        // This read is what makes the nodes of a web stream available, so the checks on GetNodes
        // have to come after it.
        EXPECT_TRUE(reader.Read(0, legacyStream.size()) == legacyStream) << web;
        EXPECT_TRUE(reader->IsDirectoryRead());
        ASSERT_EQ(2u, reader->GetNodes().size());
        EXPECT_EQ(0u, reader->GetNodes()[1].flags);
        EXPECT_EQ(4u, reader->GetNodes()[0].flags);
        const ArchiveNode& node = reader->GetNodes()[1];
        EXPECT_TRUE(reader.Read(node.offset, node.size) == second);
    }
}

// The directory of a "DazazArchive" lies before the data; the data behind it
// (here far more than memory holds) is not read to find the directory's end.
TEST(ArchiveFormat, DazazArchiveDirectoryIsReadWithoutTheDataBehindIt)
{
    // Runs in a child process, so that a reader which did try to load the data would exhaust that
    // process and not the test run.
    RunInChildProcess(
        []
        {
            Builder b;
            b.Block(archive_test::kStored, archive_test::SampleBytes(3000)).Node("CAB-big", 0, 3000);
            const std::vector<uint8_t> archive = b.BuildDazazArchive();
            MultiBlocksMemoryFileData* data = NewWithLabel<MultiBlocksMemoryFileData>(kMemFile, kMemFile, 8192);
            data->Write(0, archive.size(), archive.data());
            // Never-written bytes read as zeros and take no memory.
            data->SetSize(1ull << 62);
            MemoryFile file(kMemFile, data, kFileOpenRead);
            // Drops the creator's reference. The file goes on using the data, so it holds one of
            // its own.
            MemoryFileData::Release(data);
            ArchiveStorageReader* reader = NewWithLabel<ArchiveStorageReader>(kMemFile);
            const int result = reader->InitializeFromFile(&file, 0);
            const bool ok = result == 0 && reader->GetNodes().size() == 1;
            if (result == 0)
                reader->CloseFile();
            // The reader goes first, as the file it was given lives on the stack of this function.
            ArchiveStorageReader::Release(reader);
            if (!ok)
                fprintf(stderr, "result %d\n", result);
            return ok;
        });
}
} // namespace archive_format_tests

namespace archive_format_tests
{
// The unchanged archives come first in the table, so a failure in a later row is due to the one
// thing spoiled there. Counts or positions that point past the file give 1, while a wrong version
// or a node count too large for the directory gives -1.
TEST(ArchiveFormat, DamagedLegacyHeadersAreRefusedWithoutTrustingTheirCounts)
{
    Builder b;
    b.Block(archive_test::kStored, archive_test::SampleBytes(3000)).Node("CAB-l", 0, 3000);
    const std::vector<uint8_t> raw = b.BuildLegacyStream(false);
    const std::vector<uint8_t> archive = b.BuildDazazArchive();
    // Positions of the fields as the builder lays them out.
    constexpr size_t kCountA = 35, kCountB = 39, kRestPosition = 13, kArchiveVersion = 21, kNodeCount = 71;

    std::vector<uint8_t> pairsBeyondFile = raw;
    archive_test::SetU32(pairsBeyondFile, kCountA, 1);
    archive_test::SetU32(pairsBeyondFile, kCountB, 0x7FFFFFFF);
    std::vector<uint8_t> countAAboveB = raw;
    archive_test::SetU32(countAAboveB, kCountA, 2);
    std::vector<uint8_t> restBeyondFile = archive;
    archive_test::SetU64(restBeyondFile, kRestPosition, 1ull << 40);
    std::vector<uint8_t> wrongVersion = archive;
    archive_test::SetU32(wrongVersion, kArchiveVersion, 4);
    std::vector<uint8_t> hugeNodeCount = archive;
    archive_test::SetU32(hugeNodeCount, kNodeCount, 0x7FFFFFFF);

    const HeaderCase cases[] = {
        {"raw", raw, 0},
        {"archive", archive, 0},
        {"size pairs beyond the file", pairsBeyondFile, 1},
        {"count A above count B", countAAboveB, 1},
        {"header rest beyond the file", restBeyondFile, 1},
        {"archive version 4", wrongVersion, -1},
        {"node count beyond the directory", hugeNodeCount, -1},
    };
    TempFolder folder;
    for (const HeaderCase& c : cases)
    {
        const std::string path = folder.path() + "/legacy";
        archive_test::WriteBytes(path, c.bytes);
        LogCapture log;
        archive_test::OpenedReader reader(path);
        EXPECT_EQ(c.expected, reader.result) << c.name;
    }
}
} // namespace archive_format_tests
