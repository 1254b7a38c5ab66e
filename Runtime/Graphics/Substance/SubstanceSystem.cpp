/*
 * Moves the work of procedural materials between the main thread and one worker thread, and owns
 * that worker, the kit context and the queues. Callers post commands to m_Incoming; Update swaps
 * that queue with m_Working once the worker is idle and wakes it. The worker links and generates,
 * then sends records, pixels and errors back through m_ToMain, which an atomic lock guards. Update
 * runs those commands, uploads finished outputs and posts a fence for the worker to wait on.
 * Records and pixels travel as raw pointers, so whoever takes a command must free or pass on what
 * it carries.
 */
#include "Runtime/Graphics/Substance/SubstanceSystem.h"

#include <algorithm>
#include <cmath>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Image/ColorRGBA32.h"
#include "Runtime/Graphics/Image/ImageEncoders.h"
#include "Runtime/Graphics/Substance/ProceduralMaterial.h"
#include "Runtime/Graphics/Substance/ProceduralTexture.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/strings/FormatString.h"

namespace substance_system
{
SubstanceSystem* gSystem = nullptr;

// Gives null for an empty id, for an object that is not loaded and for one of another class. Ids
// held in commands can outlive their objects, so callers look them up again here and must handle
// null.
template <typename T> T* FindLive(InstanceID id)
{
    if (id == kInstanceIDNone)
        return nullptr;
    Object* object = FindObjectFromInstanceID(id, kFindObjectDontLoad);
    if (object == nullptr || !object->IsDerivedFrom(T::GetClassTypeRecord()))
        return nullptr;
    return static_cast<T*>(object);
}

// Lists the kinds whose payload starts with an owned ProceduralMaterialData pointer. FreeQueued
// and FindIncoming read offset 0 as a record on the strength of this list, so a new kind that
// carries a record has to be added here, or its record leaks at shutdown.
bool CarriesRecord(SInt32 kind)
{
    return kind == kSubstanceIdleBudget || kind == kSubstanceGenerate || kind == kSubstanceQueueLink ||
           kind == kSubstanceCopyBackAndGenerate || kind == kSubstanceCopyBack;
}

ProceduralMaterialData* RecordOf(const SubstanceCommand& command)
{
    return command.Get<ProceduralMaterialData*>(0);
}

void FreeRecord(ProceduralMaterialData* record)
{
    DeleteWithLabel(record, kMemSubstance);
}

// What a queue still holds when the system goes: records and output pixels.
void FreeQueued(SubstanceCommandQueue& queue)
{
    for (size_t i = 0; i < queue.Size(); ++i)
    {
        const SubstanceCommand& command = queue[i];
        if (CarriesRecord(command.kind))
            FreeRecord(RecordOf(command));
        else if (command.kind == kSubstanceOutput)
            SubstanceSystem::FreePixels(command.Get<KitTexture>(8).pixels);
    }
    queue.Clear(0);
}
} // namespace substance_system

SubstanceSystem* GetSubstanceSystem()
{
    return substance_system::gSystem;
}

void CreateSubstanceSystem()
{
    if (substance_system::gSystem == nullptr)
        substance_system::gSystem = NewWithLabel<SubstanceSystem>(kMemSubstance);
}

void DestroySubstanceSystem()
{
    SubstanceSystem* system = substance_system::gSystem;
    // The global is cleared before the destructor runs. A ReleaseLinkedSubstance called during
    // teardown then finds no system and destroys its kit handle directly, instead of posting it to
    // a queue that is going away.
    substance_system::gSystem = nullptr;
    DeleteWithLabel(system, kMemSubstance);
}

// ---- command queue ----

SubstanceCommandQueue::~SubstanceCommandQueue()
{
    Clear(0);
}

