/*
 * Checks how a path reaches the handler that serves it, whether through the process-wide mount
 * list, through a HandlerChain, or straight to the local disk, and what the handlers then answer.
 * FakeArchive serves bytes from a map, so a test can tell its answers from the disk's, while
 * MinimalHandler exposes the defaults of the base class. The disk tests build their files under a
 * temporary folder and compare what the engine reports with plain POSIX calls. The mounting tests
 * put handlers that live on the stack into the shared FileSystem, so those must be unmounted
 * before the test returns.
 */
#include <gtest/gtest.h>

#include "Runtime/core/files/FileSystem.h"
#include "Runtime/core/files/HandlerChain.h"
#include "Runtime/core/files/LocalFileSystemiPhone.h"
#include "tests/support/TempFolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace
{
// GoogleTest builds a new fixture object for each test, so tests start with their own folder and
// can reuse names such as "sub" or "dir".
class FileHandlersOnDisk : public ::testing::Test
{
protected:
    // Plain concatenation with one slash: P("sub/deep") is root + "/sub/deep". Expected values are
    // compared as text, so enumeration has to return exactly this spelling.
    std::string P(const std::string& relative) const { return root + "/" + relative; }
    static void Write(const std::string& path, const std::string& bytes) { WriteTestFile(path, bytes); }
    // The ASSERT returns from this helper only; after a failure the calling test carries on. mkdir
    // makes a single level, so parents have to be made first, as "sub" is before "sub/deep".
    static void MakeDir(const std::string& path) { ASSERT_EQ(0, mkdir(path.c_str(), 0755)); }

    // Must stay declared above root: members are initialised in declaration order, and root is
    // read from this object.
    TempFolder folder{"chaintests"};
    std::string root = folder.path();
};

// Serves a fixed set of files from memory for paths under its prefix; every
// other path goes to the local disk it derives from.
class FakeArchive : public LocalFileSystemPosix
{
public:
    explicit FakeArchive(std::string prefix) : m_Prefix(std::move(prefix)) {}
    // Keyed by full path, prefix included. The map's sorted order is also the order in which
    // Enumerate lists entries, and the chain test relies on that.
    std::map<std::string, std::string> files;

    // A byte comparison over the prefix's length: "fake:/" claims "fake:/a" but not "/tmp/a". A
    // path shorter than the prefix fails at its terminator, and an empty prefix would claim
    // everything.
    bool Handles(const char* path) override { return strncmp(path, m_Prefix.c_str(), m_Prefix.size()) == 0; }
    // Claimed paths count as absolute, which is why "fake:/a/b" passes through ToAbsolutePath
    // without the current directory being put in front.
    bool IsAbsolutePath(const char* path) override { return Handles(path); }
    const char* GetName() const override { return "Fake"; }
    bool Open(FileEntry& file, int mode, int) override
    {
        auto it = files.find(file.path);
        // A mode other than reading is answered with "not found" even for a path in the map.
        // Within a chain that answer is what lets the next handler have its turn.
        if (mode != kFileOpenRead || it == files.end())
        {
            file.error = kFileErrorNotFound;
            return false;
        }
        file.handler = this;
        file.accessorHandler = this;
        // The handle is the address of the string inside the map. Map nodes do not move when other
        // keys are inserted, so it stays valid until this key is erased.
        file.nativeHandle = &it->second;
        // One position serves the whole archive and not a single open file, so files are read one
        // after another, and opening the next one starts again at 0.
        m_Position = 0;
        return true;
    }
    bool Read(FileEntry& file, UInt64 size, void* buffer, UInt64& bytesRead) override
    {
        const std::string& data = *static_cast<std::string*>(file.nativeHandle);
        // Clamps to what is left. With the 7 bytes of "archive" and a 64 byte buffer, the first
        // call copies 7 and returns true; the second copies 0 and returns false, which ends the
        // caller's loop.
        bytesRead = std::min<UInt64>(size, data.size() - m_Position);
        memcpy(buffer, data.data() + m_Position, bytesRead);
        m_Position += bytesRead;
        return bytesRead > 0;
    }
    bool Close(FileEntry& file) override
    {
        // Only forgets the pointer; the string belongs to the map and can be opened again.
        file.nativeHandle = nullptr;
        return true;
    }
    // Knows exact keys only, so "dir" does not exist here even when "dir/both" does. IsDirectory
    // is not overridden and still asks the disk.
    bool Exists(const FileEntry& entry) override { return files.count(entry.path) != 0; }
    UInt64 GetSize(const FileEntry& entry) override
    {
        auto it = files.find(entry.path);
        return it != files.end() ? it->second.size() : 0;
    }
    using FileSystemHandler::Enumerate;
    // The using declaration keeps the base's other Enumerate overloads visible, which this
    // override would otherwise hide. Recursion flag and filter are ignored: whatever lies below
    // the directory is listed, at any depth.
    bool Enumerate(const FileEntry& entry, dynamic_array<DirectoryEntry>& list, bool, void*, UInt32) override
    {
        // The trailing slash keeps a sibling out: listing "/r/dir" matches "/r/dir/x" but not
        // "/r/dir2/x".
        const std::string prefix = std::string(entry.path) + "/";
        bool any = false;
        for (const auto& file : files)
        {
            if (file.first.compare(0, prefix.size(), prefix) != 0)
                continue;
            DirectoryEntry& added = list.emplace_back();
            strcpy(added.path, file.first.c_str());
            any = true;
        }
        // False means nothing matched, so an unknown directory and an empty one look the same to
        // the caller.
        return any;
    }

private:
    std::string m_Prefix;
    UInt64 m_Position = 0;
};

// Implements only what the interface requires; everything else keeps the
// base class's answers.
class MinimalHandler : public FileSystemHandler
{
public:
    bool Open(FileEntry&, int, int) override { return false; }
    bool Read(FileEntry&, UInt64, void*, UInt64&) override { return false; }
    bool ReadAt(FileEntry&, UInt64, UInt64, void*, UInt64&) override { return false; }
    bool Write(FileEntry&, UInt64, const void*, UInt64&) override { return false; }
    bool WriteAt(FileEntry&, UInt64, UInt64, const void*, UInt64&) override { return false; }
    bool Close(FileEntry&) override { return true; }
    bool Lock(FileEntry&, int) override { return false; }
    bool Handles(const char*) override { return false; }
    core::string ToAbsolutePath(const char* path) override { return core::string(path); }
    bool IsAbsolutePath(const char*) override { return false; }
    bool Exists(const FileEntry&) override { return false; }
    bool IsDirectory(const FileEntry&) override { return false; }
    bool CreateDirectory(const FileEntry&) override { return false; }
    bool CreateFile(const FileEntry&) override { return false; }
    UInt64 GetSize(const FileEntry&) override { return 0; }
    bool SetAttributes(const FileEntry&, UInt32, UInt32) override { return false; }
    bool IsLocked(const FileEntry&) override { return false; }
    // Fails on purpose while counting the calls, so the defaults test can see both that DeleteAll
    // got here and that it did not pass the failure on.
    bool Delete(const FileEntry&, bool) override
    {
        ++deletes;
        return false;
    }
    using FileSystemHandler::Enumerate;
    // Overrides the string list overload only. The using line keeps the DirectoryEntry overload
    // callable, and that one is where the default answer is tested.
    bool Enumerate(const FileEntry&, dynamic_array<core::string>&) override { return false; }
    int deletes = 0;
};

// Keeps the order of the list. Callers sort the result when it comes from the disk, because a
// directory is read in no defined order.
std::vector<std::string> Paths(const dynamic_array<DirectoryEntry>& list)
{
    std::vector<std::string> paths;
    for (const DirectoryEntry& entry : list)
        paths.push_back(entry.path);
    return paths;
}
} // namespace

