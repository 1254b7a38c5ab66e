/*
 * Runs the analytics client as a state machine: a request passes through CanEnterState, which may
 * answer with a different state, and the OnEnter methods do the work. The configuration is read
 * from the cached file, then downloaded, parsed by the registered listener and applied on the main
 * thread, which requests Running. Events go to the service handler while the client runs and
 * otherwise wait in a pending list that OnEnterRunning drains. That list and the published
 * configuration have a lock each, and a counted token lets queued jobs outlive the client.
 */
#include "Runtime/Cloud/BaseDazazConnectClient.h"

#include <climits>
#include <new>
#include <string>

#include "Runtime/Cloud/CloudServiceHandler.h"
#include "Runtime/Cloud/ConnectEvents.h"
#include "Runtime/Cloud/DataProducer.h"
#include "Runtime/Cloud/DazazConnectService.h"
#include "Runtime/Cloud/DazazConnectSettings.h"
#include "Runtime/Cloud/PersistentValues.h"
#include "Runtime/Shell/PlayerPrefs.h"
#include "Runtime/core/files/DataFolders.h"
#include "Runtime/core/jobs/BackgroundJobQueue.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/memory/MemorySystem.h"
#include "Runtime/core/strings/FormatString.h"
#include "Runtime/core/strings/StringUtility.h"
#include "Runtime/core/utilities/EngineVersion.h"
#include "Runtime/serialize/json/JsonReadTransfer.h"

using DazazEngine::CloudWebService::CloudServiceEvent;
using DazazEngine::CloudWebService::DataDispatcher;
using DazazEngine::CloudWebService::QueuedEvent;

// Both collection services take events at "/v1/events"; the configuration
// service is asked at its root.
const char* const kAnalyticsEventsEndPoint = "https://analytics.dazaz.invalid/v1/events";
const char* const kAnalyticsEventsNewEndPoint = "https://events.analytics.dazaz.invalid/v1/events";
const char* const kAnalyticsConfigUrl = "https://config.analytics.dazaz.invalid";

namespace
{
const char* const kConnectKey = "connect";
const char* const kConfigFileName = "config";
// Counts the entries looked at, zeros included, not the entries kept.
const size_t kListLimit = 20;

// Reads the member as a list when present and keeps its non-zero entries.
void ReadList(JsonReadTransfer& transfer, const char* name, CloudIntervalList& target)
{
    CloudIntervalList parsed(kMemTempAlloc);
    transfer.Transfer(parsed, name);
    // DidReadLastProperty speaks of the latest Transfer, so it must directly follow the one above.
    // When the member is missing, the target keeps its values.
    if (transfer.DidReadLastProperty())
        CopyNonZeroEntries(parsed, kListLimit, target);
}

bool IsObjectMember(JsonReadTransfer& transfer, const char* name)
{
    const JsonValue* node = transfer.GetCurrentNode();
    if (node == nullptr || !node->IsObject())
        return false;
    const JsonValue* child = transfer.GetCurrentChild(name);
    return child != nullptr && child->IsObject();
}

// A member that is missing or not an object leaves value untouched, so defaults and earlier
// settings survive a partial document.
template <class T> void ReadObjectMember(JsonReadTransfer& transfer, const char* name, const char* typeName, T& value)
{
    if (!IsObjectMember(transfer, name))
        return;
    const JsonValue* child = transfer.GetCurrentChild(name);
    // WithNode makes the child the current node while the lambda runs, so the names in value.Read
    // are looked up inside it.
    transfer.WithNode(child, typeName, [&] { value.Read(transfer); });
}

bool IsHttpsUrl(const core::string& url)
{
    // The scheme is 8 characters long, so the size check asks for at least one character after it.
    return url.size() > 8 && BeginsWithCaseInsensitive(url.c_str(), "https://");
}

SInt32 ClampToSInt32(UInt32 value)
{
    // A value of 3000000000 becomes 2147483647; a plain cast would turn it negative.
    return value > static_cast<UInt32>(INT_MAX) ? INT_MAX : static_cast<SInt32>(value);
}
} // namespace

