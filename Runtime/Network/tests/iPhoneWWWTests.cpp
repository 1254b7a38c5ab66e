#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

#include "Runtime/Input/StartupClock.h"
#include "Runtime/Network/WWWServices.h"
#include "Runtime/Network/iPhoneWWW.h"
#include "tests/support/LoopbackHttpServer.h"

namespace iPhoneWWWTests
{
// Records what a download feeds to its stream record.
class RecordingStream : public WWWAssetBundleLoader
{
public:
    bool IsDone() override { return closed; }
    core::string GetError() override { return core::string(); }
    bool IsStoredInCache() override { return false; }
    void SetThreadPriority(int priority) override { this->priority = priority; }
    void Destroy() override { ++destroyed; }
    void Feed(const void* bytes, size_t size, bool final) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        fed.append(static_cast<const char*>(bytes), size);
        ++feeds;
        finals += final ? 1 : 0;
    }
    void Close() override { closed = true; }

    std::mutex mutex;
    std::string fed;
    int feeds = 0;
    int finals = 0;
    int priority = -1;
    int destroyed = 0;
    bool closed = false;
};

RecordingStream* gStream = nullptr;
int gCreated = 0;

WWWAssetBundleLoader* CreateRecordingStream(const char*, const Hash128&, UInt32, bool)
{
    ++gCreated;
    return gStream;
}

class PlatformWWW : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gCreated = 0;
        gStream = &stream;
        WWWServices services = {};
        services.createStreamRecord = &CreateRecordingStream;
        SetWWWServices(&services);
    }
    void TearDown() override { SetWWWServices(nullptr); }

    static WWW* Get(const std::string& url, const std::string& body = "", SInt64 length = -1)
    {
        return CreateWWW(url.c_str(), body.empty() ? nullptr : body.data(), length, WWWHeaderMap(), false, Hash128(),
                         0);
    }
    static bool WaitUntilDone(WWW& request)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!request.IsDone() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return request.IsDone();
    }

    RecordingStream stream;
};

double gNow = 0.0;
double ScriptedClock()
{
    return gNow;
}
} // namespace iPhoneWWWTests

using iPhoneWWWTests::PlatformWWW;

TEST_F(PlatformWWW, VersionHeaderOnlyForLowerCaseHttpSchemes)
{
    struct Case
    {
        const char* url;
        bool versioned;
    } cases[] = {{"https://127.0.0.1:1/x", true}, {"HTTP://127.0.0.1:1/x", false}, {"file:///nonexistent", false}};
    for (const Case& c : cases)
    {
        iPhoneWWW* request = static_cast<iPhoneWWW*>(Get(c.url));
        const std::string* version = request->GetRequestHeaders().Find("X-Dazaz-Version");
        EXPECT_EQ(version != nullptr, c.versioned) << c.url;
        if (version != nullptr)
            EXPECT_EQ(*version, "5.6.6f2");
        EXPECT_TRUE(WaitUntilDone(*request)) << c.url;
        EXPECT_NE(request->GetError(), nullptr) << c.url;
        request->Release();
    }

    LoopbackHttpServer server;
    server.EchoHeaders("/echo");
    WWWHeaderMap headers;
    headers["X-Dazaz-Version"] = "0.1";
    WWW* request = CreateWWW(server.Url("/echo").c_str(), nullptr, -1, headers, false, Hash128(), 0);
    ASSERT_TRUE(WaitUntilDone(*request));
    EXPECT_EQ(server.Requests()[0].Header("X-Dazaz-Version"), "5.6.6f2");
    EXPECT_EQ(server.Requests()[0].method, "GET");
    EXPECT_NE(request->GetResponseHeaders().find("Content-Length: "), core::string::npos);
    EXPECT_EQ(request->GetProgress(), 1.0f);
    EXPECT_EQ(request->GetEstimatedSecondsLeft(), 0.0);
    request->Release();
}

