// The zip worker: unpacking on the pool, callbacks delivered by the poll on
// the main thread, the poll coroutine's life, and compression of files and
// folders.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "game/Loader/ZipWorker.h"
#include "game/Platform/FileCompression.h"
#include "platform/ios/NSURLBackupExclusion.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/String.h"
#include "platform/ro2ded/System/Threading/ThreadPool.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScriptWorld.h"
#include "tests/support/TempFolder.h"
#include "tests/support/ZipTestBuilder.h"

namespace zip_worker_tests
{
namespace fs = std::filesystem;

System::String* S(const std::string& text)
{
    return System::String::New(text);
}

// A null string becomes a readable marker, so a failed comparison prints it instead of
// dereferencing null.
std::string U(System::String* text)
{
    return text == nullptr ? "<null>" : text->ToUtf8();
}

// A file that can't be opened reads as an empty string, so comparing with expected text also fails
// when the file is missing.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The string serves only as a byte container here. Its size comes from size(), so zero bytes
// inside an archive don't cut the copy short.
System::ArrayOf<uint8_t>* FileBytes(const std::string& path)
{
    std::string text = ReadFile(path);
    auto* bytes = System::ArrayOf<uint8_t>::New(static_cast<int32_t>(text.size()));
    memcpy(bytes->Data(), text.data(), text.size());
    return bytes;
}

// The worker's task list and the thread pool outlive a single test, so each test has to leave both
// empty for the next one.
class ZipWorkerTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(ScriptWorld::StartRuntime("gameloader_tests")); }
    void TearDown() override
    {
        // Wait first, poll second: a task that finished after the poll would stay listed and be
        // delivered during the next test. The wait also ends the unpacking before m_Folder is
        // destroyed with the fixture.
        System::Threading::ThreadPool::WaitForIdle();
        ZipWorker::Poll();
    }
    std::string P(const std::string& name) { return m_Folder.path() + "/" + name; }
    // Starts the world; the worker made afresh in it, not quitting.
    static ZipWorker* FreshWorker(ScriptWorld& world)
    {
        // The world must be running before get_Instance makes a new worker in it. Clearing
        // quitting matters too, because get_Instance returns null while that flag is set and no
        // instance exists.
        world.Start();
        ZipWorker::instance = nullptr;
        ZipWorker::quitting = false;
        return ZipWorker::get_Instance();
    }
    TempFolder m_Folder{"zip-worker"};
};