// Replaces target with the non-zero entries among the first limit ones: {0, 5, 0, 9} with a limit
// of 3 gives {5}.
void CopyNonZeroEntries(const CloudIntervalList& parsed, size_t limit, CloudIntervalList& target)
{
    const size_t count = parsed.size() < limit ? parsed.size() : limit;
    bool cleared = false;
    for (size_t i = 0; i < count; ++i)
    {
        if (parsed[i] == 0)
            continue;
        // The old entries are cleared when the first usable one turns up, so an empty list or one
        // of zeros leaves target as it was.
        if (!cleared)
        {
            target.clear();
            cleared = true;
        }
        target.push_back(parsed[i]);
    }
}

SessionConfig::SessionConfig()
{
    // Default delays, which stay until a document brings a list with a non-zero entry.
    for (UInt32 v : {1, 2, 30, 60, 120, 300})
        dispatchRetryInSec.push_back(v);
}

void SessionConfig::Read(JsonReadTransfer& transfer)
{
    SInt32 resume = 0;
    transfer.Transfer(resume, "resume_timeout_in_sec");
    // Zero counts as not given, so the default timeout stays.
    if (transfer.DidReadLastProperty() && resume != 0)
        resumeTimeoutInSec = resume;
    ReadList(transfer, "dispatch_retry_in_sec", dispatchRetryInSec);
    struct GroupingReader
    {
        // A reference, so that the values read reach the member. The variable declared below has
        // the member's name and hides it, hence the this-> in its initialiser.
        GroupingConfig& g;
        void Read(JsonReadTransfer& t)
        {
            t.Transfer(g.maxNumInQueue, "max_num_in_queue");
            t.Transfer(g.maxNumInGroup, "max_num_in_group");
            t.Transfer(g.minWaitNumInGroup, "min_wait_num_in_group");
            t.Transfer(g.maxTimeoutInSec, "max_timeout_in_sec");
            t.Transfer(g.archivedSessionExpiryTimeInSec, "archived_session_expiry_time_in_sec");
            t.Transfer(g.maxContinuousRequest, "max_continuous_request");
            t.Transfer(g.maxContinuousRequestTimeoutInSec, "max_continuous_request_timeout_in_sec");
        }
    } grouping{this->grouping};
    ReadObjectMember(transfer, "grouping", "GroupingConfig", grouping);
}

ConfigValue::ConfigValue()
    : eventsEndPoint(kAnalyticsEventsEndPoint, kMemString), eventsNewEndPoint(kAnalyticsEventsNewEndPoint, kMemString),
      configUrl(kAnalyticsConfigUrl, kMemString)
{
    for (UInt32 v : {60, 120, 120, 300, 600, 900})
        appRunningTimeoutInSec.push_back(v);
}

// configUrl is not read here, so a received document doesn't change where the next one is fetched
// from.
void ConfigValue::Read(JsonReadTransfer& transfer)
{
    transfer.Transfer(enabled, "enabled");
    transfer.Transfer(eventsEndPoint, "events_end_point");
    transfer.Transfer(eventsNewEndPoint, "events_new_end_point");
    transfer.Transfer(protocolVersion, "protocol_version");
    ReadList(transfer, "app_running_timeout_in_sec", appRunningTimeoutInSec);
    ReadObjectMember(transfer, "session", "SessionConfig", session);
}

// The object is built in labelled memory and must be given up through Release, not with delete.
ConfigCallbackMap* ConfigCallbackMap::Create()
{
    void* memory =
        RequireAllocation(AllocateWithLabel(sizeof(ConfigCallbackMap), 16, kMemDefault), "the config callbacks");
    return new (memory) ConfigCallbackMap();
}

void ConfigCallbackMap::Release()
{
    // fetch_sub returns the count before the subtraction, so 1 means that this was the last
    // reference.
    if (m_RefCount.fetch_sub(1, std::memory_order_seq_cst) != 1)
        return;
    this->~ConfigCallbackMap();
    // The label must match the one used in Create.
    FreeWithLabel(this, kMemDefault);
}

void ConfigCallbackMap::Register(const core::string& key, Callback callback, void* userData)
{
    ScopedMutexLock lock(m_Lock);
    // The first registration for a key creates its section. Unregister leaves the section in
    // place, even when it becomes empty.
    sections[key].Register(nullptr, callback, userData);
}

void ConfigCallbackMap::Unregister(const core::string& key, Callback callback, void* userData)
{
    ScopedMutexLock lock(m_Lock);
    auto found = sections.find(key);
    if (found != sections.end())
        found->second.Unregister(callback, userData);
}

