#pragma once

#include <cstdint>

#include "managed/engine/Bounds.h"
#include "managed/engine/Component.h"
#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/ClassOf.h"
#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/Collections/Generic/List.h"
#include "platform/ro2ded/System/Collections/Generic/Queue.h"
#include "platform/ro2ded/System/Collections/Generic/Stack.h"
#include "platform/ro2ded/System/Delegate.h"
#include "plugins/pathfinding/NearestNodeConstraint.h"

namespace Pathfinding
{
struct GraphDebugColors;
struct GraphFileVersion;
struct AstarPath;
struct BlockingPathQueue;
struct GraphNode;
struct GraphData;
struct GraphUpdateObject;
struct NavigationGraph;
struct LockedPathStack;
struct OnGraphDelegate;
struct OnPathDelegate;
struct LandmarkHeuristic;
struct OnScanDelegate;
struct ScanStatusCallback;
struct Path;
struct SearchContext;
} // namespace Pathfinding
namespace System::Collections
{
struct IEnumerator;
}
namespace System::Threading
{
struct AutoResetEvent;
struct ManualResetEvent;
struct Thread;
} // namespace System::Threading
namespace Pathfinding
{

// What the debug drawing colours nodes by.
enum GraphDebugMode : int32_t
{
    kDebugAreas = 0,
    kDebugG = 1,
    kDebugH = 2,
    kDebugF = 3,
    kDebugPenalty = 4,
    kDebugConnections = 5,
    kDebugTags = 6,
};

struct OnVoidDelegate : ro2ded::DelegateType<OnVoidDelegate, void()>
{
    static void DefineClass(ro2ded::ClassBuilder<OnVoidDelegate>& c);
};

// A work item's step; the argument asks it to finish now. True when done.
struct WorkItemUpdate : ro2ded::DelegateType<WorkItemUpdate, bool(bool)>
{
    static void DefineClass(ro2ded::ClassBuilder<WorkItemUpdate>& c);
};

// A change to graph data, run on the main thread while every path receiver
// is parked: init once per pass, update until it reports done.
struct WorkItem : System::Object
{
    OnVoidDelegate* init = nullptr;
    WorkItemUpdate* update = nullptr;

    WorkItem() = default;
    WorkItem(OnVoidDelegate* initStep, WorkItemUpdate* updateStep) : init(initStep), update(updateStep) {}

    static void DefineClass(ro2ded::ClassBuilder<WorkItem>& c);
};

// One graph's share of a graph update, or the flood fill after a batch.
struct GUOSingle : System::Object
{
    enum GraphUpdateOrder : int32_t
    {
        kGraphUpdate = 0,
        kFloodFill = 1,
    };
    int32_t order = kGraphUpdate;
    NavigationGraph* graph = nullptr;
    GraphUpdateObject* updateObject = nullptr;

    static void DefineClass(ro2ded::ClassBuilder<GUOSingle>& c);
};

// The path thread body as a coroutine over one thread info, for managers
// without path threads: each MoveNext is one frame's share.
struct PathCoroutine : System::Object
{
    enum Resume : int32_t
    {
        kFirst = 0,
        kTake = 1,
        kSearch = 2,
        kNewSlice = 3,
        kEnded = 4,
    };
    System::Object* argument = nullptr;
    AstarPath* astar = nullptr;
    SearchContext* context = nullptr;
    Path* path = nullptr;
    int32_t resume = kFirst;
    bool wasBlocked = false;
    int64_t deadline = 0;
    int64_t budget = 0;
    int64_t start = 0;
    int64_t total = 0;

    bool MoveNextImpl();
    System::Object* get_CurrentImpl() { return nullptr; }
    void ResetImpl();

    static void DefineClass(ro2ded::ClassBuilder<PathCoroutine>& c);

private:
    bool TakePaths();
    bool Search();
};

// What the manager keeps per path worker.
struct PathThreadInfo
{
    int32_t workerIndex = 0;
    AstarPath* astar = nullptr;
    SearchContext* searchContext = nullptr;
    System::Object* threadLock = nullptr;

