#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/Cloud/BaseDazazConnectClient.h"
#include "Runtime/Cloud/DataProducer.h"
#include "Runtime/Cloud/RemoteSettingsStore.h"
#include "Runtime/core/jobs/BackgroundJobQueue.h"
#include "tests/support/LogCapture.h"

namespace analytics_config_tests
{
// A client without a service handler: starting it registers its
// configuration listener, documents are handed to the listeners directly.
class ConfigClient : public BaseDazazConnectClient
{
public:
    ConfigClient() : BaseDazazConnectClient(nullptr) { RequestState(kStateStarted); }
    CloudServiceHandler* CreateCloudServiceHandler() override { return nullptr; }
    void PostAppRunningEvent() override {}
    void Read(const std::string& document) { m_ConfigCallbacks->Dispatch(core::string(document.c_str())); }
};

std::vector<UInt32> Values(const CloudIntervalList& list)
{
    return std::vector<UInt32>(list.begin(), list.end());
}

TEST(AnalyticsConfig, DefaultEndpointsPostToTheEventsPathAndAskTheConfigurationServiceAtItsRoot)
{
    const ConfigValue config;
    for (const core::string* url : {&config.eventsEndPoint, &config.eventsNewEndPoint, &config.configUrl})
    {
        const std::string text(url->c_str());
        SCOPED_TRACE(text);
        ASSERT_EQ(0u, text.find("https://"));
        const size_t path = text.find('/', 8);
        EXPECT_EQ(url == &config.configUrl ? std::string() : std::string("/v1/events"),
                  path == std::string::npos ? std::string() : text.substr(path));
    }
    // Two services: the second is not the first one under another path.
    EXPECT_NE(std::string(config.eventsEndPoint.c_str()), std::string(config.eventsNewEndPoint.c_str()));
}

TEST(AnalyticsConfig, ConnectMembersReplaceOnlyWhatTheyName)
{
    ConfigClient client;
    client.Read(R"({"connect":{"enabled":false}})");
    ConfigValue config = client.GetConfig();
    EXPECT_FALSE(config.enabled);
    EXPECT_EQ(std::string(kAnalyticsEventsEndPoint), config.eventsEndPoint.c_str());
    EXPECT_EQ(-1, config.protocolVersion);
    EXPECT_EQ(1800, config.session.resumeTimeoutInSec);

    // The record is never reset: a later document keeps "enabled" false.
    client.Read(R"({"connect":{"protocol_version":0,"session":{"resume_timeout_in_sec":0,
        "grouping":{"max_num_in_queue":12,"max_num_in_group":"7"}}}})");
    config = client.GetConfig();
    EXPECT_FALSE(config.enabled);
    EXPECT_EQ(0, config.protocolVersion);
    EXPECT_EQ(1800, config.session.resumeTimeoutInSec);
    EXPECT_EQ(12u, config.session.grouping.maxNumInQueue);
    EXPECT_EQ(7u, config.session.grouping.maxNumInGroup);
    EXPECT_EQ(300u, config.session.grouping.maxTimeoutInSec);

    // Members that are not objects, and text that does not parse, change nothing.
    client.Read(R"({"connect":{"session":5,"enabled":true}})");
    client.Read(R"({"connect":[1,2]})");
    client.Read(R"({"connect":{"enabled":false)");
    config = client.GetConfig();
    EXPECT_TRUE(config.enabled);
    EXPECT_EQ(12u, config.session.grouping.maxNumInQueue);
}

