/*
 * Builds a grid of nodes over the world and answers which cells are linked. A scan derives the
 * matrix and cell counts from the settings, fills the direction tables, creates the nodes, probes
 * each cell, links the cells and finally erodes the edges. That order matters: the tables need the
 * final width, links need the walkability of both cells, and erosion reads the links. Lookups by
 * direction use the same tables, so these must be refilled whenever the width changes. Nodes reach
 * their graph through a table indexed by graph number, which the scan fills and destruction
 * clears.
 */
#include "plugins/pathfinding/GridGraph.h"

#include <cfloat>
#include <cmath>
#include <string>

#include "gamebase/GameLog/GameLog.h"
#include "managed/engine/Mathf.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/Delegate.h"
#include "plugins/pathfinding/AstarPath.h"
#include "plugins/pathfinding/GraphData.h"
#include "plugins/pathfinding/PathfindingAssembly.h"

namespace Pathfinding
{
using DazazEngine::Mathf;
using DazazEngine::Matrix4x4;
using DazazEngine::Quaternion;
using DazazEngine::Vector3;

// The four straight directions plus diagonals 5 (+1,+1) and 7 (-1,-1). These two are opposites, so
// each link has a matching direction back.
const int32_t GridGraph::hexagonDirections[6] = {0, 1, 5, 2, 3, 7};

// The four tables have one entry per direction. SetUpOffsetsAndCosts only overwrites entries, so
// the arrays must exist before it runs.
GridGraph::GridGraph()
    : collision(ro2ded::New<CollisionTester>()), textureData(ro2ded::New<TextureNodeData>()),
      neighbourOffsets(System::ArrayOf<int32_t>::New(8)), neighbourCosts(System::ArrayOf<uint32_t>::New(8)),
      neighbourXOffsets(System::ArrayOf<int32_t>::New(8)), neighbourZOffsets(System::ArrayOf<int32_t>::New(8))
{
}

// The tolerance is a millionth of the larger magnitude, with a small floor for values near zero.
// Around 100 it is 0.0001.
bool GridGraph::ApproximatelyEqual(float a, float b)
{
    Mathf::EnsureClassConstructed();
    return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), Mathf::MathfEpsilon * 8.0f);
}

// Derives everything that depends on the size, rotation and node size settings: the clamped size,
// the cell counts and the three matrices. Call it after changing any of these settings; the
// direction tables are not refreshed here.
void GridGraph::GenerateMatrix()
{
    const float ux = unclampedSize.x * Mathf::MathfSign(unclampedSize.x);
    const float uy = unclampedSize.y * Mathf::MathfSign(unclampedSize.y);
    // The factor is 1/1024, so the node size is raised until neither side needs more than 1024
    // cells. A side of 2048 with node size 1 gets node size 2.
    nodeSize = Mathf::MathfClamp(nodeSize, ux * 0.0009765625f, std::numeric_limits<float>::infinity());
    nodeSize = Mathf::MathfClamp(nodeSize, uy * 0.0009765625f, std::numeric_limits<float>::infinity());
    // A side shorter than one node is stretched to one node, so the grid has at least one cell
    // each way.
    size.x = ux < nodeSize ? nodeSize : ux;
    size.y = uy < nodeSize ? nodeSize : uy;

    const Matrix4x4 plus =
        Matrix4x4::Matrix4x4FromTRS(Vector3{0, 0, 0}, Quaternion::QuaternionEuler(0, 45, 0), Vector3{1, 1, 1});
    const Matrix4x4 minus =
        Matrix4x4::Matrix4x4FromTRS(Vector3{0, 0, 0}, Quaternion::QuaternionEuler(0, -45, 0), Vector3{1, 1, 1});
    const Matrix4x4 squash = Matrix4x4::Matrix4x4FromTRS(Vector3{0, 0, 0}, Quaternion::QuaternionEuler(0, 0, 0),
                                                         Vector3{Mathf::MathfCos(isometricAngle * 0.017453292f), 1, 1});
    // Applied right to left: turn by 45 degrees, shrink X by the cosine of the isometric angle,
    // turn back. The grid is thus squashed along a diagonal; at angle 0 the product is the
    // identity apart from rounding.
    const Matrix4x4 skew = minus * squash * plus;
    const Quaternion orientation = Quaternion::QuaternionEulerFromVector(rotation);
    boundsMatrix = Matrix4x4::Matrix4x4FromTRS(center, orientation, Vector3{aspectRatio, 1, 1}) * skew;

    // Counts whole cells, but lets a quotient just under a whole number round up: 99.99999 gives
    // 100 cells, while 99.5 gives 99. Without this, float error in the division could drop a row.
    const float qx = size.x / nodeSize;
    width = Mathf::MathfFloorToInt(qx);
    if (ApproximatelyEqual(qx, static_cast<float>(Mathf::MathfCeilToInt(qx))))
        width = Mathf::MathfCeilToInt(qx);
    const float qz = size.y / nodeSize;
    depth = Mathf::MathfFloorToInt(qz);
    if (ApproximatelyEqual(qz, static_cast<float>(Mathf::MathfCeilToInt(qz))))
        depth = Mathf::MathfCeilToInt(qz);

    // boundsMatrix is centred on the grid, so the point at minus half the size is the corner where
    // cell (0, 0) begins. matrix starts there and scales by the cell size, leaving heights
    // unscaled.
    const Vector3 corner = boundsMatrix.Matrix4x4MultiplyPoint3x4(-(Vector3{size.x, 0, size.y} * 0.5f));
    matrix = Matrix4x4::Matrix4x4FromTRS(corner, orientation, Vector3{nodeSize * aspectRatio, 1, nodeSize}) * skew;
    inverseMatrix = Matrix4x4::Matrix4x4InverseOf(matrix);
}

