/*
 * Runs NSURLConnection against a loopback HTTP server and local files, and checks the callbacks,
 * bodies and error codes that result. Most tests start a connection with a ConnectionRecorder as
 * its delegate, block until the recorder has seen the end, and then read its fields. The callbacks
 * arrive while the test's thread is blocked, so the recorder shares its state under a mutex and
 * signals a condition variable. Delegates are declared before their connections and so outlive the
 * test's hold on them. The synchronous requests need no delegate, and the last test exercises
 * NSOperationQueue by itself.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <fstream>
#include <iterator>

#include "platform/ios/NSURLConnection.h"
#include "tests/support/HttpContentCoding.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/TempFolder.h"

namespace URLConnectionTests
{
// Records every callback and lets the test wait for the end.
class ConnectionRecorder : public NSURLConnectionDelegate
{
public:
    bool followRedirects = true;
    int credentialAnswers = 0; // challenges answered with a credential before cancelling

    // Also called for the first request, with no redirect response; that call is let through
    // unrecorded, so redirects holds real redirects only.
    bool WillSendRequest(NSURLConnection& connection, NSURLRequest& request, const NSURLResponse* redirect) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (redirect == nullptr)
            return true;
        redirects.push_back(*redirect);
        redirectTargets.push_back(request.url);
        // A cancelled connection makes no further callback, so the recorder has to mark the end
        // itself or WaitForEnd would run into its timeout.
        if (!followRedirects)
        {
            ended = true;
            changed.notify_all();
            // The mutex is held here and is not recursive, so Cancel must not call back into the
            // recorder on this thread.
            connection.Cancel();
        }
        return followRedirects;
    }
    void DidReceiveResponse(NSURLConnection&, const NSURLResponse& r) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        responses.push_back(r);
    }
    // May be called many times for one response; pieces counts the calls. Each one wakes
    // WaitForBody, which checks the size collected so far.
    void DidReceiveData(NSURLConnection&, const uint8_t* data, size_t size) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        body.append(reinterpret_cast<const char*>(data), size);
        ++pieces;
        changed.notify_all();
    }
    // Keeps the running total and not the size of the latest piece, so after the last call sent
    // equals the length of the body.
    void DidSendBodyData(NSURLConnection&, int64_t, int64_t total, int64_t expected) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        sent = total;
        sendExpected = expected;
    }
    void DidFailWithError(NSURLConnection&, int64_t code, const std::string& text) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        errorCode = code;
        errorText = text;
        ended = true;
        changed.notify_all();
    }
    void DidFinishLoading(NSURLConnection&) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        finished = true;
        ended = true;
        changed.notify_all();
    }
    NSURLChallengeAnswer WillSendRequestForAuthenticationChallenge(NSURLConnection&,
                                                                   const NSURLAuthenticationChallenge& challenge,
                                                                   std::string& user, std::string& password) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        // A server trust challenge is not about a user, so it is left to the default handling and
        // does not use up a credential answer.
        if (challenge.serverTrust)
            return NSURLChallengeAnswer::PerformDefaultHandling;
        ++challenges;
        // The count is raised before the comparison. With credentialAnswers at 1, the first
        // challenge gives 1 > 1 and is answered, the second gives 2 > 1 and is cancelled. At the
        // default of 0 the first one is cancelled already.
        if (challenges > credentialAnswers)
            return NSURLChallengeAnswer::Cancel;
        user = "user";
        password = "secret";
        return NSURLChallengeAnswer::UseCredential;
    }

    // Returns false only if the time runs out first. The predicate also covers an end that came
    // before the wait began, whose notification nobody heard.
    bool WaitForEnd(int seconds = 10)
    {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(seconds), [this] { return ended; });
    }
    // For bodies that never complete: returns as soon as at least this many bytes have arrived,
    // without needing the end.
    bool WaitForBody(size_t size)
    {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(10), [&] { return body.size() >= size; });
    }

    // Guards the results below. The two settings at the top are not written under it, so a test
    // must set them before it starts the connection.
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<NSURLResponse> responses;
    std::vector<NSURLResponse> redirects;
    std::vector<std::string> redirectTargets;
    std::string body;
    int pieces = 0;
    int64_t sent = 0;
    int64_t sendExpected = 0;
    int64_t errorCode = 0;
    std::string errorText;
    int challenges = 0;
    // Set on success only, whereas ended is also set by a failure and by a refused redirect. A
    // test that needs success has to check this one.
    bool finished = false;
    bool ended = false;
};

std::shared_ptr<NSURLConnection> StartConnection(ConnectionRecorder& delegate, NSURLRequest request)
{
    // The connection gets a plain pointer to the delegate, so the delegate must live for as long
    // as callbacks can arrive.
    auto connection = NSURLConnection::Create(request, &delegate);
    connection->Start();
    return connection;
}

NSURLRequest ConnectionRequest(const std::string& url, const std::string& method = "GET", const std::string& body = "")
{
    NSURLRequest request;
    request.url = url;
    request.httpMethod = method;
    // The text is copied byte for byte; the default empty string leaves the request without a
    // body.
    request.httpBody.assign(body.begin(), body.end());
    return request;
}
} // namespace URLConnectionTests

using URLConnectionTests::ConnectionRecorder;
using URLConnectionTests::ConnectionRequest;
using URLConnectionTests::StartConnection;

TEST(URLConnection, DeliversStatusHeadersAndBodyForSuccessAndErrorStatuses)
{
    LoopbackHttpServer server;
    LoopbackHttpReply missing;
    missing.status = 404;
    missing.reason = "Not Found";
    missing.headers.push_back({"X-Kind", "missing"});
    missing.body = "no such thing";
    server.Route("/missing", missing);
    server.Route("/here", "hello");

    struct Case
    {
        const char* path;
        int64_t status;
        const char* body;
    } cases[] = {{"/here", 200, "hello"}, {"/missing", 404, "no such thing"}};
    // An HTTP error status is not a failed connection: 404 brings a response, a body and
    // DidFinishLoading just as 200 does. The expected length is that of the body, 5 bytes for
    // "hello" and 13 for "no such thing".
    for (const Case& c : cases)
    {
        ConnectionRecorder delegate;
        auto connection = StartConnection(delegate, ConnectionRequest(server.Url(c.path)));
        ASSERT_TRUE(delegate.WaitForEnd()) << c.path;
        EXPECT_TRUE(delegate.finished) << c.path;
        ASSERT_EQ(delegate.responses.size(), 1u) << c.path;
        EXPECT_TRUE(delegate.responses[0].isHTTP);
        EXPECT_EQ(delegate.responses[0].statusCode, c.status);
        EXPECT_EQ(delegate.responses[0].expectedContentLength, static_cast<int64_t>(std::string(c.body).size()));
        EXPECT_EQ(delegate.body, c.body);
    }
    ConnectionRecorder delegate;
    auto connection = StartConnection(delegate, ConnectionRequest(server.Url("/missing")));
    ASSERT_TRUE(delegate.WaitForEnd());
    // Header names match without regard to case: sent as X-Kind, found as x-kind. The lookup
    // returns a pointer that can be null, hence the check before it is read.
    ASSERT_NE(delegate.responses[0].ValueForHTTPHeaderField("x-kind"), nullptr);
    EXPECT_EQ(*delegate.responses[0].ValueForHTTPHeaderField("x-kind"), "missing");
}

TEST(URLConnection, SendsMethodHeadersAndBody)
{
    LoopbackHttpServer server;
    server.EchoHeaders("/echo");
    NSURLRequest request = ConnectionRequest(server.Url("/echo"), "PUT", "payload");
    request.SetValueForHTTPHeaderField("one", "X-Test");
    request.SetValueForHTTPHeaderField("two", "x-test"); // replaces, ignoring case
    ConnectionRecorder delegate;
    auto connection = StartConnection(delegate, request);
    ASSERT_TRUE(delegate.WaitForEnd());
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "PUT");
    EXPECT_EQ(requests[0].Header("X-Test"), "two");
    EXPECT_EQ(requests[0].body, "payload");
    // An Expect header would ask the server for a go-ahead before the body is sent; the body goes
    // out without one.
    EXPECT_FALSE(requests[0].HasHeader("Expect"));
    // "payload" is 7 bytes, and the announced total matches what was sent.
    EXPECT_EQ(delegate.sent, 7);
    EXPECT_EQ(delegate.sendExpected, 7);
}

TEST(URLConnection, RedirectsAreOfferedToTheDelegateWithoutTheirBody)
{
    LoopbackHttpServer server;
    server.Redirect("/from", 302, "/to");
    server.EchoHeaders("/to");

    ConnectionRecorder stopping;
    stopping.followRedirects = false;
    auto stopped = StartConnection(stopping, ConnectionRequest(server.Url("/from")));
    ASSERT_TRUE(stopping.WaitForEnd());
    ASSERT_EQ(stopping.redirects.size(), 1u);
    EXPECT_EQ(stopping.redirects[0].statusCode, 302);
    EXPECT_EQ(*stopping.redirects[0].ValueForHTTPHeaderField("Location"), "/to");
    // The server sends the relative "/to"; the delegate is offered the full URL resolved against
    // the first one.
    EXPECT_EQ(stopping.redirectTargets[0], server.Url("/to"));
    // A redirect's response goes to WillSendRequest alone, so neither DidReceiveResponse nor
    // DidReceiveData has been called.
    EXPECT_TRUE(stopping.responses.empty());
    EXPECT_TRUE(stopping.body.empty());

    // What the followed request keeps of method and body, by redirect status.
    struct Case
    {
        int status;
        const char* method;
        const char* body;
    } cases[] = {{301, "GET", ""}, {302, "GET", ""}, {303, "GET", ""}, {307, "POST", "data"}, {308, "POST", "data"}};
    for (const Case& c : cases)
    {
        // Each status gets its own path, so that every case has a route of its own.
        const std::string from = "/from" + std::to_string(c.status);
        server.Redirect(from, c.status, "/to");
        ConnectionRecorder delegate;
        auto connection = StartConnection(delegate, ConnectionRequest(server.Url(from), "POST", "data"));
        ASSERT_TRUE(delegate.WaitForEnd()) << c.status;
        EXPECT_TRUE(delegate.finished);
        ASSERT_EQ(delegate.responses.size(), 1u);
        EXPECT_EQ(delegate.responses[0].statusCode, 200);
        // The echoed reply starts with the method on its first line, then lists the headers, and
        // puts the request's body after the first blank line. For 307 that gives "POST" and
        // "data", for 303 "GET" and nothing.
        EXPECT_EQ(delegate.body.substr(0, delegate.body.find('\n')), c.method) << c.status;
        EXPECT_EQ(delegate.body.substr(delegate.body.find("\n\n") + 2), c.body) << c.status;
    }
}

TEST(URLConnection, EndlessRedirectsFail)
{
    LoopbackHttpServer server;
    server.Redirect("/loop", 302, "/loop");
    ConnectionRecorder delegate;
    auto connection = StartConnection(delegate, ConnectionRequest(server.Url("/loop")));
    // The recorder agrees to every hop, so only the connection's own limit on redirects can end
    // this.
    ASSERT_TRUE(delegate.WaitForEnd());
    EXPECT_EQ(delegate.errorCode, NSURLErrorHTTPTooManyRedirects);
}

TEST(URLConnection, SlowBodyArrivesInPiecesAndStalledBodyTimesOut)
{
    LoopbackHttpServer server;
    LoopbackHttpReply slow;
    // 4000 bytes in pieces of 1000 with 30 ms between them. The test asks only for more than one
    // callback, since neighbouring pieces may be delivered together.
    slow.body = std::string(4000, 'x');
    slow.pieceSize = 1000;
    slow.pieceDelayMs = 30;
    server.Route("/slow", slow);
    LoopbackHttpReply stalled;
    stalled.body = std::string(100, 'y');
    stalled.stall = true;
    // The server sends 10 of the 100 bytes and then falls silent with the connection open.
    stalled.stallAfter = 10;
    server.Route("/stalled", stalled);

    ConnectionRecorder slowDelegate;
    auto slowConnection = StartConnection(slowDelegate, ConnectionRequest(server.Url("/slow")));
    ASSERT_TRUE(slowDelegate.WaitForEnd());
    EXPECT_TRUE(slowDelegate.finished);
    EXPECT_EQ(slowDelegate.body, slow.body);
    EXPECT_GT(slowDelegate.pieces, 1);

    ConnectionRecorder stalledDelegate;
    NSURLRequest request = ConnectionRequest(server.Url("/stalled"));
    // Well below the 10 seconds of WaitForEnd, so the connection's own timeout is what ends the
    // wait.
    request.timeoutInterval = 1.0;
    auto stalledConnection = StartConnection(stalledDelegate, request);
    ASSERT_TRUE(stalledDelegate.WaitForEnd());
    EXPECT_EQ(stalledDelegate.errorCode, NSURLErrorTimedOut);
    // Bytes delivered before the timeout stay with the delegate; the failure does not take them
    // back.
    EXPECT_EQ(stalledDelegate.body, std::string(10, 'y'));
}

TEST(URLConnection, CancelStopsEveryLaterCallback)
{
    LoopbackHttpServer server;
    LoopbackHttpReply stalled;
    stalled.body = std::string(100, 'z');
    stalled.stall = true;
    stalled.stallAfter = 5;
    server.Route("/stalled", stalled);
    ConnectionRecorder delegate;
    auto connection = StartConnection(delegate, ConnectionRequest(server.Url("/stalled")));
    // Waiting for the first five bytes makes sure the cancel hits a transfer in progress and not
    // one that has yet to start.
    ASSERT_TRUE(delegate.WaitForBody(5));
    connection->Cancel();
    server.Stop(); // the server closes the connection: nothing may reach the delegate
    // Once the queue has drained, no operation is left that could still call the delegate, so the
    // checks below cannot pass merely by being early.
    NSURLConnection::WebOperationQueue().WaitUntilAllOperationsAreFinished();
    EXPECT_FALSE(delegate.ended);
    EXPECT_EQ(delegate.errorCode, 0);
}

TEST(URLConnection, CredentialIsTriedOnceThenTheChallengeIsCancelled)
{
    LoopbackHttpServer server;
    server.Handle("/private",
                  [](const LoopbackHttpRequest& request)
                  {
                      LoopbackHttpReply reply;
                      // The first request carries no such header and is challenged with 401; the
                      // repeated one matches when it carries the recorder's user and password.
                      if (request.Header("Authorization") == "Basic dXNlcjpzZWNyZXQ=") // user:secret
                          reply.body = "welcome";
                      else
                      {
                          reply.status = 401;
                          reply.reason = "Unauthorized";
                          reply.headers.push_back({"WWW-Authenticate", "Basic realm=\"r\""});
                      }
                      return reply;
                  });
    // Refuses every request, so even a credential that was sent leads to another challenge.
    server.Handle("/never",
                  [](const LoopbackHttpRequest&)
                  {
                      LoopbackHttpReply reply;
                      reply.status = 401;
                      reply.reason = "Unauthorized";
                      reply.headers.push_back({"WWW-Authenticate", "Basic realm=\"r\""});
                      return reply;
                  });

    ConnectionRecorder accepted;
    accepted.credentialAnswers = 1;
    auto first = StartConnection(accepted, ConnectionRequest(server.Url("/private")));
    ASSERT_TRUE(accepted.WaitForEnd());
    EXPECT_TRUE(accepted.finished);
    EXPECT_EQ(accepted.body, "welcome");

    ConnectionRecorder refused;
    refused.credentialAnswers = 1;
    auto second = StartConnection(refused, ConnectionRequest(server.Url("/never")));
    ASSERT_TRUE(refused.WaitForEnd());
    // The first challenge is answered with the credential, the server refuses again, and the
    // second is cancelled. The cancelling is what yields the error code below.
    EXPECT_EQ(refused.challenges, 2);
    EXPECT_EQ(refused.errorCode, NSURLErrorUserCancelledAuthentication);
}

// A delegate that only wants to know the end: the platform's defaults take
// the response, the body and the challenge (default handling: no
// credential), and the request finishes with the server's refusal.
TEST(URLConnection, ADelegateOfDefaultsHearsTheEnd)
{
    LoopbackHttpServer server;
    server.Handle("/private",
                  [](const LoopbackHttpRequest&)
                  {
                      LoopbackHttpReply reply;
                      reply.status = 401;
                      reply.reason = "Unauthorized";
                      reply.headers.push_back({"WWW-Authenticate", "Basic realm=\"r\""});
                      reply.body = "no";
                      return reply;
                  });
    // Overrides the successful end alone. A failure would go unrecorded and show as the wait below
    // running out.
    struct EndOnly : NSURLConnectionDelegate
    {
        std::mutex mutex;
        std::condition_variable changed;
        bool finished = false;
        void DidFinishLoading(NSURLConnection&) override
        {
            std::lock_guard<std::mutex> lock(mutex);
            finished = true;
            changed.notify_all();
        }
    } delegate;
    auto connection = NSURLConnection::Create(ConnectionRequest(server.Url("/private")), &delegate);
    connection->Start();
    // If the end came before this lock was taken, the predicate sees finished at once and the wait
    // returns without a notification.
    std::unique_lock<std::mutex> lock(delegate.mutex);
    EXPECT_TRUE(delegate.changed.wait_for(lock, std::chrono::seconds(10), [&] { return delegate.finished; }));
}

TEST(URLConnection, FileURLsAnswerWithoutHTTPAndMissingFilesFail)
{
    TempFolder folder;
    const std::string path = folder.path() + "/data.bin";
    // The unnamed stream is closed at the end of the statement, so all 10 bytes are in the file
    // before the connection opens it.
    std::ofstream(path, std::ios::binary) << "file bytes";

    ConnectionRecorder delegate;
    auto connection = StartConnection(delegate, ConnectionRequest("file://" + path));
    ASSERT_TRUE(delegate.WaitForEnd());
    EXPECT_TRUE(delegate.finished);
    ASSERT_EQ(delegate.responses.size(), 1u);
    EXPECT_FALSE(delegate.responses[0].isHTTP);
    EXPECT_EQ(delegate.responses[0].expectedContentLength, 10);
    EXPECT_EQ(delegate.body, "file bytes");

    ConnectionRecorder missing;
    // The folder exists but holds no such file, so what fails is the lookup of the file itself.
    auto missingConnection = StartConnection(missing, ConnectionRequest("file://" + folder.path() + "/none"));
    ASSERT_TRUE(missing.WaitForEnd());
    EXPECT_EQ(missing.errorCode, NSURLErrorFileDoesNotExist);
}

// A kernel's generated file reads size 0 and still holds data; an empty
// file still ends with no bytes.
TEST(URLConnection, FileURLsWhoseSizeReadsZeroAreReadToTheirEnd)
{
    // Read directly first, to establish that the file has content here; otherwise an empty body
    // further down would prove nothing.
    std::ifstream maps("/proc/self/maps", std::ios::binary);
    const std::string before((std::istreambuf_iterator<char>(maps)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(before.empty());

    ConnectionRecorder delegate;
    auto connection = StartConnection(delegate, ConnectionRequest("file:///proc/self/maps"));
    ASSERT_TRUE(delegate.WaitForEnd());
    EXPECT_TRUE(delegate.finished);
    EXPECT_EQ(delegate.errorCode, 0);
    ASSERT_EQ(delegate.responses.size(), 1u);
    // A size of 0 is not taken as the length: the response reports -1, for unknown, and the body
    // is read until the end is found.
    EXPECT_EQ(delegate.responses[0].expectedContentLength, -1);
    // The process's mappings change as it runs; the stack is always there.
    EXPECT_NE(delegate.body.find("[stack]"), std::string::npos) << delegate.body.size() << " bytes";

    TempFolder folder;
    const std::string empty = folder.path() + "/empty";
    // This file reads size 0 as well, but its first read finds the end, so it finishes normally
    // with an empty body.
    std::ofstream(empty, std::ios::binary).close();
    ConnectionRecorder none;
    auto emptyConnection = StartConnection(none, ConnectionRequest("file://" + empty));
    ASSERT_TRUE(none.WaitForEnd());
    EXPECT_TRUE(none.finished);
    EXPECT_EQ(none.body, "");
}

// A FIFO nobody writes blocked the open for ever; a device never ends.
TEST(URLConnection, FileURLsReadOnlyRegularFiles)
{
    TempFolder folder;
    const std::string fifo = folder.path() + "/fifo";
    // With no writer, a plain blocking open for reading would never return, and the wait below
    // would time out.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // One path for each kind to be refused: a FIFO, a device and a directory. All are turned down
    // before a response is delivered, and the error text names the path.
    for (const std::string& path : {fifo, std::string("/dev/zero"), folder.path()})
    {
        ConnectionRecorder delegate;
        auto connection = StartConnection(delegate, ConnectionRequest("file://" + path));
        ASSERT_TRUE(delegate.WaitForEnd()) << path;
        EXPECT_EQ(delegate.errorCode, NSURLErrorNoPermissionsToReadFile) << path;
        EXPECT_EQ(delegate.errorText, "Not a regular file: " + path);
        EXPECT_TRUE(delegate.responses.empty()) << path;
    }
}

TEST(URLConnection, ASynchronousRequestStopsAtItsBodyLimit)
{
    LoopbackHttpServer server;
    LoopbackHttpReply endless;
    // The block of 64 KiB is repeated for as long as the connection stands, so the request can
    // only return if the limit ends it.
    endless.body = std::string(1 << 16, 'e');
    endless.endless = true;
    server.Route("/endless", endless);
    std::unique_ptr<NSURLResponse> response;
    std::vector<uint8_t> data;
    int64_t error = 0;
    NSURLConnection::SendSynchronousRequest(ConnectionRequest(server.Url("/endless")), response, data, error);
    EXPECT_EQ(error, NSURLErrorDataLengthExceedsMaximum);
    // What was collected before the refusal may remain in data, but never more than the limit.
    EXPECT_LE(data.size(), NSURLConnection::kMaxSynchronousBodyBytes);
    server.Stop();
}

// A synchronous request's limit counts decoded bytes: a coded body reports
// no expected length (its Content-Length is the coded size), arrives
// decoded, and one that decodes past the limit is refused.
TEST(URLConnection, ASynchronousRequestCountsTheDecodedBody)
{
    LoopbackHttpServer server;
    const std::string text(100000, 'z');
    LoopbackHttpReply small;
    small.headers.push_back({"Content-Encoding", "gzip"});
    // The second argument selects the coding, true for gzip and false for deflate, and has to
    // agree with the header set above it.
    small.body = http_content_coding::Encode(text, true);
    server.Route("/small", small);
    LoopbackHttpReply large;
    large.headers.push_back({"Content-Encoding", "deflate"});
    // The last argument repeats the 1 MiB block. A limit of N whole MiB gives N + 1 copies, so the
    // decoded size is always past the limit. Zero bytes pack very tightly, which keeps the coded
    // body small: a count of the bytes received would not reach the limit, a count of the decoded
    // ones does.
    large.body = http_content_coding::Encode(std::string(1 << 20, '\0'), false,
                                             NSURLConnection::kMaxSynchronousBodyBytes / (1 << 20) + 1);
    server.Route("/large", large);

    std::unique_ptr<NSURLResponse> response;
    std::vector<uint8_t> data;
    int64_t error = 0;
    NSURLConnection::SendSynchronousRequest(ConnectionRequest(server.Url("/small")), response, data, error);
    EXPECT_EQ(error, 0);
    ASSERT_NE(response, nullptr);
    EXPECT_EQ(response->expectedContentLength, -1);
    EXPECT_EQ(*response->ValueForHTTPHeaderField("Content-Length"), std::to_string(small.body.size()));
    EXPECT_EQ(std::string(data.begin(), data.end()), text);

    NSURLConnection::SendSynchronousRequest(ConnectionRequest(server.Url("/large")), response, data, error);
    EXPECT_EQ(error, NSURLErrorDataLengthExceedsMaximum);
    EXPECT_LE(data.size(), NSURLConnection::kMaxSynchronousBodyBytes);
    server.Stop();
}

// A file's size, like an announced length, is judged before its body is
// read: a 1 GiB sparse file is refused with no byte read.
TEST(URLConnection, ASynchronousRequestRefusesALargeFileBeforeReadingIt)
{
    TempFolder folder;
    const std::string sparse = folder.path() + "/sparse";
    {
        // The inner block closes the new, empty file before truncate changes its size by path.
        std::ofstream out(sparse, std::ios::binary);
    }
    // Growing a file this way writes no data, so the test has a huge size to present at almost no
    // cost in disk space.
    ASSERT_EQ(truncate(sparse.c_str(), off_t(1) << 30), 0);
    std::unique_ptr<NSURLResponse> response;
    std::vector<uint8_t> data;
    int64_t error = 0;
    NSURLConnection::SendSynchronousRequest(ConnectionRequest("file://" + sparse), response, data, error);
    EXPECT_EQ(error, NSURLErrorDataLengthExceedsMaximum);
    EXPECT_TRUE(data.empty()) << data.size();
}

TEST(URLConnection, UnreachableServerAndUnsupportedSchemeFail)
{
    // A server is started just to obtain a port number and is destroyed at once, which leaves a
    // port where nothing is listening.
    int port;
    {
        LoopbackHttpServer closed;
        port = closed.Port();
    }
    struct Case
    {
        std::string url;
        int64_t code;
    } cases[] = {{"http://127.0.0.1:" + std::to_string(port) + "/", NSURLErrorCannotConnectToHost},
                 {"ftp://127.0.0.1/x", NSURLErrorUnsupportedURL}};
    for (const Case& c : cases)
    {
        ConnectionRecorder delegate;
        auto connection = StartConnection(delegate, ConnectionRequest(c.url));
        ASSERT_TRUE(delegate.WaitForEnd()) << c.url;
        EXPECT_EQ(delegate.errorCode, c.code) << c.url;
        // These failures carry the standard text for their code, unlike the refusal of irregular
        // files, which builds its own text with the path.
        EXPECT_EQ(delegate.errorText, NSURLConnection::LocalizedDescriptionForError(c.code));
    }
}

TEST(URLConnection, QueuesAndStatusTexts)
{
    // Both limits follow the number of active processors: with 4 of them, 20 web operations and 4
    // file operations may run at once.
    const size_t cores = NSOperationQueue::ActiveProcessorCount();
    EXPECT_EQ(NSURLConnection::WebOperationQueue().MaxConcurrentOperationCount(), cores * 5);
    EXPECT_EQ(NSURLConnection::FileOperationQueue().MaxConcurrentOperationCount(), cores);
    EXPECT_STREQ(NSURLResponse::LocalizedStringForStatusCode(404), "Not Found");
    EXPECT_STREQ(NSURLResponse::LocalizedStringForStatusCode(302), "Found");
    EXPECT_STREQ(NSURLResponse::LocalizedStringForStatusCode(200), "OK");
    // A status without a known text gives a fallback string and not a null pointer.
    EXPECT_STREQ(NSURLResponse::LocalizedStringForStatusCode(799), "Unknown");
}

TEST(OperationQueue, RunsAtMostTheLimitAtOnce)
{
    NSOperationQueue queue("test", 2);
    std::atomic<int> running{0}, most{0}, done{0};
    for (int i = 0; i < 8; ++i)
        queue.AddOperation(
            [&]
            {
                const int now = ++running;
                int seen = most.load();
                // Raises the maximum without a lock. If another thread changed it in between, the
                // exchange fails and loads the new value into seen: with now at 2 and seen at 1, a
                // rival that has just stored 2 ends the loop.
                while (now > seen && !most.compare_exchange_weak(seen, now))
                {
                }
                // Keeps each operation busy long enough to overlap with others, so that exceeding
                // the limit would show in the maximum.
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
                --running;
                ++done;
            });
    // The operations refer to this test's local counters, so all must be done before the checks
    // and before the counters go out of scope.
    queue.WaitUntilAllOperationsAreFinished();
    EXPECT_EQ(done.load(), 8);
    // Only an upper bound, since a loaded machine may never get two operations to overlap.
    EXPECT_LE(most.load(), 2);
}