// The seconds are split into a high 16 bit and a low 32 bit part: 0x123456789ABC gives 0x1234 and
// 0x56789ABC, and GetSeconds joins them again. The fraction stays 0 when the value is built from
// whole seconds.
TEST(DateTimeValue, KeepsFortyEightBitsOfSeconds)
{
    const DateTime date = DateTime::FromSeconds(0x123456789ABCull);
    EXPECT_EQ(0x1234, date.highSeconds);
    EXPECT_EQ(0, date.fraction);
    EXPECT_EQ(0x56789ABCu, date.lowSeconds);
    EXPECT_EQ(0x123456789ABCull, date.GetSeconds());
    EXPECT_TRUE(DateTime().IsZero());
    EXPECT_FALSE(DateTime::FromSeconds(1).IsZero());
    // Pins the size, so a change that makes the structure larger fails here.
    EXPECT_EQ(8u, sizeof(DateTime));
}

// Read from the cases, the bits drop: 2 hidden files, 4 hidden directories, 8 visible files, 16
// visible directories, 32 names that start with a dot, end in "~" or equal "cvs" in either letter
// case, and 64 files with the extension "tmp" in either case. A filter of 0 drops nothing.
TEST(EnumerationFilter, DropsWhatEachBitNames)
{
    struct Case
    {
        const char* path;
        bool isDirectory;
        UInt32 filter;
        bool dropped;
    };
    const Case cases[] = {
        {"/d/.git", true, 0, false},
        {"/d/.hidden", false, 2, true},
        {"/d/.hidden", true, 2, false},
        {"/d/.git", true, 4, true},
        {"/d/.git", false, 4, false},
        {"/d/plain", false, 8, true},
        {"/d/.hidden", false, 8, false},
        {"/d/plain", true, 8, false},
        {"/d/sub", true, 16, true},
        {"/d/.sub", true, 16, false},
        {"/d/sub", false, 16, false},
        {"/d/.x", false, 32, true},
        {"/d/CVS", true, 32, true},
        {"/d/cvs", false, 32, true},
        {"/d/cvsx", false, 32, false},
        {"/d/notes~", false, 32, true},
        {"/d/a~b", false, 32, false},
        {"/d/Build.TMP", false, 64, true},
        {"/d/build.tmp", true, 64, false},
        {"/d/tmp", false, 64, false},
        {"/d/.tmp", false, 64, true},
        {"/d/x.tmpl", false, 64, false},
        // Only the last component is tested.
        {"/.d/CVS~x/ok", false, 32, false},
        {"C:\\dir\\cvs", true, 32, true},
    };
    for (const Case& c : cases)
    {
        DirectoryEntry entry;
        strcpy(entry.path, c.path);
        entry.isDirectory = c.isDirectory;
        // The filter works from the entry's flags as well as its name, so the hidden flag is set
        // here from the last component: "/.d/CVS~x/ok" ends in "ok" and is not hidden, whatever
        // its parents are called.
        entry.isHidden = GetLastPathComponent(c.path)[0] == '.';
        EXPECT_EQ(c.dropped, IsDroppedByEnumerationFilter(entry, c.filter)) << c.path << " filter " << c.filter;
    }
}

