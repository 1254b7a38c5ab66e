/*
 * Drives WWWCached from the cache lookup through a download to a bundle or an error, against a
 * fake cache and a local HTTP server. The fixture installs its callbacks with SetWWWServices, and
 * they reach the running test through gTest, read its switches and record the loads, requests,
 * bundles and unloads they see. A test sets the switches before it makes the request. The request
 * moves on as it is polled, so several tests count IsDone calls, and an extra poll would change
 * what they check.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/Network/TransferStallWatch.h"
#include "Runtime/Network/WWWCached.h"
#include "Runtime/Network/WWWServices.h"
#include "Runtime/Network/tests/WWWTestSupport.h"
#include "Runtime/core/memory/tests/MemorySystemTestSupport.h"
#include "Runtime/core/object/tests/ObjectTestSupport.h"
#include "Runtime/core/strings/FormatString.h"
#include "tests/support/FailingLabel.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScriptedClock.h"

// A loaded asset bundle, as far as the requests are concerned: an object
// whose name is the bundle's bytes.
class TestBundle : public Object
{
    REGISTER_CLASS(TestBundle, Object);

public:
    TestBundle(MemoryLabel label, ObjectCreationMode mode) : Object(label, mode) {}
    const char* GetName() const override { return name.c_str(); }
    std::string name;
};

namespace
{
class WWWCachedTest;
// The service callbacks capture nothing, so they find the running fixture here. SetUp sets it
// before the callbacks are installed, and TearDown clears it last.
WWWCachedTest* gTest = nullptr;

// StartCacheLoad checks that this hash and the checksum below arrive unchanged from the request's
// constructor.
const Hash128 kHash(0x1122334455667788ull, 0x99aabbccddeeff00ull);
const UInt32 kCrc = 0xCAFEu;

// The test's load-from-cache operation: it looks the URL up in the fake cache
// when made, and reports done after a set number of polls.
class FakeCacheLoad : public AssetBundleCacheLoadOperation
{
public:
    ~FakeCacheLoad() override { ++destroyed; }
    // The count is tested before it drops: 0 is done at the first poll, while 1 answers false once
    // and then true. INT_MAX serves as a load that does not end.
    bool IsDone() override { return pollsUntilDone-- <= 0; }
    float GetProgress() override { return 0.0f; }
    void SetPriority(int value) override { priority = value; }
    int GetPriority() override { return priority; }
    int GetResult() override { return result; }
    core::string GetErrorText() override { return core::string(error.c_str()); }
    InstanceID GetAssetBundleInstanceID() override { return bundleID; }
    size_t GetSize() override { return size; }

    int pollsUntilDone = 0;
    // StartCacheLoad leaves this 1 when the cache has no entry, and the request is then expected
    // to download.
    int result = 1;
    std::string error;
    InstanceID bundleID = kInstanceIDNone;
    size_t size = 0;
    // Starts at -1 so that a test can tell a priority of 0 that was passed on from one that was
    // not set.
    int priority = -1;
    // Static because the count is read after the operations are gone; SetUp puts it back to 0 for
    // each test.
    static inline int destroyed = 0;
};

class WWWCachedTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // MakeBundle creates bundles through their type, so TestBundle has to be registered before
        // a test makes one.
        RebuildGlobalTypeRegistry(false, [](TypeRegistry& registry)
                                  { registry.RegisterClass(MakeClassDescriptor<TestBundle>(9301, kClassFlagNone)); });
        gTest = this;
        FakeCacheLoad::destroyed = 0;
        WWWServices services = {};
        services.isCacheReady = [] { return gTest->cacheReady; };
        services.cacheStoresDownloads = [] { return gTest->storeDownloads; };
        services.startCacheLoad = &StartCacheLoad;
        services.createPlatformRequest = &CreatePlatformRequest;
        services.getRequestAssetBundle = &GetRequestAssetBundle;
        services.checkAssetBundleCompatible = &CheckCompatible;
        // Counts the updates a waiting request makes and moves the scripted clock. With
        // stepSeconds at 0 the clock stands still.
        services.updatePreloadManager = []
        {
            ++gTest->preloadUpdates;
            ScriptedClock::Advance(gTest->stepSeconds);
        };
        services.unloadAssetBundle = [](Object* bundle)
        {
            // The name is copied first, because the string belongs to the bundle deleted on the
            // next line.
            gTest->unloaded.push_back(bundle->GetName());
            Object::Delete(bundle);
        };
        SetWWWServices(&services);
    }
    void TearDown() override
    {
        // Gives back the reference CreatePlatformRequest took for the test. A test that releases a
        // recorded request itself must also take it out of the list, or it is released twice.
        for (SocketWWW* request : requests)
            request->Release();
        SetWWWServices(nullptr);
        server.Stop();
        for (InstanceID id : bundles)
            DestroyObjectByInstanceID(id);
        gTest = nullptr;
    }

    TestBundle* MakeBundle(const std::string& bytes)
    {
        TestBundle* bundle =
            static_cast<TestBundle*>(Object::CreateByType(TypeOf<TestBundle>(), kInstanceIDNone, kMemBaseObject));
        bundle->name = bytes;
        // Ids are kept instead of pointers because a bundle can be gone before TearDown: the
        // unload callback deletes some, and one test destroys its bundle midway.
        bundles.push_back(bundle->GetInstanceID());
        return bundle;
    }

    static AssetBundleCacheLoadOperation* StartCacheLoad(const char* url, const Hash128& hash, UInt32 crc)
    {
        EXPECT_EQ(kHash, hash);
        EXPECT_EQ(kCrc, crc);
        FakeCacheLoad* operation = new FakeCacheLoad();
        operation->pollsUntilDone = gTest->cachePolls;
        std::string bytes;
        // A forced result skips the lookup, so the operation carries an error text and no bundle
        // even when the URL is cached.
        if (gTest->forcedCacheResult != 0)
        {
            operation->result = gTest->forcedCacheResult;
            operation->error = "Cache entry is damaged";
        }
        else if (gTest->cache.Find(url, bytes))
        {
            // The bundle is made at the start, not when the polls run out. A load still pending
            // therefore already has a bundle that someone must take or unload.
            operation->result = kAssetBundleCacheLoadSucceeded;
            operation->bundleID = gTest->MakeBundle(bytes)->GetInstanceID();
            operation->size = bytes.size();
        }
        gTest->cacheLoads.push_back(operation);
        return operation;
    }

    static WWW* CreatePlatformRequest(const char* url, const void* postData, int postLength,
                                      const WWWHeaderMap& headers, bool writeToCache, const Hash128& hash, UInt32 crc)
    {
        // A cached request is expected to download with a plain GET: no body and no headers of its
        // own.
        EXPECT_EQ(nullptr, postData);
        EXPECT_EQ(0, postLength);
        EXPECT_TRUE(headers.empty());
        // The write failure applies just to requests that write to the cache, so a second attempt
        // without the cache can succeed.
        SocketWWW* request =
            new SocketWWW(url, writeToCache, hash, crc, gTest->cache, gTest->failCacheWrite && writeToCache);
        request->Retain(); // the test looks at it after the cached request let go
        gTest->requests.push_back(request);
        return request;
    }

    static Object* GetRequestAssetBundle(WWW* request)
    {
        // The cast holds because the platform requests in these tests come from
        // CreatePlatformRequest, which makes a SocketWWW.
        SocketWWW* socketRequest = static_cast<SocketWWW*>(request);
        if (!socketRequest->CheckDataAvailable())
            return nullptr;
        return gTest->MakeBundle(socketRequest->Body());
    }

    static bool CheckCompatible(Object* bundle, const char* url, core::string& error)
    {
        error.clear();
        // A bundle whose bytes are exactly "old" counts as incompatible; other contents pass with
        // an empty error.
        if (std::string(bundle->GetName()) != "old")
            return true;
        error = FormatString("The AssetBundle '%s' could not be loaded because it is not compatible with this newer "
                             "version of the Dazaz runtime. Rebuild the AssetBundle to fix this error.",
                             url);
        return false;
    }

    // Polls the request until it reports done, for at most a few seconds.
    static bool WaitUntilDone(WWW& request)
    {
        // 500 polls with 10 ms between them give up after about 5 s. The polling also moves the
        // request from the lookup to the download and on to the second load.
        for (int i = 0; i < 500; ++i)
        {
            if (request.IsDone())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    TinyHttpServer server;
    FakeBundleCache cache;
    // The defaults describe the ordinary path: the cache is ready, downloads are stored in it, and
    // a load is done at its first poll.
    bool cacheReady = true;
    bool storeDownloads = true;
    bool failCacheWrite = false;
    int cachePolls = 0;
    // 0 means no forced result, so the lookup decides.
    int forcedCacheResult = 0;
    int preloadUpdates = 0;
    // Scripted seconds each preload update moves the clock on.
    double stepSeconds = 0.0;
    // The fixture does not delete these operations. Follow a pointer only while the request still
    // holds its operation.
    std::vector<FakeCacheLoad*> cacheLoads;
    std::vector<SocketWWW*> requests;
    std::vector<InstanceID> bundles;
    std::vector<std::string> unloaded;
};

TEST_F(WWWCachedTest, ACacheHitNeverDownloads)
{
    const std::string url = server.Url("/hit");
    cache.Store(url, "cached bytes");
    LogCapture capture;
    WWWCached* request = new WWWCached(url.c_str(), kHash, kCrc);

    // With cachePolls at 0 the load is done at its first poll, so a single IsDone call is enough
    // for a hit.
    EXPECT_TRUE(request->IsDone());
    EXPECT_EQ(2, request->GetKind());
    EXPECT_STREQ(url.c_str(), request->GetUrl());
    EXPECT_FLOAT_EQ(1.0f, request->GetProgress());
    EXPECT_EQ(0.0, request->GetEstimatedSecondsLeft());
    // The length of "cached bytes", 6 + 1 + 5, as reported by the load operation.
    EXPECT_EQ(12u, request->GetSize());
    EXPECT_TRUE(request->GetError().empty());
    EXPECT_TRUE(request->CheckDataAvailable());
    Object* bundle = request->GetAssetBundle();
    ASSERT_NE(nullptr, bundle);
    EXPECT_STREQ("cached bytes", bundle->GetName());

    EXPECT_EQ(std::string::npos, capture.ConsoleText().find("starting www download"));
    EXPECT_EQ(0, server.RequestCount());
    EXPECT_TRUE(requests.empty());
    request->Release();
    // The request has let go of its load operation by the time it is released.
    EXPECT_EQ(1, FakeCacheLoad::destroyed);
}

TEST_F(WWWCachedTest, TheBytesAreOnlyHandedOutAsABundle)
{
    cache.Store(server.Url("/hit"), "x");
    LogCapture capture;
    WWWCached* request = new WWWCached(server.Url("/hit").c_str(), kHash, kCrc);
    EXPECT_EQ(nullptr, request->GetData());
    EXPECT_EQ(nullptr, request->GetPartialData());
    // One message for each of the two getters called above.
    EXPECT_EQ(
        2, capture.CountMessages("WWWCached data can only be accessed using the assetBundle property!", kLogTypeError));
    request->Release();
}

TEST_F(WWWCachedTest, AMissDownloadsIntoTheCacheAndLoadsFromThere)
{
    const std::string url = server.Url("/bundle");
    server.Route("/bundle", "downloaded bytes");
    LogCapture capture;
    WWWCached* request = new WWWCached(url.c_str(), kHash, kCrc);
    // Differs from the fake's initial -1, so finding 0 later proves that the priority reached both
    // the download and the second load.
    request->SetThreadPriority(0);

    ASSERT_TRUE(WaitUntilDone(*request));
    const std::string console = capture.ConsoleText();
    EXPECT_NE(std::string::npos, console.find("starting www download: " + url + "\n"));
    EXPECT_NE(std::string::npos, console.find("loading from cache: " + url + "\n"));
    EXPECT_LT(console.find("starting www download"), console.find("loading from cache"));
    ASSERT_EQ(1u, requests.size());
    EXPECT_TRUE(requests[0]->WritesToCache());
    EXPECT_EQ(0, requests[0]->GetThreadPriority());
    // The first load is the lookup that missed, the second reads what the download stored.
    ASSERT_EQ(2u, cacheLoads.size());
    EXPECT_EQ(0, cacheLoads[1]->priority);
    EXPECT_FLOAT_EQ(1.0f, request->GetProgress());

    Object* bundle = request->GetAssetBundle();
    ASSERT_NE(nullptr, bundle);
    EXPECT_STREQ("downloaded bytes", bundle->GetName());
    // A single server request shows that the bundle came from the stored copy and not from a
    // second download.
    EXPECT_EQ(1, server.RequestCount());
    request->Release();
}

TEST_F(WWWCachedTest, ADownloadThatIsNotStoredServesItsOwnBundle)
{
    // The cache is still asked first, but the download is not written to it, so the bundle has to
    // come from the platform request through GetRequestAssetBundle.
    storeDownloads = false;
    server.Route("/bundle", "plain bytes");
    LogCapture capture;
    WWWCached* request = new WWWCached(server.Url("/bundle").c_str(), kHash, kCrc);

    Object* bundle = request->GetAssetBundle(); // blocks until done
    ASSERT_NE(nullptr, bundle);
    EXPECT_STREQ("plain bytes", bundle->GetName());
    ASSERT_EQ(1u, requests.size());
    EXPECT_FALSE(requests[0]->WritesToCache());
    EXPECT_EQ(std::string::npos, capture.ConsoleText().find("loading from cache"));
    EXPECT_TRUE(request->GetError().empty());
    request->Release();
}

TEST_F(WWWCachedTest, WithoutACacheTheDownloadStartsAtOnce)
{
    cacheReady = false;
    server.Route("/bundle", "bytes");
    LogCapture capture;
    WWWCached* request = new WWWCached(server.Url("/bundle").c_str(), kHash, kCrc);
    EXPECT_TRUE(cacheLoads.empty());
    // Checked before any poll, so the download must have been started by the constructor.
    ASSERT_EQ(1u, requests.size());
    EXPECT_FALSE(requests[0]->WritesToCache());
    EXPECT_NE(std::string::npos, capture.ConsoleText().find("starting www download: "));
    request->BlockUntilDone();
    EXPECT_TRUE(request->IsDone());
    request->Release();
}

// A request whose URL copy cannot be had ends at once with the error of a
// download that cannot start, and starts nothing. (Made in place: the record
// itself comes from the label that fails.)
TEST_F(WWWCachedTest, ARequestWhoseUrlCannotBeHadEndsAtOnce)
{
    EnsureMemorySystemStarted();
    const std::string url = server.Url("/bundle");
    alignas(WWWCached) unsigned char storage[sizeof(WWWCached)];
    WWWCached* request = nullptr;
    {
        LogCapture log;
        // Allocations under this label fail just for this block, which covers the constructor; the
        // checks below run with the label working again.
        ScopedFailingLabel failing(kMemNetwork);
        request = ::new (storage) WWWCached(url.c_str(), kHash, kCrc);
    }
    EXPECT_TRUE(cacheLoads.empty());
    EXPECT_TRUE(requests.empty());
    EXPECT_TRUE(request->IsDone());
    ASSERT_FALSE(request->GetError().empty());
    EXPECT_EQ("The download of '" + url + "' could not be started.", std::string(request->GetError().c_str()));
    // The URL getter answers an empty string, not null, although the error text could still name
    // the URL.
    EXPECT_STREQ("", request->GetUrl());
    // The record lives in the local buffer, so its destructor is called directly instead of giving
    // up a reference.
    request->~WWWCached();
}

TEST_F(WWWCachedTest, ADownloadErrorEndsTheRequestWithItsText)
{
    int closedPort;
    {
        // The server ends with this block, so its port should have no listener when the third case
        // connects to it.
        TinyHttpServer gone;
        closedPort = gone.Port();
    }
    const struct
    {
        std::string url;
        bool stored;
        const char* error;
    } cases[] = {
        {server.Url("/missing"), true, "404 Not Found"},
        {server.Url("/missing"), false, "404 Not Found"},
        {"http://127.0.0.1:" + std::to_string(closedPort) + "/bundle", false, "Cannot connect to destination host"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.url);
        storeDownloads = c.stored;
        requests.clear();
        LogCapture capture;
        WWWCached* request = new WWWCached(c.url.c_str(), kHash, kCrc);
        EXPECT_FALSE(request->IsDone()); // the cache miss starts the download
        ASSERT_EQ(1u, requests.size());
        // Waits on the platform request itself, so that the cached request is not polled and the
        // count of IsDone calls below stays exact.
        requests[0]->BlockUntilDone();

        // The first poll after the failed download still answers false, the next one reports the
        // end, and the third shows that the answer stays.
        EXPECT_FALSE(request->IsDone());
        EXPECT_TRUE(request->IsDone());
        EXPECT_TRUE(request->IsDone());
        ASSERT_FALSE(request->GetError().empty());
        EXPECT_STREQ(c.error, request->GetError().c_str());
        EXPECT_FALSE(request->CheckDataAvailable());
        EXPECT_EQ(1, capture.CountMessages(std::string("You are trying to load data from a www stream which had the "
                                                       "following error when downloading.\n") +
                                               c.error,
                                           kLogTypeError));
        EXPECT_EQ(nullptr, request->GetAssetBundle());
        request->Release();
        // Gives back the test's own reference here, since clearing the list at the top of the next
        // round drops the pointer without releasing it.
        requests[0]->Release();
    }
    // Leaves TearDown nothing to release: the last request was already given back in the loop.
    requests.clear();
}

TEST_F(WWWCachedTest, AFailedCacheWriteDownloadsAgainWithoutTheCache)
{
    failCacheWrite = true;
    server.Route("/bundle", "second try");
    LogCapture capture;
    WWWCached* request = new WWWCached(server.Url("/bundle").c_str(), kHash, kCrc);
    Object* bundle = request->GetAssetBundle();
    // The first request fails to write to the cache, and the second repeats the download without
    // it, which is why the server also counts two.
    ASSERT_EQ(2u, requests.size());
    EXPECT_TRUE(requests[0]->WritesToCache());
    EXPECT_FALSE(requests[1]->WritesToCache());
    ASSERT_NE(nullptr, bundle);
    EXPECT_STREQ("second try", bundle->GetName());
    EXPECT_TRUE(request->GetError().empty());
    EXPECT_EQ(2, server.RequestCount());
    request->Release();
}

TEST_F(WWWCachedTest, FinalCacheFailuresBecomeTheError)
{
    // Both results end the request without a download, unlike the 1 of an ordinary miss, which
    // starts one.
    for (int result : {6, 7})
    {
        SCOPED_TRACE(result);
        forcedCacheResult = result;
        LogCapture capture;
        WWWCached* request = new WWWCached(server.Url("/hit").c_str(), kHash, kCrc);
        // The load is done at its first poll, but a failure takes one more IsDone call than a hit
        // before the request reports its end.
        EXPECT_FALSE(request->IsDone());
        EXPECT_TRUE(request->IsDone());
        EXPECT_STREQ("Cache entry is damaged", request->GetError().c_str());
        EXPECT_TRUE(requests.empty());
        EXPECT_EQ(nullptr, request->GetAssetBundle());
        request->Release();
    }
    // One operation for each of the two rounds, so neither failure leaves its load behind.
    EXPECT_EQ(2, FakeCacheLoad::destroyed);
}

TEST_F(WWWCachedTest, ABundleThatNoLongerExistsIsAnError)
{
    const std::string url = server.Url("/hit");
    cache.Store(url, "bytes");
    // Keeps the load pending over the first IsDone call, which leaves a moment to destroy the
    // bundle before the request picks it up.
    cachePolls = 1;
    WWWCached* request = new WWWCached(url.c_str(), kHash, kCrc);
    EXPECT_FALSE(request->IsDone());
    ASSERT_EQ(1u, cacheLoads.size());
    DestroyObjectByInstanceID(cacheLoads[0]->bundleID);

    EXPECT_TRUE(request->IsDone());
    ASSERT_FALSE(request->GetError().empty());
    EXPECT_EQ("The AssetBundle '" + url + "' could not be loaded because it no longer exists.",
              std::string(request->GetError().c_str()));
    EXPECT_EQ(nullptr, request->GetAssetBundle());
    LogCapture capture;
    EXPECT_FALSE(request->CheckDataAvailable());
    request->Release();
}

TEST_F(WWWCachedTest, AnIncompatibleBundleEndsWithItsMessage)
{
    const std::string url = server.Url("/old");
    cache.Store(url, "old");
    WWWCached* request = new WWWCached(url.c_str(), kHash, kCrc);
    // The first poll finds the bundle incompatible and the second reports the end, as with the
    // other failures.
    EXPECT_FALSE(request->IsDone());
    EXPECT_TRUE(request->IsDone());
    ASSERT_FALSE(request->GetError().empty());
    EXPECT_EQ("The AssetBundle '" + url +
                  "' could not be loaded because it is not compatible with this newer version of the Dazaz runtime. "
                  "Rebuild the AssetBundle to fix this error.",
              std::string(request->GetError().c_str()));
    request->Release();
}

TEST_F(WWWCachedTest, CancellingAPendingCacheLoadUnloadsItsBundle)
{
    cache.Store(server.Url("/hit"), "unwanted");
    // The load answers false three times, so Cancel meets it while it is still running.
    cachePolls = 3;
    WWWCached* request = new WWWCached(server.Url("/hit").c_str(), kHash, kCrc);
    request->Cancel();
    // Nobody took the bundle, so Cancel must see the load through and unload the result. The
    // preload updates counted below show that it kept the loading going while it waited.
    EXPECT_EQ((std::vector<std::string>{"unwanted"}), unloaded);
    EXPECT_GE(preloadUpdates, 1);
    EXPECT_TRUE(request->IsDone());
    request->Release();
}

// A load from the cache that never ends (no background queue, a stuck read)
// holds neither the bundle getter nor a cancel for ever: after the stall
// bound the request ends with a line and the reason as its error.
TEST_F(WWWCachedTest, ALoadThatNeverEndsIsGivenUpWithALine)
{
    for (bool cancel : {false, true})
    {
        SCOPED_TRACE(cancel ? "cancel" : "bundle");
        cachePolls = INT_MAX;
        WWWCached* request = new WWWCached(server.Url("/stuck").c_str(), kHash, kCrc);
        ASSERT_FALSE(request->IsDone());
        {
            ScriptedClock clock;
            // The stall watch reads the scripted clock, so at one second per update the 15 s bound
            // passes without real waiting.
            TransferStallWatch::clockSeconds = &ScriptedClock::Read;
            // Each preload update moves the clock, as the frames would.
            stepSeconds = 1.0;
            LogCapture log;
            if (cancel)
                request->Cancel();
            else
                EXPECT_EQ(nullptr, request->GetAssetBundle());
            stepSeconds = 0.0;
            // The clock pointer is static and outlives the fixture. An ASSERT that failed inside
            // this block would return early and leave it set for later tests.
            TransferStallWatch::clockSeconds = nullptr;
            EXPECT_EQ(1, log.CountMessages("is given up: nothing moved for 15 s", kLogTypeError));
        }
        EXPECT_TRUE(request->IsDone());
        EXPECT_NE(std::string::npos, std::string(request->GetError().c_str()).find("is given up"));
        request->Release();
    }
}

TEST_F(WWWCachedTest, CancellingAfterTheBundleWasTakenKeepsIt)
{
    cache.Store(server.Url("/hit"), "kept");
    WWWCached* request = new WWWCached(server.Url("/hit").c_str(), kHash, kCrc);
    ASSERT_NE(nullptr, request->GetAssetBundle());
    request->Cancel();
    // Once GetAssetBundle has handed the bundle out it is the caller's, so Cancel must not unload
    // it.
    EXPECT_TRUE(unloaded.empty());
    request->Release();
}

TEST_F(WWWCachedTest, CancellingADownloadCancelsThePlatformRequest)
{
    cacheReady = false;
    server.Route("/bundle", "bytes");
    WWWCached* request = new WWWCached(server.Url("/bundle").c_str(), kHash, kCrc);
    ASSERT_EQ(1u, requests.size());
    request->Cancel();
    // The request can still be read here because the test holds a reference of its own. Exactly
    // one cancel must have been passed on.
    EXPECT_EQ(1, requests[0]->cancels.load());
    EXPECT_TRUE(request->IsDone());
    request->Release();
}

TEST_F(WWWCachedTest, WithoutAnyDownloadTheRequestEndsWithAnError)
{
    // Takes away the table SetUp installed, so there is neither a cache to ask nor a callback to
    // create a download, and the request must end by itself.
    SetWWWServices(nullptr);
    LogCapture capture;
    WWWCached* request = new WWWCached("http://127.0.0.1:1/none", kHash, kCrc);
    EXPECT_TRUE(request->IsDone());
    EXPECT_FALSE(request->GetError().empty());
    request->Release();
}
} // namespace
