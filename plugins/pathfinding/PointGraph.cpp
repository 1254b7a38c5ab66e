/*
 * Builds a navigation graph from the positions of scene objects, links the pairs that pass
 * distance and line-of-sight tests, and finds the node nearest to a position. A scan fills the
 * node array, then the optional cell lookup, then the connections, each step reading what the one
 * before it left. The lookup maps a grid cell to the first node of a chain that runs through the
 * nodes themselves, and both linking and nearest search use it to avoid walking the whole array.
 * Cells derive from node positions and the distance limits, so the lookup has to be rebuilt when
 * either changes. Array slots below the node count may be null after loading.
 */
#include "plugins/pathfinding/PointGraph.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "gamebase/GameLog/GameLog.h"
#include "managed/engine/Component.h"
#include "managed/engine/Mathf.h"
#include "managed/engine/Object.h"
#include "managed/engine/Physics.h"
#include "managed/engine/Physics2D.h"
#include "managed/engine/Transform.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/IO/BinaryStreams.h"
#include "plugins/pathfinding/AstarPath.h"
#include "plugins/pathfinding/GraphUpdateObject.h"
#include "plugins/pathfinding/PathfindingAssembly.h"
#include "plugins/pathfinding/VectorMath.h"

namespace Pathfinding
{
using DazazEngine::Vector3;

// The order matters: the first nine offsets have y = 0, so ConnectNodes can stop after nine for a
// flat lookup and go on to all 27 otherwise.
const Int3 PointGraph::cellNeighbourOffsets[27] = {
    Int3(-1, 0, -1), Int3(0, 0, -1), Int3(1, 0, -1), Int3(-1, 0, 0),   Int3(0, 0, 0),   Int3(1, 0, 0),
    Int3(-1, 0, 1),  Int3(0, 0, 1),  Int3(1, 0, 1),  Int3(-1, -1, -1), Int3(0, -1, -1), Int3(1, -1, -1),
    Int3(-1, -1, 0), Int3(0, -1, 0), Int3(1, -1, 0), Int3(-1, -1, 1),  Int3(0, -1, 1),  Int3(1, -1, 1),
    Int3(-1, 1, -1), Int3(0, 1, -1), Int3(1, 1, -1), Int3(-1, 1, 0),   Int3(0, 1, 0),   Int3(1, 1, 0),
    Int3(-1, 1, 1),  Int3(0, 1, 1),  Int3(1, 1, 1),
};

// Integer division truncates toward zero: -1 and 1 share cell 0. Divided in
// 64 bits: a stored graph may pair the lowest coordinate with a cell size
// of -1, whose quotient does not fit (it wraps to the lowest cell).
int32_t PointGraphCellOf(int32_t p, int32_t size)
{
    // A size of 0 puts every coordinate in cell 0, which collapses that axis. With size 1000, 2500
    // falls in cell 2, and cell 0 spans -999 to 999, nearly twice the width of the others.
    return size != 0 ? static_cast<int32_t>(static_cast<uint32_t>(static_cast<int64_t>(p) / size)) : 0;
}

Int3 PointGraph::ToCell(Int3 p) const
{
    return Int3(PointGraphCellOf(p.x, cellSize.x), PointGraphCellOf(p.y, cellSize.y),
                PointGraphCellOf(p.z, cellSize.z));
}

PointNode* PointGraph::AddNode(Int3 position)
{
    return AddNodeOf(ro2ded::New<PointNode>(manager), position);
}

// Appends a node and files it in the cell lookup if there is one; no connections are made here.
// The array may be longer than nodeCount, so loops over nodes must stop at nodeCount.
PointNode* PointGraph::AddNodeOf(PointNode* node, Int3 position)
{
    ro2ded::NullCheck(node);
    if (nodes == nullptr)
        nodes = System::ArrayOf<PointNode*>::New(4);
    else if (nodeCount == nodes->get_Length())
    {
        // Doubling keeps repeated adds cheap, and the +4 lets an empty array from a scan without
        // nodes grow: 0 becomes 4, 3 becomes 7, 10 becomes 20.
        auto* grown = System::ArrayOf<PointNode*>::New(std::max(nodeCount + 4, 2 * nodeCount));
        std::copy(nodes->begin(), nodes->begin() + nodeCount, grown->begin());
        nodes = grown;
    }
    // The position has to be set before AddToCellLookup below, which derives the node's cell from
    // it.
    node->SetPosition(position);
    node->SetGraphIndex(graphIndex);
    node->SetWalkable(true);
    nodes->Data()[nodeCount] = node;
    ++nodeCount;
    AddToCellLookup(node);
    return node;
}

// Chooses the cell size, then refiles all nodes. Cells are made about as wide as the longest
// permitted link on each axis, so that ConnectNodes finds a node's possible partners in its own
// and the adjoining cells.
void PointGraph::RebuildCellLookup()
{
    if (!useCellLookup)
        return;
    // A maximum distance of 0 means no distance limit, which leaves the axis limits to set the
    // size. An axis without a limit then gets size 0 and becomes one single cell, as its links may
    // have any length.
    if (maxConnectionDistance == 0.0f)
        cellSize = Int3::FromVector3(axisLimits);
    else
    {
        const float limits[3] = {axisLimits.x, axisLimits.y, axisLimits.z};
        int32_t size[3];
        for (int axis = 0; axis < 3; ++axis)
        {
            // The tighter of the two limits decides, and an axis limit of 0 counts as none. With a
            // maximum distance of 10 and limits (4, 0, 0), the sizes are 4000, 10000 and 10000.
            // Rounding up keeps a cell from being narrower than the reach of a link.
            float s = maxConnectionDistance;
            if (limits[axis] != 0.0f)
                s = std::min(s, limits[axis]);
            size[axis] = DazazEngine::Mathf::MathfCeilToInt(s * 1000.0f);
        }
        cellSize = Int3(size[0], size[1], size[2]);
    }
    // Size 0 gathers all heights in layer 0; it is also the sign by which ConnectNodes and the
    // nearest search choose their flat cell patterns.
    if (flatLookup)
        cellSize.y = 0;
    if (cellLookup == nullptr)
        cellLookup = ro2ded::New<CellMap>();
    else
        cellLookup->Clear();
    // The marks of the previous lookup must go first, as AddToCellLookup throws for a node that
    // still carries them.
    for (int32_t i = 0; i < nodeCount; ++i)
        if (nodes->Data()[i] != nullptr)
        {
            nodes->Data()[i]->nextInCell = nullptr;
            nodes->Data()[i]->inCellLookup = false;
        }
    for (int32_t i = 0; i < nodeCount; ++i)
        if (nodes->Data()[i] != nullptr)
            AddToCellLookup(nodes->Data()[i]);
}

// Files a node under the cell of its current position and widens the occupied range minCell to
// maxCell, from which the nearest search works out how far to look. Does nothing while no lookup
// exists.
void PointGraph::AddToCellLookup(PointNode* node)
{
    if (cellLookup == nullptr)
        return;
    const Int3 c = ToCell(node->position);
    // The last node of a chain has a null nextInCell, so the link alone cannot show that it is
    // filed; the flag covers that case. Filing a node twice could close its chain into a loop.
    if (node->nextInCell != nullptr || node->inCellLookup)
        ro2ded::RaiseInvalidOperationException("The node is already in the cell lookup");
    // The first entry starts the range afresh, so bounds left from before a Clear do not linger.
    if (cellLookup->get_Count() == 0)
        minCell = maxCell = c;
    else
    {
        minCell = Int3(std::min(minCell.x, c.x), std::min(minCell.y, c.y), std::min(minCell.z, c.z));
        maxCell = Int3(std::max(maxCell.x, c.x), std::max(maxCell.y, c.y), std::max(maxCell.z, c.z));
    }
    PointNode* head = nullptr;
    if (cellLookup->TryGetValue(c, head))
    {
        // Inserting behind the head spares a second write to the map. Nodes A, B and C added to
        // one cell in turn end up chained as A, C, B.
        node->nextInCell = head->nextInCell;
        head->nextInCell = node;
    }
    else
        cellLookup->set_Item(c, node);
    node->inCellLookup = true;
}

// Counts everything below root but not root itself: two children, one of them with three children
// of its own, give 5. The count must match the walk in AddDescendants, because the scan sizes the
// node array with it.
int32_t PointGraph::CountDescendants(DazazEngine::Transform* root)
{
    int32_t count = 0;
    const int32_t children = root->get_childCount();
    for (int32_t i = 0; i < children; ++i)
        count += 1 + CountDescendants(ro2ded::NullCheck(root->GetChild(i)));
    return count;
}

// Applies the update to the nodes inside its bounds, then, if physics is to be rechecked, tests
// again each link whose straight line crosses those bounds. The passes stay separate because
// CanConnect reads walkability, which the first pass may change on either end.
void PointGraph::UpdateAreaPoint(GraphUpdateObject* update)
{
    ro2ded::NullCheck(update);
    if (nodes == nullptr)
        return;
    // Slots a loaded file left empty hold no node to update or link.
    for (int32_t i = 0; i < nodeCount; ++i)
    {
        PointNode* node = nodes->Data()[i];
        if (node == nullptr || !update->bounds.Contains(Int3::ToVector3(node->position)))
            continue;
        update->WillUpdateNode(node);
        update->Apply(node);
    }
    if (!update->recheckPhysics)
        return;
    DazazEngine::Bounds box = update->bounds;
    // A thick line can touch something in the area while its centre runs outside, so the box grows
    // with the radius; otherwise such links would not be retested.
    if (thickLineOfSight)
        box.Expand(2.0f * lineOfSightRadius);
    for (int32_t i = 0; i < nodeCount; ++i)
    {
        PointNode* a = nodes->Data()[i];
        if (a == nullptr)
            continue;
        const DazazEngine::Vector3 pa = Int3::ToVector3(a->position);
        // Both loops run over the full array, so a pair comes up once in each direction and each
        // turn changes just a's side of the link. The cost grows with the square of the node
        // count.
        for (int32_t j = 0; j < nodeCount; ++j)
        {
            PointNode* b = nodes->Data()[j];
            if (b == nullptr || a == b || !VectorMath::SegmentIntersectsBounds(box, pa, Int3::ToVector3(b->position)))
                continue;
            // A link that exists and still passes is left alone, with its stored cost. A new one
            // costs its length in thousandths: 2.5 units give 2500.
            const bool has = a->HasConnectionTo(b);
            float distance = 0.0f;
            const bool ok = CanConnect(a, b, distance);
            if (ok && !has)
                a->AddConnection(b, static_cast<uint32_t>(DazazEngine::Mathf::MathfRoundToInt(distance * 1000.0f)));
            else if (has && !ok)
                a->RemoveConnection(b);
        }
    }
}

// Visits nodes in array order until the visitor returns false. The visitor is null-checked when a
// node is reached, so an empty graph accepts a null one.
void PointGraph::GetNodesPoint(NodeVisitorCancelable* visitor)
{
    if (nodes == nullptr)
        return;
    // Slots a loaded file left empty hold no node to visit.
    for (int32_t i = 0; i < nodeCount; ++i)
        if (nodes->Data()[i] != nullptr && !ro2ded::NullCheck(visitor)->Invoke(nodes->Data()[i]))
            return;
}

// Moved nodes may belong to other cells, and a lookup filed by the old positions would search the
// wrong places, so the rebuild has to follow the move.
void PointGraph::RelocateNodesPoint(DazazEngine::Matrix4x4 oldMatrix, DazazEngine::Matrix4x4 newMatrix)
{
    RelocateNodesImpl(oldMatrix, newMatrix);
    RebuildCellLookup();
}

// Tracks two candidates at once: the nearest node of all, and the nearest that is within the
// distance limit and satisfies the constraint. With a lookup it searches outward in square or
// cubic shells of cells; without one it scans the whole array.
NNInfo PointGraph::GetNearestForcePoint(Vector3 position, NearestNodeConstraint* constraint)
{
    if (nodes == nullptr)
        return NNInfo();
    ro2ded::NullCheck(constraint);
    // Infinity switches the limit off when the constraint asks for none or no AstarPath is active.
    // Distances are compared squared throughout, which saves the square roots.
    const float maxSq = constraint->limitDistance && AstarPath::active != nullptr
                            ? AstarPath::active->get_maxNearestDistanceSqr()
                            : std::numeric_limits<float>::infinity();
    float bestDist = std::numeric_limits<float>::infinity();
    float bestAdmittedDist = std::numeric_limits<float>::infinity();
    GraphNode* best = nullptr;
    GraphNode* bestAdmitted = nullptr;
    auto consider = [&](GraphNode* node)
    {
        const Vector3 p = Int3::ToVector3(node->position);
        const float dx = position.x - p.x, dy = position.y - p.y, dz = position.z - p.z;
        const float d = (dx * dx + dy * dy) + dz * dz;
        if (d < bestDist)
        {
            bestDist = d;
            best = node;
        }
        // Suitable comes last, so it runs just for nodes that would improve the result. The strict
        // comparison lets the first of two equally near nodes win.
        if (d < bestAdmittedDist && d < maxSq && constraint->Suitable(node))
        {
            bestAdmittedDist = d;
            bestAdmitted = node;
        }
    };
    if (useCellLookup && cellLookup != nullptr)
    {
        auto chain = [&](Int3 cell)
        {
            PointNode* node = nullptr;
            if (!cellLookup->TryGetValue(cell, node))
                return;
            for (; node != nullptr; node = node->nextInCell)
                consider(node);
        };
        const Int3 start = ToCell(Int3::FromVector3(position));
        // 64-bit: cells of far-away queries must not wrap.
        auto reachOf = [](Int3 a) {
            return std::max({std::llabs(int64_t(a.x)), std::llabs(int64_t(a.y)), std::llabs(int64_t(a.z))});
        };
        // The farthest occupied cell sets the last shell worth visiting. On one axis, a start of 0
        // with occupied cells from -3 to 5 gives a reach of 5. A query outside the range counts
        // the empty gap as well.
        int64_t reach = std::max<int64_t>({0, reachOf(start - minCell), reachOf(start - maxCell)});
        chain(start);
        for (int32_t w = 1; w <= reach; ++w)
        {
            // Bounds the work for queries far from the graph. Breaking out keeps whatever
            // candidates were found so far.
            if (w >= kMaxSearchShells)
            {
                GameLog::LogWarning(System::String::New(
                    "The nearest point-graph node lies farther than the cell search reaches; giving up"));
                break;
            }
            if (cellSize.y == 0)
            {
                // Walks the outline of a square with side 2w + 1: two full rows, then the two
                // columns without their corners, so that no cell is visited twice. For w = 1 that
                // is 6 + 2 = 8 cells.
                const Int3 r = start + Int3(-w, 0, -w);
                for (int32_t x = 0; x <= 2 * w; ++x)
                {
                    chain(r + Int3(x, 0, 0));
                    chain(r + Int3(x, 0, 2 * w));
                }
                for (int32_t z = 1; z < 2 * w; ++z)
                {
                    chain(r + Int3(0, 0, z));
                    chain(r + Int3(2 * w, 0, z));
                }
            }
            else
            {
                // Walks the surface of a cube in three pairs of faces, each pair leaving out the
                // edges already covered. For w = 1 that is 18 + 6 + 2 = 26 cells, all of the 3 by
                // 3 by 3 block but its centre.
                const Int3 r = start + Int3(-w, -w, -w);
                for (int32_t x = 0; x <= 2 * w; ++x)
                    for (int32_t y = 0; y <= 2 * w; ++y)
                    {
                        chain(r + Int3(x, y, 0));
                        chain(r + Int3(x, y, 2 * w));
                    }
                for (int32_t z = 1; z < 2 * w; ++z)
                    for (int32_t y = 0; y <= 2 * w; ++y)
                    {
                        chain(r + Int3(0, y, z));
                        chain(r + Int3(2 * w, y, z));
                    }
                for (int32_t x = 1; x < 2 * w; ++x)
                    for (int32_t z = 1; z < 2 * w; ++z)
                    {
                        chain(r + Int3(x, 0, z));
                        chain(r + Int3(x, 2 * w, z));
                    }
            }
            // One more shell is searched after a hit, since a node just over a cell border can be
            // nearer than one in an inner shell. With cells 1000 wide, a query at 1900 is 900 from
            // a node at 1000 but 100 from one at 2000 in the next cell. Taking the minimum stops
            // later shells from pushing the end outward again.
            if (bestAdmitted != nullptr)
                reach = std::min<int64_t>(reach, w + 1);
        }
    }
    else
    {
        for (int32_t i = 0; i < nodeCount; ++i)
            if (nodes->Data()[i] != nullptr)
                consider(nodes->Data()[i]);
    }
    NNInfo result(best);
    // If no node was admitted, the plain nearest one stands in, so constrainedNode may be a node
    // that fails the constraint or the distance limit. It stays unset when no node was considered
    // at all.
    GraphNode* chosen = bestAdmitted != nullptr ? bestAdmitted : best;
    if (chosen != nullptr)
    {
        result.constrainedNode = chosen;
        result.constClampedPosition = Int3::ToVector3(chosen->position);
    }
    return result;
}

// Creates a walkable node at the transform's position and stores it in slot i. The caller must
// have allocated the array and set nodeCount beforehand, and must file the nodes in the lookup
// afterwards.
void PointGraph::FillNode(int32_t i, DazazEngine::GameObject* object, DazazEngine::Transform* transform)
{
    PointNode* node = ro2ded::New<PointNode>(manager);
    node->SetPosition(Int3::FromVector3(ro2ded::NullCheck(transform)->TransformGetPosition()));
    node->SetWalkable(true);
    node->SetGraphIndex(graphIndex);
    node->sourceObject = object;
    nodes->Data()[i] = node;
}

// Adds everything below parent depth first, each child before its own children. next is shared by
// reference through the recursion, so slots are filled without gaps.
void PointGraph::AddDescendants(int32_t& next, DazazEngine::Transform* parent)
{
    const int32_t children = parent->get_childCount();
    for (int32_t i = 0; i < children; ++i)
    {
        DazazEngine::Transform* child = ro2ded::NullCheck(parent->GetChild(i));
        FillNode(next++, child->get_gameObject(), child);
        AddDescendants(next, child);
    }
}

// Takes its nodes from one of three sources: objects with the tag when no root is set, all
// descendants of the root, or just its direct children. The root itself does not become a node.
void PointGraph::ScanInternalPoint(ScanStatusCallback*)
{
    if (!DazazEngine::Object::ObjectToBool(rootTransform))
    {
        System::ArrayOf<DazazEngine::GameObject*>* tagged =
            nodeTag != nullptr ? DazazEngine::GameObject::FindGameObjectsWithTag(nodeTag) : nullptr;
        // A null tag, or one that no object carries, gives a graph with an empty array rather than
        // a null one, which saving keeps apart.
        if (tagged == nullptr || tagged->get_Length() == 0)
        {
            nodes = System::ArrayOf<PointNode*>::New(0);
            nodeCount = 0;
            // The lookup of an earlier scan would still hand out its nodes.
            RebuildCellLookup();
            return;
        }
        nodes = System::ArrayOf<PointNode*>::New(tagged->get_Length());
        nodeCount = tagged->get_Length();
        for (int32_t i = 0; i < nodeCount; ++i)
        {
            DazazEngine::GameObject* object = tagged->Data()[i];
            FillNode(i, object, ro2ded::NullCheck(object)->get_transform());
        }
    }
    else if (includeDescendants)
    {
        const int32_t count = CountDescendants(rootTransform);
        nodes = System::ArrayOf<PointNode*>::New(count);
        nodeCount = count;
        int32_t next = 0;
        AddDescendants(next, rootTransform);
    }
    else
    {
        const int32_t count = rootTransform->get_childCount();
        nodes = System::ArrayOf<PointNode*>::New(count);
        nodeCount = count;
        for (int32_t i = 0; i < count; ++i)
        {
            DazazEngine::Transform* child = ro2ded::NullCheck(rootTransform->GetChild(i));
            FillNode(i, child->get_gameObject(), child);
        }
    }
    // The lookup has to be complete before ConnectNodes, which finds link partners through it.
    if (useCellLookup)
        RebuildCellLookup();
    // A negative maximum distance yields nodes without links; 0 links without a distance limit.
    if (maxConnectionDistance >= 0.0f)
        ConnectNodes();
}

// Replaces the connections of every node with the partners that pass CanConnect. Each node stores
// its own outgoing side, so a pair is tested twice, once from either end.
void PointGraph::ConnectNodes()
{
    // The two lists run in parallel: costs[k] belongs to linked[k]. They are reused from node to
    // node to avoid fresh allocations.
    std::vector<GraphNode*> linked;
    std::vector<uint32_t> costs;
    linked.reserve(3);
    costs.reserve(3);
    for (int32_t i = 0; i < nodeCount; ++i)
    {
        PointNode* node = nodes->Data()[i];
        if (node == nullptr)
            continue;
        linked.clear();
        costs.clear();
        auto test = [&](PointNode* other)
        {
            float d = 0.0f;
            if (CanConnect(node, other, d))
            {
                linked.push_back(other);
                costs.push_back(GraphNode::ClampConnectionCost(
                    static_cast<uint32_t>(DazazEngine::Mathf::MathfRoundToInt(d * 1000.0f))));
            }
        };
        if (useCellLookup && cellLookup != nullptr)
        {
            // The adjoining cells suffice because RebuildCellLookup sizes cells by the link
            // limits. Changing those limits without a rebuild would make this search miss
            // partners.
            const Int3 cell = ToCell(node->position);
            const int offsets = cellSize.y == 0 ? 9 : 27;
            for (int k = 0; k < offsets; ++k)
            {
                PointNode* other = nullptr;
                if (!cellLookup->TryGetValue(cell + cellNeighbourOffsets[k], other))
                    continue;
                // The offsets include the node's own cell, so the node meets itself in the chain
                // and must be skipped.
                for (; other != nullptr; other = other->nextInCell)
                    if (other != node)
                        test(other);
            }
        }
        else
        {
            for (int32_t j = 0; j < nodeCount; ++j)
                if (j != i && nodes->Data()[j] != nullptr)
                    test(nodes->Data()[j]);
        }
        // A node without partners gets zero-length arrays, not null.
        auto* connections = System::ArrayOf<GraphNode*>::New(int32_t(linked.size()));
        auto* connectionCosts = System::ArrayOf<uint32_t>::New(int32_t(costs.size()));
        std::copy(linked.begin(), linked.end(), connections->begin());
        std::copy(costs.begin(), costs.end(), connectionCosts->begin());
        node->connections = connections;
        node->connectionCosts = connectionCosts;
    }
}

// True when the cast meets nothing on obstacleMask. In 2D the z coordinate is dropped; a thick
// line sweeps a circle or sphere of lineOfSightRadius, a thin one is a plain line or ray.
bool PointGraph::LineOfSightClear(Vector3 from, Vector3 to, float distance)
{
    using DazazEngine::Physics;
    const Vector3 direction = Vector3::Vector3Subtract(to, from);
    if (physics2D)
    {
        using DazazEngine::Physics2D;
        using DazazEngine::RaycastHit2D;
        const DazazEngine::Vector2 start{from.x, from.y};
        if (thickLineOfSight)
            return !RaycastHit2D::RaycastHit2DIsHit(Physics2D::Physics2DCircleCastMask(
                start, lineOfSightRadius, DazazEngine::Vector2{direction.x, direction.y}, distance, obstacleMask));
        return !RaycastHit2D::RaycastHit2DIsHit(
            Physics2D::Physics2DLinecastMask(start, DazazEngine::Vector2{to.x, to.y}, obstacleMask));
    }
    if (thickLineOfSight)
    {
        DazazEngine::RaycastHit hit{};
        // A capsule whose two ends coincide is a sphere, so this is a sphere sweep. The hit
        // details are not used.
        return !Physics::Internal_CapsuleCast(from, from, lineOfSightRadius, direction, hit, distance, obstacleMask,
                                              int32_t(DazazEngine::QueryTriggerInteraction::UseGlobal));
    }
    return !Physics::Internal_RaycastTest(from, direction, distance, obstacleMask,
                                          int32_t(DazazEngine::QueryTriggerInteraction::UseGlobal));
}

// Runs the cheap tests first and the physics casts last. distance is 0 when walkability or an axis
// limit refuses the pair, and holds the real length from then on, even if the pair is refused
// later.
bool PointGraph::CanConnectImpl(GraphNode* a, GraphNode* b, float& distance)
{
    distance = 0.0f;
    if (!ro2ded::NullCheck(a)->IsWalkable() || !ro2ded::NullCheck(b)->IsWalkable())
        return false;
    const Vector3 dir = Int3::ToVector3(a->position - b->position);
    using DazazEngine::Mathf;
    // A limit of about 0 leaves its axis unrestricted. With limits (4, 0, 0), an offset of (4, 30,
    // 0) passes and (4.5, 0, 0) does not.
    if (!Mathf::MathfNearlyEqual(axisLimits.x, 0.0f) && std::fabs(dir.x) > axisLimits.x)
        return false;
    if (!Mathf::MathfNearlyEqual(axisLimits.y, 0.0f) && std::fabs(dir.y) > axisLimits.y)
        return false;
    if (!Mathf::MathfNearlyEqual(axisLimits.z, 0.0f) && std::fabs(dir.z) > axisLimits.z)
        return false;
    distance = dir.Vector3Length();
    // Unlike the axis limits, this one is exclusive: at a maximum of 10, a length of exactly 10 is
    // refused.
    if (!(maxConnectionDistance == 0.0f || distance < maxConnectionDistance))
        return false;
    if (!checkLineOfSight)
        return true;
    const Vector3 pa = Int3::ToVector3(a->position);
    const Vector3 pb = Int3::ToVector3(b->position);
    // Casting from both ends can catch an obstacle that one direction misses, such as a collider
    // the cast starts inside. It also treats a and b alike, so both directions of a link are
    // judged by the same casts.
    return LineOfSightClear(pa, pb, distance) && LineOfSightClear(pb, pa, distance);
}

// Writes the slot count, then for each slot a marker, -1 for empty or 0 followed by the node's
// data. Three slots with the middle one empty become 3, 0, node, -1, 0, node. Writing empty slots
// keeps every index unchanged on loading. A count of -1 stands for a null array, as distinct from
// 0 for an empty one.
void PointGraph::SerializeExtraInfoPoint(GraphBinaryContext* ctx)
{
    System::IO::BinaryWriter* writer = ro2ded::NullCheck(ro2ded::NullCheck(ctx)->writer);
    if (nodes == nullptr)
    {
        writer->Write(int32_t(-1));
        return;
    }
    writer->Write(nodeCount);
    for (int32_t i = 0; i < nodeCount; ++i)
    {
        PointNode* node = nodes->Data()[i];
        if (node == nullptr)
            writer->Write(int32_t(-1));
        else
        {
            writer->Write(int32_t(0));
            node->WriteNode(ctx);
        }
    }
}

// Reads what SerializeExtraInfoPoint writes, in the same order; a change to one needs the matching
// change in the other.
void PointGraph::DeserializeExtraInfoPoint(GraphBinaryContext* ctx)
{
    System::IO::BinaryReader* reader = ro2ded::NullCheck(ro2ded::NullCheck(ctx)->reader);
    const int32_t count = reader->ReadInt32();
    if (count == -1)
    {
        nodes = nullptr;
        nodeCount = 0;
        return;
    }
    // Every slot takes at least its 4-byte marker: a count the rest of the
    // entry cannot hold is refused before anything is allocated.
    System::IO::Stream* stream = reader->get_BaseStream();
    const int64_t left = stream->get_Length() - stream->get_Position();
    // With 10 bytes left, a count of 2 needs 8 and passes, while 3 needs 12 and is refused. The
    // product is taken in 64 bits because a large count times 4 would overflow 32.
    if (count < 0 || static_cast<int64_t>(count) * 4 > left)
        ro2ded::RaiseInvalidOperationException(
            ("The point graph holds " + std::to_string(count) + " nodes, which the stored data cannot contain")
                .c_str());
    auto* read = System::ArrayOf<PointNode*>::New(count);
    for (int32_t i = 0; i < count; ++i)
    {
        // An empty slot stays null in the array, which is why the loops over nodes test for null.
        if (reader->ReadInt32() == -1)
            continue;
        PointNode* node = ro2ded::New<PointNode>(manager);
        node->ReadNode(ctx);
        read->Data()[i] = node;
    }
    // The fields are replaced after the last node has been read, so an exception midway leaves the
    // previous nodes and count in place.
    nodes = read;
    nodeCount = count;
}

// Registers the class with the runtime. Both ways of adding a node share the name AddNode and
// differ by parameters. CanConnect is introduced as a virtual with CanConnectImpl as its body,
// while the Override entries fill slots that already exist.
void PointGraph::DefineClass(ro2ded::ClassBuilder<PointGraph>& c)
{
    c.Name(kPathfindingAssembly, kPathfindingNamespace, "PointGraph")
        .Parent<NavigationGraph>()
        .Implements<UpdatableGraph>()
        .Field("rootTransform", &PointGraph::rootTransform)
        .Field("nodeTag", &PointGraph::nodeTag)
        .Field("maxConnectionDistance", &PointGraph::maxConnectionDistance)
        .Field("axisLimits", &PointGraph::axisLimits)
        .Field("checkLineOfSight", &PointGraph::checkLineOfSight)
        .Field("physics2D", &PointGraph::physics2D)
        .Field("thickLineOfSight", &PointGraph::thickLineOfSight)
        .Field("lineOfSightRadius", &PointGraph::lineOfSightRadius)
        .Field("includeDescendants", &PointGraph::includeDescendants)
        .Field("obstacleMask", &PointGraph::obstacleMask)
        .Field("useCellLookup", &PointGraph::useCellLookup)
        .Field("flatLookup", &PointGraph::flatLookup)
        .Field("cellLookup", &PointGraph::cellLookup, ro2ded::kFieldPrivate)
        .Field("minCell", &PointGraph::minCell, ro2ded::kFieldPrivate)
        .Field("maxCell", &PointGraph::maxCell, ro2ded::kFieldPrivate)
        .Field("cellSize", &PointGraph::cellSize, ro2ded::kFieldPrivate)
        .Field("nodes", &PointGraph::nodes)
        .Field("nodeCount", &PointGraph::nodeCount)
        .Constructor<>()
        .Method("ToCell", &PointGraph::ToCell)
        .Method("AddNode", static_cast<PointNode* (PointGraph::*)(Int3)>(&PointGraph::AddNode))
        .Method("AddNode", &PointGraph::AddNodeOf)
        .Method("RebuildCellLookup", &PointGraph::RebuildCellLookup)
        .Method("AddToCellLookup", &PointGraph::AddToCellLookup)
        .Override(UpdatableGraph::CanUpdateAsyncSlot, &PointGraph::CanUpdateAsyncPoint)
        .Override(UpdatableGraph::UpdateAreaInitSlot, &PointGraph::UpdateAreaInitPoint)
        .Override(UpdatableGraph::UpdateAreaSlot, &PointGraph::UpdateAreaPoint)
        .Method("CountDescendants", &PointGraph::CountDescendants)
        .Override(CountNodesSlot, &PointGraph::CountNodesPoint)
        .Override(GetNodesSlot, &PointGraph::GetNodesPoint)
        .Override(RelocateNodesSlot, &PointGraph::RelocateNodesPoint)
        .Override(GetNearestSlot, &PointGraph::GetNearestPoint)
        .Override(GetNearestForceSlot, &PointGraph::GetNearestForcePoint)
        .Override(ScanInternalSlot, &PointGraph::ScanInternalPoint)
        .Override(SerializeExtraInfoSlot, &PointGraph::SerializeExtraInfoPoint)
        .Override(DeserializeExtraInfoSlot, &PointGraph::DeserializeExtraInfoPoint)
        .Override(PostDeserializationSlot, &PointGraph::PostDeserializationPoint)
        .Virtual("CanConnect", CanConnectSlot, &PointGraph::CanConnectImpl);
}
} // namespace Pathfinding