    PathThreadInfo() = default;
    PathThreadInfo(int32_t index, AstarPath* manager, SearchContext* context);

    static void DefineClass(ro2ded::ClassBuilder<PathThreadInfo>& c);
};

// The scene component that owns the graphs and runs the path searches. Here:
// the settings paths read, node indices, path ids and the workers' search
// contexts.
struct AstarPath : DazazEngine::MonoBehaviour
{
    enum PathLogMode : int32_t
    {
        kLogNone = 0,
        kLogNormal = 1,
        kLogVerbose = 2,
        kLogOnScreen = 3,
        kLogErrorsOnly = 4,
    };

    // What ProcessWorkItems reports.
    enum ProcessResult : int32_t
    {
        kNotHeld = 0,
        kIncomplete = 1,
        kDone = 2,
    };

    // Constants shown to scripts; nothing reads them.
    static inline int32_t buildCode = 1;
    static inline System::String* buildLabel = nullptr;
    static inline bool buildFlag = true;

    static inline AstarPath* active = nullptr;
    // Error texts are collected in paths while this is set, whatever the
    // log mode.
    static inline bool isEditorRun = true;
    static inline System::ArrayOf<PathThreadInfo>* threadInfos = nullptr;
    static inline System::ArrayOf<System::Object*>* pathThreads = nullptr;
    static inline OnVoidDelegate* onPathIdWrap = nullptr;
    static inline OnVoidDelegate* onAwake = nullptr;
    static inline OnScanDelegate* onGraphsUpdated = nullptr;
    static inline OnScanDelegate* onLatePostScan = nullptr;
    // Searches without path threads: stepped once per frame by Update.
    static inline System::Collections::IEnumerator* pathCoroutine = nullptr;
    // One-shot callbacks waiting for the receivers to be held; combined and
    // taken under safeCallbackLock.
    static inline OnVoidDelegate* safeCallback = nullptr;
    static inline System::Object* safeCallbackLock = nullptr;
    static inline int32_t waitDepth = 0;
    // Seconds of game time; replaceable so that tests can move it.
    static inline float (*nowSeconds)() = nullptr;
    // Scan notifications: around every scan, and around each graph's.
    static inline OnScanDelegate* preScanCallback = nullptr;
    static inline OnScanDelegate* postScanCallback = nullptr;
    static inline OnGraphDelegate* graphPreScanCallback = nullptr;
    static inline OnGraphDelegate* graphPostScanCallback = nullptr;

    // Where path threads leave finished paths for the main thread.
    static inline LockedPathStack* returnedPaths = nullptr;
    // UTC ticks (100 ns); replaceable so that tests can count clock reads.
    static inline int64_t (*nowTicks)() = nullptr;

    // Called on the path thread around each search.
    static inline OnPathDelegate* onPathPreSearch = nullptr;
    static inline OnPathDelegate* onPathPostSearch = nullptr;

