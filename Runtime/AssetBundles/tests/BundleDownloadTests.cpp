#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "Runtime/AssetBundles/CachedBundleStream.h"
#include "Runtime/AssetBundles/tests/BundleTestSupport.h"
#include "Runtime/Network/WWWCached.h"
#include "Runtime/Network/WWWServices.h"
#include "Runtime/Network/iPhoneWWW.h"
#include "Runtime/core/files/PathNameUtility.h"
#include "Runtime/core/memory/tests/MemorySystemTestSupport.h"
#include "tests/support/FailingLabel.h"
#include "tests/support/LogCapture.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/SynchronousJobs.h"

namespace bundle_download_tests
{
using namespace bundle_test;

class BundleDownload : public BundleWorld
{
protected:
    // An LZMA bundle served in slow pieces.
    std::string ServeBundle(LoopbackHttpServer& server, const std::string& path, const char* node)
    {
        LoopbackHttpReply reply;
        const std::vector<uint8_t> archive =
            MakeBundleArchive(MakeBundleFile(folder.path(), BundleSpec()), node, archive_test::kLzmaStreamed);
        reply.body.assign(archive.begin(), archive.end());
        reply.pieceSize = 64;
        reply.pieceDelayMs = 3;
        server.Route(path, reply);
        return reply.body;
    }

    static AssetBundle* AsBundle(Object* object)
    {
        return object != nullptr && object->Is<AssetBundle>() ? static_cast<AssetBundle*>(object) : nullptr;
    }
};
} // namespace bundle_download_tests

using bundle_download_tests::BundleDownload;
using namespace bundle_test;

TEST_F(BundleDownload, BundleIsDecodedWhileItDownloadsAndItsAssetLoads)
{
    LoopbackHttpServer server;
    const std::string body = ServeBundle(server, "/heroes.bundle", "CAB-download");
    ASSERT_GT(body.size(), 512u);

    WWW* request = CreateWWW(server.Url("/heroes.bundle").c_str(), nullptr, -1, WWWHeaderMap(), false, Hash128(), 0);
    bool fedBeforeTheEnd = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!request->IsDone() && std::chrono::steady_clock::now() < deadline)
    {
        if (request->GetAssetBundleLoader() != nullptr && !request->IsDownloadDone())
            fedBeforeTheEnd = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(request->IsDone());
    EXPECT_TRUE(fedBeforeTheEnd);
    EXPECT_EQ(request->GetError(), "");
    EXPECT_EQ(request->GetSize(), body.size());
    auto* stream = static_cast<CachedBundleStream*>(request->GetAssetBundleLoader());
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(stream->GetBytesFed(), body.size());
    EXPECT_FALSE(stream->IsStoredInCache());

    AssetBundle* bundle = AsBundle(GetWWWServices().getRequestAssetBundle(request));
    ASSERT_NE(bundle, nullptr);
    EXPECT_NE(AssetBundleLoadAsset(*bundle, core::string("hero"), GameObject::GetClassTypeRecord()), nullptr);
    EXPECT_EQ(AsBundle(GetWWWServices().getRequestAssetBundle(request)), bundle) << "the same bundle again";
    request->Release();
}

TEST_F(BundleDownload, CachedDownloadWritesTheCacheAndTheSecondRequestNeverReachesTheServer)
{
    GetCachingManager().GetCurrentCache()->WaitUntilReady();
    LoopbackHttpServer server;
    ServeBundle(server, "/cached.bundle", "CAB-cached-download");
    const std::string url = server.Url("/cached.bundle");
    Hash128 version;
    version.u64[0] = 9;

    WWWCached* first = new WWWCached(url.c_str(), version, 0);
    AssetBundle* downloaded = AsBundle(first->GetAssetBundle());
    ASSERT_NE(downloaded, nullptr) << first->GetError().c_str();
    EXPECT_TRUE(downloaded->m_BundlePathIsCacheFolder);
    EXPECT_TRUE(IsVersionCached(core::string(url.c_str()), version));
    EXPECT_EQ(server.RequestCount(), 1);
    first->Release();
    UnloadAssetBundle(*downloaded, true);

    WWWCached* second = new WWWCached(url.c_str(), version, 0);
    AssetBundle* cached = AsBundle(second->GetAssetBundle());
    ASSERT_NE(cached, nullptr);
    EXPECT_NE(AssetBundleLoadAsset(*cached, core::string("hero"), GameObject::GetClassTypeRecord()), nullptr);
    EXPECT_EQ(server.RequestCount(), 1);
    second->Release();
}