TEST(AnalyticsConfig, ListsKeepTheirNonZeroEntriesUpToTwenty)
{
    std::string long25;
    for (int i = 1; i <= 25; ++i)
        long25 += (i > 1 ? "," : "") + std::to_string(i);
    std::vector<UInt32> first20;
    for (UInt32 i = 1; i <= 20; ++i)
        first20.push_back(i);
    const struct
    {
        const char* name;
        std::string list;
        std::vector<UInt32> retries;
    } cases[] = {
        {"zeros skipped", "0,5,0,10", {5, 10}},
        {"all zeros keep the previous list", "0,0", {1, 2, 30, 60, 120, 300}},
        {"empty keeps the previous list", "", {1, 2, 30, 60, 120, 300}},
        {"25 entries keep the first 20", long25, first20},
        {"zeros beyond the limit do not count", "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,9", {1, 2, 30, 60, 120, 300}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ConfigClient client;
        client.Read(R"({"connect":{"session":{"dispatch_retry_in_sec":[)" + c.list +
                    R"(]},"app_running_timeout_in_sec":[)" + c.list + "]}}");
        const ConfigValue config = client.GetConfig();
        EXPECT_EQ(c.retries, Values(config.session.dispatchRetryInSec));
        if (c.retries.size() == 6 && c.retries[0] == 1)
            EXPECT_EQ(std::vector<UInt32>({60, 120, 120, 300, 600, 900}), Values(config.appRunningTimeoutInSec));
        else
            EXPECT_EQ(c.retries, Values(config.appRunningTimeoutInSec));
    }
}

TEST(AnalyticsConfig, EndpointsFromTheDocumentMustBeHttps)
{
    const struct
    {
        const char* name;
        const char* url;
        bool testMode;
        bool taken;
    } cases[] = {
        {"https", "https://collector.example/v1/events", false, true},
        {"https in capitals", "HTTPS://collector.example/v1/events", false, true},
        {"plain http", "http://collector.example/v1/events", false, false},
        {"plain http in test mode", "http://collector.example/v1/events", true, false},
        {"loopback", "http://127.0.0.1:8080/events", false, false},
        {"loopback in test mode", "http://127.0.0.1:8080/events", true, true},
        {"another scheme", "ftp://collector.example/", false, false},
        {"empty", "", false, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ConfigClient client;
        client.SetLoopbackEndpointsAllowed(c.testMode);
        LogCapture log;
        client.Read(std::string(R"({"connect":{"events_end_point":")") + c.url + R"(","events_new_end_point":")" +
                    c.url + R"(","enabled":false}})");
        const ConfigValue config = client.GetConfig();
        EXPECT_FALSE(config.enabled);
        EXPECT_EQ(c.taken ? std::string(c.url) : std::string(kAnalyticsEventsEndPoint), config.eventsEndPoint.c_str());
        EXPECT_EQ(c.taken ? std::string(c.url) : std::string(kAnalyticsEventsNewEndPoint),
                  config.eventsNewEndPoint.c_str());
        EXPECT_EQ(c.taken ? 0 : 2, log.CountMessages("only https endpoints are allowed", kLogTypeWarning));
    }
}

// The worker fills the record while the main thread reads it: the main
// thread only ever sees a whole published copy.
TEST(AnalyticsConfig, TheMainThreadReadsWholeCopiesWhileTheWorkerWrites)
{
    ConfigClient client;
    const std::string a = "https://a.example/" + std::string(300, 'a');
    const std::string b = "https://b.example/" + std::string(700, 'b');
    std::atomic<bool> done{false};
    std::thread worker(
        [&]
        {
            for (int i = 0; i < 2000; ++i)
                client.Read(R"({"connect":{"events_end_point":")" + (i % 2 ? a : b) + R"("}})");
            done = true;
        });
    int torn = 0;
    while (!done.load())
    {
        const std::string seen = client.GetConfig().eventsEndPoint.c_str();
        if (seen != a && seen != b && seen != kAnalyticsEventsEndPoint)
            ++torn;
    }
    worker.join();
    EXPECT_EQ(0, torn);
}

TEST(AnalyticsConfig, ApplyingADisabledConfigurationEmptiesThePendingListAndPauses)
{
    ConfigClient client;
    client.QueueEventRecord(DazazEngine::CloudWebService::QueuedEvent::Create("{}", 0), 0);
    ASSERT_EQ(1u, client.GetPendingCount());
    ASSERT_TRUE(client.RequestState(BaseDazazConnectClient::kStateRunning));
    ASSERT_EQ(BaseDazazConnectClient::kStateConfiguring, client.GetState());
    client.Read(R"({"connect":{"enabled":false,"protocol_version":-4}})");
    client.ApplyConfig();
    EXPECT_EQ(0u, client.GetPendingCount());
    EXPECT_EQ(BaseDazazConnectClient::kStatePaused, client.GetState());
    // A negative version keeps the client's.
    EXPECT_EQ(1u, client.m_ProtocolVersion);
    EXPECT_TRUE(client.m_ConfigApplied);
}

