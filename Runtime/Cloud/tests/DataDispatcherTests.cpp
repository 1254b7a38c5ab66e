/*
 * Runs a DataDispatcher against a loopback HTTP server and checks what it posts, when it posts it
 * and what it leaves on disk. A test writes session folders into the archive, scripts the server's
 * answers, starts the dispatcher and lets it settle. The dispatcher's jobs run when the manual
 * scheduler is told to, and its waits follow the scripted clock, so a pause of a minute takes no
 * real time. The server's handler and the test share the request list, which is guarded by a
 * mutex. Settings and scripted answers have to be in place before Start.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/Cloud/DataDispatcher.h"
#include "Runtime/Cloud/tests/CloudPipelineTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/ScriptedClock.h"
#include "tests/support/TempFolder.h"

using namespace DazazEngine::CloudWebService;
using namespace cloud_pipeline_tests;

namespace data_dispatcher_tests
{
// Whole seconds, because session folder names are derived from this value: counter 1 at this time
// gives the id 170000000000001.
const double kWallStart = 1700000000.0;

// Fixture with one archive, one server and one dispatcher. The dispatcher is handed the addresses
// of the client, the scheduler and the buffer, so those members have to outlive it.
class DataDispatcherTest : public ::testing::Test
{
protected:
    // The archive folder is made and the client is set before Initialize. The endpoints go into
    // config here, but the dispatcher gets them with Start, so a test can still change them first.
    void SetUp() override
    {
        archive = folder.path() + "/ArchivedEvents";
        std::filesystem::create_directories(archive);
        server.Handle("/collect",
                      [this](const LoopbackHttpRequest& request)
                      {
                          // The same mutex guards the copy made in Requests(), so a test does not
                          // read the list while it grows.
                          std::lock_guard<std::mutex> lock(mutex);
                          requests.push_back(request);
                          LoopbackHttpReply reply;
                          // Takes one scripted status per request, front first, and answers 200
                          // once the list has run out. With {404} the first request fails and the
                          // second succeeds.
                          const int status = statuses.empty() ? 200 : statuses.front();
                          if (!statuses.empty())
                              statuses.erase(statuses.begin());
                          reply.status = status;
                          reply.reason = status == 200 ? "OK" : "Error";
                          reply.body = replyBody;
                          return reply;
                      });
        // Both addresses lead to the same handler, so a request is recorded whichever of the two
        // it is sent to.
        config.documentUrl = server.Url("/collect").c_str();
        config.linesUrl = server.Url("/collect").c_str();
        dispatcher.SetClient(&client);
        ASSERT_TRUE(dispatcher.Initialize(core::string(archive.c_str()), buffer, sizeof(buffer), &scheduler));
    }
    // Shut down while all the members that the dispatcher was given still exist.
    void TearDown() override { dispatcher.Shutdown(); }

    // An archived session created `age` seconds ago.
    std::string WriteSession(const std::string& header, const std::string& lines, double age = 0.0, int counter = 1)
    {
        // The id is the creation second times 100000 plus the counter. An age of 7200 with counter
        // 1 gives 1699992800 * 100000 + 1 = 169999280000001. The counter has to stay below 100000
        // or it would spill into the seconds.
        const unsigned long long id =
            static_cast<unsigned long long>(ScriptedClock::wall - age) * 100000ull + static_cast<unsigned>(counter);
        // The part after the dot is fixed, so two sessions of one test need a different age or
        // counter; otherwise they would share a folder.
        const std::string name = std::to_string(id) + ".0000abcd";
        std::filesystem::create_directories(archive + "/" + name);
        // The file "s" holds the header and "e" one event per line. An empty header leaves the
        // "header" member out of the posted body.
        WriteTestFile(archive + "/" + name + "/s", header);
        WriteTestFile(archive + "/" + name + "/e", lines);
        return name;
    }
    // Runs jobs and polls the client until nothing is in flight or queued.
    void Settle()
    {
        // Real time, since the scripted clock stands still here and could not end the loop.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < deadline)
        {
            // Jobs run before the check, so a request they start is seen by it. A pending retry or
            // pause does not keep the loop going: that wait is in scripted time, and the loop
            // returns with it still open.
            scheduler.RunAll();
            if (!client.HasRequest() && scheduler.jobs.empty())
                return;
            dispatcher.Update();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ADD_FAILURE() << "the dispatcher did not settle";
    }
    void Advance(double seconds)
    {
        // Update has to come before Settle. With no request and no job waiting, Settle returns
        // without calling Update, and the dispatcher would not notice that its delay has run out.
        ScriptedClock::Advance(seconds);
        dispatcher.Update();
        Settle();
    }
    std::vector<LoopbackHttpRequest> Requests()
    {
        // Returns a copy, so callers can index into it without holding the lock.
        std::lock_guard<std::mutex> lock(mutex);
        return requests;
    }
    size_t RequestCount() { return Requests().size(); }

    // The first member, so scripted time is in force before the others are built and until they
    // are gone.
    ScriptedClock clock{100.0, kWallStart};
    TempFolder folder;
    std::string archive;
    LoopbackHttpServer server;
    std::mutex mutex;
    std::vector<LoopbackHttpRequest> requests;
    std::vector<int> statuses;
    std::string replyBody;
    ManualScheduler scheduler;
    WWWRestClient client;
    DispatchConfig config;
    // Work space lent to the dispatcher together with its size.
    char buffer[2048];
    // Declared last and so destroyed first, ahead of the client, scheduler and buffer it points
    // to.
    DataDispatcher dispatcher;
};

// With the default settings a request carries one event, so five lines give five requests. The run
// counter goes from 1 to 5, while the attempt counter stays at 1 because nothing is retried.
TEST_F(DataDispatcherTest, FiveEventsPostAsFiveRequestsWithTheirHeaders)
{
    const std::string name = WriteSession("{\"h\":1}", "{\"n\":1}\n{\"n\":2}\n{\"n\":3}\n{\"n\":4}\n{\"n\":5}\n");
    ASSERT_TRUE(dispatcher.Start(&config));
    Settle();
    const auto sent = Requests();
    ASSERT_EQ(5u, sent.size());
    for (size_t i = 0; i < sent.size(); ++i)
    {
        const LoopbackHttpRequest& request = sent[i];
        EXPECT_EQ("POST", request.method);
        EXPECT_EQ("{\"header\":{\"h\":1},\"events\":[{\"n\":" + std::to_string(i + 1) + "}]}", request.body);
        EXPECT_EQ("*/*", request.Header("Accept"));
        EXPECT_EQ("application/json", request.Header("Content-Type"));
        EXPECT_EQ("1", request.Header("event_count"));
        EXPECT_EQ(std::to_string(i + 1), request.Header("continuous_request"));
        EXPECT_EQ("0", request.Header("expired_session_dropped"));
        EXPECT_EQ("1", request.Header("data_retry_count"));
        EXPECT_EQ(32u, request.Header("data_block_id").size());
    }
    // Two blocks of the same session still get different ids.
    EXPECT_NE(sent[0].Header("data_block_id"), sent[1].Header("data_block_id"));
    EXPECT_FALSE(std::filesystem::exists(archive + "/" + name));
    EXPECT_TRUE(dispatcher.IsIdle());
}