// Calls the listeners of the sections that the document's root object contains. Empty text, a
// parse error or a root of another type reaches no listener, so the current settings stay.
void ConfigCallbackMap::Dispatch(const core::string& text)
{
    if (text.empty())
        return;
    // The reader parses in place: give it its own copy.
    std::string copy(text.c_str(), text.size());
    // The reader works inside copy's buffer, so copy has to be declared first and outlive it.
    JsonReadTransfer reader(copy.data(), 0, kMemTempAlloc, true);
    const JsonValue* root = reader.GetCurrentNode();
    if (reader.GetParseError() != 0 || root == nullptr || !root->IsObject())
        return;
    // Listeners run with this lock held, and ConnectConfigListener then takes the client's
    // m_ConfigLock. Code that needs both must lock in that order.
    ScopedMutexLock lock(m_Lock);
    for (auto& [key, list] : sections)
    {
        if (reader.FindChild(root, key.c_str()) == nullptr)
            continue;
        list.Invoke(key, reader);
    }
}

// Lets a main-thread job find out whether its client still exists.
struct BaseDazazConnectClient::LiveToken
{
    // Cleared by the client's destructor; a job that finds null just gives back its reference.
    BaseDazazConnectClient* client;
    // The first reference belongs to the client, and each scheduled job adds one.
    std::atomic<int> refCount{1};
    void Release()
    {
        if (refCount.fetch_sub(1) != 1)
            return;
        this->~LiveToken();
        FreeWithLabel(this, kMemCloudService);
    }
};

BaseDazazConnectClient::BaseDazazConnectClient(DazazEngine::Connect::PersistentValues* persistentValues)
    : m_PersistentValues(persistentValues)
{
    m_LiveToken = new (RequireAllocation(AllocateWithLabel(sizeof(LiveToken), 16, kMemCloudService),
                                         "the analytics client token")) LiveToken{this};
    ResetDefaults();
}

BaseDazazConnectClient::~BaseDazazConnectClient()
{
    // Cleared before the release: the token may live on in queued jobs, which must no longer reach
    // this object.
    m_LiveToken->client = nullptr;
    m_LiveToken->Release();
    if (m_ServiceHandler != nullptr)
    {
        // The handler is counted and may outlive this release, so it must first forget the
        // listener that is being destroyed.
        m_ServiceHandler->SetListener(nullptr);
        m_ServiceHandler->Release();
        m_ServiceHandler = nullptr;
    }
    if (m_ConfigCallbacks != nullptr)
        m_ConfigCallbacks->Release();
    m_ConfigCallbacks = nullptr;
    ReleasePendingEvents();
}

// Drops the waiting events unsent, giving back the reference the list holds on each record, and
// frees the list's storage too.
void BaseDazazConnectClient::ReleasePendingEvents()
{
    ScopedMutexLock lock(m_PendingLock);
    for (QueuedEvent* record : m_PendingEvents)
        record->Release();
    m_PendingEvents.clear_dealloc();
}

void BaseDazazConnectClient::ResetDefaults()
{
    m_State.store(kStateNone, std::memory_order_relaxed);
    m_FocusTime = m_PlayTime = m_UserTime = 0;
    m_LastRunningReport = 0;
    m_RunningIntervalIndex = 0;
    m_RunningInterval = 3600;
    m_NewSession = m_ValuesInServiceFolder = m_ConfigApplied = false;
    m_ConfigReceived.store(false);
    m_RunningReportsOn = m_TransitionBusy = false;
    m_ConfigEnabled = true;
    m_InitMode = 0;
    // An existing map is kept, so listeners that are already registered survive a reset.
    if (m_ConfigCallbacks == nullptr)
        m_ConfigCallbacks = ConfigCallbackMap::Create();
}

size_t BaseDazazConnectClient::GetPendingCount() const
{
    ScopedMutexLock lock(m_PendingLock);
    return m_PendingEvents.size();
}

// Returns a copy, so callers can go on reading it without the lock while a listener publishes a
// new one.
ConfigValue BaseDazazConnectClient::GetConfig() const
{
    ScopedMutexLock lock(m_ConfigLock);
    return m_PublishedConfig;
}

