/*
 * Checks how WWWRestClient reads a status and headers from response text, how it drops a request
 * when another is sent, and how RestFileDownloader writes a body to disk. The parsing tests need
 * no network; the sending test talks to a loopback server and moves the client along by polling.
 * Completion is seen through RecordingSink, which is its own listener.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <thread>

#include "Runtime/Cloud/RestClient.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/TempFolder.h"

using namespace DazazEngine::CloudWebService;

namespace rest_client_tests
{
struct ParseCase
{
    const char* headers;
    const char* error;
    UInt32 status;
};

TEST(WWWRestClient, StatusComesFromTheStatusLineOrTheErrorText)
{
    // Error text wins over the status line: 503 replaces 200, and an error without a leading
    // number gives 0. With no error, a missing status line or one without a code counts as 200.
    const ParseCase cases[] = {
        {"HTTP/1.1 404 Not Found\r\nX: 1\r\n", nullptr, 404},
        {"Content-Type: text/plain\r\n", nullptr, 200},
        {"", nullptr, 200},
        {"HTTP/1.1 200 OK\r\n", "503 Service Unavailable", 503},
        {"HTTP/1.1 200 OK\r\n", "Cannot connect to destination host", 0},
        {"HTTP/1.1\r\n", nullptr, 200},
    };
    for (const ParseCase& c : cases)
    {
        WWWRestHeaderMap headers;
        EXPECT_EQ(c.status, WWWRestClient::ParseResponse(c.headers, std::strlen(c.headers), c.error, headers))
            << c.headers;
    }
}

TEST(WWWRestClient, HeaderNamesDifferingInCaseKeepTheLaterValueUnderUpperCase)
{
    const char* text = "HTTP/1.1 200 OK\r\nETag: \"a\"\r\nno separator here\r\netag: \"b\"\r\n";
    WWWRestHeaderMap headers;
    WWWRestClient::ParseResponse(text, std::strlen(text), nullptr, headers);
    // ETag and etag share the key ETAG, and neither the status line nor the line without a colon
    // makes an entry, which leaves one.
    ASSERT_EQ(1u, headers.size());
    EXPECT_STREQ("ETAG", headers.begin()->first.c_str());
    EXPECT_STREQ("\"b\"", headers.begin()->second.c_str());
}

class RecordingSink : public RestDownloader, public IRestDownloaderListener
{
public:
    RecordingSink() { SetListener(this); }
    // Counts the calls, so a second notification would show as 2.
    void OnRestDownloaderDone(RestDownloader*) override { ++finished; }
    int finished = 0;
};

bool PollUntilDone(WWWRestClient& client, RestDownloader& sink)
{
    // The wait is bounded, so a reply that never comes fails the test after ten seconds instead of
    // hanging it. Failure also counts as done, as the 404 below shows.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!sink.IsDone() && std::chrono::steady_clock::now() < deadline)
    {
        client.Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return sink.IsDone();
}

TEST(WWWRestClient, ASecondSendReleasesTheFirstRequest)
{
    LoopbackHttpServer server;
    int hits = 0;
    server.Handle("/a",
                  [&](const LoopbackHttpRequest&)
                  {
                      ++hits;
                      LoopbackHttpReply reply;
                      reply.body = "first";
                      return reply;
                  });
    server.Handle("/b",
                  [&](const LoopbackHttpRequest&)
                  {
                      LoopbackHttpReply reply;
                      reply.status = 404;
                      reply.reason = "Not Found";
                      return reply;
                  });
    WWWRestClient client;
    RecordingSink sink;
    client.SetSink(&sink);
    client.SetUrl(core::string(server.Url("/a").c_str()));
    ASSERT_TRUE(client.Send());
    client.SetUrl(core::string(server.Url("/b").c_str()));
    // No Poll runs between the two sends, and the one notification the sink gets belongs to /b,
    // whose 404 marks it as failed.
    ASSERT_TRUE(client.Send());
    ASSERT_TRUE(PollUntilDone(client, sink));
    EXPECT_EQ(1, sink.finished);
    EXPECT_TRUE(sink.HasFailed());
    EXPECT_EQ(404u, client.GetStatusCode());
    EXPECT_FALSE(client.HasRequest());
}

TEST(RestFileDownloader, BodyReplacesTheFileAndAFailedOpenWritesNothing)
{
    TempFolder folder;
    const std::string target = folder.path() + "/sub/dir/file.txt";
    {
        RestFileDownloader sink;
        // Open makes the missing folders sub/dir and the file itself, before any write.
        ASSERT_TRUE(sink.Open(core::string(target.c_str())));
        EXPECT_TRUE(std::filesystem::exists(target));
        EXPECT_EQ(5u, sink.Write("hello", 5));
        sink.OnSuccess();
        EXPECT_EQ(5u, sink.GetWritten());
    }
    // Read after the sink's scope has ended, so no bytes can still wait in its buffers.
    EXPECT_EQ(5u, std::filesystem::file_size(target));

    // A folder where the file should be: the open fails and every write is 0.
    std::filesystem::create_directories(folder.path() + "/blocked");
    RestFileDownloader blocked;
    blocked.Open(core::string((folder.path() + "/blocked").c_str()));
    EXPECT_EQ(0u, blocked.Write("x", 1));
    EXPECT_EQ(0u, blocked.Write("x", 1));
}
} // namespace rest_client_tests
