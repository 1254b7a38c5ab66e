/*
 * Supplies the tests a search puts to each record it takes up: a cost limit, a certain end node,
 * or nearness to the requested end point. Callers go through IsTarget, which dispatches by slot to
 * the IsTargetImpl registered for the object's class. The conditions hold a pointer to their path
 * and read its goal at the time of the test, so a goal set after construction still counts.
 */
#include "plugins/pathfinding/EndingCondition.h"

#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ManagedException.h"
#include "plugins/pathfinding/GraphNode.h"
#include "plugins/pathfinding/PathNode.h"
#include "plugins/pathfinding/PathfindingAssembly.h"
#include "plugins/pathfinding/PointToPointPath.h"

namespace Pathfinding
{
// Derived conditions pass their owner through here too, so they get the same null check.
EndingCondition::EndingCondition(Path* owner) : path(owner)
{
    if (owner == nullptr)
        ro2ded::RaiseArgumentNullException("p");
}

// The base class only declares the slot; each concrete condition has to register its own override
// for IsTarget to work.
void EndingCondition::DefineClass(ro2ded::ClassBuilder<EndingCondition>& c)
{
    c.Name(kPathfindingAssembly, kPathfindingNamespace, "EndingCondition")
        .Abstract()
        .Field("path", &EndingCondition::path, ro2ded::kFieldPrivate)
        .Constructor<Path*>()
        .AbstractMethod("IsTarget", IsTargetSlot);
}

bool CostLimitCondition::IsTargetImpl(PathNode& record)
{
    // A cost equal to the limit already ends the search: with maxG at 100, a G of 99 goes on and
    // 100 stops. The cast keeps the comparison unsigned like G.
    return record.G >= static_cast<uint32_t>(maxG);
}

void CostLimitCondition::DefineClass(ro2ded::ClassBuilder<CostLimitCondition>& c)
{
    c.Name(kPathfindingAssembly, kPathfindingNamespace, "CostLimitCondition")
        .Parent<EndingCondition>()
        .Field("maxG", &CostLimitCondition::maxG)
        .Constructor<Path*, int32_t>()
        .Override(IsTargetSlot, &CostLimitCondition::IsTargetImpl);
}

// The owner is kept a second time under its own type, so that the test can reach the end node
// without a cast.
EndNodeCondition::EndNodeCondition(PointToPointPath* owner) : EndingCondition(owner), pointPath(owner) {}

bool EndNodeCondition::IsTargetImpl(PathNode& record)
{
    // Compares identity, not position: another node at the same place does not match.
    return record.node == pointPath->endNode;
}

void EndNodeCondition::DefineClass(ro2ded::ClassBuilder<EndNodeCondition>& c)
{
    c.Name(kPathfindingAssembly, kPathfindingNamespace, "EndNodeCondition")
        .Parent<EndingCondition>()
        .Field("pointPath", &EndNodeCondition::pointPath, ro2ded::kFieldPrivate)
        .Constructor<PointToPointPath*>()
        .Override(IsTargetSlot, &EndNodeCondition::IsTargetImpl);
}

// Measures from the node's position, not from the nearest spot on its surface. The end node gets
// no special treatment, so one that lies farther off than maxDistance does not end the search.
bool ProximityCondition::IsTargetImpl(PathNode& record)
{
    const DazazEngine::Vector3 p = Int3::ToVector3(record.node->position);
    const DazazEngine::Vector3 e = pointPath->requestedEndPoint;
    const float dx = p.x - e.x, dy = p.y - e.y, dz = p.z - e.z;
    // Comparing squares saves the square root. Offsets of 6, 0 and 8 give 100, which still passes
    // for a maxDistance of 10.
    return dx * dx + dy * dy + dz * dz <= maxDistance * maxDistance;
}

void ProximityCondition::DefineClass(ro2ded::ClassBuilder<ProximityCondition>& c)
{
    c.Name(kPathfindingAssembly, kPathfindingNamespace, "ProximityCondition")
        .Parent<EndNodeCondition>()
        .Field("maxDistance", &ProximityCondition::maxDistance)
        .Constructor<PointToPointPath*, float>()
        .Override(IsTargetSlot, &ProximityCondition::IsTargetImpl);
}
} // namespace Pathfinding
