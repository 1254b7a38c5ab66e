// The download manager over a scripted transport and clock: stalls,
// retries, slots, processing and uploads; one real transfer over loopback.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <limits>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "game/Platform/FileCompression.h"
#include "game/Utilities/DownloadManager.h"
#include "game/Utilities/tests/UtilityWorldTest.h"
#include "platform/ro2ded/System/Exception.h"
#include "platform/ro2ded/System/Threading/ThreadPool.h"
#include "tests/support/LogCapture.h"
#include "tests/support/LoopbackHttpServer.h"

namespace download_manager_tests
{
using Bytes = System::ArrayOf<uint8_t>;

System::String* S(const std::string& text)
{
    return System::String::New(text);
}

std::string U(System::String* text)
{
    return ro2ded::ToUtf8(text);
}

// Copies by length and not up to a terminator, so a body may contain zero bytes.
Bytes* B(const std::string& text)
{
    auto* a = Bytes::New(static_cast<int32_t>(text.size()));
    std::memcpy(a->Data(), text.data(), text.size());
    return a;
}

// Gives missing data a text of its own, so that a null array and an empty body look different in
// the event log.
std::string Text(Bytes* bytes)
{
    return bytes == nullptr ? "<null>" : std::string(reinterpret_cast<char*>(bytes->Data()), bytes->get_Length());
}

// How one scripted transfer behaves, measured from its opening.
struct Script
{
    double finishAfter = 0.5; // < 0: never finishes
    bool stuck = false;       // progress stays at 0.3
    std::string error;
    std::string body = "payload";

    static Script Finishing(double after, const std::string& error = "", const std::string& body = "payload")
    {
        Script s;
        s.finishAfter = after;
        s.error = error;
        s.body = body;
        return s;
    }
    // Neither finishes nor moves, so only the manager's stall limit can end such a transfer.
    static Script Stuck()
    {
        Script s;
        s.finishAfter = -1;
        s.stuck = true;
        return s;
    }
};

// What the scripted transport saw.
struct Opened
{
    std::string url;
    double at = 0;
    std::map<std::string, std::string> headers;
    // -1 means that no post data was passed, while 0 would be an empty body.
    int postLength = -1;
    bool disposed = false;
    Script script;
};

// The scripted time in seconds. It moves only when a test adds to it, so long waits cost no real
// time.
double gNow = 0;
std::vector<Opened> gOpened;
std::vector<Script> gScripts; // by opening order; the last one repeats
// Maps a transfer to its index in gOpened. An index stays right when the vector grows, where a
// pointer to an element could be left dangling.
std::map<System::Object*, size_t> gTransfers;

Opened& Of(System::Object* transfer)
{
    // An unknown transfer makes at() throw. The reference holds only until the next opening, which
    // may move the elements.
    return gOpened[gTransfers.at(transfer)];
}

double Age(System::Object* transfer)
{
    return gNow - Of(transfer).at;
}

bool ScriptDone(System::Object* transfer)
{
    const Script& s = Of(transfer).script;
    // A negative finishAfter means the transfer is not done at any age; zero means it is done as
    // soon as it is opened.
    return s.finishAfter >= 0 && Age(transfer) >= s.finishAfter;
}

// The functions are matched to the table by position: open, done, progress, error, body as bytes,
// body as text, dispose. Their order therefore has to follow the declaration of Transport.
const DownloadManager::Transport kScripted = {
    [](System::String* url, Bytes* post, DownloadManager::HeaderMap* headers)
    {
        Opened opened;
        opened.url = U(url);
        opened.at = gNow;
        opened.postLength = post != nullptr ? post->get_Length() : -1;
        if (headers != nullptr)
            for (const auto& entry : *headers)
                opened.headers[U(entry.get_Key())] = U(entry.get_Value());
        // Past the end of the list the last script is used again: with one script, the 21st
        // opening asks for index 20 and gets 0. The list must not be empty, since size() - 1 would
        // then wrap round to a huge number.
        opened.script = gScripts[std::min(gOpened.size(), gScripts.size() - 1)];
        auto* transfer = ro2ded::New<System::Object>();
        // The size before the push is the index the new record is about to get, so this line has
        // to come before push_back.
        gTransfers[transfer] = gOpened.size();
        gOpened.push_back(opened);
        return transfer;
    },
    [](System::Object* t) { return ScriptDone(t); },
    [](System::Object* t)
    {
        const Script& s = Of(t).script;
        if (s.stuck)
            return 0.3f;
        // Until it is done, progress is the share of time passed: 0.1 s into a 0.5 s transfer
        // gives 0.2. The inner choice avoids a division by zero.
        return ScriptDone(t) ? 1.0f : static_cast<float>(Age(t) / (s.finishAfter > 0 ? s.finishAfter : 1.0));
    },
    [](System::Object* t) { return ScriptDone(t) && !Of(t).script.error.empty() ? S(Of(t).script.error) : nullptr; },
    [](System::Object* t) { return B(Of(t).script.body); },
    [](System::Object* t) { return S(Of(t).script.body); },
    [](System::Object* t) { Of(t).disposed = true; },
};

std::vector<std::string>& Events()
{
    static std::vector<std::string> events;
    return events;
}

// Runs the manager on the scripted transport and clock. Each test sets gScripts, starts requests,
// advances frames and then compares the recorded events and openings.
class DownloadManagerTest : public UtilityWorldTest
{
protected:
    void SetUp() override
    {
        UtilityWorldTest::SetUp();
        gNow = 0;
        gOpened.clear();
        gTransfers.clear();
        gScripts = {Script{}};
        Events().clear();
        // Transport and clock are in place before the component is added, so the manager has them
        // from its first frame.
        DownloadManager::transport = &kScripted;
        // The manager's clock counts ticks of 100 nanoseconds, ten million to a second, so a frame
        // of 0.1 s is a million ticks.
        DownloadManager::clockTicks = [] { return static_cast<int64_t>(gNow * 1e7); };
        m_Manager = AddTo<DownloadManager>("Downloads");
    }
    void TearDown() override
    {
        // These pointers are static and would carry over into later tests, so they are put back to
        // null here.
        DownloadManager::transport = nullptr;
        DownloadManager::clockTicks = nullptr;
        UtilityWorldTest::TearDown();
    }