// Goes from cell counts to world size, after which GenerateMatrix works the counts out again: 100
// cells of 0.5 become 50 units, then 100 cells. The tolerant rounding there is what keeps the
// counts stable.
void GridGraph::UpdateSizeFromWidthDepth()
{
    unclampedSize = DazazEngine::Vector2{static_cast<float>(width), static_cast<float>(depth)} * nodeSize;
    GenerateMatrix();
}

// Keeps the cell counts, so the world size follows the node size: 10 cells going from size 1 to 2
// then span 20 units.
void GridGraph::RelocateGrid(Vector3 newCenter, Quaternion newRotation, float newNodeSize, float newAspectRatio,
                             float newIsometricAngle)
{
    // Must be copied first, since UpdateSizeFromWidthDepth overwrites matrix and RelocateNodes
    // needs both the old and the new one.
    const Matrix4x4 old = matrix;
    center = newCenter;
    rotation = newRotation.QuaternionGetEulerAngles();
    nodeSize = newNodeSize;
    aspectRatio = newAspectRatio;
    isometricAngle = newIsometricAngle;
    UpdateSizeFromWidthDepth();
    RelocateNodes(old, matrix);
}

// The half cell added to x and z gives the centre of the cell rather than its corner: cell (0, 0)
// maps from (0.5, height, 0.5).
Int3 GridGraph::GraphPointToWorld(int32_t x, int32_t z, float height)
{
    return Int3::FromVector3(matrix.Matrix4x4MultiplyPoint3x4(Vector3{x + 0.5f, height, z + 0.5f}));
}

// A maxSlope of 90 means no limit, and any other value turns the slope tests on.
bool GridGraph::HasSlopeLimit() const
{
    return std::fabs(90.0f - maxSlope) > 1.401298e-45f;
}

int32_t GridGraph::GraphIndexInActive()
{
    // A graph being loaded is not in the collection yet (a replacing load
    // swaps the new graphs in once all were read): its own slot number then.
    AstarPath* astar = AstarPath::active;
    if (astar != nullptr && astar->data != nullptr && astar->data->graphs != nullptr)
    {
        System::ArrayOf<NavigationGraph*>* graphs = astar->data->graphs;
        for (int32_t i = 0; i < graphs->get_Length(); ++i)
            if (graphs->Data()[i] == this)
                return i;
    }
    return static_cast<int32_t>(graphIndex);
}

