/*
 * Checks the asynchronous read manager against real files in a temporary folder, and then the data
 * folder functions. A read test fills a command with path, offset, size and buffer, hands it to
 * Request followed by WaitForCompletion or to SyncRead, and judges the result by the command's
 * status and the bytes delivered. Log captures count the errors a failure may report. The last
 * tests change process-wide state, namely the global manager, the application folder, the folder
 * provider and the local file system's folders, and put it back for whatever runs next.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/core/files/AsyncReadManager.h"
#include "Runtime/core/files/DataFolders.h"
#include "Runtime/core/files/LocalFileSystemiPhone.h"
#include "Runtime/core/threads/Thread.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

namespace
{
// Gives a test its own folder and the helpers to write files and fill commands.
class AsyncReads : public ::testing::Test
{
protected:
    std::string P(const std::string& relative) const { return root + "/" + relative; }
    static void Write(const std::string& path, const std::string& bytes) { WriteTestFile(path, bytes); }
    static void Fill(AsyncReadCommand& command, const std::string& path, UInt64 offset, UInt64 size, void* buffer)
    {
        command.path = path.c_str();
        command.offset = offset;
        command.size = size;
        command.buffer = buffer;
    }
    // Reads through the cache; "<failed>" when the command fails.
    static std::string SyncReadAll(AsyncReadManager& manager, const std::string& path, UInt64 size)
    {
        std::string bytes(size, '\0');
        AsyncReadCommand command;
        Fill(command, path, 0, size, bytes.data());
        manager.SyncRead(command);
        // The bytes count only when the status is done, so a failed read cannot pass for a buffer
        // of zeros.
        return command.status.load() == kAsyncReadDone ? bytes : "<failed>";
    }
    // Must stay declared before root, which is initialised from it; members are initialised in
    // declaration order.
    TempFolder folder{"asyncread"};
    std::string root = folder.path();
};
} // namespace

TEST_F(AsyncReads, QueuedReadsFillTheirBuffersInAnyOrderOfWaiting)
{
    std::string content;
    // The 26-letter pattern does not divide a 512-byte block, so each of the eight blocks starts
    // on a different letter: block 0 at 'a', block 1 at 's'. A read delivered to the wrong buffer
    // therefore shows up.
    for (int i = 0; i < 4096; ++i)
        content.push_back(static_cast<char>('a' + i % 26));
    Write(P("blocks"), content);
    AsyncReadManager manager;
    const UInt64 kBlock = 512;
    // Commands are held by pointer so that their addresses survive the vector's growth while reads
    // are pending. The buffers are all created up front for the same reason.
    std::vector<std::unique_ptr<AsyncReadCommand>> commands;
    std::vector<std::string> buffers(8, std::string(kBlock, '\0'));
    for (int i = 0; i < 8; ++i)
    {
        commands.emplace_back(new AsyncReadCommand);
        EXPECT_EQ(kAsyncReadNotRequested, commands.back()->status.load());
        Fill(*commands.back(), P("blocks"), i * kBlock, kBlock, buffers[i].data());
        manager.Request(*commands.back());
    }
    // Waiting runs from the last request to the first, so completion must not depend on waiting in
    // request order.
    for (int i = 7; i >= 0; --i)
    {
        manager.WaitForCompletion(*commands[i]);
        ASSERT_EQ(kAsyncReadDone, commands[i]->status.load());
        EXPECT_EQ(content.substr(i * kBlock, kBlock), buffers[i]);
    }
    // A completed command may be queued again.
    buffers[0].assign(kBlock, '\0');
    // The buffer was zeroed just before, so matching bytes can only come from this second read.
    manager.Request(*commands[0]);
    manager.WaitForCompletion(*commands[0]);
    EXPECT_EQ(content.substr(0, kBlock), buffers[0]);
}

// Without its read thread the manager reads each request on the requesting
// thread, said once, instead of queueing reads nothing would complete.
TEST_F(AsyncReads, WithoutItsThreadRequestsAreReadOnTheCaller)
{
    Write(P("plain"), "0123456789");
    LogCapture log;
    // Both the capture and the forced failure must be in place before the manager is constructed,
    // since the error is expected as soon as its constructor returns.
    Thread::SetNextStartsFailForTests(1);
    AsyncReadManager manager;
    EXPECT_EQ(1, log.CountMessages("the read thread could not be started", kLogTypeError));
    std::string buffer(4, '\0');
    AsyncReadCommand command;
    Fill(command, P("plain"), 3, 4, buffer.data());
    manager.Request(command);
    manager.WaitForCompletion(command);
    EXPECT_EQ(kAsyncReadDone, command.status.load());
    EXPECT_EQ("3456", buffer);
}

TEST_F(AsyncReads, MissingFilesAndShortReadsFailTheCommand)
{
    Write(P("short"), "0123456789");
    AsyncReadManager manager;
    char buffer[16];
    {
        LogCapture log;
        AsyncReadCommand missing;
        Fill(missing, P("missing"), 0, 4, buffer);
        manager.Request(missing);
        manager.WaitForCompletion(missing);
        EXPECT_EQ(kAsyncReadFailed, missing.status.load());
        // Each block has its own capture, so the single message expected here is not mixed with
        // those of the cases below.
        ASSERT_EQ(1u, log.messages.size());
        EXPECT_EQ("Could not open file " + P("missing") + " for read", log.messages[0].text);
        EXPECT_EQ(kLogTypeError, log.messages[0].type);
    }
    {
        // Past the end: fails without a message.
        LogCapture log;
        AsyncReadCommand pastEnd;
        // Two of the four bytes exist, at offsets 8 and 9 of a ten-byte file. A partial read
        // counts as a failure, not as a shorter success.
        Fill(pastEnd, P("short"), 8, 4, buffer);
        manager.Request(pastEnd);
        manager.WaitForCompletion(pastEnd);
        EXPECT_EQ(kAsyncReadFailed, pastEnd.status.load());
        AsyncReadCommand syncPastEnd;
        // Offset 11 lies wholly beyond the end, and this time the synchronous path is taken.
        Fill(syncPastEnd, P("short"), 11, 1, buffer);
        manager.SyncRead(syncPastEnd);
        EXPECT_EQ(kAsyncReadFailed, syncPastEnd.status.load());
        EXPECT_TRUE(log.messages.empty());
    }
    // Never requested: waiting returns at once.
    AsyncReadCommand idle;
    manager.WaitForCompletion(idle);
    EXPECT_EQ(kAsyncReadNotRequested, idle.status.load());
}

TEST_F(AsyncReads, OffsetsAndSizesBeyondFourGigabytes)
{
    // A sparse file: only the last bytes take space.
    const UInt64 kOffset = (UInt64(1) << 32) + 10;
    // The offset is 4294967306. Cut to 32 bits it would be 10, which lies in the hole and reads as
    // zeros instead of 'tail'.
    FILE* f = fopen(P("huge").c_str(), "wb");
    ASSERT_NE(nullptr, f);
    // A disk that refuses such an offset skips the test, because that says nothing about the
    // manager.
    if (fseeko(f, static_cast<off_t>(kOffset), SEEK_SET) != 0 || fwrite("tail", 1, 4, f) != 4)
    {
        fclose(f);
        GTEST_SKIP() << "no large sparse files here";
    }
    fclose(f);
    AsyncReadManager manager;
    char buffer[4] = {};
    AsyncReadCommand command;
    Fill(command, P("huge"), kOffset, 4, buffer);
    manager.Request(command);
    manager.WaitForCompletion(command);
    ASSERT_EQ(kAsyncReadDone, command.status.load());
    EXPECT_EQ(std::string("tail"), std::string(buffer, 4));
}

TEST_F(AsyncReads, TenFilesStayOpenAndTheLeastRecentlyUsedIsReplaced)
{
    // f10 gets the same text as f0, 'file0', so the content alone cannot tell the two apart; the
    // cached paths checked below do.
    for (int i = 0; i < 11; ++i)
        Write(P("f" + std::to_string(i)), "file" + std::to_string(i % 10));
    AsyncReadManager manager;
    for (int i = 0; i < 10; ++i)
        ASSERT_EQ("file" + std::to_string(i), SyncReadAll(manager, P("f" + std::to_string(i)), 5));
    // Slots are filled in the order of first use, which the replacements below rely on.
    for (int slot = 0; slot < 10; ++slot)
        EXPECT_EQ(P("f" + std::to_string(slot)), manager.GetCachedPath(slot).c_str());

    // The eleventh file takes the slot of the first.
    ASSERT_EQ("file0", SyncReadAll(manager, P("f10"), 5));
    EXPECT_EQ(P("f10"), manager.GetCachedPath(0).c_str());
    // Reading the first again replaces the second.
    ASSERT_EQ("file0", SyncReadAll(manager, P("f0"), 5));
    // Slot 0 was refilled by f10 a moment ago, so f1 in slot 1 is now the one unused for longest.
    EXPECT_EQ(P("f0"), manager.GetCachedPath(1).c_str());

    // Files still cached are read through their open handles, even after
    // the paths are gone; the replaced ones cannot be opened again.
    for (int i = 0; i < 11; ++i)
        ASSERT_EQ(0, unlink(P("f" + std::to_string(i)).c_str()));
    // Capturing starts after the unlinks, so the count at the end covers just the four reads that
    // follow.
    LogCapture log;
    EXPECT_EQ("file2", SyncReadAll(manager, P("f2"), 5));
    EXPECT_EQ("file0", SyncReadAll(manager, P("f10"), 5));
    EXPECT_EQ("<failed>", SyncReadAll(manager, P("f1"), 5));
    // The failed open left its slot free; the closed handle cannot be used.
    manager.CloseCachedFile(P("f2"));
    EXPECT_EQ("<failed>", SyncReadAll(manager, P("f2"), 5));
    // One message for f1 and one for f2, both from opening a path that is gone. The two reads
    // through open handles add none.
    EXPECT_EQ(2u, log.messages.size());
}

TEST_F(AsyncReads, RequestsFromSeveralThreads)
{
    const int kFiles = 3;
    for (int f = 0; f < kFiles; ++f)
        Write(P("t" + std::to_string(f)), std::string(1000, static_cast<char>('A' + f)));
    AsyncReadManager manager;
    std::vector<std::thread> threads;
    // The threads only count mismatches; one check after the joins covers all 200 reads.
    std::atomic<int> wrong{0};
    for (int t = 0; t < 4; ++t)
    {
        threads.emplace_back(
            [&, t]
            {
                for (int i = 0; i < 50; ++i)
                {
                    // With three files and four threads, threads 0 and 3 ask for the same file in
                    // every round, so cached files are shared as well as switched.
                    const int f = (t + i) % kFiles;
                    char buffer[100];
                    AsyncReadCommand command;
                    // Offsets reach 49 * 7 = 343, and even the cap of 899 plus 100 bytes stays
                    // within the 1000-byte file, so no read may come up short.
                    Fill(command, P("t" + std::to_string(f)), (i * 7) % 900, sizeof(buffer), buffer);
                    if (i % 2 == 0)
                    {
                        manager.Request(command);
                        // The command and its buffer live in this iteration only, so the read has
                        // to finish before the scope ends.
                        manager.WaitForCompletion(command);
                    }
                    else
                        manager.SyncRead(command);
                    // Each file repeats a single letter, so bytes taken from another file are
                    // noticed at any offset.
                    if (command.status.load() != kAsyncReadDone ||
                        std::string(buffer, sizeof(buffer)) != std::string(sizeof(buffer), 'A' + f))
                        ++wrong;
                }
            });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(0, wrong.load());
}

TEST_F(AsyncReads, DestroyingTheManagerLeavesNoCommandQueued)
{
    Write(P("data"), std::string(4096, 'x'));
    std::vector<std::unique_ptr<AsyncReadCommand>> commands;
    // Commands and buffer are declared outside the manager's scope because reads may still be
    // using them while its destructor runs.
    std::vector<char> buffer(4096 * 64);
    {
        AsyncReadManager manager;
        for (int i = 0; i < 64; ++i)
        {
            commands.emplace_back(new AsyncReadCommand);
            Fill(*commands.back(), P("data"), 0, 4096, buffer.data() + i * 4096);
            manager.Request(*commands.back());
        }
    }
    // How many reads were finished depends on timing, so the test asks only that none is left
    // queued, where a waiter could hang.
    for (const auto& command : commands)
        EXPECT_NE(kAsyncReadQueued, command->status.load());
}

TEST_F(AsyncReads, GlobalManagerLivesBetweenCreateAndDestroy)
{
    Write(P("g"), "global");
    CreateAsyncReadManager();
    // The pointer form can be asked while no manager exists, as the null check after the
    // destruction does.
    ASSERT_NE(nullptr, GetAsyncReadManagerPtr());
    EXPECT_EQ("global", SyncReadAll(GetAsyncReadManager(), P("g"), 6));
    DestroyAsyncReadManager();
    EXPECT_EQ(nullptr, GetAsyncReadManagerPtr());
}

namespace
{
// The provider is a pair of plain functions without arguments, so the tests steer their answers
// through these two strings.
std::string gDocuments;
std::string gCaches;
core::string Documents()
{
    return core::string(gDocuments.c_str());
}
core::string Caches()
{
    return core::string(gCaches.c_str());
}
} // namespace

TEST_F(AsyncReads, DataFoldersFollowTheApplicationAndTheShellFolders)
{
    // The application folder is shared by the whole process, so the old one is kept and restored.
    const core::string savedApplication = GetFileSystem().GetApplicationFolder();
    GetFileSystem().SetApplicationFolder("/opt/game/Game.app");
    EXPECT_STREQ("/opt/game/Game.app/Data", GetDataFolder().c_str());
    EXPECT_STREQ("/opt/game/Game.app/Data/Raw", GetStreamingAssetsPath().c_str());
    EXPECT_STREQ("Shared", GetSharedFolder().c_str());
    GetFileSystem().SetApplicationFolder(savedApplication.c_str());

    SetShellFolderProvider(&Documents, &Caches);
    // Missing folders are created with their parents.
    gDocuments = P("Documents/deep/er");
    gCaches = P("Library/Caches");
    EXPECT_EQ(gDocuments, GetPersistentDataPath().c_str());
    EXPECT_EQ(gCaches, GetTemporaryCachePath().c_str());
    struct stat info;
    // None of the three levels existed before the call, so finding the deepest one shows that its
    // parents were made too.
    EXPECT_EQ(0, stat(gDocuments.c_str(), &info));
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    // None, or one that cannot be made, gives an empty path.
    gDocuments = "";
    EXPECT_STREQ("", GetPersistentDataPath().c_str());
    Write(P("file"), "x");
    // The parent is a regular file, so no folder can be created beneath it.
    gCaches = P("file/Caches");
    EXPECT_STREQ("", GetTemporaryCachePath().c_str());

    // Without a provider the local file system's folders serve.
    SetShellFolderProvider(nullptr, nullptr);
    LocalFileSystemiPhone& local = GetFileSystem().GetLocalFileSystem();
    local.SetPersistentDataFolder(P("persistent").c_str());
    EXPECT_EQ(P("persistent"), GetPersistentDataPath().c_str());
    // Emptying the setting brings back the default folder, so later tests do not inherit this
    // one's path.
    local.SetPersistentDataFolder("");
    local.SetTemporaryCacheFolder(P("cache").c_str());
    EXPECT_EQ(P("cache"), GetTemporaryCachePath().c_str());
    // The local file system returns a configured folder without creating it, so the folder found
    // here was made by GetTemporaryCachePath.
    EXPECT_EQ(0, stat(P("cache").c_str(), &info));
    local.SetTemporaryCacheFolder("");
}