// An answer that carries a body is a success like an empty one: the body is
// taken in and dropped, and the posted session goes.
TEST_F(DataDispatcherTest, AnAnswerWithABodyCountsAsASuccess)
{
    // Set before Start, since the handler copies it into its replies.
    replyBody = "{\"accepted\":2}";
    const std::string name = WriteSession("{\"h\":1}", "{\"n\":1}\n{\"n\":2}\n");
    ASSERT_TRUE(dispatcher.Start(&config));
    Settle();
    EXPECT_EQ(2u, RequestCount());
    EXPECT_FALSE(std::filesystem::exists(archive + "/" + name));
    EXPECT_TRUE(dispatcher.IsIdle());
}

// A failure moves one entry along the list and waits by the entry it arrives at. With 5, 10, 30
// the first failure waits 10 seconds, the second 30, and the third stays at the last entry. A
// success goes back to the start, so the next failure waits 10 again.
TEST_F(DataDispatcherTest, RetriesWaitByTheDelayListAndStartOverAfterASuccess)
{
    config.retryDelays.push_back(5);
    config.retryDelays.push_back(10);
    config.retryDelays.push_back(30);
    WriteSession("", "{\"n\":1}\n{\"n\":2}\n");
    statuses = {500, 500, 500, 200, 500};
    dispatcher.Start(&config);
    Settle();
    ASSERT_EQ(1u, RequestCount());
    EXPECT_EQ(10u, dispatcher.GetRetryDelay());
    // One second short of the delay nothing may be sent; the next second completes the 10.
    Advance(9);
    EXPECT_EQ(1u, RequestCount());
    Advance(1);
    ASSERT_EQ(2u, RequestCount());
    // A retry repeats the same body and differs in its attempt counter.
    EXPECT_EQ(Requests()[0].body, Requests()[1].body);
    EXPECT_EQ("2", Requests()[1].Header("data_retry_count"));
    EXPECT_EQ(30u, dispatcher.GetRetryDelay());
    Advance(30);
    EXPECT_EQ(30u, dispatcher.GetRetryDelay());
    Advance(30); // success, then the next event fails
    // Three failures and one success for the first event, plus one failure for the second, make
    // five.
    ASSERT_EQ(5u, RequestCount());
    EXPECT_EQ("{\"events\":[{\"n\":2}]}", Requests()[4].body);
    EXPECT_EQ(10u, dispatcher.GetRetryDelay());
    // A reset selects the first entry, the 5 that a failure by itself skips. The sixth request
    // then goes out after 5 seconds instead of 10.
    dispatcher.ResetRetry();
    EXPECT_EQ(5u, dispatcher.GetRetryDelay());
    Advance(5);
    EXPECT_EQ(6u, RequestCount());
}