    void Frame(double dt = 0.1)
    {
        // The clock moves first, so code that runs in this frame already sees the new time.
        gNow += dt;
        m_World.Frame(dt);
    }

    bool RunUntil(const std::function<bool()>& done, int frames = 1000, double dt = 0.1)
    {
        // The condition is tested before each frame, so one that already holds costs no time. The
        // defaults allow 1000 frames of 0.1 s, or 100 scripted seconds.
        for (int i = 0; i < frames && !done(); ++i)
            Frame(dt);
        return done();
    }

    DownloadRequest* Request(const std::string& url, System::Object* headers = nullptr)
    {
        return ro2ded::New<DownloadRequest>(DownloadRequest::DefaultTag, S(url), headers);
    }

    // The tag is put in front of each event, so that transfers running side by side can be told
    // apart in the one list.
    void Start(DownloadRequest* request, bool process = false, bool extraHeader = false, const std::string& tag = "")
    {
        System::String* t = S(tag);
        auto* onComplete =
            DownloadCompleteCallback::FromLambda([t](Bytes* data) { Events().push_back(U(t) + "done:" + Text(data)); });
        // Three characters are kept, so 1.000000 is recorded as "1.0".
        auto* onProgress = DownloadProgressCallback::FromLambda(
            [t](float p) { Events().push_back(U(t) + "progress:" + std::to_string(p).substr(0, 3)); });
        auto* onError = DownloadErrorCallback::FromLambda(
            [t](System::Exception* e) { Events().push_back(U(t) + "error:" + U(e->get_Message())); });
        m_Manager->Download(request, onComplete, onProgress, onError, process, extraHeader);
    }

