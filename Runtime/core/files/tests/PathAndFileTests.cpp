/*
 * Tests the path text helpers, the functions that act on whole files and folders, and the
 * EngineFile class. The path tests are tables that compare text and mostly need no disk. The
 * others work in a temporary folder and set up or verify their files with plain C and POSIX calls,
 * so an engine function is not judged by its own counterpart alone. Tests may change the engine's
 * current directory, and the fixture puts it back afterwards.
 */
#include <gtest/gtest.h>

#include <csignal>

#include "Runtime/core/files/EngineFile.h"
#include "Runtime/core/files/FileSystem.h"
#include "Runtime/core/files/FileUtilities.h"
#include "Runtime/core/files/PathNameUtility.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{
core::string S(const char* text)
{
    return core::string(text);
}

// A fresh directory under the system's temporary folder, removed afterwards.
class FilesOnDisk : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(tempFolder.path().empty());
        root = tempFolder.path();
        // Saved before a test can change it; relative paths in later tests resolve against this
        // shared value.
        savedCwd = GetFileSystem().GetCurrentDirectory();
    }
    void TearDown() override { GetFileSystem().SetCurrentDirectory(savedCwd.c_str()); }
    core::string P(const char* relative) const { return core::string((root + "/" + relative).c_str()); }
    static bool IsDir(const core::string& path)
    {
        struct stat info;
        return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
    }
    // Uses stdio and not WriteFileBytes, so tests of reading and listing do not depend on the
    // engine's own writing. A failed ASSERT leaves only this helper.
    static void WriteRaw(const core::string& path, const std::string& bytes)
    {
        FILE* f = fopen(path.c_str(), "wb");
        ASSERT_NE(nullptr, f);
        fwrite(bytes.data(), 1, bytes.size(), f);
        fclose(f);
    }

    TempFolder tempFolder{"enginefiles"};
    std::string root;
    core::string savedCwd;
};
} // namespace