// The table runs the optional operations the minimal handler leaves alone. They have to return
// false; setsNotSupported separates those that also record an error in the entry from the two that
// leave it untouched.
TEST(FileSystemHandlerDefaults, AnswerNotSupported)
{
    MinimalHandler handler;
    FileEntry entry;
    strcpy(entry.path, "/x");
    entry.handler = &handler;
    FileEntry out;
    dynamic_array<DirectoryEntry> list(kMemFile);
    core::string parent;

    struct Check
    {
        const char* name;
        std::function<bool()> call;
        bool setsNotSupported;
    };
    // The lambdas capture by reference, so they share one entry, and the error they leave there
    // can be read right after the call.
    const Check checks[] = {
        {"TestAttribute4", [&] { return handler.TestAttribute4(entry); }, true},
        {"IsSymLink", [&] { return handler.IsSymLink(entry); }, true},
        {"GetRealPath", [&] { return handler.GetRealPath(entry, out); }, true},
        {"IsAccessible", [&] { return handler.IsAccessible(entry, 0); }, true},
        {"Touch", [&] { return handler.Touch(entry); }, true},
        {"Enumerate", [&] { return handler.Enumerate(entry, list, false, nullptr, 0); }, true},
        {"ReservedEntryOperation", [&] { return handler.ReservedEntryOperation(entry) != nullptr; }, true},
        {"ReservedOption", [&] { return handler.ReservedOption(entry, 1); }, false},
        {"GetParentDirectory", [&] { return handler.GetParentDirectory(entry, parent); }, false},
    };
    for (const Check& check : checks)
    {
        // Without this reset, an error left by the previous call would satisfy the check for the
        // next one.
        entry.error = kFileErrorNone;
        EXPECT_FALSE(check.call()) << check.name;
        EXPECT_EQ(check.setsNotSupported ? kFileErrorNotSupported : kFileErrorNone, entry.error) << check.name;
    }

    entry.error = kFileErrorNone;
    EXPECT_TRUE(handler.GetLastModificationDate(entry).IsZero());
    EXPECT_EQ(kFileErrorNotSupported, entry.error);
    EXPECT_EQ(nullptr, handler.GetFileName(entry));
    const FileSystemReservedValue zero = handler.ReservedQuery(entry);
    // The OR is 0 only when both halves are 0.
    EXPECT_EQ(0u, zero.low | zero.high);
    // DeleteAll deletes recursively and answers true even when Delete fails.
    EXPECT_TRUE(handler.DeleteAll(entry));
    // One call exactly: the true result above was not reached by skipping Delete.
    EXPECT_EQ(1, handler.deletes);
    EXPECT_TRUE(list.empty());
}

