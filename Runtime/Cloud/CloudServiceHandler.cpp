/*
 * Runs each cloud service through a reference-counted handler and steps the active ones from a
 * player-loop hook. Initialize builds the folders, then connects worker, event queue and
 * dispatcher; Shutdown takes them apart in an order that lets the worker finish first.
 * m_Initialized gates most operations and is also read by jobs on the worker. Downloads run one at
 * a time from the front of m_Downloads, advanced by Update, while asynchronous reads go through
 * the scheduler. Listener callbacks may shut down or release the handler, so the stepping code
 * checks its state again after them.
 */
#include "Runtime/Cloud/CloudServiceHandler.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Cloud/BaseDazazConnectClient.h"
#include "Runtime/PlayerLoop/PlayerLoopHooks.h"
#include "Runtime/PlayerLoop/PlayerLoopSlots.h"
#include "Runtime/core/files/DataFolders.h"
#include "Runtime/core/files/FileSystem.h"
#include "Runtime/core/files/FileUtilities.h"
#include "Runtime/core/files/PathNameUtility.h"
#include "Runtime/core/memory/MemorySystem.h"

using namespace DazazEngine::CloudWebService;

namespace
{
// Indexed by CloudServiceType, so the order must match the enum. The name also becomes the last
// part of the service folder's path.
const char* const kCloudServiceTypeNames[] = {"UnknownType", "Analytics", "Editor"};
const size_t kReadBufferSize = 2048;
const int kCloudServicesHookSlot = PlayerLoopSlot::CloudServicesFrame;
const char* const kCloudServicesHookOwner = "cloud web services";
} // namespace

// Carries one asynchronous read to the worker. Its single initial reference belongs to the job,
// which frees the request when it finishes.
struct CloudServiceHandler::ReadRequest
{
    core::string fileName{kMemCloudService};
    CloudServiceHandler* handler = nullptr;
    std::atomic<SInt32> refCount{1};
};

CloudServiceHandler::CloudServiceHandler(CloudServiceType type, const char* name)
    : m_Type(type), m_Name(name, kMemCloudService)
{
    m_Dispatcher.SetClient(&m_DispatchClient);
}

// Shutdown runs while all members still exist and does nothing if the handler is already stopped.
// Unregister then removes the manager's pointers to this object.
CloudServiceHandler::~CloudServiceHandler()
{
    Shutdown();
    if (CloudWebServicesManager* manager = GetCloudWebServicesManager())
        manager->Unregister(this);
}

void CloudServiceHandler::Release()
{
    // fetch_sub returns the count before the decrement, so 1 marks the last reference. The
    // explicit destructor call and free match the placement new in GetCloudServiceHandler; a
    // handler on the stack or from plain new must not end here.
    if (m_RefCount.fetch_sub(1) == 1)
    {
        this->~CloudServiceHandler();
        FreeWithLabel(this, kMemCloudService);
    }
}

// Returns false and changes nothing if the handler is already running. After Shutdown it may be
// called again, with another project id if needed.
bool CloudServiceHandler::Initialize(const core::string& projectId, SInt32 purgeFlags)
{
    if (m_Initialized.load())
        return false;
    m_ProjectId = projectId;
    core::string base = GetPersistentDataPath();
    // Without a persistent data path the service falls back to the temporary cache folder.
    if (base.empty())
        base = GetTemporaryCachePath();
    // For project "p1" and the Analytics handler this gives <base>/Dazaz/p1/Analytics.
    m_ServiceFolder = base;
    m_ServiceFolder += "/Dazaz/";
    m_ServiceFolder += projectId;
    m_ServiceFolder += "/";
    m_ServiceFolder += m_Name;
    if ((purgeFlags & 2) != 0)
        DeletePathRecursive(m_ServiceFolder);
    m_ArchiveFolder = AppendPathName(m_ServiceFolder, "ArchivedEvents");
    if ((purgeFlags & 1) != 0)
        DeletePathRecursive(m_ArchiveFolder);
    // Runs after both purges, so the archive folder is created again whichever flags were set.
    if (!DirectoryExists(m_ArchiveFolder))
        CreateDirectoryRecursive(m_ArchiveFolder);
    // The scheduler comes first because the event queue and the dispatcher are both handed its
    // address.
    m_Scheduler.Initialize();
    m_ReadBuffer = static_cast<char*>(AllocateWithLabel(kReadBufferSize, 16, kMemCloudService));
    m_EventQueue.Initialize(m_ArchiveFolder, &m_Scheduler);
    m_Dispatcher.Initialize(m_ArchiveFolder, m_ReadBuffer, kReadBufferSize, &m_Scheduler);
    m_EventQueue.SetListener(&m_Dispatcher);
    if (CloudWebServicesManager* manager = GetCloudWebServicesManager())
        manager->AddToUpdateList(this);
    // Set last, so calls gated by this flag are refused until every part is ready.
    m_Initialized.store(true);
    return true;
}