// Takes over the caller's reference to the record, which the caller must not use afterwards.
// Returns false for a null record or when the handler refuses it.
bool BaseDazazConnectClient::QueueEventRecord(QueuedEvent* record, UInt32 flags)
{
    if (record == nullptr)
        return false;
    // Without a handler even an event marked kPostSendNow has to wait in the list.
    if (m_ServiceHandler != nullptr && ((flags & kPostSendNow) != 0 || m_State.load() == kStateRunning))
    {
        const bool queued = m_ServiceHandler->QueueEvent(record);
        // The caller's reference ends here whether or not the handler accepted the record.
        record->Release();
        return queued;
    }
    ScopedMutexLock lock(m_PendingLock);
    // The list keeps the reference until OnEnterRunning or ReleasePendingEvents gives it back.
    m_PendingEvents.push_back(record);
    return true;
}

// The event is turned into text before the call returns, so callers can pass a local object.
bool BaseDazazConnectClient::PostEvent(CloudServiceEvent& event, UInt32 flags)
{
    event.ts = GetCurrentTimeMs();
    core::string json(kMemCloudService);
    DazazEngine::CloudWebService::SerializeEvent(event, json, m_ProtocolVersion,
                                                 m_ServiceName != nullptr ? m_ServiceName : "");
    // Versions other than 0 map to the same value: 1 and 3 both give 2.
    QueuedEvent* record =
        QueuedEvent::Create(json.c_str(), static_cast<UInt32>(event.flags), m_ProtocolVersion != 0 ? 2 : 0);
    return QueueEventRecord(record, flags);
}

// Returns the state to enter for a requested one, or -1 to refuse. The answer can differ from the
// request: Running asked for in Started gives Configuring, because a configuration has to be
// applied first.
int BaseDazazConnectClient::CanEnterState(int target) const
{
    const int current = m_State.load();
    // The range check relies on kStateStarted and kStateStopped being the lowest and highest
    // states that can be requested.
    if (target == current || target < kStateStarted || target > kStateStopped)
        return -1;
    switch (current)
    {
    case kStateNone:
    case kStateStopped:
        return target == kStateStarted ? target : -1;
    case kStateStarted:
        if (target == kStatePaused)
            return -1;
        return target == kStateRunning ? kStateConfiguring : target;
    case kStateConfiguring:
        // With the configuration switched off, ApplyConfig's request for Running ends in Paused.
        return target == kStateRunning && !m_ConfigEnabled ? kStatePaused : target;
    case kStatePaused:
        // Resuming goes straight to Running when the configuration is applied and the session goes
        // on; a new session passes through Configuring again.
        if (target == kStateRunning)
            return m_ConfigApplied && !m_NewSession ? kStateRunning : kStateConfiguring;
        return target;
    default:
        return target;
    }
}

bool BaseDazazConnectClient::RequestState(int target)
{
    // Refuses a request made from inside an OnEnter method, which would otherwise change the state
    // halfway through a transition.
    if (m_TransitionBusy)
        return false;
    m_TransitionBusy = true;
    const int state = CanEnterState(target);
    const bool ran = state >= 0 && EnterState(state);
    m_TransitionBusy = false;
    return ran;
}

// Does no checking of its own. The OnEnter methods store m_State themselves, since some must send
// events before the change and others after it.
bool BaseDazazConnectClient::EnterState(int state)
{
    switch (state)
    {
    case kStateStarted:
        OnEnterStarted();
        return true;
    case kStateConfiguring:
        OnEnterConfiguring();
        return true;
    case kStateRunning:
        OnEnterRunning();
        return true;
    case kStatePaused:
        OnEnterPaused();
        return true;
    case kStateStopped:
        OnEnterStopped();
        return true;
    default:
        return false;
    }
}

namespace
{
// A project id names the service's folder (which a purge deletes) and goes
// into every event: letters, digits, '-', '_' and '.' only, not starting with
// a dot, and of the length of an id.
constexpr size_t kMaxCloudProjectIdLength = 64;
bool IsProjectId(const core::string& id)
{
    // The test for empty comes first because id[0] is read in the same condition. "a.b" passes,
    // ".ab" does not.
    if (id.empty() || id.size() > kMaxCloudProjectIdLength || id[0] == '.')
        return false;
    for (char c : id)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
              c == '.'))
            return false;
    return true;
}
} // namespace

