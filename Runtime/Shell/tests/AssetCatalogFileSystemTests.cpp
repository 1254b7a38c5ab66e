/*
 * Checks a read-only file system handler that serves a bundle's asset catalog under the "res:"
 * prefix. The fixture writes real files into the catalog folder and mounts the handler, so the
 * FileEntry, FileAccessor and engine calls in the tests reach it by path. Names are resolved
 * first, then reads and seeks on an open file, then the calls that would change something. The
 * tests of refused calls end by asking the disk itself whether the catalog is as it was.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Runtime/Shell/AssetCatalogFileSystemHandler.h"
#include "Runtime/Shell/tests/ShellTestFolder.h"
#include "Runtime/core/files/FileSystem.h"
#include "Runtime/core/files/FileUtilities.h"
#include "platform/ios/NSDataAsset.h"

namespace AssetCatalogFileSystemTestsDetail
{
// A bundle whose catalog holds "Levels/First" (120 bytes 0..119), "Blank"
// (no data), mounted under "res:" for the test.
class AssetCatalogFileSystemTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const std::string catalog = NSDataAsset::catalogPath();
        std::filesystem::create_directories(catalog + "/Levels");
        std::ofstream first(catalog + "/Levels/First", std::ios::binary);
        for (int i = 0; i < 120; ++i)
            first.put(static_cast<char>(i));
        // Closing writes the buffered bytes out, so the file has its full 120 bytes before the
        // handler is mounted.
        first.close();
        std::ofstream(catalog + "/Blank").close();
        // A real file outside the catalog, so that the ".." paths of the first test are refused
        // for leaving the folder and not merely because nothing is there.
        std::ofstream(m_Folder.path() + "/secret", std::ios::binary) << "outside";
        ASSERT_TRUE(GetFileSystem().Mount(&m_Handler));
    }
    // Mount was given the address of a fixture member, so it has to be taken out again before the
    // fixture is destroyed.
    void TearDown() override { GetFileSystem().Unmount(&m_Handler); }

    // Declared before the handler, so it is built first and destroyed last.
    ShellTestFolder m_Folder;
    AssetCatalogFileSystemHandler m_Handler{"res:"};
};

TEST_F(AssetCatalogFileSystemTest, PathsNameTheAssetAfterThePrefixAndItsSlashes)
{
    // None, one or three slashes after the prefix are dropped alike; the slash inside the name
    // stays.
    EXPECT_STREQ("Levels/First", m_Handler.GetRelativeName("res:/Levels/First").c_str());
    EXPECT_STREQ("Levels/First", m_Handler.GetRelativeName("res:Levels/First").c_str());
    EXPECT_STREQ("Levels/First", m_Handler.GetRelativeName("res:///Levels/First").c_str());
    for (const char* path : {"res:/Levels/First", "res:Levels/First", "res:///Levels/First"})
    {
        FileEntry entry(path);
        EXPECT_EQ(&m_Handler, entry.handler) << path;
        EXPECT_TRUE(entry.Exists()) << path;
        EXPECT_FALSE(entry.IsDirectory()) << path;
        EXPECT_EQ(120u, entry.GetSize()) << path;
    }
    // Missing, empty, and names that would leave the catalog folder.
    for (const char* path : {"res:/Nothing", "res:/Blank", "res:/../secret", "res:/Levels/../../secret", "res:/"})
    {
        // "Blank" has a file on disk, but an asset without data counts as missing. "res:/" leaves
        // an empty name. The path through Levels climbs out only after entering a real folder, so
        // looking for ".." at the start alone would not catch it.
        FileEntry entry(path);
        EXPECT_FALSE(entry.Exists()) << path;
        EXPECT_EQ(0u, entry.GetSize()) << path;
        FileAccessor file;
        EXPECT_FALSE(file.Open(path, kFileOpenRead, 0)) << path;
    }
    EXPECT_FALSE(m_Handler.Handles("Data/level0"));
    EXPECT_TRUE(m_Handler.IsAbsolutePath("res:/x"));
    EXPECT_STREQ("AssetCatalog", m_Handler.GetName());
}

TEST_F(AssetCatalogFileSystemTest, ReadsStopAtTheEndAndSeeksStayInside)
{
    FileAccessor file;
    ASSERT_TRUE(file.Open("res:/Levels/First", kFileOpenRead, 0));
    EXPECT_EQ(120u, file.GetSize());

    std::vector<unsigned char> buffer(200, 0xFF);
    UInt64 got = 0;
    // Only 120 - 90 = 30 bytes are left, so the read succeeds with a short count and fills
    // buffer[0..29] with the values 90 to 119.
    ASSERT_TRUE(file.ReadAt(90, 100, buffer.data(), got));
    EXPECT_EQ(30u, got);
    EXPECT_EQ(90, buffer[0]);
    EXPECT_EQ(119, buffer[29]);
    // ReadAt moves the position too: it now stands after the last byte read.
    EXPECT_EQ(120u, file.GetPosition());
    // A read at the end succeeds with a count of 0, so callers must look at the count to notice
    // the end.
    ASSERT_TRUE(file.Read(100, buffer.data(), got));
    EXPECT_EQ(0u, got);

    struct SeekCase
    {
        SInt64 offset;
        int origin;
        bool succeeds;
        UInt64 position; // afterwards
    };
    // The rows run in order on one open file, each starting where the last one left it. An offset
    // from the end counts backwards: 20 gives 120 - 20 = 100, while -1 would give 121 and is
    // refused. A refused seek keeps the position. The end itself, 120, is allowed. An origin of 7
    // succeeds and goes to 0, whatever the offset.
    const SeekCase seeks[] = {
        {20, kFileOriginEnd, true, 100},     {121, kFileOriginBegin, false, 100},
        {-30, kFileOriginCurrent, true, 70}, {-71, kFileOriginCurrent, false, 70},
        {-1, kFileOriginEnd, false, 70},     {121, kFileOriginEnd, false, 70},
        {120, kFileOriginBegin, true, 120},  {5, 7, true, 0},
    };
    for (const SeekCase& c : seeks)
    {
        EXPECT_EQ(c.succeeds, file.Seek(c.offset, c.origin)) << c.offset << " from " << c.origin;
        EXPECT_EQ(c.position, file.GetPosition()) << c.offset << " from " << c.origin;
    }
    ASSERT_TRUE(file.Seek(10, kFileOriginBegin));
    ASSERT_TRUE(file.Read(4, buffer.data(), got));
    EXPECT_EQ(4u, got);
    EXPECT_EQ(10, buffer[0]);
    EXPECT_EQ(14u, file.GetPosition());

    UInt64 written = 0;
    EXPECT_FALSE(file.Write(1, buffer.data(), written));
    EXPECT_FALSE(file.SetLength(1));
    EXPECT_TRUE(file.Close());
}

TEST_F(AssetCatalogFileSystemTest, WritingAndChangingTheCatalogAreRefused)
{
    FileAccessor writer;
    // An existing name and a new one are both tried, so neither overwriting nor creating gets
    // through Open.
    EXPECT_FALSE(writer.Open("res:/Levels/First", kFileOpenWrite, 0));
    EXPECT_FALSE(writer.Open("res:/New", kFileOpenReadWrite, 0));
    FileEntry entry("res:/Levels/First");
    EXPECT_FALSE(entry.Delete(false));
    EXPECT_FALSE(FileEntry("res:/Folder").CreateDirectory());
    dynamic_array<core::string> paths(kMemTempAlloc);
    // Levels does hold a file, yet listing a catalog folder fails and leaves the list empty.
    EXPECT_FALSE(FileEntry("res:/Levels").Enumerate(paths));
    EXPECT_TRUE(paths.empty());
    // The catalog is untouched.
    EXPECT_EQ(120u, std::filesystem::file_size(NSDataAsset::catalogPath() + "/Levels/First"));
}
// The engine's own file calls on catalog paths: the catalog is read-only, so
// each answers no (a lock, which guards nothing here, answers yes) and the
// catalog stays as it was.
TEST_F(AssetCatalogFileSystemTest, EngineFileCallsOnCatalogPathsChangeNothing)
{
    EXPECT_FALSE(CreateEmptyFile(core::string("res:/New")));
    EXPECT_FALSE(SetFileFlags(core::string("res:/Levels/First"), 1, 1));
    EXPECT_FALSE(IsPathInUse(core::string("res:/Levels/First")));
    const char bytes[] = "abc";
    EXPECT_FALSE(WriteFileBytes(bytes, 3, core::string("res:/Levels/First")));

    FileEntry entry("res:/Levels/First");
    EXPECT_TRUE(entry.Lock(kFileLockExclusive));
    EXPECT_TRUE(entry.Lock(kFileUnlock));

    FileAccessor reader;
    ASSERT_TRUE(reader.Open("res:/Levels/First", kFileOpenRead, 0));
    UInt64 written = 0;
    EXPECT_FALSE(reader.WriteAt(0, 3, bytes, written));
    EXPECT_TRUE(reader.Close());

    dynamic_array<DirectoryEntry> listed(kMemTempAlloc);
    EXPECT_FALSE(GetFileSystem().Enumerate("res:/Levels", listed, true, 0));
    EXPECT_TRUE(listed.empty());

    // Asked of the disk and not through "res:", so a change that the handler did not show would
    // still be noticed.
    EXPECT_EQ(120u, std::filesystem::file_size(NSDataAsset::catalogPath() + "/Levels/First"));
    EXPECT_FALSE(std::filesystem::exists(NSDataAsset::catalogPath() + "/New"));
}
} // namespace AssetCatalogFileSystemTestsDetail