bool CloudServiceHandler::Shutdown()
{
    if (!m_Initialized.load())
        return false;
    // Cleared before anything is taken apart: read jobs still queued then skip their work and only
    // free their requests.
    m_Initialized.store(false);
    if (CloudWebServicesManager* manager = GetCloudWebServicesManager())
        manager->RemoveFromUpdateList(this);
    m_EventQueue.Shutdown();
    m_Dispatcher.Shutdown();
    // Waits for the worker's queued jobs, which see the stopped parts.
    m_Scheduler.Shutdown();
    // The dispatcher was given this buffer together with the scheduler, so it is freed only after
    // the worker has drained.
    FreeWithLabel(m_ReadBuffer, kMemCloudService);
    m_ReadBuffer = nullptr;
    // Unfinished downloads are dropped without a call to the listener.
    for (WebFileDownloader* download : m_Downloads)
    {
        download->~WebFileDownloader();
        FreeWithLabel(download, kMemCloudService);
    }
    m_Downloads.clear();
    return true;
}

bool CloudServiceHandler::StartEventQueue(const core::string& sessionHeader, SInt32 maxEventsPerSession,
                                          SInt32 flushIntervalSeconds)
{
    return m_EventQueue.Start(sessionHeader, maxEventsPerSession, flushIntervalSeconds);
}

// Stores the configuration and headers even when the handler is not initialized, and then returns
// false.
bool CloudServiceHandler::StartDataDispatcher(const DispatchConfig& config, const HeaderMap& extraHeaders)
{
    m_DispatchConfig.format = config.format;
    m_DispatchConfig.maxEventsPerRequest = config.maxEventsPerRequest;
    m_DispatchConfig.sessionExpirySeconds = config.sessionExpirySeconds;
    m_DispatchConfig.maxContinuousRequests = config.maxContinuousRequests;
    m_DispatchConfig.pauseSeconds = config.pauseSeconds;
    m_DispatchConfig.headerKey = config.headerKey;
    m_DispatchConfig.commonKey = config.commonKey;
    m_DispatchConfig.eventsKey = config.eventsKey;
    m_DispatchConfig.documentUrl = config.documentUrl;
    m_DispatchConfig.linesUrl = config.linesUrl;
    m_DispatchConfig.retryDelays = config.retryDelays;
    // The caller may pass the client's own header map, in which case there is nothing to copy.
    if (&extraHeaders != &m_DispatchClient.RequestHeaders())
        m_DispatchClient.RequestHeaders() = extraHeaders;
    if (!m_Initialized.load())
        return false;
    // The dispatcher receives the address of the member copy, so the caller's config need not
    // outlive this call.
    return m_Dispatcher.Start(&m_DispatchConfig);
}

// Asks a running dispatcher for a dispatch and flushes the event queue. The result speaks for the
// queue alone: it is false when the queue is in state 0, even if a dispatch was scheduled.
bool CloudServiceHandler::FlushNow()
{
    if (!m_Initialized.load())
        return false;
    if (m_Dispatcher.GetState() != 0)
        m_Dispatcher.ScheduleDispatch();
    return m_EventQueue.GetState() != 0 && m_EventQueue.Flush();
}

void CloudServiceHandler::StartDownload(WebFileDownloader& download)
{
    // The body is kept in the download object, so the pointer passed here stays valid while the
    // download is queued.
    if (!download.postBody.empty())
        download.client.SetPostData(download.postBody.c_str(), static_cast<SInt32>(download.postBody.size()));
    else
        download.client.SetPostData(nullptr, 0);
    download.client.Send();
}

// Queues a download into the service folder. True means only that the target file was opened and
// the request queued; the outcome comes later through OnDownloadFinished.
bool CloudServiceHandler::DownloadFile(const core::string& fileName, const core::string& url, const HeaderMap* headers,
                                       const core::string& postBody)
{
    if (!m_Initialized.load())
        return false;
    WebFileDownloader* download =
        new (AllocateWithLabel(sizeof(WebFileDownloader), 16, kMemCloudService)) WebFileDownloader();
    download->client.SetUrl(url);
    download->client.SetSink(download);
    // The file is opened now rather than when the transfer starts, so a bad path fails at once and
    // nothing is queued.
    if (!download->Open(AppendPathName(m_ServiceFolder, fileName)))
    {
        download->~WebFileDownloader();
        FreeWithLabel(download, kMemCloudService);
        return false;
    }
    download->name = fileName;
    if (headers != nullptr)
        download->client.RequestHeaders() = *headers;
    download->postBody = postBody;
    m_Downloads.push_back(download);
    // A size of 1 means nothing else is in flight. Otherwise PollDownloads starts this one when
    // its turn comes.
    if (m_Downloads.size() == 1)
        StartDownload(*download);
    return true;
}