void BaseDazazConnectClient::SetProjectIds(const core::string& givenCloudProjectId, const core::string& localProjectId,
                                           SInt32 folderFlags)
{
    core::string cloudProjectId = givenCloudProjectId;
    if (!cloudProjectId.empty() && !IsProjectId(cloudProjectId))
    {
        ErrorString(FormatString("The player settings' cloudProjectId is not a project id (letters, digits, '-', '_' "
                                 "and '.', at most %u characters); the local project id is used",
                                 unsigned(kMaxCloudProjectIdLength))
                        .c_str());
        cloudProjectId.clear();
    }
    // With no cloud id, a local id of "42" gives "local.42".
    m_AppId = cloudProjectId.empty() ? FormatString("local.%s", localProjectId.c_str()) : cloudProjectId;
    m_CloudProjectId = cloudProjectId;
    m_LocalProjectId = localProjectId;
    m_InitMode = folderFlags;
    // Comes last because OnEnterStarted reads the ids and the mode stored above. The request has
    // an effect just from None or Stopped; in other states the new ids are stored but nothing
    // restarts.
    RequestState(kStateStarted);
}

void BaseDazazConnectClient::RegisterConnectListener()
{
    // The flag keeps a second start from registering the listener twice, which would make it read
    // each document twice.
    if (m_ConnectConfig.connectRegistered || m_ConfigCallbacks == nullptr)
        return;
    m_ConfigCallbacks->Register(core::string(kConnectKey, kMemString), &ConnectConfigListener, this);
    m_ConnectConfig.connectRegistered = true;
}

void BaseDazazConnectClient::UnregisterConnectListener()
{
    if (!m_ConnectConfig.connectRegistered || m_ConfigCallbacks == nullptr)
        return;
    m_ConfigCallbacks->Unregister(core::string(kConnectKey, kMemString), &ConnectConfigListener, this);
    m_ConnectConfig.connectRegistered = false;
}

// Reads the "connect" section over the current values, checks the two endpoints and publishes a
// copy. It runs inside ConfigCallbackMap::Dispatch, on whichever thread delivers the file.
void BaseDazazConnectClient::ConnectConfigListener(void* data, const core::string&, JsonReadTransfer& reader)
{
    BaseDazazConnectClient* client = static_cast<BaseDazazConnectClient*>(data);
    if (!IsObjectMember(reader, kConnectKey))
        return;
    ConfigValue& value = client->m_ConnectConfig.value;
    // Saved before the read overwrites them, so that a refused endpoint can be put back.
    const core::string events = value.eventsEndPoint;
    const core::string newEvents = value.eventsNewEndPoint;
    ReadObjectMember(reader, kConnectKey, "ConfigValue", value);
    // A document could send the events in the clear elsewhere: only https
    // endpoints are taken (loopback ones too in test mode).
    const bool loopback = client->m_LoopbackEndpointsAllowed.load();
    core::string* endpoints[] = {&value.eventsEndPoint, &value.eventsNewEndPoint};
    const core::string* previous[] = {&events, &newEvents};
    for (int i = 0; i < 2; ++i)
    {
        core::string& url = *endpoints[i];
        if (IsHttpsUrl(url) || (loopback && DataDispatcher::IsAllowedEndpoint(url)))
            continue;
        WarningString(
            FormatString("Analytics configuration endpoint \"%s\" is ignored: only https endpoints are allowed.",
                         url.c_str())
                .c_str());
        // Each endpoint is judged alone: one can fall back to its earlier value while the other
        // takes the new one.
        url = *previous[i];
    }
    // The lock is needed just for the copy; parsing and checking worked on the listener's own
    // value.
    ScopedMutexLock lock(client->m_ConfigLock);
    client->m_PublishedConfig = value;
}

void BaseDazazConnectClient::OnEnterStarted()
{
    m_State.store(kStateStarted);
    m_ConfigApplied = false;
    m_CommonValues.appid = m_AppId;
    DazazEngine::Connect::SetFixedCommonValues(m_CommonValues);
    m_CommonValues.localprojectid = m_LocalProjectId;
    if (DazazConnectSettings* settings = GetDazazConnectSettings())
        m_CommonValues.userid = settings->GetCloudUserId();
    else
        m_CommonValues.userid.clear();
    // Decides for both SavePersistentValues and RestorePersistentValues whether the values live in
    // the service folder or in the player prefs.
    m_ValuesInServiceFolder = !GetPersistentDataPath().empty();
    // A handler left from an earlier run is used again; after Shutdown a new one is created.
    if (m_ServiceHandler == nullptr)
    {
        m_ServiceHandler = CreateCloudServiceHandler();
        // This reference is given back by Shutdown or by the destructor.
        if (m_ServiceHandler != nullptr)
            m_ServiceHandler->AddRef();
    }
    // Registered before the handler gets its listener, so a file reported by the handler already
    // finds the section's callback.
    RegisterConnectListener();
    if (m_ServiceHandler != nullptr)
    {
        m_ServiceHandler->Initialize(m_AppId, m_InitMode);
        m_ServiceHandler->SetListener(this);
    }
}