// A second cached request for a version whose bundle is still loaded gets no
// bundle and says why; with the first unloaded the cache serves it.
TEST_F(BundleDownload, ACachedVersionStillLoadedIsRefusedWithTheCacheLoadsReason)
{
    GetCachingManager().GetCurrentCache()->WaitUntilReady();
    LoopbackHttpServer server;
    ServeBundle(server, "/twice.bundle", "CAB-twice");
    const std::string url = server.Url("/twice.bundle");
    Hash128 version;
    version.u64[0] = 11;

    WWWCached* first = new WWWCached(url.c_str(), version, 0);
    AssetBundle* loaded = AsBundle(first->GetAssetBundle());
    ASSERT_NE(loaded, nullptr) << first->GetError().c_str();
    first->Release();

    WWWCached* second = new WWWCached(url.c_str(), version, 0);
    {
        LogCapture log;
        EXPECT_EQ(AsBundle(second->GetAssetBundle()), nullptr);
    }
    EXPECT_EQ(std::string(second->GetError().c_str()),
              "The AssetBundle '" + url +
                  "' can't be loaded because another AssetBundle with the same files is already loaded.");
    EXPECT_EQ(server.RequestCount(), 1);
    second->Release();

    UnloadAssetBundle(*loaded, true);
    WWWCached* third = new WWWCached(url.c_str(), version, 0);
    AssetBundle* again = AsBundle(third->GetAssetBundle());
    EXPECT_NE(again, nullptr) << third->GetError().c_str();
    EXPECT_EQ(server.RequestCount(), 1);
    // The size of a request the cache served is what its archive's blocks
    // hold.
    const core::string data = AppendPathName(GetCachingManager().GetCurrentCache()->GetFolderPath(
                                                 Cache::GetItemFolderName(core::string(url.c_str()), version), false),
                                             core::string("__data"));
    archive_test::OpenedReader stored(data.c_str());
    ASSERT_TRUE(stored.open) << data.c_str();
    UInt64 blocks = 0;
    for (const ArchiveBlock& block : stored->GetBlockInfo().blocks)
        blocks += block.compressedSize;
    EXPECT_GT(blocks, 0u);
    EXPECT_EQ(third->GetSize(), blocks);
    third->Release();
    if (again != nullptr)
        UnloadAssetBundle(*again, true);
}

// A cached request disposed with cancel before its bundle was asked for
// waits for the cache's load and unloads what it loaded: the bundle can be
// loaded again.
TEST_F(BundleDownload, ACachedRequestCancelledBeforeItsBundleIsTakenUnloadsIt)
{
    GetCachingManager().GetCurrentCache()->WaitUntilReady();
    LoopbackHttpServer server;
    ServeBundle(server, "/cancelled.bundle", "CAB-cancelled");
    const std::string url = server.Url("/cancelled.bundle");
    Hash128 version;
    version.u64[0] = 13;
    WWWCached* first = new WWWCached(url.c_str(), version, 0);
    AssetBundle* downloaded = AsBundle(first->GetAssetBundle());
    ASSERT_NE(downloaded, nullptr) << first->GetError().c_str();
    first->Release();
    UnloadAssetBundle(*downloaded, true);

    WWWCached* cancelled = new WWWCached(url.c_str(), version, 0);
    {
        // The cancel job runs on this thread.
        SynchronousJobs jobs;
        WWW::Destroy(cancelled, true);
    }
    EXPECT_EQ(nullptr, GetAssetBundleManager().FindBundleByName("heroes"));
    WWWCached* again = new WWWCached(url.c_str(), version, 0);
    AssetBundle* reloaded = AsBundle(again->GetAssetBundle());
    EXPECT_NE(reloaded, nullptr) << again->GetError().c_str();
    EXPECT_EQ(server.RequestCount(), 1);
    again->Release();
    if (reloaded != nullptr)
        UnloadAssetBundle(*reloaded, true);
}

