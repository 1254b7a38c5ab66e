#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "Runtime/core/files/FileCopyMove.h"
#include "Runtime/core/files/FileSystem.h"
#include "Runtime/core/files/HandlerChain.h"
#include "Runtime/core/files/LocalFileSystemiPhone.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

namespace
{
class FileEntryOnDisk : public ::testing::Test
{
protected:
    std::string P(const std::string& relative) const { return root + "/" + relative; }
    static void Write(const std::string& path, const std::string& bytes) { WriteTestFile(path, bytes); }
    // An entry of a path as the chain resolves it.
    static std::unique_ptr<FileEntry> ResolvedBy(FileSystemHandler& chain, const std::string& path)
    {
        auto entry = std::make_unique<FileEntry>();
        strcpy(entry->path, path.c_str());
        chain.Resolve(*entry);
        return entry;
    }
    TempFolder folder{"fileentry"};
    std::string root = folder.path();
};

// The local disk for paths under a prefix, counting how entries come and go.
class CountingHandler : public LocalFileSystemPosix
{
public:
    explicit CountingHandler(std::string prefix) : m_Prefix(std::move(prefix)) {}
    bool Handles(const char* path) override
    {
        lastAsked = path;
        return strncmp(path, m_Prefix.c_str(), m_Prefix.size()) == 0;
    }
    void Resolve(FileEntry& entry) override
    {
        ++resolved;
        LocalFileSystemPosix::Resolve(entry);
    }
    void ReleaseEntry(FileEntry&) override { ++released; }
    bool Close(FileEntry& file) override
    {
        ++closed;
        return LocalFileSystemPosix::Close(file);
    }

    int resolved = 0;
    int released = 0;
    int closed = 0;
    std::string lastAsked;

private:
    std::string m_Prefix;
};

// A mounted handler that stays mounted for one scope.
struct MountScope
{
    explicit MountScope(FileSystemHandler* h) : handler(h) { EXPECT_TRUE(GetFileSystem().Mount(handler)); }
    ~MountScope() { EXPECT_TRUE(GetFileSystem().Unmount(handler)); }
    FileSystemHandler* handler;
};
} // namespace

TEST_F(FileEntryOnDisk, EntryCopiesKeepThePathAndHandlersButNotTheOpenFile)
{
    Write(P("a.txt"), "abc");
    CountingHandler counting(root);
    MountScope mount(&counting);
    {
        FileEntry entry(P("a.txt").c_str());
        EXPECT_EQ(&counting, entry.handler);
        EXPECT_EQ(&counting, entry.accessorHandler);
        EXPECT_EQ(1, counting.resolved);
        ASSERT_TRUE(counting.Open(entry, kFileOpenRead, 0));
        ASSERT_NE(nullptr, entry.nativeHandle);
        entry.error = kFileErrorFailure;

        FileEntry copy(entry);
        EXPECT_STREQ(entry.path, copy.path);
        EXPECT_EQ(&counting, copy.handler);
        EXPECT_EQ(nullptr, copy.nativeHandle);
        EXPECT_EQ(kFileErrorNone, copy.error);
        EXPECT_EQ(2, counting.resolved);

        // Assignment releases the old handler's hold before resolving anew.
        FileEntry other(P("b.txt").c_str());
        EXPECT_EQ(3, counting.resolved);
        other = entry;
        EXPECT_EQ(1, counting.released);
        EXPECT_EQ(4, counting.resolved);
        EXPECT_EQ(nullptr, other.nativeHandle);
        EXPECT_STREQ(entry.path, other.path);

        // Self-assignment changes nothing, not even the open file.
        FileEntry& self = entry;
        entry = self;
        EXPECT_NE(nullptr, entry.nativeHandle);
        EXPECT_EQ(1, counting.released);
        EXPECT_TRUE(counting.Close(entry));
    }
    // Each of the three entries let go of the handler.
    EXPECT_EQ(4, counting.released);

    // An entry made from an empty path has no handler, and fails quietly.
    FileEntry empty;
    EXPECT_EQ(nullptr, empty.handler);
    EXPECT_FALSE(empty.Exists());
    EXPECT_EQ(0u, empty.GetSize());
    EXPECT_FALSE(empty.Lock(kFileLockExclusive));
}