// Doubles the array when it is full, so capacities run 1, 2, 4, 8 and so on. Elements move by
// memcpy, which requires commands to stay plain bytes with no owning members. Growth invalidates
// references to elements.
void SubstanceCommandQueue::Push(const SubstanceCommand& command)
{
    if (m_Size == m_Capacity)
    {
        const size_t capacity = m_Capacity == 0 ? 1 : m_Capacity * 2;
        SubstanceCommand* data =
            static_cast<SubstanceCommand*>(AllocateWithLabel(capacity * sizeof(SubstanceCommand), 16, kMemSubstance));
        if (m_Size > 0)
            std::memcpy(static_cast<void*>(data), m_Data, m_Size * sizeof(SubstanceCommand));
        if (m_Data != nullptr)
            FreeWithLabel(m_Data, kMemSubstance);
        m_Data = data;
        m_Capacity = capacity;
    }
    m_Data[m_Size++] = command;
}

// Forgets the commands without freeing what they point at; that must have been handled before. The
// array is kept for reuse while its capacity is at most keepUpTo: with 32, a queue that held 20
// commands keeps its 32 slots, while one that held 33 had grown to 64 and is freed.
void SubstanceCommandQueue::Clear(size_t keepUpTo)
{
    m_Size = 0;
    if (m_Capacity > keepUpTo && m_Data != nullptr)
    {
        FreeWithLabel(m_Data, kMemSubstance);
        m_Data = nullptr;
        m_Capacity = 0;
    }
}

void SubstanceCommandQueue::Swap(SubstanceCommandQueue& other)
{
    std::swap(m_Data, other.m_Data);
    std::swap(m_Size, other.m_Size);
    std::swap(m_Capacity, other.m_Capacity);
}

// ---- life ----

SubstanceSystem::SubstanceSystem()
{
    // Both semaphores and the kit callbacks have to be in place before the thread starts, because
    // the worker waits on m_WorkSemaphore at once.
    m_WorkSemaphore.Create();
    m_MainDoneSemaphore.Create();
    // Without a context the engine runs as with no kit: every link fails.
    if (KitCreateContext(&m_KitContext, this, kKitEngineVersion) == kKitOk)
    {
        KitSetCallback(m_KitContext, kKitCallbackMalloc, reinterpret_cast<KitCallback>(&OnMalloc));
        KitSetCallback(m_KitContext, kKitCallbackFree, reinterpret_cast<KitCallback>(&OnFree));
        KitSetCallback(m_KitContext, kKitCallbackImageRequest, reinterpret_cast<KitCallback>(&OnImageRequest));
        KitSetCallback(m_KitContext, kKitCallbackPassThrough, reinterpret_cast<KitCallback>(&OnPassThrough));
        KitSetCallback(m_KitContext, kKitCallbackOverBudget, reinterpret_cast<KitCallback>(&OnOverBudget));
        KitSetCallback(m_KitContext, kKitCallbackOutputReady, reinterpret_cast<KitCallback>(&OnOutputReady));
    }
    m_Thread.SetName("DazazSubstanceThread");
    m_Thread.Run(&WorkerEntry, this, 0, -1);
    SetProcessorUsage(1);
}

SubstanceSystem::~SubstanceSystem()
{
    // The quit flag is set before the semaphores are signalled, so that a woken worker sees it and
    // leaves its loop. Once WaitForExit returns, this thread is alone with the queues and results
    // and can empty them without the to-main lock.
    m_Thread.SignalQuit();
    m_WorkSemaphore.Signal();
    // A worker waiting for the main thread (pixels, the to-main lock) would
    // never see the quit.
    m_MainDoneSemaphore.Signal();
    m_Thread.WaitForExit(true);
    {
        ScopedMutexLock lock(m_RegistryLock);
        m_HandleRegistry.clear();
    }
    substance_system::FreeQueued(m_Incoming);
    substance_system::FreeQueued(m_Working);
    substance_system::FreeQueued(m_ToMain);
    for (ProceduralMaterialData* record : m_LinkList)
        substance_system::FreeRecord(record);
    m_LinkList.clear();
    for (auto& entry : m_Results)
        for (auto& output : entry.second)
            FreePixels(output.second.pixels);
    m_Results.clear();
    FreeGenerated(m_Generated);
    if (m_KitContext != nullptr)
        KitDestroyContext(m_KitContext);
    m_KitContext = nullptr;
}