    int32_t pathLogMode = kLogErrorsOnly;
    // Path threads to run: see CalculateThreadCount.
    int32_t threadCountSetting = 0;
    bool scanOnAwake = true;
    System::String* onScreenPathText = nullptr;
    System::ArrayOf<System::String*>* tagNames = nullptr;
    OnVoidDelegate* disableCallback = nullptr;
    OnVoidDelegate* drawGizmosCallback = nullptr;
    System::Threading::Thread* graphUpdateThread = nullptr;
    // Wakes the graph-update thread; set while it has nothing in hand.
    System::Threading::AutoResetEvent* graphUpdateWake = nullptr;
    System::Threading::ManualResetEvent* asyncUpdatesIdle = nullptr;
    System::Collections::Generic::Queue<WorkItem*>* workItems = nullptr;
    bool workItemsPending = false;
    bool processingWorkItems = false;
    bool scanning = false;
    // Graph updates: objects waiting for the update work item, and its
    // per-graph entries for the main thread and the graph-update thread.
    bool throttleGraphUpdates = true;
    float minGraphUpdateInterval = 0.2f;
    float lastGraphUpdateTime = -9999.0f;
    bool graphUpdateItemQueued = false;
    bool delayedUpdateRunning = false;
    float delayedUpdateDue = 0.0f;
    System::Collections::Generic::List<GraphUpdateObject*>* delayedObjects = nullptr;
    System::Collections::Generic::List<float>* delayedObjectsDue = nullptr;
    System::Collections::Generic::Queue<GraphUpdateObject*>* pendingGraphUpdates = nullptr;
    System::Collections::Generic::Queue<GUOSingle*>* mainGraphUpdates = nullptr;
    System::Collections::Generic::Queue<GUOSingle*>* asyncGraphUpdates = nullptr;
    float lastScanSeconds = 0.0f;
    // Search time a path thread spends between yields.
    float frameBudgetMs = 1.0f;
    float maxNearestDistance = 100.0f;
    bool exhaustiveNearestSearch = false;
    // A nearest-node query takes the first graph with a node this close.
    bool preferEarlierGraphs = false;
    float preferEarlierGraphsLimit = 1.0f;
    int32_t defaultHeuristic = 2;
    float defaultHeuristicScale = 1.0f;
    // Debug drawing shows only the debug path's search tree.
    bool drawSearchTree = false;
    int32_t debugMode = kDebugAreas;
    float debugRangeLow = 0.0f;
    float debugRangeHigh = 20000.0f;
    // Debug drawing: the graphs, cubes at unwalkable nodes, and whether the
    // colouring range stays as set or follows the values before each pass.
    bool drawGraphs = true;
    bool drawUnwalkableNodes = true;
    float unwalkableCubeSize = 0.3f;
    bool fixedDebugRange = false;
    // Shown to scripts; nothing reads it.
    bool spareFlag = false;
    // The graphs this manager searches.
    GraphData* data = nullptr;
    // Debug drawing colours; made current for every drawer at start-up.
    GraphDebugColors* colours = nullptr;
    int32_t nextNodeIndex = 1;
    System::ArrayOf<int32_t>* freeNodeIndices = nullptr;
    int32_t freeNodeCount = 0;
    // Written by the main thread for every new path: on a line of its own,
    // away from data and pathQueue, which every search reads.
    char nextPathIdGap[64] = {};
    uint16_t nextPathId = 1;
    char nextPathIdEnd[64] = {};
    // Flood fill: a region whose node count plus one is below minAreaSize
    // counts as small and gives up its number when numbers run out.
    int32_t minAreaSize = 0;
    uint32_t lastAreaIndex = 0;
    bool floodFillPending = false;
    System::Collections::Generic::Stack<GraphNode*>* floodStack = nullptr;
    BlockingPathQueue* pathQueue = nullptr;
    // Sharpens the searches' estimate with costs from a few landmarks.
    LandmarkHeuristic* landmarkHeuristic = nullptr;

    // Written for every path: by the main thread returning paths, and by the
    // path threads. Kept on cache lines of their own, apart from each other
    // and from the settings above that every search reads, so that those
    // stay in the path threads' caches.
    char hotFieldsGap[64] = {};
    // Finished paths not yet handed back, oldest taken chain first.
    Path* returnedPathsHead = nullptr;
    char debugPathGap[64] = {};
    Path* debugPath = nullptr;
    char hotFieldsEnd[64] = {};

    AstarPath();

    // Engine messages.
    void Awake();
    void Update();
    void OnDestroy();
    void OnApplicationQuit();
    void OnDisable();
    void OnDrawGizmos();
    // The last path's text on screen, in the on-screen log mode.
    void OnGUI();
    // The colouring range over the drawn graphs' values in debugMode.
    void RecalculateDebugRange();

