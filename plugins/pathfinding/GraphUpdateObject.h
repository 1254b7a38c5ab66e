#pragma once

#include <cstdint>

#include "managed/engine/Bounds.h"
#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/ClassOf.h"
#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/Collections/Generic/List.h"
#include "platform/ro2ded/System/Object.h"
#include "plugins/pathfinding/Int3.h"

namespace Pathfinding
{
struct GraphNode;
struct NearestNodeConstraint;

// The polygon an update may be limited to, tested in the XZ plane: the
// points as given, or their convex hull (strictly inside only) when convex.
// An empty shape contains nothing.
struct UpdateShape : System::Object
{
    System::ArrayOf<DazazEngine::Vector3>* points = nullptr;
    System::ArrayOf<DazazEngine::Vector3>* hull = nullptr;
    bool convex = false;

    void SetPoints(System::ArrayOf<DazazEngine::Vector3>* value);
    void SetConvex(bool value);
    System::ArrayOf<DazazEngine::Vector3>* GetPoints() { return points; }
    bool IsConvex() { return convex; }
    void RebuildHull();
    DazazEngine::Bounds GetBounds();
    bool Contains(DazazEngine::Vector3 point);

    static inline ro2ded::VirtualSlot<bool(GraphNode*)> ContainsNodeSlot;
    bool ContainsNode(GraphNode* node) { return ContainsNodeSlot(this, node); }
    bool ContainsNodeImpl(GraphNode* node);

    static void DefineClass(ro2ded::ClassBuilder<UpdateShape>& c);
};

// One change to the graphs inside a region. Graphs call WillUpdateNode
// before they change a node and Apply to change it; with tracking on, every
// changed node is backed up and RevertFromBackup puts them back.
struct GraphUpdateObject : System::Object
{
    DazazEngine::Bounds bounds{};
    bool refreshAreasAfter = true;
    bool recheckPhysics = true;
    bool resetPenaltyOnRecheck = true;
    bool recomputeErosion = true;
    NearestNodeConstraint* nearestNodeConstraint = nullptr;
    // Nodes keep no penalty: kept for callers, never applied.
    int32_t penaltyDelta = 0;
    bool changeWalkability = false;
    bool walkableValue = false;
    bool changeTag = false;
    int32_t tagValue = 0;
    bool trackChangedNodes = false;
    System::Collections::Generic::List<GraphNode*>* changedNodes = nullptr;
    // Per node: a penalty placeholder (0) and the flags word.
    System::Collections::Generic::List<uint32_t>* backupData = nullptr;
    System::Collections::Generic::List<Int3>* backupPositions = nullptr;
    UpdateShape* updateShape = nullptr;

    GraphUpdateObject();
    explicit GraphUpdateObject(DazazEngine::Bounds b);

    static inline ro2ded::VirtualSlot<void(GraphNode*)> WillUpdateNodeSlot;
    static inline ro2ded::VirtualSlot<void()> RevertFromBackupSlot;
    static inline ro2ded::VirtualSlot<void(GraphNode*)> ApplySlot;
    void WillUpdateNode(GraphNode* node) { WillUpdateNodeSlot(this, node); }
    void RevertFromBackup() { RevertFromBackupSlot(this); }
    void Apply(GraphNode* node) { ApplySlot(this, node); }
    void WillUpdateNodeImpl(GraphNode* node);
    void RevertFromBackupImpl();
    void ApplyImpl(GraphNode* node);

    static void DefineClass(ro2ded::ClassBuilder<GraphUpdateObject>& c);
};

// Trying an update that must not cut given nodes apart.
struct GraphUpdateUtilities
{
    // Runs the update at once while no search runs; when it leaves the
    // nodes unwalkable or in different areas (or alwaysRevert), it is undone
    // and the areas recomputed. False when the nodes were cut apart or one
    // was unwalkable beforehand (nothing queued then).
    static bool UpdateGraphsNoBlock(GraphUpdateObject* update, System::Collections::Generic::List<GraphNode*>* nodes,
                                    bool alwaysRevert);
    static bool UpdateGraphsNoBlockPair(GraphUpdateObject* update, GraphNode* a, GraphNode* b, bool alwaysRevert);

    static void DefineClass(ro2ded::ClassBuilder<GraphUpdateUtilities>& c);
};
} // namespace Pathfinding
