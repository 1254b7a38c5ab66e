// Archives written from files and folders, and unzip tasks: extraction on
// the pool, entry counting, and delivery by the main thread's poll.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "game/Loader/ZipUtility.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/Exception.h"
#include "platform/ro2ded/System/String.h"
#include "platform/ro2ded/System/Threading/ThreadPool.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ManagedRaise.h"
#include "tests/support/ScriptWorld.h"
#include "tests/support/TempFolder.h"
#include "tests/support/ZipTestBuilder.h"

namespace zip_utility_tests
{
namespace fs = std::filesystem;

System::String* S(const std::string& text)
{
    return System::String::New(text);
}

// Binary mode keeps the bytes exactly as written. A file that cannot be opened reads as an empty
// string, so comparing with non-empty text also proves that the file exists.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The entry names a standard unzip tool lists, sorted or in archive order.
std::vector<std::string> ListedNames(const std::string& archive, bool sorted = true)
{
    std::vector<std::string> names;
    // The deleter runs pclose on every return path. Error output is dropped, so a listing that
    // fails shows up as missing names in the caller's comparison.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(("unzip -Z1 '" + archive + "' 2>/dev/null").c_str(), "r"), pclose);
    if (!pipe)
        return names;
    char line[512];
    while (fgets(line, sizeof(line), pipe.get()) != nullptr)
    {
        // fgets keeps the line ending, which has to go before the name can equal an expected one.
        std::string name(line);
        while (!name.empty() && (name.back() == '\n' || name.back() == '\r'))
            name.pop_back();
        names.push_back(name);
    }
    // Sorting lets a test compare which names are present; with sorted false the archive's own
    // order is kept and can be checked as well.
    if (sorted)
        std::sort(names.begin(), names.end());
    return names;
}

// What the callbacks record during one test: how often each ran, on which thread, and with which
// error.
struct Delivery
{
    int successes = 0;
    int errors = 0;
    // A default id equals that of no running thread, so a match with the test's thread also proves
    // that a callback ran.
    std::thread::id thread;
    System::Object* error = nullptr;
};
// The callback lambdas capture nothing and reach the running test's record through this pointer.
// It is set only between SetUp and TearDown, so no callback may run outside that span.
Delivery* g_Delivery = nullptr;

UnzipSuccessCallback* CountSuccess()
{
    return UnzipSuccessCallback::FromLambda(
        [](UnzipTask*)
        {
            ++g_Delivery->successes;
            g_Delivery->thread = std::this_thread::get_id();
        });
}
UnzipErrorCallback* CountError()
{
    return UnzipErrorCallback::FromLambda(
        [](System::Object* error)
        {
            ++g_Delivery->errors;
            g_Delivery->error = error;
            g_Delivery->thread = std::this_thread::get_id();
        });
}

class ZipUtilityTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(ScriptWorld::StartRuntime("gameloader_tests")); }
    void SetUp() override { g_Delivery = &m_Delivery; }
    // The order matters. Waiting first lets running workers finish, and the poll then delivers
    // leftover tasks while g_Delivery still points at this test's record. Cleared earlier, the
    // pointer would be null inside a late callback; without the poll, a leftover task would be
    // counted in the next test.
    void TearDown() override
    {
        System::Threading::ThreadPool::WaitForIdle();
        UnzipTask::PollAll();
        // The flag is static and would otherwise stay on for later tests.
        UnzipTask::logEnabled = false;
        g_Delivery = nullptr;
    }
    std::string P(const std::string& name) { return m_Folder.path() + "/" + name; }
    // Done is checked before the poll, so it must have been set by the worker and not by the
    // delivery. The callbacks then run inside PollAll, on the calling thread.
    static UnzipTask* RunToEnd(UnzipTask* task)
    {
        System::Threading::ThreadPool::WaitForIdle();
        EXPECT_TRUE(task->IsDone());
        UnzipTask::PollAll();
        return task;
    }
    TempFolder m_Folder{"zip-utility"};
    Delivery m_Delivery;
};