// Raises the alignment to at least 16, so a request for 4 gives 16 and one for 64 stays 64. The
// result is null when memory runs out, which callers must check. Buffers are returned through
// FreePixels, which uses the same memory label and accepts null.
void* SubstanceSystem::AllocatePixels(size_t size, size_t alignment)
{
    return AllocateWithLabel(size, alignment < 16 ? 16 : alignment, kMemSubstance,
                             kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__);
}

void SubstanceSystem::FreePixels(void* pixels)
{
    if (pixels != nullptr)
        FreeWithLabel(pixels, kMemSubstance);
}

void SubstanceSystem::FreeGenerated(std::map<InstanceID, KitTexture>& generated)
{
    for (auto& entry : generated)
        FreePixels(entry.second.pixels);
    generated.clear();
}

// ---- posting ----

void SubstanceSystem::Post(const SubstanceCommand& command)
{
    m_Incoming.Push(command);
    m_QueuedCommands.fetch_add(1);
}

// Ownership of the record goes to the queue; the caller must not free it afterwards. A null record
// is ignored and posts nothing.
void SubstanceSystem::PostRecord(SubstanceCommandKind kind, ProceduralMaterialData* record)
{
    if (record == nullptr)
        return;
    SubstanceCommand command;
    command.kind = kind;
    command.Put(0, record);
    Post(command);
}

bool SubstanceSystem::TryLockToMain()
{
    SInt32 expected = 0;
    return m_ToMainLock.compare_exchange_strong(expected, 1);
}

void SubstanceSystem::UnlockToMain()
{
    m_ToMainLock.store(0);
}

// With fromWorker the lock is taken here. With false the caller must either hold it already, as
// GenerateCommand does, or be the main thread inside Update's processing loop; passing true there
// would wait for a lock the caller itself holds.
void SubstanceSystem::PostToMainThread(const SubstanceCommand& command, bool fromWorker)
{
    if (fromWorker)
    {
        while (!TryLockToMain())
        {
            // Announces the waiter before sleeping. Update swaps this flag back to 0 after it
            // unlocks and signals the semaphore if it was set; the loop then tries the lock again,
            // since a wake-up does not hand the lock over.
            m_ToMainWaiter.store(1);
            m_MainDoneSemaphore.Wait();
        }
        m_ToMain.Push(command);
        m_QueuedCommands.fetch_add(1);
        UnlockToMain();
        return;
    }
    m_ToMain.Push(command);
    m_QueuedCommands.fetch_add(1);
}

size_t SubstanceSystem::GetToMainCount()
{
    while (!TryLockToMain())
        Thread::Sleep(0.0001);
    const size_t count = m_ToMain.Size();
    UnlockToMain();
    return count;
}

// Covers the three stages in turn: commands queued or being run, outputs waiting for upload, and
// fences the worker has not finished with. WaitForAll loops until all three counts are zero.
bool SubstanceSystem::IsBusy() const
{
    return m_QueuedCommands.load() > 0 || m_PendingUploads.load() > 0 || m_PendingFences.load() > 0;
}

// Searches only commands not yet handed to the worker, so a record found here may still be changed
// in place. A non-null linked selects by linked substance and ignores the material id. The queue
// keeps ownership, and the pointer is good only until the next Update.
ProceduralMaterialData* SubstanceSystem::FindIncoming(SubstanceCommandKind kind, InstanceID material,
                                                      const LinkedSubstance* linked)
{
    for (size_t i = 0; i < m_Incoming.Size(); ++i)
    {
        const SubstanceCommand& command = m_Incoming[i];
        if (command.kind != kind || !substance_system::CarriesRecord(kind))
            continue;
        ProceduralMaterialData* record = substance_system::RecordOf(command);
        if (linked != nullptr ? record->linked == linked : record->owner == material)
            return record;
    }
    return nullptr;
}

void SubstanceSystem::AddAnimatedMaterial(InstanceID material)
{
    if (std::find(m_AnimatedMaterials.begin(), m_AnimatedMaterials.end(), material) == m_AnimatedMaterials.end())
        m_AnimatedMaterials.push_back(material);
}

