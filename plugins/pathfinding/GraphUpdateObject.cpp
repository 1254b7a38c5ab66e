/*
 * Limits, applies, backs up and undoes changes to graph nodes, and tries an update that must keep
 * given nodes connected. An update may carry a shape; Apply then changes just the nodes whose
 * positions lie inside it. With tracking on, WillUpdateNode must run before a node is changed, as
 * it stores the flags and position that RevertFromBackup later writes back. UpdateGraphsNoBlock
 * ties these together: it turns tracking on, runs the update in a safe step, compares the nodes'
 * areas and reverts when they were cut apart.
 */
#include "plugins/pathfinding/GraphUpdateObject.h"

#include "managed/engine/Debug.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "plugins/pathfinding/AstarPath.h"
#include "plugins/pathfinding/GraphNode.h"
#include "plugins/pathfinding/GraphUtilities.h"
#include "plugins/pathfinding/GridNode.h"
#include "plugins/pathfinding/Int3.h"
#include "plugins/pathfinding/ListPool.h"
#include "plugins/pathfinding/NearestNodeConstraint.h"
#include "plugins/pathfinding/PathfindingAssembly.h"
#include "plugins/pathfinding/PolygonMath.h"
#include "plugins/pathfinding/VectorMath.h"

namespace Pathfinding
{
using DazazEngine::Vector3;

void UpdateShape::SetPoints(System::ArrayOf<Vector3>* value)
{
    points = value;
    if (convex)
        RebuildHull();
}

// Builds the hull on the change from false to true, because points set while convex was off did
// not refresh it. Setting true again does no work.
void UpdateShape::SetConvex(bool value)
{
    const bool was = convex;
    convex = value;
    if (value && !was)
        RebuildHull();
}

void UpdateShape::RebuildHull()
{
    if (points == nullptr)
    {
        hull = nullptr;
        return;
    }
    hull = PolygonMath::ConvexHullXZ(points);
    const int32_t n = hull->get_Length();
    for (int32_t i = 0; i < n; ++i)
        DazazEngine::Debug::DebugDrawLine(hull->Data()[i], hull->Data()[(i + 1) % n], DazazEngine::Color{0, 1, 0, 1});
}

// Spans the points as given, not the hull, on all three axes. For x from 2 to 6 the centre is 4
// and the size 4. Null or empty points give zero bounds.
DazazEngine::Bounds UpdateShape::GetBounds()
{
    DazazEngine::Bounds b{};
    if (points == nullptr || points->get_Length() == 0)
        return b;
    Vector3 min = points->Data()[0], max = min;
    for (const Vector3& p : *points)
    {
        min = Vector3::Vector3Min(min, p);
        max = Vector3::Vector3Max(max, p);
    }
    b.set_center((min + max) * 0.5f);
    b.set_size(max - min);
    return b;
}

bool UpdateShape::Contains(Vector3 point)
{
    if (!convex)
        return points != nullptr && PolygonMath::ContainsPointXZ(points, point);
    // No hull holds nothing, as the non-convex form of no points does.
    if (hull == nullptr || hull->get_Length() == 0)
        return false;
    // j trails i by one corner and starts at the last, so the closing edge is tested too. A single
    // edge with the point to its right or on its line rejects it, which relies on the hull's
    // winding.
    const int32_t n = hull->get_Length();
    for (int32_t i = 0, j = n - 1; i < n; j = i++)
        if (VectorMath::RightOrColinearXZ(hull->Data()[i], hull->Data()[j], point))
            return false;
    return true;
}

bool UpdateShape::ContainsNodeImpl(GraphNode* node)
{
    return Contains(Int3::ToVector3(ro2ded::NullCheck(node)->position));
}

void UpdateShape::DefineClass(ro2ded::ClassBuilder<UpdateShape>& c)
{
    c.Name(kPathfindingAssembly, kPathfindingNamespace, "UpdateShape")
        .Field("points", &UpdateShape::points, ro2ded::kFieldPrivate)
        .Field("hull", &UpdateShape::hull, ro2ded::kFieldPrivate)
        .Field("convex", &UpdateShape::convex, ro2ded::kFieldPrivate)
        .Constructor<>()
        .Method("SetPoints", &UpdateShape::SetPoints)
        .Method("SetConvex", &UpdateShape::SetConvex)
        .Method("GetPoints", &UpdateShape::GetPoints)
        .Method("IsConvex", &UpdateShape::IsConvex)
        .Method("RebuildHull", &UpdateShape::RebuildHull)
        .Method("GetBounds", &UpdateShape::GetBounds)
        .Method("Contains", &UpdateShape::Contains)
        .Virtual("ContainsNode", ContainsNodeSlot, &UpdateShape::ContainsNodeImpl);
}

GraphUpdateObject::GraphUpdateObject() : nearestNodeConstraint(NearestNodeConstraint::None()) {}

GraphUpdateObject::GraphUpdateObject(DazazEngine::Bounds b)
    : bounds(b), nearestNodeConstraint(NearestNodeConstraint::None())
{
}

// Appends to three lists that RevertFromBackup walks in step. backupData gets 2 entries for a
// plain node and 3 for a grid node, whose extra word is its grid flags, so the order here and
// there must match.
void GraphUpdateObject::WillUpdateNodeImpl(GraphNode* node)
{
    if (!trackChangedNodes || node == nullptr)
        return;
    if (changedNodes == nullptr)
    {
        changedNodes = ListPool<GraphNode*>::Claim();
        backupData = ListPool<uint32_t>::Claim();
        backupPositions = ListPool<Int3>::Claim();
    }
    changedNodes->Add(node);
    backupPositions->Add(node->position);
    backupData->Add(0u);
    backupData->Add(node->GetFlags());
    if (auto* grid = ro2ded::As<GridNode>(node))
        backupData->Add(grid->GetGridFlags());
}

void GraphUpdateObject::RevertFromBackupImpl()
{
    if (!trackChangedNodes)
        ro2ded::RaiseInvalidOperationException(
            "Changed nodes were not tracked: set trackChangedNodes before the update to revert it");
    if (changedNodes == nullptr)
        return;
    // j is the start of the node's record in backupData. For a plain node followed by a grid node
    // the data is 0, flags, 0, flags, grid flags: the first record is at 0, the second at 2, and j
    // ends at 5.
    int32_t j = 0;
    const int32_t count = changedNodes->get_Count();
    for (int32_t i = 0; i < count; ++i)
    {
        GraphNode* node = changedNodes->At(i);
        // Skip the penalty placeholder.
        node->SetFlags(backupData->At(j + 1));
        if (auto* grid = ro2ded::As<GridNode>(node))
        {
            grid->SetGridFlags(static_cast<uint16_t>(backupData->At(j + 2)));
            j += 3;
        }
        else
            j += 2;
        node->position = backupPositions->At(i);
    }
    ListPool<GraphNode*>::Release(changedNodes);
    ListPool<uint32_t>::Release(backupData);
    ListPool<Int3>::Release(backupPositions);
    // With the pointers cleared, a second revert finds nothing to do and the next WillUpdateNode
    // claims new lists.
    changedNodes = nullptr;
    backupData = nullptr;
    backupPositions = nullptr;
}

// Does not test bounds itself: without a shape, the node passed in is changed wherever it lies.
// Walkability and tag have separate switches, and with both off the node stays as it is.
void GraphUpdateObject::ApplyImpl(GraphNode* node)
{
    if (updateShape != nullptr && !updateShape->ContainsNode(node))
        return;
    if (changeWalkability)
        ro2ded::NullCheck(node)->SetWalkable(walkableValue);
    if (changeTag)
        ro2ded::NullCheck(node)->SetTag(static_cast<uint32_t>(tagValue));
}

void GraphUpdateObject::DefineClass(ro2ded::ClassBuilder<GraphUpdateObject>& c)
{
    c.Name(kPathfindingAssembly, kPathfindingNamespace, "GraphUpdateObject")
        .Field("bounds", &GraphUpdateObject::bounds)
        .Field("refreshAreasAfter", &GraphUpdateObject::refreshAreasAfter)
        .Field("recheckPhysics", &GraphUpdateObject::recheckPhysics)
        .Field("resetPenaltyOnRecheck", &GraphUpdateObject::resetPenaltyOnRecheck)
        .Field("recomputeErosion", &GraphUpdateObject::recomputeErosion)
        .Field("nearestNodeConstraint", &GraphUpdateObject::nearestNodeConstraint)
        .Field("penaltyDelta", &GraphUpdateObject::penaltyDelta)
        .Field("changeWalkability", &GraphUpdateObject::changeWalkability)
        .Field("walkableValue", &GraphUpdateObject::walkableValue)
        .Field("changeTag", &GraphUpdateObject::changeTag)
        .Field("tagValue", &GraphUpdateObject::tagValue)
        .Field("trackChangedNodes", &GraphUpdateObject::trackChangedNodes)
        .Field("changedNodes", &GraphUpdateObject::changedNodes, ro2ded::kFieldPrivate)
        .Field("backupData", &GraphUpdateObject::backupData, ro2ded::kFieldPrivate)
        .Field("backupPositions", &GraphUpdateObject::backupPositions, ro2ded::kFieldPrivate)
        .Field("updateShape", &GraphUpdateObject::updateShape)
        .Constructor<>()
        .Constructor<DazazEngine::Bounds>()
        .Virtual("WillUpdateNode", WillUpdateNodeSlot, &GraphUpdateObject::WillUpdateNodeImpl)
        .Virtual("RevertFromBackup", RevertFromBackupSlot, &GraphUpdateObject::RevertFromBackupImpl)
        .Virtual("Apply", ApplySlot, &GraphUpdateObject::ApplyImpl);
}

bool GraphUpdateUtilities::UpdateGraphsNoBlock(GraphUpdateObject* update,
                                               System::Collections::Generic::List<GraphNode*>* nodes, bool alwaysRevert)
{
    ro2ded::NullCheck(update);
    ro2ded::NullCheck(nodes);
    // Checked before anything is queued, so a false here leaves the graphs and the update
    // untouched. An empty list passes.
    for (int32_t i = 0; i < nodes->get_Count(); ++i)
        if (!ro2ded::NullCheck(nodes->get_Item(i))->IsWalkable())
            return false;
    // Without a manager nothing can run the step: nothing changes.
    AstarPath* astar = AstarPath::active;
    if (astar == nullptr)
        return true;
    // Must be on before the step runs: without it WillUpdateNode stores nothing and
    // RevertFromBackup raises an error.
    update->trackChangedNodes = true;
    // Shared with the step: it may outlive this call if the manager drops it.
    auto* worked = System::ArrayOf<bool>::New(1);
    worked->Data()[0] = true;
    AstarPath::RegisterSafeUpdate(OnVoidDelegate::FromLambda(
        [astar, update, nodes, alwaysRevert, worked]
        {
            // The update has to be flushed before the areas are compared, or the check would judge
            // the graphs without it.
            astar->UpdateGraphs(update);
            astar->FlushGraphUpdates();
            worked->Data()[0] = GraphUtilities::SameWalkableAreaAll(nodes);
            // With alwaysRevert the result from before the undo is kept, so a caller can ask
            // whether an update would fit without keeping it.
            if (!worked->Data()[0] || alwaysRevert)
            {
                update->RevertFromBackup();
                // The areas were computed with the change in place, so they are filled again once
                // the nodes have their old flags back.
                astar->FloodFill();
            }
        }));
    astar->FlushWorkItems();
    update->trackChangedNodes = false;
    return worked->Data()[0];
}

// Wraps the two nodes in a pooled list for the list form, which does the null and walkability
// checks.
bool GraphUpdateUtilities::UpdateGraphsNoBlockPair(GraphUpdateObject* update, GraphNode* a, GraphNode* b,
                                                   bool alwaysRevert)
{
    auto* nodes = ListPool<GraphNode*>::Claim();
    nodes->Add(a);
    nodes->Add(b);
    const bool worked = UpdateGraphsNoBlock(update, nodes, alwaysRevert);
    ListPool<GraphNode*>::Release(nodes);
    return worked;
}

void GraphUpdateUtilities::DefineClass(ro2ded::ClassBuilder<GraphUpdateUtilities>& c)
{
    c.Name(kPathfindingAssembly, kPathfindingNamespace, "GraphUpdateUtilities")
        .Method("UpdateGraphsNoBlock", &GraphUpdateUtilities::UpdateGraphsNoBlock)
        .Method("UpdateGraphsNoBlock", &GraphUpdateUtilities::UpdateGraphsNoBlockPair);
}
} // namespace Pathfinding
