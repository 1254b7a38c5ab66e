/*
 * Drives web requests end to end against an HTTP server on the loopback address, and exercises the
 * transport and the download buffer on their own. A request moves between worker threads and the
 * main thread, so the fixture's tests begin it and then run main-thread jobs until it is done. The
 * Transport tests call TransportiPhone directly and wait on it without a job queue. Requests,
 * operations and heap-allocated handlers are counted by reference, and a test gives up each
 * reference it holds with Release. The scripting runtime is started once and supplies the rule
 * that resolves redirect targets.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/Input/StartupClock.h"
#include "Runtime/Network/DazazWebRequest.h"
#include "Runtime/Network/TransportiPhone.h"
#include "Runtime/Network/WebRequestHandlers.h"
#include "Runtime/core/jobs/BackgroundJobQueue.h"
#include "Runtime/core/memory/tests/MemorySystemTestSupport.h"
#include "Runtime/scripting/ScriptingRuntime.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ClassRegistry.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/System/String.h"
#include "tests/support/ChildExit.h"
#include "tests/support/FailingLabel.h"
#include "tests/support/LogCapture.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/TempFolder.h"

namespace WebRequestTests
{
// The managed redirect rule, until the engine assembly carries it: an
// absolute Location stands, a path replaces the current URL's path, and a
// Location containing "raise" raises.
struct WebRequestUtils : System::Object
{
    // Works on UTF-8 copies of both strings and returns a new managed string. The order of the
    // tests matters: the "raise" check comes first, so even a plain path such as "/raise" raises.
    static System::String* RedirectTo(System::String* current, System::String* location)
    {
        const std::string base = current->ToUtf8();
        const std::string target = location->ToUtf8();
        if (target.find("raise") != std::string::npos)
            ro2ded::RaiseInvalidOperationException("no target for this redirect");
        if (target.find("://") != std::string::npos)
            return System::String::New(target);
        const size_t host = base.find('/', base.find("://") + 3);
        return System::String::New(base.substr(0, host) + target);
    }
    static void DefineClass(ro2ded::ClassBuilder<WebRequestUtils>& c)
    {
        c.Name("DazazEngine.dll", "DazazEngineInternal", "WebRequestUtils").Method("RedirectTo", &RedirectTo);
    }
};

// GoogleTest calls SetUp once before the first test and owns the object given to
// AddGlobalTestEnvironment, so nothing here deletes it. The initialiser of the global pointer
// below does the registering.
class ManagedEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        const char* argv[] = {"network_tests"};
        ASSERT_TRUE(InitializeScriptingRuntime("/nowhere/Managed", "/nowhere/Managed", 1, argv));
        // The assembly is registered before it is opened. Its classes are handed over as a
        // function that defines them.
        ro2ded::RegisterAssembly("DazazEngine.dll", [] { ro2ded::DefineClasses<WebRequestUtils>(); });
        ASSERT_NE(ro2ded::OpenAssembly("DazazEngine.dll"), nullptr);
    }
};
::testing::Environment* const gManagedEnvironment = ::testing::AddGlobalTestEnvironment(new ManagedEnvironment);

// Gives each test a new job queue and an initialised request system, so a test may shut either
// down as long as it puts it back before TearDown.
class WebRequestWorld : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CreateBackgroundJobQueue();
        InitializeWebRequestSystem();
    }
    void TearDown() override
    {
        // The reverse of SetUp: the request system ends while the queue is still there, since
        // requests that are ending may still have steps to put on it.
        ShutdownWebRequestSystem();
        DestroyBackgroundJobQueue();
    }

    // Begins the request and runs main-thread steps until it is done.
    static void Run(DazazWebRequest& request)
    {
        // A failed ASSERT returns from this helper only. The calling test carries on, so its own
        // checks run against a request that may not have finished.
        ASSERT_EQ(request.Begin(), kWebErrorOK);
        // Bounds a request that hangs to 20 seconds. The steady clock does not jump when the
        // system time is changed.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!request.IsDone() && std::chrono::steady_clock::now() < deadline)
        {
            // Redirect targets and main-thread completions are handled in these jobs. Without this
            // call a request waiting for one would never become done.
            GetBackgroundJobQueue()->ExecuteMainThreadJobs();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_TRUE(request.IsDone());
        // One more pass for jobs queued as the request ended. A notification can be queued
        // slightly later still, so a test that needs it has to go on waiting itself.
        GetBackgroundJobQueue()->ExecuteMainThreadJobs();
    }

    // A new request to the URL with a buffer download handler.
    static DazazWebRequest* Make(const std::string& url, int method = kWebRequestGet, const std::string& body = "")
    {
        // The caller receives the request with one reference and must release it.
        DazazWebRequest* request = CreateDazazWebRequest();
        request->SetUrl(url);
        request->SetMethod(method);
        DownloadHandlerBuffer* download = new DownloadHandlerBuffer();
        request->SetDownloadHandler(download);
        // The request keeps its own reference to the handler, so the local one is dropped at once
        // and the handler lives as long as the request does.
        download->Release();
        // An empty body means no upload handler at all, not a handler with zero bytes.
        if (!body.empty())
        {
            UploadHandlerRaw* upload = new UploadHandlerRaw(body.data(), body.size());
            request->SetUploadHandler(upload);
            upload->Release();
        }
        return request;
    }

    static std::string Body(DazazWebRequest& request)
    {
        // The request must have a download handler. The pointer is borrowed, so it is not released
        // here.
        DownloadHandler* download = request.GetDownloadHandler();
        // Built from pointer and length, so zero bytes in the body are kept and no terminator is
        // needed.
        return std::string(reinterpret_cast<const char*>(download->GetData()), download->GetDataLength());
    }
};

// An upload handler whose every read fails.
class FailingUpload : public UploadHandler
{
public:
    // Reports failure through the return value while GetRemaining goes on announcing 10 bytes, so
    // there is data to ask for that can never be had.
    UInt32 Read(void*, size_t, size_t) override { return kReadFailed; }
    UInt64 GetRemaining() override { return 10; }
    const UInt8* GetData() override { return nullptr; }
    UInt64 GetPosition() override { return 0; }
    float GetProgress() override { return 0.0f; }
};

// A buffer handler that counts the live ones, optionally completed on the
// main thread.
class CountedHandler : public DownloadHandlerBuffer
{
public:
    // Constructor and destructor keep the count in step, which lets a test see that a request was
    // freed: the handler goes with its last reference.
    explicit CountedHandler(bool mainThread) : m_MainThread(mainThread) { ++s_Live; }
    ~CountedHandler() override { --s_Live; }
    // The answer chooses the thread on which the content is completed, and so whether a
    // main-thread step is queued for it.
    bool NeedsMainThreadCompletion() override { return m_MainThread; }
    int GetErrorCode() override { return 0; }

    // Atomic, so the count holds whichever thread drops the last reference.
    static inline std::atomic<int> s_Live{0};

private:
    bool m_MainThread;
};
} // namespace WebRequestTests

using WebRequestTests::WebRequestWorld;

TEST_F(WebRequestWorld, ThirtyTwoRedirectsAreFollowedAndTheThirtyThirdFails)
{
    LoopbackHttpServer server;
    // The number in the path is the number of redirects still ahead: "/hop/2" leads to "/hop/1",
    // then to "/hop/0", which answers with a body.
    for (int i = 1; i <= 40; ++i)
        server.Redirect("/hop/" + std::to_string(i), 302, "/hop/" + std::to_string(i - 1));
    server.Route("/hop/0", "arrived");

    DazazWebRequest* followed = Make(server.Url("/hop/32"));
    Run(*followed);
    EXPECT_EQ(followed->GetState(), kWebRequestDone);
    EXPECT_EQ(followed->GetErrorCode(), kWebErrorOK);
    EXPECT_EQ(Body(*followed), "arrived");
    // 32 redirect answers and the final 200 make 33 responses.
    EXPECT_EQ(followed->GetResponseCount(), 33u);
    EXPECT_EQ(followed->GetLastResponse()->GetStatus(), 200);
    followed->Release();

    DazazWebRequest* tooMany = Make(server.Url("/hop/33"));
    Run(*tooMany);
    EXPECT_EQ(tooMany->GetState(), kWebRequestDoneWithError);
    EXPECT_EQ(tooMany->GetErrorCode(), kWebErrorRedirectLimitExceeded);
    // The handler holds nothing after the failure, as the answers received were all redirects and
    // their bodies are not passed on to it.
    EXPECT_EQ(Body(*tooMany), "");
    tooMany->Release();
}

TEST_F(WebRequestWorld, RedirectStatusDecidesMethodAndBody)
{
    LoopbackHttpServer server;
    server.EchoHeaders("/echo");
    // Method and body expected on the second request, after a POST with "payload". 302 and 303
    // turn it into a GET, 301 and 308 repeat the POST without its body, and 307 repeats both.
    struct Case
    {
        int status;
        const char* method;
        const char* body;
    } cases[] = {{301, "POST", ""}, {302, "GET", ""}, {303, "GET", ""}, {307, "POST", "payload"}, {308, "POST", ""}};
    for (const Case& c : cases)
    {
        const std::string path = "/moved/" + std::to_string(c.status);
        server.Redirect(path, c.status, "/echo");
        // The server's record grows across the cases. The count taken here is the index of this
        // case's first request, and the one after it is the followed redirect.
        const size_t before = server.Requests().size();
        DazazWebRequest* request = Make(server.Url(path), kWebRequestPost, "payload");
        Run(*request);
        EXPECT_EQ(request->GetErrorCode(), kWebErrorOK) << c.status;
        const auto requests = server.Requests();
        ASSERT_EQ(requests.size(), before + 2) << c.status;
        EXPECT_EQ(requests[before].method, "POST");
        EXPECT_EQ(requests[before].body, "payload");
        EXPECT_EQ(requests[before + 1].method, c.method) << c.status;
        EXPECT_EQ(requests[before + 1].body, c.body) << c.status;
        request->Release();
    }
}

TEST_F(WebRequestWorld, EveryRequestCarriesTheVersionAndAContentTypeForItsBody)
{
    LoopbackHttpServer server;
    server.EchoHeaders("/echo");

    DazazWebRequest* plain = Make(server.Url("/echo"), kWebRequestPost, "bytes");
    // A refused header must not disturb the request: it is still sent, and the values recorded by
    // the server below are the system's own.
    EXPECT_EQ(plain->SetRequestHeader("x-dazaz-version", "1.0"), kWebErrorCannotOverrideSystemHeaders);
    EXPECT_EQ(plain->SetRequestHeader("host", "elsewhere"), kWebErrorCannotOverrideSystemHeaders);
    Run(*plain);
    DazazWebRequest* typed = Make(server.Url("/echo"), kWebRequestPut, "{}");
    EXPECT_EQ(typed->SetRequestHeader("Content-Type", "application/json"), kWebErrorOK);
    Run(*typed);

    // Run returns only after its request has ended, so index 0 is the plain request and index 1
    // the typed one.
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].Header("X-Dazaz-Version"), "5.6.6f2");
    // The default type is filled in only when the caller has set none; the second request keeps
    // its application/json.
    EXPECT_EQ(requests[0].Header("Content-Type"), "application/octet-stream");
    EXPECT_EQ(requests[0].Header("Host"), "127.0.0.1:" + std::to_string(server.Port()));
    EXPECT_EQ(requests[1].Header("X-Dazaz-Version"), "5.6.6f2");
    EXPECT_EQ(requests[1].Header("Content-Type"), "application/json");
    EXPECT_EQ(requests[1].method, "PUT");
    // A request that has been begun is closed to changes: setting the URL and beginning it again
    // both return an error, even though it has already finished.
    EXPECT_EQ(typed->SetUrl("http://elsewhere/"), 31);
    EXPECT_EQ(typed->Begin(), 35);
    plain->Release();
    typed->Release();
}

// A server's redirect of a web request leads to http or https only: one to a
// local file would hand the file's bytes to whoever answered the request.
TEST_F(WebRequestWorld, ARedirectOutOfHttpIsRefused)
{
    TempFolder folder;
    const std::string secret = folder.path() + "/secret.txt";
    // The target really exists and is readable, so its text missing from the body shows a refusal
    // and not a file that could not be found.
    FILE* file = fopen(secret.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    fputs("local secret", file);
    fclose(file);
    LoopbackHttpServer server;
    server.Redirect("/leak", 302, "file://" + secret);
    server.Redirect("/hop", 302, "/done");
    server.Route("/done", "over http");
    LogCapture log;
    DazazWebRequest* leak = Make(server.Url("/leak"));
    Run(*leak);
    EXPECT_EQ(leak->GetState(), kWebRequestDoneWithError);
    EXPECT_EQ(leak->GetErrorCode(), kWebErrorNoRedirectLocation);
    EXPECT_EQ(Body(*leak).find("local secret"), std::string::npos);
    // A refused target leaves one error line, which sets it apart from a missing Location with the
    // same error code.
    EXPECT_EQ(1, log.CountMessages("DazazWebRequest redirect failed: ", kLogTypeError));
    leak->Release();

    // The counterpart: a redirect that stays within http is still followed on the same server.
    DazazWebRequest* hop = Make(server.Url("/hop"));
    Run(*hop);
    EXPECT_EQ(hop->GetState(), kWebRequestDone);
    EXPECT_EQ(Body(*hop), "over http");
    hop->Release();
}

// A redirect whose Location header is empty (or blank) names no target: it
// ends as a missing one does, with no line of a failed target computation.
TEST_F(WebRequestWorld, ARedirectWithAnEmptyLocationEndsAsAMissingOne)
{
    for (const char* location : {"", "  "})
    {
        // The quotes make the blank case visible in a failure message.
        SCOPED_TRACE(std::string("'") + location + "'");
        LoopbackHttpServer server;
        server.Redirect("/empty", 302, location);
        LogCapture log;
        DazazWebRequest* request = Make(server.Url("/empty"));
        Run(*request);
        EXPECT_EQ(request->GetState(), kWebRequestDoneWithError);
        EXPECT_EQ(request->GetErrorCode(), kWebErrorNoRedirectLocation);
        // Only the redirecting request arrived, so the empty target was not taken for the current
        // URL and asked again.
        EXPECT_EQ(server.RequestCount(), 1);
        // The error code equals that of a refused target, so the log is what tells the two apart:
        // no target is computed, and no line is written.
        EXPECT_EQ(0, log.CountMessages("DazazWebRequest redirect failed", kLogTypeError));
        EXPECT_EQ(0, log.CountMessages("IndexOutOfRange", kLogTypeError));
        request->Release();
    }
}

TEST_F(WebRequestWorld, RedirectWhoseTargetCannotBeComputedFailsTheRequest)
{
    LoopbackHttpServer server;
    // "/raise" contains the word on which RedirectTo raises. The path is routed all the same, so a
    // request that did go there would be answered and counted.
    server.Redirect("/bad", 302, "/raise");
    server.Route("/raise", "should not be asked");
    LogCapture log;
    DazazWebRequest* request = Make(server.Url("/bad"));
    Run(*request);
    EXPECT_EQ(request->GetState(), kWebRequestDoneWithError);
    EXPECT_EQ(request->GetErrorCode(), kWebErrorNoRedirectLocation);
    // The managed exception ends the request before a second connection is made.
    EXPECT_EQ(server.RequestCount(), 1);
    bool logged = false;
    // The text is searched for inside each message, since the reason follows the prefix.
    for (const LogCapture::Message& message : log.messages)
        logged |= message.text.find("DazazWebRequest redirect failed: ") != std::string::npos;
    EXPECT_TRUE(logged);
    request->Release();
}

// The operation is counted with its request: it is allocated under the
// request's label, so a request memory that has run out ends the program.
TEST_F(WebRequestWorld, TheOperationIsAllocatedUnderTheWebRequestLabel)
{
    EnsureMemorySystemStarted();
    DazazWebRequest* request = Make("http://127.0.0.1/");
    // In this style GoogleTest starts the test program again for the child instead of only
    // forking, which matters because the job queue's threads are running by now. The child runs
    // this test from its beginning up to the statement below.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child has to end with code 1 inside CreateAsyncOperation. If the operation were
    // allocated under another label, the call would succeed, the next line would end the child
    // with 0 and the expectation would fail.
    EXPECT_EXIT(
        {
            ScopedFailingLabel failing(kMemWebRequest);
            request->CreateAsyncOperation();
            test_support::ExitChildProcess(0);
        },
        ::testing::ExitedWithCode(1), "");
    // The label fails only inside the child, so the same call succeeds here.
    DazazWebRequestAsyncOperation* operation = request->CreateAsyncOperation();
    operation->Release();
    request->Release();
}

TEST_F(WebRequestWorld, ErrorStatusEndsWithItsTextAndState4AndTheOperationIsNotified)
{
    LoopbackHttpServer server;
    DazazWebRequest* request = Make(server.Url("/absent"));
    // Created before Begin, so the operation is in place when the request ends.
    DazazWebRequestAsyncOperation* operation = request->CreateAsyncOperation();
    // A lambda that captures nothing can still reach a static, and such a lambda converts to a
    // plain function pointer. The value outlives the test, hence the reset when the test is run
    // again.
    static int notified;
    notified = 0;
    operation->SetCompletion([](Object*, void*) {}, nullptr, nullptr, [](void*) { ++notified; });
    EXPECT_FALSE(operation->IsDone());
    Run(*request);
    EXPECT_EQ(request->GetLastResponse()->GetStatus(), 404);
    // The text is the reason phrase of the status, while the error code is the general one. To
    // learn that it was a 404, a caller has to look at the response.
    EXPECT_EQ(request->GetTransport().GetErrorText(), "Not Found");
    EXPECT_EQ(request->GetErrorCode(), kWebErrorUnknown);
    EXPECT_EQ(request->GetState(), kWebRequestDoneWithError);
    EXPECT_TRUE(operation->IsDone());
    // Progress measures being finished, not success, so it reaches 1 for a failed request too.
    EXPECT_EQ(operation->GetProgress(), 1.0f);
    EXPECT_EQ(request->GetDownloadProgress(), 1.0f);
    // The notification is queued just after the state is set.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Runs jobs until the callback has been seen, for at most 10 seconds. The check after it also
    // catches a second call made by then.
    while (notified == 0 && std::chrono::steady_clock::now() < deadline)
        GetBackgroundJobQueue()->ExecuteMainThreadJobs();
    EXPECT_EQ(notified, 1);
    operation->Release();
    request->Release();
}

TEST_F(WebRequestWorld, RequestWithoutDownloadHandlerCompletesWithTheTransportsCode)
{
    LoopbackHttpServer server;
    server.Route("/ok", "fine");
    // Created directly because Make would attach a download handler.
    DazazWebRequest* request = CreateDazazWebRequest();
    request->SetUrl(server.Url("/ok"));
    Run(*request);
    EXPECT_EQ(request->GetErrorCode(), kWebErrorOK);
    EXPECT_EQ(request->GetState(), kWebRequestDone);
    // Bytes are counted by the handler. Without one the count stays at 0 although the server did
    // send a body.
    EXPECT_EQ(request->GetDownloadedBytes(), 0u);
    request->Release();
}

TEST_F(WebRequestWorld, ProgressAveragesTheHandlersPresent)
{
    // The player's memory system: a request and operation left holding each
    // other (never begun) are seen.
    EnsureMemorySystemStarted();
    DazazWebRequest* request = CreateDazazWebRequest();
    DownloadHandlerBuffer* download = new DownloadHandlerBuffer();
    request->SetDownloadHandler(download);
    DazazWebRequestAsyncOperation* operation = request->CreateAsyncOperation();
    EXPECT_EQ(download->GetProgress(), 0.0f) << "no length known yet";
    // With 10 bytes announced, the 5 received below give 5/10 = 0.5. The operation reports the
    // same, because the download handler is the only one present.
    download->ReceiveContentLength(10);
    const UInt8 half[5] = {};
    download->ReceiveData(half, 5);
    EXPECT_FLOAT_EQ(operation->GetProgress(), 0.5f);

    UploadHandlerRaw* upload = new UploadHandlerRaw("ab", 2);
    request->SetUploadHandler(upload);
    char sink[2];
    // Reads both bytes, which takes the upload to 1.0. The next 5 bytes take the download to
    // 10/10, so the average of the two handlers is 1.0.
    upload->Read(sink, 1, 2);
    download->ReceiveData(half, 5);
    EXPECT_FLOAT_EQ(operation->GetProgress(), 1.0f);
    download->CompleteContent();
    EXPECT_EQ(download->GetProgress(), 1.0f);
    EXPECT_EQ(request->GetUploadedBytes(), 2u);
    EXPECT_EQ(request->GetDownloadedBytes(), 10u);
    upload->Release();
    download->Release();
    operation->Release();
    request->Release();

    // Lives on the stack, as no request takes a reference to it.
    UploadHandlerRaw empty(nullptr, 0);
    // With nothing to send, a read reports failure, yet the progress is 1: an empty upload counts
    // as fully sent.
    EXPECT_EQ(empty.Read(sink, 1, 2), UploadHandler::kReadFailed);
    EXPECT_EQ(empty.GetProgress(), 1.0f);
}

// Uses TEST and not the fixture, so the request system is not initialised when the call is made.
TEST(WebRequestSystem, CreatingBeforeInitialisationFails)
{
    LogCapture log;
    EXPECT_EQ(CreateDazazWebRequest(), nullptr);
    ASSERT_FALSE(log.messages.empty());
    EXPECT_EQ(log.messages[0].text, "Cannot create web request without initializing the system");
}

// Without the background queue (before start-up, after shut-down) a begun
// request cannot run: it ends at once with an error and a line, and its
// operation is told, instead of reaching for a queue that is not there.
TEST(WebRequestSystem, ABeginWithoutTheBackgroundQueueEndsWithAnError)
{
    // The precondition of the test: a queue left by an earlier test would let the request run.
    ASSERT_EQ(nullptr, GetBackgroundJobQueue());
    // The request system does not need the queue to start. Without this call the creation below
    // would give null.
    InitializeWebRequestSystem();
    DazazWebRequest* request = CreateDazazWebRequest();
    ASSERT_NE(nullptr, request);
    request->SetUrl("http://127.0.0.1:1/never");
    DazazWebRequestAsyncOperation* operation = request->CreateAsyncOperation();
    static int notified;
    notified = 0;
    operation->SetCompletion([](Object*, void*) {}, nullptr, nullptr, [](void*) { ++notified; });
    LogCapture log;
    // Begin returns success although the request has already failed by then. The outcome is found
    // in the state and the error code, so a caller that looks only at the return value would miss
    // it.
    EXPECT_EQ(kWebErrorOK, request->Begin());
    EXPECT_EQ(kWebRequestDoneWithError, request->GetState());
    EXPECT_EQ(kWebErrorUnknown, request->GetErrorCode());
    EXPECT_TRUE(operation->IsDone());
    // The callback has run inside Begin itself, since there is no queue whose main-thread jobs
    // could deliver it later.
    EXPECT_EQ(1, notified);
    EXPECT_EQ(1, log.CountMessages("cannot be sent without the background job queue", kLogTypeError));
    // A request that has ended with an error cannot be begun a second time.
    EXPECT_NE(kWebErrorOK, request->Begin());
    operation->Release();
    request->Release();
    ShutdownWebRequestSystem();
}

TEST(Transport, TimeoutsAndPlatformErrors)
{
    // The platform takes whole seconds, rounded down, while the checked value keeps the fraction:
    // 1500 ms gives 1 and 1.5.
    struct Timeout
    {
        uint64_t ms;
        uint64_t platformSeconds;
        double checkedSeconds;
    } timeouts[] = {{5000, 5, 5.0}, {1500, 1, 1.5}, {0, 0, 0.0}};
    for (const Timeout& t : timeouts)
    {
        EXPECT_EQ(TransportiPhone::PlatformTimeoutSeconds(t.ms), t.platformSeconds) << t.ms;
        EXPECT_DOUBLE_EQ(TransportiPhone::CheckedTimeoutSeconds(t.ms), t.checkedSeconds) << t.ms;
    }
    // The marker for no timeout is passed through as it is. Divided by 1000 like a real duration,
    // it would turn into an ordinary, very long timeout.
    EXPECT_EQ(TransportiPhone::PlatformTimeoutSeconds(TransportiPhone::kNoTimeout), TransportiPhone::kNoTimeout);

    // Several numbers may share one code: -1001 and -72007 both give 14. Here -1005 and the
    // positive 404 give 2, whose text is "Unknown Error".
    struct Mapping
    {
        int64_t number;
        int code;
    } mappings[] = {{-999, 17}, {-1001, 14}, {-1009, 38}, {-1005, 2}, {-1202, 23}, {-72007, 14}, {404, 2}};
    for (const Mapping& m : mappings)
        EXPECT_EQ(MapPlatformError(m.number), m.code) << m.number;
    EXPECT_STREQ(GetWebErrorString(MapPlatformError(-1009)), "No Internet Connection");
}

TEST(Transport, StalledServerTimesOutAndRedirectBodiesReachNoHandler)
{
    LoopbackHttpServer server;
    LoopbackHttpReply stalled;
    stalled.body = std::string(1000, 's');
    stalled.stall = true;
    // The server falls silent after part of the body, so the timeout has to catch a transfer that
    // has already started and not only a connection that never answers.
    stalled.stallAfter = 10;
    server.Route("/stall", stalled);
    server.Redirect("/moved", 302, "/final");
    server.Route("/final", "final body");

    {
        TransportiPhone transport;
        StatusHelper status;
        DownloadHandlerBuffer* download = new DownloadHandlerBuffer();
        transport.Request(server.Url("/stall"), 1500, kWebRequestGet, "", nullptr, nullptr, download, &status, false);
        // Waits for the outcome before the handler is released. The status object is passed by
        // address and has to last until then as well.
        EXPECT_EQ(transport.WaitAndGetError(), kWebErrorTimeout);
        // The status keeps the platform's own number, while the transport returns the code it maps
        // to.
        EXPECT_EQ(status.GetStatus(), -1001);
        download->Release();
    }
    {
        TransportiPhone transport;
        StatusHelper status;
        DownloadHandlerBuffer* download = new DownloadHandlerBuffer();
        transport.Request(server.Url("/moved"), TransportiPhone::kNoTimeout, kWebRequestGet, "", nullptr, nullptr,
                          download, &status, false);
        EXPECT_EQ(transport.WaitAndGetError(), kWebErrorOK);
        EXPECT_EQ(status.GetStatus(), 200);
        // The comparison is exact, so bytes from the 302 answer ahead of the final body would fail
        // it.
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(download->GetData()), download->GetDataLength()),
                  "final body");
        EXPECT_TRUE(download->IsDone()) << "completed at the end when no timeout is set";
        download->Release();
    }
    server.Stop();
}

TEST(Transport, NewRecordIsEmptyAndTheOutcomeOutlivesTheConnection)
{
    {
        // Before a request is made the error is 0 and the status is -1, and the connection counts
        // as finished because none is held.
        TransportiPhone fresh;
        EXPECT_EQ(fresh.GetErrorCode(), 0);
        EXPECT_EQ(fresh.GetStatusCode(), -1);
        EXPECT_TRUE(fresh.GetErrorText().empty());
        EXPECT_TRUE(fresh.IsConnectionFinished()) << "no connection held";
        // Releasing with nothing held is allowed, and so is doing it twice.
        fresh.ReleaseConnection();
        fresh.ReleaseConnection();
    }
    // A server that has gone: the connection fails with the platform's text.
    std::string url;
    {
        // Started only to obtain a URL with a real port, then stopped so that the request below
        // finds no server there.
        LoopbackHttpServer server;
        server.Route("/gone", "body");
        url = server.Url("/gone");
        server.Stop();
    }
    TransportiPhone transport;
    StatusHelper status;
    transport.Request(url, TransportiPhone::kNoTimeout, kWebRequestGet, "", nullptr, nullptr, nullptr, &status, false);
    const int error = transport.WaitAndGetError();
    // Only a non-zero code and some text are asked for, as both depend on what the platform
    // reports.
    EXPECT_NE(error, 0);
    // Copied before the release, to be compared with what the transport still reports afterwards.
    const std::string text = transport.GetErrorText();
    EXPECT_FALSE(text.empty());
    transport.ReleaseConnection();
    // Released once: the second call finds nothing to release.
    transport.ReleaseConnection();
    EXPECT_TRUE(transport.IsConnectionFinished());
    // Code and text are kept apart from the connection, so the connection may be given up early
    // without losing the outcome.
    EXPECT_EQ(transport.GetErrorCode(), error);
    EXPECT_EQ(transport.GetErrorText(), text);
}

TEST(Transport, FailingUploadReadAbortsWithoutAConnection)
{
    LoopbackHttpServer server;
    server.EchoHeaders("/echo");
    TransportiPhone transport;
    StatusHelper status;
    WebRequestTests::FailingUpload upload;
    // The upload is read before a connection is opened, so the failure is already the return value
    // of Request and the server records nothing.
    EXPECT_EQ(transport.Request(server.Url("/echo"), 0, kWebRequestPost, "", nullptr, &upload, nullptr, &status, true),
              kWebErrorAborted);
    EXPECT_TRUE(transport.IsConnectionFinished());
    // Waiting after a refused start returns the same code at once, as there is nothing to wait
    // for.
    EXPECT_EQ(transport.WaitAndGetError(), kWebErrorAborted);
    EXPECT_EQ(server.RequestCount(), 0);
    // Abort without a connection is allowed and leaves no mark, so IsCancelled stays false.
    transport.Abort();
    EXPECT_FALSE(transport.IsCancelled()) << "no connection to cancel";
}

// What goes out as the request line and the header lines cannot carry a
// line break of its own: a method that is no token, a header name that is no
// token or a value with a bare line break would split the request (a second
// request or header of the caller's making). Such a request is refused
// before any connection; a folded value goes out unfolded.
TEST(Transport, MethodsAndHeadersThatWouldSplitTheRequestAreRefused)
{
    LoopbackHttpServer server;
    server.EchoHeaders("/echo");
    struct Case
    {
        // Names the row in failure messages, since the texts under test contain line breaks.
        const char* what;
        std::string method;
        std::string name; // empty: no header
        // A std::string with an explicit length, so the NUL row carries all 3 bytes. Built from
        // the literal alone it would end at "a" and be accepted.
        std::string value;
        int code;
    };
    const Case cases[] = {
        {"method with a line break", "GET /echo HTTP/1.1\r\nX-Injected: yes\r\nX-Rest:", "", "", 36},
        {"method with a space", "GET /other", "", "", 36},
        {"empty method", "", "", "", 36},
        {"value with a line break", "GET", "X-Note", "a\r\nX-Injected: yes", 33},
        {"value with a bare line feed", "GET", "X-Note", "a\nX-Injected: yes", 33},
        {"value with a NUL", "GET", "X-Note", std::string("a\0b", 3), 33},
        {"name with a line break", "GET", "X-Note\r\nX-Injected", "yes", 32},
        {"name with a colon", "GET", "X-Injected: yes\r\nX-Note", "a", 32},
    };
    for (const Case& c : cases)
    {
        TransportiPhone transport;
        StatusHelper status;
        HeaderHelper headers;
        // AddHeader stores what SetHeader would refuse, so these rows get as far as Request, which
        // has to check names and values again by itself.
        if (!c.name.empty())
            headers.AddHeader(c.name, c.value, true);
        EXPECT_EQ(transport.Request(server.Url("/echo"), TransportiPhone::kNoTimeout, kWebRequestCustom, c.method,
                                    &headers, nullptr, nullptr, &status, true),
                  c.code)
            << c.what;
        EXPECT_TRUE(transport.IsConnectionFinished()) << c.what;
        EXPECT_EQ(transport.GetErrorText(), GetWebErrorString(c.code)) << c.what;
    }
    // Not one of the refused rows reached the server, so the accepted request below is the first
    // it records.
    EXPECT_EQ(server.RequestCount(), 0);

    TransportiPhone transport;
    StatusHelper status;
    HeaderHelper headers;
    // The fold, a CRLF followed by a space, goes out as one space: "a\r\n b" arrives as "a b".
    headers.AddHeader("X-Folded", "a\r\n b", true);
    // The counterpart to the rows above: a custom method that is a proper token is accepted and
    // reaches the server as written.
    EXPECT_EQ(transport.Request(server.Url("/echo"), TransportiPhone::kNoTimeout, kWebRequestCustom, "PATCH", &headers,
                                nullptr, nullptr, &status, true),
              kWebErrorOK);
    EXPECT_EQ(transport.WaitAndGetError(), kWebErrorOK);
    ASSERT_EQ(server.RequestCount(), 1);
    EXPECT_EQ(server.Requests()[0].method, "PATCH");
    EXPECT_EQ(server.Requests()[0].Header("X-Folded"), "a b");
    EXPECT_FALSE(server.Requests()[0].HasHeader("X-Injected"));
}

TEST(DownloadHandlerBufferTest, AnnouncedLengthReservesAtMostTheCap)
{
    DownloadHandlerBuffer* buffer = new DownloadHandlerBuffer();
    buffer->SetMaxLength(UINT64_MAX);         // else the length is refused outright
    buffer->ReceiveContentLength(1ull << 50); // a hostile Content-Length
    // An announced length only reserves memory ahead of the data, so capping it bounds what a
    // server can claim before it has sent a byte.
    EXPECT_EQ(buffer->GetCapacity(), DownloadHandlerBuffer::kMaxReservation);
    buffer->ReceiveContentLength(10);
    EXPECT_EQ(buffer->GetCapacity(), DownloadHandlerBuffer::kMaxReservation) << "never shrinks";
    buffer->Release();
}

namespace WebRequestTests
{
// Busy for its first answers, completed on the main thread.
class MainThreadHandler : public DownloadHandlerBuffer
{
public:
    // The decrement comes after the comparison: with 3 to start, three calls answer busy and the
    // fourth sees 0, answers no and leaves -1.
    bool IsBusy() override { return busyAnswers-- > 0; }
    bool NeedsMainThreadCompletion() override { return true; }
    void CompleteContent() override
    {
        // Records the thread before handing on to the base class, which does the actual completing
        // and must still be called for IsDone to become true.
        completedOn = std::this_thread::get_id();
        DownloadHandlerBuffer::CompleteContent();
    }
    int GetErrorCode() override { return 0; }

    // Atomic because the handler may be asked from a worker while the test reads the value on the
    // main thread.
    std::atomic<int> busyAnswers{3};
    std::thread::id completedOn;
};
} // namespace WebRequestTests

TEST_F(WebRequestWorld, BusyHandlerDelaysTheFinishAndIsCompletedOnTheMainThread)
{
    LoopbackHttpServer server;
    server.Route("/data", "payload");
    DazazWebRequest* request = CreateDazazWebRequest();
    request->SetUrl(server.Url("/data"));
    auto* handler = new WebRequestTests::MainThreadHandler();
    request->SetDownloadHandler(handler);
    Run(*request);
    EXPECT_EQ(request->GetState(), kWebRequestDone);
    // Below zero only once IsBusy has answered no, so the finish did wait through the busy
    // answers.
    EXPECT_LT(handler->busyAnswers.load(), 0);
    // The test's own thread is the main thread here, because Run executes the main-thread jobs on
    // it.
    EXPECT_EQ(handler->completedOn, std::this_thread::get_id());
    EXPECT_TRUE(handler->IsDone());
    EXPECT_EQ(Body(*request), "payload");
    handler->Release();
    request->Release();
}

// The queue of main-thread steps ends with a request's next step still in it
// (a redirect to resolve, content to complete, the operation's
// notification): the step's references go with it, so the request and its
// operation are freed once their holders let go, without the step running.
TEST_F(WebRequestWorld, StepsDroppedAtShutDownGiveBackTheirRequestAndOperation)
{
    LoopbackHttpServer server;
    server.Route("/data", "payload");
    server.Redirect("/moved", 302, "/data");
    // Each row leaves a different kind of step in the queue: a redirect to resolve, content to
    // complete on the main thread, or a notification to deliver.
    struct Case
    {
        const char* name;
        const char* path;
        bool mainThreadCompletion;
        bool withOperation;
    };
    const Case cases[] = {
        {"redirect", "/moved", false, false},
        {"content completion", "/data", true, false},
        {"operation notification", "/data", false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        DazazWebRequest* request = CreateDazazWebRequest();
        request->SetUrl(server.Url(c.path));
        auto* handler = new WebRequestTests::CountedHandler(c.mainThreadCompletion);
        request->SetDownloadHandler(handler);
        // From here on the request holds the only reference to the handler, so the handler's end
        // shows the request's end.
        handler->Release();
        DazazWebRequestAsyncOperation* operation = c.withOperation ? request->CreateAsyncOperation() : nullptr;
        static int notified;
        notified = 0;
        if (operation != nullptr)
            operation->SetCompletion([](Object*, void*) {}, nullptr, nullptr, [](void*) { ++notified; });
        ASSERT_EQ(kWebErrorOK, request->Begin());
        // The workers finish what they run (the step is queued) before the
        // queue goes; no main-thread step runs.
        DestroyBackgroundJobQueue();
        // The callback was dropped with its step, not run on the way out.
        EXPECT_EQ(0, notified);
        if (operation != nullptr)
            operation->Release();
        request->Release();
        // Zero live handlers means that the request was freed too. A reference left in a dropped
        // step would keep both alive.
        EXPECT_EQ(0, WebRequestTests::CountedHandler::s_Live.load());
        // The next case needs a queue to begin its request, and TearDown needs one to destroy.
        CreateBackgroundJobQueue();
    }
}

TEST_F(WebRequestWorld, ABodyPastItsLimitEndsTheRequestWithALine)
{
    LoopbackHttpServer server;
    server.Route("/announced", std::string(1000, 'a'));
    LoopbackHttpReply endless;
    endless.body = std::string(4096, 'e');
    endless.endless = true;
    server.Route("/endless", endless);
    endless.chunked = true;
    server.Route("/chunked", endless);
    // The first row is refused by its announced length, 1000 against 100. The others have to be
    // stopped as data arrives, at 64 << 10 = 65536 bytes, which is 16 times the 4096-byte body.
    struct Case
    {
        const char* path;
        UInt64 limit;
    } cases[] = {{"/announced", 100}, {"/endless", 64 << 10}, {"/chunked", 64 << 10}};
    for (const Case& c : cases)
    {
        LogCapture log;
        DazazWebRequest* request = Make(server.Url(c.path));
        // The cast holds because Make installs a DownloadHandlerBuffer. The limit is set before
        // Begin, so it is in force when the length and the first bytes arrive.
        static_cast<DownloadHandlerBuffer*>(request->GetDownloadHandler())->SetMaxLength(c.limit);
        Run(*request);
        EXPECT_EQ(request->GetState(), kWebRequestDoneWithError) << c.path;
        EXPECT_EQ(request->GetErrorCode(), 11) << c.path;
        EXPECT_STREQ(GetWebErrorString(request->GetErrorCode()), "Unable to write data");
        // At most the limit and not equal to it, since a body refused by its announced length
        // stores nothing.
        EXPECT_LE(request->GetDownloadedBytes(), c.limit) << c.path;
        EXPECT_EQ(log.CountMessages("is longer than the limit of " + std::to_string(c.limit) + " bytes", kLogTypeError),
                  1)
            << c.path;
        request->Release();
    }
    server.Stop();
}

// Only a body is bounded: a HEAD answer announcing more than the limit is no
// error.
TEST_F(WebRequestWorld, AHeadAnswerAnnouncingALongBodyIsNoError)
{
    LoopbackHttpServer server;
    LoopbackHttpReply head;
    // Turns off the length the server would write itself, so that the header added below is the
    // only one.
    head.contentLength = false;
    head.headers.push_back({"Content-Length", "1099511627776"});
    server.Route("/big", head);
    // An answer to HEAD carries the headers a GET would get but no body, so the announced length
    // is not a promise of bytes to store.
    DazazWebRequest* request = Make(server.Url("/big"), kWebRequestHead);
    Run(*request);
    EXPECT_EQ(request->GetErrorCode(), kWebErrorOK);
    EXPECT_EQ(request->GetState(), kWebRequestDone);
    request->Release();
    server.Stop();
}

TEST(DownloadHandlerBufferTest, ABodyAtItsLimitIsKeptAndOneByteMoreIsRefused)
{
    DownloadHandlerBuffer* buffer = new DownloadHandlerBuffer();
    EXPECT_EQ(buffer->GetMaxLength(), DownloadHandlerBuffer::kDefaultMaxLength);
    buffer->SetMaxLength(8);
    const UInt8 bytes[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    // 5 + 3 = 8 fills the limit exactly and is no error. The ninth byte is refused with a return
    // of 0, and only then is the error code set.
    EXPECT_EQ(buffer->ReceiveData(bytes, 5), 5u);
    EXPECT_EQ(buffer->ReceiveData(bytes + 5, 3), 3u);
    EXPECT_EQ(buffer->GetErrorCode(), 0);
    EXPECT_EQ(buffer->ReceiveData(bytes + 8, 1), 0u);
    EXPECT_EQ(buffer->GetErrorCode(), 11);
    // The refusal does not discard what was stored before it.
    EXPECT_EQ(buffer->GetDataLength(), 8u);
    EXPECT_EQ(buffer->GetBytesReceived(), 8u);
    EXPECT_LE(buffer->GetCapacity(), 8u) << "growth stops at the limit";
    buffer->Release();

    DownloadHandlerBuffer* announced = new DownloadHandlerBuffer();
    announced->SetMaxLength(8);
    // One byte over the limit is enough to refuse the body on its announced length, before any
    // data arrives.
    announced->ReceiveContentLength(9);
    EXPECT_EQ(announced->GetErrorCode(), 11);
    EXPECT_EQ(announced->GetCapacity(), 0u) << "nothing is reserved for a refused body";
    announced->Release();
}

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
// AddressSanitizer reserves a very large range of addresses for its own use, which does not go
// together with the cap on address space in the next test.
#define WEB_REQUEST_TESTS_UNDER_ASAN 1
#endif
#endif
#if !defined(__SANITIZE_ADDRESS__) && !defined(WEB_REQUEST_TESTS_UNDER_ASAN)
TEST(DownloadHandlerBufferTest, AGrowthThatFailsIsRefusedNotCopiedThrough)
{
    // Under a cap on the address space the buffer's growth fails long before
    // its limit; the copy used to go through the failed block.
    RunInChildProcess(
        []
        {
            // The cap set below holds for the whole process, which is why this runs in a child:
            // the other tests keep their memory.
            EnsureMemorySystemStarted();
            // 256 MiB above what the process maps now.
            unsigned long long pages = 0;
            if (FILE* statm = std::fopen("/proc/self/statm", "r"))
            {
                // The first field of statm is the total mapped size in pages. If it cannot be
                // read, 0 is used and the cap is just 256 MiB.
                if (std::fscanf(statm, "%llu", &pages) != 1)
                    pages = 0;
                std::fclose(statm);
            }
            rlimit cap = {};
            getrlimit(RLIMIT_AS, &cap);
            // Only the soft limit is lowered. With 10000 pages of 4096 bytes the cap is 40960000 +
            // 268435456 = 309395456 bytes.
            cap.rlim_cur = pages * static_cast<unsigned long long>(sysconf(_SC_PAGESIZE)) + (256ull << 20);
            if (setrlimit(RLIMIT_AS, &cap) != 0)
                return true; // no cap to be had here
            DownloadHandlerBuffer* buffer = new DownloadHandlerBuffer();
            // Takes the length limit out of play, so that a refusal can come only from memory
            // running out.
            buffer->SetMaxLength(UINT64_MAX);
            std::vector<UInt8> piece(1 << 20, 7);
            size_t taken = 0;
            // 4096 pieces of 1 MiB would be 4 GiB, far above the cap, so the loop is expected to
            // end by a piece being refused with 0 and not by its counter.
            for (int i = 0; i < 4096 && (taken = buffer->ReceiveData(piece.data(), piece.size())) != 0; ++i)
            {
            }
            // Both conditions are needed: the last piece was not taken, and the code is 13, not
            // the 11 given for a body past its limit.
            const bool refused = taken == 0 && buffer->GetErrorCode() == 13;
            // The child's verdict is a single bool, so the details are printed for whoever reads a
            // failure.
            if (!refused)
                std::fprintf(stderr, "taken %zu, error %d\n", taken, buffer->GetErrorCode());
            buffer->Release();
            return refused;
        });
}
#endif

TEST_F(WebRequestWorld, ShutDownEndsARequestNobodyAnswers)
{
    LoopbackHttpServer server;
    LoopbackHttpReply silent;
    // This route gives no answer at all, while the other one stalls after its headers, so
    // shut-down is tried both before and during a response.
    silent.silent = true;
    server.Route("/silent", silent);
    LoopbackHttpReply headersOnly;
    headersOnly.stall = true;
    headersOnly.body = std::string(100, 'h');
    server.Route("/headers", headersOnly);
    struct Case
    {
        const char* path;
        bool asked; // shut down once the server has the request, or at once
    } cases[] = {{"/silent", true}, {"/headers", true}, {"/silent", false}, {"/headers", false}};
    for (const Case& c : cases)
    {
        const char* path = c.path;
        // The server is shared by the cases, so a new request is recognised by the count rising
        // above this value.
        const int before = server.RequestCount();
        DazazWebRequest* request = Make(server.Url(path));
        ASSERT_EQ(request->Begin(), kWebErrorOK);
        // At once, the abort may come before the request's worker has opened
        // its connection: it used to open it afterwards and wait for ever.
        const auto asked = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // Skipped when asked is false, so that shut-down follows Begin directly. Otherwise it
        // waits up to 10 seconds for the server to have the request.
        while (c.asked && server.RequestCount() == before && std::chrono::steady_clock::now() < asked)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ShutdownWebRequestSystem();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        // Main-thread jobs still have to be run after the shut-down, because the request may need
        // them to finish. The 30 seconds only bound a failure.
        while (!request->IsDone() && std::chrono::steady_clock::now() < deadline)
        {
            GetBackgroundJobQueue()->ExecuteMainThreadJobs();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_TRUE(request->IsDone()) << path << " " << c.asked;
        // The error has to be the abort itself, so a request that ended in some other way does not
        // pass.
        EXPECT_EQ(request->GetErrorCode(), kWebErrorAborted) << path << " " << c.asked;
        request->Release();
        // The next case has to create a request, and TearDown shuts the system down once more.
        InitializeWebRequestSystem();
    }
    server.Stop();
}