void SubstanceSystem::RemoveAnimatedMaterial(InstanceID material)
{
    m_AnimatedMaterials.erase(std::remove(m_AnimatedMaterials.begin(), m_AnimatedMaterials.end(), material),
                              m_AnimatedMaterials.end());
}

void SubstanceSystem::RegisterUnderHandle(KitHandle* handle, InstanceID material)
{
    ScopedMutexLock lock(m_RegistryLock);
    m_HandleRegistry[handle].insert(material);
}

// Leaves an empty set behind when the last material goes; the entry itself is removed by
// ForgetHandle.
void SubstanceSystem::RemoveFromHandle(KitHandle* handle, InstanceID material)
{
    ScopedMutexLock lock(m_RegistryLock);
    auto it = m_HandleRegistry.find(handle);
    if (it != m_HandleRegistry.end())
        it->second.erase(material);
}

// Returns a copy, so the caller can walk the set without holding the registry lock. An unknown
// handle gives an empty set.
std::set<InstanceID> SubstanceSystem::MaterialsUnderHandle(KitHandle* handle) const
{
    ScopedMutexLock lock(m_RegistryLock);
    auto it = m_HandleRegistry.find(handle);
    return it != m_HandleRegistry.end() ? it->second : std::set<InstanceID>();
}

void SubstanceSystem::ForgetHandle(KitHandle* handle)
{
    ScopedMutexLock lock(m_RegistryLock);
    m_HandleRegistry.erase(handle);
}

// While the worker is busy it may be using the handle, so the main thread queues the destruction
// and the worker does it in turn. On the worker itself, or with the worker idle, the handle is
// destroyed at once.
void SubstanceSystem::ReleaseKitHandle(KitHandle* handle)
{
    if (handle == nullptr)
        return;
    if (Thread::CurrentThreadIsMainThread() && m_WorkerBusy.load() == 1)
    {
        SubstanceCommand command;
        command.kind = kSubstanceReleaseHandle;
        command.Put(0, handle);
        Post(command);
        return;
    }
    KitDestroyHandle(handle);
}

void SubstanceSystem::ClearActiveIf(LinkedSubstance* linked)
{
    // The exchange clears the active pointer only if it still names this substance. It writes the
    // current value into expected on a mismatch, hence the local copy.
    LinkedSubstance* expected = linked;
    m_ActiveLinked.compare_exchange_strong(expected, nullptr);
}

void ReleaseLinkedSubstance(LinkedSubstance* linked)
{
    // fetch_sub returns the count before the decrement: with two holders the first call gets 2 and
    // leaves, the second gets 1 and tears down.
    if (linked == nullptr || linked->references.fetch_sub(1, std::memory_order_seq_cst) != 1)
        return;
    SubstanceSystem* system = GetSubstanceSystem();
    if (system != nullptr)
    {
        // The registry entry and the active pointer are dropped before the handle is released and
        // the struct freed, so neither keeps pointing at something destroyed.
        system->ForgetHandle(linked->kitHandle);
        system->ClearActiveIf(linked);
        system->ReleaseKitHandle(linked->kitHandle);
    }
    else if (linked->kitHandle != nullptr)
        KitDestroyHandle(linked->kitHandle);
    ThreadSharedObject::Release(linked->linkedData, kMemSubstance);
    DeleteWithLabel(linked, kMemSubstance);
}

// ---- settings and waits ----

void SubstanceSystem::SetProcessorUsage(int usage)
{
    m_ProcessorUsage = usage;
    m_Thread.SetPriority(usage == 2 || usage == 3 ? 2 : 0);
}

// Generate commands the worker reaches while the flag is 0 are dropped by GenerateCommand. The
// posted command sets the flag back to 1, so it marks the end of the cancelled stretch: work
// queued before it is skipped, work queued after it runs normally.
void SubstanceSystem::StopRebuilds(bool wait)
{
    m_RebuildsAllowed.store(0);
    SubstanceCommand command;
    command.kind = kSubstanceRebuildsAllowed;
    Post(command);
    if (wait)
        WaitForAll(nullptr);
}

