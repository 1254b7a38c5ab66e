/*
 * Checks the state a cloud client starts with, the references it gives up when it is destroyed,
 * and the guarantee its callback map makes about unregistering. The test clients have no service
 * handler, so queued records stay pending, where the tests can count them. The callback map is
 * reference-counted: the client holds one reference, and a test that looks at the map after the
 * client has gone takes its own. The threaded test uses the map directly, with a worker
 * dispatching while the main thread unregisters.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "Runtime/Cloud/BaseConnectSettings.h"
#include "Runtime/Cloud/BaseDazazConnectClient.h"
#include "Runtime/Cloud/DataProducer.h"

namespace base_connect_client_tests
{
// The smallest client: no service handler of its own.
class TestClient : public BaseDazazConnectClient
{
public:
    TestClient() : BaseDazazConnectClient(nullptr) {}
    CloudServiceHandler* CreateCloudServiceHandler() override { return nullptr; }
    void PostAppRunningEvent() override {}
};

std::vector<UInt32> Values(const CloudIntervalList& list)
{
    return std::vector<UInt32>(list.begin(), list.end());
}

// A listener that stays in its call until told to leave (or a bound passes),
// counting the dispatches inside it.
struct SlowListener
{
    std::atomic<int> inside{0};
    // Stays true after the call has ended, so a thread that polls it cannot miss a short call;
    // inside tells whether a call is running at this moment.
    std::atomic<bool> entered{false};
    std::atomic<bool> leave{false};

    static void OnKey(void* data, const core::string&, JsonReadTransfer&)
    {
        SlowListener* self = static_cast<SlowListener*>(data);
        ++self->inside;
        self->entered = true;
        // The bound of about 300 ms ends the call even if leave is never set. The unregister test
        // relies on this, because it sets leave only after Unregister has returned.
        for (int waited = 0; waited < 300 && !self->leave.load(); ++waited)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // This is the call's last access to the listener, so a count of zero means that no
        // dispatch is still using its data.
        --self->inside;
    }
};

// The worker dispatches while the main thread unregisters the listener it
// is calling: the unregistration waits for that call, so the listener's data
// may go as soon as it returns.
TEST(ConfigCallbackMap, UnregisterWaitsForADispatchOnTheWorker)
{
    ConfigCallbackMap* map = ConfigCallbackMap::Create();
    auto listener = std::make_unique<SlowListener>();
    const core::string key("prefs");
    map->Register(key, &SlowListener::OnKey, listener.get());
    std::thread worker([map] { map->Dispatch(core::string(R"({"prefs":{"a":1}})")); });
    for (int waited = 0; waited < 5000 && !listener->entered.load(); ++waited)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(listener->entered.load());
    // Since leave is still false, Unregister has to block here until the callback reaches its
    // bound. If it returned early, the worker would still be in its loop and the next line would
    // read 1 instead of 0.
    map->Unregister(key, &SlowListener::OnKey, listener.get());
    const int insideAfterUnregister = listener->inside.load();
    listener->leave = true;
    worker.join();
    EXPECT_EQ(0, insideAfterUnregister) << "the listener still ran after its unregistration returned";
    // Gone for good: a later dispatch calls nothing.
    listener->entered = false;
    map->Dispatch(core::string(R"({"prefs":{"a":2}})"));
    EXPECT_FALSE(listener->entered.load());
    map->Release();
}

TEST(BaseDazazConnectClient, NewClientHoldsTheDefaults)
{
    TestClient client;
    EXPECT_EQ(0, client.GetState());
    EXPECT_EQ(1u, client.m_ProtocolVersion);
    EXPECT_EQ(0, client.m_HeaderProtocolVersion);
    EXPECT_EQ(3600, client.m_RunningInterval);
    EXPECT_TRUE(client.m_ConfigEnabled);
    EXPECT_FALSE(client.m_RunningReportsOn || client.m_NewSession || client.m_ValuesInServiceFolder ||
                 client.m_ConfigApplied || client.m_ConfigReceived || client.m_TransitionBusy);
    EXPECT_EQ(nullptr, client.m_ServiceName);
    EXPECT_EQ(0u, client.GetPendingCount());
    ASSERT_NE(nullptr, client.m_ConfigCallbacks);
    EXPECT_TRUE(client.m_ConfigCallbacks->sections.empty());
    EXPECT_EQ(1, client.m_ConfigCallbacks->GetRefCount());

    const DazazEngine::CloudWebService::DispatchConfig& d = client.m_DispatchConfig;
    EXPECT_EQ("header", std::string(d.headerKey.c_str()));
    EXPECT_EQ("common", std::string(d.commonKey.c_str()));
    EXPECT_EQ("events", std::string(d.eventsKey.c_str()));
    EXPECT_EQ(1u, d.format);
    // Comparing whole lists makes a failure print all four values at once. The parentheses around
    // the braces keep the macro from splitting the list at its commas. 2592000 seconds are 30
    // days.
    EXPECT_EQ(
        std::vector<UInt32>({1, 2592000, 20, 60}),
        std::vector<UInt32>({d.maxEventsPerRequest, d.sessionExpirySeconds, d.maxContinuousRequests, d.pauseSeconds}));
    EXPECT_TRUE(d.retryDelays.empty());

    const ConnectConfig& c = client.m_ConnectConfig;
    EXPECT_FALSE(c.connectRegistered);
    EXPECT_TRUE(c.value.enabled);
    EXPECT_EQ(-1, c.value.protocolVersion);
    EXPECT_EQ(std::vector<UInt32>({60, 120, 120, 300, 600, 900}), Values(c.value.appRunningTimeoutInSec));
    EXPECT_EQ(1800, c.value.session.resumeTimeoutInSec);
    // These retry delays live in the connect settings only; the dispatch settings checked above
    // start with an empty list.
    EXPECT_EQ(std::vector<UInt32>({1, 2, 30, 60, 120, 300}), Values(c.value.session.dispatchRetryInSec));
    const GroupingConfig& g = c.value.session.grouping;
    EXPECT_EQ(std::vector<UInt32>({300, 30, 1, 300, 2592000, 20, 60}),
              std::vector<UInt32>({g.maxNumInQueue, g.maxNumInGroup, g.minWaitNumInGroup, g.maxTimeoutInSec,
                                   g.archivedSessionExpiryTimeInSec, g.maxContinuousRequest,
                                   g.maxContinuousRequestTimeoutInSec}));
}

TEST(BaseDazazConnectClient, DestructionDropsPendingRecordsAndItsMapReference)
{
    using DazazEngine::CloudWebService::QueuedEvent;
    QueuedEvent* first = QueuedEvent::Create("{}", 0);
    QueuedEvent* second = QueuedEvent::Create("{}", 0);
    // The extra reference keeps the record readable after the client has dropped the one it took
    // over. Without it, reading refCount after the block would touch freed memory.
    first->AddRef();
    second->AddRef();
    ConfigCallbackMap* shared = nullptr;
    {
        TestClient client;
        // Without a service handler records wait, also when sent now.
        client.QueueEventRecord(first, BaseDazazConnectClient::kPostSendNow);
        client.QueueEventRecord(second, 0);
        EXPECT_EQ(2u, client.GetPendingCount());
        shared = client.m_ConfigCallbacks;
        // Raises the map's count from 1 to 2, so the client's destructor brings it back to 1
        // instead of freeing the map.
        shared->Retain();
    }
    EXPECT_EQ(1, first->refCount.load());
    EXPECT_EQ(1, second->refCount.load());
    // Another holder keeps the map alive; its release frees it.
    EXPECT_EQ(1, shared->GetRefCount());
    shared->Release();
    first->Release();
    second->Release();
}

TEST(BaseConnectSettings, NewRecordIsOffWithoutOwner)
{
    struct Record : BaseConnectSettings
    {
    } record;
    EXPECT_FALSE(record.m_Enabled);
    EXPECT_EQ(nullptr, record.GetOwner());
    // The cast only provides a non-null address to compare with; the test never reads through it
    // as a settings object.
    DazazConnectSettings* owner = reinterpret_cast<DazazConnectSettings*>(&record);
    record.SetOwner(owner);
    EXPECT_EQ(owner, record.GetOwner());
    record.m_Enabled = true;
    // Reset leaves the enabled flag as it was: a record that was switched on stays on.
    record.Reset();
    EXPECT_TRUE(record.m_Enabled);
}
} // namespace base_connect_client_tests
