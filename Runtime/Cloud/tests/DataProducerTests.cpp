/*
 * Checks how a DataProducer gathers queued events into sessions, writes them as folders and hands
 * closed sessions to its listener. Queueing an event does the work in jobs, which wait in the
 * manual scheduler until a test runs them, so tests can step in between. The dispatch timer
 * advances when UpdateDispatchTimer is called and reads the scripted clock. The last tests use
 * EventSession directly, to check how it loads, rewrites and deletes its folder.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Runtime/Cloud/DataProducer.h"
#include "Runtime/Cloud/tests/CloudPipelineTestSupport.h"
#include "tests/support/ScriptedClock.h"
#include "tests/support/TempFolder.h"

using namespace DazazEngine::CloudWebService;
using namespace cloud_pipeline_tests;

namespace data_producer_tests
{
// Keeps copies of what it needs and not the session pointers: the folder name at opening and the
// number of events at closing. A closed list of {2} thus means one session with two events.
class RecordingListener : public IDataProducerListener
{
public:
    void OnSessionOpened(EventSession* session) override { opened.push_back(session->folderName.c_str()); }
    void OnSessionClosed(EventSession* session) override { closed.push_back(session->events.size()); }
    std::vector<std::string> opened;
    std::vector<size_t> closed;
};

class DataProducerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        archive = folder.path() + "/ArchivedEvents";
        std::filesystem::create_directories(archive);
        ASSERT_TRUE(producer.Initialize(core::string(archive.c_str()), &scheduler));
        producer.SetListener(&listener);
    }
    // Create gives the test a reference, which it returns once the event is queued. The event
    // still reaches the disk in a later job, so the caller need not keep it.
    void Queue(const char* json, UInt32 flags, SInt32 kind = 0, const char* group = "")
    {
        QueuedEvent* event = QueuedEvent::Create(json, flags, kind, group);
        EXPECT_TRUE(producer.QueueEvent(event));
        event->Release();
    }
    // One block waits from 0 s; at 30 s its timer schedules the dispatch job.
    void QueueABlockAndRunItsTimerOut()
    {
        // The numbers are the events a session may hold and the seconds a waiting block is given.
        producer.Start(core::string("H"), 10, 30);
        Queue("{\"a\":1}", 0);
        scheduler.RunAll();
        // This call notes the block at 0 seconds and the one at 30 schedules the job. The job is
        // left unrun for the caller.
        producer.UpdateDispatchTimer();
        ScriptedClock::now = 30.0;
        producer.UpdateDispatchTimer();
    }
    std::vector<std::string> Sessions() const
    {
        const auto names = FolderNames(archive);
        return std::vector<std::string>(names.begin(), names.end());
    }
    std::string File(const std::string& session, const char* name) const
    {
        return ReadText(std::filesystem::path(archive) / session / name);
    }

    ScriptedClock clock{0.0, 1700000000.0};
    TempFolder folder;
    std::string archive;
    ManualScheduler scheduler;
    RecordingListener listener;
    DataProducer producer;
};

TEST_F(DataProducerTest, SendNowClosesTheSessionIntoANamedFolder)
{
    producer.Start(core::string("{\"h\":1}"), 10, 30);
    Queue("{\"a\":1}", 0);
    Queue("{\"b\":2}", QueuedEvent::kSendNow);
    scheduler.RunAll();
    ASSERT_EQ(std::vector<size_t>{2}, listener.closed);
    const auto sessions = Sessions();
    ASSERT_EQ(1u, sessions.size());
    unsigned long long id = 0;
    unsigned hash = 0;
    char tail = 0;
    // Reading two values means the name ends after the hex digits. Anything behind them would land
    // in tail and make the result 3.
    ASSERT_EQ(2, std::sscanf(sessions[0].c_str(), "%llu.%8x%c", &id, &hash, &tail)) << sessions[0];
    EXPECT_EQ(1700000000ull, id / 100000);
    EXPECT_EQ("{\"h\":1}", File(sessions[0], "s"));
    // Flags that are not zero are written in brackets before the event; the first event has none
    // and starts with its brace.
    EXPECT_EQ("{\"a\":1}\n(1){\"b\":2}\n", File(sessions[0], "e"));
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(archive) / sessions[0] / "g"));
}

// The second event finds the session already open, so one opening is reported for two stored
// events. Its flags, 3, also contain the send-now bit, and both are kept in the file.
TEST_F(DataProducerTest, StoreNowWritesAtOnceAndTheFirstOpensTheSession)
{
    producer.Start(core::string("H"), 10, 30);
    Queue("{\"a\":1}", QueuedEvent::kStoreNow);
    Queue("{\"b\":1}", 3);
    scheduler.RunAll();
    ASSERT_EQ(1u, listener.opened.size());
    ASSERT_EQ(1u, Sessions().size());
    EXPECT_EQ(listener.opened[0], Sessions()[0]);
    EXPECT_EQ("(2){\"a\":1}\n(3){\"b\":1}\n", File(Sessions()[0], "e"));
}

// Three events of kind 0 are closed as soon as one of kind 2 arrives. That one opens a session of
// its own, which stays open until the flush and is the one with a group file.
TEST_F(DataProducerTest, AGroupKeyChangeStartsANewSession)
{
    producer.Start(core::string("H"), 10, 30);
    Queue("{\"a\":1}", 0);
    Queue("{\"a\":2}", 0);
    Queue("{\"a\":3}", 0);
    Queue("{\"k\":2}", 0, 2);
    scheduler.RunAll();
    ASSERT_EQ(std::vector<size_t>{3}, listener.closed);
    producer.Flush();
    scheduler.RunAll();
    ASSERT_EQ(2u, Sessions().size());
    int grouped = 0;
    for (const std::string& session : Sessions())
        if (std::filesystem::exists(std::filesystem::path(archive) / session / "g"))
        {
            ++grouped;
            EXPECT_EQ("2", File(session, "g"));
            EXPECT_EQ("{\"k\":2}\n", File(session, "e"));
        }
    EXPECT_EQ(1, grouped);
}

// The two events have the same kind and address and would share a session by their key, yet they
// are kept apart.
TEST_F(DataProducerTest, KindThreeEventsEachGetASessionOfTheirOwn)
{
    producer.Start(core::string("H"), 10, 30);
    Queue("{\"x\":1}", 0, 3, "https://a.example/x");
    Queue("{\"x\":2}", 0, 3, "https://a.example/x");
    producer.Flush();
    scheduler.RunAll();
    ASSERT_EQ(2u, Sessions().size());
    for (const std::string& session : Sessions())
        EXPECT_EQ(0u, File(session, "g").rfind("3|", 0)) << File(session, "g");
}

// With a limit of one event nothing is left waiting, so no dispatch is requested. The three
// folders are made within the same scripted second and still need different names.
TEST_F(DataProducerTest, OneEventPerSessionClosesEverySessionAtOnce)
{
    producer.Start(core::string("H"), 1, 30);
    for (int i = 0; i < 3; ++i)
        Queue("{\"a\":1}", 0);
    scheduler.RunAll();
    EXPECT_EQ((std::vector<size_t>{1, 1, 1}), listener.closed);
    EXPECT_EQ(3u, Sessions().size());
    EXPECT_FALSE(producer.IsDispatchRequested());
}

TEST_F(DataProducerTest, StopClosesTheOpenSessionAndRefusesLaterEvents)
{
    producer.Start(core::string("H"), 10, 30);
    Queue("{\"a\":1}", 0);
    scheduler.RunAll();
    // Stop writes the open session itself: the folder is there without another run of the
    // scheduler.
    EXPECT_TRUE(producer.Stop());
    EXPECT_EQ(1u, Sessions().size());
    EXPECT_TRUE(listener.closed.empty()); // stopped queues hand nothing over
    QueuedEvent* event = QueuedEvent::Create("{}", 0);
    EXPECT_FALSE(producer.QueueEvent(event));
    event->Release();
}

TEST_F(DataProducerTest, WithFourSlotsInUseReservingFails)
{
    producer.Start(core::string("H"), 10, 30);
    for (int i = 0; i < 4; ++i)
        producer.GetSlot(i).inUse = true;
    EXPECT_FALSE(producer.ReserveBlock());
    // Slots are numbered 0 to 3, so 4 stands for no current slot.
    EXPECT_EQ(4, producer.GetCurrentSlot());
    Queue("{\"a\":1}", QueuedEvent::kStoreNow);
    scheduler.RunAll();
    EXPECT_TRUE(Sessions().empty());
    // Hands the slots back before the producer is destroyed.
    for (int i = 0; i < 4; ++i)
        producer.GetSlot(i).inUse = false;
}

// Seen first at 10 seconds, the block is due at 10 + 30 = 40. At 39.9 no job may exist yet.
TEST_F(DataProducerTest, TimerCountsFromTheFirstFrameThatSawTheWaitingBlock)
{
    producer.Start(core::string("H"), 10, 30);
    ScriptedClock::now = 10.0;
    Queue("{\"a\":1}", 0);
    scheduler.RunAll();
    ASSERT_TRUE(producer.IsDispatchRequested());
    producer.UpdateDispatchTimer(); // first seen at 10 s
    ScriptedClock::now = 39.9;
    producer.UpdateDispatchTimer();
    EXPECT_TRUE(scheduler.jobs.empty());
    ScriptedClock::now = 40.0;
    producer.UpdateDispatchTimer();
    ASSERT_EQ(1u, scheduler.jobs.size());
    scheduler.RunAll();
    EXPECT_EQ(std::vector<size_t>{1}, listener.closed);
}

TEST_F(DataProducerTest, ANewWaitingBlockRestartsTheTimer)
{
    producer.Start(core::string("H"), 10, 30);
    Queue("{\"a\":1}", 0);
    scheduler.RunAll();
    producer.UpdateDispatchTimer();
    ScriptedClock::now = 29.0;
    producer.Flush(); // the waiting block closes before its time
    Queue("{\"b\":1}", 0);
    // Moves the wall clock on before the jobs run, so a session created in them has another
    // creation second than the first.
    ScriptedClock::wall += 1.0;
    scheduler.RunAll();
    producer.UpdateDispatchTimer(); // a new identity: the timer starts at 29 s
    // By the first block's timer, 0 + 30, a job would be due by now. The second block was noted at
    // 29 and is due at 59.
    ScriptedClock::now = 31.0;
    producer.UpdateDispatchTimer();
    EXPECT_TRUE(scheduler.jobs.empty());
    ScriptedClock::now = 59.0;
    producer.UpdateDispatchTimer();
    EXPECT_EQ(1u, scheduler.jobs.size());
}

TEST_F(DataProducerTest, PausedRunsNoTimerButAScheduledDispatchCompletes)
{
    QueueABlockAndRunItsTimerOut();
    ASSERT_EQ(1u, scheduler.jobs.size());
    // While paused the timer adds no job even at 100 seconds, but the job queued earlier still
    // runs and closes the session.
    producer.Pause(false);
    ScriptedClock::now = 100.0;
    producer.UpdateDispatchTimer();
    EXPECT_EQ(1u, scheduler.jobs.size());
    scheduler.RunAll();
    EXPECT_EQ(std::vector<size_t>{1}, listener.closed);
}

TEST_F(DataProducerTest, AFlushBeforeTheTimedJobLeavesTheJobNothingToDo)
{
    QueueABlockAndRunItsTimerOut();
    const int current = producer.GetCurrentSlot();
    ASSERT_LT(current, 4);
    // Closes the block by hand while its timed job is still queued. The job then must not close it
    // a second time, so one closing is recorded.
    producer.FlushBlock(producer.GetSlot(current));
    scheduler.RunAll();
    EXPECT_EQ(std::vector<size_t>{1}, listener.closed);
}

TEST(EventSession, LoadReadsPrefixesTimesAndLinesAcrossBufferPieces)
{
    TempFolder folder;
    const std::string name = std::to_string(1234ull * 100000 + 42) + ".00000000";
    std::filesystem::create_directories(folder.path() + "/" + name);
    // Six lines with content and an empty one give five events. The empty line is skipped, and
    // "trailing" is dropped because no line end follows it. "(2)" and "(7)" are read as flags, the
    // latter leaving an empty event, while "(x)" and "()" hold no number and stay part of the
    // text.
    WriteTestFile(folder.path() + "/" + name + "/e",
                  "(2){\"a\":1}\n(x){\"b\":2}\n\n{\"a long line that spans pieces\":1}\n(){}\n(7)\ntrailing");
    WriteTestFile(folder.path() + "/" + name + "/s", "S");
    EventSession session;
    session.archiveFolder = folder.path().c_str();
    // Eight bytes are less than most of the lines, so a line has to be put together from several
    // reads.
    char buffer[8];
    ASSERT_TRUE(session.Load(core::string(name.c_str()), buffer, sizeof(buffer)));
    EXPECT_EQ(1234u, session.createdSeconds);
    EXPECT_EQ(42u, session.counter);
    EXPECT_STREQ("S", session.header.c_str());
    ASSERT_EQ(5u, session.events.size());
    EXPECT_EQ(2u, session.events[0]->flags);
    EXPECT_STREQ("{\"a\":1}", session.events[0]->json.c_str());
    EXPECT_EQ(0u, session.events[1]->flags);
    EXPECT_STREQ("(x){\"b\":2}", session.events[1]->json.c_str());
    EXPECT_STREQ("{\"a long line that spans pieces\":1}", session.events[2]->json.c_str());
    EXPECT_STREQ("(){}", session.events[3]->json.c_str());
    EXPECT_EQ(7u, session.events[4]->flags);
    EXPECT_STREQ("", session.events[4]->json.c_str());
}

// Three lines of 8 bytes are cut down to one. The file has to shrink from 24 bytes to 8, with
// nothing of the old content left behind.
TEST(EventSession, ARewrittenEventsFileHoldsExactlyTheRemainingEvents)
{
    TempFolder folder;
    EventSession session;
    session.archiveFolder = folder.path().c_str();
    for (int i = 0; i < 3; ++i)
    {
        QueuedEvent* event = QueuedEvent::Create("{\"n\":1}", 0);
        session.AddEvent(event);
        event->Release();
    }
    ASSERT_TRUE(session.Save());
    session.RemoveFirstEvents(2);
    ASSERT_TRUE(session.SaveEvents());
    EXPECT_EQ("{\"n\":1}\n", ReadText(std::filesystem::path(folder.path()) / session.folderName.c_str() / "e"));
    EXPECT_TRUE(session.DeleteFolder(session.folderName));
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(folder.path()) / session.folderName.c_str()));
}
} // namespace data_producer_tests