// On the main thread this must call Update itself, because nothing else would hand over commands
// or upload results; another thread only sleeps and relies on the main thread. Immediate mode
// stops Update from driving animated materials, which could keep adding work, and the old mode is
// restored at the end.
void SubstanceSystem::WaitForAll(Progress* progress)
{
    const bool wasImmediate = m_ImmediateMode;
    m_ImmediateMode = true;
    int previous = m_LinkListLength.load();
    if (progress != nullptr)
        progress->total += previous;
    while (IsBusy())
    {
        if (Thread::CurrentThreadIsMainThread())
            Update(false);
        if (progress != nullptr)
        {
            const int now = m_LinkListLength.load();
            // Progress follows the shrinking link list. If it falls from 5 to 0, done rises by 5;
            // the cap at total matters when records were added after the total was taken.
            progress->done = std::min(progress->done + (previous - now), progress->total);
            previous = now;
            if (progress->output != nullptr)
                *progress->output =
                    progress->total == 0 ? 1.0f : float(progress->done) * progress->scale / float(progress->total);
        }
        Thread::Sleep(0.001);
    }
    m_ImmediateMode = wasImmediate;
}

// ---- worker ----

void* SubstanceSystem::WorkerEntry(void* userData)
{
    SubstanceSystem& self = *static_cast<SubstanceSystem*>(userData);
    while (!self.m_Thread.IsQuitSignaled())
    {
        self.m_WorkSemaphore.Wait();
        if (self.m_Thread.IsQuitSignaled())
            break;
        for (size_t i = 0; i < self.m_Working.Size(); ++i)
        {
            self.ProcessWorkerCommand(self.m_Working[i]);
            // Lowered after the command has run, so replies it posted to the main thread are
            // already counted and the total does not touch zero in between.
            self.m_QueuedCommands.fetch_sub(1);
        }
        // The queue must be emptied before the busy flag is cleared, because from then on Update
        // may swap m_Working again.
        self.m_Working.Clear(32);
        self.m_WorkerBusy.store(0);
    }
    return nullptr;
}

void SubstanceSystem::ProcessWorkerCommand(const SubstanceCommand& command)
{
    using namespace substance_system;
    switch (command.kind)
    {
    case kSubstanceIdleBudget:
    {
        ProceduralMaterialData* record = RecordOf(command);
        if (record->linked != nullptr)
            SetMemoryBudget(*record->linked, false, false);
        FreeRecord(record);
        break;
    }
    case kSubstanceLinkBatch:
        LinkBatch();
        break;
    case kSubstanceRebuildsAllowed:
        m_RebuildsAllowed.store(1);
        break;
    case kSubstanceGenerate:
        GenerateCommand(RecordOf(command));
        break;
    case kSubstanceQueueLink:
        m_LinkList.push_back(RecordOf(command));
        m_LinkListLength.store(int(m_LinkList.size()));
        break;
    case kSubstanceReleaseHandle:
        KitDestroyHandle(command.Get<KitHandle*>(0));
        break;
    case kSubstanceFence:
        // Without a graphics device the posted fence is a placeholder 0 and is not waited on, but
        // the pending count must still drop or IsBusy would stay true.
        if (IsGfxDeviceActive())
            GetRealGfxDevice().WaitOnCPUFence(command.Get<UInt32>(0));
        ++m_Statistics.fencesWaited;
        m_PendingFences.fetch_sub(1);
        break;
    default:
        break;
    }
}

// Only the message pointer is stored, so the text has to live until the main thread prints it; a
// string literal does.
void SubstanceSystem::PostError(InstanceID material, int code, const char* message)
{
    SubstanceCommand command;
    command.kind = kSubstanceLogError;
    command.Put(0, material);
    command.Put(4, code);
    command.Put(8, message);
    PostToMainThread(command, true);
}

