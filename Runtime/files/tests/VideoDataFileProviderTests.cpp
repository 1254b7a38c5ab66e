// The file source of a clip's bytes: what a new provider holds and what its
// end gives back.
#include <gtest/gtest.h>

#include <dirent.h>

#include <cstdio>
#include <memory>
#include <string>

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