TEST(FileEntryPaths, BackslashesAreStoredAsSlashesButHandlersSeeTheGivenPath)
{
    CountingHandler counting("C:");
    MountScope mount(&counting);
    FileEntry entry("C:\\games\\save.dat");
    EXPECT_STREQ("C:/games/save.dat", entry.path);
    EXPECT_EQ("C:\\games\\save.dat", counting.lastAsked);
    EXPECT_EQ(&counting, entry.handler);
}

TEST(FileEntryPaths, OverlongPathsGetNoHandlerInsteadOfNamingAnotherFile)
{
    LogCapture capture;
    const std::string longPath = "/tmp/" + std::string(1100, 'x');
    FileEntry entry(longPath.c_str());
    EXPECT_EQ(nullptr, entry.handler);
    EXPECT_EQ(nullptr, entry.accessorHandler);
    EXPECT_EQ(kFileErrorFailure, entry.error);
    EXPECT_FALSE(entry.CreateFile());
    FileAccessor file;
    EXPECT_FALSE(file.Open(longPath.c_str(), kFileOpenWrite, 0));
    EXPECT_GT(capture.CountMessages("longer than 1039", kLogTypeError), 0);
}

TEST_F(FileEntryOnDisk, AccessorClosesOnlyWhatWasRequested)
{
    CountingHandler counting(root);
    MountScope mount(&counting);
    {
        FileAccessor never;
        EXPECT_FALSE(never.openRequested);
        EXPECT_TRUE(never.Close());
    }
    EXPECT_EQ(0, counting.closed);
    {
        // A failed open still marks the accessor, so its destructor closes.
        FileAccessor failed;
        EXPECT_FALSE(failed.Open(P("missing/file").c_str(), kFileOpenRead, 0));
        EXPECT_TRUE(failed.openRequested);
        EXPECT_EQ(kFileErrorNotFound, failed.GetEntry().error);
    }
    EXPECT_EQ(1, counting.closed);

    Write(P("data.bin"), "0123456789");
    FileEntry entry(P("data.bin").c_str());
    // The size is looked up by path, so a closed entry answers too.
    EXPECT_EQ(10u, entry.GetSize());
    FileAccessor file;
    ASSERT_TRUE(file.Open(entry, kFileOpenRead, 0));
    // The caller's entry stays closed; the accessor holds the open copy.
    EXPECT_EQ(nullptr, entry.nativeHandle);
    EXPECT_EQ(10u, file.GetSize());
    char bytes[4] = {};
    UInt64 got = 0;
    ASSERT_TRUE(file.ReadAt(6, 4, bytes, got));
    EXPECT_EQ(0, memcmp("6789", bytes, 4));
}

TEST_F(FileEntryOnDisk, EntryLockHandsTheOpenFileToTheAccessor)
{
    Write(P("locked"), "x");
    FileEntry entry(P("locked").c_str());
    FileAccessor holder;
    ASSERT_TRUE(entry.Lock(kFileLockExclusive, &holder));
    EXPECT_EQ(nullptr, entry.nativeHandle);
    EXPECT_TRUE(holder.IsOpen());
    EXPECT_FALSE(holder.openRequested);
    EXPECT_TRUE(FileEntry(P("locked").c_str()).IsLocked());

    // A second holder cannot take it and keeps no stream open.
    FileEntry second(P("locked").c_str());
    EXPECT_FALSE(second.Lock(kFileLockExclusive));
    EXPECT_EQ(nullptr, second.nativeHandle);

    ASSERT_TRUE(holder.Lock(kFileUnlock));
    EXPECT_FALSE(holder.IsOpen());
    EXPECT_FALSE(FileEntry(P("locked").c_str()).IsLocked());

    // Without an accessor the entry keeps the stream until it unlocks.
    ASSERT_TRUE(second.Lock(kFileLockShared));
    EXPECT_NE(nullptr, second.nativeHandle);
    EXPECT_TRUE(second.Lock(kFileUnlock));
    EXPECT_EQ(nullptr, second.nativeHandle);
    EXPECT_FALSE(second.Lock(kFileUnlock));
}

