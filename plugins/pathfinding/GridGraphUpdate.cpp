// Grid graph area updates: rechecks, walkability and tag changes inside a
// bounds, with erosion redone in a block around it.
#include "gamebase/GameLog/GameLog.h"
#include "managed/engine/Mathf.h"
#include "platform/ro2ded/Objects.h"
#include "plugins/pathfinding/GraphUpdateObject.h"
#include "plugins/pathfinding/GridGraph.h"

namespace Pathfinding
{
using DazazEngine::Mathf;
using DazazEngine::Vector3;

namespace
{
// Applies a GraphUpdateObject to the cells its bounds cover. Cell rectangles are worked out first,
// then nodes are announced, rechecked and changed, and links are rebuilt last because they depend
// on the final walkability. With erosion, a wider block is set back to its walkability before
// erosion and eroded anew, after which its rim gets the old walkability back.
IntRect CellRect(Vector3 min, Vector3 max)
{
    return IntRect(Mathf::MathfRoundToInt(min.x - 0.5f), Mathf::MathfRoundToInt(min.z - 0.5f),
                   Mathf::MathfRoundToInt(max.x - 0.5f), Mathf::MathfRoundToInt(max.z - 0.5f));
}

// Both ends of the rectangle are included, so callers clip it to the grid before using the cells
// as array indices.
template <typename F> void ForCells(IntRect r, F&& visit)
{
    for (int32_t x = r.xmin; x <= r.xmax; ++x)
        for (int32_t z = r.ymin; z <= r.ymax; ++z)
            visit(x, z);
}
} // namespace

void GridGraph::UpdateAreaGrid(GraphUpdateObject* o)
{
    ro2ded::NullCheck(o);
    if (!NodeArrayMatches())
    {
        GameLog::LogWarning(System::String::New("The grid graph has no nodes to update: scan it first"));
        return;
    }
    GridNode** cells = nodes->Data();
    auto at = [&](int32_t x, int32_t z) { return cells[z * width + x]; };
    Vector3 min, max;
    GetBoundsMinMax(o->bounds, inverseMatrix, min, max);
    const IntRect target = CellRect(min, max);
    const IntRect grid(0, 0, width - 1, depth - 1);
    const int32_t erosion = o->recomputeErosion ? erodeIterations : 0;
    const bool changesWalkability = o->recheckPhysics || o->changeWalkability;
    IntRect physics = target;
    IntRect affect = target;
    const bool recheck = o->recheckPhysics && !o->changeWalkability;
    if (recheck && collision->collisionEnabled)
    {
        // A cell beyond the bounds can have a collision shape that reaches into them. With
        // diameter 2 the margin is 1.02 cells, and a min.x of 4.2 gives column 3 instead of 4.
        const Vector3 margin = Vector3{collision->diameter, 0, collision->diameter} * 0.5f;
        min = min - margin * 1.02f;
        max = max + margin * 1.02f;
        physics = CellRect(min, max);
        affect = IntRect::Union(physics, target);
    }
    if (changesWalkability || erosion > 0)
        affect = affect.Expand(erosion + 1);
    ForCells(IntRect::Intersection(affect, grid), [&](int32_t x, int32_t z) { o->WillUpdateNode(at(x, z)); });
    if (recheck)
    {
        collision->Initialize(matrix, nodeSize);
        ForCells(IntRect::Intersection(physics, grid),
                 [&](int32_t x, int32_t z) { UpdateNodePositionCollision(at(x, z), x, z, o->resetPenaltyOnRecheck); });
    }
    ForCells(IntRect::Intersection(target, grid),
             [&](int32_t x, int32_t z)
             {
                 GridNode* node = at(x, z);
                 if (changesWalkability)
                 {
                     // Apply must start from the walkability before erosion; otherwise eroded
                     // cells would be saved as blocked and the area would shrink with each update.
                     node->SetWalkable(node->GetPreErosionWalkable());
                     if (o->bounds.Contains(Int3::ToVector3(node->position)))
                         o->Apply(node);
                     node->SetPreErosionWalkable(node->IsWalkable());
                 }
                 else if (o->bounds.Contains(Int3::ToVector3(node->position)))
                     o->Apply(node);
             });
    if (!changesWalkability)
        return;
    if (erosion == 0)
    {
        ForCells(IntRect::Intersection(affect, grid),
                 [&](int32_t x, int32_t z) { CalculateConnections(x, z, at(x, z)); });
        return;
    }
    // With erosion 2 and columns 5 to 8 in e1, e2 spans 3 to 10 and e3 spans 1 to 12. Cells
    // outside e2 serve as surroundings for the erosion, and their own results are discarded.
    const IntRect e1 = IntRect::Union(target, physics);
    const IntRect e2 = IntRect::Intersection(e1.Expand(erosion), grid);
    const IntRect e3 = IntRect::Intersection(e1.Expand(2 * erosion), grid);
    ForCells(e3,
             [&](int32_t x, int32_t z)
             {
                 GridNode* node = at(x, z);
                 const bool was = node->IsWalkable();
                 node->SetWalkable(node->GetPreErosionWalkable());
                 if (!e2.Contains(x, z))
                     node->SetSavedWalkable(was);
             });
    ForCells(e3, [&](int32_t x, int32_t z) { CalculateConnections(x, z, at(x, z)); });
    // The upper limits are exclusive here, hence the + 1.
    ErodeWalkableAreaRect(e3.xmin, e3.ymin, e3.xmax + 1, e3.ymax + 1);
    ForCells(e3,
             [&](int32_t x, int32_t z)
             {
                 if (!e2.Contains(x, z))
                     at(x, z)->SetWalkable(at(x, z)->GetSavedWalkable());
             });
    // The links built before the erosion reflect the walkability without it, so they are rebuilt.
    ForCells(e3, [&](int32_t x, int32_t z) { CalculateConnections(x, z, at(x, z)); });
}
} // namespace Pathfinding