// Clears the table slot only while it still holds this graph, so that another graph registered
// under the same number stays in place.
void GridGraph::UnregisterFromNodes()
{
    const int32_t g = GraphIndexInActive();
    if (g >= 0 && GridNode::GetGridGraph(g) == this)
        GridNode::SetGridGraph(g, nullptr);
}

void GridGraph::HandlePostScan(AstarPath*)
{
    // Removing itself first makes the callback run once per scan, and leaves it unregistered even
    // when the exception below is raised.
    AstarPath::postScanCallback =
        ro2ded::Remove(AstarPath::postScanCallback, OnScanDelegate::Create(this, &GridGraph::HandlePostScan));
    if (linkAdjacentGrids && linkDistanceLimit > 0.0f)
        ro2ded::RaiseNotSupportedException();
}

// Nodes are stored row by row, so a step in z moves the index by width. For width 10 the offsets
// are -10, 1, 10, -1, -9, 11, 9 and -11. With node size 1 a straight step costs 1000 and a
// diagonal one 1414, or 1000 when edge costs are uniform.
void GridGraph::SetUpOffsetsAndCostsImpl()
{
    const int32_t offsets[8] = {-width, 1, width, -1, 1 - width, width + 1, width - 1, -width - 1};
    const int32_t xs[8] = {0, 1, 0, -1, 1, 1, -1, -1};
    const int32_t zs[8] = {-1, 0, 1, 0, -1, 1, 1, -1};
    const uint32_t straight = static_cast<uint32_t>(Mathf::MathfRoundToInt(nodeSize * 1000.0f));
    const uint32_t diagonal =
        uniformEdgeCosts ? straight : static_cast<uint32_t>(Mathf::MathfRoundToInt((nodeSize * 1.4142135f) * 1000.0f));
    for (int32_t d = 0; d < 8; ++d)
    {
        neighbourOffsets->At(d) = offsets[d];
        neighbourXOffsets->At(d) = xs[d];
        neighbourZOffsets->At(d) = zs[d];
        neighbourCosts->At(d) = d < 4 ? straight : diagonal;
    }
}

// Skips null entries and stops as soon as the visitor returns false.
void GridGraph::GetNodesGrid(NodeVisitorCancelable* visitor)
{
    if (nodes == nullptr)
        return;
    ro2ded::NullCheck(visitor);
    for (int32_t i = 0; i < nodes->get_Length(); ++i)
        if (nodes->Data()[i] != nullptr && !visitor->Invoke(nodes->Data()[i]))
            return;
}

void GridGraph::OnDestroyGrid()
{
    // The table entry is cleared last, so nodes can still find their graph while OnDestroyImpl
    // runs.
    OnDestroyImpl();
    UnregisterFromNodes();
}

// Rebuilds the whole node array. A node size of zero or less, or too many cells, ends the scan
// early and leaves the previous nodes in place.
void GridGraph::ScanInternalGrid(ScanStatusCallback*)
{
    AstarPath::postScanCallback =
        ro2ded::Combine(AstarPath::postScanCallback, OnScanDelegate::Create(this, &GridGraph::HandlePostScan));
    if (nodeSize <= 0.0f)
        return;
    GenerateMatrix();
    if (width > kMaxCellsPerSide || depth > kMaxCellsPerSide)
    {
        GameLog::LogError(System::String::New("The grid of " + std::to_string(width) + " x " + std::to_string(depth) +
                                              " cells is too large: at most 1024 cells per side; raise the node size"));
        return;
    }
    if (rejectedOption)
        GameLog::LogError(
            System::String::New("A setting of this grid graph is no longer supported; the grid is scanned without it"));
    // Must follow GenerateMatrix, which may change both the width and the node size these tables
    // are made from.
    SetUpOffsetsAndCosts();
    const int32_t g = GraphIndexInActive();
    // Registered before any node is created or probed, because nodes look up their graph through
    // this slot.
    GridNode::SetGridGraph(g, this);
    const int32_t count = width * depth;
    nodes = System::ArrayOf<GridNode*>::New(count);
    for (int32_t i = 0; i < count; ++i)
    {
        GridNode* node = ro2ded::New<GridNode>(manager);
        node->SetGraphIndex(static_cast<uint32_t>(g));
        nodes->Data()[i] = node;
    }
    if (collision == nullptr)
        collision = ro2ded::New<CollisionTester>();
    collision->Initialize(matrix, nodeSize);
    textureData->Initialize();
    for (int32_t z = 0; z < depth; ++z)
        for (int32_t x = 0; x < width; ++x)
        {
            GridNode* node = nodes->Data()[z * width + x];
            node->nodeInGridIndex = z * width + x;
            UpdateNodePositionCollision(node, x, z, true);
            // Applied after the probe, so that the probe does not overwrite what the texture sets
            // on the node.
            textureData->Apply(node, x, z);
        }
    // Needs a pass of its own: a cell links to neighbours with higher indices, whose walkability
    // is known only once the first pass has finished.
    for (int32_t z = 0; z < depth; ++z)
        for (int32_t x = 0; x < width; ++x)
            CalculateConnections(x, z, nodes->Data()[z * width + x]);
    ErodeWalkableArea();
}