TEST(PathNames, AppendPathName)
{
    // At most one slash is removed at the joint: "a/" + "/b" gives "a/b", but "x//" + "/y" keeps
    // the earlier pair as "x//y". An empty side returns the other one with no separator added.
    struct Case
    {
        const char *a, *b, *expected;
    } cases[] = {
        {"a", "b", "a/b"}, {"a/", "b", "a/b"}, {"a", "/b", "a/b"},    {"a/", "/b", "a/b"},
        {"", "b", "b"},    {"a", "", "a"},     {"x//", "/y", "x//y"}, {"/", "b", "/b"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(c.expected, AppendPathName(S(c.a), S(c.b)).c_str()) << c.a << " + " << c.b;
    EXPECT_STREQ("f.txt", AppendPathExtension(S("f"), S("txt")).c_str());
    // An empty extension adds no dot.
    EXPECT_STREQ("f", AppendPathExtension(S("f"), S("")).c_str());
}

TEST(PathNames, ExtensionsAndComponents)
{
    // Only a dot in the last component starts an extension, so "dir.x/file" has none. "file." has
    // an empty extension and still loses its dot. Removing the last component of "a/b/" gives "a",
    // although the last component itself is empty, and "/a" keeps its root "/". Removing the first
    // one cuts through the first slash only: "a//b" leaves "/b".
    struct Case
    {
        const char* path;
        const char* extension;
        const char* withoutExtension;
        const char* last;
        const char* withoutLast;
        const char* withoutFirst;
    } cases[] = {
        {"dir.x/file", "", "dir.x/file", "file", "dir.x", "file"},
        {"file.", "", "file", "file.", "", ""},
        {"archive.tar.gz", "gz", "archive.tar", "archive.tar.gz", "", ""},
        {"a/b.txt", "txt", "a/b", "b.txt", "a", "b.txt"},
        {"a/b/", "", "a/b/", "", "a", "b/"},
        {"/a", "", "/a", "a", "/", "a"},
        {"a//b", "", "a//b", "b", "a", "/b"},
        {"/", "", "/", "", "", ""},
        {"a", "", "a", "a", "", ""},
        {"", "", "", "", "", ""},
    };
    for (const Case& c : cases)
    {
        const core::string path = S(c.path);
        EXPECT_STREQ(c.extension, GetPathExtension(path).c_str()) << c.path;
        EXPECT_STREQ(c.withoutExtension, RemovePathExtension(path).c_str()) << c.path;
        EXPECT_STREQ(c.last, GetLastPathNameComponent(path).c_str()) << c.path;
        EXPECT_STREQ(c.withoutLast, RemoveLastPathComponent(path).c_str()) << c.path;
        EXPECT_STREQ(c.withoutFirst, RemoveFirstPathComponent(path).c_str()) << c.path;
    }
    const char* text = "x/y/zz";
    // The overload with a length returns a pointer into the caller's text, here to "zz" at offset
    // 4, so it lives only as long as that text.
    EXPECT_EQ(text + 4, GetLastPathNameComponent(text, 6));
}

TEST(PathNames, SlashesAndPrefixes)
{
    EXPECT_STREQ("a", StripSingleLeadingSlash(S("/a")).c_str());
    // A lone "/" is kept, since stripping it would leave nothing, and a double slash is not a
    // single leading one.
    EXPECT_STREQ("/", StripSingleLeadingSlash(S("/")).c_str());
    EXPECT_STREQ("//x", StripSingleLeadingSlash(S("//x")).c_str());

    char text[] = "a\\b\\c";
    char* end = BackslashesToSlashes(text);
    EXPECT_STREQ("a/b/c", text);
    // The conversion is done in place, and the result points at the terminator.
    EXPECT_EQ(text + 5, end);

    const char* path = "root//data/file";
    // The flag ties the match to the start of the path; with false, "data" is also found further
    // in. The whole run of slashes after the match is skipped. Without a match the very same
    // pointer comes back, which is why those checks compare addresses.
    EXPECT_STREQ("data/file", SkipPathPrefix(path, "root", 4, true));
    EXPECT_EQ(path, SkipPathPrefix(path, "data", 4, true));
    EXPECT_STREQ("file", SkipPathPrefix(path, "data", 4, false));
    EXPECT_EQ(path, SkipPathPrefix(path, "nothere", 7, false));

    dynamic_array<core::string> pieces = SplitByChar("//a/bc///d/", 11, '/');
    // Empty pieces from leading, repeated and trailing separators are left out.
    ASSERT_EQ(3u, pieces.size());
    EXPECT_STREQ("a", pieces[0].c_str());
    EXPECT_STREQ("bc", pieces[1].c_str());
    EXPECT_STREQ("d", pieces[2].c_str());
}

// A path is rebased only when it lies under the old base; a shorter or
// unrelated path is never cut by the base's length.
TEST(PathNames, RebasePathChecksTheOldBase)
{
    // The old base has to end at a component boundary, otherwise "older/file" would turn into
    // "newer/file". Backslashes in the path and the bases become slashes, a trailing slash on the
    // old base does not matter, and an empty old base covers any path, so the new one is simply
    // put in front.
    struct Case
    {
        const char *path, *oldBase, *newBase, *expected;
    } cases[] = {
        {"old/dir/file", "old", "new", "new/dir/file"},
        {"old\\dir\\file", "old/", "new\\base", "new/base/dir/file"},
        {"old", "old", "new", "new"},
        {"ol", "old/base", "new", "ol"},            // shorter than the base
        {"other/dir", "old", "new", "other/dir"},   // not under the base
        {"older/file", "old", "new", "older/file"}, // same letters, another folder
        {"x/y", "", "n", "n/x/y"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(c.expected, RebasePath(S(c.path), S(c.oldBase), S(c.newBase)).c_str()) << c.path;
}

TEST_F(FilesOnDisk, AbsolutePathsFollowTheCurrentDirectory)
{
    GetFileSystem().SetCurrentDirectory(root.c_str());
    EXPECT_STREQ(P("rel/x").c_str(), ToAbsolutePath(S("rel/x")).c_str());
    EXPECT_STREQ("/abs/x", ToAbsolutePath(S("/abs/x")).c_str());
    EXPECT_TRUE(IsAbsolutePath(S("/abs")));
    EXPECT_FALSE(IsAbsolutePath(S("rel")));

    const char* home = getenv("HOME");
    // Runs only where HOME has a value; without one there is nothing to expand "~" to.
    if (home != nullptr && home[0] != '\0')
    {
        EXPECT_STREQ((std::string(home) + "/cfg").c_str(), ToAbsolutePath(S("~/cfg")).c_str());
    }

    // Relative paths in the storage functions resolve against it.
    ASSERT_TRUE(CreateDirectory(S("made")));
    // IsDir asks the system with the full path, so this shows the folder was made below the
    // engine's current directory.
    EXPECT_TRUE(IsDir(P("made")));
    EXPECT_TRUE(DirectoryExists(S("made")));
}

TEST_F(FilesOnDisk, DirectoryCreation)
{
    ASSERT_TRUE(CreateDirectory(P("x")));
    ASSERT_TRUE(CreateDirectoryRecursive(P("x/y/z")));
    EXPECT_TRUE(IsDir(P("x/y")));
    EXPECT_TRUE(IsDir(P("x/y/z")));
    // Creating succeeds when the directory exists already, so callers need not check first.
    EXPECT_TRUE(CreateDirectoryRecursive(P("x/y/z"))); // already there
    EXPECT_TRUE(CreateDirectory(P("x")));

    WriteRaw(P("file"), "data");
    EXPECT_FALSE(CreateDirectoryRecursive(P("file")));       // a file is in the way
    EXPECT_FALSE(CreateDirectoryRecursive(P("file/below"))); // and below it
    EXPECT_TRUE(EnsureDirectory(P("e1/e2"), true));
    // With false the call fails for a path whose parent is missing; with true, as above, e1 is
    // made on the way to e1/e2.
    EXPECT_FALSE(EnsureDirectory(P("f1/f2"), false));
    EXPECT_FALSE(EnsureDirectory(P("file"), true));

    LogCapture log;
    EXPECT_FALSE(CreateDirectory(P("missing/child")));
    // The test compares the message up to "failed: " and leaves the reason after it open. The path
    // in it is the full one.
    EXPECT_NE(std::string::npos, log.ConsoleText().find("CreateDirectory '" + root + "/missing/child' failed: "));
}

TEST_F(FilesOnDisk, ExistenceQueriesAndDeletion)
{
    WriteRaw(P("f.bin"), "12345");
    ASSERT_TRUE(CreateDirectory(P("d")));
    WriteRaw(P("d/inner"), "x");
    ASSERT_TRUE(CreateDirectory(P("d/sub")));

    EXPECT_TRUE(FileExists(P("f.bin")));
    // The two queries exclude each other: a directory is not a file and the reverse, while
    // PathExists accepts either.
    EXPECT_FALSE(FileExists(P("d")));
    EXPECT_TRUE(DirectoryExists(P("d")));
    EXPECT_FALSE(DirectoryExists(P("f.bin")));
    EXPECT_FALSE(DirectoryExists(P("none")));
    EXPECT_TRUE(PathExists(P("d")));
    EXPECT_FALSE(PathExists(S("")));
    EXPECT_FALSE(PathExists(P("none")));
    EXPECT_EQ(5u, GetFileSize(P("f.bin")));
    EXPECT_TRUE(SetFileFlags(P("f.bin"), 9, 9));

    EXPECT_TRUE(CreateEmptyFile(P("empty")));
    EXPECT_EQ(0u, GetFileSize(P("empty")));
    // Must not truncate; the size of 5 below would drop to 0 if it did.
    EXPECT_TRUE(CreateEmptyFile(P("f.bin"))); // existing file: kept
    EXPECT_EQ(5u, GetFileSize(P("f.bin")));
    EXPECT_FALSE(CreateEmptyFile(P("d")));

    EXPECT_FALSE(DeletePath(P("d"), false)); // not empty
    EXPECT_FALSE(DeletePath(P("none"), true));

    // A link to a directory is removed without touching its target.
    ASSERT_TRUE(CreateDirectory(P("target")));
    WriteRaw(P("target/keep"), "k");
    // The link lies inside the tree to be deleted. Following it would also remove target/keep.
    ASSERT_EQ(0, symlink(P("target").c_str(), P("d/link").c_str()));
    EXPECT_TRUE(DeletePath(P("d"), true));
    EXPECT_FALSE(PathExists(P("d")));
    EXPECT_TRUE(FileExists(P("target/keep")));
    EXPECT_TRUE(DeletePathRecursive(P("target")));
    EXPECT_FALSE(PathExists(P("target")));
}

TEST_F(FilesOnDisk, WholeFileReadAndWrite)
{
    // The length is given because the text holds a zero byte: 6 + 1 + 4 + 1 = 12. Taken as a C
    // string it would end after "binary".
    const std::string bytes("binary\0data\xff", 12);
    ASSERT_TRUE(WriteFileBytes(bytes.data(), bytes.size(), P("out.bin")));
    // Filled beforehand to show that reading replaces the content and does not append to it.
    core::string read("old");
    ASSERT_TRUE(ReadFileToString(read, P("out.bin")));
    EXPECT_EQ(bytes, std::string(read.c_str(), read.size()));

    char range[4] = {};
    // Offset 2, length 4: "binary" from its third letter on gives "nary".
    ASSERT_TRUE(ReadFileRange(P("out.bin"), range, 2, 4));
    EXPECT_EQ(0, memcmp(range, "nary", 4));
    // A range running past the end is not a successful read.
    EXPECT_FALSE(ReadFileRange(P("out.bin"), range, 10, 4));

    // A failed open leaves the output as it was.
    core::string untouched("keep");
    EXPECT_FALSE(ReadFileToString(untouched, P("missing.bin")));
    EXPECT_STREQ("keep", untouched.c_str());

    core::string empty("x");
    ASSERT_TRUE(WriteFileBytes("", 0, P("zero.bin")));
    EXPECT_TRUE(ReadFileToString(empty, P("zero.bin")));
    EXPECT_TRUE(empty.empty());

    EXPECT_FALSE(WriteFileBytes("a", 1, P("no/such/dir/file")));
}

// The bytes leave the stream's buffer only at the close; a disk that takes
// no more then has not stored them, and the write is not a success.
TEST_F(FilesOnDisk, WholeFileWriteFailsWhenTheCloseCannotStoreTheBytes)
{
    // A file size limit stands for the full disk; the soft limit and the
    // signal's handling are given back before the checks.
    rlimit saved{};
    ASSERT_EQ(0, getrlimit(RLIMIT_FSIZE, &saved));
    rlimit limited = saved;
    // Only the soft limit is lowered, to a tenth of the 100 bytes written; a process may raise it
    // again up to the unchanged hard limit.
    limited.rlim_cur = 10;
    // Going over the limit raises SIGXFSZ, which by default ends the process. Ignored, it lets the
    // write fail with an error the code can report.
    void (*savedSignal)(int) = signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(0, setrlimit(RLIMIT_FSIZE, &limited));
    const std::string bytes(100, 'x');
    bool written;
    {
        LogCapture log;
        // The result is kept and checked later, because the limit would also apply to a test
        // report written to a file.
        written = WriteFileBytes(bytes.data(), bytes.size(), P("limited.bin"));
    }
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, savedSignal);
    EXPECT_FALSE(written);
}

TEST_F(FilesOnDisk, ListFolderContents)
{
    ASSERT_TRUE(CreateDirectory(P("list")));
    WriteRaw(P("list/b.txt"), "");
    WriteRaw(P("list/.hidden"), "");
    ASSERT_TRUE(CreateDirectory(P("list/a")));
    WriteRaw(P("list/a/deep"), "");

    std::set<core::string> absolute;
    ASSERT_TRUE(ListFolderContents(P("list"), absolute, kListAsListed));
    // One level only: list/a is named but list/a/deep is not. The set sorts the names, so the
    // directory's own order does not matter.
    EXPECT_EQ((std::set<core::string>{P("list/.hidden"), P("list/a"), P("list/b.txt")}), absolute);

    std::set<core::string> relative;
    ASSERT_TRUE(ListFolderContents(P("list"), relative, kListRelativeToBase, P("list")));
    EXPECT_EQ((std::set<core::string>{S(".hidden"), S("a"), S("b.txt")}), relative);

    GetFileSystem().SetCurrentDirectory(root.c_str());
    std::set<core::string> fromCwd;
    ASSERT_TRUE(ListFolderContents(S("list"), fromCwd, kListRelativeToCurrentDirectory));
    // Relative to the current directory the names keep "list/", unlike the listing above that
    // takes P("list") as its base.
    EXPECT_EQ((std::set<core::string>{S("list/.hidden"), S("list/a"), S("list/b.txt")}), fromCwd);

    // A folder that cannot be listed is a failure.
    std::set<core::string> none;
    EXPECT_FALSE(ListFolderContents(P("nothing"), none, kListAsListed));
    EXPECT_FALSE(ListFolderContents(P("list/b.txt"), none, kListAsListed));
    EXPECT_TRUE(none.empty());
}

TEST_F(FilesOnDisk, EngineFileSequentialAccess)
{
    EngineFile file;
    EXPECT_TRUE(file.Close()); // closing a closed file
    // The same object is opened several times in this test; opening for writing creates the file.
    ASSERT_TRUE(file.Open(P("seq.bin"), kFileOpenWrite, 0));
    EXPECT_TRUE(file.IsValid());
    ASSERT_TRUE(file.Write("hello ", 6));
    ASSERT_TRUE(file.Write("world", 5));
    EXPECT_EQ(11u, file.GetPosition());
    ASSERT_TRUE(file.Close());
    EXPECT_FALSE(file.IsValid());
    EXPECT_EQ(0u, file.GetPosition());

    ASSERT_TRUE(file.Open(P("seq.bin"), kFileOpenAppend, 0));
    ASSERT_TRUE(file.Write("!", 1));
    file.Close();

    ASSERT_TRUE(file.Open(P("seq.bin"), kFileOpenRead, 0));
    // 11 bytes from the first session plus the appended "!".
    EXPECT_EQ(12u, file.GetFileLength());
    char buffer[16] = {};
    // The overload with an offset moves the position as well: 6 + 5 = 11, where the next
    // sequential read goes on.
    EXPECT_EQ(5u, file.Read(6, buffer, 5));
    // The buffer started out zeroed, so the 5 bytes read are terminated.
    EXPECT_STREQ("world", buffer);
    EXPECT_EQ(11u, file.GetPosition());
    EXPECT_EQ(1u, file.Read(buffer, 10)); // only "!" is left
    EXPECT_EQ('!', buffer[0]);
    EXPECT_EQ(12u, file.GetPosition());
    EXPECT_FALSE(file.Write("x", 1)); // opened for reading

    // Opened without a Close in between: the object lets go of seq.bin and takes the new file.
    ASSERT_TRUE(file.Open(P("rw.bin"), kFileOpenReadWrite, 0)); // created when missing
    EXPECT_TRUE(file.Write("abc", 3));
    // Reads back what was just written, before a close could have stored it.
    EXPECT_EQ(2u, file.Read(1, buffer, 2));
    EXPECT_EQ(0, memcmp(buffer, "bc", 2));
}

TEST_F(FilesOnDisk, EngineFileRetriesAFailedOpen)
{
    EngineFile file;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(file.Open(P("missing/dir/file"), kFileOpenRead, EngineFile::kOpenFlagRetry));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // A missing directory does not appear by itself, so the retries run out and the time shows
    // that they waited. Without the flag the same failure returns at once. A steady clock keeps
    // both figures free of changes to the system time.
    EXPECT_GE(seconds, 0.75);
    EXPECT_FALSE(file.IsValid());

    const auto quick = std::chrono::steady_clock::now();
    EXPECT_FALSE(file.Open(P("missing/dir/file"), kFileOpenRead, 0));
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - quick).count(), 0.15);
}

TEST_F(FilesOnDisk, LocksAndPathsInUse)
{
    WriteRaw(P("locked"), "x");
    ASSERT_TRUE(CreateDirectory(P("dir")));
    WriteRaw(P("dir/inner"), "y");
    EXPECT_FALSE(IsPathInUse(P("locked")));
    EXPECT_FALSE(IsPathInUse(P("dir")));
    // A missing path is simply not in use, not an error.
    EXPECT_FALSE(IsPathInUse(P("missing")));

    EngineFile holder;
    ASSERT_TRUE(holder.Open(P("dir/inner"), kFileOpenReadWrite, 0));
    ASSERT_TRUE(holder.Lock(kFileLockExclusive));
    EXPECT_TRUE(IsPathInUse(P("dir/inner")));
    // A folder counts as in use while a file inside it is locked.
    EXPECT_TRUE(IsPathInUse(P("dir")));

    EngineFile other;
    ASSERT_TRUE(other.Open(P("dir/inner"), kFileOpenRead, 0));
    // Both files are open in this one process and still conflict, so the lock belongs to the
    // opening, as with flock. Locks owned by the process would not collide here.
    EXPECT_FALSE(other.Lock(kFileLockShared));

    EXPECT_TRUE(holder.Lock(kFileUnlock));
    EXPECT_FALSE(IsPathInUse(P("dir")));
}

// An open file that asks for a lock keeps its file whether the lock is
// released or refused: reads and writes go on as before.
TEST_F(FilesOnDisk, AnOpenFileKeepsItsFileThroughItsLock)
{
    WriteRaw(P("data"), "abcdef");
    EngineFile file;
    ASSERT_TRUE(file.Open(P("data"), kFileOpenReadWrite, 0));
    ASSERT_TRUE(file.Lock(kFileLockExclusive));
    ASSERT_TRUE(file.Lock(kFileUnlock));
    EXPECT_TRUE(file.IsValid());
    char buffer[8] = {};
    EXPECT_EQ(6u, file.Read(0, buffer, 6));
    EXPECT_STREQ("abcdef", buffer);
    // The read left the position at 6, so "g" lands behind "abcdef" and the file grows to 7 bytes.
    EXPECT_TRUE(file.Write("g", 1));

    EngineFile holder;
    ASSERT_TRUE(holder.Open(P("data"), kFileOpenReadWrite, 0));
    ASSERT_TRUE(holder.Lock(kFileLockExclusive));
    EXPECT_FALSE(file.Lock(kFileLockShared));
    char again[8] = {};
    EXPECT_EQ(7u, file.Read(0, again, 7));
    EXPECT_STREQ("abcdefg", again);
    // The other holder's exclusive lock does not stop this write: the locks are advisory and only
    // bind those who ask for one.
    EXPECT_TRUE(file.Write("h", 1));
    EXPECT_TRUE(holder.Lock(kFileUnlock));
    EXPECT_TRUE(holder.IsValid());
    EXPECT_TRUE(file.Close());
    EXPECT_TRUE(holder.Close());
}

TEST_F(FilesOnDisk, TemporaryCacheDirectories)
{
    // Ends in a slash because the generated name is attached directly; the length check below
    // counts 32 characters and no separator.
    const core::string base = P("Temp/");
    ASSERT_TRUE(CreateDirectory(base));

    // No attempts: nothing is touched.
    EXPECT_TRUE(CreateTemporaryCacheDirectory(base, 0).empty());
    std::set<core::string> entries;
    ASSERT_TRUE(ListFolderContents(base, entries, kListAsListed));
    EXPECT_TRUE(entries.empty());

    const core::string first = CreateTemporaryCacheDirectory(base, 100);
    const core::string second = CreateTemporaryCacheDirectory(base, 100);
    ASSERT_EQ(base.size() + 32, first.size());
    EXPECT_EQ(0, memcmp(first.c_str(), base.c_str(), base.size()));
    // The name is lowercase hexadecimal. The casts are needed because the character tests are
    // undefined for negative values.
    for (size_t i = base.size(); i < first.size(); ++i)
        EXPECT_TRUE(isxdigit(static_cast<unsigned char>(first[i])) && !isupper(static_cast<unsigned char>(first[i])));
    EXPECT_TRUE(IsDir(first));
    EXPECT_TRUE(IsDir(second));
    EXPECT_NE(first, second);

    // A base that cannot hold directories: every attempt fails with a warning.
    LogCapture log;
    EXPECT_TRUE(CreateTemporaryCacheDirectory(P("no/such/"), 3).empty());
    // One warning per attempt, so the three attempts were really made before the empty result came
    // back.
    ASSERT_EQ(3u, log.messages.size());
    EXPECT_EQ(0u, log.messages[0].text.find("Failed to create temporary cache directory '" + root + "/no/such/"));
}