void BaseDazazConnectClient::OnEnterConfiguring()
{
    // exchange stores the new state and returns the old one in a single step.
    const int previous = m_State.exchange(kStateConfiguring);
    // Paused without an applied configuration can only have come from Configuring, where the fetch
    // had already begun. Its result will still arrive and request Running, so a second fetch is
    // not started.
    if (previous == kStatePaused && !m_ConfigApplied)
        return;
    m_ConfigApplied = false;
    // The first time, the cached file is read, and OnFileRead then starts the download. Once a
    // file has been read, a new session downloads straight away.
    if (m_ConfigReceived.load())
        DownloadConfig();
    else
        ReadCachedConfig();
}

void BaseDazazConnectClient::ReadCachedConfig()
{
    if (m_ServiceHandler != nullptr)
        m_ServiceHandler->ReadFileAsync(core::string(kConfigFileName, kMemString));
}

void BaseDazazConnectClient::DownloadConfig()
{
    if (m_ServiceHandler == nullptr)
        return;
    // url below may refer into this copy, so the copy has to last until DownloadFile is called.
    const ConfigValue config = GetConfig();
    const core::string& url = m_ConfigUrlOverride.empty() ? config.configUrl : m_ConfigUrlOverride;
    CloudServiceHandler::HeaderMap headers;
    headers[core::string("Accept")] = core::string("*/*");
    headers[core::string("Content-Type")] = core::string("application/json");
    core::string body(kMemCloudService);
    DazazEngine::Connect::CommonHeader header(m_CommonValues);
    DazazEngine::Connect::BuildConfigRequestBody(header, m_DispatchConfig.commonKey.c_str(), body);
    // Uses the same file name as the cached configuration, so the read that follows the download
    // and the next start both look there.
    m_ServiceHandler->DownloadFile(core::string(kConfigFileName, kMemString), url, &headers, body);
}

// The last two arguments are ignored: whatever the outcome, the configuration file is read again,
// and that read leads to ApplyConfig.
void BaseDazazConnectClient::OnDownloadFinished(const core::string&, const core::string& eTag, bool, UInt32)
{
    if (m_State.load() == kStateStopped || m_ServiceHandler == nullptr)
        return;
    // An empty tag doesn't replace the one remembered from an earlier download.
    if (!eTag.empty() && m_PersistentValues != nullptr)
        m_PersistentValues->configEtag = eTag;
    m_ServiceHandler->ReadFileAsync(core::string(kConfigFileName, kMemString));
}

// Runs twice in a first start. The first call handles the cached file, restores the saved values
// and queues the download; the second handles the downloaded file and schedules ApplyConfig.
void BaseDazazConnectClient::OnFileRead(const core::string&, const core::string& content, bool ok)
{
    if (m_State.load() == kStateStopped)
        return;
    // A failed read skips the parsing but not the steps below, so a missing cache file still leads
    // to the download.
    if (ok && m_ConfigCallbacks != nullptr)
        m_ConfigCallbacks->Dispatch(content);
    if (m_ConfigReceived.load())
    {
        ScheduleApplyConfig();
        return;
    }
    // Set before the download is queued, so that the next file read counts as the second one.
    m_ConfigReceived.store(true);
    // Done before the download, so that appInstalled is known by the time OnEnterRunning looks at
    // it.
    RestorePersistentValues();
    // The handler's download queue belongs to the main thread.
    ScheduleOnMainThread(&DownloadConfigJob);
}

void BaseDazazConnectClient::ScheduleApplyConfig()
{
    ScheduleOnMainThread(&ApplyConfigJob);
}

void BaseDazazConnectClient::ScheduleOnMainThread(void (*job)(void*))
{
    BackgroundJobQueue* queue = GetBackgroundJobQueue();
    // Without a queue the job is dropped, and no reference has been taken yet.
    if (queue == nullptr)
        return;
    // Taken before queueing, since the job may run and release the token before this method
    // returns.
    m_LiveToken->refCount.fetch_add(1);
    // Both the job and ReleaseTokenJob give back one reference, so the count stays right as long
    // as the queue calls exactly one of them.
    queue->QueueMainThreadCallback(job, m_LiveToken, &ReleaseTokenJob);
}