void SubstanceSystem::LinkBatch()
{
    if (m_LinkList.empty())
        return;
    PackSubstances(m_LinkList);
    bool generating = false;
    InstanceID lastOwner = kInstanceIDNone;
    for (ProceduralMaterialData* record : m_LinkList)
    {
        const bool broken = (record->flags & kSubstanceBroken) != 0;
        // A material waits when nobody asked for a generation, the world is playing and its
        // loading behaviour is 0 or 5. It then gets a plain copy back, while a record with the
        // default behaviour 1 is copied back and generated.
        const bool waits = (record->flags & kSubstanceGenerationRequested) == 0 && IsWorldPlaying() &&
                           (record->loadingBehavior == 0 || record->loadingBehavior == 5);
        // A record that reached the batch before its package did (a run-time
        // copy) only ends its pending generation; the material links again
        // once it has its package.
        if (record->package == nullptr && !broken)
        {
            SubstanceCommand done;
            done.kind = kSubstanceGenerationDone;
            done.Put(0, record->owner);
            PostToMainThread(done, true);
            substance_system::FreeRecord(record);
            continue;
        }
        const InstanceID owner = record->owner;
        SubstanceCommand command;
        command.kind = broken || waits ? kSubstanceCopyBack : kSubstanceCopyBackAndGenerate;
        command.Put(0, record);
        PostToMainThread(command, true);
        if (broken)
        {
            // Nothing will be generated for it.
            SubstanceCommand done;
            done.kind = kSubstanceGenerationDone;
            done.Put(0, owner);
            PostToMainThread(done, true);
        }
        if (command.kind == kSubstanceCopyBackAndGenerate && !waits)
        {
            const SInt32 behaviour = record->loadingBehavior;
            if (behaviour != 0 && behaviour != 5)
            {
                generating = true;
                lastOwner = owner;
            }
        }
    }
    // One cache release is posted for the whole batch, naming the last generating material. Being
    // queued behind all the copy-backs, it is processed after their generate requests have been
    // made.
    if (generating)
    {
        SubstanceCommand command;
        command.kind = kSubstanceReleaseCache;
        command.Put(0, lastOwner);
        PostToMainThread(command, true);
    }
    m_LinkList.clear();
    m_LinkListLength.store(0);
}

void SubstanceSystem::GenerateCommand(ProceduralMaterialData* record)
{
    // A cancelled generation still reports done, so that the material's pending count goes down.
    if (m_RebuildsAllowed.load() < 1)
    {
        SubstanceCommand done;
        done.kind = kSubstanceGenerationDone;
        done.Put(0, record->owner);
        PostToMainThread(done, true);
        substance_system::FreeRecord(record);
        return;
    }
    m_Current = record;
    FreeGenerated(m_Generated);
    const bool generated = Generate(*record, m_Generated);
    ++m_Statistics.computations;
    const InstanceID owner = record->owner;
    // The lock is held over the copy back and all outputs, so one Update pass sees them together.
    // Otherwise UploadResults could finish the material with only part of its textures.
    while (!TryLockToMain())
    {
        m_ToMainWaiter.store(1);
        m_MainDoneSemaphore.Wait();
    }
    SubstanceCommand copyBack;
    copyBack.kind = kSubstanceCopyBack;
    copyBack.Put(0, record);
    PostToMainThread(copyBack, false);
    if (generated && !m_Generated.empty())
    {
        for (auto& entry : m_Generated)
        {
            SubstanceCommand output;
            output.kind = kSubstanceOutput;
            output.Put(0, owner);
            output.Put(4, entry.first);
            output.Put(8, entry.second);
            PostToMainThread(output, false);
        }
        // The main thread owns the pixels now.
        m_Generated.clear();
    }
    else
    {
        // With no output, UploadResults never sees this material, so the pending count has to be
        // lowered by an explicit command.
        SubstanceCommand done;
        done.kind = kSubstanceGenerationDone;
        done.Put(0, owner);
        PostToMainThread(done, false);
    }
    UnlockToMain();
    m_Current = nullptr;
}

// ---- main thread ----