// Places the cell on the ground and decides whether it is walkable: first the ground probe, then
// the slope, then the obstacle test at the final position. The pre-erosion flag gets the same
// result and is not touched by erosion, so it still tells what the probe found. With resetPenalty
// false the penalties are left alone.
void GridGraph::UpdateNodePositionCollisionImpl(GridNode* node, int32_t x, int32_t z, bool resetPenalty)
{
    node->position = GraphPointToWorld(x, z, 0.0f);
    DazazEngine::RaycastHit hit;
    bool walkable = true;
    const Vector3 p = collision->ProbeGround(Int3::ToVector3(node->position), hit, walkable);
    node->position = Int3::FromVector3(p);
    // position.y is in thousandths of a unit, so the offset is too: a height of 2.5 with offset
    // 500 and factor 1 gives 2000.
    if (resetPenalty && heightPenaltyEnabled)
        node->SetPenalty(static_cast<uint32_t>(Mathf::MathfRoundToInt(
            (static_cast<float>(node->position.y) - heightPenaltyOffset) * heightPenaltyFactor)));
    if (!walkable)
    {
        node->SetWalkable(false);
        node->SetPreErosionWalkable(false);
        return;
    }
    // A zero normal gives no slope to measure. The slope penalty sits inside this test as well, so
    // it is not applied while maxSlope is 90.
    if (HasSlopeLimit() && collision->heightEnabled && !Vector3::Vector3Equal(hit.m_Normal, Vector3{0, 0, 0}))
    {
        // Cosine of the angle between the ground normal and up, so a smaller value is steeper.
        // With maxSlope 45 the bound is about 0.707, and a slope of 60 degrees, at 0.5, is
        // refused.
        const float c = Vector3::Vector3Dot(Vector3::Vector3NormalizeOf(hit.m_Normal), collision->up);
        // Set rather than added, so it takes the place of the height penalty. Flat ground gives 0;
        // at 60 degrees, with power 1 and factor 100, it is 50.
        if (slopePenaltyEnabled && resetPenalty)
            node->SetPenalty(static_cast<uint32_t>(
                Mathf::MathfRoundToInt((1.0f - Mathf::MathfPow(c, slopePenaltyPower)) * slopePenaltyFactor)));
        if (c < Mathf::MathfCos(maxSlope * 0.017453292f))
        {
            node->SetWalkable(false);
            node->SetPreErosionWalkable(false);
            return;
        }
    }
    const bool free = collision->IsFree(Int3::ToVector3(node->position));
    node->SetWalkable(free);
    node->SetPreErosionWalkable(free);
}