void BaseDazazConnectClient::ApplyConfigJob(void* data)
{
    LiveToken* token = static_cast<LiveToken*>(data);
    if (token->client != nullptr)
        token->client->ApplyConfig();
    token->Release();
}

void BaseDazazConnectClient::DownloadConfigJob(void* data)
{
    LiveToken* token = static_cast<LiveToken*>(data);
    // The client may have been stopped while the job was waiting, so the state is checked again
    // here.
    if (token->client != nullptr && token->client->GetState() != kStateStopped)
        token->client->DownloadConfig();
    token->Release();
}

void BaseDazazConnectClient::ReleaseTokenJob(void* data)
{
    static_cast<LiveToken*>(data)->Release();
}

void BaseDazazConnectClient::ApplyConfig()
{
    const ConfigValue config = GetConfig();
    // Set before the request below, because CanEnterState uses it to choose between Running and
    // Paused.
    m_ConfigEnabled = config.enabled;
    if (!m_ConfigEnabled)
        ReleasePendingEvents();
    // A negative version means none was given and keeps the current one.
    if (config.protocolVersion >= 0)
        m_ProtocolVersion = static_cast<UInt32>(config.protocolVersion);
    m_ConfigApplied = true;
    // If the client was paused in the meantime, the configuration is just marked as applied, and a
    // later resume can go straight to Running.
    if (m_State.load() == kStateConfiguring)
        RequestState(kStateRunning);
}

void BaseDazazConnectClient::FillDispatchConfig(const ConfigValue& config)
{
    const GroupingConfig& grouping = config.session.grouping;
    m_DispatchConfig.format = 1;
    m_DispatchConfig.maxEventsPerRequest = grouping.maxNumInGroup;
    m_DispatchConfig.sessionExpirySeconds = grouping.archivedSessionExpiryTimeInSec;
    m_DispatchConfig.maxContinuousRequests = grouping.maxContinuousRequest;
    m_DispatchConfig.pauseSeconds = grouping.maxContinuousRequestTimeoutInSec;
    // A non-empty override wins over the endpoint from the configuration.
    m_DispatchConfig.documentUrl = m_EventUrlOverride.empty() ? config.eventsEndPoint : m_EventUrlOverride;
    m_DispatchConfig.linesUrl = m_NewEventUrlOverride.empty() ? config.eventsNewEndPoint : m_NewEventUrlOverride;
    m_DispatchConfig.retryDelays.assign(config.session.dispatchRetryInSec.begin(),
                                        config.session.dispatchRetryInSec.end());
}

// Starts the queue and the dispatcher, posts the session's first events, then drains the waiting
// ones. Without a handler just the state changes: the pending events and m_NewSession stay for a
// later entry.
void BaseDazazConnectClient::OnEnterRunning()
{
    m_State.store(kStateRunning);
    if (m_ServiceHandler == nullptr)
        return;
    if (m_NewSession)
        m_ServiceHandler->ResetDispatchRetry();
    const ConfigValue config = GetConfig();
    const GroupingConfig& grouping = config.session.grouping;
    m_ServiceHandler->StartEventQueue(DazazEngine::Connect::CommonHeader(m_CommonValues).ToJsonText(),
                                      ClampToSInt32(grouping.maxNumInQueue), ClampToSInt32(grouping.maxTimeoutInSec));
    FillDispatchConfig(config);
    CloudServiceHandler::HeaderMap extra;
    if (m_CommonValues.debugDevice)
        extra[core::string("debug_device")] = core::string("true");
    m_ServiceHandler->StartDataDispatcher(m_DispatchConfig, extra);
    // Read before the install event sets the flag, because CheckDeviceInfo below needs the value
    // from before this run.
    const bool installed = m_PersistentValues != nullptr && m_PersistentValues->appInstalled;
    if (m_NewSession)
    {
        DazazEngine::Connect::AppStartEvent start;
        PostEvent(start, kPostSendNow);
        if (!installed)
        {
            DazazEngine::Connect::AppInstallEvent install;
            install.engineVersion = kEngineVersionText;
            install.appVersion = GetApplicationVersion();
            PostEvent(install, kPostSendNow);
            if (m_PersistentValues != nullptr)
                m_PersistentValues->appInstalled = true;
        }
    }
    CheckDeviceInfo(installed);
    SavePersistentValues();
    {
        // Drained after the start and install events, so that those are queued ahead of events
        // posted earlier.
        ScopedMutexLock lock(m_PendingLock);
        for (QueuedEvent* record : m_PendingEvents)
        {
            m_ServiceHandler->QueueEvent(record);
            // Gives back the reference that the list took over in QueueEventRecord.
            record->Release();
        }
        m_PendingEvents.clear();
    }
    // Cleared at the end, since the steps above still test it.
    m_NewSession = false;
}

