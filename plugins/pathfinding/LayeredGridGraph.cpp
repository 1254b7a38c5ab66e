/*
 * Keeps a grid whose columns may hold several nodes above one another, such as a floor and a
 * bridge over it. One flat array stores the slots layer by layer, at x + width * (z + k * depth),
 * with null where a column has no surface that high. A scan samples the surfaces of each column,
 * fills nodes from them, links neighbours and then erodes; an area update repeats those steps for
 * a rectangle of cells. Links, erosion and walkability depend on each other, so their order
 * matters throughout. Nearest-node queries and updates first ask LayerArrayMatches whether the
 * array fits the grid.
 */
#include "plugins/pathfinding/LayeredGridGraph.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "gamebase/GameLog/GameLog.h"
#include "managed/engine/GL.h"
#include "managed/engine/Mathf.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/IO/BinaryStreams.h"
#include "plugins/pathfinding/AstarPath.h"
#include "plugins/pathfinding/PathNode.h"
#include "plugins/pathfinding/PathfindingAssembly.h"
#include "plugins/pathfinding/SearchContext.h"

namespace Pathfinding
{
using DazazEngine::Mathf;
using DazazEngine::Vector3;

namespace
{
constexpr float kInfinity = std::numeric_limits<float>::infinity();
// A stored slot: a 4-byte marker, and for a node 30 bytes more.
constexpr int64_t kEmptySlotSize = 4;

// Converts bounds in grid space to an inclusive range of cells. Cell n has its centre at n + 0.5,
// hence the half subtracted before rounding: 2.2 to 4.8 gives cells 2..4. Nothing is clipped to
// the grid here.
IntRect LayeredCellRect(Vector3 min, Vector3 max)
{
    return IntRect(Mathf::MathfRoundToInt(min.x - 0.5f), Mathf::MathfRoundToInt(min.z - 0.5f),
                   Mathf::MathfRoundToInt(max.x - 0.5f), Mathf::MathfRoundToInt(max.z - 0.5f));
}
} // namespace

LayeredGridGraph::LayeredGridGraph() = default;

// Visits the filled slots of an inclusive rectangle. There is no range check, so callers clip to
// the grid first; an inverted rectangle, as an empty intersection gives, visits nothing.
template <typename F> void LayeredGridGraph::ForNodes(IntRect r, F&& visit)
{
    for (int32_t x = r.xmin; x <= r.xmax; ++x)
        for (int32_t z = r.ymin; z <= r.ymax; ++z)
            for (int32_t k = 0; k < layerCount; ++k)
                if (LayeredGridNode* n = layerNodes->Data()[x + width * (z + k * depth)])
                    visit(x, z, k, n);
}

// Probes the ground at the centre of a cell and returns its surfaces as a linked list from lowest
// to highest. The hits are walked from last to first, which relies on the probe listing the
// highest one first.
LayerCell* LayeredGridGraph::SampleCell(int32_t x, int32_t z)
{
    auto* cell = ro2ded::New<LayerCell>();
    const Vector3 p = matrix.Matrix4x4MultiplyPoint3x4(Vector3{x + 0.5f, 0, z + 0.5f});
    System::ArrayOf<DazazEngine::RaycastHit>* hits = collision->ProbeAllGround(p);
    const int32_t n = hits->get_Length();
    // Without ground the cell still gets one surface at its own centre, walkable unless the
    // collision tester forbids nodes without ground.
    if (n == 0)
    {
        auto* span = ro2ded::New<LayerSpan>();
        span->position = p;
        span->walkable = !collision->unwalkableWithoutGround;
        cell->firstSpan = span;
        cell->layerCount = 1;
        return cell;
    }
    LayerSpan* prev = nullptr;
    for (int32_t i = n - 1; i >= 0; --i)
    {
        const DazazEngine::RaycastHit& hit = hits->At(i);
        const Vector3 q = hit.m_Point;
        // Surfaces closer than spanMergeDistance become one, placed at the higher of them and
        // tested again there. The gap is measured from the moved position, so with a distance of
        // 0.5 hits at heights 0, 0.4 and 0.8 end as one surface at 0.8.
        if (prev != nullptr && spanMergeDistance >= q.y - prev->position.y)
        {
            prev->position = q;
            prev->hit = hit;
            prev->walkable = collision->IsFree(q);
            continue;
        }
        auto* span = ro2ded::New<LayerSpan>();
        span->position = q;
        span->walkable = collision->IsFree(q);
        span->hit = hit;
        if (prev != nullptr)
        {
            prev->nextSpan = span;
            // The room above a surface is only known once the next one is found, so it is written
            // back to the lower span.
            prev->freeHeight = q.y - prev->position.y;
        }
        else
            cell->firstSpan = span;
        ++cell->layerCount;
        prev = span;
    }
    return cell;
}

// Carries a sampled surface over to a node. Walkability starts from the collision test and can
// only be taken away by the slope and headroom tests after it; links are left to the caller.
void LayeredGridGraph::FillNode(LayeredGridNode* node, LayerSpan* span, int32_t x, int32_t z, bool slopeWhenLimited)
{
    const float cosMax = Mathf::MathfCos(maxSlope * 0.017453292f);
    node->position = Int3::FromVector3(span->position);
    node->SetWalkable(span->walkable);
    const Vector3 normal = span->hit.m_Normal;
    // A zero normal means there is no surface to measure. With slopeWhenLimited the test is also
    // skipped when cosMax is 1, that is for a maxSlope of 0, unless slope penalties are on.
    if (!Vector3::Vector3Equal(normal, Vector3{0, 0, 0}) && (!slopeWhenLimited || cosMax < 1.0f || slopePenaltyEnabled))
    {
        const float a = Vector3::Vector3Dot(Vector3::Vector3NormalizeOf(normal), collision->up);
        // The dot product is the cosine of the tilt. A maxSlope of 60 gives cosMax 0.5; a surface
        // tilted by 70 has about 0.34 and becomes unwalkable.
        if (cosMax > a)
            node->SetWalkable(false);
    }
    node->nodeInGridIndex = x + z * width;
    if (span->freeHeight < minHeadroom)
        node->SetWalkable(false);
    // Taken last, after every test, and before any erosion: updates return to this value when they
    // erode an area again.
    node->SetPreErosionWalkable(node->IsWalkable());
}

// Rebuilds all nodes in passes over the whole grid: sample, fill, link, drop isolated nodes,
// erode. Each pass reads what the one before left in neighbouring cells, so they cannot be folded
// into one loop. A grid or a column that is too large ends the scan with an error and leaves
// layerNodes as it was.
void LayeredGridGraph::ScanInternalLayered(ScanStatusCallback*)
{
    if (nodeSize <= 0.0f)
        return;
    GenerateMatrix();
    if (width > kMaxCellsPerSide || depth > kMaxCellsPerSide)
    {
        GameLog::LogError(System::String::New("The layered grid of " + std::to_string(width) + " x " +
                                              std::to_string(depth) + " cells is too large: at most 1024 per side"));
        return;
    }
    scannedWidth = width;
    scannedDepth = depth;
    SetUpOffsetsAndCosts();
    const int32_t g = GraphIndexInActive();
    // Registers the graph under its index for the node class; Neighbour and similar calls on nodes
    // have only the index to go by.
    LayeredGridNode::SetGridGraph(g, this);
    // Written back to the setting: a maxClimb of 3 with a minHeadroom of 2 stays at 2 afterwards.
    maxClimb = Mathf::MathfClamp(maxClimb, 0.0f, minHeadroom);
    std::vector<LayerCell*> cells(static_cast<size_t>(width) * depth);
    if (collision == nullptr)
        collision = ro2ded::New<CollisionTester>();
    // The tester works with the matrix and cell size, so it has to be set up before the first
    // SampleCell.
    collision->Initialize(matrix, nodeSize);
    int32_t layers = 0;
    for (int32_t z = 0; z < depth; ++z)
        for (int32_t x = 0; x < width; ++x)
        {
            LayerCell* cell = SampleCell(x, z);
            cells[z * width + x] = cell;
            // The tallest column decides the layer count of the whole grid; shorter columns leave
            // their upper slots empty.
            layers = std::max(layers, cell->layerCount);
        }
    if (layers > kMaxLayers)
    {
        GameLog::LogError(System::String::New("A cell holds " + std::to_string(layers) +
                                              " surfaces; a layered grid holds at most 255 layers"));
        return;
    }
    layerCount = layers;
    // Even the largest grid accepted above, 1024 x 1024 x 255 = 267386880 slots, fits the 32-bit
    // length.
    const int64_t total = static_cast<int64_t>(layerCount) * depth * width;
    layerNodes = System::ArrayOf<LayeredGridNode*>::New(static_cast<int32_t>(total));
    for (int64_t i = 0; i < total; ++i)
        layerNodes->Data()[i] = ro2ded::New<LayeredGridNode>(manager);
    int32_t running = 0;
    for (int32_t z = 0; z < depth; ++z)
        for (int32_t x = 0; x < width; ++x)
        {
            LayerCell* cell = cells[z * width + x];
            int32_t k = 0;
            for (LayerSpan* span = cell->firstSpan; span != nullptr; span = span->nextSpan, ++k)
                FillNode(layerNodes->Data()[x + width * (z + k * depth)], span, x, z, true);
            running += k;
            cell->firstLayerIndex = running;
            for (int32_t j = k; j < layerCount; ++j)
            {
                // Slots above this cell's surfaces hold nothing.
                layerNodes->Data()[x + width * (z + j * depth)]->Dispose();
                layerNodes->Data()[x + width * (z + j * depth)] = nullptr;
            }
            cell->layerCount = k;
        }
    // Linking compares a node with those of four neighbouring cells, so all cells have to be
    // filled first.
    for (int32_t z = 0; z < depth; ++z)
        for (int32_t x = 0; x < width; ++x)
            for (int32_t k = 0; k < layerCount; ++k)
                CalculateConnectionsLayered(layerNodes, layerNodes->Data()[x + width * (z + k * depth)], x, z, k);
    for (int32_t i = 0; i < layerNodes->get_Length(); ++i)
        if (LayeredGridNode* n = layerNodes->Data()[i])
        {
            n->SetGraphIndex(static_cast<uint32_t>(g));
            // A node with no link is of no use to a search. Its pre-erosion value is cleared too,
            // or a later update would restore it as walkable.
            if (!n->HasAnyConnection())
            {
                n->SetWalkable(false);
                n->SetPreErosionWalkable(false);
            }
        }
    // Comes after linking because erosion finds borders by their missing links.
    ErodeWalkableArea();
}

// Samples one cell again during an update and reports whether a node was created. Links are not
// touched, neither its own nor those pointing to it, so the caller relinks the area afterwards.
bool LayeredGridGraph::RecalculateCell(int32_t x, int32_t z, bool keepExisting)
{
    LayerCell* cell = SampleCell(x, z);
    const int32_t g = GraphIndexInActive();
    bool result = false;
    int32_t k = 0;
    for (LayerSpan* span = cell->firstSpan; span != nullptr; span = span->nextSpan, ++k)
    {
        if (k >= layerCount)
        {
            // k counts from 0, so reaching 255 means a 256th surface. The 255 lower ones are
            // already filled and stay.
            if (k == kMaxLayers)
            {
                GameLog::LogError(System::String::New(
                    "A cell needs 256 layers; a layered grid holds at most 255: its highest surfaces are left out"));
                return result;
            }
            AddLayers(1);
            result = true;
        }
        // Taken only after AddLayers, which replaces the array; a reference obtained earlier would
        // point into the old one.
        LayeredGridNode*& slot = layerNodes->Data()[x + width * (z + k * depth)];
        // With keepExisting the node object in the slot is reused and merely refilled, otherwise a
        // new object takes its place.
        if (slot == nullptr || !keepExisting)
        {
            slot = ro2ded::New<LayeredGridNode>(manager);
            slot->SetGraphIndex(static_cast<uint32_t>(g));
            result = true;
        }
        FillNode(slot, span, x, z, false);
    }
    // Surfaces that no longer exist leave their slots empty, so a filled slot always belongs to a
    // surface found just now.
    for (int32_t j = k; j < layerCount; ++j)
        layerNodes->Data()[x + width * (z + j * depth)] = nullptr;
    cell->layerCount = k;
    return result;
}

// Appends empty layers by copying into a longer array. Slots keep their index because the layer is
// the slowest part of it: in a 4 x 3 grid layer 1 starts at 12 however many layers there are.
// Beyond the limit it only logs, and the array stays.
void LayeredGridGraph::AddLayers(int32_t count)
{
    const int32_t n = layerCount + count;
    if (n > kMaxLayers)
    {
        GameLog::LogError(
            System::String::New("A layered grid cannot hold " + std::to_string(n) + " layers: at most 255"));
        return;
    }
    const int64_t length = static_cast<int64_t>(n) * width * depth;
    auto* grown = System::ArrayOf<LayeredGridNode*>::New(static_cast<int32_t>(length));
    for (int32_t i = 0; layerNodes != nullptr && i < layerNodes->get_Length() && i < grown->get_Length(); ++i)
        grown->Data()[i] = layerNodes->Data()[i];
    layerNodes = grown;
    layerCount = n;
}

// Gives the distance to the next surface in the same column, infinite when there is none. Surfaces
// are packed from layer 0 upwards, so an empty slot directly above means nothing lies higher.
// Positions are in thousandths: 1000 and 3500 are 2.5 apart.
float LayeredGridGraph::Headroom(LayeredGridNode* node, int32_t x, int32_t z, int32_t layer)
{
    if (layer >= layerCount - 1)
        return kInfinity;
    LayeredGridNode* above = layerNodes->Data()[x + width * (z + (layer + 1) * depth)];
    if (above == nullptr)
        return kInfinity;
    return static_cast<float>(std::abs(static_cast<int64_t>(node->position.y) - above->position.y)) * 0.001f;
}

// Rebuilds the outgoing links of one node. For each of four directions the node stores the layer
// of the neighbour it leads to. Links pointing back belong to the neighbour, so both cells have to
// be processed after a change.
void LayeredGridGraph::CalculateConnectionsLayered(System::ArrayOf<LayeredGridNode*>* array, LayeredGridNode* node,
                                                   int32_t x, int32_t z, int32_t layer)
{
    if (node == nullptr)
        return;
    // Cleared before the walkable test, so that a node which has become unwalkable ends without
    // links.
    node->ResetAllConnections();
    if (!node->IsWalkable())
        return;
    const float h0 = Headroom(node, x, z, layer);
    for (int32_t d = 0; d < 4; ++d)
    {
        const int32_t nx = x + neighbourXOffsets->At(d), nz = z + neighbourZOffsets->At(d);
        if (nx < 0 || nz < 0 || nx >= width || nz >= depth)
            continue;
        for (int32_t j = 0; j < layerCount; ++j)
        {
            LayeredGridNode* o = array->Data()[nx + width * (nz + j * depth)];
            if (o == nullptr || !o->IsWalkable())
                continue;
            const float h1 = Headroom(o, nx, nz, j);
            const float yo = o->position.y * 0.001f, yn = node->position.y * 0.001f;
            // The open space of both nodes has to overlap. A node at height 0 with 3 free and a
            // neighbour at 0.4 with 2 free share 0.4 to 2.4, which is 2.0; with a minHeadroom of
            // 1.8 and a maxClimb of 0.5 they link.
            const float bottom = std::max(o->position.y, node->position.y) * 0.001f;
            const float top = std::min(yo + h1, yn + h0);
            const float climb =
                static_cast<float>(std::abs(static_cast<int64_t>(o->position.y) - node->position.y)) * 0.001f;
            if (top - bottom >= minHeadroom && climb <= maxClimb)
                node->SetConnectionValue(d, j);
        }
    }
}

LayeredGridNode* LayeredGridGraph::GetLayerNodeConnection(GraphNode* node, int32_t dir)
{
    return ro2ded::Cast<LayeredGridNode>(node)->Neighbour(dir);
}

bool LayeredGridGraph::CheckLayerConnection(GraphNode* node, int32_t dir)
{
    return ro2ded::Cast<LayeredGridNode>(node)->GetConnection(dir);
}

// Peels walkable areas from their edges, one ring for each iteration. The upper limits are
// exclusive, unlike those of IntRect, and are therefore clamped to width and depth instead of one
// less.
void LayeredGridGraph::ErodeWalkableAreaLayered(int32_t xmin, int32_t zmin, int32_t xmax, int32_t zmax)
{
    if (layerNodes == nullptr)
        return;
    xmin = Mathf::MathfClampInt(xmin, 0, width);
    xmax = Mathf::MathfClampInt(xmax, 0, width);
    zmin = Mathf::MathfClampInt(zmin, 0, depth);
    zmax = Mathf::MathfClampInt(zmax, 0, depth);
    // Tags are not supported here, but the call goes on and erodes walkability.
    if (erosionUseTags)
        GameLog::LogError(
            System::String::New("Layered grids cannot erode with tags; their walkable area is eroded instead"));
    if (erodeIterations <= 0)
        return;
    auto each = [&](auto&& visit)
    {
        for (int32_t k = 0; k < layerCount; ++k)
            for (int32_t z = zmin; z < zmax; ++z)
                for (int32_t x = xmin; x < xmax; ++x)
                    visit(x, z, k, layerNodes->Data()[x + width * (z + k * depth)]);
    };
    for (int32_t it = 0; it < erodeIterations; ++it)
    {
        each(
            [&](int32_t, int32_t, int32_t, LayeredGridNode* n)
            {
                if (n == nullptr || !n->IsWalkable())
                    return;
                // One missing link is enough to be a border. An open 5 x 5 grid keeps 3 x 3 nodes
                // after the first iteration and one after the second.
                for (int32_t d = 0; d < 4; ++d)
                    if (!n->GetConnection(d))
                    {
                        n->SetWalkable(false);
                        return;
                    }
            });
        // The links are refreshed only after all nodes have been tested; they show the new border
        // to the next iteration and leave the final links when the loop ends.
        each([&](int32_t x, int32_t z, int32_t k, LayeredGridNode* n)
             { CalculateConnectionsLayered(layerNodes, n, x, z, k); });
    }
}

// Applies an update object to the nodes inside its bounds, optionally after sampling the cells
// again, then repairs links and erosion around them. Several nested rectangles are used, because a
// change at one cell reaches further through collision tests, links and erosion. They are all
// inclusive and are clipped to the grid just before use.
void LayeredGridGraph::UpdateAreaLayered(GraphUpdateObject* o)
{
    ro2ded::NullCheck(o);
    if (!LayerArrayMatches())
    {
        GameLog::LogWarning(System::String::New("The layered grid has no nodes to update: scan it first"));
        return;
    }
    Vector3 min, max;
    GetBoundsMinMax(o->bounds, inverseMatrix, min, max);
    const IntRect target = LayeredCellRect(min, max);
    const IntRect grid(0, 0, width - 1, depth - 1);
    const bool changesWalkability = o->recheckPhysics || o->changeWalkability;
    auto* layered = ro2ded::As<LayeredGridGraphUpdate>(o);
    const bool rebuild = layered != nullptr && layered->rebuildNodes;
    // An ordinary update object keeps the node objects; only a LayeredGridGraphUpdate can ask for
    // new ones.
    const bool keep = layered == nullptr || layered->keepExistingNodes;
    const int32_t erosion = o->recomputeErosion ? erodeIterations : 0;
    if (o->trackChangedNodes && rebuild)
    {
        GameLog::LogError(
            System::String::New("Changed nodes cannot be tracked while an update rebuilds them; nothing was changed"));
        return;
    }
    IntRect physics = target;
    // Setting walkability directly takes precedence, so the physics is not asked again in that
    // case.
    const bool recheck = o->recheckPhysics && !o->changeWalkability;
    if (recheck && collision->collisionEnabled)
    {
        // A cell outside the bounds can still touch them with its test shape, so the area sampled
        // again grows by half the collision diameter and a small margin.
        const Vector3 m = Vector3{collision->diameter, 0, collision->diameter} * 0.5f;
        physics = IntRect::Union(LayeredCellRect(min - m * 1.02f, max + m * 1.02f), target);
    }
    IntRect affect = physics;
    // Erosion carries a change one cell further per iteration, and one more cell has links leading
    // into it.
    if (changesWalkability || erosion > 0)
        affect = affect.Expand(erosion + 1);
    auto relink = [&](IntRect r)
    {
        ForNodes(r, [&](int32_t x, int32_t z, int32_t k, LayeredGridNode* n)
                 { CalculateConnectionsLayered(layerNodes, n, x, z, k); });
    };
    if (!rebuild)
        ForNodes(IntRect::Intersection(affect, grid),
                 [&](int32_t, int32_t, int32_t, LayeredGridNode* n) { o->WillUpdateNode(n); });
    if (recheck)
    {
        collision->Initialize(matrix, nodeSize);
        const IntRect r = IntRect::Intersection(physics, grid);
        for (int32_t x = r.xmin; x <= r.xmax; ++x)
            for (int32_t z = r.ymin; z <= r.ymax; ++z)
                RecalculateCell(x, z, keep);
        // After the whole loop, since a link depends on the nodes of two cells. The ring outside r
        // is relinked further down.
        relink(r);
    }
    ForNodes(IntRect::Intersection(target, grid),
             [&](int32_t, int32_t, int32_t, LayeredGridNode* n)
             {
                 if (changesWalkability)
                 {
                     // The update object works on walkability without the old erosion, and its
                     // result becomes the new value to erode from. Nodes outside the bounds, such
                     // as another layer in the same column, only lose their erosion here.
                     n->SetWalkable(n->GetPreErosionWalkable());
                     if (o->bounds.Contains(Int3::ToVector3(n->position)))
                         o->Apply(n);
                     n->SetPreErosionWalkable(n->IsWalkable());
                 }
                 else if (o->bounds.Contains(Int3::ToVector3(n->position)))
                     o->Apply(n);
             });
    // Links and erosion follow walkability, so without a change to it both are still right.
    if (!changesWalkability)
        return;
    if (erosion == 0)
    {
        relink(IntRect::Intersection(affect, grid));
        return;
    }
    const IntRect e1 = IntRect::Union(target, physics);
    // With erosion 2 and changed cells 10..12, e2 is 8..14, where the eroded result can differ,
    // and e3 is 6..16, which has to be eroded again to get e2 right.
    const IntRect e2 = IntRect::Intersection(e1.Expand(erosion), grid);
    const IntRect e3 = IntRect::Intersection(e1.Expand(2 * erosion), grid);
    ForNodes(e3,
             [&](int32_t x, int32_t z, int32_t, LayeredGridNode* n)
             {
                 // Read before the next statement overwrites it. Outside e2 the old result is
                 // saved, because erosion near the rim of e3 starts from neighbours that are
                 // already eroded.
                 const bool was = n->IsWalkable();
                 n->SetWalkable(n->GetPreErosionWalkable());
                 if (!e2.Contains(x, z))
                     n->SetSavedWalkable(was);
             });
    // Erosion looks at links, and these still describe the walkability from before the reset.
    relink(e3);
    // The inclusive rectangle becomes exclusive upper limits, hence the ones added.
    ErodeWalkableAreaRect(e3.xmin, e3.ymin, e3.xmax + 1, e3.ymax + 1);
    ForNodes(e3,
             [&](int32_t x, int32_t z, int32_t, LayeredGridNode* n)
             {
                 if (!e2.Contains(x, z))
                     n->SetWalkable(n->GetSavedWalkable());
             });
    // The restored cells change walkability once more, so links are rebuilt a last time. Cells
    // beyond e3 need nothing, as the ring between e2 and e3 has its former walkability again.
    relink(e3);
}

// Picks the nearest of the nodes stacked in one cell. The distance includes height, which is what
// separates the layers. Equal distances keep the lower layer, a null constraint accepts any node,
// and null comes back when none suits. x and z must lie inside the grid.
LayeredGridNode* LayeredGridGraph::GetNearestInCell(Vector3 position, int32_t x, int32_t z,
                                                    NearestNodeConstraint* constraint)
{
    if (layerCount <= 0)
        return nullptr;
    LayeredGridNode* best = nullptr;
    float bestDist = kInfinity;
    for (int32_t k = 0; k < layerCount; ++k)
    {
        LayeredGridNode* n = layerNodes->Data()[x + width * (z + k * depth)];
        if (n == nullptr)
            continue;
        const float d = Vector3::Vector3LengthSquaredOf(position - Int3::ToVector3(n->position));
        if (d < bestDist && (constraint == nullptr || constraint->Suitable(n)))
        {
            best = n;
            bestDist = d;
        }
    }
    return best;
}

// A quick answer from the single cell under the position, with positions outside clamped to the
// border. The constraint is not applied, so the node may be unwalkable, and it is null if the cell
// is empty.
NNInfo LayeredGridGraph::GetNearestLayered(Vector3 position, NearestNodeConstraint*, GraphNode*)
{
    if (!LayerArrayMatches() || width <= 0 || depth <= 0)
        return NNInfo();
    const Vector3 g = inverseMatrix.Matrix4x4MultiplyPoint3x4(position);
    const int32_t x = Mathf::MathfClampInt(Mathf::MathfRoundToInt(g.x - 0.5f), 0, width - 1);
    const int32_t z = Mathf::MathfClampInt(Mathf::MathfRoundToInt(g.z - 0.5f), 0, depth - 1);
    return NNInfo(GetNearestInCell(position, x, z, nullptr));
}

// Searches outwards from the cell of the position in square rings until a node that meets the
// constraint is found, plus some rings to make sure, or until the grid or the distance limit ends.
NNInfo LayeredGridGraph::GetNearestForceLayered(Vector3 position, NearestNodeConstraint* constraint)
{
    if (!LayerArrayMatches() || layerCount <= 0 || width <= 0 || depth <= 0)
        return NNInfo();
    const Vector3 g = inverseMatrix.Matrix4x4MultiplyPoint3x4(position);
    const int32_t x = Mathf::MathfClampInt(Mathf::MathfRoundToInt(g.x - 0.5f), 0, width - 1);
    const int32_t z = Mathf::MathfClampInt(Mathf::MathfRoundToInt(g.z - 0.5f), 0, depth - 1);
    LayeredGridNode* best = GetNearestInCell(position, x, z, constraint);
    float bestDist =
        best != nullptr ? Vector3::Vector3LengthSquaredOf(position - Int3::ToVector3(best->position)) : kInfinity;
    float maxDist = kInfinity;
    if (constraint != nullptr && constraint->limitDistance && AstarPath::active != nullptr)
        maxDist = AstarPath::active->maxNearestDistance;
    // A limit below one cell leaves nothing for the rings to find.
    if (maxDist < nodeSize)
        return NNInfo(best);
    // A node found first need not be the nearest: a ring's corners are farther away than the
    // middle of the next ring's sides, and heights differ. Either start value gives two more
    // rings: a find in the cell itself searches rings 1 and 2, a first find in ring 3 goes on to
    // 5.
    int32_t extra = best != nullptr ? 1 : 2;
    for (int32_t w = 1;; ++w)
    {
        const bool anyInside = ForEachRingCell(x, z, w,
                                               [&](int32_t cx, int32_t cz)
                                               {
                                                   LayeredGridNode* c = GetNearestInCell(position, cx, cz, constraint);
                                                   if (c == nullptr)
                                                       return;
                                                   const float d = Vector3::Vector3LengthSquaredOf(
                                                       position - Int3::ToVector3(c->position));
                                                   if (d < bestDist && d < maxDist * maxDist)
                                                   {
                                                       best = c;
                                                       bestDist = d;
                                                   }
                                               });
        if (best != nullptr)
        {
            if (extra == 0)
                break;
            --extra;
        }
        // Stops when a ring lay wholly outside the grid or the next one starts beyond the limit.
        // With cells of 1 and a limit of 3, ring 3 is still searched and ring 4 is not. An
        // infinite limit leaves only the grid to end the loop.
        if (!anyInside || !(nodeSize * (w + 1) <= maxDist))
            break;
    }
    return NNInfo(best);
}

// Counts filled slots, as the array is longer than the number of nodes whenever columns differ in
// height.
int32_t LayeredGridGraph::CountNodesLayered()
{
    int32_t count = 0;
    for (int32_t i = 0; layerNodes != nullptr && i < layerNodes->get_Length(); ++i)
        count += layerNodes->Data()[i] != nullptr ? 1 : 0;
    return count;
}

void LayeredGridGraph::GetNodesLayered(NodeVisitorCancelable* visitor)
{
    if (layerNodes == nullptr)
        return;
    ro2ded::NullCheck(visitor);
    // Empty slots are passed over, and a visitor that returns false ends the walk.
    for (int32_t i = 0; i < layerNodes->get_Length(); ++i)
        if (layerNodes->Data()[i] != nullptr && !visitor->Invoke(layerNodes->Data()[i]))
            return;
}

void LayeredGridGraph::OnDestroyLayered()
{
    OnDestroyImpl();
    UnregisterFromNodes();
    const int32_t g = GraphIndexInActive();
    // The node class must not go on pointing to this graph. The index is checked because the graph
    // may have none, or the table may be missing or shorter.
    if (g >= 0 && LayeredGridNode::layeredGridGraphs != nullptr && g < LayeredGridNode::layeredGridGraphs->get_Length())
        LayeredGridNode::SetGridGraph(g, nullptr);
}

// Writes the slot count, then for each slot a marker: -1 for an empty one, 0 followed by the
// node's data for a filled one. A count of -1 stands for no array. DeserializeExtraInfoLayered
// reads the same order, so the two change together.
void LayeredGridGraph::SerializeExtraInfoLayered(GraphBinaryContext* ctx)
{
    System::IO::BinaryWriter* writer = ro2ded::NullCheck(ro2ded::NullCheck(ctx)->writer);
    if (layerNodes == nullptr)
    {
        writer->Write(int32_t(-1));
        return;
    }
    writer->Write(layerNodes->get_Length());
    for (int32_t i = 0; i < layerNodes->get_Length(); ++i)
    {
        LayeredGridNode* n = layerNodes->Data()[i];
        if (n == nullptr)
            writer->Write(int32_t(-1));
        else
        {
            writer->Write(int32_t(0));
            n->WriteNode(ctx);
        }
    }
}

void LayeredGridGraph::DeserializeExtraInfoLayered(GraphBinaryContext* ctx)
{
    System::IO::BinaryReader* reader = ro2ded::NullCheck(ro2ded::NullCheck(ctx)->reader);
    const int32_t count = reader->ReadInt32();
    if (count == -1)
    {
        layerNodes = nullptr;
        return;
    }
    System::IO::Stream* stream = reader->get_BaseStream();
    const int64_t left = stream->get_Length() - stream->get_Position();
    // Checked before the array is allocated: 100 slots need at least 400 bytes, whatever they
    // hold, so a larger count than the rest of the stream allows is refused.
    if (count < 0 || static_cast<int64_t>(count) * kEmptySlotSize > left)
        ro2ded::RaiseInvalidOperationException(
            ("The layered grid holds " + std::to_string(count) + " slots, which the stored data cannot contain")
                .c_str());
    auto* read = System::ArrayOf<LayeredGridNode*>::New(count);
    for (int32_t i = 0; i < count; ++i)
    {
        if (reader->ReadInt32() == -1)
            continue;
        // Nodes are collected in a separate array, and layerNodes changes only after the last one;
        // an exception on the way leaves the former nodes in place.
        auto* n = ro2ded::New<LayeredGridNode>(manager);
        n->ReadNode(ctx);
        read->Data()[i] = n;
    }
    layerNodes = read;
}

// Derives again what ReadNode does not supply: matrix, scanned size, neighbour offsets, the
// registration for the node class and each node's cell index. The scanned size is set before
// LayerArrayMatches is asked, and the offsets before the links are checked.
void LayeredGridGraph::PostDeserializationLayered()
{
    GenerateMatrix();
    scannedWidth = width;
    scannedDepth = depth;
    SetUpOffsetsAndCosts();
    if (layerNodes == nullptr || layerNodes->get_Length() == 0)
        return;
    if (!LayerArrayMatches() || layerCount > kMaxLayers)
    {
        // Queries answer nothing until a scan; the slots' links are dropped
        // so that nothing follows them.
        GameLog::LogError(System::String::New("The stored layered grid holds " +
                                              std::to_string(layerNodes->get_Length()) + " slots, not " +
                                              std::to_string(width) + " x " + std::to_string(depth) + " x " +
                                              std::to_string(layerCount) + "; scan the graph again"));
        for (int32_t i = 0; i < layerNodes->get_Length(); ++i)
            if (LayeredGridNode* n = layerNodes->Data()[i])
                n->ResetAllConnections();
        return;
    }
    LayeredGridNode::SetGridGraph(GraphIndexInActive(), this);
    for (int32_t k = 0; k < layerCount; ++k)
        for (int32_t z = 0; z < depth; ++z)
            for (int32_t x = 0; x < width; ++x)
                if (LayeredGridNode* n = layerNodes->Data()[x + width * (z + k * depth)])
                {
                    // The index names the column, not the slot: nodes above one another share the
                    // same value, as in FillNode.
                    n->nodeInGridIndex = x + z * width;
                    // Stored links are checked before use: inside the grid,
                    // to a layer that exists and a slot that holds a node.
                    for (int32_t d = 0; d < 4; ++d)
                    {
                        const int32_t layer = n->GetConnectionValue(d);
                        if (layer == static_cast<int32_t>(LayeredGridNode::kNoConnection))
                            continue;
                        const int32_t nx = x + neighbourXOffsets->At(d), nz = z + neighbourZOffsets->At(d);
                        if (nx < 0 || nz < 0 || nx >= width || nz >= depth || layer >= layerCount ||
                            layerNodes->Data()[nx + width * (nz + layer * depth)] == nullptr)
                            n->SetConnectionValue(d, static_cast<int32_t>(LayeredGridNode::kNoConnection));
                    }
                }
}

// Draws, for each walkable node, either its line to its parent in the displayed search or its
// links to neighbours. The search tree is shown only when the manager asks for it and search data
// is at hand.
void LayeredGridGraph::DrawGizmosLayered(bool drawNodes)
{
    if (!drawNodes)
        return;
    DrawGizmosGrid(false);
    if (layerNodes == nullptr)
        return;
    using DazazEngine::Gizmos;
    AstarPath* astar = AstarPath::active;
    SearchContext* context = astar != nullptr ? astar->get_debugPathData() : nullptr;
    const bool showTree = astar != nullptr && astar->drawSearchTree && context != nullptr;
    for (int32_t i = 0; i < layerNodes->get_Length(); ++i)
    {
        LayeredGridNode* n = layerNodes->Data()[i];
        if (n == nullptr || !n->IsWalkable())
            continue;
        Gizmos::set_color(NodeColor(n, context));
        const Vector3 p = Int3::ToVector3(n->position);
        if (showTree)
        {
            // Records of other searches remain in the context, so the node must belong to the
            // displayed path before its parent is read.
            if (InSearchTree(n, astar->debugPath))
            {
                PathNode& record = context->GetPathNode(n);
                if (record.parent != nullptr && record.parent->node != nullptr)
                    Gizmos::DrawLine(p, Int3::ToVector3(record.parent->node->position));
            }
            continue;
        }
        for (int32_t d = 0; d < 4; ++d)
            if (LayeredGridNode* other = n->Neighbour(d))
                Gizmos::DrawLine(p, Int3::ToVector3(other->position));
    }
}

void LayeredGridGraph::DefineClass(ro2ded::ClassBuilder<LayeredGridGraph>& c)
{
    // The member layerNodes is registered under the name "nodes". The Override entries put the
    // layered versions in place of the slots inherited from GridGraph, so callers holding the base
    // type reach them.
    c.Name(kPathfindingAssembly, kPathfindingNamespace, "LayeredGridGraph")
        .Parent<GridGraph>()
        .Field("layerCount", &LayeredGridGraph::layerCount)
        .Field("spanMergeDistance", &LayeredGridGraph::spanMergeDistance)
        .Field("minHeadroom", &LayeredGridGraph::minHeadroom)
        .Field("scannedWidth", &LayeredGridGraph::scannedWidth, ro2ded::kFieldPrivate)
        .Field("scannedDepth", &LayeredGridGraph::scannedDepth, ro2ded::kFieldPrivate)
        .Field("nodes", &LayeredGridGraph::layerNodes)
        .Constructor<>()
        .Method("RecalculateCell", &LayeredGridGraph::RecalculateCell)
        .Method("AddLayers", &LayeredGridGraph::AddLayers)
        .Method("CalculateConnections", &LayeredGridGraph::CalculateConnectionsLayered)
        .Method("GetNearestInCell", &LayeredGridGraph::GetNearestInCell)
        .Method("GetNodeConnection", &LayeredGridGraph::GetLayerNodeConnection)
        .Method("CheckConnection", &LayeredGridGraph::CheckLayerConnection)
        .Override(CountNodesSlot, &LayeredGridGraph::CountNodesLayered)
        .Override(GetNodesSlot, &LayeredGridGraph::GetNodesLayered)
        .Override(GetNearestSlot, &LayeredGridGraph::GetNearestLayered)
        .Override(GetNearestForceSlot, &LayeredGridGraph::GetNearestForceLayered)
        .Override(OnDestroySlot, &LayeredGridGraph::OnDestroyLayered)
        .Override(ScanInternalSlot, &LayeredGridGraph::ScanInternalLayered)
        .Override(SerializeExtraInfoSlot, &LayeredGridGraph::SerializeExtraInfoLayered)
        .Override(DeserializeExtraInfoSlot, &LayeredGridGraph::DeserializeExtraInfoLayered)
        .Override(PostDeserializationSlot, &LayeredGridGraph::PostDeserializationLayered)
        .Override(DrawGizmosSlot, &LayeredGridGraph::DrawGizmosLayered)
        .Override(IsUniformGridSlot, &LayeredGridGraph::IsUniformGridLayered)
        .Override(ErodeWalkableAreaRectSlot, &LayeredGridGraph::ErodeWalkableAreaLayered)
        .Override(GetNeighbourAlongDirectionSlot, &LayeredGridGraph::GetNeighbourAlongDirectionLayered)
        .Override(UpdatableGraph::UpdateAreaSlot, &LayeredGridGraph::UpdateAreaLayered);
}

// Adds two switches to the ordinary update object, both read by UpdateAreaLayered.
// keepExistingNodes decides whether sampled cells reuse their node objects; rebuildNodes skips the
// notice before the change and cannot be combined with tracking of changed nodes.
void LayeredGridGraphUpdate::DefineClass(ro2ded::ClassBuilder<LayeredGridGraphUpdate>& c)
{
    c.Name(kPathfindingAssembly, kPathfindingNamespace, "LayeredGridGraphUpdate")
        .Parent<GraphUpdateObject>()
        .Field("rebuildNodes", &LayeredGridGraphUpdate::rebuildNodes)
        .Field("keepExistingNodes", &LayeredGridGraphUpdate::keepExistingNodes)
        .Constructor<>();
}
} // namespace Pathfinding