// An accessor that already had a file open closes it when it takes over a
// lock's file: no stream is lost with its handle.
TEST_F(FileEntryOnDisk, EntryLockClosesTheFileTheAccessorHadOpen)
{
    auto openDescriptors = []
    {
        dynamic_array<core::string> paths(kMemTempAlloc);
        FileEntry("/proc/self/fd").Enumerate(paths);
        return paths.size();
    };
    Write(P("first"), "1");
    Write(P("second"), "2");
    const size_t before = openDescriptors();
    {
        FileAccessor holder;
        ASSERT_TRUE(holder.Open(FileEntry(P("first").c_str()), kFileOpenRead, 0));
        FileEntry entry(P("second").c_str());
        ASSERT_TRUE(entry.Lock(kFileLockExclusive, &holder));
        EXPECT_STREQ(P("second").c_str(), holder.GetEntry().path);
        ASSERT_TRUE(holder.Lock(kFileUnlock));
        EXPECT_FALSE(holder.IsOpen());
    }
    EXPECT_EQ(before, openDescriptors());
}

TEST_F(FileEntryOnDisk, BackupAttributeSwitchesOnlyWithTheDocumentedBits)
{
    Write(P("save"), "s");
    LocalFileSystemiPhone& device = GetFileSystem().GetLocalFileSystem();
    LocalFileSystemPosix posix;
    const FileEntry present(P("save").c_str());
    const FileEntry missing(P("gone").c_str());
    struct Case
    {
        UInt32 mask;
        UInt32 value;
        // Whether the call reaches the backup switch (which fails for a
        // missing file).
        bool switches;
    };
    const Case cases[] = {
        {3, 3, true},   // exclude
        {10, 10, true}, // bit 8 excludes
        {8, 0, true},   // bit 8 includes again
        {11, 3, true},  // the move with backup
        {1, 0, false},  // clearing bit 1 alone does nothing
        {2, 2, false},  {4, 4, false}, {0, 0, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "mask " << c.mask << " value " << c.value);
        EXPECT_TRUE(device.SetAttributes(present, c.mask, c.value));
        EXPECT_EQ(!c.switches, device.SetAttributes(missing, c.mask, c.value));
        EXPECT_TRUE(posix.SetAttributes(missing, c.mask, c.value));
    }
}

TEST(LocalFolderRules, PosixAndDeviceDifferWhereTheDeviceHasItsOwnFolders)
{
    const core::string savedApplication = GetFileSystem().GetApplicationFolder();
    GetFileSystem().SetApplicationFolder("/opt/game/Game.app");
    LocalFileSystemPosix posix;
    LocalFileSystemiPhone device;
    EXPECT_STREQ("/opt/game", posix.GetApplicationContentsFolder().c_str());
    EXPECT_STREQ("/opt/game/Data", posix.GetDataFolder().c_str());
    EXPECT_STREQ("/opt/game/Game.app", device.GetApplicationContentsFolder().c_str());
    EXPECT_STREQ("/opt/game/Game.app/Data/Managed", device.GetManagedFolder().c_str());

    device.SetPersistentDataFolder("/var/app/Library");
    device.SetTemporaryCacheFolder("/var/app/Library/Caches");
    EXPECT_STREQ("/var/app/Library", device.GetPersistentDataFolder().c_str());
    EXPECT_STREQ("/var/app/Library/Caches", device.GetTemporaryCacheFolder().c_str());
    EXPECT_STREQ(posix.GetUserConfigFolder().c_str(), posix.GetPersistentDataFolder().c_str());
    EXPECT_STREQ("", posix.GetLastErrorDescription().c_str());
    GetFileSystem().SetApplicationFolder(savedApplication.c_str());
}

namespace
{
// Serves a fixed set of files from memory; stands in for the archive
// module's file system.
class FakeArchiveFileSystem : public LocalFileSystemPosix
{
public:
    ~FakeArchiveFileSystem() override
    {
        if (onDestroy)
            onDestroy();
    }
    std::map<std::string, std::string> files;
    // Runs while the archive goes, as a reader closing its archive file does.
    std::function<void()> onDestroy;