void BaseDazazConnectClient::SendAppRunningAndSave()
{
    PostAppRunningEvent();
    SavePersistentValues();
}

void BaseDazazConnectClient::OnEnterPaused()
{
    // Runs before the state changes: while m_State is still Running, QueueEventRecord passes an
    // ordinary event to the handler, and after the change it would put it in the pending list.
    SendAppRunningAndSave();
    m_State.store(kStatePaused);
    if (m_ServiceHandler == nullptr)
        return;
    // The flush comes before the pause, so the event just posted is not held back with the queue.
    m_ServiceHandler->FlushNow();
    m_ServiceHandler->PauseEventQueue(true);
}

void BaseDazazConnectClient::OnEnterStopped()
{
    // When the client comes from Paused, OnEnterPaused has already done this.
    if (m_State.load() == kStateRunning)
        SendAppRunningAndSave();
    DazazEngine::Connect::AppStopEvent stop;
    // kPostSendNow is needed because the client may be paused, and an ordinary event would then
    // stay in the pending list.
    PostEvent(stop, kPostSendNow);
    if (m_ServiceHandler != nullptr)
        m_ServiceHandler->FlushNow();
    // From here on OnFileRead and OnDownloadFinished ignore results that arrive late.
    m_State.store(kStateStopped);
    if (m_ServiceHandler == nullptr)
        return;
    m_ServiceHandler->StopEventQueue();
    m_ServiceHandler->StopDataDispatcher();
}

// Stops the client and lets go of the handler. It does nothing before the first start, without a
// handler or during a transition. SetProjectIds can start the client again afterwards.
void BaseDazazConnectClient::Shutdown()
{
    if (m_State.load() == kStateNone || m_ServiceHandler == nullptr || m_TransitionBusy)
        return;
    // Must come first, because the stop event and the last flush still go through the handler.
    RequestState(kStateStopped);
    UnregisterConnectListener();
    m_ServiceHandler->SetListener(nullptr);
    m_ServiceHandler->Release();
    m_ServiceHandler = nullptr;
}

namespace
{
const char* const kValuesFileName = "values";
const char* const kValuesPrefsKey = "dazaz.analytics_values";
} // namespace

void BaseDazazConnectClient::SavePersistentValues()
{
    if (m_PersistentValues == nullptr)
        return;
    const core::string text = DazazEngine::Connect::PersistentValuesToJsonText(*m_PersistentValues);
    if (m_ValuesInServiceFolder)
    {
        if (m_ServiceHandler != nullptr)
            m_ServiceHandler->SaveFile(core::string(kValuesFileName, kMemString), text);
        // In folder mode there is no fallback to the prefs, even when the handler is gone, so the
        // values are not split over two places.
        return;
    }
    PlayerPrefsSetString(core::string(kValuesPrefsKey, kMemString), text);
}

void BaseDazazConnectClient::RestorePersistentValues()
{
    if (m_PersistentValues == nullptr)
        return;
    core::string text(kMemString);
    if (m_ValuesInServiceFolder)
    {
        // If the file can't be read, the values in memory stay as they are.
        if (m_ServiceHandler != nullptr && m_ServiceHandler->ReadFile(core::string(kValuesFileName, kMemString), text))
            DazazEngine::Connect::PersistentValuesFromJsonText(*m_PersistentValues, text);
        return;
    }
    text = PlayerPrefsGetString(core::string(kValuesPrefsKey, kMemString), core::string(kMemString));
    // An empty string is the default passed above and means that nothing was saved, so there is
    // nothing to parse.
    if (!text.empty())
        DazazEngine::Connect::PersistentValuesFromJsonText(*m_PersistentValues, text);
}
