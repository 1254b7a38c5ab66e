/*
 * Carries loaded objects from the loading thread to the main thread. Perform loads the listed ids,
 * and a callback sorts each object into one of two queues: pending texture uploads, or ids that
 * need main-thread work. The main thread then drains both in time slices, asking the persistent
 * manager to take each object, until they are empty. The queue blocks are freed in the final
 * main-thread step, when loading no longer pushes.
 */
#include "Runtime/SceneManager/LoadOperation.h"

#include "Runtime/SerializedFile/PersistentManager.h"
#include "Runtime/core/object/EngineClassTable.h"
#include "Runtime/core/object/Object.h"

static_assert(sizeof(std::atomic<float>) == sizeof(float) && std::atomic<float>::is_always_lock_free,
              "the load progress writes the progress field as a plain float");

namespace
{
TextureUploadQueries gTextureUploads;

UInt64 ElapsedMilliseconds(UInt64 start)
{
    // Whole milliseconds, rounded down: 2,500,000 ticks give 2.
    return (GetPreloadTicks() - start) / 1000000;
}

bool NeedsMainThreadIntegration(const Object& object)
{
    return object.IsDerivedFrom(ENGINE_CLASS_RECORD(AnimationClip)) ||
           object.IsDerivedFrom(ENGINE_CLASS_RECORD(Texture)) || object.IsDerivedFrom(ENGINE_CLASS_RECORD(Mesh));
}
} // namespace

LoadedObjectQueues::LoadedObjectQueues()
    : m_Integration(sizeof(InstanceID), 4096, kMemSerialization),
      m_Upload(sizeof(UploadRecord), 32768, kMemSerialization)
{
}

void LoadedObjectQueues::PushForIntegration(InstanceID id)
{
    m_Integration.Push(&id);
}

void LoadedObjectQueues::PushUpload(const UploadRecord& record)
{
    m_Upload.Push(&record);
}

bool LoadedObjectQueues::IsEmpty()
{
    return m_Integration.IsEmpty() && m_Upload.IsEmpty();
}

void LoadedObjectQueues::FreeAllBlocks()
{
    m_Integration.FreeAllBlocks();
    m_Upload.FreeAllBlocks();
}

bool LoadedObjectQueues::Integrate(int budgetMs)
{
    // Empty queues count as finished even without a persistent manager or a budget.
    if (IsEmpty())
        return true;
    PathNamePersistentManager* manager = GetPersistentManagerIfExists();
    if (manager == nullptr)
        return false;
    const UInt64 start = GetPreloadTicks();
    // A zero or negative budget becomes 0. Elapsed time is never below that, so neither loop runs
    // and the call only reports whether work is left.
    const UInt64 budget = budgetMs > 0 ? static_cast<UInt64>(budgetMs) : 0;

    // A texture is handed over only once its pixels are on the device.
    while (ElapsedMilliseconds(start) < budget)
    {
        const UploadRecord* record = static_cast<const UploadRecord*>(m_Upload.Front());
        if (record == nullptr)
            break;
        // Uploads are taken strictly in order. One that is unfinished at the front ends the whole
        // slice, so the id queue waits as well.
        if (record->marker != 0 && gTextureUploads.isComplete != nullptr &&
            !gTextureUploads.isComplete(record->upload, record->marker))
            return false;
        // When the lock is busy the main thread does not wait: the record stays at the front and
        // the next slice tries it again.
        if (!manager->TryLockQueue())
            return false;
        manager->TakeCompletedQueuedObject(record->instanceID);
        // Popped only after the take, because record points into the queue's own storage.
        m_Upload.Pop();
    }
    // Shares its start time with the upload loop: if uploads used 3 ms of a 5 ms budget, about 2
    // ms remain here.
    while (ElapsedMilliseconds(start) < budget)
    {
        const InstanceID* id = static_cast<const InstanceID*>(m_Integration.Front());
        if (id == nullptr)
            break;
        if (!manager->TryLockQueue())
            return false;
        manager->TakeCompletedQueuedObject(*id);
        m_Integration.Pop();
    }
    return IsEmpty();
}

void SetTextureUploadQueries(const TextureUploadQueries& queries)
{
    gTextureUploads = queries;
}

void CollectQueuedObjectsForIntegration(LoadedObjectQueues& queues)
{
    PathNamePersistentManager* manager = GetPersistentManagerIfExists();
    if (manager == nullptr)
        return;
    dynamic_array<InstanceID> ids(kMemTempAlloc);
    manager->CollectQueuedInstanceIDs(ids);
    for (InstanceID id : ids)
        queues.PushForIntegration(id);
}

LoadOperation::LoadOperation() : m_InstanceIDs(kMemThread), m_KeepListOrder(true), m_Name(kMemString) {}

LoadOperation::~LoadOperation() {}

void LoadOperation::RecordLoadedObject(Object* object, void* queues)
{
    if (object == nullptr)
        return;
    LoadedObjectQueues::UploadRecord record = {};
    // A pending upload puts the object in the upload queue alone, so it is not handed over a
    // second time through the id queue.
    if (gTextureUploads.getRecord != nullptr && gTextureUploads.getRecord(object, record.upload, record.marker) &&
        record.marker != 0)
    {
        record.instanceID = object->GetInstanceID();
        static_cast<LoadedObjectQueues*>(queues)->PushUpload(record);
        return;
    }
    if (NeedsMainThreadIntegration(*object))
        static_cast<LoadedObjectQueues*>(queues)->PushForIntegration(object->GetInstanceID());
}

void LoadOperation::Perform()
{
    PathNamePersistentManager* manager = GetPersistentManagerIfExists();
    if (manager != nullptr && !m_InstanceIDs.empty())
    {
        LoadProgress progress;
        progress.progress = reinterpret_cast<float*>(GetProgressField());
        // Loading fills the first 0.9 of the progress; the last step below sets 1.
        progress.weight = 0.9f;
        progress.total = static_cast<float>(m_InstanceIDs.size());
        progress.done = 0.0f;
        progress.callbacks.push_back(std::make_pair(&LoadOperation::RecordLoadedObject, &m_Queues));
        // The last argument asks for sorting by file, so m_KeepListOrder = true passes false and
        // the ids load in list order.
        manager->LoadObjects(m_InstanceIDs.data(), static_cast<int>(m_InstanceIDs.size()), &progress, !m_KeepListOrder);
    }
    // Also picks up objects that the callback did not queue. It runs even when the id list was
    // empty.
    CollectQueuedObjectsForIntegration(m_Queues);
    m_InstanceIDs.clear();
    SetProgress(1.0f);
}

bool LoadOperation::IntegrateTimeSliced(int budgetMs)
{
    return m_Queues.Integrate(budgetMs);
}

void LoadOperation::IntegrateMainThread()
{
    m_Queues.FreeAllBlocks();
}
