#pragma once

#include <atomic>
#include <map>

#include "Runtime/Cloud/DataDispatcher.h"
#include "Runtime/core/callbacks/CallbackArray.h"
#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/core/strings/CoreString.h"
#include "Runtime/core/threads/Mutex.h"

class JsonReadTransfer;

class CloudServiceHandler;
namespace DazazEngine::CloudWebService
{
class CloudServiceEvent;
class QueuedEvent;
} // namespace DazazEngine::CloudWebService
namespace DazazEngine::Connect
{
class PersistentValues;
}

// What the service handler calls back on the client.
class ICloudServiceHandlerListener
{
public:
    virtual void OnConfigDownloaded(const core::string& etag) = 0;
    virtual void OnConfigRead(const core::string& text, bool changed) = 0;
    // A download of the handler's queue finished (main thread). changed is
    // false only when the response's "ETag" equals the request's
    // "If-None-Match".
    virtual void OnDownloadFinished(const core::string& fileName, const core::string& eTag, bool changed,
                                    UInt32 statusCode) = 0;
    // The result of ReadFileAsync, on the handler's worker thread.
    virtual void OnFileRead(const core::string& fileName, const core::string& content, bool ok) = 0;

protected:
    ~ICloudServiceHandlerListener() = default;
};

typedef dynamic_array<UInt32> CloudIntervalList;

// Takes at most limit entries of parsed, skips zeros; when any is left the
// target becomes those entries, else it stays as it was.
void CopyNonZeroEntries(const CloudIntervalList& parsed, size_t limit, CloudIntervalList& target);

struct DeviceInfoSnapshot
{
    core::string osVersion{kMemString};
    core::string appVersion{kMemString};
    core::string engineVersion{kMemString};
    core::string deviceText{kMemString};
    bool rootedJailbroken = false;
    bool debugBuild = false;
};

struct CommonValues
{
    core::string appid{kMemString};
    core::string userid{kMemString};
    UInt64 sessionid = 0;
    core::string sdkVersion{kMemString};
    bool debugDevice = false;
    core::string platform{kMemString};
    SInt32 platformid = 0;
    core::string clouduserid{kMemString};
    core::string cloudprojectid{kMemString};
    core::string organizationid{kMemString};
    core::string localprojectid{kMemString};
    core::string buildGuid{kMemString};
    core::string machineid{kMemString};
    core::string deviceid{kMemString};
};

struct GroupingConfig
{
    UInt32 maxNumInQueue = 300;
    UInt32 maxNumInGroup = 30;
    UInt32 minWaitNumInGroup = 1;
    UInt32 maxTimeoutInSec = 300;
    UInt32 archivedSessionExpiryTimeInSec = 2592000;
    UInt32 maxContinuousRequest = 20;
    UInt32 maxContinuousRequestTimeoutInSec = 60;
};

struct SessionConfig
{
    SessionConfig();
    // Members missing from the document keep their values.
    void Read(JsonReadTransfer& transfer);
    SInt32 resumeTimeoutInSec = 1800;
    CloudIntervalList dispatchRetryInSec = CloudIntervalList(kMemDynamicArray);
    GroupingConfig grouping;
};

// The service's addresses: settings of this build.
extern const char* const kAnalyticsEventsEndPoint;
extern const char* const kAnalyticsEventsNewEndPoint;
extern const char* const kAnalyticsConfigUrl;

struct ConfigValue
{
    ConfigValue();
    void Read(JsonReadTransfer& transfer);
    bool enabled = true;
    core::string eventsEndPoint{kMemString};
    core::string eventsNewEndPoint{kMemString};
    core::string configUrl{kMemString};
    SInt32 protocolVersion = -1;
    CloudIntervalList appRunningTimeoutInSec = CloudIntervalList(kMemDynamicArray);
    SessionConfig session;
};

// The "connect" section of the configuration.
struct ConnectConfig
{
    bool connectRegistered = false;
    ConfigValue value;
};

// Listeners for the configuration document's top-level members, by key
// (ascending byte order); shared by count. Changed on the main thread only.
class ConfigCallbackMap
{
public:
    // (user data, key, reader at the document's root).
    typedef CallbackArray2<const core::string&, JsonReadTransfer&> CallbackList;
    typedef CallbackList::FunctionTypeWithUserData Callback;

    static ConfigCallbackMap* Create();
    void Retain() { m_RefCount.fetch_add(1, std::memory_order_seq_cst); }
    // The holder that brings the count to 0 frees the map.
    void Release();
    int GetRefCount() const { return m_RefCount.load(std::memory_order_relaxed); }

    // Adds or removes a listener of the key. Dispatches run on the analytics
    // worker: once Unregister returns, the listener is neither running nor
    // run again, so its user data may go.
    void Register(const core::string& key, Callback callback, void* userData);
    void Unregister(const core::string& key, Callback callback, void* userData);
    // Parses the text and, key by key, calls the listeners of every key the
    // document's root holds, in registration order. Any thread; listeners run
    // under the map's lock (they may register and unregister).
    void Dispatch(const core::string& text);

    // Guarded by m_Lock.
    std::map<core::string, CallbackList> sections;

private:
    std::atomic<int> m_RefCount{1};
    Mutex m_Lock;
};

// The analytics client's base: its state machine, configuration, upload
// values, dispatch settings and the events waiting for the service handler.
// Main thread, except the file-read callback (the handler's worker).
class BaseDazazConnectClient : protected ICloudServiceHandlerListener
{
public:
    enum State
    {
        kStateNone = 0,
        kStateStarted = 1,
        kStateConfiguring = 2,
        kStateRunning = 3,
        kStatePaused = 4,
        kStateStopped = 5
    };
    enum PostFlags
    {
        // Hand the event to the queue at once when a handler exists.
        kPostSendNow = 1
    };