// The parent ends before the last separator, and a missing separator means no parent. "/file" has
// a parent that is the empty string, while "/" has none. For "a/b//" the trailing slashes are
// passed over to find "a", yet the file name is the empty text after the last slash. Backslashes
// separate too and come back as slashes.
TEST(LocalFileSystemQueries, ParentDirectoryAndFileName)
{
    struct Case
    {
        const char* path;
        bool found;
        const char* parent;
        const char* fileName;
    };
    const Case cases[] = {
        {"/", false, "", ""},     {"/file", true, "", "file"},   {"/a/b/c", true, "/a/b", "c"},
        {"a/b//", true, "a", ""}, {"a\\b\\c", true, "a/b", "c"}, {"name", false, "", "name"},
        {"", false, "", ""},
    };
    LocalFileSystemPosix& local = GetFileSystem().GetLocalFileSystem();
    for (const Case& c : cases)
    {
        FileEntry entry;
        strcpy(entry.path, c.path);
        // A value no case expects, so a call that reports success without writing the parent is
        // caught.
        core::string parent("unchanged");
        EXPECT_EQ(c.found, local.GetParentDirectory(entry, parent)) << c.path;
        // The parent is compared only on success; its content after a false result is left open.
        if (c.found)
        {
            EXPECT_STREQ(c.parent, parent.c_str()) << c.path;
        }
        EXPECT_STREQ(c.fileName, local.GetFileName(entry)) << c.path;
    }
    EXPECT_STREQ("Local", local.GetName());
}

TEST_F(FileHandlersOnDisk, LocalLinksDatesRealPathsAndAccess)
{
    LocalFileSystemPosix& local = GetFileSystem().GetLocalFileSystem();
    Write(P("file"), "abc");
    ASSERT_EQ(0, symlink(P("file").c_str(), P("link").c_str()));

    FileEntry file(P("file").c_str());
    FileEntry link(P("link").c_str());
    FileEntry missing(P("missing").c_str());
    EXPECT_FALSE(local.IsSymLink(file));
    EXPECT_TRUE(local.IsSymLink(link));
    EXPECT_FALSE(local.IsSymLink(missing));
    EXPECT_FALSE(local.TestAttribute4(file));

    FileEntry real;
    ASSERT_TRUE(local.GetRealPath(link, real));
    char expected[4096];
    // The temporary folder may itself lie behind a symbolic link, so the expected text comes from
    // realpath and not from P("file").
    ASSERT_NE(nullptr, realpath(P("file").c_str(), expected));
    EXPECT_STREQ(expected, real.path);
    // The result is a usable entry with a handler, not merely a path.
    EXPECT_NE(nullptr, real.handler);
    EXPECT_FALSE(local.GetRealPath(missing, real));

    // The modes follow access(): 0 asks whether the file exists, 2 whether it can be written, 1
    // whether it can be executed. The test file is plain data without an execute permission, so
    // only 1 fails.
    EXPECT_TRUE(local.IsAccessible(file, 0));
    EXPECT_TRUE(local.IsAccessible(file, 2));
    EXPECT_FALSE(local.IsAccessible(file, 1));
    EXPECT_FALSE(local.IsAccessible(missing, 0));

    // Back-date the file, then Touch brings it to now.
    struct timespec times[2] = {{1000000, 0}, {1000000, 0}};
    ASSERT_EQ(0, utimensat(AT_FDCWD, P("file").c_str(), times, 0));
    EXPECT_EQ(1000000u, local.GetLastModificationDate(file).GetSeconds());
    ASSERT_TRUE(local.Touch(file));
    // The five seconds of slack absorb a difference between the file system's timestamps and
    // time().
    EXPECT_GE(local.GetLastModificationDate(file).GetSeconds(), static_cast<UInt64>(time(nullptr)) - 5);
    // A missing file yields the zero date, so callers tell "no date" apart with IsZero.
    EXPECT_TRUE(local.GetLastModificationDate(missing).IsZero());
    EXPECT_FALSE(local.Touch(missing));
}