    const char* GetName() const override { return "Archive"; }
    bool Open(FileEntry& file, int mode, int) override
    {
        auto it = files.find(file.path);
        if (mode != kFileOpenRead || it == files.end())
        {
            file.error = kFileErrorNotFound;
            return false;
        }
        file.handler = this;
        file.accessorHandler = this;
        file.nativeHandle = &it->second;
        return true;
    }
    bool ReadAt(FileEntry& file, UInt64 position, UInt64 size, void* buffer, UInt64& bytesRead) override
    {
        const std::string& data = *static_cast<std::string*>(file.nativeHandle);
        bytesRead = position < data.size() ? std::min<UInt64>(size, data.size() - position) : 0;
        memcpy(buffer, data.data() + position, bytesRead);
        return true;
    }
    bool Close(FileEntry& file) override
    {
        file.nativeHandle = nullptr;
        return true;
    }
    bool Exists(const FileEntry& entry) override { return files.count(entry.path) != 0; }
    UInt64 GetSize(const FileEntry& entry) override
    {
        auto it = files.find(entry.path);
        return it != files.end() ? it->second.size() : 0;
    }
};

class FakeArchiveModule : public ArchiveMountHook
{
public:
    FileSystemHandler* CreateArchiveFileSystem(const char* mountPoint) override
    {
        ++created;
        this->mountPoint = mountPoint;
        return new FakeArchiveFileSystem();
    }
    bool MountArchive(FileSystemHandler& archive, const char* archivePath) override
    {
        mountedPath = archivePath;
        if (!mountSucceeds)
            return false;
        static_cast<FakeArchiveFileSystem&>(archive).files = contents;
        return true;
    }
    void DestroyArchiveFileSystem(FileSystemHandler* archive) override
    {
        ++destroyed;
        delete archive;
    }

    std::map<std::string, std::string> contents;
    bool mountSucceeds = true;
    int created = 0;
    int destroyed = 0;
    std::string mountPoint;
    std::string mountedPath;
};

std::string ReadThrough(FileSystem& fs, const std::string& path)
{
    FileEntry entry;
    strcpy(entry.path, path.c_str());
    fs.GetHandlerForPath(path.c_str()).Resolve(entry);
    FileAccessor file;
    if (!file.Open(entry, kFileOpenRead, 0))
        return "<not opened>";
    std::string text(static_cast<size_t>(file.GetSize()), '\0');
    UInt64 got = 0;
    file.ReadAt(0, text.size(), text.data(), got);
    text.resize(static_cast<size_t>(got));
    return text;
}
} // namespace

TEST_F(FileEntryOnDisk, PlayerDataArchiveMissingOrWithoutModuleLeavesTheLocalDisk)
{
    FileSystem fs;
    const std::string archive = P("data.dazaz3d");
    {
        LogCapture capture;
        EXPECT_FALSE(fs.MountPlayerDataArchive(root.c_str(), archive.c_str()));
        EXPECT_EQ("Player data archive not found at `" + archive + "`, using local filesystem\n",
                  capture.ConsoleText());
    }
    EXPECT_EQ(&fs.GetLocalFileSystem(), &fs.GetHandlerForPath(archive.c_str()));

    // The file is there, but no archive module is installed.
    Write(archive, "DazazFS");
    {
        LogCapture capture;
        EXPECT_FALSE(fs.MountPlayerDataArchive(root.c_str(), archive.c_str()));
        EXPECT_EQ("Failed to install Player data archive: " + archive + "!\n", capture.ConsoleText());
    }
    EXPECT_EQ(nullptr, fs.GetPlayerDataArchive());
    EXPECT_EQ(&fs.GetLocalFileSystem(), &fs.GetHandlerForPath(P("level0").c_str()));
}