// Unlike a 500, a 404 gives the batch up: the second request already carries the second event, no
// delay is set, and the folder goes although its first event was not accepted.
TEST_F(DataDispatcherTest, AClientErrorDropsTheBatch)
{
    const std::string name = WriteSession("", "{\"n\":1}\n{\"n\":2}\n");
    statuses = {404};
    dispatcher.Start(&config);
    Settle();
    ASSERT_EQ(2u, RequestCount());
    EXPECT_EQ("{\"events\":[{\"n\":2}]}", Requests()[1].body);
    EXPECT_EQ(0u, dispatcher.GetRetryDelay());
    EXPECT_FALSE(std::filesystem::exists(archive + "/" + name));
}

// The first session is 7200 seconds old against a limit of 3600. The second is 10 seconds old,
// well within the limit, so it is the "d" file that removes it. The header counts the expired one
// and not the marked one.
TEST_F(DataDispatcherTest, ExpiredAndMarkedSessionsAreDeletedUnsent)
{
    config.sessionExpirySeconds = 3600;
    const std::string old = WriteSession("", "{\"old\":1}\n", 7200, 1);
    const std::string marked = WriteSession("", "{\"marked\":1}\n", 10, 2);
    WriteTestFile(archive + "/" + marked + "/d", "");
    const std::string fresh = WriteSession("", "{\"fresh\":1}\n", 0, 3);
    dispatcher.Start(&config);
    Settle();
    const auto sent = Requests();
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ("{\"events\":[{\"fresh\":1}]}", sent[0].body);
    EXPECT_EQ("1", sent[0].Header("expired_session_dropped"));
    EXPECT_TRUE(FolderNames(archive).empty());
}

// Two events per batch: "not json" and "[1]" form the first, which has no JSON object in it and is
// skipped without a request. The second batch holds the remaining event and is posted as lines,
// with the common header on a line of its own.
TEST_F(DataDispatcherTest, BatchesOfInvalidEventsAreRemovedWithoutARequest)
{
    config.format = 2;
    config.maxEventsPerRequest = 2;
    WriteSession("{\"c\":1}", "not json\n[1]\n{\"n\":1}\n");
    dispatcher.Start(&config);
    Settle();
    const auto sent = Requests();
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ("{\"common\":{\"c\":1}}\n{\"n\":1}\n", sent[0].body);
    EXPECT_EQ("1", sent[0].Header("event_count"));
}