TEST_F(FileHandlersOnDisk, LocalEnumerationRecursesAndFilters)
{
    Write(P("a.txt"), "1");
    Write(P(".hidden"), "2");
    MakeDir(P("sub"));
    Write(P("sub/b.tmp"), "3");
    Write(P("sub/c~"), "4");
    MakeDir(P("sub/deep"));
    Write(P("sub/deep/d"), "5");
    MakeDir(P("CVS"));
    Write(P("CVS/e"), "6");

    dynamic_array<DirectoryEntry> flat(kMemFile);
    ASSERT_TRUE(GetFileSystem().Enumerate(root.c_str(), flat, false, 0));
    std::vector<std::string> paths = Paths(flat);
    std::sort(paths.begin(), paths.end());
    // Byte order puts "." before capitals and capitals before small letters, hence .hidden, CVS,
    // a.txt, sub. The contents of sub and CVS are absent because recursion is off.
    EXPECT_EQ((std::vector<std::string>{P(".hidden"), P("CVS"), P("a.txt"), P("sub")}), paths);
    for (const DirectoryEntry& entry : flat)
    {
        const std::string name = GetLastPathComponent(entry.path);
        EXPECT_EQ(name == "sub" || name == "CVS", entry.isDirectory != 0) << name;
        EXPECT_EQ(name == ".hidden", entry.isHidden != 0) << name;
        EXPECT_FALSE(entry.isSymLink);
        struct stat info;
        ASSERT_EQ(0, stat(entry.path, &info));
        EXPECT_EQ(static_cast<UInt64>(info.st_mtime), entry.lastModification.GetSeconds()) << name;
    }

    // Recursive: every entry of a subdirectory comes after the subdirectory.
    dynamic_array<DirectoryEntry> all(kMemFile);
    // The root is passed with a trailing slash here. The entries must still match P(), so the
    // slash may not be doubled in the results.
    ASSERT_TRUE(GetFileSystem().Enumerate((root + "/").c_str(), all, true, 0));
    paths = Paths(all);
    // Four entries at the top, three in sub, one in sub/deep and one in CVS.
    EXPECT_EQ(9u, paths.size());
    auto index = [&](const std::string& path) { return std::find(paths.begin(), paths.end(), path) - paths.begin(); };
    // index returns paths.size() for a path that is absent, which would pass the "comes after"
    // checks below. Presence is therefore asserted first.
    for (const char* path : {"sub/b.tmp", "sub/c~", "sub/deep", "sub/deep/d", "CVS/e"})
        ASSERT_LT(index(P(path)), static_cast<long>(paths.size())) << path;
    EXPECT_LT(index(P("sub")), index(P("sub/deep")));
    EXPECT_LT(index(P("sub/deep")), index(P("sub/deep/d")));
    EXPECT_LT(index(P("CVS")), index(P("CVS/e")));

    // A dropped directory is not descended into.
    dynamic_array<DirectoryEntry> filtered(kMemFile);
    ASSERT_TRUE(GetFileSystem().Enumerate(root.c_str(), filtered, true,
                                          kEnumerateSkipDotCvsAndBackups | kEnumerateSkipTempFiles));
    paths = Paths(filtered);
    std::sort(paths.begin(), paths.end());
    // The first flag drops .hidden, CVS and sub/c~, the second sub/b.tmp. CVS/e would pass by its
    // own name but is gone with its parent.
    EXPECT_EQ((std::vector<std::string>{P("a.txt"), P("sub"), P("sub/deep"), P("sub/deep/d")}), paths);

    dynamic_array<DirectoryEntry> filesOnly(kMemFile);
    ASSERT_TRUE(GetFileSystem().Enumerate(root.c_str(), filesOnly, true, kEnumerateSkipVisibleDirectories));
    paths = Paths(filesOnly);
    std::sort(paths.begin(), paths.end());
    // sub and CVS are dropped as visible directories, so the files inside them are never reached.
    EXPECT_EQ((std::vector<std::string>{P(".hidden"), P("a.txt")}), paths);

    dynamic_array<DirectoryEntry> none(kMemFile);
    EXPECT_FALSE(GetFileSystem().Enumerate(P("missing").c_str(), none, true, 0));
    // A plain file is as much a failure as a missing path, and neither adds to the list.
    EXPECT_FALSE(GetFileSystem().Enumerate(P("a.txt").c_str(), none, false, 0));
    EXPECT_TRUE(none.empty());

    EXPECT_TRUE(GetFileSystem().Delete(P("sub").c_str(), true));
    EXPECT_NE(0, access(P("sub").c_str(), F_OK));
    // The first delete removed the tree, so the same call now fails: deleting nothing is not a
    // success.
    EXPECT_FALSE(GetFileSystem().Delete(P("sub").c_str(), true));
}

