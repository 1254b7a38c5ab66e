/*
 * Feeds archives built in memory to ArchiveStorageConverter and reads the written file back to
 * check it. Convert pushes the bytes in pieces; along the way the converter calls the Listener,
 * which chooses the output when the header is read and may refuse once the directory is read. An
 * input already in the target form is expected back byte for byte, while other inputs are compared
 * by blocks, nodes and stream content. The parameterised tests run with and without threading; the
 * memory and progress tests use the unthreaded converter.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "Runtime/Archive/ArchiveStorageConverter.h"
#include "Runtime/Archive/tests/ArchiveTestBuilder.h"
#include "Runtime/Archive/tests/ArchiveTestFiles.h"
#include "Runtime/core/memory/tests/MemorySystemTestSupport.h"
#include "tests/support/FailingLabel.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

namespace archive_converter_tests
{
using archive_test::Builder;

std::vector<uint8_t> ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Supplies the output path and compression from inside the header callback and counts both
// callbacks, so a test can tell how far a conversion got. The flags make one chosen stage fail.
struct Listener : IArchiveStorageConverterListener
{
    std::string path;
    // Matches the kLz4 blocks of the builder, so such an archive takes the copy path unless a test
    // changes the target.
    CompressionType target = kCompressionLz4;
    bool refuseDirectory = false;
    int headers = 0;
    int directories = 0;

    // File memory fails while the output is set up, or from the directory on.
    bool outputFails = false;
    bool failsFromDirectory = false;

    bool OnHeaderRead(ArchiveStorageConverter& converter, ArchiveStorageReader&) override
    {
        ++headers;
        if (outputFails)
        {
            // The failure covers this one SetOutput call; memory works again as soon as the
            // callback returns.
            ScopedFailingLabel failing(kMemFile);
            return converter.SetOutput(path.c_str(), target, 131072);
        }
        return converter.SetOutput(path.c_str(), target, 131072);
    }
    bool OnDirectoryRead(ArchiveStorageConverter&, ArchiveStorageReader&) override
    {
        ++directories;
        // Left switched on after the callback returns, because the buffers under test are needed
        // later. The test that sets this flag must switch the label back itself.
        if (failsFromDirectory)
            GetMemorySystem().SetLabelFailsForTests(kMemFile, true);
        return !refuseDirectory;
    }
};

// Feeds the bytes in pieces and finishes; false when any step failed.
bool Convert(const std::vector<uint8_t>& bytes, Listener& listener, bool threaded, size_t piece = 10000)
{
    ArchiveStorageConverter converter(&listener, threaded);
    for (size_t at = 0; at < bytes.size(); at += piece)
    {
        // The last piece is cut to what remains: 25000 bytes go in as 10000, 10000 and 5000. A
        // negative result means failure; 0 and 1 both let feeding go on.
        if (converter.FeedData(bytes.data() + at, std::min(piece, bytes.size() - at)) < 0)
            return false;
    }
    // Starts at a value other than 0, so the check below also proves that Finish wrote to it.
    UInt32 crc = 1;
    const bool ok = converter.Finish(&crc);
    // Block info at the end: no CRC is computed.
    if (ok)
    {
        EXPECT_EQ(0u, crc);
    }
    return ok;
}

// The parameter is handed to the converter as its threaded argument.
class ArchiveConverter : public ::testing::TestWithParam<bool>
{
protected:
    TempFolder folder;
};

TEST_P(ArchiveConverter, ArchiveInTheTargetFormIsCopiedByteForByte)
{
    Builder b;
    // The first block fills a whole 131072-byte chunk and the second is a shorter last one, the
    // layout the writer would produce itself. The node spans both: 131072 + 90000 = 221072.
    b.Block(archive_test::kLz4, archive_test::SampleBytes(131072, 1))
        .Block(archive_test::kLz4, archive_test::SampleBytes(90000, 2))
        .Node("CAB-x", 0, 221072);
    const std::vector<uint8_t> bytes = b.Build();
    Listener listener;
    listener.path = folder.path() + "/copy";
    ASSERT_TRUE(Convert(bytes, listener, GetParam()));
    EXPECT_TRUE(ReadAll(listener.path) == bytes);
    EXPECT_EQ(1, listener.headers);
    EXPECT_EQ(1, listener.directories);
}

// A header whose total size does not cover the archive's own blocks cannot say
// where a byte copy ends: the archive is written anew from what it holds.
TEST_P(ArchiveConverter, ArchiveWhoseTotalSizeFallsShortIsRewrittenNotCopied)
{
    Builder lz4;
    lz4.Block(archive_test::kLz4, archive_test::SampleBytes(131072, 5))
        .Block(archive_test::kLz4, archive_test::SampleBytes(40000, 6))
        .Node("CAB-t", 0, 171072);
    Builder raw;
    raw.stream = archive_test::SampleBytes(50000, 7);
    raw.Node("CAB-raw", 0, 50000);
    // "DazazFS": the total size follows the signature, the version and the
    // two version strings.
    const size_t fsTotalAt = 8 + 4 + 6 + 8;
    // Legacy: the total size is the u32 after the single size pair.
    const size_t rawTotalAt = 9 + 4 + 6 + 8 + 4 + 4 + 4 + 4 + 8;
    // Each case overwrites the total size field at totalAt with total; built keeps the stream that
    // the output must still contain.
    struct Case
    {
        const char* name;
        std::vector<uint8_t> bytes;
        size_t totalAt;
        bool legacy;
        UInt64 total;
        CompressionType target;
        const Builder* built;
    };
    const Case cases[] = {
        {"total size 0", lz4.Build(), fsTotalAt, false, 0, kCompressionLz4, &lz4},
        {"total size short by one byte", lz4.Build(), fsTotalAt, false, lz4.Build().size() - 1, kCompressionLz4, &lz4},
        {"legacy stored stream without a total size", raw.BuildLegacyStream(false), rawTotalAt, true, 0,
         kCompressionNone, &raw},
    };
    for (const Case& c : cases)
    {
        // The cases are const, so the field is patched in a copy. It is 32 bits wide in the legacy
        // form and 64 bits in the other, and the wrong width would damage neighbouring fields.
        std::vector<uint8_t> bytes = c.bytes;
        if (c.legacy)
            archive_test::SetU32(bytes, c.totalAt, static_cast<uint32_t>(c.total));
        else
            archive_test::SetU64(bytes, c.totalAt, c.total);
        Listener listener;
        // All cases write to the same path, so a later conversion must fully replace the earlier
        // output.
        listener.path = folder.path() + "/short";
        listener.target = c.target;
        ASSERT_TRUE(Convert(bytes, listener, GetParam())) << c.name;
        archive_test::OpenedReader reader(listener.path);
        ASSERT_EQ(0, reader.result) << c.name;
        ASSERT_EQ(1u, reader->GetNodes().size()) << c.name;
        // Reads through the offset found in the output, so the check does not depend on where the
        // rewritten stream places the node.
        const ArchiveNode& node = reader->GetNodes()[0];
        EXPECT_TRUE(reader.Read(node.offset, node.size) == c.built->stream) << c.name;
    }
}

TEST_P(ArchiveConverter, LzmaArchiveBecomesLz4ChunksWithTheSameNodes)
{
    Builder b;
    // The blocks join at 200000, inside the first node, so neither node borders nor input blocks
    // line up with the output chunks. The nodes cover the stream exactly: 300000 + 50000 = 350000.
    b.Block(archive_test::kLzma, archive_test::SampleBytes(200000, 1))
        .Block(archive_test::kLzmaStreamed, archive_test::SampleBytes(150000, 2))
        .Node("CAB-a", 0, 300000)
        .Node("CAB-a.resS", 300000, 50000, 0);
    Listener listener;
    listener.path = folder.path() + "/lz4";
    // Pieces of 7777 bytes make the input arrive across block and field borders.
    ASSERT_TRUE(Convert(b.Build(), listener, GetParam(), 7777));

    archive_test::OpenedReader reader(listener.path);
    ASSERT_EQ(0, reader.result);
    EXPECT_TRUE(reader->GetHeader().flags & kArchiveBlockInfoAtEnd);
    const dynamic_array<ArchiveBlock>& blocks = reader->GetBlockInfo().blocks;
    ASSERT_EQ(3u, blocks.size());
    EXPECT_EQ(131072u, blocks[0].uncompressedSize);
    EXPECT_EQ(131072u, blocks[1].uncompressedSize);
    // The last chunk takes the remainder: 350000 - 262144 = 87856 bytes.
    EXPECT_EQ(350000u - 2 * 131072u, blocks[2].uncompressedSize);
    for (const ArchiveBlock& block : blocks)
        EXPECT_EQ(kCompressionLz4, block.flags);
    ASSERT_EQ(2u, reader->GetNodes().size());
    EXPECT_EQ(300000u, reader->GetNodes()[1].offset);
    EXPECT_EQ(50000u, reader->GetNodes()[1].size);
    EXPECT_EQ(0u, reader->GetNodes()[1].flags);
    EXPECT_TRUE(reader.Read(0, 350000) == b.stream);
}

TEST_P(ArchiveConverter, TargetNoneGivesOneStreamedStoredBlock)
{
    // LZ4 chunks of the output's chunk size are each read whole, also while
    // their bytes are still arriving.
    Builder lzma;
    lzma.Block(archive_test::kLzma, archive_test::SampleBytes(100000)).Node("CAB-n", 0, 100000);
    Builder lz4;
    // Two full chunks, 262144 bytes together, must end up in a single output block, so the input's
    // block borders may not carry over.
    lz4.Block(archive_test::kLz4, archive_test::SampleBytes(131072, 8))
        .Block(archive_test::kLz4, archive_test::SampleBytes(131072, 9))
        .Node("CAB-n", 0, 262144);
    for (const Builder* b : {&lzma, &lz4})
    {
        Listener listener;
        listener.path = folder.path() + "/none";
        listener.target = kCompressionNone;
        ASSERT_TRUE(Convert(b->Build(), listener, GetParam()));
        archive_test::OpenedReader reader(listener.path);
        ASSERT_EQ(0, reader.result);
        ASSERT_EQ(1u, reader->GetBlockInfo().blocks.size());
        EXPECT_EQ(0x40, reader->GetBlockInfo().blocks[0].flags);
        EXPECT_EQ(b->stream.size(), reader->GetBlockInfo().blocks[0].uncompressedSize);
        EXPECT_TRUE(reader.Read(0, b->stream.size()) == b->stream);
    }
}

TEST_P(ArchiveConverter, LegacyWebStreamIsRewrittenWithItsNodes)
{
    Builder b;
    b.stream = archive_test::SampleBytes(80000);
    b.Node("CAB-web", 0, 80000);
    Listener listener;
    listener.path = folder.path() + "/web";
    ASSERT_TRUE(Convert(b.BuildLegacyStream(true), listener, GetParam()));
    archive_test::OpenedReader reader(listener.path);
    ASSERT_EQ(0, reader.result);
    ASSERT_EQ(1u, reader->GetNodes().size());
    const ArchiveNode& node = reader->GetNodes()[0];
    EXPECT_TRUE(reader.Read(node.offset, node.size) == b.stream);
}

TEST_P(ArchiveConverter, RefusalsAndDamageFailTheConversion)
{
    Builder b;
    b.Block(archive_test::kLz4, archive_test::SampleBytes(50000)).Node("CAB-r", 0, 50000);
    Listener refusing;
    refusing.path = folder.path() + "/refused";
    refusing.refuseDirectory = true;
    // The output is already set up when the directory callback returns false, and that refusal
    // alone must fail the conversion.
    EXPECT_FALSE(Convert(b.Build(), refusing, GetParam()));

    Listener listener;
    listener.path = folder.path() + "/junk";
    EXPECT_FALSE(Convert(std::vector<uint8_t>(20, 'q'), listener, GetParam()));
    // Junk is rejected before the header callback, so no output is ever requested for it.
    EXPECT_EQ(0, listener.headers);

    // The header never completes.
    std::vector<uint8_t> cut = b.Build();
    // Thirty bytes hold the signature and versions but end inside the eight-byte total size that
    // starts at offset 26. The missing rest must be noticed by Finish at the latest.
    cut.resize(30);
    EXPECT_FALSE(Convert(cut, listener, GetParam()));
}

TEST_P(ArchiveConverter, ZeroSizeNodesAreKeptAndARefusedNodeFailsTheConversion)
{
    Builder b;
    // The empty node shares offset 0 with the full one; it adds no stream bytes, yet it must keep
    // its place and name in the directory.
    b.Block(archive_test::kLzma, archive_test::SampleBytes(60000, 3))
        .Node("CAB-z", 0, 60000)
        .Node("CAB-z.resS", 0, 0, 0);
    Listener listener;
    listener.path = folder.path() + "/zero";
    ASSERT_TRUE(Convert(b.Build(), listener, GetParam()));
    archive_test::OpenedReader reader(listener.path);
    ASSERT_EQ(0, reader.result);
    ASSERT_EQ(2u, reader->GetNodes().size());
    EXPECT_EQ("CAB-z.resS", std::string(reader->GetNodes()[1].path.c_str()));
    EXPECT_EQ(0u, reader->GetNodes()[1].size);

    // Two nodes of one name cannot both be written: the result says so
    // instead of an archive that lacks one of them.
    Builder twice;
    // The ranges 0 to 30000 and 30000 to 60000 do not overlap, so the repeated name is the only
    // reason to fail.
    twice.Block(archive_test::kLzma, archive_test::SampleBytes(60000, 4))
        .Node("CAB-d", 0, 30000)
        .Node("CAB-d", 30000, 30000);
    Listener duplicate;
    duplicate.path = folder.path() + "/duplicate";
    LogCapture log;
    EXPECT_FALSE(Convert(twice.Build(), duplicate, GetParam()));
    EXPECT_EQ(1, log.CountMessages("Node 'CAB-d' already exists in the archive", kLogTypeError));
}

// A converter whose stream, output or copy buffer cannot be had fails the
// conversion instead of using the missing memory. One thread: the failing
// label is switched from the listener.
TEST(ArchiveConverterMemory, MemoryThatCannotBeHadFailsTheConversion)
{
    EnsureMemorySystemStarted();
    TempFolder folder;
    Builder copied;
    // Already LZ4, the listener's default target, so this archive exercises the copy path; the
    // LZMA one below has to go through the writer.
    copied.Block(archive_test::kLz4, archive_test::SampleBytes(50000, 5)).Node("CAB-c", 0, 50000);
    Builder rewritten;
    rewritten.Block(archive_test::kLzma, archive_test::SampleBytes(50000, 6)).Node("CAB-w", 0, 50000);
    // Names the point where memory runs out: in the converter's constructor, in SetOutput, or from
    // the directory callback on.
    enum Stage
    {
        kStream,
        kOutput,
        kBuffer
    };
    const struct
    {
        const char* name;
        Stage stage;
        Builder* archive;
    } cases[] = {
        {"stream", kStream, &copied},      {"copy output", kOutput, &copied},      {"writer", kOutput, &rewritten},
        {"copy buffer", kBuffer, &copied}, {"writer buffer", kBuffer, &rewritten},
    };
    for (const auto& c : cases)
    {
        Listener listener;
        listener.path = folder.path() + "/" + c.name;
        listener.outputFails = c.stage == kOutput;
        listener.failsFromDirectory = c.stage == kBuffer;
        // Built before any label is made to fail, so only the converter meets the shortage.
        const std::vector<uint8_t> bytes = c.archive->Build();
        LogCapture log;
        ArchiveStorageConverter* converter = nullptr;
        {
            // Engaged for the stream stage only, and ended with this block so that just the
            // constructor sees the failure. The converter is held by pointer to outlive the block.
            std::optional<ScopedFailingLabel> failing;
            if (c.stage == kStream)
                failing.emplace(kMemFile);
            converter = new ArchiveStorageConverter(&listener, false);
        }
        const bool fed = converter->FeedData(bytes.data(), bytes.size()) >= 0;
        // Finish is called only after a successful feed, so the failure may surface in either
        // step.
        const bool finished = fed && converter->Finish(nullptr);
        // Ends the failure that the buffer stage leaves switched on, before the converter is
        // destroyed and the next case starts. In the other stages it changes nothing.
        GetMemorySystem().SetLabelFailsForTests(kMemFile, false);
        delete converter;
        EXPECT_FALSE(finished) << c.name;
        // Without a stream the header is never read; in the later stages the callback has run
        // exactly once.
        EXPECT_EQ(c.stage == kStream ? 0 : 1, listener.headers) << c.name;
    }
}

// Bool yields false and true, so each TEST_P above runs twice.
INSTANTIATE_TEST_SUITE_P(ThreadedOrNot, ArchiveConverter, ::testing::Bool());

TEST(ArchiveStorageConverter, FirstBytesNeedMoreAndNonArchiveBytesFail)
{
    Listener listener;
    ArchiveStorageConverter converter(&listener, false);
    // These eight bytes are just the signature with its terminator: a valid start that asks for
    // more. Until the header is complete, the queries below must answer with zero or null.
    EXPECT_EQ(1, converter.FeedData("DazazFS\0", 8));
    EXPECT_EQ(0.0f, converter.GetProgress());
    EXPECT_EQ(0u, converter.EstimateOutputSize());
    EXPECT_EQ(nullptr, converter.GetNodes());

    ArchiveStorageConverter junk(&listener, false);
    EXPECT_EQ(-1, junk.FeedData("this is not an archive", 20));
}

TEST(ArchiveStorageConverter, SizesAndProgressOnceTheHeaderIsRead)
{
    TempFolder folder;
    Builder b;
    // Larger than one ring chunk, so the header is readable before Finish.
    b.Block(archive_test::kStored, archive_test::SampleBytes(100000)).Node("CAB-s", 0, 100000);
    const std::vector<uint8_t> bytes = b.Build();
    Listener listener;
    listener.path = folder.path() + "/s";
    ArchiveStorageConverter converter(&listener, false);
    ASSERT_GE(converter.FeedData(bytes.data(), bytes.size()), 0);
    // The archive size is that of the input, while the estimate is for the output: 100000 stream
    // bytes, 46 of header and 60 of block info give 100106.
    EXPECT_EQ(bytes.size(), converter.GetArchiveSize());
    // Stream size + header + block info with one block and one node.
    EXPECT_EQ(100000u + (7 + 5 + 7 + 27) + (4 + 16 + 4 + 10 + 21 + 5), converter.EstimateOutputSize());
    ASSERT_NE(nullptr, converter.GetNodes());
    ASSERT_TRUE(converter.Finish(nullptr));
    EXPECT_EQ(1.0f, converter.GetProgress());
}
} // namespace archive_converter_tests
