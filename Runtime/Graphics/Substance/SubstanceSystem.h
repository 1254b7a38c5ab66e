#pragma once

#include <atomic>
#include <cstring>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "Runtime/Graphics/Substance/SubstanceRecords.h"
#include "Runtime/core/threads/DispatchSemaphore.h"
#include "Runtime/core/threads/Mutex.h"
#include "Runtime/core/threads/Thread.h"

// One 32-byte message between the main thread and the worker: its kind and
// up to 24 bytes of payload (a pointer, or int32 fields).
struct SubstanceCommand
{
    SInt32 kind = 0;
    SInt32 unused = 0;
    alignas(8) UInt8 payload[24] = {};

    template <typename T> void Put(size_t offset, const T& value) { std::memcpy(payload + offset, &value, sizeof(T)); }
    template <typename T> T Get(size_t offset) const
    {
        T value;
        std::memcpy(&value, payload + offset, sizeof(T));
        return value;
    }
};
static_assert(sizeof(SubstanceCommand) == 32, "commands are 32 bytes");

// A flat array of commands that keeps its buffer between uses and grows by
// doubling.
class SubstanceCommandQueue
{
public:
    SubstanceCommandQueue() = default;
    ~SubstanceCommandQueue();
    SubstanceCommandQueue(const SubstanceCommandQueue&) = delete;
    SubstanceCommandQueue& operator=(const SubstanceCommandQueue&) = delete;

    void Push(const SubstanceCommand& command);
    size_t Size() const { return m_Size; }
    bool Empty() const { return m_Size == 0; }
    size_t Capacity() const { return m_Capacity; }
    SubstanceCommand& operator[](size_t i) { return m_Data[i]; }
    const SubstanceCommand& operator[](size_t i) const { return m_Data[i]; }
    // Empties the queue; a buffer of more than keepUpTo commands is freed.
    void Clear(size_t keepUpTo);
    void Swap(SubstanceCommandQueue& other);

private:
    SubstanceCommand* m_Data = nullptr;
    size_t m_Size = 0;
    size_t m_Capacity = 0;
};

// The command kinds.
enum SubstanceCommandKind : SInt32
{
    kSubstanceRegisterMaterial = 0,
    kSubstanceIdleBudget = 1,
    kSubstanceLogError = 2,
    kSubstanceLinkBatch = 3,
    kSubstanceNothing = 4,
    kSubstanceRebuildsAllowed = 5,
    kSubstanceGenerate = 6,
    kSubstanceReleaseCache = 7,
    kSubstanceQueueLink = 8,
    kSubstanceCopyBackAndGenerate = 9,
    kSubstanceReleaseHandle = 10,
    kSubstanceCopyBack = 11,
    kSubstanceOutput = 12,
    kSubstanceFence = 13,
    kSubstanceGenerationDone = 14,
};

// Counts and budgets the worker keeps for tests to read.
struct SubstanceWorkerStatistics
{
    int linkCalls = 0;
    int packagePushes = 0;
    int computations = 0;
    int handlesCreated = 0;
    int fencesWaited = 0;
};

// The single object that generates procedural textures off the main thread:
// materials post copies of their generation records, the worker
// "DazazSubstanceThread" links and computes them, and the main thread's
// Update exchanges the queues, uploads finished outputs (at most 40
// materials a frame), drives animated materials and serves the worker's
// requests for texture pixels.
class SubstanceSystem
{
public:
    SubstanceSystem();
    ~SubstanceSystem();
    SubstanceSystem(const SubstanceSystem&) = delete;
    SubstanceSystem& operator=(const SubstanceSystem&) = delete;

    static const int kMaxMaterialsUploadedPerFrame = 40;

    // Main thread: posts into the incoming queue.
    void Post(const SubstanceCommand& command);
    // From the worker the to-main lock is taken first.
    void PostToMainThread(const SubstanceCommand& command, bool fromWorker);
    void PostRecord(SubstanceCommandKind kind, ProceduralMaterialData* record);
    bool IsBusy() const;
    void Update(bool blocking);

    struct Progress
    {
        float* output = nullptr;
        float scale = 1.0f;
        int done = 0;
        int total = 0;
    };
    void WaitForAll(Progress* progress = nullptr);
    void StopRebuilds(bool wait);
    void SetProcessorUsage(int usage);
    int GetProcessorUsage() const { return m_ProcessorUsage; }
    bool IsImmediateMode() const { return m_ImmediateMode; }
    void SetImmediateMode(bool on) { m_ImmediateMode = on; }

    // Main thread: whether a command of that kind for the material (or, for
    // command 1, the linked substance) waits in the incoming queue; the
    // record of the first such command, or null.
    ProceduralMaterialData* FindIncoming(SubstanceCommandKind kind, InstanceID material,
                                         const LinkedSubstance* linked = nullptr);
    void AddLoadBatchRequest() { m_LoadBatchRequests.fetch_add(1); }

    void AddAnimatedMaterial(InstanceID material);
    void RemoveAnimatedMaterial(InstanceID material);
    const std::vector<InstanceID>& GetAnimatedMaterials() const { return m_AnimatedMaterials; }

    // The handle registry (main thread).
    void RegisterUnderHandle(KitHandle* handle, InstanceID material);
    void RemoveFromHandle(KitHandle* handle, InstanceID material);
    std::set<InstanceID> MaterialsUnderHandle(KitHandle* handle) const;
    void ForgetHandle(KitHandle* handle);