TEST_F(ZipWorkerTest, FinishedTasksAreDeliveredByThePollOnTheMainThread)
{
    // With no tasks Poll returns 0, while a list whose tasks have all finished gives 1, as checked
    // below.
    EXPECT_EQ(0.0f, ZipWorker::Poll());
    // The middle entry would resolve to escape.txt beside the out folder, which is where the test
    // later looks for it.
    ASSERT_TRUE(WriteTestZip(P("good.zip"), {{"a/one.txt", "one"}, {"../escape.txt", "x"}, {"two.txt", "two"}}));
    // The callbacks are lambdas without captures, so whatever they record must be static. Statics
    // survive a repeated run of the test, hence the resets that follow.
    static std::thread::id doneThread, failedThread;
    static std::string failure;
    static ZipTask* delivered;
    delivered = nullptr;
    failure.clear();
    auto* onDone = ZipTaskDoneCallback::FromLambda(
        [](ZipTask* task)
        {
            delivered = task;
            doneThread = std::this_thread::get_id();
        });
    auto* onFailed = ZipTaskFailedCallback::FromLambda(
        [](System::String* error)
        {
            failure = U(error);
            failedThread = std::this_thread::get_id();
        });
    auto* neverFails = ZipTaskFailedCallback::FromLambda([](System::String*) { ADD_FAILURE() << "onFailed"; });
    auto* neverDone = ZipTaskDoneCallback::FromLambda([](ZipTask*) { ADD_FAILURE() << "onDone"; });

    ZipTask* good = ZipWorker::QueueUnzipFile(S(P("good.zip")), S(P("out")), onDone, neverFails);
    ZipTask* missing = ZipWorker::QueueUnzipFile(S(P("none.zip")), S(P("out2")), neverDone, onFailed);
    // Ten bytes can't be a zip archive, whose end record alone takes 22. This task also has no
    // failure callback, so its failure must be delivered without one.
    auto* garbage = ro2ded::New<System::IO::MemoryStream>(System::ArrayOf<uint8_t>::New(10));
    ZipTask* broken = ZipWorker::QueueUnzipStream(S("http://test/broken"), S(P("out3")), garbage, neverDone, nullptr);
    EXPECT_TRUE(ZipWorker::HasTasks());
    // All three tasks have ended after this wait, so a null delivered shows that finishing on the
    // pool doesn't run the callback by itself.
    System::Threading::ThreadPool::WaitForIdle();
    EXPECT_EQ(nullptr, delivered);
    LogCapture capture;
    EXPECT_FLOAT_EQ(1.0f, ZipWorker::Poll());
    EXPECT_FALSE(ZipWorker::HasTasks());

    EXPECT_EQ(good, delivered);
    EXPECT_EQ(std::this_thread::get_id(), doneThread);
    EXPECT_EQ("one", ReadFile(P("out/a/one.txt")));
    EXPECT_EQ("two", ReadFile(P("out/two.txt")));
    EXPECT_FALSE(fs::exists(P("escape.txt")));
    EXPECT_EQ(2, good->extracted->get_Count());
    // The refused entry counts in the total, never as processed.
    EXPECT_EQ(7, good->totalBytes);
    // The two accepted entries hold 3 bytes each, which makes 6. The single byte of the refused
    // entry brings the total to 7.
    EXPECT_EQ(6, good->processedBytes);
    EXPECT_TRUE(NSURLIsExcludedFromBackup(P("out/two.txt")));

    EXPECT_TRUE(missing->taskFailed);
    // The callback gets the same text that the task keeps in error, and that text names the
    // archive.
    EXPECT_EQ(U(missing->error), failure);
    EXPECT_NE(std::string::npos, failure.find("none.zip"));
    EXPECT_EQ(std::this_thread::get_id(), failedThread);
    EXPECT_TRUE(broken->taskFailed);
}

TEST_F(ZipWorkerTest, StoppingWithTasksPendingKeepsThePollRunning)
{
    ScriptWorld world;
    ZipWorker* worker = FreshWorker(world);
    ASSERT_NE(nullptr, worker);
    EXPECT_EQ(worker, ZipWorker::get_Instance());
    // A task that never finishes stands for one still unpacking.
    auto* pending = ro2ded::New<ZipTask>();
    pending->source = S("pending");
    // One byte of four processed is the 0.25 that get_progress must report after a frame.
    pending->totalBytes = 4;
    pending->processedBytes = 1;
    ZipWorker::AddTask(pending);
    worker->StartWorker();
    ASSERT_NE(nullptr, worker->pollRoutine);
    world.Frame();
    EXPECT_FLOAT_EQ(0.25f, worker->get_progress());
    {
        LogCapture capture;
        // A stop is refused while a task is unfinished: it logs one message and leaves the
        // coroutine in place.
        worker->StopWorker();
        EXPECT_NE(nullptr, worker->pollRoutine);
        EXPECT_EQ(1, capture.CountMessages("pending", kLogTypeLog));
    }
    // Setting the flag by hand plays the part of the pool. The next frame is long enough for the
    // coroutine to poll again and drop the task, after which a stop succeeds.
    pending->done = true;
    world.Frame(0.3);
    EXPECT_FALSE(ZipWorker::HasTasks());
    worker->StopWorker();
    EXPECT_EQ(nullptr, worker->pollRoutine);
    // With quitting set and no instance, get_Instance must return null rather than make a new
    // worker. The flag is static, so it is put back for later tests.
    ZipWorker::quitting = true;
    ZipWorker::instance = nullptr;
    EXPECT_EQ(nullptr, ZipWorker::get_Instance());
    ZipWorker::quitting = false;
    world.Stop();
}

