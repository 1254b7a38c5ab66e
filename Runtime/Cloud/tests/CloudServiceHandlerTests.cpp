/*
 * Runs the cloud service handlers end to end against temporary folders and a local HTTP server.
 * The fixture creates the manager, which hands out the handlers, and the tests then initialize a
 * handler, give it files, downloads or events, and call Frames to drive the player loop until the
 * expected result appears. Results come back through a recording listener, partly from other
 * threads, so its lists are guarded by a mutex. Each run starts with Initialize, and a handler
 * must be shut down before it can be initialized again.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Cloud/BaseDazazConnectClient.h"
#include "Runtime/Cloud/CloudServiceHandler.h"
#include "Runtime/Cloud/tests/CloudPipelineTestSupport.h"
#include "Runtime/PlayerLoop/PlayerLoopHooks.h"
#include "Runtime/core/files/DataFolders.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/ObjectWorld.h"
#include "tests/support/ScriptedClock.h"
#include "tests/support/TempFolder.h"

using namespace DazazEngine::CloudWebService;
using namespace cloud_pipeline_tests;

namespace cloud_service_handler_tests
{
// The folder provider is set as a pair of plain function pointers, which cannot carry a fixture
// instance, so the paths have to sit at namespace scope. SetUp fills them for each test.
std::string gDocuments;
std::string gCaches;
core::string Documents()
{
    return core::string(gDocuments.c_str());
}
core::string Caches()
{
    return core::string(gCaches.c_str());
}

// Keeps copies of what the handler reports, so that a test can examine the reports after the
// arguments have gone. The two config callbacks are ignored because these tests look only at
// downloads and file reads.
class RecordingListener : public ICloudServiceHandlerListener
{
public:
    void OnConfigDownloaded(const core::string&) override {}
    void OnConfigRead(const core::string&, bool) override {}
    void OnDownloadFinished(const core::string& fileName, const core::string& eTag, bool changed,
                            UInt32 statusCode) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        downloads.push_back({fileName.c_str(), eTag.c_str(), changed, statusCode});
        // Runs with the mutex held and after the record was added. A hook must therefore not call
        // DownloadCount or lock the mutex itself, since std::mutex is not recursive and the thread
        // would block on its own lock.
        if (onDownload)
            onDownload();
    }
    void OnFileRead(const core::string& fileName, const core::string& content, bool ok) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        reads.push_back({fileName.c_str(), content.c_str(), ok, std::this_thread::get_id()});
    }
    struct Download
    {
        std::string fileName, eTag;
        bool changed;
        UInt32 status;
    };
    struct Read
    {
        std::string fileName, content;
        bool ok;
        // The thread that delivered the report, kept so that a test can prove the read did not
        // finish on its own thread.
        std::thread::id thread;
    };
    std::mutex mutex;
    std::vector<Download> downloads;
    std::vector<Read> reads;
    // Set it before the first download starts, because it is assigned without taking the mutex.
    std::function<void()> onDownload;
};

class CloudServiceHandlerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gDocuments = documents.path();
        gCaches = caches.path();
        SetShellFolderProvider(&Documents, &Caches);
        RebuildGlobalTypeRegistry(true);
        manager = CreateObject<CloudWebServicesManager>();
        SetManagerPtrInContext(kCloudWebServicesManager, manager);
    }
    void TearDown() override
    {
        // The manager is deleted while the context still points to it, and the pointer is cleared
        // afterwards. The listener and the temporary folders are fixture members, so they outlive
        // the manager and its handlers.
        Object::Delete(manager);
        SetManagerPtrInContext(kCloudWebServicesManager, nullptr);
        SetShellFolderProvider(nullptr, nullptr);
    }
    // Gives the same handler on repeated calls within a test, as long as nobody releases it, and
    // sets the fixture's listener again each time, which changes nothing.
    CloudServiceHandler& Analytics()
    {
        CloudServiceHandler* handler = manager->GetCloudServiceHandler(kCloudServiceAnalytics);
        handler->SetListener(&listener);
        return *handler;
    }
    // Runs frames until the condition holds (the transfers and the worker
    // run on their own threads).
    template <typename Condition> bool Frames(Condition condition)
    {
        // Uses the real steady clock, so a result that never arrives ends in a false return after
        // about 20 seconds instead of a hang. The condition is tested before the first frame, so
        // one that already holds runs no frame at all.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!condition())
        {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            // Hook 9 is the one registered under "cloud web services", so calling it gives the
            // manager its turn without running a whole player loop.
            CallPlayerLoopHook(9);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    size_t DownloadCount()
    {
        // Downloads may be recorded while a test is polling, so even reading the size needs the
        // lock.
        std::lock_guard<std::mutex> lock(listener.mutex);
        return listener.downloads.size();
    }

    ScriptedClock clock{100.0, 1700000000.0};
    TempFolder documents{"cloud-documents"};
    TempFolder caches{"cloud-caches"};
    CloudWebServicesManager* manager = nullptr;
    RecordingListener listener;
};

TEST_F(CloudServiceHandlerTest, OnlyAnalyticsAndEditorHandlersExistAndEachOnce)
{
    EXPECT_EQ(nullptr, manager->GetCloudServiceHandler(0));
    EXPECT_EQ(nullptr, manager->GetCloudServiceHandler(3));
    CloudServiceHandler* first = manager->GetCloudServiceHandler(1);
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(first, manager->GetCloudServiceHandler(1));
    EXPECT_STREQ("Analytics", first->GetName().c_str());
    // Still 1 after two lookups: a lookup adds no reference, so a caller must not release the
    // handler merely because it asked for it.
    EXPECT_EQ(1, first->GetRefCount());
    EXPECT_FALSE(first->IsInitialized());
    EXPECT_STREQ("Editor", manager->GetCloudServiceHandler(2)->GetName().c_str());
    EXPECT_STREQ("cloud web services", GetPlayerLoopHookOwner(9));
}

TEST_F(CloudServiceHandlerTest, PurgeFlagsKeepEmptyOrRemoveTheFolders)
{
    struct Case
    {
        SInt32 flags;
        bool archivedKept;
        bool savedKept;
    };
    // Flag 1 empties the archive and keeps the saved file. Flag 2 alone removes both, because the
    // archive folder lies inside the service folder. The archive folder itself must exist again
    // after each Initialize.
    const Case cases[] = {{0, true, true}, {1, false, true}, {2, false, false}};
    CloudServiceHandler& handler = Analytics();
    for (const Case& c : cases)
    {
        // Starts every case with both purge flags, so that nothing from the previous case can make
        // a "kept" result look right.
        ASSERT_TRUE(handler.Initialize(core::string("proj"), 1 | 2));
        // Copied into a std::string so the path stays usable through the shutdown and the second
        // Initialize.
        const std::string archive = handler.GetArchiveFolder().c_str();
        std::filesystem::create_directories(archive + "/1.0000abcd");
        ASSERT_TRUE(handler.SaveFile(core::string("saved.txt"), core::string("x")));
        ASSERT_TRUE(handler.Shutdown());
        ASSERT_TRUE(handler.Initialize(core::string("proj"), c.flags));
        // Initializing a running handler is refused. The checks after this line also show that the
        // refused call left the files alone.
        EXPECT_FALSE(handler.Initialize(core::string("proj"), 0));
        EXPECT_EQ(c.archivedKept, std::filesystem::exists(archive + "/1.0000abcd")) << c.flags;
        EXPECT_TRUE(std::filesystem::is_directory(archive)) << c.flags;
        core::string saved;
        EXPECT_EQ(c.savedKept, handler.ReadFile(core::string("saved.txt"), saved)) << c.flags;
        ASSERT_TRUE(handler.Shutdown());
    }
    // The handler still reports its last service folder after Shutdown.
    EXPECT_EQ(documents.path() + "/Dazaz/proj/Analytics", handler.GetServiceFolder().c_str());
}

TEST_F(CloudServiceHandlerTest, WithoutAPersistentFolderTheCacheFolderServes)
{
    // The provider reads the global on each call, so clearing it after SetUp but before Initialize
    // is enough to make the persistent folder unavailable.
    gDocuments.clear();
    CloudServiceHandler& handler = Analytics();
    ASSERT_TRUE(handler.Initialize(core::string("proj"), 0));
    EXPECT_EQ(caches.path() + "/Dazaz/proj/Analytics", handler.GetServiceFolder().c_str());
    EXPECT_TRUE(std::filesystem::is_directory(caches.path() + "/Dazaz/proj/Analytics/ArchivedEvents"));
    handler.Shutdown();
}

TEST_F(CloudServiceHandlerTest, FilesSaveReadAndReportOnTheWorker)
{
    CloudServiceHandler& handler = Analytics();
    EXPECT_FALSE(handler.SaveFile(core::string("a"), core::string("x"))); // not initialized
    ASSERT_TRUE(handler.Initialize(core::string("proj"), 0));
    EXPECT_TRUE(handler.SaveFile(core::string("empty"), core::string()));
    EXPECT_TRUE(std::filesystem::exists(handler.GetServiceFolder().c_str() + std::string("/empty")));
    core::string content;
    // Reading an empty file returns false although the file exists, so a caller cannot take false
    // to mean that the file is missing.
    EXPECT_FALSE(handler.ReadFile(core::string("empty"), content));
    // The "dir" folder does not exist yet; SaveFile has to create it.
    EXPECT_TRUE(handler.SaveFile(core::string("dir/config.json"), core::string("{\"a\":1}")));
    EXPECT_TRUE(handler.ReadFile(core::string("dir/config.json"), content));
    EXPECT_STREQ("{\"a\":1}", content.c_str());
    // True means only that the read was accepted. That the file is missing is reported later,
    // through ok in OnFileRead.
    ASSERT_TRUE(handler.ReadFileAsync(core::string("missing")));
    ASSERT_TRUE(Frames(
        [&]
        {
            std::lock_guard<std::mutex> lock(listener.mutex);
            return !listener.reads.empty();
        }));
    EXPECT_FALSE(listener.reads[0].ok);
    EXPECT_NE(std::this_thread::get_id(), listener.reads[0].thread);
    handler.Shutdown();
}

TEST_F(CloudServiceHandlerTest, DownloadsRunOneAfterTheOther)
{
    LoopbackHttpServer server;
    std::atomic<int> second{0};
    server.Route("/one", "first body");
    server.Handle("/two",
                  [&](const LoopbackHttpRequest&)
                  {
                      ++second;
                      LoopbackHttpReply reply;
                      reply.body = "second body";
                      return reply;
                  });
    // The value -1 means that no download has finished yet, so the hook stores the counter at the
    // first finish and ignores the second.
    int secondAtFirstFinish = -1;
    listener.onDownload = [&]
    {
        if (secondAtFirstFinish < 0)
            secondAtFirstFinish = second.load();
    };
    CloudServiceHandler& handler = Analytics();
    ASSERT_TRUE(handler.Initialize(core::string("proj"), 0));
    ASSERT_TRUE(handler.DownloadFile(core::string("one.txt"), core::string(server.Url("/one").c_str()), nullptr,
                                     core::string()));
    ASSERT_TRUE(handler.DownloadFile(core::string("two.txt"), core::string(server.Url("/two").c_str()), nullptr,
                                     core::string()));
    // No frame has run since the two calls, so both downloads still count, whether started or
    // waiting.
    EXPECT_EQ(2u, handler.GetDownloadCount());
    ASSERT_TRUE(Frames([&] { return DownloadCount() == 2; }));
    // The server had seen no request for the second file when the first one was reported. With
    // parallel transfers this could be 1.
    EXPECT_EQ(0, secondAtFirstFinish);
    EXPECT_EQ("one.txt", listener.downloads[0].fileName);
    EXPECT_EQ(200u, listener.downloads[0].status);
    EXPECT_EQ("first body", ReadText(handler.GetServiceFolder().c_str() + std::string("/one.txt")));
    EXPECT_EQ("second body", ReadText(handler.GetServiceFolder().c_str() + std::string("/two.txt")));
    handler.Shutdown();
}

TEST_F(CloudServiceHandlerTest, ADownloadThatCannotConnectStillCompletes)
{
    std::string url;
    {
        // The server lives just long enough to supply a URL. Once the block ends nothing listens
        // on that port, so the connection fails.
        LoopbackHttpServer gone;
        url = gone.Url("/config");
    }
    CloudServiceHandler& handler = Analytics();
    ASSERT_TRUE(handler.Initialize(core::string("proj"), 0));
    ASSERT_TRUE(handler.DownloadFile(core::string("config.json"), core::string(url.c_str()), nullptr, core::string()));
    ASSERT_TRUE(Frames([&] { return DownloadCount() == 1; }));
    // A failed transfer is also reported as changed, so a listener has to check the status before
    // it uses the file. Here the status lies outside 200 to 204.
    EXPECT_TRUE(listener.downloads[0].changed);
    EXPECT_FALSE(listener.downloads[0].status >= 200 && listener.downloads[0].status <= 204);
    EXPECT_EQ(0u, handler.GetDownloadCount());
    handler.Shutdown();
}

TEST_F(CloudServiceHandlerTest, AListenerMayReleaseItsHandlerDuringTheFrame)
{
    LoopbackHttpServer server;
    server.Route("/config", "{}");
    CloudServiceHandler* handler = manager->GetCloudServiceHandler(kCloudServiceAnalytics);
    handler->SetListener(&listener);
    ASSERT_TRUE(handler->Initialize(core::string("proj"), 0));
    // Drops the handler's single reference from inside its own callback, while the manager is
    // still working through the frame. The manager must cope with a handler that leaves its update
    // list at that point.
    listener.onDownload = [&] { handler->Release(); };
    ASSERT_TRUE(handler->DownloadFile(core::string("config.json"), core::string(server.Url("/config").c_str()), nullptr,
                                      core::string()));
    // The condition asks the listener and not the handler, which no longer exists once the
    // callback has run. For the same reason there is no Shutdown at the end.
    ASSERT_TRUE(Frames([&] { return DownloadCount() == 1; }));
    EXPECT_EQ(0u, manager->GetUpdateListSize());
    // The released handler is gone: the next lookup makes a fresh one.
    EXPECT_FALSE(manager->GetCloudServiceHandler(kCloudServiceAnalytics)->IsInitialized());
}

TEST_F(CloudServiceHandlerTest, AnETagEqualToIfNoneMatchIsUnchanged)
{
    struct Case
    {
        const char* eTag;
        const char* ifNoneMatch;
        bool changed;
    };
    // Only a reply whose ETag equals the If-None-Match that was sent counts as unchanged: "v1"
    // against "v1". A different tag, a request without the header and a reply without a tag all
    // count as changed.
    const Case cases[] = {
        {"\"v1\"", "\"v1\"", false}, {"\"v2\"", "\"v1\"", true}, {"\"v1\"", nullptr, true}, {nullptr, "\"v1\"", true}};
    LoopbackHttpServer server;
    CloudServiceHandler& handler = Analytics();
    ASSERT_TRUE(handler.Initialize(core::string("proj"), 0));
    for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i)
    {
        const Case& c = cases[i];
        LoopbackHttpReply reply;
        reply.body = "{}";
        if (c.eTag != nullptr)
            reply.headers.push_back({"ETag", c.eTag});
        const std::string path = "/config" + std::to_string(i);
        server.Route(path, reply);
        CloudServiceHandler::HeaderMap headers;
        if (c.ifNoneMatch != nullptr)
            headers[core::string("If-None-Match")] = core::string(c.ifNoneMatch);
        ASSERT_TRUE(handler.DownloadFile(core::string("config.json"), core::string(server.Url(path).c_str()), &headers,
                                         core::string()));
        // The listener's list grows over the cases, so case i waits for i + 1 entries and then
        // reads entry i.
        ASSERT_TRUE(Frames([&] { return DownloadCount() == i + 1; }));
        EXPECT_EQ(c.changed, listener.downloads[i].changed) << i;
        EXPECT_EQ(c.eTag != nullptr ? c.eTag : "", listener.downloads[i].eTag) << i;
    }
    handler.Shutdown();
}

TEST_F(CloudServiceHandlerTest, SessionsLeftOnDiskArePostedAfterARestart)
{
    LoopbackHttpServer server;
    std::atomic<int> posts{0};
    std::string body;
    std::mutex mutex;
    server.Handle("/collect",
                  [&](const LoopbackHttpRequest& request)
                  {
                      std::lock_guard<std::mutex> lock(mutex);
                      // The body is stored before the counter goes up, so a test that has seen
                      // posts reach 1 can read the body without taking the mutex.
                      body = request.body;
                      ++posts;
                      return LoopbackHttpReply();
                  });
    CloudServiceHandler& handler = Analytics();
    ASSERT_TRUE(handler.Initialize(core::string("proj"), 0));
    ASSERT_TRUE(handler.StartEventQueue(core::string("{\"h\":1}"), 10, 30));
    QueuedEvent* event = QueuedEvent::Create("{\"n\":1}", QueuedEvent::kStoreNow);
    ASSERT_TRUE(handler.QueueEvent(event));
    // Gives up the test's own reference; the queue keeps the event alive for as long as it needs
    // it.
    event->Release();
    const std::string archive = handler.GetArchiveFolder().c_str();
    // Waits until the queue has handed the event on, so that the shutdown leaves exactly one
    // session folder behind.
    ASSERT_TRUE(Frames([&] { return handler.GetEventQueue().GetPendingCount() == 0; }));
    ASSERT_TRUE(handler.Shutdown());
    ASSERT_EQ(1u, FolderNames(archive).size());

    // Flags 0 keep the archive. No event queue is started in this second run, so the header and
    // the event in the posted body can only come from disk.
    ASSERT_TRUE(handler.Initialize(core::string("proj"), 0));
    DispatchConfig config;
    config.documentUrl = server.Url("/collect").c_str();
    ASSERT_TRUE(handler.StartDataDispatcher(config, CloudServiceHandler::HeaderMap()));
    // Also waits for the archive to become empty, because a session folder is removed only after
    // its post has gone through.
    ASSERT_TRUE(Frames([&] { return posts.load() == 1 && FolderNames(archive).empty(); }));
    EXPECT_EQ("{\"header\":{\"h\":1},\"events\":[{\"n\":1}]}", body);
    handler.Shutdown();
}

TEST_F(CloudServiceHandlerTest, QueuedEventsSentNowReachTheEndpoint)
{
    LoopbackHttpServer server;
    std::atomic<int> posts{0};
    server.Handle("/collect",
                  [&](const LoopbackHttpRequest&)
                  {
                      ++posts;
                      return LoopbackHttpReply();
                  });
    CloudServiceHandler& handler = Analytics();
    ASSERT_TRUE(handler.Initialize(core::string("proj"), 0));
    DispatchConfig config;
    config.documentUrl = server.Url("/collect").c_str();
    CloudServiceHandler::HeaderMap extra;
    extra[core::string("debug_device")] = core::string("1");
    ASSERT_TRUE(handler.StartDataDispatcher(config, extra));
    ASSERT_TRUE(handler.StartEventQueue(core::string(""), 10, 30));
    for (int i = 0; i < 2; ++i)
    {
        QueuedEvent* event = QueuedEvent::Create("{\"n\":1}", QueuedEvent::kSendNow);
        ASSERT_TRUE(handler.QueueEvent(event));
        event->Release();
    }
    // Two events marked for sending now must give two posts. If they were batched, the counter
    // would stop at 1 and the wait would time out.
    ASSERT_TRUE(Frames([&] { return posts.load() == 2 && FolderNames(handler.GetArchiveFolder().c_str()).empty(); }));
    handler.Shutdown();
}

TEST_F(CloudServiceHandlerTest, AnEditorHandlerLeavesTheUpdateListAfterOneFrame)
{
    CloudServiceHandler* editor = manager->GetCloudServiceHandler(kCloudServiceEditor);
    ASSERT_TRUE(editor->Initialize(core::string("proj"), 0));
    ASSERT_TRUE(Analytics().Initialize(core::string("proj"), 0));
    EXPECT_EQ(2u, manager->GetUpdateListSize());
    CallPlayerLoopHook(9);
    // The frame drops the editor handler and keeps the analytics one, taking the list from 2 to 1.
    // The editor handler still exists and is shut down normally below.
    EXPECT_EQ(1u, manager->GetUpdateListSize());
    editor->Shutdown();
    Analytics().Shutdown();
    EXPECT_EQ(0u, manager->GetUpdateListSize());
}
} // namespace cloud_service_handler_tests