    void Initialize();
    void SetUpReferences();
    // Raises when this is not the active manager or has no graph data.
    void VerifyIntegrity();
    // The graph array of data, which is made first when missing.
    System::ArrayOf<NavigationGraph*>* get_graphs();
    void set_graphs(System::ArrayOf<NavigationGraph*>* graphs);
    System::ArrayOf<System::Type*>* get_graphTypes();
    bool get_IsScanning() const { return scanning; }
    void set_IsScanning(bool value) { scanning = value; }

    float get_maxNearestDistanceSqr() const { return maxNearestDistance * maxNearestDistance; }
    SearchContext* get_debugPathData();
    static bool get_IsUsingMultithreading();
    static int32_t get_ThreadContextCount();

    // Never 0: after 65535 the counter restarts at 1 and the wrap callback
    // runs once.
    uint16_t GetNextPathId();
    // Indices of destroyed nodes first, the last freed first.
    int32_t GetNewNodeIndex();
    void InitializeNode(GraphNode* node);
    // The 32 tag names (built on first request); the class-wide form asks
    // the active manager, or the one in the scene.
    System::ArrayOf<System::String*>* GetTagNames();
    // A random vertex of the first navmesh graph; zero when there is none.
    DazazEngine::Vector3 GetRandomNavmeshVertex();
    static System::ArrayOf<System::String*>* FindTagNames();
    void DestroyNode(GraphNode* node);

    // The nearest node to a position among all graphs.
    static inline ro2ded::VirtualSlot<NNInfo(DazazEngine::Vector3, NearestNodeConstraint*, GraphNode*)> GetNearestSlot;
    NNInfo GetNearest(DazazEngine::Vector3 position, NearestNodeConstraint* constraint, GraphNode* hint = nullptr)
    {
        return GetNearestSlot(this, position, constraint, hint);
    }
    // No hint: the two-argument form.
    NNInfo GetNearestConstrained(DazazEngine::Vector3 position, NearestNodeConstraint* constraint)
    {
        return GetNearest(position, constraint, nullptr);
    }
    // Any node: no constraint.
    NNInfo GetNearestPosition(DazazEngine::Vector3 position)
    {
        return GetNearest(position, NearestNodeConstraint::None(), nullptr);
    }
    // The best graph answer under the constraint and, when the constraint
    // asks, within maxNearestDistance; the hint is not used.
    NNInfo GetNearestImpl(DazazEngine::Vector3 position, NearestNodeConstraint* constraint, GraphNode* hint);
    // The node nearest to the ray's whole line; walkability plays no part.
    GraphNode* GetNearestToRay(DazazEngine::Ray ray);

    // Area numbers: connected walkable nodes share one. The full fill
    // renumbers every graph; the seeded forms fill one region.
    void FloodFill();
    void FloodFill(GraphNode* seed);
    void FloodFill(GraphNode* seed, uint32_t area);
    // From inside a work item only: the fill runs once the items are done.
    void QueueFloodFill();
    void FloodFillIfQueued();

    // Queues a path for the receivers; without a manager, on a terminating
    // queue or without graphs the path is not queued (failed in the latter
    // two) and never calls back.
    static void StartPath(Path* path, bool pushToFront = false);
    // Hands finished paths back on the main thread; time-sliced to about
    // 1 ms, the clock read after every 6th path.
    void ReturnPaths(bool timeSlice);
    static int64_t NowTicks();
    // frameBudgetMs in ticks, whatever the field holds.
    int64_t BudgetTicks() const;
    // Per frame: held work, one coroutine step, finished paths (time-sliced).
    // Forces one path through and returns it before it returns.
    static void WaitForPath(Path* path);
    // The coroutine form of the path thread body over one thread info.
    static System::Collections::IEnumerator* CalculatePaths(System::Object* argument);
    // Builds the path's result text as pathLogMode asks.
    void LogPathResult(Path* path);
    // After a search's clean-up: result text, the searching side's
    // callbacks, and the hand-over to the main thread.
    void FinishSearch(Path* path);

