/*
 * Rebuilds the tiles of a recast graph at run time from stored template meshes. CaptureGraphTiles
 * and RegisterTemplate supply the templates. SetTileTemplate records a cell's template, rotation
 * and lift at once and queues a work item that later places, cuts and refines the mesh and hands
 * it to the graph; RebuildTile and ReloadTilesInBox go through it with the recorded state. The
 * per-cell arrays share the index x + z * tileXCount. Placing moves a template's vertices in
 * place, so a template can serve several cells but holds one placement at a time.
 */
#include "plugins/pathfinding/NavmeshTileCutter.h"

#include <cmath>
#include <string>

#include "gamebase/GameLog/GameLog.h"
#include "managed/engine/Mesh.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ClassRegistry.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "plugins/pathfinding/AstarPath.h"
#include "plugins/pathfinding/GraphModifier.h"
#include "plugins/pathfinding/IntRect.h"
#include "plugins/pathfinding/PathfindingAssembly.h"
#include "plugins/pathfinding/recast/RecastGraph.h"

namespace Pathfinding
{
using DazazEngine::Bounds;
using DazazEngine::Vector3;

namespace
{
// The remainder that keeps the dividend's sign.
int32_t Rem4(int32_t v)
{
    // For example 5 gives 1, -1 gives -1 and -6 gives -2, so a caller that needs 0 to 3 has to add
    // 4 and take the remainder again, as Place does.
    return v % 4;
}

template <typename T> System::ArrayOf<T>* Truncated(System::ArrayOf<T>* a, int32_t count)
{
    // An array that already has the right length is returned itself, not copied. Otherwise count
    // has to be below the array's length, since the loop reads that many elements through the raw
    // data pointer.
    if (a->get_Length() == count)
        return a;
    auto* out = System::ArrayOf<T>::New(count);
    for (int32_t i = 0; i < count; i++)
        out->Data()[i] = a->Data()[i];
    return out;
}

// A work item that runs step once; the closure lives in the delegate on the
// collected heap, so the references it captures stay visible.
template <typename F> WorkItem* OneStep(F step)
{
    auto* item = ro2ded::New<WorkItem>();
    // The step is captured by value because it runs after the queuing method has returned. Steps
    // passed in should hold copies too, not references to that method's locals.
    item->update = WorkItemUpdate::FromLambda(
        [step](bool)
        {
            step();
            return true;
        });
    return item;
}
} // namespace

void TileTemplate::SetOffset(Int3 tileSize)
{
    half = Int3::DivideFloat(tileSize, 2);
    // The distance from the footprint's corner to its centre. A tile size of 1000 by 1000 with
    // width 2 and depth 1 gives half 500 by 500 and offset (1000, 0, 500).
    offset = Int3(width * half.x, 0, depth * half.z);
}

Int3 TileTemplate::CentreAfter(int32_t turns) const
{
    // With half 500 by 500, width 2 and depth 1 the centre is (1000, 0, 500) at even turns and
    // (500, 0, 1000) at odd ones.
    return (turns & 1) != 0 ? Int3(depth * half.x, 0, width * half.z) : offset;
}

TileTemplate::TileTemplate(System::ArrayOf<Int3>* vertices, System::ArrayOf<int32_t>* indices, Int3 tileSize,
                           Int3 centerOffset, int32_t width_, int32_t depth_)
    : width(width_), depth(depth_)
{
    if (vertices == nullptr)
        ro2ded::RaiseArgumentNullException("vertices");
    if (indices == nullptr)
        ro2ded::RaiseArgumentNullException("indices");
    // Has to come before the vertex loop, which adds the offset computed here.
    SetOffset(tileSize);
    tris = System::ArrayOf<int32_t>::New(indices->get_Length());
    for (int32_t i = 0; i < indices->get_Length(); i++)
        tris->Data()[i] = indices->Data()[i];
    // The vertices go into an array of their own because Place rewrites them. Sharing the caller's
    // array would move the mesh of a graph tile captured by CaptureGraphTiles.
    verts = System::ArrayOf<Int3>::New(vertices->get_Length());
    // centerOffset brings the footprint's centre to zero and offset then puts its corner there.
    // For a tile with its corner at (2000, 0, 0) and half (500, 0, 500), the vertex (2250, 0, 100)
    // becomes (-250, 0, -400) and then (250, 0, 100).
    for (int32_t i = 0; i < vertices->get_Length(); i++)
        verts->Data()[i] = vertices->Data()[i] + centerOffset + offset;
}

TileTemplate::TileTemplate(DazazEngine::Mesh* mesh, Int3 tileSize, Int3 centerOffset, int32_t width_, int32_t depth_)
    : width(width_), depth(depth_)
{
    if (!DazazEngine::Object::ObjectToBool(mesh))
        ro2ded::RaiseArgumentNullException("mesh");
    SetOffset(tileSize);
    tris = mesh->MeshGetTriangles();
    // A mesh that returns no arrays becomes an empty template, so Place and the cutting get arrays
    // of length 0 instead of null.
    if (tris == nullptr)
        tris = System::ArrayOf<int32_t>::New(0);
    System::ArrayOf<Vector3>* v = mesh->MeshGetVertices();
    verts = System::ArrayOf<Int3>::New(v == nullptr ? 0 : v->get_Length());
    // Mesh vertices are in world units and are converted first, since centerOffset and offset are
    // already in integer units.
    for (int32_t i = 0; i < verts->get_Length(); i++)
        verts->Data()[i] = Int3::FromVector3(v->Data()[i]) + centerOffset + offset;
}

// Applies just the difference between the placement the vertices have now and the one asked for.
// The arrays handed out are the template's own, so they are valid until the next Place on the same
// template, which may come from another cell.
void TileTemplate::Place(System::ArrayOf<Int3>*& vertices, System::ArrayOf<int32_t>*& indices, int32_t rotation,
                         int32_t yOffset)
{
    // Brings the rotation into 0 to 3: -1 becomes 3, and 4 becomes 0.
    const int32_t r = (Rem4(rotation) + 4) % 4;
    const int32_t before = turnsApplied;
    // The quarter turns still missing: from 3 applied to 1 wanted it is (1 - 3 + 4) % 4 = 2.
    const int32_t turn = ((r - Rem4(turnsApplied)) + 4) % 4;
    const int32_t dy = yOffset - liftApplied;
    turnsApplied = r;
    liftApplied = yOffset;
    if (turn != 0 || dy != 0)
    {
        // Turned about the footprint's centre, then moved so that the turned
        // footprint starts at the tile's corner as the replaced cells do.
        const Int3 from = CentreAfter(before), to = CentreAfter(r);
        // Each turn has four entries in the table. For width 2, depth 1 and half 500, one turn
        // maps (x, z) to (z, -x): the corner (2000, 0, 0) is (1000, 0, -500) from the old centre,
        // turns to (-500, 0, -1000) and lands on (0, 0, 0) with the new centre (500, 0, 1000). The
        // arithmetic is in integers, so repeated turns do not drift.
        const int32_t* m = rotationMatrices + 4 * turn;
        for (Int3& v : *verts)
        {
            const Int3 p = v - from;
            v = Int3(m[0] * p.x + m[1] * p.z, p.y + dy, m[2] * p.x + m[3] * p.z) + to;
        }
    }
    vertices = verts;
    indices = tris;
}

// The per-cell arrays get their size here from the tile grid and are not resized later in this
// code. Templates start out null, so RebuildTile does nothing for a cell until CaptureGraphTiles
// or SetTileTemplate has filled it.
NavmeshTileCutter::NavmeshTileCutter(RecastGraph* g) : graph(g)
{
    if (g == nullptr)
        ro2ded::RaiseArgumentNullException("graph");
    if (g->tiles == nullptr)
        ro2ded::RaiseArgumentException("The recast graph has no tiles to cut; scan it first", "graph");
    const int32_t n = TileCount();
    templates = ro2ded::New<System::Collections::Generic::List<TileTemplate*>>();
    activeTemplates = System::ArrayOf<TileTemplate*>::New(n);
    tileRotations = System::ArrayOf<int32_t>::New(n);
    tileLifts = System::ArrayOf<int32_t>::New(n);
    queuedInBatch = System::ArrayOf<bool>::New(n);
}

int32_t NavmeshTileCutter::TileCount() const
{
    return graph->tileXCount * graph->tileZCount;
}

Int3 NavmeshTileCutter::TileSize() const
{
    // Tile size in cells times cell size, at 1000 integer units per world unit: 128 cells of 0.5
    // give 64000. The y value has no meaning, and SetOffset leaves it out.
    return Int3::MultiplyFloat(Int3(graph->tileSizeX, 1, graph->tileSizeZ), graph->cellSize * 1000);
}

int32_t NavmeshTileCutter::RotationOfTile(Int2 cell)
{
    // cell.y is the z row. The value keeps the sign of the requested rotation and lies between -3
    // and 3.
    return tileRotations->At(cell.y * graph->tileXCount + cell.x);
}

TileTemplate* NavmeshTileCutter::GetTemplate(int32_t index)
{
    if (index < 0 || index >= templates->get_Count())
        ro2ded::RaiseIndexOutOfRangeException("No tile template has that index");
    return templates->get_Item(index);
}

TileTemplate* NavmeshTileCutter::RegisterTemplate(DazazEngine::Mesh* mesh, Int3 centerOffset, int32_t width,
                                                  int32_t depth)
{
    auto* t = ro2ded::New<TileTemplate>(mesh, TileSize(), centerOffset, width, depth);
    // The template's index for GetTemplate is its position in this list. Registering places
    // nothing; that takes a call to SetTileTemplate.
    templates->Add(t);
    return t;
}

// Makes the graph's present tiles the templates for later rebuilds. Calling it again appends new
// templates and points the cells at them, while the older ones stay in the list.
void NavmeshTileCutter::CaptureGraphTiles()
{
    if (graph->tiles == nullptr || graph->tiles->get_Length() != TileCount())
        ro2ded::RaiseInvalidOperationException("The recast graph's tiles do not fill its tile grid");
    const Int3 size = TileSize();
    for (int32_t z = 0; z < graph->tileZCount; z++)
        for (int32_t x = 0; x < graph->tileXCount; x++)
        {
            const int32_t index = x + z * graph->tileXCount;
            NavmeshTile* tile = graph->tiles->At(index);
            if (tile == nullptr)
                ro2ded::RaiseInvalidOperationException("A slot of the recast graph holds no tile");
            const Int3 min = Int3::FromVector3(graph->GetTileBounds(x, z, 1, 1).get_min());
            const Int3 half(tile->w * size.x / 2, 0, tile->d * size.z / 2);
            // The inverse of the footprint's centre in the graph. The TileTemplate constructor
            // adds it to make the vertices local to the tile.
            const Int3 centerOffset = -(min + half);
            auto* t = ro2ded::New<TileTemplate>(tile->verts, tile->tris, size, centerOffset, tile->w, tile->d);
            templates->Add(t);
            activeTemplates->At(index) = t;
            // The mesh is captured as it lies in the graph, so that state counts as no turn and no
            // lift whatever was recorded before.
            tileRotations->At(index) = 0;
            tileLifts->At(index) = 0;
        }
}

bool NavmeshTileCutter::BeginBatch()
{
    // Batches do not nest. False tells the caller that a batch was already open, and one EndBatch
    // closes it.
    if (batchOpen)
        return false;
    // Batches frame the manager's work items: without a manager there is
    // nothing to frame.
    if (AstarPath::active == nullptr)
        ro2ded::RaiseInvalidOperationException("Tile batches need an active pathfinding manager");
    batchOpen = true;
    RecastGraph* g = graph;
    AstarPath::active->AddWorkItem(OneStep([g] { g->StartBatchTileUpdate(); }));
    return true;
}

void NavmeshTileCutter::EndBatch()
{
    if (!batchOpen)
        ro2ded::RaiseExceptionByName(ro2ded::GetCorlib(), "System", "Exception", "No tile batch is open");
    // The graph's batch end must follow its start through the same queue:
    // with no manager the batch stays open until one can take the end.
    if (AstarPath::active == nullptr)
        ro2ded::RaiseInvalidOperationException("Tile batches need an active pathfinding manager");
    // The marks hold for one batch. If they stayed, the first unchanged request for a cell in the
    // next batch would be taken for a duplicate and dropped.
    for (bool& queued : *queuedInBatch)
        queued = false;
    // The flag follows the requests, not the work: rebuilds queued in the batch may still be
    // waiting when this method returns.
    batchOpen = false;
    RecastGraph* g = graph;
    AstarPath::active->AddWorkItem(OneStep([g] { g->EndBatchTileUpdate(); }));
}

void NavmeshTileCutter::SetTileTemplate(TileTemplate* tileTemplate, int32_t x, int32_t z, int32_t rotation,
                                        int32_t yOffset)
{
    if (tileTemplate == nullptr)
        ro2ded::RaiseArgumentNullException("tileTemplate");
    // A cell off the grid would land on another tile's index (x = -1 is the
    // last cell of the row before) and rebuild it with the wrong bounds.
    if (x < 0 || z < 0 || x >= graph->tileXCount || z >= graph->tileZCount)
        ro2ded::RaiseArgumentOutOfRangeException(x < 0 || x >= graph->tileXCount ? "x" : "z",
                                                 ("The tile " + std::to_string(x) + " " + std::to_string(z) +
                                                  " lies outside the " + std::to_string(graph->tileXCount) + " x " +
                                                  std::to_string(graph->tileZCount) + " tile grid")
                                                     .c_str());
    // Without a manager the request is dropped before anything is recorded, so the cell keeps its
    // earlier state.
    if (AstarPath::active == nullptr)
        return;
    const int32_t index = x + z * graph->tileXCount;
    // The sign is kept, so -1 and 3 are recorded as different values although Place turns both to
    // 3.
    rotation = Rem4(rotation);
    // A repeat is dropped only within an open batch. Outside one, an equal request is queued
    // again, which lets RebuildTile rerun the cutting with unchanged settings.
    if (batchOpen && queuedInBatch->At(index) && tileLifts->At(index) == yOffset &&
        tileRotations->At(index) == rotation && activeTemplates->At(index) == tileTemplate)
        return;
    queuedInBatch->At(index) = queuedInBatch->At(index) || batchOpen;
    // Recorded at the request, not when the work runs, because the queued step compares its own
    // copies with these values. After requests A, B and A for one cell, the step for B returns
    // early and both steps for A run.
    tileLifts->At(index) = yOffset;
    tileRotations->At(index) = rotation;
    activeTemplates->At(index) = tileTemplate;

    NavmeshTileCutter* self = this;
    AstarPath::active->AddWorkItem(OneStep(
        [self, index, x, z, tileTemplate, rotation, yOffset]
        {
            // A later request for the tile replaces this one.
            if (self->tileLifts->At(index) != yOffset || self->tileRotations->At(index) != rotation ||
                self->activeTemplates->At(index) != tileTemplate)
                return;
            RecastGraph* g = self->graph;
            GraphModifier::TriggerEvent(GraphModifier::kPreUpdate);
            System::ArrayOf<Int3>* verts = nullptr;
            System::ArrayOf<int32_t>* tris = nullptr;
            // Placed when the step runs, since another cell's step may have turned the same
            // template after this one was queued.
            tileTemplate->Place(verts, tris, rotation, yOffset);
            // The lowest bit is also set for negative odd values such as -1, so the sign kept in
            // rotation does no harm here.
            const bool odd = (rotation & 1) != 0;
            // Width and depth change places at odd turns: a template 2 wide and 1 deep covers 1 by
            // 2 cells after one turn.
            const int32_t w = odd ? tileTemplate->depth : tileTemplate->width;
            const int32_t d = odd ? tileTemplate->width : tileTemplate->depth;
            // The cut covers the footprint the replacement takes.
            const Bounds bounds = g->GetTileBounds(x, z, w, d);
            const Int3 offset = -Int3::FromVector3(bounds.get_min());
            System::ArrayOf<Int3>* outVerts = nullptr;
            System::ArrayOf<int32_t>* outTris = nullptr;
            int32_t vertexCount = 0, indexCount = 0;
            self->CutTileMesh(verts, tris, outVerts, outTris, vertexCount, indexCount, nullptr, offset, bounds,
                              SubtractAll | SplitInside, 0);
            self->RefineTriangles(outVerts, outTris, indexCount);
            // Truncated after RefineTriangles, which takes indexCount by reference and may change
            // it. The output arrays can be longer than the counts, and ReplaceTile is given no
            // counts.
            outTris = Truncated(outTris, indexCount);
            outVerts = Truncated(outVerts, vertexCount);
            g->ReplaceTile(x, z, w, d, outVerts, outTris, false);
            GraphModifier::TriggerEvent(GraphModifier::kPostUpdate);
            AstarPath::active->QueueFloodFill();
        }));
}

// Queues the cell again with its recorded template, rotation and lift. Cells off the grid are
// ignored here, while SetTileTemplate raises for them, and a cell without a template has nothing
// to rebuild from.
void NavmeshTileCutter::RebuildTile(int32_t x, int32_t z)
{
    if (x < 0 || z < 0 || x >= graph->tileXCount || z >= graph->tileZCount)
        return;
    const int32_t index = x + z * graph->tileXCount;
    TileTemplate* t = activeTemplates->At(index);
    if (t == nullptr)
        return;
    SetTileTemplate(t, x, z, tileRotations->At(index), tileLifts->At(index));
}

void NavmeshTileCutter::ReloadTilesInBox(Bounds box)
{
    Vector3 lo = box.get_min(), hi = box.get_max();
    // Has to come before the clamp: both comparisons in it are false for NaN, which would pass
    // through to the cell numbers. The height plays no part.
    if (!std::isfinite(lo.x) || !std::isfinite(lo.z) || !std::isfinite(hi.x) || !std::isfinite(hi.z))
    {
        GameLog::LogError(System::String::New(
            "NavmeshTileCutter.ReloadTilesInBox: the box from (" + std::to_string(lo.x) + ", " + std::to_string(lo.z) +
            ") to (" + std::to_string(hi.x) + ", " + std::to_string(hi.z) + ") is not finite; no tile is reloaded"));
        return;
    }
    // A corner far off the graph would overflow the cell number. Two tiles
    // beyond each edge still give a cell outside the grid on that side, so
    // the clamp changes no covered tile.
    const Vector3 g = graph->GetBounds().get_min();
    const float tw = graph->cellSize * static_cast<float>(graph->tileSizeX);
    const float td = graph->cellSize * static_cast<float>(graph->tileSizeZ);
    auto clamp = [](float v, float low, float high) { return v < low ? low : (v > high ? high : v); };
    for (Vector3* p : {&lo, &hi})
    {
        // With 10 tiles of 64 units from x = 0 the limits are -128 and 768. A far corner is cut to
        // 768, which is cell 12 and still outside 0 to 9.
        p->x = clamp(p->x, g.x - 2 * tw, g.x + static_cast<float>(graph->tileXCount + 2) * tw);
        p->z = clamp(p->z, g.z - 2 * td, g.z + static_cast<float>(graph->tileZCount + 2) * td);
    }
    const Int2 a = graph->GetTileCoordinatesAt(lo);
    const Int2 b = graph->GetTileCoordinatesAt(hi);
    // Both rectangles include their last cell, hence the - 1 here and the <= in the loops. Cells
    // -2 to 3 on a grid of 10 leave 0 to 3, and a box wholly off the grid leaves an invalid
    // rectangle.
    const IntRect rect =
        IntRect::Intersection(IntRect(a.x, a.y, b.x, b.y), IntRect(0, 0, graph->tileXCount - 1, graph->tileZCount - 1));
    if (!rect.IsValid())
        return;
    for (int32_t z = rect.ymin; z <= rect.ymax; z++)
        for (int32_t x = rect.xmin; x <= rect.xmax; x++)
            RebuildTile(x, z);
}

void NavmeshTileCutter::EmptyTile(int32_t x, int32_t z)
{
    if (AstarPath::active == nullptr || x < 0 || z < 0 || x >= graph->tileXCount || z >= graph->tileZCount)
        return;
    NavmeshTileCutter* self = this;
    AstarPath::active->AddWorkItem(OneStep(
        [self, x, z]
        {
            self->graph->ReplaceTile(x, z, 1, 1, System::ArrayOf<Int3>::New(0), System::ArrayOf<int32_t>::New(0),
                                     false);
            // Cleared when the step runs, not at the call. RebuildTile and GetTileMeshInShape take
            // a null template as an empty tile, so a later ReloadTilesInBox does not bring the
            // mesh back.
            self->activeTemplates->At(x + z * self->graph->tileXCount) = nullptr;
            GraphModifier::TriggerEvent(GraphModifier::kPostUpdate);
            AstarPath::active->QueueFloodFill();
        }));
}

// Works at once on the recorded state instead of queuing, and leaves the graph unchanged. The
// output arrays may be longer than vertexCount and indexCount, so a caller has to go by the
// counts.
void NavmeshTileCutter::GetTileMeshInShape(int32_t x, int32_t z, System::ArrayOf<Int3>* shape,
                                           System::ArrayOf<Int3>*& vertices, System::ArrayOf<int32_t>*& indices,
                                           int32_t& vertexCount, int32_t& indexCount)
{
    if (batchOpen)
        ro2ded::RaiseExceptionByName(ro2ded::GetCorlib(), "System", "Exception",
                                     "Tile meshes cannot be read while a tile batch is open");
    TileTemplate* t = x >= 0 && z >= 0 && x < graph->tileXCount && z < graph->tileZCount
                          ? activeTemplates->At(x + z * graph->tileXCount)
                          : nullptr;
    if (t == nullptr)
    {
        // Off the grid or without a template the outputs are empty arrays and zero counts, so a
        // caller can loop over them without a null test.
        vertices = System::ArrayOf<Int3>::New(0);
        indices = System::ArrayOf<int32_t>::New(0);
        vertexCount = indexCount = 0;
        return;
    }
    const int32_t index = x + z * graph->tileXCount;
    System::ArrayOf<Int3>* verts = nullptr;
    System::ArrayOf<int32_t>* tris = nullptr;
    t->Place(verts, tris, tileRotations->At(index), tileLifts->At(index));
    const Bounds bounds = graph->GetTileBounds(x, z, 1, 1);
    const Int3 offset = -Int3::FromVector3(bounds.get_min());
    CutTileMesh(verts, tris, vertices, indices, vertexCount, indexCount, shape, offset, bounds, IntersectShape, 0);
    // offset is the negated tile corner, so subtracting it moves the mesh from tile-local to graph
    // position: with offset.x = -64000 a vertex at 500 goes to 64500.
    for (Int3& v : *vertices)
        v = v - offset;
}

Vector3 NavmeshTileCutter::PointToWorld(double x, double y)
{
    // The second coordinate becomes z, and 0.001 undoes the 1000 units of TileSize: (1500, 2000)
    // gives (1.5, 0, 2).
    return Vector3{static_cast<float>(x), 0, static_cast<float>(y)} * 0.001f;
}

Int3 NavmeshTileCutter::ClipperPointToInt3(ClipperLib::IntPoint p)
{
    // Clipper's coordinates are wider than 32 bits by default, so they have to fit into int32_t
    // before they come here.
    return Int3(static_cast<int32_t>(p.X), 0, static_cast<int32_t>(p.Y));
}

void TileTemplate::DefineClass(ro2ded::ClassBuilder<TileTemplate>& c)
{
    c.Name(kPathfindingAssembly, kPathfindingNamespace, "TileTemplate")
        .Constructor<System::ArrayOf<Int3>*, System::ArrayOf<int32_t>*, Int3, Int3, int32_t, int32_t>()
        .Constructor<DazazEngine::Mesh*, Int3, Int3, int32_t, int32_t>()
        .Field("verts", &TileTemplate::verts)
        .Field("tris", &TileTemplate::tris)
        .Field("offset", &TileTemplate::offset)
        .Field("liftApplied", &TileTemplate::liftApplied)
        .Field("turnsApplied", &TileTemplate::turnsApplied)
        .Field("width", &TileTemplate::width)
        .Field("depth", &TileTemplate::depth)
        .Method("GetWidth", &TileTemplate::GetWidth)
        .Method("GetDepth", &TileTemplate::GetDepth)
        .Method("Place", &TileTemplate::Place);
}

void NavmeshTileCutter::DefineClass(ro2ded::ClassBuilder<NavmeshTileCutter>& c)
{
    using T = NavmeshTileCutter;
    // Members are registered under the strings given here, so renaming one in C++ leaves its
    // registered name as it is. Method pointers such as &T::RebuildTile need a name without
    // overloads; a second overload would make the expression ambiguous.
    c.Name(kPathfindingAssembly, kPathfindingNamespace, "NavmeshTileCutter")
        .Field("graph", &T::graph)
        .Field("templates", &T::templates)
        .Field("activeTemplates", &T::activeTemplates)
        .Field("tileRotations", &T::tileRotations)
        .Field("tileLifts", &T::tileLifts)
        .Field("queuedInBatch", &T::queuedInBatch)
        .Field("batchOpen", &T::batchOpen)
        .Constructor<RecastGraph*>()
        .Method("GetGraph", &T::GetGraph)
        .Method("RotationOfTile", &T::RotationOfTile)
        .Method("GetTemplate", &T::GetTemplate)
        .Method("GetTemplateCount", &T::GetTemplateCount)
        .Method("RegisterTemplate", &T::RegisterTemplate)
        .Method("CaptureGraphTiles", &T::CaptureGraphTiles)
        .Method("BeginBatch", &T::BeginBatch)
        .Method("EndBatch", &T::EndBatch)
        .Method("SetTileTemplate", &T::SetTileTemplate)
        .Method("RebuildTile", &T::RebuildTile)
        .Method("ReloadTilesInBox", &T::ReloadTilesInBox)
        .Method("EmptyTile", &T::EmptyTile)
        .Method("GetTileMeshInShape", &T::GetTileMeshInShape)
        .Method("CutTileMesh", &T::CutTileMesh)
        .Method("RefineTriangles", &T::RefineTriangles)
        .Method("PointToWorld", &T::PointToWorld)
        .Method("ClipperPointToInt3", &T::ClipperPointToInt3);
}
} // namespace Pathfinding
