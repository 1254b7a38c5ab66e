#include "Runtime/Cloud/DataDispatcher.h"

#include <cstdio>
#include <cstring>
#include <set>

#include "Runtime/Cloud/BlockStringBuilder.h"
#include "Runtime/Cloud/CloudJobScheduler.h"
#include "Runtime/Cloud/CloudServiceEvent.h"
#include "Runtime/Input/StartupClock.h"
#include "Runtime/core/files/FileUtilities.h"
#include "Runtime/core/files/PathNameUtility.h"
#include "Runtime/core/hash/SpookyHash.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/strings/FormatString.h"

namespace DazazEngine::CloudWebService
{
namespace
{
UInt32 SecondsSinceStartup()
{
    return static_cast<UInt32>(static_cast<UInt64>(GetTimeSinceStartup()));
}

UInt32 WallSeconds()
{
    return static_cast<UInt32>(static_cast<UInt64>(GetWallClockSeconds()));
}

bool IsValidEvent(const core::string& json)
{
    return !json.empty() && json[0] == '{' && json[json.size() - 1] == '}';
}

core::string Number(UInt64 value)
{
    char text[24];
    std::snprintf(text, sizeof(text), "%u", static_cast<unsigned>(value));
    return core::string(text, kMemCloudService);
}

bool StartsWith(const core::string& text, const char* prefix)
{
    const size_t length = std::strlen(prefix);
    return text.size() >= length && std::memcmp(text.c_str(), prefix, length) == 0;
}

// A document body (format 1) opens with the session's header under its key
// and the events array; a lines body starts with the header as a line.
void AppendBodyStart(BlockStringBuilder& body, const DispatchConfig& config, UInt32 format, const core::string& header)
{
    if (format == 1)
    {
        body.Append("{");
        if (!header.empty())
        {
            body.Append("\"");
            body.Append(config.headerKey);
            body.Append("\":");
            body.Append(header);
            body.Append(",");
        }
        body.Append("\"");
        body.Append(config.eventsKey);
        body.Append("\":[");
    }
    else if (!header.empty())
    {
        body.Append("{\"");
        body.Append(config.commonKey);
        body.Append("\":");
        body.Append(header);
        body.Append("}\n");
    }
}
} // namespace

bool DataDispatcher::IsAllowedEndpoint(const core::string& url)
{
    core::string lower(url);
    for (size_t i = 0; i < lower.size(); ++i)
        if (lower[i] >= 'A' && lower[i] <= 'Z')
            lower[i] = static_cast<char>(lower[i] - 'A' + 'a');
    if (StartsWith(lower, "https://"))
        return true;
    if (!StartsWith(lower, "http://"))
        return false;
    const char* hosts[] = {"127.0.0.1", "localhost", "[::1]"};
    for (const char* host : hosts)
    {
        const size_t length = std::strlen(host);
        if (lower.size() >= 7 + length && std::memcmp(lower.c_str() + 7, host, length) == 0)
        {
            const char next = lower.size() == 7 + length ? '/' : lower[7 + length];
            if (next == '/' || next == ':' || next == '?')
                return true;
        }
    }
    return false;
}

bool DataDispatcher::Initialize(const core::string& archiveFolder, char* readBuffer, size_t readBufferSize,
                                ICloudJobScheduler* scheduler)
{
    if (m_State.load() != kNotInitialized)
        return false;
    m_ArchiveFolder = archiveFolder;
    m_ReadBuffer = readBuffer;
    m_ReadBufferSize = readBufferSize;
    m_Scheduler = scheduler;
    m_Current.store(nullptr);
    m_LoadSlot.Reset();
    m_LoadSlot.archiveFolder = archiveFolder;
    m_ActiveFolder.clear();
    m_ResponseSink.SetListener(this);
    if (m_Client != nullptr)
        m_Client->SetSink(&m_ResponseSink);
    m_State.store(kStopped);
    return true;
}

bool DataDispatcher::Shutdown()
{
    if (m_State.load() == kNotInitialized)
        return false;
    m_State.store(kNotInitialized);
    m_Scheduler = nullptr;
    return true;
}

bool DataDispatcher::Start(const DispatchConfig* config)
{
    const int state = m_State.load();
    if (state == kNotInitialized)
        return false;
    if (state == kRunning)
        return true;
    m_Config = config;
    m_State.store(kRunning);
    if (m_Current.load() == nullptr)
        Schedule(&DispatchPassJob);
    return true;
}

bool DataDispatcher::Stop()
{
    if (!Running())
        return false;
    m_State.store(kStopped);
    return true;
}

void DataDispatcher::ResetRetry()
{
    m_RetryStep = 0;
    if (m_RetryDelaySeconds.load() != 0)
    {
        const bool hasList = m_Config != nullptr && !m_Config->retryDelays.empty();
        m_RetryDelaySeconds.store(hasList ? m_Config->retryDelays[0] : 60);
    }
}

void DataDispatcher::ScheduleDispatch()
{
    if (m_State.load() != kNotInitialized)
        Schedule(&DispatchPassJob);
}

void DataDispatcher::Schedule(void (*job)(void*))
{
    if (m_Scheduler != nullptr)
        m_Scheduler->ScheduleJob(job, this);
}

void DataDispatcher::Update()
{
    if (m_State.load() != kRunning)
        return;
    if (m_Client != nullptr && m_Client->CanPoll())
        m_Client->Poll();
    const UInt32 delay = m_RetryDelaySeconds.load();
    if (delay != 0 &&
        static_cast<SInt32>(SecondsSinceStartup() - m_RetryStartSeconds.load()) >= static_cast<SInt32>(delay))
    {
        m_RetryDelaySeconds.store(0);
        Schedule(&RetryJob);
    }
}

void DataDispatcher::OnSessionOpened(EventSession* session)
{
    m_ActiveFolder = session->folderName;
}

void DataDispatcher::OnSessionClosed(EventSession* session)
{
    m_ActiveFolder.clear();
    if (m_Idle.load())
        TakeSession(*session);
}

void DataDispatcher::OnRestDownloaderDone(RestDownloader* sink)
{
    if (!Running())
        return;
    const UInt32 status = m_Client->GetStatusCode();
    if (sink->HasFailed() && !(status >= 400 && status <= 499))
    {
        if (m_Config == nullptr)
            return;
        const dynamic_array<UInt32>& delays = m_Config->retryDelays;
        if (m_RetryStep + 1 < delays.size())
            ++m_RetryStep;
        m_RetryStartSeconds.store(SecondsSinceStartup());
        m_RetryDelaySeconds.store(delays.empty() ? 60 : delays[static_cast<size_t>(m_RetryStep)]);
        return;
    }
    m_RetryDelaySeconds.store(0);
    m_RetryStep = 0;
    Schedule(&BatchDoneJob);
}

void DataDispatcher::ReleaseCurrent(EventSession& session)
{
    session.Reset();
    m_Current.store(nullptr);
    m_Idle.store(true);
}

bool DataDispatcher::TakeSession(EventSession& session)
{
    if (!Running())
        return true;
    m_Idle.store(false);
    session.inUse = true;
    session.dispatching = true;
    m_Current.store(&session);
    const int result = PostBatch(session);
    if (result == kPosted)
        return true;
    if (result == kRefused)
    {
        // The events stay in the archive for an endpoint that may be accepted later.
        if (session.dirty && !session.SaveEvents())
            session.Save();
        ReleaseCurrent(session);
        return false;
    }
    if (!session.folderName.empty() && !session.DeleteFolder(session.folderName))
        m_DeleteFailures[session.folderName] += 1;
    ReleaseCurrent(session);
    return true;
}

void DataDispatcher::DispatchPassJob(void* data)
{
    static_cast<DataDispatcher*>(data)->RunDispatchPass();
}

void DataDispatcher::RunDispatchPass()
{
    while (m_Current.load() == nullptr && Running())
    {
        EventSession* found = FindArchivedSession();
        if (found == nullptr || !TakeSession(*found))
        {
            m_Idle.store(true);
            m_ContinuousRequests = 0;
            return;
        }
    }
}

bool DataDispatcher::IsExpired(UInt32 createdSeconds) const
{
    const UInt32 expiry = m_Config != nullptr ? m_Config->sessionExpirySeconds : 0;
    const UInt32 now = WallSeconds();
    return expiry != 0 && createdSeconds != 0 && createdSeconds <= now && now - createdSeconds >= expiry;
}

void DataDispatcher::DeleteArchived(const core::string& name)
{
    const auto failure = m_DeleteFailures.find(name);
    if (m_LoadSlot.DeleteFolder(name))
    {
        if (failure != m_DeleteFailures.end())
            m_DeleteFailures.erase(failure);
    }
    else if (failure != m_DeleteFailures.end())
        ++failure->second;
    else
        m_DeleteFailures[name] = 1;
}

EventSession* DataDispatcher::FindArchivedSession()
{
    for (int listing = 0; listing < 2; ++listing)
    {
        std::set<core::string> entries;
        if (!ListFolderContents(m_ArchiveFolder, entries, kListAsListed) || entries.empty())
            return nullptr;
        for (const core::string& entry : entries)
        {
            const core::string name = GetLastPathNameComponent(entry);
            if (!m_ActiveFolder.empty() && name == m_ActiveFolder)
                return nullptr;
            if (m_DeleteFailures.find(name) != m_DeleteFailures.end())
            {
                DeleteArchived(name);
                continue;
            }
            if (IsExpired(static_cast<UInt32>(LeadingFolderNumber(name) / 100000ull)))
            {
                ++m_ExpiredSessionsDropped;
                DeleteArchived(name);
                continue;
            }
            if (m_LoadSlot.HasDeleteMarker(name))
            {
                DeleteArchived(name);
                continue;
            }
            m_LoadSlot.Reset();
            if (m_LoadSlot.Load(name, m_ReadBuffer, m_ReadBufferSize))
                return &m_LoadSlot;
            DeleteArchived(name);
        }
    }
    return nullptr;
}

UInt32 DataDispatcher::SessionFormat(const EventSession& session) const
{
    if (!session.groupKey.empty())
        return static_cast<UInt32>(LeadingFolderNumber(session.groupKey));
    return m_Config != nullptr ? m_Config->format : 1;
}

bool DataDispatcher::UseEndpoint(const core::string& url)
{
    if (!IsAllowedEndpoint(url))
    {
        if (!(url == m_RefusedUrl))
        {
            m_RefusedUrl = url;
            ErrorString(
                FormatString("Analytics events are not sent to \"%s\": only https endpoints are allowed.", url.c_str())
                    .c_str());
        }
        return false;
    }
    m_Client->SetUrl(url);
    return true;
}

int DataDispatcher::PostBatch(EventSession& session)
{
    if (m_Config == nullptr || m_Client == nullptr)
        return kNothingToPost;
    for (;;)
    {
        m_BatchCount = session.events.size();
        if (m_Config->maxEventsPerRequest != 0 && m_Config->maxEventsPerRequest < m_BatchCount)
            m_BatchCount = m_Config->maxEventsPerRequest;
        if (m_BatchCount == 0)
            return kNothingToPost;
        const UInt32 format = SessionFormat(session);
        const UInt64 examined = m_BatchCount;
        core::string url(kMemCloudService);
        if (format == 3)
        {
            const size_t bar = session.groupKey.find('|');
            url = bar == core::string::npos || bar + 1 >= session.groupKey.size() ? session.groupKey
                                                                                  : session.groupKey.substr(bar + 1);
            m_Body = session.events[0]->json;
            m_BatchCount = 1;
            m_BatchFlaggedCount = m_BatchInvalidCount = 0;
        }
        else
        {
            url = format == 1 ? m_Config->documentUrl : m_Config->linesUrl;
            BlockStringBuilder body;
            AppendBodyStart(body, *m_Config, format, session.header);
            UInt64 valid = 0;
            m_BatchFlaggedCount = m_BatchInvalidCount = 0;
            for (UInt64 i = 0; i < examined; ++i)
            {
                const QueuedEvent& event = *session.events[static_cast<size_t>(i)];
                if (!IsValidEvent(event.json))
                {
                    ++m_BatchInvalidCount;
                    continue;
                }
                if ((event.flags & QueuedEvent::kSendNow) != 0)
                    ++m_BatchFlaggedCount;
                if (format == 1 && valid != 0)
                    body.Append(",");
                body.Append(event.json);
                if (format != 1)
                    body.Append("\n");
                ++valid;
            }
            if (format == 1)
                body.Append("]}");
            m_BatchCount = valid;
            if (valid != 0)
                body.ToString(m_Body);
            if (m_BatchInvalidCount == examined)
            {
                session.RemoveFirstEvents(static_cast<size_t>(examined));
                continue;
            }
        }
        if (!UseEndpoint(url))
            return kRefused;
        m_Attempt = 0;
        SetRequestHeaders();
        ++m_ContinuousRequests;
        if (m_Config->maxContinuousRequests != 0 && m_ContinuousRequests > m_Config->maxContinuousRequests &&
            m_Config->pauseSeconds != 0)
        {
            m_RetryStartSeconds.store(SecondsSinceStartup());
            m_RetryDelaySeconds.store(m_Config->pauseSeconds);
            m_ContinuousRequests = 1;
            return kPosted;
        }
        SendRequest();
        return kPosted;
    }
}

void DataDispatcher::SetRequestHeaders()
{
    UInt64 hash1 = 0, hash2 = 0;
    SpookyHash::Hash128(m_Body.c_str(), m_Body.size(), &hash1, &hash2);
    char blockId[40];
    std::snprintf(blockId, sizeof(blockId), "%016llx%016llx", static_cast<unsigned long long>(hash1),
                  static_cast<unsigned long long>(hash2));
    m_Client->SetRequestHeader(core::string("Accept"), core::string("*/*"));
    m_Client->SetRequestHeader(core::string("Content-Type"), core::string("application/json"));
    m_Client->SetRequestHeader(core::string("event_count"), Number(m_BatchCount));
    m_Client->SetRequestHeader(core::string("data_block_id"), core::string(blockId));
    m_Client->SetRequestHeader(core::string("expired_session_dropped"), Number(m_ExpiredSessionsDropped));
    // Counted since the last request.
    m_ExpiredSessionsDropped = 0;
}

void DataDispatcher::SendRequest()
{
    ++m_Attempt;
    m_Client->SetRequestHeader(core::string("data_retry_count"), Number(m_Attempt));
    m_Client->SetRequestHeader(core::string("continuous_request"), Number(m_ContinuousRequests));
    m_Client->SetPostData(m_Body.c_str(), static_cast<SInt32>(m_Body.size()));
    m_Client->Send();
}

void DataDispatcher::BatchDoneJob(void* data)
{
    DataDispatcher& self = *static_cast<DataDispatcher*>(data);
    EventSession* session = self.m_Current.load();
    if (session == nullptr)
    {
        self.RunDispatchPass();
        return;
    }
    session->RemoveFirstEvents(static_cast<size_t>(self.m_BatchCount + self.m_BatchInvalidCount));
    if (!self.Running())
    {
        if (session->events.empty())
        {
            if (!session->folderName.empty())
                session->DeleteFolder(session->folderName);
        }
        else if (!session->SaveEvents() && session->dirty)
            session->Save();
        self.ReleaseCurrent(*session);
        return;
    }
    const int result = self.PostBatch(*session);
    if (result == kPosted)
        return;
    if (result == kRefused)
    {
        if (session->dirty && !session->SaveEvents())
            session->Save();
        self.ReleaseCurrent(*session);
        self.m_ContinuousRequests = 0;
        return;
    }
    if (self.FinishSession(*session))
        self.RunDispatchPass();
}

void DataDispatcher::RetryJob(void* data)
{
    DataDispatcher& self = *static_cast<DataDispatcher*>(data);
    EventSession* session = self.m_Current.load();
    if (session == nullptr || !self.Running())
        return;
    if (!self.IsExpired(session->createdSeconds))
    {
        self.SendRequest();
        return;
    }
    ++self.m_ExpiredSessionsDropped;
    if (self.FinishSession(*session))
        self.RunDispatchPass();
}

bool DataDispatcher::FinishSession(EventSession& session)
{
    if (session.folderName.empty() || session.DeleteFolder(session.folderName))
    {
        ReleaseCurrent(session);
        return true;
    }
    session.CreateDeleteMarker(session.folderName);
    ReportDeleteFailure(session);
    return false;
}

void DataDispatcher::ReportDeleteFailure(EventSession& session)
{
    m_DeleteFailures[session.folderName] = 1;
    m_BatchFlaggedCount = m_BatchInvalidCount = 0;
    const UInt32 format = SessionFormat(session);
    if (format == 3)
    {
        m_BatchCount = 0;
        ReleaseCurrent(session);
        return;
    }
    DataErrorEvent report;
    report.path = m_ArchiveFolder;
    report.folder = session.folderName;
    report.files[0].name = "e";
    report.files[0].result = session.deleteReport.eDeleted ? 1 : 0;
    report.files[0].locked = session.deleteReport.eLocked ? 1 : 0;
    report.files[1].name = "s";
    report.files[1].result = session.deleteReport.sDeleted ? 1 : 0;
    report.files[1].locked = session.deleteReport.sLocked ? 1 : 0;
    core::string text(kMemCloudService);
    SerializeEvent(report, text, 0, nullptr);
    BlockStringBuilder body;
    core::string url(kMemCloudService);
    url = format == 1 ? m_Config->documentUrl : m_Config->linesUrl;
    AppendBodyStart(body, *m_Config, format, session.header);
    body.Append(text);
    if (format == 1)
        body.Append("]}");
    body.ToString(m_Body);
    m_BatchCount = 1;
    ReleaseCurrent(session);
    if (!UseEndpoint(url))
        return;
    m_Attempt = 0;
    SetRequestHeaders();
    SendRequest();
}
} // namespace DazazEngine::CloudWebService
