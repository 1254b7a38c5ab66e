/*
 * Divides a world box into a grid of navigation tiles and links their triangles into one graph. A
 * scan sizes the grid, gathers the input meshes once, runs one voxelizer over the cells and turns
 * each resulting mesh into a tile of welded vertices and triangle nodes. Nodes are linked inside
 * their tile by shared edges, then given the graph's own index, then linked across tile borders by
 * position. Vertex references are resolved through a holder registered per graph index, so a
 * node's index must name a registered holder whenever its vertices are read.
 */
#include "plugins/pathfinding/recast/RecastGraph.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <unordered_map>
#include <vector>

#include "gamebase/GameLog/GameLog.h"
#include "managed/engine/Mathf.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ClassRegistry.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "plugins/pathfinding/AstarPath.h"
#include "plugins/pathfinding/BBTree.h"
#include "plugins/pathfinding/GraphData.h"
#include "plugins/pathfinding/GraphUpdateObject.h"
#include "plugins/pathfinding/PathfindingAssembly.h"
#include "plugins/pathfinding/ProfileStopwatch.h"
#include "plugins/pathfinding/StopwatchProfile.h"
#include "plugins/pathfinding/VectorMath.h"

namespace Pathfinding
{
using DazazEngine::Bounds;
using DazazEngine::Matrix4x4;
using DazazEngine::Vector3;

namespace
{
// The six faces of the ±1 cube, outward winding.
constexpr int32_t kBoxTriangles[36] = {0, 1, 2, 0, 2, 3, 6, 5, 4, 7, 6, 4, 0, 5, 1, 0, 4, 5,
                                       1, 6, 2, 1, 5, 6, 2, 7, 3, 2, 6, 7, 3, 4, 0, 3, 7, 4};
// Indexed by kBoxTriangles: corners 0-3 go round the y = -1 face and corners 4-7 lie directly
// above them, in the same order.
constexpr float kBoxVertices[8][3] = {{-1, -1, -1}, {1, -1, -1}, {1, -1, 1}, {-1, -1, 1},
                                      {-1, 1, -1},  {1, 1, -1},  {1, 1, 1},  {-1, 1, 1}};

// Reused from tile to tile; tiles are built on one thread at a time.
thread_local std::unordered_map<Int3, int32_t, Int3Hash> vertexLookup;
// Maps a directed edge, packed by EdgeKey, to the array position of the first triangle that has
// it. It must be cleared before each use, or edges of the previous tile would match.
thread_local std::unordered_map<int64_t, int32_t> edgeOwners;

// Packs a directed edge into one key, a in the upper 32 bits and b in the lower. Edges (1, 2) and
// (2, 1) get different keys, which the neighbour search depends on. The cast of b to unsigned
// keeps a negative b from spreading its sign bits over a.
int64_t EdgeKey(int32_t a, int32_t b)
{
    return (static_cast<int64_t>(a) << 32) | static_cast<uint32_t>(b);
}

// Axis 0 is x, 1 is y and anything else is z. ConnectTiles passes 0 or 2 to run the same border
// code in both directions.
int32_t Axis(const Int3& v, int32_t axis)
{
    return axis == 0 ? v.x : axis == 1 ? v.y : v.z;
}

float Axis(const Vector3& v, int32_t axis)
{
    return axis == 0 ? v.x : axis == 1 ? v.y : v.z;
}

// A tile coordinate from a world distance in tiles, saturated to the int32
// range, so that bounds far off (or of huge size) still meet the grid's edge
// tiles; NaN gives the lowest value, which leaves no tile touched.
int32_t RecastSaturatedTile(double v)
{
    // Both ends are tested before the cast because converting a double outside the int32 range is
    // undefined in C++. Within the range the cast drops the fraction, so 2.7 gives 2 and -0.3
    // gives 0; a caller that wants -1 for the latter must floor first.
    if (std::isnan(v) || v <= -2147483648.0)
        return INT32_MIN;
    if (v >= 2147483647.0)
        return INT32_MAX;
    return static_cast<int32_t>(v);
}

// Rebuilds the box tree from the tile's current nodes, creating the tree if the tile has none. It
// has to run again whenever node positions or the node array change. A tile without a node array
// gets a tree over zero nodes.
void RebuildTree(NavmeshTile* tile)
{
    const int32_t n = tile->nodes == nullptr ? 0 : tile->nodes->get_Length();
    auto* asMesh = System::ArrayOf<MeshNode*>::New(n);
    // The tree takes an array of the base node type, and an array of derived pointers is a
    // different type, so the elements are copied over one by one.
    for (int32_t i = 0; i < n; i++)
        asMesh->Data()[i] = tile->nodes->Data()[i];
    if (tile->bbTree == nullptr)
        tile->bbTree = ro2ded::New<BBTree>();
    tile->bbTree->RebuildFrom(asMesh);
}

void Progress(const std::string& line)
{
    std::fputs((line + "\n").c_str(), stdout);
}

// The manager's status callback unboxes a progress value from every report.
void RecastScanReport(ScanStatusCallback* status, float progress, const std::string& description)
{
    status->Invoke(ro2ded::Box(ScanProgress(progress, System::String::New(description))));
}
} // namespace

// Raises a plain System.Exception. Callers count on it not returning: the code after each check
// goes on as if the check had passed.
void RecastGraph::RaiseGraphError(const char* message)
{
    ro2ded::RaiseExceptionByName(ro2ded::GetCorlib(), "System", "Exception", message);
}

// Gives the graph its own managed lists and its own copies of the box tables. The 36 indices are 6
// faces of 2 triangles with 3 corners each.
RecastGraph::RecastGraph()
{
    tagMask = ro2ded::New<System::Collections::Generic::List<System::String*>>();
    batchUpdatedTiles = ro2ded::New<System::Collections::Generic::List<int32_t>>();
    boxTriangles = System::ArrayOf<int32_t>::New(36);
    std::copy(kBoxTriangles, kBoxTriangles + 36, boxTriangles->Data());
    boxVertices = System::ArrayOf<Vector3>::New(8);
    for (int32_t i = 0; i < 8; i++)
        boxVertices->Data()[i] = Vector3{kBoxVertices[i][0], kBoxVertices[i][1], kBoxVertices[i][2]};
    capsuleCache = ro2ded::New<System::Collections::Generic::List<CapsuleCache*>>();
}

Bounds RecastGraph::GetBounds() const
{
    Bounds b{};
    b.BoundsConstruct(boundsCenter, boundsSize);
    return b;
}

// Resolves a reference in two steps: the upper bits pick the tile slot here, and the tile then
// masks out its own vertex number. A missing tile array, a slot past its end and an empty slot all
// raise an error instead of giving a default position.
Int3 RecastGraph::GetVertexOwn(int32_t ref)
{
    const int32_t slot = GetTileIndex(ref);
    if (tiles == nullptr || slot >= tiles->get_Length() || tiles->Data()[slot] == nullptr)
        ro2ded::RaiseIndexOutOfRangeException("The vertex reference names no tile of the recast graph");
    return tiles->Data()[slot]->GetVertexOwn(ref);
}

// Reverses the slot formula x + z * tileXCount. With 3 columns, index 7 gives z = 2 and x = 7 - 6
// = 1. The guard keeps a graph with no columns from dividing by zero.
Int2 RecastGraph::GetTileCoordinatesOwn(int32_t index)
{
    if (tileXCount <= 0)
        return Int2(0, 0);
    const int32_t z = index / tileXCount;
    return Int2(index - z * tileXCount, z);
}

Bounds RecastGraph::GetTileBounds(int32_t x, int32_t z, int32_t width, int32_t depth)
{
    const Vector3 min = GetBounds().get_min();
    Bounds b{};
    b.SetMinMax(Vector3{cellSize * static_cast<float>(x * tileSizeX), 0, cellSize * static_cast<float>(z * tileSizeZ)} +
                    min,
                Vector3{cellSize * static_cast<float>((x + width) * tileSizeX), boundsSize.y,
                        cellSize * static_cast<float>((z + depth) * tileSizeZ)} +
                    min);
    return b;
}

Bounds RecastGraph::GetTileBoundsRect(IntRect r)
{
    return GetTileBounds(r.xmin, r.ymin, r.get_Width(), r.get_Height());
}

// The result is not clamped to the grid: a point outside the graph can give coordinates that have
// no tile, so they need a range check before they are used as an index.
Int2 RecastGraph::GetTileCoordinatesAt(Vector3 p)
{
    const Vector3 local = p - GetBounds().get_min();
    return Int2(RecastSaturatedTile(local.x / (cellSize * static_cast<float>(tileSizeX))),
                RecastSaturatedTile(local.z / (cellSize * static_cast<float>(tileSizeZ))));
}

IntRect RecastGraph::GetTouchingTiles(Bounds b)
{
    b.set_center(b.get_center() - GetBounds().get_min());
    const float tw = cellSize * static_cast<float>(tileSizeX);
    const float td = cellSize * static_cast<float>(tileSizeZ);
    const IntRect r(
        RecastSaturatedTile(std::floor(b.get_min().x / tw)), RecastSaturatedTile(std::floor(b.get_min().z / td)),
        RecastSaturatedTile(std::floor(b.get_max().x / tw)), RecastSaturatedTile(std::floor(b.get_max().z / td)));
    return IntRect::Intersection(r, IntRect(0, 0, tileXCount - 1, tileZCount - 1));
}

// Unlike GetTouchingTiles, this snaps the box to the nearest tile borders, so a small overhang
// adds no tile. A box from 0.98 to 3.02 tiles rounds to 1 and 3 and gives tiles 1 to 2, the upper
// end being inclusive after the subtraction.
IntRect RecastGraph::GetTouchingTilesRound(Bounds b)
{
    b.set_center(b.get_center() - GetBounds().get_min());
    const float tw = cellSize * static_cast<float>(tileSizeX);
    const float td = cellSize * static_cast<float>(tileSizeZ);
    const auto round = [](float v) { return std::nearbyint(static_cast<double>(v)); };
    // The 1 is subtracted while the value is still a double, before saturation, so it cannot wrap
    // around at the lowest int32.
    const IntRect r(RecastSaturatedTile(round(b.get_min().x / tw)), RecastSaturatedTile(round(b.get_min().z / td)),
                    RecastSaturatedTile(round(b.get_max().x / tw) - 1),
                    RecastSaturatedTile(round(b.get_max().z / td) - 1));
    return IntRect::Intersection(r, IntRect(0, 0, tileXCount - 1, tileZCount - 1));
}

// Returns the slot just past the manager's graphs. No listed graph uses it, so a tile under
// construction can be registered there as vertex holder without displacing a finished graph.
// Without an active manager and its data this raises an error.
int32_t RecastGraph::TemporaryGraphIndex() const
{
    GraphData* data = AstarPath::active != nullptr ? AstarPath::active->data : nullptr;
    if (data == nullptr)
        ro2ded::RaiseInvalidOperationException("Recast tiles are built for the active manager's graphs");
    return data->graphs == nullptr ? 0 : data->graphs->get_Length();
}

// Asks the manager for this graph's position and falls back to the stored graphIndex when there is
// no manager or it does not list the graph.
uint32_t RecastGraph::OwnGraphIndex()
{
    GraphData* data = AstarPath::active != nullptr ? AstarPath::active->data : nullptr;
    const int32_t g = data != nullptr ? data->GetGraphIndex(this) : -1;
    return g < 0 ? graphIndex : static_cast<uint32_t>(g);
}

// The graph registers as vertex holder before scanning, because the stitching at the end of the
// scan reads node vertices under the graph's own index.
void RecastGraph::ScanInternalOwn(ScanStatusCallback* status)
{
    TriangleMeshNode::SetNavmeshHolder(static_cast<int32_t>(OwnGraphIndex()), this);
    ScanTiled(status);
}

void RecastGraph::ScanAllTiles(ScanStatusCallback* status)
{
    const float voxelsX = boundsSize.x / cellSize + 0.5f;
    const float voxelsZ = boundsSize.z / cellSize + 0.5f;
    // Settings come from stored graphs and scripts: a negative, NaN or huge
    // extent has no voxel count, and nothing is changed for it.
    constexpr float kMaxVoxels = 1 << 30;
    // The test is written as a negated range because each comparison with NaN is false, so NaN
    // ends up in the error branch too. The upper limit also keeps the casts to int32 below in
    // range.
    if (!(voxelsX >= 0 && voxelsX < kMaxVoxels && voxelsZ >= 0 && voxelsZ < kMaxVoxels))
        RaiseGraphError(("The recast graph's bounds cannot be voxelized: boundsSize (" + std::to_string(boundsSize.x) +
                         ", " + std::to_string(boundsSize.y) + ", " + std::to_string(boundsSize.z) +
                         ") over cellSize " + std::to_string(cellSize) + " is not a voxel count from 0 to 2^30")
                            .c_str());
    // Together with the 0.5 added above, the cast rounds to the nearest voxel. A size of 100 with
    // cellSize 0.5 gives 200.5 and so 200 voxels; with a tileSize of 128 that makes (200 + 127) /
    // 128 = 2 tiles, the last one reaching past the bounds.
    const auto gw = static_cast<int32_t>(voxelsX);
    const auto gd = static_cast<int32_t>(voxelsZ);
    // With tiles off, one tile spans the whole grid, so the same code below serves both cases. An
    // extent of zero voxels is then refused by the next check, while with tiles on it gives a grid
    // of zero tiles.
    const int32_t sizeX = useTiles ? tileSize : gw;
    const int32_t sizeZ = useTiles ? tileSize : gd;
    if (sizeX <= 0 || sizeZ <= 0)
        RaiseGraphError(("The recast graph's tiles would be " + std::to_string(sizeX) + " x " + std::to_string(sizeZ) +
                         " voxels; bounds, cell size and tile size must be positive")
                            .c_str());
    // In 64 bits: a stored tile size may be as large as int32 goes.
    const auto xCount = static_cast<int32_t>((static_cast<int64_t>(gw) + sizeX - 1) / sizeX);
    const auto zCount = static_cast<int32_t>((static_cast<int64_t>(gd) + sizeZ - 1) / sizeZ);
    const int64_t count = static_cast<int64_t>(xCount) * zCount;
    // A refused grid leaves the counts and sizes with the tile array they
    // describe, so lookups and saving stay inside it.
    if (count > kMaxTiles)
        RaiseGraphError(("Too many tiles (" + std::to_string(count) + "); at most " + std::to_string(kMaxTiles) +
                         " fit in a recast graph: use larger tiles or a smaller graph")
                            .c_str());
    // From here on the counts, sizes and tile array are replaced together; each check that can
    // refuse the grid has already passed.
    tileSizeX = sizeX;
    tileSizeZ = sizeZ;
    tileXCount = xCount;
    tileZCount = zCount;
    tiles = System::ArrayOf<NavmeshTile*>::New(static_cast<int32_t>(count));
    if (scanEmpty)
    {
        // An empty scan still fills each slot, so later lookups find a tile with zero-length
        // arrays instead of null. There are no nodes to index or stitch, hence the early return.
        for (int32_t z = 0; z < tileZCount; z++)
            for (int32_t x = 0; x < tileXCount; x++)
                tiles->Data()[x + z * tileXCount] = NewEmptyTile(x, z);
        return;
    }
    Progress("Collecting the recast graph's meshes");
    System::Collections::Generic::List<ExtraMesh>* meshes = nullptr;
    CollectMeshes(GetBounds(), meshes);
    // The lowered value is written back to the setting, so ConnectTiles later joins tile borders
    // with the same climb limit the voxelizer used.
    maxClimb = std::min(maxClimb, agentHeight);
    // One voxelizer and one mesh list serve all tiles. BuildTileMesh resets the per-tile settings
    // on it each time, so the tiles must be built one after another.
    auto* vox = ro2ded::New<Voxelizer>(cellHeight, cellSize, maxClimb, agentHeight, maxSlope);
    vox->inputMeshes = meshes;
    vox->maxEdgeLength = maxEdgeLength;

    ProfileStopwatch watch;
    watch.Start();
    int32_t last = -1;
    const int32_t total = tiles->get_Length();
    for (int32_t z = 0; z < tileZCount; z++)
        for (int32_t x = 0; x < tileXCount; x++)
        {
            const int32_t i = x + z * tileXCount;
            Progress("Building tile " + std::to_string(i) + " of " + std::to_string(total));
            // A report goes out when another tenth of the tiles is reached or more than 2000 ms
            // have passed since the last one. With 40 tiles the tenths fall on tiles 0, 4, 8 and
            // so on. Starting last at -1 makes the first tile report.
            if (status != nullptr && (i * 10 / total > last || watch.ElapsedMilliseconds() > 2000))
            {
                watch = ProfileStopwatch();
                watch.Start();
                last = i * 10 / total;
                RecastScanReport(
                    status,
                    DazazEngine::Mathf::MathfLerp(0.1f, 0.9f, static_cast<float>(i) / static_cast<float>(total)),
                    "Building tile " + std::to_string(i) + " of " + std::to_string(total));
            }
            BuildTileMesh(vox, x, z);
        }
    Progress("Assigning the recast graph's node indices");
    if (status != nullptr)
        RecastScanReport(status, 0.9f, "Connecting the recast graph's tiles");
    // Until now the nodes carry the temporary index, whose holder was cleared after each tile.
    // They must get the graph's own index before stitching, or their vertices could not be
    // resolved.
    const uint32_t g = OwnGraphIndex();
    ForEachNode([&](GraphNode* node) { node->SetGraphIndex(g); });
    // Each tile is joined only to its neighbours at x + 1 and z + 1. ConnectTiles adds links in
    // both directions, so each shared border is handled once, and all tiles must exist before this
    // loop starts.
    for (int32_t z = 0; z < tileZCount; z++)
        for (int32_t x = 0; x < tileXCount; x++)
        {
            const int32_t i = x + z * tileXCount;
            Progress("Stitching tile " + std::to_string(i) + " of " + std::to_string(total));
            if (x < tileXCount - 1)
                ConnectTiles(tiles->Data()[i], tiles->Data()[i + 1]);
            if (z < tileZCount - 1)
                ConnectTiles(tiles->Data()[i], tiles->Data()[i + tileXCount]);
        }
}

// Emptying the holder slot keeps vertex lookups and the holder table from reaching a destroyed
// graph.
void RecastGraph::OnDestroyOwn()
{
    OnDestroyImpl();
    TriangleMeshNode::SetNavmeshHolder(static_cast<int32_t>(graphIndex), nullptr);
}

// Moves a graph of at most one tile. The tile count is checked before a vertex is touched, so a
// refused move leaves both the vertices and the stored matrix as they were.
void RecastGraph::RelocateNodesOwn(Matrix4x4 oldMatrix, Matrix4x4 newMatrix)
{
    if (tiles != nullptr)
    {
        // The inverse takes a stored vertex out of the old placement and newMatrix then puts it
        // into the new one. The order of the factors matters.
        const Matrix4x4 m = Matrix4x4::Matrix4x4Multiply(newMatrix, Matrix4x4::Matrix4x4InverseOf(oldMatrix));
        if (tiles->get_Length() > 1)
            RaiseGraphError("A recast graph of more than one tile cannot be moved");
        for (NavmeshTile* tile : *tiles)
        {
            if (tile == nullptr)
                continue;
            for (Int3& v : *tile->verts)
                v = Int3::FromVector3(m.Matrix4x4MultiplyPoint(Int3::ToVector3(v)));
            // Node positions derive from the vertices and the tree from the nodes, so both are
            // refreshed in that order after the vertices have moved.
            for (TriangleMeshNode* node : *tile->nodes)
                node->UpdatePositionFromVertices();
            RebuildTree(tile);
        }
    }
    SetMatrix(newMatrix);
}

// Builds one grid cell from the collected meshes and stores the tile in its slot, replacing what
// was there. It does not stitch the tile to its neighbours, and the new nodes still carry the
// temporary graph index when it returns.
void RecastGraph::BuildTileMesh(Voxelizer* vox, int32_t x, int32_t z)
{
    ro2ded::NullCheck(vox);
    if (tiles == nullptr || x < 0 || z < 0 || x >= tileXCount || z >= tileZCount)
        ro2ded::RaiseArgumentOutOfRangeException("x", "The tile lies outside the recast graph's tile grid");
    const float tw = cellSize * static_cast<float>(tileSizeX);
    const float td = cellSize * static_cast<float>(tileSizeZ);
    // The agent radius in whole voxels, rounded up so that the erosion below never removes less
    // than the radius. A radius of 0.5 with cellSize 0.2 gives 2.5 and so 3.
    const auto r = static_cast<int32_t>(std::ceil(agentRadius / cellSize));
    const Bounds bounds = GetBounds();
    Bounds box{};
    box.SetMinMax(Vector3{static_cast<float>(x) * tw, 0, static_cast<float>(z) * td} + bounds.get_min(),
                  Vector3{static_cast<float>(x + 1) * tw + bounds.get_min().x, bounds.get_max().y,
                          static_cast<float>(z + 1) * td + bounds.get_min().z});
    // The margin lets geometry just outside the tile affect its edges, so neighbouring tiles agree
    // at their common border. It must exceed r, because erosion eats r voxels inward from the edge
    // of the field.
    vox->borderSize = r + 3;
    // Expand takes the growth of the whole size, so doubling adds borderSize voxels on each side.
    // This has to match the width and depth below: with a border of 6, a tile of 128 voxels is
    // built on a field of 140.
    box.Expand(Vector3{static_cast<float>(vox->borderSize), 0, static_cast<float>(vox->borderSize)} * cellSize * 2);
    vox->forcedBounds = box;
    vox->width = tileSizeX + vox->borderSize * 2;
    vox->depth = tileSizeZ + vox->borderSize * 2;
    // With tiles off the single tile is the whole graph, so the per-tile requirement is replaced
    // by the one for all regions.
    vox->relevantSurfaceMode =
        !useTiles && relevantSurfaceMode == RequiredInsideTile ? RequiredForAll : relevantSurfaceMode;
    // Converts a world area to a number of voxel columns: an area of 3 with cellSize 0.5 gives 3 /
    // 0.25 = 12.
    vox->minRegionSize = RoundHalfEvenToInt(minRegionArea / (cellSize * cellSize));

    // Preparing the area also resets the previous build's spans.
    vox->Init();
    // The steps from here to BuildMesh each work on the result of the one before, so their order
    // is fixed. Unwalkable spans are filtered out before the compact field is made, and erosion
    // comes before the distance field so that regions form only where the agent's centre fits.
    vox->VoxelizeInput();
    vox->FilterLedges(vox->walkableHeightVoxels, vox->walkableClimbVoxels, vox->cellSize, vox->cellHeight,
                      vox->forcedBounds.get_min());
    vox->FilterLowHeightSpans(vox->walkableHeightVoxels, vox->cellSize, vox->cellHeight, vox->forcedBounds.get_min());
    vox->BuildCompactField();
    vox->BuildConnections();
    vox->ErodeWalkableArea(r);
    vox->BuildDistanceField();
    vox->BuildRegions();
    auto* contours = ro2ded::New<ContourSet>();
    vox->BuildContours(maxContourError, contours, 1);
    VoxelMesh mesh;
    vox->BuildMesh(contours, mesh);
    // The contours are released only after BuildMesh has read them.
    Voxelizer::ReleaseContours(contours);

    // Vertices become world coordinates before the tile is made, because welding, node positions
    // and the box tree all use them as they stand. Missing arrays are left for CreateTile to
    // refuse.
    if (mesh.verts != nullptr)
        for (Int3& v : *mesh.verts)
            v = VoxelToWorld(v, vox->cellScale, vox->gridOrigin);
    NavmeshTile* tile = CreateTile(vox, mesh, x, z);
    tiles->Data()[tile->x + tile->z * tileXCount] = tile;
}

// Makes a tile of one cell with zero-length arrays and a tree instead of nulls. ConnectTiles
// raises an error for a tile whose node array is null, but simply finds nothing to join in this
// one.
NavmeshTile* RecastGraph::NewEmptyTile(int32_t x, int32_t z)
{
    auto* tile = ro2ded::New<NavmeshTile>();
    tile->x = x;
    tile->z = z;
    tile->w = 1;
    tile->d = 1;
    tile->verts = System::ArrayOf<Int3>::New(0);
    tile->tris = System::ArrayOf<int32_t>::New(0);
    tile->nodes = System::ArrayOf<TriangleMeshNode*>::New(0);
    tile->bbTree = ro2ded::New<BBTree>();
    return tile;
}

// Turns a mesh into a finished tile, but does not store it in the grid. The mesh's arrays are
// edited in place: the triangle array becomes the tile's own, and the vertex array is compacted
// and then replaced by a shorter copy. The caller must not go on using either.
NavmeshTile* RecastGraph::CreateTile(Voxelizer*, VoxelMesh mesh, int32_t x, int32_t z)
{
    if (mesh.triangles == nullptr)
        ro2ded::RaiseArgumentNullException("mesh.triangles");
    if (mesh.verts == nullptr)
        ro2ded::RaiseArgumentNullException("mesh.verts");
    auto* tile = ro2ded::New<NavmeshTile>();
    tile->tris = mesh.triangles;
    tile->verts = mesh.verts;
    tile->x = x;
    tile->z = z;
    tile->w = 1;
    tile->d = 1;
    tile->bbTree = ro2ded::New<BBTree>();
    if (tile->tris->get_Length() % 3 != 0)
        ro2ded::RaiseArgumentException("The tile's triangle list does not hold whole triangles", "mesh");
    // A reference has 12 bits for the vertex, so a larger number would run into the tile bits. The
    // count is taken before welding, so duplicate positions count towards the limit.
    const int32_t vertexCount = tile->verts->get_Length();
    if (vertexCount >= kVertexLimit)
    {
        const std::string text =
            static_cast<int64_t>(tileXCount) * tileZCount != 1
                ? "The tile has " + std::to_string(vertexCount) + " vertices; a tile holds fewer than " +
                      std::to_string(kVertexLimit) + ": use smaller tiles"
                : "The graph has " + std::to_string(vertexCount) + " vertices; a single tile holds fewer than " +
                      std::to_string(kVertexLimit) + ": turn tiles on";
        ro2ded::RaiseArgumentException(text.c_str(), "mesh");
    }
    // The indices are checked up front because remapping and node creation below use them to index
    // arrays without a further test.
    int32_t* tris = tile->tris->Data();
    for (int32_t i = 0; i < tile->tris->get_Length(); i++)
        if (tris[i] < 0 || tris[i] >= vertexCount)
            ro2ded::RaiseArgumentException("A triangle of the tile names a vertex it does not have", "mesh");

    // Weld: the first occurrence of a position keeps the lowest index.
    vertexLookup.clear();
    std::vector<int32_t> remap(static_cast<size_t>(vertexCount));
    Int3* verts = tile->verts->Data();
    int32_t count = 0;
    // Vertices A, B, A, C become A, B, C with remap 0, 1, 0, 2. Compacting in place works because
    // count never exceeds i, so no unread vertex is overwritten. When the position is already
    // known, emplace leaves the stored index alone and returns it.
    for (int32_t i = 0; i < vertexCount; i++)
    {
        auto found = vertexLookup.emplace(verts[i], count);
        if (found.second)
        {
            verts[count] = verts[i];
            count++;
        }
        remap[i] = found.first->second;
    }
    // Triangles that used separate copies of a corner now share one index. CreateNodeConnections
    // compares indices and not positions, so without this step they would stay unlinked.
    for (int32_t i = 0; i < tile->tris->get_Length(); i++)
        tris[i] = remap[tris[i]];
    auto* welded = System::ArrayOf<Int3>::New(count);
    std::copy(verts, verts + count, welded->Data());
    tile->verts = welded;

    const int32_t g = TemporaryGraphIndex();
    // The tile is not in the grid yet, so the graph could not resolve its vertices. It stands in
    // as holder under the temporary index while its nodes are created, and the slot is emptied
    // afterwards for the next tile.
    TriangleMeshNode::SetNavmeshHolder(g, tile);
    CreateTileNodes(tile, g);
    TriangleMeshNode::SetNavmeshHolder(g, nullptr);
    return tile;
}

// Creates one node per triangle, then the box tree and the links inside the tile. The tile must
// already be registered as holder under index g, since node positions are computed from vertices
// looked up through it.
void RecastGraph::CreateTileNodes(NavmeshTile* tile, int32_t g)
{
    const int32_t* tris = tile->tris->Data();
    const int32_t nodeCount = tile->tris->get_Length() / 3;
    tile->nodes = System::ArrayOf<TriangleMeshNode*>::New(nodeCount);
    // The slot goes into bits 12 and up. With 4 columns, tile (2, 1) has slot 6, so tileRef is
    // 24576 and vertex 5 becomes reference 24581.
    const int32_t tileRef = (tile->x + tile->z * tileXCount) << 12;
    for (int32_t i = 0; i < nodeCount; i++)
    {
        auto* node = ro2ded::New<TriangleMeshNode>(manager);
        tile->nodes->Data()[i] = node;
        node->SetGraphIndex(static_cast<uint32_t>(g));
        node->vertex0 = tris[3 * i] | tileRef;
        node->vertex1 = tris[3 * i + 1] | tileRef;
        node->vertex2 = tris[3 * i + 2] | tileRef;
        const Int3 p0 = tile->verts->Data()[tris[3 * i]];
        const Int3 p1 = tile->verts->Data()[tris[3 * i + 1]];
        const Int3 p2 = tile->verts->Data()[tris[3 * i + 2]];
        // Twice the signed area of the triangle in x and z, in 64 bits since the products can
        // exceed int32. For (0,0), (1,0), (0,1) it is 1, and swapping the first and last corner
        // turns it to -1. All nodes must wind the same way, because neighbours are found by the
        // same edge running in reverse. Only the node is changed; tile->tris keeps its order.
        const int64_t d = (static_cast<int64_t>(p1.x) - p0.x) * (static_cast<int64_t>(p2.z) - p0.z) -
                          (static_cast<int64_t>(p2.x) - p0.x) * (static_cast<int64_t>(p1.z) - p0.z);
        if (d >= 0)
            std::swap(node->vertex0, node->vertex2);
        node->SetWalkable(true);
        node->SetPenalty(static_cast<uint32_t>(initialPenalty));
        node->UpdatePositionFromVertices();
    }
    RebuildTree(tile);
    CreateNodeConnections(tile->nodes);
}

// Links triangles that share an edge. Two triangles of equal winding run along a common edge in
// opposite directions, so for each edge the reverse one is looked up. The link arrays are
// replaced, not extended, so this has to run before tiles are stitched or the links across borders
// would be lost.
void RecastGraph::CreateNodeConnections(System::ArrayOf<TriangleMeshNode*>* nodes)
{
    ro2ded::NullCheck(nodes);
    edgeOwners.clear();
    const int32_t n = nodes->get_Length();
    for (int32_t i = 0; i < n; i++)
    {
        TriangleMeshNode* node = nodes->Data()[i];
        // If several triangles have the same directed edge, emplace keeps the first one and the
        // later ones are not found as neighbours across it.
        for (int32_t a = 0; a < 3; a++)
            edgeOwners.emplace(EdgeKey(node->GetVertexIndex(a), node->GetVertexIndex((a + 1) % 3)), i);
    }
    std::vector<GraphNode*> linked;
    std::vector<uint32_t> costs;
    for (int32_t i = 0; i < n; i++)
    {
        TriangleMeshNode* node = nodes->Data()[i];
        linked.clear();
        costs.clear();
        for (int32_t a = 0; a < 3; a++)
        {
            const int32_t first = node->GetVertexIndex(a);
            const int32_t second = node->GetVertexIndex((a + 1) % 3);
            // An edge without a reverse lies on the rim of the tile's mesh. It gets no link here,
            // and ConnectTiles may join it to the next tile.
            auto found = edgeOwners.find(EdgeKey(second, first));
            if (found == edgeOwners.end())
                continue;
            TriangleMeshNode* other = nodes->Data()[found->second];
            for (int32_t b = 0; b < 3; b++)
                if (other->GetVertexIndex(b) == second && other->GetVertexIndex((b + 1) % 3) == first)
                {
                    // The two lists grow together, so entry k of connectionCosts always belongs to
                    // entry k of connections. The break allows one link per edge.
                    linked.push_back(other);
                    costs.push_back(CostBetween(node, other));
                    break;
                }
        }
        node->connections = System::ArrayOf<GraphNode*>::New(static_cast<int32_t>(linked.size()));
        node->connectionCosts = System::ArrayOf<uint32_t>::New(static_cast<int32_t>(costs.size()));
        std::copy(linked.begin(), linked.end(), node->connections->Data());
        std::copy(costs.begin(), costs.end(), node->connectionCosts->Data());
    }
}

// Joins two tiles that meet along one side by linking, in both directions, the triangles whose
// edges lie on the common border. A null tile is skipped, while tiles that are diagonal, apart or
// the same raise an error.
void RecastGraph::ConnectTiles(NavmeshTile* tile1, NavmeshTile* tile2)
{
    if (tile1 == nullptr || tile2 == nullptr)
        return;
    if (tile1->nodes == nullptr)
        ro2ded::RaiseArgumentException("The first tile has no node array", "tile1");
    if (tile2->nodes == nullptr)
        ro2ded::RaiseArgumentException("The second tile has no node array", "tile2");
    // Each clamp finds the cell of one tile that is nearest to the other, so tiles of several
    // cells work too. A tile at x = 0 with w = 2 and one at x = 1 in the next row both give column
    // 1, and so share a column.
    const int32_t t1x = std::clamp(tile2->x, tile1->x, tile1->x + tile1->w - 1);
    const int32_t t2x = std::clamp(tile1->x, tile2->x, tile2->x + tile2->w - 1);
    const int32_t t1z = std::clamp(tile2->z, tile1->z, tile1->z + tile1->d - 1);
    const int32_t t2z = std::clamp(tile1->z, tile2->z, tile2->z + tile2->d - 1);
    int32_t axis, other, c1, c2, size;
    if (t1x == t2x)
    {
        // In a shared column the border is crossed along z, so edges are compared along x. The
        // branch below is the mirror case for a shared row.
        axis = 2;
        other = 0;
        c1 = t1z;
        c2 = t2z;
        size = tileSizeZ;
    }
    else if (t1z == t2z)
    {
        axis = 0;
        other = 2;
        c1 = t1x;
        c2 = t2x;
        size = tileSizeX;
    }
    else
        ro2ded::RaiseArgumentException("The tiles are not adjacent", "tile2");
    // The cells must be direct neighbours across the border. A difference of 0 means the tiles
    // overlap, and more than 1 means there is a gap between them.
    if (std::abs(c1 - c2) != 1)
    {
        GameLog::Log(System::String::New(
            "Tiles " + std::to_string(tile1->x) + " " + std::to_string(tile1->z) + " " + std::to_string(tile1->w) +
            " " + std::to_string(tile1->d) + " and " + std::to_string(tile2->x) + " " + std::to_string(tile2->z) + " " +
            std::to_string(tile2->w) + " " + std::to_string(tile2->d) + " meet at " + std::to_string(t1x) + " " +
            std::to_string(t1z) + " / " + std::to_string(t2x) + " " + std::to_string(t2z)));
        ro2ded::RaiseArgumentException(
            ("The tiles are not neighbours (cells " + std::to_string(c1) + " and " + std::to_string(c2) + ")").c_str(),
            "tile2");
    }
    // The border is the lower side of the higher cell. With cellSize 0.5, size 128, cell 1 and a
    // graph minimum of 10 it lies at 64 + 10 = 74, which is 74000 in the integer vertex units of a
    // thousandth.
    float v = (cellSize * static_cast<float>(size)) * static_cast<float>(std::max(c1, c2)) +
              Axis(GetBounds().get_min(), axis);
    v = v * 1000.0f;
    const int32_t border = RoundHalfEvenToInt(v);
    const float maxSqr = maxClimb * maxClimb;
    // One unit either way is allowed, as vertices and border are rounded to integers separately.
    // The subtraction is done in 64 bits so that far-off coordinates cannot overflow.
    auto onBorder = [&](const Int3& p) { return std::abs(static_cast<int64_t>(Axis(p, axis)) - border) <= 1; };

    for (TriangleMeshNode* a : *tile1->nodes)
    {
        const int32_t n = a->GetVertexCount();
        for (int32_t i = 0; i < n; i++)
        {
            const Int3 p1 = a->GetVertex(i);
            const Int3 p2 = a->GetVertex((i + 1) % n);
            if (!onBorder(p1) || !onBorder(p2))
                continue;
            const int32_t lo = std::min(Axis(p1, other), Axis(p2, other));
            const int32_t hi = std::max(Axis(p1, other), Axis(p2, other));
            // An edge with no extent along the border cannot overlap another, so it is dropped
            // before the search through the second tile.
            if (lo == hi)
                continue;
            for (TriangleMeshNode* b : *tile2->nodes)
            {
                const int32_t m = b->GetVertexCount();
                for (int32_t j = 0; j < m; j++)
                {
                    const Int3 q1 = b->GetVertex(j);
                    const Int3 q2 = b->GetVertex((j + 1) % m);
                    if (!onBorder(q1) || !onBorder(q2))
                        continue;
                    const int32_t lo2 = std::min(Axis(q1, other), Axis(q2, other));
                    const int32_t hi2 = std::max(Axis(q1, other), Axis(q2, other));
                    // The comparisons are strict, so edges that only meet in a point are not
                    // joined: 0 to 1000 and 1000 to 2000 fail, while 0 to 1000 and 500 to 1500
                    // pass.
                    if (!(lo < hi2 && lo2 < hi && lo2 != hi2))
                        continue;
                    // Edges with the same end points match in either direction, even when maxClimb
                    // is 0 and the strict distance test could not succeed. Other overlapping edges
                    // match when the gap between them, mostly a height step, is smaller than
                    // maxClimb.
                    const bool match =
                        (Int3::Equal(p1, q1) && Int3::Equal(p2, q2)) || (Int3::Equal(p1, q2) && Int3::Equal(p2, q1)) ||
                        VectorMath::SqrDistanceSegmentSegment(Int3::ToVector3(p1), Int3::ToVector3(p2),
                                                              Int3::ToVector3(q1), Int3::ToVector3(q2)) < maxSqr;
                    if (!match)
                        continue;
                    const uint32_t cost = CostBetween(a, b);
                    a->AddConnection(b, cost);
                    b->AddConnection(a, cost);
                }
            }
        }
    }
}

// Stitches one tile to the tiles around it. Each side is walked cell by cell, since a tile of w by
// d cells can border several others, and sides on the rim of the grid are skipped to keep the slot
// index valid. Empty slots are passed on as null, which ConnectTiles ignores.
void RecastGraph::ConnectTileWithNeighbours(NavmeshTile* tile)
{
    ro2ded::NullCheck(tile);
    auto at = [&](int32_t x, int32_t z) { return tiles->Data()[x + z * tileXCount]; };
    if (tile->x > 0)
        for (int32_t z = tile->z; z < tile->z + tile->d; z++)
            ConnectTiles(at(tile->x - 1, z), tile);
    if (tile->x + tile->w < tileXCount)
        for (int32_t z = tile->z; z < tile->z + tile->d; z++)
            ConnectTiles(at(tile->x + tile->w, z), tile);
    if (tile->z > 0)
        for (int32_t x = tile->x; x < tile->x + tile->w; x++)
            ConnectTiles(at(x, tile->z - 1), tile);
    if (tile->z + tile->d < tileZCount)
        for (int32_t x = tile->x; x < tile->x + tile->w; x++)
            ConnectTiles(at(x, tile->z + tile->d), tile);
}

// Walks the same cells as ConnectTileWithNeighbours but drops links in one direction only, those
// from the neighbours into this tile. The tile's own outgoing links are not visited.
void RecastGraph::RemoveConnectionsFromTile(NavmeshTile* tile)
{
    ro2ded::NullCheck(tile);
    auto at = [&](int32_t x, int32_t z) { return tiles->Data()[x + z * tileXCount]; };
    if (tile->x > 0)
        for (int32_t z = tile->z; z < tile->z + tile->d; z++)
            RemoveConnectionsFromTo(at(tile->x - 1, z), tile);
    if (tile->x + tile->w < tileXCount)
        for (int32_t z = tile->z; z < tile->z + tile->d; z++)
            RemoveConnectionsFromTo(at(tile->x + tile->w, z), tile);
    if (tile->z > 0)
        for (int32_t x = tile->x; x < tile->x + tile->w; x++)
            RemoveConnectionsFromTo(at(x, tile->z - 1), tile);
    if (tile->z + tile->d < tileZCount)
        for (int32_t x = tile->x; x < tile->x + tile->w; x++)
            RemoveConnectionsFromTo(at(x, tile->z + tile->d), tile);
}

// Drops the links that lead from nodes of a to nodes of b. Empty slots, a tile without nodes and a
// tile paired with itself are ignored, so a neighbour lookup that lands on the same tile does no
// harm to its inner links.
void RecastGraph::RemoveConnectionsFromTo(NavmeshTile* a, NavmeshTile* b)
{
    if (a == nullptr || b == nullptr || a == b || a->nodes == nullptr)
        return;
    // This is the slot that CreateTileNodes packs into the references of b's vertices, so one
    // vertex of a linked node is enough to tell whether it belongs to b.
    const int32_t t = b->x + b->z * tileXCount;
    for (TriangleMeshNode* node : *a->nodes)
    {
        if (node->connections == nullptr)
            continue;
        // After a removal the index stays put, because the next link may have moved into that
        // place. The array and its length are read again on each pass for the same reason.
        for (int32_t i = 0; i < node->connections->get_Length();)
        {
            auto* other = ro2ded::As<TriangleMeshNode>(node->connections->Data()[i]);
            // Links to nodes that are not triangle nodes have no tile reference, so they are kept.
            if (other != nullptr && GetTileIndex(other->vertex0) == t)
                node->RemoveConnection(other);
            else
                i++;
        }
    }
}

// Binds fields, methods and interface slots to the names under which the class is registered.
// Where several C++ overloads share a name, a static_cast picks the one meant, since the address
// alone would be ambiguous. The Linecast variants have separate C++ names and need no cast,
// although three are registered under one name.
void RecastGraph::DefineClass(ro2ded::ClassBuilder<RecastGraph>& c)
{
    c.Name(kPathfindingAssembly, kPathfindingNamespace, "RecastGraph")
        .Parent<NavigationGraph>()
        .Implements<NavmeshVertexSource>()
        .Implements<LinecastGraph>()
        .Implements<UpdatableGraph>()
        .Field("allowRuntimeRebuild", &RecastGraph::allowRuntimeRebuild)
        .Field("agentRadius", &RecastGraph::agentRadius)
        .Field("maxContourError", &RecastGraph::maxContourError)
        .Field("cellSize", &RecastGraph::cellSize)
        .Field("cellHeight", &RecastGraph::cellHeight)
        .Field("agentHeight", &RecastGraph::agentHeight)
        .Field("maxClimb", &RecastGraph::maxClimb)
        .Field("maxSlope", &RecastGraph::maxSlope)
        .Field("maxEdgeLength", &RecastGraph::maxEdgeLength)
        .Field("minRegionArea", &RecastGraph::minRegionArea)
        .Field("tileSize", &RecastGraph::tileSize)
        .Field("tileSizeX", &RecastGraph::tileSizeX)
        .Field("tileSizeZ", &RecastGraph::tileSizeZ)
        .Field("nearestSearchXZOnly", &RecastGraph::nearestSearchXZOnly)
        .Field("useTiles", &RecastGraph::useTiles)
        .Field("scanEmpty", &RecastGraph::scanEmpty)
        .Field("relevantSurfaceMode", &RecastGraph::relevantSurfaceMode)
        .Field("rasterizeColliders", &RecastGraph::rasterizeColliders)
        .Field("rasterizeMeshes", &RecastGraph::rasterizeMeshes)
        .Field("rasterizeTerrain", &RecastGraph::rasterizeTerrain)
        .Field("rasterizeTrees", &RecastGraph::rasterizeTrees)
        .Field("colliderDetail", &RecastGraph::colliderDetail)
        .Field("boundsCenter", &RecastGraph::boundsCenter)
        .Field("boundsSize", &RecastGraph::boundsSize)
        .Field("layerMask", &RecastGraph::layerMask)
        .Field("tagMask", &RecastGraph::tagMask)
        .Field("showMeshOutline", &RecastGraph::showMeshOutline)
        .Field("showNodeConnections", &RecastGraph::showNodeConnections)
        .Field("terrainSampleSize", &RecastGraph::terrainSampleSize)
        .Field("voxelizer", &RecastGraph::voxelizer)
        .Field("tileXCount", &RecastGraph::tileXCount)
        .Field("tileZCount", &RecastGraph::tileZCount)
        .Field("tiles", &RecastGraph::tiles)
        .Field("batchUpdating", &RecastGraph::batchUpdating)
        .Field("batchUpdatedTiles", &RecastGraph::batchUpdatedTiles)
        .Field("boxTriangles", &RecastGraph::boxTriangles)
        .Field("boxVertices", &RecastGraph::boxVertices)
        .Field("capsuleCache", &RecastGraph::capsuleCache)
        .Constructor<>()
        .Method("GetBounds", &RecastGraph::GetBounds)
        .Method("GetTileIndex", &RecastGraph::GetTileIndex)
        .Method("GetTileBoundsRect", &RecastGraph::GetTileBoundsRect)
        .Method("GetTouchingTilesRound", &RecastGraph::GetTouchingTilesRound)
        .Method("ScanTiled", &RecastGraph::ScanTiled)
        .Method("ScanAllTiles", &RecastGraph::ScanAllTiles)
        .Method("CreateTile", &RecastGraph::CreateTile)
        .Method("CreateNodeConnections", &RecastGraph::CreateNodeConnections)
        .Method("ConnectTileWithNeighbours", &RecastGraph::ConnectTileWithNeighbours)
        .Method("RemoveConnectionsFromTile", &RecastGraph::RemoveConnectionsFromTile)
        .Method("RemoveConnectionsFromTo", &RecastGraph::RemoveConnectionsFromTo)
        .Method("CollectMeshes", &RecastGraph::CollectMeshes)
        .Method("CollectSceneMeshes", &RecastGraph::CollectSceneMeshes)
        .Method("CollectRecastMeshObjs", &RecastGraph::CollectRecastMeshObjs)
        .Method("CollectTerrainMeshes", &RecastGraph::CollectTerrainMeshes)
        .Method("CollectTreeMeshes", &RecastGraph::CollectTreeMeshes)
        .Method("CollectColliderMeshes", &RecastGraph::CollectColliderMeshes)
        .Method("RasterizeCollider",
                static_cast<ExtraMesh (RecastGraph::*)(DazazEngine::Collider*)>(&RecastGraph::RasterizeCollider))
        .Method("RasterizeCollider", static_cast<ExtraMesh (RecastGraph::*)(DazazEngine::Collider*, Matrix4x4)>(
                                         &RecastGraph::RasterizeCollider))
        .Method("ClosestPointOnNode", &RecastGraph::ClosestPointOnNode)
        .Method("ContainsPoint", &RecastGraph::ContainsPoint)
        .Method("GetTiles", &RecastGraph::GetTiles)
        .Method("GetTileBounds", &RecastGraph::GetTileBounds)
        .Method("GetTileCoordinatesAt", &RecastGraph::GetTileCoordinatesAt)
        .Method("GetTouchingTiles", &RecastGraph::GetTouchingTiles)
        .Method("BuildTileMesh", &RecastGraph::BuildTileMesh)
        .Method("NewEmptyTile", &RecastGraph::NewEmptyTile)
        .Method("ConnectTiles", &RecastGraph::ConnectTiles)
        .Method("StartBatchTileUpdate", &RecastGraph::StartBatchTileUpdate)
        .Method("EndBatchTileUpdate", &RecastGraph::EndBatchTileUpdate)
        .Method("ReplaceTile",
                static_cast<void (RecastGraph::*)(int32_t, int32_t, System::ArrayOf<Int3>*, System::ArrayOf<int32_t>*,
                                                  bool)>(&RecastGraph::ReplaceTile))
        .Method("ReplaceTile",
                static_cast<void (RecastGraph::*)(int32_t, int32_t, int32_t, int32_t, System::ArrayOf<Int3>*,
                                                  System::ArrayOf<int32_t>*, bool)>(&RecastGraph::ReplaceTile))
        .Method("SnapBoundsToScene", &RecastGraph::SnapBoundsToScene)
        .Method("PointOnNavmesh", &RecastGraph::PointOnNavmesh)
        .Method("Linecast", &RecastGraph::LinecastPlain)
        .Method("Linecast", &RecastGraph::LinecastHint)
        .Method("Linecast", &RecastGraph::LinecastTrace)
        .Override(LinecastGraph::LinecastSlot, &RecastGraph::LinecastHit)
        .Override(ScanInternalSlot, &RecastGraph::ScanInternalOwn)
        .Override(UpdatableGraph::CanUpdateAsyncSlot, &RecastGraph::CanUpdateAsyncOwn)
        .Override(UpdatableGraph::UpdateAreaInitSlot, &RecastGraph::UpdateAreaInitOwn)
        .Override(UpdatableGraph::UpdateAreaSlot, &RecastGraph::UpdateAreaOwn)
        .Override(NavmeshVertexSource::GetVertexSlot, &RecastGraph::GetVertexOwn)
        .Override(NavmeshVertexSource::GetVertexArrayIndexSlot, &RecastGraph::GetVertexArrayIndexOwn)
        .Override(NavmeshVertexSource::GetTileCoordinatesSlot, &RecastGraph::GetTileCoordinatesOwn)
        .Override(GetNodesSlot, &RecastGraph::GetNodesOwn)
        .Override(RelocateNodesSlot, &RecastGraph::RelocateNodesOwn)
        .Override(OnDestroySlot, &RecastGraph::OnDestroyOwn)
        .Override(GetNearestSlot, &RecastGraph::GetNearestOwn)
        .Override(GetNearestForceSlot, &RecastGraph::GetNearestForceOwn)
        .Override(DrawGizmosSlot, &RecastGraph::DrawGizmosOwn)
        .Override(SerializeExtraInfoSlot, &RecastGraph::SerializeExtraInfoOwn)
        .Override(DeserializeExtraInfoSlot, &RecastGraph::DeserializeExtraInfoOwn);
}
} // namespace Pathfinding