// Links need both cells walkable and a height step within maxClimb, where zero or less means no
// limit. A maxClimb of 0.4 allows 400 thousandths: heights 1000 and 1350 link, 1000 and 1450 do
// not.
bool GridGraph::IsValidConnectionImpl(GridNode* a, GridNode* b)
{
    if (!a->IsWalkable() || !b->IsWalkable())
        return false;
    if (maxClimb <= 0.0f)
        return true;
    const int32_t k = maxClimbAxis == 0 ? 0 : (maxClimbAxis == 1 ? 1 : 2);
    const int32_t pa = k == 0 ? a->position.x : (k == 1 ? a->position.y : a->position.z);
    const int32_t pb = k == 0 ? b->position.x : (k == 1 ? b->position.y : b->position.z);
    // Wrapping difference and absolute value, as the stored ints give them.
    const int32_t difference = static_cast<int32_t>(static_cast<uint32_t>(pa) - static_cast<uint32_t>(pb));
    const int32_t delta = Mathf::MathfAbsInt(difference);
    return maxClimb * 1000.0f >= static_cast<float>(delta);
}

// Writes only this node's own links; when its walkability changes, the neighbours must be
// recalculated too. x and z must agree with nodeInGridIndex, since the bounds test uses the former
// and the array lookup the latter.
void GridGraph::CalculateConnectionsImpl(int32_t x, int32_t z, GridNode* node)
{
    if (!node->IsWalkable())
    {
        node->ResetConnectionsInternal();
        return;
    }
    const int32_t i = node->nodeInGridIndex;
    const int32_t* xs = neighbourXOffsets->Data();
    const int32_t* zs = neighbourZOffsets->Data();
    const int32_t* offsets = neighbourOffsets->Data();
    GridNode** cells = nodes->Data();
    // Must be tested before the offset is applied: with width 10, one step right from cell 9 is
    // index 10, the first cell of the next row.
    auto inside = [&](int32_t dir)
    {
        const int32_t nx = x + xs[dir], nz = z + zs[dir];
        return nx >= 0 && nz >= 0 && nx < width && nz < depth;
    };
    // Only Six lies above Eight. Its two diagonals depend just on the cells they join, not on the
    // corner rule below.
    if (neighbours > Eight)
    {
        node->ResetConnectionsInternal();
        for (int32_t dir : hexagonDirections)
            if (inside(dir))
                node->SetConnectionInternal(dir, IsValidConnection(node, cells[i + offsets[dir]]));
        return;
    }
    int32_t s = 0;
    for (int32_t dir = 0; dir < 4; ++dir)
        if (inside(dir) && IsValidConnection(node, cells[i + offsets[dir]]))
            s |= 1 << dir;
    int32_t d = 0;
    if (neighbours == Eight)
    {
        // Diagonal k + 4 lies between straight directions k and k + 1, wrapping from 3 to 0. If
        // only direction 0 is open, cutting corners makes diagonals 4 and 7 candidates; without it
        // neither qualifies.
        for (int32_t k = 0; k < 4; ++k)
        {
            const bool a = (s >> k) & 1, b = (s >> ((k + 1) % 4)) & 1;
            const bool corner = cutCorners ? (a || b) : (a && b);
            if (corner && inside(k + 4) && IsValidConnection(node, cells[i + offsets[k + 4]]))
                d |= 1 << (k + 4);
        }
    }
    // Replaces all eight links at once, so in Four mode the diagonals are cleared.
    node->SetAllConnectionInternal(s | d);
}

// Recovers the cell from the index: with width 10, index 37 is x 7, z 3. The width test guards
// that division.
void GridGraph::CalculateConnectionsOf(GridNode* node)
{
    auto* graph = ro2ded::As<GridGraph>(GraphData::GetGraph(ro2ded::NullCheck(node)));
    if (graph == nullptr || graph->width <= 0)
        return;
    graph->CalculateConnections(node->nodeInGridIndex % graph->width, node->nodeInGridIndex / graph->width, node);
}

// Tells whether a cell is on the border of the walkable area. Cells at the rim of the grid count
// as well, as they have no link outward; diagonals are left out except in Six mode.
bool GridGraph::ErosionAnyFalseConnections(GridNode* node)
{
    if (neighbours == Six)
    {
        for (int32_t dir : hexagonDirections)
            if (!HasNodeConnection(node, dir))
                return true;
        return false;
    }
    for (int32_t dir = 0; dir < 4; ++dir)
        if (!HasNodeConnection(node, dir))
            return true;
    return false;
}