TEST(FileSystemMounting, NewestClaimWinsUntilUnmounted)
{
    FileSystem& fs = GetFileSystem();
    FakeArchive older("fake:/");
    FakeArchive newer("fake:/");
    // With no claim on the path, the local disk is the fallback, even for text that is no disk
    // path.
    EXPECT_EQ(&fs.GetLocalFileSystem(), &fs.GetHandlerForPath("fake:/a"));

    ASSERT_TRUE(fs.Mount(&older));
    // A handler can be in the list once, and null is refused, so one Unmount is enough to remove
    // it.
    EXPECT_FALSE(fs.Mount(&older));
    EXPECT_FALSE(fs.Mount(nullptr));
    ASSERT_TRUE(fs.Mount(&newer));
    EXPECT_EQ(&newer, &fs.GetHandlerForPath("fake:/a"));
    EXPECT_EQ(&fs.GetLocalFileSystem(), &fs.GetHandlerForPath("/tmp/a"));
    // The entry looks up its handler while being constructed; later mounts and unmounts do not
    // change it, as the check after the Unmount shows.
    FileEntry early("fake:/a");
    EXPECT_EQ(&newer, early.handler);

    // A claimed absolute path is left alone; others go to the local disk.
    EXPECT_STREQ("fake:/a/b", fs.ToAbsolutePath("fake:/a/b").c_str());
    EXPECT_TRUE(fs.IsAbsolutePath("fake:/a"));
    // The current directory is shared by the whole process, so it is put back before other tests
    // run.
    const core::string savedCwd = fs.GetCurrentDirectory();
    fs.SetCurrentDirectory("/work/dir");
    EXPECT_STREQ("/work/dir/name", fs.ToAbsolutePath("name").c_str());
    fs.SetCurrentDirectory(savedCwd.c_str());

    ASSERT_TRUE(fs.Unmount(&newer));
    EXPECT_FALSE(fs.Unmount(&newer));
    EXPECT_EQ(&older, &fs.GetHandlerForPath("fake:/a"));
    // Entries keep the handler they were resolved with.
    EXPECT_EQ(&newer, early.handler);

    // Mounting again puts it on top once more.
    ASSERT_TRUE(fs.Mount(&newer));
    EXPECT_EQ(&newer, &fs.GetHandlerForPath("fake:/a"));
    // Removing the handler underneath does not disturb the one on top.
    ASSERT_TRUE(fs.Unmount(&older));
    EXPECT_EQ(&newer, &fs.GetHandlerForPath("fake:/a"));
    ASSERT_TRUE(fs.Unmount(&newer));
    EXPECT_EQ(&fs.GetLocalFileSystem(), &fs.GetHandlerForPath("fake:/a"));
    EXPECT_FALSE(fs.IsAbsolutePath("fake:/a"));
}

