#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/Shell/PlatformStringConversion.h"
#include "Runtime/Shell/WWWConnection.h"
#include "tests/support/ChildExit.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/TempFolder.h"

namespace WWWConnectionTests
{
// The engine side: records every callback in order.
class RecordingClient : public DazazWebConnectionClient
{
public:
    void OnResponse(int64_t status, uint64_t estimatedLength, const char* headerText) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        events.push_back("response");
        this->status = status;
        this->estimatedLength = estimatedLength;
        hasHeaderText = headerText != nullptr;
        this->headerText = headerText != nullptr ? headerText : "";
    }
    void OnReceivedData(const uint8_t* bytes, uint64_t length, uint64_t) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        body.append(reinterpret_cast<const char*>(bytes), length);
    }
    void OnSentData(uint64_t totalSent, uint64_t) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        sent = totalSent;
    }
    void OnError(int64_t code, const char* description) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        events.push_back("error");
        errorCode = code;
        errorText = description;
    }
    void OnFinished() override
    {
        std::lock_guard<std::mutex> lock(mutex);
        events.push_back("finished");
    }

    std::mutex mutex;
    std::vector<std::string> events;
    int64_t status = 0;
    uint64_t estimatedLength = 99;
    bool hasHeaderText = false;
    std::string headerText;
    std::string body;
    uint64_t sent = 0;
    int64_t errorCode = 0;
    std::string errorText;
};

// Creates, sends synchronously (redirects by hand) and keeps the handle.
struct Exchange
{
    RecordingClient client;
    DazazWebConnection connection = nullptr;

    Exchange(const std::string& url, const char* method = "GET", const std::string& body = "",
             const NSURLHeaderFields& headers = {}, bool synchronous = true)
    {
        // The engine's transport hands its headers over as a dictionary.
        NSPlistRef dictionary = NewMutableDictionaryWithCapacity(headers.size());
        for (const auto& [name, value] : headers)
            SetDictionaryStringEntry(dictionary, core::string(name.c_str()), core::string(value.c_str()));
        connection = DazazWebConnectionCreate(&client, method, dictionary, url.c_str());
        DazazWebConnectionSend(connection, body.empty() ? nullptr : body.data(), body.size(), synchronous, 10);
        if (!synchronous)
            DazazWebConnectionWait(connection);
    }
    ~Exchange() { DazazWebConnectionDestroy(connection); }
};
} // namespace WWWConnectionTests

using WWWConnectionTests::Exchange;
using WWWConnectionTests::RecordingClient;

TEST(WWWConnection, UserInfoIsStrippedAndTheCredentialIsTriedOnce)
{
    struct Case
    {
        const char* url;
        const char* cleaned;
        const char* user;
        const char* password;
    } cases[] = {
        {"https://bob:s%40cret@example.org:8443/a/b?x=1&y=2#frag", "https://example.org:8443/a/b?x=1&y=2#frag", "bob",
         "s@cret"},
        {"http://alice@example.org/p", "http://example.org/p", "alice", ""},
        {"http://example.org/p?q=a@b", "http://example.org/p?q=a@b", "", ""},
    };
    for (const Case& c : cases)
    {
        RecordingClient client;
        DazazWWWConnectionDelegate delegate(c.url, &client);
        EXPECT_EQ(delegate.url(), c.cleaned) << c.url;
        EXPECT_EQ(delegate.user(), c.user) << c.url;
        EXPECT_EQ(delegate.password(), c.password) << c.url;
    }

    // At the server: the first challenge gets the URL's credential, the
    // second is cancelled; an empty password never sends one.
    LoopbackHttpServer server;
    server.Handle("/secret",
                  [](const LoopbackHttpRequest& request)
                  {
                      LoopbackHttpReply reply;
                      reply.status = 401;
                      reply.reason = "Unauthorized";
                      reply.headers.push_back({"WWW-Authenticate", "Basic realm=\"r\""});
                      if (request.Header("Authorization") == "Basic Ym9iOnB3") // bob:pw
                          reply.headers.push_back({"X-Seen", "credential"});
                      return reply;
                  });
    const std::string port = std::to_string(server.Port());
    {
        Exchange exchange("http://bob:pw@127.0.0.1:" + port + "/secret?k=v");
        EXPECT_EQ(exchange.connection->retryCount(), 2);
        EXPECT_EQ(exchange.client.errorCode, NSURLErrorUserCancelledAuthentication);
        const auto requests = server.Requests();
        ASSERT_EQ(requests.size(), 2u);
        EXPECT_EQ(requests[0].target, "/secret?k=v");
        EXPECT_FALSE(requests[0].HasHeader("Authorization"));
        EXPECT_EQ(requests[1].Header("Authorization"), "Basic Ym9iOnB3");
    }
    {
        Exchange exchange("http://bob:@127.0.0.1:" + port + "/secret");
        EXPECT_EQ(exchange.connection->retryCount(), 1);
        EXPECT_EQ(exchange.client.errorCode, NSURLErrorUserCancelledAuthentication);
        EXPECT_EQ(server.Requests().size(), 3u);
    }
}

