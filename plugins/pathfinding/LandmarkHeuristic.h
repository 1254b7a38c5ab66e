#pragma once

#include <cstdint>

#include "platform/ro2ded/ClassOf.h"
#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/Collections/Generic/List.h"
#include "platform/ro2ded/System/Object.h"

namespace DazazEngine
{
struct Transform;
}

namespace Pathfinding
{
struct GraphNode;
struct Path;

// Precomputed search costs from a few landmark nodes: for nodes a and b the
// largest |d(L, a) - d(L, b)| over the landmarks never exceeds the true
// cost between them, so the search may take it as its estimate.
struct LandmarkHeuristic : System::Object
{
    enum LandmarkSelection : int32_t
    {
        None = 0,
        RandomNodes = 1,
        SpreadOut = 2,
        FromTransforms = 3,
    };

    int32_t mode = None;
    int32_t seed = 0;
    DazazEngine::Transform* landmarkRoot = nullptr;
    int32_t requestedCount = 1;
    // Entry (node index * landmarkCount + landmark): replaced as a whole
    // when it grows, so readers see the old or the new table.
    System::ArrayOf<uint32_t>* distances = nullptr;
    int32_t reservedEntries = 0;
    int32_t landmarkCount = 0;
    System::ArrayOf<GraphNode*>* landmarks = nullptr;
    uint32_t randomState = 0;
    System::Object* tableLock = nullptr;
    bool dirty = true;
    // Off while the manager scans.
    bool enabled = true;
    int32_t finished = 0;

    LandmarkHeuristic();

    uint32_t GetBound(int32_t a, int32_t b);
    void ReserveEntries(int32_t entry);
    void SelectLandmarks();
    void RecomputeDistances();
    void DrawGizmos();
    uint32_t NextRandom();

    void CollectFromTransforms(DazazEngine::Transform* root, System::Collections::Generic::List<GraphNode*>* into);
    void PickRandomNodes(int32_t count, System::Collections::Generic::List<GraphNode*>* into);
    GraphNode* FirstWalkableNode();
    void StartLandmarkSearch(int32_t i);
    void OnLandmarkCalculated(int32_t i, Path* path);
    void OnLandmarkReturned(Path* path);
    // Unwalkable grid cells take their distances from walkable neighbours.
    void ApplyGridEndpointCase();

    static void DefineClass(ro2ded::ClassBuilder<LandmarkHeuristic>& c);
};
} // namespace Pathfinding
