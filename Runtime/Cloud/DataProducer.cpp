#include "Runtime/Cloud/DataProducer.h"

#include <cstdio>
#include <cstring>

#include "Runtime/Cloud/CloudJobScheduler.h"
#include "Runtime/Input/StartupClock.h"
#include "Runtime/core/files/FileSystem.h"
#include "Runtime/core/files/FileUtilities.h"
#include "Runtime/core/files/PathNameUtility.h"
#include "Runtime/core/hash/xxHash32.h"
#include "Runtime/core/memory/MemorySystem.h"

namespace DazazEngine::CloudWebService
{
namespace
{
const UInt32 kArchiveFileFlags = 10;
std::atomic<UInt16> gSessionCounter{0};

// The whole text replaces the file's content.
bool WriteWholeFile(const core::string& path, const char* data, size_t size)
{
    if (!FileExists(path) && !CreateEmptyFile(path))
        return false;
    SetFileFlags(path, kArchiveFileFlags, kArchiveFileFlags);
    FileAccessor file;
    if (!file.Open(path.c_str(), kFileOpenWrite, 0))
        return false;
    UInt64 written = 0;
    const bool ok = size == 0 || (file.Write(size, data, written) && written == size);
    file.Close();
    return ok;
}

UInt32 WholeSecondsSinceStartup()
{
    return static_cast<UInt32>(static_cast<UInt64>(GetTimeSinceStartup()));
}
} // namespace

void* QueuedEvent::operator new(size_t size)
{
    return AllocateWithLabel(size, 16, kMemCloudService);
}

void QueuedEvent::operator delete(void* pointer)
{
    FreeWithLabel(pointer, kMemCloudService);
}

QueuedEvent* QueuedEvent::Create(const char* json, UInt32 flags, SInt32 kind, const char* groupText)
{
    QueuedEvent* event = new QueuedEvent();
    event->json = json;
    event->flags = flags;
    event->kind = kind;
    event->groupText = groupText;
    return event;
}

void QueuedEvent::Release()
{
    if (refCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete this;
}

void EventSession::Reset()
{
    folderName.clear();
    groupKey.clear();
    header.clear();
    for (QueuedEvent* event : events)
        event->Release();
    events.clear();
    flaggedCount = 0;
    inUse = dirty = headerDirty = dispatching = timerArmed = timerFired = false;
    id = 0;
    createdSeconds = 0;
    counter = 0;
    deleteReport = DeleteReport();
}

void EventSession::AssignId()
{
    if (id != 0)
        return;
    createdSeconds = static_cast<UInt32>(static_cast<UInt64>(GetWallClockSeconds()));
    counter = gSessionCounter.fetch_add(1, std::memory_order_relaxed);
    id = static_cast<UInt64>(createdSeconds) * 100000ull + counter;
}

void EventSession::AddEvent(QueuedEvent* event)
{
    event->AddRef();
    events.push_back(event);
    if ((event->flags & QueuedEvent::kSendNow) != 0)
        ++flaggedCount;
    AssignId();
    dirty = true;
}

void EventSession::RemoveFirstEvents(size_t count)
{
    if (events.empty())
        return;
    if (count > events.size())
        count = events.size();
    for (size_t i = 0; i < count; ++i)
    {
        if ((events[i]->flags & QueuedEvent::kSendNow) != 0 && flaggedCount != 0)
            --flaggedCount;
        events[i]->Release();
    }
    events.erase(events.begin(), events.begin() + static_cast<std::ptrdiff_t>(count));
    dirty = true;
}

core::string EventSession::FolderPath(const core::string& folder) const
{
    return AppendPathName(archiveFolder, folder);
}

void EventSession::AppendLine(core::string& out, const QueuedEvent& event)
{
    if (event.flags != 0)
    {
        char prefix[16];
        std::snprintf(prefix, sizeof(prefix), "(%u)", event.flags);
        out += prefix;
    }
    out += event.json;
    out += '\n';
}

bool EventSession::Save()
{
    if (folderName.empty())
    {
        AssignId();
        char name[48];
        std::snprintf(name, sizeof(name), "%llu.%08x", static_cast<unsigned long long>(id),
                      ComputeXXHash32(header.c_str(), header.size(), kEngineXXHash32Seed));
        folderName = name;
    }
    const core::string folder = FolderPath(folderName);
    if (!CreateDirectory(folder))
        return false;
    bool headerResult = true;
    if (headerDirty)
    {
        headerResult = WriteWholeFile(AppendPathName(folder, "s"), header.c_str(), header.size());
        if (!groupKey.empty())
            WriteWholeFile(AppendPathName(folder, "g"), groupKey.c_str(), groupKey.size());
    }
    core::string lines(kMemCloudService);
    for (const QueuedEvent* event : events)
        AppendLine(lines, *event);
    const bool eventsResult =
        WriteWholeFile(AppendPathName(folder, "e"), lines.c_str(), lines.size()) && !events.empty();
    if (headerResult || eventsResult)
    {
        dirty = headerDirty = false;
        return true;
    }
    return false;
}

bool EventSession::SaveEvents()
{
    if (!dirty || folderName.empty())
        return false;
    core::string lines(kMemCloudService);
    for (const QueuedEvent* event : events)
        AppendLine(lines, *event);
    if (!WriteWholeFile(AppendPathName(FolderPath(folderName), "e"), lines.c_str(), lines.size()))
        return false;
    dirty = false;
    return true;
}

QueuedEvent* EventSession::ParseLine(const char* line, size_t length)
{
    QueuedEvent* event = new QueuedEvent();
    const void* close = length > 1 && line[0] == '(' ? std::memchr(line, ')', length) : nullptr;
    bool prefixed = false;
    if (close != nullptr)
    {
        const char* end = static_cast<const char*>(close);
        UInt64 value = 0;
        const char* digit = line + 1;
        while (digit < end && *digit >= '0' && *digit <= '9' && value <= 0xFFFFFFFFull)
            value = value * 10 + static_cast<UInt64>(*digit++ - '0');
        // "(%u)" needs at least one digit right after the parenthesis.
        if (digit > line + 1 && digit == end && value <= 0xFFFFFFFFull)
        {
            event->flags = static_cast<UInt32>(value);
            event->json.assign(end + 1, length - static_cast<size_t>(end + 1 - line));
            prefixed = true;
        }
    }
    if (!prefixed)
        event->json.assign(line, length);
    return event;
}

UInt64 LeadingFolderNumber(const core::string& text)
{
    UInt64 value = 0;
    for (size_t i = 0; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
    {
        const UInt64 digit = static_cast<UInt64>(text[i] - '0');
        if (value > (~0ull - digit) / 10)
            return 0;
        value = value * 10 + digit;
    }
    return value;
}

bool EventSession::Load(const core::string& folder, char* buffer, size_t bufferSize)
{
    id = LeadingFolderNumber(folder);
    createdSeconds = static_cast<UInt32>(id / 100000ull);
    counter = static_cast<UInt16>(id % 100000ull);
    folderName = folder;
    const core::string path = FolderPath(folder);

    bool eventsResult = false;
    FileAccessor file;
    if (buffer != nullptr && bufferSize != 0 && file.Open(AppendPathName(path, "e").c_str(), kFileOpenRead, 0))
    {
        for (QueuedEvent* event : events)
            event->Release();
        events.clear();
        flaggedCount = 0;
        const UInt64 size = file.GetSize();
        UInt64 done = 0;
        core::string carry(kMemCloudService);
        eventsResult = size != 0;
        while (eventsResult && done < size)
        {
            const UInt64 want = size - done < bufferSize ? size - done : bufferSize;
            UInt64 got = 0;
            if (!file.Read(want, buffer, got) || got == 0 || got > want)
            {
                eventsResult = false;
                break;
            }
            done += got;
            size_t start = 0;
            for (size_t i = 0; i < got; ++i)
            {
                if (buffer[i] != '\n')
                    continue;
                const char* line = buffer + start;
                size_t length = i - start;
                if (!carry.empty())
                {
                    carry.append(line, length);
                    line = carry.c_str();
                    length = carry.size();
                }
                if (length != 0)
                {
                    QueuedEvent* event = ParseLine(line, length);
                    events.push_back(event);
                    if ((event->flags & QueuedEvent::kSendNow) != 0)
                        ++flaggedCount;
                }
                carry.clear();
                start = i + 1;
            }
            carry.append(buffer + start, static_cast<size_t>(got) - start);
        }
        file.Close();
    }
    const bool headerResult = ReadFileToString(header, AppendPathName(path, "s"));
    if (!ReadFileToString(groupKey, AppendPathName(path, "g")))
        groupKey.clear();
    if (eventsResult || headerResult)
    {
        dirty = headerDirty = false;
        return true;
    }
    return false;
}

bool EventSession::HasDeleteMarker(const core::string& folder) const
{
    return FileExists(AppendPathName(FolderPath(folder), "d"));
}

bool EventSession::CreateDeleteMarker(const core::string& folder) const
{
    return WriteWholeFile(AppendPathName(FolderPath(folder), "d"), "", 0);
}

bool EventSession::DeleteFolder(const core::string& folder)
{
    deleteReport = DeleteReport();
    const core::string path = FolderPath(folder);
    DeletePathRecursive(path);
    if (DirectoryExists(path))
        DeletePathRecursive(path);
    if (!DirectoryExists(path))
        return true;
    deleteReport.folderLocked = IsPathInUse(path);
    const char* names[2] = {"e", "s"};
    bool* deleted[2] = {&deleteReport.eDeleted, &deleteReport.sDeleted};
    bool* locked[2] = {&deleteReport.eLocked, &deleteReport.sLocked};
    for (int i = 0; i < 2; ++i)
    {
        const core::string file = AppendPathName(path, names[i]);
        if (!FileExists(file))
        {
            *deleted[i] = true;
            continue;
        }
        if (DeletePath(file, false))
        {
            *deleted[i] = true;
            continue;
        }
        *locked[i] = IsPathInUse(file);
        FileAccessor accessor;
        if (accessor.Open(file.c_str(), kFileOpenReadWrite, 0))
        {
            UInt64 written = 0;
            accessor.WriteAt(0, 1, "\n", written);
            accessor.Close();
        }
        *deleted[i] = DeletePath(file, false);
    }
    DeletePathRecursive(path);
    return !DirectoryExists(path);
}

bool DataProducer::Initialize(const core::string& archiveFolder, ICloudJobScheduler* scheduler)
{
    if (m_State.load() != kNotInitialized)
        return false;
    m_Scheduler = scheduler;
    m_Current.store(kNoSlot);
    for (int i = 0; i < kSlotCount; ++i)
    {
        m_Sessions[i].Reset();
        m_Sessions[i].index = static_cast<UInt16>(i);
        m_Sessions[i].producer = this;
        m_Sessions[i].archiveFolder = archiveFolder;
    }
    m_State.store(kStopped);
    return true;
}

bool DataProducer::Shutdown()
{
    if (m_State.load() == kNotInitialized)
        return false;
    m_State.store(kNotInitialized);
    return true;
}

bool DataProducer::Start(const core::string& sessionHeader, SInt32 maxEventsPerSession, SInt32 flushIntervalSeconds)
{
    const int state = m_State.load();
    if (state == kNotInitialized)
        return false;
    if (state == kRunning)
        return true;
    m_SessionHeader = sessionHeader;
    m_MaxEventsPerSession = maxEventsPerSession;
    m_FlushIntervalSeconds = flushIntervalSeconds;
    m_TimerActive.store(0);
    m_TimerKey.store(0);
    m_LastTimerKey = 0;
    m_State.store(kRunning);
    return true;
}

bool DataProducer::Pause(bool flush)
{
    if (m_State.load() != kRunning)
        return false;
    m_State.store(kPaused);
    if (flush)
        m_Scheduler->ScheduleJob(&FlushJob, this);
    return true;
}

bool DataProducer::Flush()
{
    if (m_State.load() == kNotInitialized || m_Scheduler == nullptr)
        return false;
    m_Scheduler->ScheduleJob(&FlushJob, this);
    return true;
}

bool DataProducer::Stop()
{
    if (!Accepting())
        return false;
    m_State.store(kStopped);
    m_TimerActive.store(0);
    const int current = m_Current.load();
    if (m_Pending.load() == 0 && current < kSlotCount)
        CompleteBlock(m_Sessions[current]);
    return true;
}

bool DataProducer::QueueEvent(QueuedEvent* event)
{
    if (!Accepting() || event == nullptr || m_Scheduler == nullptr)
        return false;
    m_Pending.fetch_add(1);
    event->producer = this;
    event->AddRef();
    if (!m_Scheduler->ScheduleJob(&AddEventJob, event))
    {
        m_Pending.fetch_sub(1);
        event->Release();
        return false;
    }
    return true;
}

void DataProducer::SetCurrent(int value)
{
    int expected = m_Current.load();
    while (!m_Current.compare_exchange_weak(expected, value))
    {
    }
}

void DataProducer::ClearTimer()
{
    int expected = m_TimerActive.load();
    while (!m_TimerActive.compare_exchange_weak(expected, 0))
    {
    }
}

bool DataProducer::ReserveBlock()
{
    int free = kNoSlot;
    for (int i = 0; i < kSlotCount; ++i)
    {
        if (!m_Sessions[i].inUse)
        {
            free = i;
            break;
        }
    }
    if (free == kNoSlot)
    {
        SetCurrent(kNoSlot);
        return false;
    }
    m_Lock.Lock();
    EventSession& slot = m_Sessions[free];
    slot.inUse = true;
    slot.header = m_SessionHeader;
    slot.headerDirty = true;
    SetCurrent(free);
    m_Lock.Unlock();
    return true;
}

void DataProducer::FlushBlock(EventSession& block)
{
    ClearTimer();
    CompleteBlock(block);
}

void DataProducer::CompleteBlock(EventSession& block)
{
    if (m_Current.load() == block.index)
        SetCurrent(kNoSlot);
    block.timerArmed = block.timerFired = false;
    if (block.dirty)
        block.Save();
    if (m_Listener != nullptr && Accepting())
        m_Listener->OnSessionClosed(&block);
    if (!block.dispatching)
        block.Reset();
}

void DataProducer::AddEventJob(void* data)
{
    QueuedEvent* event = static_cast<QueuedEvent*>(data);
    DataProducer* producer = event->producer;
    producer->AddEvent(event);
    event->Release();
    producer->m_Pending.fetch_sub(1);
}

void DataProducer::AddEvent(QueuedEvent* event)
{
    core::string key(kMemCloudService);
    if (event->kind == 3)
    {
        char prefix[16];
        std::snprintf(prefix, sizeof(prefix), "%u|", 3u);
        key = prefix;
        key += event->groupText;
    }
    else if (event->kind == 2)
        key = "2";

    EventSession* slot = nullptr;
    for (;;)
    {
        if (m_Current.load() == kNoSlot && !ReserveBlock())
            return;
        slot = &m_Sessions[m_Current.load()];
        if (!key.empty() || !slot->groupKey.empty())
        {
            if (slot->events.empty())
            {
                slot->groupKey = key;
                slot->headerDirty = true;
            }
            else if (event->kind == 3 || !(key == slot->groupKey))
            {
                CompleteBlock(*slot);
                continue;
            }
        }
        break;
    }
    slot->AddEvent(event);
    bool full = static_cast<SInt64>(slot->events.size()) >= m_MaxEventsPerSession;
    if (Accepting())
    {
        if ((event->flags & QueuedEvent::kSendNow) != 0)
            full = true;
        else if ((event->flags & QueuedEvent::kStoreNow) != 0)
        {
            slot->Save();
            if (slot->events.size() == 1 && m_Listener != nullptr)
                m_Listener->OnSessionOpened(slot);
        }
        if (!slot->timerArmed && !full)
        {
            m_TimerKey.store(static_cast<UInt64>(slot->index) | (static_cast<UInt64>(slot->createdSeconds) << 32));
            slot->timerArmed = true;
            slot->timerFired = false;
            m_TimerActive.store(1);
        }
        if (full)
            FlushBlock(*slot);
    }
    else if (full || m_Pending.load() == 1)
        CompleteBlock(*slot);
}

void DataProducer::FlushJob(void* data)
{
    DataProducer* producer = static_cast<DataProducer*>(data);
    const int current = producer->m_Current.load();
    if (current < kSlotCount)
        producer->FlushBlock(producer->m_Sessions[current]);
}

void DataProducer::UpdateDispatchTimer()
{
    if (m_State.load() != kRunning || m_TimerActive.load() == 0)
        return;
    const UInt32 now = WholeSecondsSinceStartup();
    const UInt64 key = m_TimerKey.load();
    if (key != m_LastTimerKey)
    {
        m_TimerStart = now;
        m_LastTimerKey = key;
    }
    if (static_cast<SInt32>(now - m_TimerStart) >= m_FlushIntervalSeconds)
        ScheduleTimedDispatch();
}

void DataProducer::ScheduleTimedDispatch()
{
    ClearTimer();
    const UInt32 index = static_cast<UInt32>(m_LastTimerKey & 0xFFFFu);
    if (index >= kSlotCount)
        return;
    m_Sessions[index].timerFired = true;
    if (m_Scheduler != nullptr)
        m_Scheduler->ScheduleJob(&TimedDispatchJob, &m_Sessions[index]);
}

void DataProducer::TimedDispatchJob(void* data)
{
    EventSession* block = static_cast<EventSession*>(data);
    if (block == nullptr || block->producer == nullptr)
        return;
    block->producer->DispatchIfStillPending(*block);
}

void DataProducer::DispatchIfStillPending(EventSession& block)
{
    if (block.timerArmed && block.timerFired && Accepting())
        CompleteBlock(block);
}
} // namespace DazazEngine::CloudWebService