TEST(WWWConnection, ManualRedirectReportsTheLocationAndFinishes)
{
    LoopbackHttpServer server;
    LoopbackHttpReply redirect;
    redirect.status = 302;
    redirect.reason = "Found";
    redirect.headers.push_back({"Location", "/elsewhere"});
    redirect.body = std::string(100, 'r');
    server.Route("/moved", redirect);

    Exchange exchange(server.Url("/moved"));
    EXPECT_TRUE(DazazWebConnectionIsFinished(exchange.connection));
    EXPECT_EQ(exchange.client.status, 302);
    EXPECT_EQ(exchange.client.estimatedLength, 0u);
    EXPECT_EQ(exchange.client.headerText.rfind("Status: HTTP/1.1 302 Found\n", 0), 0u) << exchange.client.headerText;
    EXPECT_NE(exchange.client.headerText.find("\nLocation: " + server.Url("/elsewhere") + "\n"), std::string::npos)
        << exchange.client.headerText;
    EXPECT_EQ(exchange.client.body, "");
    EXPECT_EQ(server.RequestCount(), 1);
    // Waiting on a finished connection returns at once.
    DazazWebConnectionWait(exchange.connection);
}

TEST(WWWConnection, ErrorStatusReportsTheErrorBeforeTheResponse)
{
    LoopbackHttpServer server;
    Exchange exchange(server.Url("/nothing"));
    const std::vector<std::string> expected = {"error", "response", "finished"};
    EXPECT_EQ(exchange.client.events, expected);
    EXPECT_EQ(exchange.client.errorCode, 404);
    EXPECT_EQ(exchange.client.errorText, NSURLResponse::LocalizedStringForStatusCode(404));
    EXPECT_EQ(exchange.client.status, 404);
    EXPECT_EQ(exchange.client.headerText.rfind("Status: HTTP/1.1 404 ", 0), 0u);
}

TEST(WWWConnection, FileURLAnswers200WithoutHeaderText)
{
    TempFolder folder;
    const std::string path = folder.path() + "/data.bin";
    WriteTestFile(path, "file bytes");
    Exchange exchange("file://" + path);
    EXPECT_EQ(exchange.client.status, 200);
    EXPECT_FALSE(exchange.client.hasHeaderText);
    EXPECT_EQ(exchange.client.body, "file bytes");
}

TEST(WWWConnection, BodyLengthSetsContentLengthOnlyWhenNotEmpty)
{
    LoopbackHttpServer server;
    server.EchoHeaders("/echo");
    {
        Exchange exchange(server.Url("/echo"), "GET", "", {{"Content-Type", "text/plain"}});
        ASSERT_EQ(server.Requests().size(), 1u);
        EXPECT_FALSE(server.Requests()[0].HasHeader("Content-Length"));
        EXPECT_EQ(exchange.client.status, 200);
    }
    {
        Exchange exchange(server.Url("/echo"), "PUT", "twelve bytes", {}, false);
        ASSERT_EQ(server.Requests().size(), 2u);
        EXPECT_EQ(server.Requests()[1].Header("Content-Length"), "12");
        EXPECT_EQ(server.Requests()[1].body, "twelve bytes");
        EXPECT_EQ(exchange.client.sent, 12u);
    }
}

