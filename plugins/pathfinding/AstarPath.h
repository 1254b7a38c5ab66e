#pragma once

#include <cstdint>

#include "managed/engine/Component.h"
#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/ClassOf.h"
#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/Collections/Generic/Stack.h"
#include "platform/ro2ded/System/Delegate.h"
#include "plugins/pathfinding/NearestNodeConstraint.h"

namespace Pathfinding
{
struct AstarPath;
struct BlockingPathQueue;
struct GraphNode;
struct GraphData;
struct LockedPathStack;
struct OnGraphDelegate;
struct OnPathDelegate;
struct OnScanDelegate;
struct Path;
struct SearchContext;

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

    static inline AstarPath* active = nullptr;
    // Error texts are collected in paths while this is set, whatever the
    // log mode.
    static inline bool isEditorRun = true;
    static inline System::ArrayOf<PathThreadInfo>* threadInfos = nullptr;
    static inline System::ArrayOf<System::Object*>* pathThreads = nullptr;
    static inline OnVoidDelegate* onPathIdWrap = nullptr;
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
    // Search time a path thread spends between yields.
    float frameBudgetMs = 1.0f;
    // Finished paths not yet handed back, oldest taken chain first.
    Path* returnedPathsHead = nullptr;
    float maxNearestDistance = 100.0f;
    bool exhaustiveNearestSearch = false;
    // A nearest-node query takes the first graph with a node this close.
    bool preferEarlierGraphs = false;
    float preferEarlierGraphsLimit = 1.0f;
    int32_t defaultHeuristic = 2;
    float defaultHeuristicScale = 1.0f;
    Path* debugPath = nullptr;
    // Debug drawing shows only the debug path's search tree.
    bool drawSearchTree = false;
    int32_t debugMode = kDebugAreas;
    float debugRangeLow = 0.0f;
    float debugRangeHigh = 100000.0f;
    // The graphs this manager searches.
    GraphData* data = nullptr;
    int32_t nextNodeIndex = 1;
    System::ArrayOf<int32_t>* freeNodeIndices = nullptr;
    int32_t freeNodeCount = 0;
    uint16_t nextPathId = 1;
    // Flood fill: a region whose node count plus one is below minAreaSize
    // counts as small and gives up its number when numbers run out.
    int32_t minAreaSize = 0;
    uint32_t lastAreaIndex = 0;
    bool floodFillPending = false;
    System::Collections::Generic::Stack<GraphNode*>* floodStack = nullptr;
    BlockingPathQueue* pathQueue = nullptr;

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
    void DestroyNode(GraphNode* node);

    // The nearest node to a position among all graphs.
    static inline ro2ded::VirtualSlot<NNInfo(DazazEngine::Vector3, NearestNodeConstraint*, GraphNode*)> GetNearestSlot;
    NNInfo GetNearest(DazazEngine::Vector3 position, NearestNodeConstraint* constraint, GraphNode* hint = nullptr)
    {
        return GetNearestSlot(this, position, constraint, hint);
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
    static int32_t CalculateThreadCount(int32_t setting);
    static int32_t CalculateThreadCountFor(int32_t setting, int32_t processorCount, int32_t memoryMegabytes);

    // The manager's reports, as pathLogMode allows.
    static void Log(System::String* text);
    static void LogError(System::String* text);

    static void DefineClass(ro2ded::ClassBuilder<AstarPath>& c);

private:
    System::Collections::Generic::Stack<GraphNode*>* ClearedFloodStack();
    void SearchOnThread(Path* path, SearchContext* context, int64_t& deadline, int64_t budget);
    void FillRegion(GraphNode* seed, uint32_t area, int32_t* size);
};

struct OnScanDelegate : ro2ded::DelegateType<OnScanDelegate, void(AstarPath*)>
{
    static void DefineClass(ro2ded::ClassBuilder<OnScanDelegate>& c);
};
} // namespace Pathfinding