TEST_F(FileHandlersOnDisk, ChainAsksTheLastPushedFirst)
{
    LocalFileSystemPosix& local = GetFileSystem().GetLocalFileSystem();
    FakeArchive archive(root);
    MakeDir(P("dir"));
    Write(P("dir/both"), "local copy");
    Write(P("dir/localonly"), "on disk");
    // The contents differ so that the source shows: 7 bytes from the archive against 10 for "local
    // copy" on disk.
    archive.files[P("dir/both")] = "archive";
    archive.files[P("dir/archived")] = "archive only";

    HandlerChain chain;
    chain.Push(&local);
    chain.Push(&archive);
    // A null handler is ignored; the count stays at 2.
    chain.Push(nullptr);
    EXPECT_EQ(2u, chain.GetCount());
    EXPECT_STREQ("Chain", chain.GetName());

    auto entryFor = [&](const std::string& path)
    {
        FileEntry entry;
        // Path and handler are filled in by hand. Building the entry from the path would look the
        // handler up in the global mounts and bypass this chain.
        strcpy(entry.path, path.c_str());
        entry.handler = &chain;
        return entry;
    };
    auto readAll = [&](const std::string& path, std::string& text)
    {
        FileAccessor file;
        if (!file.Open(entryFor(path), kFileOpenRead, 0))
            return false;
        char buffer[64];
        UInt64 got = 0;
        text.clear();
        // Ends at the first false result, which is how a read reports that nothing is left. The
        // bytes are appended by count, not up to a terminator.
        while (file.Read(sizeof(buffer), buffer, got))
            text.append(buffer, got);
        return true;
    };

    std::string text;
    ASSERT_TRUE(readAll(P("dir/both"), text));
    EXPECT_EQ("archive", text);
    // The archive answers "not found" for this path, and the chain goes on to the disk.
    ASSERT_TRUE(readAll(P("dir/localonly"), text));
    EXPECT_EQ("on disk", text);
    ASSERT_TRUE(readAll(P("dir/archived"), text));
    EXPECT_EQ("archive only", text);
    {
        FileAccessor file;
        EXPECT_FALSE(file.Open(entryFor(P("dir/nowhere")), kFileOpenRead, 0));
        // After a failure the entry still names the chain, not the handler that was asked last.
        EXPECT_EQ(&chain, file.GetEntry().handler);
        EXPECT_EQ(kFileErrorNotFound, file.GetEntry().error);
    }

    // Size comes from the first handler where the path exists.
    EXPECT_EQ(7u, chain.GetSize(entryFor(P("dir/both"))));
    // "on disk" happens to be 7 bytes as well, but only the local handler has this path.
    EXPECT_EQ(7u, chain.GetSize(entryFor(P("dir/localonly"))));
    EXPECT_EQ(0u, chain.GetSize(entryFor(P("dir/nowhere"))));
    EXPECT_TRUE(chain.Exists(entryFor(P("dir/archived"))));
    EXPECT_FALSE(chain.Exists(entryFor(P("dir/nowhere"))));
    EXPECT_TRUE(chain.IsDirectory(entryFor(P("dir"))));
    EXPECT_FALSE(chain.IsDirectory(entryFor(P("dir/nowhere"))));
    EXPECT_TRUE(chain.GetLastModificationDate(entryFor(P("dir/nowhere"))).IsZero());
    EXPECT_TRUE(chain.Handles(P("dir/x").c_str()));

    // Enumerate asks everyone, the archive first.
    dynamic_array<DirectoryEntry> list(kMemFile);
    ASSERT_TRUE(chain.Enumerate(entryFor(P("dir")), list, false, nullptr, 0));
    std::vector<std::string> paths = Paths(list);
    // Nothing is merged: dir/both is listed by the archive and again by the disk, giving 2 + 2
    // entries. The ASSERT also guards the begin() + 2 below.
    ASSERT_EQ(4u, paths.size());
    EXPECT_EQ((std::vector<std::string>{P("dir/archived"), P("dir/both")}),
              std::vector<std::string>(paths.begin(), paths.begin() + 2));
    // Only the disk's half is sorted, so the check that the archive's entries come first keeps its
    // meaning.
    std::vector<std::string> localPart(paths.begin() + 2, paths.end());
    std::sort(localPart.begin(), localPart.end());
    EXPECT_EQ((std::vector<std::string>{P("dir/both"), P("dir/localonly")}), localPart);
    dynamic_array<DirectoryEntry> none(kMemFile);
    EXPECT_FALSE(chain.Enumerate(entryFor(P("nowhere")), none, false, nullptr, 0));

    // The chain performs no per-file work itself.
    FileEntry unopened;
    // Starts at 1 so that the chain's reset to 0 can be seen.
    UInt64 count = 1;
    char byte;
    EXPECT_FALSE(chain.Read(unopened, 1, &byte, count));
    EXPECT_EQ(0u, count);
    EXPECT_TRUE(chain.Close(unopened));
    EXPECT_FALSE(chain.Touch(entryFor(P("dir/both"))));

    // Delete: first success; DeleteAll answers with the chain's own result.
    EXPECT_TRUE(chain.Delete(entryFor(P("dir/localonly")), false));
    // Differs from the base class, whose DeleteAll returns true regardless; the chain reports
    // whether a handler did the work.
    EXPECT_FALSE(chain.DeleteAll(entryFor(P("dir/nowhere"))));
    EXPECT_TRUE(chain.DeleteAll(entryFor(P("dir"))));
    EXPECT_NE(0, access(P("dir").c_str(), F_OK));
}

