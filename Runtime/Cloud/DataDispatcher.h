#pragma once

#include <atomic>
#include <map>

#include "Runtime/Cloud/DataProducer.h"
#include "Runtime/Cloud/RestClient.h"
#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/core/strings/CoreString.h"

namespace DazazEngine::CloudWebService
{
class ICloudJobScheduler;

// How the dispatcher posts: formats, limits, endpoints and retry delays.
struct DispatchConfig
{
    UInt32 format = 1;
    UInt32 maxEventsPerRequest = 1;
    UInt32 sessionExpirySeconds = 2592000;
    UInt32 maxContinuousRequests = 20;
    UInt32 pauseSeconds = 60;
    core::string headerKey{"header", kMemCloudService};
    core::string commonKey{"common", kMemCloudService};
    core::string eventsKey{"events", kMemCloudService};
    core::string documentUrl{kMemCloudService};
    core::string linesUrl{kMemCloudService};
    dynamic_array<UInt32> retryDelays = dynamic_array<UInt32>(kMemCloudService);
};

// Posts the sessions the event queue closes, and those left in the archive,
// in batches with retries. Posting runs on the scheduler's worker; responses
// and the retry timer are seen on the main thread in Update.
class DataDispatcher : public IDataProducerListener, public IRestDownloaderListener
{
public:
    enum State
    {
        kNotInitialized = 0,
        kRunning = 1,
        kStopped = 3
    };
    DataDispatcher() = default;
    DataDispatcher(const DataDispatcher&) = delete;
    DataDispatcher& operator=(const DataDispatcher&) = delete;

    // The client that posts; its sink becomes the dispatcher's.
    void SetClient(IRestClient* client) { m_Client = client; }
    bool Initialize(const core::string& archiveFolder, char* readBuffer, size_t readBufferSize,
                    ICloudJobScheduler* scheduler);
    bool Shutdown();
    bool Start(const DispatchConfig* config);
    bool Stop();
    void ResetRetry();
    void ScheduleDispatch();
    void Update();

    void OnSessionOpened(EventSession* session) override;
    void OnSessionClosed(EventSession* session) override;
    void OnRestDownloaderDone(RestDownloader* sink) override;

    int GetState() const { return m_State.load(); }
    bool IsIdle() const { return m_Idle.load(); }
    UInt32 GetRetryDelay() const { return m_RetryDelaySeconds.load(); }

    // Plain-http endpoints would send the events readable on the way; only
    // https, or a loopback address (tests), is accepted.
    static bool IsAllowedEndpoint(const core::string& url);

private:
    enum PostResult
    {
        kNothingToPost = 0,
        kPosted = 1,
        kRefused = 2
    };
    static void DispatchPassJob(void* dispatcher);
    static void BatchDoneJob(void* dispatcher);
    static void RetryJob(void* dispatcher);
    bool Running() const
    {
        const int state = m_State.load();
        return state == 1 || state == 2;
    }
    void Schedule(void (*job)(void*));
    void RunDispatchPass();
    // False when the session could not be posted because its endpoint was refused.
    bool TakeSession(EventSession& session);
    EventSession* FindArchivedSession();
    void DeleteArchived(const core::string& name);
    int PostBatch(EventSession& session);
    UInt32 SessionFormat(const EventSession& session) const;
    bool UseEndpoint(const core::string& url);
    void SetRequestHeaders();
    void SendRequest();
    bool FinishSession(EventSession& session);
    void ReportDeleteFailure(EventSession& session);
    void ReleaseCurrent(EventSession& session);
    bool IsExpired(UInt32 createdSeconds) const;

    std::atomic<SInt32> m_State{kNotInitialized};
    const DispatchConfig* m_Config = nullptr;
    core::string m_ArchiveFolder{kMemCloudService};
    ICloudJobScheduler* m_Scheduler = nullptr;
    core::string m_ActiveFolder{kMemCloudService};
    std::atomic<bool> m_Idle{true};
    char* m_ReadBuffer = nullptr;
    size_t m_ReadBufferSize = 0;
    UInt64 m_BatchCount = 0;
    UInt64 m_BatchFlaggedCount = 0;
    UInt64 m_BatchInvalidCount = 0;
    UInt64 m_Attempt = 0;
    UInt64 m_RetryStep = 0;
    std::atomic<UInt32> m_RetryStartSeconds{0};
    std::atomic<UInt32> m_RetryDelaySeconds{0};
    UInt32 m_ContinuousRequests = 0;
    UInt32 m_ExpiredSessionsDropped = 0;
    IRestClient* m_Client = nullptr;
    RestDownloader m_ResponseSink;
    core::string m_Body{kMemCloudService};
    std::atomic<EventSession*> m_Current{nullptr};
    EventSession m_LoadSlot;
    std::map<core::string, SInt32> m_DeleteFailures;
    core::string m_RefusedUrl{kMemCloudService};
};
} // namespace DazazEngine::CloudWebService
