#pragma once

#include "Runtime/SceneManager/ChunkedRingQueue.h"
#include "Runtime/SceneManager/PreloadManagerOperation.h"
#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/core/object/InstanceID.h"
#include "Runtime/core/strings/CoreString.h"

class Object;

// The queues through which the loading thread hands loaded objects to the
// main thread: ids of objects that need main-thread integration, and
// texture upload records that must finish before their texture is handed
// over.
class LoadedObjectQueues
{
public:
    // {upload record, upload marker, instance id}.
    struct UploadRecord
    {
        void* upload;
        SInt32 marker;
        SInt32 padding;
        InstanceID instanceID;
        SInt32 padding2;
    };
    static_assert(sizeof(UploadRecord) == 24, "upload records are 24 bytes");

    LoadedObjectQueues();

    // Loading thread.
    void PushForIntegration(InstanceID id);
    void PushUpload(const UploadRecord& record);

    // Main thread: takes what the budget allows; true when both queues are
    // empty.
    bool Integrate(int budgetMs);
    bool IsEmpty();
    void FreeAllBlocks();

private:
    ChunkedRingQueue m_Integration;
    ChunkedRingQueue m_Upload;
};

// Loads a list of objects on the loading thread and integrates them on the
// main thread in time slices.
class LoadOperation : public PreloadManagerOperation
{
public:
    LoadOperation();
    ~LoadOperation() override;

    void Perform() override;
    bool IntegrateTimeSliced(int budgetMs) override;
    void IntegrateMainThread() override;

    dynamic_array<InstanceID>& GetInstanceIDs() { return m_InstanceIDs; }

    // Loading thread, once per loaded object (user data: the queues).
    static void RecordLoadedObject(Object* object, void* queues);

protected:
    dynamic_array<InstanceID> m_InstanceIDs;
    // Negated into the batch load's sort-by-file argument.
    bool m_KeepListOrder;
    LoadedObjectQueues m_Queues;
    core::string m_Name;
};

// How load operations learn about a texture's pending asynchronous upload
// (the texture module sits above this one; the player installs them): the
// upload record and marker of an object whose upload is pending (false
// when none), and whether the upload behind a record and marker completed.
struct TextureUploadQueries
{
    bool (*getRecord)(Object* object, void*& record, SInt32& marker) = nullptr;
    bool (*isComplete)(void* record, SInt32 marker) = nullptr;
};
void SetTextureUploadQueries(const TextureUploadQueries& queries);

// Hands the ids of every object the persistent manager still holds for
// integration to the queues (loading thread).
void CollectQueuedObjectsForIntegration(LoadedObjectQueues& queues);