// The first poll runs inside the start: a callback it delivers sees the
// worker as polling, so a stop there ends the poll and a start there adds
// none. Either way no poll is left running once the worker is stopped.
TEST_F(ZipWorkerTest, StartAndStopFromTheFirstPollsCallbacks)
{
    ScriptWorld world;
    static ZipWorker* worker;
    worker = FreshWorker(world);
    ASSERT_NE(nullptr, worker);
    static int late;
    // The task is already done when it is added, so no pool thread is involved and the very next
    // poll delivers it.
    auto addDone = [](ZipTaskDoneCallback* onDone)
    {
        auto* task = ro2ded::New<ZipTask>();
        task->source = S("finished");
        task->done = true;
        task->onDone = onDone;
        ZipWorker::AddTask(task);
    };
    struct Case
    {
        const char* callback;
        void (*call)();
        bool pollingAfterStart;
    };
    const Case cases[] = {{"stop", [] { worker->StopWorker(); }, false},
                          {"start", [] { worker->StartWorker(); }, true}};
    // Both cases share one worker, so each turn must end with the poll stopped and the task list
    // empty.
    for (const Case& c : cases)
    {
        // A static is initialised only once, so the case's function is assigned separately on
        // every turn.
        static void (*call)();
        call = c.call;
        addDone(ZipTaskDoneCallback::FromLambda([](ZipTask*) { call(); }));
        worker->StartWorker();
        // No frame has run since StartWorker, so this sees the effect of the callback delivered
        // inside the start itself.
        EXPECT_EQ(c.pollingAfterStart, worker->pollRoutine != nullptr) << c.callback;
        worker->StopWorker();
        EXPECT_EQ(nullptr, worker->pollRoutine) << c.callback;
        // With the worker stopped, a finished task waits for the next start.
        late = 0;
        addDone(ZipTaskDoneCallback::FromLambda([](ZipTask*) { ++late; }));
        // Two frames give a leftover coroutine time to poll, which would raise late.
        world.Frame(0.3);
        world.Frame(0.3);
        EXPECT_EQ(0, late) << c.callback;
        EXPECT_TRUE(ZipWorker::HasTasks());
        // A direct Poll delivers even while the worker is stopped, and it empties the list for the
        // next case.
        EXPECT_EQ(1.0f, ZipWorker::Poll());
        EXPECT_EQ(1, late);
    }
    ZipWorker::instance = nullptr;
    world.Stop();
}

// Callbacks run with the task list unlocked: they may queue, ask and stop;
// one that throws is logged, and its task is never delivered again.
TEST_F(ZipWorkerTest, CallbacksMayUseTheWorkerAndAThrowingOneIsDeliveredOnce)
{
    ScriptWorld world;
    static ZipWorker* worker;
    worker = FreshWorker(world);
    ASSERT_NE(nullptr, worker);
    ASSERT_TRUE(WriteTestZip(P("a.zip"), {{"a.txt", "a"}}));
    static std::vector<std::string> calls;
    static std::string folder;
    calls.clear();
    folder = m_Folder.path();
    static ZipTaskDoneCallback* second;
    // The task being delivered has already left the list, so this last callback sees none and its
    // stop is accepted.
    second = ZipTaskDoneCallback::FromLambda(
        [](ZipTask*)
        {
            calls.push_back(std::string("second, tasks ") + (ZipWorker::HasTasks() ? "left" : "none"));
            worker->StopWorker();
        });
    // The task queued here is listed at once, so HasTasks is true and the stop that follows is
    // refused.
    auto* first = ZipTaskDoneCallback::FromLambda(
        [](ZipTask*)
        {
            ZipWorker::QueueUnzipFile(S(folder + "/a.zip"), S(folder + "/out2"), second, nullptr);
            calls.push_back(std::string("first, tasks ") + (ZipWorker::HasTasks() ? "left" : "none"));
            worker->StopWorker();
        });
    auto* throwing = ZipTaskFailedCallback::FromLambda(
        [](System::String*)
        {
            calls.push_back("throwing");
            ro2ded::RaiseInvalidOperationException("callback fault");
        });
    worker->StartWorker();
    ASSERT_NE(nullptr, worker->pollRoutine);
    // The failing task goes first, so its throwing callback runs before the other one. Both must
    // still be delivered, in queue order, by the same poll.
    ZipWorker::QueueUnzipFile(S(P("none.zip")), S(P("out0")), nullptr, throwing);
    ZipWorker::QueueUnzipFile(S(P("a.zip")), S(P("out1")), first, nullptr);
    System::Threading::ThreadPool::WaitForIdle();
    {
        LogCapture capture;
        world.Frame(0.3);
        EXPECT_EQ(1, capture.CountMessages("callback fault", kLogTypeException));
        // Refused: the task queued by the callback is pending.
        EXPECT_EQ(1, capture.CountMessages("tasks are pending", kLogTypeLog));
    }
    EXPECT_EQ((std::vector<std::string>{"throwing", "first, tasks left"}), calls);
    EXPECT_NE(nullptr, worker->pollRoutine);
    // The second unpacking was queued during the previous frame and has to finish before the next
    // polls can deliver it.
    System::Threading::ThreadPool::WaitForIdle();
    world.Frame(0.3);
    world.Frame(0.3);
    EXPECT_EQ((std::vector<std::string>{"throwing", "first, tasks left", "second, tasks none"}), calls);
    EXPECT_EQ("a", ReadFile(P("out2/a.txt")));
    EXPECT_EQ(nullptr, worker->pollRoutine);
    EXPECT_EQ(0.0f, ZipWorker::Poll());
    // Still three calls: neither the thrown callback nor the others came round again.
    EXPECT_EQ(3u, calls.size());
    ZipWorker::instance = nullptr;
    world.Stop();
}

