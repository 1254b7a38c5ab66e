#pragma once

#include <atomic>
#include <map>

#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/core/strings/CoreString.h"
#include "Runtime/core/threads/Mutex.h"
#include "Runtime/core/threads/ThreadSharedObject.h"

class CloudServiceHandler;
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

// One event waiting for the service handler; reference counted.
class CloudEventRecord : public ThreadSharedObject
{
public:
    core::string text{kMemString};
};

typedef dynamic_array<SInt32> CloudIntervalList;

struct DispatcherConfig
{
    SInt32 headerFormat = 1;
    SInt32 maxNumInGroup = 1;
    SInt32 archivedSessionExpiryTimeInSec = 2592000;
    SInt32 maxContinuousRequest = 20;
    SInt32 maxContinuousRequestTimeoutInSec = 60;
    core::string headerName{"header", kMemString};
    core::string commonName{"common", kMemString};
    core::string eventsName{"events", kMemString};
    core::string eventUrl{kMemString};
    core::string newEventUrl{kMemString};
    CloudIntervalList dispatchRetryInSec = CloudIntervalList(kMemDynamicArray);
};

struct DeviceInfoSnapshot
{
    core::string osVersion{kMemString};
    core::string appVersion{kMemString};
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
    SInt32 maxNumInQueue = 300;
    SInt32 maxNumInGroup = 30;
    SInt32 minWaitNumInGroup = 1;
    SInt32 maxTimeoutInSec = 300;
    SInt32 archivedSessionExpiryTimeInSec = 2592000;
    SInt32 maxContinuousRequest = 20;
    SInt32 maxContinuousRequestTimeoutInSec = 60;
};

struct SessionConfig
{
    SessionConfig();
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

// Listeners for named sections of the configuration, shared by count.
class ConfigCallbackMap
{
public:
    enum
    {
        kMaxCallback = 64
    };
    typedef void (*Callback)(const core::string& section, const core::string& text);
    struct CallbackArray
    {
        Callback callbacks[kMaxCallback] = {};
        int count = 0;
    };

    static ConfigCallbackMap* Create();
    void Retain() { m_RefCount.fetch_add(1, std::memory_order_seq_cst); }
    // The holder that brings the count to 0 frees the map.
    void Release();
    int GetRefCount() const { return m_RefCount.load(std::memory_order_relaxed); }

    std::map<core::string, CallbackArray> sections;

private:
    std::atomic<int> m_RefCount{1};
};

// The analytics client's base: its state, configuration, upload values,
// dispatch settings and the events waiting for the service handler.
class BaseDazazConnectClient : protected ICloudServiceHandlerListener
{
public:
    enum State
    {
        kStateNotInitialized = 0,
        kStateInitialized = 1,
        kStateStarting = 2,
        kStateRunning = 3,
        kStatePaused = 4,
        kStateStopped = 5
    };

    explicit BaseDazazConnectClient(DazazEngine::Connect::PersistentValues* persistentValues);
    virtual ~BaseDazazConnectClient();
    BaseDazazConnectClient(const BaseDazazConnectClient&) = delete;
    BaseDazazConnectClient& operator=(const BaseDazazConnectClient&) = delete;

    // Hands the record to the service handler at once when there is one and
    // sending now or running; otherwise keeps it (with its reference).
    virtual void QueueEvent(CloudEventRecord* record, bool sendNow);
    virtual bool CreateServiceHandler() = 0;
    virtual void Initialize() { m_State.store(kStateInitialized); }
    virtual void Start() { m_State.store(kStateStarting); }
    virtual void StartSession() { m_State.store(kStateRunning); }
    virtual void Pause() { m_State.store(kStatePaused); }
    virtual void Stop() { m_State.store(kStateStopped); }
    virtual void SendRunningEvent() = 0;

    void ResetDefaults();
    // The persistent values go to the service folder's "values" file when
    // files are usable, else to PlayerPrefs "dazaz.analytics_values".
    void SavePersistentValues();
    void RestorePersistentValues();
    int GetState() const { return m_State.load(); }
    size_t GetPendingCount() const { return m_PendingEvents.size(); }

    std::atomic<SInt32> m_State{0};
    SInt32 m_HeaderProtocolVersion = 0;
    SInt32 m_ProtocolVersion = 1;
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
    bool m_NewSession = false;
    bool m_ValuesInServiceFolder = false;
    bool m_ConfigApplied = false;
    bool m_ConfigReceived = false;
    bool m_ConfigEnabled = true;
    bool m_TransitionBusy = false;
    core::string m_ConfigUrlOverride{kMemString};
    core::string m_EventUrlOverride{kMemString};
    core::string m_NewEventUrlOverride{kMemString};
    DispatcherConfig m_DispatcherConfig;
    CloudServiceHandler* m_ServiceHandler = nullptr;
    Mutex m_PendingLock;
    SInt32 m_InitMode = 0;
    DeviceInfoSnapshot m_LastDeviceInfo;
    CommonValues m_CommonValues;
    ConfigCallbackMap* m_ConfigCallbacks = nullptr;
    ConnectConfig m_ConnectConfig;
    DazazEngine::Connect::PersistentValues* m_PersistentValues;
    dynamic_array<CloudEventRecord*> m_PendingEvents{kMemCloudService};

protected:
    // Hands a record to the service handler (the handler drops its
    // reference); the derived client provides it with its handler.
    virtual void DispatchToHandler(CloudEventRecord* record) { ThreadSharedObject::Release(record); }
    void OnConfigDownloaded(const core::string&) override {}
    void OnConfigRead(const core::string&, bool) override {}
    void OnDownloadFinished(const core::string&, const core::string&, bool, UInt32) override {}
    void OnFileRead(const core::string&, const core::string&, bool) override {}
};