TEST_F(FileEntryOnDisk, PlayerDataArchiveIsAskedBeforeTheLocalDisk)
{
    Write(P("data.dazaz3d"), "DazazFS");
    Write(P("level0"), "from disk");
    Write(P("loose.txt"), "only on disk");
    FakeArchiveModule module;
    module.contents[P("level0")] = "from archive";
    {
        FileSystem fs;
        fs.SetArchiveMountHook(&module);
        CountingHandler mounted("mounted:");
        ASSERT_TRUE(fs.Mount(&mounted));
        {
            LogCapture capture;
            ASSERT_TRUE(fs.MountPlayerDataArchive(root.c_str(), P("data.dazaz3d").c_str()));
            EXPECT_EQ("", capture.ConsoleText());
        }
        EXPECT_EQ(root, module.mountPoint);
        EXPECT_EQ(P("data.dazaz3d"), module.mountedPath);
        ASSERT_NE(nullptr, fs.GetPlayerDataArchive());
        EXPECT_STREQ("Chain", fs.GetHandlerForPath(P("level0").c_str()).GetName());
        // Mounted handlers still come first.
        EXPECT_EQ(&mounted, &fs.GetHandlerForPath("mounted:x"));

        EXPECT_EQ("from archive", ReadThrough(fs, P("level0")));
        EXPECT_EQ("only on disk", ReadThrough(fs, P("loose.txt")));
        EXPECT_EQ("<not opened>", ReadThrough(fs, P("nowhere")));

        // A second call reuses the archive file system.
        ASSERT_TRUE(fs.MountPlayerDataArchive(root.c_str(), P("data.dazaz3d").c_str()));
        EXPECT_EQ(1, module.created);
        EXPECT_TRUE(fs.Unmount(&mounted));
    }
    // The root destroys what the module made.
    EXPECT_EQ(1, module.destroyed);
}

// The archive goes first: while it closes its files, the handlers they were
// opened through still exist and new paths go to the local disk.
TEST_F(FileEntryOnDisk, ShutDownDestroysTheArchiveBeforeTheChainItWasOpenedThrough)
{
    Write(P("data.dazaz3d"), "DazazFS");
    Write(P("level0"), "from disk");
    FakeArchiveModule module;
    module.contents[P("level0")] = "from archive";
    bool ranOnDestroy = false;
    {
        FileSystem fs;
        fs.SetArchiveMountHook(&module);
        ASSERT_TRUE(fs.MountPlayerDataArchive(root.c_str(), P("data.dazaz3d").c_str()));
        auto* archive = static_cast<FakeArchiveFileSystem*>(fs.GetPlayerDataArchive());
        FileSystemHandler* chain = &fs.GetHandlerForPath(P("level0").c_str());
        ASSERT_STREQ("Chain", chain->GetName());
        // A file whose open failed in every handler stays bound to the chain.
        auto open = std::make_shared<FileAccessor>();
        FileEntry entry;
        strcpy(entry.path, P("nowhere").c_str());
        chain->Resolve(entry);
        ASSERT_FALSE(open->Open(entry, kFileOpenRead, 0));
        ASSERT_EQ(chain, open->GetEntry().accessorHandler);
        archive->onDestroy = [&, open]()
        {
            ranOnDestroy = true;
            EXPECT_EQ(&fs.GetLocalFileSystem(), &fs.GetHandlerForPath(P("level0").c_str()));
            if (&fs.GetLocalFileSystem() == &fs.GetHandlerForPath(P("level0").c_str()))
            {
                EXPECT_EQ("from disk", ReadThrough(fs, P("level0")));
            }
            EXPECT_TRUE(open->Close());
        };
    }
    EXPECT_TRUE(ranOnDestroy);
    EXPECT_EQ(1, module.destroyed);
}

// Once the archive is mounted the chain answers for the local disk: the
// first handler that knows an entry describes it, every handler adds to a
// listing, a path changes at the first handler that makes it absolute, and
// an entry no handler opened reads and writes nothing.
// The player-data archive mounted over a folder holding a loose file and a
// link to it: the disk is reached through the chain the mount installs.
class ChainOverDisk : public FileEntryOnDisk
{
protected:
    void SetUp() override
    {
        Write(P("data.dazaz3d"), "DazazFS");
        Write(P("loose.txt"), "on disk");
        ASSERT_EQ(0, symlink(P("loose.txt").c_str(), P("link.txt").c_str()));
        fs.SetArchiveMountHook(&module);
        ASSERT_TRUE(fs.MountPlayerDataArchive(root.c_str(), P("data.dazaz3d").c_str()));
        chainHandler = &fs.GetHandlerForPath(P("loose.txt").c_str());
        ASSERT_STREQ("Chain", chainHandler->GetName());
    }
    FakeArchiveModule module;
    FileSystem fs;
    FileSystemHandler* chainHandler = nullptr;
};