// Wears the area down from its borders, by making cells unwalkable or, with tags, by numbering the
// rings and leaving them walkable. The upper bounds are exclusive, and the rectangle is clamped to
// the grid.
void GridGraph::ErodeWalkableAreaRectImpl(int32_t xmin, int32_t zmin, int32_t xmax, int32_t zmax)
{
    if (nodes == nullptr)
        return;
    xmin = Mathf::MathfClampInt(xmin, 0, width);
    xmax = Mathf::MathfClampInt(xmax, 0, width);
    zmin = Mathf::MathfClampInt(zmin, 0, depth);
    zmax = Mathf::MathfClampInt(zmax, 0, depth);
    GridNode** cells = nodes->Data();
    if (!erosionUseTags)
    {
        for (int32_t it = 0; it < erodeIterations; ++it)
        {
            bool eroded = false;
            for (int32_t z = zmin; z < zmax; ++z)
                for (int32_t x = xmin; x < xmax; ++x)
                {
                    GridNode* node = cells[z * width + x];
                    if (node->IsWalkable() && ErosionAnyFalseConnections(node))
                    {
                        node->SetWalkable(false);
                        eroded = true;
                    }
                }
            // Links are renewed only after the whole pass has marked its cells, so one pass peels
            // one ring. Renewing them during the marking would let the wear run on across the
            // area.
            for (int32_t z = zmin; z < zmax; ++z)
                for (int32_t x = xmin; x < xmax; ++x)
                    CalculateConnections(x, z, cells[z * width + x]);
            // A pass that peeled nothing leaves every later pass the same:
            // a huge iteration count ends once the area is worn away.
            if (!eroded)
                break;
        }
        return;
    }
    if (erodeIterations + erosionFirstTag >= 32)
    {
        GameLog::LogError(System::String::New("Too many erosion iterations (" + std::to_string(erodeIterations) +
                                              ") for the first erosion tag (" + std::to_string(erosionFirstTag) +
                                              "): their sum must stay below 32, the highest tag"));
        return;
    }
    if (erosionFirstTag <= 0)
    {
        GameLog::LogError(System::String::New("The first erosion tag must be above 0 (tag 0 is the basic ground)"));
        return;
    }
    const int32_t first = erosionFirstTag;
    // Pass 0 tags the border cells, and each later pass tags the next ring inward. With first tag
    // 1 and three iterations, the rings get tags 1, 2 and 3.
    for (int32_t it = 0; it < erodeIterations; ++it)
        for (int32_t z = zmin; z < zmax; ++z)
            for (int32_t x = xmin; x < xmax; ++x)
            {
                GridNode* node = cells[z * width + x];
                if (!node->IsWalkable())
                    continue;
                const int32_t t = static_cast<int32_t>(node->GetTag());
                // Cells tagged in this very pass carry first + it and fail this test, so a ring
                // does not spread twice in one pass.
                if (t >= first && t < first + it)
                {
                    auto spread = [&](int32_t dir)
                    {
                        GridNode* other = GetNodeConnection(node, dir);
                        if (other == nullptr)
                            return;
                        const int32_t u = static_cast<int32_t>(other->GetTag());
                        // Tags from first to first + it belong to rings at least as near the
                        // border and are kept; others are overwritten.
                        if (u > first + it || u < first)
                            other->SetTag(static_cast<uint32_t>(first + it));
                    };
                    if (neighbours == Six)
                        for (int32_t dir : hexagonDirections)
                            spread(dir);
                    else
                        for (int32_t dir = 0; dir < 4; ++dir)
                            spread(dir);
                }
                else if (it == 0 && ErosionAnyFalseConnections(node))
                    node->SetTag(static_cast<uint32_t>(first));
            }
}

GridNode* GridGraph::GetNodeConnection(GridNode* node, int32_t dir)
{
    // Bits above 7 of the flags are not connections: a direction outside the
    // tables is an index error, not a read past them.
    if (!ro2ded::NullCheck(node)->HasConnectionInDirection(dir))
        return nullptr;
    // A node not flagged as an edge node has all its neighbours inside the grid, so the index step
    // needs no row test.
    if (!node->GetEdgeNode())
        return ro2ded::NullCheck(nodes)->At(node->nodeInGridIndex + neighbourOffsets->At(dir));
    const int32_t index = node->nodeInGridIndex;
    return GetNodeConnectionAt(index, index % width, index / width, dir);
}