// The store with its "prefs" listener in a registry of its own; updates are
// announced on the main thread's job queue.
class RemoteSettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CreateBackgroundJobQueue();
        registry = ConfigCallbackMap::Create();
        store.RegisterListener(*registry);
        announcements = 0;
        SetRemoteSettingsUpdateFunction([] { ++announcements; });
    }
    void TearDown() override
    {
        SetRemoteSettingsUpdateFunction(nullptr);
        store.UnregisterListener();
        registry->Release();
        DestroyBackgroundJobQueue();
    }
    void Read(const char* document)
    {
        registry->Dispatch(core::string(document));
        GetBackgroundJobQueue()->ExecuteMainThreadJobs();
    }
    std::vector<std::string> Keys()
    {
        dynamic_array<core::string> keys(kMemTempAlloc);
        store.GetKeys(keys);
        std::vector<std::string> out;
        for (const core::string& key : keys)
            out.push_back(key.c_str());
        return out;
    }

    static inline int announcements = 0;
    ConfigCallbackMap* registry = nullptr;
    RemoteSettingsStore store;
};

TEST_F(RemoteSettingsTest, PrefsMembersKeepTheirTypes)
{
    Read(R"({"prefs":{"zeta":7,"alpha":2.5,"Beta":true,"gamma":"text","big":2147483648,"neg":-2147483648,
        "nothing":null,"list":[1],"zeta":9}})");
    EXPECT_EQ(1, announcements);
    EXPECT_EQ(std::vector<std::string>({"Beta", "alpha", "big", "gamma", "neg", "zeta"}), Keys());
    EXPECT_EQ(7, store.GetInt(core::string("zeta"), 5)); // the first of two values stays
    EXPECT_EQ(-2147483647 - 1, store.GetInt(core::string("neg"), 5));
    EXPECT_EQ(5, store.GetInt(core::string("alpha"), 5));
    EXPECT_FLOAT_EQ(2.5f, store.GetFloat(core::string("alpha"), 0.0f));
    EXPECT_EQ(5, store.GetInt(core::string("big"), 5));
    EXPECT_FLOAT_EQ(2147483648.0f, store.GetFloat(core::string("big"), 0.0f));
    EXPECT_TRUE(store.GetBool(core::string("Beta"), false));
    EXPECT_EQ(5, store.GetInt(core::string("Beta"), 5));
    EXPECT_TRUE(store.HasKey(core::string("Beta")));
    EXPECT_EQ(5, store.GetInt(core::string("gamma"), 5));
    EXPECT_EQ("text", store.GetString(core::string("gamma"), core::string("d")));
    EXPECT_EQ("d", store.GetString(core::string("missing"), core::string("d")));
    EXPECT_FALSE(store.HasKey(core::string("nothing")));
    EXPECT_EQ(6u, store.GetCount());
}

TEST_F(RemoteSettingsTest, OnlyAPrefsObjectReplacesTheTable)
{
    Read(R"({"prefs":{"a":1}})");
    ASSERT_EQ(1, announcements);
    const char* unchanged[] = {R"({"prefs":[1,2]})", R"({"prefs":3})", R"({"connect":{}})", R"({"prefs":)"};
    for (const char* document : unchanged)
    {
        SCOPED_TRACE(document);
        Read(document);
        EXPECT_EQ(1, announcements);
        EXPECT_EQ(std::vector<std::string>({"a"}), Keys());
    }
    Read(R"({"prefs":{}})");
    EXPECT_EQ(2, announcements);
    EXPECT_EQ(0u, store.GetCount());
    dynamic_array<core::string> keys(kMemTempAlloc);
    EXPECT_FALSE(store.GetKeys(keys));
}
} // namespace analytics_config_tests