// Readers resolve paths while the main thread mounts and unmounts. Either handler is right for
// "race:/x" at any moment; a third address is not.
TEST(FileSystemMounting, ResolutionWhileMountingSeesOneOfTheHandlers)
{
    FileSystem& fs = GetFileSystem();
    FakeArchive fake("race:/");
    std::atomic<bool> stop{false};
    std::atomic<int> wrong{0};
    std::vector<std::thread> readers;
    for (int t = 0; t < 3; ++t)
    {
        readers.emplace_back(
            [&]
            {
                while (!stop.load())
                {
                    FileSystemHandler* handler = &fs.GetHandlerForPath("race:/x");
                    if (handler != &fake && handler != &fs.GetLocalFileSystem())
                        wrong.fetch_add(1);
                    // The fake does not claim this path, so here the answer must be the local disk
                    // whatever the mount list holds.
                    if (&fs.GetHandlerForPath("/other") != &fs.GetLocalFileSystem())
                        wrong.fetch_add(1);
                }
            });
    }
    for (int i = 0; i < 2000; ++i)
    {
        ASSERT_TRUE(fs.Mount(&fake));
        ASSERT_TRUE(fs.Unmount(&fake));
    }
    // The readers loop until this is set, so it has to come before the joins. Joining also keeps
    // fake alive for as long as a reader may look at it.
    stop.store(true);
    for (std::thread& reader : readers)
        reader.join();
    EXPECT_EQ(0, wrong.load());
    EXPECT_EQ(&fs.GetLocalFileSystem(), &fs.GetHandlerForPath("race:/x"));
}

TEST_F(FileHandlersOnDisk, LocalSeekPositionAndLength)
{
    Write(P("data"), "0123456789");
    FileAccessor file;
    ASSERT_TRUE(file.Open(FileEntry(P("data").c_str()), kFileOpenReadWrite, 0));
    char byte = 0;
    UInt64 got = 0;

    struct Case
    {
        SInt64 offset;
        int origin;
        UInt64 position;
        char next;
    };
    // Each case starts where the previous one left off (after reading a byte).
    const Case cases[] = {
        {4, kFileOriginBegin, 4, '4'},
        {2, kFileOriginCurrent, 7, '7'},
        {-3, kFileOriginEnd, 7, '7'},
        {-8, kFileOriginCurrent, 0, '0'},
        {5, 99, 5, '5'},
    };
    for (const Case& c : cases)
    {
        ASSERT_TRUE(file.Seek(c.offset, c.origin)) << c.offset;
        EXPECT_EQ(c.position, file.GetPosition()) << c.offset;
        ASSERT_TRUE(file.Read(1, &byte, got));
        EXPECT_EQ(c.next, byte) << c.offset;
    }
    // A target before the start of the file is refused.
    EXPECT_FALSE(file.Seek(-100, kFileOriginBegin));

    // Buffered bytes written before SetLength do not reappear past the end.
    UInt64 written = 0;
    // Overwrites the bytes at 8 and 9 just before the cut to 3. Flushed after the cut, they would
    // make the file 10 bytes long again.
    ASSERT_TRUE(file.WriteAt(8, 2, "xy", written));
    ASSERT_TRUE(file.SetLength(3));
    // The size is read only after the close, when no buffered data remains to be written.
    ASSERT_TRUE(file.Close());
    struct stat info;
    ASSERT_EQ(0, stat(P("data").c_str(), &info));
    EXPECT_EQ(3, info.st_size);

    // An accessor that was never opened refuses to seek or resize and reports position 0.
    FileAccessor closed;
    EXPECT_FALSE(closed.Seek(0, kFileOriginBegin));
    EXPECT_EQ(0u, closed.GetPosition());
    EXPECT_FALSE(closed.SetLength(0));
}