    // Releasing a linked substance's kit handle: posted while the worker
    // runs and the caller is the main thread.
    void ReleaseKitHandle(KitHandle* handle);
    void ClearActiveIf(LinkedSubstance* linked);

    // Worker: asks the main thread for a texture's pixels and waits.
    void RequestTextureInputImage(InstanceID material, InstanceID texture, Image* image);

    // Worker steps (also reached by tests through a stopped worker).
    void PackSubstances(std::vector<ProceduralMaterialData*>& records);
    bool Generate(ProceduralMaterialData& record, std::map<InstanceID, KitTexture>& generated);
    void SetMemoryBudget(LinkedSubstance& linked, bool active, bool escalate);
    void ActivateHandle(LinkedSubstance* linked);
    static void SetCacheSize(LinkedSubstance& linked, int value);
    // Kit callback 9 for the current record.
    void ApplyTextureInput(ProceduralMaterialData& record, UInt32 index, const KitImageRequest& request);
    // The resource record of a processor usage, processor count and budget.
    static KitResources MakeResources(int usage, int processorCount, UInt64 budget);
    static UInt64 BudgetOfLevel(int level, bool active);

    int GetPendingUploads() const { return m_PendingUploads.load(); }
    size_t GetIncomingCount() const { return m_Incoming.Size(); }
    // The commands waiting for the main thread (takes the to-main lock).
    size_t GetToMainCount();
    const SubstanceCommandQueue& GetIncoming() const { return m_Incoming; }
    size_t GetResultCount() const { return m_Results.size(); }
    const SubstanceWorkerStatistics& GetStatistics() const { return m_Statistics; }

    // The kit's allocator (label Substance).
    static void* AllocatePixels(size_t size, size_t alignment);
    static void FreePixels(void* pixels);

private:
    static void* WorkerEntry(void* self);
    void ProcessWorkerCommand(const SubstanceCommand& command);
    void ProcessMainCommand(const SubstanceCommand& command);
    void LinkBatch();
    void GenerateCommand(ProceduralMaterialData* record);
    void ServeTextureRequest();
    void UploadResults();
    void FreeGenerated(std::map<InstanceID, KitTexture>& generated);
    bool TryLockToMain();
    void UnlockToMain();
    void ApplyInputs(ProceduralMaterialData& record, bool& changed, bool hintPass, std::set<UInt32>& altered);
    void ApplyOutputs(ProceduralMaterialData& record, bool& changed, bool hintPass, std::set<UInt32>& altered,
                      const std::set<UInt32>& cached);
    int ShuffleOutputs(KitLinkerHandle* handle, ProceduralMaterialData& record);
    bool DiscoverIdentifiers(ProceduralMaterialData& record);
    void PostError(InstanceID material, int code, const char* message);

    static void OnCollision(KitLinkerHandle* handle, uint32_t kind, uint32_t oldId, uint32_t newId);
    static void OnOutputReady(KitHandle* handle, uint32_t output, void* userData);
    static void OnOverBudget(KitHandle* handle, void* userData);
    static void* OnMalloc(size_t size, size_t alignment, void* userData);
    static void OnFree(void* pointer, void* userData);
    static void OnImageRequest(KitHandle* handle, void* userData, uint32_t inputIndex, const KitImageRequest* request);
    static void* OnPassThrough(void* argument);

    KitContext* m_KitContext = nullptr;
    std::map<UInt32, ProceduralOutput> m_PendingOutputs;
    DispatchSemaphore m_WorkSemaphore;
    DispatchSemaphore m_MainDoneSemaphore;
    std::atomic<SInt32> m_QueuedCommands{0};
    std::atomic<SInt32> m_WorkerBusy{0};
    SubstanceCommandQueue m_Incoming;
    SubstanceCommandQueue m_Working;
    SubstanceCommandQueue m_ToMain;
    std::atomic<SInt32> m_ToMainLock{0};
    std::atomic<SInt32> m_ToMainWaiter{0};
    std::atomic<SInt32> m_LoadBatchRequests{0};
    std::vector<ProceduralMaterialData*> m_LinkList;
    std::atomic<SInt32> m_LinkListLength{0};
    ProceduralMaterialData* m_Current = nullptr;
    std::map<InstanceID, KitTexture> m_Generated;
    std::map<InstanceID, std::vector<std::pair<InstanceID, KitTexture>>> m_Results;
    std::atomic<SInt32> m_PendingUploads{0};
    std::atomic<SInt32> m_PendingFences{0};
    std::atomic<SInt32> m_RebuildsAllowed{1};
    InstanceID m_RequestMaterial = 0;
    InstanceID m_RequestTexture = 0;
    Image* m_RequestImage = nullptr;
    std::atomic<SInt32> m_RequestFlag{0};
    std::atomic<LinkedSubstance*> m_ActiveLinked{nullptr};
    std::vector<InstanceID> m_AnimatedMaterials;
    Thread m_Thread;
    bool m_ImmediateMode = false;
    int m_ProcessorUsage = 1;
    // Records can be released on either thread, and with the last one the
    // handle leaves the registry.
    mutable Mutex m_RegistryLock;
    std::map<KitHandle*, std::set<InstanceID>> m_HandleRegistry;
    SubstanceWorkerStatistics m_Statistics;
};

// Null before the procedural material class is set up and after clean-up.
SubstanceSystem* GetSubstanceSystem();
void CreateSubstanceSystem();
void DestroySubstanceSystem();
