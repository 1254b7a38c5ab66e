/*
 * Tests the connect client at three depths. The state rules and project ids are checked on a
 * client without a service handler. The device information is checked on a client that captures
 * its records instead of queueing them. The remaining tests run the process's own client against a
 * loopback server, where a scene callback starts the session and Frames steps the player loop
 * until the expected state or event appears. Scripted time drives the timers and session lengths.
 * Several settings live in globals, so tests put them back when done.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/BaseClasses/AwakeFromLoadQueue.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Cloud/CloudServiceHandler.h"
#include "Runtime/Cloud/DazazConnectClient.h"
#include "Runtime/Cloud/DazazConnectService.h"
#include "Runtime/Cloud/DazazConnectSettings.h"
#include "Runtime/Cloud/DeviceInfoEvent.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/PlayerLoop/PlayerLoopHooks.h"
#include "Runtime/RenderLoops/MotionVectorRenderLoop.h"
#include "Runtime/Shell/DeviceSettings.h"
#include "Runtime/Shell/tests/ShellTestFolder.h"
#include "Runtime/core/callbacks/GlobalCallbacks.h"
#include "Runtime/core/files/DataFolders.h"
#include "Runtime/core/jobs/BackgroundJobQueue.h"
#include "Runtime/core/utilities/CommandLine.h"
#include "Runtime/core/utilities/EngineVersion.h"
#include "Runtime/core/utilities/GUID.h"
#include "Runtime/scripting/ScriptingLookup.h"
#include "Runtime/scripting/ScriptingMarshalling.h"
#include "managed/engine/tests/EngineTestWorld.h"
#include "platform/ios/iPhoneInput.h"
#include "platform/ro2ded/InternalCalls.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/String.h"
#include "tests/support/CreatedGfxDevice.h"
#include "tests/support/LogCapture.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/ScopedInternalCalls.h"
#include "tests/support/ScriptedClock.h"
#include "tests/support/TempFolder.h"

namespace connect_client_tests
{
// A client with no service handler, for the state rules.
class RulesClient : public BaseDazazConnectClient
{
public:
    // There is no handler, so the overrides below have nothing to create or post.
    RulesClient() : BaseDazazConnectClient(nullptr) {}
    CloudServiceHandler* CreateCloudServiceHandler() override { return nullptr; }
    void PostAppRunningEvent() override {}
};

// CanEnterState answers with the state really entered, which may differ from the one asked for.
// Running becomes Configuring when no configuration is applied yet or the session is new, and
// Paused when the configuration turned the client off.
TEST(ConnectClientStates, RequestsFollowTheTransitionTable)
{
    // These values are stored straight into m_State, so they have to match the client's own
    // numbering.
    enum
    {
        None = 0,
        Started,
        Configuring,
        Running,
        Paused,
        Stopped
    };
    const struct
    {
        int current, request;
        bool enabled, applied, newSession;
        int entered; // -1 refused
    } cases[] = {
        {None, Started, true, false, false, Started},        {None, Running, true, false, false, -1},
        {Stopped, Started, true, false, false, Started},     {Stopped, Paused, true, false, false, -1},
        {Started, Started, true, false, false, -1},          {Started, Paused, true, false, false, -1},
        {Started, Running, true, false, false, Configuring}, {Started, Configuring, true, false, false, Configuring},
        {Started, Stopped, true, false, false, Stopped},     {Configuring, Running, true, false, false, Running},
        {Configuring, Running, false, false, false, Paused}, {Configuring, Paused, false, false, false, Paused},
        {Running, Paused, true, true, false, Paused},        {Running, Running, true, true, false, -1},
        {Paused, Running, true, true, false, Running},       {Paused, Running, true, true, true, Configuring},
        {Paused, Running, true, false, false, Configuring},  {Paused, Stopped, true, true, false, Stopped},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.current << " -> " << c.request << " enabled " << c.enabled << " applied "
                                        << c.applied << " new session " << c.newSession);
        // A fresh client per row, so no row depends on what an earlier one left behind.
        RulesClient client;
        client.m_State.store(c.current);
        client.m_ConfigEnabled = c.enabled;
        client.m_ConfigApplied = c.applied;
        client.m_NewSession = c.newSession;
        EXPECT_EQ(c.entered, client.CanEnterState(c.request));
    }
}

TEST(ConnectClientStates, AnEmptyCloudProjectIdMakesALocalAppId)
{
    RulesClient client;
    const GUID product(0x01234567, 0x89abcdef, 0x02468ace, 0x13579bdf);
    client.SetProjectIds(core::string(), GuidToString(product), 0);
    EXPECT_EQ(BaseDazazConnectClient::kStateStarted, client.GetState());
    // "local." is 6 characters and the product GUID as text is 32, which makes 38.
    ASSERT_EQ(38u, client.GetCommonValues().appid.size());
    EXPECT_EQ("local." + std::string(GuidToString(product).c_str()), client.GetCommonValues().appid.c_str());
    RulesClient cloud;
    cloud.SetProjectIds(core::string("cloud-id"), GuidToString(product), 0);
    EXPECT_EQ("cloud-id", cloud.GetCommonValues().appid);
    // An id that is no id (it names the folder a purge deletes) is refused
    // with a line: the local id is used.
    for (const char* hostile : {"../../..", "a/b", ".hidden", "id with spaces", "x\\y"})
    {
        LogCapture log;
        RulesClient refused;
        refused.SetProjectIds(core::string(hostile), GuidToString(product), 0);
        EXPECT_EQ("local." + std::string(GuidToString(product).c_str()), refused.GetCommonValues().appid.c_str())
            << hostile;
        EXPECT_EQ(1, log.CountMessages("cloudProjectId is not a project id", kLogTypeError)) << hostile;
    }
    LogCapture log;
    RulesClient tooLong;
    // 65 characters of an allowed letter: here the length is the reason for the refusal.
    tooLong.SetProjectIds(core::string(std::string(65, 'a').c_str()), GuidToString(product), 0);
    EXPECT_EQ(1, log.CountMessages("cloudProjectId is not a project id", kLogTypeError));
}

// What the client hands to its queue, captured instead of sent.
class CapturingClient : public DazazConnectClient
{
public:
    // Takes over the caller's reference, as a queue would: the text is copied, the record
    // released, and true reported so that the client counts it as queued.
    bool QueueEventRecord(DazazEngine::CloudWebService::QueuedEvent* record, UInt32) override
    {
        posted.push_back(record->json.c_str());
        record->Release();
        return true;
    }
    // Makes the inherited check callable from a test.
    void Check(bool installed) { CheckDeviceInfo(installed); }
    // The same version text that the tests give to their own DeviceInfoEvent, so the two can be
    // compared.
    core::string GetApplicationVersion() const override { return core::string("1.1"); }
    std::vector<std::string> Types() const
    {
        std::vector<std::string> types;
        for (const std::string& json : posted)
        {
            const size_t at = json.find("\"type\":\"");
            // The searched text is 8 characters long, so at + 8 is the start of the value, which
            // runs to the next quote. A record without a type gives "?" and keeps this list in
            // step with posted.
            types.push_back(at == std::string::npos ? "?" : json.substr(at + 8, json.find('"', at + 8) - at - 8));
        }
        return types;
    }
    std::vector<std::string> posted;
};

// The threaded bit follows the device creation made: an automatic request
// that made a threaded client sets it, a threaded request that made no
// client does not.
TEST(ConnectClientDeviceInfo, GraphicsFlagsNameTheThreadedDeviceAndMotionVectors)
{
    // The requested mode is global, so it is kept here and put back after the last row.
    const GfxThreadingMode before = GetRequestedGfxThreadingMode();
    const struct
    {
        GfxThreadingMode requested;
        int flags;
        bool threaded;
    } cases[] = {
        {kGfxThreadingModeAuto, kGfxCreateThreaded | kGfxCreateClientOnly, true},
        {kGfxThreadingModeThreaded, kGfxCreateThreaded, false},
        {kGfxThreadingModeNonThreaded, kGfxCreateClientOnly, false},
    };
    for (const auto& c : cases)
    {
        SetRequestedGfxThreadingMode(c.requested);
        // The device lives for one pass of the loop, and the event has to be filled while it
        // exists.
        const CreatedGfxDevice device(kGfxRendererMetal, c.flags);
        DazazEngine::Connect::DeviceInfoEvent event{core::string("1.1")};
        event.FillDetails();
        EXPECT_EQ(c.threaded, (event.gfxFlags & (1u << 15)) != 0) << c.flags;
        // Bit 19 is compared with the engine's own answer, since support for it is not set by the
        // table.
        EXPECT_EQ(MotionVectorsSupported(), (event.gfxFlags & (1u << 19)) != 0);
        // Always set.
        EXPECT_EQ(0x4001u, event.gfxFlags & 0x4001u);
    }
    SetRequestedGfxThreadingMode(before);
}

TEST(ConnectClientDeviceInfo, SensorsNameTheCompassMultipleTouchAndTouchPressure)
{
    for (const bool on : {true, false})
    {
        SCOPED_TRACE(on);
        iPhoneInput::SetHeadingAvailable(on);
        iPhoneInput::SetMultiTouchEnabled(on);
        iPhoneInput::SetTouchCapabilities(on, false);
        DazazEngine::Connect::DeviceInfoEvent event{core::string("1.1")};
        event.FillDetails();
        // Bits 3, 4 and 6, together 0x58. They are switched as a group, so the check expects
        // either the whole mask or zero.
        const UInt32 named = (1u << 3) | (1u << 4) | (1u << 6);
        EXPECT_EQ(on ? named : 0u, event.sensors & named);
        // The gyroscope is not switched by this test, so its bit is compared with what the input
        // code reports.
        EXPECT_EQ(iPhoneInput::IsGyroAvailable(), (event.sensors & 1u) != 0);
        // Accelerometer, location and audio are always there.
        EXPECT_EQ(0x86u, event.sensors & 0x86u);
    }
    // The input state is static and would carry over into later tests.
    iPhoneInput::Reset();
}

// The client keeps a hash of the device values it last sent. Each row prepares that stored state,
// runs the check and compares what was posted; equal values post nothing.
TEST(ConnectClientDeviceInfo, OnlyChangesSinceTheStoredValuesAreSent)
{
    // The values of this machine, used to build a stored hash that matches or differs in one
    // chosen value.
    const DazazEngine::Connect::DeviceInfoEvent current{core::string("1.1")};
    const std::string app = current.appVersion.c_str();
    const struct
    {
        const char* name;
        bool installed;
        const char* storedOs; // the os text the stored hash was made from (null: none stored)
        const char* storedApp;
        std::vector<std::string> types;
        std::string appVerMember; // expected in the appUpdate, "" for none
        std::string storedAppAfter;
    } cases[] = {
        {"first run", false, nullptr, "", {"analytics.deviceInfo.v1"}, "", app},
        {"same device", true, "", app.c_str(), {}, "", app},
        {"operating system update", true, "Old OS 1.0", app.c_str(), {"analytics.deviceInfo.v1"}, "", app},
        {"application update",
         true,
         "",
         "0.9-old",
         {"analytics.appUpdate.v1", "analytics.deviceInfo.v1"},
         "\"app_ver\":\"" + app + "\"",
         app},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        CapturingClient client;
        DazazEngine::Connect::PersistentValues& values = client.GetPersistentValues();
        if (c.storedOs != nullptr)
        {
            // An empty text stands for the present operating system, so the hash then differs only
            // if the application version does.
            const core::string os = *c.storedOs != 0 ? core::string(c.storedOs) : current.osVersion;
            // Made from the same kind of values the client hashes. In the application row
            // "0.9-old" goes in, which is why that row expects a deviceInfo besides the appUpdate.
            values.appInfoHash = DazazEngine::Connect::DeviceInfoEvent::ComputeHash(
                os, core::string(c.storedApp), current.engineVersion, false, current.debugBuild, core::string(),
                core::string());
            values.engineVersion = kEngineVersionText;
            values.appVersion = c.storedApp;
        }
        client.Check(c.installed);
        EXPECT_EQ(c.types, client.Types());
        if (!c.appVerMember.empty())
        {
            ASSERT_FALSE(client.posted.empty());
            // The update is posted ahead of the device information, so it is the first record. It
            // names the application version and leaves out the engine version, which the stored
            // values already hold.
            EXPECT_NE(std::string::npos, client.posted[0].find(c.appVerMember)) << client.posted[0];
            EXPECT_EQ(std::string::npos, client.posted[0].find("dazaz_ver")) << client.posted[0];
        }
        EXPECT_EQ(c.storedAppAfter, values.appVersion.c_str());
        // Entering running again without changes gathers and sends nothing.
        client.posted.clear();
        // The first check has stored the current values, so this one finds no difference, also
        // after a first run.
        client.Check(true);
        EXPECT_TRUE(client.posted.empty());
    }
}

// The device information a first run sends names the build's version from
// the build settings in their slot.
class ConnectClientBuildSettings : public EngineWorldTest
{
};

TEST_F(ConnectClientBuildSettings, TheFirstRunsDeviceInfoNamesTheBuildsVersion)
{
    BuildSettings* build = CreateObject<BuildSettings>();
    // The client finds the build settings through this slot, so it has to be filled before the
    // check runs.
    SetManagerPtrInContext(kBuildSettings, build);
    const std::string version = build->GetVersion().c_str();
    ASSERT_FALSE(version.empty());
    CapturingClient client;
    client.Check(false);
    // The slot is emptied before the object is deleted, so it does not point at a deleted object.
    // The version was copied into a string above for use after this.
    SetManagerPtrInContext(kBuildSettings, nullptr);
    Object::Delete(build);
    ASSERT_EQ((std::vector<std::string>{"analytics.deviceInfo.v1"}), client.Types());
    const std::string expected = std::string("\"app_build_ver\":\"") + version + "\"";
    EXPECT_NE(std::string::npos, client.posted[0].find(expected)) << client.posted[0];
}

// The driver text is cut off together with the space before it, and only from the end. "ab Mesa"
// becomes "ab", while "xMesa" has no space there and a version that starts with the driver text
// stays whole. An empty driver text changes nothing, not even a space at the end.
TEST(ConnectClientDeviceInfo, GraphicsVersionTextLosesTheDriverText)
{
    using DazazEngine::Connect::GetGraphicsVersionText;
    const struct
    {
        const char* version;
        const char* driver;
        const char* text;
    } cases[] = {
        {"OpenGL ES 3.0 Mesa 22.3", "Mesa 22.3", "OpenGL ES 3.0"},
        {"OpenGL ES 3.0 ", "", "OpenGL ES 3.0 "},
        {"Mesa 22.3 OpenGL", "Mesa 22.3", "Mesa 22.3 OpenGL"},
        {"xMesa", "Mesa", "xMesa"},
        {"ab Mesa", "Mesa", "ab"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.text, GetGraphicsVersionText(core::string(c.version), core::string(c.driver))) << c.version;
    EXPECT_STREQ("adhoc", DazazEngine::Connect::GetInstallModeText(3));
    // A mode without a name gives an empty text.
    EXPECT_STREQ("", DazazEngine::Connect::GetInstallModeText(6));
}

// Three answers arrive and one is posted: the second comes with an error text and the third has an
// empty identifier.
TEST(ConnectClientDeviceInfo, TheShortFormCarriesOnlyTheAdvertisingId)
{
    CapturingClient client;
    client.OnAdsIdReady(core::string("ads-1"), true, core::string());
    client.OnAdsIdReady(core::string("ads-2"), true, core::string("refused"));
    client.OnAdsIdReady(core::string(), true, core::string());
    ASSERT_EQ(1u, client.posted.size());
    EXPECT_NE(std::string::npos, client.posted[0].find("\"msg\":{\"ts\":")) << client.posted[0];
    EXPECT_NE(std::string::npos, client.posted[0].find(",\"adsid\":\"ads-1\",\"ads_tracking\":true}}"))
        << client.posted[0];
}

// Globals, because the folder provider takes plain functions, which cannot reach into the fixture.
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

// The process's client against the loopback server: connect settings in
// test mode, the cloud services manager, player settings, the managed
// runtime for the remote-settings calls, and a session service of its own.
class ConnectClientWorld : public EngineWorldTest
{
protected:
    // The folders, the job queue and the manager slots come before the client, which is created
    // last. The endpoints point at the server in test mode, and its handlers are in place before a
    // test loads a scene.
    void SetUp() override
    {
        EngineWorldTest::SetUp();
        gDocuments = documents.path();
        gCaches = caches.path();
        SetShellFolderProvider(&Documents, &Caches);
        // The main-thread part of this queue is run by Frames.
        CreateBackgroundJobQueue();
        manager = CreateObject<CloudWebServicesManager>();
        SetManagerPtrInContext(kCloudWebServicesManager, manager);
        player = CreateObject<PlayerSettings>();
        // A fixed product GUID; with no cloud project id set, the application id is derived from
        // it.
        player->productGUID = GUID(1, 2, 3, 4);
        SetManagerPtrInContext(kPlayerSettings, player);
        settings = CreateObject<DazazConnectSettings>();
        settings->m_TestMode = true;
        settings->m_TestConfigUrl = server.Url("/config").c_str();
        settings->m_TestEventUrl = server.Url("/events").c_str();
        SetManagerPtrInContext(kDazazConnectSettings, settings);
        // Start from a fresh client and a stopped session.
        DestroyDazazConnectClient();
        service = &GetOrCreateDazazConnectService();
        // The service outlives a single test, so a session left by an earlier one is ended here.
        service->SetSessionState(kPlayerSessionStopped);
        client = GetDazazConnectClient();
        server.Handle("/events",
                      [this](const LoopbackHttpRequest& request)
                      {
                          std::lock_guard<std::mutex> lock(mutex);
                          eventBodies.push_back(request.body);
                          return LoopbackHttpReply();
                      });
        server.Handle("/config",
                      [this](const LoopbackHttpRequest& request)
                      {
                          std::lock_guard<std::mutex> lock(mutex);
                          configBodies.push_back(request.body);
                          LoopbackHttpReply reply;
                          // Read when the request arrives, so a test can change the answer up to
                          // the scene load.
                          reply.body = configAnswer;
                          return reply;
                      });
    }
    // The client goes first, while the settings, managers, job queue and server it works with
    // still exist.
    void TearDown() override
    {
        DestroyDazazConnectClient();
        service->SetSessionState(kPlayerSessionStopped);
        SetRemoteSettingsUpdateFunction(nullptr);
        // The slots are cleared before the objects are deleted, so they do not point at deleted
        // objects.
        for (int slot : {kDazazConnectSettings, kPlayerSettings, kCloudWebServicesManager})
            SetManagerPtrInContext(slot, nullptr);
        Object::Delete(settings);
        Object::Delete(player);
        Object::Delete(manager);
        DestroyBackgroundJobQueue();
        SetShellFolderProvider(nullptr, nullptr);
        // Stopped by hand because the mutex and the lists used by the handlers are declared after
        // the server and so are destroyed before it.
        server.Stop();
        EngineWorldTest::TearDown();
    }
    // Runs frames (the service step and the main-thread jobs) until the
    // condition holds.
    template <typename Condition> bool Frames(Condition condition)
    {
        // A limit in real time, since scripted time may stand still or be moved by the condition
        // itself.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        // The condition is checked before the first frame, so it may succeed without one. It runs
        // once per frame, which tests use to move the clock.
        while (!condition())
        {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            CallPlayerLoopHook(9);
            // Runs on the test's thread, which therefore counts as the main thread for the
            // callbacks.
            GetBackgroundJobQueue()->ExecuteMainThreadJobs();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    void LoadFirstScene()
    {
        // No scene is loaded: the callback alone is invoked, with an empty queue, and the client
        // takes it as the start.
        AwakeFromLoadQueue queue(kMemTempAlloc);
        GetGlobalCallbacks().afterSceneAwake.Invoke(1, queue, 2);
    }
    // Every event type posted so far, in order.
    std::vector<std::string> PostedTypes()
    {
        std::lock_guard<std::mutex> lock(mutex);
        std::vector<std::string> types;
        for (const std::string& body : eventBodies)
        {
            // One body can carry several events, so the search goes on behind each hit.
            for (size_t at = body.find("\"type\":\""); at != std::string::npos; at = body.find("\"type\":\"", at + 1))
                types.push_back(body.substr(at + 8, body.find('"', at + 8) - at - 8));
        }
        return types;
    }
    bool HasPosted(const std::string& type)
    {
        const std::vector<std::string> types = PostedTypes();
        return std::find(types.begin(), types.end(), type) != types.end();
    }
    size_t ConfigRequests()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return configBodies.size();
    }

    ScriptedClock clock{100.0, 1700000000.0};
    ShellTestFolder shell;
    TempFolder documents{"connect-documents"};
    TempFolder caches{"connect-caches"};
    LoopbackHttpServer server;
    std::mutex mutex;
    std::vector<std::string> eventBodies;
    std::vector<std::string> configBodies;
    // "prefs" becomes the remote settings: one number and one text, so that reading a value as the
    // wrong type can be tested as well.
    std::string configAnswer = R"({"connect":{"enabled":true},"prefs":{"level":42,"name":"harbour"}})";
    CloudWebServicesManager* manager = nullptr;
    PlayerSettings* player = nullptr;
    DazazConnectSettings* settings = nullptr;
    DazazConnectClient* client = nullptr;
    DazazConnectService* service = nullptr;
};

// Globals, because the update function is a plain pointer and its lambda cannot capture anything.
std::thread::id gAnnouncedOn;
int gAnnouncements = 0;

TEST_F(ConnectClientWorld, TheFirstSceneLoadStartsASessionThatConfiguresAndPosts)
{
    ScopedInternalCalls calls;
    // Reset here, as the counter is shared by the whole process.
    gAnnouncements = 0;
    SetRemoteSettingsUpdateFunction(
        []
        {
            ++gAnnouncements;
            gAnnouncedOn = std::this_thread::get_id();
        });
    std::vector<int> states;
    LoadFirstScene();
    states.push_back(client->GetState());
    ASSERT_TRUE(Frames(
        [&]
        {
            // Notes changes of state as seen once per frame; a state passed within one frame does
            // not appear.
            if (states.back() != client->GetState())
                states.push_back(client->GetState());
            return client->GetState() == BaseDazazConnectClient::kStateRunning;
        }));
    EXPECT_EQ(std::vector<int>({2, 3}), states); // started is passed through within the first request

    // The configuration request carries the common header under "common".
    ASSERT_EQ(1u, ConfigRequests());
    // Built again from the client's values, it has to equal the text that was sent, so header and
    // values must not change in between.
    const std::string header = DazazEngine::Connect::CommonHeader(client->GetCommonValues()).ToJsonText().c_str();
    EXPECT_EQ("{\"common\":" + header + "}", configBodies[0]);
    EXPECT_NE(std::string::npos,
              header.find("\"appid\":\"local." + std::string(GuidToString(player->productGUID).c_str())))
        << header;
    EXPECT_NE(std::string::npos, header.find("\"sessionid\":" + std::to_string(service->GetSessionId()))) << header;

    // deviceInfo is stored at once and posted when its session's flush
    // timer runs out.
    ASSERT_TRUE(Frames(
        [&]
        {
            // A second of scripted time per frame lets the flush timer run out within a few
            // frames.
            ScriptedClock::Advance(1);
            return HasPosted("analytics.deviceInfo.v1");
        }));
    EXPECT_EQ(std::vector<std::string>({"analytics.appStart.v1", "analytics.appInstall.v1", "analytics.deviceInfo.v1"}),
              PostedTypes());

    // The remote settings came with the configuration; the update was
    // announced on this (the main) thread.
    auto getInt =
        ro2ded::ResolveTypedInternalCall<SInt32(System::String*, SInt32)>("DazazEngine.RemoteSettings::GetInt");
    ASSERT_NE(nullptr, getInt);
    EXPECT_EQ(42, getInt(System::String::New("level"), 5));
    // "name" holds a text, so reading it as a number gives the default, 5.
    EXPECT_EQ(5, getInt(System::String::New("name"), 5));
    EXPECT_EQ(1, gAnnouncements);
    EXPECT_EQ(std::this_thread::get_id(), gAnnouncedOn);
}

// With the ads settings on, the session start asks the device for its
// advertising identifier; this host has none, so no short device info with
// an empty identifier is posted: only the full one, as with the settings off.
TEST_F(ConnectClientWorld, ASessionStartWithAdsOnPostsNoShortDeviceInfoWithoutAnAdvertisingId)
{
    // The test rests on this: with an identifier at hand, a short device info would be right.
    ASSERT_EQ(nullptr, DeviceAdvertisingIdentifier());
    // Set before the scene load, because the identifier is asked for when the session starts.
    settings->m_DazazAdsSettings.m_Enabled = true;
    LoadFirstScene();
    ASSERT_TRUE(Frames([&] { return client->GetState() == BaseDazazConnectClient::kStateRunning; }));
    ASSERT_TRUE(Frames(
        [&]
        {
            ScriptedClock::Advance(1);
            return HasPosted("analytics.deviceInfo.v1");
        }));
    // The short form would have been stored with the session's start, in the
    // batch that carried the full one.
    EXPECT_EQ(std::vector<std::string>({"analytics.appStart.v1", "analytics.appInstall.v1", "analytics.deviceInfo.v1"}),
              PostedTypes());
    std::lock_guard<std::mutex> lock(mutex);
    for (const std::string& body : eventBodies)
        EXPECT_EQ(std::string::npos, body.find("\"adsid\"")) << body;
}

TEST_F(ConnectClientWorld, PausesResumeWithoutADownloadUnlessTheSessionIsNew)
{
    LoadFirstScene();
    ASSERT_TRUE(Frames([&] { return client->GetState() == BaseDazazConnectClient::kStateRunning; }));
    // Waits for the first batch, so the counts below start from a known point.
    ASSERT_TRUE(Frames([&] { return HasPosted("analytics.appInstall.v1"); }));
    ASSERT_EQ(1u, ConfigRequests());

    // Events posted while paused wait, and arrive in posting order.
    ScriptedClock::Advance(5);
    GetGlobalCallbacks().pauseChanged.Invoke(true);
    EXPECT_EQ(BaseDazazConnectClient::kStatePaused, client->GetState());
    DazazEngine::CloudWebService::CloudServiceEvent first("first", 1);
    DazazEngine::CloudWebService::CloudServiceEvent second("second", 1);
    client->PostEvent(first, 0);
    client->PostEvent(second, 0);
    // Both events are held by the client while it is paused and are handed on when it resumes.
    EXPECT_EQ(2u, client->GetPendingCount());
    // 600 seconds are within the 30 minutes, so the session goes on: the client is running as soon
    // as the callback returns, and the second configuration request does not happen.
    ScriptedClock::Advance(600);
    GetGlobalCallbacks().pauseChanged.Invoke(false);
    EXPECT_EQ(BaseDazazConnectClient::kStateRunning, client->GetState());
    EXPECT_EQ(0u, client->GetPendingCount());
    ASSERT_TRUE(Frames([&] { return HasPosted("analytics.second.v1"); }));
    std::vector<std::string> types = PostedTypes();
    const auto firstAt = std::find(types.begin(), types.end(), "analytics.first.v1");
    ASSERT_NE(types.end(), firstAt);
    // The second event has to follow the first directly, with nothing posted in between.
    EXPECT_EQ("analytics.second.v1", *(firstAt + 1));
    EXPECT_EQ(1u, ConfigRequests());
    // One appStart from the beginning and one appRunning from the pause make 2; the resume adds
    // neither.
    EXPECT_EQ(2, std::count(types.begin(), types.end(), std::string("analytics.appRunning.v1")) +
                     std::count(types.begin(), types.end(), std::string("analytics.appStart.v1")));

    // After more than 30 minutes away the session is new: the configuration
    // is downloaded again and appStart is posted, appInstall never again.
    GetGlobalCallbacks().pauseChanged.Invoke(true);
    // 1860 seconds are 31 minutes, one more than a session survives.
    ScriptedClock::Advance(1860);
    GetGlobalCallbacks().pauseChanged.Invoke(false);
    // Frames are needed this time, since the way back leads through configuring and waits for the
    // download.
    ASSERT_TRUE(Frames([&] { return client->GetState() == BaseDazazConnectClient::kStateRunning; }));
    EXPECT_EQ(2u, ConfigRequests());
    ASSERT_TRUE(Frames(
        [&]
        {
            const std::vector<std::string> now = PostedTypes();
            return std::count(now.begin(), now.end(), std::string("analytics.appStart.v1")) == 2;
        }));
    types = PostedTypes();
    EXPECT_EQ(1, std::count(types.begin(), types.end(), std::string("analytics.appInstall.v1")));
}

TEST_F(ConnectClientWorld, ProtocolVersionZeroMakesPlainEvents)
{
    // With version 0 the type is the bare name, "appStart" instead of "analytics.appStart.v1", and
    // the values are not wrapped in "msg". The answer says nothing about "enabled", and the client
    // runs all the same.
    configAnswer = R"({"connect":{"protocol_version":0}})";
    LoadFirstScene();
    ASSERT_TRUE(Frames([&] { return client->GetState() == BaseDazazConnectClient::kStateRunning; }));
    ASSERT_TRUE(Frames([&] { return HasPosted("appStart"); }));
    std::lock_guard<std::mutex> lock(mutex);
    for (const std::string& body : eventBodies)
        EXPECT_EQ(std::string::npos, body.find("\"msg\"")) << body;
}

// 59.9 seconds are reported as 59, cut off and not rounded. The pause is what posts the event.
TEST_F(ConnectClientWorld, AppRunningReportsWholeSecondsOfTheSession)
{
    LoadFirstScene();
    ASSERT_TRUE(Frames([&] { return client->GetState() == BaseDazazConnectClient::kStateRunning; }));
    ScriptedClock::Advance(59.9);
    GetGlobalCallbacks().pauseChanged.Invoke(true);
    ASSERT_TRUE(Frames([&] { return HasPosted("analytics.appRunning.v1"); }));
    std::lock_guard<std::mutex> lock(mutex);
    // The bodies are joined because the event may be in any batch.
    std::string all;
    for (const std::string& body : eventBodies)
        all += body;
    const size_t at = all.find("\"type\":\"analytics.appRunning.v1\"");
    ASSERT_NE(std::string::npos, at) << all;
    // Both searches start at the appRunning type, so they agree when the first duration after it
    // reads 59. The comma keeps a longer number such as 590 from matching.
    EXPECT_EQ(all.find("\"duration\":59,", at), all.find("\"duration\"", at)) << all;
}

TEST_F(ConnectClientWorld, HeaderLeavesOutWhatTheBuildDoesNotHave)
{
    LoadFirstScene();
    ASSERT_TRUE(Frames([&] { return client->GetState() == BaseDazazConnectClient::kStateRunning; }));
    // No build settings: a release build without a build GUID.
    const std::string header = DazazEngine::Connect::CommonHeader(client->GetCommonValues()).ToJsonText().c_str();
    // A member without a value is left out of the header altogether and not written empty.
    EXPECT_EQ(std::string::npos, header.find("debug_device")) << header;
    EXPECT_EQ(std::string::npos, header.find("build_guid")) << header;
    EXPECT_NE(std::string::npos, header.find("\"platform\":\"iPhonePlayer\",\"platformid\":8,\"sdk_ver\":\"u5.6.6f2\""))
        << header;
}

TEST_F(ConnectClientWorld, WithoutTestModeAnAutomatedRunDoesNotStart)
{
    settings->m_TestMode = false;
    // Batch mode is what marks the run as automated. The command line is set before the scene
    // load, where the client decides whether to start.
    const char* argv[] = {"player", "-batchmode"};
    InitCommandLine(2, argv);
    LoadFirstScene();
    const char* plain[] = {"player"};
    // Puts back a plain command line before the checks, so later tests do not run in batch mode.
    InitCommandLine(1, plain);
    EXPECT_EQ(BaseDazazConnectClient::kStateNone, client->GetState());
    // The client stays in its first state, makes no handler and sends nothing, not even a
    // configuration request.
    EXPECT_EQ(nullptr, client->GetServiceHandler());
    EXPECT_EQ(0, server.RequestCount());
}

TEST_F(ConnectClientWorld, RemoteSettingsCallsAnswerDefaultsWithoutSettings)
{
    ScopedInternalCalls calls;
    // The signature given here has to match the registered call, since the result is used as a
    // plain typed function.
    auto getString = ro2ded::ResolveTypedInternalCall<System::String*(System::String*, System::String*)>(
        "DazazEngine.RemoteSettings::GetString");
    auto getKeys =
        ro2ded::ResolveTypedInternalCall<System::ArrayOf<System::String*>*()>("DazazEngine.RemoteSettings::GetKeys");
    auto getCount = ro2ded::ResolveTypedInternalCall<SInt32()>("DazazEngine.RemoteSettings::GetCount");
    auto hasKey = ro2ded::ResolveTypedInternalCall<bool(System::String*)>("DazazEngine.RemoteSettings::HasKey");
    auto getBool = ro2ded::ResolveTypedInternalCall<bool(System::String*, bool)>("DazazEngine.RemoteSettings::GetBool");
    auto getFloat =
        ro2ded::ResolveTypedInternalCall<float(System::String*, float)>("DazazEngine.RemoteSettings::GetFloat");
    // Without one of these functions the calls below would go through a null pointer.
    ASSERT_TRUE(getString && getKeys && getCount && hasKey && getBool && getFloat);
    // The engine's scripting manager knows the string class from start-up.
    GetCommonScriptingClasses().string = RequireCorlibClass("System", "String");
    // With no settings the keys come back as an empty array and not as null.
    System::ArrayOf<System::String*>* keys = getKeys();
    ASSERT_NE(nullptr, keys);
    EXPECT_EQ(0, keys->get_Length());
    EXPECT_EQ(0, getCount());
    // Even a null default gives an empty string, so scripts get an object to work with.
    System::String* missing = getString(System::String::New("k"), nullptr);
    ASSERT_NE(nullptr, missing);
    EXPECT_EQ(0, missing->get_Length());

    configAnswer = R"({"prefs":{"z":true,"b":1.5,"a":"x"}})";
    LoadFirstScene();
    // The settings are applied during the frames, so the count is what tells that they have
    // arrived.
    ASSERT_TRUE(Frames([&] { return getCount() == 3; }));
    keys = getKeys();
    ASSERT_EQ(3, keys->get_Length());
    // The answer lists z, b, a; the keys come back sorted by name.
    EXPECT_EQ("a", ScriptingStringToCoreString(keys->At(0)));
    EXPECT_EQ("b", ScriptingStringToCoreString(keys->At(1)));
    EXPECT_EQ("z", ScriptingStringToCoreString(keys->At(2)));
    EXPECT_TRUE(hasKey(System::String::New("z")));
    EXPECT_TRUE(getBool(System::String::New("z"), false));
    EXPECT_FLOAT_EQ(1.5f, getFloat(System::String::New("b"), 0.0f));
    // The stored text wins over the default "d".
    EXPECT_EQ("x", ScriptingStringToCoreString(getString(System::String::New("a"), System::String::New("d"))));
}
} // namespace connect_client_tests