TEST_F(ChainOverDisk, TheChainAnswersForTheLocalDiskOnceTheArchiveIsMounted)
{
    FileSystemHandler& chain = *chainHandler;
    auto entryOf = [&chain](const std::string& path) { return ResolvedBy(chain, path); };

    const struct
    {
        const char* name;
        bool symLink;
    } entries[] = {{"link.txt", true}, {"loose.txt", false}, {"nowhere", false}};
    for (const auto& c : entries)
        EXPECT_EQ(c.symLink, chain.IsSymLink(*entryOf(P(c.name)))) << c.name;
    EXPECT_STREQ("loose.txt", chain.GetFileName(*entryOf(P("loose.txt"))));

    // The archive stands on a local handler too: each lists the folder.
    dynamic_array<core::string> paths(kMemTempAlloc);
    EXPECT_TRUE(chain.Enumerate(*entryOf(root), paths));
    EXPECT_EQ(2, std::count(paths.begin(), paths.end(), core::string(P("loose.txt").c_str())));

    // A file opened through the chain is locked by the handler that opened it.
    std::unique_ptr<FileEntry> loose = entryOf(P("loose.txt"));
    FileAccessor file;
    ASSERT_TRUE(file.Open(*loose, kFileOpenRead, 0));
    EXPECT_NE(&chain, file.GetEntry().accessorHandler);
    EXPECT_TRUE(file.Lock(kFileLockShared));
    EXPECT_TRUE(file.Lock(kFileUnlock));
    EXPECT_TRUE(file.Close());

    std::unique_ptr<FileEntry> nowhere = entryOf(P("nowhere"));
    FileAccessor failed;
    ASSERT_FALSE(failed.Open(*nowhere, kFileOpenRead, 0));
    ASSERT_EQ(&chain, failed.GetEntry().accessorHandler);
    char bytes[4] = {};
    UInt64 moved = 9;
    EXPECT_FALSE(failed.ReadAt(0, 4, bytes, moved));
    EXPECT_EQ(0u, moved);
    moved = 9;
    EXPECT_FALSE(failed.Write(4, "abcd", moved));
    EXPECT_EQ(0u, moved);
    moved = 9;
    EXPECT_FALSE(failed.WriteAt(2, 4, "abcd", moved));
    EXPECT_EQ(0u, moved);
}

// The path queries of a disk path behind the archive are answered by the
// handler that knows the path, as the local disk answers them when no
// archive is mounted: never the "not supported" answer of a handler that
// lacks the query.
TEST_F(ChainOverDisk, ThePathQueriesOfTheChainReachTheDiskBehindTheArchive)
{
    char realLoose[PATH_MAX];
    ASSERT_NE(nullptr, realpath(P("loose.txt").c_str(), realLoose));
    FileSystemHandler& chain = *chainHandler;
    auto entryOf = [&chain](const std::string& path) { return ResolvedBy(chain, path); };

    const struct
    {
        const char* name;
        bool hasParent;
        bool readable; // IsAccessible, mode 0
        bool realPath;
        const char* resolved;
    } cases[] = {
        {"loose.txt", true, true, true, realLoose},
        {"link.txt", true, true, true, realLoose},
        {"nowhere", true, false, false, ""},
    };
    for (const auto& c : cases)
    {
        std::unique_ptr<FileEntry> entry = entryOf(P(c.name));
        core::string parent;
        EXPECT_EQ(c.hasParent, chain.GetParentDirectory(*entry, parent)) << c.name;
        EXPECT_STREQ(root.c_str(), parent.c_str()) << c.name;
        EXPECT_EQ(c.readable, chain.IsAccessible(*entry, 0)) << c.name;
        // The local disk refuses the first access bit.
        EXPECT_FALSE(chain.IsAccessible(*entry, 1)) << c.name;
        FileEntry real;
        EXPECT_EQ(c.realPath, chain.GetRealPath(*entry, real)) << c.name;
        EXPECT_STREQ(c.resolved, real.path) << c.name;
        EXPECT_FALSE(chain.TestAttribute4(*entry)) << c.name;
        EXPECT_EQ(kFileErrorNone, entry->error) << c.name;
    }
    core::string none;
    EXPECT_FALSE(chain.GetParentDirectory(*entryOf("loose.txt"), none));

    // Absolute paths stay; a bare name is joined to the current directory.
    const core::string savedDirectory = GetFileSystem().GetCurrentDirectory();
    GetFileSystem().SetCurrentDirectory(root.c_str());
    EXPECT_STREQ(P("loose.txt").c_str(), chain.ToAbsolutePath("loose.txt").c_str());
    EXPECT_STREQ(P("loose.txt").c_str(), chain.ToAbsolutePath(P("loose.txt").c_str()).c_str());
    GetFileSystem().SetCurrentDirectory(savedDirectory.c_str());
    EXPECT_TRUE(chain.IsAbsolutePath(P("loose.txt").c_str()));
    EXPECT_FALSE(chain.IsAbsolutePath("loose.txt"));
}

