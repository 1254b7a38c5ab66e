/*
 * Builds small archives and checks what callers see of them through the file system: resolving,
 * reading, seeking, listing, names held by two archives, and refused writes. ArchiveOf turns name
 * and content pairs into archive bytes, MakeReader stores them in a temporary folder and opens a
 * reader, and ReadNode fetches a node back as text. The fixture holds a reference on its readers
 * until TearDown. Tests that use the shared AssetBundleFileSystem must unmount what they mount, or
 * later tests would find it there.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Archive/ArchiveFileSystem.h"
#include "Runtime/Archive/AssetBundleFileSystem.h"
#include "Runtime/Archive/tests/ArchiveTestBuilder.h"
#include "Runtime/Archive/tests/ArchiveTestFiles.h"
#include "Runtime/core/files/FileCopyMove.h"
#include "Runtime/core/memory/tests/MemorySystemTestSupport.h"
#include "tests/support/FailingLabel.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

namespace archive_file_system_tests
{
using archive_test::Builder;

std::string Text(const std::vector<uint8_t>& v)
{
    return std::string(v.begin(), v.end());
}

std::vector<uint8_t> Bytes(const std::string& s)
{
    return std::vector<uint8_t>(s.begin(), s.end());
}

// An archive whose nodes are named files with the given contents.
std::vector<uint8_t> ArchiveOf(const std::vector<std::pair<std::string, std::string>>& files, uint32_t dirFlags = 0)
{
    Builder b;
    std::string stream;
    for (const auto& f : files)
    {
        // The node is recorded before its content is appended, so stream.size() is its start:
        // contents of 20 and 3 bytes give nodes at 0 and 20. Empty content takes dirFlags, which
        // is how a test makes a directory.
        b.Node(f.first, stream.size(), f.second.size(), f.second.empty() ? dirFlags : 4);
        stream += f.second;
    }
    // The contents share one block, so a read that overran its node would return bytes of the next
    // one.
    b.Block(archive_test::kLz4, Bytes(stream));
    return b.Build();
}

std::string ReadNode(ArchiveFileSystem& fs, const char* path)
{
    FileEntry entry;
    strcpy(entry.path, path);
    fs.Resolve(entry);
    FileAccessor file;
    if (!file.Open(entry, kFileOpenRead, 0))
        return "<none>";
    std::string text(static_cast<size_t>(file.GetSize()), '\0');
    UInt64 got = 0;
    file.Read(text.size(), text.data(), got);
    // Cut to what was delivered, so a short read shows as shorter text instead of trailing zeros.
    text.resize(static_cast<size_t>(got));
    return text;
}

// Readers made from archive bytes, released at the end of the test.
class ArchiveFileSystemTest : public ::testing::Test
{
protected:
    ArchiveStorageReader* MakeReader(const std::vector<uint8_t>& bytes, const char* mountName = "")
    {
        // The number of readers so far makes the name unique (r0, r1, ...), so a second reader
        // does not overwrite the first one's bytes.
        const std::string path = folder.path() + "/r" + std::to_string(readers.size());
        archive_test::WriteBytes(path, bytes);
        ArchiveStorageReader* reader = NewWithLabel<ArchiveStorageReader>(kMemFile);
        EXPECT_EQ(0, reader->Initialize(path.c_str(), 0));
        // Gives back the open that Initialize leaves behind, so the file system under test has to
        // open the archive itself.
        reader->CloseFile();
        reader->SetMountName(core::string(mountName));
        readers.push_back(reader);
        return reader;
    }
    void TearDown() override
    {
        // Objects local to the test body are gone by now, while the folder, a fixture member,
        // still exists.
        for (ArchiveStorageReader* r : readers)
            ArchiveStorageReader::Release(r);
    }
    TempFolder folder;
    std::vector<ArchiveStorageReader*> readers;
};

TEST_F(ArchiveFileSystemTest, RootedAndBarePathsNameTheSameNode)
{
    const std::string archive = folder.path() + "/data.dazaz3d";
    archive_test::WriteBytes(archive, ArchiveOf({{"level0", "scene bytes"}, {"globalgamemanagers", "managers"}}));
    ArchiveFileSystem fs("/data/");
    ASSERT_TRUE(fs.MountArchive(archive.c_str(), nullptr));
    // A path that is already mounted is refused.
    EXPECT_FALSE(fs.MountArchive(archive.c_str(), nullptr));
    EXPECT_EQ("scene bytes", ReadNode(fs, "/data/level0"));
    EXPECT_EQ("scene bytes", ReadNode(fs, "level0"));
    // The archive's own folder names its nodes too.
    EXPECT_EQ("managers", ReadNode(fs, (folder.path() + "/globalgamemanagers").c_str()));
    EXPECT_EQ("<none>", ReadNode(fs, "/data/level1"));

    FileEntry entry;
    strcpy(entry.path, "/data/level0");
    fs.Resolve(entry);
    EXPECT_TRUE(fs.Exists(entry));
    // The size is the node's own 11 bytes, not the 19 of the whole stream.
    EXPECT_EQ(11u, fs.GetSize(entry));
    FileAccessor writer;
    EXPECT_FALSE(writer.Open(entry, kFileOpenWrite, 0));
    EXPECT_FALSE(fs.Delete(entry, false));
}

// An archive whose reader, or a node whose open file, cannot be had is not
// mounted or opened; what was mounted stays readable and the next try works.
TEST_F(ArchiveFileSystemTest, ReaderOrFileThatCannotBeHadIsRefused)
{
    EnsureMemorySystemStarted();
    const std::string first = folder.path() + "/first.dazaz3d";
    const std::string second = folder.path() + "/second.dazaz3d";
    // Both archives are written before the label starts to fail, so only mounting and opening meet
    // the failure.
    archive_test::WriteBytes(first, ArchiveOf({{"level0", "scene bytes"}}));
    archive_test::WriteBytes(second, ArchiveOf({{"level1", "more bytes"}}));
    ArchiveFileSystem fs("/data/");
    ASSERT_TRUE(fs.MountArchive(first.c_str(), nullptr));
    {
        LogCapture log;
        ScopedFailingLabel failing(kMemFile);
        EXPECT_FALSE(fs.MountArchive(second.c_str(), nullptr));
        // Opening a node of an archive that is already mounted needs memory too, so it fails here
        // although its storage is still in place.
        EXPECT_EQ("<none>", ReadNode(fs, "/data/level0"));
    }
    EXPECT_EQ("scene bytes", ReadNode(fs, "/data/level0"));
    EXPECT_EQ("<none>", ReadNode(fs, "/data/level1"));
    // This succeeds only if the failed attempt left no record of the path, since mounting a
    // mounted archive returns false.
    ASSERT_TRUE(fs.MountArchive(second.c_str(), nullptr));
    EXPECT_EQ("more bytes", ReadNode(fs, "/data/level1"));
}

// Node "a" fills bytes 0 to 19 of the stream and "b" follows at 20, so a missing bounds check
// would show up as an 'X'.
TEST_F(ArchiveFileSystemTest, SeekAndReadStayInsideTheNode)
{
    ArchiveFileSystem fs("/data");
    fs.AddStorage(MakeReader(ArchiveOf({{"a", "0123456789abcdefghij"}, {"b", "XYZ"}})));
    FileEntry entry;
    strcpy(entry.path, "a");
    fs.Resolve(entry);
    FileAccessor file;
    ASSERT_TRUE(file.Open(entry, kFileOpenRead, 0));
    ASSERT_TRUE(file.Seek(10, kFileOriginBegin));
    ASSERT_TRUE(file.Seek(5, kFileOriginCurrent));
    EXPECT_EQ(15u, file.GetPosition());
    // The node's size is not a valid seek target: with 20 bytes, 19 is the last position accepted.
    // From there a read of 8 gives the one byte left and still succeeds.
    EXPECT_FALSE(file.Seek(20, kFileOriginBegin));
    EXPECT_TRUE(file.Seek(19, kFileOriginBegin));
    char buf[8] = {};
    UInt64 got = 0;
    EXPECT_TRUE(file.Read(8, buf, got));
    EXPECT_EQ(1u, got);
    EXPECT_EQ('j', buf[0]);
    // Unlike a read that starts inside and runs out, one that starts beyond the node fails and
    // reports 0 bytes.
    EXPECT_FALSE(file.ReadAt(21, 1, buf, got));
    EXPECT_EQ(0u, got);
    EXPECT_TRUE(file.ReadAt(2, 3, buf, got));
    EXPECT_EQ("234", std::string(buf, 3));
}

// The storage added last wins a key that several hold. The test changes the order by removing and
// adding, and reads the shared key after the changes that matter.
TEST_F(ArchiveFileSystemTest, LaterArchiveServesASharedKeyAndRemovalGivesItBack)
{
    ArchiveFileSystem fs("archive:/");
    ArchiveStorageReader* first = MakeReader(ArchiveOf({{"shared", "first"}, {"only1", "one"}}));
    ArchiveStorageReader* second = MakeReader(ArchiveOf({{"shared", "second"}}));
    fs.AddStorage(first);
    fs.AddStorage(second);
    EXPECT_EQ("second", ReadNode(fs, "archive:/shared"));

    // Removing the earlier archive leaves the later one serving the key.
    fs.RemoveStorage(first);
    EXPECT_EQ("second", ReadNode(fs, "archive:/shared"));
    EXPECT_EQ("<none>", ReadNode(fs, "archive:/only1"));
    // Adding counts from now, not from the first time: the order becomes second, first, and first
    // takes the key over.
    fs.AddStorage(first);
    EXPECT_EQ("first", ReadNode(fs, "archive:/shared"));
    // Removing the later one gives the key back to the earlier.
    fs.RemoveStorage(first);
    // The order is again second, first. With second taken out, first is the one storage left and
    // serves the key.
    fs.AddStorage(first);
    fs.RemoveStorage(second);
    EXPECT_EQ("first", ReadNode(fs, "archive:/shared"));
    fs.RemoveStorage(first);
    EXPECT_FALSE(fs.HasStorages());
    EXPECT_EQ("<none>", ReadNode(fs, "archive:/shared"));
}

// Removing a storage ends lookups through the file system but not files already open. The
// fixture's own reference also keeps the reader alive here until TearDown.
TEST_F(ArchiveFileSystemTest, OpenFileKeepsReadingAfterItsStorageIsRemoved)
{
    ArchiveFileSystem fs("archive:/");
    ArchiveStorageReader* reader = MakeReader(ArchiveOf({{"n", "payload"}}));
    fs.AddStorage(reader);
    FileEntry entry;
    strcpy(entry.path, "archive:/n");
    fs.Resolve(entry);
    FileAccessor file;
    ASSERT_TRUE(file.Open(entry, kFileOpenRead, 0));
    fs.RemoveStorage(reader);
    char buf[7];
    UInt64 got = 0;
    EXPECT_TRUE(file.Read(7, buf, got));
    // The buffer has no terminator, so the length must come from got.
    EXPECT_EQ("payload", std::string(buf, got));
}

// "dir-2" and "dirx/c" start with the same letters as "dir" but lie outside it, so matching by
// text prefix alone would list them. "dirx" has no node of its own and is therefore absent from
// the root listing.
TEST_F(ArchiveFileSystemTest, EnumerationStaysInsideTheDirectory)
{
    ArchiveFileSystem fs("/root");
    fs.AddStorage(MakeReader(ArchiveOf({{"dir", ""},
                                        {"dir/a", "1"},
                                        {"dir/sub", ""},
                                        {"dir/sub/b", "2"},
                                        {"dir-2", "3"},
                                        {"dirx/c", "4"},
                                        {"top", "5"}},
                                       kArchiveNodeDirectory)));
    struct Case
    {
        const char* path;
        bool recursive;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        // A storage added without a folder has an empty prefix, which makes
        // every path absolute: listed paths start with the prefix and '/'.
        {"dir", false, {"/dir/a", "/dir/sub"}},
        {"dir/", true, {"/dir/a", "/dir/sub", "/dir/sub/b"}},
        {"", false, {"/dir", "/dir-2", "/top"}},
        {"/root/dir", false, {"/dir/a", "/dir/sub"}},
    };
    for (const Case& c : cases)
    {
        FileEntry entry;
        strcpy(entry.path, c.path);
        fs.Resolve(entry);
        dynamic_array<DirectoryEntry> list(kMemTempAlloc);
        ASSERT_TRUE(fs.Enumerate(entry, list, c.recursive, nullptr, 0)) << c.path;
        std::vector<std::string> got;
        for (const DirectoryEntry& e : list)
            got.push_back(e.path);
        // Compares order as well as content, so the listing has to come in the order of the
        // expected paths.
        EXPECT_EQ(c.expected, got) << c.path << " " << c.recursive;
    }
    FileEntry missing;
    strcpy(missing.path, "nothing");
    dynamic_array<DirectoryEntry> list(kMemTempAlloc);
    EXPECT_FALSE(fs.Enumerate(missing, list, false, nullptr, 0));
    FileEntry dir;
    strcpy(dir.path, "/root/dir/sub");
    EXPECT_TRUE(fs.IsDirectory(dir));
    core::string parent;
    EXPECT_TRUE(fs.GetParentDirectory(dir, parent));
    // The parent keeps the root the path was given with, unlike the listed paths above.
    EXPECT_EQ(std::string("/root/dir"), parent.c_str());
}

// The first bundle mounts the redirect handler and the last one to go unmounts it. Mount names
// such as "bundle-a/" stand between "archive:/" and the node name, which keeps the bundles' nodes
// apart.
TEST_F(ArchiveFileSystemTest, RedirectHandlerIsMountedWhileBundleArchivesArePresent)
{
    AssetBundleFileSystem& redirect = GetAssetBundleFileSystem();
    ArchiveStorageReader* a = MakeReader(ArchiveOf({{"CAB-a", "bundle a"}}), "bundle-a/");
    ArchiveStorageReader* b = MakeReader(ArchiveOf({{"CAB-b", "bundle b"}}), "bundle-b/");

    ASSERT_TRUE(redirect.MountArchive(a));
    EXPECT_TRUE(redirect.IsMounted());
    ArchiveFileSystem* archive = redirect.GetArchiveFileSystem();
    EXPECT_STREQ("ArchiveRedirect", GetFileSystem().GetHandlerForPath("archive:/bundle-a/CAB-a").GetName());
    EXPECT_EQ(std::string("archive:/x"), GetFileSystem().ToAbsolutePath("archive:/x").c_str());
    ASSERT_TRUE(redirect.MountArchive(b));

    FileEntry entry("archive:/bundle-b/CAB-b");
    // The entry ends up with the archive file system itself, not with the redirect handler that
    // claimed the path.
    EXPECT_EQ(archive, entry.handler);
    EXPECT_TRUE(entry.Exists());
    EXPECT_EQ(8u, entry.GetSize());

    redirect.UnmountArchive(a);
    EXPECT_TRUE(redirect.IsMounted());
    redirect.UnmountArchive(b);
    EXPECT_FALSE(redirect.IsMounted());
    EXPECT_STRNE("ArchiveRedirect", GetFileSystem().GetHandlerForPath("archive:/bundle-a/CAB-a").GetName());

    ASSERT_TRUE(redirect.MountArchive(a));
    EXPECT_TRUE(redirect.IsMounted());
    // The archive file system outlives the unmounting, so a pointer to it is the same after the
    // next mount.
    EXPECT_EQ(archive, redirect.GetArchiveFileSystem());
    redirect.UnmountArchive(a);
}
// A loaded bundle's files, reached through the root as the engine reaches
// them: readable and listable, never written, created, locked or changed.
TEST_F(ArchiveFileSystemTest, BundleFilesThroughTheRootAreReadOnly)
{
    AssetBundleFileSystem& redirect = GetAssetBundleFileSystem();
    ArchiveStorageReader* a = MakeReader(
        ArchiveOf({{"dir", ""}, {"dir/CAB-a", "bundle a"}, {"dir/CAB-a.resS", "pixels"}}, kArchiveNodeDirectory),
        "bundle-a/");
    ASSERT_TRUE(redirect.MountArchive(a));

    FileEntry dir("archive:/bundle-a/dir");
    EXPECT_TRUE(dir.IsDirectory());
    dynamic_array<core::string> children(kMemTempAlloc);
    EXPECT_TRUE(dir.Enumerate(children));
    // The two files inside count, the directory itself does not.
    EXPECT_EQ(2u, children.size());
    dynamic_array<DirectoryEntry> listed(kMemTempAlloc);
    EXPECT_TRUE(GetFileSystem().Enumerate("archive:/bundle-a/dir", listed, true, 0));
    EXPECT_EQ(2u, listed.size());

    FileEntry file("archive:/bundle-a/dir/CAB-a");
    FileEntry created("archive:/bundle-a/dir/new");
    EXPECT_FALSE(created.CreateFile());
    EXPECT_FALSE(created.CreateDirectory());
    EXPECT_FALSE(created.Exists());
    EXPECT_FALSE(file.SetAttributes(1, 1));
    EXPECT_FALSE(file.IsLocked());
    EXPECT_FALSE(file.Delete(false));
    EXPECT_FALSE(file.Lock(kFileLockShared));

    FileAccessor open;
    ASSERT_TRUE(open.Open(file, kFileOpenRead, 0));
    // Starts at 1 so that the 0 below proves the failed write sets the count. It is set to 1 again
    // before WriteAt for the same reason.
    UInt64 written = 1;
    EXPECT_FALSE(open.Write(3, "xyz", written));
    EXPECT_EQ(0u, written);
    written = 1;
    EXPECT_FALSE(open.WriteAt(0, 3, "xyz", written));
    EXPECT_EQ(0u, written);
    EXPECT_FALSE(open.SetLength(0));
    EXPECT_FALSE(open.Lock(kFileLockExclusive));
    // Still the 8 bytes of "bundle a", after the refused writes and the refused SetLength(0).
    EXPECT_EQ(8u, open.GetSize());
    EXPECT_TRUE(open.Close());

    // Copied out to the disk the bytes come along; copied inside the
    // archive nothing is made.
    const std::string copy = folder.path() + "/CAB-a.copy";
    EXPECT_TRUE(CopyFileOrDirectory(file, FileEntry(copy.c_str()), 0));
    EXPECT_EQ("bundle a", Text(archive_test::ReadBytes(copy)));
    EXPECT_FALSE(CopyFileOrDirectory(file, created, 0));
    EXPECT_FALSE(created.Exists());
    EXPECT_EQ("bundle a", ReadNode(*redirect.GetArchiveFileSystem(), "archive:/bundle-a/dir/CAB-a"));
    redirect.UnmountArchive(a);
}

// Out of memory for the archive system, a bundle is not added and the
// redirect handler does not stay mounted without it.
TEST_F(ArchiveFileSystemTest, RedirectHandlerWithoutItsArchiveSystemIsNotLeftMounted)
{
    EnsureMemorySystemStarted();
    // A redirect of its own, because the shared one may already hold an archive system from an
    // earlier test, and then nothing would have to be allocated.
    AssetBundleFileSystem redirect;
    // Made before the label fails, since the reader is allocated under kMemFile as well.
    ArchiveStorageReader* a = MakeReader(ArchiveOf({{"CAB-a", "bundle a"}}), "bundle-a/");
    {
        LogCapture quiet;
        ScopedFailingLabel failing(kMemFile);
        EXPECT_FALSE(redirect.MountArchive(a));
    }
    EXPECT_FALSE(redirect.IsMounted());
    // The failed mount has to undo both steps: no archive system is kept and the handler no longer
    // claims "archive:/" paths.
    EXPECT_EQ(nullptr, redirect.GetArchiveFileSystem());
    EXPECT_STRNE("ArchiveRedirect", GetFileSystem().GetHandlerForPath("archive:/bundle-a/CAB-a").GetName());
    // With memory again the bundle mounts.
    ASSERT_TRUE(redirect.MountArchive(a));
    EXPECT_TRUE(redirect.IsMounted());
    redirect.UnmountArchive(a);
    EXPECT_FALSE(redirect.IsMounted());
}
} // namespace archive_file_system_tests
