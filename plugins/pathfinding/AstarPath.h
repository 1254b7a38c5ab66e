#pragma once

#include <cstdint>

#include "managed/engine/Component.h"
#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/ClassOf.h"
#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/Delegate.h"
#include "plugins/pathfinding/NearestNodeConstraint.h"

namespace Pathfinding
{
struct AstarPath;
struct GraphNode;
struct GraphData;
struct OnGraphDelegate;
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

    int32_t pathLogMode = kLogErrorsOnly;
    float maxNearestDistance = 100.0f;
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
    // The closest admitted node over every graph the constraint accepts.
    NNInfo GetNearestImpl(DazazEngine::Vector3 position, NearestNodeConstraint* constraint, GraphNode* hint);

    static void DefineClass(ro2ded::ClassBuilder<AstarPath>& c);
};

struct OnScanDelegate : ro2ded::DelegateType<OnScanDelegate, void(AstarPath*)>
{
    static void DefineClass(ro2ded::ClassBuilder<OnScanDelegate>& c);
};
} // namespace Pathfinding