// With the player-data archive mounted, every plain disk path resolves to
// the chain: the engine's own file operations (creating, flagging, locking,
// copying a file or a folder and moving) are answered through it and land on
// the disk.
TEST_F(FileEntryOnDisk, EngineFileOperationsReachTheDiskBehindTheArchive)
{
    Write(P("data.dazaz3d"), "DazazFS");
    Write(P("source.txt"), "payload");
    FakeArchiveModule module;
    FileSystem fs;
    fs.SetArchiveMountHook(&module);
    ASSERT_TRUE(fs.MountPlayerDataArchive(root.c_str(), P("data.dazaz3d").c_str()));
    auto entryOf = [&fs](const std::string& path)
    {
        FileEntry entry;
        strcpy(entry.path, path.c_str());
        fs.GetHandlerForPath(path.c_str()).Resolve(entry);
        return entry;
    };
    auto onDisk = [](const std::string& path)
    {
        std::string text;
        if (FILE* f = fopen(path.c_str(), "rb"))
        {
            char buffer[64];
            for (size_t n; (n = fread(buffer, 1, sizeof(buffer), f)) > 0;)
                text.append(buffer, n);
            fclose(f);
        }
        return text;
    };

    const FileEntry made = entryOf(P("made"));
    ASSERT_STREQ("Chain", made.handler->GetName());
    EXPECT_TRUE(made.CreateDirectory());
    struct stat info;
    ASSERT_EQ(0, stat(P("made").c_str(), &info));
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_TRUE(entryOf(P("made/empty")).CreateFile());
    ASSERT_EQ(0, stat(P("made/empty").c_str(), &info));
    EXPECT_EQ(0, info.st_size);
    // The backup-exclusion flag of the local disk.
    EXPECT_TRUE(entryOf(P("made/empty")).SetAttributes(1, 1));

    // A lock taken through the chain is the local disk's: others see it.
    FileEntry locked = entryOf(P("source.txt"));
    EXPECT_FALSE(entryOf(P("source.txt")).IsLocked());
    ASSERT_TRUE(locked.Lock(kFileLockExclusive));
    EXPECT_TRUE(entryOf(P("source.txt")).IsLocked());
    EXPECT_TRUE(locked.Lock(kFileUnlock));
    EXPECT_FALSE(entryOf(P("source.txt")).IsLocked());

    EXPECT_TRUE(CopyFileOrDirectory(entryOf(P("source.txt")), entryOf(P("made/copy.txt")), 0));
    EXPECT_EQ("payload", onDisk(P("made/copy.txt")));
    // A folder is copied by the listing its handler, the chain, gives.
    EXPECT_TRUE(CopyFileOrDirectory(entryOf(P("made")), entryOf(P("made-copy")), 0));
    EXPECT_EQ("payload", onDisk(P("made-copy/copy.txt")));
    ASSERT_EQ(0, stat(P("made-copy/empty").c_str(), &info));
    EXPECT_EQ(0, info.st_size);
    EXPECT_TRUE(MoveFileOrDirectory(entryOf(P("made/copy.txt")), entryOf(P("moved.txt")), 0));
    EXPECT_EQ("payload", onDisk(P("moved.txt")));
    EXPECT_NE(0, access(P("made/copy.txt").c_str(), F_OK));
    EXPECT_EQ("payload", onDisk(P("source.txt")));
}