TEST_F(ZipWorkerTest, CompressedFoldersNameEntriesRelativeToTheFolder)
{
    fs::create_directories(P("src/sub"));
    // Each temporary stream closes at the end of its statement, so the contents are on disk before
    // compression starts.
    std::ofstream(P("src/a.txt")) << "alpha";
    std::ofstream(P("src/sub/b.txt")) << "beta";
    std::ofstream(P("src/skip.log")) << "log";
    // A trailing slash on the folder must not change the entry names, so both spellings have to
    // give the same result.
    for (const char* folder : {"src", "src/"})
    {
        SCOPED_TRACE(folder);
        // The made folder isn't created by the test, so CompressFolder has to create it. On the
        // second turn the archive already exists, and the count of 2 shows that entries don't pile
        // up.
        ZipWorker::CompressFolder(S(P("made/folder.zip")), S(P(folder)), S("*.txt"), 9, S("pw"));
        auto* files = FileCompression::UnzipToMemory(FileBytes(P("made/folder.zip")), S(""), S("pw"));
        EXPECT_EQ(2, files->get_Count());
        std::string out = P("check");
        // Removing the output of the previous turn keeps old files from satisfying the checks
        // below.
        fs::remove_all(out);
        FileCompression::Unzip(S(P("made/folder.zip")), S(out), S("pw"), true);
        EXPECT_EQ("alpha", ReadFile(out + "/a.txt"));
        EXPECT_EQ("beta", ReadFile(out + "/sub/b.txt"));
    }
    ZipWorker::CompressFile(S(P("src/a.txt")), S(P("one.zip")), 0, nullptr);
    auto* list = ro2ded::New<System::Collections::Generic::List<System::String*>>();
    list->Add(S(P("src/a.txt")));
    list->Add(S(P("src/sub/b.txt")));
    ZipWorker::CompressFiles(S(P("two.zip")), list, 5, nullptr);
    EXPECT_EQ(1, FileCompression::UnzipToMemory(FileBytes(P("one.zip")), S(""), nullptr)->get_Count());
    auto* two = FileCompression::UnzipToMemory(FileBytes(P("two.zip")), S(""), nullptr);
    EXPECT_EQ(2, two->get_Count());
    // Files given as a list are stored under their bare names: src/sub/b.txt becomes b.txt,
    // whereas CompressFolder keeps sub/b.txt.
    EXPECT_TRUE(two->ContainsKey(S("b.txt")));
}
} // namespace zip_worker_tests
