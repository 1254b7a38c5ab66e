/*
 * Drives the platform download request against a loopback HTTP server and local files, and checks
 * what arrives, which error ends it and how it is torn down. The PlatformWWW fixture installs a
 * service whose factory hands out gStream, so a download recognised as an archive feeds a
 * recording stream that the test can inspect. Transfers run on a thread of their own while the
 * tests poll against a steady-clock deadline, which turns a hang into a failure. The clocks and
 * wait bounds that some tests replace are shared by the whole process, so they are put back at the
 * end of the test.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

#include "Runtime/Network/TransferStallWatch.h"
#include "Runtime/Input/StartupClock.h"
#include "Runtime/Network/WWWServices.h"
#include "Runtime/Network/iPhoneWWW.h"
#include "tests/support/LogCapture.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/TempFolder.h"

namespace iPhoneWWWTests
{
// Records what a download feeds to its stream record.
class RecordingStream : public WWWAssetBundleLoader
{
public:
    // Done means closed, not that a final piece was fed, so the tests check finals and closed
    // separately.
    bool IsDone() override { return closed; }
    core::string GetError() override { return core::string(); }
    bool IsStoredInCache() override { return false; }
    void SetThreadPriority(int priority) override { this->priority = priority; }
    // Only counts: the record is a fixture member or a local of a test, so it must not delete
    // itself. The count shows whether the request let go of it exactly once.
    void Destroy() override { ++destroyed; }
    void Feed(const void* bytes, size_t size, bool final) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        // With keep off the bytes are only counted, so that a test that streams up to the download
        // limit does not hold a second copy of them.
        if (keep)
            fed.append(static_cast<const char*>(bytes), size);
        fedBytes += size;
        ++feeds;
        finals += final ? 1 : 0;
    }
    void Close() override { closed = true; }

    std::mutex mutex;
    bool keep = true; // else only counted
    std::string fed;
    size_t fedBytes = 0;
    int feeds = 0;
    int finals = 0;
    int priority = -1;
    int destroyed = 0;
    bool closed = false;
};

// The factory gets no context argument, so the record reaches it through this global. The pointer
// owns nothing: whoever sets it keeps the object alive until the request is released.
RecordingStream* gStream = nullptr;
int gCreated = 0;

// Every call returns the same record, so a second one would add to the counts of the first.
// gCreated tells how often a download asked for a record.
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
        // The fixture object, and stream with it, is new for each test, but this global is not and
        // would carry its count over.
        gCreated = 0;
        iPhoneWWWTests::gStream = &stream;
        WWWServices services = {};
        services.createStreamRecord = &CreateRecordingStream;
        SetWWWServices(&services);
    }
    void TearDown() override { SetWWWServices(nullptr); }

    // An empty body is passed as a null pointer, whatever the length; a body with length 0 keeps
    // its pointer, which is a case of its own. The caller gives the returned request back with
    // Release.
    static WWW* Get(const std::string& url, const std::string& body = "", SInt64 length = -1)
    {
        return CreateWWW(url.c_str(), body.empty() ? nullptr : body.data(), length, WWWHeaderMap(), false, Hash128(),
                         0);
    }
    // Returns the state after the loop and not whether time ran out, so a request that finishes
    // right at the deadline still counts as done.
    static bool WaitUntilDone(WWW& request)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!request.IsDone() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return request.IsDone();
    }

    RecordingStream stream;
};

// Shared by both clocks below: one reads it, the other advances it. A test that uses either sets
// its own start value.
double gNow = 0.0;
double ScriptedClock()
{
    return gNow;
}
// A clock that moves a second at every look, so that a wait's bound comes
// after a few looks and not after real seconds.
double SteppingClock()
{
    // Returns the value after the step: from 0.0 the looks give 1.0, 2.0, 3.0.
    return gNow += 1.0;
}
} // namespace iPhoneWWWTests

using iPhoneWWWTests::PlatformWWW;

// The first three addresses are all bound to fail (a loopback port where nothing is expected to
// listen, a missing file), so the header can be checked without a server and each request still
// has to end with an error.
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
        {
            EXPECT_EQ(*version, "5.6.6f2");
        }
        EXPECT_TRUE(WaitUntilDone(*request)) << c.url;
        EXPECT_FALSE(request->GetError().empty()) << c.url;
        request->Release();
    }

    // The second half looks at the header as the server received it, not at the request's own map.
    LoopbackHttpServer server;
    server.EchoHeaders("/echo");
    // The caller's version in any spelling of the name is replaced.
    for (const char* name : {"X-Dazaz-Version", "x-dazaz-version", "X-DAZAZ-VERSION"})
    {
        WWWHeaderMap headers;
        headers[name] = "0.1";
        // The count before the request is the index of the new one: 0 for the first name, 1 for
        // the second. The ASSERT on the count must come before the indexing, which would otherwise
        // run past the end.
        const size_t sent = server.Requests().size();
        WWW* request = CreateWWW(server.Url("/echo").c_str(), nullptr, -1, headers, false, Hash128(), 0);
        ASSERT_TRUE(WaitUntilDone(*request)) << name;
        ASSERT_EQ(server.Requests().size(), sent + 1) << name;
        EXPECT_EQ(server.Requests()[sent].Header("X-Dazaz-Version"), "5.6.6f2") << name;
        EXPECT_EQ(server.Requests()[sent].method, "GET");
        EXPECT_NE(request->GetResponseHeaders().find("Content-Length: "), core::string::npos);
        EXPECT_EQ(request->GetProgress(), 1.0f);
        EXPECT_EQ(request->GetEstimatedSecondsLeft(), 0.0);
        request->Release();
    }
}

// A header whose value would end its line and start another is not sent: the
// download ends at once with the error as its text.
TEST_F(PlatformWWW, AHeaderThatWouldSplitTheRequestEndsItUnsent)
{
    LoopbackHttpServer server;
    server.EchoHeaders("/echo");
    WWWHeaderMap headers;
    headers["X-Note"] = "a\r\nX-Injected: yes";
    WWW* request = CreateWWW(server.Url("/echo").c_str(), nullptr, -1, headers, false, Hash128(), 0);
    ASSERT_TRUE(WaitUntilDone(*request));
    EXPECT_EQ(request->GetError(), "Header value contains invalid characters");
    EXPECT_EQ(request->GetSize(), 0u);
    request->Release();
    // Read after the request has ended and been released, so zero cannot just mean a request that
    // is still on its way.
    EXPECT_EQ(server.RequestCount(), 0);
}

TEST_F(PlatformWWW, BodyDecidesTheMethodAndUploadProgressIsFullAtTheFirstResponseByte)
{
    LoopbackHttpServer server;
    server.EchoHeaders("/echo");
    // Announces 100 bytes and stops after 20, which holds the download in the middle for as long
    // as the checks need.
    LoopbackHttpReply stalled;
    stalled.body = std::string(100, 'x');
    stalled.stall = true;
    stalled.stallAfter = 20;
    server.Route("/stall", stalled);

    // The pointer is set but the length is 0: the length decides, and the request goes out as a
    // GET.
    WWW* empty = Get(server.Url("/echo"), "ignored", 0);
    ASSERT_TRUE(WaitUntilDone(*empty));
    EXPECT_EQ(server.Requests()[0].method, "GET");
    empty->Release();

    WWW* posting = Get(server.Url("/stall"), "form=1", 6);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Waits for the first bytes and not for the end, which a stalled reply never reaches by
    // itself.
    while (posting->GetSize() == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(posting->GetSize(), 20u);
    EXPECT_EQ(posting->GetUploadProgress(), 1.0f);
    EXPECT_FALSE(posting->IsDone());
    // 20 of 100 bytes.
    EXPECT_FLOAT_EQ(posting->GetProgress(), 0.2f);
    posting->Cancel();
    EXPECT_TRUE(posting->IsDone());
    // A cancelled request is done but has no error, so callers cannot tell it from a success by
    // the error text alone.
    EXPECT_TRUE(posting->GetError().empty());
    posting->Release();
    // Index 1, because the GET above was this server's request 0.
    EXPECT_EQ(server.Requests()[1].method, "POST");
    EXPECT_EQ(server.Requests()[1].body, "form=1");
    server.Stop();
}

TEST_F(PlatformWWW, OnlyAnArchiveMakesAStreamRecordWhichGetsEveryByteOnce)
{
    LoopbackHttpServer server;
    LoopbackHttpReply plain;
    // Longer than the 8-byte archive signature, so the content is what rules it out and not a lack
    // of bytes.
    plain.body = "just some text that is long enough";
    plain.pieceSize = 5;
    plain.pieceDelayMs = 2;
    server.Route("/plain", plain);
    LoopbackHttpReply archive = plain;
    // The explicit count keeps the zero byte, where a plain C string would end. With pieces of 5
    // bytes the 8-byte signature spans two of them, so the first piece alone cannot settle what
    // the body is.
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
    // Equality with the whole body shows that the bytes that came before the archive was
    // recognised are fed too, and not twice.
    EXPECT_EQ(stream.fed, archive.body);
    // More than two feeds show that the record is fed while the body arrives, not in one go at the
    // end.
    EXPECT_GT(stream.feeds, 2);
    EXPECT_EQ(stream.finals, 1);
    EXPECT_TRUE(stream.closed);
    bundle->Release();
    EXPECT_EQ(stream.destroyed, 1);
}

TEST_F(PlatformWWW, AnArchiveStreamPastTheLimitEndsItsStreamRecord)
{
    // The record waited for a final piece that a refused body never brings:
    // the request was never done.
    LoopbackHttpServer server;
    LoopbackHttpReply endless;
    // One block is 65536 bytes with its signature, so the 268435456-byte limit is 4096 such blocks
    // away.
    endless.body = std::string("DazazFS\0", 8) + std::string((1 << 16) - 8, 'a');
    endless.endless = true;
    // A chunked reply announces no length, so the limit can only strike while bytes arrive, when
    // the record already exists.
    endless.chunked = true;
    server.Route("/archive", endless);
    stream.keep = false;
    WWW* bundle = Get(server.Url("/archive"));
    // Longer than the usual 10 seconds, because the whole limit has to pass through the loopback
    // first.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!bundle->IsDone() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_TRUE(bundle->IsDone());
    EXPECT_EQ(iPhoneWWWTests::gCreated, 1);
    EXPECT_EQ(stream.finals, 1);
    EXPECT_TRUE(stream.closed);
    EXPECT_LE(stream.fedBytes, DownloadHandlerBuffer::kDefaultMaxLength);
    EXPECT_NE(bundle->GetError().find("is longer than the limit"), core::string::npos);
    bundle->Release();
    server.Stop();
}

// The wait bound keeps its own clock: a startup clock that stands still (the
// player's virtual clock while a caller blocks inside a frame) does not hold
// it off.
TEST(TransferStallWatchClock, AStartupClockThatStandsStillDoesNotHoldTheBoundOff)
{
    SetStartupClock(&iPhoneWWWTests::ScriptedClock);
    iPhoneWWWTests::gNow = 0.0;
    // A lambda without captures can only use a variable with static storage. The initialiser runs
    // once per process, so the separate assignment resets the value when the test is repeated.
    static double watchNow = 0.0;
    watchNow = 0.0;
    TransferStallWatch::clockSeconds = [] { return watchNow += 1.0; };
    TransferStallWatch watch;
    std::string late;
    // The byte count stays at 0, so nothing ever moves, and an empty string means keep waiting. A
    // hundred looks are a hundred seconds on the watch's clock, far past the 15 second bound, so
    // the loop ends even if the bound never strikes.
    for (int look = 0; look < 100 && late.empty(); ++look)
        late = watch.CheckBytes(0);
    TransferStallWatch::clockSeconds = nullptr;
    SetStartupClock(nullptr);
    EXPECT_EQ("nothing moved for 15 s", late);
}

TEST(PlatformWWWEstimate, ElapsedTimeIsAtLeastATenthOfASecond)
{
    SetStartupClock(&iPhoneWWWTests::ScriptedClock);
    iPhoneWWWTests::gNow = 10.05;
    // 0.05 s have passed and count as 0.1 s: 100 bytes in 0.1 s are 1000 per second, so the 900
    // left take 0.9 s. Without the floor it would be 0.45 s.
    EXPECT_DOUBLE_EQ(EstimateRemainingDownloadTime(100, 1000, 10.0), 0.9);
    iPhoneWWWTests::gNow = 12.0;
    // 2 s for 100 bytes are 50 per second, so 900 bytes take 18 s.
    EXPECT_DOUBLE_EQ(EstimateRemainingDownloadTime(100, 1000, 10.0), 18.0);
    // More bytes than the expected total give zero, not a negative time.
    EXPECT_DOUBLE_EQ(EstimateRemainingDownloadTime(2000, 1000, 10.0), 0.0);
    SetStartupClock(nullptr);
}

TEST_F(PlatformWWW, ReleasingARunningDownloadWaitsForItAndReturns)
{
    LoopbackHttpServer server;
    LoopbackHttpReply slow;
    slow.body = std::string(64, 'x');
    // Four pieces with 20 ms delays keep the transfer running when Release is called straight
    // after the start.
    slow.pieceSize = 16;
    slow.pieceDelayMs = 20;
    server.Route("/slow", slow);
    // The last reference goes while the body still arrives: the destruction
    // waits for the transfer, whose completion must not take and drop a
    // reference of its own (that destroyed the request a second time, from
    // the transfer's thread, and hung).
    std::atomic<bool> returned{false};
    // Released on a second thread so that this one can notice a hang instead of sharing it.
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
        // Leaving the scope instead would destroy a joinable std::thread, which terminates the
        // program; _Exit ends it without running destructors.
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
    // 64 pieces at 2 ms each take well over 100 ms, so the 60 ms pause below falls while data is
    // still coming.
    slow.pieceSize = 64;
    slow.pieceDelayMs = 2;
    server.Route("/slow", slow);
    WWW* request = Get(server.Url("/slow"));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (request->GetPartialSize() == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));

    // Locked before the pointer and the size are read, so that both describe the same state of the
    // buffer.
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
    // The full size shows that the lock only delayed the bytes and lost none.
    EXPECT_EQ(4096u, request->GetSize());
    request->Release();
}

TEST_F(PlatformWWW, ASourceThatNeverEndsEndsInAClearError)
{
    TempFolder folder("www-sources");
    const std::string fifo = folder.path() + "/fifo";
    // Opening a FIFO for reading normally blocks until a writer appears, and none does here, so it
    // has to be refused by its type.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string sparse = folder.path() + "/sparse";
    {
        const int file = open(sparse.c_str(), O_CREAT | O_WRONLY, 0600);
        ASSERT_GE(file, 0);
        // The cast comes before the shift because 4 << 30 does not fit in an int. The result,
        // 4294967296, is the size that the expected error names.
        ASSERT_EQ(ftruncate(file, off_t(4) << 30), 0); // 4 GiB of nothing on disk
        close(file);
    }
    LoopbackHttpServer server;
    LoopbackHttpReply endless;
    endless.body = std::string(1 << 16, 'z');
    endless.endless = true;
    endless.chunked = true;
    server.Route("/chunked", endless);
    LoopbackHttpReply announced;
    // The server's own length is turned off so that the header below can announce 1 TiB with no
    // such body behind it.
    announced.contentLength = false;
    announced.headers.push_back({"Content-Length", "1099511627776"});
    announced.stall = true;
    server.Route("/announced", announced);

    // A file's size is judged before its body is read, as an announced
    // length is.
    struct Case
    {
        std::string url;
        const char* error;
        bool nothingRead;
    } cases[] = {
        {"file://" + fifo, "Not a regular file", true},
        {"file:///dev/zero", "Not a regular file", true},
        {"file://" + sparse, "(4294967296 bytes) is longer than the limit of 268435456 bytes", true},
        {server.Url("/announced"), "(1099511627776 bytes) is longer than the limit of 268435456 bytes", true},
        {server.Url("/chunked"), "is longer than the limit of 268435456 bytes", false},
    };
    for (const Case& c : cases)
    {
        WWW* request = Get(c.url);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!request->IsDone() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        EXPECT_TRUE(request->IsDone()) << c.url;
        EXPECT_NE(request->GetError().find(c.error), core::string::npos)
            << c.url << ": " << request->GetError().c_str();
        // The chunked case does read data before it fails, so only the upper bound holds for all
        // cases.
        EXPECT_LE(request->GetSize(), DownloadHandlerBuffer::kDefaultMaxLength) << c.url;
        if (c.nothingRead)
        {
            EXPECT_EQ(0u, request->GetSize()) << c.url;
        }
        request->Release();
    }
    server.Stop();
}

// Blocking on a transfer that stops moving (no answer at all, headers and
// nothing more, the first bytes of a bundle and nothing more) gives it up
// after the loader's stall bound, with a line and the request's error; a
// bundle's stream record gets its last piece, so that it ends too.
TEST_F(PlatformWWW, BlockingOnAStalledServerGivesUpWithALine)
{
    struct Case
    {
        const char* name;
        LoopbackHttpReply reply;
        bool bundle;
    };
    LoopbackHttpReply silent;
    silent.silent = true;
    LoopbackHttpReply headersOnly;
    headersOnly.body = std::string(100, 'h');
    headersOnly.stall = true;
    LoopbackHttpReply bundleHead;
    // 208 bytes that stop after 64: the signature is in, so a record exists, but its end never
    // comes.
    bundleHead.body = std::string("DazazFS\0", 8) + std::string(200, 'a');
    bundleHead.stall = true;
    bundleHead.stallAfter = 64;
    const Case cases[] = {{"silent", silent, false}, {"headers", headersOnly, false}, {"bundle", bundleHead, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        LoopbackHttpServer server;
        server.Route("/stalled", c.reply);
        // A new record for each case keeps the counts apart. It dies with the iteration, so
        // gStream goes back to the fixture's stream at the end.
        iPhoneWWWTests::RecordingStream record;
        iPhoneWWWTests::gStream = &record;
        iPhoneWWWTests::gNow = 0.0;
        // Each look at the clock costs a second, so the 15 second bound comes after a handful of
        // looks instead of in real time.
        TransferStallWatch::clockSeconds = &iPhoneWWWTests::SteppingClock;
        LogCapture log;
        WWW* request = Get(server.Url("/stalled"));
        if (c.bundle)
        {
            // The record exists once the signature has arrived.
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            // Without this wait the fast clock could run out before the signature is in, and there
            // would be no record to finish.
            while (request->GetAssetBundleLoader() == nullptr && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            ASSERT_NE(nullptr, request->GetAssetBundleLoader());
        }
        request->BlockUntilDone();
        TransferStallWatch::clockSeconds = nullptr;
        EXPECT_TRUE(request->IsDownloadDone());
        EXPECT_EQ(1, log.CountMessages("is given up: nothing moved for 15 s", kLogTypeError));
        EXPECT_NE(request->GetError().find("is given up"), core::string::npos) << request->GetError().c_str();
        if (c.bundle)
        {
            EXPECT_EQ(1, record.finals);
            EXPECT_TRUE(record.closed);
        }
        request->Release();
        server.Stop();
        iPhoneWWWTests::gStream = &stream;
    }
}

TEST_F(PlatformWWW, ReleasingATransferNobodyAnswersReturnsAfterTheCloseBound)
{
    LoopbackHttpServer server;
    LoopbackHttpReply silent;
    silent.silent = true;
    server.Route("/silent", silent);
    LoopbackHttpReply headersOnly;
    headersOnly.body = std::string(100, 'h');
    headersOnly.stall = true;
    server.Route("/headers", headersOnly);
    const double saved = TransportiPhone::closeWaitSeconds;
    // A short bound keeps the test quick; the old value is restored after the loop because the
    // setting is shared.
    TransportiPhone::closeWaitSeconds = 0.2;
    for (const char* path : {"/silent", "/headers"})
    {
        LogCapture log;
        WWW* request = Get(server.Url(path));
        // The last reference goes while the transfer waits: the destruction
        // used to wait for an end that never comes.
        auto released = std::make_shared<std::atomic<bool>>(false);
        std::thread releaser(
            [request, released]
            {
                request->Release();
                released->store(true);
            });
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!released->load() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        EXPECT_TRUE(released->load()) << path;
        if (!released->load())
        {
            releaser.detach();
            continue;
        }
        releaser.join();
        // The warning shows that the release returned because the bound ran out and not because
        // the transfer ended.
        EXPECT_EQ(log.CountMessages("did not end within", kLogTypeWarning), 1) << path;
    }
    TransportiPhone::closeWaitSeconds = saved;
    server.Stop();
}
