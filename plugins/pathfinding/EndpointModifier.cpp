/*
 * Replaces or extends the first and last point of a finished path according to a snapping mode for
 * each end. ApplyOwn asks Snap for both positions and then writes them into vectorPath; Snap works
 * from nodePath and the path's start and end points, and in some modes lets Adjust shorten the
 * line by casts. Snap also reports when the old end point has to stay in the list. The connection
 * buffer is shared by both ends and must be empty between calls.
 */
#include "plugins/pathfinding/EndpointModifier.h"

#include <cmath>

#include "managed/engine/Physics.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "plugins/pathfinding/GraphData.h"
#include "plugins/pathfinding/GraphNode.h"
#include "plugins/pathfinding/NavigationGraph.h"
#include "plugins/pathfinding/NearestNodeConstraint.h"
#include "plugins/pathfinding/PathfindingAssembly.h"
#include "plugins/pathfinding/PointToPointPath.h"
#include "plugins/pathfinding/VectorMath.h"

namespace Pathfinding
{
// Paths of other types, and paths without points, are left as they are.
void EndpointModifier::ApplyOwn(Path* path)
{
    auto* points = ro2ded::As<PointToPointPath>(path);
    if (points == nullptr || points->vectorPath == nullptr || points->vectorPath->get_Count() == 0)
        return;
    // With a single point both ends would overwrite the same element, so it is doubled to give
    // each end its own.
    if (points->vectorPath->get_Count() == 1 && !insertEndpoints)
        points->vectorPath->Add(points->vectorPath->At(0));
    bool forceStart = false;
    bool forceEnd = false;
    const DazazEngine::Vector3 start = Snap(points, startSnapping, true, forceStart);
    const DazazEngine::Vector3 end = Snap(points, endSnapping, false, forceEnd);
    System::Collections::Generic::List<DazazEngine::Vector3>* list = points->vectorPath;
    // For points A, B, C and a new start S, inserting gives S, A, B, C and replacing gives S, B,
    // C. NodePosition replaces even with insertEndpoints set.
    if ((forceStart || insertEndpoints) && startSnapping != NodePosition)
        list->Insert(0, start);
    else
        list->At(0) = start;
    if ((forceEnd || insertEndpoints) && endSnapping != NodePosition)
        list->Add(end);
    else
        list->At(list->get_Count() - 1) = end;
}

// Needs a nodePath with at least one node. forceInsert is set to false first and can become true
// only in ClosestOnConnection mode.
DazazEngine::Vector3 EndpointModifier::Snap(Path* path, int32_t mode, bool isStart, bool& forceInsert)
{
    auto* points = ro2ded::Cast<PointToPointPath>(path);
    System::Collections::Generic::List<GraphNode*>* nodes = ro2ded::NullCheck(points->nodePath);
    const int32_t count = nodes->get_Count();
    const int32_t index = isStart ? 0 : count - 1;
    GraphNode* node = nodes->At(index);
    const DazazEngine::Vector3 nodePos = Int3::ToVector3(node->position);
    forceInsert = false;
    // The mode is a plain integer, so a value outside the enum can arrive and is refused here.
    if (mode < NodePosition || mode > ClosestOnConnection)
        ro2ded::RaiseArgumentException("Unknown endpoint snapping mode", "mode");
    if (mode == NodePosition)
        return nodePos;
    // This mode takes the path's startPoint or endPoint; the modes below use the requested points
    // instead.
    if (mode == ClosestOnNode)
        return Adjust(node, nodePos, isStart ? points->startPoint : points->endPoint);

    DazazEngine::Vector3 requested = points->requestedEndPoint;
    // The override is asked for the start only, and only in modes that get this far.
    if (isStart)
        requested = startPointOverride != nullptr ? startPointOverride->Invoke() : points->requestedStartPoint;
    // The neighbour is the next node inwards along the path: of 5 nodes, index 1 for the start and
    // 3 for the end. In a path of one node the clamp makes the node its own neighbour.
    int32_t neighbourIndex = isStart ? index + 1 : index - 1;
    neighbourIndex = neighbourIndex < 0 ? 0 : (neighbourIndex > count - 1 ? count - 1 : neighbourIndex);
    GraphNode* neighbour = nodes->At(neighbourIndex);

    if (mode == RequestedPoint)
        return Adjust(node, nodePos, requested);
    if (mode == Interpolated)
    {
        const DazazEngine::Vector3 adjusted = Adjust(node, nodePos, requested);
        // Keeps the end on the line from the node to its neighbour, so it cannot lie off the
        // route's first or last leg.
        return VectorMath::ClosestPointOnSegment(nodePos, Int3::ToVector3(neighbour->position), adjusted);
    }

    if (connectionBuffer == nullptr)
        connectionBuffer = ro2ded::New<System::Collections::Generic::List<GraphNode*>>();
    if (connectionCollector == nullptr)
    {
        System::Collections::Generic::List<GraphNode*>* buffer = connectionBuffer;
        // The visitor captures the list itself, not this modifier, so connectionBuffer must go on
        // pointing to the same list: empty it, but don't replace it.
        connectionCollector = NodeVisitor::FromLambda([buffer](GraphNode* other) { buffer->Add(other); });
    }
    node->ForEachConnection(connectionCollector);
    // Stays the result when the node has no connections.
    DazazEngine::Vector3 best = nodePos;
    float bestDistance = INFINITY;
    // Last reported first: of two at the same distance the later one wins.
    for (int32_t i = connectionBuffer->get_Count() - 1; i >= 0; --i)
    {
        GraphNode* other = connectionBuffer->At(i);
        const DazazEngine::Vector3 q =
            VectorMath::ClosestPointOnSegment(nodePos, Int3::ToVector3(other->position), requested);
        const DazazEngine::Vector3 delta = q - requested;
        const float d = delta.x * delta.x + delta.y * delta.y + delta.z * delta.z;
        if (d < bestDistance)
        {
            bestDistance = d;
            best = q;
            // A point on a connection other than the route's own means the agent has to pass the
            // node to join the route, so the old end point must be kept and the new one added
            // beyond it. If the winner leads to the neighbour, overwriting is enough.
            forceInsert = other != neighbour;
        }
    }
    // Otherwise the next call would also weigh this node's connections.
    connectionBuffer->Clear();
    return best;
}

// Moves point back to the first obstacle on the line from the node. The graph cast runs second and
// towards the point already shortened by the physics cast, so with both switched on the result
// respects both.
DazazEngine::Vector3 EndpointModifier::Adjust(GraphNode* node, DazazEngine::Vector3 nodePos, DazazEngine::Vector3 point)
{
    if (usePhysicsRaycast)
    {
        DazazEngine::RaycastHit hit{};
        if (DazazEngine::Physics::PhysicsLinecastHitMask(nodePos, point, hit, raycastMask))
            point = hit.m_Point;
    }
    if (node != nullptr && useGraphRaycast)
    {
        NavigationGraph* graph = GraphData::GetGraph(node);
        // Not every graph can cast lines; for one that can't, the point stays as it is. The cast
        // below relies on this check.
        if (graph != nullptr && ro2ded::IsInstance(graph, ro2ded::ClassOf<LinecastGraph>()))
        {
            GraphHitInfo hit;
            if (reinterpret_cast<LinecastGraph*>(graph)->Linecast(nodePos, point, node, hit))
                point = hit.point;
        }
    }
    return point;
}

void EndpointModifier::DefineClass(ro2ded::ClassBuilder<EndpointModifier>& c)
{
    // Its settings are saved with the seeker that owns it.
    c.Name(kPathfindingAssembly, kPathfindingNamespace, "EndpointModifier")
        .Parent<SeekerModifier>()
        .Serializable()
        .Field("insertEndpoints", &EndpointModifier::insertEndpoints)
        .Field("startSnapping", &EndpointModifier::startSnapping)
        .Field("endSnapping", &EndpointModifier::endSnapping)
        .Field("startPointOverride", &EndpointModifier::startPointOverride)
        .Field("usePhysicsRaycast", &EndpointModifier::usePhysicsRaycast)
        .Field("raycastMask", &EndpointModifier::raycastMask)
        .Field("useGraphRaycast", &EndpointModifier::useGraphRaycast)
        .Field("connectionBuffer", &EndpointModifier::connectionBuffer, ro2ded::kFieldPrivate)
        .Field("connectionCollector", &EndpointModifier::connectionCollector, ro2ded::kFieldPrivate)
        .Constructor<>()
        .Method("Snap", &EndpointModifier::Snap)
        .Method("Adjust", &EndpointModifier::Adjust)
        .Override(ISeekerModifier::GetOrderSlot, &EndpointModifier::GetOrderOwn)
        .Override(ISeekerModifier::ApplySlot, &EndpointModifier::ApplyOwn);
}
} // namespace Pathfinding