// A bundle answered without a length takes its expected size from the
// archive header once the stream record has read it (the record sees the
// bytes a ring chunk at a time, so the archive is larger than one). The body
// never ends: the size must come from the header, not from the end.
TEST_F(BundleDownload, ADownloadOfUnknownLengthExpectsTheArchiveSize)
{
    std::vector<uint8_t> file = MakeBundleFile(folder.path(), BundleSpec());
    const size_t bundleSize = file.size();
    for (uint32_t i = 0; file.size() < bundleSize + 3 * 32768; ++i)
        file.push_back(static_cast<uint8_t>((i * 2654435761u) >> 24));
    archive_test::Builder builder;
    builder.Block(archive_test::kStored, file)
        .Node("CAB-unknown-length", 0, bundleSize)
        .Node("CAB-unknown-length.resS", bundleSize, file.size() - bundleSize);
    const std::vector<uint8_t> archive = builder.Build();

    LoopbackHttpServer server;
    LoopbackHttpReply reply;
    reply.body.assign(archive.begin(), archive.end());
    reply.contentLength = false;
    reply.endless = true;
    reply.pieceSize = 4096;
    reply.pieceDelayMs = 1;
    server.Route("/unknown.bundle", reply);

    auto* request = static_cast<iPhoneWWW*>(
        CreateWWW(server.Url("/unknown.bundle").c_str(), nullptr, -1, WWWHeaderMap(), false, Hash128(), 0));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (request->GetExpectedSize() == 0 && !request->IsDone() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(request->GetExpectedSize(), archive.size());
    auto* stream = static_cast<CachedBundleStream*>(request->GetAssetBundleLoader());
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(stream->GetArchiveSize(), archive.size());
    server.Stop();
    request->BlockUntilDone();
    request->Release();
}

// A bundle record that cannot be had is not made: the download keeps its
// bytes, and no record joins the list.
TEST_F(BundleDownload, ABundleRecordThatCannotBeHadIsNotMade)
{
    EnsureMemorySystemStarted();
    const int before = CountCachedBundleStreams();
    LogCapture log;
    ScopedFailingLabel failing(kMemFile);
    EXPECT_EQ(nullptr, CachedBundleStream::Create("http://127.0.0.1:1/none", Hash128(), 0, false));
    EXPECT_EQ(before, CountCachedBundleStreams());
}

TEST_F(BundleDownload, StreamRecordCloseFeedAndReleaseRules)
{
    // The player's memory system: what the records leave behind is seen.
    EnsureMemorySystemStarted();
    const int before = CountCachedBundleStreams();

    // Zero bytes with the final flag finish the stream (here as a failure:
    // nothing is an archive) and count as all data.
    CachedBundleStream* empty = CachedBundleStream::Create("http://127.0.0.1:1/empty", Hash128(), 0, false);
    empty->Feed(nullptr, 0, true);
    EXPECT_TRUE(empty->IsDone());
    EXPECT_TRUE(empty->HasFailed());
    EXPECT_FALSE(empty->GetError().empty());
    EXPECT_EQ(empty->GetResultInstanceID(), kInstanceIDNone);

    // Close before all data does nothing; WaitAndClose waits for the final
    // feed; a second Close releases nothing.
    CachedBundleStream* stream = CachedBundleStream::Create("http://127.0.0.1:1/stream", Hash128(), 0, false);
    const std::vector<uint8_t> archive =
        MakeBundleArchive(MakeBundleFile(folder.path(), BundleSpec()), "CAB-stream", archive_test::kLz4);
    stream->Feed(archive.data(), 100, false);
    stream->Close();
    EXPECT_FALSE(stream->IsClosed());
    EXPECT_TRUE(stream->IsInList());
    EXPECT_EQ(stream->GetReferenceCount(), 2);
    std::thread feeder(
        [&]
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            stream->Feed(archive.data() + 100, archive.size() - 100, true);
        });
    stream->WaitAndClose();
    feeder.join();
    EXPECT_TRUE(stream->IsClosed());
    EXPECT_TRUE(stream->IsDone());
    EXPECT_FALSE(stream->IsInList());
    EXPECT_EQ(stream->GetReferenceCount(), 1);
    stream->Close();
    EXPECT_EQ(stream->GetReferenceCount(), 1);
    AssetBundle* bundle = AsBundle(FindObjectFromInstanceID(stream->GetResultInstanceID()));
    ASSERT_NE(bundle, nullptr);
    stream->Release();
    UnloadAssetBundle(*bundle, true);

    // The last release of a stream still in the list unlinks it.
    EXPECT_EQ(CountCachedBundleStreams(), before + 1); // the failed one stays listed
    empty->Release();
    empty->Release();
    EXPECT_EQ(CountCachedBundleStreams(), before);
}