TEST_F(FileEntryOnDisk, UnmountableArchiveKeepsTheChainOverAnEmptyArchive)
{
    Write(P("data.dazaz3d"), "not an archive");
    Write(P("level0"), "from disk");
    FakeArchiveModule module;
    module.mountSucceeds = false;
    FileSystem fs;
    fs.SetArchiveMountHook(&module);
    {
        LogCapture capture;
        EXPECT_FALSE(fs.MountPlayerDataArchive(root.c_str(), P("data.dazaz3d").c_str()));
        EXPECT_EQ("Failed to install Player data archive: " + P("data.dazaz3d") + "!\n", capture.ConsoleText());
    }
    EXPECT_STREQ("Chain", fs.GetHandlerForPath(P("level0").c_str()).GetName());
    EXPECT_EQ("from disk", ReadThrough(fs, P("level0")));
}

// Positioned reads that continue where the last one ended, jump back, follow
// a write on an update stream, and leave the position after the bytes read.
TEST_F(FileEntryOnDisk, PositionedReadsSeeWritesAndLeaveThePositionAfterThem)
{
    Write(P("update.bin"), "0123456789");
    FileAccessor file;
    ASSERT_TRUE(file.Open(P("update.bin").c_str(), kFileOpenReadWrite, 0));
    char bytes[4] = {};
    UInt64 got = 0;
    ASSERT_TRUE(file.ReadAt(0, 3, bytes, got));
    EXPECT_EQ(0, memcmp("012", bytes, 3));
    ASSERT_TRUE(file.ReadAt(3, 3, bytes, got));
    EXPECT_EQ(0, memcmp("345", bytes, 3));
    ASSERT_TRUE(file.ReadAt(1, 2, bytes, got));
    EXPECT_EQ(0, memcmp("12", bytes, 2));
    EXPECT_EQ(3u, file.GetPosition());

    // A write at the current position, then a read right after it.
    UInt64 written = 0;
    ASSERT_TRUE(file.Write(2, "ab", written));
    ASSERT_TRUE(file.ReadAt(5, 2, bytes, got));
    EXPECT_EQ(0, memcmp("56", bytes, 2));
    ASSERT_TRUE(file.ReadAt(3, 2, bytes, got));
    EXPECT_EQ(0, memcmp("ab", bytes, 2));
    ASSERT_TRUE(file.Read(3, bytes, got));
    EXPECT_EQ(0, memcmp("567", bytes, 3));
}

// A folder, a FIFO or a device where a file is expected is refused with a
// line naming it, before anything is opened (a FIFO would block the reader).
TEST_F(FileEntryOnDisk, SpecialFilesAreRefusedBeforeTheyAreOpened)
{
    ASSERT_EQ(0, mkdir(P("folder").c_str(), 0755));
    ASSERT_EQ(0, mkfifo(P("fifo").c_str(), 0644));
    struct Case
    {
        std::string path;
        int mode;
    };
    const Case cases[] = {{P("folder"), kFileOpenRead}, {P("fifo"), kFileOpenRead},   {P("fifo"), kFileOpenReadWrite},
                          {P("fifo"), kFileOpenWrite},  {P("fifo"), kFileOpenAppend}, {"/dev/zero", kFileOpenRead}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.path + " mode " + std::to_string(c.mode));
        LogCapture capture;
        FileAccessor file;
        EXPECT_FALSE(file.Open(c.path.c_str(), c.mode, 0));
        EXPECT_FALSE(file.IsOpen());
        EXPECT_EQ(kFileErrorNotSupported, file.GetEntry().error);
        EXPECT_EQ(1, capture.CountMessages("'" + c.path + "' is not a regular file", kLogTypeError));
    }
    // A regular file still opens; one that is not there still reports so.
    Write(P("plain"), "x");
    FileAccessor plain;
    EXPECT_TRUE(plain.Open(P("plain").c_str(), kFileOpenRead, 0));
    FileAccessor missing;
    EXPECT_FALSE(missing.Open(P("missing").c_str(), kFileOpenRead, 0));
    EXPECT_EQ(kFileErrorNotFound, missing.GetEntry().error);
}