TEST_F(DataDispatcherTest, PlainHttpEndpointsAreRefusedAndTheEventsStayOnDisk)
{
    config.documentUrl = "http://collector.invalid/collect";
    const std::string name = WriteSession("", "{\"n\":1}\n");
    LogCapture log;
    dispatcher.Start(&config);
    Settle();
    // A second pass meets the same endpoint; the error line must still be there just once.
    dispatcher.ScheduleDispatch();
    Settle();
    EXPECT_EQ(0u, RequestCount());
    EXPECT_EQ(1, log.CountMessages("only https endpoints", kLogTypeError));
    EXPECT_EQ("{\"n\":1}\n", ReadText(archive + "/" + name + "/e"));
    EXPECT_TRUE(dispatcher.IsIdle());
}

// After two requests in a row the dispatcher pauses for 60 seconds, reported through GetRetryDelay
// like a retry delay. The third event goes out at second 60, not at 59, and is number 1 of a new
// run.
TEST_F(DataDispatcherTest, ARunOfRequestsPausesAndGoesOnWithTheCountRestarted)
{
    config.maxContinuousRequests = 2;
    config.pauseSeconds = 60;
    WriteSession("", "{\"n\":1}\n{\"n\":2}\n{\"n\":3}\n");
    dispatcher.Start(&config);
    Settle();
    ASSERT_EQ(2u, RequestCount());
    EXPECT_EQ(60u, dispatcher.GetRetryDelay());
    Advance(59);
    EXPECT_EQ(2u, RequestCount());
    Advance(1);
    ASSERT_EQ(3u, RequestCount());
    EXPECT_EQ("1", Requests()[2].Header("continuous_request"));
    EXPECT_EQ("{\"events\":[{\"n\":3}]}", Requests()[2].body);
}

TEST_F(DataDispatcherTest, AGroupedSessionPostsItsFirstEventToItsOwnUrl)
{
    std::vector<std::string> bodies;
    server.Handle("/own",
                  [&](const LoopbackHttpRequest& request)
                  {
                      std::lock_guard<std::mutex> lock(mutex);
                      bodies.push_back(request.body);
                      return LoopbackHttpReply();
                  });
    const std::string name = WriteSession("{\"h\":1}", "{\"a\":1}\n");
    // The "g" file holds the event kind, a bar and the address. Such a session is posted there as
    // the bare event, without the header around it, so the usual handler sees nothing.
    WriteTestFile(archive + "/" + name + "/g", "3|" + server.Url("/own"));
    dispatcher.Start(&config);
    Settle();
    EXPECT_EQ(0u, RequestCount());
    std::lock_guard<std::mutex> lock(mutex);
    ASSERT_EQ(1u, bodies.size());
    EXPECT_EQ("{\"a\":1}", bodies[0]);
}

// The open session has the lower counter and so comes first in the archive. The scan ends there,
// which leaves the complete session behind it unsent as well.
TEST_F(DataDispatcherTest, TheScanStopsAtTheSessionBeingWritten)
{
    const std::string active = WriteSession("", "{\"n\":1}\n", 0, 1);
    const std::string after = WriteSession("", "{\"n\":2}\n", 0, 2);
    EventSession open;
    open.folderName = active.c_str();
    dispatcher.OnSessionOpened(&open);
    dispatcher.Start(&config);
    Settle();
    EXPECT_EQ(0u, RequestCount());
    EXPECT_EQ(2u, FolderNames(archive).size());
}