// Advances the front download and, once it is done, reports it, frees it and starts the next. A
// download queued by the listener during the callback joins behind the finished one and is started
// by the last step here.
void CloudServiceHandler::PollDownloads()
{
    if (m_Downloads.empty())
        return;
    WebFileDownloader* download = m_Downloads.front();
    download->client.Poll();
    if (!download->IsDone())
        return;
    // Counts as changed unless the server returns the same ETag that was sent in If-None-Match.
    // Sent "a" and received "a" gives false; no ETag in the response, or no If-None-Match in the
    // request, leaves it true.
    download->changed = true;
    if (const core::string* eTag = download->client.GetResponseHeader(core::string("ETag")))
    {
        download->eTag = *eTag;
        if (const core::string* sent = download->client.GetRequestHeader(core::string("If-None-Match")))
            download->changed = !(*sent == *eTag);
    }
    if (m_Listener != nullptr)
        m_Listener->OnDownloadFinished(download->name, download->eTag, download->changed,
                                       download->client.GetStatusCode());
    // A listener that shut the handler down has destroyed the queue already.
    if (m_Downloads.empty() || m_Downloads.front() != download)
        return;
    m_Downloads.erase(m_Downloads.begin());
    download->~WebFileDownloader();
    FreeWithLabel(download, kMemCloudService);
    if (!m_Downloads.empty())
        StartDownload(*m_Downloads.front());
}

bool CloudServiceHandler::SaveFile(const core::string& fileName, const core::string& data)
{
    return SaveFile(fileName, data.c_str(), data.size());
}

bool CloudServiceHandler::SaveFile(const core::string& fileName, const void* data, size_t length)
{
    if (!m_Initialized.load())
        return false;
    RestFileDownloader file;
    if (!file.Open(AppendPathName(m_ServiceFolder, fileName)))
        return false;
    // An empty write still opens the file from empty.
    return file.Write(data, length) == length && (length != 0 || file.GetWritten() == 0);
}

// Reads a whole file from the service folder. An empty file counts as a failure, as does one above
// 2,147,483,647 bytes, and content is left empty whenever the result is false.
bool CloudServiceHandler::ReadFile(const core::string& fileName, core::string& content)
{
    content.clear();
    if (!m_Initialized.load())
        return false;
    FileAccessor file;
    if (!file.Open(AppendPathName(m_ServiceFolder, fileName).c_str(), kFileOpenRead, 0))
        return false;
    const UInt64 size = file.GetSize();
    if (size == 0 || size > 0x7FFFFFFFull)
    {
        file.Close();
        return false;
    }
    content.resize_uninitialized(static_cast<size_t>(size));
    UInt64 read = 0;
    // A short read is a failure too. The size check above guarantees that content[0] exists.
    const bool ok = file.Read(size, &content[0], read) && read == size;
    file.Close();
    if (!ok)
        content.clear();
    return ok;
}

// Runs on the worker thread, so OnFileRead is called there and not on the main thread. A failed
// read is still reported, with ok false and empty content.
void CloudServiceHandler::ReadFileJob(void* data)
{
    ReadRequest* request = static_cast<ReadRequest*>(data);
    CloudServiceHandler* handler = request->handler;
    if (handler->m_Initialized.load())
    {
        core::string content(kMemCloudService);
        const bool ok = handler->ReadFile(request->fileName, content);
        if (handler->m_Listener != nullptr)
            handler->m_Listener->OnFileRead(request->fileName, content, ok);
    }
    // Reached even when the handler has stopped, because the job holds the request's only
    // reference.
    if (request->refCount.fetch_sub(1) == 1)
    {
        request->~ReadRequest();
        FreeWithLabel(request, kMemCloudService);
    }
}

// True means the read was queued. If the handler shuts down before the job runs, the listener
// hears nothing.
bool CloudServiceHandler::ReadFileAsync(const core::string& fileName)
{
    if (!m_Initialized.load())
        return false;
    ReadRequest* request = new (AllocateWithLabel(sizeof(ReadRequest), 16, kMemCloudService)) ReadRequest();
    request->fileName = fileName;
    request->handler = this;
    if (!m_Scheduler.ScheduleJob(&ReadFileJob, request))
    {
        // The job will never run, so the request has to be freed here.
        request->~ReadRequest();
        FreeWithLabel(request, kMemCloudService);
        return false;
    }
    return true;
}

