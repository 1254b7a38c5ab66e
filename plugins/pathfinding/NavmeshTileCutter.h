#pragma once

#include <clipper.hpp>
#include <cstdint>

#include "managed/engine/Bounds.h"
#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/Collections/Generic/List.h"
#include "plugins/pathfinding/Int3.h"

namespace ro2ded
{
template <typename T> class ClassBuilder;
}

namespace DazazEngine
{
struct Mesh;
}

namespace Pathfinding
{
struct RecastGraph;

// An unchanged copy of a tile's triangle mesh in tile-local integer units,
// turned and lifted in place to the state a rebuild asks for.
struct TileTemplate : System::Object
{
    System::ArrayOf<Int3>* verts = nullptr;
    System::ArrayOf<int32_t>* tris = nullptr;
    // Pivot of the quarter turns: the footprint's centre.
    Int3 offset{};
    int32_t liftApplied = 0;
    int32_t turnsApplied = 0;
    int32_t width = 0;
    int32_t depth = 0;

    // Quarter turns k: (x, z) -> (m[4k] x + m[4k+1] z, m[4k+2] x + m[4k+3] z).
    static constexpr int32_t rotationMatrices[16] = {1, 0, 0, 1, 0, 1, -1, 0, -1, 0, 0, -1, 0, -1, 1, 0};

    TileTemplate() = default;
    TileTemplate(System::ArrayOf<Int3>* vertices, System::ArrayOf<int32_t>* indices, Int3 tileSize, Int3 centerOffset,
                 int32_t width, int32_t depth);
    TileTemplate(DazazEngine::Mesh* mesh, Int3 tileSize, Int3 centerOffset, int32_t width, int32_t depth);

    int32_t GetWidth() const { return width; }
    int32_t GetDepth() const { return depth; }
    // Moves the vertices to the rotation and lift and hands out the
    // template's own arrays.
    void Place(System::ArrayOf<Int3>*& vertices, System::ArrayOf<int32_t>*& indices, int32_t rotation, int32_t yOffset);

    static void DefineClass(ro2ded::ClassBuilder<TileTemplate>& c);

private:
    void SetOffset(Int3 tileSize);
    // The footprint's centre after the given quarter turns: width and depth
    // change places at odd turns.
    Int3 CentreAfter(int32_t turns) const;
    Int3 half{};
};

// Run-time editing of one recast graph's tiles: each tile is rebuilt from
// its template, turned and lifted, minus the navmesh cuts and plus the
// navmesh additions touching it. Rebuilds are queued as the manager's work
// items, framed by a tile batch when one is open.
struct NavmeshTileCutter : System::Object
{
    enum CutPassFlags : int32_t
    {
        SubtractAll = 1,
        SplitInside = 2,
        IntersectShape = 4,
    };

    RecastGraph* graph = nullptr;
    System::Collections::Generic::List<TileTemplate*>* templates = nullptr;
    System::ArrayOf<TileTemplate*>* activeTemplates = nullptr;
    System::ArrayOf<int32_t>* tileRotations = nullptr;
    System::ArrayOf<int32_t>* tileLifts = nullptr;
    System::ArrayOf<bool>* queuedInBatch = nullptr;
    bool batchOpen = false;

    explicit NavmeshTileCutter(RecastGraph* graph);

    RecastGraph* GetGraph() const { return graph; }
    int32_t RotationOfTile(Int2 cell);
    TileTemplate* GetTemplate(int32_t index);
    int32_t GetTemplateCount() { return templates->get_Count(); }
    TileTemplate* RegisterTemplate(DazazEngine::Mesh* mesh, Int3 centerOffset, int32_t width, int32_t depth);
    void CaptureGraphTiles();
    bool BeginBatch();
    void EndBatch();
    void SetTileTemplate(TileTemplate* tileTemplate, int32_t x, int32_t z, int32_t rotation, int32_t yOffset);
    void RebuildTile(int32_t x, int32_t z);
    void ReloadTilesInBox(DazazEngine::Bounds box);
    void EmptyTile(int32_t x, int32_t z);
    void GetTileMeshInShape(int32_t x, int32_t z, System::ArrayOf<Int3>* shape, System::ArrayOf<Int3>*& vertices,
                            System::ArrayOf<int32_t>*& indices, int32_t& vertexCount, int32_t& indexCount);

    // The tile's triangles minus (or split by) the cuts touching bounds, with
    // the additions' triangles clipped to the tile; equal vertices merged.
    void CutTileMesh(System::ArrayOf<Int3>* verts, System::ArrayOf<int32_t>* tris, System::ArrayOf<Int3>*& outVerts,
                     System::ArrayOf<int32_t>*& outTris, int32_t& outVertexCount, int32_t& outIndexCount,
                     System::ArrayOf<Int3>* shape, Int3 offset, DazazEngine::Bounds bounds, int32_t passes,
                     int32_t perturbation);
    // One winding for all triangles, then one pass of angle-rule flips over
    // the shared edges of convex pairs.
    void RefineTriangles(System::ArrayOf<Int3>* verts, System::ArrayOf<int32_t>* tris, int32_t& indexCount);

    static DazazEngine::Vector3 PointToWorld(double x, double y);
    static Int3 ClipperPointToInt3(ClipperLib::IntPoint p);

    static void DefineClass(ro2ded::ClassBuilder<NavmeshTileCutter>& c);

private:
    Int3 TileSize() const;
    int32_t TileCount() const;
};
} // namespace Pathfinding