TEST_F(DataDispatcherTest, AStopDuringPostingSavesTheRemainingEvents)
{
    const std::string name = WriteSession("", "{\"n\":1}\n{\"n\":2}\n{\"n\":3}\n");
    dispatcher.Start(&config);
    scheduler.RunAll(); // the pass posts the first event
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Settle cannot be used here because it would run the follow-up job. This loop polls until the
    // answer has queued that job and leaves it waiting, so that Stop comes between the two events.
    while (scheduler.jobs.empty() && std::chrono::steady_clock::now() < deadline)
    {
        dispatcher.Update();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_FALSE(scheduler.jobs.empty());
    dispatcher.Stop();
    // The job now finds the dispatcher stopped. It writes events 2 and 3 back instead of posting
    // the next one.
    scheduler.RunAll();
    EXPECT_EQ(1u, RequestCount());
    EXPECT_EQ("{\"n\":2}\n{\"n\":3}\n", ReadText(archive + "/" + name + "/e"));
    EXPECT_TRUE(dispatcher.IsIdle());
}

// Sets or clears the file's immutable flag; false where the file system or
// the user cannot.
bool SetImmutable(const std::string& path, bool on)
{
    // Read-only is enough for the flag calls, and an immutable file cannot be opened for writing,
    // so clearing the flag depends on it.
    const int file = open(path.c_str(), O_RDONLY);
    if (file < 0)
        return false;
    int flags = 0;
    bool ok = ioctl(file, FS_IOC_GETFLAGS, &flags) == 0;
    if (ok)
    {
        // Changes one bit of the flags just read and keeps the others.
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        ok = ioctl(file, FS_IOC_SETFLAGS, &flags) == 0;
    }
    close(file);
    return ok;
}

TEST_F(DataDispatcherTest, AFolderThatCannotBeDeletedIsMarkedReportedAndNotPostedAgain)
{
    const std::string name = WriteSession("", "{\"n\":1}\n");
    const std::string events = archive + "/" + name + "/e";
    if (!SetImmutable(events, true))
        GTEST_SKIP() << "no immutable files here";
    // Clears the flag however the test ends, also when an ASSERT returns early; the temporary
    // folder could not be removed otherwise.
    struct Unlock
    {
        std::string path;
        ~Unlock() { SetImmutable(path, false); }
    } unlock{events};
    dispatcher.Start(&config);
    Settle();
    const auto sent = Requests();
    ASSERT_EQ(2u, sent.size());
    EXPECT_EQ("{\"events\":[{\"n\":1}]}", sent[0].body);
    // The second request is a report made by the dispatcher itself. It lists the files of the
    // folder with result 0 for "e", which could not be deleted, and 1 for "s", which could.
    EXPECT_EQ("{\"events\":[{\"type\":\"error\",\"ts\":0,\"name\":\"delete_failed\",\"custom_params\":{\"path\":\"" +
                  archive + "\",\"folder\":\"" + name +
                  "\",\"files\":[{\"name\":\"e\",\"result\":0,\"locked\":0},{\"name\":\"s\",\"result\":1,"
                  "\"locked\":0}]}}]}",
              sent[1].body);
    // The later delete attempts removed what they could; the events stay.
    EXPECT_TRUE(std::filesystem::exists(events));
    EXPECT_FALSE(std::filesystem::exists(archive + "/" + name + "/s"));
    EXPECT_TRUE(dispatcher.IsIdle());

    // Later passes only try to delete it; once that works it is gone unposted.
    dispatcher.ScheduleDispatch();
    Settle();
    EXPECT_EQ(2u, RequestCount());
    SetImmutable(events, false);
    dispatcher.ScheduleDispatch();
    Settle();
    EXPECT_EQ(2u, RequestCount());
    EXPECT_TRUE(FolderNames(archive).empty());
}

// The scheme is compared without regard to case, and plain http passes for loopback hosts, which
// is what lets the fixture's server be used. The host has to match as a whole: "127.0.0.1.example"
// merely begins like a loopback address and is refused. Loopback does not help another scheme such
// as ftp.
TEST(DataDispatcherEndpoints, OnlyHttpsOrLoopbackIsAccepted)
{
    const std::pair<const char*, bool> cases[] = {
        {"https://collector.example/v1", true},
        {"HTTPS://collector.example", true},
        {"http://127.0.0.1:8080/collect", true},
        {"http://localhost/collect", true},
        {"http://[::1]:9/x", true},
        {"http://collector.example/v1", false},
        {"http://127.0.0.1.example/x", false},
        {"ftp://127.0.0.1/x", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.second, DataDispatcher::IsAllowedEndpoint(core::string(c.first))) << c.first;
}
} // namespace data_dispatcher_tests