    static bool Ended(const std::string& tag = "")
    {
        // rfind with position 0 matches only at the start of the text. A plain search for
        // "1:done:" would also find it inside "11:done:".
        for (const std::string& e : Events())
            if (e.rfind(tag + "done:", 0) == 0 || e.rfind(tag + "error:", 0) == 0)
                return true;
        return false;
    }

    // Drops the progress events and keeps the rest in order. Comparing the whole list therefore
    // also catches a callback that fires twice.
    static std::vector<std::string> Ends()
    {
        std::vector<std::string> ends;
        for (const std::string& e : Events())
            if (e.find("progress:") == std::string::npos)
                ends.push_back(e);
        return ends;
    }

    int FreeSlots()
    {
        int free = 0;
        for (DownloadRequest* r : *m_Manager->slots)
            free += r == nullptr;
        return free;
    }

    DownloadManager* m_Manager = nullptr;
};

TEST_F(DownloadManagerTest, ProgressStuckForSixteenSecondsFailsTheAttemptButSteadyProgressNeverStalls)
{
    // With a single attempt the first stall is final and reaches the error callback without a
    // retry.
    m_Manager->maxAttempts = 1;
    gScripts = {Script::Stuck()};
    LogCapture log;
    Start(Request("http://h/stuck"));
    ASSERT_TRUE(RunUntil([] { return Ended(); }, 400));
    EXPECT_EQ(Ends(), (std::vector<std::string>{std::string("error:") + DownloadManager::kStallMessage}));
    // The limit is 15 s without change and is noticed only when a frame polls it, so the end falls
    // a few frames after 15 s.
    EXPECT_GT(gNow, 15.0);
    EXPECT_LT(gNow, 15.5);
    EXPECT_EQ(1, log.CountMessages("no progress for", kLogTypeLog));
    EXPECT_TRUE(gOpened[0].disposed);

    // Twenty seconds with progress moving every frame: no stall.
    Events().clear();
    // This transfer outlasts the 15 s limit and survives because each frame of 0.1 s adds 0.005 to
    // its progress.
    gScripts = {Script::Finishing(20.0)};
    Start(Request("http://h/slow"));
    ASSERT_TRUE(RunUntil([] { return Ended(); }, 400));
    EXPECT_EQ(Ends(), (std::vector<std::string>{"done:payload"}));
}

// Progress that moves does not mean bytes that come: a body trickling at a
// byte a second fails after 30 s, one at 1 KiB/s goes through.
TEST_F(DownloadManagerTest, ATrickleFailsTheAttemptWhileASteadyBodyGoesThrough)
{
    // Static, so that the lambda below can read it without a capture while the loop changes it
    // between cases.
    static double bytesPerSecond;
    // The manager keeps a pointer to this table until TearDown, which runs after the test body has
    // returned, so the table must outlive the function.
    static DownloadManager::Transport counting = kScripted;
    counting.bytesReceived = [](System::Object* t) { return static_cast<int64_t>(Age(t) * bytesPerSecond); };
    DownloadManager::transport = &counting;
    m_Manager->maxAttempts = 1;
    struct Case
    {
        double bytesPerSecond;
        const char* end;
    } cases[] = {{1.0, "error:The download is too slow."}, {1024.0, "done:payload"}};
    for (const Case& c : cases)
    {
        Events().clear();
        bytesPerSecond = c.bytesPerSecond;
        // Both cases would need 40 s, longer than the 30 s after which a slow body fails, and both
        // report moving progress. Only the number of bytes received separates them.
        gScripts = {Script::Finishing(40.0)};
        LogCapture log;
        // The scripted clock runs on from one case to the next, so the elapsed time is measured
        // from here.
        const double started = gNow;
        Start(Request("http://h/trickle"));
        ASSERT_TRUE(RunUntil([] { return Ended(); }, 4000)) << c.bytesPerSecond;
        EXPECT_EQ(Ends(), (std::vector<std::string>{c.end})) << c.bytesPerSecond;
        // 512 merely lies between the two rates of the table and picks out the failing case.
        if (c.bytesPerSecond < 512.0)
        {
            EXPECT_GE(gNow - started, 30.0);
            EXPECT_LT(gNow - started, 31.0);
            EXPECT_EQ(1, log.CountMessages("bytes/s)", kLogTypeLog));
        }
    }
}

TEST_F(DownloadManagerTest, ThreeErrorsGiveThreeAttemptsTwoPausesAndOneErrorCallback)
{
    // Each attempt fails with its own message, so the callback's text shows which failure was
    // reported: the last one.
    gScripts = {Script::Finishing(0.2, "boom 1"), Script::Finishing(0.2, "boom 2"), Script::Finishing(0.2, "boom 3")};
    LogCapture log;
    Start(Request("http://h/fail"));
    ASSERT_TRUE(RunUntil([] { return Ended(); }));
    // Three more seconds, longer than the pause between attempts, would bring a fourth attempt to
    // light.
    for (int i = 0; i < 30; ++i)
        Frame();
    ASSERT_EQ(gOpened.size(), 3u);
    EXPECT_EQ(Ends(), (std::vector<std::string>{"error:boom 3"}));
    EXPECT_EQ(2, log.CountMessages("retrying", kLogTypeLog));
    for (int i = 1; i < 3; ++i)
    {
        // Each retry waits a second after the failure it follows.
        const double gap = gOpened[i].at - gOpened[i - 1].at;
        // 0.2 s of transfer and a pause of 1 s make 1.2 s. The small allowance absorbs rounding
        // from adding up frame times, and the upper bound leaves a few frames for polling.
        EXPECT_GE(gap, 1.2 - 1e-9);
        EXPECT_LT(gap, 1.6);
    }
    // Every failed transfer is disposed, the retried ones too.
    for (const Opened& o : gOpened)
        EXPECT_TRUE(o.disposed);
    EXPECT_EQ(FreeSlots(), DownloadManager::kSlotCount);
}

TEST_F(DownloadManagerTest, SuccessReportsFullProgressBeforeCompletionAndSendsTheHeaders)
{
    auto* source = ro2ded::New<System::Collections::Generic::Dictionary<System::String*, System::String*>>();
    source->set_Item(S("Accept"), S("*/*"));
    // The two flags ask for no processing of the body and for the extra client header.
    Start(Request("http://h/ok", source), false, true);
    ASSERT_TRUE(RunUntil([] { return Ended(); }));
    // Asserted before indexing, because size() - 2 would wrap round on a shorter list.
    ASSERT_GE(Events().size(), 2u);
    EXPECT_EQ(Events()[Events().size() - 2], "progress:1.0");
    EXPECT_EQ(Events().back(), "done:payload");
    EXPECT_EQ(gOpened[0].headers.at("Accept"), "*/*");
    EXPECT_EQ(gOpened[0].headers.at(DownloadManager::kClientHeaderName), DownloadManager::kClientHeaderValue);
    EXPECT_TRUE(gOpened[0].disposed);

    // Without the extra-header flag only the request's own headers go out.
    Events().clear();
    Start(Request("http://h/plain", source));
    ASSERT_TRUE(RunUntil([] { return Ended(); }));
    EXPECT_EQ(gOpened[1].headers.count(DownloadManager::kClientHeaderName), 0u);
    EXPECT_EQ(gOpened[1].headers.count("Accept"), 1u);
}

TEST_F(DownloadManagerTest, AnErrorPrefixedBodyIsReportedOnceWithoutRetry)
{
    // The transport itself reports no error here: the transfer succeeds and only the start of its
    // body marks it as failed.
    gScripts = {Script::Finishing(0.2, "", std::string(DownloadManager::kErrorPrefix) + " gone")};
    Start(Request("http://h/marked"));
    ASSERT_TRUE(RunUntil([] { return Ended(); }));
    // Three more seconds would be enough for a retry to be opened.
    for (int i = 0; i < 30; ++i)
        Frame();
    EXPECT_EQ(gOpened.size(), 1u);
    EXPECT_EQ(Ends(), (std::vector<std::string>{std::string("error:") + DownloadManager::kErrorPrefix + " gone"}));
}

TEST_F(DownloadManagerTest, TheTwentyFirstTransferRunsWithoutASlotAndStillCompletes)
{
    // All transfers last 2 s, so the early ones still hold their slots when the last is started.
    gScripts = {Script::Finishing(2.0)};
    std::vector<DownloadRequest*> requests;
    for (int i = 0; i < 21; ++i)
    {
        requests.push_back(Request("http://h/" + std::to_string(i)));
        Start(requests.back(), false, false, std::to_string(i) + ":");
    }
    Frame();
    EXPECT_EQ(FreeSlots(), 0);
    // Slots are filled from the lowest in the order of starting, so request i sits in slot i.
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ((*m_Manager->slots)[i], requests[i]);
    // Cancelling goes through the slots. Request 19 holds the last of the twenty and is marked;
    // request 20 has no slot and runs on.
    m_Manager->CancelAll();
    EXPECT_TRUE(requests[19]->Cancelled);
    EXPECT_FALSE(requests[20]->Cancelled);
    // Cancelled requests report an end too, so all 21 must appear.
    ASSERT_TRUE(RunUntil([] { return Ends().size() == 21; }));
    EXPECT_TRUE(Ended("20:"));
    EXPECT_EQ(FreeSlots(), DownloadManager::kSlotCount);
    // Released slots are handed out again from the lowest.
    EXPECT_EQ(m_Manager->AcquireSlot(requests[0]), 0);
    // -1 and 20 are the nearest indices outside 0 to 19. Releasing them must do no harm.
    m_Manager->ReleaseSlot(-1);
    m_Manager->ReleaseSlot(20);
}

TEST_F(DownloadManagerTest, WithProcessingTheCompletionGetsTheInflatedBytesOnceTheRequestIsDone)
{
    Bytes* packed = FileCompression::Compress(B("inflated text inflated text"));
    Script s;
    // The compressed body goes through a std::string built with an explicit length, so zero bytes
    // in it are kept.
    s.body = Text(packed);
    gScripts = {s};
    DownloadRequest* request = Request("http://h/packed");
    Start(request, true);
    ASSERT_TRUE(RunUntil(
        [&]
        {
            // The body is processed on the thread pool. Waiting for it to go idle before each
            // check keeps the result from depending on thread timing, since a scripted frame takes
            // hardly any real time.
            System::Threading::ThreadPool::WaitForIdle();
            return Ended();
        }));
    EXPECT_EQ(Ends(), (std::vector<std::string>{"done:inflated text inflated text"}));
    EXPECT_TRUE(request->IsDone());
}

TEST_F(DownloadManagerTest, UploadsSendTheirHeadersAndFreeTheSlotOnEveryEnd)
{
    auto upload = [&](const std::string& url)
    {
        auto* onSuccess = UploadSuccessCallback::FromLambda([] { Events().push_back("uploaded"); });
        auto* onError = DownloadErrorCallback::FromLambda([](System::Exception* e)
                                                          { Events().push_back("error:" + U(e->get_Message())); });
        m_Manager->Upload(Request(url), B("12345"), onSuccess, onError);
    };
    upload("http://h/up");
    ASSERT_TRUE(RunUntil([] { return !Events().empty(); }));
    EXPECT_EQ(Events(), (std::vector<std::string>{"uploaded"}));
    EXPECT_EQ(gOpened[0].postLength, 5);
    // The header carries the body's length as decimal text: five bytes give "5".
    EXPECT_EQ(gOpened[0].headers.at(DownloadManager::kLengthHeaderName), "5");
    EXPECT_EQ(gOpened[0].headers.at(DownloadManager::kContentTypeName), DownloadManager::kContentTypeValue);
    EXPECT_EQ(gOpened[0].headers.at(DownloadManager::kClientHeaderName), DownloadManager::kClientHeaderValue);

    // Twenty-five failed uploads leave every slot free for what follows.
    Events().clear();
    gScripts = {Script::Finishing(0.2, "500 Internal Server Error")};
    // More uploads than the twenty slots. If a failed upload kept its slot, the count at the end
    // would fall short.
    for (int i = 0; i < 25; ++i)
        upload("http://h/up" + std::to_string(i));
    ASSERT_TRUE(RunUntil([] { return Events().size() == 25; }));
    EXPECT_EQ(Events()[0], "error:500 Internal Server Error");
    EXPECT_EQ(FreeSlots(), DownloadManager::kSlotCount);
}

TEST_F(DownloadManagerTest, NoRequestEndsAtOnceAndStallChecksNeedAStart)
{
    // Without a request, nothing is opened, and the null callbacks must cause no trouble either.
    m_Manager->Download(nullptr, nullptr, nullptr, nullptr, false, false);
    Frame();
    EXPECT_TRUE(gOpened.empty());
    DownloadRequest* request = Request("http://h/x");
    // Before MarkStart there is no time to measure from, so there is no stall.
    EXPECT_FALSE(m_Manager->CheckStall(request, 0.5f));
    m_Manager->MarkStart(request);
    // Half a second over the limit. The wait is judged before the new progress is recorded, so
    // this check reports a stall even though 0.5 is a change.
    gNow += 15.5;
    EXPECT_TRUE(m_Manager->CheckStall(request, 0.5f));
    // The progress change is recorded, so the next check counts from now.
    EXPECT_FLOAT_EQ(request->Progress, 0.5f);
    EXPECT_FALSE(m_Manager->CheckStall(request, 0.5f));
    // Forgetting the request drops its start time, so even 100 s later nothing is measured.
    m_Manager->Forget(request);
    gNow += 100;
    EXPECT_FALSE(m_Manager->CheckStall(request, 0.5f));
}

// A NaN progress from the transfer differs from every value: taken as it is,
// it would count as progress on every poll and the stall would never be found.
TEST_F(DownloadManagerTest, ANaNProgressIsNoProgressAndIsSaidOnce)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    DownloadRequest* request = Request("http://h/x");
    m_Manager->MarkStart(request);
    EXPECT_FALSE(m_Manager->CheckStall(request, 0.25f));
    LogCapture log;
    // The checks fall 5, 10, 15 and 20 s after the last real progress. Exactly 15 s is still
    // allowed, so only the fourth reports a stall.
    for (int i = 0; i < 4; ++i)
    {
        gNow += 5;
        EXPECT_EQ(i == 3, m_Manager->CheckStall(request, nan)) << i;
        // The last real value stays in place; a stored NaN would differ from itself at the next
        // comparison.
        EXPECT_FLOAT_EQ(0.25f, request->Progress);
    }
    EXPECT_EQ(1, log.CountMessages("DownloadRequest.Progress: nan is not a number", kLogTypeWarning));
    EXPECT_EQ(1, log.CountMessages("no progress for", kLogTypeLog));
}

