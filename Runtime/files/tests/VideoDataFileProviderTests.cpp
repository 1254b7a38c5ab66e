// The file source of a clip's bytes: what a new provider holds and what its
// end gives back.
#include <gtest/gtest.h>

#include <dirent.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/core/files/EngineFile.h"
#include "Runtime/core/memory/MemorySystem.h"
#include "Runtime/files/VideoDataFileProvider.h"
#include "tests/support/TempFolder.h"

namespace
{
// The process's open descriptors.
int OpenDescriptors()
{
    int count = 0;
    if (DIR* folder = opendir("/proc/self/fd"))
    {
        while (readdir(folder) != nullptr)
            ++count;
        closedir(folder);
    }
    return count;
}

// Holds an open range of a file the way opening a clip leaves it.
class OpenedProvider : public VideoDataFileProvider
{
public:
    OpenedProvider(const std::string& path, UInt64 offset, UInt64 size)
    {
        m_File = NewWithLabel<EngineFile>(kMemVideo);
        opened = m_File->Open(core::string(path.c_str()), 0, 0);
        m_Path.assign(path.c_str(), path.size());
        m_Offset = offset;
        m_Size = size;
    }
    bool opened = false;
};

TEST(VideoDataFileProvider, StartsWithoutAFileOrRange)
{
    VideoDataFileProvider provider;
    EXPECT_FALSE(provider.HasFile());
    EXPECT_TRUE(provider.GetPath().empty());
    EXPECT_EQ(kMemVideo, provider.GetPath().get_memory_label());
    EXPECT_EQ(0u, provider.GetSize());
    EXPECT_EQ(0u, provider.GetOffset());
}

TEST(VideoDataFileProvider, ItsEndClosesTheOpenFile)
{
    TempFolder folder("videodata");
    const std::string path = folder.path() + "/packed.bin";
    FILE* out = std::fopen(path.c_str(), "wb");
    ASSERT_NE(nullptr, out);
    std::fputs("headerclip bytes", out);
    std::fclose(out);

    const int before = OpenDescriptors();
    auto provider = std::make_unique<OpenedProvider>(path, 6, 10);
    ASSERT_TRUE(provider->opened);
    EXPECT_TRUE(provider->HasFile());
    EXPECT_EQ(kMemVideo, provider->GetPath().get_memory_label());
    EXPECT_EQ(before + 1, OpenDescriptors());
    // Destroyed through its base, as the playback holds it.
    std::unique_ptr<VideoDataProvider> base(provider.release());
    base.reset();
    EXPECT_EQ(before, OpenDescriptors());
}
} // namespace

namespace
{
// A 10,000-byte file whose byte i is i % 251, so any read shows where it
// came from.
class VideoDataFileRange : public ::testing::Test
{
protected:
    void SetUp() override
    {
        path = folder.path() + "/packed.bin";
        FILE* out = std::fopen(path.c_str(), "wb");
        ASSERT_NE(nullptr, out);
        for (int i = 0; i < kFileSize; ++i)
            std::fputc(i % 251, out);
        std::fclose(out);
    }

    static constexpr int kFileSize = 10000;
    TempFolder folder{"videorange"};
    std::string path;
};

TEST_F(VideoDataFileRange, InitOpensTheRangeWithItsSize)
{
    struct Case
    {
        UInt64 offset, size, expectedSize;
    };
    const Case cases[] = {
        {1000, 0, 9000},  // 0 means up to the end of the file
        {1000, 500, 500}, // a range inside the file
        {0, 0, 10000},    // the whole file
        {20000, 0, 0},    // an offset past the end leaves nothing
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.offset);
        VideoDataFileProvider provider;
        ASSERT_TRUE(provider.Init(core::string(path.c_str()), c.offset, c.size));
        EXPECT_EQ(c.expectedSize, provider.GetSize());
        EXPECT_EQ(c.offset, provider.GetOffset());
        EXPECT_EQ(0u, provider.GetPosition());
        EXPECT_STREQ(path.c_str(), provider.GetPath().c_str());
        EXPECT_EQ(kMemVideo, provider.GetPath().get_memory_label());
    }
}

TEST_F(VideoDataFileRange, InitOfAMissingFileFailsAndDropsTheOldOne)
{
    VideoDataFileProvider provider;
    ASSERT_TRUE(provider.Init(core::string(path.c_str()), 0, 0));
    EXPECT_FALSE(provider.Init(core::string((folder.path() + "/missing.bin").c_str()), 0, 0));
    EXPECT_FALSE(provider.HasFile());
    EXPECT_EQ(0u, provider.GetSize());
    unsigned char byte = 0;
    EXPECT_EQ(0u, provider.ReadAt(0, 1, &byte));
    EXPECT_EQ(0u, provider.Read(1, &byte));
    EXPECT_FALSE(provider.Seek(0));
    EXPECT_EQ(0u, provider.GetPosition());
}

// Reads never leave the range, also from a position at or past its end.
TEST_F(VideoDataFileRange, ReadAtStaysInsideTheRange)
{
    struct Case
    {
        UInt64 position, count, expected;
    };
    const Case cases[] = {
        {0, 100, 100}, {450, 100, 50}, {500, 100, 0}, {600, 100, 0}, {5000, 4000, 0},
    };
    VideoDataFileProvider provider;
    ASSERT_TRUE(provider.Init(core::string(path.c_str()), 1000, 500));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.position);
        std::vector<unsigned char> buffer(c.count, 0xEE);
        ASSERT_EQ(c.expected, provider.ReadAt(c.position, c.count, buffer.data()));
        for (UInt64 i = 0; i < c.expected; ++i)
            ASSERT_EQ((1000 + c.position + i) % 251, buffer[i]);
        for (UInt64 i = c.expected; i < c.count; ++i)
            ASSERT_EQ(0xEE, buffer[i]);
    }
}

TEST_F(VideoDataFileRange, SequentialReadsFollowSeek)
{
    VideoDataFileProvider provider;
    ASSERT_TRUE(provider.Init(core::string(path.c_str()), 1000, 500));
    unsigned char buffer[100];
    ASSERT_TRUE(provider.Seek(420));
    EXPECT_EQ(420u, provider.GetPosition());
    EXPECT_EQ(80u, provider.Read(sizeof(buffer), buffer));
    EXPECT_EQ((1000 + 420) % 251, buffer[0]);
    EXPECT_EQ(500u, provider.GetPosition());
    EXPECT_EQ(0u, provider.Read(sizeof(buffer), buffer));
    // A position moved past the end reads nothing.
    ASSERT_TRUE(provider.Seek(700));
    EXPECT_EQ(0u, provider.Read(sizeof(buffer), buffer));
}
} // namespace
