/*
 * Checks the frame-pacing rules, the PNG writer that takes presented frames, and the statistics
 * record built for a present. The pacing tests set a global target rate and read back the
 * effective rate and display link interval. The PNG tests parse the output with their own chunk
 * walker, zlib's crc32 and uncompress, so the encoder is not checked against itself. Writer tests
 * call the static Sink with the writer as its context pointer, once per present, because the
 * writer's frame numbering comes from those calls.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "Classes/AppController/DazazAppController.h"
#include "Classes/AppController/DazazFrameStats.h"
#include "Classes/AppController/EngineEntryPoints.h"
#include "Classes/AppController/FrameDriver.h"
#include "Classes/AppController/PNGFrameWriter.h"
#include "Runtime/GfxDevice/GfxDeviceStats.h"
#include "Runtime/PlayerLoop/PlayerLoop.h"
#include "tests/support/TempFolder.h"

namespace
{
// One row of the rate table: the value a script sets, the rate expected after defaults and limits,
// and the interval that rate must give.
struct IntervalCase
{
    int targetFrameRate;
    int effectiveRate;
    int interval;
};

class FrameIntervalTest : public ::testing::TestWithParam<IntervalCase>
{
protected:
    // The target rate outlives a test, so it is put back to -1, the value that yields the default
    // of 30. Without this, the last row run would leak into later tests.
    void TearDown() override { SetTargetFrameRateValue(-1); }
};

// Reads four bytes as a big-endian number, the byte order of PNG lengths, sizes and CRCs. There is
// no bounds check: the caller must ensure that at + 3 is inside the data. The casts come before
// the shifts so that a high byte of 0x80 or more does not shift into the sign bit of an int.
std::uint32_t ReadUInt32(const std::vector<std::uint8_t>& data, size_t at)
{
    return (std::uint32_t(data[at]) << 24) | (std::uint32_t(data[at + 1]) << 16) | (std::uint32_t(data[at + 2]) << 8) |
           data[at + 3];
}

// The unfiltered rows of a PNG file's image data, each with its filter byte.
std::vector<std::uint8_t> InflatedPNGRows(const std::string& path, size_t rowsBytes)
{
    std::vector<std::uint8_t> png;
    if (FILE* file = std::fopen(path.c_str(), "rb"))
    {
        std::uint8_t buffer[4096];
        for (size_t n; (n = std::fread(buffer, 1, sizeof(buffer), file)) > 0;)
            png.insert(png.end(), buffer, buffer + n);
        std::fclose(file);
    }
    std::vector<std::uint8_t> idat;
    // Starts behind the 8-byte signature. A chunk takes 12 bytes besides its data: length, type
    // and CRC, 4 each.
    for (size_t at = 8; at + 12 <= png.size();)
    {
        const std::uint32_t length = ReadUInt32(png, at);
        if (at + 12 + length > png.size())
            break;
        if (std::memcmp(&png[at + 4], "IDAT", 4) == 0)
            idat.insert(idat.end(), &png[at + 8], &png[at + 8 + length]);
        at += 12 + length;
    }
    // rowsBytes must be the exact inflated size. A missing file, absent image data, a zlib error
    // or a different size all end in an empty vector, which fails the caller's comparison with the
    // expected rows.
    std::vector<std::uint8_t> raw(rowsBytes);
    uLongf rawSize = uLongf(raw.size());
    if (idat.empty() || uncompress(raw.data(), &rawSize, idat.data(), uLong(idat.size())) != Z_OK ||
        rawSize != raw.size())
        raw.clear();
    return raw;
}
} // namespace

// The display link's interval follows the scripts' target frame rate: 60
// refreshes a second divided by the effective rate, rounded down.
TEST_P(FrameIntervalTest, TargetFrameRateGivesTheDisplayLinkInterval)
{
    const IntervalCase& c = GetParam();
    SetTargetFrameRateValue(c.targetFrameRate);
    EXPECT_EQ(c.effectiveRate, GetEffectiveTargetFrameRate());
    EXPECT_EQ(c.interval, ComputeFrameInterval(GetEffectiveTargetFrameRate()));
}

// Covers the default, the upper limit and the rounding. Both -1 and 0 fall back to 30, and 61 and
// 1000 are held at 60. For 7, 60 / 7 is 8.57 and gives 8; for 45, 60 / 45 is 1.33 and gives 1.
INSTANTIATE_TEST_SUITE_P(Rates, FrameIntervalTest,
                         ::testing::Values(IntervalCase{-1, 30, 2}, IntervalCase{0, 30, 2}, IntervalCase{45, 45, 1},
                                           IntervalCase{20, 20, 3}, IntervalCase{7, 7, 8}, IntervalCase{60, 60, 1},
                                           IntervalCase{61, 60, 1}, IntervalCase{1000, 60, 1}, IntervalCase{1, 1, 60}));

TEST(FrameIntervalRuleTest, RatesBelowOneGiveIntervalOne)
{
    EXPECT_EQ(1, ComputeFrameInterval(0));
    EXPECT_EQ(1, ComputeFrameInterval(-5));
    // Here the division itself gives 0, as 60 / 120 rounds down, yet the interval must not drop
    // below 1.
    EXPECT_EQ(1, ComputeFrameInterval(120));
}

TEST(RenderingApiCandidatesTest, WithoutBuildSettingsTheSingleCandidateIsOpenGLES2)
{
    // The -1 filling shows which slots were written: only the first may change, although there is
    // room for three.
    int candidates[3] = {-1, -1, -1};
    EXPECT_EQ(1, SelectRenderingApiCandidates(3, candidates));
    EXPECT_EQ(apiOpenGLES2, candidates[0]);
    EXPECT_EQ(-1, candidates[1]);
}

// The encoder's output read back independently: chunk layout, CRCs and the
// inflated rows, top row first.
TEST(PNGFrameWriterTest, EncodesRowsTopDownWithValidChunks)
{
    const int width = 3, height = 2;
    // Bottom row first, as GL reads it back: bottom row red, top row blue.
    std::vector<std::uint8_t> rgba;
    for (int i = 0; i < width; ++i)
        rgba.insert(rgba.end(), {255, 0, 0, 255});
    for (int i = 0; i < width; ++i)
        rgba.insert(rgba.end(), {0, 0, 255, 128});
    std::vector<std::uint8_t> png;
    // The flag set to true marks the input as bottom row first, so the encoder has to reverse the
    // rows.
    ASSERT_TRUE(EncodePNG(rgba.data(), width, height, true, png));

    const std::uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    ASSERT_GT(png.size(), 8u);
    ASSERT_EQ(0, std::memcmp(png.data(), signature, 8));
    std::vector<std::string> types;
    std::vector<std::uint8_t> idat;
    size_t at = 8;
    while (at + 12 <= png.size())
    {
        const std::uint32_t length = ReadUInt32(png, at);
        ASSERT_LE(at + 12 + length, png.size());
        const std::string type(reinterpret_cast<const char*>(&png[at + 4]), 4);
        types.push_back(type);
        // A PNG CRC covers the type and the data but not the length field, hence the start at at +
        // 4 and the 4 extra bytes.
        const uLong crc = crc32(0L, &png[at + 4], uInt(4 + length));
        EXPECT_EQ(std::uint32_t(crc), ReadUInt32(png, at + 8 + length)) << type;
        if (type == "IHDR")
        {
            EXPECT_EQ(std::uint32_t(width), ReadUInt32(png, at + 8));
            EXPECT_EQ(std::uint32_t(height), ReadUInt32(png, at + 12));
            EXPECT_EQ(8, png[at + 16]); // bit depth
            EXPECT_EQ(6, png[at + 17]); // RGBA
        }
        if (type == "IDAT")
            idat.insert(idat.end(), &png[at + 8], &png[at + 8 + length]);
        at += 12 + length;
    }
    // The walk must end exactly at the file's end, so stray bytes after the last chunk fail here.
    EXPECT_EQ(png.size(), at);
    EXPECT_EQ((std::vector<std::string>{"IHDR", "IDAT", "IEND"}), types);

    std::vector<std::uint8_t> raw(size_t(height) * (1 + width * 4));
    uLongf rawSize = uLongf(raw.size());
    ASSERT_EQ(Z_OK, uncompress(raw.data(), &rawSize, idat.data(), uLong(idat.size())));
    ASSERT_EQ(raw.size(), rawSize);
    EXPECT_EQ(0, raw[0]); // no filter
    EXPECT_EQ((std::vector<std::uint8_t>{0, 0, 255, 128}), std::vector<std::uint8_t>(raw.begin() + 1, raw.begin() + 5));
    // Each row is one filter byte plus 3 * 4 colour bytes, so the second row starts at offset 13.
    const size_t second = 1 + width * 4;
    EXPECT_EQ(0, raw[second]);
    EXPECT_EQ((std::vector<std::uint8_t>{255, 0, 0, 255}),
              std::vector<std::uint8_t>(raw.begin() + second + 1, raw.begin() + second + 5));
}

TEST(PNGFrameWriterTest, RefusesEmptyImages)
{
    std::vector<std::uint8_t> png;
    const std::uint8_t pixel[4] = {1, 2, 3, 4};
    EXPECT_FALSE(EncodePNG(pixel, 0, 1, false, png));
    EXPECT_FALSE(EncodePNG(pixel, 1, -1, false, png));
    EXPECT_FALSE(EncodePNG(nullptr, 1, 1, false, png));
}

// As the display context drives it: frames the filter declines reach the
// sink without pixels and are counted, the others are written.
TEST(PNGFrameWriterTest, WantsOnlyTheFramesItWrites)
{
    const TempFolder temp("dazaz-png");
    const std::string folder = temp.path();
    PNGFrameWriter writer(folder, 3);
    const std::uint8_t pixel[4] = {10, 20, 30, 255};
    std::vector<int> wanted;
    for (int present = 1; present <= 7; ++present)
    {
        // Asked before the Sink call, since the answer concerns the coming present and Sink
        // advances the count. With a step of 3, presents 1, 4 and 7 are due.
        const bool wants = PNGFrameWriter::WantsFrame(&writer);
        if (wants)
            wanted.push_back(present);
        PNGFrameWriter::Sink(wants ? pixel : nullptr, 1, 1, &writer);
    }
    EXPECT_EQ(std::vector<int>({1, 4, 7}), wanted);
    EXPECT_EQ(7, writer.presentedCount());
    EXPECT_EQ(3, writer.writtenCount());
    EXPECT_FALSE(writer.failed());
    for (const char* name : {"/frame_00001.png", "/frame_00004.png", "/frame_00007.png"})
        unlink((folder + name).c_str());

    // A frame due for writing (the tenth) that comes without pixels is a
    // failure.
    PNGFrameWriter::Sink(nullptr, 1, 1, &writer);
    PNGFrameWriter::Sink(nullptr, 1, 1, &writer);
    EXPECT_FALSE(writer.failed());
    // Presents 8 and 9 were not due, so their null pixels were harmless. This is the tenth, 1 + 3
    // * 3, and a failed frame still counts as presented but not as written.
    PNGFrameWriter::Sink(nullptr, 1, 1, &writer);
    EXPECT_EQ(10, writer.presentedCount());
    EXPECT_EQ(3, writer.writtenCount());
    EXPECT_TRUE(writer.failed());
}

// A frame goes to its file top row first and opaque, whatever alpha the
// back buffer held; the presented pixels themselves stay as they were.
TEST(PNGFrameWriterTest, WritesFramesOpaqueTopDownLeavingThePixels)
{
    const TempFolder temp("dazaz-png");
    PNGFrameWriter writer(temp.path(), 1);
    const int width = 2, height = 2;
    // Bottom row first, as GL reads it back.
    const std::vector<std::uint8_t> rgba = {1, 2, 3, 0, 4, 5, 6, 128, 7, 8, 9, 255, 10, 11, 12, 64};
    // A copy to compare with afterwards, because making the frame opaque must not touch the
    // caller's buffer.
    const std::vector<std::uint8_t> presented = rgba;
    PNGFrameWriter::Sink(rgba.data(), width, height, &writer);
    EXPECT_EQ(1, writer.writtenCount());
    EXPECT_FALSE(writer.failed());
    EXPECT_EQ(presented, rgba);
    const std::vector<std::uint8_t> rows =
        InflatedPNGRows(temp.path() + "/frame_00001.png", size_t(height) * (1 + width * 4));
    // Two rows of 1 + 2 * 4 bytes, 18 in all. The input's last row comes first, and the alphas
    // 255, 64, 0 and 128 have all become 255.
    EXPECT_EQ((std::vector<std::uint8_t>{0, 7, 8, 9, 255, 10, 11, 12, 255, 0, 1, 2, 3, 255, 4, 5, 6, 255}), rows);
}

// A frame that cannot be written counts as a failure and leaves no file.
TEST(PNGFrameWriterTest, AFrameThatCannotBeWrittenLeavesNoFile)
{
    const TempFolder temp("dazaz-png");
    // The subfolder is never created, so opening the output file fails.
    PNGFrameWriter writer(temp.path() + "/missing", 1);
    const std::uint8_t pixel[4] = {10, 20, 30, 255};
    PNGFrameWriter::Sink(pixel, 1, 1, &writer);
    EXPECT_TRUE(writer.failed());
    EXPECT_EQ(0, writer.writtenCount());
    EXPECT_NE(0, access((temp.path() + "/missing/frame_00001.png").c_str(), F_OK));
}

// Unlike the test that asks WantsFrame first, this one hands over pixels on every present, so Sink
// must itself skip the frames that are not due.
TEST(PNGFrameWriterTest, WritesTheFirstAndEveryNthPresentedFrame)
{
    const TempFolder temp("dazaz-png");
    const std::string folder = temp.path();
    PNGFrameWriter writer(folder, 3);
    const std::uint8_t pixel[4] = {10, 20, 30, 255};
    for (int i = 0; i < 7; ++i)
        PNGFrameWriter::Sink(pixel, 1, 1, &writer);
    EXPECT_EQ(7, writer.presentedCount());
    EXPECT_EQ(3, writer.writtenCount()); // presents 1, 4 and 7
    EXPECT_FALSE(writer.failed());
    for (const char* name : {"/frame_00001.png", "/frame_00004.png", "/frame_00007.png"})
    {
        EXPECT_EQ(0, access((folder + name).c_str(), R_OK)) << name;
        unlink((folder + name).c_str());
    }
    EXPECT_NE(0, access((folder + "/frame_00002.png").c_str(), R_OK));
}

// The present record carries the device's frame: its draws, uploads and
// timing in the record's own fields; a frame time that is no number gives 0.
TEST(DazazFrameStatsTest, ThePresentRecordCarriesTheDevicesFrameStatistics)
{
    GfxDeviceStats stats;
    stats.ResetFrame();
    stats.AddDraw(12, 36, 2, true);
    stats.GetUploads().dynamicVertexBytes = 4096;
    stats.GetUploads().vertexBufferCount = 3;
    stats.CountGrab();
    stats.AddShadowCasters(5);
    stats.SetScreenParams(750, 1334, 4, 4, 0);
    const DazazFrameStats record = MakeFrameStats(stats);
    // Compared with the device's own counters rather than fixed numbers, so the test does not
    // depend on how a draw is counted. The check for more than zero draw calls keeps an all-zero
    // record from passing.
    EXPECT_EQ(UInt64(stats.Counter(GfxDeviceStats::kPrimitives)), record.primitives);
    EXPECT_EQ(UInt64(stats.Counter(GfxDeviceStats::kVertices)), record.vertices);
    EXPECT_EQ(SInt32(stats.Counter(GfxDeviceStats::kDrawCalls)), record.drawCalls);
    EXPECT_GT(record.drawCalls, 0);
    EXPECT_EQ(4096u, record.dynamicVertexBytes);
    EXPECT_EQ(3, record.vertexBufferCount);
    EXPECT_EQ(1, record.grabs);
    EXPECT_EQ(5, record.shadowCasters);
    EXPECT_EQ(750, record.screenWidth);
    EXPECT_EQ(1334, record.screenHeight);
    // Subtracting NaN makes the frame time NaN. Converting that to an integer is undefined in C++,
    // so the record needs a defined 0 instead.
    stats.SubtractFrameTime(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(0u, MakeFrameStats(stats).frameTimeNanoseconds);
}
