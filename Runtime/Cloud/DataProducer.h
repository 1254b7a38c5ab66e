#pragma once

#include <atomic>
#include <vector>

#include "Runtime/core/Types.h"
#include "Runtime/core/strings/CoreString.h"
#include "Runtime/core/threads/Mutex.h"

namespace DazazEngine::CloudWebService
{
class DataProducer;
class ICloudJobScheduler;

// One serialized event on its way to the archive; reference counted.
class QueuedEvent
{
public:
    enum Flags
    {
        kSendNow = 1,
        kStoreNow = 2
    };
    QueuedEvent() = default;
    QueuedEvent(const QueuedEvent&) = delete;
    QueuedEvent& operator=(const QueuedEvent&) = delete;
    static QueuedEvent* Create(const char* json, UInt32 flags, SInt32 kind = 0, const char* groupText = "");
    void AddRef() { refCount.fetch_add(1, std::memory_order_relaxed); }
    void Release();

    core::string json{kMemCloudService};
    core::string groupText{kMemCloudService};
    UInt32 flags = 0;
    DataProducer* producer = nullptr;
    SInt32 kind = 0;
    std::atomic<SInt32> refCount{1};

    static void* operator new(size_t size);
    static void operator delete(void* pointer);
};

// The number a session folder's name starts with; 0 when it has no leading
// digits or they overflow.
UInt64 LeadingFolderNumber(const core::string& text);

// One session of events (a data block): a slot of the producer, saved to
// its own folder of the archive.
class EventSession
{
public:
    EventSession() = default;
    EventSession(const EventSession&) = delete;
    EventSession& operator=(const EventSession&) = delete;
    ~EventSession() { Reset(); }

    void Reset();
    void AddEvent(QueuedEvent* event);
    void RemoveFirstEvents(size_t count);
    // Writes the folder: "s" (and "g") when they changed, and "e".
    bool Save();
    // Rewrites "e" when events changed.
    bool SaveEvents();
    // Reads a folder of the archive back into this slot.
    bool Load(const core::string& folder, char* buffer, size_t bufferSize);
    bool HasDeleteMarker(const core::string& folder) const;
    bool CreateDeleteMarker(const core::string& folder) const;
    bool DeleteFolder(const core::string& folder);
    // Assigns the id (and its times) when there is none.
    void AssignId();
    core::string FolderPath(const core::string& folder) const;
    // The text of one "e" line of the event.
    static void AppendLine(core::string& out, const QueuedEvent& event);
    // One archived line as an event (refCount 1).
    static QueuedEvent* ParseLine(const char* line, size_t length);

    core::string archiveFolder{kMemCloudService};
    core::string folderName{kMemCloudService};
    DataProducer* producer = nullptr;
    core::string groupKey{kMemCloudService};
    core::string header{kMemCloudService};
    std::vector<QueuedEvent*> events;
    UInt64 flaggedCount = 0;
    bool inUse = false;
    bool dirty = false;
    bool headerDirty = false;
    bool dispatching = false;
    bool timerArmed = false;
    bool timerFired = false;
    UInt64 id = 0;
    UInt16 index = 0;
    UInt32 createdSeconds = 0;
    UInt16 counter = 0;
    struct DeleteReport
    {
        bool folderLocked = false;
        bool eDeleted = false;
        bool eLocked = false;
        bool sDeleted = false;
        bool sLocked = false;
    } deleteReport;
};

class IDataProducerListener
{
public:
    virtual void OnSessionOpened(EventSession* session) = 0;
    virtual void OnSessionClosed(EventSession* session) = 0;
    virtual ~IDataProducerListener() {}
};

// The event queue of a service handler: groups events into sessions, keeps
// them in the archive and hands closed ones to the listener. All slot work
// runs on the scheduler's worker; the timer is stepped on the main thread.
class DataProducer
{
public:
    enum State
    {
        kNotInitialized = 0,
        kRunning = 1,
        kPaused = 2,
        kStopped = 3
    };
    enum
    {
        kSlotCount = 4,
        kNoSlot = 4
    };
    DataProducer() = default;
    DataProducer(const DataProducer&) = delete;
    DataProducer& operator=(const DataProducer&) = delete;

    bool Initialize(const core::string& archiveFolder, ICloudJobScheduler* scheduler);
    bool Shutdown();
    bool Start(const core::string& sessionHeader, SInt32 maxEventsPerSession, SInt32 flushIntervalSeconds);
    bool Pause(bool flush);
    bool Flush();
    bool Stop();
    // Any thread.
    bool QueueEvent(QueuedEvent* event);
    void SetListener(IDataProducerListener* listener) { m_Listener = listener; }

    // Claims the first free slot as the open one; with none free the open
    // slot becomes "none".
    bool ReserveBlock();
    // Closes the block at once.
    void FlushBlock(EventSession& block);
    // Main thread, once a frame: schedules the close of a block that has
    // waited the whole interval since the first frame that saw it waiting.
    void UpdateDispatchTimer();
    void ScheduleTimedDispatch();
    static void TimedDispatchJob(void* block);
    void DispatchIfStillPending(EventSession& block);
    // Closes the slot: saves it and hands it to the listener, which may keep it.
    void CompleteBlock(EventSession& block);

    int GetState() const { return m_State.load(); }
    int GetCurrentSlot() const { return m_Current.load(); }
    int GetPendingCount() const { return m_Pending.load(); }
    bool IsDispatchRequested() const { return m_TimerActive.load() != 0; }
    EventSession& GetSlot(int index) { return m_Sessions[index]; }

private:
    static void AddEventJob(void* event);
    static void FlushJob(void* producer);
    void AddEvent(QueuedEvent* event);
    void SetCurrent(int value);
    void ClearTimer();
    bool Accepting() const
    {
        const int state = m_State.load();
        return state == kRunning || state == kPaused;
    }

    std::atomic<SInt32> m_State{kNotInitialized};
    SInt32 m_MaxEventsPerSession = 0;
    SInt32 m_FlushIntervalSeconds = 0;
    core::string m_SessionHeader{kMemCloudService};
    Mutex m_Lock;
    ICloudJobScheduler* m_Scheduler = nullptr;
    IDataProducerListener* m_Listener = nullptr;
    EventSession m_Sessions[kSlotCount];
    std::atomic<SInt32> m_Current{kNoSlot};
    std::atomic<SInt32> m_Pending{0};
    std::atomic<SInt32> m_TimerActive{0};
    std::atomic<UInt64> m_TimerKey{0};
    UInt64 m_LastTimerKey = 0;
    UInt32 m_TimerStart = 0;
};
} // namespace DazazEngine::CloudWebService