TEST_F(ZipUtilityTest, FoldersZipWithRelativeForwardSlashNamesWhateverTheirEnding)
{
    fs::create_directories(P("src/sub/deep"));
    std::ofstream(P("src/a.txt")) << "alpha";
    std::ofstream(P("src/sub/deep/b.txt")) << "beta";
    std::ofstream(P("src/skip.log")) << "log";
    // No ending, a slash and a backslash must all give the same entry names, without a leading
    // separator or the folder's own name.
    for (const char* folder : {"src", "src/", "src\\"})
    {
        SCOPED_TRACE(folder);
        // Removes the previous round's archive so that the listing can only come from this round.
        // On the first round the folder "made" does not exist yet, and ZipFolder has to create it.
        fs::remove(P("made/folder.zip"));
        ZipUtility::ZipFolder(S(P("made/folder.zip")), S(P(folder)), S("*.txt"), 6, nullptr);
        EXPECT_EQ(ListedNames(P("made/folder.zip")), (std::vector<std::string>{"a.txt", "sub/deep/b.txt"}));
    }
    // A folder's own files come before those of its sub-folders, whatever
    // their names; a linked folder is not entered.
    fs::create_directories(P("tree/a"));
    // Sorted as plain paths, a/x.txt would come before b.txt and z.txt, so these names tell the
    // files-first order apart from an alphabetical one.
    std::ofstream(P("tree/a/x.txt")) << "x";
    std::ofstream(P("tree/z.txt")) << "z";
    std::ofstream(P("tree/b.txt")) << "b";
    fs::create_directory_symlink(P("tree"), P("tree/a/loop"));
    ZipUtility::ZipFolder(S(P("tree.zip")), S(P("tree")), S("*.txt"), 6, nullptr);
    EXPECT_EQ(ListedNames(P("tree.zip"), false), (std::vector<std::string>{"b.txt", "z.txt", "a/x.txt"}));
    // A linked file is stored under its own name in the folder, not under
    // the path of a target outside it.
    fs::create_directories(P("linked/a"));
    fs::create_directories(P("outside"));
    std::ofstream(P("outside/o.txt")) << "o";
    fs::create_symlink(P("outside/o.txt"), P("linked/a/link.txt"));
    ZipUtility::ZipFolder(S(P("linked.zip")), S(P("linked")), S("*.txt"), 6, nullptr);
    EXPECT_EQ(ListedNames(P("linked.zip"), false), (std::vector<std::string>{"a/link.txt"}));

    auto* files = System::ArrayOf<System::String*>::New(2);
    files->At(0) = S(P("src/a.txt"));
    files->At(1) = S(P("src/sub/deep/b.txt"));
    ZipUtility::ZipFiles(S(P("files.zip")), files, 9, nullptr);
    // ZipFiles stores bare file names: src/sub/deep/b.txt becomes b.txt, where ZipFolder kept
    // sub/deep.
    EXPECT_EQ(ListedNames(P("files.zip")), (std::vector<std::string>{"a.txt", "b.txt"}));
    // ZipFile takes the source first and the archive second, the reverse of ZipFiles and
    // ZipFolder.
    ZipUtility::ZipFile(S(P("src/sub/deep/b.txt")), S(P("one.zip")), 0, nullptr);
    EXPECT_EQ(ListedNames(P("one.zip")), (std::vector<std::string>{"b.txt"}));

    // The null list raises only after the archive has been created, so the file is left behind.
    const ManagedRaise none = ManagedRaiseOf([&] { ZipUtility::ZipFiles(S(P("none.zip")), nullptr, 9, nullptr); });
    EXPECT_EQ(none.className, "System.NullReferenceException");
    EXPECT_TRUE(fs::exists(P("none.zip")));
}

TEST_F(ZipUtilityTest, ATaskExtractsOnThePoolAndSucceedsOnceOnTheMainThread)
{
    fs::create_directories(P("src/sub"));
    std::ofstream(P("src/a.txt")) << "alpha";
    std::ofstream(P("src/sub/b.txt")) << "beta";
    ZipUtility::ZipFolder(S(P("folder.zip")), S(P("src")), S("*"), 6, nullptr);
    UnzipTask* task = UnzipTask::StartFromFile(S(P("folder.zip")), S(P("out")), CountSuccess(), CountError());
    RunToEnd(task);
    EXPECT_EQ(m_Delivery.successes, 1);
    EXPECT_EQ(m_Delivery.errors, 0);
    EXPECT_EQ(m_Delivery.thread, std::this_thread::get_id());
    EXPECT_EQ(ReadFile(P("out/a.txt")), "alpha");
    EXPECT_EQ(ReadFile(P("out/sub/b.txt")), "beta");
    EXPECT_EQ(task->extractedFiles->get_Count(), 2);
    // The delivered task has left the list, so a second poll finds nothing, returns 0 and does not
    // repeat the callback.
    EXPECT_FLOAT_EQ(UnzipTask::PollAll(), 0.0f);
    EXPECT_EQ(m_Delivery.successes, 1);

    // Folder entries count, but write no file.
    const std::vector<uint8_t> bytes = TestZipBytes(P("scratch.zip"), {{"d/", ""}, {"d/x.txt", "x"}, {"y.txt", "y"}});
    auto* data = System::ArrayOf<uint8_t>::New(static_cast<int32_t>(bytes.size()));
    std::copy(bytes.begin(), bytes.end(), data->Data());
    UnzipTask* fromStream = UnzipTask::StartFromStream(S("memory"), S(P("out2")),
                                                       ro2ded::New<System::IO::MemoryStream>(data), nullptr, nullptr);
    RunToEnd(fromStream);
    EXPECT_FALSE(fromStream->IsFailed());
    // Three entries, d/, d/x.txt and y.txt, all count as processed, but only the two files appear
    // in extractedFiles.
    EXPECT_EQ(fromStream->totalEntries, 3);
    EXPECT_EQ(fromStream->processedEntries, 3);
    EXPECT_EQ(fromStream->extractedFiles->get_Count(), 2);
    EXPECT_EQ(ReadFile(P("out2/d/x.txt")), "x");
}