bool CloudServiceHandler::Update()
{
    // An Editor handler leaves the update list on its first step, so downloads queued on it are
    // not polled from here.
    if (!m_Initialized.load() || m_Type == kCloudServiceEditor)
        return true;
    // The listener may drop the client's reference from its callbacks (a
    // configuration that turns the service off): the frame's own reference
    // keeps the handler until its step is over.
    AddRef();
    PollDownloads();
    // Checked again because the download callback may have shut the handler down.
    if (m_Initialized.load())
    {
        m_EventQueue.UpdateDispatchTimer();
        m_Dispatcher.Update();
    }
    // This may destroy the handler, so no member may be touched after it.
    Release();
    return false;
}

IMPLEMENT_REGISTER_CLASS(CloudWebServicesManager, 301, kClassFlagNone);

CloudWebServicesManager::CloudWebServicesManager(MemoryLabel label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode)
{
    SetPlayerLoopHook(kCloudServicesHookSlot, &CloudWebServicesManager::UpdateServices, kCloudServicesHookOwner);
}

CloudWebServicesManager::~CloudWebServicesManager()
{
    // Releasing the last reference destroys the handler, whose destructor can erase its entry from
    // m_Handlers through Unregister. Walking a copy keeps the loop's iterators valid.
    const std::map<SInt32, CloudServiceHandler*> handlers = m_Handlers;
    for (const auto& entry : handlers)
        entry.second->Release();
    m_Handlers.clear();
    m_UpdateList.clear();
    // Compares the owner by address, which works because the hook was set with this same constant.
    // A hook since taken over by another owner is left alone.
    if (GetPlayerLoopHookOwner(kCloudServicesHookSlot) == kCloudServicesHookOwner)
        SetPlayerLoopHook(kCloudServicesHookSlot, nullptr, kCloudServicesHookOwner);
}

// No fields: the stored form is the root alone.
template <class TransferFunction> void CloudWebServicesManager::Transfer(TransferFunction& transfer)
{
    (void)transfer;
}

IMPLEMENT_OBJECT_SERIALIZE(CloudWebServicesManager)

CloudServiceHandler* CloudWebServicesManager::GetCloudServiceHandler(int type)
{
    const auto found = m_Handlers.find(type);
    if (found != m_Handlers.end())
        return found->second;
    // Also keeps the index into the name table in range.
    if (type != kCloudServiceAnalytics && type != kCloudServiceEditor)
        return nullptr;
    CloudServiceHandler* handler = new (AllocateWithLabel(sizeof(CloudServiceHandler), 16, kMemCloudService))
        CloudServiceHandler(static_cast<CloudServiceType>(type), kCloudServiceTypeNames[type]);
    // The new handler's initial reference is the one the map entry stands for. Later calls return
    // the same pointer without adding a reference, so a caller that needs its own must call
    // AddRef.
    m_Handlers[type] = handler;
    return handler;
}

void CloudWebServicesManager::Unregister(CloudServiceHandler* handler)
{
    const auto found = m_Handlers.find(handler->GetType());
    // The pointer is compared as well as the type, so a different handler registered under the
    // same type keeps its entry.
    if (found != m_Handlers.end() && found->second == handler)
        m_Handlers.erase(found);
    m_UpdateList.remove(handler);
}

void CloudWebServicesManager::StepServices()
{
    // A listener called from Update may release its handler, which then
    // leaves the list: walk a copy and step only handlers still listed.
    const std::vector<CloudServiceHandler*> handlers(m_UpdateList.begin(), m_UpdateList.end());
    for (CloudServiceHandler* handler : handlers)
    {
        const auto listed = std::find(m_UpdateList.begin(), m_UpdateList.end(), handler);
        if (listed == m_UpdateList.end())
            continue;
        // The handler may be gone once this returns, so afterwards its pointer is only compared,
        // never dereferenced.
        if (handler->Update())
        {
            // Searched for again because Update may have changed the list and invalidated the
            // earlier iterator. The handler stays in m_Handlers, and a later Initialize lists it
            // again.
            const auto still = std::find(m_UpdateList.begin(), m_UpdateList.end(), handler);
            if (still != m_UpdateList.end())
                m_UpdateList.erase(still);
        }
    }
}

void CloudWebServicesManager::UpdateServices()
{
    if (CloudWebServicesManager* manager = GetCloudWebServicesManager())
        manager->StepServices();
}

CloudWebServicesManager* GetCloudWebServicesManager()
{
    return static_cast<CloudWebServicesManager*>(GetManagerFromTable(kCloudWebServicesManager));
}