TEST(WWWConnection, CancelBeforeSendNeverStartsAndReleasesWaiters)
{
    LoopbackHttpServer server;
    server.Route("/x", "x");
    RecordingClient client;
    DazazWebConnection connection = DazazWebConnectionCreate(&client, "GET", nullptr, server.Url("/x").c_str());
    EXPECT_FALSE(DazazWebConnectionIsFinished(connection));
    std::thread waiter([&] { DazazWebConnectionWait(connection); });
    DazazWebConnectionCancel(connection);
    waiter.join();
    EXPECT_TRUE(DazazWebConnectionIsFinished(connection));
    DazazWebConnectionSend(connection, nullptr, 0, true, 10);
    DazazWebConnectionDestroy(connection);
    EXPECT_EQ(server.RequestCount(), 0);
    EXPECT_TRUE(client.events.empty());
}

// Abort on a running request: the waiter is released at once, the request
// counts as finished and nothing more reaches the engine side.
TEST(WWWConnection, AbortReleasesTheWaiterOfARunningRequest)
{
    LoopbackHttpServer server;
    LoopbackHttpReply reply;
    reply.body = "late";
    server.RouteHeld("/held", reply);
    RecordingClient client;
    DazazWebConnection connection = DazazWebConnectionCreate(&client, "GET", nullptr, server.Url("/held").c_str());
    DazazWebConnectionSend(connection, nullptr, 0, false, 10);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (server.RequestCount() == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(server.RequestCount(), 1);
    std::thread waiter([&] { DazazWebConnectionWait(connection); });
    connection->Abort();
    waiter.join();
    EXPECT_TRUE(DazazWebConnectionIsFinished(connection));
    EXPECT_TRUE(DazazWebConnectionWaitFor(connection, 0.0));
    server.ReleaseHeld();
    DazazWebConnectionDestroy(connection);
    std::lock_guard<std::mutex> lock(client.mutex);
    EXPECT_TRUE(client.events.empty());
    EXPECT_EQ(client.body, "");
}

TEST(WWWConnectionDeathTest, UnregisteredClassNamesStopTheProgram)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            test_support::WriteCoverageProfileOnAbort();
            SetWWWConnectionClassName("NoSuchDelegate");
            DazazWebConnectionCreate(nullptr, "GET", nullptr, "https://example.org/");
        },
        "You MUST subclass DazazWWWConnectionDelegate");
    EXPECT_DEATH(
        {
            test_support::WriteCoverageProfileOnAbort();
            SetWWWRequestProviderClassName("NoSuchProvider");
            DazazWWWConnectionDelegate::NewRequestForHTTPMethod("GET", "https://example.org/", nullptr);
        },
        "You MUST implement DazazWWWRequestProvider protocol");
}

TEST(WWWConnection, CustomAsynchronousSendHandsOverResponseDataAndError)
{
    LoopbackHttpServer server;
    server.Redirect("/start", 302, "/body");
    server.Route("/body", "the body");
    NSOperationQueue queue("test.custom-send", 1);
    struct Result
    {
        int64_t status = 0;
        std::string body;
        int64_t error = 1;
    } found, missing;
    NSURLRequest request;
    request.url = server.Url("/start");
    CustomSendAsynchronousRequest(request, queue,
                                  [&](const NSURLResponse* response, const std::vector<uint8_t>& data, int64_t error)
                                  {
                                      found.status = response != nullptr ? response->statusCode : 0;
                                      found.body.assign(data.begin(), data.end());
                                      found.error = error;
                                  });
    request.url = "http://127.0.0.1:1/closed";
    CustomSendAsynchronousRequest(request, queue,
                                  [&](const NSURLResponse* response, const std::vector<uint8_t>&, int64_t error)
                                  {
                                      missing.status = response != nullptr ? response->statusCode : 0;
                                      missing.error = error;
                                  });
    queue.WaitUntilAllOperationsAreFinished();
    EXPECT_EQ(found.status, 200);
    EXPECT_EQ(found.body, "the body");
    EXPECT_EQ(found.error, 0);
    EXPECT_EQ(missing.status, 0);
    EXPECT_EQ(missing.error, NSURLErrorCannotConnectToHost);
}