TEST_F(ZipUtilityTest, ThePollAveragesListedTasksAndRemovesOnlyFinishedOnes)
{
    LogCapture quiet;
    // With no tasks listed the poll returns 0, and it logs nothing even once logging is on.
    EXPECT_FLOAT_EQ(UnzipTask::PollAll(), 0.0f);
    UnzipTask::logEnabled = true;
    EXPECT_FLOAT_EQ(UnzipTask::PollAll(), 0.0f);
    EXPECT_EQ(quiet.CountMessages("UnzipTask", kLogTypeLog), 0);

    // These tasks are built by hand and never given to a worker, so their progress stays fixed
    // while the poll reads it.
    auto* finished = ro2ded::New<UnzipTask>();
    finished->name = S("finished");
    finished->onSuccess = CountSuccess();
    finished->done = true;
    auto* half = ro2ded::New<UnzipTask>();
    half->name = S("half");
    half->totalEntries = 4;
    half->processedEntries = 2;
    {
        std::lock_guard<std::recursive_mutex> guard(UnzipTask::TasksLock());
        // The list may not exist yet if no task has been started before this test.
        if (UnzipTask::tasks == nullptr)
            UnzipTask::tasks = ro2ded::New<UnzipTask::Tasks>();
        UnzipTask::tasks->Add(finished);
        UnzipTask::tasks->Add(half);
    }
    LogCapture capture;
    // A done task counts as 1 and the other as 2 / 4 = 0.5, so the average is (1 + 0.5) / 2 =
    // 0.75. The finished task is still part of the average in the poll that removes it.
    EXPECT_FLOAT_EQ(UnzipTask::PollAll(), 0.75f);
    EXPECT_EQ(m_Delivery.successes, 1);
    EXPECT_EQ(UnzipTask::tasks->get_Count(), 1);
    EXPECT_EQ(UnzipTask::tasks->get_Item(0), half);
    // The poll's lines go out as one message.
    EXPECT_EQ(capture.CountMessages("UnzipTask: half at 0.50", kLogTypeLog), 1);
    EXPECT_EQ(capture.CountMessages("UnzipTask: finished finished", kLogTypeLog), 1);

    half->done = true;
    // Done outweighs the entry counts: processedEntries is still 2 of 4, yet the task counts as 1.
    EXPECT_FLOAT_EQ(UnzipTask::PollAll(), 1.0f);
    EXPECT_EQ(UnzipTask::tasks->get_Count(), 0);
}

TEST_F(ZipUtilityTest, ACallbackMayStartATaskDuringThePoll)
{
    ASSERT_TRUE(WriteTestZip(P("a.zip"), {{"a.txt", "a"}}));
    // Static, so that the lambda can read them without capturing.
    static std::string archive, target;
    archive = P("a.zip");
    target = P("again");
    auto* startAnother = UnzipSuccessCallback::FromLambda(
        [](UnzipTask*)
        {
            ++g_Delivery->successes;
            UnzipTask::StartFromFile(S(archive), S(target), CountSuccess(), nullptr);
        });
    RunToEnd(UnzipTask::StartFromFile(S(P("a.zip")), S(P("first")), startAnother, nullptr));
    // The task the callback started may already be done and delivered by
    // the same poll, or by the next one.
    System::Threading::ThreadPool::WaitForIdle();
    UnzipTask::PollAll();
    // One success comes from the first task's own lambda and one from the task it started.
    EXPECT_EQ(m_Delivery.successes, 2);
    EXPECT_EQ(ReadFile(P("again/a.txt")), "a");
}

