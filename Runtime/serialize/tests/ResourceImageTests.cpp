/*
 * Writes files into a temporary folder, loads them through ResourceImage and checks the bytes, the
 * ranges handed out and the errors logged. Each test gets its own folder from the fixture, and
 * Write turns a byte vector into a file whose path goes straight to the image. A LogCapture made
 * before a call counts what that call logs, so silence and single reports are tested along with
 * the data.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Runtime/serialize/ResourceImage.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

namespace
{
const char* const kIncomplete = "Resource image couldn't be loaded completely";

class ResourceImageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(tempFolder.path().empty());
        root = tempFolder.path();
    }
    core::string Write(const std::string& name, const std::vector<UInt8>& bytes) const
    {
        const std::string path = root + "/" + name;
        FILE* file = fopen(path.c_str(), "wb");
        EXPECT_NE(nullptr, file);
        if (file != nullptr)
        {
            // An empty vector may have a null data(), so nothing is written for it; fopen with
            // "wb" has already created the empty file.
            if (!bytes.empty())
                fwrite(bytes.data(), 1, bytes.size(), file);
            fclose(file);
        }
        return core::string(path.c_str());
    }

    TempFolder tempFolder{"resimage"};
    std::string root;
};
} // namespace

TEST_F(ResourceImageTest, LoadsTheWholeFile)
{
    // Larger than any stream block, with every byte value.
    std::vector<UInt8> bytes(70000);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<UInt8>((i * 131) >> 3);
    const core::string path = Write("sharedassets0.assets.resS", bytes);

    LogCapture log;
    ResourceImage image(path);
    EXPECT_TRUE(log.messages.empty());
    ASSERT_TRUE(image.IsValid());
    ASSERT_EQ(bytes.size(), image.GetSize());
    EXPECT_EQ(bytes, std::vector<UInt8>(image.GetData(), image.GetData() + image.GetSize()));

    // 69990 + 10 is exactly 70000, so this range ends on the last byte and must still be granted.
    const UInt8* range = image.GetRange(69990, 10);
    ASSERT_NE(nullptr, range);
    EXPECT_EQ(0, memcmp(range, bytes.data() + 69990, 10));
    EXPECT_NE(nullptr, image.GetRange(0, bytes.size()));
    EXPECT_TRUE(log.messages.empty());
}

TEST_F(ResourceImageTest, RangesOutsideTheImageAreRefused)
{
    ResourceImage image(Write("level1.res", std::vector<UInt8>(100, 7)));
    ASSERT_TRUE(image.IsValid());
    struct Case
    {
        UInt64 offset;
        UInt64 size;
    };
    // The image holds 100 bytes. 90 + 11 ends one byte past it, and 101 starts past it even though
    // no bytes are asked. Added in 64 bits, 1 + ~0 gives 0 and ~0 + 2 gives 1, so a check on the
    // sum alone would let both through.
    const Case cases[] = {
        {90, 11},        {101, 0},
        {0, 101},        {1, ~UInt64(0)},     // wraps around when added
        {~UInt64(0), 2}, {0x100000000ULL, 1}, // a 32-bit cut would land inside
    };
    for (const Case& c : cases)
    {
        LogCapture log;
        EXPECT_EQ(nullptr, image.GetRange(c.offset, c.size)) << c.offset << " " << c.size;
        EXPECT_EQ(1, log.CountMessages("outside the image", kLogTypeError));
    }
}

TEST_F(ResourceImageTest, EmptyFileIsAnEmptyValidImage)
{
    LogCapture log;
    ResourceImage image(Write("empty.resG", {}));
    EXPECT_TRUE(log.messages.empty());
    EXPECT_TRUE(image.IsValid());
    EXPECT_EQ(0u, image.GetSize());
    EXPECT_EQ(nullptr, image.GetData());
    // Null without a message: an empty image has no bytes to point at, yet it is no failure.
    // IsValid tells the two apart.
    EXPECT_EQ(nullptr, image.GetRange(0, 0));
    EXPECT_TRUE(log.messages.empty());
}

TEST_F(ResourceImageTest, FailedReadsFailTheImageAndItsRequests)
{
    // A file that is missing, and a path that opens but cannot be read.
    const core::string missing((root + "/missing.resS").c_str());
    const core::string folder((root + "/folder.res").c_str());
    ASSERT_EQ(0, mkdir(folder.c_str(), 0755));
    for (const core::string& path : {missing, folder})
    {
        SCOPED_TRACE(path.c_str());
        LogCapture log;
        ResourceImage image(path);
        EXPECT_EQ(1, log.CountMessages(kIncomplete, kLogTypeError));
        EXPECT_FALSE(image.IsValid());
        EXPECT_EQ(nullptr, image.GetData());
        EXPECT_EQ(0u, image.GetSize());
        // The same request is silent on a valid empty image; here it logs an error of its own,
        // apart from the one logged while loading.
        EXPECT_EQ(nullptr, image.GetRange(0, 0));
        EXPECT_EQ(1, log.CountMessages("failed to load", kLogTypeError));
    }
}
