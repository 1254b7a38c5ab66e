/*
 * Changes tiles of an existing graph, either by area updates, which edit nodes in place or rebuild
 * tiles from collected meshes, or by putting a supplied mesh in place of a block of tiles. A
 * rebuild takes two steps: UpdateAreaInitOwn fills the voxelizer, then UpdateAreaOwn uses it. Both
 * ways of exchanging tiles drop old connections, dispose of old nodes and give the new nodes the
 * graph's own index. Borders are stitched at once, except that ReplaceTile in an open batch
 * records slots and leaves the stitching to EndBatchTileUpdate.
 */
#include <cmath>
#include <string>

#include "gamebase/GameLog/GameLog.h"
#include "managed/engine/Mathf.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "plugins/pathfinding/AstarPath.h"
#include "plugins/pathfinding/BBTree.h"
#include "plugins/pathfinding/GraphData.h"
#include "plugins/pathfinding/GraphUpdateObject.h"
#include "plugins/pathfinding/NavmeshGraph.h"
#include "plugins/pathfinding/RelevantGraphSurface.h"
#include "plugins/pathfinding/recast/RecastGraph.h"

namespace Pathfinding
{
using DazazEngine::Bounds;
using DazazEngine::Vector3;

int32_t RecastGraph::CanUpdateAsyncOwn(GraphUpdateObject* update)
{
    return ro2ded::NullCheck(update)->recheckPhysics ? UpdatableGraph::kSeparateThreadWithMainInit
                                                     : UpdatableGraph::kSeparateThread;
}

void RecastGraph::UpdateAreaInitOwn(GraphUpdateObject* update)
{
    if (!ro2ded::NullCheck(update)->recheckPhysics)
        return;
    if (!allowRuntimeRebuild)
        RaiseGraphError("The recast graph does not allow rebuilding tiles at run time (allowRuntimeRebuild is off)");
    RelevantGraphSurface::UpdateAllPositions();
    const IntRect r = GetTouchingTiles(update->bounds);
    Bounds box = GetTileBoundsRect(r);
    // The box is widened by the agent radius in whole cells plus 3, so that geometry just outside
    // the tiles is included. Radius 0.5 with cell size 0.2 gives 3 + 3 = 6 cells, or 1.2 units;
    // the factor 2 is there because Expand splits the growth between both sides.
    const auto border = static_cast<float>(static_cast<int32_t>(std::ceil(agentRadius / cellSize)) + 3);
    box.Expand(Vector3{border, 0, border} * cellSize * 2);
    System::Collections::Generic::List<ExtraMesh>* meshes = nullptr;
    CollectMeshes(box, meshes);
    // Later updates reuse the voxelizer and replace its input meshes. UpdateAreaOwn takes a null
    // voxelizer as a sign that this preparation has not run.
    if (voxelizer == nullptr)
    {
        voxelizer = ro2ded::New<Voxelizer>(cellHeight, cellSize, maxClimb, agentHeight, maxSlope);
        voxelizer->maxEdgeLength = maxEdgeLength;
    }
    voxelizer->inputMeshes = meshes;
}

void RecastGraph::UpdateAreaOwn(GraphUpdateObject* update)
{
    ro2ded::NullCheck(update);
    const IntRect r = GetTouchingTiles(update->bounds);
    if (!r.IsValid() || tiles == nullptr)
        return;
    // Without a physics recheck the mesh stays as it is, and the update is applied to the existing
    // nodes tile by tile.
    if (!update->recheckPhysics)
    {
        for (int32_t z = r.ymin; z <= r.ymax; z++)
            for (int32_t x = r.xmin; x <= r.xmax; x++)
                if (NavmeshTile* tile = tiles->Data()[x + z * tileXCount]; tile != nullptr && tile->nodes != nullptr)
                    NavmeshGraph::UpdateArea(update, tile->nodes);
        return;
    }
    if (!allowRuntimeRebuild)
        RaiseGraphError("The recast graph does not allow rebuilding tiles at run time (allowRuntimeRebuild is off)");
    if (voxelizer == nullptr)
        ro2ded::RaiseInvalidOperationException(
            "The recast graph's tiles cannot be rebuilt: the update was not prepared on the main thread");
    // Done for the whole area before a tile is rebuilt, while the old nodes are still in the grid
    // and not yet disposed of.
    for (int32_t z = r.ymin; z <= r.ymax; z++)
        for (int32_t x = r.xmin; x <= r.xmax; x++)
            if (NavmeshTile* tile = tiles->Data()[x + z * tileXCount]; tile != nullptr)
                RemoveConnectionsFromTile(tile);
    for (int32_t z = r.ymin; z <= r.ymax; z++)
        for (int32_t x = r.xmin; x <= r.xmax; x++)
        {
            // Fetched before BuildTileMesh runs, since the old nodes are disposed of after it. If
            // a 2 x 1 tile starts at (0, 0) and just that cell is rebuilt, cell (1, 0) gets an
            // empty tile of its own.
            NavmeshTile* old = tiles->Data()[x + z * tileXCount];
            // A replacement tile reaching past the rebuilt cells would stay
            // in its other cells with disposed nodes (and a saved graph
            // would no longer read back): those cells become empty tiles.
            if (old != nullptr && (old->w > 1 || old->d > 1))
                for (int32_t oz = old->z; oz < old->z + old->d; oz++)
                    for (int32_t ox = old->x; ox < old->x + old->w; ox++)
                        if (!r.Contains(ox, oz) && ox >= 0 && oz >= 0 && ox < tileXCount && oz < tileZCount &&
                            tiles->Data()[ox + oz * tileXCount] == old)
                            tiles->Data()[ox + oz * tileXCount] = NewEmptyTile(ox, oz);
            BuildTileMesh(voxelizer, x, z);
            // The update runs while no search does, so the old nodes can give
            // back their indices and search records now.
            if (old != nullptr && old->nodes != nullptr)
                for (TriangleMeshNode* node : *old->nodes)
                    node->Dispose();
        }
    // The new nodes take the graph's own index once the whole area is built and before stitching
    // starts. The loop reads the slots without a null test, so it relies on BuildTileMesh leaving
    // a tile with a node array in them.
    const uint32_t g = OwnGraphIndex();
    for (int32_t z = r.ymin; z <= r.ymax; z++)
        for (int32_t x = r.xmin; x <= r.xmax; x++)
            for (TriangleMeshNode* node : *tiles->Data()[x + z * tileXCount]->nodes)
                node->SetGraphIndex(g);
    // Grown by one cell and clipped to the grid, so that borders with untouched neighbours are
    // stitched too: cells 2 to 3 become 1 to 4. A pair of cells is met once, from its left or
    // lower one.
    const IntRect r2 = IntRect::Intersection(r.Expand(1), IntRect(0, 0, tileXCount - 1, tileZCount - 1));
    for (int32_t z = r2.ymin; z <= r2.ymax; z++)
        for (int32_t x = r2.xmin; x <= r2.xmax; x++)
        {
            // Two cells of one larger tile are no border to stitch.
            NavmeshTile* tile = tiles->Data()[x + z * tileXCount];
            NavmeshTile* right = x < tileXCount - 1 ? tiles->Data()[x + 1 + z * tileXCount] : nullptr;
            NavmeshTile* above = z < tileZCount - 1 ? tiles->Data()[x + (z + 1) * tileXCount] : nullptr;
            if (x < tileXCount - 1 && r2.Contains(x + 1, z) && right != tile)
                ConnectTiles(tile, right);
            if (z < tileZCount - 1 && r2.Contains(x, z + 1) && above != tile)
                ConnectTiles(tile, above);
        }
}

void RecastGraph::StartBatchTileUpdate()
{
    // Batches do not nest: a single flag records the open one, and ReplaceTile reads it to put off
    // stitching.
    if (batchUpdating)
        ro2ded::RaiseInvalidOperationException("A batch of tile updates is open already; end it before starting one");
    batchUpdating = true;
}

void RecastGraph::EndBatchTileUpdate()
{
    if (!batchUpdating)
        ro2ded::RaiseInvalidOperationException("No batch of tile updates is open");
    batchUpdating = false;
    const int32_t count = tileXCount * tileZCount;
    NavmeshTile** slots = tiles->Data();
    // Marks left from before are cleared first, or borders that did not change would be stitched
    // again.
    for (int32_t i = 0; i < count; i++)
        if (slots[i] != nullptr)
            slots[i]->updated = false;
    // The mark sits on the tile, not on the slot, so recording the first slot of a larger tile is
    // enough for the other cells that share it.
    for (int32_t i = 0; i < batchUpdatedTiles->get_Count(); i++)
    {
        const int32_t s = batchUpdatedTiles->get_Item(i);
        if (s >= 0 && s < count && slots[s] != nullptr)
            slots[s]->updated = true;
    }
    auto touched = [](NavmeshTile* a, NavmeshTile* b)
    { return a != b && ((a != nullptr && a->updated) || (b != nullptr && b->updated)); };
    for (int32_t z = 0; z < tileZCount; z++)
        for (int32_t x = 0; x < tileXCount; x++)
        {
            const int32_t s = x + z * tileXCount;
            if (x < tileXCount - 1 && touched(slots[s], slots[s + 1]))
                ConnectTiles(slots[s], slots[s + 1]);
            if (z < tileZCount - 1 && touched(slots[s], slots[s + tileXCount]))
                ConnectTiles(slots[s], slots[s + tileXCount]);
        }
    batchUpdatedTiles->Clear();
}

void RecastGraph::ReplaceTile(int32_t x, int32_t z, System::ArrayOf<Int3>* verts, System::ArrayOf<int32_t>* tris,
                              bool worldSpace)
{
    ReplaceTile(x, z, 1, 1, verts, tris, worldSpace);
}

// The new tile keeps both arrays, and verts is shifted in place unless worldSpace is set, so a
// caller should not go on using them. After the checks, the covered cells are cleared, nodes are
// built under a temporary graph index, the slots are filled, borders are stitched or recorded, and
// the nodes move to the graph's own index.
void RecastGraph::ReplaceTile(int32_t x, int32_t z, int32_t w, int32_t d, System::ArrayOf<Int3>* verts,
                              System::ArrayOf<int32_t>* tris, bool worldSpace)
{
    // Everything is checked before the old tiles go, so a refused call leaves
    // the graph as it was.
    if (x < 0 || z < 0 || static_cast<int64_t>(x) + w > tileXCount || static_cast<int64_t>(z) + d > tileZCount)
        ro2ded::RaiseArgumentException(("Tile " + std::to_string(x) + " " + std::to_string(z) + " of size " +
                                        std::to_string(w) + " x " + std::to_string(d) + " lies outside the " +
                                        std::to_string(tileXCount) + " x " + std::to_string(tileZCount) + " tile grid")
                                           .c_str(),
                                       "x");
    if (w < 1 || d < 1)
        ro2ded::RaiseArgumentException(
            ("A tile spans at least 1 x 1 cells, not " + std::to_string(w) + " x " + std::to_string(d)).c_str(), "w");
    if (tiles == nullptr)
        ro2ded::RaiseInvalidOperationException("The recast graph has no tiles to replace; scan it first");
    if (tris == nullptr)
        ro2ded::RaiseArgumentNullException("tris");
    if (verts == nullptr)
        ro2ded::RaiseArgumentNullException("verts");
    if (tris->get_Length() % 3 != 0)
        ro2ded::RaiseArgumentException("The triangle list does not hold whole triangles", "tris");
    if (verts->get_Length() >= kVertexLimit)
        ro2ded::RaiseArgumentException(("A tile holds fewer than " + std::to_string(kVertexLimit) + " vertices, not " +
                                        std::to_string(verts->get_Length()))
                                           .c_str(),
                                       "verts");
    for (int32_t i : *tris)
        if (i < 0 || i >= verts->get_Length())
            ro2ded::RaiseArgumentException("A triangle names a vertex the tile does not have", "tris");
    // The clearing loop further down writes to every cell an overlapped tile claims, also outside
    // the replaced block, so those claims are verified while nothing has changed yet.
    NavmeshTile** slots = tiles->Data();
    for (int32_t cz = z; cz < z + d; cz++)
        for (int32_t cx = x; cx < x + w; cx++)
        {
            NavmeshTile* t = slots[cx + cz * tileXCount];
            if (t == nullptr)
                continue;
            for (int32_t oz = t->z; oz < t->z + t->d; oz++)
                for (int32_t ox = t->x; ox < t->x + t->w; ox++)
                    if (ox < 0 || oz < 0 || ox >= tileXCount || oz >= tileZCount || slots[ox + oz * tileXCount] != t)
                        RaiseGraphError("The recast graph's tile data is inconsistent: a tile does not fill the "
                                        "cells it claims");
        }
    const int32_t g = TemporaryGraphIndex();

    // The bounds are inclusive, hence the -1: x = 2 with w = 3 covers 2 to 4.
    const IntRect rect(x, z, x + w - 1, z + d - 1);
    for (int32_t cz = z; cz < z + d; cz++)
        for (int32_t cx = x; cx < x + w; cx++)
        {
            // Clearing a tile rewrites all its cells at once, so a later cell of the same tile
            // finds null here and the nodes are disposed of once.
            NavmeshTile* t = slots[cx + cz * tileXCount];
            if (t == nullptr)
                continue;
            RemoveConnectionsFromTile(t);
            if (t->nodes != nullptr)
                for (TriangleMeshNode* node : *t->nodes)
                    node->Dispose();
            for (int32_t oz = t->z; oz < t->z + t->d; oz++)
                for (int32_t ox = t->x; ox < t->x + t->w; ox++)
                {
                    const int32_t s = ox + oz * tileXCount;
                    if (rect.Contains(ox, oz))
                        slots[s] = nullptr;
                    else
                    {
                        // The rest of a partly covered tile turns into empty tiles, as its nodes
                        // are gone. Replacing cell (0, 0) of a 2 x 1 tile leaves an empty tile at
                        // (1, 0), which an open batch records so that its borders are stitched at
                        // the end.
                        slots[s] = NewEmptyTile(ox, oz);
                        if (batchUpdating)
                            batchUpdatedTiles->Add(s);
                    }
                }
        }

    auto* tile = ro2ded::New<NavmeshTile>();
    tile->tris = tris;
    tile->verts = verts;
    tile->x = x;
    tile->z = z;
    tile->w = w;
    tile->d = d;
    tile->bbTree = ro2ded::New<BBTree>();
    if (!worldSpace)
    {
        // Measured in integer units, 1000 to a world unit, and used for the warning alone. At x =
        // 3, tiles of 64 cells of 0.3 give 57600, a whole number; cells of 0.3333 give about
        // 63993.6 and a warning, and the replacement goes on.
        const float ox = static_cast<float>(x * tileSizeX) * cellSize * 1000.0f;
        const float oz = static_cast<float>(z * tileSizeZ) * cellSize * 1000.0f;
        if (!DazazEngine::Mathf::MathfNearlyEqual(ox, static_cast<float>(RoundHalfEvenToInt(ox))) ||
            !DazazEngine::Mathf::MathfNearlyEqual(oz, static_cast<float>(RoundHalfEvenToInt(oz))))
            GameLog::LogWarning(System::String::New(
                "The tile's corner is not a whole number of integer units from the graph's corner; its vertices "
                "are shifted by a rounded offset"));
        // One rounded offset serves all vertices, so the tile keeps its shape and just its place
        // can be slightly off.
        const Int3 offset = Int3::FromVector3(
            Vector3{cellSize * static_cast<float>(x * tileSizeX), 0, cellSize * static_cast<float>(z * tileSizeZ)} +
            GetBounds().get_min());
        for (Int3& v : *verts)
            v = Int3::Add(v, offset);
    }
    // While the nodes are being made, the tile itself is the holder for the temporary index, since
    // it is not in the slots yet.
    TriangleMeshNode::SetNavmeshHolder(g, tile);
    CreateTileNodes(tile, g);
    for (int32_t cz = z; cz < z + d; cz++)
        for (int32_t cx = x; cx < x + w; cx++)
            slots[cx + cz * tileXCount] = tile;
    // The tile is in its slots by now, so its neighbours can be stitched to it. In a batch its
    // first slot alone is recorded.
    if (batchUpdating)
        batchUpdatedTiles->Add(x + z * tileXCount);
    else
        ConnectTileWithNeighbours(tile);
    // The temporary holder is withdrawn before the nodes move to the graph's own index, so no
    // corner may be looked up through these nodes between the two steps.
    TriangleMeshNode::SetNavmeshHolder(g, nullptr);
    const uint32_t own = OwnGraphIndex();
    for (TriangleMeshNode* node : *tile->nodes)
        node->SetGraphIndex(own);
}
} // namespace Pathfinding