void SubstanceSystem::ProcessMainCommand(const SubstanceCommand& command)
{
    using namespace substance_system;
    switch (command.kind)
    {
    case kSubstanceRegisterMaterial:
        RegisterUnderHandle(command.Get<KitHandle*>(0), command.Get<InstanceID>(8));
        break;
    case kSubstanceLogError:
    {
        const InstanceID id = command.Get<InstanceID>(0);
        ProceduralMaterial* material = substance_system::FindLive<ProceduralMaterial>(id);
        ErrorString(FormatString("%s Material(%s) Error Code (%u)", command.Get<const char*>(8),
                                 material != nullptr ? material->GetName() : "INVALID", command.Get<UInt32>(4))
                        .c_str(),
                    id);
        break;
    }
    case kSubstanceReleaseCache:
        if (ProceduralMaterial* material = substance_system::FindLive<ProceduralMaterial>(command.Get<InstanceID>(0)))
            material->QueueSubstance(ProceduralMaterial::kRequestReleaseCache);
        break;
    case kSubstanceCopyBackAndGenerate:
    case kSubstanceCopyBack:
    {
        ProceduralMaterialData* record = RecordOf(command);
        // The material may have been destroyed while the worker ran; its record is freed either
        // way. Copying back comes first, so that the new generation request starts from the linked
        // data.
        if (ProceduralMaterial* material = substance_system::FindLive<ProceduralMaterial>(record->owner))
        {
            material->CopyBack(*record);
            if (command.kind == kSubstanceCopyBackAndGenerate)
                material->QueueSubstance(ProceduralMaterial::kRequestGenerate);
        }
        FreeRecord(record);
        break;
    }
    case kSubstanceOutput:
        m_Results[command.Get<InstanceID>(0)].emplace_back(command.Get<InstanceID>(4), command.Get<KitTexture>(8));
        // Raised before Update lowers the count for this command, which keeps IsBusy true until
        // the pixels are uploaded or dropped.
        m_PendingUploads.fetch_add(1);
        break;
    case kSubstanceGenerationDone:
        if (ProceduralMaterial* material = substance_system::FindLive<ProceduralMaterial>(command.Get<InstanceID>(0)))
            if (material->GetPendingGenerations() > 0)
                material->AddPendingGenerations(-1);
        break;
    default:
        break;
    }
}

// Answers a worker blocked in RequestTextureInputImage. The exchange from 1 to 0 claims the
// request once. Every claimed request ends in a signal, even if the texture is gone or unreadable;
// the image is then filled with opaque red so that the kit still gets pixels.
void SubstanceSystem::ServeTextureRequest()
{
    SInt32 expected = 1;
    if (!m_RequestFlag.compare_exchange_strong(expected, 0))
        return;
    Image& image = *m_RequestImage;
    Texture* texture = substance_system::FindLive<Texture>(m_RequestTexture);
    bool filled = false;
    if (texture != nullptr)
    {
        if (texture->ExtractImage(image, ImageReference::kBlitBilinear, false, 0))
        {
            if (texture->GetUsageMode() == 3 && image.format == kTexFormatRGBA32)
                UnpackNormalMap(image);
            image.FlipImageY();
            filled = true;
        }
        else
        {
            ProceduralMaterial* material = substance_system::FindLive<ProceduralMaterial>(m_RequestMaterial);
            const char* name = material != nullptr ? material->GetName() : "";
            const Texture2D* plain = dynamic_cast<const Texture2D*>(texture);
            if (plain != nullptr && !plain->HasPixelData())
                ErrorString(FormatString("ProceduralMaterial(%s): Unexpected error (Texture input is not in RAM), try "
                                         "a reimport",
                                         name)
                                .c_str(),
                            texture->GetInstanceID());
            else
                ErrorString(FormatString("ProceduralMaterial(%s): Texture input is compressed in undecompressable "
                                         "format, you should switch it to RAW, then reimport the material",
                                         name)
                                .c_str(),
                            texture->GetInstanceID());
        }
    }
    if (!filled)
        image.ClearImage(ColorRGBA32(255, 0, 0, 255), 3);
    m_MainDoneSemaphore.Signal();
}

void SubstanceSystem::RequestTextureInputImage(InstanceID material, InstanceID texture, Image* image)
{
    m_RequestMaterial = material;
    m_RequestTexture = texture;
    m_RequestImage = image;
    // The flag is raised last, so the main thread finds the other three fields complete. The image
    // must stay alive until the wait ends, and the main thread must not call this, since it would
    // block the thread that serves the request.
    m_RequestFlag.store(1);
    m_MainDoneSemaphore.Wait();
}