GridNode* GridGraph::GetNodeConnectionAt(int32_t index, int32_t x, int32_t z, int32_t dir)
{
    if (!ro2ded::NullCheck(nodes)->At(index)->HasConnectionInDirection(dir))
        return nullptr;
    // Stops a link that would leave the grid: with width 10, direction 1 from index 19 would land
    // on index 20, the start of the next row.
    const int32_t nx = x + neighbourXOffsets->At(dir), nz = z + neighbourZOffsets->At(dir);
    if (nx < 0 || nz < 0 || nx >= width || nz >= depth)
        return nullptr;
    return nodes->At(index + neighbourOffsets->At(dir));
}

// Same route as GetNodeConnection, but without fetching the neighbour.
bool GridGraph::HasNodeConnection(GridNode* node, int32_t dir)
{
    if (!ro2ded::NullCheck(node)->HasConnectionInDirection(dir))
        return false;
    if (!node->GetEdgeNode())
        return true;
    const int32_t index = node->nodeInGridIndex;
    return HasNodeConnectionAt(index, index % width, index / width, dir);
}

bool GridGraph::HasNodeConnectionAt(int32_t index, int32_t x, int32_t z, int32_t dir)
{
    if (!ro2ded::NullCheck(nodes)->At(index)->HasConnectionInDirection(dir))
        return false;
    const int32_t nx = x + neighbourXOffsets->At(dir), nz = z + neighbourZOffsets->At(dir);
    return nx >= 0 && nz >= 0 && nx < width && nz < depth;
}

// Changes one direction of this node only; the link back from the neighbour has to be set
// separately.
void GridGraph::SetNodeConnection(GridNode* node, int32_t dir, bool value)
{
    ro2ded::NullCheck(node)->SetConnectionInternal(dir, value);
}

void GridGraph::SetNodeConnectionAt(int32_t index, int32_t, int32_t, int32_t dir, bool value)
{
    ro2ded::NullCheck(nodes)->At(index)->SetConnectionInternal(dir, value);
}

bool GridGraph::CheckConnection(GridNode* node, int32_t dir)
{
    if (dir < 4 || neighbours == Eight || neighbours == Six)
        return HasNodeConnection(node, dir);
    // Four mode: the diagonal is open when both straight ways round it are.
    // Diagonal dir lies between the straight directions dir - 4 and
    // (dir - 3) mod 4.
    const int32_t a = dir - 4;
    const int32_t b = (dir - 3) % 4;
    // Both straight links must exist before their cells are fetched, as this shows that the
    // indices below stay inside the grid.
    if (!HasNodeConnection(node, a) || !HasNodeConnection(node, b))
        return false;
    GridNode* na = ro2ded::NullCheck(nodes)->At(node->nodeInGridIndex + neighbourOffsets->At(a));
    GridNode* nb = nodes->At(node->nodeInGridIndex + neighbourOffsets->At(b));
    if (!na->IsWalkable())
        return false;
    // Checks the second half of each way round. For diagonal 5, a is 1 and b is 2: the cell at
    // (0,+1) must open towards 1 and the cell at (+1,0) towards 2, both ending at (+1,+1).
    return nb->IsWalkable() && HasNodeConnection(nb, a) && HasNodeConnection(na, b);
}

// Takes the link bit as proof that the neighbour is in the grid, which holds for links made by
// CalculateConnections, since that tests the bounds first.
GraphNode* GridGraph::GetNeighbourAlongDirectionImpl(GraphNode* node, int32_t dir)
{
    auto* grid = ro2ded::Cast<GridNode>(node);
    if (!grid->HasConnectionInDirection(dir))
        return nullptr;
    return nodes->At(grid->nodeInGridIndex + neighbourOffsets->At(dir));
}
} // namespace Pathfinding
