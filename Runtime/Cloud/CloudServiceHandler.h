/*
 * Declares the reference-counted handler for one cloud service and the manager that creates and
 * steps such handlers. A client gets a handler from the manager, calls Initialize, then starts the
 * event queue and dispatcher. Initialize and Shutdown also enter and remove the handler in the
 * manager's update list, which decides who gets a per-frame Update. The handler map and that list
 * hold plain pointers, so a dying handler has to unregister itself.
 */
#pragma once

#include <atomic>
#include <list>
#include <map>
#include <vector>

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Cloud/CloudJobScheduler.h"
#include "Runtime/Cloud/DataDispatcher.h"
#include "Runtime/Cloud/DataProducer.h"
#include "Runtime/Cloud/RestClient.h"
#include "Runtime/core/strings/CoreString.h"

class ICloudServiceHandlerListener;

// The values are also the keys of the manager's handler map and the indexes of the name table.
enum CloudServiceType
{
    kCloudServiceUnknownType = 0,
    kCloudServiceAnalytics = 1,
    kCloudServiceEditor = 2,
};

// One cloud service on the device: its folder, worker, event archive,
// dispatcher and download queue. Made by CloudWebServicesManager; counted.
class CloudServiceHandler
{
public:
    typedef DazazEngine::CloudWebService::WWWRestHeaderMap HeaderMap;

    CloudServiceHandler(CloudServiceType type, const char* name);
    ~CloudServiceHandler();
    CloudServiceHandler(const CloudServiceHandler&) = delete;
    CloudServiceHandler& operator=(const CloudServiceHandler&) = delete;

    // purgeFlags: 1 empties the archive, 2 removes the whole service folder.
    bool Initialize(const core::string& projectId, SInt32 purgeFlags);
    // False if the handler was not running. Waits for jobs already queued on the worker, so it can
    // block.
    bool Shutdown();
    void AddRef() { m_RefCount.fetch_add(1); }
    // The last reference shuts the handler down and destroys it.
    void Release();
    // The pointer is not owned. It is used from the worker thread as well, for asynchronous reads,
    // so the listener must outlive any queued read.
    void SetListener(ICloudServiceHandlerListener* listener) { m_Listener = listener; }

    bool StartEventQueue(const core::string& sessionHeader, SInt32 maxEventsPerSession, SInt32 flushIntervalSeconds);
    // This and the next two calls forward straight to the event queue, without checking
    // m_Initialized here.
    bool PauseEventQueue(bool flush) { return m_EventQueue.Pause(flush); }
    bool StopEventQueue() { return m_EventQueue.Stop(); }
    bool QueueEvent(DazazEngine::CloudWebService::QueuedEvent* event) { return m_EventQueue.QueueEvent(event); }

    bool StartDataDispatcher(const DazazEngine::CloudWebService::DispatchConfig& config, const HeaderMap& extraHeaders);
    bool StopDataDispatcher() { return m_Dispatcher.Stop(); }
    void ResetDispatchRetry() { m_Dispatcher.ResetRetry(); }
    bool FlushNow();

    // fileName is relative to the service folder. headers may be null; an empty postBody sends the
    // request without post data.
    bool DownloadFile(const core::string& fileName, const core::string& url, const HeaderMap* headers,
                      const core::string& postBody);
    bool SaveFile(const core::string& fileName, const core::string& data);
    bool SaveFile(const core::string& fileName, const void* data, size_t length);
    // Blocks the calling thread while it reads; ReadFileAsync does the same work on the worker.
    bool ReadFile(const core::string& fileName, core::string& content);
    bool ReadFileAsync(const core::string& fileName);
    // Main thread, once a frame: true when the handler leaves the update list.
    bool Update();

    CloudServiceType GetType() const { return m_Type; }
    const core::string& GetName() const { return m_Name; }
    const core::string& GetServiceFolder() const { return m_ServiceFolder; }
    const core::string& GetArchiveFolder() const { return m_ArchiveFolder; }
    bool IsInitialized() const { return m_Initialized.load(); }
    int GetRefCount() const { return m_RefCount.load(); }
    // Includes the download in progress.
    size_t GetDownloadCount() const { return m_Downloads.size(); }
    DazazEngine::CloudWebService::DataProducer& GetEventQueue() { return m_EventQueue; }

private:
    struct ReadRequest;
    static void ReadFileJob(void* request);
    void StartDownload(DazazEngine::CloudWebService::WebFileDownloader& download);
    void PollDownloads();

    CloudServiceType m_Type;
    core::string m_ProjectId{kMemCloudService};
    core::string m_Name{kMemCloudService};
    core::string m_ServiceFolder{kMemCloudService};
    core::string m_ArchiveFolder{kMemCloudService};
    // A lasting copy, because the dispatcher is started with a pointer to it.
    DazazEngine::CloudWebService::DispatchConfig m_DispatchConfig;
    DazazEngine::CloudWebService::CloudJobScheduler m_Scheduler;
    DazazEngine::CloudWebService::DataProducer m_EventQueue;
    DazazEngine::CloudWebService::DataDispatcher m_Dispatcher;
    DazazEngine::CloudWebService::WWWRestClient m_DispatchClient;
    // Allocated by Initialize and lent to the dispatcher; null while the handler is stopped.
    char* m_ReadBuffer = nullptr;
    // Atomic because read jobs check it on the worker while the main thread may be shutting down.
    std::atomic<bool> m_Initialized{false};
    // Starts at 1, so whoever creates the handler already holds a reference.
    std::atomic<SInt32> m_RefCount{1};
    // Owned, in request order. Only the front one is in flight.
    std::vector<DazazEngine::CloudWebService::WebFileDownloader*> m_Downloads;
    ICloudServiceHandlerListener* m_Listener = nullptr;
};

// Owns the service handlers and steps them once a frame (player-loop slot 9).
class CloudWebServicesManager : public GlobalGameManager
{
    REGISTER_CLASS(CloudWebServicesManager, GlobalGameManager);
    DECLARE_OBJECT_SERIALIZE()

public:
    CloudWebServicesManager(MemoryLabel label, ObjectCreationMode mode);
    ~CloudWebServicesManager() override;

    // The handler of the type, made on first use for types 1 and 2; other
    // types give null.
    CloudServiceHandler* GetCloudServiceHandler(int type);
    // The per-frame entry.
    static void UpdateServices();
    // Handlers may leave the list or be destroyed by their own listeners during the step.
    void StepServices();

    // Does not check for duplicates; Initialize calls it once per successful start.
    void AddToUpdateList(CloudServiceHandler* handler) { m_UpdateList.push_back(handler); }
    void RemoveFromUpdateList(CloudServiceHandler* handler) { m_UpdateList.remove(handler); }
    // Called from the handler's destructor, so it may use the pointer only to read the type and
    // compare.
    void Unregister(CloudServiceHandler* handler);
    size_t GetUpdateListSize() const { return m_UpdateList.size(); }

private:
    // At most one handler for each type. The destructor releases one reference per entry.
    std::map<SInt32, CloudServiceHandler*> m_Handlers;
    // A subset of the handlers: those initialized and not yet dropped by a step that returned
    // true.
    std::list<CloudServiceHandler*> m_UpdateList;
};

// The manager of slot 20, or null.
CloudWebServicesManager* GetCloudWebServicesManager();
