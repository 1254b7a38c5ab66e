/*
 * Shortens a finished path by dropping each point whose two neighbours can be joined by a clear
 * line. The points are copied to a shared buffer, thinned there over several passes, optionally
 * refined between passes, and written back at the end. A line is tested by physics casts, by a
 * linecast on the navigation graph, or by both, as the settings say.
 */
#include "plugins/pathfinding/RaycastSimplifier.h"

#include "managed/engine/Physics.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/Objects.h"
#include "plugins/pathfinding/AstarPath.h"
#include "plugins/pathfinding/GraphData.h"
#include "plugins/pathfinding/GraphNode.h"
#include "plugins/pathfinding/NavigationGraph.h"
#include "plugins/pathfinding/NearestNodeConstraint.h"
#include "plugins/pathfinding/PathfindingAssembly.h"

namespace Pathfinding
{
using DazazEngine::Vector3;

void RaycastSimplifier::ApplyOwn(Path* path)
{
    // With no passes the path is left untouched.
    if (iterations <= 0)
        return;
    System::Collections::Generic::List<Vector3>* points = ro2ded::NullCheck(path->vectorPath);
    // The list is created once and then reused by every instance, so its contents mean nothing
    // between calls and must be cleared first.
    if (pointBuffer == nullptr)
        pointBuffer = ro2ded::New<System::Collections::Generic::List<Vector3>>(points->get_Count());
    else
        pointBuffer->Clear();
    pointBuffer->AddRange(points);
    for (int32_t pass = 0; pass < iterations; ++pass)
    {
        // The first pass works on the original points; splitting starts with the second, so that
        // shortcuts can begin and end between the points that survived.
        if (pass != 0 && subdivideEachIteration)
        {
            const int32_t n = pointBuffer->get_Count();
            if (pointBuffer->get_Capacity() < 3 * n)
                pointBuffer->set_Capacity(3 * n);
            // Each of the n - 1 segments gains two points: 4 points grow by 6 to 10, the last one
            // landing at index 9.
            for (int32_t k = 0; k < 2 * (n - 1); ++k)
                pointBuffer->Add(Vector3{});
            // Runs from the back so the list can be spread out in place: step j writes from index
            // 3j on, and the steps before it wrote only from 3j + 3 on, so points j and j + 1 are
            // still unmoved when read.
            for (int32_t j = n - 1; j >= 0; --j)
            {
                const Vector3 p = pointBuffer->At(j);
                const Vector3 q = j != n - 1 ? pointBuffer->At(j + 1) : p;
                pointBuffer->At(3 * j) = p;
                if (j != n - 1)
                {
                    pointBuffer->At(3 * j + 1) = Vector3::Vector3Lerp(p, q, 0.33f);
                    pointBuffer->At(3 * j + 2) = Vector3::Vector3Lerp(p, q, 0.66f);
                }
            }
        }
        int32_t i = 0;
        while (i < pointBuffer->get_Count() - 2)
        {
            // After a removal i stays put, so the same point is tried against the next one further
            // on: in A B C D a clear A-C drops B, then A-D is tested. The first and last points
            // are never removed.
            if (ValidateLine(nullptr, nullptr, pointBuffer->At(i), pointBuffer->At(i + 2)))
                pointBuffer->RemoveAt(i + 1);
            else
                ++i;
        }
    }
    // Emptied only now, when the result is complete in the buffer.
    path->ClearVectorPath();
    path->AppendVectorPoints(pointBuffer);
}

bool RaycastSimplifier::ValidateLine(GraphNode* startNode, GraphNode* endNode, Vector3 a, Vector3 b)
{
    if (usePhysicsRaycast)
    {
        DazazEngine::RaycastHit hit{};
        // A sphere cast needs a positive radius; otherwise the thin linecast is used. The offset
        // is added to the cast's origin and not to its direction.
        if (useSphereCast && sphereCastRadius > 0.0f)
        {
            const Vector3 direction = b - a;
            if (DazazEngine::Physics::PhysicsSphereCastHitMask(a + rayOffset, sphereCastRadius, direction, hit,
                                                               direction.Vector3Length(), physicsMask))
                return false;
        }
        else if (DazazEngine::Physics::PhysicsLinecastHitMask(a + rayOffset, b + rayOffset, hit, physicsMask))
            return false;
    }
    // Nodes are looked up only when the caller gave no start node, and then both ends are
    // replaced.
    if (useGraphLinecast && startNode == nullptr && AstarPath::active != nullptr)
    {
        startNode = AstarPath::active->GetNearest(a, NearestNodeConstraint::None(), nullptr).node;
        endNode = AstarPath::active->GetNearest(b, NearestNodeConstraint::None(), nullptr).node;
    }
    // Without both nodes the graph has no say, and the physics result above stands.
    if (startNode == nullptr || endNode == nullptr || !useGraphLinecast)
        return true;
    NavigationGraph* graph = GraphData::GetGraph(startNode);
    // A linecast runs within a single graph, so a line between two graphs counts as blocked.
    if (graph != GraphData::GetGraph(endNode))
        return false;
    if (graph == nullptr)
        return true;
    // The type test must come before the cast. A graph without linecast support does not block the
    // line.
    if (ro2ded::IsInstance(graph, ro2ded::ClassOf<LinecastGraph>()))
    {
        GraphHitInfo hit;
        if (reinterpret_cast<LinecastGraph*>(graph)->Linecast(a, b, startNode, hit))
            return false;
    }
    return true;
}

void RaycastSimplifier::DefineClass(ro2ded::ClassBuilder<RaycastSimplifier>& c)
{
    c.Name(kPathfindingAssembly, kPathfindingNamespace, "RaycastSimplifier")
        .Parent<ModifierComponent>()
        .Field("usePhysicsRaycast", &RaycastSimplifier::usePhysicsRaycast)
        .Field("physicsMask", &RaycastSimplifier::physicsMask)
        .Field("useSphereCast", &RaycastSimplifier::useSphereCast)
        .Field("sphereCastRadius", &RaycastSimplifier::sphereCastRadius)
        .Field("rayOffset", &RaycastSimplifier::rayOffset)
        .Field("subdivideEachIteration", &RaycastSimplifier::subdivideEachIteration)
        .Field("iterations", &RaycastSimplifier::iterations)
        .Field("useGraphLinecast", &RaycastSimplifier::useGraphLinecast)
        .StaticField("pointBuffer", &RaycastSimplifier::pointBuffer)
        .Constructor<>()
        .Method("ValidateLine", &RaycastSimplifier::ValidateLine)
        .Override(ISeekerModifier::GetOrderSlot, &RaycastSimplifier::GetOrderOwn)
        .Override(ISeekerModifier::ApplySlot, &RaycastSimplifier::ApplyOwn);
}
} // namespace Pathfinding