TEST_F(PlatformWWW, BodyDecidesTheMethodAndUploadProgressIsFullAtTheFirstResponseByte)
{
    LoopbackHttpServer server;
    server.EchoHeaders("/echo");
    LoopbackHttpReply stalled;
    stalled.body = std::string(100, 'x');
    stalled.stall = true;
    stalled.stallAfter = 20;
    server.Route("/stall", stalled);

    WWW* empty = Get(server.Url("/echo"), "ignored", 0);
    ASSERT_TRUE(WaitUntilDone(*empty));
    EXPECT_EQ(server.Requests()[0].method, "GET");
    empty->Release();

    WWW* posting = Get(server.Url("/stall"), "form=1", 6);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (posting->GetSize() == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(posting->GetSize(), 20u);
    EXPECT_EQ(posting->GetUploadProgress(), 1.0f);
    EXPECT_FALSE(posting->IsDone());
    EXPECT_FLOAT_EQ(posting->GetProgress(), 0.2f);
    posting->Cancel();
    EXPECT_TRUE(posting->IsDone());
    EXPECT_STREQ(posting->GetError(), nullptr);
    posting->Release();
    EXPECT_EQ(server.Requests()[1].method, "POST");
    EXPECT_EQ(server.Requests()[1].body, "form=1");
    server.Stop();
}

TEST_F(PlatformWWW, OnlyAnArchiveMakesAStreamRecordWhichGetsEveryByteOnce)
{
    LoopbackHttpServer server;
    LoopbackHttpReply plain;
    plain.body = "just some text that is long enough";
    plain.pieceSize = 5;
    plain.pieceDelayMs = 2;
    server.Route("/plain", plain);
    LoopbackHttpReply archive = plain;
    archive.body = std::string("DazazFS\0", 8) + std::string(200, 'a') + "end";
    server.Route("/archive", archive);

    WWW* text = Get(server.Url("/plain"));
    ASSERT_TRUE(WaitUntilDone(*text));
    EXPECT_EQ(iPhoneWWWTests::gCreated, 0);
    EXPECT_EQ(text->GetAssetBundleLoader(), nullptr);
    text->Release();

    WWW* bundle = Get(server.Url("/archive"));
    bundle->SetThreadPriority(3);
    ASSERT_TRUE(WaitUntilDone(*bundle));
    EXPECT_EQ(iPhoneWWWTests::gCreated, 1);
    EXPECT_EQ(stream.fed, archive.body);
    EXPECT_GT(stream.feeds, 2);
    EXPECT_EQ(stream.finals, 1);
    EXPECT_TRUE(stream.closed);
    bundle->Release();
    EXPECT_EQ(stream.destroyed, 1);
}

TEST(PlatformWWWEstimate, ElapsedTimeIsAtLeastATenthOfASecond)
{
    SetStartupClock(&iPhoneWWWTests::ScriptedClock);
    iPhoneWWWTests::gNow = 10.05;
    EXPECT_DOUBLE_EQ(EstimateRemainingDownloadTime(100, 1000, 10.0), 0.9);
    iPhoneWWWTests::gNow = 12.0;
    EXPECT_DOUBLE_EQ(EstimateRemainingDownloadTime(100, 1000, 10.0), 18.0);
    EXPECT_DOUBLE_EQ(EstimateRemainingDownloadTime(2000, 1000, 10.0), 0.0);
    SetStartupClock(nullptr);
}

TEST_F(PlatformWWW, ReleasingARunningDownloadWaitsForItAndReturns)
{
    LoopbackHttpServer server;
    LoopbackHttpReply slow;
    slow.body = std::string(64, 'x');
    slow.pieceSize = 16;
    slow.pieceDelayMs = 20;
    server.Route("/slow", slow);
    // The last reference goes while the body still arrives: the destruction
    // waits for the transfer, whose completion must not take and drop a
    // reference of its own (that destroyed the request a second time, from
    // the transfer's thread, and hung).
    std::atomic<bool> returned{false};
    std::thread releaser(
        [&]
        {
            WWW* request = Get(server.Url("/slow"));
            request->Release();
            returned = true;
        });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!returned && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (!returned)
    {
        ADD_FAILURE() << "releasing a running download did not return";
        std::_Exit(1); // the releasing thread cannot be joined
    }
    releaser.join();
}

// While the partial data is locked the transfer cannot append (an append may
// move the bytes under the reader); it goes on once unlocked.
TEST_F(PlatformWWW, LockedPartialDataStaysPutWhileTheTransferRuns)
{
    LoopbackHttpServer server;
    LoopbackHttpReply slow;
    slow.body = std::string(4096, 'a');
    slow.pieceSize = 64;
    slow.pieceDelayMs = 2;
    server.Route("/slow", slow);
    WWW* request = Get(server.Url("/slow"));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (request->GetPartialSize() == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));

    request->LockPartialData();
    const UInt8* data = request->GetPartialData();
    const size_t size = request->GetPartialSize();
    ASSERT_GT(size, 0u);
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    EXPECT_EQ(size, request->GetPartialSize());
    EXPECT_EQ(data, request->GetPartialData());
    EXPECT_EQ(std::string(size, 'a'), std::string(reinterpret_cast<const char*>(data), size));
    request->UnlockPartialData();

    ASSERT_TRUE(WaitUntilDone(*request));
    EXPECT_EQ(4096u, request->GetSize());
    request->Release();
}