// The real transport: the engine's WWW against a loopback server.
TEST_F(DownloadManagerTest, ARealDownloadOverLoopbackCompletes)
{
    // SetUp installed the scripted pair; null makes the manager use the real transport and clock.
    DownloadManager::transport = nullptr;
    DownloadManager::clockTicks = nullptr;
    LoopbackHttpServer server;
    server.EchoHeaders("/file");
    Start(Request(server.Url("/file")), false, true);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // A real transfer needs real time, so the loop is bounded by the steady clock and not by a
    // number of frames.
    while (!Ended() && std::chrono::steady_clock::now() < deadline)
    {
        Frame(0.02);
        // The pause gives the server and the transfer time to work between frames.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_TRUE(Ended());
    const std::string done = Ends().back();
    // The server echoes the request, so the body begins with its method. GET shows that a download
    // without post data is not sent as a POST.
    EXPECT_EQ(done.rfind("done:GET\n", 0), 0u) << done;
    EXPECT_NE(done.find(std::string(DownloadManager::kClientHeaderName) + ": " + DownloadManager::kClientHeaderValue),
              std::string::npos)
        << done;
    // A single request means the download succeeded without a retry.
    EXPECT_EQ(server.RequestCount(), 1);
    EXPECT_EQ(FreeSlots(), DownloadManager::kSlotCount);
}
} // namespace download_manager_tests