    // Work items: graph changes run while every receiver is parked.
    void AddWorkItem(WorkItem* item);
    void BlockUntilPathQueueBlocked();
    void BlockPathQueue();
    void PerformBlockingActions(bool force, bool unblockOnComplete);
    int32_t ProcessWorkItems(bool force);
    void FlushWorkItems(bool unblockOnComplete = true, bool force = false);
    void FlushThreadSafeCallbacks();
    // Runs the callback once no search runs: now when the receivers are
    // already held, else at the next blocking pass.
    static void RegisterSafeUpdate(OnVoidDelegate* callback);
    static void RegisterSafeUpdateThreadSafe(OnVoidDelegate* callback, bool) { RegisterSafeUpdate(callback); }

    // Graph updates: queued objects are taken up by one work item, which
    // splits them into one entry per suitable updatable graph.
    bool get_IsAnyGraphUpdateQueued() const;
    void UpdateGraphs(GraphUpdateObject* update);
    void UpdateGraphsBounds(DazazEngine::Bounds bounds);
    // The same after a delay in seconds of game time; Update takes it up.
    void UpdateGraphsDelayed(GraphUpdateObject* update, float delay);
    void UpdateGraphsBoundsDelayed(DazazEngine::Bounds bounds, float delay);
    void RunDueGraphUpdates();
    void QueueGraphUpdates();
    void QueueGraphUpdatesInternal();
    bool ProcessGraphUpdates(bool force);
    void FlushGraphUpdates();
    // The graph-update thread's body; the argument is the manager.
    static void ProcessGraphUpdatesAsync(System::Object* argument);

    // Rebuilds every graph from the scene while the receivers are held.
    void Scan();
    void ScanWithStatus(ScanStatusCallback* status);
    static float CurrentTime();
    // A path thread's body; the argument is its boxed PathThreadInfo. Ends
    // when the queue terminates; an error in one search fails that path
    // only.
    static void CalculatePathsThreaded(System::Object* argument);

    // How many path threads a setting asks for: -1 half the cores, -2 all of
    // them, both held back on small memory; other values as they are.
    enum ThreadCountSetting : int32_t
    {
        kThreadsAutoAllCores = -2,
        kThreadsAutoHalfCores = -1,
        kThreadsNone = 0,
    };
    // The library version, as graph saves record it.
    static GraphFileVersion Version();
    static int32_t CalculateThreadCount(int32_t setting);
    static int32_t CalculateThreadCountFor(int32_t setting, int32_t processorCount, int32_t memoryMegabytes);

    // The manager's reports, as pathLogMode allows.
    static void Log(System::String* text);
    static void LogError(System::String* text);

    // Stored settings are checked as they are read: one outside its range
    // is reported and the default kept.
    void OnBeforeSerializeImpl() {}
    void OnAfterDeserializeImpl();
    // A stored thread count above this would start that many threads.
    static constexpr int32_t kMostStoredPathThreads = 64;

    static void DefineClass(ro2ded::ClassBuilder<AstarPath>& c);

private:
    System::Collections::Generic::Stack<GraphNode*>* ClearedFloodStack();
    void SearchOnThread(Path* path, SearchContext* context, int64_t& deadline, int64_t budget, Path* upcoming);
    void StepCoroutine();
    // Ends this manager's path and graph-update threads (held in the
    // class-wide pathThreads) and waits for them.
    void StopThreads();
    void ClearClassState();
    void FillRegion(GraphNode* seed, uint32_t area, int32_t* size);
};

struct OnScanDelegate : ro2ded::DelegateType<OnScanDelegate, void(AstarPath*)>
{
    static void DefineClass(ro2ded::ClassBuilder<OnScanDelegate>& c);
};
} // namespace Pathfinding