    explicit BaseDazazConnectClient(DazazEngine::Connect::PersistentValues* persistentValues);
    virtual ~BaseDazazConnectClient();
    BaseDazazConnectClient(const BaseDazazConnectClient&) = delete;
    BaseDazazConnectClient& operator=(const BaseDazazConnectClient&) = delete;

    // Takes the record's reference: to the handler when there is one and
    // sending now or running, else into the pending list.
    virtual bool QueueEventRecord(DazazEngine::CloudWebService::QueuedEvent* record, UInt32 flags);
    // Stamps, serialises and queues the event.
    virtual bool PostEvent(DazazEngine::CloudWebService::CloudServiceEvent& event, UInt32 flags);

    // The state actually entered for a request, or -1 when refused.
    int CanEnterState(int target) const;
    // False when refused or while another transition runs.
    bool RequestState(int target);
    void SetProjectIds(const core::string& cloudProjectId, const core::string& localProjectId, SInt32 folderFlags);
    void Shutdown();
    // Main thread, after the configuration was read.
    void ApplyConfig();
    void FillDispatchConfig(const ConfigValue& config);

    // A copy of the configuration as last published by the worker.
    ConfigValue GetConfig() const;
    // Loopback http endpoints are taken from the document only in test mode.
    void SetLoopbackEndpointsAllowed(bool allowed) { m_LoopbackEndpointsAllowed.store(allowed); }

    void ResetDefaults();
    // The persistent values go to the service folder's "values" file when
    // files are usable, else to PlayerPrefs "dazaz.analytics_values".
    void SavePersistentValues();
    void RestorePersistentValues();
    int GetState() const { return m_State.load(); }
    size_t GetPendingCount() const;
    CloudServiceHandler* GetServiceHandler() const { return m_ServiceHandler; }
    const CommonValues& GetCommonValues() const { return m_CommonValues; }

    std::atomic<SInt32> m_State{0};
    SInt32 m_HeaderProtocolVersion = 0;
    UInt32 m_ProtocolVersion = 1;
    const char* m_ServiceName = nullptr;
    core::string m_AppId{kMemString};
    core::string m_CloudProjectId{kMemString};
    core::string m_LocalProjectId{kMemString};
    UInt64 m_FocusTime = 0;
    UInt64 m_PlayTime = 0;
    UInt64 m_UserTime = 0;
    SInt32 m_LastRunningReport = 0;
    UInt32 m_RunningIntervalIndex = 0;
    SInt32 m_RunningInterval = 3600;
    bool m_RunningReportsOn = false;
    // The session id changed since the client last ran.
    bool m_NewSession = false;
    // The persistent data path is usable.
    bool m_ValuesInServiceFolder = false;
    bool m_ConfigApplied = false;
    // The cached configuration file was read once.
    std::atomic<bool> m_ConfigReceived{false};
    bool m_ConfigEnabled = true;
    bool m_TransitionBusy = false;
    core::string m_ConfigUrlOverride{kMemString};
    core::string m_EventUrlOverride{kMemString};
    core::string m_NewEventUrlOverride{kMemString};
    DazazEngine::CloudWebService::DispatchConfig m_DispatchConfig;
    CloudServiceHandler* m_ServiceHandler = nullptr;
    mutable Mutex m_PendingLock;
    // Folder flags for the handler (0 to 2).
    SInt32 m_InitMode = 0;
    DeviceInfoSnapshot m_LastDeviceInfo;
    CommonValues m_CommonValues;
    ConfigCallbackMap* m_ConfigCallbacks = nullptr;
    // Written by the worker only; published whole to m_PublishedConfig.
    ConnectConfig m_ConnectConfig;
    DazazEngine::Connect::PersistentValues* m_PersistentValues;
    dynamic_array<DazazEngine::CloudWebService::QueuedEvent*> m_PendingEvents{kMemCloudService};

protected:
    virtual CloudServiceHandler* CreateCloudServiceHandler() = 0;
    virtual void OnEnterStarted();
    virtual void OnEnterConfiguring();
    virtual void OnEnterRunning();
    virtual void SendAppRunningAndSave();
    virtual void OnEnterPaused();
    virtual void OnEnterStopped();
    virtual void PostAppRunningEvent() = 0;
    // The device-information check on entering running.
    virtual void CheckDeviceInfo(bool) {}
    virtual core::string GetApplicationVersion() const { return core::string(kMemString); }
    // Runs ApplyConfig on the main thread later.
    virtual void ScheduleApplyConfig();

    void DownloadConfig();
    void ReadCachedConfig();
    void OnConfigDownloaded(const core::string&) override {}
    void OnConfigRead(const core::string&, bool) override {}
    void OnDownloadFinished(const core::string& fileName, const core::string& eTag, bool changed,
                            UInt32 statusCode) override;
    void OnFileRead(const core::string& fileName, const core::string& content, bool ok) override;

private:
    struct LiveToken;
    static void ConnectConfigListener(void* client, const core::string& key, JsonReadTransfer& reader);
    static void ApplyConfigJob(void* token);
    static void DownloadConfigJob(void* token);
    void ScheduleOnMainThread(void (*job)(void*));
    static void ReleaseTokenJob(void* token);
    bool EnterState(int state);
    void RegisterConnectListener();
    void UnregisterConnectListener();
    void ReleasePendingEvents();

    mutable Mutex m_ConfigLock;
    ConfigValue m_PublishedConfig;
    std::atomic<bool> m_LoopbackEndpointsAllowed{false};
    LiveToken* m_LiveToken = nullptr;
};
