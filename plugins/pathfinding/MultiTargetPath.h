/*
 * Extends the single-target search state with per-target arrays and the counters and flags that go
 * with them. One factory takes a start and an array of targets, the other an array of starts and
 * one target; both accept an array of callbacks beside a single overall callback. The stage
 * methods prepare, initialize, step, trace and clean up the search, and the step is bounded by a
 * tick value.
 */
#pragma once

#include <cstdint>

#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/System/Array.h"
#include "plugins/pathfinding/PointToPointPath.h"

namespace Pathfinding
{
// One search from a start to many targets, one route per target; or, in
// the reversed form, from many starts to one target.
struct MultiTargetPath : PointToPointPath
{
    // The chosen mode is stored as a plain int32_t in targetHeuristicMode, so the type system does
    // not stop a number outside this list.
    enum TargetHeuristicMode : int32_t
    {
        NoHeuristic = 0,
        MeanOnce = 1,
        MeanUpdated = 2,
        BoxCentreOnce = 3,
        BoxCentreUpdated = 4,
        FarthestFirst = 5,
    };
    // An array of these lists holds references, so a single element can be null while the array
    // exists.
    typedef System::Collections::Generic::List<DazazEngine::Vector3> PointList;
    typedef System::Collections::Generic::List<GraphNode*> NodeList;

    System::ArrayOf<OnPathDelegate*>* targetCallbacks = nullptr;
    System::ArrayOf<GraphNode*>* targetNodes = nullptr;
    int32_t remainingTargets = 0;
    System::ArrayOf<bool>* targetFound = nullptr;
    System::ArrayOf<DazazEngine::Vector3>* targetPoints = nullptr;
    System::ArrayOf<DazazEngine::Vector3>* requestedTargetPoints = nullptr;
    System::ArrayOf<PointList*>* targetVectorPaths = nullptr;
    System::ArrayOf<NodeList*>* targetNodePaths = nullptr;
    bool searchAllTargets = true;
    // -1 is no valid index, so test for it before indexing a per-target array.
    int32_t bestTarget = -1;
    int32_t sequentialTarget = 0;
    // Starts as FarthestFirst (5), whereas a zeroed field would read as NoHeuristic.
    int32_t targetHeuristicMode = FarthestFirst;
    bool reversed = true;

    static MultiTargetPath* Construct(DazazEngine::Vector3 start, System::ArrayOf<DazazEngine::Vector3>* targets,
                                      System::ArrayOf<OnPathDelegate*>* callbacks, OnPathDelegate* callback);
    static MultiTargetPath* ConstructReversed(System::ArrayOf<DazazEngine::Vector3>* starts,
                                              DazazEngine::Vector3 target, System::ArrayOf<OnPathDelegate*>* callbacks,
                                              OnPathDelegate* callback);
    void SetupMulti(DazazEngine::Vector3 start, System::ArrayOf<DazazEngine::Vector3>* targets,
                    System::ArrayOf<OnPathDelegate*>* callbacks, OnPathDelegate* callback);
    void SetResultTarget(int32_t i);
    void OnTargetReached(PathNode& record, int32_t i);
    void UpdateHeuristicTarget(bool firstTime);

    void ResetForReuseMulti();
    void OnPooledMulti();
    void PrepareMulti();
    void InitializeMulti();
    void CalculateStepMulti(int64_t targetTick);
    void CleanupMulti();
    void TraceMulti(PathNode& from);
    void ReturnResults();
    System::String* DebugStringMulti(int32_t logMode);

    static void DefineClass(ro2ded::ClassBuilder<MultiTargetPath>& c);
};
} // namespace Pathfinding
