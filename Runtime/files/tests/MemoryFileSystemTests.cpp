/*
 * Exercises the in-memory file system, the file data classes beneath it and the handler lookup
 * that sends a path to memory or disk. Fixture tests mount a fresh MemoryFileSystem and use a
 * scratch folder, and several run the same steps on both so that differences show. The view and
 * copy tests use MemoryFileData objects directly, with a second thread where locking matters.
 * Failure tests let one memory label fail for a short scope, then check outside it that files and
 * tree are unchanged.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/core/files/FileCopyMove.h"
#include "Runtime/core/files/LocalFileSystemiPhone.h"
#include "Runtime/core/memory/tests/MemorySystemTestSupport.h"
#include "Runtime/files/IFileAdapter.h"
#include "Runtime/files/MemoryFile.h"
#include "Runtime/files/MemoryFileSystem.h"
#include "Runtime/files/MemoryFileSystemMount.h"
#include "Runtime/files/MultiBlocksMemoryFileData.h"
#include "Runtime/files/SingleBlockMemoryFileData.h"
#include "tests/support/FailingLabel.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

namespace
{
// Mounts a fresh memory file system for one test and a scratch folder on disk.
class MemoryFileSystemTest : public ::testing::Test
{
protected:
    // Paths with the mem:/ prefix resolve to the local file system until the handler is mounted,
    // so this has to come before any test body builds one.
    void SetUp() override
    {
        ASSERT_TRUE(GetFileSystem().Mount(&memory));
        ASSERT_FALSE(tempFolder.path().empty());
        disk = tempFolder.path();
    }
    // The file system was given the address of a fixture member, so the handler must be unmounted
    // before the fixture is destroyed.
    void TearDown() override { GetFileSystem().Unmount(&memory); }

    // True only when the open, the full write and the close succeed. The default mode replaces
    // earlier content, so a shorter text leaves no tail of the old one.
    static bool WriteText(const std::string& path, const std::string& text, int mode = kFileOpenWrite)
    {
        FileAccessor file;
        if (!file.Open(FileEntry(path.c_str()), mode, 0))
            return false;
        UInt64 written = 0;
        return file.Write(text.size(), text.data(), written) && written == text.size() && file.Close();
    }
    // A failed open gives "<missing>", which keeps a file that cannot be opened apart from an
    // empty one, whose text is "". A file still locked by a writer also reads as "<missing>".
    static std::string ReadText(const std::string& path)
    {
        FileAccessor file;
        if (!file.Open(FileEntry(path.c_str()), kFileOpenRead, 0))
            return "<missing>";
        std::string text(static_cast<size_t>(file.GetFileLength()), '\0');
        UInt64 bytesRead = 0;
        if (!text.empty())
            file.ReadAt(0, text.size(), &text[0], bytesRead);
        return text;
    }
    // Sorted, so comparisons do not depend on the order of enumeration. The result of Enumerate is
    // not reported; tests that care about it call the handler themselves.
    static std::vector<std::string> List(const std::string& path)
    {
        dynamic_array<core::string> paths(kMemTempAlloc);
        FileEntry(path.c_str()).Enumerate(paths);
        std::vector<std::string> out;
        for (const core::string& p : paths)
            out.push_back(p.c_str());
        std::sort(out.begin(), out.end());
        return out;
    }

    // A new fixture object is made for each test, so no nodes carry over from one test to the
    // next.
    MemoryFileSystem memory;
    TempFolder tempFolder{"dazaz-files"};
    std::string disk;
};

// A handler that claims every path containing "claim:".
class ClaimingHandler : public MemoryFileSystem
{
public:
    ClaimingHandler() : MemoryFileSystem("claim:/") {}
};
} // namespace

TEST_F(MemoryFileSystemTest, MemoryFilesBehaveLikeDiskFiles)
{
    // The same steps run on memory and on disk, so an expectation that holds for only one of them
    // fails here.
    for (const std::string& root : {std::string("mem:/"), disk + "/"})
    {
        const std::string path = root + "notes.txt";
        EXPECT_TRUE(WriteText(path, "hello"));
        EXPECT_TRUE(WriteText(path, " world", kFileOpenAppend));
        EXPECT_EQ("hello world", ReadText(path));
        // "hello" has 5 bytes and " world" 6, so the append must have started at the old end.
        EXPECT_EQ(11u, FileEntry(path.c_str()).GetSize());

        FileAccessor file;
        ASSERT_TRUE(file.Open(FileEntry(path.c_str()), kFileOpenRead, 0));
        char buffer[32];
        UInt64 bytesRead = 0;
        EXPECT_TRUE(file.Read(5, buffer, bytesRead));
        EXPECT_EQ(5u, bytesRead);
        // Writing in read mode fails.
        UInt64 written = 1;
        EXPECT_FALSE(file.Write(1, "x", written));
        // Position 11 is exactly the length: the read succeeds with no bytes instead of failing.
        EXPECT_TRUE(file.ReadAt(11, 4, buffer, bytesRead));
        EXPECT_EQ(0u, bytesRead);
        EXPECT_TRUE(file.Close());

        // Positional writes in read-write mode change bytes in place.
        FileAccessor rw;
        ASSERT_TRUE(rw.Open(FileEntry(path.c_str()), kFileOpenReadWrite, 0));
        EXPECT_TRUE(rw.WriteAt(0, 1, "J", written));
        EXPECT_TRUE(rw.Close());
        // Only the first byte changed, so opening in read-write mode keeps the existing content.
        EXPECT_EQ("Jello world", ReadText(path));

        EXPECT_TRUE(FileEntry(path.c_str()).Delete(false));
        EXPECT_FALSE(FileEntry(path.c_str()).Exists());
        EXPECT_EQ("<missing>", ReadText(path));
    }
}

TEST_F(MemoryFileSystemTest, KeysIgnoreCaseAndThePrefixMayStandAnywhere)
{
    EXPECT_TRUE(WriteText("mem:/Data/Level0", "abc"));
    EXPECT_EQ("abc", ReadText("mem:/data/LEVEL0"));
    // Text in front of the prefix is dropped when the key is formed, so this names the same node
    // as the two paths above.
    EXPECT_EQ("abc", ReadText("somethingmem:/data/level0"));
    // The directory node is made after a file below it already exists, and in another spelling.
    EXPECT_TRUE(FileEntry("mem:/DATA").CreateDirectory());
    EXPECT_TRUE(FileEntry("mem:/data").IsDirectory());
    // The listing shows the spelling the file was created with, not the one asked for.
    EXPECT_EQ(std::vector<std::string>({"mem:/Data/Level0"}), List("mem:/data"));
    EXPECT_EQ("mem:/x", std::string(memory.ToAbsolutePath("x").c_str()));
}

TEST_F(MemoryFileSystemTest, NewestHandlerWinsAndUnmountRestoresTheEarlier)
{
    ClaimingHandler later;
    // Both claim paths holding "mem:" and "claim:" in them.
    const char* path = "claim:/mem:/file";
    // The second handler exists but is not mounted yet, so it takes no part in the lookup.
    EXPECT_EQ(&memory, &GetFileSystem().GetHandlerForPath(path));
    ASSERT_TRUE(GetFileSystem().Mount(&later));
    // A handler can be mounted once at a time. The repeated Mount and the repeated Unmount below
    // both answer false.
    EXPECT_FALSE(GetFileSystem().Mount(&later));
    EXPECT_EQ(&later, &GetFileSystem().GetHandlerForPath(path));
    EXPECT_TRUE(GetFileSystem().Unmount(&later));
    EXPECT_FALSE(GetFileSystem().Unmount(&later));
    EXPECT_EQ(&memory, &GetFileSystem().GetHandlerForPath(path));
    GetFileSystem().Unmount(&memory);
    // With no handler left that claims the path, the lookup falls back to the local file system,
    // even for a mem:/ path.
    EXPECT_EQ(&GetFileSystem().GetLocalFileSystem(), &GetFileSystem().GetHandlerForPath("mem:/file"));
    // Mounted again so that TearDown finds the state SetUp left.
    GetFileSystem().Mount(&memory);
}

TEST_F(MemoryFileSystemTest, OpenRulesAndDirectoryDeletion)
{
    FileAccessor writer;
    ASSERT_TRUE(writer.Open(FileEntry("mem:/dir/a"), kFileOpenWrite, 0));
    // An open writer locks the file against both further readers and further writers until it is
    // closed.
    EXPECT_TRUE(FileEntry("mem:/dir/a").IsLocked());
    FileAccessor second;
    EXPECT_FALSE(second.Open(FileEntry("mem:/dir/a"), kFileOpenRead, 0));
    EXPECT_FALSE(second.Open(FileEntry("mem:/dir/a"), kFileOpenWrite, 0));
    writer.Close();
    EXPECT_FALSE(FileEntry("mem:/dir/a").IsLocked());

    EXPECT_TRUE(FileEntry("mem:/dir").CreateDirectory());
    EXPECT_TRUE(FileEntry("mem:/dirx").CreateDirectory());
    EXPECT_TRUE(FileEntry("mem:/empty").CreateDirectory());
    // "mem:/emptyish" starts with the same characters as "mem:/empty". A content check comparing
    // bare prefixes, without the separator, would take it for a child and refuse the delete below.
    EXPECT_TRUE(FileEntry("mem:/emptyish").CreateFile());
    // A sibling whose name begins the same way does not count as content.
    EXPECT_TRUE(FileEntry("mem:/empty").Delete(false));
    EXPECT_TRUE(FileEntry("mem:/emptyish").Exists());
    // A directory with content goes only when the delete is recursive.
    EXPECT_FALSE(FileEntry("mem:/dir").Delete(false));
    EXPECT_TRUE(FileEntry("mem:/dir").Delete(true));
    EXPECT_FALSE(FileEntry("mem:/dir/a").Exists());
    // The recursive delete must also stop at the separator: "mem:/dir/a" goes, "mem:/dirx" stays.
    EXPECT_TRUE(FileEntry("mem:/dirx").Exists());
    // The root itself is refused even for a recursive delete.
    EXPECT_FALSE(FileEntry("mem:/").Delete(true));
}

TEST_F(MemoryFileSystemTest, CopySharesUntilWrittenAndMoveRekeysTrees)
{
    EXPECT_TRUE(WriteText("mem:/a", "first"));
    EXPECT_TRUE(CopyFileOrDirectory(FileEntry("mem:/a"), FileEntry("mem:/b"), 0));
    // Writing to the copy has to give it bytes of its own first, or "second" would show up in the
    // source too.
    EXPECT_TRUE(WriteText("mem:/b", "second"));
    EXPECT_EQ("first", ReadText("mem:/a"));
    EXPECT_EQ("second", ReadText("mem:/b"));

    EXPECT_TRUE(WriteText("mem:/tree/x", "1"));
    EXPECT_TRUE(WriteText("mem:/tree/sub/y", "2"));
    EXPECT_TRUE(FileEntry("mem:/tree").CreateDirectory());
    EXPECT_TRUE(MoveFileOrDirectory(FileEntry("mem:/tree"), FileEntry("mem:/moved"), 0));
    EXPECT_EQ("1", ReadText("mem:/moved/x"));
    // The move replaces the front of each key in the tree, so "mem:/tree/sub/y" becomes
    // "mem:/moved/sub/y", at any depth.
    EXPECT_EQ("2", ReadText("mem:/moved/sub/y"));
    EXPECT_FALSE(FileEntry("mem:/tree/x").Exists());
    EXPECT_TRUE(FileEntry("mem:/other").CreateDirectory());
    // The handler's own Move does not replace or merge into an existing destination.
    EXPECT_FALSE(memory.Move(FileEntry("mem:/moved"), FileEntry("mem:/other")));
}

// A folder never moves into its own subtree: the move is refused (with a
// line where the engine's move is asked) and the tree stays as it was.
TEST_F(MemoryFileSystemTest, AFolderIsNotMovedIntoItself)
{
    ASSERT_TRUE(WriteText("mem:/tree/x", "1"));
    ASSERT_TRUE(WriteText("mem:/tree/sub/y", "2"));
    ASSERT_TRUE(FileEntry((disk + "/tree").c_str()).CreateDirectory());
    ASSERT_TRUE(WriteText(disk + "/tree/z", "3"));
    // Here lines is the number of errors containing "into itself" that a refusal must log. The
    // handler's own Move refuses silently, so it expects 0; MoveFileOrDirectory expects 1 on
    // memory and on disk.
    struct Case
    {
        const char* name;
        std::function<bool()> move;
        int lines;
    };
    const Case cases[] = {
        {"memory handler", [&] { return memory.Move(FileEntry("mem:/tree"), FileEntry("mem:/tree/sub/inner")); }, 0},
        {"engine move, memory",
         [&] { return MoveFileOrDirectory(FileEntry("mem:/tree"), FileEntry("mem:/tree/inner"), 0); }, 1},
        {"engine move, disk",
         [&] {
             return MoveFileOrDirectory(FileEntry((disk + "/tree").c_str()), FileEntry((disk + "/tree/in").c_str()), 0);
         },
         1},
    };
    // The cases share one set of trees. That works because a refused move must leave them intact,
    // which is checked after each case.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Made inside the loop, so a case counts only its own messages.
        LogCapture log;
        EXPECT_FALSE(c.move());
        EXPECT_EQ(c.lines, log.CountMessages("into itself", kLogTypeError));
        EXPECT_EQ("1", ReadText("mem:/tree/x"));
        EXPECT_EQ("2", ReadText("mem:/tree/sub/y"));
        EXPECT_EQ("3", ReadText(disk + "/tree/z"));
        // No part of the destination may have been created before the refusal.
        EXPECT_FALSE(FileEntry("mem:/tree/inner").Exists());
        EXPECT_FALSE(FileEntry("mem:/tree/sub/inner").Exists());
    }
}

TEST_F(MemoryFileSystemTest, CopyAndMoveAcrossHandlers)
{
    // A tree on disk moves into memory: copied, then the source is removed.
    const std::string source = disk + "/tree";
    // The parent folders are created before the files in them, as the disk requires.
    ASSERT_TRUE(FileEntry(source.c_str()).CreateDirectory());
    ASSERT_TRUE(WriteText(source + "/a.txt", "alpha"));
    ASSERT_TRUE(WriteText(source + "/empty.bin", ""));
    ASSERT_TRUE(FileEntry((source + "/sub").c_str()).CreateDirectory());
    std::string big(200000, '\0');
    // Since 31 is odd, the values repeat only every 256 bytes. A chunk that is lost or shifted by
    // anything other than a multiple of 256 therefore changes the comparison, and the length check
    // catches missing bytes.
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<char>(i * 31);
    ASSERT_TRUE(WriteText(source + "/sub/big", big));

    FileEntry from(source.c_str());
    FileEntry to("mem:/imported");
    EXPECT_TRUE(MoveFileOrDirectory(from, to, 0));
    EXPECT_FALSE(FileEntry(source.c_str()).Exists());
    // Neither the source nor a ".tmp" sibling of it may remain once the move is done.
    EXPECT_FALSE(FileEntry((source + ".tmp").c_str()).Exists());
    EXPECT_EQ("alpha", ReadText("mem:/imported/a.txt"));
    // An empty file carries no bytes to copy, so its node is checked by itself.
    EXPECT_TRUE(FileEntry("mem:/imported/empty.bin").Exists());
    EXPECT_EQ(big, ReadText("mem:/imported/sub/big"));

    // And a file back to disk by copy.
    const std::string back = disk + "/back.txt";
    EXPECT_TRUE(CopyFileOrDirectory(FileEntry("mem:/imported/a.txt"), FileEntry(back.c_str()), 0));
    EXPECT_EQ("alpha", ReadText(back));
}

TEST_F(MemoryFileSystemTest, FailedMoveCleansUpAndRollsBackTheBackup)
{
    // The source cannot be read: the copy fails, the destination is cleaned
    // up and the replaced destination comes back from its backup.
    const std::string target = disk + "/target.txt";
    ASSERT_TRUE(WriteText(target, "keep me"));
    FileEntry missing("mem:/does-not-exist");
    LogCapture log;
    // With this flag the existing target is first set aside as a ".bak" file, so there is
    // something to restore when the copy fails.
    EXPECT_FALSE(MoveFileOrDirectory(missing, FileEntry(target.c_str()), kMoveReplaceWithBackup));
    EXPECT_EQ("keep me", ReadText(target));
    EXPECT_FALSE(FileEntry((target + ".bak").c_str()).Exists());
    // The destination was already moved aside, so its clean-up is reported.
    ASSERT_EQ(1u, log.messages.size());
    // Position 0 means the message begins with this text; a message without it would give npos.
    EXPECT_EQ(0u, log.messages[0].text.find("Unable to cleanup copied data"));

    // A successful replacing move deletes the backup afterwards.
    ASSERT_TRUE(WriteText("mem:/new.txt", "new"));
    EXPECT_TRUE(MoveFileOrDirectory(FileEntry("mem:/new.txt"), FileEntry(target.c_str()), kMoveReplaceWithBackup));
    EXPECT_EQ("new", ReadText(target));
    EXPECT_FALSE(FileEntry((target + ".bak").c_str()).Exists());
    EXPECT_FALSE(FileEntry("mem:/new.txt").Exists());
}

TEST(FileEntry, OverlongPathsFailInsteadOfBeingCut)
{
    LogCapture log;
    // 5 characters of "/tmp/" and 1100 more make 1105, which is too long for an entry.
    const std::string longPath = "/tmp/" + std::string(1100, 'a');
    FileEntry entry(longPath.c_str());
    EXPECT_EQ(nullptr, entry.handler);
    EXPECT_EQ(kFileErrorFailure, entry.error);
    EXPECT_FALSE(entry.Exists());
    EXPECT_FALSE(entry.Delete(true));
    EXPECT_FALSE(entry.CreateFile());
    // The calls on the failed entry add no messages, so there is just the one for the overlong
    // path.
    EXPECT_EQ(1u, log.messages.size());
    const std::string limit = "/tmp/" + std::string(1034, 'b');
    // 5 + 1034 is 1039 characters, a length that still gets a handler.
    EXPECT_NE(nullptr, FileEntry(limit.c_str()).handler);

    const core::string before = GetFileSystem().GetCurrentDirectory();
    GetFileSystem().SetCurrentDirectory(longPath.c_str());
    // An overlong directory is ignored and the earlier current directory stays in force, rather
    // than being replaced by a shortened one.
    EXPECT_STREQ(before.c_str(), GetFileSystem().GetCurrentDirectory().c_str());
}

TEST(MultiBlocksMemoryFileData, SparseWritesAndShrinking)
{
    MultiBlocksMemoryFileData* data = NewWithLabel<MultiBlocksMemoryFileData>(kMemFile, kMemFile, 8192);
    std::vector<UInt8> bytes(100, 0xAB);
    // With blocks of 8192 bytes, offset 10000 falls in the second block, so the first one is never
    // written.
    EXPECT_EQ(100u, data->Write(10000, bytes.size(), bytes.data()));
    EXPECT_EQ(10100u, data->GetSize());
    // Filled with 0xFF beforehand, so the zeros expected below can only come from the read.
    std::vector<UInt8> head(8192, 0xFF);
    EXPECT_EQ(8192u, data->Read(0, head.size(), head.data()));
    EXPECT_EQ(std::vector<UInt8>(8192, 0), head);
    data->SetSize(10050);
    std::vector<UInt8> tail(100, 0);
    // After the cut to 10050, only 50 of the 100 requested bytes remain from 10000 on.
    EXPECT_EQ(50u, data->Read(10000, 100, tail.data()));
    EXPECT_EQ(0xAB, tail[49]);
    MemoryFileData* copy = data->Clone();
    // The original is released before the copy is used, so the copy has to stay valid without it.
    MemoryFileData::Release(data);
    EXPECT_EQ(10050u, copy->GetSize());
    MemoryFileData::Release(copy);
}

namespace
{
// Waits (bounded) until condition holds.
template <class Condition> bool WaitForView(Condition condition)
{
    // Up to 2000 sleeps of at least 1 ms, so about two seconds or more. The condition is asked
    // once more at the end, so a change during the last sleep still counts.
    for (int i = 0; i < 2000 && !condition(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return condition();
}

// Values step by 7 and wrap at 256: seed 1 gives 1, 8, 15 and so on. Different seeds let a test
// tell which write a byte came from.
std::vector<UInt8> ViewPattern(size_t size, UInt8 seed)
{
    std::vector<UInt8> bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<UInt8>(seed + i * 7);
    return bytes;
}
} // namespace

// A contiguous view shows every byte of the data in order, never-written
// ranges as zeros; the view of a caller's buffer is that buffer.
TEST(MemoryFileDataViews, AContiguousViewHoldsEveryByte)
{
    EnsureMemorySystemStarted();
    // Static storage lets the lambda without captures below reach it, and keeps the bytes alive
    // while data borrows them.
    static UInt8 borrowed[64];
    const std::vector<UInt8> head = ViewPattern(100, 1);
    const std::vector<UInt8> tail = ViewPattern(100, 9);
    // Each case builds its data afresh through make, and the loop releases it. An empty expected
    // list also means that the view must be null.
    const struct
    {
        const char* name;
        std::function<MemoryFileData*()> make;
        std::vector<UInt8> expected;
        const void* storage; // the view must be this pointer when set
    } cases[] = {
        {"empty blocks", [] { return NewWithLabel<MultiBlocksMemoryFileData>(kMemFile, kMemFile, 8192); }, {}, nullptr},
        {"one block",
         [&]
         {
             MemoryFileData* data = NewWithLabel<MultiBlocksMemoryFileData>(kMemFile, kMemFile, 8192);
             data->Write(0, head.size(), head.data());
             return data;
         },
         head, nullptr},
        {"sparse blocks",
         [&]
         {
             // The writes touch the first block and the third, which spans 16384 to 24575. The
             // second is never written, yet the view must show it as zeros.
             MemoryFileData* data = NewWithLabel<MultiBlocksMemoryFileData>(kMemFile, kMemFile, 8192);
             data->Write(0, head.size(), head.data());
             data->Write(20000, tail.size(), tail.data());
             return data;
         },
         [&]
         {
             // The size is 20000 + 100. Bytes 100 to 19999 were never written and are expected as
             // zeros.
             std::vector<UInt8> all(20100, 0);
             std::copy(head.begin(), head.end(), all.begin());
             std::copy(tail.begin(), tail.end(), all.begin() + 20000);
             return all;
         }(),
         nullptr},
        {"empty buffer",
         [] { return NewWithLabel<SingleBlockMemoryFileData>(kMemFile, kMemFile, nullptr, 0, false); },
         {},
         nullptr},
        {"owned buffer",
         [&]
         {
             // The second write starts at 100, where the first ended, so the buffer has to grow
             // without leaving a gap.
             MemoryFileData* data = NewWithLabel<SingleBlockMemoryFileData>(kMemFile, kMemFile, nullptr, 0, false);
             data->Write(0, head.size(), head.data());
             data->Write(head.size(), tail.size(), tail.data());
             return data;
         },
         [&]
         {
             std::vector<UInt8> all(head);
             all.insert(all.end(), tail.begin(), tail.end());
             return all;
         }(),
         nullptr},
        {"borrowed buffer",
         []
         {
             const std::vector<UInt8> bytes = ViewPattern(sizeof(borrowed), 5);
             std::copy(bytes.begin(), bytes.end(), borrowed);
             return NewWithLabel<SingleBlockMemoryFileData>(kMemFile, kMemFile, borrowed, sizeof(borrowed), false);
         },
         ViewPattern(sizeof(borrowed), 5), borrowed},
    };
    for (const auto& c : cases)
    {
        MemoryFileData* data = c.make();
        // Starts as a non-null value, so the null expected for empty data must have been stored by
        // the call.
        void* view = reinterpret_cast<void*>(1);
        ASSERT_TRUE(data->LockContiguous(&view)) << c.name;
        if (c.expected.empty())
        {
            EXPECT_EQ(nullptr, view) << c.name;
        }
        else if (view == nullptr)
        {
            ADD_FAILURE() << c.name << ": no view";
        }
        else
        {
            const UInt8* bytes = static_cast<const UInt8*>(view);
            EXPECT_EQ(c.expected, std::vector<UInt8>(bytes, bytes + c.expected.size())) << c.name;
        }
        // Only the borrowed case sets this. An equal pointer proves that the view is the caller's
        // memory and not a copy.
        if (c.storage != nullptr)
        {
            EXPECT_EQ(c.storage, view) << c.name;
        }
        // The lock is the data's own recursive one: the holder may still read.
        std::vector<UInt8> back(c.expected.size() + 1, 0xEE);
        // The buffer has one byte more than the data, so the returned count shows that the read
        // stops at the end.
        EXPECT_EQ(c.expected.size(), data->Read(0, back.size(), back.data())) << c.name;
        data->Unlock(view);
        // The data is whole after the view is given back.
        EXPECT_EQ(c.expected.size(), data->Read(0, back.size(), back.data())) << c.name;
        // Drops the spare byte so that the contents can be compared as a whole.
        back.resize(c.expected.size());
        EXPECT_EQ(c.expected, back) << c.name;
        MemoryFileData::Release(data);
    }
}

// While a view is held, a writer on another thread waits, so the view never
// changes under its holder; giving the view back lets the write through.
TEST(MemoryFileDataViews, AHeldViewKeepsWritersOfOtherThreadsOut)
{
    EnsureMemorySystemStarted();
    MemoryFileData* kinds[] = {NewWithLabel<MultiBlocksMemoryFileData>(kMemFile, kMemFile, 8192),
                               NewWithLabel<SingleBlockMemoryFileData>(kMemFile, kMemFile, nullptr, 0, false)};
    // 10000 bytes take two blocks of 8192, so the block data cannot show them from a single block.
    const std::vector<UInt8> before = ViewPattern(10000, 3);
    const std::vector<UInt8> after = ViewPattern(10000, 200);
    for (MemoryFileData* data : kinds)
    {
        ASSERT_EQ(before.size(), data->Write(0, before.size(), before.data()));
        void* view = nullptr;
        ASSERT_TRUE(data->LockContiguous(&view));
        ASSERT_NE(nullptr, view);
        std::atomic<bool> done{false};
        // The thread refers to local variables, so it must be joined before this round of the loop
        // ends.
        std::thread writer(
            [&]
            {
                data->Write(0, after.size(), after.data());
                done = true;
            });
        // Gives the writer time to reach the lock. A writer that starts late cannot make the check
        // below fail, since done is then still false.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_FALSE(done.load());
        const UInt8* bytes = static_cast<const UInt8*>(view);
        EXPECT_EQ(before, std::vector<UInt8>(bytes, bytes + before.size()));
        // Must come before the join: the writer is waiting for this lock, so joining first would
        // never return.
        data->Unlock(view);
        EXPECT_TRUE(WaitForView([&] { return done.load(); }));
        writer.join();
        std::vector<UInt8> back(after.size(), 0);
        EXPECT_EQ(after.size(), data->Read(0, back.size(), back.data()));
        EXPECT_EQ(after, back);
        MemoryFileData::Release(data);
    }
}

// A view of several blocks needs a copy; when that memory cannot be had there
// is no view and the data is not left locked.
TEST(MemoryFileDataViews, AViewWhoseCopyCannotBeHadLeavesTheDataUnlocked)
{
    EnsureMemorySystemStarted();
    MultiBlocksMemoryFileData* data = NewWithLabel<MultiBlocksMemoryFileData>(kMemFile, kMemFile, 8192);
    // 20000 bytes take three blocks: two full ones and 3616 bytes.
    const std::vector<UInt8> bytes = ViewPattern(20000, 11);
    ASSERT_EQ(bytes.size(), data->Write(0, bytes.size(), bytes.data()));
    {
        LogCapture log;
        // The label fails only inside this scope, after the data was written and before the view
        // is tried again below.
        ScopedFailingLabel failing(kMemFile);
        void* view = reinterpret_cast<void*>(1);
        EXPECT_FALSE(data->LockContiguous(&view));
        EXPECT_EQ(nullptr, view);
    }
    std::atomic<bool> done{false};
    // The check needs another thread. The lock is recursive, so GetSize on this thread would
    // succeed even if the failed call had left the data locked.
    std::thread reader(
        [&]
        {
            data->GetSize();
            done = true;
        });
    const bool unlocked = WaitForView([&] { return done.load(); });
    EXPECT_TRUE(unlocked);
    // If the lock was left held, it is given back here so that the reader can finish and the join
    // returns; the test has already failed by then.
    if (!unlocked)
        data->Unlock(nullptr);
    reader.join();
    void* view = nullptr;
    // The failure is not lasting: with memory available, the same data gives a full view.
    ASSERT_TRUE(data->LockContiguous(&view));
    ASSERT_NE(nullptr, view);
    EXPECT_EQ(0, memcmp(bytes.data(), view, bytes.size()));
    data->Unlock(view);
    MemoryFileData::Release(data);
}

// A copy of memory file data whose record or storage cannot be had is not
// made, and the original keeps its bytes.
TEST(MemoryFileDataCopies, ACopyThatCannotBeHadIsNotMade)
{
    EnsureMemorySystemStarted();
    MemoryFileData* sources[] = {NewWithLabel<MultiBlocksMemoryFileData>(kMemFile, kMemFile, 8192),
                                 NewWithLabel<SingleBlockMemoryFileData>(kMemFile, kMemFile, nullptr, 0, false)};
    const std::vector<UInt8> bytes(10000, 0x3C);
    // Both kinds of data must meet the same rule, so they run through the same steps.
    for (MemoryFileData* data : sources)
    {
        ASSERT_EQ(bytes.size(), data->Write(0, bytes.size(), bytes.data()));
        {
            LogCapture log;
            // Starts after the source has its bytes, so only what Clone allocates is refused.
            ScopedFailingLabel failing(kMemFile);
            EXPECT_EQ(nullptr, data->Clone());
        }
        std::vector<UInt8> back(bytes.size(), 0);
        EXPECT_EQ(bytes.size(), data->Read(0, back.size(), back.data()));
        EXPECT_EQ(bytes, back);
        // With the label working again the same call succeeds, so the failed attempt left the
        // source usable.
        MemoryFileData* copy = data->Clone();
        ASSERT_NE(nullptr, copy);
        EXPECT_EQ(bytes.size(), copy->GetSize());
        MemoryFileData::Release(copy);
        MemoryFileData::Release(data);
    }
}

// A write at an offset whose block table memory cannot hold writes nothing
// and leaves the file as it was.
TEST(MultiBlocksMemoryFileData, AWriteMemoryCannotHoldWritesNothing)
{
    MultiBlocksMemoryFileData* data = NewWithLabel<MultiBlocksMemoryFileData>(kMemFile, kMemFile, 8192);
    std::vector<UInt8> bytes(100, 0xAB);
    EXPECT_EQ(100u, data->Write(0, bytes.size(), bytes.data()));
    // At 8192 bytes a block, offset 2^62 would need a table of about 2^49 blocks, far more than
    // can be allocated.
    EXPECT_EQ(0u, data->Write(UInt64(1) << 62, bytes.size(), bytes.data()));
    // The size must not move to the end of the refused write.
    EXPECT_EQ(100u, data->GetSize());
    std::vector<UInt8> back(100, 0);
    EXPECT_EQ(100u, data->Read(0, back.size(), back.data()));
    EXPECT_EQ(bytes, back);
    MemoryFileData::Release(data);
}

// An open whose file record cannot be had fails and leaves the file as it
// was: readable, writable, with its bytes.
TEST_F(MemoryFileSystemTest, OpenWhoseFileCannotBeHadLeavesTheFileAsItWas)
{
    EnsureMemorySystemStarted();
    ASSERT_TRUE(WriteText("mem:/kept.txt", "kept bytes"));
    // Write mode is the telling case: an open that emptied the file before its record was
    // allocated would lose "kept bytes" here.
    for (const int mode : {kFileOpenRead, kFileOpenWrite, kFileOpenAppend})
    {
        {
            LogCapture log;
            ScopedFailingLabel failing(kMemFile);
            FileAccessor file;
            EXPECT_FALSE(file.Open(FileEntry("mem:/kept.txt"), mode, 0)) << mode;
        }
        // The read also shows that the failed open left no lock behind, since a locked file would
        // give "<missing>".
        EXPECT_EQ("kept bytes", ReadText("mem:/kept.txt")) << mode;
    }
    ASSERT_TRUE(WriteText("mem:/kept.txt", "new bytes"));
    EXPECT_EQ("new bytes", ReadText("mem:/kept.txt"));

    // A memory entry that cannot be had is empty and opens nothing.
    void* owned = AllocateWithLabel(4, 16, kMemFile);
    // Allocated before the failing scope begins, because it uses the same label.
    ASSERT_NE(nullptr, owned);
    memcpy(owned, "abcd", 4);
    LogCapture log;
    ScopedFailingLabel failing(kMemFile);
    FileAdapterEntry entry = MakeMemoryFileEntry(kMemFile, 0, owned, 4, true);
    // The entry is moved or returned as an empty one, and the open below must then answer false
    // rather than use a missing adapter.
    EXPECT_FALSE(entry.IsValid());
    FileAccessor accessor;
    EXPECT_FALSE(entry.Open(accessor, 0));
}

// Every call that needs a node, or a file's own copy, that cannot be had
// fails and leaves the tree and its files as they were.
TEST_F(MemoryFileSystemTest, ANodeThatCannotBeHadLeavesTheTreeAsItWas)
{
    EnsureMemorySystemStarted();
    ASSERT_TRUE(FileEntry("mem:/tree").CreateDirectory());
    ASSERT_TRUE(FileEntry("mem:/tree/sub").CreateDirectory());
    ASSERT_TRUE(WriteText("mem:/tree/a.txt", "a bytes"));
    ASSERT_TRUE(WriteText("mem:/tree/sub/b.txt", "b bytes"));
    // After the copy both files share their bytes, which sets up the case that writes to
    // "mem:/shared.txt": that write first needs a separate copy.
    ASSERT_TRUE(memory.Copy(FileEntry("mem:/tree/a.txt"), FileEntry("mem:/shared.txt")));
    // Taken while memory is available and compared after each case, so a node left behind in the
    // root or a file gone from it is noticed.
    const std::vector<std::string> before = List("mem:/");
    const struct
    {
        const char* name;
        std::function<bool()> call;
    } cases[] = {
        {"create a file", [&] { return memory.CreateFile(FileEntry("mem:/new.txt")); }},
        {"create a directory", [&] { return memory.CreateDirectory(FileEntry("mem:/newdir")); }},
        {"open a new file for writing", [&] { return WriteText("mem:/new.txt", "x"); }},
        {"write a shared file", [&] { return WriteText("mem:/shared.txt", "x"); }},
        {"copy", [&] { return memory.Copy(FileEntry("mem:/tree/a.txt"), FileEntry("mem:/copy.txt")); }},
        {"move a tree", [&] { return memory.Move(FileEntry("mem:/tree"), FileEntry("mem:/moved")); }},
        {"move a file", [&] { return memory.Move(FileEntry("mem:/tree/a.txt"), FileEntry("mem:/moved.txt")); }},
    };
    for (const auto& c : cases)
    {
        {
            LogCapture log;
            // Covers the call alone. The checks that follow open files themselves, which also
            // needs kMemFile.
            ScopedFailingLabel failing(kMemFile);
            EXPECT_FALSE(c.call()) << c.name;
        }
        EXPECT_EQ(before, List("mem:/")) << c.name;
        EXPECT_EQ("a bytes", ReadText("mem:/tree/a.txt")) << c.name;
        // Both sharers are read after each case, as a failed separation must not change either of
        // them.
        EXPECT_EQ("a bytes", ReadText("mem:/shared.txt")) << c.name;
        EXPECT_EQ("b bytes", ReadText("mem:/tree/sub/b.txt")) << c.name;
    }
    // With memory back, the same calls work.
    EXPECT_TRUE(WriteText("mem:/shared.txt", "own bytes"));
    // The shared file now has its own bytes, and its former partner still has the old ones.
    EXPECT_EQ("a bytes", ReadText("mem:/tree/a.txt"));
    EXPECT_TRUE(memory.Move(FileEntry("mem:/tree"), FileEntry("mem:/moved")));
    EXPECT_EQ("b bytes", ReadText("mem:/moved/sub/b.txt"));
}

// A delete, move or listing whose key list cannot be had fails and leaves the
// tree as it was, instead of acting on part of it.
TEST_F(MemoryFileSystemTest, ACallWhoseKeyListCannotBeHadLeavesTheTreeAsItWas)
{
    EnsureMemorySystemStarted();
    ASSERT_TRUE(FileEntry("mem:/dir").CreateDirectory());
    ASSERT_TRUE(WriteText("mem:/dir/a.txt", "a bytes"));
    // Taken before the label fails, because List itself allocates under kMemTempAlloc.
    const std::vector<std::string> before = List("mem:/dir");
    {
        LogCapture log;
        ScopedFailingLabel failing(kMemTempAlloc);
        EXPECT_FALSE(memory.Delete(FileEntry("mem:/dir"), false));
        EXPECT_FALSE(memory.Move(FileEntry("mem:/dir"), FileEntry("mem:/moved")));
        // The result array uses another label, so the failure comes from what Enumerate allocates
        // for itself and not from storing the results.
        dynamic_array<core::string> paths(kMemDynamicArray);
        EXPECT_FALSE(memory.Enumerate(FileEntry("mem:/dir"), paths));
    }
    EXPECT_TRUE(FileEntry("mem:/dir").Exists());
    // A move that acted on part of the keys could have left a destination node.
    EXPECT_FALSE(FileEntry("mem:/moved").Exists());
    EXPECT_EQ(before, List("mem:/dir"));
    EXPECT_EQ("a bytes", ReadText("mem:/dir/a.txt"));
}

TEST_F(MemoryFileSystemTest, ReadsAtTheEndOfAFile)
{
    // Local disk: Read at the end answers false with no error and no bytes;
    // ReadAt at the end answers true with no bytes. Memory files succeed.
    for (const std::string& path : {disk + "/end.txt", std::string("mem:/end.txt")})
    {
        ASSERT_TRUE(WriteText(path, "abc"));
        FileAccessor file;
        ASSERT_TRUE(file.Open(FileEntry(path.c_str()), kFileOpenRead, 0));
        char buffer[8];
        // Starts at 99, so the counts checked below must have been stored by the calls.
        UInt64 bytesRead = 99;
        EXPECT_TRUE(file.Read(3, buffer, bytesRead));
        EXPECT_EQ(3u, bytesRead);
        // Disk paths here begin with '/', memory paths with "mem:".
        const bool local = path[0] == '/';
        EXPECT_EQ(!local, file.Read(3, buffer, bytesRead)) << path;
        EXPECT_EQ(0u, bytesRead);
        // A disk read that answers false at the end is told apart from a real failure by this
        // error staying clear.
        EXPECT_EQ(kFileErrorNone, file.GetEntry().error);
        EXPECT_TRUE(file.ReadAt(3, 3, buffer, bytesRead));
        EXPECT_EQ(0u, bytesRead);
    }
    FileAccessor missing;
    EXPECT_FALSE(missing.Open(FileEntry((disk + "/none").c_str()), kFileOpenRead, 0));
    // Unlike the end of a file, a missing file does set an error on the accessor's entry.
    EXPECT_EQ(kFileErrorNotFound, missing.GetEntry().error);
}

TEST(MemoryFileSystemMount, CountedAcquireMountsAndTheLastReleaseUnmounts)
{
    FileSystemHandler& local = GetFileSystem().GetLocalFileSystem();
    // This test does not use the fixture, so no memory handler is mounted at the start.
    EXPECT_EQ(&local, &GetFileSystem().GetHandlerForPath("mem:/x"));
    MemoryFileSystem& first = AcquireMemoryFileSystem();
    MemoryFileSystem& second = AcquireMemoryFileSystem();
    EXPECT_EQ(&first, &second);
    EXPECT_EQ(&first, &GetFileSystem().GetHandlerForPath("mem:/x"));
    EXPECT_TRUE(FileEntry("mem:/kept").CreateFile());
    ReleaseMemoryFileSystem();
    // Two acquires and one release leave the count at 1, so the handler must still be mounted.
    EXPECT_EQ(&first, &GetFileSystem().GetHandlerForPath("mem:/x"));
    ReleaseMemoryFileSystem();
    EXPECT_EQ(&local, &GetFileSystem().GetHandlerForPath("mem:/x"));
    // Nodes survive unmounting.
    AcquireMemoryFileSystem();
    EXPECT_TRUE(FileEntry("mem:/kept").Exists());
    // The nodes outlive the unmount, so the file is deleted to leave nothing for later users of
    // the shared file system.
    EXPECT_TRUE(FileEntry("mem:/kept").Delete(false));
    ReleaseMemoryFileSystem();
}

TEST_F(MemoryFileSystemTest, SeekPositionAndLengthWorkOnOpenMemoryFilesAsOnDisk)
{
    for (const std::string& root : {std::string("mem:/"), disk + "/"})
    {
        const std::string path = root + "seek.bin";
        ASSERT_TRUE(WriteText(path, "0123456789"));
        FileAccessor file;
        ASSERT_TRUE(file.Open(FileEntry(path.c_str()), kFileOpenReadWrite, 0)) << root;
        EXPECT_TRUE(file.Seek(4, kFileOriginBegin)) << root;
        EXPECT_EQ(4u, file.GetPosition()) << root;
        char buffer[3] = {};
        UInt64 bytesRead = 0;
        EXPECT_TRUE(file.Read(3, buffer, bytesRead));
        EXPECT_EQ("456", std::string(buffer, 3)) << root;
        // The read moves the position on from 4 by 3 bytes.
        EXPECT_EQ(7u, file.GetPosition()) << root;
        // Cuts the file to 5 bytes while the position is at 7, beyond the new end.
        EXPECT_TRUE(file.SetLength(5)) << root;
        EXPECT_EQ(5u, file.GetSize()) << root;
        EXPECT_TRUE(file.Close());
        EXPECT_EQ("01234", ReadText(path)) << root;
    }
}

TEST_F(MemoryFileSystemTest, EnumerationThroughTheRootListsNodesWithTheirFirstSpelling)
{
    ASSERT_TRUE(FileEntry("mem:/Level").CreateDirectory());
    ASSERT_TRUE(WriteText("mem:/Level/One.txt", "1"));
    ASSERT_TRUE(WriteText("mem:/level/deep/Two.tmp", "2"));
    ASSERT_TRUE(FileEntry("mem:/level/deep").CreateDirectory());
    // Shares the first letters of "level" but lies outside it, so no listing below may contain it.
    ASSERT_TRUE(WriteText("mem:/levelx", "sibling"));

    // Paths are expected in the order they come back, without sorting. "deep" precedes "One.txt"
    // because keys ignore case; by plain character codes the capital L of "Level" would come
    // first. The last case drops Two.tmp but keeps its directory.
    struct Case
    {
        bool recursive;
        UInt32 filter;
        std::vector<std::string> paths;
    } cases[] = {
        {false, 0, {"mem:/level/deep", "mem:/Level/One.txt"}},
        {true, 0, {"mem:/level/deep", "mem:/level/deep/Two.tmp", "mem:/Level/One.txt"}},
        {true, kEnumerateSkipTempFiles, {"mem:/level/deep", "mem:/Level/One.txt"}},
    };
    for (const Case& c : cases)
    {
        dynamic_array<DirectoryEntry> list(kMemTempAlloc);
        // Asked in a third spelling, while the results keep the spellings used at creation.
        ASSERT_TRUE(GetFileSystem().Enumerate("mem:/LEVEL", list, c.recursive, c.filter));
        std::vector<std::string> paths;
        for (const DirectoryEntry& entry : list)
            paths.push_back(entry.path);
        EXPECT_EQ(c.paths, paths) << c.recursive << " " << c.filter;
    }

    // Without the prefix the paths are relative to the memory root.
    dynamic_array<DirectoryEntry> list(kMemTempAlloc);
    FileEntry relative;
    // Copies the five letters and the terminator straight into the path, so the entry carries no
    // prefix.
    memcpy(relative.path, "level", 6);
    ASSERT_TRUE(memory.Enumerate(relative, list, false, nullptr, 0));
    // Two.tmp lies one level deeper, and this listing is not recursive.
    ASSERT_EQ(2u, list.size());
    EXPECT_STREQ("level/deep", list[0].path);
    EXPECT_EQ(1, list[0].isDirectory);
    EXPECT_STREQ("Level/One.txt", list[1].path);
    EXPECT_EQ(0, list[1].isDirectory);
    EXPECT_FALSE(memory.Enumerate(FileEntry("mem:/missing"), list, false, nullptr, 0));
}

TEST_F(MemoryFileSystemTest, OperationsMemoryNodesLackAnswerFalseWithoutAnError)
{
    ASSERT_TRUE(FileEntry("mem:/dir").CreateDirectory());
    ASSERT_TRUE(WriteText("mem:/dir/file", "x"));
    FileEntry file("mem:/dir/file");
    EXPECT_STREQ("Memory", memory.GetName());
    EXPECT_STREQ("file", memory.GetFileName(file));
    core::string parent;
    EXPECT_TRUE(memory.GetParentDirectory(file, parent));
    EXPECT_STREQ("mem:/dir", parent.c_str());
    // The parent must exist as a node; a well-formed path alone is not enough.
    EXPECT_FALSE(memory.GetParentDirectory(FileEntry("mem:/nowhere/file"), parent));

    EXPECT_FALSE(memory.TestAttribute4(file));
    // The first argument is the value and the second the mask, or the other way round; with both
    // at 4 the bit is set either way.
    EXPECT_TRUE(file.SetAttributes(4, 4));
    EXPECT_TRUE(memory.TestAttribute4(file));

    // Cleared first, so the check further down speaks only for the calls in between.
    file.error = kFileErrorNone;
    FileEntry out;
    EXPECT_FALSE(memory.IsSymLink(file));
    EXPECT_FALSE(memory.Touch(file));
    EXPECT_FALSE(memory.IsAccessible(file, 0));
    EXPECT_FALSE(memory.GetRealPath(file, out));
    EXPECT_EQ(0u, memory.GetLastModificationDate(file).lowSeconds);
    // Refused for a directory that has content, and the file inside must still be there
    // afterwards.
    EXPECT_FALSE(memory.DeleteAll(FileEntry("mem:/dir")));
    EXPECT_EQ(kFileErrorNone, file.error);
    EXPECT_TRUE(FileEntry("mem:/dir/file").Exists());
}