TEST_F(ZipUtilityTest, AnEntryLeavingTheTargetFailsTheTaskAfterTheEarlierFiles)
{
    for (const char* escaping : {"../x.txt", "/abs.txt", "a/../../x.txt"})
    {
        SCOPED_TRACE(escaping);
        // Resets the counts for each round; g_Delivery keeps pointing at the same object.
        m_Delivery = {};
        const std::string archive = P("bad.zip");
        fs::remove(archive);
        ASSERT_TRUE(WriteTestZip(archive, {{"one.txt", "1"}, {"two.txt", "2"}, {escaping, "x"}, {"four.txt", "4"}}));
        // The target lies one level down, so ../x.txt and a/../../x.txt would both land in
        // target/x.txt, inside the folder examined below.
        const std::string out = P("target/inner");
        fs::remove_all(P("target"));
        UnzipTask* task = RunToEnd(UnzipTask::StartFromFile(S(archive), S(out), CountSuccess(), CountError()));
        EXPECT_TRUE(task->IsFailed());
        EXPECT_EQ(m_Delivery.successes, 0);
        EXPECT_EQ(m_Delivery.errors, 1);
        EXPECT_EQ(m_Delivery.error, task->error);
        EXPECT_EQ(task->extractedFiles->get_Count(), 2);
        // The refused entry is not counted, and the task stops there, so four.txt is never
        // written.
        EXPECT_EQ(task->processedEntries, 2);
        EXPECT_FALSE(fs::exists(P("target/x.txt")));
        EXPECT_FALSE(fs::exists(out + "/four.txt"));
        size_t files = 0;
        // The walk starts above the target folder to catch a file written beside it; only one.txt
        // and two.txt may exist.
        for (const auto& entry : fs::recursive_directory_iterator(P("target")))
            files += entry.is_regular_file() ? 1 : 0;
        EXPECT_EQ(files, 2u);
    }
}

// The worker body takes only a task for its state.
TEST_F(ZipUtilityTest, TheWorkerBodyRefusesAStateThatIsNoTask)
{
    // A string is a valid object of the wrong type and fails the cast, while null raises a
    // different exception.
    EXPECT_EQ("System.InvalidCastException",
              ManagedRaiseOf([] { UnzipTask::Run(System::String::New("archive.zip")); }).className);
    EXPECT_EQ("System.NullReferenceException", ManagedRaiseOf([] { UnzipTask::Run(nullptr); }).className);
}

// An archive that cannot be opened, and a task with no folder to unpack
// into, end failed: the error goes to onError, never a success.
TEST_F(ZipUtilityTest, AnArchiveThatCannotBeOpenedEndsTheTaskAsFailed)
{
    ASSERT_TRUE(WriteTestZip(P("good.zip"), {{"a.txt", "a"}}));
    auto* garbage = ro2ded::New<System::IO::MemoryStream>(System::ArrayOf<uint8_t>::New(10));
    const struct
    {
        const char* what;
        UnzipTask* task;
        // The exact exception class expected, or null where any System.Exception will do.
        const char* error;
    } cases[] = {
        {"missing archive", UnzipTask::StartFromFile(S(P("none.zip")), S(P("out")), CountSuccess(), CountError()),
         nullptr},
        {"not an archive", UnzipTask::StartFromStream(S("broken"), S(P("out")), garbage, CountSuccess(), CountError()),
         nullptr},
        {"no target folder", UnzipTask::StartFromFile(S(P("good.zip")), nullptr, CountSuccess(), CountError()),
         "System.ArgumentNullException"},
        {"empty target folder", UnzipTask::StartFromFile(S(P("good.zip")), S(""), CountSuccess(), CountError()),
         "System.ArgumentException"},
    };
    // All four tasks were started while the table was being filled, so one wait and one poll serve
    // them all.
    System::Threading::ThreadPool::WaitForIdle();
    for (const auto& c : cases)
        EXPECT_TRUE(c.task->IsDone()) << c.what;
    UnzipTask::PollAll();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(c.task->IsFailed());
        EXPECT_NE(ro2ded::As<System::Exception>(c.task->error), nullptr);
        // A failed EXPECT does not end the test, so a null error has to be kept away from the
        // class lookup.
        if (c.error != nullptr && c.task->error != nullptr)
        {
            EXPECT_EQ(std::string(c.error), ro2ded::GetClassFullName(ro2ded::GetObjectClass(c.task->error)));
        }
        EXPECT_EQ(c.task->extractedFiles->get_Count(), 0);
    }
    // The record is shared by all the cases, so four failures add up to one error each.
    EXPECT_EQ(m_Delivery.errors, 4);
    EXPECT_EQ(m_Delivery.successes, 0);
}
} // namespace zip_utility_tests