// Handles a limited number of materials per call and leaves the rest for later frames. Each entry
// is erased when done, so begin() is the next one. If the material no longer exists, its outputs
// are subtracted from the pending count in one go and the pixels are just freed.
void SubstanceSystem::UploadResults()
{
    const size_t n = std::min(m_Results.size(), size_t(kMaxMaterialsUploadedPerFrame));
    for (size_t k = 0; k < n; ++k)
    {
        auto entry = m_Results.begin();
        ProceduralMaterial* material = substance_system::FindLive<ProceduralMaterial>(entry->first);
        if (material != nullptr)
        {
            for (auto& output : entry->second)
            {
                if (ProceduralTexture* texture = substance_system::FindLive<ProceduralTexture>(output.first))
                    texture->UploadSubstanceOutput(output.second);
                m_PendingUploads.fetch_sub(1);
            }
            ProceduralMaterialData& data = material->GetData();
            if ((data.flags & kSubstanceInFlight) != 0)
            {
                data.flags &= ~UInt32(kSubstanceInFlight);
                if (data.linked != nullptr)
                    data.linked->inFlight.fetch_sub(1);
            }
            if (material->GetPendingGenerations() > 0)
                material->AddPendingGenerations(-1);
        }
        else
            m_PendingUploads.fetch_sub(SInt32(entry->second.size()));
        for (auto& output : entry->second)
            FreePixels(output.second.pixels);
        m_Results.erase(entry);
    }
    // Runs when this call finished the last pending upload. The fence count goes up before the
    // command is posted, so waiting callers stay until the worker has seen the GPU pass this
    // point.
    if (n > 0 && m_PendingUploads.load() == 0)
    {
        m_PendingFences.fetch_add(1);
        const UInt32 fence = IsGfxDeviceActive() ? GetGfxDevice().InsertCPUFence() : 0;
        SubstanceCommand command;
        command.kind = kSubstanceFence;
        command.Put(0, fence);
        Post(command);
    }
}

void SubstanceSystem::Update(bool blocking)
{
    // Any number of load requests since the last call collapse into one link batch, which takes in
    // the records whose queue commands were posted before it.
    if (m_LoadBatchRequests.exchange(0) > 0)
    {
        SubstanceCommand command;
        command.kind = kSubstanceLinkBatch;
        Post(command);
    }
    if (TryLockToMain())
    {
        // Commands may post to the main queue while it is processed (a copy
        // back that asks for a generation posts to the incoming one).
        for (size_t i = 0; i < m_ToMain.Size(); ++i)
        {
            // Copied by value because a push during processing can reallocate the array; the size
            // is read again on each turn for the same reason.
            const SubstanceCommand command = m_ToMain[i];
            ProcessMainCommand(command);
            m_QueuedCommands.fetch_sub(1);
        }
        m_ToMain.Clear(32);
        UnlockToMain();
        if (m_ToMainWaiter.exchange(0) == 1)
            m_MainDoneSemaphore.Signal();
    }
    if (!m_Incoming.Empty())
    {
        SInt32 expected = 0;
        // Only an idle worker is given a new batch, since it reads m_Working without a lock.
        // Commands posted meanwhile collect in m_Incoming for a later Update. The swap must
        // precede the signal.
        if (m_WorkerBusy.compare_exchange_strong(expected, 1))
        {
            m_Incoming.Swap(m_Working);
            m_WorkSemaphore.Signal();
        }
    }
    ServeTextureRequest();
    if (!m_ImmediateMode && !blocking && IsWorldPlaying())
    {
        if (TimeManager* time = GetTimeManager())
        {
            const float now = float(time->GetCurTime());
            // Iterates over a copy, because removing a dead material erases from
            // m_AnimatedMaterials.
            const std::vector<InstanceID> ids = m_AnimatedMaterials;
            for (InstanceID id : ids)
            {
                if (ProceduralMaterial* material = substance_system::FindLive<ProceduralMaterial>(id))
                    material->DriveTime(now);
                else
                    RemoveAnimatedMaterial(id);
            }
        }
    }
    UploadResults();
}
